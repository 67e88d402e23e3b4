/*
 * Checks capturing and page handling in the scan window: scanner, camera and file import,
 * recording a picture on a page, adding, deleting and turning pages, zoom, rotation and panning.
 * The Capture fixture opens the window over a drawn-up registration with a fixed clock, and
 * givePages then sets the current material and its pages directly, so a test can start from chosen
 * states. A capture writes the path, the content name and the new state to the page shown, and
 * moves the material's state with it. Pictures come from three folders, pics for local files, the
 * download folder for stored pages and Scan for captured or turned ones, so a file name tells
 * where a picture came from.
 */
#include "MaterialFixture.h"
#include "TestCamera.h"
#include "config/TpcPublicflag.h"
#include "devices/TImgEdit.h"
#include "dialogs/Form_Scan.h"
#include "materials/upcBwclApply.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

const QString kRegistrationType = "TASSUREDRIGHT";
// The fixture's clock written as year to millisecond: 2024-01-31 09:45:12.345 becomes
// 20240131094512345. It is expected in front of the file name in the content name of a recorded
// page.
const QString kStamp = "20240131094512345";

// SANE reads its configuration folder once per process: set it before any scanner is asked.
QTemporaryDir& saneDir() {
    // A function-local static is created on first use, so the initialiser below can rely on it
    // during start-up. The folder lasts until the process ends, as the environment variable keeps
    // pointing to it.
    static QTemporaryDir dir;
    return dir;
}
// The initialiser runs before the tests start, which puts the variable in place ahead of the first
// scanner call.
const bool kSaneSet = [] {
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(saneDir().path()));
    return true;
}();

