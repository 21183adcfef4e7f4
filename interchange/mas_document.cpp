#include "interchange/mas_document.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/numeric_text.h"
#include "core/utf8.h"
#include "flyback/analysis.h"
#include "flyback/bobbin_section.h"
#include "flyback/fields.h"

namespace corvane::interchange {

namespace {

using nlohmann::json;
namespace fb = corvane::flyback;

struct Refused {
  std::string reason;
};

[[noreturn]] void Refuse(std::string reason) { throw Refused{std::move(reason)}; }

std::string_view WithoutLineEnd(std::string_view text) {
  if (text.ends_with("\r\n")) return text.substr(0, text.size() - 2);
  if (text.ends_with('\n') || text.ends_with('\r')) return text.substr(0, text.size() - 1);
  return text;
}

// The walk's box texts read as numbers, each refusal naming its box.
class Figures {
 public:
  explicit Figures(const ui::Design& design) : design_(design) {}

  static const fb::FieldDesc& Field(std::string_view key) {
    const fb::FieldDesc* f = fb::FindByKey(key);
    if (!f) throw std::logic_error("no field " + std::string(key));
    return *f;
  }
  std::string text(std::string_view key) const {
    const std::string* t = design_.text(Field(key));
    if (!t) Refuse(ui::NamedField(Field(key)) + " has no text");
    return std::string(WithoutLineEnd(*t));
  }
  double number(std::string_view key) const {
    const std::string t = text(key);
    const std::optional<double> v = ToDouble(t);
    if (!v || !std::isfinite(*v))
      Refuse(ui::NamedField(Field(key)) + " is " + QuotedForMessage(t) + ", not a number");
    return *v;
  }
  // A figure MAS holds only when it is above zero.
  double positive(std::string_view key, std::string_view what) const {
    const double v = number(key);
    if (!(v > 0))
      Refuse(ui::NamedField(Field(key)) + " is " + QuotedForMessage(text(key)) + ": " + std::string(what));
    return v;
  }
  // A count: a whole number of at least one.
  int whole(std::string_view key, std::string_view what) const {
    const double v = number(key);
    if (!(v >= 1 && v <= 1e6 && v == std::floor(v))) {
      Refuse(ui::NamedField(Field(key)) + " is " + QuotedForMessage(text(key)) + ": " + std::string(what));
    }
    return static_cast<int>(v);
  }

 private:
  const ui::Design& design_;
};

// A waveform over one period as straight pieces between points; a step is
// two points at one time. Times are fractions of the period until written.
struct Waveform {
  std::vector<double> time, data;

