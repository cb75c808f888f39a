#pragma once
// A list box with tab stops: each line's tab moves what follows it to the
// next stop, so the columns of a list ("30s", a tab, "100.00%") line up
// whatever the font. The line's text keeps its tab, so line i reads exactly
// as it was formatted from entry i.

#include <QStringList>

class QListWidget;

// Tab stops every `dialogUnits` (a quarter of the font's average character
// width each), measured from the start of the line.
void SetTabStops(QListWidget* list, int dialogUnits);

// Replaces every line at once.
void FillLines(QListWidget* list, const QStringList& lines);