void writeText(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// The test scanner of SANE with extra settings, or no scanner at all.
void configureScanner(bool present, const QByteArray& settings = {}) {
    // dll.conf lists the SANE backends to load: the one line "test" gives the simulated scanner,
    // an empty file leaves no device at all.
    writeText(saneDir().path() + "/dll.conf", present ? "test\n" : "");
    // One device at a low resolution and with a small area keeps scans quick. The settings of a
    // test are appended as further lines, so each must end with a line break.
    writeText(saneDir().path() + "/test.conf",
              "number_of_devices 1\nresolution 50.0\nbr_x 40.0\nbr_y 30.0\n" + settings);
}

// A JPEG whose left half is red and right half blue.
void writePicture(const QString& path, QSize size = QSize(40, 20)) {
    // Callers write to pics and to the download folder without creating them, and saving an image
    // does not make missing folders.
    QDir().mkpath(QFileInfo(path).path());
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // Two different halves make the direction of a turn visible; a picture in one colour would
    // look the same turned left or right.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 2; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    ASSERT_TRUE(image.save(path, "JPG"));
}

// JPEG does not keep colours exactly, so a pixel counts as red within a margin instead of matching
// 255, 0, 0.
bool reddish(QRgb p) {
    return qRed(p) > 150 && qBlue(p) < 100;
}

QByteArray readAll(const QString& path) {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// The scan window over a drawn-up registration, its first material current. Each test gives that
// material the pages it needs.
class Capture : public ::testing::Test {
protected:
    // Members are initialised in the order of declaration, and the applications are drawn up in
    // this host, so it has to stay above them.
    TestHost host;
    Applications a = drawUp(host);

    // Each call builds a new controller and window over the same host. State that shows up again
    // in a second call has therefore been stored outside both.
    void open(const std::function<void(TpcBwclApply&, Tfrmscan&)>& drive) {
        TpcBwclApply controller;
        host.bind(controller);
        controller.RequestType = kRegistrationType;
        controller.RequestSN = a.registration;
        // A fixed time makes the content names predictable; with the real clock their stamp would
        // differ on each run.
        controller.Clock = [] { return QDateTime(QDate(2024, 1, 31), QTime(9, 45, 12, 345)); };
        host.user().expectForm("frmscan", [&](QDialog& d) {
            drive(controller, static_cast<Tfrmscan&>(d));
            return 2;
        });
        controller.ShowDatumScan();
    }

    QString pic(const QString& name) const { return host.folder() + "/pics/" + name; }

    // Pages of the current material by state: "Store" pages get a downloaded picture named
    // s<n>.jpg, "Add" and "Update" pages a local picture p<n>.jpg ("Add-" one without picture).
    void givePages(TpcBwclApply& c, const QString& materialState, const QStringList& states) {
        // Pages are appended to those already present, so a test that calls this in a loop has to
        // clear the list first.
        TBwcl& m = *c.CurBwcl;
        m.Set("ScanState", materialState);
        // The running number counts deleted pages too, so a file's number is the page's place in
        // the list: {"Add", "Store"} gives p1.jpg and s2.jpg. The second counter leaves Del and
        // Dispose out and becomes YS.
        int n = 0;
        int shown = 0;
        for (const QString& s : states) {
            ++n;
            TBLOBOBJ* page = m.GetBlobObjList().Add();
            const QString state = s == "Add-" ? "Add" : s;
            page->Set("PageState", state);
            if (state == "Store" || state == "Read" || state == "Keep") {
                const QString name = QString("s%1.jpg").arg(n);
                page->Set("CONTENTNAME", name);
                writePicture(c.DownloadDir + name);
                page->Set("LocalFile", c.DownloadDir + name);
            } else if (s == "Add" || s == "Update") {
                // Decided by the word passed in and not by the state, because "Add-" also becomes
                // state Add but must stay without a file.
                writePicture(pic(QString("p%1.jpg").arg(n)));
                page->Set("LocalFile", pic(QString("p%1.jpg").arg(n)));
            }
            shown += (state == "Del" || state == "Dispose") ? 0 : 1;
        }
        m.Set("YS", shown);
        c.CurPage = shown > 0 ? 1 : 0;
        // The pages were set behind the window's back, so labels, buttons and picture have to be
        // refreshed by hand, after YS and CurPage are right.
        c.FillPageInfo();
        c.FillPicture();
    }
};

// The bare name is enough to tell p, s and placeholder pictures apart, whatever folder they lie
// in.
QString shownFile(const Tfrmscan& form) {
    return QFileInfo(form.ui().imgEdit->Image()).fileName();
}

// Lists deleted pages too, so the position in the result is the place in the list and not the
// visible page number.
QStringList pageStates(const TpcBwclApply& c) {
    QStringList out;
    for (const TBLOBOBJ* p : c.CurBwcl->GetBlobObjList().All())
        out << p->AsString("PageState");
    return out;
}

} // namespace

// Runs a good scan, a jammed one and one without a scanner in turn; the page states after the
// first must survive the other two.
TEST_F(Capture, ScansOntoTheShownPageThroughTheTestScannerAndAlwaysClosesIt) {
    open([&](TpcBwclApply& c, Tfrmscan& form) {
        givePages(c, "原有", {"Store", "Store"});
        // A typed name never reaches the path.
        c.CurBwcl->Set("BWCLMC", "../X/1");
        const Ui::Tfrmscan& u = form.ui();
        u.btnNextPage->click();
        u.rbScan->click();
        EXPECT_EQ(u.btnAction->text(), "启动扫描");

        // The configuration is written before the click, since the scanner is opened while the
        // click is handled.
        configureScanner(true, "mode Gray\ndepth 8\ntest-picture \"Solid black\"\n");
        u.btnAction->click();
        // The last number follows the page shown: _1_2 for the second page here, _1_1 for the
        // first page in the camera test.
        const QString file = host.folder() + "/Scan/" + a.registration + "_1_2.jpg";
        EXPECT_TRUE(QFileInfo(file).isFile());
        const TBLOBOBJ* page = c.CurrentPage();
        EXPECT_EQ(page->AsString("LocalFile"), file);
        // For this request that is 20240131094512345-301_1_2.jpg, the stamp followed directly by
        // the scanned file's name.
        EXPECT_EQ(page->AsString("CONTENTNAME"), kStamp + QFileInfo(file).fileName());
        EXPECT_EQ(pageStates(c), QStringList({"Store", "Update"}));
        EXPECT_EQ(c.CurBwcl->AsString("ScanState"), "修改");
        EXPECT_EQ(u.imgEdit->Image(), file);
        EXPECT_TRUE(u.imgEdit->ImageDisplayed());
        EXPECT_FALSE(form.Scanner().IsOpen());
        EXPECT_TRUE(host.user().messages().empty());

        // A jammed scan changes nothing and says nothing.
        u.btnPrePage->click();
        configureScanner(true, "read-status-code \"SANE_STATUS_JAMMED\"\n");
        u.btnAction->click();
        EXPECT_EQ(pageStates(c), QStringList({"Store", "Update"}));
        EXPECT_EQ(c.CurrentPage()->AsString("CONTENTNAME"), "s1.jpg");
        EXPECT_FALSE(form.Scanner().IsOpen());
        EXPECT_TRUE(host.user().messages().empty());

        configureScanner(false);
        u.btnAction->click();
        // The jam gave no message, so exactly one proves that it comes from the missing scanner.
        // Its kind is "error", while the window's refusals have the kind "提示".
        ASSERT_EQ(host.user().messages().size(), 1u);
        EXPECT_EQ(host.user().lastMessage().title, "扫描");
        EXPECT_EQ(host.user().lastMessage().text, "扫描仪未准备好");
        EXPECT_EQ(host.user().lastMessage().kind, "error");
        EXPECT_EQ(pageStates(c), QStringList({"Store", "Update"}));
    });
}

// Both ways of capturing end in the same page fields; they differ in the file, since an import
// keeps the path of the chosen file and a photograph is written to the Scan folder. Cancelling,
// closing the camera window or having no camera leaves page and material untouched, without a
// message.
TEST_F(Capture, ImportAndCameraPutAPictureOnThePageOrChangeNothing) {
    struct Case {
        const char* name;
        bool import;
        bool cameraPresent;
        const char* cameraButton; // nullptr: the camera window never shows
        bool taken;
    };
    const Case cases[] = {
        {"import", true, false, nullptr, true},
        {"import cancelled", true, false, nullptr, false},
        {"photograph", false, true, "btnTakePhoto", true},
        {"camera window closed", false, true, "btnClose", false},
        {"no camera", false, false, nullptr, false},
    };
    writePicture(pic("chosen.jpg"));
    open([&](TpcBwclApply& c, Tfrmscan& form) {
        const Ui::Tfrmscan& u = form.ui();
        for (const Case& cs : cases) {
            SCOPED_TRACE(cs.name);
            // The same material serves all cases, and givePages appends, so the page of the
            // previous case has to go.
            c.CurBwcl->GetBlobObjList().Clear();
            givePages(c, "原有", {"Store"});
            host.user().clearMessages();
            // Created anew for each case, so a camera from one case is gone before the next
            // begins.
            TestCamera camera(cs.cameraPresent);
            QString expected;
            if (cs.import) {
                u.rbImport->click();
                // An empty path stands for a file dialog that was cancelled.
                host.user().expectFile(cs.taken ? pic("chosen.jpg") : QString());
                u.btnAction->click();
                expected = pic("chosen.jpg");
            } else {
                // With no camera the window is not expected, so no handler is registered for it.
                if (cs.cameraButton) {
                    const QString button = cs.cameraButton;
                    host.user().expectForm("frmCamera", [button](QDialog& d) {
                        d.findChild<QPushButton*>(button)->click();
                        return 2;
                    });
                }
                u.btnCamera->click();
                expected = host.folder() + "/Scan/" + a.registration + "_1_1.jpg";
            }
            const TBLOBOBJ* page = c.CurrentPage();
            EXPECT_TRUE(host.user().messages().empty());
            if (cs.taken) {
                EXPECT_EQ(page->AsString("LocalFile"), expected);
                EXPECT_EQ(page->AsString("CONTENTNAME"), kStamp + QFileInfo(expected).fileName());
                EXPECT_EQ(page->AsString("PageState"), "Update");
                EXPECT_EQ(c.CurBwcl->AsString("ScanState"), "修改");
                EXPECT_EQ(u.imgEdit->Image(), expected);
                EXPECT_TRUE(QFileInfo(expected).isFile());
            } else {
                EXPECT_EQ(page->AsString("CONTENTNAME"), "s1.jpg");
                EXPECT_EQ(page->AsString("PageState"), "Store");
                EXPECT_EQ(c.CurBwcl->AsString("ScanState"), "原有");
                EXPECT_EQ(shownFile(form), "s1.jpg");
            }
        }
    });
}

// Calls the save-path button on one page per case and checks PathSaved, the message and both
// states. Read-only materials, an empty material name and a missing file are each refused with
// their own text.
TEST_F(Capture, RecordingIsRefusedWithoutMaterialPictureOrRight) {
    struct Case {
        const char* name;
        const char* materialName;
        const char* materialState;
        bool fileOnDisk;
        const char* message; // "" when recorded
        const char* pageState;
        const char* materialAfter;
    };
    // The material's state moves even when the name or the file is then refused: 原有 becomes 修改 and
    // 取消 becomes 增加, while the page stays Add with an empty content name. A read-only material is
    // refused before its state changes.
    const Case cases[] = {
        {"recorded", "房屋登记申请书", "原有", true, "", "Update", "修改"},
        {"no material chosen", "", "原有", true, "请先选择材料！", "Add", "修改"},
        {"file gone", "房屋登记申请书", "取消", false, "路径保存失败/请先浏览图片！", "Add", "增加"},
        {"read only", "房屋登记申请书", "读取", true, "该材料不能修改！", "Add", "读取"},
        {"kept", "房屋登记申请书", "保留", true, "该材料不能修改！", "Add", "保留"},
    };
    open([&](TpcBwclApply& c, Tfrmscan& form) {
        for (const Case& cs : cases) {
            SCOPED_TRACE(cs.name);
            c.CurBwcl->GetBlobObjList().Clear();
            givePages(c, cs.materialState, {"Add"});
            c.CurBwcl->Set("BWCLMC", QString(cs.materialName));
            TBLOBOBJ* page = c.CurrentPage();
            // Given as Add to have the local picture p1.jpg and an empty content name, then
            // switched to Store, so the case shows both the new name and the move to Update.
            if (QString(cs.name) == "recorded")
                page->Set("PageState", "Store");
            // The page still names the file after it is removed, so the refusal depends on the
            // disk and not on an empty path.
            if (!cs.fileOnDisk)
                QFile::remove(page->AsString("LocalFile"));
            host.user().clearMessages();
            form.ui().btnSavePath->click();
            // PathSaved has to be set both ways by each click, as one controller serves the whole
            // loop and a value left from "recorded" would otherwise show in the next case.
            EXPECT_EQ(c.PathSaved, QString(cs.message).isEmpty());
            if (QString(cs.message).isEmpty()) {
                EXPECT_TRUE(host.user().messages().empty());
                EXPECT_EQ(page->AsString("CONTENTNAME"), kStamp + "p1.jpg");
            } else {
                ASSERT_EQ(host.user().messages().size(), 1u);
                EXPECT_EQ(host.user().lastMessage().title, "材料扫描提示");
                EXPECT_EQ(host.user().lastMessage().text, cs.message);
                EXPECT_EQ(host.user().lastMessage().kind, "提示");
                EXPECT_EQ(page->AsString("CONTENTNAME"), "");
            }
            EXPECT_EQ(page->AsString("PageState"), cs.pageState);
            EXPECT_EQ(c.CurBwcl->AsString("ScanState"), cs.materialAfter);
        }
    });
}

// A new page goes to the end, becomes the page shown and raises YS from 2 to 3. It shows the
// placeholder nopic.jpg, while its own path stays empty so that the placeholder is not taken for a
// picture of the page.
TEST_F(Capture, AnAddedPageHasNoPictureAndNeedsAMaterial) {
    open([&](TpcBwclApply& c, Tfrmscan& form) {
        const Ui::Tfrmscan& u = form.ui();
        givePages(c, "原有", {"Store", "Store"});
        u.btnAddPage->click();
        EXPECT_EQ(c.CurBwcl->AsInteger("YS"), 3);
        EXPECT_EQ(u.lblPageNo->text(), "3");
        EXPECT_EQ(u.lblPageCount->text(), "3");
        EXPECT_EQ(shownFile(form), "nopic.jpg");
        EXPECT_TRUE(u.btnPrePage->isEnabled());
        EXPECT_FALSE(u.btnNextPage->isEnabled());
        const TBLOBOBJ* added = c.CurrentPage();
        EXPECT_EQ(added->AsString("PageState"), "Add");
        EXPECT_EQ(added->AsString("LocalFile"), "");
        EXPECT_EQ(added->AsString("CONTENTNAME"), "");
        EXPECT_EQ(c.CurBwcl->AsString("ScanState"), "修改");
        EXPECT_TRUE(host.user().messages().empty());

        // An empty name stands for no chosen material. The refusal must come before anything is
        // added, so both YS and the length of the list are checked.
        c.CurBwcl->Set("BWCLMC", QString());
        u.btnAddPage->click();
        EXPECT_EQ(host.user().lastMessage().text, "请先选择材料！");
        EXPECT_EQ(c.CurBwcl->AsInteger("YS"), 3);
        EXPECT_EQ(c.CurBwcl->GetBlobObjList().Count(), 3);
    });
}

// The click on a mode button stores the choice as a client value, and the second window, with a
// controller of its own, starts from it. Import is the mode when nothing has been stored.
TEST_F(Capture, TheWindowOpensInTheModeLastChosen) {
    open([&](TpcBwclApply&, Tfrmscan& form) {
        EXPECT_TRUE(form.ui().rbImport->isChecked());
        EXPECT_EQ(form.ui().btnAction->text(), "导入图片");
        form.ui().rbCamera->click();
        EXPECT_EQ(form.ui().btnAction->text(), "数码拍摄");
    });
    EXPECT_EQ(TClientValues().Value("影像处理模式"), "拍摄模式");
    open([&](TpcBwclApply&, Tfrmscan& form) {
        EXPECT_TRUE(form.ui().rbCamera->isChecked());
        EXPECT_EQ(form.ui().btnAction->text(), "数码拍摄");
    });
}

TEST_F(Capture, ZoomMovesInFixedStepsBetweenItsLimits) {
    struct Case {
        const char* name;
        bool in;
        float from;
        std::vector<float> steps;
    };
    // Zooming in goes by 1 from 2 and by 10 from 20; from 60 and 65 it jumps to 100, and from 95
    // on it adds 50 up to 6550. So 55 gives 65, 100, 150. Zooming out takes 10 down to 50, then 1,
    // and stops at 2. A value below 2 is left alone by zooming in.
    const Case cases[] = {
        {"in from 55", true, 55, {65, 100, 150}}, {"in from 60", true, 60, {100}},
        {"in from 95", true, 95, {145}},          {"in at the cap", true, 6500, {6550, 6550}},
        {"in from 2", true, 2, {3, 4}},           {"in from 19", true, 19, {20, 30}},
        {"in below 2", true, 1.5f, {1.5f}},       {"out from 100", false, 100, {90, 80}},
        {"out from 60", false, 60, {50, 49}},     {"out at the floor", false, 3, {2, 2}},
    };
    open([&](TpcBwclApply&, Tfrmscan& form) {
        TImgEdit* viewer = form.ui().imgEdit;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            viewer->SetZoom(c.from);
            // Each step starts from the result of the click before it, so a list such as 6550,
            // 6550 also checks that the limit holds.
            for (float expected : c.steps) {
                (c.in ? form.ui().tbZoomIn : form.ui().tbZoomOut)->click();
                EXPECT_FLOAT_EQ(viewer->Zoom(), expected);
            }
        }
    });
}

