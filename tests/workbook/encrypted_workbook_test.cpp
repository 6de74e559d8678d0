// SPDX-License-Identifier: GPL-3.0-or-later
// Password-protected workbooks: fixtures our writers make, encrypted by our encrypter, read back
// with their password as the plain file reads; msoffcrypto-tool (an independent decrypter)
// turns them back into the plain bytes; a missing, a wrong and Excel's built-in password;
// damaged encryption info; the encrypted workbooks of the shared corpus.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>

#include "../access/command_output.h"
#include "cell_collector.h"
#include "compound_file_writer.h"
#include "connection_string/connection_string.h"
#include "package_encrypter.h"
#include "package_writer.h"
#include "providers/jet/workbook_file.h"
#include "providers/registry/provider_registry.h"
#include "readers/workbook/compound_file.h"
#include "readers/workbook/encrypted_package.h"
#include "readers/workbook/zip_archive.h"
#include "readers/xls/stream_decryption.h"
#include "readers/xls/xls_workbook.h"
#include "refusal.h"
#include "xls_encrypter.h"
#include "xls_fixtures.h"
#include "xlsb_fixtures.h"
#include "xlsx_fixtures.h"

namespace velmora::workbook {
namespace {

// The exit status a command line ending in "; echo $?" printed on its last line.
std::string EchoedStatus(const std::string& output) {
  const std::string_view text = std::string_view(output).substr(0, output.ends_with('\n') ? output.size() - 1 : output.size());
  const std::size_t lineStart = text.rfind('\n');
  return std::string(text.substr(lineStart == std::string_view::npos ? 0 : lineStart + 1));
}

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Cells = std::map<std::string, std::map<std::pair<std::uint32_t, std::uint32_t>, std::string>>;
using access::RunCommand;
using access::ShellQuote;

constexpr const char* kPassword = "密码 Pw1";  // not ASCII: the UTF-16 the keys hash is checked too

Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// Every sheet's cells, by sheet name.
Cells AllCells(WorkbookReader& reader) {
  Cells cells;
  for (std::size_t i = 0; i < reader.Sheets().size(); ++i) {
    CellCollector collector;
    reader.ReadCells(i, collector);
    cells[reader.Sheets()[i].name] = std::move(collector.cells);
  }
  return cells;
}

Cells CellsOf(const fs::path& path, std::string_view password = {}) {
  return AllCells(*OpenWorkbookFile(path.string(), password));
}

Bytes XlsStream(const Bytes& file, bool biff8) {
  const CompoundFile container(file);
  std::vector<std::uint8_t> copy;
  const auto stream = container.ReadStream(biff8 ? "Workbook" : "Book", copy);
  return {stream.begin(), stream.end()};
}

Bytes EncryptedXls(const Bytes& plain, bool biff8, const std::string& password, encrypter::XlsEncryption encryption) {
  return testing::XlsFile(encrypter::EncryptXlsStream(XlsStream(plain, biff8), biff8, password, encryption), biff8);
}

// One way of encrypting a plain fixture.
struct Scheme {
  const char* name;
  const char* plain;  // the fixture's file name in the folder
  std::function<Bytes(const Bytes& plain, const std::string& password)> encrypt;
};

Scheme PackageScheme(const char* name, encrypter::PackageEncryption encryption, const char* plain = "kinds.xlsx") {
  return {name, plain, [encryption](const Bytes& plain, const std::string& password) {
            return encrypter::EncryptPackage(plain, password, encryption);
          }};
}

Scheme XlsScheme(const char* name, const char* plain, bool biff8, encrypter::XlsEncryption encryption) {
  return {name, plain, [biff8, encryption](const Bytes& bytes, const std::string& password) {
            return EncryptedXls(bytes, biff8, password, encryption);
          }};
}

const std::vector<Scheme>& Schemes() {
  using encrypter::XlsEncryption;
  static const std::vector<Scheme> schemes = {
      PackageScheme("agile-aes128-sha1", {.keyBits = 128, .hash = "SHA1"}),
      PackageScheme("agile-aes192-sha256", {.keyBits = 192, .hash = "SHA256"}),
      PackageScheme("agile-aes256-sha384", {.keyBits = 256, .hash = "SHA384"}),
      PackageScheme("agile-aes256-sha512", {.keyBits = 256, .hash = "SHA512"}),
      PackageScheme("agile-aes128-sha512", {.keyBits = 128, .hash = "SHA512"}),
      PackageScheme("standard", {.agile = false}),
      PackageScheme("agile-aes256-sha512-xlsb", {.keyBits = 256, .hash = "SHA512"}, "kinds.xlsb"),
      XlsScheme("xls-rc4", "shared-strings.xls", true, XlsEncryption::Rc4),
      XlsScheme("xls-cryptoapi40", "formulas.xls", true, XlsEncryption::Rc4CryptoApi40),
      XlsScheme("xls-cryptoapi128", "large.xls", true, XlsEncryption::Rc4CryptoApi128),
      XlsScheme("xls-xor", "sheet-kinds.xls", true, XlsEncryption::Xor),
      XlsScheme("xls-xor-biff5", "biff5-cp936.xls", false, XlsEncryption::Xor),
  };
  return schemes;
}

class EncryptedWorkbookTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("velmora-encrypted-workbook-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    xlsxfixtures::WriteKindsWorkbook((dir_ / "kinds.xlsx").string());
    xlsbwriter::WriteXlsbFile(xlsbwriter::KindsWorkbook(), (dir_ / "kinds.xlsb").string());
    for (const auto& fixture : testing::AllXlsFixtures()) WriteFile(dir_ / fixture.name, fixture.bytes);
    for (const Scheme& scheme : Schemes()) {
      WriteFile(Encrypted(scheme), scheme.encrypt(ReadFile(dir_ / scheme.plain), kPassword));
    }
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  static fs::path Encrypted(const Scheme& scheme) {
    return dir_ / (std::string(scheme.name) + fs::path(scheme.plain).extension().string());
  }

  static inline fs::path dir_;
};

TEST_F(EncryptedWorkbookTest, ReadLikeThePlainFileWithTheirPassword) {
  for (const Scheme& scheme : Schemes()) {
    SCOPED_TRACE(scheme.name);
    const Cells plain = CellsOf(dir_ / scheme.plain);
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(CellsOf(Encrypted(scheme), kPassword), plain);
  }
}

TEST_F(EncryptedWorkbookTest, AMissingPasswordSaysWhereItGoesAndAWrongOneIsRefused) {
  for (const Scheme& scheme : Schemes()) {
    SCOPED_TRACE(scheme.name);
    const std::string path = Encrypted(scheme).string();
    EXPECT_EQ(RefusalOf([&] { OpenWorkbookFile(path); }),
              (Refusal{"protected", "工作簿 " + Quoted(path) +
                                        " 受密码保护，无法打开（密码写在连接字符串的 Jet OLEDB:Database Password 项中）"}));
    for (const char* wrong : {"密码 pw1", "密码 Pw", "x"}) {
      EXPECT_EQ(RefusalOf([&] { OpenWorkbookFile(path, wrong); }),
                (Refusal{"wrong password", "工作簿 " + Quoted(path) + " 的密码无效"}))
          << wrong;
    }
  }
}

// Excel encrypts a workbook that is only kept from being changed under "VelvetSweatshop", and
// opens it without asking.
TEST_F(EncryptedWorkbookTest, TheBuiltInPasswordOpensWithoutAsking) {
  for (const Scheme& scheme : Schemes()) {
    SCOPED_TRACE(scheme.name);
    const fs::path path = dir_ / ("velvet-" + Encrypted(scheme).filename().string());
    WriteFile(path, scheme.encrypt(ReadFile(dir_ / scheme.plain), "VelvetSweatshop"));
    EXPECT_EQ(CellsOf(path), CellsOf(dir_ / scheme.plain));
  }
}

// msoffcrypto-tool 5.0's quirks, as found: it refuses Agile with AES-192 ("could not be
// decrypted"), compares the integrity HMAC with the block padding of its encrypted value (so a
// SHA-1 HMAC, 20 bytes in 32, never matches), and does not know XOR obfuscation. Where it
// decrypts a .xls it blanks FILEPASS into a record of type 0.
TEST_F(EncryptedWorkbookTest, MsoffcryptoDecryptsOurFilesToThePlainBytes) {
  int compared = 0;
  for (const Scheme& scheme : Schemes()) {
    const std::string name = scheme.name;
    if (name == "agile-aes192-sha256" || name.starts_with("xls-xor")) continue;
    SCOPED_TRACE(name);
    const fs::path out = dir_ / ("oracle-" + Encrypted(scheme).filename().string());
    const bool integrity = name.starts_with("agile") && name != "agile-aes128-sha1";
    const access::CommandResult result =
        RunCommand(ShellQuote(VELMORA_MSOFFCRYPTO) + " " + ShellQuote(Encrypted(scheme).string()) + " " +
                   ShellQuote(kPassword) + " " + ShellQuote(out.string()) + (integrity ? " --integrity" : "") + "; echo $?");
    if (EchoedStatus(result.output) == "3") GTEST_SKIP() << "skipped: python3-msoffcrypto-tool not installed, no oracle";
    ASSERT_EQ(EchoedStatus(result.output), "0") << result.output;
    const Bytes plain = ReadFile(dir_ / scheme.plain);
    const Bytes decrypted = ReadFile(out);
    if (name.starts_with("xls")) {
      // Our deciphering of the stream, FILEPASS blanked as the tool does, is the tool's.
      std::vector<std::uint8_t> copy;
      const Bytes encryptedStream = XlsStream(ReadFile(Encrypted(scheme)), true);
      const auto ours = xls::DecryptedStream(encryptedStream, true, kPassword, copy);
      Bytes expected(ours.begin(), ours.end());
      const std::size_t filePassAt = 4 + (expected[2] | expected[3] << 8);
      const std::size_t filePassEnd = filePassAt + 4 + (expected[filePassAt + 2] | expected[filePassAt + 3] << 8);
      std::fill(expected.begin() + static_cast<std::ptrdiff_t>(filePassAt),
                expected.begin() + static_cast<std::ptrdiff_t>(filePassAt + 2), 0);
      std::fill(expected.begin() + static_cast<std::ptrdiff_t>(filePassAt + 4),
                expected.begin() + static_cast<std::ptrdiff_t>(filePassEnd), 0);
      EXPECT_EQ(XlsStream(decrypted, true), expected);
      EXPECT_EQ(CellsOf(out), CellsOf(dir_ / scheme.plain));
    } else {
      EXPECT_EQ(decrypted, plain);
    }
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

// Libzip asks for bytes in its own pieces, here and there; every part of the decrypted package
// reads back byte for byte as the plain package's, in reads of sizes that straddle segments. A
// package under 4,096 bytes lies in the compound file's mini stream, a larger one in sectors.
TEST_F(EncryptedWorkbookTest, EveryPartOfADecryptedPackageReadsAsThePlainOne) {
  const fs::path tiny = dir_ / "tiny.xlsx";
  testing::WritePackage(tiny.string(), {{"[Content_Types].xml", "<Types/>"}, {"xl/workbook.xml", "<workbook/>"}});
  ASSERT_LT(fs::file_size(tiny), 4096u);
  const auto readAll = [](ZipArchive::Part& opened, std::size_t step) {
    std::string bytes;
    std::string buffer(step, '\0');
    while (std::size_t got = opened.Read(buffer.data(), buffer.size())) bytes.append(buffer, 0, got);
    return bytes;
  };
  struct Case {
    fs::path plain;
    encrypter::PackageEncryption encryption;
  };
  const Case cases[] = {{dir_ / "kinds.xlsx", {.keyBits = 256, .hash = "SHA512"}},
                        {dir_ / "kinds.xlsx", {.agile = false}},
                        {tiny, {.keyBits = 128, .hash = "SHA256"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain.string() + (c.encryption.agile ? " agile" : " standard"));
    const fs::path encrypted = dir_ / "parts.xlsx";
    WriteFile(encrypted, encrypter::EncryptPackage(ReadFile(c.plain), kPassword, c.encryption));
    const auto plain = ZipArchive::Open(c.plain.string());
    const auto decrypted = OpenEncryptedPackage(encrypted.string(), kPassword);
    for (const char* part : {"xl/workbook.xml", "xl/worksheets/sheet1.xml", "xl/styles.xml", "[Content_Types].xml"}) {
      ASSERT_EQ(plain->Has(part), decrypted->Has(part)) << part;
      if (!plain->Has(part)) continue;
      EXPECT_EQ(readAll(*decrypted->OpenPart(part), 4097), readAll(*plain->OpenPart(part), 1 << 16)) << part;
    }
  }
}

// The streams of an encrypted package, to damage one of them.
struct PackageStreams {
  std::string info;
  Bytes package;
  Bytes File() const {
    return testing::WriteCompoundFile({{"EncryptionInfo", Bytes(info.begin(), info.end())}, {"EncryptedPackage", package}})
        .bytes;
  }
};

PackageStreams StreamsOf(const Bytes& file) {
  const CompoundFile container(file);
  std::vector<std::uint8_t> infoCopy, packageCopy;
  const auto info = container.ReadStream("EncryptionInfo", infoCopy);
  const auto package = container.ReadStream("EncryptedPackage", packageCopy);
  return {std::string(info.begin(), info.end()), Bytes(package.begin(), package.end())};
}

TEST_F(EncryptedWorkbookTest, DamagedEncryptionInfoIsRefusedNamingTheFile) {
  const PackageStreams agile = StreamsOf(ReadFile(dir_ / "agile-aes256-sha512.xlsx"));
  const PackageStreams standard = StreamsOf(ReadFile(dir_ / "standard.xlsx"));
  const auto editInfo = [](PackageStreams streams, const std::string& from, const std::string& to) {
    const std::size_t at = streams.info.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) streams.info.replace(at, from.size(), to);
    return streams;
  };
  const auto withPackage = [](PackageStreams streams, const std::function<void(Bytes&)>& edit) {
    edit(streams.package);
    return streams;
  };
  using namespace std::string_literals;
  struct Case {
    const char* what;
    PackageStreams streams;
    std::string_view kind;
    const char* message;  // after "无法读取工作簿 'file'："
  };
  const Case cases[] = {
      {"info cut short", editInfo(standard, standard.info.substr(40), ""), "damaged", "加密信息不完整"},
      {"unknown version", editInfo(agile, "\4\0\4\0"s, "\x09\0\x09\0"s), "unsupported",
       "工作簿使用了本程序无法读取的加密方式（版本 9.9）"},
      {"extensible", editInfo(agile, "\4\0\4\0"s, "\4\0\3\0"s), "unsupported",
       "工作簿使用了本程序无法读取的加密方式（Office 可扩展加密）"},
      {"no keyData", editInfo(agile, "<keyData", "<keyDatum"), "damaged", "加密信息缺少 keyData"},
      {"certificate only", editInfo(agile, "spinCount=", "spinCounts="), "unsupported",
       "工作簿使用了本程序无法读取的加密方式（Agile，证书加密）"},
      {"unknown hash", editInfo(agile, "hashAlgorithm=\"SHA512\"", "hashAlgorithm=\"WHIRLPOOL\""), "unsupported",
       "工作簿的加密使用了无法识别的散列算法 WHIRLPOOL"},
      {"spin count past Office's bound", editInfo(agile, "spinCount=\"100000\"", "spinCount=\"2000000000\""), "damaged",
       "加密信息中的迭代次数超出范围"},
      {"salt not base64", editInfo(agile, "saltValue=\"", "saltValue=\"*"), "damaged", "加密信息中的 saltValue 无效"},
      {"a changed byte of the package", withPackage(agile, [](Bytes& p) { p[p.size() / 2] ^= 1; }), "damaged",
       "加密的文档包未通过完整性校验（内容被改动或已损坏）"},
      {"the package cut short", withPackage(standard, [](Bytes& p) { p.resize(p.size() - 16); }), "damaged",
       "加密的文档包比它所记的长度短"},
      {"no package at all", withPackage(standard, [](Bytes& p) { p.resize(4); }), "damaged", "加密的文档包不完整"},
      {"a package longer than its stream", withPackage(standard, [](Bytes& p) { p[7] = 0x7F; }), "damaged",
       "加密的文档包比它所记的长度短"},
  };
  for (const Case& c : cases) {
    const fs::path path = dir_ / "damaged.xlsx";
    WriteFile(path, c.streams.File());
    const Refusal refusal = RefusalOf([&] { OpenWorkbookFile(path.string(), kPassword); });
    EXPECT_EQ(refusal, (Refusal{c.kind, "无法读取工作簿 " + Quoted(path.string()) + "：" + c.message})) << c.what;
  }
}

TEST_F(EncryptedWorkbookTest, ADamagedFilePassIsRefusedNamingTheFile) {
  using testing::Body;
  struct Case {
    const char* what;
    Bytes filePass;
    Refusal expected;
  };
  const Case cases[] = {
      {"cut before its type", {1}, {"damaged", "工作簿 '测试.xls' 已损坏：FILEPASS 记录不完整"}},
      {"XOR cut short", {0, 0, 1}, {"damaged", "工作簿 '测试.xls' 已损坏：FILEPASS 记录不完整"}},
      {"an unknown type", {7, 0}, {"unsupported", "无法打开工作簿 '测试.xls'：工作簿使用了本程序无法读取的加密方式（FILEPASS 类型 7）"}},
      {"RC4 header cut short", {1, 0, 1, 0, 1, 0, 3}, {"damaged", "工作簿 '测试.xls' 已损坏：加密信息不完整"}},
  };
  for (const Case& c : cases) {
    const Bytes file = testing::XlsFile(
        testing::WorkbookStream(true, testing::Record(0x002F, c.filePass), {{testing::SheetName8(u"S"), 0, 0, {}}}), true);
    EXPECT_EQ(RefusalOf([&] { xls::OpenXlsWorkbookBytes(file, "测试.xls", kPassword); }), c.expected) << c.what;
  }
}

// The connection string's Jet OLEDB:Database Password opens a workbook as it opens an Access
// file; with the login box ticked, its password when the string has none, the user name not
// looked at (a workbook has no accounts).
TEST_F(EncryptedWorkbookTest, ThePasswordComesFromTheStringOrTheLoginBox) {
  const std::string path = (dir_ / "agile-aes256-sha512.xlsx").string();
  const auto tables = [](const std::string& string, const LoginCredentials* login) {
    const ConnectionProperties properties = ParseConnectionString(string);
    return OpenProvider({string, properties, login})->Tables().size();
  };
  const std::string source = "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=" + path;
  EXPECT_GT(tables(source + ";Jet OLEDB:Database Password=" + kPassword, nullptr), 0u);
  const LoginCredentials login{"某人", kPassword};
  EXPECT_GT(tables(source, &login), 0u);
  const LoginCredentials wrong{"Admin", "nope"};
  EXPECT_GT(tables(source + ";Jet OLEDB:Database Password=" + kPassword, &wrong), 0u);
  EXPECT_EQ(RefusalOf([&] { tables(source, &wrong); }),
            (Refusal{"wrong password", "工作簿 " + Quoted(path) + " 的密码无效"}));
  const Refusal missing = RefusalOf([&] { tables(source, nullptr); });
  EXPECT_EQ(missing.kind, "protected");
  EXPECT_NE(missing.message.find("Jet OLEDB:Database Password"), std::string::npos) << missing;
}

// The encrypted workbooks of the shared corpus (its README marks them "password-protected";
// their names carry the password after "pwd_"), compared with msoffcrypto-tool's decryption
// read by our reader where the tool decrypts them: it does not know XOR obfuscation nor Agile
// under MD5.
TEST(EncryptedWorkbookCorpus, RealEncryptedWorkbooksOpenWithTheirPassword) {
  const fs::path corpus = VELMORA_SPREADSHEET_CORPUS "-real";
  if (!fs::exists(corpus)) GTEST_SKIP() << "skipped: corpus not found";
  const fs::path scratch = fs::temp_directory_path() / ("velmora-encrypted-corpus-" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  int opened = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    const std::string name = entry.path().filename().string();
    std::smatch match;
    if (!std::regex_search(name, match, std::regex("pwd_([^._]+)"))) continue;
    SCOPED_TRACE(name);
    const std::string path = entry.path().string();
    const std::string password = match[1];
    const Cells cells = CellsOf(entry.path(), password);
    EXPECT_FALSE(cells.empty());
    EXPECT_EQ(RefusalOf([&] { OpenWorkbookFile(path, password + "x"); }),
              (Refusal{"wrong password", "工作簿 " + Quoted(path) + " 的密码无效"}));
    EXPECT_EQ(RefusalOf([&] { OpenWorkbookFile(path); }).kind, "protected");
    const fs::path out = scratch / name;
    const access::CommandResult result = RunCommand(ShellQuote(VELMORA_MSOFFCRYPTO) + " " + ShellQuote(path) + " " +
                                                    ShellQuote(password) + " " + ShellQuote(out.string()) + "; echo $?");
    if (EchoedStatus(result.output) == "0") {
      EXPECT_EQ(CellsOf(out), cells);
    }
    ++opened;
  }
  fs::remove_all(scratch);
  if (opened == 0) GTEST_SKIP() << "skipped: corpus not found";
}

}  // namespace
}  // namespace velmora::workbook
