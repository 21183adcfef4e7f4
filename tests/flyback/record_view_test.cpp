// The record as each calculation reads and writes it through its
// RecordView, against what the calculation does: a field the run did not
// note as read changes nothing it gives, whatever it holds; every write is
// noted, also of a value the record already held; and the rare paths note
// what they touch and nothing else. The batch walk hands a kept run over,
// and copies its writes, on the strength of these notes.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/numeric_text.h"
#include "core/record_view.h"
#include "flyback/calculations.h"
#include "tests/support/calc_run.h"
#include "tests/support/typical_design.h"

namespace corvane::flyback {
namespace {

using D = DesignState;
using E = electrical::Field;
using W = winding::Field;
using L = loss::Field;
using corvane::testing::Typical;
using testing::RunOn;

constexpr std::size_t kRecordFields = kSingleFields.size() + kMixedFields.size();

TEST(RecordView, NotesAReadBeforeAWriteAndEveryWrite) {
  DesignState s;
  s.VsMax = 5;
  s.NpriText = MixedValue::Text("54");
  RecordView v(s);
  EXPECT_EQ(v[&D::VsMax], 5.0f);
  v.set(&D::VsMax, 5.0f);  // a value the record already holds
  v.set(&D::N, 2.0f);
  EXPECT_EQ(v[&D::N], 2.0f);  // the run's own value: no read of the record
  EXPECT_EQ(v[&D::NpriText], MixedValue::Text("54"));
  EXPECT_EQ(v.reads(), Fields(&D::VsMax, &D::NpriText));
  EXPECT_EQ(v.written(), Fields(&D::VsMax, &D::N));
  EXPECT_EQ(s.N, 0.0f) << "the record viewed is not written";
  DesignState after = s;
  after.N = 2;
  EXPECT_EQ(v.record(), after);
  DesignState into = DesignState{};
  v.writes().applyTo(into);
  EXPECT_EQ(into.N, 2.0f);
  EXPECT_EQ(into.VsMax, 5.0f);
  EXPECT_TRUE(into.NpriText.isEmpty()) << "only the written fields are copied";
}

// Each field of the record, read or written through a view, notes its own
// bit and no other, and a write reaches the record the view gives.
template <std::size_t... I, std::size_t... J>
void ExpectEachFieldNoted(std::index_sequence<I...>, std::index_sequence<J...>) {
  auto single = [](auto member, std::size_t bit) {
    const DesignState s;
    RecordView read(s);
    read[member];
    EXPECT_EQ(read.reads(), RecordFields{1} << bit) << bit;
    RecordView write(s);
    write.set(member, 1.5f);
    write[member];
    EXPECT_EQ(write.written(), RecordFields{1} << bit) << bit;
    EXPECT_EQ(write.reads(), RecordFields{0}) << bit;
    EXPECT_EQ(write.record().*member.member, 1.5f) << bit;
  };
  auto mixed = [](auto member, std::size_t bit) {
    const DesignState s;
    RecordView read(s);
    read[member];
    EXPECT_EQ(read.reads(), RecordFields{1} << bit) << bit;
    RecordView write(s);
    write.set(member, MixedValue::Text("7"));
    write[member];
    EXPECT_EQ(write.written(), RecordFields{1} << bit) << bit;
    EXPECT_EQ(write.reads(), RecordFields{0}) << bit;
    EXPECT_EQ(write.record().*member.member, MixedValue::Text("7")) << bit;
  };
  (single(RecordField<float>(kSingleFields[I]), I), ...);
  (mixed(RecordField<MixedValue>(kMixedFields[J]), kSingleFields.size() + J), ...);
}

TEST(RecordView, NotesEachFieldOnItsOwnBit) {
  ExpectEachFieldNoted(std::make_index_sequence<kSingleFields.size()>(),
                       std::make_index_sequence<kMixedFields.size()>());
}

// What a run gave: its writes (field id and text), its failure, whatever
// else it hands the page, what it noted, and the values it wrote.
struct Seen {
  std::string row;
  std::vector<std::pair<int, std::string>> writes;
  std::optional<CalcFailure> failure;
  std::string besides;
  RecordFields reads = 0, written = 0;
  DesignState after;

