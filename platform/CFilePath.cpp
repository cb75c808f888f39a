/*
 * Keeps a file name as raw bytes and converts it only at the edges: QFile's encode and decode pair
 * for Qt, CString for messages.
 */
#include "platform/CFilePath.h"

#include <QFile>
#include <QString>
#include <algorithm>

CFilePath CFilePath::FromNative(std::string_view bytes) {
  CFilePath path;
  path.m_bytes.assign(bytes);
  return path;
}

CFilePath CFilePath::FromQString(const QString& name) {
  const QByteArray bytes = QFile::encodeName(name);
  return FromNative(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

CString CFilePath::ForDisplay() const { return CString::FromUtf8(m_bytes); }

QString CFilePath::ToQString() const {
  return QFile::decodeName(QByteArray(m_bytes.data(), static_cast<qsizetype>(m_bytes.size())));
}

bool CFilePath::EndsWith(std::string_view suffix) const { return std::string_view(m_bytes).ends_with(suffix); }

CFilePath CFilePath::ReplaceEnd(size_t count, std::string_view replacement) const {
  CFilePath path;
  // Clamping count makes an oversized one replace the whole name; unclamped, the unsigned
  // subtraction would wrap and keep everything.
  path.m_bytes = m_bytes.substr(0, m_bytes.size() - std::min(count, m_bytes.size()));
  path.m_bytes += replacement;
  return path;
}
