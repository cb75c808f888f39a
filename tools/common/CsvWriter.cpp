/*
 * Builds the text in a memory buffer and hands it to the device in blocks. Each cell method calls
 * Separate first, then appends its value, and EndLine resets the separator for the next line. A
 * caller ends with Flush, since the destructor writes nothing.
 */
#include "tools/common/CsvWriter.h"

#include <QIODevice>
#include <charconv>
#include <cstdio>

CCsvWriter::CCsvWriter(QIODevice& out) : m_out(out) { m_buffer.append("\xEF\xBB\xBF"); }

CCsvWriter& CCsvWriter::Cell(const QString& text) {
  Separate();
  const bool quoted = text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"')) ||
                      text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
  if (!quoted) {
    m_buffer.append(text.toUtf8());
  } else {
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    m_buffer.append('"').append(doubled.toUtf8()).append('"');
  }
  return *this;
}

CCsvWriter& CCsvWriter::Number(std::int64_t value) {
  Separate();
  m_buffer.append(QByteArray::number(value));
  return *this;
}

CCsvWriter& CCsvWriter::Euros(std::uint32_t hundredths) {
  Separate();
  char text[24];
  // The remainder is padded to two digits: 2505 gives "25,05", not "25,5".
  const int length = std::snprintf(text, sizeof text, "%u,%02u", hundredths / 100, hundredths % 100);
  m_buffer.append(text, length);
  return *this;
}

CCsvWriter& CCsvWriter::Decimal(float value) {
  Separate();
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  for (char* c = text; c < end; ++c)
    if (*c == '.') *c = ',';
  m_buffer.append(text, static_cast<qsizetype>(end - text));
  return *this;
}

void CCsvWriter::EndLine(bool data) {
  m_buffer.append("\r\n");
  m_first = true;
  if (data) ++m_lines;
  // Tested only between lines, so the buffer can pass 1 MiB by the length of a line.
  if (m_buffer.size() >= (1 << 20)) Flush();
}

void CCsvWriter::Flush() {
  m_out.write(m_buffer);
  m_buffer.clear();
}

void CCsvWriter::Separate() {
  if (!m_first) m_buffer.append(';');
  m_first = false;
}
