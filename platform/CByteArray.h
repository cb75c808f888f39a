#pragma once
// A byte array value, as the BLOB columns hold them: the week grids of the
// tariff and GRP periods and the packed entry lists of formats and discounts.
// Its own header, so the types that pack and unpack those layouts need not
// know the database layer.

#include <vector>

using CByteArray = std::vector<unsigned char>;
