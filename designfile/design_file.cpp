/*
 * Turns a design into JSON text and back, and saves and opens it as a file. On the way out,
 * FormatDesignFile checks that the texts are UTF-8 before it builds the document. On the way in,
 * ParseDesignFile checks size and encoding first, lets DuplicateKeys watch the parser, has Check
 * judge the members, and copies the values out last, relying on what those checks established.
 * Problems come back as a reason text; what the parser or DuplicateKeys throws is caught in
 * ParseDesignFile.
 */
#include "designfile/design_file.h"

#include "wizard/parts.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>

#include "core/utf8.h"

#ifndef CORVANE_VERSION
// Must be a string literal, since SavedBy joins it to "Corvane " at compile time.
#define CORVANE_VERSION "unknown"
#endif

namespace corvane::ui {

namespace {

// Keeps the members in the order they are written and read, so the first
// problem named is the first one in the file.
using Json = nlohmann::ordered_json;

constexpr std::size_t kMaxDepth = 64;   // a design file nests two levels
constexpr std::size_t kShownRead = 16;  // of what the parser read last

// Line and column, both from 1, of the byte at `offset`; columns count
// characters.
std::string Position(std::string_view bytes, std::size_t offset) {
  offset = std::min(offset, bytes.size());
  std::size_t line = 1, column = 1;
  // Continuation bytes (10xxxxxx) add no column, so in "é1" the 1 stands in column 2 although its
  // offset is 2. An offset at the end of the bytes gives the place after the last character.
  for (std::size_t i = 0; i < offset; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '\n') {
      ++line;
      column = 1;
    } else if ((c & 0xC0u) != 0x80u) {
      ++column;
    }
  }
  return std::to_string(line) + ":" + std::to_string(column);
}

// The library's own words for a syntax error, without its prefixes and its
// count of lines and columns in bytes. What it quotes (what it last read, a
// number too large) ends where the error is, so a long one keeps its end.
std::string SyntaxError(const char* what) {
  std::string_view s = what;
  if (s.starts_with("[json.exception.")) {
    if (const std::size_t end = s.find("] "); end != std::string_view::npos) s.remove_prefix(end + 2);
  }
  if (s.starts_with("parse error")) {
    if (const std::size_t colon = s.find(": "); colon != std::string_view::npos) s.remove_prefix(colon + 2);
  }
  std::size_t open = std::string_view::npos;
  for (const std::string_view quoting : {"; last read: '", "parsing '"}) {
    if (const std::size_t at = s.find(quoting); at != std::string_view::npos) {
      open = at + quoting.size();
      break;
    }
  }
  const std::size_t close = s.rfind('\'');
  // Without an opening quote, or with no closing one after it, the whole message is escaped as it
  // stands.
  if (open == std::string_view::npos || close < open) return EscapedForMessage(Utf8Characters(s), false);
  // The library quotes bytes, which may end inside a character.
  const std::vector<std::string_view> quoted = Utf8Characters(s.substr(open, close - open));
  std::span<const std::string_view> shown(quoted);
  std::string out = EscapedForMessage(Utf8Characters(s.substr(0, open)), false);
  if (shown.size() > kShownRead) {
    out += "…";
    shown = shown.last(kShownRead);
  }
  return out + EscapedForMessage(shown, false) + EscapedForMessage(Utf8Characters(s.substr(close)), false);
}

// Refuses the file from inside the parser: a key given twice, or nesting no
// design has.
struct Refusal {
  std::string reason;
};

// Follows the parser through the objects it opens, to catch a key that
// stands twice in one object (the library would keep only one of them).
class DuplicateKeys {
 public:
  bool operator()(int depth, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        // Thrown through the parser, so that it stops here instead of building the deeper levels.
        if (static_cast<std::size_t>(depth) >= kMaxDepth) {
          throw Refusal{"nested deeper than " + std::to_string(kMaxDepth) + " levels"};
        }
        // The new level takes its name from the key its parent read last. The outermost has none,
        // and neither has an element of a list, since a list reads no keys.
        levels_.push_back({event == Json::parse_event_t::object_start,
                           levels_.empty() ? std::string() : levels_.back().last,
                           {},
                           {}});
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        if (!levels_.empty()) levels_.pop_back();
        break;
      case Json::parse_event_t::key:
        if (!levels_.empty() && parsed.is_string()) {
          Level& level = levels_.back();
          level.last = parsed.get<std::string>();
          if (!level.keys.insert(level.last).second) {
            std::string reason = QuotedForMessage(level.last) + " stands twice";
            // With two levels open the object hangs directly on the outermost one, and its name is
            // enough to find it; deeper down a single name would not tell the place.
            if (levels_.size() == 2) reason += " in " + QuotedForMessage(level.name);
            if (levels_.size() > 2) reason += " in one object";
            throw Refusal{std::move(reason)};
          }
        }
        break;
      case Json::parse_event_t::value:
        break;
    }
    // True keeps the value in the document; false would make the parser drop it.
    return true;
  }

