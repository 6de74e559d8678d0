// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench_databases.h"

#include <cstdio>

namespace accesswriter {

namespace {

// Fills `cell` with printf-style text, reusing its buffer.
template <typename... Args>
void Format(Cell& cell, const char* pattern, Args... args) {
    // The fixed size limits every pattern used here to 63 characters plus the terminator; the
    // longest date text is 19.
    char buffer[64];
    // snprintf returns the length the whole text needs, without its terminator, and that count is
    // what gets copied below. A new pattern must therefore stay inside the buffer.
    const int length = std::snprintf(buffer, sizeof buffer, pattern, args...);
    // A null cell has no string to assign to, so it gets an empty one first.
    if (!cell) cell.emplace();
    cell->assign(buffer, static_cast<std::size_t>(length));
}

void DateCell(Cell& cell, std::uint64_t index) {
    // Each part cycles at its own rate, so index 30 gives 2005-07-03 06:30:30. Days stop at 28,
    // which makes every combination a real date, February included.
    Format(cell, "%04d-%02d-%02d %02d:%02d:%02d", 2000 + static_cast<int>(index % 25), 1 + static_cast<int>(index % 12),
           1 + static_cast<int>(index % 28), static_cast<int>(index % 24), static_cast<int>(index % 60),
           static_cast<int>(index * 7 % 60));
}

}  // namespace

Database BenchmarkMillionRows() {
    Table table;
    table.name = "Bench";
    table.columns = {{"Id", ColumnType::LongInteger},
                     {"Name", ColumnType::Text, 50},
                     {"Amount", ColumnType::Double},
                     {"When", ColumnType::DateTime},
                     {"Active", ColumnType::YesNo}};
    // The caller passes a row that already has one cell per column; the generator only overwrites
    // cells, and false means there is no row at this index.
    table.generate = [](std::uint64_t index, Row& row) {
        if (index >= 1'000'000) return false;
        Format(row[0], "%llu", static_cast<unsigned long long>(index + 1));
        Format(row[1], "Name %07llu", static_cast<unsigned long long>(index));
        // Multiples of 1.25 need at most two decimals, so nothing is rounded away: index 3 gives
        // 3.75.
        Format(row[2], "%.2f", static_cast<double>(index) * 1.25);
        DateCell(row[3], index);
        Format(row[4], "%d", static_cast<int>(index % 2));
        return true;
    };
    Database database;
    database.tables.push_back(std::move(table));
    return database;
}

Database BenchmarkWideRows() {
    static constexpr ColumnType kTypes[5] = {ColumnType::LongInteger, ColumnType::Text, ColumnType::Double,
                                             ColumnType::DateTime, ColumnType::Currency};
    Table table;
    table.name = "Wide";
    // The types repeat every five columns, so Field1, Field6, Field11 and Field16 are Long
    // Integers. The generator's switch on i % 5 must keep the order of kTypes.
    for (int i = 0; i < 20; ++i) {
        table.columns.push_back(Column{"Field" + std::to_string(i + 1), kTypes[i % 5], 40});
    }
    table.generate = [](std::uint64_t index, Row& row) {
        if (index >= 100'000) return false;
        // This covers whatever width the row has. Under BenchmarkWideRowsWithResults it also
        // writes cells 20 to 28, which that function's generator then overwrites.
        for (std::size_t i = 0; i < row.size(); ++i) {
            switch (i % 5) {
                // Unique over the table: row 2, cell 5 gives 45, and the largest value, 1,999,995,
                // still fits a Long Integer.
                case 0: Format(row[i], "%llu", static_cast<unsigned long long>(index * 20 + i)); break;
                case 1: Format(row[i], "Text %zu of row %llu", i, static_cast<unsigned long long>(index)); break;
                case 2: Format(row[i], "%.3f", static_cast<double>(index) / (i + 1)); break;
                case 3: DateCell(row[i], index + i); break;
                // The column index supplies the two decimals: row 123,456, cell 4 gives 23456.04.
                default: Format(row[i], "%llu.%02zu", static_cast<unsigned long long>(index % 100000), i); break;
            }
        }
        return true;
    };
    Database database;
    database.tables.push_back(std::move(table));
    return database;
}

Database BenchmarkWideRowsWithResults(bool calculated) {
    Database database = BenchmarkWideRows();
    database.format = FileFormat::Ace;
    Table& table = database.tables[0];
    // Pairs a result type with the column type that carries it; a Memo result, for instance, sits
    // in a Text column.
    struct Extra {
        const char* name;
        ColumnType result;
        ColumnType calculatedOver;  // the column's own type when calculated
    };
    static constexpr Extra kExtras[] = {
        {"Label", ColumnType::Text, ColumnType::Text},          {"Note", ColumnType::Memo, ColumnType::Text},
        {"Flag", ColumnType::YesNo, ColumnType::Integer},       {"Due", ColumnType::DateTime, ColumnType::DateTime},
        {"Count", ColumnType::LongInteger, ColumnType::LongInteger}, {"Ratio", ColumnType::Double, ColumnType::Double},
        {"Share", ColumnType::Single, ColumnType::Decimal},     {"Price", ColumnType::Currency, ColumnType::Double},
        {"Exact", ColumnType::Decimal, ColumnType::Double},
    };
    // Taken before the loop adds columns, so it is 20, the index of the first extra cell.
    const std::size_t wide = table.columns.size();
    for (const Extra& extra : kExtras) {
        Column column{extra.name, calculated ? extra.calculatedOver : extra.result, 60, 18, 4};
        // The expression is only stored with the column. The cells get their results from the
        // generator below, so the two need not agree.
        if (calculated) column.calculation = Calculation{std::string("[Field1]+") + extra.name, extra.result};
        table.columns.push_back(std::move(column));
    }
    // The capture copies the 20-column generator before the assignment replaces it, so base is the
    // old function and not this one.
    table.generate = [base = table.generate, wide](std::uint64_t index, Row& row) {
        // The base generator decides the row count, so both variants also end after 100,000 rows.
        if (!base(index, row)) return false;
        // The offsets below follow the order of kExtras; a new entry there needs a matching line
        // here.
        Cell* extra = &row[wide];
        Format(extra[0], "Label %llu", static_cast<unsigned long long>(index));
        Format(extra[1], "Note of row %llu", static_cast<unsigned long long>(index));
        Format(extra[2], "%d", static_cast<int>(index % 2));
        DateCell(extra[3], index);
        Format(extra[4], "%llu", static_cast<unsigned long long>(index * 3));
        Format(extra[5], "%.3f", static_cast<double>(index) / 7);
        Format(extra[6], "%.2f", static_cast<double>(index % 1000) / 4);
        Format(extra[7], "%llu.%02d", static_cast<unsigned long long>(index % 100000), static_cast<int>(index % 100));
        // Four decimals match the scale of 4 given to the columns: row 12,345 gives 12345.2345.
        Format(extra[8], "%llu.%04d", static_cast<unsigned long long>(index), static_cast<int>(index % 10000));
        return true;
    };
    return database;
}

}  // namespace accesswriter
