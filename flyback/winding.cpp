#include "flyback/winding.h"

#include <cstddef>
#include <utility>

#include "core/checked_math.h"
#include "core/numeric_text.h"
#include "flyback/wire_tables.h"

namespace corvane::flyback::winding {
namespace {

using Reader = FieldReader<Field, kFields.size()>;
using D = DesignState;

double Number(const std::string& text) { return RequireDouble(text); }

std::string TwoDecimals(double value) { return PatternText(Finite(value), Pattern::TwoDecimals); }

std::string Shortest(double value) { return ShortText(Finite(value)); }

// What tells the two windings apart: their boxes and their wire.
struct Winding {
  Field turns;
  Field layers;
  Field parallel;
  Field turnsPerLayer;
  Field pitch;
  Field outerDiameter;
  Field bareDiameter;
  Field widthPerTurn;
  Field windingWidth;
  Field build;
  Field resistance;
  const WireColumn& outerDiameterColumn;
  const WireColumn& bareDiameterColumn;
  const WireColumn& ohmPerMmColumn;
};

// clang-format off
const Winding kPrimary{Field::PriTurns, Field::PriLayers, Field::PriParallel, Field::PriTurnsPerLayer,
                       Field::PriPitch, Field::PriOuterDiameter, Field::PriBareDiameter, Field::PriWidthPerTurn,
                       Field::PriWindingWidth, Field::PriBuild, Field::PriResistance,
                       kInsulatedOuterDiameter, kInsulatedBareDiameter, kInsulatedOhmPerMm};
const Winding kSecondary{Field::SecTurns, Field::SecLayers, Field::SecParallel, Field::SecTurnsPerLayer,
                         Field::SecPitch, Field::SecOuterDiameter, Field::SecBareDiameter, Field::SecWidthPerTurn,
                         Field::SecWindingWidth, Field::SecBuild, Field::SecResistance,
                         kTripleOuterDiameter, kTripleBareDiameter, kTripleOhmPerMm};
// clang-format on

// The row of the gauge in the wire tables; a gauge outside them is the
// failure of its box.
template <class Lookup>
std::size_t Row(const Reader& in, Field gauge, Lookup lookup) {
  try {
    return lookup();
  } catch (const CalculationFailure& e) {
    throw FieldFailure(e.reason(), in.desc(gauge));
  }
}

// The texts a winding run writes, each kept as displayed for the steps after it.
class Writer {
 public:
  explicit Writer(Result& result) : result_(result) {}
  std::string operator()(Field field, std::string text) {
    result_.writes.push_back({field, text});
    return text;
  }

 private:
  Result& result_;
};

// Everything after the turns per layer: the winding area, the pitch, the
// wire of the row, the width per turn, the winding width, the build and the
// resistance. Gives the resistance text. Each figure is computed from the
// texts already written, as the page shows them.
std::string SizeWinding(const Winding& w, const Reader& in, const std::string& turnsPerLayer, std::size_t row,
                        Writer& write) {
  const double bobbinWidth = in.number(Field::BobbinWidth);
  write(Field::WindingArea, TwoDecimals(bobbinWidth * in.number(Field::BobbinDepth)));
  write(w.pitch, TwoDecimals(Div(bobbinWidth, Number(turnsPerLayer))));

  const std::string outer = write(w.outerDiameter, ShortText(w.outerDiameterColumn[row]));
  write(w.bareDiameter, ShortText(w.bareDiameterColumn[row]));

  const std::string widthPerTurn = write(w.widthPerTurn, TwoDecimals(Number(outer) * in.number(w.parallel)));
  write(w.windingWidth, Shortest(Number(turnsPerLayer) * Number(widthPerTurn)));
  write(w.build, Shortest(in.number(w.layers) * Number(outer)));

  // The resistance counts the turns of the turns box, not those of the
  // record: (MTL x turns) x ohm per mm, shared among the parallel wires.
  const double conductor = Finite(in.number(Field::MeanTurnLength) * in.number(w.turns));
  const double oneWire = Finite(conductor * w.ohmPerMmColumn[row]);
  const MixedValue ohms = MixedValue::Double(oneWire) / MixedValue::Text(std::string(in.text(w.parallel)));
  return write(w.resistance, TwoDecimals(ohms.toDouble()));
}

}  // namespace

Outcome<Result> CalcPrimaryWinding(const Texts& texts, RecordView& s) {
  try {
    const Reader in(texts, kFields);
    Result r;
    Writer write(r);

    s.set(&D::AwgPriText, MixedValue::Text(std::string(in.text(Field::PriGauge))));
    // The record's turns over the layers, both texts taken as numbers.
    const MixedValue perLayer = s[&D::NpriText] / MixedValue::Text(std::string(in.text(Field::PriLayers)));
    const std::string turnsPerLayer = write(kPrimary.turnsPerLayer, TwoDecimals(perLayer.toDouble()));
    const std::size_t row = Row(in, Field::PriGauge, [&] { return PrimaryWireRow(s[&D::AwgPriText]); });
    s.set(&D::RpriText, MixedValue::Text(SizeWinding(kPrimary, in, turnsPerLayer, row, write)));

    return r;
  } catch (const CalculationFailure& e) {
    return FailureOf(e);
  }
}

Outcome<SecondaryWindingResult> CalcSecondaryWinding(const Texts& texts, RecordView& s) {
  try {
    const Reader in(texts, kFields);
    Result r;
    Writer write(r);

    s.set(&D::AwgSec, in.single(Field::SecGauge));
    const double perLayer = Div(static_cast<double>(s[&D::Nsec]), in.number(Field::SecLayers));
    const std::string turnsPerLayer = write(kSecondary.turnsPerLayer, TwoDecimals(perLayer));
    const std::size_t row = Row(in, Field::SecGauge, [&] { return SecondaryWireRow(s[&D::AwgSec]); });
    s.set(&D::Rsec, RequireSingle(SizeWinding(kSecondary, in, turnsPerLayer, row, write)));

    // Only the outer diameter tells whether the gauge is offered: AWG 33 and
    // 34 have a bare diameter and a resistance and are still refused.
    const bool unavailable = Number(*r.textOf(Field::SecOuterDiameter)) == 0;

    return SecondaryWindingResult{std::move(r), unavailable};
  } catch (const CalculationFailure& e) {
    return FailureOf(e);
  }
}

FitVerdict FitTest(const Texts& texts) {
  try {
    for (const FitCheck& c : kFitChecks) {
      const double room = LeadingValue(texts[c.available]);
      double used = 0;
      if (c.strict) {
        const auto v = ToDouble(texts[c.used]);
        if (!v) return {};
        used = *v;
      } else {
        used = LeadingValue(texts[c.used]);
      }
      if (c.alsoUsed != kNoField) used += LeadingValue(texts[c.alsoUsed]);
      if (room < used) return {false, c.message};
    }
  } catch (const CalculationFailure&) {
    // A bobbin figure beyond the range of a double cannot be compared.
    return {};
  }
  return {true, nullptr};
}

}  // namespace corvane::flyback::winding
