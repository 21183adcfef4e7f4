// Turns the catalogue's data files (data/mas/*.ndjson, one JSON object a
// line) into C++ tables, the build step before the catalogue library:
//
//   corvane-catalogue-tables --shapes core_shapes.ndjson --bobbins bobbins.ndjson
//       --materials core_materials_power_ferrites.ndjson --corrections corrections.json
//       --revision REV --output catalogue_tables.cpp
//
// Every row is checked as it is read. A row that is not a JSON object, lacks
// its name, gives a dimension that is not a number or whose minimum exceeds
// its maximum, repeats another row's name, or gives a material without its
// saturation at 25 and 100 degrees C stops the build: the message names the
// file, the line and the row. The corrections file records each deliberate
// change to the data (a row left out, a figure replaced) with its reason; a
// correction that does not meet its row stops the build too.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// A refusal of the data: the message names the file, the line and the row.
struct DataError {
  std::string message;
};

[[noreturn]] void Refuse(const std::string& file, std::size_t line, const std::string& row,
                         const std::string& reason) {
  std::ostringstream out;
  out << file << ":" << line << ": ";
  if (!row.empty()) out << "row \"" << row << "\": ";
  out << reason;
  throw DataError{out.str()};
}

// The text of a C++ string literal with the same bytes.
std::string Literal(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      out += octal;
    }
  }
  return out + "\"";
}

// A double that reads back as the same value.
std::string Number(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  std::string s = text;
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

struct Row {
  std::size_t line = 0;
  json value;
};

std::vector<Row> ReadRows(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw DataError{path + ": cannot be read"};
  std::vector<Row> rows;
  std::string text;
  std::size_t line = 0;
  while (std::getline(in, text)) {
    ++line;
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    json value = json::parse(text, nullptr, false);
    if (value.is_discarded()) Refuse(path, line, "", "not a JSON object (the line does not parse)");
    if (!value.is_object()) Refuse(path, line, "", "not a JSON object");
    rows.push_back({line, std::move(value)});
  }
  return rows;
}

std::string RequiredText(const json& object, const char* key, const std::string& file, std::size_t line,
                         const std::string& row) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string() || it->get<std::string>().empty()) {
    Refuse(file, line, row, std::string("no text \"") + key + "\"");
  }
  return it->get<std::string>();
}

std::string OptionalText(const json& object, const char* key, const std::string& file, std::size_t line,
                         const std::string& row) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return {};
  if (!it->is_string()) Refuse(file, line, row, std::string("\"") + key + "\" is not a text");
  return it->get<std::string>();
}

double RequiredNumber(const json& object, const char* key, const std::string& file, std::size_t line,
                      const std::string& row, const std::string& what) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number() || !std::isfinite(it->get<double>())) {
    Refuse(file, line, row, what + ": \"" + key + "\" is not a finite number");
  }
  return it->get<double>();
}

struct Dimension {
  std::string letter;
  double minimum = 0, maximum = 0, nominal = 0;
  int given = 0;
};

std::vector<Dimension> ReadDimensions(const json& object, const std::string& file, std::size_t line,
                                      const std::string& row) {
  const auto it = object.find("dimensions");
  if (it == object.end() || !it->is_object() || it->empty()) Refuse(file, line, row, "no dimensions");
  std::vector<Dimension> out;
  for (const auto& [letter, limits] : it->items()) {
    const std::string what = "dimension " + letter;
    if (!limits.is_object()) Refuse(file, line, row, what + " is not an object of limits");
    Dimension d;
    d.letter = letter;
    for (const auto& [key, value] : limits.items()) {
      double* slot = key == "minimum"   ? &d.minimum
                     : key == "maximum" ? &d.maximum
                     : key == "nominal" ? &d.nominal
                                        : nullptr;
      if (!slot) Refuse(file, line, row, what + ": unknown limit \"" + key + "\"");
      if (!value.is_number() || !std::isfinite(value.get<double>())) {
        Refuse(file, line, row, what + ": " + key + " is not a finite number");
      }
      *slot = value.get<double>();
      d.given |= key == "minimum" ? 1 : key == "maximum" ? 2 : 4;
    }
    if (d.given == 0) Refuse(file, line, row, what + " gives no figure");
    if ((d.given & 3) == 3 && d.minimum > d.maximum) {
      Refuse(file, line, row,
             what + ": minimum " + Number(d.minimum) + " exceeds maximum " + Number(d.maximum));
    }
    out.push_back(d);
  }
  return out;
}

