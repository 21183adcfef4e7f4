#include "search/verdict.h"

#include <array>

#include "flyback/messages.h"
#include "flyback/winding_fields.h"
#include "wizard/parts.h"

namespace corvane::search {

namespace msg = flyback::messages;

bool PagesPass(const ui::Design& design) { return design.complete() && design.messages.empty(); }

bool Feasible(const ui::Design& design, const flyback::analysis::Analysis& analysis) {
  return PagesPass(design) && analysis.failedChecks() == 0;
}

bool Feasible(const ui::Design& design) { return PagesPass(design) && Feasible(design, AnalysisOf(design)); }

flyback::analysis::Analysis AnalysisOf(const ui::Design& design, const ui::AnalysisChoice& settings) {
  // The parts of consecutive designs are mostly the same: the last ones
  // looked up are kept per thread.
  thread_local std::string coreName, materialName;
  thread_local const catalogue::Shape* core = nullptr;
  thread_local const catalogue::Material* material = nullptr;
  if (design.parts.core != coreName) {
    coreName = design.parts.core;
    core = coreName.empty() ? nullptr : ui::LookUpCore(coreName).shape;
  }
  if (design.parts.material != materialName) {
    materialName = design.parts.material;
    material = materialName.empty() ? nullptr : ui::LookUpMaterial(materialName).material;
  }
  ui::AnalysisChoice choice = settings;
  choice.core = core;
  choice.material = material;
  return ui::AnalyseDesign(design, choice);
}

std::string CheckReason(const flyback::analysis::Analysis& a) {
  namespace fa = flyback::analysis;
  for (const fa::CheckDesc& c : fa::kChecks) {
    if (a.check(c.id).verdict != fa::Verdict::Failed) continue;
    return std::string("analysis: ") + c.title + " over its limit, " + c.limit + " (check " + c.key + ")";
  }
  return {};
}

namespace {

std::string PageOf(int page) { return "page " + std::to_string(page + 1) + ": "; }

// What a message of the windows means, in the search's words.
struct Meaning {
  std::string_view message;
  const char* means;
};
constexpr std::array<Meaning, 15> kMeanings = {{
    {msg::kNotReadyForPage2, "the bulk voltages could not be calculated"},
    {msg::kBelowOne, "an input must be below 1"},
    {msg::kBelowFive, "an input must be below 5"},
    {msg::kRatedPowerRange, "the rated power must be from 0 to 150 W"},
    {msg::kVds, "vds refused"},
    {msg::kK1, "k1 must be from 0 to 1"},
    {msg::kVdo, "vdo below what the turns ratio needs"},
    {msg::kK2, "k2 must be from 0 to 1"},
    {msg::kDm, "dm must be from 0.5 to 1"},
    {msg::kVacCritical, "no critical point at vac_critical"},
    {msg::kBmax, "bmax too big"},
    {msg::kRetypeGauge, "no triple-insulated wire of the secondary gauge"},
    {msg::kPrimaryTooWide, "the primary winding is wider than the bobbin"},
    {msg::kSecondaryTooWide, "the secondary winding is wider than the bobbin"},
    {msg::kTooDeep, "the windings are deeper than the bobbin"},
}};

// The turns-ratio message names page 2's limits of this design.
constexpr std::string_view kTurnsRatioHead = "Type The Correct Value between";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text with each number (digits, with their points and signs) as "#".
std::string WithoutNumbers(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (IsDigit(text[i])) {
      while (i < text.size() &&
             (IsDigit(text[i]) || text[i] == '.' || text[i] == 'E' || text[i] == 'e' ||
              ((text[i] == '-' || text[i] == '+') && i > 0 && (text[i - 1] == 'E' || text[i - 1] == 'e')))) {
        ++i;
      }
      out += '#';
    } else {
      out += text[i++];
    }
  }
  return out;
}

// The text with each quoted text (as a walk's problems quote the texts of
// boxes) as "…".
std::string WithoutQuotedTexts(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '"') {
      out += text[i++];
      continue;
    }
    const std::size_t close = text.find('"', i + 1);
    if (close == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out += "\"…\"";
    i = close + 1;
    // A text shortened for the message is followed by its length.
    if (text.substr(i).starts_with(" (") && i + 2 < text.size() && IsDigit(text[i + 2])) {
      const std::size_t end = text.find(')', i);
      if (end != std::string_view::npos &&
          text.substr(i, end - i).find("characters") != std::string_view::npos)
        i = end + 1;
    }
  }
  return out;
}

}  // namespace

std::string MessageReason(int page, std::string_view message) {
  if (message.starts_with(kTurnsRatioHead)) {
    return PageOf(page) + "the turns ratio n is outside its usable range (\"" + std::string(kTurnsRatioHead) +
           " Nmin to Nmax\")";
  }
  for (const Meaning& m : kMeanings) {
    if (message == m.message) return PageOf(page) + m.means + " (\"" + std::string(m.message) + "\")";
  }
  return PageOf(page) + "\"" + WithoutNumbers(message) + "\"";
}

bool ReachesPrimaryWidth(const flyback::FieldDesc& field) {
  namespace fw = flyback::winding;
  if (field.page != flyback::Page::Winding) return field.page < flyback::Page::Winding;
  switch (static_cast<fw::Field>(field.id)) {
    case fw::Field::PriGauge:
    case fw::Field::PriLayers:
    case fw::Field::PriParallel:
    case fw::Field::PriTurns:
    case fw::Field::BobbinWidth:
    case fw::Field::BobbinDepth:
    case fw::Field::MeanTurnLength:
      return true;
    default:
      return false;
  }
}

std::string ProblemReason(int page, std::string_view problem) {
  return PageOf(page) + WithoutQuotedTexts(problem);
}

Fault FirstFault(const ui::Design& d, const ui::Walker& walker) {
  std::size_t messages = 0, problems = 0;  // those of the pages before
  constexpr int kPages = static_cast<int>(flyback::kPageCount);
  for (int p = 0; p < kPages; ++p) {
    if (!d.reached[static_cast<std::size_t>(p)]) break;
    const auto mark = p + 1 < kPages ? walker.atNext(static_cast<std::size_t>(p)) : std::nullopt;
    // The page's own: up to its Next, or to the end of the walk (the last
    // page, a walk that broke off before the Next).
    const std::size_t m = mark ? mark->messages : d.messages.size();
    const std::size_t q = mark ? mark->problems : d.problems.size();
    // A gate that refused decides: the message its Next showed (the fit
    // test's), else its own problem; then the page's first message, else
    // its first problem.
    const bool stoppedHere = mark && !d.reached[static_cast<std::size_t>(p) + 1];
    if (stoppedHere && m < d.messages.size()) return {p, MessageReason(p, d.messages[m]), d.messages[m]};
    if (stoppedHere && q < d.problems.size()) return {p, ProblemReason(p, d.problems[q]), {}};
    if (m > messages && messages < d.messages.size()) return {p, MessageReason(p, d.messages[messages]), {}};
    if (q > problems && problems < d.problems.size()) return {p, ProblemReason(p, d.problems[problems]), {}};
    if (!mark) break;
    messages = m;
    problems = q;
  }
  if (PagesPass(d)) return {};
  // Nothing counted at a page: a fault after the last mark.
  if (messages < d.messages.size()) return {kPages - 1, MessageReason(kPages - 1, d.messages[messages]), {}};
  if (problems < d.problems.size()) return {kPages - 1, ProblemReason(kPages - 1, d.problems[problems]), {}};
  return {kPages - 1, PageOf(kPages - 1) + "the walk did not reach page 4", {}};
}

}  // namespace corvane::search
