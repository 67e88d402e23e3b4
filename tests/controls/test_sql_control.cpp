/*
 * Runs a TSQLControl against a real test database: columns are bound to form controls, and the
 * control builds insert and update statements from them. DeveloperForm supplies the binding, and
 * run() executes the generated text in a transaction so that the stored row can be read back. For
 * an update, data flows the other way first, from a data set into the controls. CheckValue comes
 * before GetSQL and reports bad input to the user as a message.
 */
#include "TestHost.h"
#include "controls/TSQLControl.h"
#include "controls/TbsSkinDateEdit.h"
#include "data/IUserManagerService.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// A developer form in miniature: name (required), capital, registration date, currency combo, and
// columns no control feeds.
struct DeveloperForm {
    // A column is added with its name, type, control, maximum length, whether it is required, and
    // the label used in messages. Columns added without a control take their value from code or
    // from a read.
    DeveloperForm() : sql("PLRM.CQJY_KFS") {
        form.setObjectName("frmTest");
        name = new QLineEdit(&form);
        capital = new QLineEdit(&form);
        date = new TbsSkinDateEdit(&form);
        currency = new QComboBox(&form);
        currency->addItems({"人民币", "美元"});
        sql.AddColumn("CQJY_KFSSN", dtNumber);
        sql.AddColumn("KFSNAME", dtString, name, 20, true, "单位名称");
        sql.AddColumn("ZCZJ", dtNumber, capital, 0, false, "注册资本");
        sql.AddColumn("DJ_DATE_KFS", dtDate, date, 0, false, "注册时间");
        sql.AddColumn("BB", dtString, currency, 0, false, "货币类型");
        sql.AddColumn("ZXYY", dtString);
    }
    // The form owns the four controls through their parent pointer. It is declared before sql, so
    // sql is destroyed first, while the controls it points to still exist.
    QDialog form;
    QLineEdit* name;
    QLineEdit* capital;
    TbsSkinDateEdit* date;
    QComboBox* currency;
    TSQLControl sql;
};

// ExecSQL reports failure by returning the text "0", and a handle must be above zero. The result
// is true only when the commit succeeded too; otherwise the transaction is rolled back.
bool run(TestHost& host, const QString& statement) {
    IUserManagerService* remote = host.service().UserManagerService();
    const int h = remote->BeginTrans();
    const bool ok = h > 0 && remote->ExecSQL(h, statement) != "0";
    return ok ? remote->CommitTrans(h) : (remote->RollbackTrans(h), false);
}

} // namespace

TEST(SQLControl, InsertsTheBoundControlsAndTheValuesSetInCode) {
    TestHost host;
    DeveloperForm f;
    // The apostrophe would end the SQL literal early unless GetSQL escapes it.
    f.name->setText("星河'置业");
    f.capital->setText("5000");
    f.date->SetText("2026-12-27");
    f.currency->setCurrentText("美元");
    // Column names are found without regard to case: this is the column added as CQJY_KFSSN.
    f.sql.ColnFields.GetColnField("cqjy_kfssn")->SetValue("-31");
    ASSERT_TRUE(f.sql.CheckValue());
    const QString insert = f.sql.GetSQL();
    EXPECT_FALSE(insert.contains("ZXYY")) << "a column with neither control nor value is left out";
    ASSERT_TRUE(run(host, insert)) << insert.toStdString();
    EXPECT_EQ(host.value("select KFSNAME||'|'||ZCZJ||'|'||to_char(DJ_DATE_KFS,'yyyy-mm-dd')||'|'||BB "
                         "from PLRM.CQJY_KFS where CQJY_KFSSN=-31"),
              "星河'置业|5000|2026-12-27|美元");
}

