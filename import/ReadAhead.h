#pragma once
// Reading ahead on a second thread: while the calling thread writes what was
// read (the database's work, most of an import), the next items are read and
// parsed on another core. Items come out in the order they were read, and at
// most kBatches batches of them wait, so memory stays small whatever the
// length of the input.
//
// The reading function runs on the other thread: it must need nothing the
// calling thread uses meanwhile (no database, no message, no progress) and
// report what stops it as an item of its own, which then comes out in its
// place, after every item read before it.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

template <class TItem>
class CReadAhead {
 public:
  // Enough to keep the reader a few blocks ahead, small enough to stay in the cache.
  static constexpr size_t kBatchItems = 128;
  static constexpr size_t kBatches = 4;

  // read(item) fills item and returns whether more items follow it. Items are
  // reused: read sets every part of the item it needs.
  using Read = std::function<bool(TItem&)>;

  explicit CReadAhead(Read read) : m_read(std::move(read)), m_batches(kBatches) {
    for (CBatch& batch : m_batches) {
      batch.items.resize(kBatchItems);
      m_free.push_back(&batch);
    }
    m_thread = std::thread([this] { Run(); });
  }
  // Stops the reading (the item being read is finished first) and waits for it.
  ~CReadAhead() {
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      m_stop = true;
    }
    m_freed.notify_one();
    m_thread.join();
  }
  CReadAhead(const CReadAhead&) = delete;
  CReadAhead& operator=(const CReadAhead&) = delete;

  // The next item, valid until the next call; not to be called after the
  // item read returned false for. An exception thrown by read comes out here,
  // in its place among the items.
  const TItem& Next() {
    if (m_current && m_next < m_current->filled) return m_current->items[m_next++];
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_current) {
      m_free.push_back(m_current);
      m_current = nullptr;
      if (m_readerWaits) m_freed.notify_one();
    }
    m_writerWaits = true;
    m_filled.wait(lock, [this] { return !m_ready.empty() || m_error || m_finished; });
    m_writerWaits = false;
    if (m_ready.empty()) {
      if (m_error) std::rethrow_exception(m_error);
      throw std::logic_error("CReadAhead::Next after the last item");
    }
    m_current = m_ready.front();
    m_ready.pop_front();
    m_next = 0;
    return m_current->items[m_next++];
  }

 private:
  struct CBatch {
    std::vector<TItem> items;
    size_t filled = 0;
  };

  // The reading thread: fills free batches in turn until read has read its
  // last item, or until it is stopped.
  void Run() noexcept {
    CBatch* batch = nullptr;
    try {
      for (bool more = true; more;) {
        {
          std::unique_lock<std::mutex> lock(m_mutex);
          m_readerWaits = true;
          m_freed.wait(lock, [this] { return !m_free.empty() || m_stop; });
          m_readerWaits = false;
          if (m_stop) return;
          batch = m_free.front();
          m_free.pop_front();
        }
        batch->filled = 0;
        while (more && batch->filled < batch->items.size()) more = m_read(batch->items[batch->filled++]);
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_ready.push_back(batch);
        batch = nullptr;
        m_finished = !more;
        if (m_writerWaits || m_finished) m_filled.notify_one();
      }
    } catch (...) {
      // The items read before the failure come out first: the batch that was
      // being filled holds them, all but the one that failed.
      const std::lock_guard<std::mutex> lock(m_mutex);
      if (batch && --batch->filled > 0) m_ready.push_back(batch);
      m_error = std::current_exception();
      m_filled.notify_one();
    }
  }

  Read m_read;
  std::vector<CBatch> m_batches;
  std::mutex m_mutex;
  // Each side is woken only when it waits: a batch changes hands hundreds
  // of times a second.
  std::condition_variable m_freed;   // a batch was given back, or the reading is stopped
  std::condition_variable m_filled;  // a batch was filled, or the reading ended
  bool m_readerWaits = false;        // (m_mutex)
  bool m_writerWaits = false;        // (m_mutex)
  std::deque<CBatch*> m_free;   // batches the reader may fill (m_mutex)
  std::deque<CBatch*> m_ready;  // filled batches, in reading order (m_mutex)
  bool m_stop = false;          // (m_mutex)
  bool m_finished = false;      // read returned false (m_mutex)
  std::exception_ptr m_error;   // what read threw (m_mutex)
  CBatch* m_current = nullptr;  // the batch Next is handing out: the calling thread's alone
  size_t m_next = 0;
  std::thread m_thread;  // last: started once everything it uses is ready
};
