// The data-service module: queries into datasets, values as read back, the paging function, blob
// uploads and blob fields saved to files.

#include "TestHost.h"
#include "data/TdmBasicService.h"

#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Units -1 .. -n of one building, through the statements the system writes.
void addUnits(TestHost& host, int n) {
    for (int i = 1; i <= n; ++i)
        host.exec(QStringLiteral(
                      "insert into PLRM.CQJY_FWFHB (CQJY_FWFHSN, ID, FH, ZRC, CQJY_SPFSN) values ('-%1', "
                      "'-%1', '%2', %3, '-100')")
                      .arg(i)
                      .arg(i, 4, 10, QLatin1Char('0'))
                      .arg((i - 1) / 4 + 1));
}

} // namespace

TEST(DataService, GetDataFillsTheQueryDataSet) {
    TestHost host;
    TdmBasicService& service = host.service();
    ASSERT_TRUE(
        service.GetData(QStringLiteral("select sysdate dt, to_date('2024-02-29','yyyy-mm-dd') d, 1 n, "
                                       "2.5 f, 'x' s, '' e from dual"),
                        -1));
    TClientDataSet* ds = service.QueryDataSet();
    EXPECT_EQ(ds->RecordCount(), 1);
    EXPECT_EQ(ds->CommandText().left(6), QStringLiteral("select"));
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_LE(std::abs(ds->FieldByName(QStringLiteral("DT")).AsDateTime().secsTo(now)), 5);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("d")).AsString(), QStringLiteral("2024-02-29"));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("n")).AsString(), QStringLiteral("1"));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("f")).AsString(), QStringLiteral("2.5"));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("S")).AsString(), QStringLiteral("x"));
    EXPECT_TRUE(ds->FieldByName(QStringLiteral("e")).IsNull()); // '' is NULL
}

TEST(DataService, DateColumnsReadBackAsDates) {
    TestHost host;
    host.exec(QStringLiteral(
        "insert into PLRM.CQJY_KFS_REQUEST (CQJY_KFSSN, REQUEST_DATE, SYSUSERSN, REQUEST_STATUS) "
        "values ('-1', to_date('2024-03-01 08:30:00','yyyy-mm-dd hh24:mi:ss'), null, 1)"));
    host.exec(QStringLiteral(
        "insert into PLRM.CQJY_KFS_REQUEST (CQJY_KFSSN, REQUEST_DATE, SYSUSERSN, REQUEST_STATUS) "
        "values ('-2', to_date('2024-03-02','yyyy-mm-dd'), null, 1)"));
    TClientDataSet ds;
    ASSERT_TRUE(
        host.service().GetQueryBySQL(ds, QStringLiteral("select * from PLRM.CQJY_KFS_REQUEST order by "
                                                        "REQUEST_DATE")));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("request_date")).DataType(), TFieldType::ftDateTime);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("REQUEST_DATE")).AsString(),
              QStringLiteral("2024-03-01 08:30:00"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("CQJY_KFSSN")).AsString(), QStringLiteral("-1"));
    ds.Next();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("REQUEST_DATE")).AsString(), QStringLiteral("2024-03-02"));
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("SYSUSERSN")).IsNull());
    // Date arithmetic keeps days.
    EXPECT_EQ(host.value(QStringLiteral("select round((max(REQUEST_DATE) - min(REQUEST_DATE)) * 24, 6) from "
                                        "PLRM.CQJY_KFS_REQUEST")),
              QStringLiteral("15.5"));
}

