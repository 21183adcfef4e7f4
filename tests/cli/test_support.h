// Readers for what the batch calculator writes, so that the tests check the
// outputs as a consumer would parse them: a strict JSON reader, an RFC 4180
// CSV reader and an XML well-formedness check. Each throws std::runtime_error
// with the offset of the first fault.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::cli::testing {

struct Json {
  enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
  std::string text;  // a string's value, a number's or a literal's spelling
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> members;  // in order

  bool isNull() const { return kind == Kind::Null; }
  const Json& operator[](const std::string& name) const {
    for (const auto& [k, v] : members) {
      if (k == name) return v;
    }
    throw std::runtime_error("no member " + name);
  }
  bool has(const std::string& name) const {
    for (const auto& m : members) {
      if (m.first == name) return true;
    }
    return false;
  }
};

// The one JSON document of `s`.
Json ParseJson(const std::string& s);

// RFC 4180 records; a line end is "\n" or "\r\n" outside quotes.
std::vector<std::vector<std::string>> ParseCsv(const std::string& s);

struct XmlElement {
  std::string name;
  std::map<std::string, std::string> attributes;  // entity references resolved
  std::string text;                               // character data directly inside
  int depth = 0;
};

// Checks that `s` is a well-formed XML document (an optional declaration,
// one root element, nested tags, quoted attributes, known entities) and
// gives its elements in document order.
std::vector<XmlElement> ParseXml(const std::string& s);

}  // namespace corvane::cli::testing
