#include "ImportProgress.h"

IImportProgress::~IImportProgress() = default;
