/*
 * Works out the physical figures of a flyback design and compares them with limits and with the
 * wizard's own results. Builder turns the record, the pages and the settings into values in base
 * units, each either a number or a reason code, and run() derives figure after figure from them:
 * operating points, flux and gap, core loss, windings, hot spot, losses, clamp, stresses and
 * bobbin fit. A missing input does not stop the run; its reason travels into the figures that
 * depend on it. Checks and notes read finished figures, so they come last. Analysis then turns the
 * stored numbers and codes into texts.
 */
#include "flyback/analysis.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "core/numeric_text.h"
#include "core/shortest_number.h"
#include "core/utf8.h"
#include "flyback/electrical.h"
#include "flyback/wire_tables.h"

namespace corvane::flyback::analysis {
namespace {

using physics::Mode;
using physics::Spectrum;
using physics::Waveform;

// The reasons without a number or a name in them; the others are texts of
// the analysis, from kFirstDynamic on.
enum Why : std::uint8_t {
  kAvailable = 0,
  kNoRecord,
  kPage2,
  kPage3,
  kPage4,
  kNoCoreVolume,
  kNoCoreSurface,
  kNoSurfaceData,
  kNoMaterial,
  kNoWaveform,
  kZeroSwing,
  kNegativeLossFactor,
  kNoGap,
  kClampRatio,
  kNoTripleWire,
  kRunaway,
  kNotConverged,
  // Must stay last, as its value is the size of kWhyTexts. A new reason goes before it, with its
  // text at the same position in that table; a forgotten text would leave a null pointer at the
  // table's end.
  kWhyCount,
};
// Codes from here on index the analysis's own texts: 64 is the first, 66 the third. The unused
// codes below leave room for more fixed reasons without moving these.
constexpr std::uint8_t kFirstDynamic = 64;
// The temperature of the catalogue's loss density the iteration scales from.
constexpr double kReferenceTemperature = 100;
// How far below the Curie temperature the thermal estimate may go, K.
constexpr double kBelowCurie = 0.01;
// Keeps the two ranges apart; if they overlapped, reasonText() would answer a dynamic code with a
// fixed text.
static_assert(kWhyCount <= kFirstDynamic);

constexpr std::array<const char*, kWhyCount> kWhyTexts = {
    "",
    "no design record",
    "page 2 was not reached",
    "page 3 was not reached",
    "page 4 was not reached",
    "no core is chosen: the core loss needs its volume",
    "no core is chosen: the temperature rise needs its surface area",
    "the core gives no surface area",
    "no core material is chosen",
    "no waveform at this operating point: the power, the current, the inductance, the period and the turns "
    "ratio must all be positive",
    "the flux swing is zero: there is no core loss to estimate",
    "the material's temperature fit gives no positive loss at the core temperature",
    "no positive gap gives the inductance: the ungapped core has less",
    "clamp_ratio must be above 1: the clamp voltage must exceed the reflected voltage",
    "the secondary gauge has no triple-insulated wire",
    "no thermal balance below 400 °C: the losses grow faster with temperature than the surface sheds them",
    "the thermal estimate did not settle within its iterations",
};

// A value, or why there is none.
struct Val {
  double v = 0;
  std::uint8_t why = kAvailable;
  bool ok() const { return why == kAvailable; }
};
Val Ok(double v) { return {v, kAvailable}; }
// The value beside a reason is 0, so callers may form sums and products before looking at the
// reasons; When() then drops the result.
Val Miss(std::uint8_t why) { return {0, why}; }

// The first reason among the values, kAvailable when all are.
template <class... V>
std::uint8_t FirstWhy(const V&... values) {
  // The fold runs from left to right and keeps the first reason, so the order of the arguments
  // decides which of several causes the reader is told.
  std::uint8_t why = kAvailable;
  ((why = why != kAvailable ? why : values.why), ...);
  return why;
}

// `value` when every other value is available, else the first reason.
template <class... V>
Val When(double value, const V&... inputs) {
  // `value` has been computed by the caller before this test, so an expression that dereferences
  // something optional needs its own guard at the call. When(0, ...) is used for the joined reason
  // alone.
  const std::uint8_t why = FirstWhy(inputs...);
  return why == kAvailable ? Ok(value) : Miss(why);
}

// The thermal and loss figures of one temperature.
struct Winding {
  Val rdcBase;  // Ω per unit resistivity ratio: length/(parallel·area)
  double bare = 0, outer = 0, parallel = 0, layers = 0, turns = 0, conductorsPerLayer = 0, length = 0;
  // On a miss `bare` and `outer` may already be filled while `turns` and `length` are still 0, so
  // the other members count only when this is available.
  Val ok;  // all of the above available
  // Left empty by windingOf(); run() fills it and `rms` from page 4's waveform, if there is one.
  Spectrum spectrum;
  double rms = 0;
};

// One winding at one temperature. The zeros of a default one stand in where the winding has no
// usable geometry; the figures made from them are then dropped for the winding's reason.
struct WindingAt {
  double rdc = 0, fr = 0, loss = 0, skinDepth = 0;
};

}  // namespace

// Good for one run(), which moves the result out. It keeps a reference to the input, so the input
// must outlive it.
class Builder {
 public:
  explicit Builder(const Input& in) : in_(in) {}
  Analysis run();

 private:
  // Stores a reason text and returns its code, 64 for the first. Codes are one byte: 191 texts
  // fit, and beyond that the text is dropped for a fixed code. Equal texts are not merged.
  std::uint8_t dynamic(std::string text) {
    if (out_.reasons_.size() >= 255u - kFirstDynamic)
      return kNotConverged;  // never reached: a few per design
    out_.reasons_.push_back(std::move(text));
    return static_cast<std::uint8_t>(kFirstDynamic + out_.reasons_.size() - 1);
  }
  void set(Quantity q, Val v) {
    Figure& f = out_.figures_[static_cast<std::size_t>(q)];
    // An overflow or a NaN becomes a reason of its own, so a figure stored as available is finite
    // and the checks can compare it directly.
    if (v.ok() && !std::isfinite(v.v)) v = Miss(dynamic(std::string(Describe(q).key) + " is out of range"));
    f.value = v.ok() ? v.v : 0;
    f.reason = v.why;
  }
  Val number(std::string_view text, const char* key) {
    if (const auto v = ReadNumber(text)) return Ok(*v);
    return Miss(dynamic(std::string(key) + " text " + QuotedForMessage(text) + " is not a number"));
  }
  // A number above zero; `what` names it in the reason.
  Val positive(Val v, const char* what) {
    // An earlier reason passes through unchanged, so the reader sees the first cause and not its
    // consequence.
    if (!v.ok()) return v;
    // Infinity and NaN are refused along with zero and negatives; ShortFigure() shows them as "?"
    // in the reason.
    if (std::isfinite(v.v) && v.v > 0) return v;
    return Miss(dynamic(std::string(what) + " is " + ShortFigure(v.v) + ": it must be above zero"));
  }
  // `page` is a reason code, not a page number: kAvailable when the value needs no page or its
  // page was reached. Otherwise the record's field is not looked at, and the reader is told of the
  // page instead of a value that is not above zero.
  Val recordPositive(float v, const char* what, std::uint8_t page) {
    if (page != kAvailable) return Miss(page);
    return positive(Ok(v), what);
  }
  // A null view means the page was not reached, and `missing` is the reason for that. The text
  // must read as a number but may be zero or negative; callers that need more wrap this in
  // positive().
  template <class F>
  Val pageNumber(const TextView<F>* view, F field, std::uint8_t missing) {
    if (!view) return Miss(missing);
    return number((*view)[field], Describe(field).key);
  }
  Val settingNumber(Setting s) {
    const SettingDesc& d = kSettings[static_cast<std::size_t>(s)];
    return number(in_.settings[static_cast<std::size_t>(s)], d.key);
  }