 private:
  struct Level {
    bool object;
    std::string name;  // the key that holds it
    std::set<std::string> keys;
    // The key read last, which names the next object or list opened inside this one.
    std::string last;
  };
  std::vector<Level> levels_;
};

std::string Article(const Json& value) {
  switch (value.type()) {
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "a list";
    case Json::value_t::boolean:
      return "a truth value";
    case Json::value_t::null:
      return "null";
    case Json::value_t::string:
      return "a text";
    default:
      return "a number";
  }
}

// Check accepts "results", "messages" and "saved_by" by name alone, and ParseDesignFile does not
// read them back.
constexpr std::string_view kOwnMembers[] = {"format", "version", "inputs", "results", "messages", "saved_by"};

bool KnownMember(std::string_view key) {
  return std::find(std::begin(kOwnMembers), std::end(kOwnMembers), key) != std::end(kOwnMembers) ||
         std::any_of(std::begin(kDesignProperties), std::end(kDesignProperties),
                     [&](const DesignProperty& p) { return p.key == key; });
}

// Why the parsed document is no design this program can open, or empty.
std::string Check(const Json& doc, std::span<const InputDefault> inputs) {
  if (!doc.is_object()) return "not a Corvane design: the file holds " + Article(doc) + ", not an object";
  const auto format = doc.find("format");
  if (format == doc.end()) return "not a Corvane design: it has no \"format\"";
  if (!format->is_string() || format->get_ref<const std::string&>() != kDesignFormat) {
    const std::string given =
        format->is_string() ? QuotedForMessage(format->get_ref<const std::string&>()) : Article(*format);
    return "not a Corvane design: \"format\" is " + given + ", not \"" + std::string(kDesignFormat) + "\"";
  }
  // The version is judged before the members, so a file of a newer format is reported as newer
  // rather than by the first member this program does not know.
  const auto version = doc.find("version");
  if (version == doc.end()) return "the design has no \"version\"";
  if (!version->is_number_integer()) return "\"version\" is " + Article(*version) + ", not a whole number";
  // The parser stores a whole number without a minus sign as unsigned and a negative one as
  // signed. So 0 and -3 are not caught here but by the next test, while 1.0 is a floating-point
  // number and was refused above.
  if (version->is_number_unsigned() &&
      version->get<std::uint64_t>() > static_cast<std::uint64_t>(kDesignVersion)) {
    return "version " + std::to_string(version->get<std::uint64_t>()) +
           " of the design format is newer than this Corvane reads (" + std::to_string(kDesignVersion) + ")";
  }
  if (!version->is_number_unsigned() || version->get<std::uint64_t>() == 0) {
    return "there is no version " + std::to_string(version->get<std::int64_t>()) + " of the design format";
  }
  for (const auto& [key, value] : doc.items()) {
    if (!KnownMember(key)) return "unknown member " + QuotedForMessage(key);
  }
  for (const DesignProperty& p : kDesignProperties) {
    const auto it = doc.find(std::string(p.key));
    if (it != doc.end() && !it->is_string()) {
      return "\"" + std::string(p.key) + "\" is " + Article(*it) + ", not a text";
    }
  }
  const auto given = doc.find("inputs");
  // A file without "inputs" is accepted and gives a design with none.
  if (given == doc.end()) return {};
  if (!given->is_object()) return "\"inputs\" is " + Article(*given) + ", not an object";
  for (const auto& [key, value] : given->items()) {
    const bool known = std::any_of(inputs.begin(), inputs.end(),
                                   [&key = key](const InputDefault& d) { return d.key == key; });
    if (!known) return "unknown input key " + QuotedForMessage(key);
    if (!value.is_string()) {
      // A number or a truth value typed by hand is meant as its text.
      const bool bare = value.is_number() || value.is_boolean();
      return "input " + QuotedForMessage(key) + " is " + Article(value) + ", not a text" +
             (bare ? " (write it in quotes)" : "");
    }
  }
  return {};
}

}  // namespace

