// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "workbook/zip_archive.h"

namespace velmora::workbook {

// What a part's parser is told, in document order. Element and attribute names come without
// their namespace prefix ("x:c" as "c"): writers differ in the prefixes they choose, and a
// spreadsheet part's local names are unique enough.
class XmlHandler {
public:
  virtual ~XmlHandler() = default;
  virtual void Start(std::string_view name, const char** attributes) = 0;
  virtual void End(std::string_view name) = 0;
  // Character data, in pieces of any length; only between Start and End of an element.
  virtual void Text(std::string_view) {}
};

// Thrown by a handler that has read all it needs; ParseXmlPart then returns normally.
struct StopParsing {};

// An attribute's value by its local name; empty when absent.
std::string_view Attribute(const char** attributes, std::string_view name);

// Streams one part of the archive through expat, never building a tree. A part with a
// document type declaration is refused: OOXML has none, and entities declared in one are how
// a small part expands into gigabytes. Throws DamagedWorkbook naming the part for XML that is
// not well formed; a handler's own exceptions pass through unchanged.
void ParseXmlPart(const ZipArchive& archive, std::string_view name, XmlHandler& handler);

}  // namespace velmora::workbook