  // `vdc` can be available while `why` is not: the bulk voltage was found, but no waveform solves
  // the operating point.
  struct Point {
    std::optional<Waveform> wave;
    Val vdc;
    Val why;  // available when the waveform is
  };
  Point pointAt(Val vac, Val power, Val current);
  void setWaveform(const Point& p, Quantity vdc, Quantity mode, Quantity d, Quantity d2, Quantity ipk,
                   Quantity iv, Quantity iave, Quantity irms, Quantity ispk, Quantity isv, Quantity isave,
                   Quantity isrms, Quantity icout);

  Winding windingOf(bool primary);
  WindingAt windingAt(const Winding& w, double celsius) const;
  std::optional<double> coreLossAt(double celsius) const;
  // A parabola in °C whose linear term is subtracted. With ct2 0.0001, ct1 0.02 and ct0 2 it gives
  // 1 − 2 + 2 = 1 at 100 °C. slopeAt() in run() holds its derivative by hand and must change with
  // it.
  static double TemperatureFactorOf(const catalogue::raw::SteinmetzRange& r, double celsius) {
    return r.ct2 * celsius * celsius - r.ct1 * celsius + r.ct0;
  }

  void checks();
  void notes();
  void checkAbove(Check c, Quantity value, Val limit);

  const Input& in_;
  Analysis out_;