// A turn of an imported picture is written to the Scan folder and the page is pointed there, so
// the user's own file keeps its bytes. A page without a picture has nothing to turn, and the
// shared placeholder must stay as it is.
TEST_F(Capture, RotationTurnsTheWayItSaysOnACopyAndNeverThePlaceholder) {
    writePicture(pic("chosen.jpg"));
    const QByteArray imported = readAll(pic("chosen.jpg"));
    const QByteArray placeholder = readAll(host.folder() + "/sys/nopic.jpg");
    open([&](TpcBwclApply& c, Tfrmscan& form) {
        const Ui::Tfrmscan& u = form.ui();
        givePages(c, "原有", {"Add-", "Store"});
        u.tbRotateLeft->click();
        EXPECT_EQ(readAll(host.folder() + "/sys/nopic.jpg"), placeholder);
        EXPECT_EQ(c.CurrentPage()->AsString("LocalFile"), "");

        struct Case {
            QToolButton* button;
            bool redOnTop;
        };
        // The red half lies on the left: a left turn brings it to the bottom, a right turn to the
        // top. The 40 by 20 picture becomes 20 by 40, so y 5 and y 34 lie well inside the two
        // halves.
        for (const Case& r : {Case{u.tbRotateLeft, false}, Case{u.tbRotateRight, true}}) {
            SCOPED_TRACE(r.button->objectName().toStdString());
            // Importing again inside the loop points the page back to the unturned file; otherwise
            // the second turn would merely undo the first.
            host.user().expectFile(pic("chosen.jpg"));
            u.btnAction->click();
            r.button->click();
            const QString copy = host.folder() + "/Scan/" + a.registration + "_1_1.jpg";
            EXPECT_EQ(c.CurrentPage()->AsString("LocalFile"), copy);
            EXPECT_EQ(readAll(pic("chosen.jpg")), imported);
            const QImage turned(copy);
            // Stops here on a wrong size, because reading pixels outside the image below would
            // give no meaningful colour.
            ASSERT_EQ(turned.size(), QSize(20, 40));
            EXPECT_EQ(reddish(turned.pixel(10, 5)), r.redOnTop);
            EXPECT_EQ(reddish(turned.pixel(10, 34)), !r.redOnTop);
            // Turning records nothing new on the page: it was Add after the import and stays Add.
            EXPECT_EQ(c.CurrentPage()->AsString("PageState"), "Add");
        }
        // A stored page turns in its downloaded copy and stays stored.
        u.btnNextPage->click();
        u.tbRotateRight->click();
        EXPECT_EQ(QImage(c.DownloadDir + "s2.jpg").size(), QSize(20, 40));
        EXPECT_EQ(pageStates(c), QStringList({"Add", "Store"}));
    });
}

