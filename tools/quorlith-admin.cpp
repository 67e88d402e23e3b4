// quorlith-admin: administration of a Quorlith program folder from the command line.

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <map>

namespace {

struct Command {
    QString summary;
    // Runs the command on the program folder chosen from `home` (the --home value, maybe empty).
    std::function<int(const QString& home, const QStringList& args)> run;
};

const std::map<QString, Command>& commands() {
    static const std::map<QString, Command> table{};
    return table;
}

QString usage() {
    QString text = QStringLiteral("Usage: quorlith-admin [--home DIR] COMMAND [ARGS]\n"
                                  "       quorlith-admin --help | --version\n\n"
                                  "The program folder is --home DIR, else $QUORLITH_HOME, else the per-user\n"
                                  "data folder.\n");
    if (!commands().empty()) {
        text += QStringLiteral("\nCommands:\n");
        for (const auto& [name, command] : commands())
            text += QStringLiteral("  %1  %2\n").arg(name, -14).arg(command.summary);
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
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
    QString home;
    if (args.first() == QLatin1String("--home")) {
        if (args.size() < 2) {
            err << "quorlith-admin: --home needs a folder\n";
            return 2;
        }
        home = args.at(1);
        args = args.mid(2);
    }
    if (args.isEmpty()) {
        err << usage();
        return 2;
    }
    const auto found = commands().find(args.first());
    if (found == commands().end()) {
        err << "quorlith-admin: unknown command '" << args.first() << "'\n" << usage();
        return 2;
    }
    return found->second.run(home, args.mid(1));
}
