// Submitting a sale contract for filing from the register: signing, the reserved number, the
// contract password and the print; and the password check before a later print. Keys,
// certificates and passphrases are made here at run time.

#include "CommitFaults.h"
#include "TestCertificate.h"
#include "TestHost.h"
#include "config/TIniFile.h"
#include "contracts/ContractFiling.h"
#include "contracts/Form_CommitContract.h"
#include "contracts/Form_ContractPWD.h"
#include "controls/TbsSkinDateEdit.h"
#include "data/DbEngine.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "dialogs/Form_ContractList.h"
#include "dialogs/upcContractList.h"
#include "security/Md5Digest.h"
#include "util/Gbk.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Drive = std::function<int(TfrmCommitContract&)>;

// Reads just the five header bytes. A file that is missing or cannot be opened gives false, so the
// tests use the same call to show that a print was made and that none was.
bool isPdf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-";
}

// The demo developer with its contracts on the issued permit: a drawn-up contract of the first
// unit, which two deposit contracts (one drawn up, one filed) also name, and a filed contract of
// the second unit.
struct FilingDesk {
    // The keys must be filled before addContracts runs, because it takes them by name and the two
    // serial numbers are read from them afterwards. Those numbers are kept as text since they are
    // joined into SQL below.
    FilingDesk() {
        host.loginDeveloper();
        host.addDemoApplications();
        keys = host.demo();
        QString error;
        EXPECT_TRUE(DemoData::addContracts(host.service(), keys, &error)) << error.toStdString();
        drawn = keys.contractSn.at(0);
        unit = QString::number(keys.issuedUnitSn.at(0));
        // Book -801 starts with VALID_FLAG -1 and book -802 with 1. Both point at the first unit,
        // so filing the drawn-up contract has two different starting states to change.
        for (const char* book : {"-801", "-802"}) {
            host.exec(QString("insert into PLRM.CQJY_YSHT_BOOK (BOOKCONTRACTSN, VALID_FLAG) values (%1, %2)")
                          .arg(book, QString(book) == "-801" ? "-1" : "1"));
            host.exec(QString("insert into PLRM.CQJY_YSHT_BOOK_FWFHB (BOOKCONTRACTSN, CQJY_FWFHSN) values "
                              "(%1, %2)")
                          .arg(book, unit));
        }
        // A known old value lets a test tell a submission that leaves SIGNDATA alone from one that
        // writes it.
        host.exec("update PLRM.CQJY_YSHT set SIGNDATA='旧签名' where CONTRACTSN=" + drawn);
    }

    // The date lock is a row that is updated to 是 or 否, so it has to exist already. The permission
    // to change is expressed by a row being there or not: it is deleted first, so a repeated call
    // cannot leave two rows.
    void setFlags(bool lockDate, bool allowChanges) {
        host.exec(
            QString("update PLRM.UM_PUBLICFLAG set VALUE='%1' where FLAG='网上合同备案提交时锁定签定时间'")
                .arg(lockDate ? "是" : "否"));
        host.exec("delete from PLRM.UM_PUBLICFLAG where FLAG='网上合同备案提交时允许修改'");
        if (allowChanges)
            host.exec(
                "insert into PLRM.UM_PUBLICFLAG (FLAG, VALUE) values ('网上合同备案提交时允许修改', '是')");
    }

    // The register's rows, positioned on `key`.
    TClientDataSet& list(const QString& key) {
        // The register object is local and only lends its query text. The rows live in the member,
        // so the returned reference outlives this call, but the next call replaces the data set
        // and makes an earlier reference invalid.
        TpcContractList reg;
        host.bind(reg);
        rows = std::make_unique<TClientDataSet>();
        EXPECT_TRUE(host.service().GetQueryBySQL(*rows, reg.ContractQuery()));
        EXPECT_TRUE(rows->Locate("CONTRACTSN", key)) << key.toStdString();
        return *rows;
    }

    // Opens the submission of `key`; `drive` acts in the form. The modal result.
    int submit(const QString& key, const Drive& drive) {
        // The handler has to be registered before Submit is called, because the modal form opens
        // and closes inside that call. The cast relies on the form name matching the type.
        host.user().expectForm("frmCommitContract",
                               [&](QDialog& d) { return drive(static_cast<TfrmCommitContract&>(d)); });
        return ContractFiling::Submit(host.context(), list(key));
    }

