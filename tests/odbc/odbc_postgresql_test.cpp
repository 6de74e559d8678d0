#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "odbc_provider.h"
#include "recording_builder.h"

namespace velmora {
namespace {

// The server pg_server.sh started: its state file holds KEY=VALUE lines, values maybe quoted.
class OdbcPostgresqlTest : public testing::Test {
protected:
  void SetUp() override {
    const char* stateFile = std::getenv("VELMORA_PG_STATE");
    std::ifstream in(stateFile ? stateFile : "");
    if (!in) {
      std::cout << "skipped: no test server (run through ctest, which starts one)\n";
      GTEST_SKIP();
    }
    for (std::string line; std::getline(in, line);) {
      const auto equals = line.find('=');
      if (equals == std::string::npos) continue;
      std::string value = line.substr(equals + 1);
      if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') value = value.substr(1, value.size() - 2);
      state_[line.substr(0, equals)] = value;
    }
  }

  std::string Server(const std::string& driver = "PostgreSQL Unicode") const {
    return "Driver={" + driver + "};Server=127.0.0.1;Port=" + state_.at("VELMORA_PG_PORT") +
           ";Database=" + state_.at("VELMORA_PG_DATABASE");
  }
  LoginCredentials Login() const { return {state_.at("VELMORA_PG_USER"), state_.at("VELMORA_PG_PASSWORD")}; }

  test::RecordingBuilder Read(const std::string& table, const std::string& driver = "PostgreSQL Unicode") const {
    const LoginCredentials login = Login();
    test::RecordingBuilder out;
    OpenOdbcProvider(Server(driver), &login)->ReadTable(table, out);
    return out;
  }

  std::map<std::string, std::string> state_;
};

TEST_F(OdbcPostgresqlTest, ReadsEveryKindOfValueBySqlType) {
  const std::vector<std::vector<std::string>> expected = {
      {"1", "True", "-32768", "9223372036854775807", "N12345678901234.5678",
       "N123456789012345678901234567890.123456789", "S1.5", "D2.25", "2024-02-29 00:00:00.0",
       "1899-12-30 13:45:07.0", "1999-12-31 23:59:58.125000000", "G:3c2d1e0f5a4b7869" "8796a5b4c3d2e1f0",
       "T:ab  ", "T:中文 <&\"", "T:第一行\n第二行", "B:00ff10"},
      {"2", "False", "0", "-9223372036854775808", "N-0.0001", "N0", "S-0.5", "D-1.0000000000000001e+300",
       "0001-01-01 00:00:00.0", "1899-12-30 00:00:00.0", "2038-01-19 03:14:07.0", "NULL", "NULL", "T:", "NULL",
       "NULL"},
      {"3", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL",
       "NULL", "NULL"},
  };
  for (const std::string driver : {"PostgreSQL Unicode", "PostgreSQL ANSI"}) {
    const test::RecordingBuilder got = Read("kinds", driver);
    EXPECT_EQ(got.columns, (std::vector<std::string>{"id", "flag", "small", "big", "amount", "wide", "ratio", "measure",
                                                     "day", "clock", "moment", "token", "code", "label", "note", "blob"}))
        << driver;
    EXPECT_EQ(got.rows, expected) << driver;
  }
}

}  // namespace
}  // namespace velmora
