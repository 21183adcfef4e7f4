// Coil formers: the winding space of a coil former of the data, read from
// its lettered dimensions (IEC 61246-style letters, which differ by family;
// see coil_formers.cpp), checked against the core it is made for; and one
// derived from a core's window where the data has none that fits.
#pragma once

#include <optional>
#include <string>

#include "catalogue/core_methods.h"
#include "catalogue/raw_tables.h"
#include "catalogue/shapes.h"

namespace corvane::catalogue {

// A former of the data on its core, or why it is not given for it (its
// letters cannot be read, or it does not fit the core's centre leg or
// window).
struct FormerResult {
  std::optional<CoilFormer> former;
  std::string reason;
};

FormerResult ReadFormer(const raw::Bobbin& bobbin, std::span<const raw::Dimension> dims,
                        const CoreGeometry& core);

// A former derived from the core's window with `kDerivedMargins`, or why
// the window leaves no room for one.
FormerResult DeriveFormer(const CoreGeometry& core);

}  // namespace corvane::catalogue
