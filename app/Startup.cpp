/*
 * Turns the command line into options or a message to print before quitting, then sets the program
 * folder and prepares it.
 */
#include "Startup.h"

#include "config/ProgramFolder.h"

#include <QCommandLineParser>

Startup::Options Startup::parse(const QStringList& arguments) {
    Options o;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Quorlith: the developer-enterprise client."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption home(QStringList{QStringLiteral("home")},
                                  QStringLiteral("Program folder (default: $QUORLITH_HOME, else the per-user "
                                                 "data folder)."),
                                  QStringLiteral("DIR"));
    parser.addOption(home);
    // parse, unlike process, neither prints nor exits, so the caller decides what to do with the
    // message and exit code.
    if (!parser.parse(arguments)) {
        o.quit = true;
        o.exitCode = 2;
        o.message = parser.errorText();
        return o;
    }
    // Checked before the version, so help wins when both are given; exitCode stays 0.
    if (parser.isSet(help)) {
        o.quit = true;
        o.message = parser.helpText();
        return o;
    }
    if (parser.isSet(version)) {
        o.quit = true;
        o.message = QStringLiteral("quorlith %1\n").arg(QStringLiteral(QUORLITH_VERSION));
        return o;
    }
    o.home = parser.value(home);
    return o;
}

bool Startup::prepareFolder(const Options& options, QString* error) {
    // The root must be set first, because prepare is not given a folder.
    ProgramFolder::setRoot(ProgramFolder::choose(options.home));
    return ProgramFolder::prepare(error);
}
