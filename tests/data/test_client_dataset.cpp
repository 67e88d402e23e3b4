// The client dataset: cursor, fields by name, values as the system reads them, editing in memory,
// filter and grid model.

#include "TestHost.h"
#include "data/OracleValues.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"

#include <QAbstractItemModel>
#include <gtest/gtest.h>

namespace {

QueryResult units() {
    QueryResult r;
    r.columns = {{QStringLiteral("CQJY_FWFHSN"), QStringLiteral("NUMBER"), false},
                 {QStringLiteral("FH"), QStringLiteral("VARCHAR2(20)"), false},
                 {QStringLiteral("JZMJ_FWFHB"), QStringLiteral("NUMBER"), false},
                 {QStringLiteral("REQUEST_DATE"), QStringLiteral("DATE"), true}};
    r.rows = {{qint64(-11), QStringLiteral("0101"), 89.5, QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
              {qint64(-12), QStringLiteral("0102"), 1.0, QDateTime(QDate(2024, 3, 1), QTime(14, 5, 9))},
              {qint64(-13), QStringLiteral("abC"), QVariant(), QVariant()}};
    return r;
}

} // namespace

TEST(ClientDataSet, CursorWalksRowsAndReportsEnds) {
    TClientDataSet ds;
    ds.SetData(QueryResult());
    EXPECT_TRUE(ds.Bof());
    EXPECT_TRUE(ds.Eof());
    EXPECT_TRUE(ds.IsEmpty());

    ds.SetData(units(), QStringLiteral("select * from t"));
    EXPECT_EQ(ds.CommandText(), QStringLiteral("select * from t"));
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_TRUE(ds.Bof());
    EXPECT_FALSE(ds.Eof());
    QStringList seen;
    for (ds.First(); !ds.Eof(); ds.Next())
        seen.append(ds.FieldByName(QStringLiteral("fh")).AsString());
    EXPECT_EQ(seen, QStringList({"0101", "0102", "abC"}));
    EXPECT_EQ(ds.RecNo(), 3); // Next on the last row leaves it current
    ds.Prior();
    EXPECT_EQ(ds.RecNo(), 2);
    ds.First();
    ds.Prior();
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.RecNo(), 1);
}

TEST(ClientDataSet, FieldsReadAsTheSystemShowsThem) {
    TClientDataSet ds;
    ds.SetData(units());
    // Names ignore case: a query naming CQJY_FWFHSN is read as cqjy_fwfhsn.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("cqjy_fwfhsn")).AsInteger(), -11);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Cqjy_FwfhSN")).AsString(), QStringLiteral("-11"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("JZMJ_FWFHB")).AsString(), QStringLiteral("89.5"));
    EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("JZMJ_FWFHB")).AsFloat(), 89.5);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("request_date")).AsString(), QStringLiteral("2024-03-01"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("request_date")).DataType(), TFieldType::ftDateTime);
    ds.Next();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("JZMJ_FWFHB")).AsString(), QStringLiteral("1")); // not "1.0"
    EXPECT_EQ(ds.FieldByName(QStringLiteral("REQUEST_DATE")).AsString(),
              QStringLiteral("2024-03-01 14:05:09"));
    ds.Next();
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("JZMJ_FWFHB")).IsNull());
    EXPECT_EQ(ds.FieldByName(QStringLiteral("JZMJ_FWFHB")).AsString(), QString());
    EXPECT_EQ(ds.FieldByName(QStringLiteral("JZMJ_FWFHB")).AsInteger(), 0);
    EXPECT_FALSE(ds.FieldByName(QStringLiteral("REQUEST_DATE")).AsDateTime().isValid());

    // A field the dataset lacks reads as NULL and takes no value.
    TField missing = ds.FindField(QStringLiteral("NO_SUCH_COLUMN"));
    EXPECT_FALSE(missing.IsValid());
    missing.SetAsString(QStringLiteral("x"));
    EXPECT_EQ(missing.AsString(), QString());
}

