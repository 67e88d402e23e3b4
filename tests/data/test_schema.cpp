// The schema: what an installed database holds, the catalogue over it, and how an existing
// database is recognised, upgraded or refused.

#include "TestHost.h"
#include "data/ProgramDatabase.h"
#include "data/SchemaCatalog.h"
#include "data/SqlScript.h"
#include "data/TdmBasicService.h"
#include "data/postgres/PostgresEngine.h"
#include "model/TableDef.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(Schema, InstallsEveryObjectTheSystemUses) {
    TestHost host;
    const SchemaCatalog& catalog = host.service().Catalog();
    // A table or view with columns that the system reads or writes, including the Chinese column
    // names of the consolidated views.
    const struct {
        // Only a selection of each object's columns is listed, so a column can be missing from the
        // schema without this test noticing unless it is named here.
        const char* object;
        QStringList columns;
    } expected[] = {
        {"PLRM.CQJY_FWFHB",
         {"CQJY_FWFHSN", "ZX_FLAG_FWFHB", "FH_PREFIX", "DISPLAYLAYER", "SELL_AVG_PRICE", "ID"}},
        {"PLRM.CQJY_SPF", {"CQJY_SPFSN", "SPFDH", "QQ_FLAG", "CQJY_KFSID", "FCCH_SPFID"}},
        {"PLRM.CQJY_YSHT", {"CONTRACTSN", "CPASSWORD", "SIGNDATA", "FT", "ANNEX4", "THRID_HOUSE_UNDERFLOOR"}},
        {"PLRM.CQJY_YSHT_TEMP_REQUEST", {"CQJY_YSHT_TEMPSN", "CHECK_DATE", "ANNEX4"}},
        {"PLRM.UM_LOG", {"LOGS", "LOGDATETIME", "ENTITYSN", "ENTERPRISEID", "UPDATECOUNT"}},
        {"PLRM.BLOBOBJ", {"BLOBOBJSN", "BLOBOBJ_DATA", "CONTENTNAME", "SOURCE"}},
        {"HIS.CQJY_SPF", {"ID", "CQJY_YSXKZID", "SPFDH"}},
        {"HIS.CQJY_FWFHB", {"CQJY_SPFSN_FWFHB", "CQJY_FWFHSN"}},
        {"PLRM.RW4_CQJY_ALLSPFFDDATA",
         {"ID", "CQJY_SPFSN", "ZT", "项目名称", "开发商", "确权套数", "交易套数", "建成年月", "建筑面积",
          "用地面积", "占有建筑", "COMMUNITYSN"}},
        {"PLRM.RW4_CQJY_ALLSPFFHDATA",
         {"CQJY_FWFHSN", "CQJY_SPFSN", "FHFH", "FHZT", "KFSNAME", "BH_YSXKZ", "XMMC"}},
        {"PLRM.RW4_CQJY_ALLSPFFHDATA_FAST", {"FHFH", "ZX_FLAG_FWFHB", "CF_FLAG_FWFHB"}},
        {"PLRM.RW4_CQJY_ALLSPFFHDATA_KFS", {"FHFH", "ZX_FLAG_FWFHB"}},
        {"PLRM.RW4_DEV_ALLSPFFDDATA", {"ID", "项目名称", "HAVE_DT_FLAG"}},
        {"PLRM.RW4_DEV_ALLSPFFHDATA", {"CQJY_FWFHSN", "CQJY_YSXKZSN", "SELF_OWN_FLAG", "FHFH"}},
        {"PLRM.RW4_CQJY_ALLCOMMUNITYDATA", {"ZT", "ID", "KFSNAME", "CQJY_KFSID"}},
        {"PLRM.RW4_CQJY_ALLYSXKZDATA_REQ", {"CQJY_YSXKZSN", "REQUEST_DATE"}},
        {"PLRM.RW4_FCJY_ALLHOUSETRADEDATA_REQ", {"CQJY_FWFHSN"}},
        {"PLRM.UM_PUBLICFLAG", {"FLAG", "VALUE"}},
    };
    for (const auto& e : expected) {
        const QString object = QString::fromUtf8(e.object);
        // Stops at a missing table or view, since every column of it would otherwise be reported
        // missing as well.
        ASSERT_NE(catalog.object(object), nullptr) << e.object;
        for (const QString& c : e.columns)
            EXPECT_NE(catalog.column(object, c), nullptr) << e.object << "." << c.toStdString();
    }
    // A lower limit only, so that adding tables or views to the schema does not break the test.
    EXPECT_GE(catalog.objectNames().size(), 90);

    // Every sequence the system draws from.
    const char* sequences[] = {"BLOBOBJSN",
                               "BWCLSN",
                               "CQDJ_FWCQSN",
                               "CQDJ_HOUSEPUBLICDETAILSN",
                               "CQDJ_HOUSEPUBLICSN",
                               "CQDJ_QSRSN",
                               "CQDJ_REGOTHERBASESN",
                               "CQDJ_REGOTHERSN",
                               "CQDJ_SPFQQSN",
                               "CQJY_AGENTSETSN",
                               "CQJY_COMMUNITYSN",
                               "CQJY_CONTRACTBOOKSN",
                               "CQJY_CONTRACTSN",
                               "CQJY_FCJYSN",
                               "CQJY_FCJY_GMRSN",
                               "CQJY_FWFHSN",
                               "CQJY_KFSSN",
                               "CQJY_PRESALEACCOUNTSN",
                               "CQJY_SPFSN",
                               "CQJY_SPF_REGOTHERBASESN",
                               "CQJY_YSHT_TEMPSN",
                               "CQJY_YSXKZSN",
                               "FCCH_CHGLSN",
                               "FCCH_FHTSN",
                               "FCCH_FTSN",
                               "UM_GERSN",
                               "UM_LOGSN"};
    // A first value of 1 shows that the sequence exists and also that installing the schema and
    // its reference data has drawn nothing from it.
    for (const char* s : sequences) {
        EXPECT_EQ(host.value(QStringLiteral("select PLRM.%1.nextval from dual").arg(QString::fromLatin1(s))),
                  QStringLiteral("1"))
            << s;
    }
    // Unqualified names are PLRM.
    EXPECT_EQ(host.value(QStringLiteral("select CQJY_CONTRACTSN.nextval from dual")), QStringLiteral("2"));
}

