/*
 * Replaces a list's item painting with a delegate that lets the style draw the item without its
 * text, then draws the tab-separated pieces on top.
 */
#include "ui/TabStopList.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/ui/DialogTemplate.h"

namespace {

// Draws the pieces of a line between its tabs, each at the first stop past
// the end of the one before; the frame, selection and focus are the style's.
class CTabStopDelegate : public QStyledItemDelegate {
 public:
  // At least one pixel, since paint divides by the stop.
  CTabStopDelegate(QListWidget* list, int stopPixels) : QStyledItemDelegate(list), m_stop(std::max(1, stopPixels)) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QStringList pieces = opt.text.split(QLatin1Char('\t'));
    // Emptied once the pieces are taken, or the style would draw the raw line under them.
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                            : QPalette::Inactive;
    painter->save();
    painter->setClipRect(area);
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                   : QPalette::Text));
    int x = 0;  // from the start of the text area
    for (qsizetype i = 0; i < pieces.size(); ++i) {
      // The division rounds down, so a piece ending exactly on a stop still moves on: with stops
      // of 40, an end at 35 gives 40 and an end at 40 gives 80.
      if (i > 0) x = (x / m_stop + 1) * m_stop;
      const QRect piece(area.left() + x, area.top(), area.width() - x, area.height());
      painter->drawText(piece, Qt::AlignLeft | Qt::AlignVCenter, pieces[i]);
      x += opt.fontMetrics.horizontalAdvance(pieces[i]);
    }
    painter->restore();
  }

 private:
  int m_stop;  // pixels between stops
};

}  // namespace

void SetTabStops(QListWidget* list, int dialogUnits) {
  // The view does not own its delegate, so the list is made its parent and deletes it. The width
  // in pixels is worked out once, here: set the list's font before the call.
  list->setItemDelegate(new CTabStopDelegate(list, CDialogUnits::ForWidget(list).ToPixelsX(dialogUnits)));
}

void FillLines(QListWidget* list, const QStringList& lines) {
  // Updates stay off between clearing and refilling, so the emptied list is not painted.
  list->setUpdatesEnabled(false);
  list->clear();
  list->addItems(lines);
  list->setUpdatesEnabled(true);
}
