// A design chained through the four pages' calculations as the wizard's load
// steps and the designer's moves run them, for the analysis tests: the
// default texts with any input replaced, the record and every page's texts.
// Also the catalogue's core and material the tests analyse it with.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/materials.h"
#include "catalogue/shapes.h"
#include "core/numeric_text.h"
#include "flyback/analysis.h"
#include "flyback/electrical.h"
#include "flyback/losses.h"
#include "flyback/operating_point.h"
#include "flyback/transformer.h"
#include "flyback/winding.h"
#include "tests/support/typical_design.h"

namespace corvane::flyback::testing {

using E = electrical::Field;
using T = transformer::Field;
using W = winding::Field;
using L = loss::Field;

// Inputs that replace the defaults, page by page.
using Changes = corvane::testing::DesignChanges;

struct Chain {
  DesignState state;
  OwnedTexts<E> page1;
  OwnedTexts<T> page2;
  OwnedTexts<W> page3;
  OwnedTexts<L> page4;
  TextView<T> view2;
  TextView<W> view3;
  TextView<L> view4;

  // The analysis input of the chain, with every page reached.
  analysis::Input input() {
    view2 = page2.view();
    view3 = page3.view();
    view4 = page4.view();
    analysis::Input in;
    in.state = &state;
    in.transformer = &view2;
    in.winding = &view3;
    in.loss = &view4;
    return in;
  }
};

// The chain of the default texts with the changes (the tests' shared
// typical design); nothing when a calculation on the way does not complete.
inline std::optional<Chain> Walk(const Changes& changes = {}) {
  const auto d = corvane::testing::DesignWith(changes);
  if (!d) return std::nullopt;
  Chain c;
  c.state = d->afterPage4;
  c.page1 = d->page1;
  c.page2 = d->page2;
  c.page3 = d->page3;
  c.page4 = d->page4;
  return c;
}

// The catalogue's ETD 29/16/10 (Ae 76.5 mm², near page 2's 80 mm²) and N87.
inline catalogue::Shape TestCore() { return *catalogue::FindShape("ETD 29/16/10"); }
inline catalogue::Material TestMaterial() { return *catalogue::FindMaterial("N87"); }

}  // namespace corvane::flyback::testing
