#pragma once
// The commands of menu 133: one entry per command whose editor or import is
// built. A command without an entry is shown grayed.

class CCommandMap;

void RegisterCommands(CCommandMap& commands);
