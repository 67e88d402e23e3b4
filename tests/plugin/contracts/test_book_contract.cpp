// Deposit contracts: drawing one up for a unit, changing it, submitting it (again) and printing it.

#include "CommitFaults.h"
#include "TestHost.h"
#include "contracts/Form_CommitContractBook.h"
#include "contracts/Form_ContractPWD.h"
#include "contracts/Form_MemorandumBook.h"
#include "controls/TbsSkinDateEdit.h"
#include "data/DbEngine.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "dialogs/upcBookContractList.h"
#include "security/Md5Digest.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

using DriveBook = std::function<int(TfrmmemorandumBook&)>;
using DriveCommit = std::function<int(TfrmCommitContractBook&)>;

// Looks at the first five bytes. A file that is absent or cannot be opened gives false, so the
// same check also shows that nothing was printed.
bool isPdf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-";
}

// The demo developer (or its agency) with two free units of the issued permit.
struct BookDesk {
    explicit BookDesk(bool agency = false) {
        if (agency)
            host.loginAgency();
        else
            host.loginDeveloper();
        host.addDemoApplications();
        // A copy of the demo keys, taken after the applications were added because the issued
        // units are among them.
        keys = host.demo();
        // Indexes count from zero: these are the fourth and fifth units of the issued permit.
        unit = QString::number(keys.issuedUnitSn.at(3));
        second = QString::number(keys.issuedUnitSn.at(4));
    }

    QString unitRow(const char* column, const QString& sn) {
        // Reads the same source from which draft() takes the unit row, so expected values and form
        // values have one origin.
        return host.value(
            QString("select %1 from PLRM.RW4_CQJY_ALLSPFFHDATA where CQJY_FWFHSN=%2").arg(column, sn));
    }
    QString book(const QString& column) {
        // Goes by the current key, so a contract must have been drawn up or set by hand before.
        // The column may also be an expression such as nvl(...).
        return host.value(
            QString("select %1 from PLRM.CQJY_YSHT_BOOK where BOOKCONTRACTSN=%2").arg(column, key));
    }
    QString unitFlag(const QString& sn) {
        // The unit's sale status: 1 while it is free, -5 once a submitted deposit contract has
        // reserved it.
        return host.value("select ZX_FLAG_FWFHB from PLRM.CQJY_FWFHB where CQJY_FWFHSN=" + sn);
    }

    // A new deposit contract of `sn`; `drive` acts in the form.
    int draft(const QString& sn, const DriveBook& drive) {
        TClientDataSet row;
        EXPECT_TRUE(host.service().GetQueryBySQL(
            row, "select * from PLRM.RW4_CQJY_ALLSPFFHDATA where CQJY_FWFHSN=" + sn));
        // Registered before the form is opened, because DraftBookContract runs the form to its
        // end.
        host.user().expectForm("frmmemorandumBook",
                               [&](QDialog& d) { return drive(static_cast<TfrmmemorandumBook&>(d)); });
        // New contracts get negative keys going downwards, so the smallest key changes when one
        // has been stored. If the user leaves without saving, before and after are equal and the
        // old key is kept.
        const QString before = host.value("select min(BOOKCONTRACTSN) from PLRM.CQJY_YSHT_BOOK");
        const int result = TfrmmemorandumBook::DraftBookContract(host.context(), row);
        const QString after = host.value("select min(BOOKCONTRACTSN) from PLRM.CQJY_YSHT_BOOK");
        if (after != before)
            key = after;
        return result;
    }
    // Types a buyer and walks through both pages to the save.
    static int fillAndSave(TfrmmemorandumBook& f) {
        f.ui().buy_nameW->setText("李四");
        f.ui().buy_licenceW->setText("110101199001011234");
        // The first click turns to the second page, the click after the remark saves.
        f.ui().btnNext->click();
        f.ui().remarkW->setPlainText("首付三成");
        f.ui().btnNext->click();
        // Callers still expect 1 from draft(), so the result of a saved contract comes from the
        // form and not from this 0.
        return 0;
    }
    // A drawn-up contract of the first unit, linked to the second one as well when `both`.
    void drawUp(bool both = false) {
        EXPECT_EQ(1, draft(unit, fillAndSave));
        // Drafting links just the unit it was opened for, so the second link is written directly.
        if (both)
            host.exec("insert into PLRM.CQJY_YSHT_BOOK_FWFHB (BOOKCONTRACTSN, CQJY_FWFHSN) values (" + key +
                      ", " + second + ")");
        // Later checks read the first or the last message, and the success text of the draft must
        // not be among them.
        host.user().clearMessages();
    }

