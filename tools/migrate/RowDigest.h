#pragma once
// Fingerprints of rows, so a migration can prove that what it reads back from
// its destination is what it read from its source.
//
// A row is first put into a stable byte form (SerializeRow), then hashed with
// FNV-1a 64 (offset basis 0xcbf29ce484222325, prime 0x100000001b3). Each step
// of FNV-1a maps its state one to one for a given byte, so two forms of the
// same length that differ in one byte always hash differently; the form tags
// every value with its kind and prefixes texts and byte arrays with their
// length, so values of different kinds or lengths never share a form. The hash
// guards against faults, not against someone forging a row.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/migrate/RateData.h"

namespace migrate {

std::uint64_t Fnv1a64(std::string_view bytes);

// For each value in column order, one tag byte then its bytes, integers least
// significant byte first:
//   absent 'n' | 32-bit 'i' + 4 bytes | 16-bit 'h' + 2 bytes |
//   text 't' + length (4 bytes) + UTF-8 | date 'd' + "YYYY-MM-DD HH:MM:SS" |
//   byte array 'b' + length (4 bytes) + the bytes.
std::string SerializeRow(const Row& row);
std::uint64_t RowDigest(const Row& row);

// How a table read back compares with the table written.
struct TableCheck {
  std::size_t sourceRows = 0;
  std::size_t destinationRows = 0;
  std::size_t missingRows = 0;  // source rows whose exact copy the destination lacks
  bool counterMatches = true;   // numbered tables: the next number is the same
  bool Matches() const { return sourceRows == destinationRows && missingRows == 0 && counterMatches; }
};

// Rows are compared as a whole set of digests, as a migration compares them
// (DigestLedger.h): a destination may return a numbered table in number
// order although the source kept it in another.
TableCheck CompareTables(const TableData& source, const TableData& destination);

}  // namespace migrate
