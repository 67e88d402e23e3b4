/*
 * Pins how RMBTOP turns decimal amount text into capital Chinese money words, how its two integer
 * arguments change the result, and which inputs give an empty string.
 */
#include "util/RmbWords.h"

#include <gtest/gtest.h>

TEST(RmbWords, AmountsInCapitalMoneyWords) {
    // Gaps of zeros collapse into one 零, as in 10005000. Padding around 33.67 is ignored, while
    // empty or non-numeric text gives no words.
    const struct {
        const char* amount;
        const char* words;
    } cases[] = {
        {"0", "零元整"},
        {"0.5", "伍角整"},
        {"0.05", "伍分"},
        {"10", "壹拾元整"},
        {"101", "壹佰零壹元整"},
        {"135", "壹佰叁拾伍元整"},
        {"1005.07", "壹仟零伍元零柒分"},
        {"100000000", "壹亿元整"},
        {"446895", "肆拾肆万陆仟捌佰玖拾伍元整"},
        {"10005000", "壹仟万零伍仟元整"},
        {"100000001", "壹亿零壹元整"},
        {" 33.67 ", "叁拾叁元陆角柒分"},
        {"", ""},
        {"abc", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QString::fromUtf8(c.words), RMBTOP(QString::fromUtf8(c.amount), 4, 2)) << c.amount;
}

TEST(RmbWords, TheArgumentsSelectScaleAndPrecision) {
    EXPECT_EQ(QString::fromUtf8("壹元整"), RMBTOP("1.004", 4, 2));
    EXPECT_EQ(QString::fromUtf8("壹元贰角整"), RMBTOP("1.25", 4, 1)); // a half to even
    EXPECT_EQ(QString::fromUtf8("贰元整"), RMBTOP("2.5", 4, 0));
    // A second argument of 3 gives an empty string even for a valid amount.
    EXPECT_EQ(QString(), RMBTOP("1", 3, 2));
}
