/*
 * Turns JSON, CSV and XML text into plain values that tests can look into, and throws at the first
 * thing it does not accept. JSON is read by recursive descent: one reader object holds the text
 * and a single offset, value() calls itself for nested items, and the small helpers move that
 * offset forward. CSV and XML are each read by one loop over the text, with local state for the
 * unfinished record or the open elements. A caller gets a complete result or an exception, never a
 * partial one.
 */
#include "tests/cli/test_support.h"

#include <cctype>
#include <cstdint>
#include <utility>

namespace corvane::cli::testing {

namespace {

class JsonReader {
 public:
  explicit JsonReader(const std::string& s) : s_(s) {}

  // value() stops right after the value's last character, so blanks are skipped again before the
  // end check; "1 2" fails on the 2.
  Json document() {
    Json v = value();
    blanks();
    if (i_ != s_.size()) fail("text after the document");
    return v;
  }

 private:
  [[noreturn]] void fail(const std::string& why) {
    throw std::runtime_error("JSON: " + why + " at offset " + std::to_string(i_));
  }
  void blanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
  }
  // Blanks are skipped even when the answer is false, so the caller goes on at the next
  // significant character either way.
  bool take(char c) {
    blanks();
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  void expect(char c) {
    if (!take(c)) fail(std::string("expected '") + c + "'");
  }
  // Leaves the offset just past the value it returns. Objects and arrays recurse, so nesting in
  // the text becomes call depth.
  Json value() {
    blanks();
    if (i_ >= s_.size()) fail("unexpected end");
    Json v;
    const char c = s_[i_];
    if (c == '{') {
      v.kind = Json::Kind::Object;
      ++i_;
      if (take('}')) return v;
      // A comma commits to another member: after {"a":1, the loop needs a quote, so a closing
      // brace there fails in string().
      do {
        // string() wants its quote at the current offset and skips nothing itself.
        blanks();
        std::string name = string();
        expect(':');
        // Json's operator[] gives the first match, so a second member of the same name would go
        // unnoticed.
        for (const auto& m : v.members) {
          if (m.first == name) fail("duplicate member " + name);
        }
        // std::move is only a cast here; name is emptied when the pair is built, after value() has
        // returned.
        v.members.emplace_back(std::move(name), value());
      } while (take(','));
      expect('}');
    } else if (c == '[') {
      v.kind = Json::Kind::Array;
      ++i_;
      if (take(']')) return v;
      do v.items.push_back(value());
      while (take(','));
      expect(']');
    } else if (c == '"') {
      v.kind = Json::Kind::String;
      v.text = string();
    } else if (s_.compare(i_, 4, "null") == 0) {
      // kind is Null by default and text stays empty, so only the offset moves.
      i_ += 4;
    } else if (s_.compare(i_, 4, "true") == 0 || s_.compare(i_, 5, "false") == 0) {
      v.kind = Json::Kind::Bool;
      v.text = s_[i_] == 't' ? "true" : "false";
      i_ += v.text.size();
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      v.kind = Json::Kind::Number;
      const std::size_t start = i_;
      while (i_ < s_.size() && std::string("+-0123456789.eE").find(s_[i_]) != std::string::npos) ++i_;
      // The spelling is kept instead of a double, so 1.50 stays 1.50 until a caller converts it.
      v.text = s_.substr(start, i_ - start);
    } else {
      fail("unexpected character");
    }
    return v;
  }
  unsigned hex4() {
    if (i_ + 4 > s_.size()) fail("short \\u escape");
    unsigned v = 0;
    for (int k = 0; k < 4; ++k) {
      const char h = s_[i_++];
      // Each digit moves the earlier ones up four bits: 00b5 goes 0, 0, 0xB, 0xB5.
      v <<= 4;
      if (h >= '0' && h <= '9') {
        v |= static_cast<unsigned>(h - '0');
      } else if (h >= 'a' && h <= 'f') {
        v |= static_cast<unsigned>(h - 'a' + 10);
      } else if (h >= 'A' && h <= 'F') {
        v |= static_cast<unsigned>(h - 'A' + 10);
      } else {
        fail("bad \\u escape");
      }
    }
    return v;
  }
  // Appends one code point as one to four bytes, with six payload bits in each byte after the
  // first. 0xB5 takes two: 0xC0 | 2 = 0xC2, then 0x80 | 0x35 = 0xB5. Surrogates must be joined or
  // refused beforehand, as string() does.
  static void utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  std::string string() {
    if (i_ >= s_.size() || s_[i_] != '"') fail("expected a string");
    ++i_;
    std::string out;
    for (;;) {
      if (i_ >= s_.size()) fail("unterminated string");
      // Unsigned, so that UTF-8 bytes from 0x80 up cannot turn negative and fall under the control
      // character test.
      const auto c = static_cast<unsigned char>(s_[i_++]);
      if (c == '"') return out;
      if (c < 0x20) fail("raw control character in a string");
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (i_ >= s_.size()) fail("unterminated escape");
      const char e = s_[i_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          std::uint32_t cp = hex4();
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            // The second half must follow at once as another escape. D83D and DE00 give 0x10000 +
            // (0x3D << 10) + 0x200 = 0x1F600.
            if (s_.compare(i_, 2, "\\u") != 0) fail("lone high surrogate");
            i_ += 2;
            const std::uint32_t low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) fail("bad low surrogate");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            fail("lone low surrogate");
          }
          utf8(out, cp);
          break;
        }
        default:
          fail("unknown escape");
      }
    }
  }

  // A reference, so the text must outlive the reader; ParseJson uses the reader within a single
  // expression.
  const std::string& s_;
  std::size_t i_ = 0;
};

}  // namespace