std::string_view SavedBy() { return "Corvane " CORVANE_VERSION; }

DesignFileText FormatDesignFile(const DesignFile& design) {
  DesignFileText out;
  auto bad = [&](std::string_view text) { return FirstInvalidUtf8(text) != std::string_view::npos; };
  auto refuse = [&](std::string what) {
    // Keeps the first problem found; later ones do not replace it.
    if (out.reason.empty()) out.reason = std::move(what) + " is not UTF-8 text";
  };
  for (const DesignProperty& p : kDesignProperties) {
    if (bad(design.*p.text)) refuse("the " + std::string(p.key));
  }
  for (const auto* list : {&design.inputs, &design.results}) {
    const char* kind = list == &design.inputs ? "input" : "result";
    for (const KeyText& kt : *list) {
      if (bad(kt.key)) refuse(std::string(kind) + " key " + QuotedForMessage(kt.key));
      if (bad(kt.text)) refuse("the text of " + std::string(kind) + " " + QuotedForMessage(kt.key));
    }
  }
  for (std::size_t i = 0; i < design.messages.size(); ++i) {
    if (bad(design.messages[i])) refuse("message " + std::to_string(i + 1));
  }
  // The texts are checked one by one above so that the reason can name the one at fault; the
  // strict dump below would throw without naming the input.
  if (!out.ok()) return out;

  Json doc = Json::object();
  doc["format"] = kDesignFormat;
  doc["version"] = kDesignVersion;
  for (const DesignProperty& p : kDesignProperties) doc[std::string(p.key)] = design.*p.text;
  for (const auto& [member, list] :
       {std::pair{"inputs", &design.inputs}, std::pair{"results", &design.results}}) {
    // ordered_json keeps its members in a vector, so the next member added to doc may move this
    // object: the reference holds for this pass of the loop alone. A key that occurs twice in the
    // list keeps its last text.
    Json& object = doc[member] = Json::object();
    for (const KeyText& kt : *list) object[kt.key] = kt.text;
  }
  doc["messages"] = design.messages;
  doc["saved_by"] = SavedBy();
  try {
    out.bytes = doc.dump(2, ' ', false, Json::error_handler_t::strict);
    out.bytes += '\n';
  } catch (const Json::exception& e) {
    out.bytes.clear();
    out.reason = e.what();
  }
  return out;
}

