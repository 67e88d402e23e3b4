/*
 * Checks how query definitions in XML become items a user can pick, and how they are found again
 * by name. TConfigGroup::Parse reads one document into datasets with their queries, Items lists
 * the names and Find returns a query. TpcConfigXML sits above this: it reads documents through the
 * host's service by application, kind and group, and then fills lists or looks up queries by
 * group. Its UseCache switch decides whether a group already in memory answers a further download.
 * A failed parse or download must leave the earlier group as it was.
 */
#include "TestHost.h"
#include "config/TpcConfigXML.h"
#include "data/TdmBasicService.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

const QString kDevGroup = QStringLiteral("开发商通用资料查询数据集");

// Covers the shapes that matter for naming: a dataset with two named queries, and one whose only
// query has no name. The first SQL is in CDATA because its "<>" would otherwise break the XML.
const char* kDocument = R"(<QueryGroup name="测试数据集">
  <Dataset name="小区资料">
    <Query name="小区资料搜索">
      <SQL><![CDATA[select ID, COMMUNITYNAME from PLRM.CQJY_COMMUNITY where ID <> 0]]></SQL>
      <Field name="COMMUNITYNAME" caption="小区名称" key="1"/>
      <Field name="ID" caption="编号" type="number"/>
    </Query>
    <Query name="其他搜索"><SQL>select ID from PLRM.CQJY_COMMUNITY</SQL></Query>
  </Dataset>
  <Dataset name="测绘房屋整栋资料">
    <Query><SQL>select ID from PLRM.FCCH_CQJY_SPF</SQL><Field name="ZT"/></Query>
  </Dataset>
</QueryGroup>)";

} // namespace

TEST(QueryConfig, ItemsAndTheWaysCallersNameAQuery) {
    TConfigGroup g;
    QString error;
    ASSERT_TRUE(TConfigGroup::Parse(QString::fromUtf8(kDocument), g, &error)) << error.toStdString();
    // An item is the dataset name and the query name joined by a hyphen, or the dataset name alone
    // when the query has none. The order is that of the document.
    EXPECT_EQ(g.Items(), (QStringList{"小区资料-小区资料搜索", "小区资料-其他搜索", "测绘房屋整栋资料"}));
    // Each row gives the two arguments of Find and the item expected. A query name that does not
    // exist gives nullptr even though its dataset does, so a caller is not handed the wrong SQL by
    // the rule that a dataset alone means its first query.
    const struct {
        const char* dataset;
        const char* query;
        const char* item; // nullptr: not found
    } cases[] = {
        {"小区资料-小区资料搜索", "", "小区资料-小区资料搜索"},   // item name as the dataset
        {"小区资料", "其他搜索", "小区资料-其他搜索"},            // both parts
        {"小区资料", "", "小区资料-小区资料搜索"},                // a dataset alone: its first query
        {"", "其他搜索", "小区资料-其他搜索"},                    // a query alone
        {"测绘房屋整栋资料", "", "测绘房屋整栋资料"},             // a query without a name
        {"别的数据集", "小区资料-其他搜索", "小区资料-其他搜索"}, // the item given as the query
        {"小区资料", "没有的查询", nullptr},                      // never another query instead
        {"", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dataset) + "/" + c.query);
        const TConfigQuery* q = g.Find(QString::fromUtf8(c.dataset), QString::fromUtf8(c.query));
        if (!c.item) {
            EXPECT_EQ(q, nullptr);
            // Leaves the row here, because the checks below dereference the pointer.
            continue;
        }
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->Item(), QString::fromUtf8(c.item));
    }
    const TConfigQuery* q = g.Find("小区资料-小区资料搜索");
    // The CDATA wrapper is gone and the text inside is unchanged.
    EXPECT_EQ(q->SQL, "select ID, COMMUNITYNAME from PLRM.CQJY_COMMUNITY where ID <> 0");
    // Has to stop the test on a wrong size, since at(1) below needs two fields.
    ASSERT_EQ(q->Fields.size(), 2);
    EXPECT_EQ(q->Fields.at(1).Type, "number");
    // Only COMMUNITYNAME carries key="1", so the number field ID is not counted.
    EXPECT_EQ(q->KeyFields().size(), 1);
    // Without key fields the key edit searches every text field; a field without caption shows its name.
    EXPECT_EQ(g.Find("测绘房屋整栋资料")->KeyFields().size(), 1);
    EXPECT_EQ(g.Find("测绘房屋整栋资料")->Fields.at(0).Caption, "ZT");
}

