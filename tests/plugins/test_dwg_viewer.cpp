/*
 * Loads the drawing viewer as a shared library through TDllManager and checks both the loader's
 * rules and what the viewer puts on screen. The loader tests cover which folders and file names
 * are accepted, the key a library is kept under, and the reason ErrorString gives after a refusal.
 * The viewer tests fetch one entry function from the loaded library and call it with a UTF-8 path
 * and a parent widget. They judge the outcome by the returned 1 or 0, by the children found under
 * the parent, and by the colour of one pixel grabbed from the window.
 */
#include "TestHost.h"
#include "config/ProgramFolder.h"
#include "plugins/TDllManager.h"
#include "plugins/dwgview/DwgViewApi.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A failed ASSERT here leaves just this helper; the calling test goes on with the failure
// recorded. The file is closed when f goes out of scope, so the caller can read it at once.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The format is named outright, so the path may end in anything; one test saves a PNG under a
// ".dwg" name this way.
void writePng(const QString& path, const QColor& color, const QSize& size = QSize(60, 40)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(path, "PNG"));
}

const QByteArray kSvg = R"(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">
  <rect x="0" y="0" width="200" height="100" fill="#0000ff"/>
</svg>)";

// The floor-plan viewer's panel, shown so that it has a size.
struct Panel {
    // The window must be declared before the panel: members are built in that order, and the panel
    // takes the window as its parent, which also deletes it.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget* pnFHT = new QWidget(window.get());
    Panel() {
        window->resize(400, 300);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(pnFHT);
        window->show();
        QApplication::processEvents();
    }
    // An earlier drawing still parented to the panel would be listed too, so a size of 1 shows
    // that the new one replaced it.
    QList<QWidget*> shown() const {
        return pnFHT->findChildren<QWidget*>(kDwgViewerObjectName, Qt::FindDirectChildrenOnly);
    }
    // Gives an empty string unless the panel holds exactly one viewer and that viewer is a QLabel.
    QString message() const {
        const QList<QWidget*> s = shown();
        const auto* label = s.size() == 1 ? qobject_cast<const QLabel*>(s.first()) : nullptr;
        return label ? label->text() : QString();
    }
    // The colour in the middle of the drawing area (below the viewer's toolbar), else of the panel.
    QColor centre() {
        QApplication::processEvents();
        const QImage shot = window->grab().toImage();
        const auto* view = pnFHT->findChild<QAbstractScrollArea*>();
        const QWidget* area = view ? view->viewport() : pnFHT;
        // mapTo answers in logical pixels and the grab is in device pixels. At a ratio of 2 the
        // point (200, 150) is read at (400, 300).
        const QPoint middle = area->mapTo(window.get(), area->rect().center()) * shot.devicePixelRatio();
        return QColor(shot.pixel(middle));
    }
};

ShowLoadDwgFileFunc viewerEntry(TDllManager& dlls) {
    return dlls.GetFunc<ShowLoadDwgFileFunc>(kShowLoadDwgFileName, kDwgLibraryKey);
}

} // namespace

TEST(TDllManager, LoadsTheViewerFromTheApplicationFolderAndFreesIt) {
    TestHost host;
    TDllManager dlls;
    EXPECT_EQ(dlls.LoadDLLs(), 1) << dlls.ErrorString().toStdString();
    // The key is asked for in lower case here and in upper case below, since keys match in either.
    ASSERT_TRUE(dlls.IsLoaded("dwg"));
    EXPECT_EQ(QFileInfo(dlls.FileName("DWG")).absolutePath(), QCoreApplication::applicationDirPath());
    EXPECT_NE(viewerEntry(dlls), nullptr);

    // A function that is missing gives null and a reason naming it, and the library stays loaded.
    EXPECT_EQ(dlls.GetFunc("NO_SUCH_FUNCTION", "DWG"), nullptr);
    EXPECT_TRUE(dlls.ErrorString().contains("NO_SUCH_FUNCTION"));

    EXPECT_TRUE(dlls.FreeDll("DWG"));
    EXPECT_FALSE(dlls.IsLoaded("DWG"));
    EXPECT_EQ(viewerEntry(dlls), nullptr);
    EXPECT_TRUE(dlls.ErrorString().contains("no library is loaded under DWG"));
    EXPECT_FALSE(dlls.FreeDll("DWG"));
}

