// A design as a MAS document: the Magnetic Agnostic Structure (version
// 1.0.0, JSON Schema draft 2020-12) in which the open magnetics tools
// describe a magnetic component, so that they can simulate a Corvane design
// further (finite elements, AC and core-loss models, circuit models) and a
// vendor can read it.
//
// The document describes the design at page 4's operating point:
//   inputs    the design requirements (the magnetizing inductance with its
//             tolerance, the turns ratios of the secondary and the auxiliary
//             winding with their usable range, the topology, the mains
//             voltage the insulation faces) and one operating point (the
//             ambient temperature; for each winding its frequency and its
//             current and voltage as piecewise-linear waveforms over one
//             period, with their processed figures);
//   magnetic  the core (the catalogue's shape and material names, page 2's
//             air gap ground into the centre leg) and the coil (the bobbin,
//             each winding's turns, parallel wires and round wire of the
//             page's gauge, and its section and layers as page 3 builds
//             them, placed as the build sheet's cross-section draws them);
//   outputs   the losses Corvane computed, each naming its method.
// Every figure is the box text of the walk read as a number and converted
// to SI units (m, H, s, A, V, W); nothing is computed again.
//
// Where each waveform comes from is written into the operating point's name
// and each excitation's name, the free-text members MAS gives them.
//
// A design is refused, with a one-line reason and no document, when its
// walk did not complete, when it names no catalogue core or material, or
// when a figure the document needs is not one MAS can hold (a turn count
// that is not whole, a gap that is not positive, a duty above one).
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "wizard/walk.h"

namespace corvane::flyback::analysis {
class Analysis;
}

namespace corvane::interchange {

inline constexpr const char* kMasVersion = "1.0.0";

// The catalogue's parts a design is built on, by the names the MAS
// catalogues give them.
struct CoreParts {
  std::string shape;     // "ETD 29/16/10"; empty: the design names no catalogue core
  std::string material;  // "N87"; empty: no catalogue material
  // The coil former's name; empty: the bobbin text of page 3.
  std::string bobbin;
  // The shape of the centre leg: "round", "rectangular", "oblong" or
  // "irregular"; empty when not known (the gap then names no shape).
  std::string centreLegShape;
  // From the centre of the centre leg to the inside of the winding (the
  // outside of the bobbin's tube), metres; 0 when not known, and then the
  // radius of a round turn of page 3's mean turn length less half the
  // winding depth.
  double windingInnerRadius = 0;
};

// A round magnet wire the pages do not size, by its gauge.
struct MasWire {
  int gauge = 0;
  double bare = 0, outer = 0;  // mm
  std::string chosenBy;        // how it was chosen, for its name
};

struct MasOptions {
  // The magnetizing inductance may lie this share above or below page 2's.
  double inductanceTolerance = 0.10;
  // °C, the ambient temperature of the operating point.
  double ambientTemperature = 40;
  // The auxiliary winding's wire, which page 3 does not design; without
  // one, the auxiliary is named with the primary's wire.
  std::optional<MasWire> auxiliaryWire;
};

struct MasExport {
  std::string refusal;  // one line; empty when the document was built
  nlohmann::json document;
  bool ok() const { return refusal.empty(); }
};

// The document of a walk, or why there is none. With the physical analysis
// of the design, its energy-consistent waveforms and its winding and core
// losses and temperature where it gives them; else page 4's figures. Pure:
// the same design, parts and analysis give the same document.
MasExport MasDocumentOf(const ui::Design& design, const CoreParts& parts, const MasOptions& options = {},
                        const flyback::analysis::Analysis* analysis = nullptr);

// The bytes of a document as Corvane writes it: indented by four spaces,
// UTF-8, ending in a line end.
std::string MasText(const nlohmann::json& document);

}  // namespace corvane::interchange
