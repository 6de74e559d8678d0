// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "biff_writer.h"

namespace velmora::workbook::testing {

// A workbook stream in a compound file, as "Workbook" (BIFF8) or "Book" (BIFF5).
Bytes XlsFile(const Bytes& stream, bool biff8);
Bytes SheetName8(const std::u16string& name);
Bytes SheetName5(const std::string& raw);

// Workbooks of one concern each; the tests say what each holds and what it reads as.
Bytes SharedStringsWorkbook();          // SST split across CONTINUE records, LABEL
Bytes NumbersWorkbook();                // NUMBER, RK, MULRK, blanks, an embedded chart
Bytes FormulasWorkbook();               // cached results, STRING after SHRFMLA and across CONTINUE
Bytes BooleansAndErrorsWorkbook();      // BOOLERR
Bytes DatesWorkbook(bool date1904);     // XF and FORMAT, both date systems
Bytes Biff5Workbook(std::uint16_t codePage, const std::string& sheetName, const std::string& text);
Bytes DefinedNamesWorkbook();           // BIFF8 NAME, EXTERNSHEET, SUPBOOK
Bytes Biff5DefinedNamesWorkbook();
Bytes SheetKindsWorkbook();             // BOUNDSHEET kinds, hidden, dialog, DIMENSIONS
Bytes RowsOutOfOrderWorkbook();
Bytes LargeWorkbookStream();            // a stream past the mini stream's cutoff
Bytes LargeWorkbook();
Bytes ProtectedWorkbook();              // FILEPASS
Bytes EncryptedPackageFile();           // a password-protected .xlsx
Bytes WordDocumentFile();               // a compound file without a workbook

struct NamedFixture {
  std::string name;  // a file name, ".xls"
  Bytes bytes;
};
// Every fixture above, for the fuzzer's seeds.
std::vector<NamedFixture> AllXlsFixtures();

}  // namespace velmora::workbook::testing
