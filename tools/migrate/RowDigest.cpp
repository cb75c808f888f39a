/*
 * Turns a row into bytes, hashes them to a 64-bit digest, and compares two whole tables by their
 * digests. ValueWriter, called through std::visit, appends one value at a time to the string
 * SerializeRow builds, and RowDigest feeds that string to Fnv1a64. CompareTables gives both
 * tables' digests to a DigestLedger and takes the number of missing rows from it.
 */
#include "tools/migrate/RowDigest.h"

#include "tools/migrate/DigestLedger.h"

namespace migrate {

namespace {

template <typename Unsigned>
void AppendLittleEndian(std::string& out, Unsigned value) {
  for (size_t i = 0; i < sizeof(Unsigned); ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void AppendSized(std::string& out, char tag, const void* data, size_t size) {
  out.push_back(tag);
  AppendLittleEndian(out, static_cast<std::uint32_t>(size));
  out.append(static_cast<const char*>(data), size);
}

struct ValueWriter {
  std::string& out;
  void operator()(std::monostate) const { out.push_back('n'); }
  void operator()(std::int32_t n) const {
    out.push_back('i');
    AppendLittleEndian(out, static_cast<std::uint32_t>(n));
  }
  void operator()(std::int16_t n) const {
    out.push_back('h');
    // The cast keeps the bit pattern: -25536 becomes 0x9C40, written as the bytes 40 9C.
    AppendLittleEndian(out, static_cast<std::uint16_t>(n));
  }
  void operator()(const std::string& text) const { AppendSized(out, 't', text.data(), text.size()); }
  void operator()(const DateTime& date) const {
    out.push_back('d');
    // No length goes with it: ToIso gives 19 characters for every valid date.
    out += date.ToIso();
  }
  void operator()(const Bytes& bytes) const { AppendSized(out, 'b', bytes.data(), bytes.size()); }
};

}  // namespace

std::uint64_t Fnv1a64(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  // Read as unsigned, so that a byte above 0x7F is not sign-extended into the hash's upper bits.
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

std::string SerializeRow(const Row& row) {
  std::string out;
  for (const Value& value : row) std::visit(ValueWriter{out}, value);
  return out;
}

std::uint64_t RowDigest(const Row& row) { return Fnv1a64(SerializeRow(row)); }

TableCheck CompareTables(const TableData& source, const TableData& destination) {
  TableCheck check;
  check.sourceRows = source.rows.size();
  check.destinationRows = destination.rows.size();
  DigestLedger ledger;
  for (const Row& row : source.rows) ledger.Add(0, DigestLedger::Side::written, RowDigest(row));
  for (const Row& row : destination.rows) ledger.Add(0, DigestLedger::Side::readBack, RowDigest(row));
  check.missingRows = ledger.MissingRows(1).front();
  // Without a layout, or for an unnumbered table, counterMatches stays true.
  if (source.layout && source.layout->numbered) check.counterMatches = source.lastNumberGiven == destination.lastNumberGiven;
  return check;
}

}  // namespace migrate
