// What the tests of the MAS documents share: a few cores by their catalogue
// names, complete designs drawn at random on them, the figures a document
// holds read back, and the shipped schemas' validator run on files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/numeric_text.h"
#include "flyback/analysis.h"
#include "flyback/fields.h"
#include "interchange/design_parts.h"
#include "interchange/mas_document.h"
#include "tests/sheet/sheet_checks.h"
#include "wizard/walk.h"

namespace corvane::interchange::testing {

// Cores of the catalogue with a material each, and the texts a designer
// types for them: page 2's Ae (mm²) and page 3's bobbin, bw, H and MTL (mm)
// of the coil former page 3 takes for the shape, to two decimals. Among
// them a shape whose former is derived from its window (EQ 25/6) and shapes
// with round and rectangular centre legs.
struct TestCore {
  CoreParts parts;
  std::string ae, bobbin, bw, h, mtl;
};

inline TestCore CatalogueCore(const char* shape, const char* material) {
  const catalogue::Shape* s = catalogue::FindShape(shape);
  const catalogue::Material* m = catalogue::FindMaterial(material);
  if (!s || !s->usable || !s->bobbin || !m) throw std::logic_error(std::string("no catalogue core ") + shape);
  auto mm = [](double metres, double scale) { return PatternText(metres * scale, Pattern::TwoDecimals); };
  return {PartsOf(*s, *m),        mm(s->ae, 1e6),        std::string(s->name),
          mm(s->bobbin->bw, 1e3), mm(s->bobbin->h, 1e3), mm(s->bobbin->mtl, 1e3)};
}

inline const std::vector<TestCore>& TestCores() {
  static const std::vector<TestCore> cores = {
      CatalogueCore("E 25/13/7", "N87"), CatalogueCore("ETD 29/16/10", "N87"),
      CatalogueCore("PQ 26/20", "3C95"), CatalogueCore("EFD 20/10/7", "3C95"),
      CatalogueCore("EQ 25/6", "N97"),   CatalogueCore("ETD 39/20/13", "PC95"),
  };
  return cores;
}

inline const flyback::FieldDesc& Field(const char* key) {
  const flyback::FieldDesc* f = flyback::FindByKey(key);
  if (!f) throw std::logic_error(key);
  return *f;
}

inline ui::Setting Set(const char* key, std::string text) { return {&Field(key), std::move(text)}; }

// A box's text read as a number (its trailing line end dropped).
inline double Figure(const ui::Design& d, const char* key) {
  const std::string* t = d.text(Field(key));
  if (!t) throw std::logic_error(std::string("no text for ") + key);
  std::string s = *t;
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  const auto v = ToDouble(s);
  if (!v) throw std::logic_error(std::string("no number for ") + key + ": " + s);
  return *v;
}

// A designer's complete-looking design on one of the cores: plausible
// supplies, loads and windings, page 4 at the low line, at a middle
// voltage in either mode, or at high line. Not every one completes.
inline std::vector<ui::Setting> RandomDesign(std::mt19937_64& random, const TestCore& core) {
  auto pick = [&](std::initializer_list<const char*> texts) {
    const auto i = std::uniform_int_distribution<std::size_t>(0, texts.size() - 1)(random);
    return std::string(*(texts.begin() + static_cast<std::ptrdiff_t>(i)));
  };
  auto between = [&](int low, int high) {
    return std::to_string(std::uniform_int_distribution<int>(low, high)(random));
  };
  std::vector<ui::Setting> s = {
      Set("vac_min", pick({"85", "88", "90", "100"})),
      Set("vac_max", pick({"264", "269", "277"})),
      Set("vo_rated", pick({"5", "12", "15", "19", "24", "32", "48"})),
      Set("po_rated", between(8, 90)),
      Set("fsw", pick({"50", "65", "100", "132"})),
      Set("efficiency", pick({"0.8", "0.85", "0.88"})),
      Set("c_bulk", pick({"47", "100", "150", "220"})),
      Set("ae", core.ae),
      Set("bmax", pick({"0.25", "0.3", "0.35"})),
      Set("vaux", pick({"12", "15", "18"})),
      Set("bobbin", core.bobbin),
      Set("bw", core.bw),
      Set("h", core.h),
      Set("mtl", core.mtl),
      Set("pri_layers", between(1, 5)),
      Set("pri_awg", between(26, 34)),
      Set("pri_parallel", between(1, 2)),
      Set("sec_layers", between(1, 3)),
      Set("sec_awg", between(20, 30)),
      Set("sec_parallel", between(1, 3)),
      Set("vac", pick({"88", "110", "140", "180", "230", "265"})),
  };
  // The surge load at or above the rated load.
  s.push_back(Set("po_surge", std::to_string(std::stoi(s[3].text) * 3 / 2)));
  return s;
}

// A design walked on a flow of its own, the record it leaves, and the
// physical analysis of it on a core and material of the catalogue.
struct Analysed {
  ui::Design design;
  DesignState state;
  flyback::OwnedTexts<flyback::transformer::Field> page2;
  flyback::OwnedTexts<flyback::winding::Field> page3;
  flyback::OwnedTexts<flyback::loss::Field> page4;
  flyback::analysis::Analysis analysis;
};

template <class F>
flyback::OwnedTexts<F> PageTexts(const ui::Design& d, flyback::Page page) {
  flyback::OwnedTexts<F> t;
  for (const flyback::FieldDesc& f : flyback::FieldsOf(page)) {
    if (const std::string* text = d.text(f)) t.texts[f.id] = *text;
  }
  return t;
}

inline std::unique_ptr<Analysed> AnalysedDesign(const std::vector<ui::Setting>& settings,
                                                const TestCore& core) {
  auto a = std::make_unique<Analysed>();
  ui::RecordedMessages messages;
  ui::PageFlow flow(messages, nullptr);
  a->design = ui::RunDesign(flow, messages, settings);
  a->state = flow.state();
  a->page2 = PageTexts<flyback::transformer::Field>(a->design, flyback::Page::Transformer);
  a->page3 = PageTexts<flyback::winding::Field>(a->design, flyback::Page::Winding);
  a->page4 = PageTexts<flyback::loss::Field>(a->design, flyback::Page::Loss);
  const auto v2 = a->page2.view();
  const auto v3 = a->page3.view();
  const auto v4 = a->page4.view();
  flyback::analysis::Input in;
  in.state = &a->state;
  in.transformer = &v2;
  in.winding = &v3;
  in.loss = &v4;
  in.core = catalogue::FindShape(core.parts.shape);
  in.material = catalogue::FindMaterial(core.parts.material);
  a->analysis = flyback::analysis::Analyse(in);
  return a;
}

// The validator of the shipped schemas, run by the system's Python on the
// files: for each file its line, "valid FILE" or "invalid FILE: MEMBER:
// REASON".
struct Validation {
  int status = -1;
  std::map<std::string, std::string> lines;  // by file
  std::string output;
  std::string line(const std::string& file) const {
    const auto i = lines.find(file);
    return i == lines.end() ? std::string() : i->second;
  }
};

inline Validation Validate(const std::vector<std::string>& files) {
  using ui::testing::Quote;
  std::string command =
      Quote(CORVANE_PYTHON3) + " " + Quote(CORVANE_MAS_VALIDATOR) + " " + Quote(CORVANE_MAS_SCHEMAS);
  for (const std::string& f : files) command += " " + Quote(f);
  const ui::testing::ShellResult r = ui::testing::RunShell(command + " 2>&1");
  Validation v;
  v.status = r.status;
  v.output = r.out;
  std::istringstream in(r.out);
  std::string line;
  while (std::getline(in, line)) {
    for (const char* word : {"valid ", "invalid "}) {
      if (line.rfind(word, 0) != 0) continue;
      const std::string rest = line.substr(std::string(word).size());
      const std::size_t colon = rest.find(": ");
      v.lines[colon == std::string::npos ? rest : rest.substr(0, colon)] = line;
    }
  }
  return v;
}

inline std::string Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

}  // namespace corvane::interchange::testing