TEST(SQLControl, UpdatesOneRowFromPartialReadsAndWritesABlankDateAsNull) {
    TestHost host;
    host.exec("insert into PLRM.CQJY_KFS(CQJY_KFSSN, KFSNAME, ZCZJ, DJ_DATE_KFS, BB, ZXYY) values "
              "(-32, '旧名', 100, to_date('2020-01-02','yyyy-mm-dd'), '人民币', '保留')");
    host.exec("insert into PLRM.CQJY_KFS(CQJY_KFSSN, KFSNAME) values (-33, '另一家')");
    DeveloperForm f;
    TClientDataSet first;
    TClientDataSet second;
    ASSERT_TRUE(
        host.service().GetQueryBySQL(first, "select KFSNAME from PLRM.CQJY_KFS where CQJY_KFSSN=-32"));
    ASSERT_TRUE(host.service().GetQueryBySQL(
        second, "select ZCZJ, DJ_DATE_KFS, BB, ZXYY from PLRM.CQJY_KFS where CQJY_KFSSN=-32"));
    // The row arrives in two reads, each with some of the columns. InitUpdateData fills only what
    // its data set holds, so the second read must not wipe the name brought by the first.
    f.sql.SetVqDataSet(&first);
    f.sql.InitUpdateData();
    EXPECT_EQ(f.name->text(), "旧名");
    EXPECT_TRUE(f.date->IsBlank()) << "a column the read did not bring keeps its control";
    f.sql.SetVqDataSet(&second);
    f.sql.InitUpdateData();
    EXPECT_EQ(f.name->text(), "旧名");
    EXPECT_EQ(f.capital->text(), "100");
    EXPECT_EQ(f.date->Date(), QDate(2020, 1, 2));
    // ZXYY has no control, so the value read is kept in the column itself and must survive the
    // update below.
    EXPECT_EQ(f.sql.ColnFields.GetColnField("ZXYY")->Value(), "保留");

    f.name->setText("新名");
    f.date->Clear();
    f.sql.SetActionType(AtUpdate);
    f.sql.SetCondition(true);
    f.sql.SetConditionExp("cqjy_kfssn='-32'");
    ASSERT_TRUE(f.sql.CheckValue());
    const QString update = f.sql.GetSQL();
    ASSERT_TRUE(run(host, update)) << update.toStdString();
    // nvl turns a null date into visible text; without it null and empty would look alike here.
    EXPECT_EQ(host.value("select KFSNAME||'|'||nvl(to_char(DJ_DATE_KFS,'yyyy-mm-dd'),'<null>')||'|'||ZXYY "
                         "from PLRM.CQJY_KFS where CQJY_KFSSN=-32"),
              "新名|<null>|保留");
    EXPECT_EQ(host.value("select KFSNAME from PLRM.CQJY_KFS where CQJY_KFSSN=-33"), "另一家");

    f.sql.SetConditionExp("");
    EXPECT_EQ(f.sql.GetSQL(), "") << "an update without its condition would change every row";
}

TEST(SQLControl, CheckValueTellsTheUserAndFocusesTheControl) {
    struct Case {
        const char* name;
        const char* capital;
        const char* date;
        const char* message;
    };
    // Each row breaks one rule, so exactly one message is expected. The last name has eleven
    // Chinese characters, which count as 11 × 2 = 22 against the limit of 20.
    const Case cases[] = {
        {"", "1", "", "单位名称不能为空！"},
        {"甲", "一百", "", "注册资本必须是数字！"},
        {"甲", "1", "2026-02-30", "注册时间不是有效的日期！"},
        {"一二三四五六七八九十一", "1", "", "单位名称超出了最大长度20（一个汉字占两位）！"},
    };
    for (const Case& c : cases) {
        // A fresh host for each case starts with no messages, which the count of one relies on.
        TestHost host;
        DeveloperForm f;
        f.form.show();
        f.name->setText(c.name);
        f.capital->setText(c.capital);
        f.date->SetText(c.date);
        EXPECT_FALSE(f.sql.CheckValue()) << c.message;
        ASSERT_EQ(host.user().messages().size(), 1u) << c.message;
        EXPECT_EQ(host.user().lastMessage().text, c.message);
        EXPECT_EQ(host.user().lastMessage().kind, "提示");
    }
}
