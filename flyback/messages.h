// Every message the wizard's pages show, in one catalogue. The texts are the
// program's own, odd spelling and spacing included.
#pragma once

#include <string>
#include <string_view>

namespace corvane::flyback::messages {

// Page 1
inline constexpr const char* kNotReadyForPage2 = "pls input parameter again or click calculate button";
inline constexpr const char* kBelowOne = "This value should be smaller than 1";
inline constexpr const char* kBelowFive = "This value should be smaller than 5";
inline constexpr const char* kRatedPowerRange = "pls type value between 0-150";

// Page 2: the checks on leaving a box
inline constexpr const char* kVds = "Pls Type The Correct Vds Value";
inline constexpr const char* kK1 = "Pls Type The Correct K1 Value between (0-1)";
inline constexpr const char* kVdo = "Pls Type Correct Vdo Value";
inline constexpr const char* kK2 = "Pls Type The Correct K2 Value between (0-1)";
inline constexpr const char* kDm = "Pls Type The Correct Dm Value between (0.5-1)";
inline constexpr const char* kVacCritical = "Can't Work At This Mode, Pls Retype This Value";
inline constexpr const char* kBmax = " This Value Is Too Big";
// Page 2: the hints behind the underlined labels
inline constexpr const char* kVdsHint = "The maximum Vds value of Mosfet which you choosen";
inline constexpr const char* kDmHint = "this value is limited by IC ,will be reached at surge load";
inline constexpr const char* kCriticalModeHint =
    "boundary of DCM and CCM, if you only want one mode,pls type this value smaller or bigger than your "
    "input voltage";

// Page 2: a turns ratio outside the usable range, from the shown NMin and NMax.
inline std::string TurnsRatioRangeMessage(std::string_view nMin, std::string_view nMax) {
  return "Type The Correct Value between  " + std::string(nMin) + "to  " + std::string(nMax);
}

// Page 3
inline constexpr const char* kRetypeGauge = "Pls Retype AWG Value";
inline constexpr const char* kPrimaryTooWide = "Pls Retype Pri Value, Make sure Wp<Width";
inline constexpr const char* kSecondaryTooWide = "Pls Retype Sec Value ,Make sure Wp<Width";
inline constexpr const char* kTooDeep = "Pls Retype Pri or Sec Value ,Make sure Ap<Depth";

// Page 4
inline constexpr const char* kRetypeVac = "Retype Vac Value";

}  // namespace corvane::flyback::messages
