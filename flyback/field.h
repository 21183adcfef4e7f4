// What every box of the four wizard pages is: the descriptor row that the
// calculations, the page classes, the Qt views and the batch calculator all
// read.
//
// Each page has its own table (`electrical_fields.h`, `transformer_fields.h`,
// `winding_fields.h`, `loss_fields.h`): an enum `Field` of the quantities the
// page shows, in the order the window shows them, and `kFields`, one
// FieldDesc per enum value, in the same order. A FieldDesc gives
//   - the field's own identity: page, id, command-line key, role, default
//     text, group, unit;
//   - how the window shows it: the control name (also the name JSON and CSV
//     publish), the twips geometry and look of the box, and the labels
//     beside it with their captions exactly as the window shows them.
//
// The calculations speak field ids only: they read a TextView (the page's
// box texts indexed by field id) and yield writes by field id. Only the
// page layer turns field ids into control names.
//
// Finding fields across pages (by key, by control name, every field in
// order) is in `fields.h`.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/design_state.h"
#include "core/numeric_text.h"

namespace corvane::flyback {

// The four wizard pages in walk order; the value is the page's number less one.
enum class Page : std::uint8_t { Electrical, Transformer, Winding, Loss };
inline constexpr std::size_t kPageCount = 4;

enum class Role : std::uint8_t {
  Input,    // a box the designer types into; its key can be set on the command line
  Result,   // a box only the page writes
  Caption,  // a label whose caption the page changes (page 4's conduction mode)
};

// A rectangle in twips (1/1440 inch) from the top-left of the window's client area.
struct Twips {
  int left = 0, top = 0, width = 0, height = 0;
  friend constexpr bool operator==(const Twips&, const Twips&) = default;
};

// How a label looks; the Qt views turn each into fonts and colours.
enum class LabelLook : std::uint8_t {
  Transparent,      // the window's text on whatever lies beneath
  Opaque,           // on the window's own colour
  Underlined,       // SimSun 9 pt, underlined
  Green,            // on the heading green
  Heading,          // on the heading green, SimSun 10.5 pt
  GroupTitle,       // opaque, SimSun 10.5 pt
  Orange,           // on the highlight orange
  OrangeBlackText,  // on the highlight orange, black text
  TotalRed,         // on dark red, SimSun 18 pt
};

enum class BoxLook : std::uint8_t {
  Plain,
  RedWhenDisabled,  // page 1's results: red text in a disabled box
  Large,            // SimSun 18 pt
};

// A label of the window. A label without a control is one the window does
// not show: its caption only names the quantity for the batch calculator.
struct Label {
  const char* control = nullptr;
  Twips at{};
  LabelLook look = LabelLook::Transparent;
  const char* caption = "";
  constexpr bool shown() const { return control != nullptr; }
};

// The caption without the line ends and blanks that end it: the symbol or
// description as a report prints it.
constexpr std::string_view Trimmed(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\r' || text[end - 1] == '\n')) --end;
  return text.substr(0, end);
}

struct FieldDesc {
  Page page;
  std::uint8_t id;      // the value of the page's Field enum
  const char* key;      // command-line key, such as "vac_min" or "total_loss"
  const char* control;  // the window's control name, such as "Text1(0)"
  Role role;
  const char* defaultText;  // the text the box (or caption) starts with
  const char* group;        // the group the window shows it in
  const char* unit;         // empty for ratios, counts and names
  Twips at;                 // the box (or the caption label)
  BoxLook look;
  Label symbol;       // the label that names the box
  Label description;  // the label beside it, when the window has one

