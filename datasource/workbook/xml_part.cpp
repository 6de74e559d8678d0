// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/xml_part.h"

#include <libxml/parser.h>

#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "workbook/part_read_ahead.h"
#include "workbook/workbook_fault.h"

namespace velmora::workbook {
namespace {

// Large reads: each one is an inflate call and a parse call, so fewer of them costs less.
constexpr std::size_t kChunk = 1 << 18;
// A part larger than this (a sheet of some thousand rows) is inflated on a second thread.
constexpr std::uint64_t kReadAheadFrom = 4 << 20;

struct ParseState {
  xmlParserCtxtPtr parser = nullptr;
  XmlHandler& handler;
  std::exception_ptr failure;
  bool doctype = false;
  bool stopped = false;
};

std::string_view NameOf(const xmlChar* name) { return reinterpret_cast<const char*>(name); }

// Runs a handler call; an exception is kept and the parser stopped, since it must not unwind
// through libxml2's C frames.
template <typename Call>
void Guarded(void* data, Call call) {
  auto* state = static_cast<ParseState*>(data);
  if (state->failure || state->stopped) return;
  try {
    call(*state);
  } catch (const StopParsing&) {
    state->stopped = true;
    xmlStopParser(state->parser);
  } catch (...) {
    state->failure = std::current_exception();
    xmlStopParser(state->parser);
  }
}

void OnStart(void* data, const xmlChar* name, const xmlChar*, const xmlChar*, int, const xmlChar**, int count,
             int, const xmlChar** attributes) {
  Guarded(data, [&](ParseState& s) { s.handler.Start(NameOf(name), XmlAttributes(attributes, count)); });
}

void OnEnd(void* data, const xmlChar* name, const xmlChar*, const xmlChar*) {
  Guarded(data, [&](ParseState& s) { s.handler.End(NameOf(name)); });
}

void OnText(void* data, const xmlChar* text, int length) {
  Guarded(data, [&](ParseState& s) {
    s.handler.Text(std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)));
  });
}

// Called as soon as a DOCTYPE's name is read, before anything it declares.
void OnDoctype(void* data, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto* state = static_cast<ParseState*>(data);
  state->doctype = true;
  xmlStopParser(state->parser);
}

// Errors are read from the parser afterwards, never printed.
void Quiet(void*, xmlErrorPtr) {}

xmlSAXHandler Handlers() {
  xmlSAXHandler sax{};
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = OnStart;
  sax.endElementNs = OnEnd;
  // Also CDATA sections and whitespace: without handlers of their own, libxml2 hands them to
  // this one (blanks are kept, XML_PARSE_NOBLANKS being off).
  sax.characters = OnText;
  sax.internalSubset = OnDoctype;
  sax.serror = Quiet;
  return sax;
}

struct ParserFree {
  void operator()(xmlParserCtxtPtr parser) const { xmlFreeParserCtxt(parser); }
};

}  // namespace

void ParseXmlPart(const ZipArchive& archive, std::string_view name, XmlHandler& handler) {
  // libxml2's global tables, set up once before threads may parse side by side.
  static std::once_flag initialized;
  std::call_once(initialized, xmlInitParser);
  std::unique_ptr<ZipArchive::Part> part = archive.OpenPart(name);
  ParseState state{nullptr, handler, nullptr};
  xmlSAXHandler sax = Handlers();
  std::unique_ptr<xmlParserCtxt, ParserFree> parser(xmlCreatePushParserCtxt(&sax, &state, nullptr, 0, nullptr));
  if (!parser) throw std::bad_alloc();
  state.parser = parser.get();
  // No network, no entity substitution, no DTD loading (none of XML_PARSE_NOENT,
  // XML_PARSE_DTDLOAD, XML_PARSE_HUGE).
  xmlCtxtUseOptions(parser.get(), XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  // False once parsing has ended early (a handler's StopParsing); throws for the rest.
  auto parsed = [&](const char* bytes, std::size_t size, bool last) {
    xmlParseChunk(parser.get(), bytes, static_cast<int>(size), last ? 1 : 0);
    if (state.failure) std::rethrow_exception(state.failure);
    if (state.stopped) return false;
    const std::string quoted = "'" + std::string(name) + "'";
    if (state.doctype) throw DamagedWorkbook("部件 " + quoted + " 含有文档类型声明");
    if (parser->wellFormed != 0 && parser->disableSAX == 0) return true;
    const xmlError& error = parser->lastError;
    std::string what = error.message != nullptr ? error.message : "未知错误";
    while (!what.empty() && (what.back() == '\n' || what.back() == ' ')) what.pop_back();
    throw DamagedWorkbook("部件 " + quoted + " 的 XML 有误（第 " + std::to_string(error.line) + " 行：" + what + "）");
  };
  if (part->Left() > kReadAheadFrom) {
    PartReadAhead ahead(*part);
    for (std::string_view bytes = ahead.Next(); !bytes.empty(); bytes = ahead.Next()) {
      if (!parsed(bytes.data(), bytes.size(), false)) return;
    }
    parsed(nullptr, 0, true);
    return;
  }
  std::vector<char> buffer(kChunk);
  for (;;) {
    const std::size_t got = part->Read(buffer.data(), buffer.size());
    if (!parsed(buffer.data(), got, got == 0) || got == 0) return;
  }
}

}  // namespace velmora::workbook