  void add(double t, double v) {
    time.push_back(t);
    data.push_back(v);
  }
  double average() const {
    double area = 0;
    for (std::size_t i = 1; i < time.size(); ++i)
      area += (data[i - 1] + data[i]) / 2 * (time[i] - time[i - 1]);
    return area;
  }
  double rms() const {
    double sum = 0;
    for (std::size_t i = 1; i < time.size(); ++i) {
      const double a = data[i - 1], b = data[i];
      sum += (a * a + a * b + b * b) / 3 * (time[i] - time[i - 1]);
    }
    return std::sqrt(std::max(sum, 0.0));
  }
  double max() const { return *std::max_element(data.begin(), data.end()); }
  double min() const { return *std::min_element(data.begin(), data.end()); }
};

// A level held from `from` to `to` (fractions of the period), zero between
// the levels.
struct Level {
  double from, to, value;
};
Waveform Levels(std::vector<Level> levels) {
  Waveform w;
  double at = 0;
  for (const Level& l : levels) {
    if (l.to <= l.from) continue;
    if (l.from > at) {
      w.add(at, 0);
      w.add(l.from, 0);
    }
    w.add(l.from, l.value);
    w.add(l.to, l.value);
    at = l.to;
  }
  if (at < 1) {
    w.add(at, 0);
    w.add(1, 0);
  }
  return w;
}

// A current that ramps from `first` to `last` for `length` of the period
// from `start` on and is zero otherwise; a ramp that runs past the period's
// end goes on from its start, as the next period's tail.
Waveform Ramp(double start, double length, double first, double last) {
  Waveform w;
  const double end = start + length;
  if (end <= 1) {
    if (start > 0) w.add(0, 0);
    w.add(start, 0);
    w.add(start, first);
    w.add(end, last);
    w.add(end, 0);
    if (end < 1) w.add(1, 0);
    return w;
  }
  const double wrapped = first + (last - first) * (1 - start) / length;
  w.add(0, wrapped);
  w.add(end - 1, last);
  w.add(end - 1, 0);
  w.add(start, 0);
  w.add(start, first);
  w.add(1, wrapped);
  return w;
}

// The samples of a waveform at kSamples equidistant times over its period,
// the first at its start; at a step, the value after it.
inline constexpr int kSamples = 256;
std::vector<double> Samples(const Waveform& w) {
  std::vector<double> out;
  out.reserve(kSamples);
  std::size_t i = 0;
  for (int k = 0; k < kSamples; ++k) {
    const double t = static_cast<double>(k) / kSamples;
    while (i + 2 < w.time.size() && w.time[i + 1] <= t) ++i;
    const double t0 = w.time[i], t1 = w.time[i + 1];
    const double v = t1 > t0 ? w.data[i] + (w.data[i + 1] - w.data[i]) * (t - t0) / (t1 - t0) : w.data[i + 1];
    out.push_back(v == 0 ? 0.0 : v);
  }
  return out;
}

// A waveform as a MAS signal: its samples, and its figures, those of the
// waveform itself (the samples come within their spacing of them).
json Signal(const Waveform& w, const char* label, double dutyCycle,
            std::optional<double> deadTime = std::nullopt) {
  const double average = w.average();
  json processed = {
      {"label", label},
      {"dutyCycle", dutyCycle},
      {"peak", std::max(std::abs(w.max()), std::abs(w.min()))},
      {"peakToPeak", w.max() - w.min()},
      {"offset", average},
      {"average", average},
      {"rms", w.rms()},
  };
  if (deadTime) processed["deadTime"] = *deadTime;
  return {{"waveform", {{"data", Samples(w)}, {"numberPeriods", 1}}}, {"processed", processed}};
}

json WithTolerance(double nominal, std::optional<double> minimum = std::nullopt,
                   std::optional<double> maximum = std::nullopt) {
  json d = {{"nominal", nominal}};
  if (minimum) d["minimum"] = *minimum;
  if (maximum) d["maximum"] = *maximum;
  return d;
}

// A figure in a name: to two decimals.
std::string Decimal(double v) { return PatternText(v, Pattern::TwoDecimals); }

// One winding as page 3 built it.
struct Winding {
  const char* name;
  const char* side;  // isolation side
  int turns = 0;
  int parallels = 0;
  int layers = 0;
  int gauge = 0;
  double bare = 0, outer = 0;  // mm
  bool triple = false;
};

json RoundWire(const Winding& w) {
  const std::string name =
      std::string(w.triple ? "Triple-insulated" : "Insulated") + " round wire AWG " + std::to_string(w.gauge);
  return {
      {"type", "round"},
      {"name", name},
      {"material", "copper"},
      {"numberConductors", 1},
      {"conductingDiameter", WithTolerance(w.bare / 1000)},
      {"outerDiameter", WithTolerance(w.outer / 1000)},
  };
}

json FunctionalWinding(const Winding& w, json wire) {
  return {{"name", w.name},
          {"numberTurns", w.turns},
          {"numberParallels", w.parallels},
          {"isolationSide", w.side},
          {"wire", std::move(wire)}};
}

fb::WindingBuild BuildOf(const Figures& f, const char* turns, const char* layers, const char* perLayer,
                         const char* outer, const char* parallel, const char* perTurn, const char* width,
                         const char* build, bool triple) {
  return {f.number(turns),   f.number(layers), f.number(perLayer), f.number(outer), f.number(parallel),
          f.number(perTurn), f.number(width),  f.number(build),    triple};
}

class DocumentBuilder {
 public:
  DocumentBuilder(const ui::Design& design, const CoreParts& parts, const MasOptions& options,
                  const flyback::analysis::Analysis* analysis)
      : design_(design), f_(design), parts_(parts), options_(options), analysis_(analysis) {}

