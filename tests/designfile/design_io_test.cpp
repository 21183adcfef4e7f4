// Design files through the walk: a design saved and opened again walks the
// same walk, and a replay on a page flow of the windows leaves its pages
// where the batch walk leaves its own, showing nothing.
#include "designfile/design_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "flyback/analysis.h"
#include "flyback/fields.h"
#include "flyback/loss_fields.h"
#include "tests/designfile/design_schema.h"
#include "tests/wizard/page_boxes.h"

namespace corvane::ui {
namespace {

namespace fb = flyback;

// Texts a designer gives: ordinary figures, values the pages refuse and
// replace, half gauges, texts with line ends and blanks, and junk.
const char* const kTexts[] = {
    "1.5",  "2.2", "8",     "12",    "29.5", "36.25", "43.5", "0.35", "1.7",     "7",       "14",     "110",
    "264",  "-5",  "1e40",  "1e400", "abc",  "",      "½",    " 12",  "7.8\r\n", "3.6\r\n", "63\r\n", "0.5",
    "EE19", "1,5", "3.0.1", "0x10",  ".",    "2e-3",  "150",  "0.1",  "45",      "3",       "0.85",   "200"};

std::vector<Setting> RandomSettings(std::mt19937& random) {
  // The inputs before the transformer construction sheet's.
  const std::span<const InputDefault> inputs =
      DesignInputs().first(DesignInputs().size() - fb::vendor::kInputCount);
  std::vector<Setting> settings;
  const int count = std::uniform_int_distribution<int>(0, 7)(random);
  // The boxes' inputs; the parts and the analysis's settings, which come
  // last, are no box's.
  const std::size_t boxes = inputs.size() - 2 - fb::analysis::kSettingCount;
  for (int i = 0; i < count; ++i) {
    const InputDefault& in = inputs[std::uniform_int_distribution<std::size_t>(0, boxes - 1)(random)];
    // Now and then the box's own default: typed, it is a text like any other.
    std::string text =
        random() % 8 == 0
            ? std::string(in.text)
            : kTexts[std::uniform_int_distribution<std::size_t>(0, std::size(kTexts) - 1)(random)];
    settings.push_back({fb::FindByKey(in.key), text});
  }
  return settings;
}

void ExpectSameWalk(const Design& a, const Design& b) {
  EXPECT_EQ(a.reached, b.reached);
  EXPECT_EQ(a.texts, b.texts);
  EXPECT_EQ(a.mode, b.mode);
  EXPECT_EQ(a.messages, b.messages);
  EXPECT_EQ(a.problems, b.problems);
  EXPECT_EQ(a.stopped, b.stopped);
}

// The designer's next step on the page the flow shows: a new text in its
// first box, then the focus on.
void LaterEdit(PageFlow& flow, const std::string& text) {
  WindowModel& w = flow.created(flow.visible());
  for (const std::string& control : w.tabOrder()) {
    if (w.hasBox(control) && w.box(control).enabled()) {
      w.type(control, text);
      w.tab();
      return;
    }
  }
}

TEST(DesignIo, InputsAreEveryInputBoxWithItsDefaultThenTheParts) {
  std::size_t count = 0;
  for (fb::Page p : fb::kPages) {
    for (const fb::FieldDesc& f : fb::FieldsOf(p)) {
      if (f.role != fb::Role::Input) continue;
      ASSERT_LT(count, DesignInputs().size());
      EXPECT_EQ(DesignInputs()[count].key, f.key);
      EXPECT_EQ(DesignInputs()[count].text, f.defaultText);
      ++count;
    }
  }
  ASSERT_EQ(count + 2 + fb::analysis::kSettingCount + fb::vendor::kInputCount, DesignInputs().size());
  EXPECT_EQ(DesignInputs()[count].key, "core");
  EXPECT_EQ(DesignInputs()[count].text, "");
  EXPECT_EQ(DesignInputs()[count + 1].key, "material");
  EXPECT_EQ(DesignInputs()[count + 1].text, "");
  for (std::size_t i = 0; i < fb::analysis::kSettingCount; ++i) {
    EXPECT_EQ(DesignInputs()[count + 2 + i].key, fb::analysis::kSettings[i].key);
    EXPECT_EQ(DesignInputs()[count + 2 + i].text, fb::analysis::kSettings[i].defaultText);
  }
  count += 2 + fb::analysis::kSettingCount;
  // Then the transformer construction sheet's inputs, in their table's order.
  for (const fb::vendor::InputDesc& v : fb::vendor::kInputs) {
    ASSERT_LT(count, DesignInputs().size());
    EXPECT_EQ(DesignInputs()[count].key, v.key);
    EXPECT_EQ(DesignInputs()[count].text, v.defaultText);
    ++count;
  }
  EXPECT_EQ(count, DesignInputs().size());
}

// The analysis's settings a design was given are inputs of its file, read
// back as they were written; a walk takes nothing from them.
TEST(DesignIo, TheAnalysisSettingsAreInputsOfTheFile) {
  Design d = RunDesign({});
  d.analysis.set("t_ambient", "25");
  d.analysis.set("winding_order", "P/2-S-P/2");
  const DesignFile file = DesignFileOf(d, {});
  ASSERT_EQ(file.inputs.size(), 2u);
  EXPECT_EQ(file.inputs[0], (KeyText{"t_ambient", "25"}));
  EXPECT_EQ(file.inputs[1], (KeyText{"winding_order", "P/2-S-P/2"}));
  const DesignFileText text = FormatDesignFile(file);
  ASSERT_TRUE(text.ok());
  const DesignFileReading read = ParseDesignFile(text.bytes, DesignInputs(), "a.corvane");
  ASSERT_TRUE(read.ok()) << read.reason;
  EXPECT_EQ(AnalysisSettingsOfFile(read.design), d.analysis);
  EXPECT_TRUE(SettingsOf(read.design).empty());
  EXPECT_TRUE(AnalysisSettingsOfFile(DesignFileOf(RunDesign({}), {})).empty());
}

// The construction sheet's inputs a file sets are read back as set, to the byte,
// after the pages' inputs in the table's order, whatever order they were
// set in; SetVendorTexts replaces those the file held.
TEST(DesignIo, VendorInputsRoundTrip) {
  namespace fv = fb::vendor;
  std::mt19937 random(20261225);
  for (int round = 0; round < 40; ++round) {
    fv::Texts texts;
    for (int i = 0; i < 6; ++i) {
      const auto& v = fv::kInputs[std::uniform_int_distribution<std::size_t>(0, fv::kInputCount - 1)(random)];
      texts.set(v.id, kTexts[std::uniform_int_distribution<std::size_t>(0, std::size(kTexts) - 1)(random)]);
    }
    const std::vector<Setting> settings = RandomSettings(random);
    const DesignFile file = DesignFileOf(RunDesign(settings), settings, "n", "", texts);
    // The pages' inputs first, then the construction sheet's, in table order.
    std::size_t firstVendor = file.inputs.size();
    for (std::size_t i = 0; i < file.inputs.size(); ++i) {
      if (fv::FindInput(file.inputs[i].key) && firstVendor == file.inputs.size()) firstVendor = i;
      if (i > firstVendor) {
        ASSERT_TRUE(fv::FindInput(file.inputs[i].key)) << file.inputs[i].key;
        EXPECT_LT(fv::FindInput(file.inputs[i - 1].key)->id, fv::FindInput(file.inputs[i].key)->id);
      }
    }
    const DesignFileText bytes = FormatDesignFile(file);
    ASSERT_TRUE(bytes.ok()) << bytes.reason;
    const DesignFileReading reading = ParseDesignFile(bytes.bytes, DesignInputs(), "v.corvane");
    ASSERT_TRUE(reading.ok()) << reading.reason;
    EXPECT_EQ(VendorTextsOf(reading.design), texts);
    // The walk's inputs do not see them.
    EXPECT_EQ(SettingsOf(reading.design).size(), firstVendor);
    DesignFile replaced = reading.design;
    fv::Texts other;
    other.set(fv::Input::Author, "B");
    SetVendorTexts(replaced, other);
    EXPECT_EQ(VendorTextsOf(replaced), other);
  }
}

// Saved, read back from its bytes and opened: the same walk, to the messages
// and problems; opened on a page flow of the windows: the same pages, the same
// design record, nothing shown, and the designer's next step gives the same
// texts and messages on both.
TEST(DesignIo, RandomDesignsOpenToTheSameWalk) {
  std::mt19937 random(20261224);
  std::vector<std::string> written;
  for (int round = 0; round < 150; ++round) {
    const std::vector<Setting> settings = RandomSettings(random);
    std::string shown;
    for (const Setting& s : settings) shown += std::string(s.key->key) + "=" + s.text + " ";
    SCOPED_TRACE("round " + std::to_string(round) + ": " + shown);

    RecordedMessages heardFirst;
    PageFlow first(heardFirst, nullptr);
    const Design d = RunDesign(first, heardFirst, settings);

    const DesignFileText bytes = FormatDesignFile(DesignFileOf(d, settings, "round", "line\r\nends"));
    ASSERT_TRUE(bytes.ok()) << bytes.reason;
    written.push_back(bytes.bytes);
    const DesignFileReading reading = ParseDesignFile(bytes.bytes, DesignInputs(), "round.corvane");
    ASSERT_TRUE(reading.ok()) << reading.reason;
    EXPECT_EQ(reading.design.name, "round");
    EXPECT_EQ(reading.design.notes, "line\r\nends");
    const std::vector<Setting> opened = SettingsOf(reading.design);
    ExpectSameWalk(d, RunDesign(opened));

    RecordedMessages onScreen;
    MutableMessages messages(onScreen);
    PageFlow windows(messages, nullptr);
    const Design replayed = ReplayDesign(windows, messages, opened);
    ExpectSameWalk(d, replayed);
    EXPECT_TRUE(onScreen.texts.empty());
    EXPECT_EQ(windows.visible(), first.visible());
    EXPECT_EQ(Boxes(windows), Boxes(first));
    EXPECT_EQ(windows.state(), first.state());

    const std::string next = kTexts[round % std::size(kTexts)];
    const std::size_t before = heardFirst.texts.size();
    LaterEdit(first, next);
    LaterEdit(windows, next);
    EXPECT_EQ(Boxes(windows), Boxes(first));
    EXPECT_EQ(windows.state(), first.state());
    EXPECT_EQ(onScreen.texts,
              std::vector<std::string>(heardFirst.texts.begin() + before, heardFirst.texts.end()));
  }
  EXPECT_EQ(testing::DesignSchemaFaultsOfBytes(written), "");
}

// The published example is the file this program writes for its inputs,
// name and notes, to the byte but for the version that saved it.
TEST(DesignIo, TheExampleFileIsWhatTheProgramWrites) {
  std::ifstream in(CORVANE_DESIGN_EXAMPLE, std::ios::binary);
  const std::string example{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const DesignFileReading reading = ParseDesignFile(example, DesignInputs(), "example.corvane");
  ASSERT_TRUE(reading.ok()) << reading.reason;
  const std::vector<Setting> settings = SettingsOf(reading.design);
  const Design d = RunDesign(settings);
  EXPECT_TRUE(d.complete());
  std::string written =
      FormatDesignFile(DesignFileOf(d, settings, reading.design.name, reading.design.notes)).bytes;
  const std::string savedBy = "\"saved_by\": \"";
  auto version = [&](std::string& bytes) {
    const std::size_t at = bytes.find(savedBy);
    if (at != std::string::npos)
      bytes.erase(at + savedBy.size(), bytes.find('"', at + savedBy.size()) - at - savedBy.size());
  };
  std::string expected = example;
  version(expected);
  version(written);
  EXPECT_EQ(written, expected);
}

// A typed default is a text given: page 3's Ns typed as "10" (its box's
// first text) keeps 10 turns where page 3 would have taken page 2's 14, and
// the file keeps it so. An input not given is not in the file, so page 3's
// turns of a file without them follow page 2 again.
TEST(DesignIo, ATypedDefaultIsKeptAndAnUntypedBoxIsLeftToItsPage) {
  const fb::FieldDesc* ns = fb::FindByKey("ns");
  const std::vector<Setting> settings = {{ns, "10"}};
  const Design d = RunDesign(settings);
  ASSERT_EQ(*d.text(*ns), "10");
  const DesignFile file = DesignFileOf(d, settings);
  EXPECT_EQ(file.inputs, (std::vector<KeyText>{{"ns", "10"}}));
  const DesignFileReading reading =
      ParseDesignFile(FormatDesignFile(file).bytes, DesignInputs(), "ns.corvane");
  ASSERT_TRUE(reading.ok()) << reading.reason;
  ExpectSameWalk(d, RunDesign(SettingsOf(reading.design)));
  EXPECT_EQ(*d.text(*fb::FindByKey("total_loss")), "7.35");

  const Design plain = RunDesign({});
  EXPECT_TRUE(DesignFileOf(plain, {}).inputs.empty());
  EXPECT_EQ(*plain.text(*ns), "14");
}

// The windows save the boxes the designer typed into, each with the text
// it held right after the typing (before a page refused it), untouched boxes
// not at all; pages not created yet keep the texts of the file they were
// opened from.
TEST(DesignIo, DesignerInputsAreTheTypedBoxesThenTheOpenedFile) {
  RecordedMessages heard;
  PageFlow flow(heard, nullptr);
  const fb::FieldDesc* vaux = fb::FindByKey("vaux");
  const fb::FieldDesc* efficiency = fb::FindByKey("efficiency");
  const fb::FieldDesc* vacMax = fb::FindByKey("vac_max");
  // Page 1 refuses to go on: pages 2 to 4 are never created.
  RunDesign(flow, heard, {{fb::FindByKey("po_rated"), "0"}, {vaux, "12"}});
  ASSERT_EQ(flow.window(WindowId::Transformer), nullptr);
  WindowModel& page1 = *flow.window(WindowId::Electrical);
  // The designer types the box's own text, and a value the page refuses.
  page1.type(vacMax->control, "269");
  page1.type(efficiency->control, "1");
  ASSERT_EQ(page1.box(efficiency->control).text(), "0.85");
  const std::vector<Setting> inputs = DesignerInputs(flow, {{vaux, "13"}, {vaux, "12.5"}});
  std::vector<std::pair<std::string, std::string>> shown;
  for (const Setting& s : inputs) shown.emplace_back(s.key->key, s.text);
  EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{
                       {"vac_max", "269"}, {"po_rated", "0"}, {"efficiency", "1"}, {"vaux", "12.5"}}));

