/*
 * Turns a text of zero or more JSON values, one after another, into trees of nodes by recursive
 * descent. One cursor moves forward over the text: each value is chosen by its first characters,
 * and objects and arrays recurse for their contents. Nodes are filled in place, so a parse that
 * fails leaves the values read so far, the last one perhaps partial.
 */
#include "json_tree.h"

#include <cstdlib>
#include <cstring>

#include "access/utf8_append.h"

namespace velmora::access {
namespace {

class Parser {
public:
  explicit Parser(const std::string& s) : s_(s) {}

  bool Stream(std::vector<JsonNode>& values) {
    // Skipping before each end test keeps trailing blanks from counting as a value; blank text
    // succeeds with none.
    for (Skip(); i_ < s_.size(); Skip()) {
      if (!Value(values.emplace_back(), 0)) return false;
    }
    return true;
  }

private:
  // strchr also matches the terminator, so a NUL must be excluded or it would pass as a blank.
  void Skip() {
    while (i_ < s_.size() && std::strchr(" \n\r\t", s_[i_]) != nullptr && s_[i_] != '\0') ++i_;
  }
  bool Eat(char c) {
    Skip();
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  bool Value(JsonNode& node, int depth) {
    // Bounds the recursion: the outermost value has depth 0, so the 65th nested level is the last
    // accepted.
    if (depth > 64) return false;
    Skip();
    if (Eat('{')) {
      node.kind = JsonNode::Object;
      if (Eat('}')) return true;
      do {
        auto& [key, value] = node.members.emplace_back();
        if (!Eat('"') || !String(key) || !Eat(':') || !Value(value, depth + 1)) return false;
      } while (Eat(','));
      return Eat('}');
    }
    if (Eat('[')) {
      node.kind = JsonNode::Array;
      if (Eat(']')) return true;
      do {
        if (!Value(node.items.emplace_back(), depth + 1)) return false;
      } while (Eat(','));
      return Eat(']');
    }
    if (Eat('"')) {
      node.kind = JsonNode::String;
      return String(node.text);
    }
    for (auto [word, kind] : {std::pair{"true", JsonNode::Boolean}, std::pair{"false", JsonNode::Boolean},
                              std::pair{"null", JsonNode::Null}}) {
      if (s_.compare(i_, std::strlen(word), word) == 0) {
        node.kind = kind;
        node.text = word;
        i_ += std::strlen(word);
        return true;
      }
    }
    // The number stays as written, unconverted; an empty run means no value starts here.
    std::size_t start = i_;
    while (i_ < s_.size() && s_[i_] != '\0' && std::strchr("+-.0123456789eE", s_[i_]) != nullptr) ++i_;
    node.kind = JsonNode::Number;
    node.text = s_.substr(start, i_ - start);
    return i_ > start;
  }
  bool Hex4(char16_t& unit) {
    if (i_ + 4 > s_.size()) return false;
    char* end = nullptr;
    std::string digits = s_.substr(i_, 4);
    unit = static_cast<char16_t>(std::strtoul(digits.c_str(), &end, 16));
    i_ += 4;
    // All four characters must be consumed: 12G4 stops at G and fails.
    return end == digits.c_str() + 4;
  }
  bool String(std::string& out) {  // after the opening quote
    while (i_ < s_.size() && s_[i_] != '"') {
      char c = s_[i_++];
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (i_ >= s_.size()) return false;
      char e = s_[i_++];
      if (e == 'u') {
        std::u16string units(1, u'\0');
        if (!Hex4(units[0])) return false;
        if (units[0] >= 0xD800 && units[0] <= 0xDBFF && s_.compare(i_, 2, "\\u") == 0) {
          i_ += 2;
          char16_t low;
          if (!Hex4(low)) return false;
          units.push_back(low);
        }
        AppendUtf16AsUtf8(units, out);
        continue;
      }
      const char* from = "\"\\/bfnrt";
      const char* to = "\"\\/\b\f\n\r\t";
      const char* at = std::strchr(from, e);
      if (at == nullptr || e == '\0') return false;
      out.push_back(to[at - from]);
    }
    // True only at a closing quote, which is stepped over; running out of text fails.
    return i_++ < s_.size();
  }

  const std::string& s_;
  std::size_t i_ = 0;
};

}  // namespace

// With duplicate keys the first wins.
const JsonNode* JsonNode::Find(const std::string& key) const {
  for (const auto& [name, value] : members) {
    if (name == key) return &value;
  }
  return nullptr;
}

bool ParseJsonStream(const std::string& text, std::vector<JsonNode>& values) {
  return Parser(text).Stream(values);
}

}  // namespace velmora::access