// One deliberate change to a row of the data.
struct Correction {
  std::size_t line = 0;
  std::string name;
  bool omit = false;
  std::optional<json> saturation;  // replaces the material's saturation points
  std::optional<json> dimensions;  // replaces these dimensions' limits (null: leaves it out)
  std::string reason;
  bool met = false;
};

std::map<std::string, std::vector<Correction>> ReadCorrections(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw DataError{path + ": cannot be read"};
  json all = json::parse(in, nullptr, false);
  if (all.is_discarded() || !all.is_object()) throw DataError{path + ": not a JSON object"};
  std::map<std::string, std::vector<Correction>> out;
  for (const char* file : {"shapes", "bobbins", "materials"}) {
    if (!all.contains(file)) continue;
    if (!all[file].is_array()) throw DataError{path + ": \"" + file + "\" is not a list"};
    for (const json& c : all[file]) {
      Correction correction;
      if (!c.is_object() || !c.contains("line") || !c["line"].is_number_unsigned() || !c.contains("name") ||
          !c["name"].is_string() || !c.contains("reason") || !c["reason"].is_string()) {
        throw DataError{path + ": a correction of \"" + file + "\" lacks its line, name or reason"};
      }
      correction.line = c["line"].get<std::size_t>();
      correction.name = c["name"].get<std::string>();
      correction.reason = c["reason"].get<std::string>();
      correction.omit = c.value("omit", false);
      if (c.contains("saturation")) correction.saturation = c["saturation"];
      if (c.contains("dimensions")) {
        if (!c["dimensions"].is_object() || c["dimensions"].empty()) {
          throw DataError{path + ": the correction of " + file + " line " + std::to_string(correction.line) +
                          " gives no dimensions"};
        }
        correction.dimensions = c["dimensions"];
      }
      if (!correction.omit && !correction.saturation && !correction.dimensions) {
        throw DataError{path + ": the correction of " + file + " line " + std::to_string(correction.line) +
                        " changes nothing"};
      }
      out[file].push_back(std::move(correction));
    }
  }
  return out;
}

Correction* CorrectionOf(std::vector<Correction>& corrections, const std::string& file, std::size_t line,
                         const std::string& name) {
  for (Correction& c : corrections) {
    if (c.line != line) continue;
    if (c.name != name) {
      Refuse(file, line, name, "the correction of this line names \"" + c.name + "\"");
    }
    c.met = true;
    return &c;
  }
  return nullptr;
}

// Puts a correction's dimensions into the row: each replaces the limits of
// its letter, or with null leaves the letter out. A letter the row does not
// have is refused, so that a correction cannot miss its mark.
void CorrectDimensions(Row& row, const Correction& c, const std::string& file, const std::string& name,
                       std::ostringstream& notes, const char* where) {
  json* target = &row.value;
  if (std::string(where) == "functionalDescription") target = &row.value[where];
  json& dims = (*target)["dimensions"];
  for (const auto& [letter, limits] : c.dimensions->items()) {
    if (!dims.is_object() || !dims.contains(letter)) {
      Refuse(file, row.line, name, "the correction names dimension " + letter + ", which the row lacks");
    }
    if (limits.is_null()) {
      dims.erase(letter);
    } else {
      dims[letter] = limits;
    }
  }
  notes << "// " << file << ":" << row.line << " \"" << name << "\" dimensions " << c.dimensions->dump()
        << ": " << c.reason << "\n";
}

// The name of a row, read before anything else so that a refusal can name it.
std::string NameOf(const Row& row, const std::string& file) {
  return RequiredText(row.value, "name", file, row.line, "");
}

