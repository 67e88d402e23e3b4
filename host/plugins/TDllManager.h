#pragma once

#include <QFunctionPointer>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

class QLibrary;

// The loader of the program's auxiliary libraries, each kept under a key ("DWG"). Libraries are
// loaded only from the application's own folder or the program folder: a name in the system's
// spelling ("vqDwgView.dll", "<program folder>\\vqDwgView.dll") stands for the platform's library
// of that name ("vqDwgView.so" or "libvqDwgView.so"). Nothing here throws: a missing library or
// function gives false or a null entry, and ErrorString() says why.
//
// Freeing a key drops the handle, but the code stays mapped for the life of the process: widgets a
// library made may outlive the moment their form frees the library, and their code must not go.
class TDllManager {
public:
    TDllManager();
    ~TDllManager();
    TDllManager(const TDllManager&) = delete;
    TDllManager& operator=(const TDllManager&) = delete;

    // The libraries the program knows and the keys they are loaded under: the drawing viewer
    // "vqDwgView" under "DWG".
    static const std::map<QString, QString>& KnownLibraries();

    // Loads every known library that is present (application folder first, then the program
    // folder). Returns the number of libraries loaded; a missing one is not an error.
    int LoadDLLs();
    // Loads the library `file` under `key`. A name without a folder is looked for in the
    // application folder, then the program folder; a name in one of those two folders is looked
    // for there, then in the application folder. Loading the same file under its key again does
    // nothing; another file under a used key replaces it.
    bool LoadDLL(const QString& file, const QString& key);
    // The exported function `name` of the library under `key`, or nullptr.
    QFunctionPointer GetFunc(const QString& name, const QString& key);
    template <class F> F GetFunc(const QString& name, const QString& key) {
        return reinterpret_cast<F>(GetFunc(name, key));
    }
    // Releases the library under `key`; false when nothing was loaded under it.
    bool FreeDll(const QString& key);

    bool IsLoaded(const QString& key) const;
    // The file loaded under `key`, or an empty string.
    QString FileName(const QString& key) const;
    QStringList Keys() const;
    // Why the last call failed; empty after a call that succeeded.
    QString ErrorString() const { return error_; }

private:
    bool fail(const QString& why);
    QString findLibrary(const QString& file);

    std::map<QString, std::unique_ptr<QLibrary>> libraries_; // by upper-cased key
    QString error_;
};
