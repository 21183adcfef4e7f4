// Design files through the walk: a design saved and opened again walks the
// same walk, and a replay on a page flow of the windows leaves its pages
// where the batch walk leaves its own, showing nothing.
#include "designfile/design_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "flyback/fields.h"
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
  const std::span<const InputDefault> inputs = DesignInputs();
  std::vector<Setting> settings;
  const int count = std::uniform_int_distribution<int>(0, 7)(random);
  for (int i = 0; i < count; ++i) {
    const InputDefault& in = inputs[std::uniform_int_distribution<std::size_t>(0, inputs.size() - 1)(random)];
    std::string text = kTexts[std::uniform_int_distribution<std::size_t>(0, std::size(kTexts) - 1)(random)];
    // A text that is its box's default stands for no text at all.
    if (text == in.text) continue;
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

TEST(DesignIo, InputsAreEveryInputBoxWithItsDefault) {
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
  EXPECT_EQ(count, DesignInputs().size());
}

// Saved, read back from its bytes and opened: the same walk, to the messages
// and problems; opened on a page flow of the windows: the same pages, the same
// design record, nothing shown, and the designer's next step gives the same
// texts and messages on both.
TEST(DesignIo, RandomDesignsOpenToTheSameWalk) {
  std::mt19937 random(20261224);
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
}

// The windows save the texts their boxes hold; pages not created yet keep
// the texts of the file they were opened from.
TEST(DesignIo, WizardInputsAreTheBoxesThenTheOpenedFile) {
  RecordedMessages heard;
  PageFlow flow(heard, nullptr);
  const fb::FieldDesc* vacMin = fb::FindByKey("vac_min");
  const fb::FieldDesc* vaux = fb::FindByKey("vaux");
  const fb::FieldDesc* vac = fb::FindByKey("vac");
  // Page 1 refuses to go on: pages 2 to 4 are never created.
  RunDesign(flow, heard, {{fb::FindByKey("po_rated"), "0"}, {vaux, "12"}});
  ASSERT_EQ(flow.window(WindowId::Transformer), nullptr);
  const std::vector<Setting> inputs = WizardInputs(flow, {{vaux, "13"}, {vaux, "12.5"}});
  ASSERT_EQ(inputs.size(), DesignInputs().size());
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const Setting& s = inputs[i];
    EXPECT_EQ(s.key->key, DesignInputs()[i].key);
    if (s.key->page == fb::Page::Electrical) {
      EXPECT_EQ(s.text, flow.window(WindowId::Electrical)->box(s.key->control).text()) << s.key->key;
    } else if (s.key == vaux) {
      EXPECT_EQ(s.text, "12.5");
    } else {
      EXPECT_EQ(s.text, s.key->defaultText) << s.key->key;
    }
  }
  EXPECT_EQ(inputs[0].key, vacMin);
  EXPECT_EQ(inputs[0].text, "88");
  EXPECT_NE(std::find_if(inputs.begin(), inputs.end(), [&](const Setting& s) { return s.key == vac; }),
            inputs.end());
}

// A file of a walk holds every input (as given, else its default), the
// results of the pages reached only, and the walk's messages.
TEST(DesignIo, FileOfAWalkHoldsItsInputsResultsAndMessages) {
  const std::vector<Setting> settings = {{fb::FindByKey("k2"), "1.7"}, {fb::FindByKey("bw"), "9.75"}};
  const Design d = RunDesign(settings);
  const DesignFile file = DesignFileOf(d, settings);
  ASSERT_EQ(file.inputs.size(), DesignInputs().size());
  for (std::size_t i = 0; i < file.inputs.size(); ++i) {
    const std::string& key = file.inputs[i].key;
    EXPECT_EQ(key, DesignInputs()[i].key);
    const std::string expected = key == "k2"   ? "1.7"
                                 : key == "bw" ? "9.75"
                                               : std::string(DesignInputs()[i].text);
    EXPECT_EQ(file.inputs[i].text, expected) << key;
  }
  EXPECT_EQ(file.inputs[0].key, "vac_min");
  ASSERT_FALSE(file.results.empty());
  EXPECT_EQ(file.results.front(), (KeyText{"vs_max", "380.42"}));
  EXPECT_EQ(file.results.back().key, "total_loss");
  EXPECT_NE(std::find(file.results.begin(), file.results.end(), KeyText{"mode", d.mode}), file.results.end());
  EXPECT_EQ(file.messages, d.messages);
  EXPECT_FALSE(file.messages.empty());

  // A walk stopped on page 1 has no results beyond it.
  const std::vector<Setting> stopped = {{fb::FindByKey("po_rated"), "0"}};
  const DesignFile early = DesignFileOf(RunDesign(stopped), stopped);
  for (const KeyText& r : early.results) EXPECT_EQ(fb::FindByKey(r.key)->page, fb::Page::Electrical) << r.key;
  EXPECT_EQ(early.inputs.size(), DesignInputs().size());
}

}  // namespace
}  // namespace corvane::ui
