// Upgrades: a database created new and one created at the first version and taken through every
// upgrade file hold the same objects and the same reference rows; an upgrade that fails leaves the
// database as it was. The first version's schema and reference data are kept frozen beside this
// file (version1/), so every later upgrade is checked against the same start.

#include "TestHost.h"
#include "data/ProgramDatabase.h"
#include "data/SqliteEngine.h"
#include "data/TdmBasicService.h"
#include "data/postgres/PostgresEngine.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <gtest/gtest.h>

namespace {

QString dataDir() {
    const QByteArray root = qgetenv("QUORLITH_TEST_SOURCE_DIR");
    if (!root.isEmpty())
        return QDir(QString::fromLocal8Bit(root)).filePath(QStringLiteral("tests/data"));
    return QFileInfo(QString::fromUtf8(__FILE__)).absolutePath();
}

QString readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return QString();
    }
    return QString::fromUtf8(f.readAll());
}

// The schema and reference data of version 1, as they were released.
SchemaSource versionOne() {
    const QDir dir(QDir(dataDir()).filePath(QStringLiteral("version1")));
    SchemaSource source;
    source.version = 1;
    source.schema = readFile(dir.filePath(QStringLiteral("schema.sql")));
    const QDir seeds(dir.filePath(QStringLiteral("seed")));
    for (const QString& name : seeds.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        source.seeds.append(readFile(seeds.filePath(name)));
    return source;
}

// A value as the comparison shows it: texts quoted (a number turned into text is no longer the
// same value), stamps of the installation or upgrade (sysdate) as one mark.
QString shown(const QVariant& v, const QDateTime& since) {
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        return d >= since ? QStringLiteral("<installed>") : d.toString(Qt::ISODate);
    }
    case QMetaType::QByteArray:
        return QStringLiteral("<blob %1>")
            .arg(QString::fromLatin1(
                QCryptographicHash::hash(v.toByteArray(), QCryptographicHash::Sha1).toHex()));
    case QMetaType::QString:
        return u'\'' + v.toString() + u'\'';
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 17);
    default:
        return v.toString();
    }
}

// Everything a database holds that the program sees: per table and view its kind and columns with
// their declared types, then (tables) its rows in a stable order; and the sequences with the next
// value each will give.
QMap<QString, QStringList> snapshot(TdmBasicService& service, const QDateTime& since) {
    QMap<QString, QStringList> out;
    DbEngine& engine = service.engine();
    for (const SchemaObject& object : engine.schemaObjects()) {
        const QString name = object.schema + u'.' + object.name;
        QStringList& lines = out[name];
        lines << (object.isView ? QStringLiteral("view") : QStringLiteral("table"));
        for (const SchemaColumn& c : object.columns)
            lines << QStringLiteral("%1 %2(%3,%4)").arg(c.name, c.type).arg(c.length).arg(c.scale);
        // The version history differs by its nature: one row when created new, one per upgrade.
        if (object.isView || object.name == QLatin1String("UM_SCHEMAVERSION"))
            continue;
        QueryResult r;
        if (!engine.execute(QStringLiteral("select * from %1").arg(name), &r)) {
            ADD_FAILURE() << engine.lastError().toStdString();
            continue;
        }
        QStringList rows;
        for (const QVector<QVariant>& row : std::as_const(r.rows)) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << shown(v, since);
            rows << cells.join(u'|');
        }
        rows.sort();
        lines << rows;
    }
    // The embedded engine keeps each sequence as a row: its next value, step and bounds; the
    // server tells them from its catalogue.
    QueryResult sequences;
    auto* server = dynamic_cast<PostgresEngine*>(&engine);
    if (server ? !server->queryNative(
                     QStringLiteral("SELECT upper(sequencename), coalesce(last_value + increment_by, "
                                    "start_value), increment_by, min_value, max_value FROM "
                                    "pg_sequences WHERE schemaname = 'plrm' ORDER BY 1"),
                     &sequences)
               : !engine.execute(
                     QStringLiteral("select NAME, NEXT_VALUE, INCREMENT_BY, MIN_VALUE, MAX_VALUE from "
                                    "ORA_SEQUENCES order by NAME"),
                     &sequences))
        ADD_FAILURE() << engine.lastError().toStdString();
    QStringList& lines = out[QStringLiteral("sequences")];
    for (const QVector<QVariant>& row : std::as_const(sequences.rows)) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << shown(v, since);
        lines << cells.join(u'|');
    }
    return out;
}

int versionOf(TdmBasicService& service) {
    QueryResult r;
    if (!service.engine().execute(QStringLiteral("select max(VERSION) from PLRM.UM_SCHEMAVERSION"), &r) ||
        r.rows.isEmpty())
        return -1;
    return r.rows.first().first().toInt();
}

