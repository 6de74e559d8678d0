// SPDX-License-Identifier: GPL-3.0-or-later
// Every fixture database must read back as described through two readers that are not
// ours: mdb-reader (Node.js) and libmdb's command line tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "access_database.h"
#include "description_file.h"
#include "fixture_set.h"
#include "json_value.h"
#include "oracle_expectations.h"
#include "oracle_run.h"

using accesswriter::Database;
using accesswriter::Fixture;
using accesswriter::FileFormat;
using accesswriter::Row;
using accesswriter::Table;

namespace {

// Built on the first call and kept until exit. The suite's range, the test names and the test
// bodies all index this one vector, so a parameter means the same fixture in each of them.
const std::vector<Fixture>& Fixtures() {
    static const std::vector<Fixture> fixtures = accesswriter::FixtureSet();
    return fixtures;
}

// Nothing in these tests creates the files: they must already stand in the directory fixed at
// compile time, written from the same descriptions.
std::string PathOf(const Fixture& fixture) { return std::string(VELMORA_ACCESS_FIXTURES_DIR) + "/" + fixture.fileName; }

// A table carries either literal rows or a generator, and the generator wins when it is set. It is
// called with 0, 1, 2 and so on until it returns false; the row of that last call is dropped.
std::vector<Row> RowsOf(const Table& table) {
    if (!table.generate) return table.rows;
    std::vector<Row> rows;
    // One row, sized to the columns, is handed to each call, and push_back copies it. A cell the
    // generator leaves alone therefore keeps its value from the row before.
    Row row(table.columns.size());
    for (std::uint64_t index = 0; table.generate(index, row); ++index) rows.push_back(row);
    return rows;
}

// Keeps the order of the description. The callers compare whole lists, so a reader that names the
// right tables in another order fails.
std::vector<std::string> UserTables(const Database& database) {
    std::vector<std::string> names;
    for (const Table& table : database.tables) {
        if (!table.system) names.push_back(table.name);
    }
    return names;
}

std::vector<std::string> SystemTables(const Database& database) {
    // The catalog table is put in by hand, ahead of the system tables that the description lists.
    // A description listing it as well would make it appear twice.
    std::vector<std::string> names{"MSysObjects"};
    for (const Table& table : database.tables) {
        if (table.system) names.push_back(table.name);
    }
    return names;
}

// Takes the text of each item without looking at its kind. An array with no items gives an empty
// list, which is what a database without linked tables is compared with.
std::vector<std::string> Strings(const JsonValue& array) {
    std::vector<std::string> items;
    for (const JsonValue& item : array.items) items.push_back(item.text);
    return items;
}

// Drops blank lines, so "a\n\nb\n" gives "a" and "b", and empty output gives an empty list rather
// than one empty name. The latter lets a database without queries compare equal.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// Reports the first few cell mismatches of a table at once rather than one per test run.
class MismatchLog {
public:
    // An empty `what` means the cell agreed. Every mismatch is counted but only the first ten are
    // spelled out: 12 bad cells report "12 cells differ" above ten lines. Rows are numbered from 1
    // in the message.
    void Add(std::size_t row, const std::string& what) {
        if (what.empty()) return;
        if (++count_ <= 10) text_ += "row " + std::to_string(row + 1) + ", " + what + "\n";
    }
    // Reporting here gives one failure per table, raised when the log leaves scope. The log is
    // declared after SCOPED_TRACE in both loops, so it is destroyed first and its failure still
    // carries the table name.
    ~MismatchLog() {
        if (count_ > 0) ADD_FAILURE() << count_ << " cells differ:\n" << text_;
    }

private:
    int count_ = 0;
    std::string text_;
};

// Gets the whole database from a single run of the dump script, then compares names, password,
// columns and cells in that order. A fatal assertion returns from this function only, so a caller
// goes on to whatever it does next.
void CheckWithMdbReader(const Database& database, const std::string& path) {
    try {
        RequireMdbReader();
    } catch (const std::exception& missing) {
        // A machine without the reader fails the test instead of skipping it, and the message says
        // what to install.
        FAIL() << missing.what();
    }
    std::vector<std::string> command{"node", OracleDirectory() + "/dump_access.mjs", path};
    // mdb-reader decodes Jet 3 text as Windows-1252 whatever the header says; the script
    // re-reads it in the code page the file was written in.
    if (database.format == FileFormat::Jet3) command.push_back(std::to_string(database.codePage));
    const bool encrypted = database.encryption != accesswriter::Encryption::None;
    // Only an encrypted file needs its password to be opened. For a plain file with a password
    // nothing is passed, and the one the reader finds in the file is checked further down.
    if (encrypted) command.insert(command.end(), {"--password", database.password});
    // RunReader throws when the script fails. That is not caught here, so googletest reports the
    // exception as the failure of the test.
    const JsonValue dump = ParseJson(RunReader(command));

    EXPECT_EQ(Strings(dump["tables"]), UserTables(database));
    EXPECT_EQ(Strings(dump["systemTables"]), SystemTables(database));
    std::vector<std::string> linked;
    for (const auto& table : database.linkedTables) linked.push_back(table.name);
    EXPECT_EQ(Strings(dump["linkedTables"]), linked);
    // An encrypted file's password is its key, not kept in the header.
    if (database.password.empty() || encrypted) {
        EXPECT_EQ(dump["password"].kind, JsonValue::Kind::Null);
    } else {
        EXPECT_EQ(dump["password"].text, database.password);
    }

    for (const Table& table : database.tables) {
        // System tables are checked by name above; their columns and rows are not compared.
        if (table.system) continue;
        SCOPED_TRACE("table " + table.name);
        const JsonValue& data = dump["data"][table.name];
        const JsonValue& columns = data["columns"];
        // Fatal, because the loop below indexes the reader's columns by our column numbers and
        // would run past the end of a shorter list.
        ASSERT_EQ(columns.items.size(), table.columns.size());
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            const auto& column = table.columns[c];
            EXPECT_EQ(columns.items[c]["name"].text, column.name);
            EXPECT_EQ(columns.items[c]["type"].text, MdbReaderTypeName(column.type));
            if (column.type == accesswriter::ColumnType::Text) {
                // The reader gives the size of a text column in bytes, while the description
                // counts characters. A length of 20 is expected as "20" in Jet 3, with one byte
                // per character, and as "40" in the later formats, which use two.
                const int unitSize = database.format == FileFormat::Jet3 ? 1 : 2;
                EXPECT_EQ(columns.items[c]["size"].text, std::to_string(column.textLength * unitSize));
            }
        }
        const std::vector<Row> rows = RowsOf(table);
        EXPECT_EQ(data["rowCount"].text, std::to_string(rows.size()));
        const JsonValue& got = data["rows"];
        // Guards the indexing by row below, as the column count does for columns. The row count
        // the dump states is checked apart from the rows it really delivers.
        ASSERT_EQ(got.items.size(), rows.size());
        MismatchLog log;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t c = 0; c < table.columns.size(); ++c) {
                if (table.columns[c].calculation) continue;  // handed over as stored, wrapper and all
                // Cells are matched by position: column c of the description against entry c of
                // the reader's row array.
                log.Add(r, MdbReaderMismatch(table.columns[c], rows[r][c], got.items[r].items[c]));
            }
        }
    }
}

