/*
 * Keeps the table of subcommands that AdminCommand constructors fill, and prepares the program
 * folder for the commands that need it.
 */
#include "AdminCommand.h"

#include "config/ProgramFolder.h"

#include <QTextStream>

AdminCommand::AdminCommand(const QString& name, const QString& summary, Run run) {
    // A later command with the same name replaces the earlier one.
    registry()[name] = Entry{summary, std::move(run)};
}

std::map<QString, AdminCommand::Entry>& AdminCommand::registry() {
    // Built on the first call, so static AdminCommand objects in other source files can register
    // in whatever order they are initialized.
    static std::map<QString, Entry> table;
    return table;
}

const std::map<QString, AdminCommand::Entry>& AdminCommand::all() {
    return registry();
}

bool AdminContext::openProgramFolder() const {
    ProgramFolder::setRoot(ProgramFolder::choose(home));
    QString error;
    if (ProgramFolder::prepare(&error))
        return true;
    QTextStream(stderr) << "quorlith-admin: " << error << "\n";
    return false;
}
