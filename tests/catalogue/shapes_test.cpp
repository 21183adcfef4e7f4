#include "catalogue/shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "catalogue/core_methods.h"
#include "catalogue/path_sums.h"

namespace corvane::catalogue {
namespace {

bool Finite(double v) { return std::isfinite(v) && v > 0; }

// Every shape the listing calls usable has positive, finite figures, its
// smallest cross-section no larger than its effective one, Ve = Ae * le
// (which the method makes exact), and a window and outline it fits in.
TEST(Shapes, EveryUsableShapeHasConsistentFigures) {
  std::size_t usable = 0;
  for (const Shape& s : Shapes()) {
    SCOPED_TRACE(std::string(s.name));
    if (!s.usable) continue;
    ++usable;
    EXPECT_TRUE(s.reason.empty());
    for (double v : {s.ae, s.le, s.ve, s.amin, s.c1, s.window.width, s.window.height, s.window.area,
                     s.envelope.width, s.envelope.height, s.envelope.depth, s.envelope.surface}) {
      EXPECT_TRUE(Finite(v)) << v;
    }
    EXPECT_LE(s.amin, s.ae * (1 + 1e-12));
    EXPECT_NEAR(s.ve, s.ae * s.le, 1e-12 * s.ve);
    EXPECT_NEAR(s.c1, s.le / s.ae, 1e-9 * s.c1);
    EXPECT_NEAR(s.window.area, s.window.width * s.window.height, 1e-12);
    EXPECT_LT(s.window.height, s.envelope.height);
    EXPECT_LT(s.window.width, s.envelope.width);
    // The ferrite's volume is the outline less the windows: Ve cannot be
    // beyond the outline's.
    const double outline =
        s.envelope.round ? std::numbers::pi / 4 * s.envelope.width * s.envelope.width * s.envelope.height
                         : s.envelope.width * s.envelope.height * s.envelope.depth;
    EXPECT_LT(s.ve, outline);
    // le = C1^2 / C2 is at most the path's own length (Cauchy-Schwarz,
    // equal for a uniform section), and the path lies inside the outline: a
    // segment counted twice or in the wrong unit takes le beyond it.
    EXPECT_LT(s.le, 2 * (s.envelope.width + s.envelope.height));
  }
  EXPECT_GE(usable, 250u);
}

// Scaling every dimension scales le by the factor, Ae by its square and Ve
// by its cube: a method that adds a length to an area fails it. Angles are
// not scaled.
TEST(Shapes, FiguresScaleWithTheDimensions) {
  for (const Shape& s : Shapes()) {
    if (!s.usable) continue;
    SCOPED_TRACE(std::string(s.name));
    std::vector<raw::Dimension> scaled(s.dimensions.begin(), s.dimensions.end());
    for (raw::Dimension& d : scaled) {
      if (std::string_view(d.letter) == "alpha") continue;
      d.minimum *= 3;
      d.maximum *= 3;
      d.nominal *= 3;
    }
    const CoreResult r = ComputeCore(s.family, Dimensions(scaled));
    ASSERT_TRUE(r.geometry) << r.reason;
    const EffectiveParameters& e = r.geometry->effective;
    EXPECT_NEAR(e.le / s.le, 3, 1e-9);
    EXPECT_NEAR(e.ae / s.ae, 9, 1e-8);
    EXPECT_NEAR(e.ve / s.ve, 27, 1e-7);
    EXPECT_NEAR(e.amin / s.amin, 9, 1e-8);
  }
}

TEST(Shapes, EveryFamilyWithAMethodHasUsableShapesAndTheOthersNone) {
  const std::set<std::string_view> withMethod(FamiliesWithMethod().begin(), FamiliesWithMethod().end());
  EXPECT_EQ(withMethod, (std::set<std::string_view>{"e", "etd", "efd", "eq", "er", "ec", "pq", "rm", "ep",
                                                    "p", "pm", "u"}));
  std::map<std::string_view, int> usable;
  for (const Shape& s : Shapes()) {
    if (s.usable) {
      ++usable[s.family];
      continue;
    }
    SCOPED_TRACE(std::string(s.name));
    // Not usable: a reason, and no figure at all.
    EXPECT_FALSE(s.reason.empty());
    EXPECT_EQ(s.ae, 0);
    EXPECT_EQ(s.le, 0);
    EXPECT_EQ(s.ve, 0);
    EXPECT_EQ(s.amin, 0);
    EXPECT_FALSE(s.bobbin);
    if (!withMethod.count(s.family)) {
      EXPECT_NE(s.reason.find("no method yet"), std::string::npos) << s.reason;
    }
  }
  for (std::string_view f : withMethod) EXPECT_GT(usable[f], 0) << f;
  EXPECT_EQ(usable.count("t"), 0u);
}

// The cores of offline flybacks from about 5 W to about 300 W, every one
// usable with a coil former.
TEST(Shapes, TheFlybackPowerRangeIsCovered) {
  for (const char* name :
       {"E 13/7/4",     "EFD 15/8/5",   "EP 13",        "E 16/8/5",     "E 20/10/6",    "EFD 20/10/7",
        "PQ 20/16",     "E 25/13/7",    "EFD 25/13/9",  "ETD 29/16/10", "PQ 26/20",     "EFD 30/15/9",
        "ETD 34/17/11", "PQ 32/20",     "ETD 39/20/13", "PQ 35/35",     "ETD 44/22/15", "E 42/21/20",
        "PQ 40/40",     "ETD 49/25/16", "E 55/28/21",   "PQ 50/50",     "ETD 54/28/19"}) {
    SCOPED_TRACE(name);
    const Shape* s = FindShape(name);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->usable) << s->reason;
    EXPECT_TRUE(s->bobbin) << s->bobbin_note;
  }
}

TEST(Shapes, NamesAliasesAndNearNames) {
  struct Case {
    const char* asked;
    const char* found;  // nullptr: none
  };
  const Case cases[] = {
      {"ETD 29/16/10", "ETD 29/16/10"},
      {"ETD 29", "ETD 29/16/10"},       // an alias of the data
      {"etd29/16/10", "ETD 29/16/10"},  // case and spaces ignored
      {"RM 6", "RM 6"},                 // a name wins over another shape's alias
      {"RM 6S/ILP", nullptr},           // an alias two shapes carry names neither
      {"PQ 26/21", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    const Shape* s = FindShape(c.asked);
    if (!c.found) {
      EXPECT_EQ(s, nullptr);
    } else {
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->name, c.found);
    }
  }
  const std::vector<std::string_view> near = ClosestShapeNames("PQ 26/21");
  ASSERT_EQ(near.size(), 3u);
  EXPECT_TRUE(near[0] == "PQ 26/20" || near[0] == "PQ 26/25") << near[0];
  EXPECT_TRUE(ClosestShapeNames("zzz", 0).empty());
}

// Reasons a shape of a family with a method is not usable, from the data.
TEST(Shapes, InconsistentDimensionsAreRefusedWithTheReason) {
  const struct {
    const char* shape;
    const char* reason;
  } cases[] = {
      {"ER 35", "the round centre leg F (14.7 mm) is wider than the depth C (11.3 mm)"},
      {"PQ 32/12", "the data gives no dimension G"},
      {"EPO 13", "reaches the back face"},
      {"T 10/6/4", "no method yet for the family \"t\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    const Shape* s = FindShape(c.shape);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->usable);
    EXPECT_NE(s->reason.find(c.reason), std::string::npos) << s->reason;
  }
}

// RM cores: the round post, less its hole where it has one, is the
// smallest cross-section (RM 8: F 8.4 mm, H 4.5 mm); the hole takes area
// from the post only, so the cored set has the lower Ae and the shorter le
// (its flux crowds outward, to the shorter path round the window), and
// the two share their coil formers.
TEST(Shapes, RmPostAndItsHole) {
  const Shape* solid = FindShape("RM 8/I");
  const Shape* cored = FindShape("RM 8");
  ASSERT_TRUE(solid && cored);
  ASSERT_TRUE(solid->usable) << solid->reason;
  ASSERT_TRUE(cored->usable) << cored->reason;
  EXPECT_NEAR(solid->amin, std::numbers::pi / 4 * 8.4e-3 * 8.4e-3, 1e-12);
  EXPECT_NEAR(cored->amin, std::numbers::pi / 4 * (8.4e-3 * 8.4e-3 - 4.5e-3 * 4.5e-3), 1e-12);
  EXPECT_LT(cored->ae, solid->ae);
  EXPECT_LT(cored->le, solid->le);
  EXPECT_EQ(solid->window.area, cored->window.area);
  // The data has no former for RM 8/I: it takes RM 8's, and says so.
  ASSERT_TRUE(solid->bobbin);
  EXPECT_FALSE(solid->bobbin->derived);
  EXPECT_EQ(solid->bobbins.size(), cored->bobbins.size());
  EXPECT_EQ(solid->bobbin->name, cored->bobbin->name);
  EXPECT_NE(solid->bobbin_note.find("coil formers for RM 8,"), std::string::npos) << solid->bobbin_note;
  EXPECT_TRUE(cored->bobbin_note.empty()) << cored->bobbin_note;
}

// An RM row whose letters cannot be read as the method reads them is
// refused with the reason, never given figures: RM 8/I's dimensions with
// one of them changed.
TEST(Shapes, RmDimensionsTheMethodCannotReadAreRefused) {
  const Shape* rm = FindShape("RM 8/I");
  ASSERT_TRUE(rm && rm->usable);
  const struct {
    const char* letter;
    double value;  // m
    const char* reason;
  } cases[] = {
      {"G", 17.5e-3, "the slot G (17.5 mm) is not narrower than the window E (17.35 mm)"},
      {"J", 17e-3, "the window E (17.35 mm) reaches the outline's 45-degree faces, J (17 mm) apart"},
      {"F", 18e-3, "the post F (18 mm) is not narrower than the window E (17.35 mm)"},
      {"D", 8.2e-3, "the window D (8.2 mm) is not lower than the half B (8.2 mm)"},
      {"C", 0, "dimension C is not positive"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letter);
    std::vector<raw::Dimension> dims(rm->dimensions.begin(), rm->dimensions.end());
    for (raw::Dimension& d : dims) {
      if (std::string_view(d.letter) == c.letter) d = {d.letter, 0, 0, c.value, raw::kNominal};
    }
    const CoreResult r = ComputeCore("rm", Dimensions(dims));
    EXPECT_FALSE(r.geometry);
    EXPECT_EQ(r.reason, c.reason);
  }
}

// The window of an E core and its outline, by hand from the data's
// dimensions of E 25/13/7 (A 25.05, B 12.55, C 7.2, D 8.95, E 17.9, F 7.25 mm).
TEST(Shapes, WindowAndOutlineOfAnECore) {
  const Shape* s = FindShape("E 25/13/7");
  ASSERT_NE(s, nullptr);
  EXPECT_NEAR(s->window.width, (17.9e-3 - 7.25e-3) / 2, 1e-12);
  EXPECT_NEAR(s->window.height, 2 * 8.95e-3, 1e-12);
  EXPECT_NEAR(s->envelope.surface, 2 * (25.05e-3 * 25.1e-3 + 25.05e-3 * 7.2e-3 + 25.1e-3 * 7.2e-3), 1e-12);
  EXPECT_FALSE(s->envelope.round);
  const Shape* pot = FindShape("P 18/11");
  ASSERT_NE(pot, nullptr);
  EXPECT_TRUE(pot->envelope.round);
  EXPECT_NEAR(pot->envelope.surface, std::numbers::pi * (18e-3 * 18e-3 / 2 + 18e-3 * 10.55e-3), 1e-12);
}

TEST(PathSums, SegmentsInSeries) {
  PathSums one;
  one.add(0.1, 2e-4);
  EffectiveParameters e = one.result();
  EXPECT_DOUBLE_EQ(e.le, 0.1);
  EXPECT_DOUBLE_EQ(e.ae, 2e-4);
  EXPECT_DOUBLE_EQ(e.amin, 2e-4);
  // Two halves of one length, one twice the other's section: C1 = l/2A (1 +
  // 1/2), C2 = l/2A^2 (1 + 1/4).
  PathSums two;
  two.add(0.05, 1e-4);
  two.add(0.05, 2e-4);
  e = two.result();
  EXPECT_NEAR(e.ae, 1.5 / 1.25 * 1e-4, 1e-18);
  EXPECT_NEAR(e.le, 0.1 * 1.5 * 1.5 / 2 / 1.25, 1e-15);
  EXPECT_DOUBLE_EQ(e.amin, 1e-4);
}

TEST(PathSums, CircleInBand) {
  const double pi = std::numbers::pi;
  EXPECT_NEAR(CircleInBand(1, 2, -1, 1), pi, 1e-12);     // the whole circle
  EXPECT_NEAR(CircleInBand(1, 2, 0, 5), pi / 2, 1e-12);  // the right half
  EXPECT_NEAR(CircleInBand(1, 0.5, -1, 1),               // a band across it
              2 * (0.5 * std::sqrt(0.75) + std::asin(0.5)), 1e-12);
  EXPECT_NEAR(CircleInBand(1, 0.5, -0.2, 0.3), 0.5, 1e-12);  // inside, all band
  EXPECT_EQ(CircleInBand(1, 1, 1, 2), 0);                    // beyond it
  EXPECT_EQ(CircleInBand(1, 1, 0.5, 0.5), 0);                // no width
}

// Coil formers: the book's figures of two ETD formers (minimum winding
// area, mean turn length and winding width; Table B.1 of 'Inductors and
// Transformers for Power Electronics', Taylor & Francis 2005, from
// Ferroxcube's data), each within 3 %.
TEST(CoilFormers, EtdFormersAgainstTheBook) {
  const struct {
    const char* shape;
    double area_mm2, mtl_mm, bw_mm;
  } book[] = {{"ETD 29/16/10", 90, 53, 19.4}, {"ETD 39/20/13", 177, 69, 25.7}};
  for (const auto& b : book) {
    SCOPED_TRACE(b.shape);
    const Shape* s = FindShape(b.shape);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->bobbin);
    EXPECT_FALSE(s->bobbin->derived);
    EXPECT_NEAR(s->bobbin->window_area * 1e6 / b.area_mm2, 1, 0.03);
    EXPECT_NEAR(s->bobbin->mtl * 1e3 / b.mtl_mm, 1, 0.03);
    EXPECT_NEAR(s->bobbin->bw * 1e3 / b.bw_mm, 1, 0.03);
  }
}

// Every former given for a shape fits its window and winds around its leg.
// The data's pin counts: "numberOfPins", or the pinout's "numberPins";
// none for a former the data gives none, or one derived from the window.
TEST(CoilFormers, PinsAsTheDataGivesThem) {
  const struct {
    const char* shape;
    const char* former;
    unsigned pins;
  } cases[] = {
      {"PQ 26/20", "Bobbin PQ 26/20", 12},                                      // its pinout
      {"EFD 20/10/7", "Bobbin EFD 20 6-pin 2.5mm (Norwe 94322-087)", 6},        // numberOfPins
      {"ETD 29/16/10", "Bobbin ETD 29 vertical 12-pin (Norwe 90641-186)", 12},  // numberOfPins
      {"ETD 29/16/10", "Bobbin ETD 29 (basic)", 0},                             // none given
  };
  for (const auto& c : cases) {
    const Shape* s = FindShape(c.shape);
    ASSERT_TRUE(s) << c.shape;
    const CoilFormer* found = nullptr;
    for (const CoilFormer& f : s->bobbins) {
      if (f.name == c.former) found = &f;
    }
    ASSERT_TRUE(found) << c.former;
    EXPECT_EQ(found->pins, c.pins) << c.former;
  }
  for (const Shape& s : Shapes()) {
    if (s.bobbin && s.bobbin->derived) {
      EXPECT_EQ(s.bobbin->pins, 0u) << s.name;
    }
  }
}

TEST(CoilFormers, EveryFormerFitsItsCore) {
  std::size_t formers = 0, derived = 0;
  for (const Shape& s : Shapes()) {
    if (!s.usable) continue;
    SCOPED_TRACE(std::string(s.name));
    std::vector<CoilFormer> all = s.bobbins;
    if (s.bobbin) all.push_back(*s.bobbin);
    if (!s.bobbin) {
      EXPECT_FALSE(s.bobbin_note.empty());
    }
    if (s.bobbin && s.bobbin->derived) {
      ++derived;
      EXPECT_TRUE(s.bobbins.empty());
      EXPECT_TRUE(s.bobbin->name.empty());
      EXPECT_NE(s.bobbin_note.find("derived from the window"), std::string::npos);
    }
    for (const CoilFormer& f : all) {
      ++formers;
      for (double v : {f.bw, f.h, f.mtl, f.window_area}) EXPECT_TRUE(Finite(v)) << f.name;
      EXPECT_LE(f.bw, s.window.height) << f.name;
      EXPECT_LE(f.h, s.window.width) << f.name;
      EXPECT_NEAR(f.window_area, f.bw * f.h, 1e-15);
    }
  }
  EXPECT_GT(formers, 300u);
  EXPECT_GT(derived, 0u);
}

// A former derived from the window keeps the stated margins: PQ 27/17 has
// no former in the data (window 5.25 mm x 11.4 mm, round leg 12 mm).
TEST(CoilFormers, DerivedFromTheWindowWithTheStatedMargins) {
  const Shape* s = FindShape("PQ 27/17");
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->bobbin);
  ASSERT_TRUE(s->bobbin->derived);
  const double w = s->window.width, height = s->window.height;
  const double radial = std::max(0.8e-3, 0.25 * w), axial = std::max(1e-3, 0.12 * height);
  EXPECT_NEAR(s->bobbin->h, w - radial, 1e-12);
  EXPECT_NEAR(s->bobbin->bw, height - axial, 1e-12);
  EXPECT_NEAR(s->bobbin->mtl, std::numbers::pi * (12e-3 + 2 * (radial * 2 / 3) + s->bobbin->h), 1e-9);
}

// A former the data names for a shape but that does not fit it is listed
// with the reason: the data's EE 10 formers for E 10/5.5/5 have a bore of
// 3.05 mm x 3.05 mm, the core a centre leg of 2.4 mm x 4.7 mm.
TEST(CoilFormers, MisfitsAreRejectedWithTheReason) {
  const Shape* s = FindShape("E 10/5.5/5");
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->usable) << s->reason;
  ASSERT_EQ(s->rejected_bobbins.size(), 4u);
  for (const RejectedFormer& r : s->rejected_bobbins) {
    EXPECT_EQ(r.reason, "its bore is shallower than the centre leg (4.7 mm)") << r.name;
  }
  EXPECT_TRUE(s->bobbins.empty());
  ASSERT_TRUE(s->bobbin);
  EXPECT_TRUE(s->bobbin->derived);
}

}  // namespace
}  // namespace corvane::catalogue
