/*
 * Checks how designs are written to bytes, read back, refused, and stored on disk. Tests in memory
 * go from FormatDesignFile through Parse, which wraps ParseDesignFile with one input table and one
 * file name, and compare the result with the design they began with. Refused files come from a
 * table that pairs bytes with a piece of the expected reason. Tests on disk use SaveDesignFile and
 * OpenDesignFile in a temporary folder made for each test. Written bytes are also held against the
 * JSON schema through the helpers of design_schema.h, so writer, reader and schema have to agree.
 */
#include "designfile/design_file.h"

#include "core/utf8.h"
#include "tests/designfile/design_schema.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace corvane::ui {
namespace {

namespace fs = std::filesystem;

// The batch calculator's input keys and the texts their boxes start with.
const InputDefault kInputs[] = {
    {"vac_min", "88"},
    {"vac_max", "269"},
    {"f_line", "47"},
    {"vo_rated", "32"},
    {"po_rated", "60"},
    {"po_surge", "100"},
    {"t_surge", "0.01"},
    {"t_surge_period", "10"},
    {"fsw", "100"},
    {"efficiency", "0.85"},
    {"t_bridge", "3.5"},
    {"c_bulk", "150"},
    {"vds", "650"},
    {"k1", "0.85"},
    {"vdo", "200"},
    {"k2", "0.85"},
    {"vd", "0.6"},
    {"dm", "0.7"},
    {"n", "4"},
    {"vac_critical", "140"},
    {"ae", "80"},
    {"bmax", "0.35"},
    {"vaux", "15"},
    {"bobbin", "EE28"},
    {"bw", "7.8\r\n"},
    {"h", "3.6\r\n"},
    {"mtl", "63\r\n"},
    {"np", "0"},
    {"pri_layers", "3"},
    {"pri_awg", "30"},
    {"pri_parallel", "1"},
    {"ns", "10"},
    {"sec_layers", "3"},
    {"sec_awg", "29"},
    {"sec_parallel", "1"},
    {"vac", "88"},
    {"rds_on", "1.6"},
    {"r_sense", "0.1"},
};

// Copies the table into owned texts that a test can change. The order stays that of kInputs, which
// the round trip test relies on.
std::vector<KeyText> Defaults() {
  std::vector<KeyText> all;
  for (const InputDefault& d : kInputs) all.push_back({std::string(d.key), std::string(d.text)});
  return all;
}

// A text as a JSON string, for the few texts of these tests.
std::string Json(std::string_view text) {
  // Escapes carriage return and line feed, which the default texts contain. A quote or a backslash
  // would pass through as it is and break the JSON, so this does not suit arbitrary texts.
  std::string s = "\"";
  for (char c : text) {
    if (c == '\r') {
      s += "\\r";
    } else if (c == '\n') {
      s += "\\n";
    } else {
      s += c;
    }
  }
  return s + "\"";
}

// The fixed name is what refusal reasons start with, so the expected texts in this file begin with
// "design.corvane".
DesignFileReading Parse(std::string_view bytes) { return ParseDesignFile(bytes, kInputs, "design.corvane"); }

// Compares the complete bytes, so a change of indentation, member order or escaping shows up here.
// The inputs are given as vac_min, bw, bobbin, although the table has bobbin before bw: the writer
// keeps the order of the design and does not sort. Characters outside ASCII are expected as they
// are, not as escapes.
TEST(DesignFile, LayoutIsStable) {
  DesignFile d;
  d.name = "65 W adapter";
  d.notes = "EE28, \"tight\"\nsecond line";
  d.inputs = {{"vac_min", "88"}, {"bw", "7.8\r\n"}, {"bobbin", "EE28 – Ω"}};
  d.results = {{"vs_max", "380.42"}, {"total_loss", "7.56"}};
  d.messages = {"Type The Correct Value between 0 and 1"};
  const DesignFileText text = FormatDesignFile(d);
  ASSERT_TRUE(text.ok()) << text.reason;
  EXPECT_EQ(text.bytes,
            "{\n"
            "  \"format\": \"corvane-design\",\n"
            "  \"version\": 2,\n"
            "  \"name\": \"65 W adapter\",\n"
            "  \"notes\": \"EE28, \\\"tight\\\"\\nsecond line\",\n"
            "  \"inputs\": {\n"
            "    \"vac_min\": \"88\",\n"
            "    \"bw\": \"7.8\\r\\n\",\n"
            "    \"bobbin\": \"EE28 – Ω\"\n"
            "  },\n"
            "  \"results\": {\n"
            "    \"vs_max\": \"380.42\",\n"
            "    \"total_loss\": \"7.56\"\n"
            "  },\n"
            "  \"messages\": [\n"
            "    \"Type The Correct Value between 0 and 1\"\n"
            "  ],\n"
            "  \"saved_by\": \"" +
                std::string(SavedBy()) +
                "\"\n"
                "}\n");
  // The expected text above takes SavedBy() as it comes, so a new version number does not break
  // the test; this line fixes just the start of it.
  EXPECT_EQ(SavedBy().substr(0, 8), "Corvane ");

  // A design with nothing set still writes its inputs, results and messages, as empty containers
  // on one line.
  DesignFile empty;
  const DesignFileText bare = FormatDesignFile(empty);
  EXPECT_NE(bare.bytes.find("\"inputs\": {},\n  \"results\": {},\n  \"messages\": [],"), std::string::npos)
      << bare.bytes;
  EXPECT_EQ(testing::DesignSchemaFaultsOfBytes({text.bytes, bare.bytes}), "");
}

// Texts built from the pieces that trip writers and readers up.
std::string RandomText(std::mt19937& rng) {
  static const std::vector<std::string> pieces = {"0",    "7.8",     "\r\n",
                                                  "\n",   "\r",      "\t",
                                                  " ",    "\"",      "\\",
                                                  "/",    "\\u0041", std::string(1, '\0'),
                                                  "\x01", "\x1F",    "\x7F",
                                                  "é",    "Ω",       "中",
                                                  "😀",    "\u2028",  "\xEF\xBB\xBF",
                                                  "{",    "}",       "[",
                                                  "]",    ",",       ":",
                                                  "e-5"};
  // The count starts at 0, so empty texts occur as well.
  std::uniform_int_distribution<std::size_t> count(0, 12), pick(0, pieces.size() - 1);
  std::string s;
  for (std::size_t n = count(rng); n > 0; --n) s += pieces[pick(rng)];
  return s;
}

// Random designs, each setting a random part of the inputs to random texts
// (their defaults among them), come back as they were written.
TEST(DesignFile, RandomDesignsComeBackToTheByte) {
  // The fixed seed gives the same designs on each run, so a failure can be repeated.
  std::mt19937 rng(20261224);
  std::vector<std::string> written;
  for (int round = 0; round < 300; ++round) {
    DesignFile d;
    d.name = RandomText(rng);
    d.notes = RandomText(rng);
    for (KeyText& kt : Defaults()) {
      // Leaves out about a third of the inputs, to show that a missing input stays missing and
      // does not come back as its default.
      if (rng() % 3 == 0) continue;
      // About a quarter of the inputs that remain keep their default text. Version 2 has to return
      // these too, as inputs that were set.
      if (rng() % 4 != 0) kt.text = RandomText(rng);
      // Added in table order. The reader returns inputs in that order, so the comparison of the
      // two vectors below would fail for a shuffled design.
      d.inputs.push_back(kt);
    }
    d.results = {{"vs_max", RandomText(rng)}, {"n1", RandomText(rng)}};
    d.messages = {RandomText(rng), RandomText(rng)};
    const DesignFileText text = FormatDesignFile(d);
    ASSERT_TRUE(text.ok()) << text.reason;
    ASSERT_EQ(text.bytes.back(), '\n');
    // Collected so that the schema check after the loop handles the 300 files in one call.
    written.push_back(text.bytes);

    const DesignFileReading back = Parse(text.bytes);
    ASSERT_TRUE(back.ok()) << back.reason << "\n" << text.bytes;
    EXPECT_EQ(back.design.name, d.name);
    EXPECT_EQ(back.design.notes, d.notes);
    ASSERT_EQ(back.design.inputs, d.inputs) << text.bytes;
    // Results and messages are never read back.
    EXPECT_TRUE(back.design.results.empty());
    EXPECT_TRUE(back.design.messages.empty());

    // Results and messages are put back from the first design because reading drops them; with
    // them, a second writing has to give the same bytes as the first.
    DesignFile again = back.design;
    again.results = d.results;
    again.messages = d.messages;
    ASSERT_EQ(FormatDesignFile(again).bytes, text.bytes);
  }
  // Texts with every character that trips a reader up follow the schema.
  EXPECT_EQ(testing::DesignSchemaFaultsOfBytes(written), "");
}

// The published schema: the example file beside it follows it, and so does
// every version 1 file of the kinds earlier versions wrote; it refuses what
// no Corvane writes (a number for a text, an unknown member, a version this
// one does not know, a key no input could have), each fault named.
TEST(DesignFile, SchemaTakesTheExampleAndRefusesWhatNoCorvaneWrites) {
  EXPECT_EQ(testing::DesignSchemaFaults({CORVANE_DESIGN_EXAMPLE}), "");
  // An opened object that stops right before the version number; the texts built on it supply the
  // number, further members and the closing brace.
  const std::string head = "{\"format\": \"corvane-design\", \"version\": ";
  EXPECT_EQ(
      testing::DesignSchemaFaultsOfBytes(
          {head + "1, \"name\": \"\", \"notes\": \"\", \"inputs\": {\"vac_min\": \"88\", \"bw\": "
                  "\"7.8\\r\\n\"}, "
                  "\"results\": {\"vs_max\": \"380.42\"}, \"messages\": [], \"saved_by\": \"Corvane 1.0.0\"}",
           head + "2}"}),
      "");
  // Pairs a file with a piece of the validator's message. The pieces name the place of the fault,
  // such as inputs/vac_min, where the message gives one.
  const struct {
    std::string bytes, fault;
  } refused[] = {
      {head + "2, \"inputs\": {\"vac_min\": 88}}", "inputs/vac_min: 88 is not of type 'string'"},
      {head + "2, \"input\": {}}", "Additional properties are not allowed ('input' was unexpected)"},
      {head + "3}", "version: 3 is not one of [1, 2]"},
      {"{\"format\": \"corvane-report\", \"version\": 2}", "format: 'corvane-design' was expected"},
      {head + "2, \"inputs\": {\"Vac Min\": \"88\"}}", "'Vac Min' does not match"},
      {head + "2, \"name\": null}", "name: None is not of type 'string'"},
      {"{\"format\": \"corvane-design\"}", "'version' is a required property"},
  };
  for (const auto& r : refused) {
    const std::string faults = testing::DesignSchemaFaultsOfBytes({r.bytes});
    EXPECT_NE(faults.find(r.fault), std::string::npos) << r.bytes << "\n" << faults;
    // The first line end must be the last character, which means exactly one line and so one fault
    // per file. An empty answer is caught by the check above.
    EXPECT_EQ(faults.find('\n'), faults.size() - 1) << faults;
  }
}

// Version 2 sets exactly the inputs it holds, in the table's order, a
// box's default among them; version 1 held every box, so a default there is
// a box left alone.
TEST(DesignFile, InputsAreThoseTheFileSetsInTableOrder) {
  // Starts with a comma because it continues the text right after the version number. The inputs
  // stand in an order other than the table's, and results, messages and saved_by have wrong types
  // on purpose: the reader must accept the file regardless.
  const std::string members = R"(,
  "inputs": { "r_sense": "0.2", "bw": "7.8\r\n", "ns": "10", "vac_min": "90\r\n", "vac": "88" },
  "results": 7,
  "messages": { "not": "a list" },
  "saved_by": ["anything"]
})";
  const DesignFileReading v2 = Parse("{\"format\": \"corvane-design\", \"version\": 2" + members);
  ASSERT_TRUE(v2.ok()) << v2.reason;
  // The five inputs come back sorted by the table, and bw, ns and vac are kept although their
  // texts equal the defaults.
  EXPECT_EQ(v2.design.inputs,
            (std::vector<KeyText>{
                {"vac_min", "90\r\n"}, {"bw", "7.8\r\n"}, {"ns", "10"}, {"vac", "88"}, {"r_sense", "0.2"}}));
  EXPECT_EQ(v2.design.name, "");
  EXPECT_EQ(v2.design.notes, "");

  const DesignFileReading v1 = Parse("{\"format\": \"corvane-design\", \"version\": 1" + members);
  ASSERT_TRUE(v1.ok()) << v1.reason;
  // The same members read as version 1 lose bw, ns and vac, whose texts equal the defaults, and
  // keep the two that differ.
  EXPECT_EQ(v1.design.inputs, (std::vector<KeyText>{{"vac_min", "90\r\n"}, {"r_sense", "0.2"}}));

  // A version 1 file of every box as it started sets nothing.
  std::string every = "{\"format\": \"corvane-design\", \"version\": 1, \"inputs\": {";
  // Ends each entry with a comma; the line after the loop turns the last one into the brace that
  // closes the inputs, and the parse call adds the brace of the whole object.
  for (const InputDefault& d : kInputs) every += "\"" + std::string(d.key) + "\": " + Json(d.text) + ",";
  every.back() = '}';
  const DesignFileReading defaults = Parse(every + "}");
  ASSERT_TRUE(defaults.ok()) << defaults.reason;
  EXPECT_TRUE(defaults.design.inputs.empty());

  // Only the marks of a design: nothing set.
  for (const char* version : {"1", "2"}) {
    // Also shows that a UTF-8 byte order mark at the very start is accepted and that the version
    // may come before the format.
    const DesignFileReading bare =
        Parse("\xEF\xBB\xBF{\"version\":" + std::string(version) + ",\"format\":\"corvane-design\"}");
    ASSERT_TRUE(bare.ok()) << bare.reason;
    EXPECT_TRUE(bare.design.inputs.empty());
  }
}

