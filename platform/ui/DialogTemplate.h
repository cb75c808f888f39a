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
// "datepicker", "table" (lines of columns, whose model the dialog gives),
// "textview" (read-only text of several lines). Styles: "number" (digits only), "right", "autohscroll",
// "vscroll", "notify", "tabstops", "nosort", "hidden", "disabled", "group",
// "staticedge", "sunken", "etched" (frame), "calendar-right".
//
// The height of a "combobox" is that of the control with its list open, as
// templates give it; closed, the drop-down is as tall as its style draws it.
//
// A control the code refers to carries a "name" beside its "id"; the build
// turns those names into constants (res/ResourceIds.cmake).

#include <QString>
#include <QStringList>
#include <vector>

class QByteArray;
class QWidget;

struct CDialogControl {
  int id = -1;  // -1 for static controls nobody refers to
  QString kind;
  QString text;
  int x = 0, y = 0, cx = 0, cy = 0;
  QStringList style;

  bool Has(const char* s) const { return style.contains(QLatin1String(s)); }
};

struct CDialogTemplate {
  int id = 0;
  QString caption;
  int cx = 0, cy = 0;  // dialog units
  QString fontName;
  int fontSize = 8;
  std::vector<CDialogControl> controls;  // in tab order
};

// Reads :/dialogs/<id>.json; throws CResourceError when it is missing or malformed.
CDialogTemplate LoadDialogTemplate(int id);
// Reads a template's text; source names it in error messages.
CDialogTemplate ParseDialogTemplate(const QByteArray& json, const QString& source = QStringLiteral("(modèle)"));

// Pixels per dialog unit, from the font of a widget.
struct CDialogUnits {
  double x = 1.5, y = 1.625;
  static CDialogUnits ForWidget(const QWidget* w);
  int ToPixelsX(int du) const;
  int ToPixelsY(int du) const;
};

// A control built from a template, with its id (-1 for static ones).
struct CDialogItem {
  int id;
  QWidget* widget;
};

// Creates the template's controls as children of dialog, sized and placed,
// each named by its numeric id (objectName "1026"), in tab order, and sizes
// the dialog. Returns the created controls in template order. An unknown
// control kind throws CResourceError.
std::vector<CDialogItem> BuildDialog(QWidget* dialog, const CDialogTemplate& tpl);
