#pragma once

#include <QString>
#include <QStringList>

// The program folder: where the system keeps sys\, log\, Scan\ and DownLoadTmp\. Paths in the
// system's spelling ("sys\\options.ini", ".\\sys\\Options.ini", "Sys\\ReceiveApply.xml") resolve
// here, never against the working directory.
class ProgramFolder {
public:
    // The folder chosen at start-up: `homeOption` (from --home) when not empty, else the
    // environment variable QUORLITH_HOME, else the per-user data folder.
    static QString choose(const QString& homeOption);

    static void setRoot(const QString& folder);
    static QString root();

    // Creates the standard folders when missing and copies the default sys\options.ini,
    // sys\ReceiveApply.xml (the empty last filing-material list) and the placeholder picture
    // sys\nopic.jpg on first run. Returns false, with a reason,
    // when the folder cannot be prepared.
    static bool prepare(QString* error = nullptr);

    // Resolves a path in the system's spelling to a file under the program folder: backslashes
    // become '/', a leading ".\\" is dropped, the standard folders take their one spelling and an
    // existing file or folder is found ignoring case. The program folder followed by such a path
    // resolves the same way; any other absolute path is returned cleaned. Returns an empty string
    // for a path that would leave the program folder ("..").
    static QString resolve(const QString& systemPath);

    // The standard folders, in their one spelling.
    static const QStringList& standardFolders();

    // The default options.ini as shipped (text, not yet encoded).
    static QString defaultOptionsText();
    // The default ReceiveApply.xml as shipped (text, not yet encoded; its declaration names GBK).
    static QString defaultMaterialListText();

private:
    static QString root_;
};
