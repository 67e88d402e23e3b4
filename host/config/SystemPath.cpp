/*
 * Sorts paths into two cases: relative ones and those under the program folder go on to
 * ProgramFolder::resolve, and other absolute ones are just cleaned. The folder test works on
 * results of that step.
 */
#include "SystemPath.h"

#include "ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

namespace SystemPath {

QString resolve(const QString& systemPath) {
    QString p = systemPath.trimmed();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!QDir::isAbsolutePath(p))
        return ProgramFolder::resolve(p);

    const QString root = ProgramFolder::root();
    // The added '/' keeps a sibling such as "/data/app2" from matching the root "/data/app".
    if (!root.isEmpty() && p.startsWith(root + QLatin1Char('/'))) {
        // The remainder keeps the system's spelling ("Sys/options.ini") and may not climb out.
        QString rest = p.mid(root.size());
        while (rest.startsWith(QLatin1Char('/')))
            rest.remove(0, 1);
        return ProgramFolder::resolve(rest);
    }
    const QString cleaned = QDir::cleanPath(p);
    return cleaned;
}

bool isDirectlyIn(const QString& path, const QString& folder) {
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QString dir = QFileInfo(path).absolutePath();
    // A canonical path is empty for something not on disk; then the cleaned spellings are compared
    // instead.
    const QString a = QFileInfo(dir).canonicalFilePath();
    const QString b = QFileInfo(folder).canonicalFilePath();
    if (!a.isEmpty() && !b.isEmpty())
        return a == b;
    return QDir::cleanPath(dir) == QDir::cleanPath(QDir(folder).absolutePath());
}

} // namespace SystemPath