    // The register's rows, positioned on the contract.
    TClientDataSet& list() {
        // The register's own query is used, so a contract that the logged-in user may not see is
        // not found here either.
        TpcBookContractList reg;
        host.bind(reg);
        // The rows belong to the desk, so the returned reference stays valid until list() is
        // called again.
        rows = std::make_unique<TClientDataSet>();
        EXPECT_TRUE(host.service().GetQueryBySQL(*rows, reg.BookQuery()));
        // Moves the cursor to the contract, since the forms work on the current row. The key is
        // printed when it is not found.
        EXPECT_TRUE(rows->Locate("BOOKCONTRACTSN", key)) << key.toStdString();
        return *rows;
    }
    int open(const DriveBook& drive) {
        host.user().expectForm("frmmemorandumBook",
                               [&](QDialog& d) { return drive(static_cast<TfrmmemorandumBook&>(d)); });
        return TfrmmemorandumBook::OpenBookContract(host.context(), list());
    }
    int submit(const DriveCommit& drive) {
        host.user().expectForm("frmCommitContractBook",
                               [&](QDialog& d) { return drive(static_cast<TfrmCommitContractBook&>(d)); });
        // The register is read before the form opens, so a change made inside the handler is not
        // in the row handed over.
        return TfrmCommitContractBook::Submit(host.context(), list());
    }
    static int ok(TfrmCommitContractBook& f, const QString& password = "abc123", const QString& again = {}) {
        f.ui().CPASSWORDW->setText(password);
        // A null text means "repeat the first password", whereas an empty but non-null text would
        // be typed as it is.
        f.ui().CPASSWORD1->setText(again.isNull() ? password : again);
        f.ui().btnOK->click();
        // Counts when the form has not finished by itself: a stored submission gives 1, a refused
        // one leaves the form open and gives 2.
        return 2;
    }

    // Declared before the rows, so it is destroyed after them and the dataset does not outlive its
    // host.
    TestHost host;
    DemoKeys keys;
    QString unit;
    QString second;
    QString key;
    std::unique_ptr<TClientDataSet> rows;
};

} // namespace