// libmdb's schema line for a column: "\t[NAME]\t\t\tTYPE, " (the last without the comma).
std::vector<std::pair<std::string, std::string>> SchemaColumns(const std::string& schema) {
    std::vector<std::pair<std::string, std::string>> columns;
    for (const std::string& line : Lines(schema)) {
        // Passes over the lines that do not describe a column, such as the opening of the table
        // statement and its closing bracket.
        if (line.size() < 2 || line[0] != '\t' || line[1] != '[') continue;
        // Looks for the bracket together with the tab after it, so a name that itself contains "]"
        // is not cut short.
        const std::size_t close = line.find("]\t");
        std::string type = line.substr(line.find_first_not_of('\t', close + 1));
        while (!type.empty() && (type.back() == ' ' || type.back() == ',')) type.pop_back();
        // For "\t[Id]\t\t\tLong Integer, " the closing bracket is at 4, so the name is the 2
        // characters from index 2, "Id". The type has lost its leading tabs and its trailing ", "
        // and is "Long Integer".
        columns.emplace_back(line.substr(2, close - 2), type);
    }
    return columns;
}

// Asks a separate tool for each part: mdb-tables for the names, then mdb-count, mdb-schema and
// mdb-json for every user table. A failing tool throws out of RunReader and ends the test.
void CheckWithLibmdb(const Database& database, const std::string& path) {
    try {
        RequireLibmdbTools();
    } catch (const std::exception& missing) {
        FAIL() << missing.what();
    }
    // The text code page of a Jet 3 file must come from its header, not the environment.
    unsetenv("MDB_JET3_CHARSET");

    std::vector<std::string> userTables;
    // The expected names go through the same loss of characters as libmdb's output, or a table
    // with an emoji in its name could never match.
    for (const std::string& name : UserTables(database)) userTables.push_back(AsLibmdbPrintsIt(name));
    // With -1 the tool prints one name per line, so names containing spaces stay whole when Lines
    // splits the output.
    EXPECT_EQ(Lines(RunReader({"mdb-tables", "-1", path})), userTables);
    const std::vector<std::string> all = Lines(RunReader({"mdb-tables", "-1", "-S", path}));
    // With -S the list holds the user tables as well, so each system table is looked up in it
    // instead of comparing the two lists.
    for (const std::string& system : SystemTables(database)) {
        EXPECT_NE(std::find(all.begin(), all.end(), system), all.end()) << system << " missing from the system tables";
    }
    std::vector<std::string> queries, linked;
    for (const auto& query : database.queries) queries.push_back(query.name);
    for (const auto& table : database.linkedTables) linked.push_back(table.name);
    EXPECT_EQ(Lines(RunReader({"mdb-tables", "-1", "-t", "query", path})), queries);
    EXPECT_EQ(Lines(RunReader({"mdb-tables", "-1", "-t", "linkedtable", path})), linked);

    for (const Table& table : database.tables) {
        if (table.system) continue;
        SCOPED_TRACE("table " + table.name);
        const std::vector<Row> rows = RowsOf(table);
        // The raw output is compared, newline included: three rows must print exactly "3\n".
        EXPECT_EQ(RunReader({"mdb-count", path, table.name}), std::to_string(rows.size()) + "\n");

        // -T limits the schema to this table, so every column line found belongs to it and can be
        // matched by position.
        const auto schema = SchemaColumns(RunReader({"mdb-schema", "-T", table.name, path}));
        ASSERT_EQ(schema.size(), table.columns.size());
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            EXPECT_EQ(schema[c].first, AsLibmdbPrintsIt(table.columns[c].name));
            EXPECT_EQ(schema[c].second, LibmdbSchemaType(table.columns[c]));
        }

        // mdb-json prints one object per row. JSON escapes line breaks inside strings, so
        // splitting on lines cannot split a row. The -T format gives dates the "YYYY-MM-DD
        // hh:mm:ss" layout that the expected text has.
        const std::vector<std::string> lines =
            Lines(RunReader({"mdb-json", "-T", "%Y-%m-%d %H:%M:%S", path, table.name}));
        ASSERT_EQ(lines.size(), rows.size());
        MismatchLog log;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const JsonValue object = ParseJson(lines[r]);
            for (std::size_t c = 0; c < table.columns.size(); ++c) {
                if (table.columns[c].calculation) continue;  // handed over as stored, wrapper and all
                // Looked up by the name as libmdb prints it, not by position, because members may
                // be left out. The null pointer for an absent member is passed on, as absence is
                // how this tool shows a NULL.
                const JsonValue* got = object.Find(AsLibmdbPrintsIt(table.columns[c].name));
                log.Add(r, LibmdbMismatch(table.columns[c], rows[r][c], got));
            }
        }
    }
}

