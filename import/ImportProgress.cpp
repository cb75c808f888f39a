/*
 * Defines the destructor out of line; derived destructors still call it.
 */
#include "import/ImportProgress.h"

IImportProgress::~IImportProgress() = default;