  // What several parts share.
  Val frequency_, lp_, ae_, np_, ns_, ratio_, vo_, vd_, eta_;
  Val bw_, depth_, mtl_;
  Val insulation_, clampRatio_, jLimit_, ambient_;
  physics::WindingOrder order_ = physics::WindingOrder::PrimarySecondary;
  Val orderOk_;
  Point page4_, low_, surge_;
  Winding pri_, sec_;
  Val coreLossBase_;  // W at a temperature factor of 1
  const catalogue::raw::SteinmetzRange* range_ = nullptr;
  double waveformFactor_ = 1;  // the iGSE's loss over that of a sine of the same peak
  // Why the core loss cannot be given at a temperature the thermal iteration reached.
  std::uint8_t coreRefusal(double celsius) {
    // Asked after coreLossAt() gave nothing. If the catalogue refuses too, its reason is used; if
    // it does give a density, the temperature factor was what failed. Needs a material.
    const auto pv = in_.material->CoreLossDensity(frequency_.v, out_.figure(Quantity::BAc).value, celsius);
    return pv ? std::uint8_t{kNegativeLossFactor} : dynamic(pv.refusal().reason);
  }
  Val widthNeed_, depthNeed_;
  bool thermalRunaway_ = false;
};

Builder::Point Builder::pointAt(Val vac, Val power, Val current) {
  Point p;
  const DesignState& s = *in_.state;
  // Tested before anything is computed, as the divisions below need an efficiency and a frequency
  // above zero.
  const std::uint8_t why = FirstWhy(vac, power, current, lp_, frequency_, ratio_, eta_);
  if (why != kAvailable) {
    p.vdc = p.why = Miss(why);
    return p;
  }
  double square = 0;
  // ValleySquare() works on the record's own fields and reports failure by throwing; caught here,
  // it costs this operating point only and not the whole analysis.
  try {
    square = electrical::ValleySquare(vac.v, power.v, s);
  } catch (const CalculationFailure&) {
    p.vdc = p.why =
        Miss(dynamic("no bulk voltage: the capacitance, the efficiency and the line frequency must "
                     "not be zero"));
    return p;
  }
  // Written as a negation so that a NaN is refused as well. It also keeps the square root below
  // real.
  if (!(square > 0)) {
    p.vdc = p.why = Miss(dynamic("Vac " + ShortFigure(vac.v) + " V gives no real bulk voltage at " +
                                 ShortFigure(power.v) + " W"));
    return p;
  }
  p.vdc = Ok(std::sqrt(square));
  physics::OperatingPoint op;
  op.vdc = p.vdc.v;
  // The converter draws the output power over the efficiency: 65 W at 0.85 is 76.5 W.
  op.inputPower = power.v / eta_.v;
  op.outputCurrent = current.v;
  op.inductance = lp_.v;
  // In seconds, as the frequency is in Hz by now: 65 kHz gives 15.4 µs.
  op.period = 1 / frequency_.v;
  op.ratio = ratio_.v;
  p.wave = physics::SolveWaveform(op);
  p.why = p.wave ? Ok(0) : Miss(kNoWaveform);
  return p;
}

// Stores one operating point under the quantities given. Quantity::Count stands for a figure the
// point does not report and is skipped, except for `vdc`, which must be a real quantity. The bulk
// voltage keeps its own reason and so survives a missing waveform.
void Builder::setWaveform(const Point& p, Quantity vdc, Quantity mode, Quantity d, Quantity d2, Quantity ipk,
                          Quantity iv, Quantity iave, Quantity irms, Quantity ispk, Quantity isv,
                          Quantity isave, Quantity isrms, Quantity icout) {
  set(vdc, p.vdc);
  const Waveform* w = p.wave ? &*p.wave : nullptr;
  auto put = [&](Quantity q, double Waveform::*member) {
    if (q == Quantity::Count) return;
    set(q, w ? Ok(w->*member) : p.why);
  };
  // Kept as a number, 1 for DCM and 0 for CCM, which ModeText() and the mode note rely on.
  if (mode != Quantity::Count) set(mode, w ? Ok(w->mode == Mode::Dcm ? 1 : 0) : p.why);
  put(d, &Waveform::d);
  put(d2, &Waveform::d2);
  put(ipk, &Waveform::priPeak);
  put(iv, &Waveform::priValley);
  put(iave, &Waveform::priAverage);
  put(irms, &Waveform::priRms);
  put(ispk, &Waveform::secPeak);
  put(isv, &Waveform::secValley);
  put(isave, &Waveform::secAverage);
  put(isrms, &Waveform::secRms);
  put(icout, &Waveform::outputCapacitorRms);
}

// Gathers what does not depend on temperature, with lengths in metres. Each input keeps its own
// reason until they are joined at the end, so one bad box is named precisely.
Winding Builder::windingOf(bool primary) {
  Winding w;
  const auto* page = in_.winding;
  using WF = winding::Field;
  const Val turns = primary ? np_ : ns_;
  const Val layers = pageNumber(page, primary ? WF::PriLayers : WF::SecLayers, kPage3);
  const Val parallel = positive(pageNumber(page, primary ? WF::PriParallel : WF::SecParallel, kPage3),
                                primary ? "pri_parallel" : "sec_parallel");
  Val diameters = page ? Ok(0) : Miss(kPage3);
  if (page) {
    try {
      if (primary) {
        // The wire tables are in mm. The row lookup throws for a gauge outside the table, which
        // the handler below turns into a reason.
        const std::size_t row = PrimaryWireRow(MixedValue::Text(std::string((*page)[WF::PriGauge])));
        w.bare = kInsulatedBareDiameter[row] * 1e-3;
        w.outer = kInsulatedOuterDiameter[row] * 1e-3;
      } else {
        const auto gauge = ToSingle((*page)[WF::SecGauge]);
        if (!gauge) {
          diameters = number((*page)[WF::SecGauge], winding::Describe(WF::SecGauge).key);
        } else {
          const std::size_t row = SecondaryWireRow(*gauge);
          w.bare = kTripleBareDiameter[row] * 1e-3;
          w.outer = kTripleOuterDiameter[row] * 1e-3;
          // A zero in the table marks a gauge with no such wire. It has to stop here, because the
          // resistance and the current density divide by the wire's area.
          if (w.outer == 0 || w.bare == 0) diameters = Miss(kNoTripleWire);
        }
      }
    } catch (const CalculationFailure&) {
      const WF gauge = primary ? WF::PriGauge : WF::SecGauge;
      diameters =
          Miss(dynamic(std::string(winding::Describe(gauge).key) + " " + QuotedForMessage((*page)[gauge]) +
                       " is not a gauge of the wire table (AWG 10 to 41)"));
    }
  }
  Val layersOk = layers;
  // A fraction above one, such as 1.5 layers, is accepted. Below one is refused, and so is a NaN,
  // as the test is negated.
  if (layers.ok() && !(layers.v >= 1)) {
    layersOk = Miss(dynamic(std::string(primary ? "pri_layers" : "sec_layers") + " " + ShortFigure(layers.v) +
                            " is below one layer"));
  }
  // Also covers the mean turn length, the bobbin width and the frequency, so windingAt() can use
  // them unasked once `ok` is available.
  w.ok = When(0, turns, layersOk, parallel, diameters, mtl_, bw_, frequency_);
  if (!w.ok.ok()) return w;
  w.turns = turns.v;
  w.layers = layers.v;
  w.parallel = parallel.v;
  // Parallel wires lie side by side in a layer: 36 turns in 3 layers with 2 wires in parallel put
  // 24 conductors in each.
  w.conductorsPerLayer = turns.v / layers.v * parallel.v;
  // The length of one strand. The parallel count is handed to the resistance separately and must
  // not be worked in here.
  w.length = mtl_.v * turns.v;
  return w;
}

// Temperature acts through the resistivity, which sets the DC resistance and the skin depth, and
// through the latter the AC factor. Needs `w.ok` available. The loss means something only once the
// spectrum is filled; the resistance and skin depth do not need it.
WindingAt Builder::windingAt(const Winding& w, double celsius) const {
  WindingAt at;
  const double rho = physics::CopperResistivity(celsius);
  at.rdc = physics::WireResistance(rho, w.length, w.bare, w.parallel);
  at.skinDepth = physics::SkinDepth(rho, frequency_.v);
  const double delta = physics::RoundWireDelta(w.bare, at.skinDepth, w.conductorsPerLayer, bw_.v);
  at.fr = physics::WindingLossFactor(w.spectrum, delta, w.layers);
  at.loss = at.rdc * at.fr * w.spectrum.rmsSquared;
  return at;
}

// Called only once coreLossBase_ is available, which guarantees a material and a range. An empty
// result tells the thermal solver that there is no loss figure at this temperature.
std::optional<double> Builder::coreLossAt(double celsius) const {
  if (celsius >= in_.material->curie) return std::nullopt;
  const double factor = TemperatureFactorOf(*range_, celsius);
  if (!(factor > 0)) return std::nullopt;
  return coreLossBase_.v * factor;
}

Analysis Builder::run() {
  // Without a record nothing below can run, so each figure and each check gets the same reason and
  // the notes stay as they were made.
  if (!in_.state) {
    for (Figure& f : out_.figures_) f.reason = kNoRecord;
    for (CheckResult& c : out_.checks_) c.reason = kNoRecord;
    return std::move(out_);
  }
  const DesignState& s = *in_.state;
  const std::uint8_t page2 = in_.transformer ? kAvailable : kPage2;
  using TF = transformer::Field;
  using WF = winding::Field;
  using LF = loss::Field;

  // The settings.
  ambient_ = settingNumber(Setting::Ambient);
  {
    // The text must match one of the two names exactly. Any other blocks only what depends on the
    // order: the leakage, the clamp parts sized from it and the winding fit.
    const std::string_view order = in_.settings[static_cast<std::size_t>(Setting::WindingOrder)];
    if (order == kOrderPrimarySecondary) {
      order_ = physics::WindingOrder::PrimarySecondary;
      orderOk_ = Ok(0);
    } else if (order == kOrderInterleaved) {
      order_ = physics::WindingOrder::Interleaved;
      orderOk_ = Ok(0);
    } else {
      orderOk_ = Miss(dynamic("winding_order " + QuotedForMessage(order) + " is neither " +
                              kOrderPrimarySecondary + " nor " + kOrderInterleaved));
    }
  }
  insulation_ = settingNumber(Setting::Insulation);
  if (insulation_.ok()) {
    // Zero is allowed, for windings without a layer between them; a negative value or a NaN is
    // not.
    if (!(insulation_.v >= 0)) {
      insulation_ = Miss(dynamic("insulation " + ShortFigure(insulation_.v) + " mm is below zero"));
    } else {
      insulation_.v *= 1e-3;
    }
  }
  clampRatio_ = settingNumber(Setting::ClampRatio);
  // Strictly above 1, since at 1 the clamp voltage would equal the reflected voltage.
  if (clampRatio_.ok() && !(clampRatio_.v > 1)) clampRatio_ = Miss(kClampRatio);
  jLimit_ = positive(settingNumber(Setting::CurrentDensityLimit), "j_limit");

  // The record and the pages.
  frequency_ = recordPositive(s.Fsw, "fsw", kAvailable);
  // Scaling follows the test, here and below, so that a reason quotes the number in the unit the
  // designer used. From here on values are in base units: an fsw of 65 becomes 65000.
  if (frequency_.ok()) frequency_.v *= 1e3;
  eta_ = recordPositive(s.Efficiency, "efficiency", kAvailable);
  vo_ = recordPositive(s.VoRated, "vo_rated", kAvailable);
  lp_ = recordPositive(s.Lpri, "lpri", page2);
  if (lp_.ok()) lp_.v *= 1e-3;
  ae_ = recordPositive(s.Ae, "ae", page2);
  if (ae_.ok()) ae_.v *= 1e-6;
  // Only has to be a number: a drop of 0 is accepted, unlike the record values around it.
  vd_ = pageNumber(in_.transformer, TF::RectifierDrop, kPage2);
  // Page 3's boxes win when that page exists. With page 2's turns alone, the flux, the gap and the
  // ratio can already be given, while the windings still miss page 3.
  if (in_.winding) {
    np_ = positive(pageNumber(in_.winding, WF::PriTurns, kPage3), "np");
    ns_ = positive(pageNumber(in_.winding, WF::SecTurns, kPage3), "ns");
  } else if (page2 == kAvailable) {
    // The turns page 2 chose, until page 3 takes them into its boxes.
    np_ = positive(number(s.NpriText.displayText(), "npri"), "npri");
    ns_ = recordPositive(s.Nsec, "nsec", kAvailable);
  } else {
    np_ = ns_ = Miss(kPage2);
  }
  // Primary over secondary turns, 60 to 10 giving 6. The guard avoids dividing by the 0 of a
  // missing count.
  ratio_ = When(np_.ok() && ns_.ok() ? np_.v / ns_.v : 0, np_, ns_);
  bw_ = positive(pageNumber(in_.winding, WF::BobbinWidth, kPage3), "bw");
  if (bw_.ok()) bw_.v *= 1e-3;
  depth_ = positive(pageNumber(in_.winding, WF::BobbinDepth, kPage3), "h");
  if (depth_.ok()) depth_.v *= 1e-3;
  mtl_ = positive(pageNumber(in_.winding, WF::MeanTurnLength, kPage3), "mtl");
  if (mtl_.ok()) mtl_.v *= 1e-3;

  // The three operating points.
  const Val vac = pageNumber(in_.loss, LF::Vac, kPage4);
  // Taken without a test of its own: a voltage too low for the load is refused in pointAt().
  const Val vacMin = Ok(s.VacMin);
  const Val po = recordPositive(s.PoRated, "po_rated", kAvailable);
  const Val io = recordPositive(s.IoRated, "io_rated", kAvailable);
  const Val poSurge = recordPositive(s.PoSurge, "po_surge", kAvailable);
  const Val ioSurge = recordPositive(s.IoSurge, "io_surge", kAvailable);
  // Rated load at page 4's input, rated load at the lowest input, surge load at the lowest input.
  // The last two do not need page 4 and can be there before it is.
  page4_ = pointAt(vac, po, io);
  low_ = pointAt(vacMin, po, io);
  surge_ = pointAt(vacMin, poSurge, ioSurge);
  out_.waveform_ = page4_.wave;
  constexpr Quantity kNone = Quantity::Count;
  using Q = Quantity;
  setWaveform(page4_, Q::PhysVdc, Q::PhysMode, Q::PhysDPri, Q::PhysDReset, Q::PhysIPriPeak, Q::PhysIPriValley,
              Q::PhysIPriAve, Q::PhysIPriRms, Q::PhysISecPeak, Q::PhysISecValley, Q::PhysISecAve,
              Q::PhysISecRms, Q::PhysICoutRms);
  setWaveform(low_, Q::PhysLowVdc, Q::PhysLowMode, Q::PhysLowDPri, Q::PhysLowDReset, Q::PhysLowIPriPeak,
              kNone, kNone, Q::PhysLowIPriRms, Q::PhysLowISecPeak, kNone, kNone, Q::PhysLowISecRms, kNone);
  setWaveform(surge_, Q::PhysSurgeVdc, kNone, Q::PhysSurgeDPri, kNone, Q::PhysSurgeIPriPeak, kNone, kNone,
              kNone, kNone, kNone, kNone, kNone, kNone);

  // Flux, inductance factor and gap.
  const Val turnsArea = When(np_.v * ae_.v, np_, ae_);
  set(Q::BPeak,
      When(surge_.wave ? lp_.v * surge_.wave->priPeak / turnsArea.v : 0, lp_, turnsArea, surge_.why));
  // Half the ripple's flux, since the swing is peak to peak and the loss data take the amplitude:
  // 0.5 mH, 1.2 A of ripple and 60 turns on 100 mm² give 0.05 T. It belongs to page 4's operating
  // point, while the peak flux above is that of the surge.
  const Val bAc = When(page4_.wave ? lp_.v * page4_.wave->rippleCurrent / (2 * turnsArea.v) : 0, lp_,
                       turnsArea, page4_.why);
  set(Q::BAc, bAc);
  const catalogue::Material* material = in_.material;
  const catalogue::Shape* core = in_.core;
  const Val bSat =
      material ? positive(Ok(material->bsat_100), "the material's Bsat at 100 °C") : Miss(kNoMaterial);
  set(Q::BSat, bSat);
  set(Q::AlValue, When(np_.ok() ? lp_.v / (np_.v * np_.v) * 1e9 : 0, lp_, np_));
  {
    // The core's own window comes first, then the bobbin width of page 3, then 0. Core and
    // material are optional for the gap: what is not known goes in as 0, and only the inductance,
    // the turns and the area can block it.
    const double windowHeight = core && core->window.height > 0 ? core->window.height : bw_.ok() ? bw_.v : 0;
    const double le = core ? core->le : 0;
    const double mu = material ? material->mu_initial : 0;
    const std::uint8_t why = FirstWhy(lp_, np_, ae_);
    std::optional<physics::Gap> gap;
    if (why == kAvailable) gap = physics::GapFor(lp_.v, np_.v, ae_.v, le, mu, windowHeight);
    const Val g = why != kAvailable ? Miss(why) : gap ? Ok(gap->length) : Miss(kNoGap);
    set(Q::GapPhys, g);
    set(Q::FringingFactor, When(gap ? gap->fringing : 0, g));
  }

  // Core loss: the catalogue's loss density of a sine of the same peak AC
  // flux at 100 °C, times the iGSE's factor of the waveform, times Ve. In
  // the thermal iteration it follows the range's temperature factor; the
  // figure at the core's temperature is the catalogue's again.
  {
    Val base = core ? (core->ve > 0 ? Ok(core->ve) : Miss(dynamic("the core gives no volume")))
                    : Miss(kNoCoreVolume);
    if (!material) base = Miss(FirstWhy(base, Miss(kNoMaterial)));
    // From here `base` carries a reason and a 0, no longer the volume, which is read from the core
    // again when the loss is formed.
    base = Miss(FirstWhy(base, frequency_, bAc, page4_.why));
    // Without a swing there is nothing to look up, so this gets its own reason before the
    // catalogue is asked.
    if (base.why == kAvailable && !(bAc.v > 0)) base = Miss(kZeroSwing);
    if (base.why == kAvailable) {
      range_ = material->RangeAt(frequency_.v);
      const auto reference = material->CoreLossDensity(frequency_.v, bAc.v, kReferenceTemperature);
      const double factor = range_ ? TemperatureFactorOf(*range_, kReferenceTemperature) : 0;
      // The factor is about to be a divisor, so it must be above zero even when the catalogue gave
      // a density.
      if (!reference || !range_ || !(factor > 0)) {
        base = Miss(
            dynamic(reference ? std::string(kWhyTexts[kNegativeLossFactor]) : reference.refusal().reason));
      } else {
        const Waveform& w = *page4_.wave;
        waveformFactor_ = physics::IgseWaveformFactor(range_->alpha, w.d, w.d2);
        // Dividing by the factor at 100 °C leaves the loss at a factor of 1, which coreLossAt()
        // multiplies by the factor of its own temperature. 80 kW/m³ at a factor of 0.8 becomes 100
        // kW/m³ before the waveform factor and the volume.
        base = Ok(*reference / factor * waveformFactor_ * core->ve);
      }
    }
    coreLossBase_ = base;
  }

  // Copper: each winding's geometry and the spectrum of its current.
  pri_ = windingOf(true);
  sec_ = windingOf(false);
  if (page4_.wave) {
    pri_.spectrum = physics::PrimarySpectrum(*page4_.wave);
    sec_.spectrum = physics::SecondarySpectrum(*page4_.wave);
    pri_.rms = page4_.wave->priRms;
    sec_.rms = page4_.wave->secRms;
  }
  // A winding's own `ok` covers geometry only and is enough for the resistance and the skin depth;
  // whatever depends on the current needs page 4's waveform too and uses these.
  const Val priOk = When(0, pri_.ok, page4_.why);
  const Val secOk = When(0, sec_.ok, page4_.why);

  // The temperature: the losses at the hot spot, iterated.
  Val thermalWhy = core ? (core->surface_area() > 0 ? Ok(0) : Miss(kNoSurfaceData)) : Miss(kNoCoreSurface);
  // The estimate needs the complete loss. If one part is missing no temperature is given, as a
  // partial sum would come out too cool.
  thermalWhy = When(0, thermalWhy, ambient_, coreLossBase_, priOk, secOk);
  // Stays at this value unless the iteration converges, so copper and core figures can still be
  // given without a thermal estimate.
  double celsius = kCopperWithoutEstimate;
  // The windings at the last temperature evaluated.
  WindingAt atPri, atSec;
  // NaN equals nothing, so if no temperature is ever evaluated the comparison further down makes
  // the windings be computed.
  double atTemperature = std::nan("");
  if (thermalWhy.ok()) {
    // From m² to cm²: 0.0045 becomes 45.
    const double area = core->surface_area() * 1e4;
    // Besides returning the sum it leaves both windings in `atPri` and `atSec`, which slopeAt()
    // and the figures below reuse. When the core loss fails, those keep their earlier state and
    // `atTemperature` with them.
    auto lossAt = [&](double t) -> std::optional<double> {
      const std::optional<double> coreLoss = coreLossAt(t);
      if (!coreLoss) return std::nullopt;
      atPri = windingAt(pri_, t);
      atSec = windingAt(sec_, t);
      atTemperature = t;
      return atPri.loss + atSec.loss + *coreLoss;
    };
    // dP/dT from the copper's resistivity and the core's temperature factor
    // (the AC factors' slow fall with temperature left out).
    auto slopeAt = [&](double t) {
      // Copper loss follows 1 + α(T − 20), so its relative slope is α over that term: an α of
      // 0.0039 gives about 0.3 % per kelvin at 100 °C. It uses the losses lossAt() left behind, so
      // the slope belongs to the temperature evaluated last.
      const double copper =
          (atPri.loss + atSec.loss) * physics::kCopperAlpha / (1 + physics::kCopperAlpha * (t - 20));
      const double core = coreLossBase_.v * (2 * range_->ct2 * t - range_->ct1);  // d(factor)/dT
      return copper + core;
    };
    // Below the material's Curie temperature, where its loss data hold.
    physics::ThermalLimits limits;
    // coreLossAt() refuses the Curie temperature itself, so the ceiling goes just below it. The
    // flag remembers which limit applied, for the wording of a runaway.
    const bool curieBelow = in_.material->curie - kBelowCurie < limits.ceiling;
    if (curieBelow) limits.ceiling = in_.material->curie - kBelowCurie;
    out_.thermal_ = physics::SolveThermal(ambient_.v, area, lossAt, limits, slopeAt);
    using S = physics::Thermal::Status;
    switch (out_.thermal_->status) {
      case S::Converged:
        celsius = out_.thermal_->hot;
        break;
      case S::Runaway:
        thermalWhy = Miss(curieBelow ? dynamic("no thermal balance below " + std::string(in_.material->name) +
                                               "'s Curie temperature of " + ShortFigure(in_.material->curie) +
                                               " °C: the losses outgrow what the surface sheds")
                                     : std::uint8_t{kRunaway});
        // Remembered apart from the reason, as checks() counts a runaway as a failure while the
        // other misses stay unevaluated.
        thermalRunaway_ = true;
        break;
      case S::NotConverged:
        thermalWhy = Miss(kNotConverged);
        break;
      case S::LossFailed:
        thermalWhy = Miss(coreRefusal(out_.thermal_->hot));
        break;
    }
  }
  set(Q::THot, When(celsius, thermalWhy));
  set(Q::TempRise, When(celsius - ambient_.v, thermalWhy));
  set(Q::TCopper, When(celsius, pri_.ok.ok() ? pri_.ok : sec_.ok));

  // The figures at that temperature.
  Val pCore = coreLossBase_;
  if (pCore.ok()) {
    const auto pv = in_.material->CoreLossDensity(frequency_.v, bAc.v, celsius);
    pCore = pv ? Ok(*pv * waveformFactor_ * core->ve) : Miss(dynamic(pv.refusal().reason));
  }
  set(Q::PCore, pCore);
  set(Q::PvCore, When(pCore.ok() ? pCore.v / core->ve : 0, pCore));

  Val pCuPri = priOk, pCuSec = secOk;
  {
    // The solver's last evaluation need not be at the temperature it returned. The windings are
    // then redone one by one, so a secondary without wire does not cost the primary its figures.
    if (atTemperature != celsius) {
      atPri = pri_.ok.ok() ? windingAt(pri_, celsius) : WindingAt{};
      atSec = sec_.ok.ok() ? windingAt(sec_, celsius) : WindingAt{};
    }
    set(Q::SkinDepth,
        When(atPri.skinDepth != 0 ? atPri.skinDepth : atSec.skinDepth, pri_.ok.ok() ? pri_.ok : sec_.ok));
    set(Q::RPriDc, When(atPri.rdc, pri_.ok));
    set(Q::RSecDc, When(atSec.rdc, sec_.ok));
    set(Q::FrPri, When(atPri.fr, priOk));
    set(Q::FrSec, When(atSec.fr, secOk));
    // In A/mm², over the bare copper of all parallel wires: 0.6 A rms in one 0.4 mm wire is 0.6 /
    // 0.126 = 4.8. The AC factor plays no part.
    auto density = [](const Winding& w) {
      return w.rms / (w.parallel * std::numbers::pi * w.bare * w.bare / 4) * 1e-6;
    };
    set(Q::JPri, When(priOk.ok() ? density(pri_) : 0, priOk));
    set(Q::JSec, When(secOk.ok() ? density(sec_) : 0, secOk));
    pCuPri = When(atPri.loss, priOk);
    pCuSec = When(atSec.loss, secOk);
    set(Q::PCuPri, pCuPri);
    set(Q::PCuSec, pCuSec);
  }
  const Val pTransformer = When(pCuPri.v + pCuSec.v + pCore.v, pCuPri, pCuSec, pCore);
  set(Q::PTransformer, pTransformer);
  const Val rds = pageNumber(in_.loss, LF::RdsOn, kPage4);
  const Val rsen = pageNumber(in_.loss, LF::Rsen, kPage4);
  // The MOSFET and the sense resistor both carry the primary current, so one squared rms value
  // serves both.
  const double rms2 = page4_.wave ? page4_.wave->priRms * page4_.wave->priRms : 0;
  const Val pMosfet = When(rds.v * rms2, rds, page4_.why);
  const Val pSense = When(rsen.v * rms2, rsen, page4_.why);
  set(Q::PMosfetPhys, pMosfet);
  set(Q::PSensePhys, pSense);
  set(Q::PTotalPhys, When(pTransformer.v + pMosfet.v + pSense.v, pTransformer, pMosfet, pSense));

  // Leakage, clamp and stresses.
  {
    const Val builds = When(0, pri_.ok, sec_.ok);
    // The insulated diameter counts here, 2 layers of 0.45 mm making 0.9 mm. Parallel wires widen
    // a layer and do not add height.
    const double buildPri = pri_.layers * pri_.outer, buildSec = sec_.layers * sec_.outer;
    const Val leak =
        When(builds.ok() && insulation_.ok()
                 ? physics::LeakageInductance(order_, np_.v, mtl_.v, bw_.v, buildPri, buildSec, insulation_.v)
                 : 0,
             builds, insulation_, orderOk_);
    set(Q::LLeak, leak);
    // A ratio of 6 with 19 V and a drop of 0.5 V reflects 117 V; a clamp ratio of 1.5 then puts
    // the clamp at 175.5 V.
    const Val vr = When(ratio_.v * (vo_.v + vd_.v), ratio_, vo_, vd_);
    set(Q::VReflected, vr);
    const Val vc = When(clampRatio_.v * vr.v, clampRatio_, vr);
    set(Q::VClamp, vc);
    std::optional<physics::Clamp> clamp;
    // Page 4's reason is among these, so the waveform can be dereferenced once they are all clear.
    const std::uint8_t why = FirstWhy(leak, vc, page4_.why, frequency_);
    if (why == kAvailable) {
      clamp = physics::RcdClamp(leak.v, page4_.wave->priPeak, frequency_.v, vc.v, vr.v, kClampRipple);
    }
    const Val c = why != kAvailable ? Miss(why) : clamp ? Ok(0) : Miss(kClampRatio);
    set(Q::PClamp, When(clamp ? clamp->power : 0, c));
    set(Q::RClamp, When(clamp ? clamp->resistance : 0, c));
    set(Q::CClamp, When(clamp ? clamp->capacitance : 0, c));
    // Serves both stresses. With 380 V, the clamp at 175.5 V makes 555.5 V at the drain, and a
    // ratio of 6 with 19 V out makes 380 / 6 + 19 = 82.3 V at the rectifier.
    const Val vsMax = recordPositive(s.VsMax, "vs_max", kAvailable);
    set(Q::VDsPeak, When(vsMax.v + vc.v, vsMax, vc));
    const Val vds = pageNumber(in_.transformer, TF::VdsMax, kPage2);
    const Val k1 = pageNumber(in_.transformer, TF::K1, kPage2);
    set(Q::VDsLimit, When(vds.v * k1.v, vds, k1));
    set(Q::VRectPiv, When(ratio_.ok() ? vo_.v + vsMax.v / ratio_.v : 0, vo_, vsMax, ratio_));
    const Val vdo = pageNumber(in_.transformer, TF::VdoMax, kPage2);
    const Val k2 = pageNumber(in_.transformer, TF::K2, kPage2);
    set(Q::VRectLimit, When(vdo.v * k2.v, vdo, k2));
  }

  // How much of the bobbin the windings take.
  {
    const Val fit = When(0, pri_.ok, sec_.ok, depth_, insulation_, orderOk_);
    if (fit.ok()) {
      auto width = [](const Winding& w) {
        // A started turn takes a whole place: 35 turns in 3 layers need 12. The 1e-9 keeps
        // rounding noise in an exact quotient from adding one more.
        return std::ceil(w.turns / w.layers - 1e-9) * w.parallel * w.outer;
      };
      // One boundary between primary and secondary, or two when one winding is split around the
      // other, each with a layer of insulation.
      const double interfaces = order_ == physics::WindingOrder::PrimarySecondary ? 1 : 2;
      // The windings are stacked, so the wider one sets the width while their heights add up.
      widthNeed_ = Ok(std::max(width(pri_), width(sec_)));
      depthNeed_ = Ok(pri_.layers * pri_.outer + sec_.layers * sec_.outer + interfaces * insulation_.v);
    } else {
      widthNeed_ = depthNeed_ = fit;
    }
  }
  // Must follow the figures, which the checks read back from the result, and come before the count
  // of failed checks is stored.
  checks();
  notes();
  set(Q::ChecksFailed, Ok(out_.failedChecks()));
  set(Q::Checks, Ok(0));
  set(Q::Notes, Ok(0));
  return std::move(out_);
}

// Fails only above the limit; a value equal to it passes. If either side is missing the check is
// not evaluated, and the figure's reason is preferred to the limit's.
void Builder::checkAbove(Check c, Quantity value, Val limit) {
  CheckResult& r = out_.checks_[static_cast<std::size_t>(c)];
  const Figure& f = out_.figure(value);
  if (!f.available() || !limit.ok()) {
    r.verdict = Verdict::NotEvaluated;
    r.reason = f.available() ? limit.why : f.reason;
    return;
  }
  r.value = f.value;
  r.limit = limit.v;
  r.verdict = f.value > limit.v ? Verdict::Failed : Verdict::Passed;
}

void Builder::checks() {
  using Q = Quantity;
  checkAbove(Check::CurrentDensityPrimary, Q::JPri, jLimit_);
  checkAbove(Check::CurrentDensitySecondary, Q::JSec, jLimit_);
  const Figure& bSat = out_.figure(Q::BSat);
  checkAbove(Check::Saturation, Q::BPeak,
             bSat.available() ? Ok(kSaturationMargin * bSat.value) : Miss(bSat.reason));
  checkAbove(Check::Temperature, Q::THot, Ok(kInsulationLimit));
  {
    // A thermal runaway fails the check: there is no temperature to compare.
    CheckResult& t = out_.checks_[static_cast<std::size_t>(Check::Temperature)];
    if (t.verdict == Verdict::NotEvaluated && thermalRunaway_) {
      // The reason is left in place beside the failed verdict: appendCheckText() prints it instead
      // of a temperature.
      t.verdict = Verdict::Failed;
      t.limit = kInsulationLimit;
    }
  }
  const Figure& vdsLimit = out_.figure(Q::VDsLimit);
  checkAbove(Check::DrainVoltage, Q::VDsPeak,
             vdsLimit.available() ? Ok(vdsLimit.value) : Miss(vdsLimit.reason));
  const Figure& pivLimit = out_.figure(Q::VRectLimit);
  checkAbove(Check::RectifierVoltage, Q::VRectPiv,
             pivLimit.available() ? Ok(pivLimit.value) : Miss(pivLimit.reason));
  {
    // Page 4's duties in the mode it names: in DCM they must fit in a period.
    CheckResult& r = out_.checks_[static_cast<std::size_t>(Check::DutyOverlap)];
    r.limit = 1;
    if (!in_.loss) {
      r.reason = kPage4;
    } else {
      using LF = loss::Field;
      const auto d1 = ReadNumber((*in_.loss)[LF::Dpri]);
      const auto d2 = ReadNumber((*in_.loss)[LF::Dsec]);
      if (!d1 || !d2) {
        r.reason = dynamic("page 4's duties are not numbers");
      } else {
        r.value = *d1 + *d2;
        // Only DCM can fail: duties of 0.45 and 0.60 sum to 1.05 and fail there, while in CCM the
        // same sum is stored and passes. The 1e-12 allows for rounding in a sum of exactly one.
        const bool dcm = (*in_.loss)[LF::Mode] == loss::kDiscontinuousMode;
        r.verdict = dcm && r.value > 1 + 1e-12 ? Verdict::Failed : Verdict::Passed;
      }
    }
  }
  checkAbove(Check::MaxDuty, Q::PhysSurgeDPri,
             in_.transformer ? positive(Ok(in_.state->Dm), "dm") : Miss(kPage2));
  {
    CheckResult& r = out_.checks_[static_cast<std::size_t>(Check::GapLength)];
    const Figure& g = out_.figure(Q::GapPhys);
    r.limit = kSmallestGap;
    if (!g.available()) {
      r.reason = g.reason;
    } else {
      r.value = g.value;
      // Too small is the fault here, the reverse of checkAbove(), which is why the check is
      // written out.
      r.verdict = g.value < kSmallestGap ? Verdict::Failed : Verdict::Passed;
    }
  }
  {
    CheckResult& r = out_.checks_[static_cast<std::size_t>(Check::WindingFit)];
    if (!widthNeed_.ok() || !bw_.ok()) {
      r.reason = FirstWhy(widthNeed_, bw_);
    } else {
      // `widthNeed_` being available implies that `depthNeed_` and the depth are as well, since
      // all of them hang on the same joined reason.
      const double widthShare = widthNeed_.v / bw_.v, depthShare = depthNeed_.v / depth_.v;
      // The tighter direction is reported, depth on a tie: 12 of 20 mm in width is 60 %, 3 of 4 mm
      // in depth is 75 %, so depth is shown. `detail` tells WordsOf() which sentence to take.
      const bool depthWorse = depthShare >= widthShare;
      r.detail = depthWorse ? 1 : 0;
      r.value = depthWorse ? depthNeed_.v : widthNeed_.v;
      r.limit = depthWorse ? depth_.v : bw_.v;
      r.verdict = std::max(widthShare, depthShare) > 1 + 1e-12 ? Verdict::Failed : Verdict::Passed;
    }
  }
}

void Builder::notes() {
  using Q = Quantity;
  auto compare = [&](Note n, std::optional<double> classic, Val physical) {
    NoteResult& r = out_.notes_[static_cast<std::size_t>(n)];
    // Without both numbers there is nothing to compare, and the note is left unshown.
    if (!classic || !physical.ok()) return;
    r.classic = *classic;
    r.physical = physical.v;
    const double base = std::abs(*classic);
    // The difference is measured against the classic value. With a threshold of 0.1, 0.60 against
    // 0.65 stays silent and 0.60 against 0.70 is shown. A classic value of 0 has no relative
    // difference, so whatever differs from it counts.
    r.shown = base == 0 ? physical.v != 0 : std::abs(physical.v - *classic) > kNoteThreshold * base;
  };
  auto figure = [&](Q q) {
    const Figure& f = out_.figure(q);
    return f.available() ? Ok(f.value) : Miss(f.reason);
  };
  using LF = loss::Field;
  auto pageFigure = [&](LF f) -> std::optional<double> {
    if (!in_.loss) return std::nullopt;
    return ReadNumber((*in_.loss)[f]);
  };
  {
    // Conduction losses only: the core loss is left out of this sum, and the note's text lists the
    // same four parts.
    const Val a = figure(Q::PMosfetPhys), b = figure(Q::PSensePhys), c = figure(Q::PCuPri),
              d = figure(Q::PCuSec);
    compare(Note::LossBudget, pageFigure(LF::TotalLoss), When(a.v + b.v + c.v + d.v, a, b, c, d));
  }
  compare(Note::PrimaryRms, pageFigure(LF::PriRms), figure(Q::PhysIPriRms));
  compare(Note::SecondaryPeak, pageFigure(LF::SecPeak), figure(Q::PhysISecPeak));
  compare(Note::SecondaryResistance,
          in_.winding ? ReadNumber((*in_.winding)[winding::Field::SecResistance]) : std::nullopt,
          figure(Q::RSecDc));
  {
    NoteResult& r = out_.notes_[static_cast<std::size_t>(Note::Mode)];
    const Figure& m = out_.figure(Q::PhysMode);
    if (in_.loss && m.available()) {
      const std::string_view mode = (*in_.loss)[LF::Mode];
      // A text that is neither mode name gives no note, instead of being taken for CCM.
      if (mode == loss::kContinuousMode || mode == loss::kDiscontinuousMode) {
        r.classic = mode == loss::kDiscontinuousMode ? 1 : 0;
        r.physical = m.value;
        r.shown = r.classic != r.physical;
      }
    }
  }
}

// ---- Analysis ----

std::string_view Analysis::reasonText(std::uint8_t reason) const {
  // A fixed reason, a stored one, or the general text for a code that belongs to neither range.
  // The view of a stored reason is good only while this Analysis lives.
  if (reason < kWhyCount) return kWhyTexts[reason];
  if (reason >= kFirstDynamic && static_cast<std::size_t>(reason - kFirstDynamic) < reasons_.size()) {
    return reasons_[reason - kFirstDynamic];
  }
  return "not available";
}

int Analysis::failedChecks() const {
  int n = 0;
  for (const CheckResult& c : checks_) n += c.verdict == Verdict::Failed ? 1 : 0;
  return n;
}

namespace {

std::string Join(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) {
    if (!out.empty()) out += " | ";
    out += t;
  }
  return out;
}

std::string ModeText(double v) { return v != 0 ? loss::kDiscontinuousMode : loss::kContinuousMode; }

}  // namespace