void expectAlike(const QMap<QString, QStringList>& expected, const QMap<QString, QStringList>& actual) {
    EXPECT_EQ(expected.keys(), actual.keys());
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        EXPECT_EQ(it.value(), actual.value(it.key())) << it.key().toStdString();
}

} // namespace

TEST(SchemaUpgrades, ANewDatabaseAndAnUpgradedOneAreAlike) {
    TestHost host;
    const QDateTime since = QDateTime::currentDateTime().addSecs(-1);
    const SchemaSource current = SchemaSource::builtIn();
    ASSERT_GT(current.version, 1);
    SchemaInstaller::Report report;
    QString error;

    const QString oldPath = host.folder() + QStringLiteral("/old.db");
    {
        auto first = host.openDatabaseAt(oldPath, versionOne(), &report, &error);
        ASSERT_TRUE(first) << error.toStdString();
        ASSERT_EQ(report.outcome, SchemaInstaller::Outcome::Installed);
        EXPECT_EQ(versionOf(*first), 1);
    }
    auto upgraded = host.openDatabaseAt(oldPath, current, &report, &error);
    ASSERT_TRUE(upgraded) << error.toStdString();
    EXPECT_EQ(report.outcome, SchemaInstaller::Outcome::Upgraded);
    EXPECT_EQ(report.fromVersion, 1);
    EXPECT_EQ(versionOf(*upgraded), current.version);

    auto created = host.openDatabaseAt(host.folder() + QStringLiteral("/new.db"), current, &report, &error);
    ASSERT_TRUE(created) << error.toStdString();
    EXPECT_EQ(report.outcome, SchemaInstaller::Outcome::Installed);
    EXPECT_EQ(versionOf(*created), current.version);

    expectAlike(snapshot(*created, since), snapshot(*upgraded, since));

    // The unit status the transfer application's grid shows, in both.
    for (TdmBasicService* service : {created.get(), upgraded.get()})
        EXPECT_NE(
            service->Catalog().column(QStringLiteral("PLRM.RW4_CQJY_ALLSPFFHDATA"), QStringLiteral("ZT")),
            nullptr);
}

TEST(SchemaUpgrades, AnUpgradeWithABadStatementLeavesTheDatabaseAsItWas) {
    TestHost host;
    const QDateTime since = QDateTime::currentDateTime().addSecs(-1);
    const QString path = host.folder() + QStringLiteral("/old.db");
    SchemaInstaller::Report report;
    QString error;
    QMap<QString, QStringList> before;
    {
        auto first = host.openDatabaseAt(path, versionOne(), &report, &error);
        ASSERT_TRUE(first) << error.toStdString();
        ASSERT_TRUE(first->UserManagerService()->ExecBatch(
            QStringLiteral("NEW"),
            StringArray({QStringLiteral(
                "insert into PLRM.FCCH_CHGL_REQUEST (FCCH_CHGLSN, WTBMFLAG) values (1, 5)")})))
            << first->UserManagerService()->lastError().toStdString();
        before = snapshot(*first, since);
    }

    // Every upgrade as it is, the last one ending in changes of tables and views (which run in
    // several steps each) and a statement that fails.
    SchemaSource broken = SchemaSource::builtIn();
    broken.upgrades[broken.version] +=
        QStringLiteral("\nALTER TABLE PLRM.FCCH_CHGL_REQUEST ADD (NOTE VARCHAR2(100) DEFAULT 'x');\n"
                       "ALTER TABLE PLRM.FCCH_CHGL_REQUEST MODIFY (WTBMFLAG VARCHAR2(18));\n"
                       "DROP VIEW PLRM.RW4_CQJY_ALLSPFFHDATA_KFS;\n"
                       "UPDATE PLRM.UM_PUBLICFLAG SET VALUE = 'changed';\n"
                       "INSERT INTO PLRM.NO_SUCH_TABLE (ID) VALUES (1);\n");
    EXPECT_FALSE(host.openDatabaseAt(path, broken, &report, &error));
    EXPECT_EQ(report.outcome, SchemaInstaller::Outcome::Failed);
    EXPECT_TRUE(error.contains(QStringLiteral("upgrade to version %1").arg(broken.version)))
        << error.toStdString();

    auto again = host.openDatabaseAt(path, versionOne(), &report, &error);
    ASSERT_TRUE(again) << error.toStdString();
    EXPECT_EQ(report.outcome, SchemaInstaller::Outcome::Current);
    EXPECT_EQ(versionOf(*again), 1);
    const QMap<QString, QStringList> after = snapshot(*again, since);
    expectAlike(before, after);
}

