// The adapter from the walk to the build sheet. It reads the walk's box
// texts through the pages' descriptor tables (symbol, description, unit,
// group, role) and LossPlot::AllSeries() (the loss series), and nothing
// else; the renderers never see a walk.

#include "cli/sheet_source.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "cli/plot.h"
#include "cli/sweep.h"
#include "cli/text_support.h"
#include "core/numeric_text.h"
#include "flyback/bobbin_section.h"
#include "flyback/electrical_fields.h"
#include "flyback/fields.h"
#include "flyback/loss_fields.h"
#include "flyback/transformer_fields.h"
#include "flyback/winding_fields.h"

#ifndef CORVANE_VERSION
#define CORVANE_VERSION "unknown"
#endif

namespace corvane::cli {

using ui::WindowId;

namespace {

namespace el = flyback::electrical;
namespace tr = flyback::transformer;
namespace wd = flyback::winding;
namespace ls = flyback::loss;

constexpr WindowId T = WindowId::Transformer;
constexpr WindowId W = WindowId::Winding;
constexpr WindowId L = WindowId::Loss;

// The titles are read by position in kPages, so both lists must keep the same order.
const char* const kPageTitles[] = {"Electrical Parameters Input", "Transformer Parameter Design",
                                   "Transformer Winding Design", "Transformer Worst Case Loss analysis"};

// A field's text as the box shows it, "" when the page was not reached.
std::string Shown(const Design& d, const flyback::FieldDesc& field) {
  // A null text becomes "", so callers can join the result into a cell without a test of their
  // own.
  const std::string* t = d.text(field);
  return t ? ui::ShownBoxText(ValidUtf8(*t)) : std::string();
}
std::string Shown(const Design& d, el::Field f) { return Shown(d, el::Describe(f)); }
std::string Shown(const Design& d, tr::Field f) { return Shown(d, tr::Describe(f)); }
std::string Shown(const Design& d, wd::Field f) { return Shown(d, wd::Describe(f)); }
std::string Shown(const Design& d, ls::Field f) { return Shown(d, ls::Describe(f)); }

// Figures are parsed from the text as shown, so the sheet's arithmetic agrees with what it prints.
// Text that is no number, an infinity or a NaN gives nullopt, and callers only have to test for
// presence.
std::optional<double> Number(const std::string& shown) {
  const auto v = ToDouble(shown);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

// Page numbers start at 1 and the array at 0: page 4 is read from reached[3].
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
    // The whole variable must be a decimal number: "86400" gives 1970-01-02, while "", "12x" and
    // "-5" leave the present time in place.
    if (end != epoch && *end == '\0' && v >= 0) now = static_cast<std::time_t>(v);
  }
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &utc);
  return buf;
}

// An unreached page is still added, with its number and title but no groups, so a page's place in
// sheet.pages matches its place in kPages.
void AddPages(ui::BuildSheet& sheet, const Design& d) {
  for (std::size_t p = 0; p < kPages.size(); ++p) {
    ui::SheetPage page;
    page.number = static_cast<int>(p) + 1;
    page.window = ui::WindowName(kPages[p]);
    page.title = kPageTitles[p];
    page.reached = d.reached[p];
    if (page.reached) {
      for (const flyback::FieldDesc& f : flyback::FieldsOf(flyback::kPages[p])) {
        const std::string group(f.groupText());
        // A group opens whenever the title differs from the row before, so the fields of one group
        // must stand together in the descriptor table: titles A, A, B, A would give three groups,
        // A, B and A again.
        if (page.groups.empty() || page.groups.back().title != group) page.groups.push_back({group, {}});
        page.groups.back().rows.push_back({std::string(f.symbolText()), std::string(f.descriptionText()),
                                           Shown(d, f), f.unit, f.role == flyback::Role::Input});
      }
    }
    sheet.pages.push_back(std::move(page));
  }
}

// The two sized windings depend on the winding page and the auxiliary on the transformer page, so
// a walk that ended between them leaves the auxiliary row alone.
void AddWinding(ui::BuildSheet& sheet, const Design& d) {
  using F = wd::Field;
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
    sheet.winding.push_back({"Auxiliary", Shown(d, tr::Field::AuxTurns), "\u2014", "\u2014",
                             "not sized by the wizard", "\u2014", "\u2014"});
  }
}

