#include "platform/ui/DialogTemplate.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QCheckBox>
#include <algorithm>
#include <cmath>

#include "platform/ui/Contrast.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/EditLimit.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Resource.h"

namespace {

// A list of exactly n integers ("size", "rect").
std::vector<int> IntList(const QJsonObject& o, const char* key, qsizetype n, const QString& source) {
  const QJsonArray a = RequiredArray(o, key, source);
  std::vector<int> out;
  for (const QJsonValue& v : a) {
    if (!v.isDouble()) break;
    out.push_back(v.toInt());
  }
  if (a.size() != n || static_cast<qsizetype>(out.size()) != n)
    throw CResourceError(source, QStringLiteral("« %1 » doit tenir %2 entiers").arg(QLatin1String(key)).arg(n));
  return out;
}

CDialogTemplate FromJson(const QJsonObject& o, const QString& source) {
  CDialogTemplate t;
  t.id = RequiredInt(o, "id", source);
  t.caption = RequiredString(o, "caption", source);
  const std::vector<int> size = IntList(o, "size", 2, source);
  t.cx = size[0];
  t.cy = size[1];
  const QJsonArray font = o.value(QLatin1String("font")).toArray();
  t.fontName = font.at(0).toString();
  t.fontSize = font.at(1).toInt(8);
  for (const QJsonValue& v : RequiredArray(o, "controls", source)) {
    const QJsonObject c = RequiredObject(v, QStringLiteral("un contrôle"), source);
    CDialogControl ctl;
    ctl.id = c.contains(QLatin1String("id")) ? RequiredInt(c, "id", source) : -1;
    ctl.kind = RequiredString(c, "kind", source);
    ctl.text = c.value(QLatin1String("text")).toString();
    const std::vector<int> r = IntList(c, "rect", 4, source);
    ctl.x = r[0];
    ctl.y = r[1];
    ctl.cx = r[2];
    ctl.cy = r[3];
    for (const QJsonValue& st : c.value(QLatin1String("style")).toArray()) ctl.style << st.toString();
    t.controls.push_back(ctl);
  }
  return t;
}

QString TemplatePath(int id) { return QStringLiteral(":/dialogs/%1.json").arg(id); }

}  // namespace

CDialogTemplate ParseDialogTemplate(const QByteArray& json, const QString& source) {
  return FromJson(ParseJsonResource(json, source), source);
}

CDialogTemplate LoadDialogTemplate(int id) { return FromJson(ReadJsonResource(TemplatePath(id)), TemplatePath(id)); }

// The average character width is taken over the 52 letters of the alphabet,
// not over the font's widest glyph, so a dialog unit follows the width of
// ordinary text: labels and names written in the template's sizes fit.
CDialogUnits CDialogUnits::ForWidget(const QWidget* w) {
  const QFontMetricsF fm(w->font());
  CDialogUnits u;
  const double avgWidth = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
  u.x = avgWidth / 4.0;
  u.y = fm.height() / 8.0;
  return u;
}

int CDialogUnits::ToPixelsX(int du) const { return static_cast<int>(std::lround(du * x)); }
int CDialogUnits::ToPixelsY(int du) const { return static_cast<int>(std::lround(du * y)); }