  bool operator==(const Seen& o) const {
    return writes == o.writes && failure == o.failure && besides == o.besides && reads == o.reads &&
           written == o.written && (failure || Identical(after, o.after, written));
  }
};

std::string Besides(const Outcome<winding::SecondaryWindingResult>& o) {
  return o->gaugeUnavailable ? "unavailable" : "";
}
std::string Besides(const Outcome<loss::LossResult>& o) {
  return o->carry.DeltaIlText + " " + ShortText(o->carry.IlmaxValue) + " " + ShortText(o->carry.IlminValue);
}
std::string Besides(const loss::OperatingPoint& p) {
  return std::to_string(static_cast<int>(p.status)) + " " + p.mode;
}
template <class T>
std::string Besides(const T&) {
  return "";
}

template <class R>
std::optional<CalcFailure> FailureOf(const R& outcome) {
  if constexpr (std::is_same_v<R, loss::OperatingPoint>) {
    if (outcome.status == loss::OperatingPoint::Status::Failed) return outcome.failure;
    return std::nullopt;
  } else {
    if (!outcome) return outcome.failure();
    return std::nullopt;
  }
}

template <class R>
Seen SeenOf(const char* row, const testing::Ran<R>& ran) {
  Seen seen;
  seen.row = row;
  seen.failure = FailureOf(ran.outcome);
  if (ran) {
    for (const auto& w : testing::WritesOf(ran.outcome).writes) {
      seen.writes.emplace_back(static_cast<int>(w.field), w.text);
    }
    seen.besides = Besides(ran.outcome);
  }
  seen.reads = ran.reads;
  seen.written = ran.written;
  seen.after = ran.state;
  return seen;
}

struct NotingCase {
  std::string name;
  const CalcInfo* row;
  std::function<Seen(const DesignState&)> run;
  DesignState start;
};

void PrintTo(const NotingCase& c, std::ostream* os) { *os << c.name; }

// A case of the row on these texts of its page, from the record `start`.
template <class C>
NotingCase Case(std::string name, const C& row, OwnedTexts<typename C::Field> texts,
                const DesignState& start) {
  return {std::move(name), &row,
          [&row, texts](const DesignState& s) { return SeenOf(row.name, RunOn(row.run, texts, s)); }, start};
}

std::vector<NotingCase> Cases() {
  const auto& t = Typical();
  std::vector<NotingCase> cases;
  OwnedTexts<E> noValley = t.page1;
  noValley[E::PoRated] = "100000";
  OwnedTexts<E> notANumber = t.page1;
  notANumber[E::Fsw] = "x";
  OwnedTexts<E> noPeriod = t.page1;
  noPeriod[E::Fsw] = "0";
  cases.push_back(Case("BulkVoltages", calc::kBulkVoltages, t.page1, t.afterPage1));
  cases.push_back(Case("BulkVoltagesWithoutValley", calc::kBulkVoltages, noValley, t.afterPage1));
  cases.push_back(Case("BulkVoltagesNotANumber", calc::kBulkVoltages, notANumber, t.afterPage1));
  cases.push_back(Case("BulkVoltagesWithoutPeriod", calc::kBulkVoltages, noPeriod, t.afterPage4));
  for (const auto& [name, texts] : {std::pair{"LoadElectricalParameters", t.page1},
                                    std::pair{"LoadElectricalParametersWithoutValley", noValley},
                                    std::pair{"LoadElectricalParametersWithoutPeriod", noPeriod}}) {
    // At a first showing, and again after a whole design.
    cases.push_back(Case(std::string(name) + "First", calc::kLoadElectricalParameters, texts, {}));
    cases.push_back(Case(std::string(name) + "Again", calc::kLoadElectricalParameters, texts, t.afterPage4));
  }
  cases.push_back(Case("RatioLimits", calc::kRatioLimits, t.page2, t.afterPage1));
  cases.push_back(Case("TransformerDesign", calc::kTransformerDesign, t.page2, t.afterPage2));
  OwnedTexts<W> noTripleWire = t.page3;
  noTripleWire[W::SecGauge] = "34";
  cases.push_back(Case("PrimaryWinding", calc::kPrimaryWinding, t.page3, t.afterPage2));
  cases.push_back(Case("SecondaryWinding", calc::kSecondaryWinding, t.page3, t.afterPage2));
  cases.push_back(Case("SecondaryWindingWithoutWire", calc::kSecondaryWinding, noTripleWire, t.afterPage3));
  // Below and above the critical AC input, below any valley, and no number.
  for (const auto& [name, vac] :
       {std::pair{"OperatingPointContinuous", "88"}, std::pair{"OperatingPointDiscontinuous", "230"},
        std::pair{"OperatingPointRetype", "1"}, std::pair{"OperatingPointNotANumber", "-"}}) {
    OwnedTexts<L> texts = t.page4;
    texts[L::Vac] = vac;
    cases.push_back(Case(name, calc::kOperatingPoint, texts, t.afterPage3));
  }
  cases.push_back(Case("Losses", calc::kLosses, t.page4, t.afterPage4));
  return cases;
}

// Values a field may hold, each unlike the typical ones.
std::vector<std::function<void(DesignState&, std::size_t)>> Changes() {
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

class RecordNotingTest : public ::testing::TestWithParam<NotingCase> {};

TEST_P(RecordNotingTest, FieldsTheRunDidNotReadChangeNothingItGives) {
  const NotingCase& c = GetParam();
  const Seen base = c.run(c.start);
  for (std::size_t i = 0; i < kRecordFields; ++i) {
    if (base.reads >> i & 1) continue;
    for (const auto& change : Changes()) {
      DesignState other = c.start;
      change(other, i);
      if (Identical(other, c.start)) continue;
      EXPECT_EQ(c.run(other), base) << base.row << " reads field " << i << " without noting it";
    }
  }
}

// A run from the record it gave writes the same values again: the view
// notes each of these writes, though none changes the record.
TEST_P(RecordNotingTest, NotesWritesOfValuesTheRecordHolds) {
  const NotingCase& c = GetParam();
  const Seen first = c.run(c.start);
  if (first.failure || first.written == 0) return;
  const Seen again = c.run(first.after);
  EXPECT_EQ(again.written, first.written) << first.row;
  EXPECT_TRUE(Identical(again.after, first.after)) << first.row;
}

INSTANTIATE_TEST_SUITE_P(Calculations, RecordNotingTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

TEST(RecordNoting, EveryRowOfTheTableHasACase) {
  const auto cases = Cases();
  for (const CalcInfo* row : calc::kAll) {
    bool found = false;
    for (const NotingCase& c : cases) found = found || c.row == row;
    EXPECT_TRUE(found) << row->name << " has no case in " << __FILE__;
  }
}

// The paths a design seldom takes: each notes the fields it reads and
// writes there, and not those of the usual path.
struct PathRow {
  const char* name;  // of a case above
  RecordFields field;
  bool read;
  bool written;
};

void PrintTo(const PathRow& row, std::ostream* os) { *os << row.name; }

class RarePathTest : public ::testing::TestWithParam<PathRow> {};

TEST_P(RarePathTest, NotesWhatThePathTouches) {
  const PathRow& row = GetParam();
  for (const NotingCase& c : Cases()) {
    if (c.name != row.name) continue;
    const Seen seen = c.run(c.start);
    EXPECT_EQ((seen.reads & row.field) != 0, row.read) << row.name;
    EXPECT_EQ((seen.written & row.field) != 0, row.written) << row.name;
    return;
  }
  FAIL() << "no case " << row.name;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RarePathTest,
    ::testing::Values(
        // A frequency with a period sets it; one without leaves the last
        // period alone, neither read nor written.
        PathRow{"BulkVoltages", Fields(&D::Ts), false, true},
        PathRow{"BulkVoltagesWithoutPeriod", Fields(&D::Ts), false, false},
        // Without a valley the results keep what they held: not written.
        PathRow{"BulkVoltagesWithoutValley", Fields(&D::VsMax), false, false},
        PathRow{"BulkVoltagesWithoutValley", Fields(&D::CBulk), false, true},
        PathRow{"LoadElectricalParametersWithoutValleyAgain", Fields(&D::IoRated), false, false},
        // Only the discontinuous mode's duty rests on the inductance.
        PathRow{"OperatingPointContinuous", Fields(&D::Lpri), false, false},
        PathRow{"OperatingPointDiscontinuous", Fields(&D::Lpri), true, false},
        PathRow{"OperatingPointDiscontinuous", Fields(&D::VacCritical), true, false},
        // The turns ratio is the design's own, the limits' reads are page 1's.
        PathRow{"TransformerDesign", Fields(&D::N), false, true},
        PathRow{"RatioLimits", Fields(&D::VsMinSurge), true, false},
        PathRow{"SecondaryWindingWithoutWire", Fields(&D::Nsec), true, false},
        PathRow{"Losses", Fields(&D::Rsec), true, false}),
    [](const auto& info) { return std::string(info.param.name) + "_" + std::to_string(info.index); });

TEST(RecordFieldsTest, EachFieldHasItsOwnBit) {
  const DesignState& typical = Typical().afterPage4;
  for (std::size_t i = 0; i < kRecordFields; ++i) {
    DesignState changed = typical;
    for (const auto& change : Changes()) {
      change(changed, i);
      if (!Identical(changed, typical)) break;
    }
    const RecordFields bit = RecordFields{1} << i;
    EXPECT_FALSE(Identical(changed, typical, bit)) << i;
    EXPECT_TRUE(Identical(changed, typical, kEveryField & ~bit)) << i;
    DesignState copied = typical;
    CopyFields(copied, changed, bit);
    EXPECT_TRUE(Identical(copied, changed)) << i;
  }
  EXPECT_EQ(Fields(&DesignState::VacMin, &DesignState::DsecText), RecordFields{1} | RecordFields{1} << 44);
}

}  // namespace
}  // namespace corvane::flyback
