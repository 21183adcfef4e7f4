// The adapter from the walk to the build sheet. It reads the walk's box
// texts through the pages' descriptor tables (symbol, description, unit,
// group, role) and kLossSeries (the loss series), and nothing
// else; the renderers never see a walk.

#include "sheet/sheet_source.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

#include <algorithm>

#include "core/numeric_text.h"
#include "core/utf8.h"
#include "flyback/bobbin_section.h"
#include "flyback/electrical_fields.h"
#include "flyback/fields.h"
#include "flyback/loss_fields.h"
#include "flyback/transformer_fields.h"
#include "flyback/winding_fields.h"
#include "sheet/loss_series.h"
#include "sheet/vendor_source.h"
#include "wizard/parts.h"
#include "wizard/stale_figures.h"

#ifndef CORVANE_VERSION
#define CORVANE_VERSION "unknown"
#endif

namespace corvane::ui {

namespace {

namespace fe = flyback::electrical;
namespace ft = flyback::transformer;
namespace fw = flyback::winding;
namespace fl = flyback::loss;

// Page 4's conduction mode label.
constexpr const char* kModeLabel = fl::Describe(fl::Field::Mode).control;

constexpr WindowId T = WindowId::Transformer;
constexpr WindowId W = WindowId::Winding;
constexpr WindowId L = WindowId::Loss;

// A field's text as the box shows it, "" when the page was not reached.
std::string Shown(const Design& d, const flyback::FieldDesc& field) {
  const std::string* t = d.text(field);
  return t ? ShownBoxText(ValidUtf8(*t)) : std::string();
}
std::string Shown(const Design& d, fe::Field f) { return Shown(d, fe::Describe(f)); }
std::string Shown(const Design& d, ft::Field f) { return Shown(d, ft::Describe(f)); }
std::string Shown(const Design& d, fw::Field f) { return Shown(d, fw::Describe(f)); }
std::string Shown(const Design& d, fl::Field f) { return Shown(d, fl::Describe(f)); }

std::optional<double> Number(const std::string& shown) {
  const auto v = ToDouble(shown);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

bool Reached(const Design& d, WindowId page) {
  return d.reached[static_cast<std::size_t>(PageNumber(page) - 1)];
}

// Today's date in UTC, or that of SOURCE_DATE_EPOCH when it is set, so that
// a sheet can be made again to the byte.
std::string Today() {
  std::time_t now = std::time(nullptr);
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
    char* end = nullptr;
    const long long v = std::strtoll(epoch, &end, 10);
    if (end != epoch && *end == '\0' && v >= 0) now = static_cast<std::time_t>(v);
  }
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &utc);
  return buf;
}

// The notes as the title block shows them: valid UTF-8, line ends as "\n",
// any other control character as a blank, without the blanks and line ends
// that close them, and at most kNotesLines lines of kNotesCharacters in all.
std::string NotesShown(std::string_view notes) {
  std::string shown;
  std::size_t lines = 1, characters = 0;
  bool cut = false;
  const std::string valid = ValidUtf8(notes);
  const std::vector<std::string_view> all = Utf8Characters(valid);
  for (std::size_t i = 0; i < all.size(); ++i) {
    std::string_view c = all[i];
    if (c == "\r" && i + 1 < all.size() && all[i + 1] == "\n") continue;
    if (c == "\r") c = "\n";
    if (c == "\n" && lines == kNotesLines) {
      cut = true;
      break;
    }
    if (characters == kNotesCharacters) {
      cut = true;
      break;
    }
    if (c == "\n") {
      ++lines;
    } else if (c.size() == 1 && (static_cast<unsigned char>(c[0]) < 0x20 || c[0] == 0x7F)) {
      c = " ";
    }
    shown += c;
    ++characters;
  }
  while (!shown.empty() && (shown.back() == ' ' || shown.back() == '\n')) shown.pop_back();
  if (cut) shown += " \u2026 (the rest is in the design file)";
  return shown;
}

// The last text `given` holds for the field, or nullptr.
const std::string* GivenFor(const std::vector<Setting>& given, const flyback::FieldDesc& f) {
  for (auto it = given.rbegin(); it != given.rend(); ++it) {
    if (it->key == &f) return &it->text;
  }
  return nullptr;
}

// Whether the box holds another text than the one given for it: not the
// same text, nor a reformatting of the same number ("4" shown as "4.00").
bool Replaced(const std::string& given, const std::string& box) {
  if (given == box) return false;
  const auto a = ToDouble(flyback::Trimmed(given)), b = ToDouble(flyback::Trimmed(box));
  return !(a && b && *a == *b);
}

// The pages' tables; an input whose given text its page replaced is marked,
// and listed in `sheet.replaced`.
void AddPages(BuildSheet& sheet, const Design& d, const std::vector<Setting>& given) {
  for (std::size_t p = 0; p < kWizardPages.size(); ++p) {
    SheetPage page;
    page.number = static_cast<int>(p) + 1;
    page.window = WindowName(kWizardPages[p]);
    page.title = flyback::PageTitle(flyback::kPages[p]);
    page.reached = d.reached[p];
    if (page.reached) {
      for (const flyback::FieldDesc& f : flyback::FieldsOf(flyback::kPages[p])) {
        const std::string group(f.groupText());
        if (page.groups.empty() || page.groups.back().title != group) page.groups.push_back({group, {}});
        SheetRow row{
            SheetSymbol(f), SheetDescription(f), Shown(d, f), f.unit, f.role == flyback::Role::Input, {}};
        const std::string* text = d.text(f);
        if (row.input && text) {
          if (const std::string* g = GivenFor(given, f); g && Replaced(*g, *text)) {
            row.refused = ShownBoxText(ValidUtf8(*g));
            sheet.replaced.push_back(std::string(f.shortSymbol()) + " (" + f.key + "): " + row.refused +
                                     " refused, replaced by " + row.value);
          }
        }
        page.groups.back().rows.push_back(std::move(row));
      }
    }
    sheet.pages.push_back(std::move(page));
  }
}

void AddWinding(BuildSheet& sheet, const Design& d) {
  using F = fw::Field;
  if (Reached(d, W)) {
    sheet.winding.push_back({"Primary", Shown(d, F::PriTurns), Shown(d, F::PriLayers),
                             Shown(d, F::PriTurnsPerLayer), "AWG " + Shown(d, F::PriGauge) + " insulated",
                             Shown(d, F::PriParallel), Shown(d, F::PriResistance) + " Ohm"});
    sheet.winding.push_back({"Secondary", Shown(d, F::SecTurns), Shown(d, F::SecLayers),
                             Shown(d, F::SecTurnsPerLayer),
                             "AWG " + Shown(d, F::SecGauge) + " triple-insulated", Shown(d, F::SecParallel),
                             Shown(d, F::SecResistance) + " Ohm"});
  }
  if (Reached(d, T)) {
    sheet.winding.push_back({"Auxiliary", Shown(d, ft::Field::AuxTurns), "\u2014", "\u2014",
                             "not sized by the wizard", "\u2014", "\u2014"});
  }
}

void AddBobbin(BuildSheet& sheet, const Design& d) {
  using F = fw::Field;
  if (!Reached(d, W)) {
    sheet.bobbinNote = "the walk did not reach the winding page";
    return;
  }
  sheet.bobbinName = Shown(d, F::BobbinName);
  std::string missing;
  auto read = [&](F field) {
    const auto v = Number(Shown(d, field));
    if (!v && missing.empty()) {
      missing = std::string("the box ") + fw::Describe(field).control + " of " + WindowName(W) +
                " does not hold a number";
    }
    return v.value_or(0);
  };
  auto build = [&](F turns, F layers, F perLayer, F outer, F parallel, F perTurn, F width, F depth,
                   bool triple) {
    return flyback::WindingBuild{read(turns),   read(layers), read(perLayer), read(outer), read(parallel),
                                 read(perTurn), read(width),  read(depth),    triple};
  };
  const double bw = read(F::BobbinWidth), h = read(F::BobbinDepth);
  const auto pri = build(F::PriTurns, F::PriLayers, F::PriTurnsPerLayer, F::PriOuterDiameter, F::PriParallel,
                         F::PriWidthPerTurn, F::PriWindingWidth, F::PriBuild, false);
  const auto sec = build(F::SecTurns, F::SecLayers, F::SecTurnsPerLayer, F::SecOuterDiameter, F::SecParallel,
                         F::SecWidthPerTurn, F::SecWindingWidth, F::SecBuild, true);
  if (!missing.empty()) {
    sheet.bobbinNote = missing;
    return;
  }
  auto drawn = flyback::DrawBobbinSection(bw, h, pri, sec);
  sheet.bobbin = std::move(drawn.section);
  sheet.bobbinNote = drawn.reason;
}

void AddLossBars(BuildSheet& sheet, const Design& d) {
  const auto& series = kLossSeries;
  if (!Reached(d, L)) return;
  for (std::size_t i = 0; i < series.size(); ++i) {
    const std::string value = Shown(d, series[i].field);
    sheet.lossBars.push_back({series[i].barName(), value, fl::Describe(series[i].field).unit, Number(value),
                              series[i].colour, i + 1 == series.size()});
  }
}

void AddLossCurve(BuildSheet& sheet, const Design& d, const std::vector<Setting>& settings) {
  const auto& series = kLossSeries;
  if (Reached(d, L)) {
    sheet.lossCurve.chosenVacText = Shown(d, fl::Field::Vac);
    sheet.lossCurve.chosenVac = Number(sheet.lossCurve.chosenVacText);
  }
  // Page 1's AC input range, walked as a sweep of page 4's AC input.
  const auto lo = Number(Shown(d, fe::Field::VacMin));
  const auto hi = Number(Shown(d, fe::Field::VacMax));
  if (!Reached(d, L)) {
    sheet.lossCurve.note = "the walk did not reach page 4";
    return;
  }
  if (!lo || !hi || !(*hi > *lo)) {
    sheet.lossCurve.note = "page 1's minimum and maximum AC input give no range to walk";
    return;
  }
  const double step = (*hi - *lo) / static_cast<double>(kLossCurvePoints - 1);
  if (!(step > 0) || !std::isfinite(step)) {
    sheet.lossCurve.note = "page 1's AC input range cannot be divided into steps";
    return;
  }
  for (const auto& s : series) {
    sheet.lossCurve.series.push_back({s.name(), s.colour, s.dashes(), s.marker, s.width, {}});
  }
  // One walk per point, one after the other: the settings, then the AC input
  // as the shortest text of its value.
  std::vector<Setting> point = settings;
  point.push_back({&fl::Describe(fl::Field::Vac), std::string()});
  auto walk = [&](double vac) {
    point.back().text = ShortText(vac);
    return RunDesign(point);
  };
  std::vector<std::string> modes;
  for (std::size_t i = 0; i < kLossCurvePoints; ++i) {
    double vac = *lo + static_cast<double>(i) * step;
    // A range through zero meets it as rounding noise: within a billionth of
    // a step it is zero, and never "-0".
    if (std::fabs(vac) < step * 1e-9) vac = 0.0;
    const Design walked = walk(vac);
    sheet.lossCurve.vac.push_back(i + 1 == kLossCurvePoints ? *hi : vac);
    modes.push_back(Reached(walked, L) ? ShownBoxText(ValidUtf8(walked.mode)) : std::string());
    for (std::size_t s = 0; s < series.size(); ++s) {
      sheet.lossCurve.series[s].watts.push_back(walked.complete() ? Number(Shown(walked, series[s].field))
                                                                  : std::nullopt);
    }
  }
  // Where the conduction mode changes between two points, the AC input of
  // the change, halved down to a thousandth of the step.
  constexpr int kHalvings = 10;
  for (std::size_t i = 0; i + 1 < modes.size(); ++i) {
    const std::string& below = modes[i];
    const std::string& above = modes[i + 1];
    if (below.empty() || above.empty() || below == above) continue;
    double a = sheet.lossCurve.vac[i], b = sheet.lossCurve.vac[i + 1];
    for (int h = 0; h < kHalvings; ++h) {
      const double mid = (a + b) / 2;
      const Design walked = walk(mid);
      const std::string mode = Reached(walked, L) ? ShownBoxText(ValidUtf8(walked.mode)) : std::string();
      if (mode == below) {
        a = mid;
      } else if (mode == above) {
        b = mid;
      } else {
        break;
      }
    }
    sheet.lossCurve.modeChanges.push_back({(a + b) / 2, below, above});
  }
  if (sheet.lossCurve.modeChanges.empty() && !modes.empty() &&
      std::all_of(modes.begin(), modes.end(), [&](const std::string& m) { return m == modes.front(); })) {
    sheet.lossCurve.mode = modes.front();
  }
}

void AddKeyFigures(BuildSheet& sheet, const Design& d) {
  using F = ft::Field;
  auto& k = sheet.keyFigures;
  // A figure named by its description and its symbol, in its unit.
  auto named = [&](const flyback::FieldDesc& f) {
    k.push_back({std::string(f.descriptionText()) + " " + std::string(f.shortSymbol()), Shown(d, f), f.unit});
  };
  auto symbol = [](F f) { return std::string(ft::Describe(f).shortSymbol()); };
  if (Reached(d, T)) {
    k.push_back({"Turns ratio " + symbol(F::TurnsRatio), Shown(d, F::TurnsRatio), ""});
    named(ft::Describe(F::Inductance));
    k.push_back(
        {symbol(F::PrimaryTurns) + " / " + symbol(F::SecondaryTurns) + " / " + symbol(F::AuxTurns),
         Shown(d, F::PrimaryTurns) + " / " + Shown(d, F::SecondaryTurns) + " / " + Shown(d, F::AuxTurns),
         ft::Describe(F::PrimaryTurns).unit});
    named(ft::Describe(F::AirGap));
    named(ft::Describe(F::FluxSwing));
    named(ft::Describe(F::CriticalDuty));
  }
  if (Reached(d, L)) {
    const std::string total = Shown(d, fl::Field::TotalLoss);
    k.push_back({std::string(fl::Describe(fl::Field::TotalLoss).descriptionText()), total,
                 fl::Describe(fl::Field::TotalLoss).unit});
    const auto loss = Number(total);
    const auto rated = Number(Shown(d, fe::Field::PoRated));
    std::string share = "\u2014";
    if (loss && rated && *rated != 0) share = PatternText(*loss / *rated * 100.0, Pattern::TwoDecimals);
    k.push_back({"Total loss of rated output power", share, share == "\u2014" ? "" : "%"});
    k.push_back({"Chosen AC input Vac", Shown(d, fl::Field::Vac), "V"});
    k.push_back({"Conduction mode", ShownBoxText(ValidUtf8(d.mode)), ""});
    // The duties at the chosen input, rounded to the hundredth: page 4 shows
    // the secondary's in discontinuous mode to 15 digits, as its table does.
    for (fl::Field f : {fl::Field::Dpri, fl::Field::Dsec}) {
      const flyback::FieldDesc& duty = fl::Describe(f);
      std::string name(duty.descriptionText());
      if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
      const std::string shown = Shown(d, duty);
      const auto v = Number(shown);
      k.push_back({name + " " + std::string(duty.shortSymbol()),
                   v ? PatternText(*v, Pattern::TwoDecimals) : shown, duty.unit});
    }
  }
}

std::string Fixed(double v, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// The parts the design names: the core's figures, its material's
// saturation, the coil former page 3 takes for the core (and whether page
// 3's boxes hold its texts).
void AddParts(BuildSheet& sheet, const Design& d) {
  const catalogue::Shape* core = d.parts.core.empty() ? nullptr : LookUpCore(d.parts.core).shape;
  const catalogue::Material* material =
      d.parts.material.empty() ? nullptr : LookUpMaterial(d.parts.material).material;
  if (core) {
    sheet.parts.push_back({"Core shape", std::string(core->name),
                           "Ae " + Fixed(core->ae * 1e6, 1) + " mm\u00b2, le " + Fixed(core->le * 1e3, 1) +
                               " mm, Ve " + Fixed(core->ve * 1e9, 0) + " mm\u00b3, Amin " +
                               Fixed(core->amin * 1e6, 1) + " mm\u00b2"});
  }
  if (material) {
    sheet.parts.push_back(
        {"Core material", std::string(material->name) + " (" + std::string(material->maker) + ")",
         "Bsat(100 \u00b0C) " + Fixed(material->bsat_100 * 1e3, 0) + " mT, Bsat(25 \u00b0C) " +
             Fixed(material->bsat_25 * 1e3, 0) + " mT, \u00b5i " + Fixed(material->mu_initial, 0)});
  }
  if (core && core->bobbin) {
    const catalogue::CoilFormer& f = *core->bobbin;
    std::string figures = "bw " + Fixed(f.bw * 1e3, 2) + " mm, H " + Fixed(f.h * 1e3, 2) + " mm, MTL " +
                          Fixed(f.mtl * 1e3, 1) + " mm";
    // Where page 3's boxes hold other texts than the core typed, the pages'
    // figures are those of the boxes.
    if (d.reached[2]) {
      for (const Setting& t : CoreTexts(*core)) {
        const std::string* shown = d.text(*t.key);
        if (t.key->page == flyback::Page::Winding && shown && ShownBoxText(*shown) != t.text) {
          figures += "; page 3's boxes hold other figures";
          break;
        }
      }
    }
    sheet.parts.push_back({"Coil former",
                           f.derived ? std::string("derived from the core's window") : std::string(f.name),
                           figures});
  }
}

// The transformer construction sheet, with the analysis of the design and the
// parts it is analysed with.
void AddVendor(BuildSheet& sheet, const Design& d, const AnalysisChoice& choice,
               const flyback::vendor::Texts& texts) {
  namespace fa = flyback::analysis;
  VendorContext c;
  c.core = choice.core;
  c.material = choice.material;
  const fa::Analysis a = AnalyseDesign(d, choice);
  if (d.reached[0]) {
    c.analysis = &a;
  } else {
    c.noAnalysis = "the walk did not reach page 1, which the physical analysis starts from";
  }
  c.windingOrder = SettingOf(d, choice, fa::Setting::WindingOrder);
  c.currentDensityLimit = SettingOf(d, choice, fa::Setting::CurrentDensityLimit);
  sheet.vendor = VendorSheetOf(d, texts, c, sheet);
  // Numbered within the construction sheet, which goes to the vendor on its
  // own: the analysis before it takes as many pages as its text needs,
  // which differ between the PDF and a browser's print.
  sheet.vendor->firstPage = 1;
  sheet.vendor->pageCount = 2;
}

// The analysis takes the design's own parts unless it is given others.
AnalysisChoice ChoiceOf(const Design& d, const AnalysisChoice& analysis) {
  AnalysisChoice choice = analysis;
  if (!choice.core && !d.parts.core.empty()) choice.core = LookUpCore(d.parts.core).shape;
  if (!choice.material && !d.parts.material.empty())
    choice.material = LookUpMaterial(d.parts.material).material;
  return choice;
}

void AddPhysical(BuildSheet& sheet, const Design& d, const AnalysisChoice& choice) {
  namespace fa = flyback::analysis;
  PhysicalSection& ph = sheet.physical;
  ph.present = d.reached[0];
  if (!ph.present) return;
  const fa::Analysis a = AnalyseDesign(d, choice);
  // What the figures rest on.
  std::string setup = "Settings:";
  for (const fa::SettingDesc& s : fa::kSettings) {
    setup += std::string(&s == &fa::kSettings[0] ? " " : ", ") + s.key + " " +
             ShownBoxText(ValidUtf8(SettingOf(d, choice, s.id))) + (*s.unit ? std::string(" ") + s.unit : "");
  }
  const catalogue::Shape* core = CoreOf(d, choice);
  const catalogue::Material* material = MaterialOf(d, choice);
  setup += "; core: " + (core ? std::string(core->name) : std::string("none chosen"));
  setup += "; material: " + (material ? std::string(material->name) : std::string("none chosen"));
  ph.setup = setup;
  for (const fa::QuantityDesc& q : fa::kQuantities) {
    if (q.id == fa::Quantity::Checks || q.id == fa::Quantity::Notes) continue;
    if (ph.groups.empty() || ph.groups.back().title != q.group) ph.groups.push_back({q.group, {}});
    ph.groups.back().figures.push_back({q.key, q.label, a.shownText(q.id), q.displayUnit(),
                                        a.available(q.id) ? std::string() : std::string(a.reason(q.id))});
    auto ref = std::find(ph.references.begin(), ph.references.end(), q.reference);
    if (ref == ph.references.end()) ref = ph.references.insert(ph.references.end(), q.reference);
    ph.methods.push_back({q.key, q.method, static_cast<int>(ref - ph.references.begin()) + 1});
  }
  for (const fa::CheckDesc& c : fa::kChecks) {
    const fa::CheckResult& r = a.check(c.id);
    const char* verdict = r.verdict == fa::Verdict::Passed   ? "passed"
                          : r.verdict == fa::Verdict::Failed ? "FAILED"
                                                             : "not evaluated";
    ph.checks.push_back({c.title, c.limit, verdict, a.checkText(c.id), r.verdict == fa::Verdict::Failed});
  }
  ph.failed = a.failedChecks();
  ph.notes = a.noteTexts();
  for (const char* n : fa::kNotModelled) ph.notModelled.push_back(n);
}

}  // namespace

// Page 3's pitches and page 4's duties share the windows' symbols Dpri and
// Dsec; the sheet names each quantity once, the pitches by what they are.
std::string SheetSymbol(const flyback::FieldDesc& f) {
  if (&f == &fw::Describe(fw::Field::PriPitch)) return "Pitch(pri)";
  if (&f == &fw::Describe(fw::Field::SecPitch)) return "Pitch(sec)";
  return std::string(f.symbolText());
}

std::string SheetDescription(const flyback::FieldDesc& f) {
  if (SheetSymbol(f) != f.symbolText()) {
    return std::string(f.descriptionText()) + " (" + std::string(f.symbolText()) + " on the page)";
  }
  return std::string(f.descriptionText());
}

BuildSheet SheetSummaryOfDesign(const Design& d, std::string_view designFile, std::string_view designName,
                                std::string_view designNotes, const AnalysisChoice& analysis) {
  BuildSheet sheet;
  const std::string bobbin = Shown(d, fw::Field::BobbinName);
  sheet.designName = bobbin.empty() ? "flyback transformer" : "flyback transformer on " + bobbin;
  if (!designName.empty()) sheet.designName = ShownBoxText(ValidUtf8(designName));
  if (const std::size_t slash = designFile.find_last_of('/'); slash != std::string_view::npos) {
    designFile.remove_prefix(slash + 1);
  }
  sheet.date = Today();
  sheet.version = CORVANE_VERSION;
  sheet.designFile = ValidUtf8(designFile);
  sheet.designNotes = NotesShown(designNotes);
  sheet.complete = d.complete();
  for (bool r : d.reached) sheet.pagesReached += r ? 1 : 0;
  if (Reached(d, L)) sheet.conductionMode = ShownBoxText(ValidUtf8(d.mode));
  for (const std::string& t : TurnsNotPageTwos(d)) sheet.outOfDate.push_back(ShownBoxText(ValidUtf8(t)));
  for (const std::string& t : sheet.outOfDate) sheet.warnings.push_back("Out of date: " + t);
  for (const std::string& m : d.messages) sheet.warnings.push_back("Message: " + ShownBoxText(ValidUtf8(m)));
  for (const std::string& p : d.problems) sheet.warnings.push_back(ShownBoxText(ValidUtf8(p)));
  AddParts(sheet, d);
  AddLossBars(sheet, d);
  AddKeyFigures(sheet, d);
  // The analysis takes the design's own parts unless it is given others.
  AddPhysical(sheet, d, ChoiceOf(d, analysis));
  return sheet;
}

namespace {

// The whole sheet of the design `d` shows. `given` are the texts the
// designer gave its inputs, `settings` those the loss curve walks with, and
// `stale` what is out of date beyond page 3's turns.
BuildSheet WholeSheet(const Design& d, const std::vector<Setting>& settings,
                      const std::vector<Setting>& given, const std::vector<std::string>& stale,
                      std::string_view designFile, std::string_view designName, std::string_view designNotes,
                      const AnalysisChoice& analysis, const flyback::vendor::Texts& vendor) {
  BuildSheet sheet = SheetSummaryOfDesign(d, designFile, designName, designNotes, analysis);
  // After page 3's turns, which may be why later figures are out of date.
  const auto turns = static_cast<std::ptrdiff_t>(sheet.outOfDate.size());
  std::vector<std::string> warned;
  for (const std::string& t : stale) {
    sheet.outOfDate.push_back(ShownBoxText(ValidUtf8(t)));
    warned.push_back("Out of date: " + sheet.outOfDate.back());
  }
  sheet.warnings.insert(sheet.warnings.begin() + turns, warned.begin(), warned.end());
  AddPages(sheet, d, given);
  AddWinding(sheet, d);
  AddBobbin(sheet, d);
  AddLossCurve(sheet, d, settings);
  AddVendor(sheet, d, ChoiceOf(d, analysis), vendor);
  return sheet;
}

// The texts the designer typed into the wizard's boxes, each as the box
// held it right after the typing.
std::vector<Setting> TypedIntoWizard(PageFlow& flow) {
  std::vector<Setting> typed;
  for (flyback::Page p : flyback::kPages) {
    const WindowModel* w = flow.window(WindowOf(p));
    if (!w) continue;
    for (const flyback::FieldDesc& f : flyback::FieldsOf(p)) {
      if (f.role == flyback::Role::Input && w->hasBox(f.control) && w->box(f.control).typed())
        typed.push_back({&f, w->box(f.control).typedText()});
    }
  }
  return typed;
}

}  // namespace

BuildSheet SheetOfDesign(const Design& d, const std::vector<Setting>& settings, std::string_view designFile,
                         std::string_view designName, std::string_view designNotes,
                         const AnalysisChoice& analysis, const flyback::vendor::Texts& vendor) {
  return WholeSheet(d, settings, settings, {}, designFile, designName, designNotes, analysis, vendor);
}

Design DesignOfWizard(PageFlow& flow) {
  Design d;
  for (std::size_t p = 0; p < kWizardPages.size(); ++p) {
    WindowModel* w = flow.window(kWizardPages[p]);
    if (!w) continue;
    d.reached[p] = true;
    for (const std::string& name : PageBoxes()[p])
      d.texts[p].push_back(w->hasBox(name) ? w->box(name).text() : "");
    if (kWizardPages[p] == L && w->hasCaption(kModeLabel)) d.mode = w->caption(kModeLabel).text();
  }
  if (!d.reached[flyback::kPageCount - 1]) d.stopped = true;
  d.state = flow.state();
  d.analysis = flow.analysis();
  d.parts = flow.parts();
  return d;
}

std::vector<Setting> SettingsOfWizard(PageFlow& flow) {
  std::vector<Setting> settings;
  for (flyback::Page p : flyback::kPages) {
    WindowModel* w = flow.window(WindowOf(p));
    for (const flyback::FieldDesc& k : flyback::FieldsOf(p)) {
      if (k.role == flyback::Role::Input && w && w->hasBox(k.control))
        settings.push_back({&k, w->box(k.control).text()});
    }
  }
  return settings;
}

BuildSheet SheetOfWizard(PageFlow& flow) { return SheetOfWizardDesign(flow, {}, {}); }

BuildSheet SheetOfWizardDesign(PageFlow& flow, std::string_view designFile, std::string_view designName,
                               std::string_view designNotes, const AnalysisChoice& analysis,
                               const flyback::vendor::Texts& vendor) {
  Design shown = DesignOfWizard(flow);
  const std::vector<Setting> inputs = SettingsOfWizard(flow);
  // The walk of the very texts the boxes hold: the figures they give, and
  // what keeps them from a complete design once every page has been shown.
  const Design walked = RunDesign(inputs);
  if (shown.reached == walked.reached) shown.problems = walked.problems;
  return WholeSheet(shown, inputs, TypedIntoWizard(flow), FiguresNotOfTheirTexts(shown, walked), designFile,
                    designName, designNotes, analysis, vendor);
}

}  // namespace corvane::ui
