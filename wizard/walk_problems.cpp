#include "wizard/walk_problems.h"

#include <algorithm>
#include <optional>

#include "core/numeric_text.h"
#include "core/utf8.h"
#include "flyback/electrical_fields.h"
#include "flyback/loss_fields.h"
#include "flyback/transformer_fields.h"
#include "flyback/winding_fields.h"
#include "wizard/electrical_page.h"
#include "wizard/loss_page.h"
#include "wizard/transformer_page.h"
#include "wizard/walk.h"
#include "wizard/winding_page.h"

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

std::string Keys(const fb::FieldDesc& first, const fb::FieldDesc& last) {
  return std::string(first.key) + " to " + last.key;
}

// What each calculation computes, and the results that keep their earlier
// texts when it does not complete.
struct CalcText {
  const char* what;
  std::string results;
};

CalcText TextOf(Calculation c) {
  namespace fe = fb::electrical;
  namespace ft = fb::transformer;
  namespace fw = fb::winding;
  namespace fl = fb::loss;
  switch (c) {
    case Calculation::BulkVoltages:
      return {"the bulk voltages and output currents",
              Keys(fe::Describe(fe::Field::VsMax), fe::Describe(fe::Field::IoSurge))};
    case Calculation::RatioLimits:
      return {"the turns-ratio limits", Keys(ft::Describe(ft::Field::N1), ft::Describe(ft::Field::NMax))};
    case Calculation::TransformerDesign:
      return {"the critical point, inductance and turns",
              Keys(ft::Describe(ft::Field::CriticalBulk), ft::Describe(ft::Field::InductorCurrent))};
    case Calculation::PrimaryWinding:
      return {"the primary winding",
              Keys(fw::Describe(fw::Field::PriTurnsPerLayer), fw::Describe(fw::Field::PriResistance))};
    case Calculation::SecondaryWinding:
      return {"the secondary winding",
              Keys(fw::Describe(fw::Field::SecTurnsPerLayer), fw::Describe(fw::Field::SecResistance))};
    case Calculation::OperatingPoint:
      return {"the operating point", std::string(fl::Describe(fl::Field::VsMin).key) + ", " +
                                         fl::Describe(fl::Field::Dpri).key + " and " +
                                         fl::Describe(fl::Field::Dsec).key};
    case Calculation::Losses:
      return {"the loss budget", Keys(fl::Describe(fl::Field::PriRms), fl::Describe(fl::Field::TotalLoss))};
  }
  return {"", ""};
}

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
  const CalcText t = TextOf(o.calc);
  const fb::CalcFailure& f = o.failure;
  if (o.calc == Calculation::OperatingPoint && f.reason == FailureReason::NoOperatingPoint && f.field) {
    return Named(*f.field) + ": " + Quoted(o.text) + " " + Fault(f.reason) + ": " + t.results +
           " and the losses rest on the earlier operating point";
  }
  if (f.reason == FailureReason::NoValleyVoltage && f.field) {
    return Named(*f.field) + ": " + Quoted(o.text) +
           ": the bulk capacitor cannot hold the valley voltage above 0 at this load: raise " +
           fb::electrical::Describe(fb::electrical::Field::CBulk).key + " or " +
           fb::electrical::Describe(fb::electrical::Field::VacMin).key + "; " + t.what +
           " could not be calculated; " + t.results + " keep their earlier texts";
  }
  if (f.field) {
    return Named(*f.field) + ": " + Quoted(o.text) + " " + Fault(f.reason) + ": " + t.what +
           " could not be calculated; " + t.results + " keep their earlier texts";
  }
  return std::string(WindowName(page)) + ": " + t.what + " could not be calculated from these inputs (" +
         ReasonText(f.reason) + "); " + t.results + " keep their earlier texts";
}

}  // namespace

const char* NextButton(WindowId page) {
  switch (page) {
    case WindowId::Electrical:
      return ElectricalPage::kNextButton;
    case WindowId::Transformer:
      return TransformerPage::kNextButton;
    case WindowId::Winding:
      return WindingPage::kNextButton;
    default:
      return nullptr;  // page 4 has none
  }
}