TEST_F(Capture, PanningFollowsEveryMove) {
    writePicture(pic("big.jpg"), QSize(2000, 2000));
    open([&](TpcBwclApply& c, Tfrmscan& form) {
        TImgEdit* viewer = form.ui().imgEdit;
        // A view far smaller than the 2000 by 2000 picture leaves room to scroll both ways, so the
        // positions below are not cut off at an edge.
        viewer->resize(200, 200);
        c.DisplayDrawing(pic("big.jpg"));
        viewer->SetZoom(100);
        viewer->Refresh();
        viewer->SetScrollPositionX(500);
        viewer->SetScrollPositionY(500);
        // The viewer's signals are emitted directly, which gives exact coordinates without real
        // mouse events.
        emit viewer->MouseDown(Qt::LeftButton, Qt::NoModifier, 50, 50);
        EXPECT_EQ(viewer->MousePointer(), 23);
        emit viewer->MouseMove(Qt::NoModifier, 45, 50);
        // The picture follows the mouse, so moving left raises the position: from 50 to 45 gives
        // 500 + 5 = 505, then to 40 gives 510. Vertically 50 to 47 gives 503.
        EXPECT_EQ(viewer->ScrollPositionX(), 505);
        emit viewer->MouseMove(Qt::NoModifier, 40, 47);
        EXPECT_EQ(viewer->ScrollPositionX(), 510);
        EXPECT_EQ(viewer->ScrollPositionY(), 503);
        emit viewer->MouseUp(Qt::LeftButton, Qt::NoModifier, 40, 47);
        EXPECT_EQ(viewer->MousePointer(), 1);
        // With the button released this move must do nothing; a drag still going on would have
        // shifted the position by a further 40.
        emit viewer->MouseMove(Qt::NoModifier, 0, 0);
        EXPECT_EQ(viewer->ScrollPositionX(), 510);
    });
}

