/*
 * Checks a combo box whose value is a set of ticked items, written as one comma-separated text.
 * The text, the ticks by index or name, the user property and the drop-down list are views of the
 * same state, so the tests change it through one and read it through another. The user's part is
 * played by synthetic mouse events sent straight to the widgets, which needs the combo shown and
 * its list opened first.
 */
#include "controls/TbsSkinCheckComboBox.h"

#include <QApplication>
#include <QListWidget>
#include <QMetaProperty>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// Sends press and release directly and synchronously, so the effect can be checked on the next
// line without running an event loop. The release reports no button as held, as a real one does.
void click(QWidget* target, const QPoint& at) {
    const QPointF local(at);
    const QPointF global(target->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

} // namespace

TEST(TbsSkinCheckComboBox, TextIsTheTickedItemsAndSettingItTicksThem) {
    TbsSkinCheckComboBox combo;
    combo.SetItems({"1", "2", "3"});
    EXPECT_EQ(combo.Text(), "");

    struct Case {
        const char* text;
        // What Text returns afterwards, which is the tidied form and not always the text that was
        // set.
        const char* stored;
        std::vector<bool> ticked;
    };
    const Case cases[] = {
        {"1,3", "1,3", {true, false, true}},
        {"3;1", "1,3", {true, false, true}},   // list order, either separator
        {" 2 , 4", "2", {false, true, false}}, // names not in the list are ignored
        {"", "", {false, false, false}},
        {"1,2,3", "1,2,3", {true, true, true}},
    };
    // One combo runs through all rows, so each SetText must also clear what the row before ticked.
    // For " 2 , 4" the blanks are trimmed, 4 is dropped as unknown, and 1 and 3 from the previous
    // row go out, leaving "2".
    for (const Case& c : cases) {
        combo.SetText(c.text);
        EXPECT_EQ(combo.Text(), c.stored) << c.text;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(combo.Checked(i), c.ticked[static_cast<size_t>(i)]) << c.text << " item " << i;
    }

    // The last row left all three ticked; index 1 is the item "2", so "1,3" remains.
    combo.SetChecked(1, false);
    EXPECT_EQ(combo.Text(), "1,3");
    EXPECT_TRUE(combo.IsChecked("3"));
    EXPECT_FALSE(combo.IsChecked("2"));

    // Copy-by-name code reads and writes the control's user property.
    const QMetaProperty user = combo.metaObject()->userProperty();
    ASSERT_TRUE(user.isValid());
    EXPECT_EQ(user.read(&combo).toString(), "1,3");
    // Writing through the property must change the ticks as SetText does.
    user.write(&combo, QStringLiteral("2"));
    EXPECT_EQ(combo.Text(), "2");
}

TEST(TbsSkinCheckComboBox, UserTicksItemsInTheDropDown) {
    TbsSkinCheckComboBox combo;
    combo.SetItems({"1", "2"});
    combo.resize(120, 24);
    combo.show();
    int clicks = 0;
    QObject::connect(&combo, &TbsSkinCheckComboBox::Click, [&] { ++clicks; });

    click(&combo, QPoint(10, 10));
    auto* popup = combo.findChild<QListWidget*>("checkListPopup");
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isVisible());
    ASSERT_EQ(popup->count(), 2);

    // A click on the text of a row ticks it; a second click clears it.
    const QRect second = popup->visualItemRect(popup->item(1));
    // Item views take their mouse events on the viewport, and visualItemRect is in its
    // coordinates. The offset of 20 pixels moves the click to the right of the row's centre, away
    // from the check box.
    click(popup->viewport(), second.center() + QPoint(20, 0));
    EXPECT_EQ(combo.Text(), "2");
    click(popup->viewport(), popup->visualItemRect(popup->item(0)).center());
    // Item 2 was ticked first, yet 1 comes first: the text follows the list, not the order of
    // clicks.
    EXPECT_EQ(combo.Text(), "1,2");
    click(popup->viewport(), second.center());
    EXPECT_EQ(combo.Text(), "1");
    // One signal for each click on a row, for ticking and clearing alike; opening the list does
    // not count.
    EXPECT_EQ(clicks, 3);

    // The drop-down opens again on what the text says.
    popup->hide();
    // Set while the list is hidden and still has item 1 ticked from before, so opening must bring
    // its check states up to date.
    combo.SetText("2");
    click(&combo, QPoint(10, 10));
    EXPECT_EQ(popup->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(popup->item(1)->checkState(), Qt::Checked);

    // A disabled control does not open.
    popup->hide();
    combo.setEnabled(false);
    click(&combo, QPoint(10, 10));
    EXPECT_FALSE(popup->isVisible());
}
