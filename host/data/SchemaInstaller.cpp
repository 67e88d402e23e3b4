/*
 * Installs or upgrades the database schema from SQL scripts built into the program.
 * SchemaSource::builtIn() collects the scripts, installedVersion() tells what the database holds,
 * and prepare() compares the two and decides between refusing, doing nothing, installing and
 * upgrading. The chosen scripts are split into a Plan with separate lists for the history schema
 * and the main schema. The history list is run and committed first on its own connection, then the
 * main list runs in one transaction that also records the version.
 */
#include "SchemaInstaller.h"

#include "SchemaCatalog.h"
#include "SqlScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// Stands outside the unnamed namespace because Q_INIT_RESOURCE cannot be used inside a namespace.
static void initDataResources() {
    Q_INIT_RESOURCE(data);
}

namespace {

QString readResource(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// A statement on the history schema: its target is named HIS.<object>.
bool isHistoryStatement(const QString& statement) {
    static const QRegularExpression re(
        QStringLiteral(
            "^\\s*(?:CREATE\\s+(?:OR\\s+REPLACE\\s+)?(?:UNIQUE\\s+)?(?:TABLE|VIEW|INDEX|SEQUENCE)|"
            "ALTER\\s+TABLE|DROP\\s+(?:TABLE|VIEW|INDEX|SEQUENCE)|INSERT\\s+INTO|UPDATE|DELETE\\s+FROM)"
            "\\s+HIS\\s*\\."),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(statement).hasMatch();
}

// The history connection knows the history tables as its main schema.
QString withoutHistoryPrefix(const QString& statement) {
    static const QRegularExpression prefix(QStringLiteral("\\bHIS\\s*\\.\\s*"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The prefix goes wherever it occurs, not only at the target, so that "CREATE INDEX HIS.I ON
    // HIS.T (X)" becomes "CREATE INDEX I ON T (X)".
    QString s = statement;
    s.replace(prefix, QString());
    return s;
}

// The object a history CREATE statement makes, upper case; empty for other statements.
QString createdObject(const QString& statement) {
    // The schema prefix is optional here because the statements arrive after
    // withoutHistoryPrefix() has removed it.
    static const QRegularExpression re(QStringLiteral("^\\s*CREATE\\s+(?:OR\\s+REPLACE\\s+)?(?:UNIQUE\\s+)?(?"
                                                      ":TABLE|VIEW)\\s+(?:\\w+\\s*\\.\\s*)?(\\w+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(statement);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

// The statements of a script, split between the main schema and the history schema.
struct Plan {
    struct Step {
        QString statement;
        QString where; // for messages: "schema, statement 12"
    };
    QVector<Step> main;
    QStringList history;

    // Each list keeps the order of the script. The number in the message counts the statements of
    // the whole script, history ones included, so it matches the position in the text.
    void add(const QString& text, const QString& what) {
        const QStringList statements = sqlscript::split(text);
        for (qsizetype i = 0; i < statements.size(); ++i) {
            const QString& s = statements.at(i);
            if (isHistoryStatement(s))
                history.append(withoutHistoryPrefix(s));
            else
                main.append({s, QStringLiteral("%1, statement %2").arg(what).arg(i + 1)});
        }
    }
};

// Runs the history statements in one transaction of the history connection, before the main
// transaction begins (a write transaction of the main connection also locks an attached history
// database that it may write). With `skipExisting`, a table or view already there is kept.
bool runHistory(DbEngine& main, const QStringList& statements, bool skipExisting, QString* error) {
    // Without history statements no second connection is opened.
    if (statements.isEmpty())
        return true;
    QString why;
    std::unique_ptr<DbEngine> history = main.openHistoryWriter(&why);
    if (!history) {
        *error = QStringLiteral("history schema: %1").arg(why);
        return false;
    }
    // Read once before the transaction, so it shows what was there before this run and not what
    // the run itself creates.
    SchemaCatalog existing;
    existing.load(*history);
    if (!history->beginTransaction()) {
        *error = QStringLiteral("history schema: %1").arg(history->lastError());
        return false;
    }
    for (const QString& s : statements) {
        const QString created = createdObject(s);
        if (skipExisting && !created.isEmpty() && existing.object(QStringLiteral("HIS.") + created))
            continue;
        if (!history->execute(s)) {
            *error = QStringLiteral("history schema: %1").arg(history->lastError());
            // Takes back the statements that already ran, so a failed run adds nothing to the
            // history schema.
            history->rollback();
            return false;
        }
    }
    if (!history->commit()) {
        *error = QStringLiteral("history schema: %1").arg(history->lastError());
        return false;
    }
    return true;
}

} // namespace

SchemaSource SchemaSource::builtIn() {
    // Has to run before the first ":/" path is read; resources linked in from a static library are
    // not registered otherwise.
    initDataResources();
    SchemaSource source;
    source.schema = readResource(QStringLiteral(":/quorlith/db/schema.sql"));
    source.version = sqlscript::declaredVersion(source.schema);
    QDir seeds(QStringLiteral(":/quorlith/db/seed"));
    // Seeds are applied in the order of their file names, so a seed that relies on rows of another
    // must sort after it.
    for (const QString& name : seeds.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        source.seeds.append(readResource(seeds.filePath(name)));
    QDir upgrades(QStringLiteral(":/quorlith/db/upgrade"));
    for (const QString& name : upgrades.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        bool ok = false;
        // The file name is the version the script leads to: 7.sql upgrades from 6 to 7. Files
        // whose name is not a number are passed over.
        const int v = QFileInfo(name).completeBaseName().toInt(&ok);
        if (ok)
            source.upgrades.insert(v, readResource(upgrades.filePath(name)));
    }
    return source;
}

// Returns 0 when there is nothing under PLRM, so a fresh installation may proceed, and -1 when
// there are objects but no version can be told. The error text is set only when the version query
// itself fails, which lets prepare() tell a failed read from a foreign database.
int SchemaInstaller::installedVersion(DbEngine& engine, QString* error) {
    SchemaCatalog catalog;
    catalog.load(engine);
    bool anyTable = false;
    for (const QString& name : catalog.objectNames()) {
        if (name.startsWith(QLatin1String("PLRM.")))
            anyTable = true;
    }
    if (!anyTable)
        return 0;
    if (!catalog.table(QStringLiteral("PLRM.UM_SCHEMAVERSION")))
        return -1;
    QueryResult r;
    if (!engine.execute(QStringLiteral("select max(VERSION) from PLRM.UM_SCHEMAVERSION"), &r)) {
        if (error)
            *error = engine.lastError();
        return -1;
    }
    // max() over an empty table still returns one row, holding NULL, so the value has to be
    // checked as well as the row count.
    if (r.rows.isEmpty() || !r.rows.first().first().isValid())
        return -1;
    return r.rows.first().first().toInt();
}

// The early returns fill in the error and leave the outcome unset; it is assigned only when the
// database is current, installed or upgraded. The checks run from the cheapest refusal on, and
// nothing is written until they have passed.
SchemaInstaller::Report SchemaInstaller::prepare(DbEngine& engine, const SchemaSource& source) {
    Report report;
    report.toVersion = source.version;
    if (source.version <= 0 || source.schema.isEmpty()) {
        report.error = QStringLiteral("the schema is missing from this program");
        return report;
    }
    QString why;
    const int found = installedVersion(engine, &why);
    report.fromVersion = found < 0 ? 0 : found;
    // Must come before the test for a negative version: a failed query also gives -1 and would
    // otherwise be reported as a foreign database.
    if (!why.isEmpty()) {
        report.error = QStringLiteral("cannot read the schema version: %1").arg(why);
        return report;
    }
    if (found < 0) {
        report.error =
            QStringLiteral("the database holds tables but no schema version: it is not a Quorlith database "
                           "and was left as it is");
        return report;
    }
    if (found > source.version) {
        report.error =
            QStringLiteral("the database has schema version %1, newer than this program's %2; it was left "
                           "as it is")
                .arg(found)
                .arg(source.version);
        return report;
    }
    // The server's helper functions before any statement of ours: the schema's statements call
    // them, and a newer program's functions replace an older one's. Only now, so that a database
    // refused above is left without them.
    if (!engine.installRuntime(&why)) {
        report.error = why;
        return report;
    }
    if (found == source.version) {
        report.outcome = Outcome::Current;
        return report;
    }
    // Checks the whole chain before any step runs. Going from 3 to 6 needs the scripts 4, 5 and 6,
    // and a gap at 5 must not leave the database at 4. A new installation has found at 0 and skips
    // the loop.
    for (int v = found + 1; found > 0 && v <= source.version; ++v) {
        if (!source.upgrades.contains(v)) {
            report.error = QStringLiteral("no upgrade from schema version %1 to %2").arg(v - 1).arg(v);
            return report;
        }
    }

    Plan plan;
    // The closing semicolon ends the statement for the script splitter, as this text goes through
    // Plan::add() like a script.
    const QString versionRow =
        QStringLiteral("INSERT INTO PLRM.UM_SCHEMAVERSION (VERSION, INSTALLED) VALUES (%1, sysdate);");
    if (found == 0) {
        plan.add(source.schema, QStringLiteral("schema"));
        for (qsizetype i = 0; i < source.seeds.size(); ++i)
            plan.add(source.seeds.at(i), QStringLiteral("reference data %1").arg(i + 1));
        plan.add(versionRow.arg(source.version), QStringLiteral("schema version"));
    } else {
        // Each step adds its own version row, so the table keeps the path taken and the highest
        // number is the current version.
        for (int v = found + 1; v <= source.version; ++v) {
            plan.add(source.upgrades.value(v), QStringLiteral("upgrade to version %1").arg(v));
            plan.add(versionRow.arg(v), QStringLiteral("upgrade to version %1").arg(v));
        }
    }
    // A history table made by an earlier attempt that failed later is kept on installation.
    if (!runHistory(engine, plan.history, found == 0, &report.error))
        return report;
    if (!engine.beginTransaction()) {
        report.error = engine.lastError();
        return report;
    }
    // The version rows are part of this list, so a failing statement rolls them back together with
    // the tables, and the next start finds the old version again.
    for (const Plan::Step& step : std::as_const(plan.main)) {
        if (!engine.execute(step.statement)) {
            report.error = QStringLiteral("%1: %2").arg(step.where, engine.lastError());
            engine.rollback();
            return report;
        }
    }
    if (!engine.commit()) {
        report.error = engine.lastError();
        return report;
    }
    report.outcome = found == 0 ? Outcome::Installed : Outcome::Upgraded;
    return report;
}
