// The commit fault driver of tests/support over a small commit through a form: a failure at each
// statement and at the commit leaves every table as it was and the user told; and the driver
// catches commits that leave something behind.

#include "CommitFaults.h"
#include "TestHost.h"
#include "data/OracleValues.h"
#include "data/ServerTransaction.h"
#include "data/TdmBasicService.h"
#include "forms/Failure.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

const QString kRule = QStringLiteral("系统保留合同编号");
const QString kFailed = QStringLiteral("日志提交失败！");

using Store = std::function<bool(TdmBasicService&, const QString& text)>;

// A form that stores its text on OK, closes when stored and tells the user otherwise.
class EntryForm : public QDialog {
public:
    EntryForm(TdmBasicService& service, Store store) {
        setObjectName(QStringLiteral("frmlogentry"));
        auto* layout = new QVBoxLayout(this);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("TextEdit"));
        auto* ok = new QPushButton(QStringLiteral("确定"), this);
        ok->setObjectName(QStringLiteral("btnOK"));
        layout->addWidget(edit);
        layout->addWidget(ok);
        connect(ok, &QPushButton::clicked, this, [this, &service, store, edit] {
            if (store(service, edit->text()))
                accept();
            else
                userInteraction().MessageBox(kFailed, QStringLiteral("日志"), UserInteraction::Icon::Warning);
        });
    }
};

QString logInsert(const QString& text) {
    return QStringLiteral("insert into PLRM.UM_LOG (ID, LOGS, LOGTYPE, CLASS, UPDATECOUNT) values "
                          "(PLRM.UM_LOGSN.nextval, %1, '开发商远程日志', 'TLogDAO', 1)")
        .arg(oravalue::literal(text));
}

// The commit as it should be: a reserved number and the sequence drawn inside the transaction.
bool storeEntry(TdmBasicService& service, const QString& text) {
    ServerTransaction txn(*service.UserManagerService());
    if (txn.Busy())
        return false;
    try {
        const QString number = txn.NextReservedNumber(kRule);
        txn.Exec(logInsert(text + QLatin1Char(' ') + number));
        txn.Exec(logInsert(QStringLiteral("审核")));
        txn.Exec(QStringLiteral("update PLRM.UM_LOG set OPERSTATUS = '1' where LOGS = %1")
                     .arg(oravalue::literal(QStringLiteral("审核"))));
        txn.Commit();
        return true;
    } catch (const EFail&) {
        txn.Rollback();
        return false;
    }
}

// The user types the text and presses OK; a form left open after a failure is cancelled.
void enterThroughForm(TestHost& host, const Store& store, const QString& text) {
    host.user().expectForm(QStringLiteral("frmlogentry"), [&](QDialog& f) {
        f.findChild<QLineEdit*>(QStringLiteral("TextEdit"))->setText(text);
        f.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        return 2;
    });
    EntryForm form(host.service(), store);
    userInteraction().RunModal(form);
}

void toldOfTheFailure(const ScriptedUser& user) {
    ASSERT_EQ(user.messages().size(), 1u);
    EXPECT_EQ(user.lastMessage().text, kFailed);
    EXPECT_EQ(user.lastMessage().kind, QStringLiteral("warning"));
}

} // namespace

TEST(CommitFaults, EveryFailedStepLeavesTheTablesAsTheyWereAndTheLastAttemptStores) {
    TestHost host;
    const QString text = QStringLiteral("甲'乙 100%");
    const int statements = failEveryStepOfCommit(
        host, [&] { enterThroughForm(host, storeEntry, text); }, toldOfTheFailure);
    // The reserved number's own statements, then the three of the commit.
    EXPECT_GT(statements, 3);
    EXPECT_TRUE(host.user().messages().empty());
    EXPECT_EQ(
        host.column(QStringLiteral("select LOGS||'|'||nvl(OPERSTATUS,'-') from PLRM.UM_LOG order by ID")),
        QStringList({text + QStringLiteral(" YS00000001|-"), QStringLiteral("审核|1")}));
    EXPECT_EQ(host.value(QStringLiteral("select STATE from PLRM.UM_RESERVEDNUMBER where RESERVEDNO = "
                                        "'YS00000001'")),
              QStringLiteral("1"));
    // The failed attempts drew no log number (on the embedded engine: a server, as Oracle, never
    // hands a drawn value out again).
    if (!TestHost::onPostgres()) {
        EXPECT_EQ(host.value(QStringLiteral("select PLRM.UM_LOGSN.nextval from dual")), QStringLiteral("3"));
    }
}

TEST(CommitFaults, CatchesACommitThatLeavesSomethingBehind) {
    struct Case {
        const char* title;
        Store store;
        const char* caught; // part of the driver's report
    };
    const Case cases[] = {
        {"the key drawn outside the transaction",
         [](TdmBasicService& service, const QString& text) {
             TClientDataSet key;
             if (!service.GetQueryBySQL(key, QStringLiteral("select PLRM.UM_LOGSN.nextval from dual")))
                 return false;
             return storeEntry(service, text);
         },
         "ORA_SEQUENCES"},
        {"a row written outside the transaction",
         [](TdmBasicService& service, const QString& text) {
             if (!service.engine().execute(logInsert(QStringLiteral("尝试"))))
                 return false;
             return storeEntry(service, text);
         },
         "main.UM_LOG"},
        {"a failed statement passed over",
         [](TdmBasicService& service, const QString& text) {
             IUserManagerService* ums = service.UserManagerService();
             const int h = ums->BeginTrans();
             ums->ExecSQL(h, logInsert(text));
             ums->ExecSQL(h, logInsert(QStringLiteral("审核")));
             if (ums->CommitTrans(h))
                 return true;
             ums->RollbackTrans(h);
             return false;
         },
         "the commit went on after a failed statement"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // A server's sequences are no part of a transaction (nor are Oracle's): nothing to catch.
        if (TestHost::onPostgres() && qstrcmp(c.caught, "ORA_SEQUENCES") == 0)
            continue;
        TestHost host;
        testing::TestPartResultArray reports;
        {
            testing::ScopedFakeTestPartResultReporter quiet(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &reports);
            failEveryStepOfCommit(
                host, [&] { enterThroughForm(host, c.store, QStringLiteral("乙")); }, toldOfTheFailure);
        }
        bool caught = false;
        for (int i = 0; i < reports.size(); ++i)
            caught = caught || QString::fromUtf8(reports.GetTestPartResult(i).message()).contains(c.caught);
        EXPECT_TRUE(caught) << "the driver passed the commit over";
    }
}
