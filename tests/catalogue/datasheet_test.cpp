// The catalogue's computed effective parameters against the figures makers
// print for the same shapes: each within 3 %, or named below with the reason
// it is not.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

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

// Further figures of the makers' data sheets, typed from the sheets the
// document column names. Their pages were not at hand to copy into the
// project as the ones above were, so read each against its page before
// relying on it.
const Printed kTyped[] = {
    {"E 16/8/5", 37.6, 20.1, 750, 0, "Ferroxcube", "Ferroxcube data sheet E16/8/5", ""},
    {"E 25/13/7", 57.5, 52.5, 2990, 51.5, "Ferroxcube", "Ferroxcube data sheet E25/13/7", ""},
    {"E 30/15/7", 67, 60, 4000, 0, "Ferroxcube", "Ferroxcube data sheet E30/15/7", ""},
    {"E 32/16/9", 73.2, 83, 6180, 0, "Ferroxcube", "Ferroxcube data sheet E32/16/9", ""},
    {"E 42/21/15", 97, 178, 17300, 0, "Ferroxcube", "Ferroxcube data sheet E42/21/15", ""},
    {"E 42/21/20", 98, 233, 22700, 0, "Ferroxcube", "Ferroxcube data sheet E42/21/20", ""},
    {"E 55/28/21", 124, 353, 43900, 0, "Ferroxcube", "Ferroxcube data sheet E55/28/21", ""},
    {"E 65/32/27", 147, 540, 79000, 0, "Ferroxcube", "Ferroxcube data sheet E65/32/27", ""},
    {"EFD 15/8/5", 34, 15, 510, 12.2, "Ferroxcube", "Ferroxcube data sheet EFD15/8/5", ""},
    {"EFD 25/13/9", 57, 58, 3300, 55, "Ferroxcube", "Ferroxcube data sheet EFD25/13/9", ""},
    {"EFD 30/15/9", 68, 69, 4690, 66, "Ferroxcube", "Ferroxcube data sheet EFD30/15/9", ""},
    {"ETD 34/17/11", 78.6, 97.1, 7640, 91.6, "Ferroxcube", "Ferroxcube data sheet ETD34/17/11", ""},
    {"ETD 44/22/15", 103, 173, 17800, 172, "Ferroxcube", "Ferroxcube data sheet ETD44/22/15", ""},
    {"ETD 49/25/16", 114, 211, 24000, 209, "Ferroxcube", "Ferroxcube data sheet ETD49/25/16", ""},
    {"EC 35", 77.4, 84.3, 6530, 71, "Ferroxcube", "Ferroxcube data sheet EC35/17/10", ""},
    {"EC 41", 89.3, 121, 10800, 106, "Ferroxcube", "Ferroxcube data sheet EC41/19/12", ""},
    {"EC 52", 105, 180, 18800, 141, "Ferroxcube", "Ferroxcube data sheet EC52/24/14", ""},
    {"EC 70", 144, 279, 40100, 211, "Ferroxcube", "Ferroxcube data sheet EC70/34/17", ""},
    {"EP 7", 15.7, 10.3, 162, 8.55, "Ferroxcube", "Ferroxcube data sheet EP7", ""},
    {"EP 10", 19.2, 11.3, 215, 8.55, "Ferroxcube", "Ferroxcube data sheet EP10", ""},
    {"EP 13", 24.2, 19.5, 472, 14.9, "Ferroxcube", "Ferroxcube data sheet EP13", ""},
    {"EP 17", 28.5, 33.7, 960, 25.5, "Ferroxcube", "Ferroxcube data sheet EP17", ""},
    {"EP 20", 40, 78.7, 3140, 59.7, "Ferroxcube", "Ferroxcube data sheet EP20", ""},
    {"P 14/8", 19.8, 25.1, 495, 0, "Ferroxcube", "Ferroxcube data sheet P14/8", ""},
    {"P 18/11", 25.8, 43.3, 1120, 36.1, "Ferroxcube", "Ferroxcube data sheet P18/11", ""},
    {"P 22/13", 31.5, 63.4, 2000, 51.3, "Ferroxcube", "Ferroxcube data sheet P22/13", ""},
    {"P 26/16", 37.6, 93.9, 3530, 76.5, "Ferroxcube", "Ferroxcube data sheet P26/16", ""},
    {"P 30/19", 45.2, 137, 6190, 115, "Ferroxcube", "Ferroxcube data sheet P30/19", ""},
    {"P 36/22", 53.2, 202, 10700, 172, "Ferroxcube", "Ferroxcube data sheet P36/22", ""},
    {"P 42/29", 68.6, 265, 18200, 214, "Ferroxcube", "Ferroxcube data sheet P42/29", ""},
    {"PM 50/39", 84, 370, 31000, 0, "Ferroxcube", "Ferroxcube data sheet PM50/39", ""},
    {"PM 62/49", 109, 570, 62000, 0, "Ferroxcube", "Ferroxcube data sheet PM62/49", ""},
    {"PM 74/59", 128, 790, 101000, 0, "Ferroxcube", "Ferroxcube data sheet PM74/59", ""},
    {"PM 87/70", 146, 910, 133000, 700, "Ferroxcube", "Ferroxcube data sheet PM87/70", ""},
    {"PM 114/93", 200, 1720, 344000, 1380, "Ferroxcube", "Ferroxcube data sheet PM114/93", ""},
    {"U 93/76/30", 354, 840, 297000, 0, "Ferroxcube", "Ferroxcube data sheet U93/76/30", ""},
};

