#include "platform/ui/FitText.h"

#include <QFontMetrics>
#include <algorithm>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

void FitText(QLineEdit* edit) {
  edit->setFont(QFont());  // nothing of its own: the dialog's font again
  const QString text = edit->text();
  QStyleOptionFrame option;
  option.initFrom(edit);
  const QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
  // QLineEdit keeps a margin of two pixels on each side of its text.
  const int width = room.width() - 4 - edit->textMargins().left() - edit->textMargins().right();
  const int needed = QFontMetrics(edit->font()).horizontalAdvance(text);
  if (text.isEmpty() || needed <= width || width <= 0) return;
  QFont smaller = edit->font();
  const qreal size = smaller.pointSizeF() > 0 ? smaller.pointSizeF() : QFontInfo(smaller).pointSizeF();
  smaller.setPointSizeF(std::max<qreal>(4.0, size * width / needed * 0.95));
  edit->setFont(smaller);
  edit->setCursorPosition(0);
}
