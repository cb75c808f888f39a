#pragma once
// The event loop's side of a database watch (platform/DbChangeWatch.h): the
// watch's socket watched by a QSocketNotifier, its times kept by a timer, and
// what it reports gathered for a moment (an import commits several groups a
// second) and told as one signal.
//
// Every editor open on one database shares one watcher (Shared): one
// listening session, or one kept connection, per program.

#include <QObject>
#include <QTimer>
#include <memory>

#include "platform/DbChangeWatch.h"

class CDatabaseName;
class QSocketNotifier;

class CDatabaseWatcher : public QObject {
  Q_OBJECT

 public:
  // The watcher of the database name, made at the first call and shared until
  // nobody holds it any more. A file is told by the folder it lies in as well.
  static std::shared_ptr<CDatabaseWatcher> Shared(const CDatabaseName& name);

  explicit CDatabaseWatcher(const CDatabaseName& name);
  ~CDatabaseWatcher() override;

  // How long reports are gathered before they are told.
  static constexpr int kGatherMs = 100;

 signals:
  // Other programs (or other operations of this one) committed changes to
  // these tables.
  void changed(const CDbChanges& changes);

 private:
  void Poll();
  // Waits for what the watch waits for.
  void Arm();
  void Tell();

  std::unique_ptr<CDbChangeWatch> m_watch;
  std::unique_ptr<QSocketNotifier> m_notifier;
  QTimer m_timeout;
  QTimer m_gather;
  CDbChanges m_gathered;
};
