/*
 * Checks how TSearch turns a configured query and the contents of form controls into SQL, and runs
 * that SQL on the test database. The configuration is loaded, the search is tied to its controls,
 * and GetSQL builds a statement to which the caller may append conditions. The same text then goes
 * into the count statement, the statement that collects the keys of one page, and the one that
 * reads those rows. The page size has to be set before counting and the page number before
 * reading, because they are fields of the search that these statements are built from. Further
 * tests type quotes, wildcards and another enterprise's number to see that such text stays a plain
 * value.
 */
#include "TestHost.h"
#include "config/TpcConfigXML.h"
#include "controls/TbsSkinDateEdit.h"
#include "data/DemoData.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "search/TSearch.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

const QString kDevGroup = QStringLiteral("开发商通用资料查询数据集");
const QString kTradeGroup = QStringLiteral("交易登记通用资料查询数据集");
const QString kCommunity = QStringLiteral("小区资料-小区资料搜索");

// Two developers; the first has the communities named, in this order of their keys.
void addCommunities(TestHost& host, const QStringList& names) {
    host.exec(
        "insert into PLRM.CQJY_KFS (CQJY_KFSSN, KFSNAME, ENTERPRISESN) values (501, '甲开发公司', 601)");
    host.exec(
        "insert into PLRM.CQJY_KFS (CQJY_KFSSN, KFSNAME, ENTERPRISESN) values (502, '乙开发公司', 602)");
    for (qsizetype i = 0; i < names.size(); ++i) {
        QString name = names.at(i);
        // Doubled for the SQL literal: 王's is written as 王''s and stored with one quote.
        name.replace("'", "''");
        // The keys run downwards from -100, so the third name gets -102 and the address 幸福路3号.
        // Each arg() fills the lowest marker left in the text, so a name must not hold "%"
        // followed by a digit; "50%花园" is fine.
        host.exec(
            QStringLiteral("insert into PLRM.CQJY_COMMUNITY (ID, COMMUNITYNAME, PROJECTPOSITION, CQJY_KFSID, "
                           "ZX_FLAG_COMMUNITY) values (%1, '%2', '幸福路%3号', 501, 1)")
                .arg(-100 - i)
                .arg(name)
                .arg(i + 1));
    }
    // Belongs to developer 502, so a list limited to 501 must leave it out.
    host.exec(
        "insert into PLRM.CQJY_COMMUNITY (ID, COMMUNITYNAME, PROJECTPOSITION, CQJY_KFSID, ZX_FLAG_COMMUNITY) "
        "values (-900, '乙公司的小区', '别处', 502, 1)");
}

// Binds a search to a query list and a key field, as a form would. The search is declared last and
// so destroyed first, while the controls and the configuration it points to still exist.
struct KeySearch {
    TpcConfigXML config;
    QComboBox queries;
    QLineEdit key;
    TSearch search;

    explicit KeySearch(TdmBasicService& service, const QString& group = kDevGroup) : config(&service) {
        // EXPECT is used because ASSERT cannot be used in a constructor. The group is downloaded
        // first, then its items fill the combo box, and Init() comes after the pointers are set.
        EXPECT_TRUE(config.DownloadDefineDatasetGroup(QString(), TpcConfigXML::DefineKind(), group))
            << config.LastError().toStdString();
        config.GetXMLConfigForItems(QString(), group, &queries);
        search.DefineDataSet = group;
        search.ConfigXML = &config;
        search.VCLTargetDBName = &queries;
        search.VCLKeyEdit = &key;
        search.Init();
    }
    // An item that is not in the list gives index -1, which leaves nothing selected.
    void choose(const QString& item) { queries.setCurrentIndex(queries.findText(item)); }
};

// Runs a search the way the community register does: its condition appended, counted, one page.
struct Pager {
    TdmBasicService& service;
    TSearch& search;
    QString sql;