// Names are looked up in either case, with or without the schema prefix, and the types reported
// are the Oracle names of the declaration whatever the engine below stores.
TEST(Schema, CatalogueNamesIgnoreCaseAndPrefix) {
    TestHost host;
    const SchemaCatalog& catalog = host.service().Catalog();
    const SchemaObject* a = catalog.object(QStringLiteral("cqjy_ysht"));
    const SchemaObject* b = catalog.object(QStringLiteral("plrm.CQJY_YSHT"));
    ASSERT_NE(a, nullptr);
    // Compares the pointers, so both spellings must lead to the very same catalogue entry and not
    // to two equal ones.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->schema, QStringLiteral("PLRM"));
    EXPECT_FALSE(a->isView);
    EXPECT_TRUE(catalog.object(QStringLiteral("rw4_cqjy_allspffhdata"))->isView);
    // object() finds tables and views alike, while table() gives null for a view.
    EXPECT_EQ(catalog.table(QStringLiteral("rw4_cqjy_allspffhdata")), nullptr);
    // CQJY_SPF exists in both schemas. A bare name means PLRM, so the history table is reached
    // only with its prefix.
    EXPECT_EQ(catalog.object(QStringLiteral("his.cqjy_spf"))->schema, QStringLiteral("HIS"));
    EXPECT_EQ(catalog.object(QStringLiteral("NO_SUCH_TABLE")), nullptr);

    // The column name is also given in small letters, so the lookup ignores case for columns as
    // well as for tables.
    const SchemaColumn* buyer = catalog.column(QStringLiteral("cqjy_ysht"), QStringLiteral("buy_name"));
    ASSERT_NE(buyer, nullptr);
    EXPECT_EQ(buyer->type, QStringLiteral("VARCHAR2"));
    // The length is the one in the declaration, so it is there for checking a text before it is
    // stored.
    EXPECT_EQ(buyer->length, 100);
    EXPECT_EQ(catalog.column(QStringLiteral("CQJY_YSHT"), QStringLiteral("CONTRACTNO"))->length, 30);
    EXPECT_EQ(catalog.column(QStringLiteral("CQJY_YSHT"), QStringLiteral("CONTRACTSN"))->type,
              QStringLiteral("NUMBER"));
    EXPECT_EQ(catalog.column(QStringLiteral("CQJY_YSHT"), QStringLiteral("TIME_SIGNED"))->type,
              QStringLiteral("DATE"));
    EXPECT_EQ(catalog.column(QStringLiteral("CQJY_YSHT"), QStringLiteral("FT"))->type,
              QStringLiteral("BLOB"));
    // Both columns of the table, FLAG and VALUE, and nothing added by the engine.
    EXPECT_EQ(catalog.columns(QStringLiteral("UM_PUBLICFLAG")).size(), 2);
}