// Draws up a contract for a unit with and without registered rights and compares form, stored row,
// request and unit link.
TEST(BookContract, ANewContractStoresWhatTheFormShowsWithItsRequestAndLink) {
    for (const char* rights : {"1", "0"}) {
        SCOPED_TRACE(rights);
        BookDesk d;
        // Gives the unit four different areas, so it shows which pair was used: 101.5 and 88.5
        // with flag 1, 99.25 and 80.75 with flag 0.
        d.host.exec(QString("update PLRM.CQJY_FWFHB set QQ_FLAG_FWFHB=%1, JZMJ_FWFHB=101.5, TNMJ_FWFHB=88.5, "
                            "YCJZMJ_FWFHB=99.25, YCTNMJ_FWFHB=80.75 where CQJY_FWFHSN=%2")
                        .arg(rights, d.unit));
        const bool measured = QString(rights) == "1";
        const QString developer = d.unitRow("KFSNAME", d.unit);
        const QString project = d.unitRow("XMMC", d.unit);
        ASSERT_FALSE(project.isEmpty());
        const int logs = d.host.count("PLRM.UM_LOG");
        const int result = d.draft(d.unit, [&](TfrmmemorandumBook& f) {
            EXPECT_EQ(f.windowTitle(), "商品房认购书");
            EXPECT_EQ(f.ui().sell_nameW->text(), developer);
            EXPECT_EQ(f.ui().project_nameW->text(), project);
            // Seller and project come from the unit, so they cannot be edited on a new contract.
            EXPECT_TRUE(f.ui().sell_nameW->isReadOnly());
            EXPECT_TRUE(f.ui().project_nameW->isReadOnly());
            EXPECT_EQ(f.ui().build_areaW->text(), measured ? "101.5" : "99.25");
            EXPECT_EQ(f.ui().inner_areaW->text(), measured ? "88.5" : "80.75");
            EXPECT_EQ(f.ui().licencenoW->text(), d.unitRow("BH_YSXKZ", d.unit));
            // No contract number exists yet; it is given at submission.
            EXPECT_FALSE(f.ui().lblNo->isVisible());
            return BookDesk::fillAndSave(f);
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(d.host.user().lastMessage().title, "定金合同拟定");
        EXPECT_EQ(d.host.user().lastMessage().text, "恭喜您,定金合同资料已成功提交！");
        // Stops when no contract was stored, because the queries below need its key.
        ASSERT_TRUE(d.key.startsWith('-')) << d.key.toStdString();
        // -5 stands for a contract that is drawn up but not submitted.
        EXPECT_EQ(d.book("VALID_FLAG"), "-5");
        EXPECT_EQ(d.book("SELL"), developer);
        EXPECT_EQ(d.book("PROJECTNAME"), project);
        EXPECT_EQ(d.book("BUY"), "李四");
        EXPECT_EQ(d.book("BUILDAREA"), measured ? "101.5" : "99.25");
        EXPECT_EQ(d.book("INNERAREA"), measured ? "88.5" : "80.75");
        EXPECT_EQ(d.book("CQJY_KFSSN"), QString::number(d.keys.developerSn));
        EXPECT_EQ(d.book("REMARKS"), "首付三成");
        // The request type repeats the unit's rights flag, "1" or "0".
        EXPECT_EQ(d.host.column("select REQUEST_TYPE from PLRM.CQJY_YSHT_BOOK_REQUEST where BOOKCONTRACTSN=" +
                                d.key),
                  QStringList{rights});
        EXPECT_EQ(
            d.host.column("select CQJY_FWFHSN from PLRM.CQJY_YSHT_BOOK_FWFHB where BOOKCONTRACTSN=" + d.key),
            QStringList{d.unit});
        // Drawing up leaves no audit row, unlike a submission.
        EXPECT_EQ(d.host.count("PLRM.UM_LOG"), logs);
        EXPECT_EQ(d.unitFlag(d.unit), "1") << "drawing up reserves nothing";
    }
}

TEST(BookContract, ChangingADrawnUpContractWritesOnlyItsRow) {
    BookDesk d;
    d.drawUp();
    // Counted after the drafting, so the figures include its own request and link and any further
    // row would show.
    const int requests = d.host.count("PLRM.CQJY_YSHT_BOOK_REQUEST");
    const int links = d.host.count("PLRM.CQJY_YSHT_BOOK_FWFHB");
    const int result = d.open([&](TfrmmemorandumBook& f) {
        EXPECT_EQ(f.ui().buy_nameW->text(), "李四");
        EXPECT_EQ(f.ui().remarkW->toPlainText(), "首付三成");
        // Unlike on a new contract, the seller can be edited when a drawn-up one is opened again.
        EXPECT_FALSE(f.ui().sell_nameW->isReadOnly());
        f.ui().buy_PhoneW->setText("13800001111");
        // Two clicks as in fillAndSave: to the second page, then save.
        f.ui().btnNext->click();
        f.ui().btnNext->click();
        return 0;
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(d.book("BUY_PHONE"), "13800001111");
    EXPECT_EQ(d.book("VALID_FLAG"), "-5");
    EXPECT_EQ(d.host.count("PLRM.CQJY_YSHT_BOOK_REQUEST"), requests);
    EXPECT_EQ(d.host.count("PLRM.CQJY_YSHT_BOOK_FWFHB"), links);

    // A submitted contract no longer opens in the form.
    d.host.exec("update PLRM.CQJY_YSHT_BOOK set VALID_FLAG=1 where BOOKCONTRACTSN=" + d.key);
    // The register still finds the contract, but opening returns 0. No form is announced to the
    // host, as none should appear.
    EXPECT_EQ(0, TfrmmemorandumBook::OpenBookContract(d.host.context(), d.list()));
}

// The end of the term starts at 15 days from today and is recalculated only when a number of days
// is typed.
TEST(BookContract, TheTermEndFollowsOnlyTheTypedDays) {
    const QDate today = QDate::currentDate();
    struct Case {
        const char* story;
        std::function<void(TfrmmemorandumBook&)> act;
        QDate end;
        QString message; // empty: none
    };
    // Shows that bad input, a cleared field and a moved begin date leave the end where it was.
    const Case cases[] = {
        {"30 days", [](TfrmmemorandumBook& f) { f.ui().second_termW->setText("30"); }, today.addDays(30), ""},
        {"not a number", [](TfrmmemorandumBook& f) { f.ui().second_termW->setText("abc"); },
         today.addDays(15), "对不起,请输入数字!"},
        {"days cleared",
         [](TfrmmemorandumBook& f) {
             // Typing 20 moves the end to today plus 20, and clearing the field afterwards keeps
             // that date instead of going back to 15.
             f.ui().second_termW->setText("20");
             f.ui().second_termW->clear();
         },
         today.addDays(20), ""},
        {"begin moved",
         [](TfrmmemorandumBook& f) { f.ui().second_term_beginW->SetDate(QDate::currentDate().addDays(3)); },
         today.addDays(15), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        BookDesk d;
        d.draft(d.unit, [&](TfrmmemorandumBook& f) {
            EXPECT_EQ(f.ui().second_term_beginW->Date(), today);
            EXPECT_EQ(f.ui().second_term_endW->Date(), today.addDays(15));
            EXPECT_TRUE(f.ui().second_termW->text().isEmpty());
            c.act(f);
            EXPECT_EQ(f.ui().second_term_endW->Date(), c.end);
            // Leaves the form without saving, so the messages checked below can come from the
            // typing alone.
            return 2;
        });
        if (c.message.isEmpty()) {
            EXPECT_TRUE(d.host.user().messages().empty());
        } else {
            EXPECT_EQ(d.host.user().lastMessage().title, "期限");
            EXPECT_EQ(d.host.user().lastMessage().text, c.message);
            EXPECT_EQ(d.host.user().lastMessage().kind, "none");
        }
    }
}

// Tries to leave the first page with a missing party. The page must stay, with Back disabled and
// the caption of Next unchanged.
TEST(BookContract, AnEmptySellerOrBuyerKeepsTheFirstPage) {
    struct Case {
        QString seller;
        QString buyer;
        QString message; // empty: the second page shows
    };
    // The last case has blanks in both fields and still passes: the check refuses an empty text
    // but does not trim.
    const Case cases[] = {{"", "李四", "卖方不能为空！"}, {"甲公司", "", "买方不能为空！"}, {"   ", " ", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        BookDesk d;
        // A stored contract is opened here, because its seller field can be edited. The status -5
        // is what lets it open.
        d.host.exec(
            "insert into PLRM.CQJY_YSHT_BOOK (BOOKCONTRACTSN, VALID_FLAG, CQJY_KFSSN) values (-9, -5, " +
            QString::number(d.keys.developerSn) + ")");
        // draft() did not run, so the key that list() looks for is set by hand.
        d.key = "-9";
        d.open([&](TfrmmemorandumBook& f) {
            f.ui().sell_nameW->setText(c.seller);
            f.ui().buy_nameW->setText(c.buyer);
            f.ui().btnNext->click();
            EXPECT_EQ(f.ui().pcContract->currentIndex(), c.message.isEmpty() ? 1 : 0);
            EXPECT_EQ(f.ui().btnPrev->isEnabled(), c.message.isEmpty());
            // On the second page the same button becomes the submit button.
            EXPECT_EQ(f.ui().btnNext->text(), c.message.isEmpty() ? "提交(&M)" : "下一页(&N)");
            return 2;
        });
        if (c.message.isEmpty()) {
            EXPECT_TRUE(d.host.user().messages().empty());
        } else {
            EXPECT_EQ(d.host.user().lastMessage().text, c.message);
            EXPECT_EQ(d.host.user().lastMessage().kind, "message");
        }
    }
}

// Compares a developer and an agency at the same unit: the contract belongs to the unit's
// developer both times.
TEST(BookContract, AnAgencyDrawsUpForTheUnitsDeveloperWithItsOwnDataLocked) {
    for (const bool agency : {false, true}) {
        SCOPED_TRACE(agency);
        BookDesk d(agency);
        // Assigns the building to the agency, which its register needs in order to list the
        // contract at the end.
        if (agency)
            d.host.exec(
                QString("insert into PLRM.CQJY_AGENTSET (CQJY_AGENTSETSN, AGENT_OBJECTSN, AGENT_OBJECT_TYPE, "
                        "CQJY_AGENTSN) values (9001, %1, 'PLRM.CQJY_SPF', %2)")
                    .arg(d.keys.issuedBuildingSn)
                    .arg(d.host.context().Agent->AsString("AGENTSN")));
        const QString developerName = d.host.value("select KFSNAME from PLRM.CQJY_KFS where CQJY_KFSSN=" +
                                                   QString::number(d.keys.developerSn));
        // A developer login has no agent object, so the pointer is tested before the name is read.
        const QString agentName = d.host.context().Agent ? d.host.context().Agent->AsString("AGENTNAME") : "";
        const int result = d.draft(d.unit, [&](TfrmmemorandumBook& f) {
            // The form takes the developer from the unit, not from the login, which for an agency
            // is a different party.
            EXPECT_EQ(f.KFS.AsString("CQJY_KFSSN"), QString::number(d.keys.developerSn));
            EXPECT_EQ(f.KFS.AsString("KFSNAME"), developerName);
            EXPECT_EQ(f.ui().agent_nameW->text(), agency ? agentName : "");
            // The agency's own name, address and phone are filled in and locked; a developer may
            // type them.
            EXPECT_EQ(f.ui().agent_nameW->isEnabled(), !agency);
            EXPECT_EQ(f.ui().agent_addrW->isEnabled(), !agency);
            EXPECT_EQ(f.ui().agent_PhoneW->isEnabled(), !agency);
            return BookDesk::fillAndSave(f);
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(d.book("CQJY_KFSSN"), QString::number(d.keys.developerSn));
        EXPECT_EQ(d.book("AGENT_NAME"), agency ? agentName : "");
        // The agency's register lists it by the building assigned to the agency.
        d.list();
    }
}

// Submits a contract with two linked units, once accepting and once declining the print offered
// afterwards.
TEST(BookContract, AFirstSubmissionReservesEveryLinkedUnitAndOffersThePrint) {
    for (const bool print : {true, false}) {
        SCOPED_TRACE(print);
        BookDesk d;
        d.drawUp(true);
        const QString pdf = d.host.folder() + "/book.pdf";
        // Answers the question whether to print at once. It has to be queued before submit(),
        // which asks it.
        d.host.user().answer(print);
        if (print)
            d.host.user().expectPrinter(pdf);
        const int result = d.submit([&](TfrmCommitContractBook& f) {
            EXPECT_EQ(f.windowTitle(), "定金合同提交");
            EXPECT_EQ(f.ui().buy_NameW->text(), "李四");
            EXPECT_EQ(f.ui().SellW->text(), d.book("SELL"));
            EXPECT_FALSE(f.ui().SellW->isEnabled());
            // The first password has blanks around it and the second has none. They still match,
            // and the stored digest is that of the trimmed text.
            return BookDesk::ok(f, "  abc123 ", "abc123");
        });
        EXPECT_EQ(result, 1);
        // The database clock is the measure for the signing time, and up to 60 seconds of
        // difference are allowed for the run.
        const QString server = d.host.value("select sysdate from dual");
        EXPECT_EQ(d.book("VALID_FLAG"), "1");
        // A new host hands out the first number of the rule.
        EXPECT_EQ(d.book("CONTRACTNO"), "DJ00000001");
        EXPECT_EQ(d.book("CPASSWORD"), ContractPasswordDigest("abc123"));
        EXPECT_EQ(d.book("SIGN_SELL"), d.book("SELL"));
        EXPECT_EQ(d.book("SIGN_BUY"), "李四");
        const QDateTime signedAt = QDateTime::fromString(d.book("SIGN_DATE"), "yyyy-MM-dd hh:mm:ss");
        ASSERT_TRUE(signedAt.isValid()) << d.book("SIGN_DATE").toStdString();
        EXPECT_LE(std::abs(signedAt.secsTo(QDateTime::fromString(server, "yyyy-MM-dd hh:mm:ss"))), 60);
        // Both units change from 1 to -5, including the one that was linked by SQL and not by the
        // form.
        EXPECT_EQ(d.unitFlag(d.unit), "-5");
        EXPECT_EQ(d.unitFlag(d.second), "-5");
        EXPECT_EQ(d.host.column("select Logs from PLRM.UM_Log where EntityType='BOOKCONTRACT' and EntitySN=" +
                                d.key),
                  QStringList{"定金合同成功提交备案,编号为\"DJ00000001\"。"});
        // drawUp() cleared the list, so index 0 is the first message of the submission.
        const ScriptedUser::Message question = d.host.user().messages().at(0);
        EXPECT_EQ(question.title, "定金合同提交");
        EXPECT_EQ(question.text, "恭喜您,定金合同资料已成功提交！您是否立即打印定金合同？");
        EXPECT_EQ(question.kind, "选择");
        EXPECT_EQ(isPdf(pdf), print);
    }
}

TEST(BookContract, AFailedPrintIsToldAndTheSubmissionStays) {
    BookDesk d;
    d.drawUp();
    // Without its template the print must fail, although the user asks for it.
    d.host.exec("delete from PLRM.UM_PRINTTEMPLATE where TEMPLATENAME='网上打印正式定金合同'");
    d.host.user().answer(true);
    // The result is still 1: the submission is stored before the print is tried and is not taken
    // back.
    EXPECT_EQ(1, d.submit([](TfrmCommitContractBook& f) { return BookDesk::ok(f); }));
    EXPECT_EQ(d.book("VALID_FLAG"), "1");
    EXPECT_EQ(d.host.user().lastMessage().title, "打印");
    EXPECT_TRUE(d.host.user().lastMessage().text.startsWith("对不起,打印失败！"));
}

// Enters unusable passwords at a first submission and at a repeated one, and expects neither the
// contract row nor the audit table to change.
TEST(BookContract, PasswordsAreCheckedBeforeAnythingIsWritten) {
    struct Case {
        QString first;
        QString again;
        bool resubmit;
        QString title;
        QString text;
    };
    // Blanks count as no password. In the last case both entries agree, so the refusal comes from
    // comparing them with the stored password.
    const Case cases[] = {
        {"   ", "   ", false, "定金合同提交", "对不起，定金合同密码必须填写，请重新输入！"},
        {"abc", "abd", false, "定金合同提交", "对不起，两次输入的密码不相同，请重新输入！"},
        {"wrong", "wrong", true, "定金合同重新提交", "对不起，定金合同密码有误，请重新输入！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        BookDesk d;
        d.drawUp();
        // A repeated submission needs a contract submitted before, here with the default password
        // "abc123".
        if (c.resubmit) {
            d.host.user().answer(false);
            ASSERT_EQ(1, d.submit([](TfrmCommitContractBook& f) { return BookDesk::ok(f); }));
            d.host.user().clearMessages();
        }
        // Read after that first submission, so its own changes do not count as differences.
        const QString before =
            d.host.wholeRow("select * from PLRM.CQJY_YSHT_BOOK where BOOKCONTRACTSN=" + d.key);
        const int logs = d.host.count("PLRM.UM_LOG");
        // 2 means that the form refused and was closed by the handler.
        EXPECT_EQ(2, d.submit([&](TfrmCommitContractBook& f) { return BookDesk::ok(f, c.first, c.again); }));
        EXPECT_EQ(d.host.user().lastMessage().title, c.title);
        EXPECT_EQ(d.host.user().lastMessage().text, c.text);
        EXPECT_EQ(d.host.user().lastMessage().kind, "none");
        EXPECT_EQ(d.host.wholeRow("select * from PLRM.CQJY_YSHT_BOOK where BOOKCONTRACTSN=" + d.key), before);
        EXPECT_EQ(d.host.count("PLRM.UM_LOG"), logs);
    }
}

// Submits the same contract twice; number, password and signing date must survive the second time.
TEST(BookContract, AResubmissionWritesOnlyThePartiesAndTheAuditRow) {
    BookDesk d;
    d.drawUp();
    d.host.user().answer(false);
    ASSERT_EQ(1, d.submit([](TfrmCommitContractBook& f) { return BookDesk::ok(f); }));
    // Puts the signing date on a fixed day. A second submission that wrote the current time would
    // then show up in the row comparison.
    d.host.exec(
        "update PLRM.CQJY_YSHT_BOOK set SIGN_DATE=to_date('2026-01-02 03:04:05','yyyy-mm-dd hh24:mi:ss') "
        "where BOOKCONTRACTSN=" +
        d.key);
    const QString before = d.host.wholeRow("select * from PLRM.CQJY_YSHT_BOOK where BOOKCONTRACTSN=" + d.key);
    d.host.user().answer(false);
    // The leading blank is trimmed here as well, so the text matches the stored password.
    EXPECT_EQ(1, d.submit([](TfrmCommitContractBook& f) { return BookDesk::ok(f, " abc123"); }));
    // The parties are written with the values they already had, so the whole row has to be equal.
    EXPECT_EQ(d.host.wholeRow("select * from PLRM.CQJY_YSHT_BOOK where BOOKCONTRACTSN=" + d.key), before);
    // Two audit rows with the same number: the second submission is logged but takes no new
    // number.
    EXPECT_EQ(
        d.host.column("select Logs from PLRM.UM_Log where EntityType='BOOKCONTRACT' and EntitySN=" + d.key),
        QStringList(
            {"定金合同成功提交备案,编号为\"DJ00000001\"。", "定金合同成功提交备案,编号为\"DJ00000001\"。"}));
}

// Fails a submission in three ways, one after another on the same contract, and at last lets it
// through.
TEST(BookContract, AFailedSubmissionStoresNothingAndTheNumberIsHandedOutAgain) {
    BookDesk d;
    d.drawUp();
    // A busy engine.
    d.submit([&](TfrmCommitContractBook& f) {
        // Set inside the handler, so the register was read and the form opened before the engine
        // turned busy.
        d.host.service().engine().faults().busy = true;
        const int result = BookDesk::ok(f);
        // The fault plan is reset before the handler returns, so the checks that follow can read
        // the database.
        d.host.service().engine().faults() = FaultPlan();
        return result;
    });
    EXPECT_EQ(d.host.user().lastMessage().title, "定金合同提交");
    EXPECT_EQ(d.host.user().lastMessage().text, "对不起,服务器忙！请稍后再试。");
    EXPECT_EQ(d.host.user().lastMessage().kind, "提示");
    EXPECT_EQ(d.book("VALID_FLAG"), "-5");

    // No number to reserve.
    d.host.exec("update PLRM.UM_NUMBERRULE set NEXTNUMBER=MAXNUMBER+1 where RULENAME='系统保留定金合同编号'");
    d.submit([](TfrmCommitContractBook& f) { return BookDesk::ok(f); });
    EXPECT_EQ(d.host.user().lastMessage().text, "对不起,定金合同资料提交失败！请稍后再试。");
    // Status and number are joined into one text: "-5" for still drawn up and "-" for no number
    // give "-5-".
    EXPECT_EQ(d.book("VALID_FLAG") + d.book("nvl(CONTRACTNO, '-')"), "-5-");
    EXPECT_EQ(d.unitFlag(d.unit), "1");
    // Makes the rule usable again, starting from the first number.
    d.host.exec("update PLRM.UM_NUMBERRULE set NEXTNUMBER=1 where RULENAME='系统保留定金合同编号'");

    // Every step failed in turn, then stored: the number of a failed attempt is given again.
    d.host.user().answer(false);
    failEveryStepOfCommit(
        d.host, [&] { d.submit([](TfrmCommitContractBook& f) { return BookDesk::ok(f); }); },
        [](const ScriptedUser& user) {
            EXPECT_EQ(user.messages().back().text, "对不起,定金合同资料提交失败！请稍后再试。");
        });
    // Still the first number after all the failed runs, so a rollback also gives back the reserved
    // number.
    EXPECT_EQ(d.book("CONTRACTNO"), "DJ00000001");
    EXPECT_EQ(d.unitFlag(d.unit), "-5");
}

// Makes one of two linked units unavailable and expects the whole submission to be refused.
TEST(BookContract, ALinkedUnitNotInNormalStatusRefusesTheSubmission) {
    // Four states other than 1; with any of them the unit can no longer be sold.
    for (const int state : {-5, -4, -1, 0}) {
        SCOPED_TRACE(state);
        BookDesk d;
        d.drawUp(true);
        // The second unit is changed, not the one the contract was drawn up for, so the check must
        // look at all linked units.
        d.host.exec(QString("update PLRM.CQJY_FWFHB set ZX_FLAG_FWFHB=%1 where CQJY_FWFHSN=%2")
                        .arg(state)
                        .arg(d.second));
        const QString before =
            d.host.wholeRow("select * from PLRM.CQJY_YSHT_BOOK where BOOKCONTRACTSN=" + d.key);
        EXPECT_EQ(2, d.submit([](TfrmCommitContractBook& f) { return BookDesk::ok(f); }));
        EXPECT_EQ(d.host.user().lastMessage().title, "定金合同提交");
        EXPECT_EQ(d.host.user().lastMessage().text, "对不起,该定金合同的房屋已不在可售状态,不能提交！");
        EXPECT_EQ(d.host.wholeRow("select * from PLRM.CQJY_YSHT_BOOK where BOOKCONTRACTSN=" + d.key), before);
        // The free unit must not be reserved when the other one is refused.
        EXPECT_EQ(d.unitFlag(d.unit), "1");
        EXPECT_EQ(d.unitFlag(d.second), QString::number(state));
    }
}

TEST(BookContract, PrintingFromTheRegisterAsksForThePassword) {
    BookDesk d;
    d.drawUp();
    // Declines the print at submission, so that the PDF checked below comes from the register.
    d.host.user().answer(false);
    ASSERT_EQ(1, d.submit([](TfrmCommitContractBook& f) { return BookDesk::ok(f); }));
    const QString pdf = d.host.folder() + "/again.pdf";
    // Builds a form handler for a given password. The inner function copies the text, since it
    // runs after this one has returned.
    const auto typed = [](const QString& password) {
        return [password](QDialog& f) {
            static_cast<TfrmContractPwd&>(f).ui().edPwd->setText(password);
            static_cast<TfrmContractPwd&>(f).ui().btnOK->click();
            return 2;
        };
    };
    d.host.user().expectForm("frmContractPwd", typed("wrong"));
    // A wrong password ends in false, and no printer has been announced for this attempt.
    EXPECT_FALSE(TfrmCommitContractBook::Print(d.host.context(), d.list()));
    d.host.user().clearMessages();
    d.host.user().expectForm("frmContractPwd", typed("abc123"));
    // Sends the print to the file. Both expectations have to stand before Print, which asks for
    // the password and then prints.
    d.host.user().expectPrinter(pdf);
    EXPECT_TRUE(TfrmCommitContractBook::Print(d.host.context(), d.list()));
    EXPECT_TRUE(isPdf(pdf));
}