    // The count statement gives one row with both totals. They are copied into the search, and the
    // page number restarts at 1, or at 0 when there is no page. If the statement fails, the old
    // numbers stay.
    bool count() {
        if (!service.GetData(search.GetDataCountAndPageCount(sql)))
            return false;
        search.PageCount = static_cast<int>(service.QueryDataSet()->FieldByName("PageCount").AsInteger());
        search.RecordCount = static_cast<int>(service.QueryDataSet()->FieldByName("RecordCount").AsInteger());
        search.PageIndex = search.PageCount > 0 ? 1 : 0;
        return true;
    }
    // The names on the current page.
    QStringList page(QString* ids = nullptr) {
        EXPECT_TRUE(service.GetData(search.GetPageRowIdsSQL(sql))) << service.lastError().toStdString();
        const QString con = service.QueryDataSet()->FieldByName("con").AsString();
        // Lets a caller tell a page without keys from keys that matched no row.
        if (ids)
            *ids = con;
        TClientDataSet rows;
        EXPECT_TRUE(service.GetQueryBySQL(rows, search.GetPageControlSQL(sql, con, -1), -1))
            << service.lastError().toStdString();
        QStringList names;
        for (rows.First(); !rows.Eof(); rows.Next())
            names << rows.FieldByName("COMMUNITYNAME").AsString();
        return names;
    }
};

// Lists the communities of developer 501 that a typed key finds.
QStringList allNames(TestHost& host, KeySearch& s, const QString& key) {
    s.key.setText(key);
    const QString sql = s.search.GetSQL();
    // A marker, so that a refused search cannot be mistaken for one that found nothing.
    if (sql.isEmpty())
        return {"<no query>"};
    TClientDataSet rows;
    // GetSQL's text ends inside a WHERE clause, so a caller can append " and ..." to it as it
    // stands.
    EXPECT_TRUE(host.service().GetQueryBySQL(rows, sql + " and cqjy_kfsid='501'", -1))
        << host.service().lastError().toStdString();
    QStringList names;
    for (rows.First(); !rows.Eof(); rows.Next())
        names << rows.FieldByName("COMMUNITYNAME").AsString();
    return names;
}

} // namespace

