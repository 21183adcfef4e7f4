// The catalogue's computed effective parameters against the figures makers
// print for the same shapes: each within 3 %, or named below with the reason
// it is not.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>

#include "catalogue/shapes.h"

namespace corvane::catalogue {
namespace {

// le in mm, Ae and Amin in mm^2, Ve in mm^3; 0 where the page gives none.
struct Printed {
  const char* shape;
  double le, ae, ve, amin;
  const char* maker;
  const char* document;
  const char* source;
};

// Copied from the project's reference figures, each with the page it was
// read from.
const Printed kCopied[] = {
    {"E 13/7/4", 29.7, 12.4, 369, 12.2, "Ferroxcube", "Ferroxcube data sheet E13/7/4 (EF12.6), 2008 Sep 01",
     "https://dtsheet.com/model/1515269"},
    {"E 13/7/4", 29.6, 12.4, 367, 12.2, "TDK/EPCOS", "E 13/7/4 (EF 12.6) B66305, June 2013",
     "https://pdf.datasheet.live/08f16623/epcos.com/B66305GX127.html"},
    {"EFD 20/10/7", 47.0, 31.0, 1460, 29, "Ferroxcube", "Ferroxcube data sheet EFD20/10/7, 2008 Sep 01",
     "https://dtsheet.com/model/1555895"},
    {"ETD 29/16/10", 72.0, 76.0, 5470, 71.0, "Ferroxcube", "Ferroxcube ETD29/16/10 data sheet, 2008 Sep 01",
     "https://en.eeworld.com.cn/datasheet/view/3314516.html"},
    {"ETD 29/16/10", 70.4, 76.0, 5350, 71.0, "TDK/EPCOS", "ETD 29/16/10 B66358/B66359, May 2017",
     "https://pdf.elecfans.com/TDK/B66358G0100X127.html"},
    {"RM 8/I", 38.4, 63.0, 2440, 55.4, "Ferroxcube", "Ferroxcube data sheet RM8/I, 2008 Sep 01",
     "https://dtsheet.com/model/3196594"},
    {"ETD 39/20/13", 92.2, 125, 11500, 123, "Ferroxcube (as transcribed)",
     "Table B.1, 'Inductors and Transformers for Power Electronics', Taylor & Francis 2005",
     "https://www.scribd.com/document/60049621/Dk4141-Appb"},
};

// The figures beyond 3 %, by shape and quantity, with the reason.
const std::map<std::pair<std::string, std::string>, const char*> kExceptions = {
    {{"EFD 20/10/7", "Amin"},
     "the data gives the centre leg as the rectangle F x F2, without its rounded edges, so the method's "
     "leg and Amin are larger than the maker's"},
};

double Deviation(double computed, double printed) { return computed / printed - 1; }

void Compare(const Printed& p) {
  SCOPED_TRACE(std::string(p.shape) + " (" + p.document + ")");
  const Shape* s = FindShape(p.shape);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->usable) << s->reason;
  const struct {
    const char* quantity;
    double computed, printed;
  } figures[] = {{"le", s->le * 1e3, p.le},
                 {"Ae", s->ae * 1e6, p.ae},
                 {"Ve", s->ve * 1e9, p.ve},
                 {"Amin", s->amin * 1e6, p.amin}};
  for (const auto& f : figures) {
    if (f.printed == 0) continue;
    const double d = Deviation(f.computed, f.printed);
    const bool excepted = kExceptions.count({p.shape, f.quantity}) > 0;
    if (excepted) {
      // An exception that no longer holds is to be removed.
      EXPECT_GT(std::abs(d), 0.03) << f.quantity << " is within 3 % now: remove its exception";
    } else {
      EXPECT_LE(std::abs(d), 0.03) << f.quantity << " computed " << f.computed << ", printed " << f.printed;
    }
  }
}

TEST(Datasheets, CopiedFiguresWithinThreePercentOrExcepted) {
  for (const Printed& p : kCopied) Compare(p);
}

// Where makers differ (ETD 29/16/10: Ferroxcube le 72.0 mm and Ve 5470 mm^3,
// TDK 70.4 mm and 5350 mm^3), the computed figures follow Ferroxcube's.
TEST(Datasheets, Etd29FollowsFerroxcube) {
  const Shape* s = FindShape("ETD 29/16/10");
  ASSERT_NE(s, nullptr);
  EXPECT_LT(std::abs(Deviation(s->le * 1e3, 72.0)), std::abs(Deviation(s->le * 1e3, 70.4)));
  EXPECT_LT(std::abs(Deviation(s->ve * 1e9, 5470)), 0.005);
}

// The comparison as a table, for the README: CORVANE_PRINT_DATASHEETS=1.
TEST(Datasheets, PrintsTheComparisonWhenAsked) {
  if (!std::getenv("CORVANE_PRINT_DATASHEETS")) GTEST_SKIP() << "set CORVANE_PRINT_DATASHEETS=1 to print";
  auto cell = [](double computed, double printed, int decimals) {
    char text[48];
    if (printed == 0) {
      std::snprintf(text, sizeof text, "%.*f (-)", decimals, computed);
    } else {
      std::snprintf(text, sizeof text, "%.*f (%+.1f %%)", decimals, computed,
                    100 * Deviation(computed, printed));
    }
    return std::string(text);
  };
  std::printf("| shape | maker | le mm | Ae mm2 | Ve mm3 | Amin mm2 |\n|---|---|---|---|---|---|\n");
  for (const Printed* p = std::begin(kCopied); p != std::end(kCopied); ++p) {
    const Shape* s = FindShape(p->shape);
    if (!s || !s->usable) {
      std::printf("| %s | %s | %s |\n", p->shape, p->maker, "no method yet");
      continue;
    }
    std::printf("| %s | %s | %s | %s | %s | %s |\n", p->shape, p->maker, cell(s->le * 1e3, p->le, 1).c_str(),
                cell(s->ae * 1e6, p->ae, 1).c_str(), cell(s->ve * 1e9, p->ve, 0).c_str(),
                cell(s->amin * 1e6, p->amin, 1).c_str());
  }
}

}  // namespace
}  // namespace corvane::catalogue
