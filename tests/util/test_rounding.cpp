/*
 * Checks that Texts::roundHalfEven sends exact halves to the even neighbour, negative ones
 * included, and other values to the nearest integer.
 */
#include "util/Texts.h"

#include <gtest/gtest.h>

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    const struct {
        double value;
        double expected;
    } cases[] = {{0.5, 0},   {1.5, 2},   {2.5, 2},    {3.5, 4},    {12.5, 12}, {37.5, 38},
                 {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {2.5001, 3}, {-0.2, 0},  {1e15 + 0.5, 1e15}};
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Texts::roundHalfEven(c.value)) << c.value;
}
