#pragma once
// Lines of cells as a spreadsheet reads them: UTF-8 with a byte-order mark,
// semicolons between cells, lines ended by CR LF, a decimal comma, dates day
// first. A cell holding a semicolon, a quote or a line end is quoted, its
// quotes doubled. The text is written out in blocks as it grows.

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "platform/COleDateTime.h"
#include "platform/CString.h"

class QIODevice;

class CCsvWriter {
 public:
  explicit CCsvWriter(QIODevice& out);

  CCsvWriter& Cell(const QString& text);
  CCsvWriter& Cell(const char* text) { return Cell(QString::fromUtf8(text)); }
  CCsvWriter& Cell(const CString& text) { return Cell(text.ToQString()); }
  CCsvWriter& Number(std::int64_t value);
  // Hundredths of a euro, as euros with two decimals: "25,00".
  CCsvWriter& Euros(std::uint32_t hundredths);
  // The shortest decimal that reads back to the same float, with a comma.
  CCsvWriter& Decimal(float value);
  CCsvWriter& Date(const COleDateTime& date) { return Cell(date.Format("%d/%m/%Y").ToQString()); }

  // Ends a line; data: whether it counts as a data line (the header does not).
  void EndLine(bool data = true);
  void Flush();
  std::int64_t Lines() const { return m_lines; }

 private:
  void Separate();

  QIODevice& m_out;
  QByteArray m_buffer;
  bool m_first = true;
  std::int64_t m_lines = 0;
};