// Deleting marks the page, lowers YS and shows the page before it, or the new first page when the
// first was deleted. Read-only materials and materials without pages are refused and stay as they
// were.
TEST_F(Capture, DeletingAPageMovesItsStateAndThePageShown) {
    struct Case {
        const char* name;
        const char* material;
        QStringList pages;
        int onPage;
        QStringList after;
        int curPage;
        int ys;
        const char* shown;
        const char* message;
    };
    // In "after a deleted one" the visible page 2 is the third entry, since the first is already
    // Del. Deleting it leaves the Update page as page 1 of 1, showing p2.jpg. A new page ends as
    // Dispose, a stored one as Del.
    const Case cases[] = {
        {"middle of three",
         "原有",
         {"Store", "Store", "Store"},
         2,
         {"Store", "Del", "Store"},
         1,
         2,
         "s1.jpg",
         ""},
        {"the only page", "原有", {"Store"}, 1, {"Del"}, 0, 0, "nopic.jpg", ""},
        {"a new first page", "增加", {"Add", "Store"}, 1, {"Dispose", "Store"}, 1, 1, "s2.jpg", ""},
        {"after a deleted one",
         "原有",
         {"Del", "Update", "Store"},
         2,
         {"Del", "Update", "Del"},
         1,
         1,
         "p2.jpg",
         ""},
        {"read only", "读取", {"Store"}, 1, {"Store"}, 1, 1, "s1.jpg", "该材料不能修改！"},
        {"no pages", "原有", {}, 0, {}, 0, 0, "nopic.jpg", "本材料还没有扫描页！"},
    };
    open([&](TpcBwclApply& c, Tfrmscan& form) {
        const Ui::Tfrmscan& u = form.ui();
        for (const Case& cs : cases) {
            SCOPED_TRACE(cs.name);
            c.CurBwcl->GetBlobObjList().Clear();
            givePages(c, cs.material, cs.pages);
            // givePages stands on page 1, so reaching page n takes n - 1 clicks, and none for a
            // case that starts on page 0.
            for (int i = 1; i < cs.onPage; ++i)
                u.btnNextPage->click();
            host.user().clearMessages();
            if (u.btnDelPage->isEnabled())
                u.btnDelPage->click();
            else
                c.DoDelPage(); // the window offers no delete here; the handler still refuses
            EXPECT_EQ(pageStates(c), cs.after);
            EXPECT_EQ(c.CurPage, cs.curPage);
            EXPECT_EQ(c.CurBwcl->AsInteger("YS"), cs.ys);
            EXPECT_EQ(shownFile(form), cs.shown);
            if (QString(cs.message).isEmpty()) {
                EXPECT_TRUE(host.user().messages().empty());
                EXPECT_EQ(u.lblPageNo->text(), QString::number(cs.curPage));
                EXPECT_EQ(u.lblPageCount->text(), QString::number(cs.ys));
                // The button must go off together with the last visible page, when both page
                // number and count are 0.
                EXPECT_EQ(u.btnDelPage->isEnabled(), cs.curPage > 0);
            } else {
                EXPECT_EQ(host.user().lastMessage().text, cs.message);
            }
        }
    });
}