// Every configured query a form names is found the way that form names it, runs on the engine and
// returns the columns the form reads.
TEST(SearchConfiguration, EverySeededQueryRunsAndReturnsTheColumnsItsCallersRead) {
    TestHost host;
    DemoKeys keys;
    QString error;
    ASSERT_TRUE(DemoData::load(host.service(), QString(), QString(), &keys, &error)) << error.toStdString();

    struct Case {
        QString group;
        QString dataset;
        QString query;
        QStringList columns;
    };
    // Some queries are found by the data set name, some by the query name alone and one by both;
    // the empty strings are part of the lookup.
    const Case cases[] = {
        {kDevGroup, kCommunity, "", {"ID", "COMMUNITYNAME", "KFSNAME", "PROJECTPOSITION", "CQJY_KFSID"}},
        {kTradeGroup, kCommunity, "", {"ID", "COMMUNITYNAME", "CQJY_KFSID"}},
        {kDevGroup, "测绘房屋整栋资料", "", {"ID", "CQJY_SPFSN", "ZT", "FCCH_SPFID"}},
        {kDevGroup, "已登记的房屋分栋资料-小区登记分栋搜索", "", {"ID", "CQJY_SPFSN"}},
        {kDevGroup, "变更委托测绘项目查询集", "", {"ID", "ZT", "FCCH_CHGLSN"}},
        {kDevGroup, "开发商预售项目查询集", "已办结预售项目查询", {"ID", "CQJY_YSXKZSN", "ZT", "XMMC"}},
        {kDevGroup, "", "开发商测绘分栋资料查询", {"ID", "CHZT", "FCCH_SPFSN"}},
        {kDevGroup, "", "开发商预测分栋资料查询", {"ID", "CHZT", "FCCH_SPFSN"}},
        {kDevGroup, "建筑区划内共有部分资料", "", {"ID", "GYLX", "SPFSNLIST", "QTYZ"}},
        {kDevGroup, "商品房初始登记资料-商品房初始登记查档", "", {"ID", "CQDJ_SPFQQSN"}},
        {kDevGroup,
         "商品房资料-商品房初始登记查档",
         "",
         {"ID", "CQJY_SPFSN", "ZX_FLAG_SPF", "QQ_FLAG", "SPFDH", "CQJY_KFSID", "ZT", "项目名称", "XMZL_SPF",
          "SPFCS", "JZZMJ", "FWZTS", "开发商", "确权套数", "交易套数", "建成年月", "建筑面积", "用地面积",
          "占有建筑"}},
    };
    TpcConfigXML config(&host.service());
    for (const Case& c : cases) {
        SCOPED_TRACE((c.dataset + "/" + c.query).toStdString());
        const TConfigQuery* q = config.Query(QString(), c.group, c.dataset, c.query);
        // An ASSERT in this loop ends the whole test, so the cases after a failing one are not
        // tried.
        ASSERT_NE(q, nullptr) << config.LastError().toStdString();
        TSearch search;
        search.DefineDataSet = c.group;
        search.ConfigXML = &config;
        // Sets the query by name; no combo box is tied to this search.
        search.SetQueryItem(q->Item());
        search.SetParam(":ENTERPRISEID", keys.enterpriseId);
        QLineEdit key("%");
        search.VCLKeyEdit = &key;
        QString sql = search.GetSQL();
        ASSERT_FALSE(sql.isEmpty()) << search.LastReason().toStdString();
        TClientDataSet rows;
        // The added " and 1=1" changes no result but shows that the statement accepts an appended
        // condition.
        ASSERT_TRUE(host.service().GetQueryBySQL(rows, sql + " and 1=1", -1))
            << host.service().lastError().toStdString();
        // A negative index means that the column is absent. Just its presence matters here; the
        // order is checked once, for one query, after the loop.
        for (const QString& column : c.columns)
            EXPECT_GE(rows.FieldIndex(column), 0) << column.toStdString();
        // A key search over the query's key fields (some of them quoted names) runs as well.
        key.setText("没有这样的文字");
        TClientDataSet none;
        ASSERT_TRUE(host.service().GetQueryBySQL(none, search.GetSQL(), -1))
            << host.service().lastError().toStdString();
        EXPECT_TRUE(none.IsEmpty());
        key.setText("%");
        // Called for its effect: besides returning the text, GetSQL stores it as the search's
        // current statement, which the key search above had replaced.
        search.GetSQL();
        // Every query pages: its key is there for GETPAGEROWIDS and the page statement runs.
        search.PageSize = 5;
        search.PageIndex = 1;
        ASSERT_TRUE(host.service().GetData(search.GetPageRowIdsSQL(sql)))
            << host.service().lastError().toStdString();
        const QString ids = host.service().QueryDataSet()->FieldByName("con").AsString();
        TClientDataSet page;
        ASSERT_TRUE(host.service().GetQueryBySQL(page, search.GetPageControlSQL(sql, ids), -1))
            << host.service().lastError().toStdString();
        // A first page of five holds five rows, or the whole result when there are fewer.
        EXPECT_EQ(page.RecordCount(), qMin(5, rows.RecordCount()));
    }

    // The building search of the initial registration copies a row by field position into a
    // dataset opened on the consolidated building view, so the columns come in the view's order.
    TClientDataSet view;
    // The condition 1=0 brings the view's columns without any rows.
    ASSERT_TRUE(host.service().GetQueryBySQL(view, "select * from PLRM.RW4_cqjy_allspffddata where 1=0", -1));
    KeySearch s(host.service());
    s.choose("商品房资料-商品房初始登记查档");
    s.key.setText("%");
    TClientDataSet found;
    ASSERT_TRUE(host.service().GetQueryBySQL(
        found, s.search.GetSQL() + " and cqjy_kfsid='" + QString::number(keys.developerSn) + "'", -1));
    // The loop below indexes both lists up to the view's count, so the counts have to agree first.
    ASSERT_EQ(found.FieldCount(), view.FieldCount());
    for (int i = 0; i < view.FieldCount(); ++i)
        EXPECT_EQ(found.FieldDefs().at(i).name, view.FieldDefs().at(i).name);
}

