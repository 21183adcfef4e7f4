// What a calculation of the wizard is: a pure function from its page's texts
// and the design record (read and written through a RecordView) to its
// outcome, and what the rest of the program knows of it. Every calculation
// has one row in the table of flyback/calculations.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "core/record_view.h"
#include "flyback/field.h"

namespace corvane::flyback {

// A set of a page's fields: bit i stands for field i.
template <class F>
struct FieldSet {
  std::uint64_t bits = 0;

  constexpr FieldSet() = default;
  constexpr FieldSet(std::initializer_list<F> fields) {
    for (F f : fields) bits |= std::uint64_t{1} << Index(f);
  }
  constexpr bool has(F f) const { return bits >> Index(f) & 1; }
};

// What a row says whatever its page's fields and its outcome's type.
struct CalcInfo {
  const char* name;  // the function, as the docs' handler table names it
  Page page;
  // What it computes, as a problem names it: "the bulk voltages and output
  // currents could not be calculated".
  const char* what;
  // The boxes of its page it writes (bit i: the page's field i): its own
  // results, which a problem names as keeping their earlier texts, and the
  // boxes it writes besides (the winding area, which both windings write).
  std::uint64_t results;
  std::uint64_t alsoWrites;

  constexpr std::uint64_t writes() const { return results | alsoWrites; }
};

// A calculation of the page whose fields are F, giving R.
template <class F, class R>
struct Calculation : CalcInfo {
  using Field = F;
  using Result = R;
  using Run = R (*)(const TextView<F>& texts, RecordView& record);

  constexpr Calculation(const char* name, Run run, const char* what, FieldSet<F> results,
                        FieldSet<F> alsoWrites = {})
      : CalcInfo{name, Describe(F{}).page, what, results.bits, alsoWrites.bits}, run(run) {}

  Run run;
};

template <class F, class R>
Calculation(const char*, R (*)(const TextView<F>&, RecordView&), const char*, FieldSet<F>)
    -> Calculation<F, R>;
template <class F, class R>
Calculation(const char*, R (*)(const TextView<F>&, RecordView&), const char*, FieldSet<F>, FieldSet<F>)
    -> Calculation<F, R>;

}  // namespace corvane::flyback