    // Two separate texts, so that a test can also type passwords that differ.
    static void typePassword(TfrmCommitContract& form, const QString& first, const QString& second) {
        form.ui().CPASSWORDW->setText(first);
        form.ui().CPASSWORD1->setText(second);
    }
    // Types the password twice and presses OK; the result to close with if the form stays open.
    static int ok(TfrmCommitContract& form, const QString& password = "abc123") {
        // A successful submission closes the form with 1 and the 2 returned here has no effect. A
        // refused one leaves the form open and ends with 2, which is how the tests tell the two
        // apart.
        typePassword(form, password, password);
        form.ui().btnOK->click();
        return 2;
    }

    // The argument is pasted into the select, so an expression such as to_char(...) or nvl(...)
    // works as well as a plain column. It reads the drawn-up contract, not the filed one.
    QString contract(const QString& column) {
        return host.value("select " + column + " from PLRM.CQJY_YSHT where CONTRACTSN=" + drawn);
    }
    // Ascending order puts -802 before -801, so the untouched state reads {"1", "-1"}: the filed
    // book first, then the drawn-up one.
    QStringList books() {
        return host.column("select VALID_FLAG from PLRM.CQJY_YSHT_BOOK where BOOKCONTRACTSN in (-801, -802) "
                           "order by BOOKCONTRACTSN");
    }
    QString unitFlag() {
        return host.value("select ZX_FLAG_FWFHB from PLRM.CQJY_FWFHB where CQJY_FWFHSN=" + unit);
    }
    QStringList logs() {
        return host.column("select Logs from PLRM.UM_Log where EntityType='CONTRACT' and EntitySN=" + drawn);
    }
    // Gives an empty text when the log file does not exist, so an empty result means that nothing
    // was logged. The file holds GBK bytes and is decoded before the tests search it.
    QString exceptionLog() {
        QFile f(host.path("log\\ExceptionLog.err"));
        QString text;
        if (f.open(QIODevice::ReadOnly))
            Gbk::decode(f.readAll(), text);
        return text;
    }

    // Members are destroyed in reverse order, so rows goes before the host whose service filled
    // it. Keep host declared first.
    TestHost host;
    DemoKeys keys;
    QString drawn;
    QString unit;
    std::unique_ptr<TClientDataSet> rows;
};

// Gives each TEST_F its own desk. The table-driven tests build a FilingDesk inside the loop
// instead, because a filed contract cannot serve as the drawn-up one of the next case.
class Filing : public ::testing::Test, public FilingDesk {};

// What a person can do in an edit: type into it while it is enabled.
void type(QLineEdit* edit, const QString& text) {
    // setText also works on a disabled edit, so without this check a test would change fields that
    // are closed to a person.
    if (edit->isEnabled())
        edit->setText(text);
}

} // namespace