TEST(Schema, ReferenceDataIsLoaded) {
    TestHost host;
    EXPECT_EQ(host.value(QStringLiteral("select VALUE from PLRM.UM_PUBLICFLAG where FLAG = "
                                        "'是否允许逾期的预售许可证进行合同备案'")),
              QStringLiteral("是"));
    // Exactly one row for each rule: 0 would mean that the seed is missing, 2 that it was loaded
    // twice.
    for (const char* rule :
         {"系统保留开发商登记号", "系统保留商品房初始登记流水号", "系统保留合同编号", "系统保留定金合同编号"})
        EXPECT_EQ(host.count(QStringLiteral("select * from PLRM.UM_NUMBERRULE where RULENAME = '%1'")
                                 .arg(QString::fromUtf8(rule))),
                  1)
            << rule;
    EXPECT_EQ(host.value(QStringLiteral("select VARVALUE from PLRM.UM_APPVARIABLE where VARNAME = "
                                        "'启用Velmar企业版测绘系统'")),
              QStringLiteral("否"));
    // The material lists are only required to have rows, so their contents may change without
    // touching this test.
    EXPECT_GT(
        host.count(QStringLiteral("select * from PLRM.UM_GROUP_BWCLWEB_DATA where BWLX_FLAG = 'SPFYSXKZSQ'")),
        0);
    EXPECT_GT(host.count(
                  QStringLiteral("select * from PLRM.UM_GROUP_BWCLWEB_DATA where BWLX_FLAG = 'FWSYQCSDJ-3'")),
              0);
    EXPECT_GT(host.count(
                  QStringLiteral("select * from PLRM.UM_GROUP_BWCLWEB_DATA where BWLX_FLAG = 'FWSYQZYDJ-1'")),
              0);
    EXPECT_GT(host.count(QStringLiteral(
                  "select * from PLRM.UM_GROUP_BWCLLXSJ_DATA where BWLX_FLAG = 'FWSYQCSDJ-3'")),
              0);
    // Every material of a kind's list is in the catalogue.
    EXPECT_EQ(host.count(
                  QStringLiteral("select * from PLRM.UM_GROUP_BWCLWEB_DATA g where not exists (select 1 from "
                                 "PLRM.BWCLLX t where t.BWCLLXSN = g.BWCLLXSN and t.CLLXNAME = g.CLLXNAME)")),
              0);
    // A new database records the version of the source it was installed from, so opening it again
    // with that source finds nothing to upgrade.
    EXPECT_EQ(host.value(QStringLiteral("select max(VERSION) from PLRM.UM_SCHEMAVERSION")),
              QString::number(SchemaSource::builtIn().version));
}

TEST(Schema, ExistingDatabaseIsRecognisedNotRecreated) {
    TestHost host;
    const QString path = host.folder() + QStringLiteral("/kept.db");
    const SchemaSource source = SchemaSource::builtIn();
    SchemaInstaller::Report report;
    QString error;
    {
        // The service lives only inside this block, so the database is closed before it is opened
        // for the second time below.
        auto service = host.openDatabaseAt(path, source, &report, &error);
        ASSERT_TRUE(service) << error.toStdString();
        EXPECT_EQ(report.outcome, SchemaInstaller::Outcome::Installed);
        // This row is in no seed. If the second open created the database anew instead of
        // recognising it, the row would be gone.
        ASSERT_TRUE(
            service->engine().execute(QStringLiteral("insert into PLRM.UM_PUBLICFLAG (FLAG, VALUE) values "
                                                     "('保留', '1')")));
    }
    auto again = host.openDatabaseAt(path, source, &report, &error);
    ASSERT_TRUE(again) << error.toStdString();
    // The same report object is filled again by each open, so this is the outcome of the second
    // one.
    EXPECT_EQ(report.outcome, SchemaInstaller::Outcome::Current);
    EXPECT_TRUE(again->GetData(QStringLiteral("select VALUE from PLRM.UM_PUBLICFLAG where FLAG = '保留'")));
    EXPECT_EQ(again->QueryDataSet()->FieldByName(QStringLiteral("VALUE")).AsString(), QStringLiteral("1"));
    // The embedded engine keeps the history schema in a file beside the database.
    if (!TestHost::onPostgres()) {
        // The name of the history file comes from that of the main one: kept.db has kept-his.db
        // beside it.
        EXPECT_TRUE(QFile::exists(host.folder() + QStringLiteral("/kept-his.db")));
    }
}