TEST(Search, CountsAndPagesThroughGetPageRowIdsToTheLastPage) {
    TestHost host;
    const QStringList names = {"一号院", "二号院", "三号院", "四号院", "五号院", "六号院", "七号院"};
    addCommunities(host, names);
    KeySearch s(host.service());
    s.choose(kCommunity);
    s.key.setText("%");
    const QString sql = s.search.GetSQL();
    ASSERT_FALSE(sql.isEmpty());
    // The community register appends its developer condition and stores it back.
    s.search.SetCurrentSQL(sql + " and cqjy_kfsid='501'");
    Pager pager{host.service(), s.search, s.search.CurrentSQL()};
    // Set before counting, as the count statement divides by it: 7 rows at 3 to a page round up to
    // 3 pages.
    s.search.PageSize = 3;
    ASSERT_TRUE(pager.count()) << host.service().lastError().toStdString();
    EXPECT_EQ(s.search.RecordCount, 7);
    EXPECT_EQ(s.search.PageCount, 3);
    EXPECT_EQ(s.search.PageIndex, 1);

    // Pages follow the configured order (by name), each in the query's order.
    QStringList sorted;
    TClientDataSet all;
    ASSERT_TRUE(host.service().GetQueryBySQL(all, pager.sql, -1));
    for (all.First(); !all.Eof(); all.Next())
        sorted << all.FieldByName("COMMUNITYNAME").AsString();
    EXPECT_EQ(pager.page(), sorted.mid(0, 3));
    s.search.PageIndex = 3;
    // The last page starts after six rows and holds the seventh name alone.
    EXPECT_EQ(pager.page(), sorted.mid(6));
    s.search.PageIndex = 4; // past the end: no ids, no rows
    QString ids;
    EXPECT_TRUE(pager.page(&ids).isEmpty());
    EXPECT_TRUE(ids.isEmpty());

    // A search that finds nothing: 0 rows, 0 pages, page 0, and page 0 reads no row.
    s.key.setText("没有这个小区");
    pager.sql = s.search.GetSQL() + " and cqjy_kfsid='501'";
    // Counting also moves the page number from 4, left by the step above, to 0.
    ASSERT_TRUE(pager.count());
    EXPECT_EQ(s.search.RecordCount, 0);
    EXPECT_EQ(s.search.PageCount, 0);
    EXPECT_EQ(s.search.PageIndex, 0);
    EXPECT_TRUE(pager.page().isEmpty());
    // The statement carries the page size 3, the page 0 and the key column ID, so page 0 is really
    // asked for and not skipped.
    EXPECT_NE(s.search.GetPageRowIdsSQL(pager.sql).indexOf(",3,0,'ID') Con from dual"), -1);
}

TEST(Search, QuotesInTheQueryReachGetPageRowIdsDoubled) {
    TestHost host;
    addCommunities(host, {"王's 花园", "李家'院'", "张园"});
    KeySearch s(host.service());
    s.choose(kCommunity);
    s.key.setText("王's");
    Pager pager{host.service(), s.search, s.search.GetSQL() + " and cqjy_kfsid='501'"};
    // The typed quote is doubled once to make a literal for the query.
    EXPECT_TRUE(pager.sql.contains("'%王''s%'")) << pager.sql.toStdString();
    // The whole query is then passed as a text argument itself, so its quotes are doubled again:
    // 王's becomes 王''s in the query and 王''''s in the page statement.
    EXPECT_TRUE(s.search.GetPageRowIdsSQL(pager.sql).contains("''%王''''s%''")) << pager.sql.toStdString();
    s.search.PageSize = 10;
    ASSERT_TRUE(pager.count());
    EXPECT_EQ(s.search.RecordCount, 1);
    EXPECT_EQ(pager.page(), QStringList{"王's 花园"});

    s.key.setText("'");
    pager.sql = s.search.GetSQL() + " and cqjy_kfsid='501'";
    ASSERT_TRUE(pager.count());
    // Two of the three names hold a quote, and 张园 does not.
    EXPECT_EQ(s.search.RecordCount, 2);
}

