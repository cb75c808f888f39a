// Where each paging button leads in a dated list.
#include <gtest/gtest.h>

#include <ostream>

#include "ui/DatedListPager.h"

namespace {

using Move = CDatedListPager::Move;

// Positions count from 0, so the last entry of three is 2; -1 is the position in an empty list.
struct PageCase {
  Move move;
  int current, count, expected;

  // Named in the test list as "Next from 0 of 3 -> 1".
  friend void PrintTo(const PageCase& c, std::ostream* os) {
    // Indexed by the numeric value of Move, so the names must stand in the order of its
    // enumerators.
    const char* const names[] = {"First", "Previous", "Next", "Last"};
    *os << names[static_cast<int>(c.move)] << " from " << c.current << " of " << c.count << " -> " << c.expected;
  }
};

class PagerDestination : public ::testing::TestWithParam<PageCase> {};

TEST_P(PagerDestination, MovesWithinTheList) {
  const PageCase& c = GetParam();
  EXPECT_EQ(CDatedListPager::Destination(c.move, c.current, c.count), c.expected);
}

// Each button is tried from a place where it moves and from one where it must stay put: Next goes
// from 0 to 1 in a list of three, but from 2 it remains at 2 instead of running past the end or
// wrapping to 0.
INSTANTIATE_TEST_SUITE_P(Buttons, PagerDestination,
                         ::testing::Values(PageCase{Move::First, 2, 3, 0}, PageCase{Move::First, 0, 3, 0},
                                           PageCase{Move::Previous, 2, 3, 1}, PageCase{Move::Previous, 0, 3, 0},
                                           PageCase{Move::Next, 0, 3, 1}, PageCase{Move::Next, 2, 3, 2},
                                           PageCase{Move::Last, 0, 3, 2}, PageCase{Move::Last, 2, 3, 2},
                                           // an empty list has no entry to move to
                                           PageCase{Move::First, -1, 0, -1}, PageCase{Move::Previous, -1, 0, -1},
                                           PageCase{Move::Next, -1, 0, -1}, PageCase{Move::Last, -1, 0, -1}));

}  // namespace