TEST(ContractFiling, AFirstSubmissionFilesTheContractWithItsNumberPasswordAndSignedDate) {
    // Two cases give each flag both of its values, and one of them declines the print.
    const struct {
        bool lockDate;
        bool allowChanges;
        bool print;
    } cases[] = {{false, false, true}, {true, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("locked %1, changes %2").arg(c.lockDate).arg(c.allowChanges).toStdString());
        FilingDesk d;
        d.setFlags(c.lockDate, c.allowChanges);
        // Read before the submission, as the value that must survive when changes are not allowed.
        const QString buyer = d.contract("BUY");
        const QString pdf = d.host.folder() + "/d.contract.pdf";
        d.host.user().answer(c.print);
        if (c.print)
            d.host.user().expectPrinter(pdf);
        const int result = d.submit(d.drawn, [&](TfrmCommitContract& form) {
            EXPECT_EQ(form.windowTitle(), "合同提交备案");
            EXPECT_EQ(form.ui().Time_SignedW->isEnabled(), !c.lockDate);
            EXPECT_EQ(form.ui().buy_NameW->isEnabled(), c.allowChanges);
            EXPECT_EQ(form.ui().XMZLW->isEnabled(), c.allowChanges);
            EXPECT_EQ(form.ui().buy_NameW->text(), buyer);
            EXPECT_TRUE(form.ui().CPASSWORDW->text().isEmpty());
            form.ui().Signature_BuyW->setText("代理人甲");
            form.ui().Place_SignedW->setText("售楼处");
            // The date is set in the locked case too, although the control is disabled. The two
            // date columns checked below then differ: SIGNCONTRACT_TIME takes 2026-01-05 while
            // TIME_SIGNED takes the current date.
            form.ui().Time_SignedW->SetDate(QDate(2026, 1, 5));
            type(form.ui().buy_NameW, "新买受人");
            type(form.ui().buy_AddrW, "新地址");
            type(form.ui().buy_PhoneW, "13911112222");
            // The spaces are there to be trimmed: the digest stored below is that of "abc123".
            return d.ok(form, "  abc123 ");
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(d.contract("VALID_FLAG"), "0");
        EXPECT_EQ(d.contract("CONTRACTNO"), "YS00000001");
        EXPECT_EQ(d.contract("CPASSWORD"), ContractPasswordDigest("abc123"));
        EXPECT_EQ(d.contract("SIGNATURE_BUY"), "代理人甲");
        EXPECT_EQ(d.contract("PLACE_SIGNED"), "售楼处");
        // No signing takes place here, so the old value must stay as it was rather than be
        // cleared.
        EXPECT_EQ(d.contract("SIGNDATA"), "旧签名");
        EXPECT_EQ(d.contract("to_char(SIGNCONTRACT_TIME, 'yyyy-mm-dd')"), "2026-01-05");
        EXPECT_EQ(d.contract("to_char(TIME_SIGNED, 'yyyy-mm-dd')"),
                  c.lockDate ? QDate::currentDate().toString("yyyy-MM-dd") : QString("2026-01-05"));
        EXPECT_EQ(d.contract("BUY"), c.allowChanges ? QString("新买受人") : buyer);
        // Compares two truth values: when changes are closed, this shows only that the typed
        // address was not stored, whatever the old one was.
        EXPECT_EQ(d.contract("BUY_ADDR") == "新地址", c.allowChanges);
        EXPECT_EQ(d.contract("BUY_PHONE") == "13911112222", c.allowChanges);
        // The unit moves from 1 to -4, and both books move to 2 from their different starting
        // flags.
        EXPECT_EQ(d.unitFlag(), "-4");
        EXPECT_EQ(d.books(), QStringList({"2", "2"}));
        EXPECT_EQ(d.logs(), QStringList{"预销售合同成功提交备案,编号为\"YS00000001\"。"});
        ASSERT_TRUE(d.host.user().sawText(
            "恭喜您,编号为YS00000001预销售合同资料已成功提交备案！您是否立即打印合同？"));
        EXPECT_EQ(isPdf(pdf), c.print);
        // Were the two passes to share a folder, a file left by the printing pass would fail the
        // check of the pass that does not print.
        QFile::remove(pdf);
    }
}

TEST_F(Filing, AReSubmissionChecksThePasswordAndKeepsTheNumberAndTheUnit) {
    const QString filed = keys.contractSn.at(1);
    // Puts a known password on the filed contract, because a re-submission compares the typed one
    // with this digest.
    host.exec("update PLRM.CQJY_YSHT set CPASSWORD='" + ContractPasswordDigest("old") +
              "' where CONTRACTSN=" + filed);
    // The first attempt is refused and must leave no log entry, so the single entry expected after
    // the second attempt belongs to that one alone.
    submit(filed, [&](TfrmCommitContract& form) {
        EXPECT_TRUE(form.IsResubmit);
        return ok(form, "wrong");
    });
    EXPECT_EQ(host.user().lastMessage().title, "合同重新提交备案");
    EXPECT_EQ(host.user().lastMessage().text, "对不起，合同密码有误，请重新输入！");
    EXPECT_EQ(host.count("select 1 from PLRM.UM_Log where EntityType='CONTRACT'"), 0);

    // Compared with itself after the submission, so the check holds whatever flag the demo data
    // gives the second unit.
    const QString unitFlagBefore = host.value("select ZX_FLAG_FWFHB from PLRM.CQJY_FWFHB where CQJY_FWFHSN=" +
                                              QString::number(keys.issuedUnitSn.at(1)));
    host.user().answer(false);
    EXPECT_EQ(1, submit(filed, [&](TfrmCommitContract& form) {
                  form.ui().Place_SignedW->setText("新地点");
                  return ok(form, " old ");
              }));
    EXPECT_EQ(host.value("select CONTRACTNO || '|' || VALID_FLAG || '|' || PLACE_SIGNED from PLRM.CQJY_YSHT "
                         "where CONTRACTSN=" +
                         filed),
              "YS-0001|0|新地点");
    EXPECT_EQ(host.value("select ZX_FLAG_FWFHB from PLRM.CQJY_FWFHB where CQJY_FWFHSN=" +
                         QString::number(keys.issuedUnitSn.at(1))),
              unitFlagBefore);
    // The books name the first unit, so re-filing a contract of the second leaves them in their
    // starting state.
    EXPECT_EQ(books(), QStringList({"1", "-1"}));
    EXPECT_EQ(host.column("select Logs from PLRM.UM_Log where EntityType='CONTRACT'"),
              QStringList{"预销售合同成功提交备案,编号为\"YS-0001\"。"});
    EXPECT_TRUE(
        host.user().sawText("恭喜您,编号为YS-0001预销售合同资料已成功提交备案！您是否立即打印合同？"));
    // No number was taken: the next first submission gets the first one.
    host.user().answer(false);
    EXPECT_EQ(1, submit(drawn, [&](TfrmCommitContract& form) { return ok(form); }));
    EXPECT_EQ(contract("CONTRACTNO"), "YS00000001");
}

TEST(ContractFiling, PasswordsAreTrimmedRequiredAndTypedTwice) {
    // The pair " abc " and "abc" passes only if both are trimmed before they are compared, and the
    // stored digest is that of "abc". Spaces alone trim to nothing and get the same message as an
    // empty password.
    const struct {
        const char* what;
        QString first, second;
        QString told; // empty: stored
    } cases[] = {
        {"empty", "", "", "对不起，合同密码必须填写，请重新输入！"},
        {"spaces only", "   ", "   ", "对不起，合同密码必须填写，请重新输入！"},
        {"two that differ", "abc", "abd", "对不起，两次输入的密码不相同，请重新输入！"},
        {"surrounding spaces", " abc ", "abc", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FilingDesk d;
        // The print question comes after a successful filing, so an answer is scripted for that
        // case alone.
        if (c.told.isEmpty())
            d.host.user().answer(false);
        const int result = d.submit(d.drawn, [&](TfrmCommitContract& form) {
            d.typePassword(form, c.first, c.second);
            form.ui().btnOK->click();
            return 2;
        });
        EXPECT_EQ(result, c.told.isEmpty() ? 1 : 2);
        if (c.told.isEmpty()) {
            EXPECT_EQ(d.contract("CPASSWORD"), ContractPasswordDigest("abc"));
        } else {
            // Exactly one message is expected, so the checks stop at the first one that fails. The
            // assertion also guards the reads of lastMessage below.
            ASSERT_EQ(d.host.user().messages().size(), 1u);
            EXPECT_EQ(d.host.user().lastMessage().title, "合同提交备案");
            EXPECT_EQ(d.host.user().lastMessage().text, c.told);
            EXPECT_EQ(d.host.user().lastMessage().kind, "none");
            EXPECT_EQ(d.contract("VALID_FLAG"), "-1");
        }
    }
}

TEST(ContractFiling, TheSignatureIsStoredWithItsSentenceAndAFailedSigningStoresNothing) {
    const struct {
        const char* what;
        QString identifier;
        std::optional<QString> passphrase; // nothing: no prompt expected
        bool signs;
    } cases[] = {
        {"a valid certificate", "emp-1", QString("s3cret"), true},
        {"a wrong passphrase", "emp-1", QString("wrong"), false},
        {"a missing file", "emp-2", QString("s3cret"), false},
        {"an identifier that is no plain name", "../emp-1", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FilingDesk d;
        TestCertificate::make(d.host, "emp-1", "s3cret");
        // The host hands out its context as const, and the test has to change the logged-in
        // employee's certificate before the form opens.
        HostContext& context = const_cast<HostContext&>(d.host.context());
        context.User.GetEmployee()->CertificateID = c.identifier;
        // A prompt is scripted only for emp-1, the one identifier with a certificate file. The
        // emp-2 case has a passphrase in the table, but the missing file fails before any prompt.
        if (c.passphrase && (c.signs || c.identifier == "emp-1"))
            d.host.user().expectPassword(*c.passphrase);
        if (c.signs)
            d.host.user().answer(false);
        QString sentence;
        const int result = d.submit(d.drawn, [&](TfrmCommitContract& form) {
            // Taken while the form is open and before OK, so it can be compared with what was
            // stored.
            sentence = form.SigningSentence();
            return d.ok(form);
        });
        if (c.signs) {
            EXPECT_EQ(result, 1);
            const QString stored = d.contract("SIGNDATA");
            // SIGNDATA holds the sentence, a semicolon and then the signature. The split is at the
            // first semicolon, so the comparison holds only while the sentence itself contains
            // none.
            const qsizetype cut = stored.indexOf(';');
            ASSERT_GT(cut, 0);
            EXPECT_EQ(stored.left(cut), sentence);
            EXPECT_TRUE(sentence.contains("买受人：") && sentence.contains("出卖人："));
            // The signature covers the GBK bytes of the sentence, so verifying it over another
            // encoding of the same text would fail.
            EXPECT_FALSE(
                TestCertificate::verifiedSigner(stored.mid(cut + 1), Gbk::encodeLossy(stored.left(cut)))
                    .isEmpty());
            EXPECT_TRUE(d.exceptionLog().isEmpty());
        } else {
            EXPECT_EQ(result, 2);
            // Signature, contract flag and unit flag keep their starting values, so a failed
            // signing stops the submission before it changes any of them.
            EXPECT_EQ(d.contract("SIGNDATA"), "旧签名");
            EXPECT_EQ(d.contract("VALID_FLAG"), "-1");
            EXPECT_EQ(d.unitFlag(), "1");
            EXPECT_TRUE(d.exceptionLog().contains(":合同提交备案发生异常("))
                << d.exceptionLog().toStdString();
            EXPECT_EQ(d.host.user().lastMessage().title, "合同提交备案");
            EXPECT_TRUE(d.host.user().lastMessage().text.startsWith("对不起，合同未能签名，没有提交备案："));
        }
    }
}

// The first function makes one attempt and the second checks what the user was told after a failed
// one. The attempts share one desk, so anything a failed attempt left behind would show in the
// next or in the final checks.
TEST_F(Filing, AFailureAtEveryStepRollsBackAndHandsTheNumberOutAgain) {
    setFlags(true, false);
    failEveryStepOfCommit(
        host,
        [&] {
            // Only a committed attempt asks about printing.
            if (!host.service().engine().faults().failCommit)
                host.user().answer(false);
            submit(drawn, [&](TfrmCommitContract& form) { return ok(form); });
        },
        [](const ScriptedUser& user) {
            // back() on an empty list is undefined, so the messages are asserted first.
            ASSERT_FALSE(user.messages().empty());
            EXPECT_EQ(user.messages().back().title, "预销售合同提交备案");
            EXPECT_EQ(user.messages().back().text, "对不起,预销售合同资料提交备案失败！请稍后再试。");
            EXPECT_EQ(user.messages().back().kind, "warning");
        });
    // The attempt that succeeds still gets the first number, which it could not if an earlier
    // failure had used one up.
    EXPECT_EQ(contract("CONTRACTNO"), "YS00000001");
    EXPECT_EQ(unitFlag(), "-4");
}

TEST_F(Filing, ABusyEngineOrAnEmptyNumberStoresNothing) {
    submit(drawn, [&](TfrmCommitContract& form) {
        // The fault is raised only once the form is open, so loading the contract still works and
        // the click on OK is what meets the busy engine. It is cleared before the handler returns,
        // so the queries below can run.
        host.service().engine().faults().busy = true;
        const int result = ok(form);
        host.service().engine().faults() = FaultPlan();
        // The button must be usable again, so the person can retry without reopening the form.
        EXPECT_TRUE(form.ui().btnOK->isEnabled());
        return result;
    });
    EXPECT_EQ(host.user().lastMessage().title, "预销售合同拟定");
    EXPECT_EQ(host.user().lastMessage().text, "对不起,服务器忙！请稍后再试。");
    EXPECT_EQ(contract("VALID_FLAG"), "-1");

    // Moves the next number just past the maximum, so with a maximum of 99 it would be 100 and the
    // rule has none left to give.
    host.exec("update PLRM.UM_NUMBERRULE set NEXTNUMBER=MAXNUMBER+1 where RULENAME='系统保留合同编号'");
    submit(drawn, [&](TfrmCommitContract& form) { return ok(form); });
    EXPECT_EQ(host.user().lastMessage().text, "对不起,预销售合同资料提交备案失败！请稍后再试。");
    // Two checks in one text: flag "-1" followed by "-", which nvl gives for a null number, makes
    // "-1-".
    EXPECT_EQ(contract("VALID_FLAG") + contract("nvl(CONTRACTNO, '-')"), "-1-");
    EXPECT_EQ(unitFlag(), "1");
}

TEST(ContractFiling, ThePrintTakesTheTemplateOfTheEditionAndAFailedPrintKeepsTheFiling) {
    // With one sale template left, a successful print proves which name was looked up. An unknown
    // or empty edition takes the plain name. The last case keeps only the plain template for 国标
    // and must fail, so a known edition does not fall back to it.
    const struct {
        QString edition;
        QString kept; // the one sale template left; empty: none
        bool printed;
    } cases[] = {
        {"Norv版", "网上打印正式销售合同Norv版", true}, {"国标", "网上打印正式销售合同国标", true},
        {"其他", "网上打印正式销售合同", true},         {"", "网上打印正式销售合同", true},
        {"国标", "网上打印正式销售合同", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.edition + " with " + c.kept).toStdString());
        FilingDesk d;
        TIniFile options(d.host.path("sys\\options.ini"));
        ASSERT_TRUE(options.WriteString("合同设置", "EditionWord", c.edition));
        // The pattern matches the plain name as well as those with an edition after it, so the
        // exclusion is what saves the one to keep.
        d.host.exec("delete from PLRM.UM_PRINTTEMPLATE where TEMPLATENAME like '网上打印正式销售合同%' and "
                    "TEMPLATENAME <> '" +
                    c.kept + "'");
        const QString pdf = d.host.folder() + "/contract.pdf";
        d.host.user().answer(true);
        if (c.printed)
            d.host.user().expectPrinter(pdf);
        EXPECT_EQ(1, d.submit(d.drawn, [&](TfrmCommitContract& form) { return d.ok(form); }));
        // Holds in the failing case too: the filing is already stored when the print is tried and
        // is not undone.
        EXPECT_EQ(d.contract("VALID_FLAG"), "0");
        EXPECT_EQ(isPdf(pdf), c.printed);
        if (!c.printed) {
            EXPECT_EQ(d.host.user().lastMessage().title, "打印");
            EXPECT_TRUE(d.host.user().lastMessage().text.startsWith("对不起,打印失败！"));
        }
    }
}

TEST(ContractPassword, MatchesOnlyTheStoredDigestOfTheTrimmedPassword) {
    TestHost host;
    const QString digest = ContractPasswordDigest("secret");
    // The typed text is trimmed and hashed, then compared with the stored digest exactly. A digest
    // in upper case therefore does not match, and neither does an empty one, so a contract without
    // a password cannot be passed by typing something.
    const struct {
        const char* what;
        QString stored;
        QString typed;
        QString told; // empty: it matches
    } cases[] = {
        {"the password", digest, "secret", ""},
        {"with surrounding spaces", digest, "  secret ", ""},
        {"empty", digest, "", "请输入您的密码，再单击“确定”。"},
        {"spaces only", digest, "   ", "请输入您的密码，再单击“确定”。"},
        {"another password", digest, "secreT", "你输入的密码有误，请重新输入！"},
        {"an empty stored digest", "", "secret", "你输入的密码有误，请重新输入！"},
        {"the digest in upper case", digest.toUpper(), "secret", "你输入的密码有误，请重新输入！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One host serves all cases here, so messages of the case before would spoil the count
        // below.
        host.user().clearMessages();
        const auto scope = CreateForm(frmContractPwd);
        // Set before ShowModal, because the check on OK runs inside that call.
        frmContractPwd->StoredPassword = c.stored;
        host.user().expectForm("frmContractPwd", [&](QDialog& d) {
            auto& form = static_cast<TfrmContractPwd&>(d);
            EXPECT_EQ(form.windowTitle(), "合同密码");
            // The second edit is hidden: checking an existing password needs it typed once, unlike
            // setting one.
            EXPECT_TRUE(form.ui().edPwd1->isHidden());
            form.ui().edPwd->setText(c.typed);
            form.ui().btnOK->click();
            return 2;
        });
        EXPECT_EQ(frmContractPwd->ShowModal(), c.told.isEmpty() ? 1 : 2);
        if (c.told.isEmpty()) {
            EXPECT_TRUE(host.user().messages().empty());
        } else {
            ASSERT_EQ(host.user().messages().size(), 1u);
            EXPECT_EQ(host.user().lastMessage().text, c.told);
            // The two refusals carry different titles: an empty entry gets CA证书绑定, a wrong
            // password gets 提示.
            EXPECT_EQ(host.user().lastMessage().title,
                      c.told.startsWith("请输入") ? QString("CA证书绑定") : QString("提示"));
        }
    }
}

TEST_F(Filing, APersonSubmitsFromTheRegisterAndLaterPrintsAfterTypingThePassword) {
    TestCertificate::make(host, "emp-1", "s3cret");
    const_cast<HostContext&>(host.context()).User.GetEmployee()->CertificateID = "emp-1";
    const QString first = host.folder() + "/first.pdf";
    const QString again = host.folder() + "/again.pdf";
    TpcContractList reg;
    host.bind(reg);
    // The register wants a yes or no, so the modal result is reduced to whether it was 1.
    reg.OnSubmit = [&](TClientDataSet& rows) { return ContractFiling::Submit(host.context(), rows) == 1; };
    reg.OnPrint = [&](TClientDataSet& rows) { return ContractFiling::Print(host.context(), rows); };
    host.user().expectForm("frmContractList", [&](QDialog&) {
        const Ui::TfrmContractList& ui = frmContractList->ui();
        EXPECT_TRUE(reg.Contracts()->Locate("CONTRACTSN", drawn));
        // A drawn-up contract offers only submission. Once filed, the same row offers
        // re-submission and printing instead, as checked after the click.
        EXPECT_TRUE(ui.btnCommit->isEnabled());
        EXPECT_FALSE(ui.btnRecommit->isEnabled());
        EXPECT_FALSE(ui.btnPrint->isEnabled());
        // Everything the submission will ask for is scripted before the click, because the click
        // returns only when the nested form, the passphrase prompt, the print question and the
        // print are done.
        host.user().expectForm("frmCommitContract",
                               [&](QDialog& d) { return ok(static_cast<TfrmCommitContract&>(d), "pw1"); });
        host.user().expectPassword(QString("s3cret"));
        host.user().answer(true);
        host.user().expectPrinter(first);
        ui.btnCommit->click();
        // The register must stay on the same contract after the submission, since the button
        // states below and the later print depend on the current row.
        EXPECT_EQ(reg.Contracts()->FieldByName("CONTRACTSN").AsString(), drawn);
        EXPECT_FALSE(ui.btnCommit->isEnabled());
        EXPECT_TRUE(ui.btnRecommit->isEnabled());
        EXPECT_TRUE(ui.btnPrint->isEnabled());
        host.user().expectForm("frmContractPwd", [&](QDialog& d) {
            auto& form = static_cast<TfrmContractPwd&>(d);
            form.ui().edPwd->setText("pw1");
            form.ui().btnOK->click();
            return 2;
        });
        // No answer is scripted this time: a later print goes ahead once the password matches,
        // without asking.
        host.user().expectPrinter(again);
        ui.btnPrint->click();
        return 2;
    });
    reg.ShowContractList();
    EXPECT_EQ(contract("VALID_FLAG"), "0");
    EXPECT_TRUE(contract("SIGNDATA").contains(';'));
    // Separate file names let each of the two prints be shown on its own.
    EXPECT_TRUE(isPdf(first));
    EXPECT_TRUE(isPdf(again));
}
