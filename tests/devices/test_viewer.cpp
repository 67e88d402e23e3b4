/*
 * Drives the image viewer as a user of it would and checks both what it shows and what it writes.
 * A file is first named with SetImage and then loaded by Display; zoom, scrolling, rotation and
 * saving work on the picture loaded that way. The test picture is wide and two-coloured, so scale
 * and direction can be read from its size and a few pixels. Mouse input goes to the viewport, and
 * the viewer passes it on as signals.
 */
#include "devices/TImgEdit.h"

#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A picture whose left half is red and right half blue, so a quarter turn shows its direction.
QString writeHalves(const QString& path, const char* format = "JPG") {
    // Twice as wide as high, so a quarter turn also shows in the size.
    QImage picture(80, 40, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            picture.setPixel(x, y, qRgb(255, 0, 0));
    EXPECT_TRUE(picture.save(path, format));
    return path;
}

// Loose limits, because JPEG shifts pure red a little; pure blue still fails both.
bool reddish(QRgb c) {
    return qRed(c) > 180 && qBlue(c) < 80;
}

class ViewerTest : public ::testing::Test {
protected:
    // Fitting and scrolling depend on the viewport, so the viewer gets a fixed size and is shown
    // before a test runs.
    void SetUp() override {
        viewer.resize(220, 160);
        viewer.show();
        file = writeHalves(dir.filePath("page.jpg"));
    }
    // Declared before viewer and so destroyed after it: the folder is still there while the viewer
    // goes.
    QTemporaryDir dir;
    TImgEdit viewer;
    QString file;
};

TEST_F(ViewerTest, ShowsAFileAndClearsIt) {
    EXPECT_FALSE(viewer.ImageDisplayed());
    viewer.SetImage(file);
    EXPECT_TRUE(viewer.Display());
    EXPECT_TRUE(viewer.ImageDisplayed());
    EXPECT_EQ(viewer.Image(), file);
    EXPECT_EQ(viewer.ShownPicture().size(), QSize(80, 40));
    viewer.ClearDisplay();
    EXPECT_FALSE(viewer.ImageDisplayed());
    // With nothing displayed there is nothing to write, and Save says so instead of writing an
    // empty picture.
    EXPECT_FALSE(viewer.Save());

    viewer.SetImage(dir.filePath("missing.jpg"));
    EXPECT_FALSE(viewer.Display());
    EXPECT_FALSE(viewer.ImageDisplayed());
}

TEST_F(ViewerTest, FitPutsTheWholePictureInTheView) {
    // Set before a picture is there; Display applies it when the file is loaded.
    viewer.FitTo(0);
    viewer.SetImage(file);
    ASSERT_TRUE(viewer.Display());
    const QSize view = viewer.viewport()->size();
    // Zoom is in percent. In a view of roughly 220 x 160 the width allows 220 / 80 = 2.75 and the
    // height 160 / 40 = 4, so the smaller factor, that of the width, decides.
    const double f = viewer.Zoom() / 100.0;
    EXPECT_LE(80 * f, view.width() + 0.5);
    EXPECT_LE(40 * f, view.height() + 0.5);
    EXPECT_NEAR(80 * f, view.width(), 1.0); // the wide picture fills the width
    EXPECT_EQ(viewer.horizontalScrollBar()->maximum(), 0);

    // Fit again once shown, after zooming in.
    viewer.SetZoom(500);
    viewer.Refresh();
    viewer.FitTo(0);
    EXPECT_NEAR(80 * viewer.Zoom() / 100.0, view.width(), 1.0);
}

TEST_F(ViewerTest, ZoomTakesEffectOnRefreshAndTheScrollPositionsFollowIt) {
    viewer.SetImage(file);
    viewer.SetZoom(100);
    ASSERT_TRUE(viewer.Display());
    EXPECT_EQ(viewer.horizontalScrollBar()->maximum(), 0);
    viewer.SetZoom(1000); // 800 x 400 pixels
    // The new value can be read back at once, before Refresh brings it to the picture and the
    // scroll bars.
    EXPECT_FLOAT_EQ(viewer.Zoom(), 1000.0f);
    viewer.Refresh();
    const QSize view = viewer.viewport()->size();
    // The furthest position is the part of the picture that does not fit: 800 or 400 pixels less
    // the view.
    EXPECT_EQ(viewer.horizontalScrollBar()->maximum(), 800 - view.width());
    EXPECT_EQ(viewer.verticalScrollBar()->maximum(), 400 - view.height());
    viewer.SetScrollPositionX(120);
    viewer.SetScrollPositionY(30);
    EXPECT_EQ(viewer.ScrollPositionX(), 120);
    EXPECT_EQ(viewer.ScrollPositionY(), 30);
    // Positions outside the range are moved to its nearest end, not refused.
    viewer.SetScrollPositionX(100000);
    EXPECT_EQ(viewer.ScrollPositionX(), 800 - view.width());
    viewer.SetScrollPositionX(-5);
    EXPECT_EQ(viewer.ScrollPositionX(), 0);
}

TEST_F(ViewerTest, RotationsTurnTheirWayAndSaveWritesWhatIsShown) {
    struct Case {
        const char* name;
        void (TImgEdit::*rotate)();
        // Both points lie in the turned picture of 40 x 80, one in the upper and one in the lower
        // half.
        QPoint redAt;
        QPoint blueAt;
    };
    // A clockwise turn brings the left (red) half to the top, a counter-clockwise one to the bottom.
    const Case cases[] = {
        {"right", &TImgEdit::RotateRight, QPoint(20, 10), QPoint(20, 70)},
        {"left", &TImgEdit::RotateLeft, QPoint(20, 70), QPoint(20, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Save overwrites the file shown, so the second case needs a fresh, unturned one of its
        // own.
        const QString target = writeHalves(dir.filePath(QStringLiteral("%1.jpg").arg(c.name)));
        viewer.SetImage(target);
        ASSERT_TRUE(viewer.Display());
        (viewer.*c.rotate)();
        EXPECT_EQ(viewer.ShownPicture().size(), QSize(40, 80));
        EXPECT_TRUE(reddish(viewer.ShownPicture().pixel(c.redAt)));
        ASSERT_TRUE(viewer.Save());
        // Read back from disk, so this checks the file and not the viewer's memory.
        const QImage saved(target);
        ASSERT_EQ(saved.size(), QSize(40, 80));
        EXPECT_TRUE(reddish(saved.pixel(c.redAt)));
        EXPECT_FALSE(reddish(saved.pixel(c.blueAt)));
    }
}

TEST_F(ViewerTest, SaveAsLeavesTheShownFileAndShowsTheCopy) {
    const QString imported = writeHalves(dir.filePath("imported.png"), "PNG");
    viewer.SetImage(imported);
    ASSERT_TRUE(viewer.Display());
    viewer.RotateRight();
    const QString copy = dir.filePath("copy.jpg");
    ASSERT_TRUE(viewer.SaveAs(copy));
    EXPECT_EQ(viewer.Image(), copy);
    // The turn went into the copy; the imported file keeps its 80 x 40.
    EXPECT_EQ(QImage(imported).size(), QSize(80, 40));
    EXPECT_EQ(QImage(copy).size(), QSize(40, 80));

    // A copy that cannot be written keeps the file shown.
    EXPECT_FALSE(viewer.SaveAs(dir.filePath("no/such/folder/x.jpg")));
    EXPECT_EQ(viewer.Image(), copy);
}

TEST_F(ViewerTest, MouseEventsReachTheWindowAndThePointerFollowsItsValue) {
    viewer.SetImage(file);
    ASSERT_TRUE(viewer.Display());
    // The spies must exist before the events are sent, since a spy records nothing from before.
    QSignalSpy down(&viewer, &TImgEdit::MouseDown);
    QSignalSpy move(&viewer, &TImgEdit::MouseMove);
    QSignalSpy up(&viewer, &TImgEdit::MouseUp);
    QTest::mousePress(viewer.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
    QTest::mouseMove(viewer.viewport(), QPoint(35, 42));
    QTest::mouseRelease(viewer.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 44));
    ASSERT_EQ(down.count(), 1);
    // x and y are arguments 2 and 3 of MouseDown and MouseUp, but 1 and 2 of MouseMove.
    EXPECT_EQ(down.at(0).at(2).toInt(), 30);
    EXPECT_EQ(down.at(0).at(3).toInt(), 40);
    // More than one move may arrive, so the last one is checked.
    ASSERT_GE(move.count(), 1);
    EXPECT_EQ(move.last().at(1).toInt(), 35);
    EXPECT_EQ(move.last().at(2).toInt(), 42);
    ASSERT_EQ(up.count(), 1);
    EXPECT_EQ(up.at(0).at(2).toInt(), 40);

    viewer.SetMousePointer(23);
    EXPECT_EQ(viewer.MousePointer(), 23);
    // The numbers stand for Qt cursor shapes, 23 for the closed hand and 1 for the arrow, and the
    // cursor is set on the viewport, where the picture is.
    EXPECT_EQ(viewer.viewport()->cursor().shape(), Qt::ClosedHandCursor);
    viewer.SetMousePointer(1);
    EXPECT_EQ(viewer.viewport()->cursor().shape(), Qt::ArrowCursor);
}

} // namespace
