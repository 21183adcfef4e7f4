// The batch walk on pages created once (ui::Walker) against the plain walk
// the windows' pages make on a new flow (ui::RunDesign): designs drawn from
// any Choices, and the first byte in which two designs differ.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/numeric_text.h"
#include "flyback/fields.h"
#include "fuzz/session_driver.h"
#include "wizard/walk.h"

namespace corvane::session {

// Every input field of the four pages.
inline const std::vector<const flyback::FieldDesc*>& InputFields() {
  static const std::vector<const flyback::FieldDesc*> inputs = [] {
    std::vector<const flyback::FieldDesc*> all;
    for (flyback::Page p : flyback::kPages) {
      for (const flyback::FieldDesc& f : flyback::FieldsOf(p)) {
        if (f.role == flyback::Role::Input) all.push_back(&f);
      }
    }
    return all;
  }();
  return inputs;
}

// A design as a designer might give it: a few fields each set to its
// default scaled up or down (most designs still complete, some meet a gate,
// a bound or a failure), to a gauge with a half, to nothing, or to any text
// at all; the same field now and then twice.
inline std::vector<ui::Setting> DesignSettings(Choices& c) {
  static const double factors[] = {0.01, 0.2, 0.5, 0.8, 0.9, 0.95, 1.05, 1.1, 1.25, 1.5, 2, 3, 10, 0, -1};
  std::vector<ui::Setting> settings;
  for (std::size_t n = c.pick(12); n > 0; --n) {
    const flyback::FieldDesc& f = *InputFields()[c.pick(InputFields().size())];
    std::string text;
    switch (c.pick(8)) {
      case 0:
      case 1:
      case 2:
      case 3: {
        const auto base = ToDouble(f.defaultText);
        const double v = base ? *base * factors[c.pick(std::size(factors))] : c.pick(100);
        text = c.pick(2) ? ShortText(static_cast<float>(v)) : PatternText(v, Pattern::TwoDecimals);
        break;
      }
      case 4:
        text = std::to_string(18 + c.pick(24)) + (c.pick(2) ? ".5" : "");
        break;
      case 5:
        text = "";
        break;
      default:
        text = c.text();
        break;
    }
    settings.push_back({&f, std::move(text)});
  }
  return settings;
}

// A design that gives the first `keep` pages (1 to 4) the texts `previous`
// gives them and the later pages those of `fresh`: a walker that walked
// `previous` last goes back to its pages instead of walking them again.
inline std::vector<ui::Setting> SameFirstPages(const std::vector<ui::Setting>& previous,
                                               const std::vector<ui::Setting>& fresh, std::size_t keep) {
  auto kept = [keep](const ui::Setting& s) { return static_cast<std::size_t>(s.key->page) < keep; };
  std::vector<ui::Setting> settings;
  for (const ui::Setting& s : previous) {
    if (kept(s)) settings.push_back(s);
  }
  for (const ui::Setting& s : fresh) {
    if (!kept(s)) settings.push_back(s);
  }
  return settings;
}

// The settings as a command line gives them, for a failure's message.
inline std::string Described(const std::vector<ui::Setting>& settings) {
  std::string out;
  for (const ui::Setting& s : settings) out += std::string(" --set ") + s.key->key + "=" + Literal(s.text);
  return out;
}

// Empty when the two designs agree in every box text, the mode, every
// message and problem, byte for byte, and leave records identical to the
// bit (the physical analysis reads the record); else where they first
// differ.
inline std::string FirstDifference(const ui::Design& fast, const ui::Design& plain) {
  auto differ = [](const std::string& what, const std::string& a, const std::string& b) {
    return what + ": " + Literal(a) + " instead of " + Literal(b);
  };
  if (fast.stopped != plain.stopped) return "stopped differs";
  for (std::size_t p = 0; p < flyback::kPageCount; ++p) {
    if (fast.reached[p] != plain.reached[p]) return "page " + std::to_string(p + 1) + " reached differs";
    if (fast.texts[p].size() != plain.texts[p].size()) return "page " + std::to_string(p + 1) + " box count";
    for (std::size_t i = 0; i < fast.texts[p].size(); ++i) {
      if (fast.texts[p][i] != plain.texts[p][i]) {
        return differ("page " + std::to_string(p + 1) + " box " + ui::PageBoxes()[p][i], fast.texts[p][i],
                      plain.texts[p][i]);
      }
    }
  }
  if (fast.mode != plain.mode) return differ("mode", fast.mode, plain.mode);
  using Lines = std::vector<std::string> ui::Design::*;
  for (Lines list : {&ui::Design::messages, &ui::Design::problems}) {
    const auto& a = fast.*list;
    const auto& b = plain.*list;
    const std::string what = list == &ui::Design::messages ? "message " : "problem ";
    for (std::size_t i = 0; i < a.size() || i < b.size(); ++i) {
      if (i >= a.size() || i >= b.size() || a[i] != b[i]) {
        return differ(what + std::to_string(i + 1), i < a.size() ? a[i] : "(none)",
                      i < b.size() ? b[i] : "(none)");
      }
    }
  }
  if (!Identical(fast.state, plain.state)) return "the design records differ";
  return {};
}

}  // namespace corvane::session
