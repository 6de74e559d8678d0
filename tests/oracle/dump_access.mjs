// SPDX-License-Identifier: GPL-3.0-or-later
// Prints what the independent reader mdb-reader sees in an Access file, as one JSON object:
//   { password, tables, systemTables, linkedTables,
//     data: { TABLE: { columns: [{name, type, size, precision?, scale?}], rowCount, rows: [[...]] } } }
// Dates become "YYYY-MM-DD HH:MM:SS", binary values hex; everything else is as mdb-reader returns it.
// Usage: node dump_access.mjs FILE.mdb [CODEPAGE] [--password PASSWORD]
// PASSWORD opens files Access encrypted with it.
//
// mdb-reader reads all Jet 3 text as Windows-1252 whatever the file's code page. Given
// CODEPAGE (e.g. 936), the text it returns is turned back into those bytes and decoded in
// that code page instead; a byte that Windows-1252 leaves undefined cannot be recovered, and
// then the dump fails rather than guess.
import { readFileSync } from "node:fs";
import MDBReader from "mdb-reader";

const args = process.argv.slice(2);
const passwordAt = args.indexOf("--password");
const password = passwordAt >= 0 ? args.splice(passwordAt, 2)[1] : undefined;
const [file, codePage] = args;
const windows1252Byte = new Map();
for (let byte = 0; byte < 256; ++byte) {
    const char = new TextDecoder("windows-1252").decode(Uint8Array.of(byte));
    if (![0x81, 0x8d, 0x8f, 0x90, 0x9d].includes(byte)) windows1252Byte.set(char, byte);
}

function recode(text) {
    if (codePage === undefined || typeof text !== "string") return text;
    const bytes = [...text].map((char) => {
        const byte = windows1252Byte.get(char);
        if (byte === undefined) throw new Error(`mdb-reader lost a byte of "${text}"`);
        return byte;
    });
    return new TextDecoder(`cp${codePage}` === "cp936" ? "gbk" : `windows-${codePage}`).decode(Uint8Array.from(bytes));
}

function two(n) {
    return String(n).padStart(2, "0");
}

function plain(value) {
    if (value instanceof Date) {
        const year = String(value.getUTCFullYear()).padStart(4, "0");
        return `${year}-${two(value.getUTCMonth() + 1)}-${two(value.getUTCDate())} ` +
            `${two(value.getUTCHours())}:${two(value.getUTCMinutes())}:${two(value.getUTCSeconds())}`;
    }
    if (Buffer.isBuffer(value)) return value.toString("hex");
    return recode(value);
}

const reader = new MDBReader(readFileSync(file), { password });
const tables = reader.getTableNames();
const result = {
    password: recode(reader.getPassword()),
    tables: tables.map(recode),
    systemTables: reader.getTableNames({ normalTables: false, systemTables: true }).map(recode),
    linkedTables: reader.getTableNames({ normalTables: false, linkedTables: true }).map(recode),
    data: {},
};
for (const name of tables) {
    const table = reader.getTable(name);
    const columns = table.getColumns();
    const rows = table.getData().map((row) => columns.map((column) => plain(row[column.name])));
    result.data[recode(name)] = {
        columns: columns.map(({ name, type, size, precision, scale }) => ({ name: recode(name), type, size, precision, scale })),
        rowCount: table.rowCount,
        rows,
    };
}
process.stdout.write(JSON.stringify(result));
