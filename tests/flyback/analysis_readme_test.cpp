// The README's physical-analysis section states each figure's method and
// reference as the table the sheet and the windows show, and what the
// analysis does not model.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "flyback/analysis.h"

namespace corvane::flyback::analysis {
namespace {

// Cuts the section out of the README, from the newline before its heading to the newline before
// the next level-two heading, or to the end of the text when no such heading follows. A missing
// heading gives an empty string, and so does a file that could not be opened.
std::string Section() {
  std::ifstream in(CORVANE_README);
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  const std::size_t start = text.find("\n## Physical analysis\n");
  if (start == std::string::npos) return {};
  // Searching from past the section's own "\n## " keeps the heading from matching itself, which
  // would cut an empty section.
  const std::size_t end = text.find("\n## ", start + 5);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(AnalysisReadme, EveryFigureWithItsMethodAndReference) {
  const std::string section = Section();
  ASSERT_FALSE(section.empty()) << "no section \"## Physical analysis\" in " << CORVANE_README;
  for (const QuantityDesc& q : kQuantities) {
    // The row is matched up to the bracket that opens the reference, so the spacing and the column
    // order in the README count too.
    const std::string row =
        std::string("| `") + q.key + "` | " + q.unit + " | " + q.label + " | " + q.method + " [";
    EXPECT_NE(section.find(row), std::string::npos) << row;
    EXPECT_NE(section.find(q.reference), std::string::npos) << q.reference;
  }
  for (const SettingDesc& s : kSettings) {
    EXPECT_NE(section.find(std::string("| `") + s.key + "` | " + s.defaultText + " |"), std::string::npos)
        << s.key;
  }
  for (const char* part : {"DC bias in core loss", "Proximity loss in the idle winding",
                           "Fringing-field loss", "The thermal estimate is empirical"}) {
    EXPECT_NE(section.find(part), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace corvane::flyback::analysis
