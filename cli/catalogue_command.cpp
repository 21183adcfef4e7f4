/*
 * Lists the core shapes and the core materials of the catalogue as a table, JSON or CSV. Both
 * commands take the same path: refuse positional arguments, turn the raw options into a
 * CatalogueFilter with FilterOf, collect pointers to the entries that pass, then write them in the
 * chosen format. The catalogue's figures are in SI units and are scaled only when compared or
 * written, so the filter's limits are in the units the user typed. Bad input leaves as a
 * UsageError before anything is written to the output.
 */
#include "cli/catalogue_command.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <set>

#include "catalogue/materials.h"
#include "catalogue/shapes.h"
#include "cli/formats.h"
#include "cli/text_support.h"
#include "core/numeric_text.h"

namespace corvane::cli {

namespace cat = corvane::catalogue;

namespace {

// Gives the one value of an option that may appear at most once, or nothing when it was not given.
// The distinction matters later: a limit of 0 is still a limit that was set.
std::optional<double> Limit(const std::vector<std::string>& values, const char* option) {
  if (values.empty()) return std::nullopt;
  if (values.size() > 1) throw UsageError(std::string(option) + " is given twice");
  const auto v = ToDouble(values.front());
  // A text such as "nan" or "inf" may parse as a double, so finiteness is tested apart from the
  // sign; a NaN limit would make every comparison false and so filter nothing.
  if (!v || !std::isfinite(*v) || *v < 0) {
    throw UsageError(std::string(option) + " needs a number of 0 or more, not " + Shown(values.front()));
  }
  return *v;
}

// A figure for JSON and CSV: ten significant digits, which the data's
// millimetres and the methods' figures never need more of, and which keep
// the conversion from metres from showing (0.0124 m is 12.4 mm, not
// 12.400000000000002).
std::string Number(double v) {
  char text[48];
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}

// A figure with a fixed number of decimals, for the table.
std::string Fixed(double v, int decimals) {
  // With one decimal 76.04 gives "76.0". snprintf stops at the buffer's end, so a text beyond 47
  // characters would be cut, not overrun.
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// Scales a frequency to the largest unit that keeps it at 1 or more: 25000 gives "25 kHz" and
// 1500000 gives "1.5 MHz". %g drops trailing zeros and keeps six significant digits.
std::string Hz(double f) {
  char text[48];
  if (f >= 1e6) {
    std::snprintf(text, sizeof text, "%g MHz", f / 1e6);
  } else if (f >= 1e3) {
    std::snprintf(text, sizeof text, "%g kHz", f / 1e3);
  } else {
    std::snprintf(text, sizeof text, "%g Hz", f);
  }
  return text;
}

// A table whose columns line up; the last column is not padded.
void WriteTable(std::ostream& out, const std::vector<std::vector<std::string>>& rows) {
  // The widths need a first pass over all rows, since the first line can be padded only once the
  // widest cell below it is known. Rows may differ in length; the list of widths only grows.
  std::vector<std::size_t> widths;
  for (const auto& r : rows) {
    widths.resize(std::max(widths.size(), r.size()));
    for (std::size_t c = 0; c < r.size(); ++c) widths[c] = std::max(widths[c], DisplayWidth(r[c]));
  }
  for (const auto& r : rows) {
    std::string line;
    for (std::size_t c = 0; c < r.size(); ++c) {
      line += r[c];
      // Padding counts display columns, not bytes, so that multi-byte characters still line up.
      // The width is at least that of each cell, so the unsigned subtraction cannot wrap: in a
      // column 12 wide, a cell of 5 gets 9 spaces, two of them the gap.
      if (c + 1 < r.size()) line += std::string(widths[c] + 2 - DisplayWidth(r[c]), ' ');
    }
    out << line << '\n';
  }
}

// Whether a shape passes the filter. No family given means all families; several mean any one of
// them.
bool Selected(const cat::Shape& s, const CatalogueFilter& f) {
  if (!f.families.empty() && std::find(f.families.begin(), f.families.end(), s.family) == f.families.end()) {
    return false;
  }
  // A shape without figures cannot be held against a limit, so it is listed only on request and
  // only when no area or volume limit is set. The test is for presence, so even a minimum of 0
  // drops these shapes.
  if (!s.usable) return f.all && !f.minAe && !f.maxAe && !f.minVe && !f.maxVe;
  // From m² and m³ to mm² and mm³, the units of the limits: 7.6e-5 m² is compared as 76. Both
  // bounds are inclusive.
  const double ae = s.ae * 1e6, ve = s.ve * 1e9;
  return !(f.minAe && ae < *f.minAe) && !(f.maxAe && ae > *f.maxAe) && !(f.minVe && ve < *f.minVe) &&
         !(f.maxVe && ve > *f.maxVe);
}

std::string FormerName(const cat::CoilFormer& f) {
  return f.derived ? "derived from the window" : std::string(f.name);
}

// A derived former has no name of its own, so its name is null and the flag tells why. Lengths go
// from metres to millimetres, the area from m² to mm².
void WriteFormerJson(std::ostream& out, const cat::CoilFormer& f) {
  out << "{\"name\": " << (f.derived ? "null" : JsonString(f.name))
      << ", \"derived\": " << (f.derived ? "true" : "false") << ", \"bw_mm\": " << Number(f.bw * 1e3)
      << ", \"h_mm\": " << Number(f.h * 1e3) << ", \"mtl_mm\": " << Number(f.mtl * 1e3)
      << ", \"area_mm2\": " << Number(f.window_area * 1e6) << '}';
}

// Writes one object without a comma or line end after it; the caller adds those, as only it knows
// whether another follows.
void WriteShapeJson(std::ostream& out, const cat::Shape& s) {
  out << "  {\"name\": " << JsonString(s.name) << ", \"family\": " << JsonString(s.family)
      << ", \"aliases\": [";
  for (std::size_t i = 0; i < s.aliases.size(); ++i) out << (i ? ", " : "") << JsonString(s.aliases[i]);
  out << "], \"usable\": " << (s.usable ? "true" : "false");
  // The object ends here for a shape without figures, so a reader must look at "usable" before
  // expecting any of the later keys.
  if (!s.usable) {
    out << ", \"reason\": " << JsonString(s.reason) << '}';
    return;
  }
  out << ", \"ae_mm2\": " << Number(s.ae * 1e6) << ", \"le_mm\": " << Number(s.le * 1e3)
      << ", \"ve_mm3\": " << Number(s.ve * 1e9) << ", \"amin_mm2\": " << Number(s.amin * 1e6)
      << ", \"window\": {\"width_mm\": " << Number(s.window.width * 1e3)
      << ", \"height_mm\": " << Number(s.window.height * 1e3)
      << ", \"area_mm2\": " << Number(s.window.area * 1e6) << "}"
      << ", \"outline\": {\"width_mm\": " << Number(s.envelope.width * 1e3)
      << ", \"height_mm\": " << Number(s.envelope.height * 1e3)
      << ", \"depth_mm\": " << Number(s.envelope.depth * 1e3)
      << ", \"round\": " << (s.envelope.round ? "true" : "false")
      << ", \"surface_mm2\": " << Number(s.envelope.surface * 1e6) << "}, \"coil_former\": ";
  if (s.bobbin) {
    WriteFormerJson(out, *s.bobbin);
  } else {
    out << "null";
  }
  out << ", \"coil_former_note\": " << JsonString(s.bobbin_note) << ", \"coil_formers\": [";
  for (std::size_t i = 0; i < s.bobbins.size(); ++i) {
    out << (i ? ", " : "");
    WriteFormerJson(out, s.bobbins[i]);
  }
  out << "]}";
}

}  // namespace

// Checks every limit and name whichever command calls it, though the cores use only families,
// areas and volumes, and the materials only makers and the saturation limit. The first option
// found wrong ends the check.
CatalogueFilter FilterOf(const Options& o) {
  CatalogueFilter f;
  f.all = o.all;
  f.minAe = Limit(o.raw.minAe, "--min-ae");
  f.maxAe = Limit(o.raw.maxAe, "--max-ae");
  f.minVe = Limit(o.raw.minVe, "--min-ve");
  f.maxVe = Limit(o.raw.maxVe, "--max-ve");
  f.minBsat = Limit(o.raw.minBsat, "--min-bsat");
  // The set holds views into the catalogue's own texts, which must outlive it. Names are matched
  // exactly, including case.
  std::set<std::string_view> families;
  for (const cat::Shape& s : cat::Shapes()) families.insert(s.family);
  for (const std::string& family : o.raw.families) {
    if (!families.count(family)) {
      std::string known;
      // The check above accepts the family of any shape, usable or not, while the message offers
      // only the families that have a method.
      for (std::string_view k : cat::FamiliesWithMethod())
        known += (known.empty() ? "" : ", ") + std::string(k);
      throw UsageError("unknown family " + Shown(family) + ": the families with figures are " + known);
    }
    f.families.push_back(family);
  }
  std::set<std::string_view> makers;
  for (const cat::Material& m : cat::Materials()) makers.insert(m.maker);
  for (const std::string& maker : o.raw.makers) {
    if (!makers.count(maker)) {
      std::string known;
      // The set is sorted and free of duplicates, so the makers are named once each in
      // alphabetical order.
      for (std::string_view k : makers) known += (known.empty() ? "" : ", ") + std::string(k);
      throw UsageError("unknown maker " + Shown(maker) + ": the makers are " + known);
    }
    f.makers.push_back(maker);
  }
  return f;
}

// Returns 0 even when no shape passes: JSON is then an empty array, and CSV and the table are
// their header alone.
int CoresCommand(const Options& o, std::ostream& out, std::ostream&) {
  if (!o.positional.empty()) throw UsageError("unexpected argument " + Shown(o.positional.front()));
  const CatalogueFilter f = FilterOf(o);
  // Pointers into the catalogue, not copies, so its storage must stay in place until the output is
  // written.
  std::vector<const cat::Shape*> shapes;
  for (const cat::Shape& s : cat::Shapes()) {
    if (Selected(s, f)) shapes.push_back(&s);
  }
  const Format format = o.format.value_or(Format::Text);
  if (format == Format::Json) {
    out << "[\n";
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      WriteShapeJson(out, *shapes[i]);
      out << (i + 1 < shapes.size() ? ",\n" : "\n");
    }
    out << "]\n";
    return 0;
  }
  if (format == Format::Csv) {
    // Seventeen columns; each of the row forms below must give as many cells in this order.
    out << "name,family,usable,ae_mm2,le_mm,ve_mm3,amin_mm2,window_width_mm,window_height_mm,window_area_mm2,"
           "surface_mm2,coil_former,derived,bw_mm,h_mm,mtl_mm,note\n";
    for (const cat::Shape* s : shapes) {
      out << CsvCell(s->name) << ',' << CsvCell(s->family) << ',' << (s->usable ? "yes" : "no");
      if (!s->usable) {
        // The commas step over the thirteen columns from ae_mm2 to mtl_mm, so that the reason
        // lands under note.
        out << ",,,,,,,,,,,,,," << CsvCell(s->reason) << '\n';
        continue;
      }
      out << ',' << Number(s->ae * 1e6) << ',' << Number(s->le * 1e3) << ',' << Number(s->ve * 1e9) << ','
          << Number(s->amin * 1e6) << ',' << Number(s->window.width * 1e3) << ','
          << Number(s->window.height * 1e3) << ',' << Number(s->window.area * 1e6) << ','
          << Number(s->envelope.surface * 1e6) << ',';
      if (s->bobbin) {
        out << (s->bobbin->derived ? "" : CsvCell(s->bobbin->name)) << ','
            << (s->bobbin->derived ? "yes" : "no") << ',' << Number(s->bobbin->bw * 1e3) << ','
            << Number(s->bobbin->h * 1e3) << ',' << Number(s->bobbin->mtl * 1e3);
      } else {
        // Four commas make five empty cells, coil_former to mtl_mm, since the comma before them is
        // already written.
        out << ",,,,";
      }
      out << ',' << CsvCell(s->bobbin_note) << '\n';
    }
    return 0;
  }
  std::vector<std::vector<std::string>> rows;
  rows.push_back({"name", "family", "Ae mm2", "le mm", "Ve mm3", "Amin mm2", "window mm2", "bw mm", "H mm",
                  "MTL mm", "coil former"});
  // Shapes without figures are set aside and listed below the table with their reasons, which
  // would not fit its columns.
  std::vector<const cat::Shape*> without;
  for (const cat::Shape* s : shapes) {
    if (!s->usable) {
      without.push_back(s);
      continue;
    }
    std::vector<std::string> row = {
        std::string(s->name),  std::string(s->family),  Fixed(s->ae * 1e6, 1),         Fixed(s->le * 1e3, 1),
        Fixed(s->ve * 1e9, 0), Fixed(s->amin * 1e6, 1), Fixed(s->window.area * 1e6, 1)};
    if (s->bobbin) {
      row.insert(row.end(), {Fixed(s->bobbin->bw * 1e3, 2), Fixed(s->bobbin->h * 1e3, 2),
                             Fixed(s->bobbin->mtl * 1e3, 1), FormerName(*s->bobbin)});
    } else {
      // The note takes the last column, which is not padded, so a long one does not push other
      // columns apart.
      row.insert(row.end(), {"-", "-", "-", s->bobbin_note});
    }
    rows.push_back(std::move(row));
  }
  WriteTable(out, rows);
  if (!without.empty()) {
    out << "\nWithout figures:\n";
    for (const cat::Shape* s : without)
      out << "  " << s->name << " (" << s->family << "): " << s->reason << '\n';
  }
  return 0;
}

int MaterialsCommand(const Options& o, std::ostream& out, std::ostream&) {
  if (!o.positional.empty()) throw UsageError("unexpected argument " + Shown(o.positional.front()));
  const CatalogueFilter f = FilterOf(o);
  std::vector<const cat::Material*> materials;
  for (const cat::Material& m : cat::Materials()) {
    if (!f.makers.empty() && std::find(f.makers.begin(), f.makers.end(), m.maker) == f.makers.end()) continue;
    // The limit is in mT and is held against the saturation at 100 °C, not at 25 °C: 0.39 T is
    // compared as 390.
    if (f.minBsat && m.bsat_100 * 1e3 < *f.minBsat) continue;
    materials.push_back(&m);
  }
  const Format format = o.format.value_or(Format::Text);
  if (format == Format::Json) {
    out << "[\n";
    for (std::size_t i = 0; i < materials.size(); ++i) {
      const cat::Material& m = *materials[i];
      out << "  {\"name\": " << JsonString(m.name) << ", \"maker\": " << JsonString(m.maker)
          << ", \"family\": " << JsonString(m.family) << ", \"bsat_25_mT\": " << Number(m.bsat_25 * 1e3)
          << ", \"bsat_100_mT\": " << Number(m.bsat_100 * 1e3) << ", \"mu_initial\": " << Number(m.mu_initial)
          << ", \"curie_C\": " << Number(m.curie)
          << ", \"density_kg_m3\": " << (m.density > 0 ? Number(m.density) : "null")
          << ", \"datasheet\": " << JsonString(m.datasheet) << ", \"steinmetz\": [";
      for (std::size_t r = 0; r < m.ranges.size(); ++r) {
        const auto& s = m.ranges[r];
        out << (r ? ", " : "") << "{\"f_min_Hz\": " << Number(s.minimum_frequency)
            << ", \"f_max_Hz\": " << Number(s.maximum_frequency) << ", \"k\": " << Number(s.k)
            << ", \"alpha\": " << Number(s.alpha) << ", \"beta\": " << Number(s.beta)
            << ", \"ct0\": " << Number(s.ct0) << ", \"ct1\": " << Number(s.ct1)
            << ", \"ct2\": " << Number(s.ct2) << '}';
      }
      out << "]}" << (i + 1 < materials.size() ? ",\n" : "\n");
    }
    out << "]\n";
    return 0;
  }
  if (format == Format::Csv) {
    out << "name,maker,family,bsat_25_mT,bsat_100_mT,mu_initial,curie_C,steinmetz_ranges,f_min_Hz,f_max_Hz\n";
    for (const cat::Material* m : materials) {
      out << CsvCell(m->name) << ',' << CsvCell(m->maker) << ',' << CsvCell(m->family) << ','
          << Number(m->bsat_25 * 1e3) << ',' << Number(m->bsat_100 * 1e3) << ',' << Number(m->mu_initial)
          << ',' << Number(m->curie) << ',' << m->ranges.size() << ',';
      // The span runs from the first range's lower end to the last one's upper end, which is the
      // full span only while the ranges are stored in rising frequency. Gaps between them do not
      // show. Without ranges a lone comma keeps both cells, empty.
      if (!m->ranges.empty()) {
        out << Number(m->ranges.front().minimum_frequency) << ','
            << Number(m->ranges.back().maximum_frequency);
      } else {
        out << ',';
      }
      out << '\n';
    }
    return 0;
  }
  std::vector<std::vector<std::string>> rows;
  rows.push_back({"name", "maker", "Bsat 25 C mT", "Bsat 100 C mT", "mu_i", "Curie C", "Steinmetz ranges"});
  for (const cat::Material* m : materials) {
    // Unlike the CSV, the table spells out each range, for example "25 kHz to 100 kHz", joined by
    // commas.
    std::string ranges;
    for (const auto& r : m->ranges) {
      ranges += (ranges.empty() ? "" : ", ") + Hz(r.minimum_frequency) + " to " + Hz(r.maximum_frequency);
    }
    rows.push_back({std::string(m->name), std::string(m->maker), Fixed(m->bsat_25 * 1e3, 0),
                    Fixed(m->bsat_100 * 1e3, 0), Fixed(m->mu_initial, 0), Fixed(m->curie, 0),
                    ranges.empty() ? "none in the data" : ranges});
  }
  WriteTable(out, rows);
  return 0;
}

}  // namespace corvane::cli