// Works from the shown texts alone. Each early return leaves a note in place of the drawing.
void AddBobbin(ui::BuildSheet& sheet, const Design& d) {
  using F = wd::Field;
  if (!Reached(d, W)) {
    sheet.bobbinNote = "the walk did not reach the winding page";
    return;
  }
  sheet.bobbinName = Shown(d, F::BobbinName);
  std::string missing;
  auto read = [&](F field) {
    const auto v = Number(Shown(d, field));
    if (!v && missing.empty()) {
      missing = std::string("the box ") + wd::Describe(field).control + " of " + ui::WindowName(W) +
                " does not hold a number";
    }
    return v.value_or(0);
  };
  auto build = [&](F turns, F layers, F perLayer, F outer, F parallel, F perTurn, F width, F depth,
                   bool triple) {
    // Braced initialisers are evaluated from left to right, which settles the box the note names
    // when several are unreadable: the bobbin's width and depth come first, then the primary's
    // figures in this order, then the secondary's.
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

void AddLosses(ui::BuildSheet& sheet, const Design& d, const std::vector<Setting>& settings) {
  const auto& series = LossPlot::AllSeries();
  if (Reached(d, L)) {
    // Matched to LossPlot::AllSeries() by index, so a change to the order or number of the series
    // must be made here too. The total stands last because the flag below is set for the last
    // series.
    static const char* const names[] = {"Pmosfet", "Psense", "Primary winding", "Secondary winding", "Total"};
    for (std::size_t i = 0; i < series.size(); ++i) {
      const std::string value = Shown(d, series[i].field);
      sheet.lossBars.push_back(
          {names[i], value, "W", Number(value), series[i].colour, i + 1 == series.size()});
    }
    sheet.lossCurve.chosenVacText = Shown(d, ls::Field::Vac);
    sheet.lossCurve.chosenVac = Number(sheet.lossCurve.chosenVacText);
  }
  // Page 1's AC input range, walked as a sweep of page 4's AC input.
  const auto lo = Number(Shown(d, el::Field::VacMin));
  const auto hi = Number(Shown(d, el::Field::VacMax));
  if (!Reached(d, L)) {
    sheet.lossCurve.note = "the walk did not reach page 4";
    return;
  }
  // Equal ends are refused as well: 230 to 230 would give a step of zero.
  if (!lo || !hi || !(*hi > *lo)) {
    sheet.lossCurve.note = "page 1's minimum and maximum AC input give no range to walk";
    return;
  }
  SweepPlan plan;
  plan.key = &ls::Describe(ls::Field::Vac);
  plan.from = *lo;
  // n points have n - 1 gaps between them: from 90 to 265, eight points would give a step of 175 /
  // 7 = 25.
  plan.step = (*hi - *lo) / static_cast<double>(kLossCurvePoints - 1);
  plan.count = kLossCurvePoints;
  // Two finite ends can still lie so far apart that their difference overflows to infinity, or so
  // close that the division underflows to zero.
  if (!(plan.step > 0) || !std::isfinite(plan.step)) {
    sheet.lossCurve.note = "page 1's AC input range cannot be divided into steps";
    return;
  }
  // The series are created before the sweep because its sink appends to them by index.
  for (const auto& s : series) sheet.lossCurve.series.push_back({s.name(), s.colour, *s.dash != '\0', {}});
  // RunSweep puts the swept AC input after the design's own settings and calls this sink on the
  // calling thread in the order of the points, so the vectors grow in step without a lock.
  RunSweep(plan, settings, AllThreads(), [&](std::size_t i, const std::string&, const Design& point) {
    // The last point is plotted at the range's end itself, since a value worked out from the
    // rounded step may miss it slightly.
    sheet.lossCurve.vac.push_back(i + 1 == plan.count ? *hi : plan.value(i));
    for (std::size_t s = 0; s < series.size(); ++s) {
      // An incomplete walk leaves an empty value instead of dropping the point, which keeps
      // watts[i] paired with vac[i].
      sheet.lossCurve.series[s].watts.push_back(point.complete() ? Number(Shown(point, series[s].field))
                                                                 : std::nullopt);
    }
  });
}

void AddKeyFigures(ui::BuildSheet& sheet, const Design& d) {
  using F = tr::Field;
  auto& k = sheet.keyFigures;
  if (Reached(d, T)) {
    k.push_back({"Turns ratio N", Shown(d, F::TurnsRatio), ""});
    k.push_back({"Primary inductance Lpri", Shown(d, F::Inductance), "mH"});
    k.push_back(
        {"Npri / Nsec / Naux",
         Shown(d, F::PrimaryTurns) + " / " + Shown(d, F::SecondaryTurns) + " / " + Shown(d, F::AuxTurns),
         "turns"});
    k.push_back({"Air gap lg", Shown(d, F::AirGap), "mm"});
    k.push_back({"Flux swing \u0394B", Shown(d, F::FluxSwing), "T"});
    k.push_back({"Duty at the critical point Dc", Shown(d, F::CriticalDuty), ""});
  }
  if (Reached(d, L)) {
    const std::string total = Shown(d, ls::Field::TotalLoss);
    k.push_back({"Total loss", total, "W"});
    const auto loss = Number(total);
    const auto rated = Number(Shown(d, el::Field::PoRated));
    std::string share = "\u2014";
    // A loss of 2.5 W at a rated 50 W gives 2.5 / 50 * 100 = 5. A missing figure or a rated power
    // of zero keeps the dash, and the row then carries no percent sign.
    if (loss && rated && *rated != 0) share = PatternText(*loss / *rated * 100.0, Pattern::TwoDecimals);
    k.push_back({"Total loss of rated output power", share, share == "\u2014" ? "" : "%"});
    k.push_back({"Chosen AC input Vac", Shown(d, ls::Field::Vac), "V"});
    k.push_back({"Conduction mode", ui::ShownBoxText(ValidUtf8(d.mode)), ""});
  }
}

}  // namespace

// `settings` must be the ones that produced `d`: the pages and tables come from `d`, but the loss
// curve is walked anew from `settings`.
ui::BuildSheet SheetOfDesign(const Design& d, const std::vector<Setting>& settings,
                             std::string_view designFile, std::string_view designName) {
  ui::BuildSheet sheet;
  const std::string bobbin = Shown(d, wd::Field::BobbinName);
  sheet.designName = bobbin.empty() ? "flyback transformer" : "flyback transformer on " + bobbin;
  // A name given by the caller replaces the one made from the bobbin.
  if (!designName.empty()) sheet.designName = ui::ShownBoxText(ValidUtf8(designName));
  // Keeps what follows the last slash: "work/psu.txt" becomes "psu.txt", and a name without a
  // slash stays whole.
  if (const std::size_t slash = designFile.find_last_of('/'); slash != std::string_view::npos) {
    designFile.remove_prefix(slash + 1);
  }
  sheet.date = Today();
  sheet.version = CORVANE_VERSION;
  sheet.designFile = ValidUtf8(designFile);
  sheet.complete = d.complete();
  for (bool r : d.reached) sheet.pagesReached += r ? 1 : 0;
  if (Reached(d, L)) sheet.conductionMode = ui::ShownBoxText(ValidUtf8(d.mode));
  for (const std::string& m : d.messages)
    sheet.warnings.push_back("Message: " + ui::ShownBoxText(ValidUtf8(m)));
  for (const std::string& p : d.problems) sheet.warnings.push_back(ui::ShownBoxText(ValidUtf8(p)));
  AddPages(sheet, d);
  AddWinding(sheet, d);
  AddBobbin(sheet, d);
  AddLosses(sheet, d, settings);
  AddKeyFigures(sheet, d);
  return sheet;
}

// Builds the same Design a walk would leave, but from the boxes of the wizard's windows, so
// SheetOfDesign serves both. A page without a window stays unreached and has no texts.
Design DesignOfWizard(ui::PageFlow& flow) {
  Design d;
  for (std::size_t p = 0; p < kPages.size(); ++p) {
    ui::WindowModel* w = flow.window(kPages[p]);
    if (!w) continue;
    d.reached[p] = true;
    // A box the window lacks still adds an empty text, so the texts after it keep their positions
    // in PageBoxes().
    for (const std::string& name : PageBoxes()[p])
      d.texts[p].push_back(w->hasBox(name) ? w->box(name).text() : "");
    if (kPages[p] == L && w->hasCaption(kModeLabel)) d.mode = w->caption(kModeLabel).text();
  }
  // Without a window for the last page the design counts as stopped.
  if (!d.reached[kPageCount - 1]) d.stopped = true;
  return d;
}

// Collects the text of each key whose window and box exist, as the starting point for the loss
// curve's walks.
std::vector<Setting> SettingsOfWizard(ui::PageFlow& flow) {
  std::vector<Setting> settings;
  for (const Key* k : Keys()) {
    ui::WindowModel* w = flow.window(ui::WindowOf(k->page));
    if (w && w->hasBox(k->control)) settings.push_back({k, w->box(k->control).text()});
  }
  return settings;
}

ui::BuildSheet SheetOfWizard(ui::PageFlow& flow) { return SheetOfWizardDesign(flow, {}, {}); }

// Design and settings are read from the same flow, so the curve starts from the texts the tables
// show.
ui::BuildSheet SheetOfWizardDesign(ui::PageFlow& flow, std::string_view designFile,
                                   std::string_view designName) {
  return SheetOfDesign(DesignOfWizard(flow), SettingsOfWizard(flow), designFile, designName);
}

}  // namespace corvane::cli
