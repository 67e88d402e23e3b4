/*
 * Opens the program folder's database on the engine that the settings file selects. Each way in
 * ends in the last open() overload, which lets SchemaInstaller bring the schema to the current
 * version before it wraps the engine in a service. readSetting() is the one place that interprets
 * the settings, and location(), exists() and the first open() call it anew, so an edited file
 * takes effect at the next call. Errors travel as text through optional pointers.
 */
#include "ProgramDatabase.h"

#include "config/ProgramFolder.h"
#include "config/TIniFile.h"
#include "postgres/PostgresEngine.h"

#include <QDir>
#include <QFileInfo>

QString ProgramDatabase::path() {
    return QDir(ProgramFolder::root()).filePath(fileName());
}

QString ProgramDatabase::settingsFile() {
    return QDir(ProgramFolder::root()).filePath(QStringLiteral("sys/quorlith.ini"));
}

// The setting is reset first, so a missing or empty engine key leaves the SQLite default. After a
// refusal its fields may be half filled, for example postgres set with a blank connection, so
// callers must check the result before using them.
bool ProgramDatabase::readSetting(Setting* setting, QString* error) {
    *setting = Setting();
    const TIniFile ini(settingsFile());
    auto refuse = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(settingsFile(), why);
        return false;
    };
    if (!ini.IsValid())
        return refuse(ini.ErrorString());
    const QString engine = ini.ReadString(QStringLiteral("database"), QStringLiteral("engine")).toLower();
    if (engine.isEmpty() || engine == QLatin1String("sqlite"))
        return true;
    if (engine != QLatin1String("postgresql"))
        return refuse(QStringLiteral("unknown database engine \"%1\" (sqlite or postgresql)").arg(engine));
    setting->postgres = true;
    setting->connection = ini.ReadString(QStringLiteral("database"), QStringLiteral("connection"));
    if (setting->connection.trimmed().isEmpty())
        return refuse(QStringLiteral("engine=postgresql needs connection=<libpq connection string>"));
    const QString why = PostgresEngine::checkConnection(setting->connection);
    if (!why.isEmpty())
        return refuse(why);
    return true;
}

// Falls back to the SQLite path when the settings cannot be used.
QString ProgramDatabase::location() {
    Setting setting;
    if (readSetting(&setting, nullptr) && setting.postgres)
        return QStringLiteral("PostgreSQL (%1)").arg(setting.connection);
    return path();
}

bool ProgramDatabase::exists() {
    Setting setting;
    if (!readSetting(&setting, nullptr))
        return true; // opening says what is wrong
    if (!setting.postgres)
        return QFileInfo::exists(path());
    PostgresEngine::Options options;
    options.connection = setting.connection;
    std::unique_ptr<PostgresEngine> engine = PostgresEngine::open(options, nullptr);
    // An engine that cannot be opened counts as existing, for the same reason as unreadable
    // settings. So does version -1, where tables are there without a readable version; only 0, a
    // database without our schema, gives false.
    return !engine || SchemaInstaller::installedVersion(*engine, nullptr) != 0;
}

std::unique_ptr<TdmBasicService> ProgramDatabase::open(QString* error, SchemaInstaller::Report* report,
                                                       int busyTimeoutMs) {
    // The settings file and the database path are both built from the root, so this check has to
    // come before either is used.
    if (ProgramFolder::root().isEmpty()) {
        if (error)
            *error = QStringLiteral("no program folder chosen");
        return nullptr;
    }
    Setting setting;
    if (!readSetting(&setting, error))
        return nullptr;
    if (setting.postgres) {
        PostgresEngine::Options options;
        options.connection = setting.connection;
        options.busyTimeoutMs = busyTimeoutMs;
        std::unique_ptr<PostgresEngine> engine = PostgresEngine::open(options, error);
        if (!engine)
            return nullptr;
        // The engine is open already, so this goes straight to the last overload, while SQLite
        // takes the step that opens the file first.
        return open(std::move(engine), SchemaSource::builtIn(), error, report);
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
    return open(std::move(engine), source, error, report);
}

// Takes ownership of the engine. On failure it is destroyed here and the caller gets only the
// reason.
std::unique_ptr<TdmBasicService> ProgramDatabase::open(std::unique_ptr<DbEngine> engine,
                                                       const SchemaSource& source, QString* error,
                                                       SchemaInstaller::Report* report) {
    const SchemaInstaller::Report r = SchemaInstaller::prepare(*engine, source);
    // Copied before the outcome is checked, so the caller gets the report of a failed preparation
    // too.
    if (report)
        *report = r;
    if (r.outcome == SchemaInstaller::Outcome::Failed) {
        if (error)
            *error = r.error;
        return nullptr;
    }
    return std::make_unique<TdmBasicService>(std::move(engine));
}
