#pragma once
// Demo content for trying the program: three stations, a few audience
// targets and the most populous communes. Each later table adds its own part.

#include <string>
#include <vector>

#include "tools/common/Communes.h"

class CDatabaseName;

// Fills a freshly created database through the batch writer. False after a
// database error, which has been shown.
bool FillDemoDatabase(const CDatabaseName& database, const std::vector<Commune>& communes);