DesignFileReading ParseDesignFile(std::string_view bytes, std::span<const InputDefault> inputs,
                                  std::string_view source) {
  DesignFileReading reading;
  const std::string file = PrintablePath(source);
  // Sets the reason to "file:line:column: why", or "file: why" when no offset is given, and
  // returns the reading for the caller to pass on.
  auto refuse = [&](std::string why, std::size_t offset = std::string_view::npos) {
    reading.reason =
        file + (offset == std::string_view::npos ? "" : ":" + Position(bytes, offset)) + ": " + why;
    return reading;
  };
  if (bytes.size() > kDesignFileLimit) return refuse("the file is larger than 1 MiB");
  if (bytes.empty()) return refuse("the file is empty");
  // Comes before the parser, so that a wrong byte is reported with its value and place instead of
  // in the library's words.
  if (const std::size_t bad = FirstInvalidUtf8(bytes); bad != std::string_view::npos) {
    char byte[5];
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(bytes[bad]));
    return refuse(std::string("not UTF-8 text (byte ") + byte + ")", bad);
  }
  // The parser takes a NUL byte for the end of its input: the document
  // would end there, whatever follows.
  const std::size_t nul = bytes.find('\0');
  const std::string atNul = "not JSON: a NUL byte (U+0000), which no JSON text holds";
  Json doc;
  try {
    DuplicateKeys duplicates;
    doc = Json::parse(bytes.begin(), bytes.end(), std::ref(duplicates));
  } catch (const Refusal& r) {
    return refuse(r.reason);
  } catch (const Json::parse_error& e) {
    // The parser counts bytes from 1 and gives 0 when it knows no place. An error at or after the
    // first NUL is reported as the NUL itself, with its own position.
    const std::size_t offset = e.byte == 0 ? 0 : e.byte - 1;
    if (nul != std::string_view::npos && offset >= nul) return refuse(atNul, nul);
    return refuse("not JSON: " + SyntaxError(e.what()), offset);
  } catch (const Json::exception& e) {
    // Reached, for instance, by a number too large for a double, for which the library gives no
    // position. parse_error derives from this type, so its handler has to stand first.
    return refuse("not JSON: " + SyntaxError(e.what()));
  }
  // Parsing succeeded, so the NUL stands after a complete document and the parser did not look at
  // what follows it.
  if (nul != std::string_view::npos) return refuse(atNul + "; only white space may follow the document", nul);
  if (std::string why = Check(doc, inputs); !why.empty()) return refuse(std::move(why));

  DesignFile& design = reading.design;
  for (const DesignProperty& p : kDesignProperties) {
    if (const auto it = doc.find(std::string(p.key)); it != doc.end())
      design.*p.text = it->get<std::string>();
  }
  const auto given = doc.find("inputs");
  if (given == doc.end()) return reading;
  // Version 1 wrote every box; a default there is a box left alone.
  const bool everyBox = doc.find("version")->get<std::uint64_t>() == 1;
  // Goes by the list of inputs, not by the file, so design.inputs comes out in that list's order
  // however the file is arranged.
  for (const InputDefault& d : inputs) {
    const auto it = given->find(std::string(d.key));
    if (it == given->end()) continue;
    const std::string& text = it->get_ref<const std::string&>();
    if (everyBox && text == d.text) continue;
    // A part the catalogue does not know (any more) is refused: a design
    // cannot name a core whose figures nobody can give.
    if (!text.empty() && (d.key == kCoreKey || d.key == kMaterialKey)) {
      // An empty text skips the look-up. A refusal here comes after the properties and earlier
      // inputs were copied, so the reason, not the content of the design, tells whether the
      // reading succeeded.
      const std::string why = d.key == kCoreKey ? LookUpCore(text).reason : LookUpMaterial(text).reason;
      if (!why.empty()) return refuse("input " + QuotedForMessage(d.key) + ": " + why);
    }
    design.inputs.push_back({std::string(d.key), text});
  }
  return reading;
}

DesignFileReading OpenDesignFile(const std::string& path, std::span<const InputDefault> inputs) {
  FileContents contents = ReadRegularFile(path, kDesignFileLimit);
  if (!contents.ok()) {
    DesignFileReading reading;
    reading.reason = contents.status.reason();
    return reading;
  }
  return ParseDesignFile(contents.bytes, inputs, path);
}

FileResult SaveDesignFile(const std::string& path, const DesignFile& design) {
  const DesignFileText text = FormatDesignFile(design);
  // A design that cannot be written as text returns before the write is attempted, so whatever
  // stood at the path stays as it was.
  if (!text.ok()) return FileResult::Failure("cannot save " + PrintablePath(path) + ": " + text.reason);
  return WriteFileAtomically(path, text.bytes);
}

}  // namespace corvane::ui
