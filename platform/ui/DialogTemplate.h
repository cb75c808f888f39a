#pragma once
// Dialog templates: each dialog's caption, size and controls live as data in
// res/dialogs/<id>.json, and one builder turns a template into widgets.
//
// Positions and sizes are in dialog units: a quarter of the dialog font's
// average character width horizontally, an eighth of its height vertically,
// so a dialog scales with its font and the screen.
//
// Control kinds: "pushbutton", "defpushbutton", "edit", "listbox", "combobox"
// (drop-down list), "radiobutton", "checkbox", "ltext", "ctext", "rtext",
// "bitmap" (text = picture id), "groupbox", "frame" (sunken), "progress",
// "datepicker". Styles: "number" (digits only), "right", "autohscroll",
// "vscroll", "notify", "tabstops", "nosort", "hidden", "disabled", "group",
// "staticedge", "sunken", "calendar-right".

#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

struct DialogControl {
  int id = -1;  // -1 for static controls nobody refers to
  QString kind;
  QString text;
  int x = 0, y = 0, cx = 0, cy = 0;
  QStringList style;

  bool Has(const char* s) const { return style.contains(QLatin1String(s)); }
};

struct DialogTemplate {
  int id = 0;
  QString caption;
  int cx = 0, cy = 0;  // dialog units
  QString fontName;
  int fontSize = 8;
  std::vector<DialogControl> controls;  // in tab order
};

// Reads :/dialogs/<id>.json; throws std::runtime_error when it is missing or malformed.
DialogTemplate LoadDialogTemplate(int id);
DialogTemplate ParseDialogTemplate(const QByteArray& json);

// Pixels per dialog unit, from the font of a widget.
struct DialogUnits {
  double x = 1.5, y = 1.625;
  static DialogUnits ForWidget(const QWidget* w);
  int ToPixelsX(int du) const;
  int ToPixelsY(int du) const;
};

// Creates the template's controls as children of dialog, sized and placed,
// each named by its numeric id (objectName "1026"), in tab order, and sizes
// the dialog. Returns the created widgets in template order.
std::vector<QWidget*> BuildDialog(QWidget* dialog, const DialogTemplate& tpl);
