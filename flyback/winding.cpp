#include "flyback/winding.h"

#include <cstddef>

#include "core/checked_math.h"
#include "core/numeric_text.h"
#include "flyback/wire_tables.h"

namespace corvane::flyback {
namespace {

double Number(const std::string& text) { return RequireDouble(text); }

double Number(const BoxTexts& boxes, std::string_view box) { return Number(TextOf(boxes, box)); }

std::string TwoDecimals(double value) { return PatternText(Finite(value), Pattern::TwoDecimals); }

std::string Shortest(double value) { return ShortText(Finite(value)); }

// What tells the two windings apart: their boxes and their wire.
struct Winding {
  const char* turnsBox;
  const char* layersBox;
  const char* parallelBox;
  const char* turnsPerLayerBox;
  const char* pitchBox;
  const char* outerDiameterBox;
  const char* bareDiameterBox;
  const char* widthPerTurnBox;
  const char* windingWidthBox;
  const char* buildBox;
  const char* resistanceBox;
  const WireColumn& outerDiameter;
  const WireColumn& bareDiameter;
  const WireColumn& ohmPerMm;
};

const Winding kPrimary{
    kPriTurnsBox,         kPriLayersBox,           kPriParallelBox,        kPriTurnsPerLayerBox, kPriPitchBox,
    kPriOuterDiameterBox, kPriBareDiameterBox,     kPriWidthPerTurnBox,    kPriWindingWidthBox,  kPriBuildBox,
    kPriResistanceBox,    kInsulatedOuterDiameter, kInsulatedBareDiameter, kInsulatedOhmPerMm};

const Winding kSecondary{kSecTurnsBox,        kSecLayersBox,        kSecParallelBox,     kSecTurnsPerLayerBox,
                         kSecPitchBox,        kSecOuterDiameterBox, kSecBareDiameterBox, kSecWidthPerTurnBox,
                         kSecWindingWidthBox, kSecBuildBox,         kSecResistanceBox,   kTripleOuterDiameter,
                         kTripleBareDiameter, kTripleOhmPerMm};

// The texts a winding run writes, each kept as displayed for the steps after it.
class Writer {
 public:
  explicit Writer(CalcResult& result) : result_(result) {}
  std::string operator()(const char* box, std::string text) {
    result_.writes.push_back({box, text});
    return text;
  }

 private:
  CalcResult& result_;
};

// Everything after the turns per layer: the winding area, the pitch, the
// wire of the row, the width per turn, the winding width, the build and the
// resistance. Gives the resistance text. Each figure is computed from the
// texts already written, as the page shows them.
std::string SizeWinding(const Winding& w, const BoxTexts& boxes, const std::string& turnsPerLayer,
                        std::size_t row, Writer& write) {
  const double bobbinWidth = Number(boxes, kBobbinWidthBox);
  write(kWindingAreaBox, TwoDecimals(bobbinWidth * Number(boxes, kBobbinDepthBox)));
  write(w.pitchBox, TwoDecimals(Div(bobbinWidth, Number(turnsPerLayer))));

  const std::string outer = write(w.outerDiameterBox, ShortText(w.outerDiameter[row]));
  write(w.bareDiameterBox, ShortText(w.bareDiameter[row]));

  const std::string widthPerTurn =
      write(w.widthPerTurnBox, TwoDecimals(Number(outer) * Number(boxes, w.parallelBox)));
  write(w.windingWidthBox, Shortest(Number(turnsPerLayer) * Number(widthPerTurn)));
  write(w.buildBox, Shortest(Number(boxes, w.layersBox) * Number(outer)));

  // The resistance counts the turns of the turns box, not those of the
  // record: (MTL x turns) x ohm per mm, shared among the parallel wires.
  const double conductor = Finite(Number(boxes, kMeanTurnLengthBox) * Number(boxes, w.turnsBox));
  const double oneWire = Finite(conductor * w.ohmPerMm[row]);
  const MixedValue ohms = MixedValue::Double(oneWire) / MixedValue::Text(TextOf(boxes, w.parallelBox));
  return write(w.resistanceBox, TwoDecimals(ohms.toDouble()));
}

}  // namespace

BoxTexts WindingDefaults() {
  return {{kBobbinNameBox, "EE28"},     {kBobbinWidthBox, "7.8\r\n"},   {kWindingAreaBox, "0.75"},
          {kBobbinDepthBox, "3.6\r\n"}, {kMeanTurnLengthBox, "63\r\n"}, {kPriTurnsBox, "0"},
          {kPriLayersBox, "3"},         {kPriGaugeBox, "30"},           {kPriParallelBox, "1"},
          {kSecTurnsBox, "10"},         {kSecLayersBox, "3"},           {kSecGaugeBox, "29"},
          {kSecParallelBox, "1"}};
}

std::optional<CalcResult> CalcPrimaryWinding(const BoxTexts& boxes, const DesignState& state) {
  try {
    DesignState s = state;
    CalcResult r;
    Writer write(r);

    s.AwgPriText = MixedValue::Text(TextOf(boxes, kPriGaugeBox));
    // The record's turns over the layers, both texts taken as numbers.
    const MixedValue perLayer = s.NpriText / MixedValue::Text(TextOf(boxes, kPriLayersBox));
    const std::string turnsPerLayer = write(kPrimary.turnsPerLayerBox, TwoDecimals(perLayer.toDouble()));
    const std::size_t row = PrimaryWireRow(s.AwgPriText);
    s.RpriText = MixedValue::Text(SizeWinding(kPrimary, boxes, turnsPerLayer, row, write));

    r.state = s;
    return r;
  } catch (const CalculationFailure&) {
    return std::nullopt;
  }
}

std::optional<SecondaryWindingResult> CalcSecondaryWinding(const BoxTexts& boxes, const DesignState& state) {
  try {
    DesignState s = state;
    CalcResult r;
    Writer write(r);

    s.AwgSec = RequireSingle(TextOf(boxes, kSecGaugeBox));
    const double perLayer = Div(static_cast<double>(s.Nsec), Number(boxes, kSecLayersBox));
    const std::string turnsPerLayer = write(kSecondary.turnsPerLayerBox, TwoDecimals(perLayer));
    const std::size_t row = SecondaryWireRow(s.AwgSec);
    s.Rsec = RequireSingle(SizeWinding(kSecondary, boxes, turnsPerLayer, row, write));

    // Only the outer diameter tells whether the gauge is offered: AWG 33 and
    // 34 have a bare diameter and a resistance and are still refused.
    const bool unavailable = Number(*r.textOf(kSecOuterDiameterBox)) == 0;

    r.state = s;
    return SecondaryWindingResult{std::move(r), unavailable};
  } catch (const CalculationFailure&) {
    return std::nullopt;
  }
}

}  // namespace corvane::flyback
