// The design search the windows offer (Ctrl+Shift+F), without any display:
// its space as the texts of a form's fields, their defaults from the design
// as the wizard stands, and the search those texts describe.
//
//   SearchForm form = DefaultForm(walked, parts);
//   form.priAwg = "22:30:2";
//   const FormPlan plan = PlanForm(form, inputs, parts, analysis);
//   if (plan.refusal.empty()) Search(plan.job, control);
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "flyback/field.h"
#include "search/search.h"
#include "wizard/analysis_settings.h"
#include "wizard/part_choice.h"
#include "wizard/walk.h"

namespace corvane::search {

// The texts of the form's fields. A list is names separated by commas; a
// range is FROM:TO:STEP, FROM:TO (a step of 1) or one number.
struct SearchForm {
  std::string cores;      // catalogue cores by name
  std::string materials;  // catalogue materials by name
  std::string n;          // page 2's turns ratio
  std::string bmax;       // page 2's flux density
  std::string priAwg, priLayers, priParallel;
  std::string secAwg, secLayers, secParallel;
  std::string objective;  // a figure's key (FindFigure), "-KEY" to maximise
  std::string top = "20";
};

// The fields of the form in the order the dialog shows them: the text, its
// label, the axis it gives (a box's key, or "core" and "material") and
// whether it is a list.
struct FormField {
  std::string SearchForm::*text;
  const char* label;
  const char* key;
  bool list;
};
inline constexpr FormField kFormFields[] = {
    {&SearchForm::cores, "Cores", "core", true},
    {&SearchForm::materials, "Materials", "material", true},
    {&SearchForm::n, "Turns ratio N", "n", false},
    {&SearchForm::bmax, "Bmax (T)", "bmax", false},
    {&SearchForm::priAwg, "Primary AWG", "pri_awg", false},
    {&SearchForm::priLayers, "Primary layers", "pri_layers", false},
    {&SearchForm::priParallel, "Primary parallel wires", "pri_parallel", false},
    {&SearchForm::secAwg, "Secondary AWG", "sec_awg", false},
    {&SearchForm::secLayers, "Secondary layers", "sec_layers", false},
    {&SearchForm::secParallel, "Secondary parallel wires", "sec_parallel", false},
};

// The objectives the dialog offers, the first the default with a material.
inline constexpr const char* kFormObjectives[] = {"p_total_phys", "temp_rise",   "core_volume",
                                                  "cost_proxy",   "copper_mass", "total_loss"};

// The electrical requirements a search keeps: page 1's inputs and page 2's
// Vds, K1, Vdo, K2, Vd, Dm and Vaux.
std::vector<const flyback::FieldDesc*> RequirementFields();

// The families the default space takes its cores from.
inline constexpr const char* kFormFamilies[] = {"e", "etd", "efd", "eq", "pq", "rm"};

// The area product Ae x Aw (m4) a design needs to carry its surge power:
// Po(surge) / (η × fsw × Bmax × J × Ku), with the current density of the
// analysis's limit (6 A/mm2) and a window filled to a quarter with copper;
// 0 when the design's pages 1 and 2 do not give those numbers.
double NeededAreaProduct(const ui::Design& walked);

// The usable cores of kFormFamilies whose area product is from once to
// eight times NeededAreaProduct (every usable core of those families when
// it is 0), in the catalogue's order.
std::vector<std::string> CoresForPower(const ui::Design& walked);

// The form for a design walked from the wizard's inputs with its parts:
// the cores that can carry its power, its material (else N87), N across
// page 2's range (Nmin to Nmax by 0.5, else the design's N), Bmax from 0.2 T
// by 0.05 T up to the design's and below the analysis's saturation limit
// for the first material (0.8 Bsat at 100 °C), gauges 20 to 34 by 2, 1 to 3
// layers and parallel wires, the physical loss ranked, the best 20.
SearchForm DefaultForm(const ui::Design& walked, const ui::PartChoice& parts);

// The search a form describes, or why there is none in one line.
struct FormPlan {
  SearchJob job;
  std::uint64_t candidates = 0;
  std::string refusal;
};

// The space of the form's axes over the wizard's `inputs`: every input the
// designer set is kept except those an axis gives, the boxes a core types
// when cores are varied, and page 3's turns, which follow page 2's. An
// empty field or list, a text that is no range, an unknown core or
// material, an unknown objective or a space of more than `most` candidates
// is refused.
FormPlan PlanForm(const SearchForm& form, const std::vector<ui::Setting>& inputs, const ui::PartChoice& parts,
                  const ui::AnalysisSettings& analysis, std::uint64_t most = 10'000'000);

}  // namespace corvane::search
