// The record fields each calculation declares it reads and writes, against
// what it does: a run leaves every field outside its writes as it found
// them, and a field outside its reads, whatever it holds, changes neither
// the texts written, the failure, nor the fields written. The batch walk
// hands a kept outcome over on the strength of these declarations.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/numeric_text.h"
#include "flyback/electrical.h"
#include "flyback/losses.h"
#include "flyback/operating_point.h"
#include "flyback/transformer.h"
#include "flyback/winding.h"

namespace corvane::flyback {
namespace {

using E = electrical::Field;
using T = transformer::Field;
using W = winding::Field;
using L = loss::Field;

// Replaces the whole record but only the boxes that were written, so the other texts of the page
// stay for the next calculation.
template <class F>
void ApplyTo(OwnedTexts<F>& boxes, DesignState& state, const CalcResult<F>& r) {
  state = r.state;
  for (const auto& w : r.writes) boxes[w.field] = w.text;
}

// The default texts of the four pages and the record after each page's
// calculations, as the wizard's load steps leave them.
struct Typical {
  OwnedTexts<E> page1 = electrical::Defaults();
  OwnedTexts<T> page2 = transformer::Defaults();
  OwnedTexts<W> page3 = winding::Defaults();
  OwnedTexts<L> page4 = loss::Defaults();
  DesignState afterPage1, afterPage2, afterPage3, afterPage4;