  json build() {
    readWindings();
    json document = {
        {"masVersion", kMasVersion},
        {"masConformance", "B"},
        {"inputs", inputs()},
        {"magnetic", magnetic()},
        {"outputs", json::array({outputs()})},
    };
    return document;
  }

 private:
  void readWindings() {
    pri_ = {"Primary", "primary"};
    pri_.turns = f_.whole("np", "a MAS winding has a whole number of turns, at least one");
    pri_.parallels = f_.whole("pri_parallel", "a MAS winding has a whole number of parallel wires");
    pri_.layers = f_.whole("pri_layers", "a MAS coil has a whole number of layers");
    pri_.gauge = f_.whole("pri_awg", "the wire is named by a whole gauge");
    pri_.bare = f_.positive("din_pri", "a round wire needs a positive conducting diameter");
    pri_.outer = f_.positive("dout_pri", "a round wire needs a positive outer diameter");
    sec_ = {"Secondary", "secondary"};
    sec_.turns = f_.whole("ns", "a MAS winding has a whole number of turns, at least one");
    sec_.parallels = f_.whole("sec_parallel", "a MAS winding has a whole number of parallel wires");
    sec_.layers = f_.whole("sec_layers", "a MAS coil has a whole number of layers");
    sec_.gauge = f_.whole("sec_awg", "the wire is named by a whole gauge");
    sec_.bare = f_.positive("din_sec", "a round wire needs a positive conducting diameter");
    sec_.outer = f_.positive("dout_sec", "a round wire needs a positive outer diameter");
    sec_.triple = true;
    // Page 2's auxiliary turns; a design whose auxiliary voltage rounds to
    // no turn has no auxiliary winding.
    const double naux = f_.number("naux");
    if (naux >= 1 && naux == std::floor(naux) && naux <= 1e6) {
      aux_ = Winding{"Auxiliary", "primary"};
      aux_->turns = static_cast<int>(naux);
      aux_->parallels = 1;
    }
  }

  json inputs() {
    const double lpri = f_.positive("lpri", "a MAS design needs a positive magnetizing inductance") / 1000;
    const double tol = options_.inductanceTolerance;
    json ratios = json::array();
    // The chosen ratio within page 2's usable range.
    const double n = f_.positive("n", "a MAS turns ratio is positive");
    const double nMin = f_.number("n_min"), nMax = f_.number("n_max");
    if (nMin > 0 && nMin <= n && n <= nMax) {
      ratios.push_back(WithTolerance(n, nMin, nMax));
    } else {
      ratios.push_back(WithTolerance(n));
    }
    json sides = json::array({pri_.side, sec_.side});
    if (aux_) {
      ratios.push_back(WithTolerance(static_cast<double>(pri_.turns) / aux_->turns));
      sides.push_back(aux_->side);
    }
    const double vacMin = f_.positive("vac_min", "the mains voltage is positive");
    const double vacMax = f_.positive("vac_max", "the mains voltage is positive");
    json requirements = {
        {"name", "Corvane flyback transformer"},
        {"topology", "flybackConverter"},
        {"magnetizingInductance", WithTolerance(lpri, lpri * (1 - tol), lpri * (1 + tol))},
        {"turnsRatios", ratios},
        {"isolationSides", sides},
        {"wiringTechnology", "wound"},
        {"insulation",
         {{"mainSupplyVoltage",
           {{"minimum", std::min(vacMin, vacMax)}, {"maximum", std::max(vacMin, vacMax)}}}}},
    };
    return {{"designRequirements", requirements}, {"operatingPoints", json::array({operatingPoint()})}};
  }

