#pragma once
// The window program's message sink: a modal box with the application's name
// as caption, an OK button and the warning icon.

class QWidget;

void InstallMessageBoxSink();
