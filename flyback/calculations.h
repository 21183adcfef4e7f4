// The calculations of the four pages, one row each: the function as the
// docs' handler table names it, the function itself (the runner a page's
// flow calls), what it computes as a problem words it, and the boxes of its
// page it writes: its own results, which a problem names, and those it
// writes besides. The pages run a row through their page flow
// (`flow_.run<calc::kRatioLimits>(texts())`), the batch walk words its
// problems from the rows, and the tests run every row.
//
// A calculation is one row here and its name in kRows; a row missing from
// kRows does not compile where a page runs it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>

#include "flyback/calculation.h"
#include "flyback/electrical.h"
#include "flyback/losses.h"
#include "flyback/operating_point.h"
#include "flyback/transformer.h"
#include "flyback/winding.h"

namespace corvane::flyback::calc {

using E = electrical::Field;
using T = transformer::Field;
using W = winding::Field;
using L = loss::Field;

// clang-format off
inline constexpr Calculation kLoadElectricalParameters{
    "LoadElectricalParameters", electrical::LoadElectricalParameters, "the bulk voltages and output currents",
    {E::VsMax, E::VsMinRated, E::VsMinSurge, E::IoRated, E::IoSurge}};
inline constexpr Calculation kBulkVoltages{
    "CalcBulkVoltages", electrical::CalcBulkVoltages, "the bulk voltages and output currents",
    {E::VsMax, E::VsMinRated, E::VsMinSurge, E::IoRated, E::IoSurge}};
inline constexpr Calculation kRatioLimits{
    "UpdateRatioLimits", transformer::UpdateRatioLimits, "the turns-ratio limits",
    {T::N1, T::N2, T::N3, T::NMin, T::NMax}};
inline constexpr Calculation kTransformerDesign{
    "UpdateTransformerDesign", transformer::UpdateTransformerDesign, "the critical point, inductance and turns",
    {T::CriticalBulk, T::Inductance, T::CriticalDuty, T::AuxTurns, T::KFactor, T::SecondaryTurns,
     T::PrimaryTurns, T::AirGap, T::FluxSwing, T::InductorCurrent}};
inline constexpr Calculation kPrimaryWinding{
    "CalcPrimaryWinding", winding::CalcPrimaryWinding, "the primary winding",
    {W::PriTurnsPerLayer, W::PriPitch, W::PriOuterDiameter, W::PriBareDiameter, W::PriWidthPerTurn,
     W::PriWindingWidth, W::PriBuild, W::PriResistance},
    {W::WindingArea}};
inline constexpr Calculation kSecondaryWinding{
    "CalcSecondaryWinding", winding::CalcSecondaryWinding, "the secondary winding",
    {W::SecTurnsPerLayer, W::SecPitch, W::SecOuterDiameter, W::SecBareDiameter, W::SecWidthPerTurn,
     W::SecWindingWidth, W::SecBuild, W::SecResistance},
    {W::WindingArea}};
inline constexpr Calculation kOperatingPoint{
    "EvaluateOperatingPoint", loss::EvaluateOperatingPoint, "the operating point",
    {L::VsMin, L::Dpri, L::Dsec}};
inline constexpr Calculation kLosses{
    "CalcLosses", loss::CalcLosses, "the loss budget",
    {L::PriRms, L::PriAverage, L::PriRipple, L::PriPeak, L::MosfetLoss, L::SenseLoss, L::PriWireLoss,
     L::TotalPriLoss, L::SecRms, L::SecAverage, L::SecRipple, L::SecPeak, L::SecWindingLoss, L::SecWireLoss,
     L::TotalSecLoss, L::TotalLoss}};
// clang-format on

// Every row, in the order of the pages and, within a page, the order in
// which the batch walk reports their problems.
inline constexpr std::tuple kRows{&kLoadElectricalParameters, &kBulkVoltages,   &kRatioLimits,
                                  &kTransformerDesign,        &kPrimaryWinding, &kSecondaryWinding,
                                  &kOperatingPoint,           &kLosses};

// The same rows, whatever their types.
inline constexpr auto kAll =
    std::apply([](const auto*... row) { return std::array<const CalcInfo*, sizeof...(row)>{row...}; }, kRows);
inline constexpr std::size_t kCount = kAll.size();

// A row's place in kAll; kCount for a row that is not in the table. Rows
// are told apart by their names, which are unique: comparing the rows'
// addresses is no constant expression once the sanitizers instrument them.
constexpr std::size_t IndexOf(const CalcInfo& row) {
  for (std::size_t i = 0; i < kAll.size(); ++i) {
    if (std::string_view(kAll[i]->name) == std::string_view(row.name)) return i;
  }
  return kAll.size();
}

constexpr bool NamesAreUnique() {
  for (std::size_t i = 0; i < kAll.size(); ++i) {
    for (std::size_t j = i + 1; j < kAll.size(); ++j) {
      if (std::string_view(kAll[i]->name) == std::string_view(kAll[j]->name)) return false;
    }
  }
  return true;
}
static_assert(NamesAreUnique(), "two rows of kRows share a name");

// Calls visit(row) for each row, with its own type, in the order of kRows.
template <class Visit>
void ForEach(Visit&& visit) {
  std::apply([&](const auto*... row) { (visit(*row), ...); }, kRows);
}

}  // namespace corvane::flyback::calc