// A small schema of its own stands in for the real one here, so the upgrade steps can be followed
// exactly and do not change with the program's schema.
TEST(Schema, OlderDatabaseIsUpgradedWithItsData) {
    TestHost host;
    const QString path = host.folder() + QStringLiteral("/old.db");
    SchemaSource v1;
    v1.version = 1;
    // The schema has to create UM_SCHEMAVERSION itself, but nothing here inserts a row into it.
    // The installer writes the version, as the fromVersion of 1 reported below shows.
    v1.schema = QStringLiteral("CREATE TABLE PLRM.UM_SCHEMAVERSION (VERSION NUMBER, INSTALLED DATE);\n"
                               "CREATE TABLE PLRM.ITEM (ID NUMBER, NAME VARCHAR2(20));\n"
                               "CREATE TABLE HIS.ITEM (ID NUMBER);\n");
    v1.seeds = {QStringLiteral("INSERT INTO PLRM.ITEM (ID, NAME) VALUES (1, 'first');\n")};
    SchemaInstaller::Report report;
    QString error;
    {
        auto service = host.openDatabaseAt(path, v1, &report, &error);
        ASSERT_TRUE(service) << error.toStdString();
        EXPECT_EQ(report.outcome, SchemaInstaller::Outcome::Installed);
    }
    // The copy keeps the schema and seeds of version 1 unchanged, so the new tables can come only
    // from the upgrade scripts.
    SchemaSource v3 = v1;
    v3.version = 3;
    // The key is the version a script leads to. From version 1 the scripts 2 and 3 are needed, in
    // that order. Script 2 also reads the rows already there: ITEM 1 gives the price row (1, 10).
    v3.upgrades.insert(
        2, QStringLiteral("CREATE TABLE PLRM.ITEM_PRICE (ID NUMBER, PRICE NUMBER);\n"
                          "INSERT INTO PLRM.ITEM_PRICE (ID, PRICE) SELECT ID, 10 FROM PLRM.ITEM;\n"));
    v3.upgrades.insert(3, QStringLiteral("CREATE TABLE PLRM.ITEM_NOTE (ID NUMBER, NOTE VARCHAR2(100));\n"
                                         "CREATE TABLE HIS.ITEM_NOTE (ID NUMBER, NOTE VARCHAR2(100));\n"));
    auto service = host.openDatabaseAt(path, v3, &report, &error);
    ASSERT_TRUE(service) << error.toStdString();
    EXPECT_EQ(report.outcome, SchemaInstaller::Outcome::Upgraded);
    EXPECT_EQ(report.fromVersion, 1);
    EXPECT_EQ(report.toVersion, 3);
    // The join returns a row only if the old item has survived and the script has made a price for
    // it.
    ASSERT_TRUE(service->GetData(QStringLiteral(
        "select i.ID, i.NAME, p.PRICE from PLRM.ITEM i, PLRM.ITEM_PRICE p where p.ID = i.ID")));
    EXPECT_EQ(service->QueryDataSet()->FieldByName(QStringLiteral("NAME")).AsString(),
              QStringLiteral("first"));
    EXPECT_EQ(service->QueryDataSet()->FieldByName(QStringLiteral("PRICE")).AsString(), QStringLiteral("10"));
    // The catalogue must show what the upgrade has just created, in the history schema as well,
    // without the database being opened once more.
    EXPECT_NE(service->Catalog().object(QStringLiteral("ITEM_NOTE")), nullptr);
    EXPECT_NE(service->Catalog().column(QStringLiteral("HIS.ITEM_NOTE"), QStringLiteral("NOTE")), nullptr);
    // The highest version counts, so the check holds whether the upgrade adds a row for each step
    // or changes the one that is there.
    ASSERT_TRUE(service->GetData(QStringLiteral("select max(VERSION) v from PLRM.UM_SCHEMAVERSION")));
    EXPECT_EQ(service->QueryDataSet()->FieldByName(QStringLiteral("v")).AsInteger(), 3);
}

