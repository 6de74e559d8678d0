// SPDX-License-Identifier: GPL-3.0-or-later
// The tree a browser built, read back from its own serialization of the document (what
// Chromium's --dump-dom prints and what outerHTML gives). That text is regular: lower-case
// names, every attribute double-quoted, every non-void element closed, text escaped with a
// handful of references; so a small reader suffices and anything else is an error.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct DomNode {
  enum class Kind { Document, Element, Text, Comment };
  Kind kind = Kind::Document;
  std::string name;  // Element: the tag name
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;  // Text and Comment, references decoded
  std::vector<DomNode> children;
};

// Throws std::runtime_error naming the offset of text that a serializer would not write.
DomNode ParseSerializedDom(std::string_view html);

// Every element below `node`, in document order.
std::vector<const DomNode*> Elements(const DomNode& node);
std::vector<const DomNode*> ElementsNamed(const DomNode& node, std::string_view name);

// The concatenated text of every text node below `node`.
std::string TextContent(const DomNode& node);

// Text as HTML shows it: runs of ASCII white space become one blank, none at either end.
std::string CollapseWhiteSpace(std::string_view text);
