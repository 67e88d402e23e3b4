#include "MainWindow.h"
#include "Session.h"
#include "Startup.h"
#include "forms/UserInteraction.h"

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onTerminate(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[0], &byte, 1);
}

// SIGTERM and SIGINT end the event loop like closing the main window does, so that the session's
// end or Ctrl+C never cuts a write short.
void quitOnTerminationSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[1], &byte, 1);
        QApplication::exit(0);
    });
    struct sigaction sa {};
    sa.sa_handler = onTerminate;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorlith"));
    QApplication::setOrganizationName(QStringLiteral("Quorlith"));
    QApplication::setApplicationVersion(QStringLiteral(QUORLITH_VERSION));

    const Startup::Options options = Startup::parse(QApplication::arguments());
    if (options.quit) {
        std::fputs(options.message.toLocal8Bit().constData(), options.exitCode ? stderr : stdout);
        return options.exitCode;
    }
    // From the start: a signal that arrives while the database opens ends the first event loop.
    quitOnTerminationSignals();
    QString error;
    if (!Startup::prepareFolder(options, &error)) {
        userInteraction().MessageBox(error, QStringLiteral("启动"), UserInteraction::Icon::Error);
        return 1;
    }
    Session session;
    if (!session.open(&error)) {
        userInteraction().MessageBox(QStringLiteral("数据库无法打开：%1").arg(error), QStringLiteral("启动"),
                                     UserInteraction::Icon::Error);
        return 1;
    }
    if (!session.login())
        return 0;
    session.shell().show();
    return QApplication::exec();
}