std::string Analysis::text(Quantity q) const {
  const QuantityDesc& d = Describe(q);
  // The checks and the notes have no number of their own. Their figures are mere markers, and the
  // texts are built from the results each time.
  if (q == Quantity::Checks) {
    std::string out;
    appendFailedChecks(out);
    return out;
  }
  if (q == Quantity::Notes) return Join(noteTexts());
  const Figure& f = figure(q);
  if (!f.available()) return {};
  switch (d.kind) {
    case Kind::Mode:
      return ModeText(f.value);
    case Kind::Count:
      return std::to_string(static_cast<long long>(f.value));
    case Kind::Number:
    case Kind::Text:
      break;
  }
  // Unscaled and in full, unlike shownText(), which scales to the display unit and keeps four
  // digits.
  return ValueText(f.value);
}

std::string Analysis::shownText(Quantity q) const {
  const QuantityDesc& d = Describe(q);
  if (d.kind != Kind::Number) return text(q);
  const Figure& f = figure(q);
  if (!f.available()) return {};
  return ShortFigure(f.value * d.shownScale, 4);
}

namespace {

// The text of a failed check around its value and its limit.
struct CheckWords {
  const char* before;
  const char* between;  // nullptr: no limit in the text
  const char* after;
  double scale;  // shown in mm for lengths
};

// The words to put around the two numbers. `detail` matters for the winding fit alone, and a scale
// of 1e3 turns metres into mm. There is no default label, so a compiler that warns of unhandled
// enumerators points out a new check.
CheckWords WordsOf(Check c, std::uint8_t detail) {
  switch (c) {
    case Check::CurrentDensityPrimary:
      return {"primary current density ", " A/mm2 above the limit ",
              " A/mm2 (j_limit): the winding runs hot; use a thicker gauge or parallel wires", 1};
    case Check::CurrentDensitySecondary:
      return {"secondary current density ", " A/mm2 above the limit ",
              " A/mm2 (j_limit): the winding runs hot; use a thicker gauge or parallel wires", 1};
    case Check::Saturation:
      // The 0.8 is spelled out in the text and has to follow kSaturationMargin if that changes.
      return {"peak flux ", " T at the surge load above 0.8·Bsat(100 °C) = ",
              " T: the core saturates; more turns, a larger core or a lower inductance", 1};
    case Check::Temperature:
      return {"hot spot ", " °C above ", " °C, the limit of class B insulation: the insulation ages", 1};
    case Check::DrainVoltage:
      return {"peak drain voltage ", " V (Vs(max) + clamp) above K1·Vds = ",
              " V: the MOSFET's derated rating; a lower turns ratio or clamp voltage", 1};
    case Check::RectifierVoltage:
      return {"rectifier reverse voltage ", " V above K2·Vdo = ", " V: the rectifier's derated rating", 1};
    case Check::DutyOverlap:
      return {"page 4 calls the mode DCM but its duties Dpri + Dsec = ", nullptr,
              " exceed one period: the converter runs in CCM at this input", 1};
    case Check::MaxDuty:
      return {"duty ", " at the surge load and lowest input above Dm = ",
              ": the controller cannot deliver the surge power", 1};
    case Check::GapLength:
      return {"air gap ", " mm below ", " mm: the inductance hangs on the grinding tolerance", 1e3};
    case Check::WindingFit:
      return detail == 1 ? CheckWords{"the windings and their insulation need ", " mm of the bobbin's ",
                                      " mm depth", 1e3}
                         : CheckWords{"a layer needs ", " mm of the bobbin's ", " mm width", 1e3};
    case Check::Count:
      break;
  }
  return {"", nullptr, "", 1};
}

}  // namespace

