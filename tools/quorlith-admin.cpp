// quorlith-admin: administration of a Quorlith program folder from the command line.

#include "AdminCommand.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

// Builds the command list from the registration table, so a new command appears without a change
// here. The map keeps the names sorted.
QString usage() {
    QString text = QStringLiteral("Usage: quorlith-admin [--home DIR] COMMAND [ARGS]\n"
                                  "       quorlith-admin --help | --version\n\n"
                                  "The program folder is --home DIR, else $QUORLITH_HOME, else the per-user\n"
                                  "data folder.\n");
    if (!AdminCommand::all().empty()) {
        text += QStringLiteral("\nCommands:\n");
        // Width -12 pads names on the right: sql gets nine extra spaces, while set-certificate, at
        // 15 characters, pushes its summary further right.
        for (const auto& [name, entry] : AdminCommand::all())
            text += QStringLiteral("  %1  %2\n").arg(name, -12).arg(entry.summary);
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Qt derives its per-application standard paths from these two names, so they are set before a
    // command runs.
    QCoreApplication::setApplicationName(QStringLiteral("Quorlith"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quorlith"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        err << usage();
        return 2;
    }
    if (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        out << usage();
        return 0;
    }
    if (args.first() == QLatin1String("--version")) {
        out << "quorlith-admin " << QUORLITH_VERSION << "\n";
        return 0;
    }
    AdminContext ctx;
    // --home is recognized only before the command name; further on it is passed to the command as
    // an ordinary argument. With "--home DIR sql X", args becomes "sql X".
    if (args.first() == QLatin1String("--home")) {
        if (args.size() < 2) {
            err << "quorlith-admin: --home needs a folder\n";
            return 2;
        }
        ctx.home = args.at(1);
        args = args.mid(2);
    }
    if (args.isEmpty()) {
        err << usage();
        return 2;
    }
    const auto found = AdminCommand::all().find(args.first());
    if (found == AdminCommand::all().end()) {
        err << "quorlith-admin: unknown command '" << args.first() << "'\n" << usage();
        return 2;
    }
    ctx.args = args.mid(1);
    out.flush();
    // The command's return value becomes the exit code of the process.
    return found->second.run(ctx);
}