struct Output {
  std::ostringstream dims, shapes, aliases, bobbin_dims, bobbins, materials, saturation, permeability, ranges,
      notes;
  std::size_t dim_count = 0, alias_count = 0, shape_count = 0, bobbin_dim_count = 0, bobbin_count = 0,
              saturation_count = 0, permeability_count = 0, range_count = 0, material_count = 0;
};

void WriteDimensions(std::ostringstream& out, std::size_t& count, const std::vector<Dimension>& dims) {
  for (const Dimension& d : dims) {
    out << "    {" << Literal(d.letter) << ", " << Number(d.minimum) << ", " << Number(d.maximum) << ", "
        << Number(d.nominal) << ", " << d.given << "},\n";
    ++count;
  }
}

void ReadShapes(const std::string& file, std::vector<Correction>& corrections, Output& out) {
  struct Kept {
    Row row;
    std::string name;
    std::vector<std::string> aliases;
  };
  std::vector<Kept> kept;
  std::map<std::string, std::size_t> lineOfName;
  for (Row& row : ReadRows(file)) {
    const std::string name = NameOf(row, file);
    if (const Correction* c = CorrectionOf(corrections, file, row.line, name); c && c->omit) {
      out.notes << "// " << file << ":" << row.line << " \"" << name << "\" left out: " << c->reason << "\n";
      continue;
    } else if (c && c->dimensions) {
      CorrectDimensions(row, *c, file, name, out.notes, "");
    }
    RequiredText(row.value, "family", file, row.line, name);
    OptionalText(row.value, "familySubtype", file, row.line, name);
    ReadDimensions(row.value, file, row.line, name);
    if (const auto it = lineOfName.find(name); it != lineOfName.end()) {
      Refuse(file, row.line, name, "repeats the name of line " + std::to_string(it->second));
    }
    lineOfName[name] = row.line;
    std::vector<std::string> aliases;
    if (const auto it = row.value.find("aliases"); it != row.value.end() && !it->is_null()) {
      if (!it->is_array()) Refuse(file, row.line, name, "\"aliases\" is not a list");
      for (const json& a : *it) {
        if (!a.is_string() || a.get<std::string>().empty()) {
          Refuse(file, row.line, name, "an alias is not a text");
        }
        aliases.push_back(a.get<std::string>());
      }
    }
    kept.push_back({std::move(row), name, std::move(aliases)});
  }
  // An alias is another name of one shape: one that is also a shape's own
  // name, or that several shapes carry, names none of them.
  std::map<std::string, int> aliasUse;
  for (const Kept& k : kept) {
    for (const std::string& a : std::set<std::string>(k.aliases.begin(), k.aliases.end())) ++aliasUse[a];
  }
  for (const Kept& k : kept) {
    const json& v = k.row.value;
    std::vector<Dimension> dims = ReadDimensions(v, file, k.row.line, k.name);
    const std::size_t firstDim = out.dim_count;
    WriteDimensions(out.dims, out.dim_count, dims);
    const std::size_t firstAlias = out.alias_count;
    std::set<std::string> written;
    for (const std::string& a : k.aliases) {
      if (a == k.name || !written.insert(a).second) continue;
      if (lineOfName.count(a) || aliasUse[a] > 1) {
        out.notes << "// " << file << ":" << k.row.line << " \"" << k.name << "\": alias \"" << a
                  << "\" not used ("
                  << (lineOfName.count(a) ? "it is the name of another shape" : "several shapes carry it")
                  << ")\n";
        continue;
      }
      out.aliases << "    " << Literal(a) << ",\n";
      ++out.alias_count;
    }
    out.shapes << "    {" << Literal(k.name) << ", " << Literal(v["family"].get<std::string>()) << ", "
               << Literal(OptionalText(v, "familySubtype", file, k.row.line, k.name)) << ", " << k.row.line
               << ", " << firstDim << ", " << dims.size() << ", " << firstAlias << ", "
               << out.alias_count - firstAlias << "},\n";
    ++out.shape_count;
  }
}