TEST(ClientDataSet, NumbersReadAsOracleShowsThem) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {{450, "450"},
                 {447.5, "447.5"},
                 {0.5, "0.5"},
                 {-12, "-12"},
                 {0.1 + 0.2, "0.3"},
                 {1e15, "1000000000000000"},
                 {123456.789, "123456.789"},
                 {-0.25, "-0.25"},
                 {0, "0"}};
    for (const Case& c : cases)
        EXPECT_EQ(oravalue::numberText(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(ClientDataSet, DatesAreDaysSince1899) {
    EXPECT_EQ(oravalue::dateFromDays(0), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(oravalue::dateFromDays(45352.5), QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
    const QDateTime when(QDate(2031, 7, 9), QTime(23, 59, 59));
    EXPECT_EQ(oravalue::dateFromDays(oravalue::daysFromDate(when)), when);
}

TEST(ClientDataSet, RepeatedColumnNamesGetASuffix) {
    QueryResult r;
    r.columns = {{QStringLiteral("ID"), QString(), false}, {QStringLiteral("id"), QString(), false}};
    r.rows = {{qint64(1), qint64(2)}};
    TClientDataSet ds;
    ds.SetData(r);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).AsInteger(), 1);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID_1")).AsInteger(), 2);
}

TEST(ClientDataSet, LocateIgnoresCaseAndKeepsCursorWhenNothingMatches) {
    TClientDataSet ds;
    ds.SetData(units());
    EXPECT_TRUE(ds.Locate(QStringLiteral("fh"), QStringLiteral("ABC")));
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_TRUE(ds.Locate(QStringLiteral("CQJY_FWFHSN;FH"), QVariantList{-12, QStringLiteral("0102")}));
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_FALSE(ds.Locate(QStringLiteral("FH"), QStringLiteral("9999")));
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_FALSE(ds.Locate(QStringLiteral("FH"), QStringLiteral("abc"), false));
}

TEST(ClientDataSet, EditsAppendsAndDeletesInMemory) {
    TClientDataSet ds;
    ds.SetData(units());
    ds.Edit();
    ds.FieldByName(QStringLiteral("FH")).SetAsString(QStringLiteral("0109"));
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("FH")).AsString(), QStringLiteral("0101"));

    // Writing a field while browsing edits the row; moving on posts it.
    ds.FieldByName(QStringLiteral("JZMJ_FWFHB")).SetAsString(QStringLiteral("90.25"));
    EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
    ds.Next();
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    ds.First();
    EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("JZMJ_FWFHB")).AsFloat(), 90.25);

    ds.Append();
    EXPECT_EQ(ds.RecordCount(), 4);
    ds.FieldByName(QStringLiteral("CQJY_FWFHSN")).SetAsString(QStringLiteral("-14"));
    ds.FieldByName(QStringLiteral("REQUEST_DATE")).SetAsString(QStringLiteral("2024-05-06"));
    ds.FieldByName(QStringLiteral("JZMJ_FWFHB")).SetAsString(QString());
    ds.Post();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("CQJY_FWFHSN")).AsInteger(), -14);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("REQUEST_DATE")).AsDateTime(),
              QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("JZMJ_FWFHB")).IsNull());

    ds.Append();
    ds.Cancel(); // an appended row that is cancelled goes again
    EXPECT_EQ(ds.RecordCount(), 4);

    ASSERT_TRUE(ds.Locate(QStringLiteral("FH"), QStringLiteral("0102")));
    ds.Delete();
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("FH")).AsString(), QStringLiteral("abC"));
}

TEST(ClientDataSet, FilterHidesRowsFromCursorCountAndModel) {
    TClientDataSet ds;
    ds.SetData(units());
    QAbstractItemModel* model = ds.Model();
    ds.SetFilter([](const TRecordView& row) {
        return row.text(QStringLiteral("fh")).startsWith(QLatin1String("01"));
    });
    ds.SetFiltered(true);
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_FALSE(ds.Locate(QStringLiteral("FH"), QStringLiteral("abC")));
    ds.SetFiltered(false);
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(model->rowCount(), 3);
}

TEST(ClientDataSet, ModelShowsFieldTextsAndFollowsChanges) {
    TClientDataSet ds;
    ds.SetData(units());
    QAbstractItemModel* model = ds.Model();
    EXPECT_EQ(model->columnCount(), 4);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("FH"));
    EXPECT_EQ(model->data(model->index(1, 2)).toString(), QStringLiteral("1"));
    EXPECT_EQ(model->data(model->index(1, 3)).toString(), QStringLiteral("2024-03-01 14:05:09"));

    int changed = 0;
    int reset = 0;
    QObject::connect(model, &QAbstractItemModel::dataChanged, [&] { ++changed; });
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++reset; });
    ds.FieldByName(QStringLiteral("FH")).SetAsString(QStringLiteral("0199"));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(model->data(model->index(0, 1)).toString(), QStringLiteral("0199"));

    ds.SetData(QueryResult());
    EXPECT_EQ(reset, 1);
    EXPECT_EQ(model->rowCount(), 0);
}

TEST(ClientDataSet, BoundDatasetOpensItsCommandTextAgain) {
    TestHost host;
    TdmBasicService& service = host.service();
    TClientDataSet ds;
    ASSERT_TRUE(service.GetQueryBySQL(
        ds, QStringLiteral("select FLAG, VALUE from PLRM.UM_PUBLICFLAG order by FLAG")));
    EXPECT_EQ(ds.RecordCount(), 2);
    host.exec(QStringLiteral("insert into PLRM.UM_PUBLICFLAG (FLAG, VALUE) values ('测试开关', '是')"));
    ds.Close();
    EXPECT_FALSE(ds.Active());
    ASSERT_TRUE(ds.Open());
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_TRUE(ds.Locate(QStringLiteral("flag"), QStringLiteral("测试开关")));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("value")).AsString(), QStringLiteral("是"));

    TClientDataSet unbound;
    unbound.SetCommandText(QStringLiteral("select * from dual"));
    EXPECT_FALSE(unbound.Open());
    EXPECT_FALSE(unbound.lastError().isEmpty());
}
