/*
 * Runs the camera window against a simulated camera and looks at the file it leaves behind. A
 * helper connects, hands the window its target file and the caller's button, and shows it modally,
 * while a handler registered beforehand presses a button in it. The tests then compare the modal
 * result, the picture on disk and the state of the caller's button. Because the modal call blocks,
 * the handler has to be in place before the helper is called.
 */
#include "TestCamera.h"
#include "TestHost.h"
#include "dialogs/Form_Camera.h"
#include "forms/Failure.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Opens the camera window the way the scan window does: connect, set the fields, Init, show.
// Returns the modal result, or -1 when the camera could not connect.
int photograph(TestHost& host, const QString& target, QPushButton& action) {
    // Held until the function returns, so that it spans every use of frmCamera below.
    const auto scope = CreateForm(frmCamera, nullptr);
    TvqCamera& camera = frmCamera->Camera();
    try {
        // Throws EFail without a camera. The return comes before ActionButton is set, so the
        // caller's button stays enabled.
        camera.DoConnect(nullptr);
    } catch (const EFail&) {
        return -1;
    }
    camera.AppDir = host.folder();
    camera.FileName = target;
    camera.ActionButton = &action;
    camera.NextControl = frmCamera->ui().btnTakePhoto;
    camera.CameraForm = frmCamera;
    camera.Init();
    EXPECT_FALSE(action.isEnabled());
    return frmCamera->ShowModal();
}

TEST(CameraWindow, APhotographIsWrittenAsJpegAndOnlyThenTheWindowGivesOne) {
    struct Case {
        const char* name;
        bool present;
        const char* button; // what the user presses; nullptr: the window is not shown
        int result;
        bool written;
    };
    const Case cases[] = {
        {"photograph", true, "btnTakePhoto", 1, true},
        {"closed without a photograph", true, "btnClose", 2, false},
        {"no camera", false, nullptr, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost host;
        TestCamera camera(c.present, QColor(200, 30, 30));
        const QString target = host.path("Scan\\photo1.jpg");
        if (c.button) {
            const QString button = QString::fromLatin1(c.button);
            // The handler returns 2, yet a photograph gives 1: the click itself has already
            // settled the result.
            host.user().expectForm("frmCamera", [button](QDialog& form) {
                form.findChild<QPushButton*>(button)->click();
                return 2;
            });
        }
        QPushButton action;
        EXPECT_EQ(photograph(host, target, action), c.result);
        EXPECT_EQ(QFileInfo::exists(target), c.written);
        if (c.written) {
            QImageReader reader(target);
            EXPECT_EQ(reader.format(), "jpeg");
            const QImage picture = reader.read();
            EXPECT_EQ(picture.size(), QSize(64, 48));
            // The camera shows red 200; 150 leaves room for JPEG loss.
            EXPECT_GT(qRed(picture.pixel(10, 10)), 150);
        }
        // The camera is let go and the scan window's button is back, whatever happened.
        EXPECT_TRUE(action.isEnabled());
        // Also holds without a camera, as 0 and 0.
        EXPECT_EQ(camera.stopped, camera.started);
        EXPECT_TRUE(host.user().messages().empty());
    }
}

TEST(CameraWindow, APhotographReplacesAnEarlierOneOfTheSamePage) {
    TestHost host;
    const QString target = host.path("Scan\\photo1.jpg");
    for (const QColor colour : {QColor(Qt::red), QColor(Qt::blue)}) {
        TestCamera camera(true, colour);
        host.user().expectForm("frmCamera", [](QDialog& form) {
            form.findChild<QPushButton*>("btnTakePhoto")->click();
            return 2;
        });
        QPushButton action;
        ASSERT_EQ(photograph(host, target, action), 1);
    }
    const QImage picture(target);
    // A red picture left from the first round would fail both checks.
    EXPECT_GT(qBlue(picture.pixel(10, 10)), 150);
    EXPECT_LT(qRed(picture.pixel(10, 10)), 80);
}

} // namespace