TEST(Schema, FailedUpgradeLeavesTheDatabaseAsItWas) {
    TestHost host;
    const QString path = host.folder() + QStringLiteral("/old.db");
    SchemaSource v1;
    v1.version = 1;
    v1.schema = QStringLiteral("CREATE TABLE PLRM.UM_SCHEMAVERSION (VERSION NUMBER, INSTALLED DATE);\n"
                               "CREATE TABLE PLRM.ITEM (ID NUMBER);\n");
    SchemaInstaller::Report report;
    QString error;
    // The service returned is not kept, so the version 1 database is closed again before the
    // upgrade is tried.
    ASSERT_TRUE(host.openDatabaseAt(path, v1, &report, &error)) << error.toStdString();
    SchemaSource v2 = v1;
    v2.version = 2;
    // The first statement succeeds and the second fails, so the table has already been created
    // when the upgrade breaks off and has to be taken back.
    v2.upgrades.insert(2, QStringLiteral("CREATE TABLE PLRM.ITEM_NEW (ID NUMBER);\n"
                                         "INSERT INTO PLRM.NO_SUCH_TABLE (ID) VALUES (1);\n"));
    EXPECT_FALSE(host.openDatabaseAt(path, v2, &report, &error));
    EXPECT_EQ(report.outcome, SchemaInstaller::Outcome::Failed);
    // The message names the step that failed, which matters when several upgrades run one after
    // another.
    EXPECT_TRUE(error.contains(QLatin1String("upgrade to version 2"))) << error.toStdString();
    auto service = host.openDatabaseAt(path, v1, &report, &error);
    ASSERT_TRUE(service) << error.toStdString();
    // Current means that version 1 is still the one recorded. Had version 2 been written before
    // the failure, this source would be older than the database and the open would be refused.
    EXPECT_EQ(report.outcome, SchemaInstaller::Outcome::Current);
    // Shows that the creation of the table was undone too and not only the inserts.
    EXPECT_EQ(service->Catalog().object(QStringLiteral("ITEM_NEW")), nullptr);
}

// Two refusals are covered: a database that has tables but no recorded version, and one whose
// version is higher than the program's own.
TEST(Schema, ForeignOrNewerDatabaseIsRefusedUntouched) {
    TestHost host;
    const QString path = host.folder() + QStringLiteral("/other.db");
    {
        QString error;
        // Only an engine is opened here and no schema is installed. The block closes it again
        // before the program tries the same database.
        auto engine = host.openEngineAt(path, &error);
        ASSERT_TRUE(engine) << error.toStdString();
        // A table of another program where this one's would go.
        if (TestHost::onPostgres()) {
            ASSERT_TRUE(engine->executeNative(QStringLiteral("CREATE SCHEMA plrm")));
        }
        ASSERT_TRUE(engine->executeNative(QStringLiteral("CREATE TABLE notes (id INTEGER, body TEXT)")));
        ASSERT_TRUE(engine->executeNative(QStringLiteral("INSERT INTO notes VALUES (1, 'keep me')")));
    }
    SchemaInstaller::Report report;
    QString error;
    // The database is not empty, so it must not be taken for a new one and filled with the
    // program's tables.
    EXPECT_FALSE(host.openDatabaseAt(path, SchemaSource::builtIn(), &report, &error));
    EXPECT_TRUE(error.contains(QLatin1String("no schema version"))) << error.toStdString();
    {
        auto engine = host.openEngineAt(path, &error);
        ASSERT_TRUE(engine);
        // Succeeds only while the other program's table is still there with its column.
        EXPECT_TRUE(engine->executeNative(QStringLiteral("SELECT body FROM notes")));
        SchemaCatalog catalog;
        // The catalogue is loaded straight from the engine, because the refused open gives no
        // service to ask for one.
        catalog.load(*engine);
        EXPECT_EQ(catalog.object(QStringLiteral("CQJY_SPF")), nullptr);
        // Not even our server functions are left behind in it.
        if (auto* server = dynamic_cast<PostgresEngine*>(engine.get())) {
            QueryResult schemas;
            ASSERT_TRUE(server->queryNative(
                QStringLiteral("SELECT nspname FROM pg_namespace WHERE nspname = 'ora'"), &schemas));
            EXPECT_TRUE(schemas.rows.isEmpty());
        }
    }

    const QString newer = host.folder() + QStringLiteral("/newer.db");
    // A source one version ahead of the program, with a single upgrade script under that new
    // version.
    SchemaSource future = SchemaSource::builtIn();
    future.version += 1;
    future.upgrades.insert(future.version, QStringLiteral("CREATE TABLE PLRM.FUTURE (ID NUMBER);\n"));
    ASSERT_TRUE(host.openDatabaseAt(newer, SchemaSource::builtIn(), &report, &error)) << error.toStdString();
    // Goes from the current version to the future one, which also shows that an upgrade from the
    // real schema works when only the last script is needed.
    ASSERT_TRUE(host.openDatabaseAt(newer, future, &report, &error)) << error.toStdString();
    EXPECT_EQ(report.outcome, SchemaInstaller::Outcome::Upgraded);
    // The database is now one version ahead of the built-in source. There is no way back down, so
    // the open must fail and say that the database is newer.
    EXPECT_FALSE(host.openDatabaseAt(newer, SchemaSource::builtIn(), &report, &error));
    EXPECT_TRUE(error.contains(QLatin1String("newer"))) << error.toStdString();
}

