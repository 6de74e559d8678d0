#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velmora::access {

// A parsed JSON document, enough for the oracles' output. Numbers keep their text.
struct JsonNode {
  enum Kind { Null, Boolean, Number, String, Array, Object } kind = Null;
  std::string text;  // Boolean "true"/"false", Number as written, String contents (UTF-8)
  std::vector<JsonNode> items;
  std::vector<std::pair<std::string, JsonNode>> members;  // in document order

  const JsonNode* Find(const std::string& key) const;
};

// Parses a stream of JSON values (one document, or mdb-json's one object per row). Control
// characters inside strings are accepted as they are, since mdb-json writes them raw.
// Returns false on anything else that is not JSON.
bool ParseJsonStream(const std::string& text, std::vector<JsonNode>& values);

}  // namespace velmora::access
