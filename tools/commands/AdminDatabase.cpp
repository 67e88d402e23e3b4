/*
 * Opens the program database for subcommands and reads passwords from standard input. openDatabase
 * prepares the program folder first, then refuses, opens or upgrades the database. Its messages go
 * to stderr, which leaves stdout to the command's own output. readPassword builds on readLine,
 * which turns terminal echo off around a single line and restores it afterwards.
 */
#include "AdminDatabase.h"

#include "config/ProgramFolder.h"
#include "data/ProgramDatabase.h"

#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace admin {

std::unique_ptr<TdmBasicService> openDatabase(const AdminContext& ctx, bool mustExist) {
    QTextStream err(stderr);
    if (!ctx.openProgramFolder())
        return nullptr;
    // This has to come before the open below, which would otherwise give the folder a new
    // database.
    if (mustExist && !ProgramDatabase::exists()) {
        err << "quorlith-admin: there is no database in " << ProgramFolder::root()
            << "; run quorlith-admin init first\n";
        return nullptr;
    }
    QString error;
    SchemaInstaller::Report report;
    std::unique_ptr<TdmBasicService> service = ProgramDatabase::open(&error, &report);
    if (!service) {
        err << "quorlith-admin: " << ProgramDatabase::location() << ": " << error << "\n";
        return nullptr;
    }
    if (report.outcome == SchemaInstaller::Outcome::Upgraded)
        err << "quorlith-admin: upgraded the database from schema version " << report.fromVersion << " to "
            << report.toVersion << "\n";
    return service;
}

namespace {

std::string readLine(bool echo) {
    termios saved{};
    // The settings are changed and restored only if they could be read, so saved holds real values
    // whenever it is written back.
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal && !echo) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH also discards input typed before the prompt.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal && !echo) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // The user's Enter was not echoed, so the line break is supplied here.
        std::fputs("\n", stderr);
    }
    // Input with CR LF line ends would otherwise leave a CR at the end of the password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace

QString readPassword(const QString& prompt) {
    QTextStream err(stderr);
    // Piped input is read once, without a prompt or a repeat.
    if (!isatty(STDIN_FILENO)) {
        const QString password = QString::fromStdString(readLine(true));
        if (password.isEmpty())
            err << "quorlith-admin: no password on standard input\n";
        return password;
    }
    err << prompt << Qt::flush;
    const QString first = QString::fromStdString(readLine(false));
    err << "Repeat the password: " << Qt::flush;
    const QString second = QString::fromStdString(readLine(false));
    if (first.isEmpty()) {
        err << "quorlith-admin: the password is empty\n";
        return QString();
    }
    if (first != second) {
        err << "quorlith-admin: the two passwords differ\n";
        return QString();
    }
    return first;
}

} // namespace admin
