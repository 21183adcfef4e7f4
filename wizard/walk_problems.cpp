/*
 * Turns the last outcomes of a page's calculations, and a Next that refused, into one-line problem
 * texts. Both AddProblems overloads hand the page's log to AddProblemsOf, which goes through the
 * calculations' table and appends one text per failed or skipped run; a completed run adds
 * nothing. The overloads differ only in how a skipped run is worded, since one has a window whose
 * boxes it can read and the other has none. Texts are appended to the caller's vector, so what
 * earlier pages left there stays.
 */
#include "wizard/walk_problems.h"

#include "core/utf8.h"
#include "flyback/electrical_fields.h"
#include "flyback/fields.h"
#include "wizard/walk.h"

namespace corvane::ui {

namespace fb = flyback;

namespace {

// The text between double quotes as every one-line reason shows it, a long
// one shortened.
std::string Quoted(std::string_view text) { return QuotedForMessage(text); }

// "vac_min (frmFB Text1(0))": a field as the designer typed it, with its box.
std::string Named(const fb::FieldDesc& f) {
  return std::string(f.key) + " (" + WindowName(WindowOf(f.page)) + " " + f.control + ")";
}

// The results a calculation leaves as they were when it does not complete,
// in the order of its page's table: "vs_min, d_pri and d_sec", or from the
// first to the last when there are more than three.
std::string Results(const fb::CalcInfo& c) {
  std::vector<const char*> keys;
  for (const fb::FieldDesc& f : fb::FieldsOf(c.page)) {
    // The shift binds tighter than the mask: bit f.id of c.results says whether the calculation
    // writes that field. With id 3, the bit worth 8 is tested.
    if (c.results >> f.id & 1) keys.push_back(f.key);
  }
  if (keys.empty()) return "";
  if (keys.size() > 3) return std::string(keys.front()) + " to " + keys.back();
  std::string text = keys.front();
  // The last key is joined with " and ", those before it with a comma; with two keys, i = 1 is
  // already the last, so no comma appears.
  for (std::size_t i = 1; i < keys.size(); ++i)
    text += (i + 1 == keys.size() ? " and " : ", ") + std::string(keys[i]);
  return text;
}

// The words follow the quoted text of the blamed field, so each is a predicate. The switch has no
// default, which lets a compiler warn when a reason is added without a phrase.
const char* Fault(FailureReason reason) {
  switch (reason) {
    case FailureReason::NotANumber:
      return "is not a number";
    case FailureReason::ZeroDivisor:
      return "gives a zero divisor";
    case FailureReason::OutOfRange:
      return "is out of range";
    case FailureReason::NoRealValue:
      return "gives no real value";
    case FailureReason::NoOperatingPoint:
      return "gives no operating point";
    case FailureReason::NoValleyVoltage:
      return "leaves no valley voltage above 0";
  }
  return "";
}

// The problem a failed calculation leaves.
std::string Problem(WindowId page, const CalcOutcome& o) {
  const fb::CalcInfo& c = o.info();
  const fb::CalcFailure& f = o.failure;
  // This case and the next must come before the general one for a blamed field, which would
  // otherwise take them and lose their own wording. Without a field, either reason falls through
  // to the last return.
  if (f.reason == FailureReason::NoOperatingPoint && f.field) {
    return Named(*f.field) + ": " + Quoted(o.text) + " " + Fault(f.reason) + ": " + Results(c) +
           " and the losses rest on the earlier operating point";
  }
  if (f.reason == FailureReason::NoValleyVoltage && f.field) {
    return Named(*f.field) + ": " + Quoted(o.text) +
           ": the bulk capacitor cannot hold the valley voltage above 0 at this load: raise " +
           fb::electrical::Describe(fb::electrical::Field::CBulk).key + " or " +
           fb::electrical::Describe(fb::electrical::Field::VacMin).key + "; " + c.what +
           " could not be calculated; " + Results(c) + " keep their earlier texts";
  }
  if (f.field) {
    return Named(*f.field) + ": " + Quoted(o.text) + " " + Fault(f.reason) + ": " + c.what +
           " could not be calculated; " + Results(c) + " keep their earlier texts";
  }
  // No single field is to blame, as when the winding page's width times depth is not finite
  // although both texts are numbers; the window is named instead.
  return std::string(WindowName(page)) + ": " + c.what + " could not be calculated from these inputs (" +
         ReasonText(f.reason) + "); " + Results(c) + " keep their earlier texts";
}

// The problem of a calculation skipped for an empty box: the page's empty
// inputs, named.
std::string Skipped(WindowId page, const WindowModel& w, const CalcOutcome& o) {
  // The boxes are read as they stand now, not as they were when the run was skipped, and every
  // input of the page counts, not just those this calculation reads. When none is empty any more,
  // the text falls back to "a box".
  std::string empty;
  for (const fb::FieldDesc& f : fb::FieldsOf(o.info().page)) {
    // hasBox comes first because box() throws for a name the window does not have.
    if (f.role == fb::Role::Input && w.hasBox(f.control) && w.box(f.control).text().empty()) {
      empty += (empty.empty() ? "" : ", ") + Named(f);
    }
  }
  return (empty.empty() ? std::string(WindowName(page)) + ": a box" : empty) +
         " was left empty: " + o.info().what + " were not recalculated; " + Results(o.info()) +
         " keep their earlier texts";
}

}  // namespace

namespace {

template <class Skips>
void AddProblemsOf(WindowId page, const LastOutcomes& log, std::vector<std::string>& problems,
                   const Skips& skipped) {
  for (std::size_t c = 0; c < fb::calc::kCount; ++c) {
    // The table holds the calculations of more than one page.
    if (WindowOf(fb::calc::kAll[c]->page) != page) continue;
    const auto& o = log.of(c);
    // A calculation that has not run since the log was cleared has no outcome, and so no problem.
    if (!o) continue;
    if (o->status == CalcOutcome::Status::Failed) problems.push_back(Problem(page, *o));
    if (o->status == CalcOutcome::Status::Skipped) problems.push_back(skipped(*o));
  }
}

}  // namespace

void AddProblems(WindowId page, const WindowModel& w, const LastOutcomes& log,
                 std::vector<std::string>& problems) {
  AddProblemsOf(page, log, problems, [&](const CalcOutcome& o) { return Skipped(page, w, o); });
}

void AddProblems(WindowId page, std::nullptr_t, const LastOutcomes& log, std::vector<std::string>& problems) {
  AddProblemsOf(page, log, problems, [&](const CalcOutcome& o) {
    return std::string(WindowName(page)) + ": a box was left empty: " + o.info().what +
           " were not recalculated; " + Results(o.info()) + " keep their earlier texts";
  });
}

// nextRefused() brings its own lead-in, such as ": the builds" or " without a message", so nothing
// is put between it and the page number. The winding page, third in kWizardPages, gives "FrmFB3
// Command2 (Next) refused, the walk stopped on page 3" and then its reason.
std::string GateProblem(const WizardPage& w) {
  const WindowId page = w.id();
  return std::string(WindowName(page)) + " " + w.nextButton() + " (Next) refused, the walk " +
         "stopped on page " + std::to_string(PageNumber(page)) + w.nextRefused();
}

std::string NamedField(const fb::FieldDesc& field) { return Named(field); }

}  // namespace corvane::ui
