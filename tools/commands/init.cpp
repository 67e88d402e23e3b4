// quorlith-admin init: creates the database of the program folder, or upgrades an older one.

#include "AdminCommand.h"
#include "config/ProgramFolder.h"
#include "data/ProgramDatabase.h"

#include <QTextStream>

// Works on ProgramDatabase directly instead of through admin::openDatabase, because it needs the
// report to tell a created database from an upgraded or unchanged one.
static AdminCommand
    init(QStringLiteral("init"), QStringLiteral("create the database, or upgrade an older one"),
         [](const AdminContext& ctx) {
             QTextStream out(stdout);
             QTextStream err(stderr);
             if (!ctx.args.isEmpty()) {
                 err << "Usage: quorlith-admin [--home DIR] init\n";
                 return 2;
             }
             if (!ctx.openProgramFolder())
                 return 1;
             QString error;
             SchemaInstaller::Report report;
             // Opening is the whole job: it installs or upgrades the schema and fills the report.
             // The returned service is not kept, so it is destroyed as soon as the condition has
             // been evaluated.
             if (!ProgramDatabase::open(&error, &report)) {
                 err << "quorlith-admin: " << ProgramDatabase::location() << ": " << error << "\n";
                 return 1;
             }
             const QString path = ProgramDatabase::location();
             switch (report.outcome) {
             case SchemaInstaller::Outcome::Installed:
                 out << "created " << path << " (schema version " << report.toVersion << ")\n";
                 break;
             case SchemaInstaller::Outcome::Upgraded:
                 out << "upgraded " << path << " from schema version " << report.fromVersion << " to "
                     << report.toVersion << "\n";
                 break;
             // An outcome other than Installed or Upgraded is reported as a database that was
             // already current.
             default:
                 out << path << " is up to date (schema version " << report.toVersion << ")\n";
                 break;
             }
             return 0;
         });
