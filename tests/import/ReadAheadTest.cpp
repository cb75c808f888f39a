// Reading ahead on a second thread: every item comes out once and in the
// order it was read, what stops the reading comes out in its place, and a
// reading left unfinished stops instead of running on.

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "import/ReadAhead.h"

namespace {

constexpr int kBuffered = static_cast<int>(CReadAhead<int>::kBatchItems * CReadAhead<int>::kBatches);

TEST(ReadAheadTest, ItemsComeOutInReadingOrderUpToTheLast) {
  // Lengths around the batches' edges: one item, a batch exactly, many batches and a part.
  for (const int count : {1, static_cast<int>(CReadAhead<int>::kBatchItems), 10 * kBuffered + 7}) {
    int next = 0;
    CReadAhead<int> ahead([&next, count](int& item) {
      item = next++;
      return next < count;
    });
    for (int i = 0; i < count; ++i) ASSERT_EQ(ahead.Next(), i) << count << " items";
  }
}

TEST(ReadAheadTest, AnExceptionComesOutAfterTheItemsReadBeforeIt) {
  const int failAt = 3 * kBuffered / 2 + 5;
  int next = 0;
  CReadAhead<int> ahead([&next, failAt](int& item) {
    if (next == failAt) throw std::runtime_error("lecture impossible");
    item = next++;
    return true;
  });
  for (int i = 0; i < failAt; ++i) ASSERT_EQ(ahead.Next(), i);
  EXPECT_THROW(ahead.Next(), std::runtime_error);
}

TEST(ReadAheadTest, ALeftReadingStopsWithinWhatItBuffers) {
  std::atomic<int> reads = 0;
  {
    CReadAhead<int> ahead([&reads](int& item) {
      item = reads++;
      return true;  // an endless input
    });
    for (int i = 0; i < 10; ++i) ASSERT_EQ(ahead.Next(), i);
  }
  EXPECT_LE(reads.load(), kBuffered + static_cast<int>(CReadAhead<int>::kBatchItems));
}

}  // namespace