void Analysis::appendCheckText(std::string& out, Check c) const {
  const CheckResult& r = check(c);
  if (r.verdict == Verdict::Passed) return;
  // The second case is the thermal runaway, which has failed but has only a reason to show.
  if (r.verdict == Verdict::NotEvaluated || (c == Check::Temperature && r.reason != kAvailable)) {
    out += reasonText(r.reason);
    return;
  }
  const CheckWords w = WordsOf(c, r.detail);
  const double value = r.value * w.scale, limit = r.limit * w.scale;
  // Three digits, more where the value and its limit would read alike.
  char v[48], l[48];
  // ShortFigureInto() writes no terminator, so the end pointers carry the lengths.
  int digits = 3;
  char* ve = ShortFigureInto(v, v + sizeof v, value, digits);
  char* le = ShortFigureInto(l, l + sizeof l, limit, digits);
  // 6.001 against a limit of 6 reads "6" twice at three digits and becomes "6.001" and "6" at
  // four. It stops at six digits, and truly equal numbers or a text without a limit skip it.
  while (w.between && digits < 6 && value != limit &&
         std::string_view(v, static_cast<std::size_t>(ve - v)) ==
             std::string_view(l, static_cast<std::size_t>(le - l))) {
    ++digits;
    ve = ShortFigureInto(v, v + sizeof v, value, digits);
    le = ShortFigureInto(l, l + sizeof l, limit, digits);
  }
  out += w.before;
  out.append(v, ve);
  if (w.between) {
    out += w.between;
    out.append(l, le);
  }
  out += w.after;
}

