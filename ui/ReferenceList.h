#pragma once
// The list box of the reference editors: one line per entry, "%4d\t%s" —
// the number right-aligned in at least four characters, a tab, the name.
//
// The list box expands its tabs: the number is drawn in a column of its own
// and the name starts at the next tab stop, so the names line up whatever the
// font. The line's text keeps the tab, so line i reads exactly as it was
// formatted from entry i.

#include <QString>
#include <functional>

#include "platform/CString.h"

class QListWidget;

// "%4d\t%s" with the entry's number and name.
QString ListLine(int nrUnique, const CString& libelle);

// Replaces every line at once: the lines of a large table (tens of thousands
// of communes) are handed to the view in one batch rather than one by one.
void FillReferenceList(QListWidget* list, int count, const std::function<QString(int)>& lineOf);

// Changes the lines to the new ones where they differ and keeps the others,
// and with them the view's place: another operator's change to one city of
// 35,000 changes one line, and the list does not move.
void UpdateReferenceList(QListWidget* list, int count, const std::function<QString(int)>& lineOf);

// Draws the lines with their tab expanded (the list box's "tabstops" style),
// shows a clipped name whole in a tooltip, and lets the user type the start of
// a name to select it.
void SetUpReferenceList(QListWidget* list);
