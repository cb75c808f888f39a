#pragma once
// The application's command map: menu command id -> what the command does.
// A handler receives the window its editor opens over (the main window).
// The map knows neither the main window nor the application object, so each
// of them can hold it without knowing the other.

#include <functional>
#include <map>

class QWidget;

class CCommandMap {
 public:
  using Handler = std::function<void(QWidget* owner)>;

  void Add(int commandId, Handler handler) { m_handlers[commandId] = std::move(handler); }
  bool Has(int commandId) const { return m_handlers.count(commandId) != 0; }
  // Runs the command; a command without a handler does nothing.
  void Run(int commandId, QWidget* owner) const {
    const auto it = m_handlers.find(commandId);
    if (it != m_handlers.end()) it->second(owner);
  }

 private:
  std::map<int, Handler> m_handlers;
};
