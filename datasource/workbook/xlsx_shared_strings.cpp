// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/xlsx_shared_strings.h"

#include <limits>

#include "workbook/ooxml_text.h"
#include "workbook/workbook_fault.h"
#include "workbook/xml_part.h"

namespace velmora::workbook {

class XlsxSharedStringsHandler : public XmlHandler {
  static constexpr std::size_t kMaxText = std::numeric_limits<std::uint32_t>::max();

public:
  explicit XlsxSharedStringsHandler(XlsxSharedStrings& out) : out_(out) {}

  void Start(std::string_view name, const XmlAttributes&) override {
    if (name == "si") {
      current_.clear();
      inString_ = true;
    } else if (name == "rPh") {
      inPhonetic_ = true;
    } else if (name == "t") {
      capture_ = inString_ && !inPhonetic_;
    }
  }
  void End(std::string_view name) override {
    if (name == "t") {
      capture_ = false;
    } else if (name == "rPh") {
      inPhonetic_ = false;
    } else if (name == "si") {
      unescaped_.clear();
      AppendUnescapedText(unescaped_, current_);
      if (unescaped_.size() > kMaxText - out_.text_.Size()) throw DamagedWorkbook("共享字符串超过 4 GiB");
      out_.text_.Append(unescaped_.data(), unescaped_.size());
      out_.ends_.PushBack(static_cast<std::uint32_t>(out_.text_.Size()));
      inString_ = false;
    }
  }
  void Text(std::string_view text) override {
    if (capture_) current_.append(text);
  }

private:
  XlsxSharedStrings& out_;
  bool inString_ = false;
  bool inPhonetic_ = false;
  bool capture_ = false;
  std::string current_;  // the string being read, its runs joined
  std::string unescaped_;
};

void XlsxSharedStrings::Read(const ZipArchive& archive, std::string_view part) {
  if (part.empty()) return;
  XlsxSharedStringsHandler handler(*this);
  ParseXmlPart(archive, part, handler);
}

}  // namespace velmora::workbook