TEST(Schema, ScriptsSplitAtLineEndSemicolons) {
    // A semicolon ends a statement only at the end of a line and outside quotes. The first text
    // runs over three lines, with two semicolons and a line that looks like a comment, and stays
    // whole. The doubled quote in 'it''s' does not end its text.
    const QStringList statements = sqlscript::split(QStringLiteral("-- a comment\n"
                                                                   "insert into t values ('a;\n"
                                                                   "-- not a comment;\n"
                                                                   "b');\n"
                                                                   "\n"
                                                                   "update t set x = 1 where y = 'it''s';  \n"
                                                                   "select 1 from dual"));
    // Three statements: the comment at the top and the empty line yield none, and the last one
    // counts although no semicolon follows it.
    ASSERT_EQ(statements.size(), 3);
    EXPECT_EQ(statements.at(0), QStringLiteral("insert into t values ('a;\n-- not a comment;\nb')"));
    // The closing semicolon and the blanks after it are not part of the statement.
    EXPECT_EQ(statements.at(1), QStringLiteral("update t set x = 1 where y = 'it''s'"));
    EXPECT_EQ(statements.at(2), QStringLiteral("select 1 from dual"));
    // The version is read from a comment of the script, which need not be its first line.
    EXPECT_EQ(sqlscript::declaredVersion(QStringLiteral("-- x\n-- schema-version: 7\n")), 7);
}

TEST(Schema, RecordsTakeTheirTableShapesFromTheInstalledSchema) {
    TestHost host;
    // Called for its effect alone. RecordCatalog::table is given neither host nor service, so the
    // database must have been opened before the table shapes are asked for.
    host.service();
    const std::shared_ptr<const TableDef> unit = RecordCatalog::table(QStringLiteral("plrm.cqjy_fwfhb"));
    ASSERT_GT(unit->columns().size(), 60);
    // The index goes straight into at(), so the column must exist; indexOf gives a negative value
    // for an unknown name, which at() does not accept.
    const auto type = [&](const char* column) {
        return unit->columns().at(unit->indexOf(QString::fromLatin1(column)));
    };
    // Numeric columns do not all become the same type: the key and the flag are Integer, while
    // JZMJ_FWFHB is Number.
    EXPECT_EQ(type("CQJY_FWFHSN").type, ColumnType::Integer);
    EXPECT_EQ(type("ZX_FLAG_FWFHB").type, ColumnType::Integer);
    EXPECT_EQ(type("JZMJ_FWFHB").type, ColumnType::Number);
    EXPECT_EQ(type("FH").type, ColumnType::Text);
    // The declared length is carried over to the record's column along with its type.
    EXPECT_EQ(type("FH").length, 20);
    const std::shared_ptr<const TableDef> contract = RecordCatalog::table(QStringLiteral("CQJY_YSHT"));
    EXPECT_EQ(contract->columns().at(contract->indexOf(QStringLiteral("TIME_SIGNED"))).type,
              ColumnType::Date);
    EXPECT_EQ(contract->columns().at(contract->indexOf(QStringLiteral("FT"))).type, ColumnType::Blob);
    // Views give records too; an unknown table gives a record without columns.
    EXPECT_GE(RecordCatalog::table(QStringLiteral("RW4_CQJY_ALLSPFFHDATA"))->indexOf(QStringLiteral("FHFH")),
              0);
    // An unknown name gives a definition without columns and not a null pointer, unlike
    // SchemaCatalog::object(), so the result can be used without a test for null.
    EXPECT_TRUE(RecordCatalog::table(QStringLiteral("NO_SUCH_TABLE"))->columns().isEmpty());
}