TEST(Search, HostileKeysFindOnlyWhatTheySay) {
    TestHost host;
    addCommunities(
        host, {"东方花园", "50%花园", "500花园", "A_B花园", "AxB花园", "' or 1=1 -- 花园", "反斜\\杠园"});
    KeySearch s(host.service());
    s.choose(kCommunity);
    // Wildcards typed inside a key stand for themselves: "_" finds A_B花园 but not AxB花园, and "50%"
    // finds 50%花园 but not 500花园. Spaces around a key are dropped.
    const struct {
        const char* key;
        QStringList found;
    } cases[] = {
        {"' or 1=1 --", {"' or 1=1 -- 花园"}},
        {"_", {"A_B花园"}},
        {"A_B", {"A_B花园"}},
        {"50%", {"50%花园"}},
        {"%花", {"50%花园"}},
        {"0%", {"50%花园"}},
        {"\\", {"反斜\\杠园"}},
        {"东方", {"东方花园"}},
        {"  东方  ", {"东方花园"}},
        {"项目", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        QStringList found = allNames(host, s, QString::fromUtf8(c.key));
        // Both lists are sorted, as this test is about which rows are found and not about their
        // order.
        found.sort();
        QStringList expected = c.found;
        expected.sort();
        EXPECT_EQ(found, expected);
    }
    // The position is a key field too; "%" alone lists every row of the developer; nothing typed
    // is no search at all.
    EXPECT_EQ(allNames(host, s, "幸福路3号").size(), 1);
    EXPECT_EQ(allNames(host, s, "%").size(), 7);
    s.key.setText("   ");
    EXPECT_TRUE(s.search.GetSQL().isEmpty());
    // Seven names and the other developer's one: the typed keys changed nothing in the table.
    EXPECT_EQ(host.count("PLRM.CQJY_COMMUNITY"), 8);
}

TEST(Search, ParametersAreQuotedLiteralsAndAMissingOneFindsNothing) {
    TestHost host;
    // Two chains of department, employee and user are built: user 73 leads to the enterprise 601
    // and user 83 to 602. Each then owns one commission, 11 and 12.
    host.exec(
        "insert into PLRM.UM_DEPARTMENT (DEPARTMENTSN, DEPARTMENTNAME, ENTERPRISEID) values (71, '部', 601)");
    host.exec("insert into PLRM.UM_EMPLOYEE (EMPLOYEESN, EMPLOYEENAME, DEPARTMENTSN) values (72, '员', 71)");
    host.exec("insert into PLRM.UM_SYSUSER (SYSUSERSN, LOGINNAME, EMPLOYEESN) values (73, 'u73', 72)");
    host.exec(
        "insert into PLRM.UM_DEPARTMENT (DEPARTMENTSN, DEPARTMENTNAME, ENTERPRISEID) values (81, '部', 602)");
    host.exec("insert into PLRM.UM_EMPLOYEE (EMPLOYEESN, EMPLOYEENAME, DEPARTMENTSN) values (82, '员', 81)");
    host.exec("insert into PLRM.UM_SYSUSER (SYSUSERSN, LOGINNAME, EMPLOYEESN) values (83, 'u83', 82)");
    host.exec("insert into PLRM.FCCH_CHGL_REQUEST (FCCH_CHGLSN, ID, GCMC, ZX_FLAG, SYSUSERSN) values (11, "
              "11, '甲项目', 1, 73)");
    host.exec("insert into PLRM.FCCH_CHGL_REQUEST (FCCH_CHGLSN, ID, GCMC, ZX_FLAG, SYSUSERSN) values (12, "
              "12, '乙项目', 1, 83)");

    TpcConfigXML config(&host.service());
    TSearch search;
    search.DefineDataSet = kDevGroup;
    search.ConfigXML = &config;
    search.SetQueryItem("变更委托测绘项目查询集");
    QLineEdit key("%");
    search.VCLKeyEdit = &key;
    // Takes whether the statement is expected to run. A refused one is then no failure of the
    // test, and the list comes back empty.
    auto projects = [&](bool found = true) {
        TClientDataSet rows;
        EXPECT_EQ(host.service().GetQueryBySQL(rows, search.GetSQL(), -1), found)
            << host.service().lastError().toStdString();
        QStringList names;
        for (rows.First(); !rows.Eof(); rows.Next())
            names << rows.FieldByName("GCMC").AsString() + "/" + rows.FieldByName("ZT").AsString();
        return names;
    };
    // Without the parameter the statement still runs and lists nothing, where leaving the
    // condition out would have listed both projects.
    EXPECT_TRUE(projects().isEmpty()); // no enterprise given
    search.SetParam(":ENTERPRISEID", "601");
    EXPECT_EQ(projects(), QStringList{"甲项目/有效"});
    // The name without its colon sets the same parameter, so this value replaces "601".
    search.SetParam("ENTERPRISEID", "602' or '1'='1");
    // The text against a NUMBER column: the embedded engine finds nothing, the server (as Oracle,
    // ORA-01722) refuses it as an invalid number.
    EXPECT_TRUE(projects(!TestHost::onPostgres()).isEmpty());
    if (TestHost::onPostgres()) {
        EXPECT_TRUE(host.service().lastError().contains("invalid number"))
            << host.service().lastError().toStdString();
    }
    // The value stays one literal with its quotes doubled. Put in unquoted, its "or" would have
    // become part of the condition.
    EXPECT_TRUE(search.CurrentSQL().contains("'602'' or ''1''=''1'"));
}

TEST(Search, TheSearchBarComparesOneFieldByItsType) {
    TestHost host;
    DemoKeys keys;
    QString error;
    ASSERT_TRUE(DemoData::load(host.service(), QString(), QString(), &keys, &error)) << error.toStdString();
    // Raises one demo building to 18 storeys, so that it is the one found above 10.
    host.exec("update PLRM.CQJY_SPF set SPFCS = 18, JGNY = '2024-05' where CQJY_SPFSN = " +
              QString::number(keys.buildingSn[1]));

    TpcConfigXML config(&host.service());
    ASSERT_TRUE(config.DownloadDefineDatasetGroup("Halvenmoor", TpcConfigXML::DefineKind(), kDevGroup));
    QComboBox target, field, comparison;
    QLineEdit value;
    TbsSkinDateEdit from, to;
    TSearch search;
    search.AppName = "Halvenmoor";
    search.DefineDataSet = kDevGroup;
    search.ConfigXML = &config;
    search.VCLTargetDBName = &target;
    search.VCLCondition = &field;
    search.VCLExpresstion = &comparison;
    search.VCLSearchValue = &value;
    search.VCLStartDate = &from;
    search.VCLEndDate = &to;
    config.GetXMLConfigForItems("Halvenmoor", kDevGroup, &target);
    search.Init();
    // Filling the list selects nothing, and so the field list stays empty until a query is chosen
    // below.
    EXPECT_EQ(target.currentIndex(), -1); // a form chooses its item itself
    EXPECT_EQ(field.count(), 0);
    target.setCurrentIndex(target.findText("商品房资料-商品房初始登记查档"));
    ASSERT_GT(field.count(), 0); // the fields follow the query
    EXPECT_EQ(field.itemText(0), "商品房坐落");
    EXPECT_EQ(comparison.itemText(0), "包含");

    // Fills the bar, runs the search for the demo developer and gives the building keys found. The
    // field is set before the comparison because the choice of comparisons depends on the field: a
    // text field starts with "包含", a date field with "介于".
    auto spfdh = [&](const QString& fieldCaption, const QString& cmp, const QString& text) {
        field.setCurrentIndex(field.findText(fieldCaption));
        comparison.setCurrentIndex(comparison.findText(cmp));
        value.setText(text);
        const QString sql = search.GetSQL();
        // Stands for a search that GetSQL refused, as opposed to one without rows.
        if (sql.isEmpty())
            return QStringList{"<none>"};
        TClientDataSet rows;
        EXPECT_TRUE(host.service().GetQueryBySQL(
            rows, sql + " and cqjy_kfsid='" + QString::number(keys.developerSn) + "'", -1))
            << host.service().lastError().toStdString();
        QStringList found;
        for (rows.First(); !rows.Eof(); rows.Next())
            found << rows.FieldByName("CQJY_SPFSN").AsString();
        return found;
    };
    const QString second = QString::number(keys.buildingSn[1]);
    EXPECT_EQ(spfdh("层数", "大于", "10"), QStringList{second});
    EXPECT_EQ(spfdh("层数", "等于", "6").size(), 2);      // 1栋 and 9栋 of the issued permit
    // The bound counts as within: the building raised to 18 storeys is among the eight.
    EXPECT_EQ(spfdh("层数", "小于等于", "18").size(), 8); // with those of the permits and applications
    // The "%" overrides the comparison chosen, so no number is needed.
    EXPECT_EQ(spfdh("层数", "大于", "%").size(), 8);      // "%" lists everything in the bar as well
    // "十" is not accepted as a number for a numeric field, so no statement is built and the user
    // is told.
    EXPECT_EQ(spfdh("层数", "大于", "十"), QStringList{"<none>"});
    EXPECT_EQ(host.user().lastMessage().title, "查询提示");
    EXPECT_EQ(spfdh("层数", "大于", ""), QStringList{"<none>"});

    // A date field searches with the two date edits, whole days, either end open.
    search.SetQueryItem(QString());
    target.setCurrentIndex(target.findText("变更委托测绘项目查询集"));
    field.setCurrentIndex(field.findText("委托日期"));
    EXPECT_EQ(comparison.itemText(0), "介于");
    from.SetDate(QDate(2026, 3, 1));
    to.SetDate(QDate(2026, 3, 31));
    const QString sql = search.GetSQL();
    // The last day counts in full: 31 March becomes "before 1 April", so a time late on the 31st
    // still falls within the range.
    EXPECT_TRUE(sql.contains("WT_DATE >= to_date('2026-03-01','yyyy-mm-dd')")) << sql.toStdString();
    EXPECT_TRUE(sql.contains("WT_DATE < to_date('2026-04-01','yyyy-mm-dd')")) << sql.toStdString();
    from.SetDate(QDate());
    to.SetDate(QDate());
    // With both dates open there is nothing to search by; the text edit does not count for a date
    // field, even when it is filled.
    value.setText("x");
    EXPECT_TRUE(search.GetSQL().isEmpty());
}

// Compares statement texts alone, so it needs neither a host nor a configuration.
TEST(Search, APageStatementKeepsTheOrderOfItsIds) {
    TSearch search;
    const QString q = "select * from (select ID from T order by N) where 1=1";
    // No keys gives a statement that is valid and returns the same columns without rows.
    EXPECT_EQ(search.GetPageControlSQL(q, "", -1), "select * from (" + q + ") where 1=0");
    // The list is split at the commas and trimmed, and the limit 2 drops "-3". IN promises no
    // order, so the CASE numbers the keys 1 and 2 to keep the rows in the order given.
    EXPECT_EQ(search.GetPageControlSQL(q, "-12, 7,-3", 2),
              "select * from (" + q +
                  ") where ID in ('-12','7') order by case when ID='-12' then 1 when ID='7' then 2 end");
    // A page size of 0 is treated as 1, so the count statement does not divide by zero.
    search.PageSize = 0;
    EXPECT_TRUE(search.GetDataCountAndPageCount(q).startsWith("select ceil(count(*)/1) PageCount"));
}

namespace {

// What one enterprise owns besides its register: a surveying commission by its user with one
// surveyed building, a zone-wide common part linked to its first building, and an initial
// registration application. Every name starts with `tag`.
void addOwnedRows(TestHost& host, const DemoKeys& k, int key, const QString& tag) {
    const QString n = QString::number(key);
    const QString user = QString::number(k.sysUserSn);
    const QString building = QString::number(k.buildingSn.value(0));
    const QString developer = QString::number(k.developerSn);
    host.exec(
        "insert into PLRM.FCCH_CHGL_REQUEST (FCCH_CHGLSN, ID, GCMC, ZX_FLAG, SYSUSERSN, WTLX) values (" + n +
        ", " + n + ", '" + tag + "项目', 1, " + user + ", '商品房实测')");
    host.exec("insert into PLRM.FCCH_CHGL (FCCH_CHGLSN, ID, GCMC, CHLX, YJ_FLAG) values (" + n + ", " + n +
              ", '" + tag + "项目', '商品房实测', 3)");
    host.exec(
        "insert into PLRM.FCCH_CQJY_SPF (FCCH_SPFSN, ID, ZT, SPFDH, XMZL_SPF, SPFCS, FCCH_CHGLSN) values (" +
        n + ", " + n + ", '完成', '" + tag + "栋', '" + tag + "路', 6, " + n + ")");
    host.exec("insert into PLRM.CQDJ_HOUSEPUBLIC (ID, GYLX, QTYZ, GYBH) values (" + n + ", '建筑区划内', '" +
              tag + "业主', '" + tag + "-1')");
    // The common part has no owner of its own; this link to a building is what connects it to the
    // enterprise.
    host.exec("insert into PLRM.CQJY_SPF_REGOTHERBASE (ID, PARENTID, CHILDID, SEQUENCENO) values (" + n +
              ", " + building + ", " + n + ", 1)");
    host.exec(
        "insert into PLRM.CQDJ_SPFQQ (CQDJ_SPFQQSN, ID, XMZL_SPFQQ, ZX_FLAG_SPFQQ, CQJY_KFSSN) values (" + n +
        ", " + n + ", '" + tag + "坐落', -6, " + developer + ")");
}

} // namespace

TEST(Search, TheEnterpriseQueriesListOnlyTheLoggedInEnterprisesRows) {
    TestHost host;
    // The searches below start without an ENTERPRISEID, and the rows they list are those of the
    // enterprise logged in here.
    host.loginDeveloper();
    const DemoKeys other = host.addOtherDeveloper();
    addOwnedRows(host, host.demo(), 7001, "示范");
    addOwnedRows(host, other, 7002, "别家");
    const struct {
        const char* item;
        const char* nameColumn; // a column whose texts start with the owner's tag
        int rows;               // the demo developer's rows
    } queries[] = {
        {"已登记的房屋分栋资料-小区登记分栋搜索", "XMZL_SPF", 2},
        {"测绘房屋整栋资料", "XMZL_SPF", 5}, // the fixture's and the demo's two projects of two buildings
        {"建筑区划内共有部分资料", "QTYZ", 1},
        {"商品房初始登记资料-商品房初始登记查档", "XMZL_SPFQQ", 1},
    };
    for (const auto& q : queries) {
        SCOPED_TRACE(q.item);
        KeySearch s(host.service());
        s.choose(QString::fromUtf8(q.item));
        s.key.setText("%");
        // OpenQuery runs the statement itself, so the search needs the service here; the tests
        // above ran the SQL on their own.
        s.search.DataService = &host.service();
        ASSERT_TRUE(s.search.OpenQuery(s.search.GetSQL()));
        // A reference to the search's own dataset, so after the second OpenQuery it shows the new
        // rows without being fetched again.
        TClientDataSet& rows = *s.search.PageData();
        EXPECT_EQ(rows.RecordCount(), q.rows);
        for (rows.First(); !rows.Eof(); rows.Next())
            EXPECT_TRUE(rows.FieldByName(q.nameColumn).AsString().startsWith("示范"))
                << rows.FieldByName(q.nameColumn).AsString().toStdString();
        // Given by the caller, the parameter names the other enterprise instead.
        s.search.SetParam(":ENTERPRISEID", other.enterpriseId);
        ASSERT_TRUE(s.search.OpenQuery(s.search.GetSQL()));
        // The loop after this would pass on an empty result, so at least one row is required
        // first.
        EXPECT_GE(rows.RecordCount(), 1);
        for (rows.First(); !rows.Eof(); rows.Next())
            EXPECT_TRUE(rows.FieldByName(q.nameColumn).AsString().startsWith("别"))
                << rows.FieldByName(q.nameColumn).AsString().toStdString();
    }
}