std::string Analysis::checkText(Check c) const {
  std::string out;
  appendCheckText(out, c);
  return out;
}

void Analysis::appendFailedChecks(std::string& out) const {
  // A flag and not a test for an empty string, because the caller's string may already hold other
  // text.
  bool first = true;
  for (std::size_t i = 0; i < kCheckCount; ++i) {
    if (checks_[i].verdict != Verdict::Failed) continue;
    if (!first) out += " | ";
    first = false;
    appendCheckText(out, static_cast<Check>(i));
  }
}

std::vector<std::string> Analysis::failedCheckTexts() const {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < kCheckCount; ++i) {
    if (checks_[i].verdict == Verdict::Failed) out.push_back(checkText(static_cast<Check>(i)));
  }
  return out;
}

std::string Analysis::noteText(Note n) const {
  const NoteResult& r = note(n);
  // A note that is not shown has an empty text, whether the numbers agreed or were missing.
  if (!r.shown) return {};
  const std::string c = ShortFigure(r.classic), p = ShortFigure(r.physical);
  switch (n) {
    case Note::LossBudget:
      return "total_loss: page 4's classic budget is " + c + " W, the physical conduction losses " + p +
             " W (MOSFET, sense resistor and both windings): page 4 takes the peak as the average plus the "
             "whole "
             "ripple and its table resistances, the analysis draws Po/η from the bulk capacitor and takes "
             "copper "
             "at its temperature with the AC resistance";
    case Note::PrimaryRms:
      return "i_pri_rms: page 4 gives " + c + " A, the energy-consistent primary current " + p +
             " A: page 4's waveform draws more than Po/η from the bulk capacitor";
    case Note::SecondaryPeak:
      return "i_sec_max: page 4 gives " + c + " A, the physical secondary peak " + p +
             " A: page 4 adds the whole ripple to the average, the analysis keeps the ampere-turns of the "
             "primary "
             "peak";
    case Note::SecondaryResistance:
      return "r_sec: page 3 gives " + c +
             " Ohm from its triple-insulated wire table, copper of the table's bare "
             "diameter gives " +
             p + " Ohm at the winding temperature";
    case Note::Mode:
      return "mode: page 4 calls it " + ModeText(r.classic) + " from the critical input, the physics " +
             ModeText(r.physical) + " (whether the core resets within the period)";
    case Note::Count:
      break;
  }
  return {};
}