  constexpr std::string_view symbolText() const { return Trimmed(symbol.caption); }
  constexpr std::string_view descriptionText() const { return Trimmed(description.caption); }
  constexpr std::string_view groupText() const { return Trimmed(group); }
  // The symbol without the unit or limit the window writes after it in
  // brackets: "Lpri" of "Lpri(mH)", "Dc" of "Dc (<0.5)".
  constexpr std::string_view shortSymbol() const {
    return Trimmed(symbolText().substr(0, symbolText().find('(')));
  }
  // The name a screen reader gives the box: the caption of the first label shown.
  constexpr const char* accessibleName() const {
    return symbol.shown() ? symbol.caption : description.shown() ? description.caption : "";
  }
};

// The number of fields of a page's Field enum (its last value is Count).
template <class F>
inline constexpr std::size_t kFieldCount = static_cast<std::size_t>(F::Count);

template <class F>
constexpr std::size_t Index(F f) {
  return static_cast<std::size_t>(f);
}

// The texts of a page's boxes indexed by field id, without owning them: the
// page layer fills it from its boxes, the tests from OwnedTexts.
//
// A view may keep a note of the fields read through it: bit i of `*reads`
// is set once field i's text has been read. A calculation reads its texts
// only through operator[], so the note lists every text it depended on.
template <class F>
struct TextView {
  static_assert(kFieldCount<F> <= 64, "the note of reads has one bit per field");
  std::array<std::string_view, kFieldCount<F>> texts{};
  std::uint64_t* reads = nullptr;
  std::string_view operator[](F f) const {
    if (reads) *reads |= std::uint64_t{1} << Index(f);
    return texts[Index(f)];
  }
};

// Box texts owned by field id: a page's defaults, or a test's inputs.
template <class F>
struct OwnedTexts {
  std::array<std::string, kFieldCount<F>> texts{};
  std::string& operator[](F f) { return texts[Index(f)]; }
  const std::string& operator[](F f) const { return texts[Index(f)]; }
  TextView<F> view() const {
    TextView<F> v;
    for (std::size_t i = 0; i < texts.size(); ++i) v.texts[i] = texts[i];
    return v;
  }
  operator TextView<F>() const { return view(); }  // NOLINT: a view of these texts
};

// The default texts of a table's fields.
template <class F, std::size_t N>
OwnedTexts<F> DefaultsOf(const std::array<FieldDesc, N>& table) {
  static_assert(N == kFieldCount<F>);
  OwnedTexts<F> t;
  for (std::size_t i = 0; i < N; ++i) t.texts[i] = table[i].defaultText;
  return t;
}

// Every table lists its fields in the order of its enum.
template <std::size_t N>
constexpr bool InEnumOrder(const std::array<FieldDesc, N>& table) {
  for (std::size_t i = 0; i < N; ++i) {
    if (table[i].id != i) return false;
  }
  return true;
}

template <class F>
struct FieldWrite {
  F field;
  std::string text;
  friend bool operator==(const FieldWrite&, const FieldWrite&) = default;
};

// Why a calculation did not complete: the field whose text it could not use
// (nullptr when no single text is at fault, such as a zero divisor formed
// from several inputs) and the reason.
struct CalcFailure {
  const FieldDesc* field = nullptr;
  FailureReason reason = FailureReason::OutOfRange;
  friend bool operator==(const CalcFailure&, const CalcFailure&) = default;
};

// What a calculation gives back: the texts it writes, in the order it
// writes them. What it writes into the design record its RecordView holds.
template <class F>
struct CalcResult {
  std::vector<FieldWrite<F>> writes;  // in the order the calculation writes them
  // A run that took its inputs into the record but could not give its
  // results: why, and it writes no text. Empty for a run that completed.
  std::optional<CalcFailure> shortfall{};

  // The text last written into `field`, or nullptr when the run does not write it.
  const std::string* textOf(F field) const {
    for (auto it = writes.rbegin(); it != writes.rend(); ++it) {
      if (it->field == field) return &it->text;
    }
    return nullptr;
  }
  friend bool operator==(const CalcResult&, const CalcResult&) = default;
};

// A calculation's result or its failure. Reads like std::optional: a failed
// outcome converts to false, and `failure()` says why.
template <class T>
class Outcome {
 public:
  Outcome(const T& value) : v_(value) {}         // NOLINT: a result is an outcome
  Outcome(T&& value) : v_(std::move(value)) {}   // NOLINT: a result is an outcome
  Outcome(CalcFailure failure) : v_(failure) {}  // NOLINT: so is a failure