// The parameter is an index into Fixtures(), not a fixture. Each reader gets its own test per
// index, so a failure of one does not hide the result of the other.
class ReadBack : public ::testing::TestWithParam<std::size_t> {
protected:
    const Fixture& fixture() const { return Fixtures()[GetParam()]; }
};

TEST_P(ReadBack, MdbReaderSeesTheDescribedDatabase) { CheckWithMdbReader(fixture().database, PathOf(fixture())); }

TEST_P(ReadBack, LibmdbSeesTheDescribedDatabase) { CheckWithLibmdb(fixture().database, PathOf(fixture())); }

// googletest wants unique names of letters, digits and underscores. The name is cut at the first
// dot, "a.mdb" giving "a", so that part of every fixture's file name must be unique and free of
// hyphens and spaces.
std::string FixtureName(const ::testing::TestParamInfo<std::size_t>& info) {
    std::string name = Fixtures()[info.param].fileName;
    return name.substr(0, name.find('.'));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ReadBack, ::testing::Range<std::size_t>(0, Fixtures().size()), FixtureName);

// Every fixture encrypted under each scheme mdb-reader decrypts: mdb-reader 3.2.0 fails on
// every Agile file hashed with SHA-1 (it cannot pad the 20-byte verifier hash), so that
// scheme is checked by our own reader only.
std::vector<Fixture> OracleEncryptedFixtures() {
    // The RC4 fixtures come first and the AES ones follow; the test parameter is an index into
    // this joined list.
    std::vector<Fixture> fixtures = accesswriter::EncryptedFixtureSet(accesswriter::Encryption::Rc4CryptoApi);
    for (Fixture& fixture : accesswriter::EncryptedFixtureSet(accesswriter::Encryption::AgileAes256Sha512)) {
        fixtures.push_back(std::move(fixture));
    }
    return fixtures;
}

