#include "ProgramDatabase.h"

#include "config/ProgramFolder.h"

#include <QDir>

QString ProgramDatabase::path() {
    return QDir(ProgramFolder::root()).filePath(fileName());
}

std::unique_ptr<TdmBasicService> ProgramDatabase::open(QString* error, SchemaInstaller::Report* report,
                                                       int busyTimeoutMs) {
    if (ProgramFolder::root().isEmpty()) {
        if (error)
            *error = QStringLiteral("no program folder chosen");
        return nullptr;
    }
    SqliteEngine::Options options;
    options.path = path();
    options.busyTimeoutMs = busyTimeoutMs;
    return open(options, SchemaSource::builtIn(), error, report);
}

std::unique_ptr<TdmBasicService> ProgramDatabase::open(const SqliteEngine::Options& options,
                                                       const SchemaSource& source, QString* error,
                                                       SchemaInstaller::Report* report) {
    QString why;
    std::unique_ptr<SqliteEngine> engine = SqliteEngine::open(options, &why);
    if (!engine) {
        if (error)
            *error = why;
        return nullptr;
    }
    const SchemaInstaller::Report r = SchemaInstaller::prepare(*engine, source);
    if (report)
        *report = r;
    if (r.outcome == SchemaInstaller::Outcome::Failed) {
        if (error)
            *error = r.error;
        return nullptr;
    }
    return std::make_unique<TdmBasicService>(std::move(engine));
}
