// The descriptor tables of the four pages: what every other layer relies on
// when it looks a field up by key or control name.
#include "flyback/fields.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "flyback/electrical_fields.h"
#include "flyback/loss_fields.h"
#include "flyback/transformer_fields.h"
#include "flyback/winding_fields.h"

namespace corvane::flyback {
namespace {

TEST(FieldTables, KeysAreUniqueAcrossPagesAndControlsAndLabelsWithinAPage) {
  // The keys are collected over all pages, while the set of controls inside the loop starts empty
  // on each page, because a control name may recur on another page.
  std::set<std::string> keys;
  for (Page p : kPages) {
    std::set<std::string> controls;
    for (const FieldDesc& f : FieldsOf(p)) {
      EXPECT_EQ(f.page, p) << f.key;
      EXPECT_TRUE(keys.insert(f.key).second) << "key " << f.key << " twice";
      EXPECT_TRUE(controls.insert(f.control).second) << "control " << f.control << " twice";
      // Labels go into the same set as the boxes, so a label may not share its control name with a
      // box of its page either.
      for (const Label& l : {f.symbol, f.description}) {
        if (l.shown()) {
          EXPECT_TRUE(controls.insert(l.control).second) << "label " << l.control << " twice";
        }
      }
    }
  }
}

TEST(FieldTables, EveryBoxIsNamedAndEveryInputHasALabelOnTheWindow) {
  for (Page p : kPages) {
    for (const FieldDesc& f : FieldsOf(p)) {
      // Fails only when both texts are empty; one of them is enough to name a box.
      EXPECT_FALSE(f.symbolText().empty() && f.descriptionText().empty()) << f.key;
      if (f.role == Role::Input) {
        EXPECT_STRNE(f.accessibleName(), "") << f.key;
      }
      EXPECT_GT(f.at.width, 0) << f.key;
      EXPECT_GT(f.at.height, 0) << f.key;
    }
  }
}

struct Lookup {
  const char* key;
  Page page;
  const char* control;
  // The field's enumerator as an index, which must equal its position in the page's table.
  std::size_t id;
};

class FieldLookup : public ::testing::TestWithParam<Lookup> {};

TEST_P(FieldLookup, ByKeyAndByControlFindTheSameRow) {
  const Lookup& row = GetParam();
  const FieldDesc* byKey = FindByKey(row.key);
  ASSERT_NE(byKey, nullptr);
  EXPECT_EQ(byKey, FindByControl(row.page, row.control));
  EXPECT_EQ(byKey->id, row.id);
  // Holds the table order to the enumeration: a row moved in the table without its enumerator
  // would make FieldsOf(page)[id] return another field.
  EXPECT_EQ(byKey, &FieldsOf(row.page)[row.id]);
}

// The same control name on different pages names different fields.
INSTANTIATE_TEST_SUITE_P(
    Rows, FieldLookup,
    ::testing::Values(Lookup{"vac_min", Page::Electrical, "Text1(0)", Index(electrical::Field::VacMin)},
                      Lookup{"n", Page::Transformer, "Text30(0)", Index(transformer::Field::TurnsRatio)},
                      Lookup{"vac", Page::Loss, "Text30(0)", Index(loss::Field::Vac)},
                      Lookup{"wp_sec", Page::Winding, "Text8", Index(winding::Field::SecWindingWidth)},
                      Lookup{"il_ave", Page::Transformer, "Text8",
                             Index(transformer::Field::InductorCurrent)},
                      Lookup{"total_loss", Page::Loss, "Text8", Index(loss::Field::TotalLoss)},
                      Lookup{"mode", Page::Loss, "Label27", Index(loss::Field::Mode)}),
    [](const auto& info) { return std::string(info.param.key); });

TEST(FieldLookup, UnknownNamesFindNothing) {
  EXPECT_EQ(FindByKey("volts"), nullptr);
  EXPECT_EQ(FindByKey(""), nullptr);
  // This control exists on the transformer and loss pages, so the lookup must stay within the page
  // it is given.
  EXPECT_EQ(FindByControl(Page::Electrical, "Text30(0)"), nullptr);
}

TEST(FieldTables, ReportTextsDropTheCaptionsLineEnds) {
  EXPECT_EQ(electrical::Describe(electrical::Field::IoSurge).symbolText(), "Io(surge)");
  EXPECT_EQ(transformer::Describe(transformer::Field::K1).descriptionText(), "Vds safety derating factor");
  EXPECT_EQ(winding::Describe(winding::Field::BobbinName).groupText(), "Bobbin");
  // The stored default keeps its line end; only the report texts are cleaned. Code that compares
  // or prints a raw default has to expect the trailing "\r\n".
  EXPECT_STREQ(winding::Describe(winding::Field::BobbinWidth).defaultText, "7.8\r\n");
  EXPECT_EQ(Trimmed(" \r\n"), "");
}

}  // namespace
}  // namespace corvane::flyback
