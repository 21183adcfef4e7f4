// The adapter from the walk to the build sheet. It reads the walk's box
// texts through BoxLabels() (symbol, description, unit, group), Keys() (which
// boxes are inputs), the box names of flyback/ and LossPlot::AllSeries() (the
// loss series), and nothing else; the renderers never see a walk.

#include "cli/sheet_source.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "cli/text_support.h"
#include "core/numeric_text.h"
#include "flyback/bobbin_section.h"
#include "flyback/operating_point.h"
#include "flyback/winding.h"

#ifndef CORVANE_VERSION
#define CORVANE_VERSION "unknown"
#endif

namespace corvane::cli {

using ui::WindowId;

namespace {

constexpr WindowId T = WindowId::Transformer;
constexpr WindowId W = WindowId::Winding;
constexpr WindowId L = WindowId::Loss;

const char* const kPageTitles[] = {"Electrical Parameters Input", "Transformer Parameter Design",
                                   "Transformer Winding Design", "Transformer Worst Case Loss analysis"};

// A box text as the box shows it, "" when the page was not reached.
std::string Shown(const Design& d, WindowId page, std::string_view box) {
  const std::string* t = d.text(page, box);
  return t ? ui::ShownBoxText(ValidUtf8(*t)) : std::string();
}

std::optional<double> Number(const std::string& shown) {
  const auto v = ToDouble(shown);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

bool Reached(const Design& d, WindowId page) {
  return d.reached[static_cast<std::size_t>(PageNumber(page) - 1)];
}

bool IsInput(WindowId page, std::string_view box) {
  for (const Key& k : Keys()) {
    if (k.page == page && k.box == box) return true;
  }
  return false;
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

void AddPages(ui::BuildSheet& sheet, const Design& d) {
  for (std::size_t p = 0; p < kPages.size(); ++p) {
    ui::SheetPage page;
    page.number = static_cast<int>(p) + 1;
    page.window = ui::WindowName(kPages[p]);
    page.title = kPageTitles[p];
    page.reached = d.reached[p];
    if (page.reached) {
      for (const BoxLabel& l : BoxLabels()) {
        if (l.page != kPages[p]) continue;
        if (page.groups.empty() || page.groups.back().title != l.group) page.groups.push_back({l.group, {}});
        page.groups.back().rows.push_back(
            {l.symbol, l.description, Shown(d, l.page, l.box), l.unit, IsInput(l.page, l.box)});
      }
    }
    sheet.pages.push_back(std::move(page));
  }
}

void AddWinding(ui::BuildSheet& sheet, const Design& d) {
  namespace f = flyback;
  if (Reached(d, W)) {
    sheet.winding.push_back({"Primary", Shown(d, W, f::kPriTurnsBox), Shown(d, W, f::kPriLayersBox),
                             Shown(d, W, f::kPriTurnsPerLayerBox),
                             "AWG " + Shown(d, W, f::kPriGaugeBox) + " insulated",
                             Shown(d, W, f::kPriParallelBox), Shown(d, W, f::kPriResistanceBox) + " Ohm"});
    sheet.winding.push_back({"Secondary", Shown(d, W, f::kSecTurnsBox), Shown(d, W, f::kSecLayersBox),
                             Shown(d, W, f::kSecTurnsPerLayerBox),
                             "AWG " + Shown(d, W, f::kSecGaugeBox) + " triple-insulated",
                             Shown(d, W, f::kSecParallelBox), Shown(d, W, f::kSecResistanceBox) + " Ohm"});
  }
  if (Reached(d, T)) {
    sheet.winding.push_back({"Auxiliary", Shown(d, T, "Text4"), "\u2014", "\u2014", "not sized by the wizard",
                             "\u2014", "\u2014"});
  }
}

void AddBobbin(ui::BuildSheet& sheet, const Design& d) {
  namespace f = flyback;
  if (!Reached(d, W)) {
    sheet.bobbinNote = "the walk did not reach the winding page";
    return;
  }
  sheet.bobbinName = Shown(d, W, f::kBobbinNameBox);
  std::string missing;
  auto read = [&](const char* box) {
    const auto v = Number(Shown(d, W, box));
    if (!v && missing.empty()) missing = std::string("the box ") + box + " of FrmFB3 does not hold a number";
    return v.value_or(0);
  };
  auto build = [&](const char* turns, const char* layers, const char* perLayer, const char* outer,
                   const char* parallel, const char* perTurn, const char* width, const char* depth,
                   bool triple) {
    return f::WindingBuild{read(turns),   read(layers), read(perLayer), read(outer), read(parallel),
                           read(perTurn), read(width),  read(depth),    triple};
  };
  const double bw = read(f::kBobbinWidthBox), h = read(f::kBobbinDepthBox);
  const auto pri =
      build(f::kPriTurnsBox, f::kPriLayersBox, f::kPriTurnsPerLayerBox, f::kPriOuterDiameterBox,
            f::kPriParallelBox, f::kPriWidthPerTurnBox, f::kPriWindingWidthBox, f::kPriBuildBox, false);
  const auto sec =
      build(f::kSecTurnsBox, f::kSecLayersBox, f::kSecTurnsPerLayerBox, f::kSecOuterDiameterBox,
            f::kSecParallelBox, f::kSecWidthPerTurnBox, f::kSecWindingWidthBox, f::kSecBuildBox, true);
  if (!missing.empty()) {
    sheet.bobbinNote = missing;
    return;
  }
  auto drawn = f::DrawBobbinSection(bw, h, pri, sec);
  sheet.bobbin = std::move(drawn.section);
  sheet.bobbinNote = drawn.reason;
}

void AddLosses(ui::BuildSheet& sheet, const Design& d, const std::vector<Setting>& settings) {
  const auto& series = LossPlot::AllSeries();
  if (Reached(d, L)) {
    static const char* const names[] = {"Pmosfet", "Psense", "Primary winding", "Secondary winding", "Total"};
    for (std::size_t i = 0; i < series.size(); ++i) {
      const std::string value = Shown(d, L, series[i].box);
      sheet.lossBars.push_back(
          {names[i], value, "W", Number(value), series[i].colour, i + 1 == series.size()});
    }
    sheet.lossCurve.chosenVacText = Shown(d, L, flyback::kLossVacBox);
    sheet.lossCurve.chosenVac = Number(sheet.lossCurve.chosenVacText);
  }
  // Page 1's AC input range, walked as a sweep of page 4's AC input.
  const auto lo = Number(Shown(d, WindowId::Electrical, "Text1(0)"));
  const auto hi = Number(Shown(d, WindowId::Electrical, "Text2(10)"));
  if (!Reached(d, L)) {
    sheet.lossCurve.note = "the walk did not reach page 4";
    return;
  }
  if (!lo || !hi || !(*hi > *lo)) {
    sheet.lossCurve.note = "page 1's minimum and maximum AC input give no range to walk";
    return;
  }
  SweepPlan plan;
  plan.key = FindKey("vac");
  plan.from = *lo;
  plan.step = (*hi - *lo) / static_cast<double>(kLossCurvePoints - 1);
  plan.count = kLossCurvePoints;
  if (!(plan.step > 0) || !std::isfinite(plan.step)) {
    sheet.lossCurve.note = "page 1's AC input range cannot be divided into steps";
    return;
  }
  for (const auto& s : series) sheet.lossCurve.series.push_back({s.name, s.colour, *s.dash != '\0', {}});
  RunSweep(plan, settings, AllThreads(), [&](std::size_t i, const std::string&, const Design& point) {
    sheet.lossCurve.vac.push_back(i + 1 == plan.count ? *hi : plan.value(i));
    for (std::size_t s = 0; s < series.size(); ++s) {
      sheet.lossCurve.series[s].watts.push_back(point.complete() ? Number(Shown(point, L, series[s].box))
                                                                 : std::nullopt);
    }
  });
}

void AddKeyFigures(ui::BuildSheet& sheet, const Design& d) {
  auto& k = sheet.keyFigures;
  if (Reached(d, T)) {
    k.push_back({"Turns ratio N", Shown(d, T, "Text30(0)"), ""});
    k.push_back({"Primary inductance Lpri", Shown(d, T, "Text3"), "mH"});
    k.push_back({"Npri / Nsec / Naux",
                 Shown(d, T, "Text5") + " / " + Shown(d, T, "Text9") + " / " + Shown(d, T, "Text4"),
                 "turns"});
    k.push_back({"Air gap lg", Shown(d, T, "Text7"), "mm"});
    k.push_back({"Flux swing \u0394B", Shown(d, T, "Text6"), "T"});
    k.push_back({"Duty at the critical point Dc", Shown(d, T, "Text2"), ""});
  }
  if (Reached(d, L)) {
    const std::string total = Shown(d, L, "Text8");
    k.push_back({"Total loss", total, "W"});
    const auto loss = Number(total);
    const auto rated = Number(Shown(d, WindowId::Electrical, "Text5(7)"));
    std::string share = "\u2014";
    if (loss && rated && *rated != 0) share = PatternText(*loss / *rated * 100.0, Pattern::TwoDecimals);
    k.push_back({"Total loss of rated output power", share, share == "\u2014" ? "" : "%"});
    k.push_back({"Chosen AC input Vac", Shown(d, L, flyback::kLossVacBox), "V"});
    k.push_back({"Conduction mode", ui::ShownBoxText(ValidUtf8(d.mode)), ""});
  }
}

}  // namespace

ui::BuildSheet SheetOfDesign(const Design& d, const std::vector<Setting>& settings,
                             std::string_view designFile) {
  ui::BuildSheet sheet;
  const std::string bobbin = Shown(d, W, flyback::kBobbinNameBox);
  sheet.designName = bobbin.empty() ? "flyback transformer" : "flyback transformer on " + bobbin;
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

Design DesignOfWizard(ui::PageFlow& flow) {
  Design d;
  for (std::size_t p = 0; p < kPages.size(); ++p) {
    ui::WindowModel* w = flow.window(kPages[p]);
    if (!w) continue;
    d.reached[p] = true;
    for (const std::string& name : PageBoxes()[p])
      d.texts[p].push_back(w->hasBox(name) ? w->box(name).text() : "");
    if (kPages[p] == L && w->hasCaption(kModeLabel)) d.mode = w->caption(kModeLabel).text();
  }
  if (!d.reached[kPageCount - 1]) d.stopped = true;
  return d;
}

std::vector<Setting> SettingsOfWizard(ui::PageFlow& flow) {
  std::vector<Setting> settings;
  for (const Key& k : Keys()) {
    ui::WindowModel* w = flow.window(k.page);
    if (w && w->hasBox(k.box)) settings.push_back({&k, w->box(k.box).text()});
  }
  return settings;
}

ui::BuildSheet SheetOfWizard(ui::PageFlow& flow) {
  return SheetOfDesign(DesignOfWizard(flow), SettingsOfWizard(flow));
}

}  // namespace corvane::cli