std::vector<std::string> Analysis::noteTexts() const {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < kNoteCount; ++i) {
    if (notes_[i].shown) out.push_back(noteText(static_cast<Note>(i)));
  }
  return out;
}

// ---- Free functions ----

SettingTexts DefaultSettings() {
  SettingTexts t{};
  for (std::size_t i = 0; i < kSettingCount; ++i) t[i] = kSettings[i].defaultText;
  return t;
}

// Exact, case-sensitive match. The pointer leads into the constant table; an unknown key gives
// nullptr.
const SettingDesc* FindSetting(std::string_view key) {
  for (const SettingDesc& d : kSettings) {
    if (key == d.key) return &d;
  }
  return nullptr;
}

const QuantityDesc* FindQuantity(std::string_view key) {
  for (const QuantityDesc& d : kQuantities) {
    if (key == d.key) return &d;
  }
  return nullptr;
}

std::optional<double> ReadNumber(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  std::size_t begin = 0, end = text.size();
  while (begin < end && blank(text[begin])) ++begin;
  while (end > begin && blank(text[end - 1])) --end;
  // A plain decimal of at most 15 digits is its digits over a power of ten,
  // both exact: one correctly rounded division, the nearest double.
  static constexpr std::array<double, 16> kPowers = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::size_t i = begin;
  bool negative = false;
  if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::uint64_t digits = 0;
  // `decimals` is −1 until a point is seen, then counts the digits after it.
  int count = 0, decimals = -1;
  for (; i < end; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
      ++count;
      if (decimals >= 0) ++decimals;
    } else if (c == '.' && decimals < 0 && count > 0) {
      decimals = 0;
    } else {
      break;
    }
  }
  // Exponents, a leading or trailing point, stray characters and blank text all end up here, and
  // the text is passed on untrimmed.
  if (i != end || count == 0 || count > 15 || decimals == 0) return ToDouble(text);
  // "12.50" has collected 1250 with two decimals, so 1250 / 100 = 12.5. Without a point the
  // divisor is 1.
  const double value = static_cast<double>(digits) / kPowers[static_cast<std::size_t>(std::max(decimals, 0))];
  return negative ? -value : value;
}