  // The operating point's waveforms over one period, as fractions of it:
  // the primary current while the switch conducts (the fraction d), the
  // secondary current from d on for dsec, the primary voltage (the
  // secondary's and the auxiliary's follow by their turns), and what they
  // are drawn from, said in the names MAS gives the operating point and
  // each excitation.
  struct Drawing {
    Waveform ipri, isec, vpri;
    double d = 0, dsec = 0;
    double reset = 0;                // the primary's negative voltage lasts this, within the period
    double secondaryTurnsRatio = 1;  // primary over secondary, for the secondary's voltage
    bool dcm = false;
    std::string primary, secondary, source;
  };

  // Page 4's figures: the primary current ramps from Ilmax - ΔIL to Ilmax
  // while the switch conducts (the current whose RMS page 4 takes), the
  // secondary current from its Ilmax down to N times the primary valley
  // for the secondary duty (page 4's peak and valley; its Isec(rms) is
  // smaller than this ramp's, and the excitation's name gives both); the
  // primary sees the bulk voltage while the switch conducts and the
  // reflected output voltage N·Vo while the secondary conducts.
  Drawing pageFour() {
    Drawing w;
    const double vs = f_.positive("vs_min", "the bulk voltage of the operating point is positive");
    w.d = f_.positive("d_pri", "the switch conducts for a share of the period");
    w.dsec = f_.positive("d_sec", "the secondary conducts for a share of the period");
    if (w.d >= 1)
      Refuse(ui::NamedField(Figures::Field("d_pri")) + " is " + QuotedForMessage(f_.text("d_pri")) +
             ": a duty cycle below one is needed");
    if (w.dsec > 1)
      Refuse(ui::NamedField(Figures::Field("d_sec")) + " is " + QuotedForMessage(f_.text("d_sec")) +
             ": page 4's secondary conducts for more than a period, which no waveform can");
    const double n = f_.positive("n", "a MAS turns ratio is positive");
    const double vo = f_.positive("vo_rated", "the output voltage is positive");
    w.dcm = design_.mode == "DCM";
    w.secondaryTurnsRatio = n;

    const double ipk = f_.number("i_pri_max"), dipri = f_.number("di_pri"), iave = f_.number("i_pri_ave");
    const double isk = f_.number("i_sec_max");
    const double valley = iave - LeadingValue(ShortText(dipri / 2));
    w.ipri = Ramp(0, w.d, ipk - dipri, ipk);
    const double secValley = valley * static_cast<double>(static_cast<float>(n));
    w.isec = Ramp(w.d, w.dsec, isk, secValley);
    w.reset = std::min(w.dsec, 1 - w.d);
    w.vpri = Levels({{0, w.d, vs}, {w.d, w.d + w.reset, -n * vo}});

    const std::string ampere = " A";
    w.primary = "Primary, from page 4: the current ramps from Ilmax - dIL " + Decimal(ipk - dipri) + ampere +
                " to Ilmax " + f_.text("i_pri_max") + ampere + " for D " + f_.text("d_pri") + ", RMS " +
                Decimal(w.ipri.rms()) + ampere + " (page 4 shows " + f_.text("i_pri_rms") + ampere + ")";
    w.secondary = "Secondary, from page 4: the current ramps from its Ilmax " + f_.text("i_sec_max") +
                  ampere + " down to N times the primary valley " + Decimal(secValley) + ampere +
                  " for Dsec " + f_.text("d_sec") + ", RMS " + Decimal(w.isec.rms()) + ampere +
                  " (page 4 shows " + f_.text("i_sec_rms") + ampere + ")";
    w.source =
        "waveforms from page 4's figures (Corvane's classic loss budget), the reflected voltage N x Vo";
    if (w.dsec > 1 - w.d) {
      w.source += "; the secondary duty " + f_.text("d_sec") +
                  " overlaps the next on-time (D + Dsec = " + Decimal(w.d + w.dsec) +
                  "), its current is drawn over it and the voltages within the period";
    }
    return w;
  }

