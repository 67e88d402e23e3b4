#pragma once

#include <QString>
#include <QStringList>

// Start-up of the client: options, program folder and first run.
class Startup {
public:
    struct Options {
        QString home;      // --home DIR
        bool quit = false; // --help or --version answered; nothing more to do
        int exitCode = 0;
        QString message; // text for standard output (help, version) or the error
    };

    // Parses the command line (arguments as given to the application, program name first).
    static Options parse(const QStringList& arguments);

    // Chooses and prepares the program folder. Returns false with a reason.
    static bool prepareFolder(const Options& options, QString* error);
};
