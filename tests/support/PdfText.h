#pragma once
// The text of a PDF file as pdftotext lays it out ("" when it cannot be
// read): what a rate card says, checked the way a reader sees it.

#include <QProcess>
#include <QString>

inline QString PdfText(const QString& path) {
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  if (!pdftotext.waitForFinished(60000) || pdftotext.exitStatus() != QProcess::NormalExit ||
      pdftotext.exitCode() != 0)
    return {};
  return QString::fromUtf8(pdftotext.readAllStandardOutput());
}