  // The physical analysis's energy-consistent waveform: the primary current
  // ramps from its valley to its peak over D, the secondary from the ratio
  // times the peak down to the ratio times the valley (zero in DCM) over
  // D2; the primary sees the bulk voltage over D and over D2 the reset
  // voltage that balances its volt-seconds. Nothing, with the reason kept,
  // when the analysis gives no waveform.
  std::optional<Drawing> physical() {
    if (!analysis_) return std::nullopt;
    namespace an = flyback::analysis;
    const auto& waveform = analysis_->waveform();
    if (!waveform || !analysis_->available(an::Quantity::PhysVdc)) {
      const std::string_view why = analysis_->reason(an::Quantity::PhysIPriPeak);
      fallback_ = "the physical analysis gives no waveform" + (why.empty() ? "" : ": " + std::string(why));
      return std::nullopt;
    }
    const auto& p = *waveform;
    const double vdc = analysis_->value(an::Quantity::PhysVdc);
    if (!(p.d > 0 && p.d < 1 && p.d2 > 0 && p.d + p.d2 <= 1 + 1e-9 && p.ratio > 0 && vdc > 0)) {
      fallback_ = "the physical analysis's waveform has no period to draw";
      return std::nullopt;
    }
    Drawing w;
    w.d = p.d;
    w.dsec = std::min(p.d2, 1 - p.d);
    w.reset = w.dsec;
    w.dcm = p.mode == flyback::physics::Mode::Dcm;
    w.secondaryTurnsRatio = p.ratio;
    w.ipri = Ramp(0, w.d, p.priValley, p.priPeak);
    w.isec = Ramp(w.d, w.dsec, p.secPeak, p.secValley);
    w.vpri = Levels({{0, w.d, vdc}, {w.d, w.d + w.dsec, -vdc * w.d / w.dsec}});
    const std::string ampere = " A";
    w.primary = "Primary, from the physical analysis: the current ramps from " + Decimal(p.priValley) +
                ampere + " to " + Decimal(p.priPeak) + ampere + " for D " + Decimal(p.d) + ", RMS " +
                Decimal(p.priRms) + ampere;
    w.secondary = "Secondary, from the physical analysis: the current ramps from " + Decimal(p.secPeak) +
                  ampere + " down to " + Decimal(p.secValley) + ampere + " for D2 " + Decimal(p.d2) +
                  ", RMS " + Decimal(p.secRms) + ampere;
    w.source =
        "waveforms from Corvane's physical analysis (energy-consistent: Vdc x D x (Ipk + Ivalley) / 2 = "
        "Po / efficiency, the mode from the physics, the reset voltage balancing the volt-seconds)";
    return w;
  }

  json operatingPoint() {
    const double fsw = f_.positive("fsw", "a MAS excitation needs a positive frequency") * 1000;
    const double period = 1 / fsw;
    std::optional<Drawing> physics = physical();
    Drawing w = physics ? std::move(*physics) : pageFour();
    if (!physics && !fallback_.empty()) w.source = fallback_ + "; " + w.source;

    const double dead = 1 - w.d - w.reset;
    const bool dwell = w.dcm && dead > 1e-12;
    const char* vlabel = dwell ? "rectangularDCM" : "rectangular";
    std::optional<double> deadTime;
    if (dwell) deadTime = dead * period;
    auto scaled = [](const Waveform& wave, double k) {
      Waveform s = wave;
      for (double& v : s.data) v = v == 0 ? 0.0 : v * k;
      return s;
    };
    json primary = {{"name", w.primary},
                    {"frequency", fsw},
                    {"current", Signal(w.ipri, "flybackPrimary", w.d)},
                    {"voltage", Signal(w.vpri, vlabel, w.d, deadTime)}};
    json secondary = {
        {"name", w.secondary},
        {"frequency", fsw},
        {"current", Signal(w.isec, "flybackSecondary", w.dsec)},
        {"voltage", Signal(scaled(w.vpri, -1 / w.secondaryTurnsRatio), vlabel, w.reset, deadTime)}};
    json excitations = json::array({primary, secondary});
    if (aux_) {
      const Waveform none = Levels({});
      json aux = {{"name", "Auxiliary: no load current in the design"},
                  {"frequency", fsw},
                  {"current", Signal(none, "custom", 0)},
                  {"voltage", Signal(scaled(w.vpri, -static_cast<double>(aux_->turns) / pri_.turns), vlabel,
                                     w.reset, deadTime)}};
      excitations.push_back(aux);
    }
    return {{"name", "Page 4 at " + f_.text("vac") + " V AC, " + (w.dcm ? "DCM" : "CCM") + ": " + w.source},
            {"conditions", {{"ambientTemperature", options_.ambientTemperature}}},
            {"excitationsPerWinding", excitations}};
  }

