// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/xml_part.h"

#include <expat.h>

#include <exception>
#include <memory>
#include <string>

#include "workbook/part_read_ahead.h"
#include "workbook/workbook_fault.h"

namespace velmora::workbook {
namespace {

// Large reads: each one is an inflate call and a parse call, so fewer of them costs less.
constexpr int kChunk = 1 << 18;
// A part larger than this (a sheet of some thousand rows) is inflated on a second thread.
constexpr std::uint64_t kReadAheadFrom = 4 << 20;

// One pass over the name, finding its end and the prefix's colon together.
std::string_view LocalName(const char* name) {
  const char* start = name;
  const char* end = name;
  for (; *end != 0; ++end) {
    if (*end == ':') start = end + 1;
  }
  return {start, static_cast<std::size_t>(end - start)};
}

struct ParseState {
  XML_Parser parser;
  XmlHandler& handler;
  std::exception_ptr failure;
  bool doctype = false;
  bool stopped = false;
};

// Runs a handler call; an exception is kept and the parser stopped, since it must not unwind
// through expat's C frames.
template <typename Call>
void Guarded(void* data, Call call) {
  auto* state = static_cast<ParseState*>(data);
  if (state->failure || state->stopped) return;
  try {
    call(*state);
  } catch (const StopParsing&) {
    state->stopped = true;
    XML_StopParser(state->parser, XML_FALSE);
  } catch (...) {
    state->failure = std::current_exception();
    XML_StopParser(state->parser, XML_FALSE);
  }
}

void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  Guarded(data, [&](ParseState& s) { s.handler.Start(LocalName(name), attributes); });
}

void OnEnd(void* data, const XML_Char* name) {
  Guarded(data, [&](ParseState& s) { s.handler.End(LocalName(name)); });
}

void OnText(void* data, const XML_Char* text, int length) {
  Guarded(data, [&](ParseState& s) { s.handler.Text(std::string_view(text, static_cast<std::size_t>(length))); });
}

void OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  auto* state = static_cast<ParseState*>(data);
  state->doctype = true;
  XML_StopParser(state->parser, XML_FALSE);
}

struct ParserFree {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

}  // namespace

std::string_view Attribute(const char** attributes, std::string_view name) {
  for (const char** a = attributes; a[0] != nullptr; a += 2) {
    if (LocalName(a[0]) == name) return a[1];
  }
  return {};
}

void ParseXmlPart(const ZipArchive& archive, std::string_view name, XmlHandler& handler) {
  std::unique_ptr<ZipArchive::Part> part = archive.OpenPart(name);
  std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate(nullptr));
  if (!parser) throw std::bad_alloc();
  ParseState state{parser.get(), handler, nullptr};
  XML_SetUserData(parser.get(), &state);
  XML_SetElementHandler(parser.get(), OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser.get(), OnText);
  XML_SetStartDoctypeDeclHandler(parser.get(), OnDoctype);
  XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
  // False once parsing has ended early (a handler's StopParsing); throws for the rest.
  auto parsed = [&](XML_Status status) {
    if (status == XML_STATUS_OK) return true;
    if (state.failure) std::rethrow_exception(state.failure);
    if (state.stopped) return false;
    const std::string quoted = "'" + std::string(name) + "'";
    if (state.doctype) throw DamagedWorkbook("部件 " + quoted + " 含有文档类型声明");
    throw DamagedWorkbook("部件 " + quoted + " 的 XML 有误（第 " +
                          std::to_string(XML_GetCurrentLineNumber(parser.get())) + " 行：" +
                          XML_ErrorString(XML_GetErrorCode(parser.get())) + "）");
  };
  if (part->Left() > kReadAheadFrom) {
    PartReadAhead ahead(*part);
    for (std::string_view bytes = ahead.Next(); !bytes.empty(); bytes = ahead.Next()) {
      if (!parsed(XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()), XML_FALSE))) return;
    }
    parsed(XML_Parse(parser.get(), nullptr, 0, XML_TRUE));
    return;
  }
  for (;;) {
    // Inflated straight into expat's own buffer.
    void* buffer = XML_GetBuffer(parser.get(), kChunk);
    if (buffer == nullptr) throw std::bad_alloc();
    const std::size_t got = part->Read(static_cast<char*>(buffer), kChunk);
    if (!parsed(XML_ParseBuffer(parser.get(), static_cast<int>(got), got == 0)) || got == 0) return;
  }
}

}  // namespace velmora::workbook
