// Where the transformer construction sheet's figures come from: the walk's box
// texts, the catalogue's parts, the physical analysis and the
// construction sheet's own inputs, read into the sheet's model.
#pragma once

#include <string>

#include "catalogue/materials.h"
#include "catalogue/shapes.h"
#include "flyback/analysis.h"
#include "flyback/vendor_inputs.h"
#include "sheet/build_sheet.h"
#include "sheet/vendor_sheet.h"
#include "wizard/walk.h"

namespace corvane::ui {

// What the construction sheet takes beside the walk and its own inputs.
struct VendorContext {
  // The catalogue's core shape (with its coil former) and material the
  // design names; nullptr for none.
  const catalogue::Shape* core = nullptr;
  const catalogue::Material* material = nullptr;
  // The physical analysis of the design; nullptr when there is none, and
  // `noAnalysis` says why.
  const flyback::analysis::Analysis* analysis = nullptr;
  std::string noAnalysis = "the physical analysis is not run for this sheet";
  // The analysis's winding order ("P-S" or "P/2-S-P/2") and its limit of
  // the copper's current density, A/mm² (the auxiliary winding's gauge).
  std::string windingOrder = flyback::analysis::kOrderPrimarySecondary;
  std::string currentDensityLimit = "6";
};

// The construction sheet of the design walked as `design`, titled from the
// build sheet's title block (`sheet`: the design's name, notes and file,
// the date, the version and the design's status).
VendorSheet VendorSheetOf(const Design& design, const flyback::vendor::Texts& texts,
                          const VendorContext& context, const BuildSheet& sheet);

}  // namespace corvane::ui
