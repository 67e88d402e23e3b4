#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>

// One subcommand of quorlith-admin. A command file registers itself with a static AdminCommand:
//
//   static AdminCommand translate("translate", "read Oracle SQL on stdin, print SQLite SQL",
//                                 [](const AdminContext& ctx) { ... return 0; });
struct AdminContext {
    QString home;     // the --home value; empty when not given
    QStringList args; // the arguments after the command name
    // The program folder chosen from home (else $QUORLITH_HOME, else the per-user folder), set as
    // the process's program folder and prepared. Returns false and prints the reason when it fails.
    bool openProgramFolder() const;
};

class AdminCommand {
public:
    using Run = std::function<int(const AdminContext&)>;
    AdminCommand(const QString& name, const QString& summary, Run run);

    struct Entry {
        QString summary;
        Run run;
    };
    static const std::map<QString, Entry>& all();

private:
    static std::map<QString, Entry>& registry();
};
