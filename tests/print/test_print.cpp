// Printing stored templates: the seeded contract templates, values put in as plain text, the print
// dialog and failed prints.

#include "TestHost.h"
#include "data/TdmBasicService.h"
#include "print/TVqPrintControl.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// A sale contract of the demo developer over one unit, with a buyer name holding markup.
QString addSaleContract(TestHost& host) {
    host.loginDeveloper();
    // Any unit will do, so min() picks one without relying on the demo data's keys. The caller
    // uses the returned key to look up the location it expects in print.
    const QString unit = host.value("select min(CQJY_FWFHSN) from PLRM.CQJY_FWFHB");
    host.exec(
        QString("insert into PLRM.CQJY_YSHT (CONTRACTSN, CQJY_KFSSN, CONTRACTNO, BUY, BUY_ADDR, "
                "SIGNATURE_SELL, PLACE_SIGNED, TIME_SIGNED, VALID_FLAG) values (701, %1, 'HT2026-0001', "
                "'<b>王五</b> & <i>赵六</i>', '某路1号', '张三', '售楼处', "
                "to_date('2026-12-27', 'yyyy-mm-dd'), 0)")
            .arg(host.demo().developerSn));
    // Ties the contract to its unit; the tests look for that unit's location in the printed text.
    host.exec("insert into PLRM.CQJY_YSHT_FWFHB (CONTRACTSN, CQJY_FWFHSN) values (701, " + unit + ")");
    return unit;
}

// Checks the signature in the first five bytes, and a size above 1000 so that a bare header does
// not pass. A file that cannot be opened gives false without being read.
bool isPdf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-" && f.size() > 1000;
}

} // namespace

// The edition has to match exactly. An unknown one, an empty one and "norv版" in lower case all
// fall back to the plain template.
TEST(PrintControl, SaleContractTemplateFollowsTheEdition) {
    const struct {
        QString edition;
        QString name;
    } cases[] = {{"Norv版", "网上打印正式销售合同Norv版"},
                 {"国标", "网上打印正式销售合同国标"},
                 {"其他", "网上打印正式销售合同"},
                 {"", "网上打印正式销售合同"},
                 {"norv版", "网上打印正式销售合同"}};
    for (const auto& c : cases)
        EXPECT_EQ(TVqPrintControl::SaleContractTemplate(c.edition), c.name) << c.edition.toStdString();
}

TEST(PrintControl, EverySeededTemplatePrintsItsRowAsPlainText) {
    TestHost host;
    const QString unit = addSaleContract(host);
    const QString location = host.value("select FWZL_FWFHB from PLRM.CQJY_FWFHB where CQJY_FWFHSN = " + unit);
    // With an empty location the check below would be met by the label "房屋坐落：" alone.
    ASSERT_FALSE(location.isEmpty());
    TVqPrintControl print(host.service());
    for (const QString& edition : {QString("Norv版"), QString("国标"), QString()}) {
        // The result tests false when rendering fails, and LastError then holds the reason.
        const auto text = print.RenderText(TVqPrintControl::SaleContractTemplate(edition), "701");
        ASSERT_TRUE(text) << print.LastError().toStdString();
        EXPECT_TRUE(text->contains("合同编号：HT2026-0001"));
        EXPECT_TRUE(text->contains("买受人：<b>王五</b> & <i>赵六</i>")) << text->toStdString();
        EXPECT_TRUE(text->contains("房屋坐落：" + location));
        EXPECT_TRUE(text->contains("签订日期：2026-12-27"));
        // A "{{" left in the text would be a placeholder that was not filled.
        EXPECT_FALSE(text->contains("{{"));
        // The plain template is not checked for a title, as it has no edition to name.
        if (!edition.isEmpty()) {
            EXPECT_TRUE(text->startsWith("商品房买卖合同（" + edition + "）"));
        }
    }

    // The doubled quote stores the buyer as 李四':1. A quote followed by something shaped like a
    // bind name must come out as it went in.
    host.exec(
        "insert into PLRM.CQJY_YSHT_BOOK (BOOKCONTRACTSN, CONTRACTNO, SELL, BUY, FIRST_BOOKPRICE) values "
        "(-5, 'DJ2026-0001', '示范开发', '李四'':1', 20000)");
    host.exec("insert into PLRM.CQJY_YSHT_BOOK_FWFHB (BOOKCONTRACTSN, CQJY_FWFHSN) values (-5, " + unit +
              ")");
    const auto deposit = print.RenderText(TVqPrintControl::DepositContractTemplate(), "-5");
    ASSERT_TRUE(deposit) << print.LastError().toStdString();
    EXPECT_TRUE(deposit->contains("认购书编号：DJ2026-0001"));
    EXPECT_TRUE(deposit->contains("认购人：李四':1"));
    EXPECT_TRUE(deposit->contains("定金（元）：20000"));
    EXPECT_TRUE(deposit->contains("房屋坐落：" + location));
}

