// The one record through which the four wizard pages hand design quantities
// to each other. It lives for the whole process, starts all zero and empty,
// and is never stored. Each field keeps the kind its writer gives it: a
// single, or a MixedValue holding the text of a box or a single.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "core/mixed_value.h"

namespace corvane {

struct DesignState {
  // Electrical parameters (page 1).
  float VacMin = 0;           // V rms, minimum AC input
  float VacMax = 0;           // V rms, maximum AC input
  float FLine = 0;            // Hz, minimum line frequency
  float VoRated = 0;          // V, rated output voltage
  float PoRated = 0;          // W, rated output power
  float PoSurge = 0;          // W, surge output power
  float TSurge = 0;           // s, surge duration
  float TSurgePeriod = 0;     // s, surge period
  float Fsw = 0;              // kHz, switching frequency
  float Efficiency = 0;       // fraction
  float TBridge = 0;          // ms, bridge conduction time
  float CBulk = 0;            // uF, bulk capacitance
  float Ts = 0;               // us, switching period
  float VsMax = 0;            // V, highest bulk voltage (read back)
  MixedValue VsMinRatedText;  // V, valley at rated load (text)
  float VsMinSurge = 0;       // V, valley at surge load (read back)
  float IoRated = 0;          // A, rated output current (read back)
  float IoSurge = 0;          // A, surge output current (read back)

  // Transformer parameters (page 2).
  float Dm = 0;           // maximum duty
  float N1 = 0;           // turns-ratio limit by the switch voltage
  float N2 = 0;           // turns-ratio limit by the rectifier voltage
  float N3 = 0;           // turns-ratio limit by the maximum duty
  float NMin = 0;         // smallest usable ratio
  MixedValue NMax;        // largest usable ratio (a single)
  float N = 0;            // chosen turns ratio
  float VacCritical = 0;  // V rms, boundary of DCM and CCM
  float Ae = 0;           // mm2, core effective area
  float Bmax = 0;         // T, maximum flux density
  float VsCritical = 0;   // V, bulk voltage at the critical point (read back)
  MixedValue DcText;      // critical duty (text)
  float Lpri = 0;         // mH, primary inductance (read back)
  float KFactor = 0;      // factor K (read back)
  MixedValue DSurge;      // duty at surge load (a single)
  float IinSurge = 0;     // A, input current at surge load
  MixedValue ILAve;       // A, average inductor current at surge load (a single)
  MixedValue NpriText;    // primary turns (text)
  float DeltaB = 0;       // T, flux swing (read back)
  float Nsec = 0;         // secondary turns

  // Winding design (page 3).
  MixedValue AwgPriText;  // primary gauge (text)
  float AwgSec = 0;       // secondary gauge
  MixedValue RpriText;    // Ohm, primary resistance (text)
  float Rsec = 0;         // Ohm, secondary resistance (read back)

  // Loss analysis (page 4).
  float VsMin = 0;      // V, valley at the chosen AC input (read back)
  MixedValue DpriText;  // primary duty (text)
  MixedValue DsecText;  // secondary duty (text)