TEST(TDllManager, LoadsFromTheProgramFolderOnlyByItsOwnRules) {
    TestHost host;
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUORLITH_DWGVIEW_LIBRARY), host.folder() + "/vqDwgView.so"));
    TDllManager dlls;

    // As the floor-plan viewer asks for it: the program folder and the system's file name.
    ASSERT_TRUE(dlls.LoadDLL(ProgramFolder::root() + "\\vqDwgView.dll", "DWG"))
        << dlls.ErrorString().toStdString();
    // The request used a backslash and ".dll"; both were translated to this system's separator and
    // ending.
    EXPECT_EQ(dlls.FileName("DWG"), host.folder() + "/vqDwgView.so");
    // The same file again under its key is no new load.
    EXPECT_TRUE(dlls.LoadDLL(host.folder() + "/VQDWGVIEW.DLL", "dwg"));
    EXPECT_EQ(dlls.Keys(), QStringList({"DWG"}));

    struct Case {
        QString file;
        const char* why;
    };
    // The first three are refused for their place, before it matters whether a file is there. A
    // subfolder of the program folder counts as outside it as well.
    const Case cases[] = {
        {QDir::tempPath() + "/vqDwgView.dll", "not in the application folder or the program folder"},
        {host.folder() + "/sys/vqDwgView.dll", "not in the application folder or the program folder"},
        {"..\\vqDwgView.dll", "not in the application folder or the program folder"},
        {"missing.dll", "not found"},
        {"", "no library named"},
        {"lib*.dll", "not a library name"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(dlls.LoadDLL(c.file, "OTHER")) << c.file.toStdString();
        EXPECT_TRUE(dlls.ErrorString().contains(c.why)) << dlls.ErrorString().toStdString();
    }
    EXPECT_FALSE(dlls.IsLoaded("OTHER"));

    // A file that is no library is refused with the loader's reason.
    writeFile(host.folder() + "/broken.so", "not a shared object");
    // The name and the folder pass the rules and ".dll" becomes ".so", so the refusal comes from
    // loading the file itself.
    EXPECT_FALSE(dlls.LoadDLL("broken.dll", "BROKEN"));
    EXPECT_TRUE(dlls.ErrorString().contains("cannot load")) << dlls.ErrorString().toStdString();
}

TEST(DwgViewer, ShowsPicturesAndSvgAndReplacesWhatItShowed) {
    TestHost host;
    TDllManager dlls;
    ASSERT_TRUE(dlls.LoadDLL("vqDwgView.dll", "DWG")) << dlls.ErrorString().toStdString();
    const ShowLoadDwgFileFunc show = viewerEntry(dlls);
    ASSERT_NE(show, nullptr);
    // Declared after the library manager, so the window and the viewer in it are destroyed first.
    Panel panel;

    // The downloaded work file keeps the ".dwg" name whatever the drawing is.
    const QString work = host.path("DownLoadTmp\\tmpFormViewFHT.dwg");
    writePng(work, Qt::red);
    // toUtf8() makes a temporary that lives until the end of this statement, so the pointer is
    // good for the call alone.
    EXPECT_EQ(show(work.toUtf8().constData(), panel.pnFHT), 1);
    ASSERT_EQ(panel.shown().size(), 1);
    EXPECT_EQ(panel.centre(), QColor(Qt::red));

    // A picture larger than the panel is scaled to fit: its middle is still in the middle.
    QImage big(2000, 1500, QImage::Format_RGB32);
    big.fill(Qt::white);
    // The green square spans x 850 to 1149 and y 600 to 899, around the picture's middle at (1000,
    // 750). Drawn unscaled from its top left corner, the picture would show white in the middle of
    // a 400 by 300 panel.
    for (int y = 600; y < 900; ++y)
        for (int x = 850; x < 1150; ++x)
            big.setPixel(x, y, qRgb(0, 160, 0));
    ASSERT_TRUE(big.save(host.folder() + "/plan.jpg", "JPEG", 95));
    EXPECT_EQ(show((host.folder() + "/plan.jpg").toUtf8().constData(), panel.pnFHT), 1);
    ASSERT_EQ(panel.shown().size(), 1);
    const QColor middle = panel.centre();
    // JPEG changes colours slightly, so the green of (0, 160, 0) is checked by bounds and not for
    // equality.
    EXPECT_LT(middle.red(), 60);
    EXPECT_GT(middle.green(), 120);

    const QString svg = host.folder() + "/平面图.svg";
    writeFile(svg, kSvg);
    EXPECT_EQ(show(svg.toUtf8().constData(), panel.pnFHT), 1);
    ASSERT_EQ(panel.shown().size(), 1);
    EXPECT_EQ(panel.centre(), QColor(Qt::blue));
}

