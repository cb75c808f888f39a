#include "platform/ui/DatabaseWatcher.h"

#include <QDir>
#include <QSocketNotifier>
#include <map>
#include <string>

#include "platform/DatabaseName.h"

std::shared_ptr<CDatabaseWatcher> CDatabaseWatcher::Shared(const CDatabaseName& name) {
  static std::map<std::string, std::weak_ptr<CDatabaseWatcher>> watchers;
  // A file is opened by its name in the current folder: the same name in
  // another folder is another database.
  const std::string key = name.IsServer() ? name.Text() : QDir::currentPath().toStdString() + '\n' + name.Text();
  std::shared_ptr<CDatabaseWatcher> watcher = watchers[key].lock();
  if (!watcher) {
    watcher = std::make_shared<CDatabaseWatcher>(name);
    watchers[key] = watcher;
  }
  return watcher;
}

CDatabaseWatcher::CDatabaseWatcher(const CDatabaseName& name) : m_watch(CDbChangeWatch::Open(name)) {
  m_timeout.setSingleShot(true);
  connect(&m_timeout, &QTimer::timeout, this, &CDatabaseWatcher::Poll);
  m_gather.setSingleShot(true);
  m_gather.setInterval(kGatherMs);
  connect(&m_gather, &QTimer::timeout, this, &CDatabaseWatcher::Tell);
  Arm();
}

CDatabaseWatcher::~CDatabaseWatcher() = default;

// The notifier goes before the watch reads: a watch that ends its session
// closes the socket, which a notifier must never be left watching.
void CDatabaseWatcher::Poll() {
  m_timeout.stop();
  m_notifier.reset();
  const CDbChanges changes = m_watch->Poll();
  if (changes.Any()) {
    m_gathered.Merge(changes);
    if (!m_gather.isActive()) m_gather.start();
  }
  Arm();
}

void CDatabaseWatcher::Arm() {
  const CDbChangeWatch::CWait wait = m_watch->Wait();
  if (wait.socket >= 0) {
    m_notifier = std::make_unique<QSocketNotifier>(wait.socket, wait.forWrite ? QSocketNotifier::Write : QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &CDatabaseWatcher::Poll);
  }
  if (wait.timeoutMs >= 0) m_timeout.start(wait.timeoutMs);
}

void CDatabaseWatcher::Tell() {
  const CDbChanges changes = std::move(m_gathered);
  m_gathered = CDbChanges();
  emit changed(changes);
}
