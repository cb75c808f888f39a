/*
 * Opens the second connection and keeps it in a member, so a lock taken by its SQL lasts as long
 * as the object.
 */
#include "tests/support/OtherProgram.h"

#include "model/Connection.h"

OtherProgram::OtherProgram(const std::string& path, const std::string& sql)
    : m_file(std::make_unique<RawDatabase>(path)) {
  m_file->Exec(sql);
}

OtherProgram::OtherProgram(const TestDatabase& db, const Holder& holder) {
  if (holder.sql) {
    m_file = std::make_unique<RawDatabase>(db.Path());
    m_file->Exec(holder.sql);
  } else {
    m_writer = std::make_unique<CDaoDatabase>();
    OpenDatabase(*m_writer, Access::Write, db.Name());
  }
}

// Defined here because unique_ptr needs the complete CDaoDatabase to delete it.
OtherProgram::~OtherProgram() = default;

void PrintTo(const Holder& holder, std::ostream* os) { *os << holder.name; }