  friend bool operator==(const DesignState&, const DesignState&) = default;
};

// Identical below and the field tables after it list every field; a new
// field belongs there too.
static_assert(sizeof(void*) != 8 || sizeof(DesignState) == 552,
              "a new field of DesignState belongs in Identical and in the field tables");

// Whether two records hold the same values to the bit: a zero keeps its
// sign, each MixedValue its kind. A calculation started from either record
// runs alike; operator== would take 0 and -0 for the same.
inline bool Identical(const DesignState& a, const DesignState& b) {
  auto Same = [](const auto& x, const auto& y) { return Identical(x, y); };
  return Same(a.VacMin, b.VacMin) && Same(a.VacMax, b.VacMax) && Same(a.FLine, b.FLine) &&
         Same(a.VoRated, b.VoRated) && Same(a.PoRated, b.PoRated) && Same(a.PoSurge, b.PoSurge) &&
         Same(a.TSurge, b.TSurge) && Same(a.TSurgePeriod, b.TSurgePeriod) && Same(a.Fsw, b.Fsw) &&
         Same(a.Efficiency, b.Efficiency) && Same(a.TBridge, b.TBridge) && Same(a.CBulk, b.CBulk) &&
         Same(a.Ts, b.Ts) && Same(a.VsMax, b.VsMax) && Same(a.VsMinRatedText, b.VsMinRatedText) &&
         Same(a.VsMinSurge, b.VsMinSurge) && Same(a.IoRated, b.IoRated) && Same(a.IoSurge, b.IoSurge) &&
         Same(a.Dm, b.Dm) && Same(a.N1, b.N1) && Same(a.N2, b.N2) && Same(a.N3, b.N3) &&
         Same(a.NMin, b.NMin) && Same(a.NMax, b.NMax) && Same(a.N, b.N) &&
         Same(a.VacCritical, b.VacCritical) && Same(a.Ae, b.Ae) && Same(a.Bmax, b.Bmax) &&
         Same(a.VsCritical, b.VsCritical) && Same(a.DcText, b.DcText) && Same(a.Lpri, b.Lpri) &&
         Same(a.KFactor, b.KFactor) && Same(a.DSurge, b.DSurge) && Same(a.IinSurge, b.IinSurge) &&
         Same(a.ILAve, b.ILAve) && Same(a.NpriText, b.NpriText) && Same(a.DeltaB, b.DeltaB) &&
         Same(a.Nsec, b.Nsec) && Same(a.AwgPriText, b.AwgPriText) && Same(a.AwgSec, b.AwgSec) &&
         Same(a.RpriText, b.RpriText) && Same(a.Rsec, b.Rsec) && Same(a.VsMin, b.VsMin) &&
         Same(a.DpriText, b.DpriText) && Same(a.DsecText, b.DsecText);
}

// The record's fields by number, so that a set of them fits one mask: the
// singles are fields 0 to 34 in the order of kSingleFields, the MixedValues
// fields 35 to 44 in the order of kMixedFields.
inline constexpr std::array<float DesignState::*, 35> kSingleFields = {
    &DesignState::VacMin,  &DesignState::VacMax,     &DesignState::FLine,      &DesignState::VoRated,
    &DesignState::PoRated, &DesignState::PoSurge,    &DesignState::TSurge,     &DesignState::TSurgePeriod,
    &DesignState::Fsw,     &DesignState::Efficiency, &DesignState::TBridge,    &DesignState::CBulk,
    &DesignState::Ts,      &DesignState::VsMax,      &DesignState::VsMinSurge, &DesignState::IoRated,
    &DesignState::IoSurge, &DesignState::Dm,         &DesignState::N1,         &DesignState::N2,
    &DesignState::N3,      &DesignState::NMin,       &DesignState::N,          &DesignState::VacCritical,
    &DesignState::Ae,      &DesignState::Bmax,       &DesignState::VsCritical, &DesignState::Lpri,
    &DesignState::KFactor, &DesignState::IinSurge,   &DesignState::DeltaB,     &DesignState::Nsec,
    &DesignState::AwgSec,  &DesignState::Rsec,       &DesignState::VsMin};
inline constexpr std::array<MixedValue DesignState::*, 10> kMixedFields = {
    &DesignState::VsMinRatedText, &DesignState::NMax,     &DesignState::DcText,     &DesignState::DSurge,
    &DesignState::ILAve,          &DesignState::NpriText, &DesignState::AwgPriText, &DesignState::RpriText,
    &DesignState::DpriText,       &DesignState::DsecText};

consteval bool EachFieldOnce() {
  for (std::size_t i = 0; i < kSingleFields.size(); ++i) {
    for (std::size_t j = i + 1; j < kSingleFields.size(); ++j) {
      if (kSingleFields[i] == kSingleFields[j]) return false;
    }
  }
  for (std::size_t i = 0; i < kMixedFields.size(); ++i) {
    for (std::size_t j = i + 1; j < kMixedFields.size(); ++j) {
      if (kMixedFields[i] == kMixedFields[j]) return false;
    }
  }
  return true;
}
// With the size above, 45 different fields are all of them.
static_assert(EachFieldOnce(), "each field of DesignState is listed once");

// A set of the record's fields: bit i stands for field i.
using RecordFields = std::uint64_t;
inline constexpr RecordFields kEveryField =
    (RecordFields{1} << (kSingleFields.size() + kMixedFields.size())) - 1;

consteval RecordFields FieldBit(float DesignState::*member) {
  for (std::size_t i = 0; i < kSingleFields.size(); ++i) {
    if (kSingleFields[i] == member) return RecordFields{1} << i;
  }
  throw "a field missing from kSingleFields";
}
consteval RecordFields FieldBit(MixedValue DesignState::*member) {
  for (std::size_t i = 0; i < kMixedFields.size(); ++i) {
    if (kMixedFields[i] == member) return RecordFields{1} << (kSingleFields.size() + i);
  }
  throw "a field missing from kMixedFields";
}

// The set of the given fields: Fields(&DesignState::VsMax, &DesignState::NMax).
template <class... Members>
consteval RecordFields Fields(Members... members) {
  return (RecordFields{0} | ... | FieldBit(members));
}

// The singles of a set (its bits below kSingleFields.size()), and its
// MixedValues shifted down to bit 0.
constexpr RecordFields SinglesOf(RecordFields fields) {
  return fields & ((RecordFields{1} << kSingleFields.size()) - 1);
}
constexpr RecordFields MixedOf(RecordFields fields) { return fields >> kSingleFields.size(); }

// Calls single(member) or mixed(member) for each field of the set, in field order.
template <class Single, class Mixed>
void ForEachField(RecordFields fields, Single&& single, Mixed&& mixed) {
  for (RecordFields left = SinglesOf(fields); left != 0; left &= left - 1) {
    single(kSingleFields[static_cast<std::size_t>(std::countr_zero(left))]);
  }
  for (RecordFields left = MixedOf(fields); left != 0; left &= left - 1) {
    mixed(kMixedFields[static_cast<std::size_t>(std::countr_zero(left))]);
  }
}

// Whether the two records hold the same values to the bit in the fields of the set.
inline bool Identical(const DesignState& a, const DesignState& b, RecordFields fields) {
  for (RecordFields left = SinglesOf(fields); left != 0; left &= left - 1) {
    const auto m = kSingleFields[static_cast<std::size_t>(std::countr_zero(left))];
    if (!Identical(a.*m, b.*m)) return false;
  }
  for (RecordFields left = MixedOf(fields); left != 0; left &= left - 1) {
    const auto m = kMixedFields[static_cast<std::size_t>(std::countr_zero(left))];
    if (!Identical(a.*m, b.*m)) return false;
  }
  return true;
}

// Copies the fields of the set from one record into another.
inline void CopyFields(DesignState& to, const DesignState& from, RecordFields fields) {
  ForEachField(
      fields, [&](float DesignState::*m) { to.*m = from.*m; },
      [&](MixedValue DesignState::*m) { to.*m = from.*m; });
}

}  // namespace corvane