TEST(DataService, FailedQueryReturnsFalseWithAnEmptyDatasetAndTheReason) {
    TestHost host;
    TdmBasicService& service = host.service();
    ASSERT_TRUE(service.GetData(QStringLiteral("select FLAG from PLRM.UM_PUBLICFLAG")));
    ASSERT_FALSE(service.QueryDataSet()->IsEmpty());

    const struct {
        const char* sql;
        const char* reason; // a piece of the kept reason
    } cases[] = {
        {"select * from PLRM.NO_SUCH_TABLE", "NO_SUCH_TABLE"},
        {"select FLAG form PLRM.UM_PUBLICFLAG", "form"},
        {"select NO_SUCH_COLUMN from PLRM.UM_PUBLICFLAG", "NO_SUCH_COLUMN"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(service.GetData(QString::fromLatin1(c.sql))) << c.sql;
        EXPECT_TRUE(service.QueryDataSet()->IsEmpty());
        EXPECT_TRUE(service.QueryDataSet()->Eof() && service.QueryDataSet()->Bof());
        EXPECT_TRUE(service.lastError().contains(QString::fromLatin1(c.reason), Qt::CaseInsensitive))
            << service.lastError().toStdString();
        EXPECT_FALSE(service.QueryDataSet()->FieldByName(QStringLiteral("FLAG")).IsValid());
    }
    // The history schema is read only.
    EXPECT_FALSE(service.GetData(QStringLiteral("delete from his.CQJY_SPF")));
}

TEST(DataService, GetQueryBySQLHonoursTheRowLimit) {
    TestHost host;
    TClientDataSet ds;
    ASSERT_TRUE(host.service().GetQueryBySQL(ds, QStringLiteral("select * from PLRM.BWCLLX order by PX"), 3));
    EXPECT_EQ(ds.RecordCount(), 3);
    ASSERT_TRUE(host.service().GetQueryBySQL(&ds, QStringLiteral("select * from PLRM.BWCLLX"), -1));
    EXPECT_GT(ds.RecordCount(), 3);
}

TEST(DataService, PageRowIdsGiveOnePageOfIdsInQueryOrder) {
    TestHost host;
    addUnits(host, 45);
    const QString query =
        QStringLiteral("select ID, FH from PLRM.CQJY_FWFHB where FH like '00%' order by FH");
    auto page = [&](const QString& q, int size, int number) {
        QString doubled = q;
        doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
        TdmBasicService& service = host.service();
        EXPECT_TRUE(service.GetData(QStringLiteral("select plrm.GETPAGEROWIDS('%1',%2,%3,'ID') Con from dual")
                                        .arg(doubled)
                                        .arg(size)
                                        .arg(number)))
            << service.lastError().toStdString();
        return service.QueryDataSet()->FieldByName(QStringLiteral("con")).AsString();
    };
    EXPECT_EQ(page(query, 20, 1).split(QLatin1Char(',')).size(), 20);
    EXPECT_TRUE(page(query, 20, 1).startsWith(QLatin1String("-1,-2,-3,")));
    EXPECT_EQ(page(query, 20, 3), QStringLiteral("-41,-42,-43,-44,-45"));
    EXPECT_EQ(page(query, 20, 4), QString());
    EXPECT_EQ(page(query, 20, 0), QString()); // a search without rows asks for page 0
    EXPECT_EQ(page(query, 17, 2).split(QLatin1Char(',')).first(), QStringLiteral("-18"));
    // The ids go straight into the page query.
    const QString ids = page(query, 5, 2);
    EXPECT_EQ(host.count(QStringLiteral("select * from PLRM.CQJY_FWFHB where ID in (%1)").arg(ids)), 5);
    // Order of the query is kept.
    EXPECT_EQ(page(QStringLiteral("select ID from PLRM.CQJY_FWFHB order by FH desc"), 2, 1),
              QStringLiteral("-45,-44"));
    // A query that is not a plain select is refused.
    EXPECT_FALSE(host.service().GetData(
        QStringLiteral("select plrm.GETPAGEROWIDS('delete from PLRM.CQJY_FWFHB',20,1,'ID') Con from dual")));
    EXPECT_EQ(host.count(QStringLiteral("PLRM.CQJY_FWFHB")), 45);
}

TEST(DataService, UploadBlobStoresAFileInTheRowOfItsKey) {
    TestHost host;
    host.exec(
        QStringLiteral("insert into PLRM.BLOBOBJ (BLOBOBJSN, CONTENTNAME, SOURCE) values (-7, 'p1.jpg', "
                       "'DEV_SCAN')"));
    const QString file = host.folder() + QStringLiteral("/page.jpg");
    QByteArray picture("\xff\xd8\xff\xe0 page image \x00\x01\x02", 20);
    writeFile(file, picture);
    TdmBasicService& service = host.service();
    ASSERT_TRUE(service.UploadBlob(QStringLiteral("PLRM.BLOBOBJ"), QStringLiteral("BLOBOBJ_DATA"),
                                   QStringLiteral("BLOBOBJSN"), QStringLiteral("-7"), file))
        << service.lastError().toStdString();

    // Saved back to a file through the dataset's blob field.
    ASSERT_TRUE(service.GetData(QStringLiteral("select * from PLRM.BLOBOBJ where BLOBOBJSN = -7")));
    const QString copy = host.path(QStringLiteral("DownLoadTmp\\copy.jpg"));
    ASSERT_TRUE(service.QueryDataSet()->FieldByName(QStringLiteral("blobobj_data")).SaveToFile(copy));
    EXPECT_EQ(readFile(copy), picture);

    // Names are checked against the schema; the key is a value, never SQL.
    const struct {
        const char* table;
        const char* column;
        const char* key;
        const char* value;
    } refused[] = {
        {"PLRM.NO_SUCH_TABLE", "BLOBOBJ_DATA", "BLOBOBJSN", "-7"},
        {"PLRM.BLOBOBJ", "NO_SUCH_COLUMN", "BLOBOBJSN", "-7"},
        {"PLRM.BLOBOBJ", "CONTENTNAME", "BLOBOBJSN", "-7"},                 // not a blob column
        {"PLRM.BLOBOBJ", "BLOBOBJ_DATA", "BLOBOBJSN = BLOBOBJSN --", "-7"}, // not a column
        {"PLRM.BLOBOBJ", "BLOBOBJ_DATA", "BLOBOBJSN", "-7 or 1=1"},         // no such key
        {"PLRM.BLOBOBJ", "BLOBOBJ_DATA", "BLOBOBJSN", "-8"},                // no such row
        {"PLRM.RW4_CQJY_ALLSPFFHDATA", "FHFH", "CQJY_FWFHSN", "-7"},        // a view
        {"his.CQJY_SPF", "ID", "ID", "-7"},                                 // read only
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(service.UploadBlob(QString::fromLatin1(r.table), QString::fromLatin1(r.column),
                                        QString::fromLatin1(r.key), QString::fromLatin1(r.value), file))
            << r.table << " " << r.column << " " << r.key << " " << r.value;
        EXPECT_FALSE(service.lastError().isEmpty());
    }
    EXPECT_FALSE(service.UploadBlob(QStringLiteral("PLRM.BLOBOBJ"), QStringLiteral("BLOBOBJ_DATA"),
                                    QStringLiteral("BLOBOBJSN"), QStringLiteral("-7"),
                                    host.folder() + QStringLiteral("/missing.jpg")));
    EXPECT_EQ(host.count(QStringLiteral("select * from PLRM.BLOBOBJ where BLOBOBJ_DATA is not null")), 1);
}

TEST(DataService, SequencesDrawIncreasingValues) {
    TestHost host;
    TdmBasicService& service = host.service();
    QStringList drawn;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(service.GetData(QStringLiteral("select PLRM.CQJY_SPFSN.nextval from dual")));
        drawn.append(service.QueryDataSet()->Fields(0).AsString());
    }
    EXPECT_EQ(drawn, QStringList({"1", "2", "3"}));
}
