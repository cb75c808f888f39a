#include "ui/ReferenceList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>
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

// The lines that differ lie between a head and a tail that stay: one change
// of a few lines, however long the list, costs a few lines' work.
void UpdateReferenceList(QListWidget* list, int count, const std::function<QString(int)>& lineOf) {
  QStringList lines;
  lines.reserve(count);
  for (int i = 0; i < count; ++i) lines.append(lineOf(i));
  const int before = list->count();
  int head = 0;
  while (head < before && head < count && list->item(head)->text() == lines[head]) ++head;
  int tail = 0;
  while (tail < before - head && tail < count - head &&
         list->item(before - 1 - tail)->text() == lines[count - 1 - tail])
    ++tail;
  const int gone = before - head - tail, come = count - head - tail, changed = std::min(gone, come);
  list->setUpdatesEnabled(false);
  for (int i = head; i < head + changed; ++i) list->item(i)->setText(lines[i]);
  if (gone > changed) list->model()->removeRows(head + changed, gone - changed);
  if (come > changed) list->insertItems(head + changed, lines.mid(head + changed, come - changed));
  list->setUpdatesEnabled(true);
}

namespace {

// The name of a line: what follows the tab.
QString NameOf(const QString& line) {
  const qsizetype tab = line.indexOf(QLatin1Char('\t'));
  return tab < 0 ? line : line.mid(tab + 1);
}

// A list box with tab stops puts them every 32 dialog units; the number
// column holds five digits right-aligned, so numbers up to 99999 line up too.
// A name too long for the list is clipped at its border, and shown whole in
// a tooltip over its line.
class CTabStopDelegate : public QStyledItemDelegate {
 public:
  explicit CTabStopDelegate(QListWidget* list)
      : QStyledItemDelegate(list), m_tabStop(std::max(1, CDialogUnits::ForWidget(list).ToPixelsX(32))) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const Layout layout = Lay(opt);
    opt.text.clear();  // the frame, selection and focus are the style's; the text is drawn below
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                            : QPalette::Inactive;
    painter->save();
    painter->setClipRect(layout.text);
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                   : QPalette::Text));
    painter->drawText(layout.number, Qt::AlignRight | Qt::AlignVCenter, layout.numberText);
    painter->drawText(layout.name, Qt::AlignLeft | Qt::AlignVCenter, layout.nameText);
    painter->restore();
  }

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override {
    if (event->type() != QEvent::ToolTip || !index.isValid()) return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const Layout layout = Lay(opt);
    // A line may be wider than the list; what shows ends at the list's border.
    const int visibleRight = std::min(layout.text.right(), view->viewport()->rect().right());
    if (opt.fontMetrics.horizontalAdvance(layout.nameText) > visibleRight - layout.name.left() + 1) {
      QToolTip::showText(event->globalPos(), layout.nameText, view);
    } else {
      QToolTip::hideText();
    }
    return true;
  }

 private:
  // Where the number and the name of a line go.
  struct Layout {
    QRect text;  // the item's text area, which clips both
    QRect number;
    QRect name;
    QString numberText;
    QString nameText;
  };

  Layout Lay(const QStyleOptionViewItem& opt) const {
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    Layout layout;
    layout.text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    const QString& line = opt.text;
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    layout.numberText = tab < 0 ? QString() : line.left(tab).trimmed();
    layout.nameText = NameOf(line);
    const QFontMetrics& fm = opt.fontMetrics;
    const QRect& t = layout.text;
    const int column = std::max(fm.horizontalAdvance(QStringLiteral("00000")), fm.horizontalAdvance(layout.numberText));
    layout.number = QRect(t.left(), t.top(), column, t.height());
    // The name starts at the first tab stop past the number and a small gap.
    const int gap = fm.horizontalAdvance(QLatin1Char(' '));
    const int stops = (column + gap + m_tabStop - 1) / m_tabStop;
    const int nameLeft = tab < 0 ? t.left() : t.left() + std::max(1, stops) * m_tabStop;
    layout.name = QRect(nameLeft, t.top(), t.right() - nameLeft + 1, t.height());
    return layout;
  }

  int m_tabStop;  // pixels between tab stops
};

// Typing letters in the list jumps to the first name that starts with them;
// letters typed in quick succession extend the search, as in a drop-down.
// The lines start with their numbers, so the list's own search, which reads
// a line from its start, would never find a name.
class CNameSearch : public QObject {
 public:
  explicit CNameSearch(QListWidget* list) : QObject(list), m_list(list) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if ((key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != Qt::NoModifier || text.isEmpty() ||
        !text.at(0).isPrint() || (m_typed.isEmpty() && text.at(0).isSpace()))
      return QObject::eventFilter(watched, event);
    if (!m_sinceLastKey.isValid() || m_sinceLastKey.elapsed() > QApplication::keyboardInputInterval()) m_typed.clear();
    m_sinceLastKey.start();
    m_typed += text;
    for (int row = 0; row < m_list->count(); ++row) {
      if (NameOf(m_list->item(row)->text()).startsWith(m_typed, Qt::CaseInsensitive)) {
        m_list->setCurrentRow(row);
        break;
      }
    }
    return true;
  }

 private:
  QListWidget* m_list;
  QString m_typed;
  QElapsedTimer m_sinceLastKey;
};

}  // namespace

void SetUpReferenceList(QListWidget* list) {
  list->setItemDelegate(new CTabStopDelegate(list));
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->installEventFilter(new CNameSearch(list));
}
