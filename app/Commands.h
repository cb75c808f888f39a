#pragma once
// The commands of menu 133 and of the "?" menu: each with the editor or the
// import it runs. A command without an entry is shown grayed, so that the
// menu never offers an item that does nothing.

class CCommandMap;

void RegisterCommands(CCommandMap& commands);