TEST(QueryConfig, AnInvalidDocumentIsRefusedWithItsPlace) {
    // Each document breaks one rule, and the reason is a piece of the message expected. The first
    // never closes its outer elements and must name the place. The last has two queries "b" in
    // dataset "a", which would both be called "a-b" and could not be told apart.
    const struct {
        const char* xml;
        const char* reason;
    } cases[] = {
        {"<QueryGroup><Dataset name=\"a\"><Query name=\"b\"><SQL>x</SQL></Query>", "line 1"},
        {"<Other/>", "not a QueryGroup"},
        {"<QueryGroup><Dataset><Query><SQL>x</SQL></Query></Dataset></QueryGroup>", "without a name"},
        {"<QueryGroup><Dataset name=\"a\"><Query name=\"b\"/></Dataset></QueryGroup>", "has no SQL"},
        {"<QueryGroup><Dataset name=\"a\"><Query><SQL>x</SQL><Field name=\"F\" "
         "type=\"money\"/></Query></Dataset>"
         "</QueryGroup>",
         "unknown type money"},
        {"<QueryGroup><Dataset name=\"a\"><Query name=\"b\"><SQL>x</SQL></Query><Query "
         "name=\"b\"><SQL>y</SQL></Query>"
         "</Dataset></QueryGroup>",
         "defined twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        TConfigGroup g;
        // A mark set beforehand: if it is still there after the failure, Parse has not replaced
        // the caller's group name with that of a refused document.
        g.Name = "kept";
        QString error;
        EXPECT_FALSE(TConfigGroup::Parse(QString::fromUtf8(c.xml), g, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
        EXPECT_EQ(g.Name, "kept");
    }
}

TEST(QueryConfig, DownloadsTheSeededGroupsAndFillsAComboWithoutChoosing) {
    TestHost host;
    TpcConfigXML config(&host.service());
    // The application's default name reads the seeded configuration.
    ASSERT_TRUE(config.DownloadDefineDatasetGroup("", "自定义查询数据集", kDevGroup))
        << config.LastError().toStdString();
    QComboBox combo;
    combo.addItems({"旧的", "默认搜索"});
    // An old choice is made on purpose, so that the index checked after filling must have been
    // cleared by the call.
    combo.setCurrentIndex(1);
    // The application is named here while the download above passed an empty name; both reach the
    // same group, so the empty name stands for the default one.
    ASSERT_TRUE(config.GetXMLConfigForItems("Halvenmoor", kDevGroup, &combo));
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    for (const char* named :
         {"小区资料-小区资料搜索", "测绘房屋整栋资料", "已登记的房屋分栋资料-小区登记分栋搜索",
          "变更委托测绘项目查询集", "建筑区划内共有部分资料", "商品房资料-商品房初始登记查档"})
        EXPECT_TRUE(items.contains(QString::fromUtf8(named))) << named;
    // QComboBox selects the first entry by itself when items are added to an empty box, so having
    // no selection needs an explicit reset after filling.
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_NE(config.Query("", kDevGroup, "开发商预售项目查询集", "已办结预售项目查询"), nullptr);
    // With an empty dataset name the query name alone is enough to find the definition.
    EXPECT_NE(config.Query("", kDevGroup, "", "开发商预测分栋资料查询"), nullptr);
    EXPECT_TRUE(config.DownloadDefineDatasetGroup("", "自定义查询数据集", "交易登记通用资料查询数据集"));

    // Unknown groups, applications and kinds are refused; the combo is then emptied.
    EXPECT_FALSE(config.DownloadDefineDatasetGroup("", "自定义查询数据集", "没有的数据集"));
    EXPECT_TRUE(config.LastError().contains("没有的数据集"));
    // kDevGroup has already been read for the default application and the usual kind, so this
    // refusal and the next show that its copy does not answer for another application or kind.
    EXPECT_FALSE(config.DownloadDefineDatasetGroup("别的程序", "自定义查询数据集", kDevGroup));
    EXPECT_FALSE(config.DownloadDefineDatasetGroup("", "别的配置", kDevGroup));
    EXPECT_FALSE(config.GetXMLConfigForItems("", "没有的数据集", &combo));
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(config.Query("", "没有的数据集", "小区资料"), nullptr);
}

TEST(QueryConfig, TheSwitchDecidesWhetherAGroupIsReadAgain) {
    TestHost host;
    // Puts a row of its own into the table, so the test can change the document later without
    // touching the seeded ones. The query has no name, so the only item is the dataset name.
    host.exec("insert into PLRM.UM_CONFIGXML (APPNAME, GROUPNAME, XMLTEXT) values ('测试程序', '组', "
              "'<QueryGroup><Dataset name=\"甲\"><Query><SQL>select ID from "
              "dual</SQL></Query></Dataset></QueryGroup>')");
    TpcConfigXML config(&host.service());
    ASSERT_TRUE(config.DownloadDefineDatasetGroup("测试程序", TpcConfigXML::DefineKind(), "组"));
    // Changes the stored document behind the back of the config object; the dataset name tells
    // which of the two versions is in memory.
    host.exec(
        "update PLRM.UM_CONFIGXML set XMLTEXT = '<QueryGroup><Dataset name=\"乙\"><Query><SQL>select ID from "
        "dual</SQL></Query></Dataset></QueryGroup>' where APPNAME = '测试程序'");
    QStringList items;
    // Succeeds although the table now holds another document, because the group read before
    // answers the request.
    ASSERT_TRUE(config.DownloadDefineDatasetGroup("测试程序", TpcConfigXML::DefineKind(), "组"));
    config.GetXMLConfigForItems("测试程序", "组", items);
    EXPECT_EQ(items, QStringList{"甲"}); // switch on: the group in memory
    config.UseCache = false;
    ASSERT_TRUE(config.DownloadDefineDatasetGroup("测试程序", TpcConfigXML::DefineKind(), "组"));
    // The list still holds the item from the earlier call, so the comparison below also shows that
    // this overload replaces the contents and does not append.
    config.GetXMLConfigForItems("测试程序", "组", items);
    EXPECT_EQ(items, QStringList{"乙"}); // switch off: read again

    // A broken document keeps the group read before.
    host.exec("update PLRM.UM_CONFIGXML set XMLTEXT = '<QueryGroup>' where APPNAME = '测试程序'");
    // UseCache is still off, so the broken document is really read and refused instead of being
    // hidden by the copy in memory.
    EXPECT_FALSE(config.DownloadDefineDatasetGroup("测试程序", TpcConfigXML::DefineKind(), "组"));
    config.GetXMLConfigForItems("测试程序", "组", items);
    EXPECT_EQ(items, QStringList{"乙"});
}
