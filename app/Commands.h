#pragma once
// The command map of menu 133: one entry per command whose editor or import
// is built. A command without an entry is shown grayed.

#include <functional>
#include <map>

class CAdminApp;

void RegisterCommands(CAdminApp& app, std::map<int, std::function<void()>>& handlers);
