// SPDX-License-Identifier: GPL-3.0-or-later
#include "biff_writer.h"

#include <cstring>

namespace velmora::workbook::testing {

Body& Body::U8(std::uint8_t v) {
  bytes.push_back(v);
  return *this;
}
Body& Body::U16(std::uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
Body& Body::U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
Body& Body::F64(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  return U32(static_cast<std::uint32_t>(bits)).U32(static_cast<std::uint32_t>(bits >> 32));
}
Body& Body::Raw(const std::string& raw) {
  bytes.insert(bytes.end(), raw.begin(), raw.end());
  return *this;
}
Body& Body::Raw(const Bytes& raw) {
  bytes.insert(bytes.end(), raw.begin(), raw.end());
  return *this;
}
Body& Body::Chars(const std::u16string& text) {
  bool wide = false;
  for (char16_t c : text) wide |= c > 0xFF;
  U8(wide ? 1 : 0);
  for (char16_t c : text) {
    if (wide) U16(c);
    else U8(static_cast<std::uint8_t>(c));
  }
  return *this;
}
Body& Body::String8(const std::u16string& text, int lengthBytes) {
  if (lengthBytes == 1) U8(static_cast<std::uint8_t>(text.size()));
  else U16(static_cast<std::uint16_t>(text.size()));
  return Chars(text);
}
Body& Body::String5(const std::string& raw, int lengthBytes) {
  if (lengthBytes == 1) U8(static_cast<std::uint8_t>(raw.size()));
  else U16(static_cast<std::uint16_t>(raw.size()));
  return Raw(raw);
}

Bytes Record(std::uint16_t type, const Bytes& body) {
  Body record;
  record.U16(type).U16(static_cast<std::uint16_t>(body.size())).Raw(body);
  return record.bytes;
}

Bytes NumberCell(std::uint16_t row, std::uint16_t column, std::uint16_t xf, double value) {
  return Record(0x0203, Body().U16(row).U16(column).U16(xf).F64(value).bytes);
}
Bytes RkCell(std::uint16_t row, std::uint16_t column, std::uint16_t xf, std::uint32_t rk) {
  return Record(0x027E, Body().U16(row).U16(column).U16(xf).U32(rk).bytes);
}
Bytes LabelSstCell(std::uint16_t row, std::uint16_t column, std::uint32_t index) {
  return Record(0x00FD, Body().U16(row).U16(column).U16(0).U32(index).bytes);
}
Bytes BoolErrCell(std::uint16_t row, std::uint16_t column, std::uint8_t value, bool error) {
  return Record(0x0205, Body().U16(row).U16(column).U16(0).U8(value).U8(error ? 1 : 0).bytes);
}
Bytes FormulaCell(std::uint16_t row, std::uint16_t column, std::uint16_t xf, const Bytes& result) {
  // Flags, calculation chain and a formula of one token (ptgInt 1) after the result.
  return Record(0x0006, Body().U16(row).U16(column).U16(xf).Raw(result).U16(0).U32(0).U16(3).U8(0x1E).U16(1).bytes);
}
Bytes FormulaNumber(double value) { return Body().F64(value).bytes; }
Bytes FormulaTyped(std::uint8_t type, std::uint8_t value) {
  return Body().U8(type).U8(0).U8(value).U8(0).U16(0).U16(0xFFFF).bytes;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

namespace {

Bytes Bof(bool biff8, std::uint16_t type) {
  Body body;
  body.U16(biff8 ? 0x0600 : 0x0500).U16(type).U16(0x0DBB).U16(0x07CC);
  if (biff8) body.U32(0).U32(0x06);
  return Record(0x0809, body.bytes);
}

const Bytes kEof = Record(0x000A, {});

}  // namespace

Bytes WorkbookStream(bool biff8, const Bytes& globalsBefore, const std::vector<SheetSpec>& sheets,
                     const Bytes& globalsAfter) {
  std::size_t globalsSize = Bof(biff8, 0x0005).size() + globalsBefore.size() + globalsAfter.size() + kEof.size();
  for (const SheetSpec& sheet : sheets) globalsSize += 4 + 6 + sheet.name.size();
  Bytes stream = Bof(biff8, 0x0005);
  stream.insert(stream.end(), globalsBefore.begin(), globalsBefore.end());
  std::size_t offset = globalsSize;
  for (const SheetSpec& sheet : sheets) {
    const Bytes record = Record(0x0085, Body().U32(static_cast<std::uint32_t>(offset)).U8(sheet.hidden).U8(sheet.type)
                                            .Raw(sheet.name).bytes);
    stream.insert(stream.end(), record.begin(), record.end());
    offset += Bof(biff8, 0x0010).size() + sheet.records.size() + kEof.size();
  }
  stream.insert(stream.end(), globalsAfter.begin(), globalsAfter.end());
  stream.insert(stream.end(), kEof.begin(), kEof.end());
  for (const SheetSpec& sheet : sheets) {
    const Bytes bof = Bof(biff8, sheet.type == 2 ? 0x0020 : sheet.type == 1 ? 0x0040 : 0x0010);
    stream.insert(stream.end(), bof.begin(), bof.end());
    stream.insert(stream.end(), sheet.records.begin(), sheet.records.end());
    stream.insert(stream.end(), kEof.begin(), kEof.end());
  }
  return stream;
}

}  // namespace velmora::workbook::testing