TEST(DwgViewer, ADrawingItCannotShowGivesAMessageInThePanel) {
    TestHost host;
    TDllManager dlls;
    ASSERT_TRUE(dlls.LoadDLL("vqDwgView.dll", "DWG"));
    const ShowLoadDwgFileFunc show = viewerEntry(dlls);
    ASSERT_NE(show, nullptr);
    Panel panel;

    const QString dir = host.folder();
    // The length 12 is given because the text holds zero bytes; without it the array would end
    // after "AC1032".
    writeFile(dir + "/real.dwg", QByteArray("AC1032\0\0\0\0\0\x01", 12) + QByteArray(200, '\x7f'));
    // A correct PNG signature followed by zeros: the file is recognised as a PNG but cannot be
    // decoded.
    writeFile(dir + "/broken.png", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, '\0'));
    writeFile(dir + "/broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect");
    writeFile(dir + "/empty.dwg", "");
    struct Case {
        QString file;
        const char* says;
    };
    const Case cases[] = {
        {dir + "/real.dwg", "图纸文件“real.dwg”是 DWG 格式"},
        {dir + "/broken.png", "无法显示图纸文件“broken.png”：文件已损坏"},
        {dir + "/broken.svg", "无法显示图纸文件“broken.svg”"},
        {dir + "/empty.dwg", "无法显示图纸文件“empty.dwg”"},
        {dir + "/absent.dwg", "找不到图纸文件“absent.dwg”"},
    };
    writePng(dir + "/ok.png", Qt::red);
    for (const Case& c : cases) {
        // Each call follows a drawing that was shown, which it replaces.
        ASSERT_EQ(show((dir + "/ok.png").toUtf8().constData(), panel.pnFHT), 1);
        EXPECT_EQ(show(c.file.toUtf8().constData(), panel.pnFHT), 0) << c.file.toStdString();
        EXPECT_TRUE(panel.message().startsWith(QString::fromUtf8(c.says))) << panel.message().toStdString();
        EXPECT_EQ(panel.shown().size(), 1);
        // Red here would mean that the earlier picture still covers the message.
        EXPECT_NE(panel.centre(), QColor(Qt::red));
    }
    EXPECT_EQ(show(nullptr, panel.pnFHT), 0);
    EXPECT_EQ(show("x", nullptr), 0);
}

TEST(DwgViewer, TheFloorPlanWindowsRoundOutlivesTheLibraryHandle) {
    // Show, free the library, then close the window: what the library made is destroyed after the
    // handle is gone, as when the viewer form frees the library on close.
    TestHost host;
    writePng(host.path("DownLoadTmp\\tmpFormViewFHT.dwg"), Qt::red);
    // Becomes null by itself when the widget is destroyed. It is declared outside the block so
    // that it can be read after the window has gone.
    QPointer<QWidget> viewer;
    {
        Panel panel;
        TDllManager dlls;
        dlls.LoadDLLs();
        // This test puts no copy of the library in the program folder, yet the request that names
        // that folder has to succeed.
        ASSERT_TRUE(dlls.LoadDLL(ProgramFolder::root() + "\\vqDwgView.dll", "DWG"));
        const ShowLoadDwgFileFunc show = viewerEntry(dlls);
        ASSERT_NE(show, nullptr);
        ASSERT_EQ(show(host.path("DownLoadTmp\\tmpFormViewFHT.dwg").toUtf8().constData(), panel.pnFHT), 1);
        // value(0) gives null for an empty list, where first() would not be allowed.
        viewer = panel.shown().value(0);
        ASSERT_TRUE(dlls.FreeDll("DWG"));
        ASSERT_FALSE(viewer.isNull());
        panel.centre(); // still paints
    }
    EXPECT_TRUE(viewer.isNull());
}
