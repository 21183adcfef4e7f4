// The typical design the tests share: every page's default texts, walked
// through the calculations as the wizard's load steps run them, and the
// table of the texts its boxes then show. A test that needs a figure of the
// typical design takes it from kTypicalTexts instead of writing it down
// again; tests/flyback/typical_run_test.cpp holds the table to the chain.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "core/design_state.h"
#include "flyback/electrical_fields.h"
#include "flyback/field.h"
#include "flyback/loss_fields.h"
#include "flyback/transformer_fields.h"
#include "flyback/winding_fields.h"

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

// Built once, on first use.
const TypicalDesign& Typical();

// A box of the typical design and the text it shows.
struct TypicalText {
  const char* key;
  const char* text;
};

// The figures of the typical design the tests look at, page by page.
// clang-format off
inline constexpr TypicalText kTypicalTexts[] = {
    // Page 1
    {"vs_max", "380.42"}, {"vs_min_rated", "93.65"}, {"vs_min_surge", "65.50"}, {"io_rated", "1.875"},
    {"io_surge", "3.13"},
    // Page 2
    {"n1", "5.28"}, {"n2", "2.77"}, {"n3", "4.69"}, {"n_min", "2.77"}, {"n_max", "4.69"},
    {"vs_critical", "180.23"}, {"dc", "0.42"}, {"lpri", "0.48"}, {"npri", "54"}, {"nsec", "14"}, {"naux", "6"},
    {"lg", "0.61"}, {"delta_b", "0.10"}, {"il_ave", "2.72"}, {"k_factor", "5.6"},
    // Page 3
    {"np", "54"}, {"ns", "14"}, {"wp_pri", "5.4"}, {"wp_sec", "2.7553"}, {"ap_pri", "0.9"}, {"ap_sec", "1.77"},
    {"r_pri", "1.59"}, {"r_sec", "0.07"},
    // Page 4
    {"vs_min", "93.65"}, {"d_pri", "0.58"}, {"d_sec", "0.42"},
    {"i_pri_ave", "1.30"}, {"di_pri", "1.13"}, {"i_pri_max", "2.43"}, {"i_pri_rms", "1.44"},
    {"p_mosfet", "3.32"}, {"p_sense", "0.21"}, {"p_pri_wire", "3.30"}, {"total_pri_loss", "6.83"},
    {"i_sec_ave", "4.46"}, {"di_sec", "4.52"}, {"i_sec_max", "9.72"}, {"i_sec_rms", "3.23"},
    {"p_sec_winding", "0.73"}, {"p_sec_wire", "0"}, {"total_sec_loss", "0.73"}, {"total_loss", "7.56"},
};
// clang-format on

// The text of `key` in kTypicalTexts; the test fails at once for a key the
// table does not hold.
const char* TypicalTextOf(std::string_view key);
const char* TypicalTextOf(const flyback::FieldDesc& field);

}  // namespace corvane::testing