// One file the reader must refuse. The bytes are a std::string because some rows contain a NUL, at
// which a C string would end.
struct RefusedFile {
  const char* name;
  std::string bytes;
  std::string reason;  // what the reason must contain
};

// Prints the name alone; the bytes of one row are larger than a mebibyte and would flood the
// messages.
void PrintTo(const RefusedFile& f, std::ostream* os) { *os << f.name; }

// A design file around `members`, written after the format and version.
std::string With(const std::string& members) {
  // With("") is a complete document of 42 characters, which is why a NUL placed right after it is
  // reported at column 43.
  return "{\"format\": \"corvane-design\", \"version\": 2" + (members.empty() ? "" : ", " + members) + "}";
}

// For texts of several characters, such as the four of an escaped byte, where the repeating
// constructor of std::string takes a single character.
std::string Repeat(const std::string& text, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += text;
  return s;
}

// Opens and closes the given number of lists: a depth of 2 gives [[]].
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

class RefusedFileTest : public ::testing::TestWithParam<RefusedFile> {};

// Holds the rules that refusals share, whatever the fault: the reason begins with the file's name,
// fits on one short line and is valid UTF-8, and the design comes back empty rather than half
// filled.
TEST_P(RefusedFileTest, OneLineReasonAndNoDesign) {
  const RefusedFile& f = GetParam();
  const DesignFileReading r = Parse(f.bytes);
  ASSERT_FALSE(r.ok());
  // Searching backwards from position 0 can match only there, so this tests for a prefix.
  EXPECT_EQ(r.reason.rfind("design.corvane", 0), 0u) << r.reason;
  EXPECT_NE(r.reason.find(f.reason), std::string::npos) << r.reason;
  // Reasons may quote the file, whose texts can contain line ends; these have to be shown escaped.
  EXPECT_EQ(r.reason.find_first_of("\r\n"), std::string::npos) << r.reason;
  // Quoted bytes may be cut in the middle of a character or be invalid in the file itself, and
  // still must not make the reason invalid.
  EXPECT_EQ(FirstInvalidUtf8(r.reason), std::string_view::npos) << r.reason;
  // The rows with a text of 3000 and a key of 5000 characters meet this limit only if the reason
  // shortens what it quotes.
  EXPECT_LT(r.reason.size(), 240u) << r.reason;
  EXPECT_TRUE(r.design.inputs.empty());
  EXPECT_TRUE(r.design.name.empty());
}

