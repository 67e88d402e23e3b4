/*
 * Decides which folder holds the program's own files, fills it and translates the system's paths
 * into it. choose picks a folder but does not store it; setRoot does, in a static field that
 * prepare and resolve both read without a lock. So setRoot comes before prepare, which creates the
 * subfolders and writes shipped defaults out of Qt resources where a file is missing. resolve
 * turns backslashes and differing case into the path as it is spelled on disk, and prepare sends
 * its own paths through it.
 */
#include "ProgramFolder.h"

#include "util/Gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

static void initConfigResources() {
    Q_INIT_RESOURCE(config);
}

QString ProgramFolder::root_;

QString ProgramFolder::choose(const QString& homeOption) {
    if (!homeOption.isEmpty())
        return QDir(homeOption).absolutePath();
    const QString env = qEnvironmentVariable("QUORLITH_HOME");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// Stored absolute and cleaned, without a trailing slash, because resolve compares paths with root_
// + '/'. An empty folder clears the root, and prepare then fails.
void ProgramFolder::setRoot(const QString& folder) {
    root_ = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}

QString ProgramFolder::root() {
    return root_;
}

const QStringList& ProgramFolder::standardFolders() {
    static const QStringList folders{QStringLiteral("sys"), QStringLiteral("log"), QStringLiteral("Scan"),
                                     QStringLiteral("DownLoadTmp")};
    return folders;
}

static QString shippedText(const QString& alias) {
    initConfigResources();
    QFile f(QStringLiteral(":/quorlith/") + alias);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QString ProgramFolder::defaultOptionsText() {
    return shippedText(QStringLiteral("options.ini"));
}

QString ProgramFolder::defaultMaterialListText() {
    return shippedText(QStringLiteral("ReceiveApply.xml"));
}

bool ProgramFolder::prepare(QString* error) {
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (root_.isEmpty())
        return fail(QStringLiteral("no program folder chosen"));
    QDir dir(root_);
    if (!dir.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("cannot create the program folder %1").arg(root_));
    for (const QString& sub : standardFolders()) {
        // resolve finds a folder already there as "SYS", so that no second one spelled "sys" is
        // made beside it on a case-sensitive file system.
        if (!QFileInfo(resolve(sub)).isDir() && !dir.mkpath(sub))
            return fail(QStringLiteral("cannot create %1 in %2").arg(sub, root_));
    }
    // Both files are shipped as text and kept in code page 936 in the program folder.
    const struct {
        const char* spelling;
        QString text;
    } shipped[] = {{"sys\\options.ini", defaultOptionsText()},
                   {"sys\\ReceiveApply.xml", defaultMaterialListText()}};
    for (const auto& file : shipped) {
        const QString path = resolve(QString::fromLatin1(file.spelling));
        if (QFileInfo::exists(path))
            continue;
        QByteArray bytes;
        QString why;
        // Encoding comes before the file is opened, so a text that does not fit the code page
        // leaves no empty file behind, which the next run would take for an existing one.
        if (!Gbk::encode(file.text, bytes, &why))
            return fail(QStringLiteral("default %1: %2").arg(QFileInfo(path).fileName(), why));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return fail(QStringLiteral("cannot write %1").arg(path));
    }
    // The placeholder picture of a page without one.
    const QString noPicture = resolve(QStringLiteral("sys\\nopic.jpg"));
    if (!QFileInfo::exists(noPicture)) {
        initConfigResources();
        if (!QFile::copy(QStringLiteral(":/quorlith/nopic.jpg"), noPicture))
            return fail(QStringLiteral("cannot write %1").arg(noPicture));
        // Copies out of resources are read-only.
        QFile::setPermissions(noPicture, QFile::permissions(noPicture) | QFileDevice::WriteOwner);
    }
    return true;
}

QString ProgramFolder::resolve(const QString& systemPath) {
    QString p = systemPath.trimmed();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isAbsolutePath(p)) {
        // The program folder followed by a path in the system's spelling ("<folder>/Sys/options.ini"):
        // the remainder resolves like any other and may not climb out.
        if (!root_.isEmpty() && p.startsWith(root_ + QLatin1Char('/'))) {
            QString rest = p.mid(root_.size());
            // The leading slashes must go, or the remainder would count as absolute again and be
            // returned without being looked up under the root.
            while (rest.startsWith(QLatin1Char('/')))
                rest.remove(0, 1);
            return resolve(rest);
        }
        return QDir::cleanPath(p);
    }

    QString current = root_;
    const QStringList parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    bool first = true;
    for (const QString& part : parts) {
        if (part == QLatin1String("."))
            continue;
        // Any ".." gives an empty result, even one that would stay inside the folder, such as
        // "sys/../log".
        if (part == QLatin1String(".."))
            return {};
        QString name = part;
        if (first) {
            for (const QString& std : standardFolders()) {
                if (part.compare(std, Qt::CaseInsensitive) == 0)
                    name = std;
            }
        }
        first = false;
        const QDir dir(current);
        // An exact name wins over one differing in case. With "Options.ini" on disk,
        // "Sys\OPTIONS.INI" gives sys/Options.ini under the root; a name with no match stays as
        // written, so the path of a file yet to be created can be formed too.
        if (!dir.exists(name)) {
            // Take the spelling of an existing entry that differs only in case.
            const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
            for (const QString& entry : entries) {
                if (entry.compare(name, Qt::CaseInsensitive) == 0) {
                    name = entry;
                    break;
                }
            }
        }
        current += QLatin1Char('/') + name;
    }
    return current;
}
