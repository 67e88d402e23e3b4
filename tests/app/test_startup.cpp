/*
 * Checks program start at three levels: reading the command line, preparing a folder and showing
 * the main window inside the test process, and running the built executables as child processes.
 * The options returned by Startup::parse feed prepareFolder, which makes the chosen folder the
 * program root. Waits on child processes have time limits, so a program that hangs fails its test
 * and does not block the run.
 */
#include "MainWindow.h"
#include "Startup.h"
#include "TestHost.h"
#include "config/ProgramFolder.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

TEST(Startup, ParsesTheProgramFolderOption) {
    const auto o = Startup::parse({"quorlith", "--home", "/tmp/q-home"});
    EXPECT_FALSE(o.quit);
    EXPECT_EQ(o.home, "/tmp/q-home");

    const auto v = Startup::parse({"quorlith", "--version"});
    EXPECT_TRUE(v.quit);
    EXPECT_EQ(v.exitCode, 0);
    EXPECT_TRUE(v.message.startsWith("quorlith "));

    // An unknown option also ends the program, but with exit code 2, so a calling script can tell
    // it from --version, which ends with 0.
    const auto bad = Startup::parse({"quorlith", "--no-such-option"});
    EXPECT_TRUE(bad.quit);
    EXPECT_EQ(bad.exitCode, 2);
}

TEST(Startup, PreparesTheChosenFolderAndShowsTheShell) {
    TestHost host;
    QTemporaryDir home;
    QString error;
    ASSERT_TRUE(Startup::prepareFolder(Startup::parse({"quorlith", "--home", home.path()}), &error))
        << error.toStdString();
    EXPECT_EQ(ProgramFolder::root(), home.path());
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/sys/options.ini"));

    auto shell = std::make_unique<MainWindow>();
    shell->show();
    // The zero timer fires only once exec() is processing events. Closing the last window then
    // makes Qt leave the loop, so exec() returns.
    QTimer::singleShot(0, shell.get(), &QWidget::close);
    QApplication::exec();
    EXPECT_FALSE(shell->isVisible());
    EXPECT_FALSE(shell->windowTitle().isEmpty());
    for (auto area : {MenuArea::Register, MenuArea::Surveying, MenuArea::Applications, MenuArea::Materials,
                      MenuArea::Contracts, MenuArea::Transfer})
        EXPECT_NE(shell->menu(area), nullptr);
    EXPECT_TRUE(shell->enterpriseName().isEmpty());
}

TEST(Executables, AnswerVersionAndHelp) {
    struct Case {
        const char* binary;
        const char* arg;
        const char* expected;
    };
    // Only the start of the output is compared, so the digits after "0." may change freely.
    const Case cases[] = {
        {QUORLITH_APP_BINARY, "--version", "quorlith 0."},
        {QUORLITH_ADMIN_BINARY, "--version", "quorlith-admin 0."},
        {QUORLITH_ADMIN_BINARY, "--help", "Usage: quorlith-admin"},
    };
    for (const Case& c : cases) {
        QProcess p;
        p.start(c.binary, {c.arg});
        ASSERT_TRUE(p.waitForFinished(30000)) << c.binary;
        EXPECT_EQ(p.exitCode(), 0) << c.binary << " " << c.arg;
        EXPECT_TRUE(p.readAllStandardOutput().startsWith(c.expected)) << c.binary << " " << c.arg;
    }
}

TEST(Executables, TheApplicationStartsAndQuitsHeadless) {
    QTemporaryDir home;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Added to a copy of the system environment, so the child keeps its other variables but needs
    // no display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QUORLITH_APP_BINARY, {"--home", home.path()});
    ASSERT_TRUE(p.waitForStarted(30000));
    // Up and running once it has prepared its folder; then it must quit cleanly when asked.
    for (int i = 0; i < 300 && !QFileInfo::exists(home.path() + "/sys/options.ini"); ++i)
        p.waitForFinished(100);
    // The loop above allows 300 rounds of 100 ms, about 30 seconds. Using waitForFinished as the
    // pause also notices a child that dies early, and this check then reports it.
    EXPECT_EQ(p.state(), QProcess::Running);
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(30000));
    // On Unix terminate() sends SIGTERM. A process killed by the signal counts as CrashExit, so
    // NormalExit means the program handled the request and left by itself.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << p.readAllStandardError().toStdString();
}
