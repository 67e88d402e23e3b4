/*
 * Drives a date edit through its text, validity, default and change-notification behaviour. Every
 * test builds fresh edits, writes to them by SetText, the inherited setText, SetDate, Clear or a
 * property, and reads the outcome back. Text, state and date are checked together where it
 * matters, because shown text does not imply a usable date. Tests that depend on a first show
 * process the event queue before they read.
 */
#include "controls/TbsSkinDateEdit.h"

#include <QApplication>
#include <QMetaProperty>
#include <gtest/gtest.h>

using State = TbsSkinDateEdit::State;

TEST(TbsSkinDateEdit, ReadsAndShowsDatesInBothSpellings) {
    // Expected state after one SetText call. Acceptance is separate from validity: 2026-02-30 is
    // accepted and shown, yet its state is Invalid and its date null.
    struct Case {
        const char* input;
        bool accepted;
        const char* text;
        State state;
        QDate date;
    };
    const Case cases[] = {
        {"2026-12-27", true, "2026-12-27", State::Valid, QDate(2026, 12, 27)},
        {"2026/12/27", true, "2026-12-27", State::Valid, QDate(2026, 12, 27)},
        {"2026-1-5", true, "2026-01-05", State::Valid, QDate(2026, 1, 5)},
        {"2026-12-27 13:45:00", true, "2026-12-27", State::Valid, QDate(2026, 12, 27)},
        {"2026-12-27T00:00:00", true, "2026-12-27", State::Valid, QDate(2026, 12, 27)},
        {"20261227", true, "2026-12-27", State::Valid, QDate(2026, 12, 27)},
        {"", true, "    -  -  ", State::Blank, QDate()},
        {"    -  -  ", true, "    -  -  ", State::Blank, QDate()},
        {"2026-02-30", true, "2026-02-30", State::Invalid, QDate()}, // shown, so the check can name it
        {"2026-13-01", true, "2026-13-01", State::Invalid, QDate()},
        {"0000-01-01", true, "0000-01-01", State::Invalid, QDate()},
        {"27.12.2026", false, "2026-06-01", State::Valid, QDate(2026, 6, 1)}, // refused: edit unchanged
        {"abc", false, "2026-06-01", State::Valid, QDate(2026, 6, 1)},
    };
    for (const Case& c : cases) {
        TbsSkinDateEdit edit;
        // Starting from a date that no accepted row uses makes a refused input visible as
        // "unchanged" and a blank input as a real clearing.
        edit.SetDate(QDate(2026, 6, 1));
        EXPECT_EQ(edit.SetText(QString::fromUtf8(c.input)), c.accepted) << c.input;
        EXPECT_EQ(edit.Text(), QString::fromUtf8(c.text)) << c.input;
        EXPECT_EQ(edit.DateState(), c.state) << c.input;
        EXPECT_EQ(edit.Date(), c.date) << c.input;
    }
}

TEST(TbsSkinDateEdit, TellsBlankFromInvalidWhileTyping) {
    TbsSkinDateEdit edit;
    EXPECT_EQ(edit.Text(), TbsSkinDateEdit::BlankText());
    EXPECT_TRUE(edit.IsBlank());
    EXPECT_FALSE(edit.Date().isValid());

    // What a user has typed so far, through the plain line-edit path.
    edit.setText("2026");
    // Positions not typed yet read back as spaces, so "2026" becomes four digits, a dash, two
    // spaces, a dash and two spaces.
    EXPECT_EQ(edit.Text(), "2026-  -  ");
    EXPECT_EQ(edit.DateState(), State::Invalid);
    edit.setText("2026-12-2");
    // A single day digit already makes a date, so Valid does not mean that typing is finished.
    EXPECT_EQ(edit.DateState(), State::Valid);
    EXPECT_EQ(edit.Date(), QDate(2026, 12, 2));

    edit.SetDate(QDate());
    EXPECT_EQ(edit.Text(), "    -  -  ");
    EXPECT_TRUE(edit.IsBlank());

    // The generic copy-by-name path writes through QLineEdit::setText.
    for (const char* spelled : {"2026-12-27", "2026/12/27", "2026-12-27 00:00:00"}) {
        TbsSkinDateEdit e;
        // QLineEdit::setText is not virtual, so this call runs the base version whatever the edit
        // declares. Slashes and a time part must still be handled.
        static_cast<QLineEdit&>(e).setText(QString::fromUtf8(spelled));
        EXPECT_EQ(e.Date(), QDate(2026, 12, 27)) << spelled;
    }
}

TEST(TbsSkinDateEdit, TodayByDefaultOnlyWhereAsked) {
    TbsSkinDateEdit plain;
    plain.show();
    QApplication::processEvents();
    EXPECT_TRUE(plain.IsBlank());

    TbsSkinDateEdit today;
    // The property fills a blank edit at once, without waiting for it to be shown.
    today.SetDefaultToday(true);
    EXPECT_EQ(today.Date(), QDate::currentDate());

    // A date set before the property (a loaded record) is kept.
    TbsSkinDateEdit loaded;
    loaded.SetDate(QDate(2020, 2, 29));
    loaded.setProperty("DefaultToday", true);
    loaded.show();
    QApplication::processEvents();
    EXPECT_EQ(loaded.Date(), QDate(2020, 2, 29));

    // Cleared before it is first shown: showing fills today.
    TbsSkinDateEdit cleared;
    cleared.SetDefaultToday(true);
    cleared.Clear();
    cleared.show();
    QApplication::processEvents();
    EXPECT_EQ(cleared.Date(), QDate::currentDate());
}

TEST(TbsSkinDateEdit, ReportsDateChanges) {
    TbsSkinDateEdit edit;
    std::vector<QDate> seen;
    QObject::connect(&edit, &TbsSkinDateEdit::DateChanged, [&](const QDate& d) { seen.push_back(d); });
    edit.SetText("2026/12/27");
    edit.SetText("2026-12-27"); // same date: no change
    edit.SetText("2026-02-30");
    edit.Clear(); // invalid → blank: still no date, no change
    // Four calls give two reports: the first valid date, then one null date when 2026-02-30 takes
    // it away.
    EXPECT_EQ(seen, (std::vector<QDate>{QDate(2026, 12, 27), QDate()}));
}
