#pragma once
// How the server engine spells its SQL: names folded to lower case, as the
// server folds names written without quotes, so that "SELECT * FROM Villes"
// works in any SQL tool; parameters numbered $1, $2… For the server engine's
// units (Pg*.cpp, PgRights.cpp) only.

#include <string>
#include <string_view>

// "Villes" → villes.
std::string FoldedName(std::string_view identifier);
// "Villes" → "villes", in double quotes.
std::string QuotedName(std::string_view identifier);
// The highest $n of a statement: how many parameters it takes.
int ParameterCount(std::string_view sql);
