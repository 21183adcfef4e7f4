// A calculation's view of the design record. A calculation reads and writes
// the record only through it, and the view notes each field on the path the
// run actually takes: a field read before the run wrote it, and a field the
// run wrote. What a run gives depends on the record only through the fields
// it read, and changes only the fields it wrote, so the batch walk can hand a
// kept run over for a record identical in the fields it read (and copy the
// fields it wrote), however the calculation came to read them.
//
//   s[&DesignState::VsMax]              the field's value, a read noted
//   s.set(&DesignState::N1, 2.5f)       a write noted (also of an unchanged value)
//
// The writes go to a record of their own, not to the record viewed: a run
// that fails leaves the design record as it was, and a run that completes
// is taken by copying its writes (RecordWrites::applyTo).
#pragma once

#include <optional>
#include <utility>

#include "core/design_state.h"

namespace corvane {

// A field of the record named by its member, with its bit in a set of
// fields; made at compile time from `&DesignState::VsMax`.
template <class T>
struct RecordField {
  T DesignState::*member;
  RecordFields bit;
  consteval RecordField(T DesignState::*m)
      : member(m), bit(FieldBit(m)) {}  // NOLINT: a member names its field
};

// The fields a run wrote and the values it gave them; the other fields of
// `values` mean nothing.
struct RecordWrites {
  RecordFields fields = 0;
  DesignState values;

  // Puts the written values into `record`.
  void applyTo(DesignState& record) const { CopyFields(record, values, fields); }

  // The same fields written, with values identical to the bit.
  friend bool operator==(const RecordWrites& a, const RecordWrites& b) {
    return a.fields == b.fields && Identical(a.values, b.values, a.fields);
  }
};

class RecordView {
 public:
  // A view of `record` whose writes go to `writes`, which starts empty.
  RecordView(const DesignState& record, RecordWrites& writes) : from_(record), writes_(writes) {}
  // A view whose writes it keeps itself.
  explicit RecordView(const DesignState& record) : from_(record), own_(std::in_place), writes_(*own_) {}
  RecordView(const RecordView&) = delete;
  RecordView& operator=(const RecordView&) = delete;

  float operator[](RecordField<float> f) { return read(f); }
  const MixedValue& operator[](RecordField<MixedValue> f) { return read(f); }

  void set(RecordField<float> f, float value) {
    writes_.values.*f.member = value;
    writes_.fields |= f.bit;
  }
  void set(RecordField<MixedValue> f, MixedValue value) {
    writes_.values.*f.member = std::move(value);
    writes_.fields |= f.bit;
  }

  // The fields read before the run wrote them, and those it wrote.
  RecordFields reads() const { return reads_; }
  RecordFields written() const { return writes_.fields; }
  const RecordWrites& writes() const { return writes_; }
  // The record with the writes so far.
  DesignState record() const {
    DesignState s = from_;
    writes_.applyTo(s);
    return s;
  }

 private:
  template <class T>
  const T& read(RecordField<T> f) {
    if (writes_.fields & f.bit) return writes_.values.*f.member;
    reads_ |= f.bit;
    return from_.*f.member;
  }

  const DesignState& from_;
  std::optional<RecordWrites> own_;
  RecordWrites& writes_;
  RecordFields reads_ = 0;
};

}  // namespace corvane
