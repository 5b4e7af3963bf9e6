/*
 * Checks that a newly built archive holds no files.
 */
#include "clsArchive.h"

#include <gtest/gtest.h>

TEST(Smoke, NewArchiveIsEmpty)
{
    clsArchive a;
    EXPECT_EQ(a.lNbFile(), 0);
    EXPECT_EQ(a.aomFiles()->Count(), 0);
}