  // The order matters: each calculation works on the record and the texts the ones before it left,
  // and each snapshot is taken once its page is done.
  Typical() {
    DesignState s;
    ApplyTo(page1, s, *electrical::LoadElectricalParameters(page1, s));
    afterPage1 = s;
    // afterPage1 is copied before this line, so a case that starts from it does not get this
    // value.
    s.Dm = 0.7f;
    ApplyTo(page2, s, *transformer::UpdateRatioLimits(page2, s));
    ApplyTo(page2, s, *transformer::UpdateTransformerDesign(page2, s));
    afterPage2 = s;
    // The turns shown on page 3 come from the record page 2 left, not from the page's defaults, so
    // both boxes are filled before the windings are calculated.
    page3[W::PriTurns] = s.NpriText.displayText();
    page3[W::SecTurns] = ShortText(s.Nsec);
    ApplyTo(page3, s, *winding::CalcPrimaryWinding(page3, s));
    ApplyTo(page3, s, winding::CalcSecondaryWinding(page3, s)->calc);
    afterPage3 = s;
    ApplyTo(page4, s, loss::EvaluateOperatingPoint(page4[L::Vac], s).calc);
    afterPage4 = s;
  }
};

// Built on the first call and shared from then on. It is const, so no case can disturb the start
// of another.
const Typical& TypicalDesign() {
  static const Typical typical;
  return typical;
}

// What a run gave, but for its record: its writes (field id and text), its
// failure, and whatever else it hands the page.
struct Seen {
  std::vector<std::pair<int, std::string>> writes;
  std::optional<CalcFailure> failure;
  std::string besides;
  std::optional<DesignState> record;
  // The record is left out on purpose: two runs from different records may differ in fields
  // neither wrote. The tests compare it separately, with a mask of fields.
  bool operator==(const Seen& o) const {
    return writes == o.writes && failure == o.failure && besides == o.besides;
  }
};

// The cast to int lets the field enums of all four pages share one Seen type. The order of the
// writes is kept, so it is compared too.
template <class F>
void AddWrites(Seen& seen, const CalcResult<F>& r) {
  for (const auto& w : r.writes) seen.writes.emplace_back(static_cast<int>(w.field), w.text);
}

// An OperatingPoint reports failure through its status, so it is sorted out at compile time before
// the test of the outcome itself. The branches after that test dereference the outcome, which by
// then is known to hold a result.
template <class R>
Seen SeenOf(R outcome) {
  Seen seen;
  if constexpr (std::is_same_v<R, loss::OperatingPoint>) {
    // Taken before the status is looked at, so the record of a failed operating point is checked
    // as well.
    seen.record = outcome.calc.state;
    AddWrites(seen, outcome.calc);
    seen.besides = std::to_string(static_cast<int>(outcome.status)) + " " + outcome.mode;
    if (outcome.status == loss::OperatingPoint::Status::Failed) seen.failure = outcome.failure;
  } else if (!outcome) {
    seen.failure = outcome.failure();
  } else if constexpr (std::is_same_v<R, Outcome<winding::SecondaryWindingResult>>) {
    seen.record = outcome->calc.state;
    AddWrites(seen, outcome->calc);
    seen.besides = outcome->gaugeUnavailable ? "unavailable" : "";
  } else if constexpr (std::is_same_v<R, Outcome<loss::LossResult>>) {
    seen.record = outcome->calc.state;
    AddWrites(seen, outcome->calc);
    seen.besides = outcome->carry.DeltaIlText + " " + ShortText(outcome->carry.IlmaxValue) + " " +
                   ShortText(outcome->carry.IlminValue);
  } else {
    seen.record = outcome->state;
    AddWrites(seen, *outcome);
  }
  return seen;
}

struct UseCase {
  std::string name;
  RecordUse use;
  std::function<Seen(const DesignState&)> run;
  DesignState start;
};

// GoogleTest finds this by argument lookup and prints the name of a case instead of its raw bytes.
void PrintTo(const UseCase& c, std::ostream* os) { *os << c.name; }

std::vector<UseCase> Cases() {
  const Typical& t = TypicalDesign();
  std::vector<UseCase> cases;
  // The texts are captured by value because the returned function is kept in a case and runs long
  // after Cases() has returned.
  auto bulk = [](OwnedTexts<E> texts) {
    return [texts](const DesignState& s) { return SeenOf(electrical::CalcBulkVoltages(texts, s, false)); };
  };
  // Each variant changes one box of the typical page, so the different path it takes is due to
  // that text alone.
  OwnedTexts<E> noValley = t.page1;
  noValley[E::PoRated] = "100000";
  OwnedTexts<E> notANumber = t.page1;
  notANumber[E::Fsw] = "x";
  OwnedTexts<E> noPeriod = t.page1;
  noPeriod[E::Fsw] = "0";
  cases.push_back({"BulkVoltages", electrical::kBulkVoltagesUse, bulk(t.page1), t.afterPage1});
  cases.push_back({"BulkVoltagesWithoutValley", electrical::kBulkVoltagesUse, bulk(noValley), t.afterPage1});
  cases.push_back({"BulkVoltagesNotANumber", electrical::kBulkVoltagesUse, bulk(notANumber), t.afterPage1});
  cases.push_back({"BulkVoltagesWithoutPeriod", electrical::kBulkVoltagesUse, bulk(noPeriod), t.afterPage4});
  auto load = [](OwnedTexts<E> texts) {
    return [texts](const DesignState& s) { return SeenOf(electrical::LoadElectricalParameters(texts, s)); };
  };
  // Three sets of texts from two starting records give six cases.
  for (const auto& [name, texts] : {std::pair{"LoadElectricalParameters", t.page1},
                                    std::pair{"LoadElectricalParametersWithoutValley", noValley},
                                    std::pair{"LoadElectricalParametersWithoutPeriod", noPeriod}}) {
    // At a first showing, and again after a whole design.
    cases.push_back({std::string(name) + "First", electrical::kLoadElectricalParametersUse, load(texts), {}});
    cases.push_back(
        {std::string(name) + "Again", electrical::kLoadElectricalParametersUse, load(texts), t.afterPage4});
  }

  auto limits = [texts = t.page2](const DesignState& s) {
    return SeenOf(transformer::UpdateRatioLimits(texts, s));
  };
  auto design = [texts = t.page2](const DesignState& s) {
    return SeenOf(transformer::UpdateTransformerDesign(texts, s));
  };
  cases.push_back({"RatioLimits", transformer::kRatioLimitsUse, limits, t.afterPage1});
  cases.push_back({"TransformerDesign", transformer::kTransformerDesignUse, design, t.afterPage2});

  auto primary = [texts = t.page3](const DesignState& s) {
    return SeenOf(winding::CalcPrimaryWinding(texts, s));
  };
  auto secondary = [](OwnedTexts<W> texts) {
    return [texts](const DesignState& s) { return SeenOf(winding::CalcSecondaryWinding(texts, s)); };
  };
  OwnedTexts<W> noTripleWire = t.page3;
  noTripleWire[W::SecGauge] = "34";
  cases.push_back({"PrimaryWinding", winding::kPrimaryWindingUse, primary, t.afterPage2});
  cases.push_back({"SecondaryWinding", winding::kSecondaryWindingUse, secondary(t.page3), t.afterPage2});
  // Starts after page 3, so the winding fields already hold results and a stray write to them can
  // show.
  cases.push_back(
      {"SecondaryWindingWithoutWire", winding::kSecondaryWindingUse, secondary(noTripleWire), t.afterPage3});

  auto point = [](std::string vac) {
    return [vac](const DesignState& s) { return SeenOf(loss::EvaluateOperatingPoint(vac, s)); };
  };
  // Below and above the critical AC input, below any valley, and no number.
  for (const auto& [name, vac] :
       {std::pair{"OperatingPointContinuous", "88"}, std::pair{"OperatingPointDiscontinuous", "230"},
        std::pair{"OperatingPointRetype", "1"}, std::pair{"OperatingPointNotANumber", "-"}}) {
    cases.push_back({name, loss::kOperatingPointUse, point(vac), t.afterPage3});
  }
  auto losses = [texts = t.page4](const DesignState& s) {
    return SeenOf(loss::CalcLosses(texts[L::RdsOn], texts[L::Rsen], s));
  };
  cases.push_back({"Losses", loss::kLossesUse, losses, t.afterPage4});
  return cases;
}

// Values a field may hold, each unlike the typical ones.
std::vector<std::function<void(DesignState&, std::size_t)>> Changes() {
  // Index i counts the single fields first and then the mixed ones, so kSingleFields.size() + 2
  // means kMixedFields[2]. A change of the wrong kind for the field does nothing, and the callers
  // skip it by comparing the records.
  auto single = [](float v) {
    return [v](DesignState& s, std::size_t i) {
      if (i < kSingleFields.size()) s.*kSingleFields[i] = v;
    };
  };
  auto mixed = [](MixedValue v) {
    return [v](DesignState& s, std::size_t i) {
      if (i >= kSingleFields.size()) s.*kMixedFields[i - kSingleFields.size()] = v;
    };
  };
  // Both zeros are here because they compare equal with == yet give opposite infinities as
  // divisors. The mixed values cover empty, a numeric text, a text that is no number, and both
  // number widths.
  return {single(0.0f),
          single(-0.0f),
          single(3.25f),
          single(1234.5f),
          mixed(MixedValue()),
          mixed(MixedValue::Text("7.5")),
          mixed(MixedValue::Text("x")),
          mixed(MixedValue::Single(0.25f)),
          mixed(MixedValue::Double(90))};
}

class RecordUseTest : public testing::TestWithParam<UseCase> {};

TEST_P(RecordUseTest, RunLeavesTheFieldsItDoesNotWrite) {
  const UseCase& c = GetParam();
  const Seen seen = c.run(c.start);
  if (!seen.record) return;  // a failure leaves no record
  for (std::size_t i = 0; i < kSingleFields.size() + kMixedFields.size(); ++i) {
    // Shifting binds tighter than &, so this tests bit i: for writes of binary 1000, i = 3 gives 1
    // and the field is skipped.
    if (c.use.writes >> i & 1) continue;
    EXPECT_TRUE(Identical(*seen.record, c.start, RecordFields{1} << i)) << "field " << i << " was written";
  }
}

TEST_P(RecordUseTest, FieldsItDoesNotReadChangeNothingItGives) {
  const UseCase& c = GetParam();
  const Seen base = c.run(c.start);
  for (std::size_t i = 0; i < kSingleFields.size() + kMixedFields.size(); ++i) {
    if (c.use.reads >> i & 1) continue;
    for (const auto& change : Changes()) {
      DesignState other = c.start;
      change(other, i);
      // Nothing was changed, either because the value is of the other kind or because the field
      // already held it.
      if (Identical(other, c.start)) continue;
      const Seen seen = c.run(other);
      EXPECT_EQ(seen, base) << "field " << i << " is read";
      // Stops the test before base.record is dereferenced when just one of the runs gave a record.
      ASSERT_EQ(seen.record.has_value(), base.record.has_value()) << "field " << i << " is read";
      if (seen.record) {
        // Only declared writes are compared, since the changed field itself differs otherwise. A
        // field declared as written but left alone on some path keeps its changed value and fails
        // here, so it must be declared as read too.
        EXPECT_TRUE(Identical(*seen.record, *base.record, c.use.writes)) << "field " << i << " is read";
      }
    }
  }
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Calculations, RecordUseTest, testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

TEST(RecordFieldsTest, EachFieldHasItsOwnBit) {
  const Typical& t = TypicalDesign();
  for (std::size_t i = 0; i < kSingleFields.size() + kMixedFields.size(); ++i) {
    DesignState changed = t.afterPage4;
    // Tries the values until one really alters field i. Those of the wrong kind leave the record
    // as it was, so only this one field differs afterwards.
    for (const auto& change : Changes()) {
      change(changed, i);
      if (!Identical(changed, t.afterPage4)) break;
    }
    const RecordFields bit = RecordFields{1} << i;
    EXPECT_FALSE(Identical(changed, t.afterPage4, bit)) << i;
    // Bit i alone must see the change and all the other bits together must miss it. Copying by
    // that one bit must then carry the whole difference over.
    EXPECT_TRUE(Identical(changed, t.afterPage4, kEveryField & ~bit)) << i;
    DesignState copied = t.afterPage4;
    CopyFields(copied, changed, bit);
    EXPECT_TRUE(Identical(copied, changed)) << i;
  }
  // Pins the numbering at two places, bit 0 and bit 44. The shift starts from RecordFields{1}
  // because a plain int is too narrow for bit 44.
  EXPECT_EQ(Fields(&DesignState::VacMin, &DesignState::DsecText), RecordFields{1} | RecordFields{1} << 44);
}

}  // namespace
}  // namespace corvane::flyback