TEST(PrintControl, PrintsToThePdfChosenInThePrintDialog) {
    TestHost host;
    addSaleContract(host);
    TVqPrintControl print(host.service());
    const QString pdf = host.folder() + "/合同.pdf";
    // Set before ExecPrint, because the dialog opens inside that call. It is set again for the
    // second print, and an empty path stands for cancelling.
    host.user().expectPrinter(pdf);
    EXPECT_TRUE(print.ExecPrint("网上打印正式销售合同", "701", false));
    EXPECT_TRUE(isPdf(pdf));
    EXPECT_EQ(host.user().lastMessage().kind, "print");
    // Printed again over the same file.
    host.user().expectPrinter(pdf);
    EXPECT_TRUE(print.ExecPrint("网上打印正式销售合同国标", "701", false));
    EXPECT_TRUE(isPdf(pdf));

    // A preview shows the print preview window and no print dialog.
    host.user().clearMessages();
    host.user().expectForm("dlgPrintPreview", [](QDialog&) { return 2; });
    EXPECT_TRUE(print.ExecPrint("网上打印正式销售合同", "701", true));
    EXPECT_TRUE(host.user().messages().empty());

    // Cancelled in the dialog: nothing printed, nothing said.
    host.user().clearMessages();
    host.user().expectPrinter(QString());
    EXPECT_FALSE(print.ExecPrint("网上打印正式销售合同", "701", false));
    // The one message is the print dialog itself; a warning about the cancelled print would make
    // it two.
    ASSERT_EQ(host.user().messages().size(), 1u);
    EXPECT_EQ(host.user().lastMessage().kind, "print");
}

TEST(PrintControl, AFailedPrintIsToldToTheUser) {
    TestHost host;
    addSaleContract(host);
    TVqPrintControl print(host.service());
    struct Case {
        QString templateName;
        QString key;
        QString pdf; // empty: no print dialog is reached
        QString says;
    };
    // The first three fail while the template or the row is looked up. The last one finds its row
    // and gets as far as writing, where the folder of the chosen file does not exist.
    const Case cases[] = {
        {"没有的模板", "701", "", "没有名为“没有的模板”的打印模板"},
        {"网上打印正式销售合同", "999", "", "找不到要打印的记录"},
        // A text key against the NUMBER key: nothing found on the embedded engine; the server
        // refuses it as an invalid number, as Oracle does (ORA-01722).
        {"网上打印正式销售合同", "' or 1=1 --", "",
         TestHost::onPostgres() ? "invalid number" : "找不到要打印的记录"},
        {"网上打印正式销售合同", "701", host.folder() + "/no/such/folder/x.pdf", "无法写入文件"},
    };
    for (const Case& c : cases) {
        // Makes sure that the message read below belongs to this case and not to the one before.
        host.user().clearMessages();
        if (!c.pdf.isEmpty())
            host.user().expectPrinter(c.pdf);
        EXPECT_FALSE(print.ExecPrint(c.templateName, c.key, false)) << c.key.toStdString();
        const auto said = host.user().lastMessage();
        EXPECT_EQ(said.title, "打印");
        EXPECT_EQ(said.kind, "warning");
        // The text starts with a fixed sentence and carries the reason after it, so the two are
        // checked apart.
        EXPECT_TRUE(said.text.startsWith("对不起,打印失败！")) << said.text.toStdString();
        EXPECT_TRUE(said.text.contains(c.says)) << said.text.toStdString();
    }

    // A template whose query fails.
    host.exec("insert into PLRM.UM_PRINTTEMPLATE (TEMPLATENAME, QUERYSQL, BODY) values ('坏模板', "
              "'select NOPE from PLRM.NO_SUCH_TABLE where ID = :KEY', '{{NOPE}}')");
    host.user().clearMessages();
    EXPECT_FALSE(print.ExecPrint("坏模板", "1", false));
    EXPECT_TRUE(host.user().lastMessage().text.contains("打印模板“坏模板”的查询失败"));
}
