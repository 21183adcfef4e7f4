// The texts the boxes of the typical design show (every page's default
// texts, walked through the calculations), the one place the tests write
// them down: tests/flyback/typical_run_test.cpp holds them to the
// calculations, the other tests take them from here.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "flyback/electrical_fields.h"
#include "flyback/field.h"
#include "flyback/loss_fields.h"
#include "flyback/transformer_fields.h"
#include "flyback/winding_fields.h"

namespace corvane::testing {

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
    // Page 3 (the bobbin width's default keeps the line end the window shows)
    {"bw", "7.8\r\n"}, {"np", "54"}, {"ns", "14"}, {"wp_pri", "5.4"}, {"wp_sec", "2.7553"}, {"ap_pri", "0.9"}, {"ap_sec", "1.77"},
    {"r_pri", "1.59"}, {"r_sec", "0.07"},
    // Page 4
    {"mode", "CCM"}, {"vs_min", "93.65"}, {"d_pri", "0.58"}, {"d_sec", "0.42"},
    {"i_pri_ave", "1.30"}, {"di_pri", "1.13"}, {"i_pri_max", "2.43"}, {"i_pri_rms", "1.44"},
    {"p_mosfet", "3.32"}, {"p_sense", "0.21"}, {"p_pri_wire", "3.30"}, {"total_pri_loss", "6.83"},
    {"i_sec_ave", "4.46"}, {"di_sec", "4.52"}, {"i_sec_max", "9.72"}, {"i_sec_rms", "3.23"},
    {"p_sec_winding", "0.73"}, {"p_sec_wire", "0"}, {"total_sec_loss", "0.73"}, {"total_loss", "7.56"},
};
// clang-format on

// The text of `key` in kTypicalTexts; a key the table does not hold stops
// the test at once, naming it.
inline const char* TypicalTextOf(std::string_view key) {
  for (const TypicalText& t : kTypicalTexts) {
    if (key == t.key) return t.text;
  }
  throw std::logic_error("no typical text of " + std::string(key) + " in tests/support/typical_texts.h");
}
inline const char* TypicalTextOf(const flyback::FieldDesc& field) { return TypicalTextOf(field.key); }
// The same for a field of a page's enum: TypicalTextOf(winding::Field::PriResistance).
template <class F>
requires std::is_enum_v<F>
const char* TypicalTextOf(F field) { return TypicalTextOf(Describe(field)); }

}  // namespace corvane::testing
