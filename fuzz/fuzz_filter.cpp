// Filter texts, whatever their bytes: the parser must refuse what it does not
// understand with its exception, never crash, and give only terms that name
// one of the binding's columns.

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/CDao.h"
#include "platform/DaoFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static const std::vector<std::string> columns = {"NrStation", "NrVille", "NrCible", "DateDebut"};
  try {
    const CDaoFilter filter =
        ParseDaoFilter(CString::FromAnsi(std::string_view(reinterpret_cast<const char*>(data), size)), columns);
    for (const CDaoFilterTerm& term : filter.m_terms)
      if (term.m_column < 0 || static_cast<size_t>(term.m_column) >= columns.size()) std::abort();
  } catch (const CDaoException&) {
  }
  return 0;
}