  json magnetic() {
    const double lg = f_.positive("lg", "a MAS gap needs a positive length") / 1000;
    json gap = {{"type", "subtractive"}, {"length", lg}, {"coordinates", {0, 0, 0}}};
    if (!parts_.centreLegShape.empty()) gap["shape"] = parts_.centreLegShape;
    json core = {
        {"name", parts_.shape + " " + parts_.material + ", gap " + f_.text("lg") + " mm"},
        {"functionalDescription",
         {{"type", "twoPieceSet"},
          {"shape", parts_.shape},
          {"material", parts_.material},
          {"gapping", json::array({gap})},
          {"numberStacks", 1}}},
    };
    return {{"core", core}, {"coil", coil()}};
  }

  json coil() {
    json functional =
        json::array({FunctionalWinding(pri_, RoundWire(pri_)), FunctionalWinding(sec_, RoundWire(sec_))});
    if (aux_ && options_.auxiliaryWire) {
      // The auxiliary's own magnet wire, as the transformer construction sheet
      // sizes it.
      Winding a = *aux_;
      a.gauge = options_.auxiliaryWire->gauge;
      a.bare = options_.auxiliaryWire->bare;
      a.outer = options_.auxiliaryWire->outer;
      a.triple = false;
      json wire = RoundWire(a);
      wire["name"] = wire["name"].get<std::string>() + " (" + options_.auxiliaryWire->chosenBy + ")";
      functional.push_back(FunctionalWinding(*aux_, std::move(wire)));
    } else if (aux_) {
      // Page 3 designs no auxiliary wire: the auxiliary is named with the
      // primary's, which carries far more current.
      Winding a = pri_;
      json wire = RoundWire(a);
      wire["name"] = wire["name"].get<std::string>() + " (the primary's; the auxiliary wire is not designed)";
      functional.push_back(FunctionalWinding(*aux_, std::move(wire)));
    }
    std::string bobbin = parts_.bobbin.empty() ? f_.text("bobbin") : parts_.bobbin;
    if (bobbin.empty()) bobbin = "unnamed";
    json coil = {{"bobbin", bobbin}, {"functionalDescription", functional}};
    placeLayers(coil);
    return coil;
  }

