#include "ui/ReferenceList.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/ui/DialogTemplate.h"

QString ListLine(int nrUnique, const CString& libelle) {
  return CString::Formatted("%4d\t%s", nrUnique, libelle.c_str()).ToQString();
}

void FillReferenceList(QListWidget* list, int count, const std::function<QString(int)>& lineOf) {
  QStringList lines;
  lines.reserve(count);
  for (int i = 0; i < count; ++i) lines.append(lineOf(i));
  list->setUpdatesEnabled(false);
  list->clear();
  list->addItems(lines);
  list->setUpdatesEnabled(true);
}

namespace {

// A list box with tab stops puts them every 32 dialog units; the number
// column holds five digits right-aligned, so numbers up to 99999 line up too.
class CTabStopDelegate : public QStyledItemDelegate {
 public:
  explicit CTabStopDelegate(QListWidget* list)
      : QStyledItemDelegate(list), m_tabStop(std::max(1, CDialogUnits::ForWidget(list).ToPixelsX(32))) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString line = opt.text;
    opt.text.clear();  // the frame, selection and focus are the style's; the text is drawn below
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    const QString number = tab < 0 ? QString() : line.left(tab).trimmed();
    const QString name = tab < 0 ? line : line.mid(tab + 1);

    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                            : QPalette::Inactive;
    painter->save();
    painter->setClipRect(text);
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                   : QPalette::Text));
    const QFontMetrics& fm = opt.fontMetrics;
    const int column = std::max(fm.horizontalAdvance(QStringLiteral("00000")), fm.horizontalAdvance(number));
    painter->drawText(QRect(text.left(), text.top(), column, text.height()), Qt::AlignRight | Qt::AlignVCenter, number);
    // The name starts at the first tab stop past the number and a small gap.
    const int gap = fm.horizontalAdvance(QLatin1Char(' '));
    const int stops = (column + gap + m_tabStop - 1) / m_tabStop;
    const int nameLeft = tab < 0 ? text.left() : text.left() + std::max(1, stops) * m_tabStop;
    painter->drawText(QRect(nameLeft, text.top(), text.right() - nameLeft + 1, text.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, name);
    painter->restore();
  }

 private:
  int m_tabStop;  // pixels between tab stops
};

}  // namespace

// The list box has no horizontal scroll bar: a name too long for it is clipped
// at the border, as the list box itself would.
void InstallReferenceListDelegate(QListWidget* list) {
  list->setItemDelegate(new CTabStopDelegate(list));
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}