// Built once, like Fixtures(), so that the range, the names and the test bodies agree on what an
// index means.
const std::vector<Fixture>& EncryptedFixtures() {
    static const std::vector<Fixture> fixtures = OracleEncryptedFixtures();
    return fixtures;
}

// Runs against mdb-reader alone; the libmdb tools are not asked to open encrypted files.
class EncryptedReadBack : public ::testing::TestWithParam<std::size_t> {};

TEST_P(EncryptedReadBack, MdbReaderDecryptsTheDescribedDatabase) {
    const Fixture& fixture = EncryptedFixtures()[GetParam()];
    CheckWithMdbReader(fixture.database, PathOf(fixture));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EncryptedReadBack, ::testing::Range<std::size_t>(0, EncryptedFixtures().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             std::string name = EncryptedFixtures()[info.param].fileName;
                             // Only the last extension goes, because names may differ in an
                             // earlier dotted part. The other dots and hyphens become underscores
                             // to satisfy googletest: "a.b-c.accdb" gives "a_b_c".
                             name = name.substr(0, name.rfind('.'));
                             for (char& c : name) {
                                 if (c == '.' || c == '-') c = '_';
                             }
                             return name;
                         });

// The verifier the writer stores must tell passwords apart, not just accept the right one.
TEST(EncryptedFixtures, MdbReaderRefusesAWrongPassword) {
    // RunReader throws std::runtime_error for a missing program too. Without this check the
    // expectation below would be met on a machine that has no reader at all.
    ASSERT_NO_THROW(RequireMdbReader());
    for (accesswriter::Encryption scheme : {accesswriter::Encryption::Rc4CryptoApi, accesswriter::Encryption::AgileAes256Sha512}) {
        // One fixture per scheme is enough here, so each set must hold at least one.
        const Fixture fixture = accesswriter::EncryptedFixtureSet(scheme)[0];
        // Adding a character makes a password that differs from the real one whatever that is. Any
        // failing exit of the script counts as a refusal; that the same files open with the right
        // password is shown by EncryptedReadBack.
        EXPECT_THROW(RunReader({"node", OracleDirectory() + "/dump_access.mjs", PathOf(fixture), "--password",
                                fixture.database.password + "x"}),
                     std::runtime_error)
            << fixture.fileName;
    }
}

// The sample database the build makes from its description file with access-write.
TEST(SampleDatabase, ReadsBackAsItsDescription) {
    std::ifstream in(VELMORA_SAMPLE_DESCRIPTION);
    // Stops at once when the description cannot be opened, since parsing an unreadable stream
    // would say nothing about the database.
    ASSERT_TRUE(in) << VELMORA_SAMPLE_DESCRIPTION;
    const Database sample = accesswriter::ParseDescription(in);
    // The second check runs even when the first one stops on a fatal failure, so one run shows
    // what both readers make of the sample.
    CheckWithMdbReader(sample, VELMORA_SAMPLE_DATABASE);
    CheckWithLibmdb(sample, VELMORA_SAMPLE_DATABASE);
}

}  // namespace
