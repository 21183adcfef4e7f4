// The inks the build sheet's figures share.
#pragma once

#include "sheet/sheet_figure.h"

namespace corvane::ui {

inline constexpr Colour kInk{20, 20, 20};
inline constexpr Colour kWhite{255, 255, 255};
inline constexpr Colour kGrey{110, 110, 110};
inline constexpr Colour kLight{235, 235, 235};
inline constexpr Colour kRed{200, 30, 30};

}  // namespace corvane::ui
