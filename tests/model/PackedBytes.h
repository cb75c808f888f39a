#pragma once
// Packed Data values written out byte by byte, for the suites of the stores
// that keep them (formats, discount tiers).

#include <initializer_list>

#include "platform/CByteArray.h"

inline CByteArray Bytes(std::initializer_list<int> values) {
  CByteArray out;
  for (int v : values) out.push_back(static_cast<unsigned char>(v));
  return out;
}