// A coil former's number of pins: "numberOfPins", or the "pinout"'s
// "numberPins" (the two agree where both are given); 0 when the data gives
// neither.
std::uint32_t ReadPins(const json& fd, const std::string& file, std::size_t line, const std::string& row) {
  auto count = [&](const json& object, const char* key) -> std::uint32_t {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return 0;
    if (!it->is_number_integer() || it->get<long long>() < 1 || it->get<long long>() > 1000) {
      Refuse(file, line, row, std::string("\"") + key + "\" is not a whole number of pins from 1 to 1000");
    }
    return static_cast<std::uint32_t>(it->get<long long>());
  };
  const std::uint32_t named = count(fd, "numberOfPins");
  std::uint32_t pinout = 0;
  if (const auto it = fd.find("pinout"); it != fd.end() && !it->is_null()) {
    if (!it->is_object()) Refuse(file, line, row, "\"pinout\" is not an object");
    pinout = count(*it, "numberPins");
  }
  if (named != 0 && pinout != 0 && named != pinout) {
    Refuse(file, line, row,
           "\"numberOfPins\" " + std::to_string(named) + " and the pinout's " + std::to_string(pinout) +
               " differ");
  }
  return named != 0 ? named : pinout;
}

void ReadBobbins(const std::string& file, std::vector<Correction>& corrections, Output& out) {
  struct Kept {
    std::size_t line;
    std::string name, family, subtype, shape, maker, reference;
    std::vector<Dimension> dims;
    std::uint32_t pins = 0;
  };
  std::vector<Kept> kept;
  std::map<std::string, int> nameUse;
  for (Row& row : ReadRows(file)) {
    const std::string name = NameOf(row, file);
    const auto fd = row.value.find("functionalDescription");
    if (fd == row.value.end() || !fd->is_object()) Refuse(file, row.line, name, "no functional description");
    if (const Correction* c = CorrectionOf(corrections, file, row.line, name); c && c->omit) {
      out.notes << "// " << file << ":" << row.line << " \"" << name << "\" left out: " << c->reason << "\n";
      continue;
    } else if (c && c->dimensions) {
      CorrectDimensions(row, *c, file, name, out.notes, "functionalDescription");
    }
    Kept k{row.line,
           name,
           RequiredText(*fd, "family", file, row.line, name),
           OptionalText(*fd, "familySubtype", file, row.line, name),
           RequiredText(*fd, "shape", file, row.line, name),
           {},
           {},
           ReadDimensions(*fd, file, row.line, name)};
    k.pins = ReadPins(*fd, file, row.line, name);
    if (const auto mi = row.value.find("manufacturerInfo"); mi != row.value.end() && !mi->is_null()) {
      if (!mi->is_object()) Refuse(file, row.line, name, "\"manufacturerInfo\" is not an object");
      k.maker = OptionalText(*mi, "name", file, row.line, name);
      k.reference = OptionalText(*mi, "reference", file, row.line, name);
    }
    ++nameUse[name];
    kept.push_back(std::move(k));
  }
  // Several rows share a name (one former in several pin-outs): each is
  // shown with its maker's reference, or its kind, and where that does not
  // tell them apart, with its line.
  std::map<std::string, int> shownUse;
  auto shownName = [&](const Kept& k) {
    if (nameUse[k.name] == 1) return k.name;
    std::string detail = !k.reference.empty() ? k.maker + " " + k.reference : k.subtype;
    return detail.empty() ? k.name : k.name + " (" + detail + ")";
  };
  for (const Kept& k : kept) ++shownUse[shownName(k)];
  for (const Kept& k : kept) {
    std::string shown = shownName(k);
    if (shownUse[shown] > 1) shown += " [line " + std::to_string(k.line) + "]";
    const std::size_t first = out.bobbin_dim_count;
    WriteDimensions(out.bobbin_dims, out.bobbin_dim_count, k.dims);
    out.bobbins << "    {" << Literal(shown) << ", " << Literal(k.family) << ", " << Literal(k.shape) << ", "
                << Literal(k.maker) << ", " << k.line << ", " << first << ", " << k.dims.size() << ", "
                << k.pins << "},\n";
    ++out.bobbin_count;
  }
}