TEST(SchemaUpgrades, AnUpgradeChangesColumnTypesAndAddsColumns) {
    TestHost host;
    const QString path = host.folder() + QStringLiteral("/db.db");
    SchemaInstaller::Report report;
    QString error;
    const SchemaSource current = SchemaSource::builtIn();
    {
        auto service = host.openDatabaseAt(path, current, &report, &error);
        ASSERT_TRUE(service) << error.toStdString();
        ASSERT_TRUE(service->UserManagerService()->ExecBatch(
            QStringLiteral("NEW"),
            StringArray(
                {QStringLiteral("insert into PLRM.FCCH_CHGL_REQUEST (FCCH_CHGLSN, WTBMFLAG) values (1, 9)"),
                 QStringLiteral(
                     "insert into PLRM.FCCH_CHGL_REQUEST (FCCH_CHGLSN, WTBMFLAG) values (2, 10)")})))
            << service->UserManagerService()->lastError().toStdString();
    }
    SchemaSource next = current;
    next.version += 1;
    next.upgrades.insert(
        next.version, QStringLiteral("ALTER TABLE PLRM.FCCH_CHGL_REQUEST MODIFY (WTBMFLAG VARCHAR2(18));\n"
                                     "ALTER TABLE PLRM.BWCL ADD (ZT NUMBER(1) DEFAULT 0, BZ VARCHAR2(200));\n"
                                     "ALTER TABLE HIS.CQJY_SPF ADD (NOTE VARCHAR2(100));\n"));
    auto service = host.openDatabaseAt(path, next, &report, &error);
    ASSERT_TRUE(service) << error.toStdString();
    EXPECT_EQ(report.outcome, SchemaInstaller::Outcome::Upgraded);

    const SchemaCatalog& catalog = service->Catalog();
    const SchemaColumn* flag =
        catalog.column(QStringLiteral("FCCH_CHGL_REQUEST"), QStringLiteral("WTBMFLAG"));
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->type, QStringLiteral("VARCHAR2"));
    EXPECT_EQ(flag->length, 18);
    EXPECT_NE(catalog.column(QStringLiteral("BWCL"), QStringLiteral("ZT")), nullptr);
    EXPECT_NE(catalog.column(QStringLiteral("HIS.CQJY_SPF"), QStringLiteral("NOTE")), nullptr);
    // The stored flags are texts now: ordered and compared as texts.
    ASSERT_TRUE(service->GetData(QStringLiteral(
        "select FCCH_CHGLSN from PLRM.FCCH_CHGL_REQUEST where WTBMFLAG > '1' order by WTBMFLAG")));
    EXPECT_EQ(service->QueryDataSet()->RecordCount(), 2);
    EXPECT_EQ(service->QueryDataSet()->FieldByName(QStringLiteral("FCCH_CHGLSN")).AsInteger(), 2);
    ASSERT_TRUE(service->GetData(
        QStringLiteral("select count(*) n from PLRM.FCCH_CHGL_REQUEST where WTBMFLAG = '10'")));
    EXPECT_EQ(service->QueryDataSet()->FieldByName(QStringLiteral("n")).AsInteger(), 1);
}

TEST(SchemaUpgrades, AFailedColumnChangeLeavesTheTableWhole) {
    TestHost host;
    DbEngine& engine = host.service().engine();
    host.exec(QStringLiteral("insert into PLRM.FCCH_CHGL_REQUEST (FCCH_CHGLSN, WTR) values (1, '12')"));
    host.exec(QStringLiteral("insert into PLRM.FCCH_CHGL_REQUEST (FCCH_CHGLSN, WTR) values (2, '张三')"));
    ASSERT_TRUE(engine.beginTransaction());
    host.exec(QStringLiteral("insert into PLRM.FCCH_CHGL_REQUEST (FCCH_CHGLSN, WTR) values (3, '3')"));
    // The copy back fails on the text that is no number, after the table was taken apart.
    EXPECT_FALSE(engine.execute(QStringLiteral("alter table PLRM.FCCH_CHGL_REQUEST modify (WTR NUMBER)")));
    EXPECT_TRUE(engine.lastError().contains(QLatin1String("invalid number")))
        << engine.lastError().toStdString();
    EXPECT_TRUE(engine.inTransaction());
    ASSERT_TRUE(engine.commit());
    EXPECT_EQ(host.column(QStringLiteral("select WTR from PLRM.FCCH_CHGL_REQUEST order by FCCH_CHGLSN")),
              QStringList({"12", "张三", "3"}));
    host.service().reloadCatalog();
    EXPECT_EQ(
        host.service().Catalog().column(QStringLiteral("FCCH_CHGL_REQUEST"), QStringLiteral("WTR"))->type,
        QStringLiteral("VARCHAR2"));
    // Its key still holds.
    EXPECT_FALSE(
        engine.execute(QStringLiteral("insert into PLRM.FCCH_CHGL_REQUEST (FCCH_CHGLSN) values (2)")));
}
