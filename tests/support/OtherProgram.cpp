#include "tests/support/OtherProgram.h"

OtherProgram::OtherProgram(const std::string& path, const std::string& sql) : m_db(path) { m_db.Exec(sql); }

void PrintTo(const Holder& holder, std::ostream* os) { *os << holder.name; }
