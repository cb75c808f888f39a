// Where each paging button leads in a dated list.
#include <gtest/gtest.h>

#include "ui/DatedListPager.h"

namespace {

struct PageCase {
  int button, current, count, expected;
};

class PagerDestination : public ::testing::TestWithParam<PageCase> {};

TEST_P(PagerDestination, MovesWithinTheList) {
  const PageCase& c = GetParam();
  EXPECT_EQ(CDatedListPager::Destination(c.button, c.current, c.count), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Buttons, PagerDestination,
                         ::testing::Values(PageCase{IDC_PREMIER, 2, 3, 0}, PageCase{IDC_PREMIER, 0, 3, 0},
                                           PageCase{IDC_PRECEDENT, 2, 3, 1}, PageCase{IDC_PRECEDENT, 0, 3, 0},
                                           PageCase{IDC_SUIVANT, 0, 3, 1}, PageCase{IDC_SUIVANT, 2, 3, 2},
                                           PageCase{IDC_DERNIER, 0, 3, 2}, PageCase{IDC_DERNIER, 2, 3, 2},
                                           // an empty list has no entry to move to
                                           PageCase{IDC_PREMIER, -1, 0, -1}, PageCase{IDC_PRECEDENT, -1, 0, -1},
                                           PageCase{IDC_SUIVANT, -1, 0, -1}, PageCase{IDC_DERNIER, -1, 0, -1}));

}  // namespace