// Positions are line and column, counted from 1, and a column is a character, not a byte: after
// the three-byte character in NotUtf8AfterWideCharacters the bad byte is at column 12.
// OverOneMebibyte is padded to exactly one byte above 1 MiB. Long quotes are shortened around "…",
// so the key of 5000 letters shows 20 from each end. Faults found after parsing, such as an
// unknown key, name the file without a position. An expected text needs to be contained in the
// reason, not equal to it.
INSTANTIATE_TEST_SUITE_P(
    Reasons, RefusedFileTest,
    ::testing::Values(
        RefusedFile{"Empty", "", "design.corvane: the file is empty"},
        RefusedFile{"OverOneMebibyte", With("") + std::string((1 << 20) - With("").size() + 1, ' '),
                    "design.corvane: the file is larger than 1 MiB"},
        RefusedFile{"NotUtf8", "{\"name\": \"caf\xE9\"}", "design.corvane:1:14: not UTF-8 text (byte 0xE9)"},
        RefusedFile{"NotUtf8AfterWideCharacters", "{\n \"name\": \"中\xFF\"}",
                    "design.corvane:2:12: not UTF-8 text (byte 0xFF)"},
        RefusedFile{"OverlongSlash", "{\"name\": \"\xC0\xAF\"}", "design.corvane:1:11: not UTF-8"},
        RefusedFile{"EncodedSurrogate", "{\"name\": \"\xED\xA0\x80\"}", "design.corvane:1:11: not UTF-8"},
        RefusedFile{"NotJson", "{\n  \"format\": \"corvane-design\",\n  oops\n}",
                    "design.corvane:3:3: not JSON"},
        RefusedFile{"CutOff", "{\n  \"format\": \"corvane-",
                    "design.corvane:2:22: not JSON: syntax error while parsing value - invalid string: "
                    "missing closing quote; last read: '\"corvane-'"},
        RefusedFile{"RawLineEndInText", "{\"name\": \"a\nb\"}", "design.corvane:1:12: not JSON"},
        RefusedFile{"LoneSurrogateEscape", "{\"name\": \"\\ud800\"}", "design.corvane:1:"},
        RefusedFile{"LongTextCutOff", "{\"name\": \"" + std::string(3000, 'x') + "\n\"}",
                    "design.corvane:1:3011: not JSON: "
                    "syntax error while parsing value - invalid string: control character U+000A (LF) "
                    "must be escaped to \\u000A or \\n; last read: '…" +
                        std::string(8, 'x') + "<U+000A>'"},
        // The library shows what it read up to the error, here the first
        // byte of a character.
        RefusedFile{"ByteOrderMarkInside", "{\"format\": \xEF\xBB\xBF\"corvane-design\"}",
                    "design.corvane:1:12: not JSON: syntax error while parsing value - invalid literal; "
                    "last read: '\"format\": \\xEF'"},
        RefusedFile{"LongReadBeforeExpected", "{\"" + std::string(100, '\x7F') + "\\ud800\": 1}",
                    "; last read: '…" + Repeat("\\x7F", 9) + "\\ud800\"'; expected string literal"},
        RefusedFile{"NumberTooLarge", With("\"results\": [1" + std::string(400, '0') + "e999]"),
                    "design.corvane: not JSON: number overflow parsing '…000000000000e999'"},
        RefusedFile{"TrailingComma", With("\"name\": \"x\","), "not JSON"},
        RefusedFile{"TwoDocuments", With("") + "{}", "not JSON"},
        // The parser would end the document at a NUL and ignore the rest.
        RefusedFile{
            "NulAfterTheDocument", With("") + std::string(1, '\0') + ",\"inputs\":{}}",
            "design.corvane:1:43: not JSON: a NUL byte (U+0000), which no JSON text holds; only white "
            "space may follow the document"},
        RefusedFile{"NulAfterALineEnd", With("") + "\n  " + std::string(1, '\0'),
                    "design.corvane:2:3: not JSON: a NUL byte (U+0000)"},
        RefusedFile{"NulInsideTheDocument", "{\"format\": " + std::string(1, '\0') + " \"corvane-design\"}",
                    "design.corvane:1:12: not JSON: a NUL byte (U+0000), which no JSON text holds"},
        RefusedFile{"NulInAText", With("\"name\": \"a" + std::string(1, '\0') + "b\""), "design.corvane:1:"},
        RefusedFile{"TextAfterTheDocument", With("") + "\n x", "design.corvane:2:2: not JSON"},
        RefusedFile{"NotAnObject", "[\"corvane-design\", 1]",
                    "design.corvane: not a Corvane design: the file holds a list, not an object"},
        RefusedFile{"NoFormat", "{\"version\": 1, \"inputs\": {}}",
                    "not a Corvane design: it has no \"format\""},
        RefusedFile{"OtherFormat", "{\"format\": \"corvane-report\", \"version\": 1}",
                    "\"format\" is \"corvane-report\", not \"corvane-design\""},
        RefusedFile{"FormatNotText", "{\"format\": 1, \"version\": 1}", "\"format\" is a number"},
        RefusedFile{"NoVersion", "{\"format\": \"corvane-design\"}", "the design has no \"version\""},
        RefusedFile{"NewerVersion", "{\"format\": \"corvane-design\", \"version\": 3, \"future\": []}",
                    "version 3 of the design format is newer than this Corvane reads (2)"},
        RefusedFile{"UnknownKeyInVersionOne",
                    "{\"format\": \"corvane-design\", \"version\": 1, \"inputs\": {\"vac_mn\": \"88\"}}",
                    "design.corvane: unknown input key \"vac_mn\""},
        RefusedFile{"HugeVersion", "{\"format\": \"corvane-design\", \"version\": 18446744073709551615}",
                    "version 18446744073709551615 of the design format is newer"},
        RefusedFile{"VersionZero", "{\"format\": \"corvane-design\", \"version\": 0}",
                    "there is no version 0 of the design format"},
        RefusedFile{"NegativeVersion", "{\"format\": \"corvane-design\", \"version\": -1}", "no version -1"},
        RefusedFile{"FractionalVersion", "{\"format\": \"corvane-design\", \"version\": 1.5}",
                    "\"version\" is a number, not a whole number"},
        RefusedFile{"VersionAsText", "{\"format\": \"corvane-design\", \"version\": \"1\"}",
                    "\"version\" is a text, not a whole number"},
        RefusedFile{"UnknownMember", With("\"input\": {\"vac_min\": \"90\"}"), "unknown member \"input\""},
        RefusedFile{"NameNotText", With("\"name\": null"), "\"name\" is null, not a text"},
        RefusedFile{"NotesNotText", With("\"notes\": [\"a\"]"), "\"notes\" is a list, not a text"},
        RefusedFile{"InputsNotObject", With("\"inputs\": [\"88\"]"), "\"inputs\" is a list, not an object"},
        RefusedFile{"UnknownKey", With("\"inputs\": {\"vac_min\": \"88\", \"vac_mn\": \"90\"}"),
                    "design.corvane: unknown input key \"vac_mn\""},
        RefusedFile{"ResultKeyAsInput", With("\"inputs\": {\"vs_max\": \"380.42\"}"),
                    "unknown input key \"vs_max\""},
        RefusedFile{"KeyInOtherCase", With("\"inputs\": {\"VAC_MIN\": \"88\"}"),
                    "unknown input key \"VAC_MIN\""},
        RefusedFile{"NumberForText", With("\"inputs\": {\"vac_min\": 88}"),
                    "input \"vac_min\" is a number, not a text (write it in quotes)"},
        RefusedFile{"TruthValueForText", With("\"inputs\": {\"bobbin\": true}"),
                    "input \"bobbin\" is a truth value, not a text"},
        RefusedFile{"NullForText", With("\"inputs\": {\"bw\": null}"), "input \"bw\" is null, not a text"},
        RefusedFile{"ObjectForText", With("\"inputs\": {\"bw\": {\"text\": \"7.8\"}}"),
                    "input \"bw\" is an object, not a text"},
        RefusedFile{"DuplicateInput", With("\"inputs\": {\"vac_min\": \"88\", \"vac_min\": \"90\"}"),
                    "design.corvane: \"vac_min\" stands twice in \"inputs\""},
        RefusedFile{"DuplicateMember", With("\"format\": \"corvane-design\""), "\"format\" stands twice"},
        RefusedFile{"DuplicateDeepInResults", With("\"results\": [{\"a\": {\"b\": 1, \"b\": 2}}]"),
                    "\"b\" stands twice in one object"},
        RefusedFile{"DeepNesting", With("\"results\": " + Nested(100000)), "nested deeper than 64 levels"},
        RefusedFile{"LongUnknownKey", With("\"inputs\": {\"" + std::string(5000, 'k') + "\": \"1\"}"),
                    "unknown input key \"kkkkkkkkkkkkkkkkkkkk…kkkkkkkkkkkkkkkkkkkk\" (5000 characters)"},
        RefusedFile{"ControlCharactersInKey", With("\"inputs\": {\"a\\nb\\u0007\": \"1\"}"),
                    "unknown input key \"a\\nb\\x07\""}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder of its own per test.
class DesignFileOnDisk : public ::testing::Test {
 protected:
  // mkdtemp replaces the six X in place, so it needs the writable buffer of the string. dir is set
  // after the ASSERT, once the folder exists.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "corvane-design-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  // The schema check reads what the test left in the folder, so it has to come before the removal.
  // A failed removal is ignored through the error code, which keeps remove_all from throwing over
  // it.
  void TearDown() override {
    EXPECT_EQ(testing::WrittenDesignSchemaFaults(dir), "");
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  // Adds the separator itself, so names are given without a leading slash.
  std::string at(const std::string& name) const { return dir + "/" + name; }
  // Binary mode keeps line ends as they are stored, which comparisons to the byte need. A file
  // that cannot be opened gives an empty string.
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Path of the test's folder, without a slash at the end; empty until SetUp has made it.
  std::string dir;
};

// Saving must put exactly the bytes of FormatDesignFile on disk, and opening must return the same
// name and inputs. The input ns has its default text "10" and still has to come back.
TEST_F(DesignFileOnDisk, SavedDesignOpensAgain) {
  DesignFile d;
  d.name = "65 W adapter";
  d.inputs = {{"vac_min", "90\r\n"}, {"ns", "10"}};
  d.results = {{"vs_max", "380.42"}};
  const FileResult saved = SaveDesignFile(at("a.corvane"), d);
  ASSERT_TRUE(saved.ok()) << saved.reason();
  EXPECT_EQ(Slurp(at("a.corvane")), FormatDesignFile(d).bytes);

  const DesignFileReading r = OpenDesignFile(at("a.corvane"), kInputs);
  ASSERT_TRUE(r.ok()) << r.reason;
  EXPECT_EQ(r.design.name, d.name);
  EXPECT_EQ(r.design.inputs, d.inputs);

  // A refused file names the path it was opened by.
  std::ofstream(at("b.corvane"), std::ios::binary) << With("\"inputs\": {\"x\": \"1\"}");
  // The reason carries the full path given to OpenDesignFile, where the tests in memory see the
  // fixed name of Parse.
  EXPECT_EQ(OpenDesignFile(at("b.corvane"), kInputs).reason, at("b.corvane") + ": unknown input key \"x\"");
}

TEST_F(DesignFileOnDisk, TextThatIsNotUtf8IsNotSavedAndTheOldFileStays) {
  // The stream is a temporary and closes at the end of this statement, so the old text is in the
  // file before the save is tried.
  std::ofstream(at("a.corvane"), std::ios::binary) << "old design";
  DesignFile d;
  d.inputs = {{"vac_min", "88"}, {"bobbin", "EE\xFF"}};
  const FileResult r = SaveDesignFile(at("a.corvane"), d);
  // The reason names the input at fault by its key and does not repeat the invalid text.
  EXPECT_EQ(r.reason(),
            "cannot save " + at("a.corvane") + ": the text of input \"bobbin\" is not UTF-8 text");
  EXPECT_EQ(Slurp(at("a.corvane")), "old design");
  // One entry in the folder means that the refused save left no second file, such as a
  // half-written copy, beside the old one.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(DesignFileOnDisk, OnlySmallRegularFilesAreRead) {
  // The expected text takes the system's own wording from strerror, so it does not depend on how
  // the platform phrases the error.
  EXPECT_EQ(OpenDesignFile(at("missing.corvane"), kInputs).reason,
            "cannot read " + at("missing.corvane") + ": " + std::strerror(ENOENT));
  // Opening a pipe that has no writer normally waits for one. Getting a reason back shows that
  // OpenDesignFile does not hang on it.
  ASSERT_EQ(::mkfifo(at("pipe.corvane").c_str(), 0600), 0);
  EXPECT_EQ(OpenDesignFile(at("pipe.corvane"), kInputs).reason,
            "cannot read " + at("pipe.corvane") + ": not a regular file");
  fs::create_directory(at("folder.corvane"));
  // Looks just for the system's text for a directory and leaves the rest of the reason open,
  // unlike the exact comparisons around it.
  EXPECT_NE(OpenDesignFile(at("folder.corvane"), kInputs).reason.find(std::strerror(EISDIR)),
            std::string::npos);
  {
    // The inner block closes the stream, which writes out its buffer, before the file is opened
    // for reading.
    std::ofstream big(at("big.corvane"), std::ios::binary);
    // A valid document of 42 bytes followed by 1 MiB of blanks, so size is the one thing wrong
    // with it: white space after the document would otherwise be allowed.
    big << With("") << std::string(1 << 20, ' ');
  }
  EXPECT_EQ(OpenDesignFile(at("big.corvane"), kInputs).reason,
            "cannot read " + at("big.corvane") + ": the file is larger than 1 MiB");
}

}  // namespace
}  // namespace corvane::ui