  // The sections and layers as the build sheet's cross-section draws them:
  // the primary on the bobbin floor, the secondary over it. MAS places them
  // from the centre of the centre leg: x outwards, y along the leg from the
  // middle of the winding width.
  void placeLayers(json& coil) {
    const double bw = f_.positive("bw", "the bobbin's winding width is positive");
    const double h = f_.positive("h", "the bobbin's winding depth is positive");
    const double mtl = f_.positive("mtl", "the mean turn length is positive");
    const fb::WindingBuild pri = BuildOf(f_, "np", "pri_layers", "np_layer", "dout_pri", "pri_parallel",
                                         "wt_pri", "wp_pri", "ap_pri", false);
    const fb::WindingBuild sec = BuildOf(f_, "ns", "sec_layers", "ns_layer", "dout_sec", "sec_parallel",
                                         "wt_sec", "wp_sec", "ap_sec", true);
    const fb::BobbinSectionResult drawn = fb::DrawBobbinSection(bw, h, pri, sec);
    if (!drawn.section) Refuse("the winding build cannot be placed: " + drawn.reason);
    double inner = parts_.windingInnerRadius * 1000;
    if (!(inner > 0)) {
      inner = mtl / (2 * std::numbers::pi) - h / 2;
      if (!(inner > 0)) {
        Refuse(ui::NamedField(Figures::Field("mtl")) + " is " + QuotedForMessage(f_.text("mtl")) +
               ": too short a turn for the winding depth h to go round a centre leg");
      }
    }
    const fb::BobbinSection& s = *drawn.section;
    json sections = json::array(), layers = json::array();
    const Winding* windings[2] = {&pri_, &sec_};
    for (int w = 0; w < 2; ++w) {
      const Winding& wd = *windings[w];
      const std::string section = std::string(wd.name) + " section";
      double floor = 1e300, top = -1e300;
      const std::vector<int> on = fb::TurnsOnLayers(wd.turns, wd.layers);
      for (const fb::SectionRect& r : s.layers) {
        if (r.winding != w) continue;
        floor = std::min(floor, r.y);
        top = std::max(top, r.y + r.height);
        const double share = static_cast<double>(on[static_cast<std::size_t>(r.layer)]) / wd.turns;
        layers.push_back({
            {"name", section + " layer " + std::to_string(r.layer + 1)},
            {"type", "conduction"},
            {"section", section},
            {"orientation", "overlapping"},
            {"partialWindings",
             json::array({{{"winding", wd.name},
                           {"parallelsProportion", std::vector<double>(wd.parallels, share)}}})},
            {"dimensions", {r.height / 1000, std::max(r.width, 1e-9) / 1000}},
            {"coordinates", {(inner + r.y + r.height / 2) / 1000, (r.x + r.width / 2 - bw / 2) / 1000}},
            {"coordinateSystem", "cartesian"},
        });
      }
      sections.push_back({
          {"name", section},
          {"type", "conduction"},
          {"layersOrientation", "overlapping"},
          {"partialWindings",
           json::array(
               {{{"winding", wd.name}, {"parallelsProportion", std::vector<double>(wd.parallels, 1.0)}}})},
          {"numberLayers", wd.layers},
          {"dimensions", {(top - floor) / 1000, bw / 1000}},
          {"coordinates", {(inner + (floor + top) / 2) / 1000, 0.0}},
          {"coordinateSystem", "cartesian"},
      });
    }
    coil["sectionsDescription"] = sections;
    coil["layersDescription"] = layers;
  }