Json ParseJson(const std::string& s) { return JsonReader(s).document(); }

// Empty input gives no rows, a blank line gives a row of one empty field, and row lengths are not
// compared. The record a,"x ""y""", gives a, then x "y", then an empty field.
std::vector<std::vector<std::string>> ParseCsv(const std::string& s) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  std::size_t i = 0;
  // True while the current record has content that no line end has closed; this is how a cut-off
  // last record is noticed.
  bool any = false;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '"' && field.empty()) {
      ++i;
      for (;;) {
        if (i >= s.size()) throw std::runtime_error("CSV: unterminated quote");
        if (s[i] == '"') {
          if (i + 1 < s.size() && s[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += s[i++];
      }
      if (i < s.size() && s[i] != ',' && s[i] != '\n' && s[i] != '\r') {
        throw std::runtime_error("CSV: text after a closing quote at " + std::to_string(i));
      }
      // Needed for a field of just "", which leaves field empty and yet begins a record.
      any = true;
    } else if (c == ',') {
      row.push_back(std::move(field));
      // A moved-from string has an unspecified value, so it is cleared before reuse.
      field.clear();
      ++i;
      any = true;
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && (i + 1 >= s.size() || s[i + 1] != '\n')) throw std::runtime_error("CSV: lone CR");
      i += c == '\r' ? 2 : 1;
      row.push_back(std::move(field));
      field.clear();
      rows.push_back(std::move(row));
      row.clear();
      any = false;
    } else if (c == '"') {
      throw std::runtime_error("CSV: quote inside an unquoted field at " + std::to_string(i));
    } else {
      field += c;
      ++i;
      any = true;
    }
  }
  if (any) throw std::runtime_error("CSV: last record has no line end");
  return rows;
}

