// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalog.h"

#include <string>

#include "column_properties.h"

namespace accesswriter {

namespace {

// Object types and ids as Access numbers them.
constexpr int kTypeTable = 1;
constexpr int kTypeContainer = 3;
constexpr int kTypeQuery = 5;
constexpr int kTypeLinkedTable = 6;
constexpr std::uint32_t kRootId = 0x0F000000;
constexpr std::uint32_t kTablesId = 0x0F000001;
constexpr std::uint32_t kDatabasesId = 0x0F000002;
constexpr std::uint32_t kRelationshipsId = 0x0F000003;
// Queries and linked tables have no pages; their ids only need to be unique.
constexpr std::uint32_t kObjectIdBase = 0x0E000000;
// The top bit of the 32-bit flags; Number turns it into -2147483648.
constexpr std::uint32_t kSystemFlag = 0x80000000;
constexpr const char* kStamp = "2024-01-01 00:00:00";

// Positions in a catalog row. The order must match the column list in BuildCatalog, and kLvProp
// must stay last because Entry sizes the row from it.
enum Field { kId, kParentId, kName, kType, kDateCreate, kDateUpdate, kFlags, kForeignName, kDatabase, kConnect, kLvProp };

// The catalog's Long Integer columns are signed, so values from 0x80000000 up must be written as
// the negative number with the same bits.
std::string Number(std::uint32_t value) { return std::to_string(static_cast<std::int32_t>(value)); }

Row Entry(std::uint32_t id, std::uint32_t parent, const std::string& name, int type, std::uint32_t flags) {
    // Cells start as NULL, so ForeignName, Database, Connect and LvProp stay NULL unless the
    // caller fills them.
    Row row(kLvProp + 1);
    row[kId] = Number(id);
    row[kParentId] = Number(parent);
    row[kName] = name;
    row[kType] = std::to_string(type);
    row[kDateCreate] = kStamp;
    row[kDateUpdate] = kStamp;
    row[kFlags] = Number(flags);
    return row;
}

}  // namespace

// Needs the definition page of every table beforehand: tablePages must have at least as many
// entries as database.tables, in the same order.
Table BuildCatalog(const Database& database, const std::vector<std::uint32_t>& tablePages) {
    Table catalog;
    catalog.name = "MSysObjects";
    catalog.system = true;
    catalog.columns = {
        {"Id", ColumnType::LongInteger},     {"ParentId", ColumnType::LongInteger},
        {"Name", ColumnType::Text, 128},     {"Type", ColumnType::Integer},
        {"DateCreate", ColumnType::DateTime}, {"DateUpdate", ColumnType::DateTime},
        {"Flags", ColumnType::LongInteger},  {"ForeignName", ColumnType::Text, 255},
        {"Database", ColumnType::Memo},      {"Connect", ColumnType::Memo},
        {"LvProp", ColumnType::Ole},
    };
    std::vector<Row>& rows = catalog.rows;
    rows.push_back(Entry(kTablesId, kRootId, "Tables", kTypeContainer, kSystemFlag));
    rows.push_back(Entry(kDatabasesId, kRootId, "Databases", kTypeContainer, kSystemFlag));
    rows.push_back(Entry(kRelationshipsId, kRootId, "Relationships", kTypeContainer, kSystemFlag));
    // The catalog lists itself as a system table, with its own fixed page as its id.
    rows.push_back(Entry(kCatalogPage, kTablesId, catalog.name, kTypeTable, kSystemFlag));
    for (std::size_t i = 0; i < database.tables.size(); ++i) {
        const Table& table = database.tables[i];
        // A table's id is the number of its definition page, which is how a row here leads to the
        // table.
        Row row = Entry(tablePages[i], kTablesId, table.name, kTypeTable, table.system ? kSystemFlag : 0);
        // Without calculated columns the blob is empty, and LvProp stays NULL instead of becoming
        // an empty value.
        if (std::string properties = TablePropertyBlob(table); !properties.empty()) row[kLvProp] = std::move(properties);
        rows.push_back(std::move(row));
    }
    // One counter serves queries and linked tables, so their ids cannot collide; the first one
    // handed out is 0x0E000001.
    std::uint32_t nextId = kObjectIdBase;
    for (const SavedQuery& query : database.queries) {
        rows.push_back(Entry(++nextId, kTablesId, query.name, kTypeQuery, 0));
    }
    for (const LinkedTable& linked : database.linkedTables) {
        Row row = Entry(++nextId, kTablesId, linked.name, kTypeLinkedTable, 0);
        row[kForeignName] = linked.foreignName;
        row[kDatabase] = linked.database;
        rows.push_back(std::move(row));
    }
    return catalog;
}

}  // namespace accesswriter