  bool has_value() const { return v_.index() == 0; }
  explicit operator bool() const { return has_value(); }
  T& operator*() { return std::get<0>(v_); }
  const T& operator*() const { return std::get<0>(v_); }
  T* operator->() { return &std::get<0>(v_); }
  const T* operator->() const { return &std::get<0>(v_); }
  T value_or(T otherwise) const { return has_value() ? **this : std::move(otherwise); }
  // The failure; only for an outcome that failed.
  const CalcFailure& failure() const { return std::get<1>(v_); }
  friend bool operator==(const Outcome&, const Outcome&) = default;

 private:
  std::variant<T, CalcFailure> v_;
};

// A conversion or an operation that failed on the text of one field.
class FieldFailure : public CalculationFailure {
 public:
  FieldFailure(FailureReason reason, const FieldDesc& field) : CalculationFailure(reason), field_(&field) {}
  const FieldDesc& field() const { return *field_; }

 private:
  const FieldDesc* field_;
};

// The failure a calculation reports for what it caught.
inline CalcFailure FailureOf(const CalculationFailure& e) {
  if (const auto* f = dynamic_cast<const FieldFailure*>(&e)) return {&f->field(), f->reason()};
  return {nullptr, e.reason()};
}

// Strict reading of a field's text: a text that is not a number, or a
// number beyond the range of the type, fails naming the field.
inline float FieldSingle(std::string_view text, const FieldDesc& field) {
  if (auto v = ToSingle(text)) return *v;
  throw FieldFailure(ToDouble(text) ? FailureReason::OutOfRange : FailureReason::NotANumber, field);
}
inline double FieldNumber(std::string_view text, const FieldDesc& field) {
  if (auto v = ToDouble(text)) return *v;
  throw FieldFailure(FailureReason::NotANumber, field);
}

// Strict reading of one field's text for a calculation: a text that is not a
// number, or a number beyond the range of the type, fails naming the field.
template <class F, std::size_t N>
class FieldReader {
 public:
  FieldReader(const TextView<F>& texts, const std::array<FieldDesc, N>& table)
      : texts_(texts), table_(table) {}
  std::string_view text(F f) const { return texts_[f]; }
  float single(F f) const { return FieldSingle(texts_[f], desc(f)); }
  double number(F f) const { return FieldNumber(texts_[f], desc(f)); }
  const FieldDesc& desc(F f) const { return table_[Index(f)]; }

 private:
  const TextView<F>& texts_;
  const std::array<FieldDesc, N>& table_;
};

inline constexpr double kNone = std::numeric_limits<double>::infinity();

// A check of a box as a row of its page's table: the event on `box` (its
// change, or leaving it) tests the number in `tested`, which must lie within
// [low, high] (below high, when `highRefused`). Otherwise the page shows
// `message` and, unless `replacement` is nullptr, writes it into `box`. A
// text that is not a number passes.
template <class F>
struct RangeCheck {
  F box;
  F tested;
  double low;
  double high;
  bool highRefused;
  const char* message;
  const char* replacement;

  // Whether the text fails the check.
  bool fails(std::string_view testedText) const {
    const auto v = ToDouble(testedText);
    return v && (*v < low || *v > high || (highRefused && *v == high));
  }
};

// The check on `box` in a page's table; nullptr when it has none.
template <class F, std::size_t N>
const RangeCheck<F>* CheckOf(const std::array<RangeCheck<F>, N>& table, F box) {
  for (const RangeCheck<F>& c : table) {
    if (c.box == box) return &c;
  }
  return nullptr;
}

}  // namespace corvane::flyback
