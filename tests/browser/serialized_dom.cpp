// SPDX-License-Identifier: GPL-3.0-or-later
#include "serialized_dom.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

constexpr std::array<std::string_view, 17> kVoidElements = {
    "area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr",
    "img", "input", "keygen", "link", "meta", "param", "source", "track"};
// Their text is serialized unescaped, so it runs to the end tag whatever it holds.
constexpr std::array<std::string_view, 8> kRawTextElements = {
    "iframe", "noembed", "noframes", "noscript", "plaintext", "script", "style", "xmp"};

bool IsOneOf(std::string_view name, auto const& list) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

bool IsAsciiWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

class Reader {
public:
  explicit Reader(std::string_view html) : html_(html) {}

  DomNode Document() {
    DomNode document;
    std::vector<DomNode*> open{&document};
    while (at_ < html_.size()) {
      DomNode& parent = *open.back();
      if (parent.kind == DomNode::Kind::Element && IsOneOf(parent.name, kRawTextElements)) {
        const std::size_t end = Find("</" + parent.name + ">");
        if (end > at_) parent.children.push_back(TextNode(std::string(html_.substr(at_, end - at_))));
        at_ = end;
      }
      if (Starts("<!--")) {
        const std::size_t end = Find("-->");
        DomNode comment{DomNode::Kind::Comment, {}, {}, std::string(html_.substr(at_ + 4, end - at_ - 4)), {}};
        parent.children.push_back(std::move(comment));
        at_ = end + 3;
      } else if (Starts("<!")) {
        at_ = Find(">") + 1;  // a doctype
      } else if (Starts("</")) {
        at_ += 2;
        const std::string name = TagName();
        Expect('>');
        if (open.size() < 2 || open.back()->name != name) Fail("end tag </" + name + "> closes nothing open");
        open.pop_back();
      } else if (Starts("<")) {
        ++at_;
        DomNode element{DomNode::Kind::Element, TagName(), {}, {}, {}};
        ReadAttributes(element);
        parent.children.push_back(std::move(element));
        if (!IsOneOf(parent.children.back().name, kVoidElements)) open.push_back(&parent.children.back());
      } else {
        const std::size_t end = std::min(html_.find('<', at_), html_.size());
        parent.children.push_back(TextNode(Decode(html_.substr(at_, end - at_), at_)));
        at_ = end;
      }
    }
    if (open.size() != 1) Fail("<" + open.back()->name + "> never closed");
    return document;
  }

private:
  static DomNode TextNode(std::string text) { return {DomNode::Kind::Text, {}, {}, std::move(text), {}}; }

  [[noreturn]] void Fail(const std::string& why) const { FailAt(at_, why); }

  [[noreturn]] void FailAt(std::size_t offset, const std::string& why) const {
    const std::size_t from = offset > 80 ? offset - 80 : 0;
    throw std::runtime_error("serialized DOM, offset " + std::to_string(offset) + ": " + why + " in\n" +
                             std::string(html_.substr(from, 160)));
  }

  bool Starts(std::string_view text) const { return html_.substr(at_).starts_with(text); }

  std::size_t Find(const std::string& text) const {
    const std::size_t found = html_.find(text, at_);
    if (found == std::string_view::npos) Fail("no " + text);
    return found;
  }

  void Expect(char c) {
    if (at_ >= html_.size() || html_[at_] != c) Fail(std::string("expected '") + c + "'");
    ++at_;
  }

  // A tag name runs to white space or '>': a broken page can make names holding '=', quotes
  // or '<', and the serializer writes them as they are.
  std::string TagName() {
    const std::size_t start = at_;
    while (at_ < html_.size() && !IsAsciiWhiteSpace(html_[at_]) && html_[at_] != '>') ++at_;
    if (at_ == start) Fail("expected a tag name");
    return std::string(html_.substr(start, at_ - start));
  }

  // An attribute name runs to the '=' of its ="value"; only its first character may be '='.
  std::string AttributeName() {
    const std::size_t start = at_;
    const std::size_t end = html_.find('=', at_ + 1);
    if (end == std::string_view::npos) Fail("expected an attribute");
    at_ = end;
    return std::string(html_.substr(start, end - start));
  }

  void ReadAttributes(DomNode& element) {
    while (true) {
      if (at_ < html_.size() && html_[at_] == '>') {
        ++at_;
        return;
      }
      Expect(' ');
      std::string name = AttributeName();
      Expect('=');
      Expect('"');
      const std::size_t end = Find("\"");
      element.attributes.emplace_back(std::move(name), Decode(html_.substr(at_, end - at_), at_));
      at_ = end + 1;
    }
  }

  // The references a serializer writes in text and attribute values.
  std::string Decode(std::string_view text, std::size_t offset) const {
    static constexpr std::pair<std::string_view, std::string_view> kReferences[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&nbsp;", "\xC2\xA0"}};
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
      if (text[i] != '&') {
        decoded += text[i++];
        continue;
      }
      const auto* reference = std::find_if(std::begin(kReferences), std::end(kReferences),
                                           [&](const auto& r) { return text.substr(i).starts_with(r.first); });
      if (reference == std::end(kReferences)) FailAt(offset + i, "unknown reference");
      decoded += reference->second;
      i += reference->first.size();
    }
    return decoded;
  }

  std::string_view html_;
  std::size_t at_ = 0;
};

void CollectElements(const DomNode& node, std::string_view name, std::vector<const DomNode*>& found) {
  for (const DomNode& child : node.children) {
    if (child.kind != DomNode::Kind::Element) continue;
    if (name.empty() || child.name == name) found.push_back(&child);
    CollectElements(child, name, found);
  }
}

void AppendText(const DomNode& node, std::string& text) {
  for (const DomNode& child : node.children) {
    if (child.kind == DomNode::Kind::Text) text += child.text;
    if (child.kind == DomNode::Kind::Element) AppendText(child, text);
  }
}

}  // namespace

DomNode ParseSerializedDom(std::string_view html) { return Reader(html).Document(); }

std::vector<const DomNode*> Elements(const DomNode& node) { return ElementsNamed(node, {}); }

std::vector<const DomNode*> ElementsNamed(const DomNode& node, std::string_view name) {
  std::vector<const DomNode*> found;
  CollectElements(node, name, found);
  return found;
}

std::string TextContent(const DomNode& node) {
  std::string text;
  AppendText(node, text);
  return text;
}

std::string CollapseWhiteSpace(std::string_view text) {
  std::string collapsed;
  bool blank = false;
  for (char c : text) {
    if (IsAsciiWhiteSpace(c)) {
      blank = !collapsed.empty();
      continue;
    }
    if (blank) collapsed += ' ';
    blank = false;
    collapsed += c;
  }
  return collapsed;
}
