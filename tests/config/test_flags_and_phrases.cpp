/*
 * Exercises three sources of office settings: switches shared through database tables, values
 * private to one client kept in an XML file, and phrases picked from a dialog. The shared switches
 * and the phrases need a data service, while the private values work without one.
 */
#include "TestHost.h"
#include "config/TpcPhrase.h"
#include "config/TpcPublicflag.h"
#include "data/TdmBasicService.h"

#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <gtest/gtest.h>

TEST(PublicFlag, ReadsApplicationVariablesThenTheFlagTable) {
    TestHost host;
    // Both tables get the same name with opposite values, so the answer reveals which is asked
    // first. The blanks around the value must not count.
    host.exec("insert into PLRM.UM_APPVARIABLE(VARNAME, VARVALUE) values ('测试开关', ' 是 ')");
    host.exec("insert into PLRM.UM_PUBLICFLAG(FLAG, VALUE) values ('测试开关', '否')");
    host.exec("insert into PLRM.UM_PUBLICFLAG(FLAG, VALUE) values ('只在标志表', '是')");
    TpcPublicflag flags(&host.service());
    EXPECT_TRUE(flags.CheckAppVarValue("测试开关", "是")) << "the variable wins over the flag, blanks aside";
    EXPECT_FALSE(flags.CheckAppVarValue("测试开关", "否"));
    EXPECT_TRUE(flags.CheckAppVarValue("只在标志表", "是"));
    EXPECT_FALSE(flags.CheckAppVarValue("没有这个开关", ""));
    EXPECT_TRUE(flags.CheckAppVarValue("启用Velmar企业版测绘系统", "否")) << "seeded default";
    // If the name were pasted into the SQL text, its condition would hold for every row. Treated
    // as plain text it matches no row.
    EXPECT_FALSE(flags.CheckAppVarValue("测试开关' or '1'='1", "是"));
}

TEST(PublicFlag, PrivateVariablesLiveInTheClientsOwnDocument) {
    TestHost host;
    TpcPublicflag flags;
    EXPECT_FALSE(flags.CheckPrivateAppVarValue("影像处理模式", "扫描"));
    ASSERT_TRUE(flags.SetPrivateAppVarValue("影像处理模式", "扫描"));
    // These characters have a meaning in XML and must come back unchanged, even after another
    // value is rewritten.
    ASSERT_TRUE(flags.SetPrivateAppVarValue("其它", "<&\"'>"));
    EXPECT_TRUE(flags.CheckPrivateAppVarValue("影像处理模式", "扫描"));
    ASSERT_TRUE(flags.SetPrivateAppVarValue("影像处理模式", "导入"));
    EXPECT_TRUE(flags.CheckPrivateAppVarValue("影像处理模式", "导入"));
    EXPECT_TRUE(flags.CheckPrivateAppVarValue("其它", "<&\"'>"));
    EXPECT_TRUE(QFile::exists(host.path("sys\\ClientValues.xml")));
}

TEST(Phrase, OffersThePhrasesOfOneKindAndReturnsTheChoice) {
    TestHost host;
    // The row inserted first has PX 2, so the expected order can only come from PX and not from
    // insertion or PHRASESN.
    host.exec(
        "insert into PLRM.UM_PHRASE(PHRASESN, PHRASETYPE, PHRASE, PX) values (901, '测试用语', '第二句', 2)");
    host.exec(
        "insert into PLRM.UM_PHRASE(PHRASESN, PHRASETYPE, PHRASE, PX) values (902, '测试用语', '第一句', 1)");
    TpcPhrase phrase;
    phrase.DataService = &host.service();
    host.user().expectForm("frmPhrase", [](QDialog& f) {
        auto* list = f.findChild<QListWidget*>("lstPhrase");
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(0)->text(), "第一句");
        list->setCurrentRow(1);
        return 1;
    });
    EXPECT_EQ(phrase.ShowSelectPage("测试用语"), "第二句");
    host.user().expectForm("frmPhrase", [](QDialog&) { return 2; });
    EXPECT_EQ(phrase.ShowSelectPage("测试用语"), "") << "cancelled";
}
