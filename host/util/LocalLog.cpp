/*
 * Resolves the path, creates the folder and appends the line with its CRLF in a single write; a
 * failed mkpath shows up as a failed open.
 */
#include "LocalLog.h"

#include "Gbk.h"
#include "config/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool WriteLocalLog(const QString& file, const QString& line) {
    const QString path = ProgramFolder::resolve(file);
    if (path.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = Gbk::encodeLossy(line) + "\r\n";
    return f.write(bytes) == bytes.size();
}