namespace {

QWidget* CreateControl(QWidget* parent, const CDialogControl& c, int templateId, QButtonGroup*& radioGroup) {
  const QString& k = c.kind;
  if (k == "pushbutton" || k == "defpushbutton") {
    auto* b = new QPushButton(c.text, parent);
    b->setAutoDefault(false);  // Enter is routed by the dialog itself
    b->setDefault(k == "defpushbutton");
    return b;
  }
  if (k == "edit") {
    auto* e = new QLineEdit(parent);
    if (c.Has("right")) e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (c.Has("number")) e->setValidator(new CDigitsOnly(e));
    MakeDisabledTextReadable(e);  // a disabled field is still read
    return e;
  }
  if (k == "listbox") {
    auto* l = new QListWidget(parent);
    l->setSortingEnabled(false);  // line i always shows entry i
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setVerticalScrollBarPolicy(c.Has("vscroll") ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    l->setUniformItemSizes(true);
    return l;
  }
  if (k == "table") {
    // Lines of columns, one line chosen at a time, read but never typed in:
    // the dialog gives it its model.
    auto* t = new QTableView(parent);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setTabKeyNavigation(false);  // Tab leaves it, as it leaves a list box
    t->setWordWrap(false);
    t->verticalHeader()->setVisible(false);
    t->horizontalHeader()->setStretchLastSection(true);
    t->horizontalHeader()->setHighlightSections(false);
    return t;
  }
  if (k == "textview") {
    // Text to read, select and copy, over several lines.
    auto* v = new QPlainTextEdit(parent);
    v->setReadOnly(true);
    v->setTabChangesFocus(true);
    v->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    return v;
  }
  if (k == "combobox") {
    // A drop-down of thousands of cities opens a list of 20 lines that
    // scrolls, not a menu the height of the screen, whatever the style
    // prefers; typing letters finds a name, in the list and in the closed
    // drop-down alike.
    auto* cb = new QComboBox(parent);
    cb->setEditable(false);
    cb->setMaxVisibleItems(20);
    cb->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    return cb;
  }
  if (k == "radiobutton") {
    // A "group" style starts a new set of mutually exclusive buttons.
    if (!radioGroup || c.Has("group")) {
      radioGroup = new QButtonGroup(parent);
      radioGroup->setExclusive(true);
    }
    auto* r = new QRadioButton(c.text, parent);
    radioGroup->addButton(r);
    return r;
  }
  if (k == "checkbox") return new QCheckBox(c.text, parent);
  if (k == "ltext" || k == "ctext" || k == "rtext") {
    auto* l = new QLabel(c.text, parent);
    l->setAlignment((k == "ltext" ? Qt::AlignLeft : k == "ctext" ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignTop);
    l->setWordWrap(true);
    return l;
  }
  if (k == "bitmap") {
    auto* l = new QLabel(parent);
    l->setPixmap(QPixmap());  // sized once the geometry is known
    l->setProperty("pictureId", c.text.toInt());
    if (c.Has("staticedge")) l->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    return l;
  }
  if (k == "groupbox") return new QGroupBox(c.text, parent);
  if (k == "frame") {
    // A sunken panel, or with "etched" a line cut into the dialog around a
    // part of it.
    auto* f = new QFrame(parent);
    f->setFrameStyle(c.Has("etched") ? (QFrame::Box | QFrame::Sunken) : (QFrame::Panel | QFrame::Sunken));
    return f;
  }
  if (k == "progress") {
    auto* p = new QProgressBar(parent);
    p->setRange(0, 100);
    p->setTextVisible(false);
    return p;
  }
  if (k == "datepicker") {
    auto* d = new CDatePicker(parent);
    MakeDisabledTextReadable(d);
    return d;
  }
  throw CResourceError(TemplatePath(templateId), QStringLiteral("type de contrôle inconnu « %1 »").arg(k));
}

// A label one line tall keeps its text on that line: a text wider than the
// template's box (its font is wider than the one the template was drawn
// for) grows the box from its aligned side — to the right of a left-aligned
// label, both ways around a centred one — instead of breaking "Station :"
// before its colon and losing the second line.
void FitOneLineLabel(QLabel* label, const CDialogControl& c, QRect& rect) {
  if (!(c.kind == "ltext" || c.kind == "ctext" || c.kind == "rtext") || c.text.contains(QLatin1Char('\n'))) return;
  const QFontMetrics fm(label->font());
  if (rect.height() >= 2 * fm.lineSpacing()) return;
  label->setWordWrap(false);
  const int extra = fm.horizontalAdvance(c.text) - rect.width();
  if (extra <= 0) return;
  if (c.kind == "ltext")
    rect.setRight(rect.right() + extra);
  else if (c.kind == "rtext")
    rect.setLeft(rect.left() - extra);
  else
    rect.adjust(-extra / 2, 0, extra - extra / 2, 0);
}

}  // namespace

std::vector<CDialogItem> BuildDialog(QWidget* dialog, const CDialogTemplate& tpl) {
  dialog->setWindowTitle(tpl.caption);
  const CDialogUnits du = CDialogUnits::ForWidget(dialog);
  std::vector<CDialogItem> items;
  QButtonGroup* radioGroup = nullptr;
  QWidget* previousFocusable = nullptr;
  for (const CDialogControl& c : tpl.controls) {
    QWidget* w = CreateControl(dialog, c, tpl.id, radioGroup);
    if (c.id != -1) w->setObjectName(QString::number(c.id));
    QRect rect(du.ToPixelsX(c.x), du.ToPixelsY(c.y), du.ToPixelsX(c.cx), du.ToPixelsY(c.cy));
    // A drop-down's height in a template includes its open list; closed, it
    // is no taller than the style draws one.
    if (c.kind == "combobox") rect.setHeight(std::min(rect.height(), w->sizeHint().height()));
    if (auto* label = qobject_cast<QLabel*>(w)) FitOneLineLabel(label, c, rect);
    w->setGeometry(rect);
    if (c.kind == "bitmap") {
      auto* label = static_cast<QLabel*>(w);
      label->setPixmap(RenderPicture(c.text.toInt(), w->size(), w->devicePixelRatioF()));
    }
    if (c.Has("hidden")) w->setVisible(false);
    if (c.Has("disabled")) w->setEnabled(false);
    if (c.kind != "radiobutton") radioGroup = nullptr;
    if (w->focusPolicy() != Qt::NoFocus) {
      if (previousFocusable) QWidget::setTabOrder(previousFocusable, w);
      previousFocusable = w;
    }
    items.push_back({c.id, w});
  }
  dialog->setFixedSize(du.ToPixelsX(tpl.cx), du.ToPixelsY(tpl.cy));
  return items;
}
