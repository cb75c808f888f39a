#pragma once
// The fields of a record, named once, for what needs all of them at a time:
// telling whether a stored row still holds what an editor loaded (SameRow),
// carrying an operator's edits over onto the version another operator saved
// meanwhile (MergeEdits), and saying to the user which fields changed.
//
// Each record lists its fields in CRecordFields<TRecord>::kAll as CField
// entries: a label as the user reads it ("Nom", "Début"…), or nullptr for a
// key field that an editor never changes (NrUnique, NrStation…), and the
// member. Every stored column has its field, so two records whose fields are
// all the same stand for the same row.

#include <bit>
#include <cstdint>
#include <tuple>
#include <vector>

#include "model/GrilleJour.h"

template <class TRecord, class TValue>
struct CField {
  using Record = TRecord;
  using Value = TValue;
  const char* label;  // nullptr: a key field, never listed
  TValue TRecord::*member;
};

// Specialised beside each record: static constexpr std::tuple kAll.
template <class TRecord>
struct CRecordFields;

// Whether two values of a field are the same stored value. Coefficients are
// compared bit for bit: a stored NaN is the same as itself, and 0 and -0
// are two values.
inline bool SameValue(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
template <class TValue>
bool SameValue(const TValue& a, const TValue& b) {
  return a == b;
}

// One edited value carried over: mine wins where I changed it since base,
// out (the stored version) stays everywhere else.
template <class TValue>
void MergeValue(const TValue& base, const TValue& mine, TValue& out) {
  if (!SameValue(mine, base)) out = mine;
}
// A week grid merges cell by cell: two operators who changed different half
// hours of one period both keep their prices.
template <class TValue>
void MergeValue(const CSemaine<TValue>& base, const CSemaine<TValue>& mine, CSemaine<TValue>& out) {
  for (int d = 0; d < kDays; ++d)
    for (int s = 0; s < kSlots; ++s) {
      const auto day = static_cast<size_t>(d);
      if (mine[day][s] != base[day][s]) out[day][s] = mine[day][s];
    }
}

// Calls f(field) for each field of TRecord, in the order listed.
template <class TRecord, class F>
void ForEachField(F&& f) {
  std::apply([&](const auto&... field) { (f(field), ...); }, CRecordFields<TRecord>::kAll);
}

template <class TRecord>
bool SameRow(const TRecord& a, const TRecord& b) {
  bool same = true;
  ForEachField<TRecord>([&](const auto& field) { same = same && SameValue(a.*field.member, b.*field.member); });
  return same;
}

// The stored version with what mine changed since base: each field (each
// cell of a grid) that mine changed takes mine's value, the others keep
// stored's, so neither operator's change is lost where they did not touch
// the same value. Where both changed one value, mine wins: the user asked
// for their edits to be carried over, and sees the result before saving it.
template <class TRecord>
TRecord MergeEdits(const TRecord& base, const TRecord& mine, const TRecord& stored) {
  TRecord out = stored;
  ForEachField<TRecord>(
      [&](const auto& field) { MergeValue(base.*field.member, mine.*field.member, out.*field.member); });
  return out;
}

// A field entry, its types deduced from the member.
template <class TRecord, class TValue>
constexpr CField<TRecord, TValue> Field(const char* label, TValue TRecord::*member) {
  return {label, member};
}