// The page's calculations whose last run did not complete, in the order the
// page runs them.
void AddProblems(WindowId page, const WindowModel& w, const LastOutcomes& log,
                 std::vector<std::string>& problems) {
  auto failed = [&](Calculation c) {
    const auto& o = log.of(c);
    if (o && o->status == CalcOutcome::Status::Failed) problems.push_back(Problem(page, *o));
  };
  switch (page) {
    case WindowId::Electrical: {
      const auto& p1 = static_cast<const ElectricalPage&>(w);
      const auto& o = log.of(Calculation::BulkVoltages);
      if (p1.inputIncomplete() || (o && o->status == CalcOutcome::Status::Skipped)) {
        std::string empty;
        for (const fb::FieldDesc& f : fb::electrical::kFields) {
          if (f.role == fb::Role::Input && p1.box(static_cast<ElectricalPage::Field>(f.id)).text().empty()) {
            empty += (empty.empty() ? "" : ", ") + Named(f);
          }
        }
        problems.push_back((empty.empty() ? std::string(WindowName(page)) + ": a box" : empty) +
                           " was left empty: " + TextOf(Calculation::BulkVoltages).what +
                           " were not recalculated; " + TextOf(Calculation::BulkVoltages).results +
                           " keep their earlier texts");
      } else {
        failed(Calculation::BulkVoltages);
      }
      break;
    }
    case WindowId::Transformer:
      failed(Calculation::RatioLimits);
      failed(Calculation::TransformerDesign);
      break;
    case WindowId::Winding:
      failed(Calculation::PrimaryWinding);
      failed(Calculation::SecondaryWinding);
      break;
    case WindowId::Loss:
      failed(Calculation::OperatingPoint);
      failed(Calculation::Losses);
      break;
    default:
      break;
  }
}

// Why the Next button of `page` kept the walk on it.
std::string GateProblem(WindowId page, const WindowModel& w, const PageFlow& flow,
                        const std::vector<std::string>& messages) {
  std::string head = std::string(WindowName(page)) + " " + NextButton(page) + " (Next) refused, the walk " +
                     "stopped on page " + std::to_string(PageNumber(page));
  const std::string last = messages.empty() ? std::string() : messages.back();
  if (page == WindowId::Electrical) {
    namespace fe = fb::electrical;
    const DesignState& s = flow.state();
    std::string zero;
    auto add = [&](bool isZero, fe::Field f) {
      if (isZero) zero += (zero.empty() ? "" : ", ") + Named(fe::Describe(f));
    };
    add(s.VsMax == 0, fe::Field::VsMax);
    add(s.VsMinSurge == 0, fe::Field::VsMinSurge);
    add(s.IoRated == 0, fe::Field::IoRated);
    return head + ": the last complete calculation left " + (zero.empty() ? "a result" : zero) + " at 0";
  }
  if (page == WindowId::Winding) {
    using F = WindingPage::Field;
    const auto& p3 = static_cast<const WindingPage&>(w);
    auto shown = [&](F f) { return Named(fb::winding::Describe(f)) + " " + Quoted(p3.box(f).text()); };
    if (last == WindingPage::kPrimaryTooWide) {
      return head + ": the primary winding width " + shown(F::PriWindingWidth) +
             " exceeds the bobbin width " + shown(F::BobbinWidth);
    }
    if (last == WindingPage::kSecondaryTooWide) {
      return head + ": the secondary winding width " + shown(F::SecWindingWidth) +
             " exceeds the bobbin width " + shown(F::BobbinWidth);
    }
    if (last == WindingPage::kTooDeep) {
      return head + ": the builds " + shown(F::PriBuild) + " and " + shown(F::SecBuild) +
             " together exceed the bobbin depth " + shown(F::BobbinDepth);
    }
    // No message: a figure of the fit test could not be read at all.
    auto lenient = [&](F f) {
      try {
        LeadingValue(p3.box(f).text());
        return true;
      } catch (const CalculationFailure&) {
        return false;
      }
    };
    for (F f : {F::BobbinWidth, F::BobbinDepth, F::PriBuild, F::SecBuild}) {
      if (!lenient(f)) return head + " without a message: " + shown(f) + " cannot be read as a number";
    }
    for (F f : {F::PriWindingWidth, F::SecWindingWidth}) {
      if (!ToDouble(p3.box(f).text())) return head + " without a message: " + shown(f) + " is not a number";
    }
    return head + " without a message";
  }
  return head;
}

std::string NamedField(const fb::FieldDesc& field) { return Named(field); }

}  // namespace corvane::ui