std::vector<XmlElement> ParseXml(const std::string& s) {
  std::vector<XmlElement> elements;
  // Indices into elements, innermost last; pointers would dangle when push_back moves the vector's
  // storage.
  std::vector<std::size_t> open;
  std::size_t i = 0;
  bool rootClosed = false;
  auto fail = [&](const std::string& why) -> void {
    throw std::runtime_error("XML: " + why + " at offset " + std::to_string(i));
  };
  auto isName = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' || c == '.';
  };
  // i does not move in here, so a fault is reported at the start of the text or attribute value.
  auto resolve = [&](const std::string& raw) {
    std::string out;
    for (std::size_t k = 0; k < raw.size(); ++k) {
      if (raw[k] == '<') fail("'<' in character data or an attribute");
      if (raw[k] != '&') {
        out += raw[k];
        continue;
      }
      const std::size_t semi = raw.find(';', k);
      if (semi == std::string::npos) fail("unterminated entity");
      const std::string name = raw.substr(k + 1, semi - k - 1);
      if (name == "amp") {
        out += '&';
      } else if (name == "lt") {
        out += '<';
      } else if (name == "gt") {
        out += '>';
      } else if (name == "quot") {
        out += '"';
      } else if (name == "apos") {
        out += '\'';
      } else if (name.size() > 1 && name[0] == '#') {
        // A numeric reference such as &#181; gives one question mark; its digits are not looked
        // at.
        out += '?';
      } else {
        fail("unknown entity &" + name + ";");
      }
      k = semi;
    }
    return out;
  };
  auto blanks = [&] {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  };
  // Accepted at offset 0 only. A later <? reaches the start tag code and fails for want of a name,
  // as do <!DOCTYPE and CDATA sections.
  if (s.compare(0, 5, "<?xml") == 0) {
    const std::size_t end = s.find("?>");
    if (end == std::string::npos) fail("unterminated declaration");
    i = end + 2;
  }
  while (i < s.size()) {
    if (s[i] != '<') {
      const std::size_t next = s.find('<', i);
      const std::string text = s.substr(i, next == std::string::npos ? std::string::npos : next - i);
      if (open.empty()) {
        for (char c : text) {
          if (!std::isspace(static_cast<unsigned char>(c))) fail("text outside the root element");
        }
      } else {
        // Text split by children is joined: <a>x<b/>y</a> leaves xy in a.
        elements[open.back()].text += resolve(text);
      }
      if (next == std::string::npos) break;
      i = next;
      continue;
    }
    if (s.compare(i, 4, "<!--") == 0) {
      const std::size_t end = s.find("-->", i);
      if (end == std::string::npos) fail("unterminated comment");
      i = end + 3;
      continue;
    }
    if (s.compare(i, 2, "</") == 0) {
      i += 2;
      const std::size_t start = i;
      while (i < s.size() && isName(s[i])) ++i;
      const std::string name = s.substr(start, i - start);
      blanks();
      if (i >= s.size() || s[i] != '>') fail("bad end tag");
      ++i;
      // Only the innermost open element can be closed, so <a><b></a> fails here.
      if (open.empty() || elements[open.back()].name != name) fail("end tag </" + name + "> does not match");
      open.pop_back();
      if (open.empty()) rootClosed = true;
      continue;
    }
    ++i;
    if (rootClosed) fail("a second root element");
    const std::size_t start = i;
    while (i < s.size() && isName(s[i])) ++i;
    XmlElement e;
    e.name = s.substr(start, i - start);
    if (e.name.empty()) fail("element without a name");
    // Taken before this element is pushed, so the root has depth 0 and its children 1.
    e.depth = static_cast<int>(open.size());
    bool selfClosing = false;
    for (;;) {
      blanks();
      if (i >= s.size()) fail("unterminated start tag");
      if (s[i] == '>') {
        ++i;
        break;
      }
      if (s.compare(i, 2, "/>") == 0) {
        i += 2;
        selfClosing = true;
        break;
      }
      const std::size_t nameStart = i;
      while (i < s.size() && isName(s[i])) ++i;
      const std::string attribute = s.substr(nameStart, i - nameStart);
      if (attribute.empty()) fail("bad attribute");
      blanks();
      if (i >= s.size() || s[i] != '=') fail("attribute without a value");
      ++i;
      blanks();
      if (i >= s.size() || (s[i] != '"' && s[i] != '\'')) fail("unquoted attribute value");
      const char quote = s[i++];
      const std::size_t end = s.find(quote, i);
      if (end == std::string::npos) fail("unterminated attribute value");
      // Has to come before the assignment, which would overwrite the first value.
      if (e.attributes.count(attribute)) fail("duplicate attribute " + attribute);
      e.attributes[attribute] = resolve(s.substr(i, end - i));
      i = end + 1;
    }
    // Stored at its start tag, which puts parents before their children.
    elements.push_back(std::move(e));
    if (!selfClosing) {
      open.push_back(elements.size() - 1);
    } else if (open.empty()) {
      rootClosed = true;
    }
  }
  if (!open.empty()) fail("unclosed element <" + elements[open.back()].name + ">");
  if (elements.empty()) fail("no root element");
  return elements;
}

}  // namespace corvane::cli::testing