std::string ValueText(double value) {
  // Catches negative zero as well, which would otherwise keep its sign.
  if (value == 0) return "0";
  char buffer[32];
  const auto end = ShortestNumber(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

namespace {

// %g's fixed form of `digits` (1 to 6) significant digits for a magnitude
// from 1e-4 up to 10^digits, by the magnitude scaled to a whole number of
// those digits in double arithmetic; nullptr where that cannot decide the
// rounding (the scaled magnitude within 1e-6 of a half, or rounding up to
// one more digit), and for the scientific form. Equal to to_chars' general
// form (differential test).
char* FixedFigureInto(char* begin, char* end, double value, double magnitude, int digits) {
  static constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
  static constexpr double kBelowOne[] = {1e-1, 1e-2, 1e-3, 1e-4};
  // Sixteen bytes cover the longest result, such as -0.000123456 with 12 characters. The negated
  // comparison sends a NaN away too.
  if (digits < 1 || digits > 6 || end - begin < 16 || !(magnitude >= 1e-4)) return nullptr;
  // The decimal exponent of the magnitude, from -4 to digits - 1.
  int exponent = 0;
  if (magnitude >= 1) {
    while (exponent + 1 < digits && magnitude >= kPowers[exponent + 1]) ++exponent;
    if (magnitude >= kPowers[exponent + 1]) return nullptr;
  } else {
    // 0.00123 is below 0.1 and 0.01 but not below 0.001, so the exponent stops at −3.
    exponent = -1;
    while (exponent > -4 && magnitude < kBelowOne[-exponent - 1]) --exponent;
  }
  const int shift = digits - 1 - exponent;  // 0 to digits + 3
  // With three digits, 12.346 has exponent 1 and is scaled by 10 to 123.46; 0.01234 has exponent
  // −2 and is scaled by 10^4 to 123.4. Both round to 123, and the exponent later places the point:
  // "12.3" and "0.0123".
  const double scaled = magnitude * kPowers[shift];
  const double floor = std::floor(scaled);
  const double fraction = scaled - floor;
  // The product is itself rounded, so this close to a half its side cannot be trusted.
  if (std::abs(fraction - 0.5) < 1e-6) return nullptr;
  const double rounded = fraction > 0.5 ? floor + 1 : floor;
  // 99.96 at three digits scales to 999.6 and rounds to 1000, a digit more than `whole` is filled
  // for, with the exponent now off by one.
  if (rounded >= kPowers[digits]) return nullptr;
  // The digits of the whole number, then the point where the exponent puts it.
  char whole[8];
  auto n = static_cast<std::uint32_t>(rounded);
  for (int i = digits - 1; i >= 0; --i) {
    whole[i] = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  char* out = begin;
  if (value < 0) *out++ = '-';
  if (exponent >= 0) {
    for (int i = 0; i <= exponent; ++i) *out++ = whole[i];
    // Remembered so that trailing zeros are removed only behind the point, and the point itself
    // goes when nothing is left behind it: "12.0" ends as "12".
    char* point = out;
    *out++ = '.';
    for (int i = exponent + 1; i < digits; ++i) *out++ = whole[i];
    while (out > point + 1 && out[-1] == '0') --out;
    if (out == point + 1) out = point;
  } else {
    *out++ = '0';
    *out++ = '.';
    for (int i = -1; i > exponent; --i) *out++ = '0';
    // At least one digit stays. The first is not zero, since the exponent was chosen from the
    // leading digit.
    int last = digits;
    while (last > 1 && whole[last - 1] == '0') --last;
    for (int i = 0; i < last; ++i) *out++ = whole[i];
  }
  return out;
}

}  // namespace

// Returns the end of what it wrote, with no terminator. The one-character cases do not look at
// `end`, so the buffer must not be empty.
char* ShortFigureInto(char* begin, char* end, double value, int digits) {
  if (!std::isfinite(value)) {
    *begin = '?';
    return begin + 1;
  }
  if (value == 0) {
    *begin = '0';
    return begin + 1;
  }
  // Whole numbers from 10^digits on; else `digits` significant digits,
  // trailing zeros dropped (the shortest of fixed and scientific, as %g).
  static constexpr double kWhole[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7};
  const double whole = digits >= 0 && digits < 8 ? kWhole[digits] : std::pow(10.0, digits);
  const double magnitude = std::abs(value);
  // Large values keep all their whole digits: 12345.6 at three digits reads "12346" and not
  // "1.23e+04". From 1e15 on the general form takes over, which bounds the length.
  if (magnitude >= whole && magnitude < 1e15) {
    return std::to_chars(begin, end, std::round(value), std::chars_format::fixed, 0).ptr;
  }
  // A null pointer means the quick way could not settle the rounding or the form; nothing has been
  // written yet, and to_chars starts afresh.
  if (char* fast = FixedFigureInto(begin, end, value, magnitude, digits)) return fast;
  return std::to_chars(begin, end, value, std::chars_format::general, digits).ptr;
}

std::string ShortFigure(double value, int digits) {
  char buffer[48];
  return std::string(buffer, ShortFigureInto(buffer, buffer + sizeof buffer, value, digits));
}

Analysis Analyse(const Input& in) { return Builder(in).run(); }

}  // namespace corvane::flyback::analysis