// The points of a list of {temperature, value} objects (the permeability's
// may also name a frequency and a DC bias: only those without bias at the
// lowest frequency are kept).
void ReadMaterials(const std::string& file, std::vector<Correction>& corrections, Output& out) {
  std::map<std::string, std::size_t> lineOfName;
  for (Row& row : ReadRows(file)) {
    const std::string name = NameOf(row, file);
    Correction* c = CorrectionOf(corrections, file, row.line, name);
    if (c && c->omit) {
      out.notes << "// " << file << ":" << row.line << " \"" << name << "\" left out: " << c->reason << "\n";
      continue;
    }
    if (const auto it = lineOfName.find(name); it != lineOfName.end()) {
      Refuse(file, row.line, name, "repeats the name of line " + std::to_string(it->second));
    }
    lineOfName[name] = row.line;
    const json& v = row.value;
    const std::string family = OptionalText(v, "family", file, row.line, name);
    std::string maker, datasheet;
    if (const auto mi = v.find("manufacturerInfo"); mi != v.end() && mi->is_object()) {
      maker = OptionalText(*mi, "name", file, row.line, name);
      datasheet = OptionalText(*mi, "datasheetUrl", file, row.line, name);
    }
    const double curie = RequiredNumber(v, "curieTemperature", file, row.line, name, "Curie temperature");
    double density = 0;
    if (v.contains("density")) density = RequiredNumber(v, "density", file, row.line, name, "density");

    // Saturation: at least 25 and 100 degrees C, falling with temperature.
    json saturation = v.value("saturation", json());
    if (c && c->saturation) {
      saturation = *c->saturation;
      out.notes << "// " << file << ":" << row.line << " \"" << name
                << "\" saturation replaced: " << c->reason << "\n";
    }
    if (!saturation.is_array() || saturation.empty()) Refuse(file, row.line, name, "no saturation points");
    std::map<double, double> bsat;
    for (const json& p : saturation) {
      if (!p.is_object()) Refuse(file, row.line, name, "a saturation point is not an object");
      const double t = RequiredNumber(p, "temperature", file, row.line, name, "saturation");
      const double b = RequiredNumber(p, "magneticFluxDensity", file, row.line, name, "saturation");
      if (!(b > 0 && b < 2))
        Refuse(file, row.line, name, "saturation " + Number(b) + " T is not a ferrite's");
      if (!bsat.emplace(t, b).second) {
        Refuse(file, row.line, name, "two saturation points at " + Number(t) + " degrees C");
      }
    }
    if (!bsat.count(25) || !bsat.count(100)) {
      Refuse(file, row.line, name, "no saturation point at 25 or at 100 degrees C");
    }
    if (bsat[100] > bsat[25]) {
      Refuse(file, row.line, name,
             "saturation rises from " + Number(bsat[25]) + " T at 25 degrees C to " + Number(bsat[100]) +
                 " T at 100 degrees C");
    }
    const std::size_t firstSat = out.saturation_count;
    for (const auto& [t, b] : bsat) {
      out.saturation << "    {" << Number(t) << ", " << Number(b) << "},\n";
      ++out.saturation_count;
    }

    // Initial permeability.
    const std::size_t firstMu = out.permeability_count;
    const json initial = v.contains("permeability") && v["permeability"].is_object()
                             ? v["permeability"].value("initial", json())
                             : json();
    if (initial.is_object()) {
      const double mu = RequiredNumber(initial, "value", file, row.line, name, "initial permeability");
      out.permeability << "    {25.0, " << Number(mu) << ", false},\n";
      ++out.permeability_count;
    } else if (initial.is_array() && !initial.empty()) {
      double lowest = INFINITY;
      for (const json& p : initial) {
        if (!p.is_object()) Refuse(file, row.line, name, "a permeability point is not an object");
        if (p.contains("frequency")) {
          lowest = std::min(lowest, RequiredNumber(p, "frequency", file, row.line, name, "permeability"));
        }
      }
      std::map<double, double> points;
      for (const json& p : initial) {
        if (p.contains("magneticFieldDcBias") &&
            RequiredNumber(p, "magneticFieldDcBias", file, row.line, name, "permeability") != 0) {
          continue;
        }
        if (p.contains("frequency") && p["frequency"].get<double>() != lowest) continue;
        const double t = RequiredNumber(p, "temperature", file, row.line, name, "permeability");
        const double mu = RequiredNumber(p, "value", file, row.line, name, "permeability");
        if (!(mu > 0))
          Refuse(file, row.line, name, "initial permeability " + Number(mu) + " is not positive");
        points.emplace(t, mu);
      }
      if (points.empty()) Refuse(file, row.line, name, "no initial permeability without DC bias");
      for (const auto& [t, mu] : points) {
        out.permeability << "    {" << Number(t) << ", " << Number(mu) << ", true},\n";
        ++out.permeability_count;
      }
    } else {
      Refuse(file, row.line, name, "no initial permeability");
    }

    // Steinmetz ranges, in order of frequency.
    const std::size_t firstRange = out.range_count;
    if (const auto vl = v.find("volumetricLosses"); vl != v.end() && vl->is_object()) {
      for (const auto& [key, methods] : vl->items()) {
        if (!methods.is_array()) continue;
        for (const json& m : methods) {
          if (!m.is_object() || m.value("method", "") != "steinmetz") continue;
          if (!m.contains("ranges") || !m["ranges"].is_array() || m["ranges"].empty()) {
            Refuse(file, row.line, name, "Steinmetz coefficients without ranges");
          }
          std::map<double, std::string> sorted;
          for (const json& r : m["ranges"]) {
            if (!r.is_object()) Refuse(file, row.line, name, "a Steinmetz range is not an object");
            const std::string what = "Steinmetz range";
            const double fmin = RequiredNumber(r, "minimumFrequency", file, row.line, name, what);
            const double fmax = RequiredNumber(r, "maximumFrequency", file, row.line, name, what);
            if (!(fmin > 0 && fmax > fmin)) {
              Refuse(file, row.line, name,
                     "Steinmetz range from " + Number(fmin) + " Hz to " + Number(fmax) + " Hz is empty");
            }
            const double k = RequiredNumber(r, "k", file, row.line, name, what);
            if (!(k > 0)) Refuse(file, row.line, name, "Steinmetz k " + Number(k) + " is not positive");
            std::ostringstream text;
            text << "    {" << Number(fmin) << ", " << Number(fmax) << ", " << Number(k) << ", "
                 << Number(RequiredNumber(r, "alpha", file, row.line, name, what)) << ", "
                 << Number(RequiredNumber(r, "beta", file, row.line, name, what)) << ", "
                 << Number(RequiredNumber(r, "ct0", file, row.line, name, what)) << ", "
                 << Number(RequiredNumber(r, "ct1", file, row.line, name, what)) << ", "
                 << Number(RequiredNumber(r, "ct2", file, row.line, name, what)) << "},\n";
            if (!sorted.emplace(fmin, text.str()).second) {
              Refuse(file, row.line, name, "two Steinmetz ranges begin at " + Number(fmin) + " Hz");
            }
          }
          for (const auto& [fmin, text] : sorted) {
            out.ranges << text;
            ++out.range_count;
          }
        }
      }
    }
    out.materials << "    {" << Literal(name) << ", " << Literal(family) << ", " << Literal(maker) << ", "
                  << Literal(datasheet) << ", " << row.line << ", " << Number(curie) << ", "
                  << Number(density) << ", " << firstSat << ", " << out.saturation_count - firstSat << ", "
                  << firstMu << ", " << out.permeability_count - firstMu << ", " << firstRange << ", "
                  << out.range_count - firstRange << "},\n";
    ++out.material_count;
  }
}

