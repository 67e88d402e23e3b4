/*
 * Finds libraries in two folders, loads them through QLibrary and hands out their functions by
 * key. LoadDLL gets a path from findLibrary and keeps the handle in libraries_, where GetFunc,
 * FreeDll and the queries look it up by the trimmed, upper-cased key. A key therefore has to be
 * loaded before GetFunc can resolve anything under it. Failure texts are kept in error_, which
 * loading, resolving and freeing clear at their start.
 */
#include "TDllManager.h"

#include "config/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QRegularExpression>

namespace {

QString keyOf(const QString& key) {
    return key.trimmed().toUpper();
}

QString applicationFolder() {
    return QCoreApplication::applicationDirPath();
}

bool samePath(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    // canonicalFilePath() resolves links but is empty for a path that does not exist; when the
    // first path is missing, the cleaned spellings are compared instead.
    return !ca.isEmpty() ? ca == cb : QDir::cleanPath(a) == QDir::cleanPath(b);
}

} // namespace

TDllManager::TDllManager() = default;

TDllManager::~TDllManager() {
    // Explicit, because destroying a QLibrary does not unload it.
    for (auto& [key, lib] : libraries_)
        lib->unload();
}

const std::map<QString, QString>& TDllManager::KnownLibraries() {
    static const std::map<QString, QString> known{{QStringLiteral("DWG"), QStringLiteral("vqDwgView")}};
    return known;
}

bool TDllManager::fail(const QString& why) {
    error_ = why;
    return false;
}

QString TDllManager::findLibrary(const QString& file) {
    QString spelled = file.trimmed();
    spelled.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (spelled.isEmpty()) {
        fail(QStringLiteral("no library named"));
        return {};
    }
    const QString appDir = applicationFolder();
    const QString programDir = ProgramFolder::root();

    QStringList folders;
    QString name = spelled;
    if (spelled.contains(QLatin1Char('/'))) {
        const QString resolved = ProgramFolder::resolve(spelled);
        const QFileInfo info(resolved);
        const QString dir = info.absolutePath();
        // Compares the folder where the path ends up, not its spelling, so a detour through ".."
        // or a link is judged by its target. From here on only the bare file name is used.
        if (resolved.isEmpty() || !(samePath(dir, appDir) || samePath(dir, programDir))) {
            fail(QStringLiteral("%1 is not in the application folder or the program folder; libraries are "
                                "loaded from there only")
                     .arg(file));
            return {};
        }
        name = info.fileName();
        // The installed copy beside the executable stands in when the named folder has none.
        folders << dir;
        if (!samePath(dir, appDir))
            folders << appDir;
    } else {
        folders << appDir << programDir;
    }
    // An empty entry would make QDir search the current directory.
    folders.removeAll(QString());

    // "vqDwgView.dll" names the library vqDwgView; only a plain file name is taken.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.+-]+$"));
    if (!plain.match(name).hasMatch()) {
        fail(QStringLiteral("%1 is not a library name").arg(name));
        return {};
    }
    QString base = name;
    // Both suffixes are tried in turn, so "viewer.so.dll" is reduced to "viewer". The candidates
    // are then "viewer.so" and "libviewer.so".
    for (const char* suffix : {".dll", ".so"}) {
        if (base.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            base.chop(static_cast<qsizetype>(qstrlen(suffix)));
    }
    const QStringList candidates{base + QStringLiteral(".so"),
                                 QStringLiteral("lib") + base + QStringLiteral(".so")};
    // The folder order decides first, then the name without "lib". A candidate is tried in exact
    // spelling and then ignoring case before the next one gets its turn.
    for (const QString& folder : folders) {
        const QDir dir(folder);
        for (const QString& candidate : candidates) {
            if (QFileInfo(dir.filePath(candidate)).isFile())
                return dir.absoluteFilePath(candidate);
            // Found ignoring case, as the system's file names are.
            const QStringList all = dir.entryList(QDir::Files);
            for (const QString& entry : all) {
                if (entry.compare(candidate, Qt::CaseInsensitive) == 0)
                    return dir.absoluteFilePath(entry);
            }
        }
    }
    fail(QStringLiteral("library %1 not found in %2").arg(name, folders.join(QStringLiteral(", "))));
    return {};
}

int TDllManager::LoadDLLs() {
    int loaded = 0;
    QStringList problems;
    for (const auto& [key, base] : KnownLibraries()) {
        // LoadDLL clears error_ on each call, so the reasons are gathered here and joined at the
        // end.
        if (LoadDLL(base, key))
            ++loaded;
        else
            problems << error_;
    }
    error_ = problems.join(QStringLiteral("; "));
    return loaded;
}

bool TDllManager::LoadDLL(const QString& file, const QString& key) {
    error_.clear();
    const QString k = keyOf(key);
    if (k.isEmpty())
        return fail(QStringLiteral("no key given for %1").arg(file));
    // Looked up before the present entry is touched: a file that cannot be found leaves the
    // library under this key in place.
    const QString path = findLibrary(file);
    if (path.isEmpty())
        return false;
    const auto found = libraries_.find(k);
    if (found != libraries_.end()) {
        if (samePath(found->second->fileName(), path))
            return true;
        found->second->unload();
        // The old entry has to go, because emplace below does nothing for a key that is already
        // present.
        libraries_.erase(found);
    }
    auto lib = std::make_unique<QLibrary>(path);
    // Must be set before load() to take effect. With it, unload() gives up the handle but leaves
    // the code mapped.
    lib->setLoadHints(QLibrary::PreventUnloadHint);
    if (!lib->load())
        return fail(QStringLiteral("cannot load %1: %2").arg(path, lib->errorString()));
    // Entered only after a successful load, so the presence of a key is all IsLoaded has to check.
    libraries_.emplace(k, std::move(lib));
    return true;
}

QFunctionPointer TDllManager::GetFunc(const QString& name, const QString& key) {
    error_.clear();
    const auto found = libraries_.find(keyOf(key));
    if (found == libraries_.end()) {
        fail(QStringLiteral("no library is loaded under %1").arg(key));
        return nullptr;
    }
    // Resolves by the plain symbol name, so the library must export the function with C linkage,
    // as SHOWLOADDWGFILE is.
    const QFunctionPointer entry = found->second->resolve(name.toLatin1().constData());
    if (!entry)
        fail(QStringLiteral("%1 has no function %2").arg(found->second->fileName(), name));
    return entry;
}

bool TDllManager::FreeDll(const QString& key) {
    error_.clear();
    const auto found = libraries_.find(keyOf(key));
    if (found == libraries_.end())
        return fail(QStringLiteral("no library is loaded under %1").arg(key));
    found->second->unload();
    libraries_.erase(found);
    return true;
}

bool TDllManager::IsLoaded(const QString& key) const {
    return libraries_.count(keyOf(key)) > 0;
}

QString TDllManager::FileName(const QString& key) const {
    const auto found = libraries_.find(keyOf(key));
    return found == libraries_.end() ? QString() : found->second->fileName();
}

QStringList TDllManager::Keys() const {
    QStringList out;
    for (const auto& [key, lib] : libraries_)
        out << key;
    return out;
}
