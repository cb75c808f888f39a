#pragma once
// The window program's message sink: a modal box with the application's name
// as caption, an OK button and the warning icon; and its question sink, a box
// with "Oui" and "Non" whose default answer is Enter's and Escape's.

class QWidget;

void InstallMessageBoxSink();