// An array definition; an empty one holds one unused element, since C++ has
// no arrays of none.
std::string Array(const char* type, const char* name, const std::ostringstream& rows, std::size_t count) {
  std::ostringstream out;
  out << "const " << type << " " << name << "[] = {\n" << (count ? rows.str() : "    {},\n") << "};\n";
  out << "constexpr std::size_t " << name << "Count = " << count << ";\n\n";
  return out.str();
}

int Run(int argc, char** argv) {
  std::map<std::string, std::string> args;
  for (int i = 1; i + 1 < argc; i += 2) args[argv[i]] = argv[i + 1];
  for (const char* key :
       {"--shapes", "--bobbins", "--materials", "--corrections", "--revision", "--output"}) {
    if (!args.count(key)) {
      std::cerr << "usage: corvane-catalogue-tables --shapes F --bobbins F --materials F --corrections F "
                   "--revision R --output F\n";
      return 2;
    }
  }
  auto corrections = ReadCorrections(args["--corrections"]);
  Output out;
  ReadShapes(args["--shapes"], corrections["shapes"], out);
  ReadBobbins(args["--bobbins"], corrections["bobbins"], out);
  ReadMaterials(args["--materials"], corrections["materials"], out);
  for (const auto& [file, list] : corrections) {
    for (const Correction& c : list) {
      if (!c.met) {
        throw DataError{args["--corrections"] + ": the correction of " + file + " line " +
                        std::to_string(c.line) + " (\"" + c.name + "\") meets no row"};
      }
    }
  }

  std::ostringstream cpp;
  cpp << "// Generated by corvane-catalogue-tables from data/mas/ (revision " << args["--revision"]
      << "); do not edit.\n"
      << out.notes.str() << "#include <cstddef>\n\n#include \"catalogue/raw_tables.h\"\n\n"
      << "namespace corvane::catalogue::raw {\nnamespace {\n\n"
      << Array("Dimension", "kShapeDimensions", out.dims, out.dim_count)
      << Array("char* const", "kAliases", out.aliases, out.alias_count)
      << Array("Shape", "kShapes", out.shapes, out.shape_count)
      << Array("Dimension", "kBobbinDimensions", out.bobbin_dims, out.bobbin_dim_count)
      << Array("Bobbin", "kBobbins", out.bobbins, out.bobbin_count)
      << Array("SaturationPoint", "kSaturation", out.saturation, out.saturation_count)
      << Array("PermeabilityPoint", "kPermeability", out.permeability, out.permeability_count)
      << Array("SteinmetzRange", "kRanges", out.ranges, out.range_count)
      << Array("Material", "kMaterials", out.materials, out.material_count) << "}  // namespace\n\n"
      << "const Tables& Data() {\n"
      << "  static const Tables tables{\n"
      << "      {kShapes, kShapesCount},\n"
      << "      {kShapeDimensions, kShapeDimensionsCount},\n"
      << "      {kAliases, kAliasesCount},\n"
      << "      {kBobbins, kBobbinsCount},\n"
      << "      {kBobbinDimensions, kBobbinDimensionsCount},\n"
      << "      {kMaterials, kMaterialsCount},\n"
      << "      {kSaturation, kSaturationCount},\n"
      << "      {kPermeability, kPermeabilityCount},\n"
      << "      {kRanges, kRangesCount},\n"
      << "      " << Literal(args["--revision"]) << "};\n"
      << "  return tables;\n}\n\n}  // namespace corvane::catalogue::raw\n";

  // Written beside, then renamed, so that a failed run leaves no half file.
  const std::string output = args["--output"];
  const std::string temporary = output + ".part";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << cpp.str();
    if (!file.flush()) throw DataError{temporary + ": cannot be written"};
  }
  if (std::rename(temporary.c_str(), output.c_str()) != 0) throw DataError{output + ": cannot be written"};
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const DataError& e) {
    std::cerr << "corvane-catalogue-tables: " << e.message << "\n";
  } catch (const std::exception& e) {
    std::cerr << "corvane-catalogue-tables: " << e.what() << "\n";
  }
  return 1;
}
