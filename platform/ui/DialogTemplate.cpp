#include "platform/ui/DialogTemplate.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <cmath>
#include <stdexcept>

#include "platform/ui/EditLimit.h"
#include "platform/ui/Pictures.h"

DialogTemplate ParseDialogTemplate(const QByteArray& json) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject())
    throw std::runtime_error("dialog template: " + error.errorString().toStdString());
  const QJsonObject o = doc.object();
  DialogTemplate t;
  t.id = o.value("id").toInt();
  t.caption = o.value("caption").toString();
  const QJsonArray size = o.value("size").toArray();
  t.cx = size.at(0).toInt();
  t.cy = size.at(1).toInt();
  const QJsonArray font = o.value("font").toArray();
  t.fontName = font.at(0).toString();
  t.fontSize = font.at(1).toInt(8);
  for (const QJsonValue& v : o.value("controls").toArray()) {
    const QJsonObject c = v.toObject();
    DialogControl ctl;
    ctl.id = c.value("id").toInt(-1);
    ctl.kind = c.value("kind").toString();
    ctl.text = c.value("text").toString();
    const QJsonArray r = c.value("rect").toArray();
    if (ctl.kind.isEmpty() || r.size() != 4) throw std::runtime_error("dialog template: control without kind or rect");
    ctl.x = r.at(0).toInt();
    ctl.y = r.at(1).toInt();
    ctl.cx = r.at(2).toInt();
    ctl.cy = r.at(3).toInt();
    for (const QJsonValue& s : c.value("style").toArray()) ctl.style << s.toString();
    t.controls.push_back(ctl);
  }
  return t;
}

DialogTemplate LoadDialogTemplate(int id) {
  QFile file(QStringLiteral(":/dialogs/%1.json").arg(id));
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("missing dialog template " + std::to_string(id));
  return ParseDialogTemplate(file.readAll());
}

// The average character width is measured over the alphabet, the way the
// dialog manager of the original platform measures it.
DialogUnits DialogUnits::ForWidget(const QWidget* w) {
  const QFontMetricsF fm(w->font());
  DialogUnits u;
  const double avgWidth = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
  u.x = avgWidth / 4.0;
  u.y = fm.height() / 8.0;
  return u;
}

int DialogUnits::ToPixelsX(int du) const { return static_cast<int>(std::lround(du * x)); }
int DialogUnits::ToPixelsY(int du) const { return static_cast<int>(std::lround(du * y)); }

namespace {

QWidget* CreateControl(QWidget* parent, const DialogControl& c, QButtonGroup*& radioGroup) {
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
  if (k == "combobox") {
    auto* cb = new QComboBox(parent);
    cb->setEditable(false);
    cb->setMaxVisibleItems(20);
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
    auto* f = new QFrame(parent);
    f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return f;
  }
  if (k == "progress") {
    auto* p = new QProgressBar(parent);
    p->setRange(0, 100);
    p->setTextVisible(false);
    return p;
  }
  if (k == "datepicker") {
    auto* d = new QDateEdit(parent);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));  // short date, French order
    d->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return d;
  }
  throw std::runtime_error("dialog template: unknown control kind " + k.toStdString());
}

}  // namespace

std::vector<QWidget*> BuildDialog(QWidget* dialog, const DialogTemplate& tpl) {
  dialog->setWindowTitle(tpl.caption);
  const DialogUnits du = DialogUnits::ForWidget(dialog);
  std::vector<QWidget*> widgets;
  QButtonGroup* radioGroup = nullptr;
  QWidget* previousFocusable = nullptr;
  for (const DialogControl& c : tpl.controls) {
    QWidget* w = CreateControl(dialog, c, radioGroup);
    if (c.id != -1) w->setObjectName(QString::number(c.id));
    w->setGeometry(du.ToPixelsX(c.x), du.ToPixelsY(c.y), du.ToPixelsX(c.cx), du.ToPixelsY(c.cy));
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
    widgets.push_back(w);
  }
  dialog->setFixedSize(du.ToPixelsX(tpl.cx), du.ToPixelsY(tpl.cy));
  return widgets;
}