  // The losses Corvane computed: the physical analysis's winding and core
  // losses and temperature where it gives them, else page 4's winding
  // losses (each winding's resistance from page 3 times its RMS current
  // squared); each with its method.
  json outputs() {
    namespace an = flyback::analysis;
    json out = json::object();
    auto method = [](an::Quantity q) {
      const an::QuantityDesc& d = an::Describe(q);
      return std::string(d.method) + " (" + d.reference + ")";
    };
    auto figure = [&](an::Quantity q) -> std::optional<double> {
      if (!analysis_ || !analysis_->available(q)) return std::nullopt;
      const double v = analysis_->value(q);
      return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    };
    auto ohmic = [](const char* name, double losses, const std::string& how) {
      return json{{"name", name},
                  {"ohmicLosses", {{"origin", "simulation"}, {"methodUsed", how}, {"losses", losses}}}};
    };
    auto winding = [&](double pri, double sec, double rpri, double rsec, const std::string& how) {
      json perWinding = json::array({ohmic("Primary", pri, how), ohmic("Secondary", sec, how)});
      if (aux_) perWinding.push_back(ohmic("Auxiliary", 0, how));
      return json{{"origin", "simulation"},
                  {"methodUsed", how},
                  {"windingLosses", pri + sec},
                  {"windingLossesPerWinding", perWinding},
                  {"dcResistancePerWinding", {rpri, rsec}}};
    };
    const auto cuPri = figure(an::Quantity::PCuPri), cuSec = figure(an::Quantity::PCuSec);
    const auto rPri = figure(an::Quantity::RPriDc), rSec = figure(an::Quantity::RSecDc);
    const auto tCopper = figure(an::Quantity::TCopper);
    if (cuPri && cuSec && rPri && rSec && *cuPri + *cuSec > 0) {
      out["windingLosses"] = winding(*cuPri, *cuSec, *rPri, *rSec,
                                     "Corvane's physical analysis: " + method(an::Quantity::PCuPri) +
                                         ", the AC factor " + method(an::Quantity::FrPri));
      if (tCopper) out["windingLosses"]["temperature"] = *tCopper;
    } else if (const double ppri = f_.number("p_pri_wire"), psec = f_.number("p_sec_winding");
               ppri + psec > 0) {
      out["windingLosses"] = winding(ppri, psec, f_.number("r_pri"), f_.number("r_sec"),
                                     "DC resistance from the wire table times the RMS current squared "
                                     "(Corvane's classic loss budget, page 4)");
    }
    const auto core = figure(an::Quantity::PCore), pv = figure(an::Quantity::PvCore);
    if (core && *core > 0 && tCopper) {
      out["coreLosses"] = {
          {"origin", "simulation"},
          {"methodUsed", "Corvane's physical analysis: " + method(an::Quantity::PvCore) + ", times Ve"},
          {"coreLosses", *core},
          {"temperature", *tCopper}};
      if (pv && *pv > 0) out["coreLosses"]["volumetricLosses"] = *pv;
    }
    if (const auto hot = figure(an::Quantity::THot)) {
      out["temperature"] = {{"origin", "simulation"},
                            {"methodUsed", "Corvane's physical analysis: " + method(an::Quantity::TempRise)},
                            {"maximumTemperature", *hot},
                            {"initialTemperature", options_.ambientTemperature}};
    }
    return out;
  }

  const ui::Design& design_;
  Figures f_;
  const CoreParts& parts_;
  const MasOptions& options_;
  Winding pri_, sec_;
  std::optional<Winding> aux_;
  const flyback::analysis::Analysis* analysis_ = nullptr;
  std::string fallback_;  // why the analysis's waveform is not drawn, when it is given
};

// The path of the first number that is not finite, empty when all are:
// JSON has no infinity, and a figure out of range is no figure.
std::string FirstNonFinite(const json& j, const std::string& at) {
  if (j.is_number_float()) return std::isfinite(j.get<double>()) ? "" : (at.empty() ? "(top)" : at);
  if (j.is_object()) {
    for (const auto& [key, value] : j.items()) {
      if (std::string where = FirstNonFinite(value, at.empty() ? key : at + "/" + key); !where.empty())
        return where;
    }
  } else if (j.is_array()) {
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (std::string where = FirstNonFinite(j[i], at + "/" + std::to_string(i)); !where.empty())
        return where;
    }
  }
  return "";
}

}  // namespace

MasExport MasDocumentOf(const ui::Design& design, const CoreParts& parts, const MasOptions& options,
                        const flyback::analysis::Analysis* analysis) {
  MasExport result;
  if (!design.complete()) {
    if (!design.problems.empty()) {
      result.refusal = "the design is incomplete: " + design.problems.front();
      if (design.problems.size() > 1)
        result.refusal += " (and " + std::to_string(design.problems.size() - 1) + " more)";
    } else {
      result.refusal = "the design is incomplete: its walk did not reach page 4";
    }
    return result;
  }
  if (parts.shape.empty()) {
    result.refusal = "the design names no catalogue core (key core)";
    return result;
  }
  if (parts.material.empty()) {
    result.refusal = "the design names no catalogue core material (key material)";
    return result;
  }
  try {
    result.document = DocumentBuilder(design, parts, options, analysis).build();
    if (const std::string where = FirstNonFinite(result.document, ""); !where.empty()) {
      Refuse("a figure of " + where + " is out of range");
    }
  } catch (const Refused& r) {
    result.refusal = "cannot describe the design in MAS: " + r.reason;
    result.document = nullptr;
  }
  return result;
}

std::string MasText(const nlohmann::json& document) {
  return document.dump(4, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace corvane::interchange