// The visible number and the place in the list differ after a deletion. With page 2 of 3 deleted,
// the next page is number 2 but list entry 2 counted from 0; a capture that took the number minus
// one would hit the deleted entry.
TEST_F(Capture, ACaptureAfterADeletionLandsOnThePageShown) {
    writePicture(pic("chosen.jpg"));
    open([&](TpcBwclApply& c, Tfrmscan& form) {
        const Ui::Tfrmscan& u = form.ui();
        givePages(c, "原有", {"Store", "Store", "Store"});
        u.btnNextPage->click();
        u.btnDelPage->click();
        u.btnNextPage->click();
        EXPECT_EQ(shownFile(form), "s3.jpg");
        host.user().expectFile(pic("chosen.jpg"));
        u.btnAction->click();
        EXPECT_EQ(pageStates(c), QStringList({"Store", "Del", "Update"}));
        EXPECT_EQ(c.CurBwcl->GetBlobObjList().All().at(2)->AsString("LocalFile"), pic("chosen.jpg"));
        // The deleted page had s2.jpg as its file, so the empty path shows that deletion drops it
        // and that the import did not write there.
        EXPECT_EQ(c.CurBwcl->GetBlobObjList().All().at(1)->AsString("LocalFile"), "");
    });
}

TEST_F(Capture, EachPageStateShowsItsPictureAndPagingStopsAtTheEnds) {
    open([&](TpcBwclApply& c, Tfrmscan& form) {
        const Ui::Tfrmscan& u = form.ui();
        givePages(c, "原有", {"Add", "Add-", "Update", "Store", "Read", "Keep", "Store"});
        // The page still names this file, so the last entry checks that a stored page whose file
        // is gone falls back to the placeholder without a message.
        QFile::remove(c.DownloadDir + "s7.jpg");
        QStringList shown{shownFile(form)};
        for (int i = 1; i < 7; ++i) {
            u.btnNextPage->click();
            shown << shownFile(form);
        }
        EXPECT_EQ(shown,
                  QStringList({"p1.jpg", "nopic.jpg", "p3.jpg", "s4.jpg", "s5.jpg", "s6.jpg", "nopic.jpg"}));
        EXPECT_TRUE(host.user().messages().empty());
        EXPECT_FALSE(u.btnNextPage->isEnabled());
        // The button is disabled on the last page and a click would do nothing, so the handler is
        // called directly to check its own limit.
        c.DoNextPage();
        EXPECT_EQ(host.user().lastMessage().text, "已经是最后一页了！");
        EXPECT_EQ(host.user().lastMessage().title, "材料扫描提示");
        EXPECT_EQ(c.CurPage, 7);
        for (int i = 1; i < 7; ++i)
            u.btnPrePage->click();
        EXPECT_EQ(shownFile(form), "p1.jpg");
        host.user().clearMessages();
        EXPECT_FALSE(u.btnPrePage->isEnabled());
        c.DoPrePage();
        EXPECT_EQ(host.user().lastMessage().text, "已经是第一页了！");
        EXPECT_EQ(c.CurPage, 1);
    });
}

// Clearing counts as a change of the page and not as a deletion: a stored page becomes Update,
// keeps its place and loses both path and content name, and the material moves from 原有 to 修改.
TEST_F(Capture, ClearingThePictureLeavesAPageToCaptureAgain) {
    open([&](TpcBwclApply& c, Tfrmscan& form) {
        givePages(c, "原有", {"Store"});
        form.ui().btnClearPicture->click();
        const TBLOBOBJ* page = c.CurrentPage();
        EXPECT_EQ(page->AsString("PageState"), "Update");
        EXPECT_EQ(page->AsString("LocalFile"), "");
        EXPECT_EQ(page->AsString("CONTENTNAME"), "");
        EXPECT_EQ(shownFile(form), "nopic.jpg");
        EXPECT_EQ(c.CurBwcl->AsString("ScanState"), "修改");
    });
}
