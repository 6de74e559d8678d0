// SPDX-License-Identifier: GPL-3.0-or-later
// What each independent reader must print for a cell our writer stored, including the known
// faults of each reader (noted where they apply). An empty result means they agree.
#pragma once

#include <string>

#include "access_database.h"
#include "json_value.h"

// `got` is the reader's value for the cell: mdb-reader's array entry, or libmdb's mdb-json
// member (nullptr when mdb-json left the member out).
std::string MdbReaderMismatch(const accesswriter::Column& column, const accesswriter::Cell& cell, const JsonValue& got);
std::string LibmdbMismatch(const accesswriter::Column& column, const accesswriter::Cell& cell, const JsonValue* got);

// The column type as each reader names it.
std::string MdbReaderTypeName(accesswriter::ColumnType type);
std::string LibmdbSchemaType(const accesswriter::Column& column);

// libmdb turns each UTF-16 surrogate (emoji and other characters beyond U+FFFF) into '?'.
std::string AsLibmdbPrintsIt(const std::string& utf8);