// The figures beyond 3 %, by shape and quantity, with the reason.
const std::map<std::pair<std::string, std::string>, const char*> kExceptions = {
    {{"EFD 15/8/5", "Amin"},
     "the data gives the centre leg as the rectangle F x F2, without its rounded edges, so the method's "
     "legs and Amin are larger than the makers'"},
    {{"EFD 20/10/7", "Amin"}, "as EFD 15/8/5"},
    {{"EFD 25/13/9", "Amin"}, "as EFD 15/8/5"},
    {{"EFD 30/15/9", "Amin"}, "as EFD 15/8/5"},
    {{"P 18/11", "Ae"},
     "the method takes the two slots through the wall only, and no notch of the yokes (Ae 3.3 % high)"},
    {{"EP 7", "Ae"},
     "the method's yokes carry the flux across the block's whole width in front of the post; the smallest "
     "EP core, with the lowest yokes, is furthest off"},
    {{"EP 7", "Ve"}, "as its Ae"},
    {{"PM 50/39", "Ae"},
     "the method takes the PM wall as two arcs of alpha degrees, without its notches (b, e, t) and bevels"},
    {{"PM 50/39", "Ve"}, "as its Ae"},
};

// The shapes whose family has no method yet: listed, not compared.
const std::map<std::string, const char*> kWithoutMethod = {
    {"RM 8/I", "RM cores have no method yet"},
};

double Deviation(double computed, double printed) { return computed / printed - 1; }

void Compare(const Printed& p) {
  SCOPED_TRACE(std::string(p.shape) + " (" + p.document + ")");
  const Shape* s = FindShape(p.shape);
  ASSERT_NE(s, nullptr);
  if (kWithoutMethod.count(p.shape)) {
    EXPECT_FALSE(s->usable);
    EXPECT_NE(s->reason.find("no method yet"), std::string::npos) << s->reason;
    return;
  }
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

TEST(Datasheets, TypedFiguresWithinThreePercentOrExcepted) {
  for (const Printed& p : kTyped) Compare(p);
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
  std::vector<const Printed*> all;
  for (const Printed& p : kCopied) all.push_back(&p);
  for (const Printed& p : kTyped) all.push_back(&p);
  for (const Printed* p : all) {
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