  // A page reset is untouched again.
  page1.reset();
  EXPECT_EQ(DesignerInputs(flow, {}).size(), 0u);
}

// A file of a walk holds the inputs given (the last text of each), the
// results of the pages reached only, and the walk's messages.
TEST(DesignIo, FileOfAWalkHoldsItsInputsResultsAndMessages) {
  const std::vector<Setting> settings = {
      {fb::FindByKey("k2"), "1.7"}, {fb::FindByKey("bw"), "9.75"}, {fb::FindByKey("k2"), "1.8"}};
  const Design d = RunDesign(settings);
  const DesignFile file = DesignFileOf(d, settings);
  EXPECT_EQ(file.inputs, (std::vector<KeyText>{{"k2", "1.8"}, {"bw", "9.75"}}));
  ASSERT_FALSE(file.results.empty());
  EXPECT_EQ(file.results.front(), (KeyText{"vs_max", "380.42"}));
  // The last result is the last result box of page 4.
  const fb::FieldDesc* lastResult = nullptr;
  for (const fb::FieldDesc& f : fb::loss::kFields) {
    if (f.role == fb::Role::Result) lastResult = &f;
  }
  ASSERT_NE(lastResult, nullptr);
  EXPECT_EQ(file.results.back().key, lastResult->key);
  EXPECT_NE(std::find(file.results.begin(), file.results.end(), KeyText{"mode", d.mode}), file.results.end());
  EXPECT_EQ(file.messages, d.messages);
  EXPECT_FALSE(file.messages.empty());

  // A walk stopped on page 1 has no results beyond it.
  const std::vector<Setting> stopped = {{fb::FindByKey("po_rated"), "0"}};
  const DesignFile early = DesignFileOf(RunDesign(stopped), stopped);
  for (const KeyText& r : early.results) EXPECT_EQ(fb::FindByKey(r.key)->page, fb::Page::Electrical) << r.key;
  EXPECT_EQ(early.inputs, (std::vector<KeyText>{{"po_rated", "0"}}));
}

}  // namespace
}  // namespace corvane::ui
