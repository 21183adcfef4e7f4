// The typical design the tests share: every page's default texts, walked
// through the calculations as the wizard's load steps run them, with its
// texts (tests/support/typical_texts.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/design_state.h"
#include "flyback/electrical_fields.h"
#include "flyback/field.h"
#include "flyback/loss_fields.h"
#include "flyback/transformer_fields.h"
#include "flyback/winding_fields.h"
#include "tests/support/typical_texts.h"

namespace corvane::testing {

struct TypicalDesign {
  flyback::OwnedTexts<flyback::electrical::Field> page1;
  flyback::OwnedTexts<flyback::transformer::Field> page2;
  flyback::OwnedTexts<flyback::winding::Field> page3;
  flyback::OwnedTexts<flyback::loss::Field> page4;
  // The record after each page's calculations.
  DesignState afterPage1, afterPage2, afterPage3, afterPage4;

  // The text of the box of `field` (any page's).
  const std::string& text(const flyback::FieldDesc& field) const;

  // The texts of the page whose fields are F, and the record after it.
  template <class F>
  const flyback::OwnedTexts<F>& texts() const {
    if constexpr (std::is_same_v<F, flyback::electrical::Field>) return page1;
    if constexpr (std::is_same_v<F, flyback::transformer::Field>) return page2;
    if constexpr (std::is_same_v<F, flyback::winding::Field>) return page3;
    if constexpr (std::is_same_v<F, flyback::loss::Field>) return page4;
  }
  template <class F>
  const DesignState& after() const {
    if constexpr (std::is_same_v<F, flyback::electrical::Field>) return afterPage1;
    if constexpr (std::is_same_v<F, flyback::transformer::Field>) return afterPage2;
    if constexpr (std::is_same_v<F, flyback::winding::Field>) return afterPage3;
    if constexpr (std::is_same_v<F, flyback::loss::Field>) return afterPage4;
  }
};

// Inputs that replace the defaults, page by page, before each page's
// calculations run: a design near the typical one.
struct DesignChanges {
  std::vector<std::pair<flyback::electrical::Field, std::string>> page1;
  std::vector<std::pair<flyback::transformer::Field, std::string>> page2;
  std::vector<std::pair<flyback::winding::Field, std::string>>
      page3;  // the turns too, after page 3 takes them
  std::string vac = "88";
};

// The design of the default texts with the changes, chained as the typical
// one; nothing when a calculation on the way does not complete.
std::optional<TypicalDesign> DesignWith(const DesignChanges& changes);

// The typical design itself, built once on first use.
const TypicalDesign& Typical();

}  // namespace corvane::testing
