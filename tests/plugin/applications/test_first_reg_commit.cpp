/*
 * Drives the first registration wizard from its first page to the stored rows, then reads the
 * database, the log, the messages and the reserved numbers to see what a commit left behind. A
 * test queues handlers with expectForm before it makes the call that opens the forms. The handler
 * clicks and checks while the wizard is open, and the SQL checks follow once the call has
 * returned. The parameterised fixture runs its tests once with developer copies of buildings and
 * units and once on the register tables, with table names picked from one shared flag. The two
 * plain tests after it cover a demo developer's full round trip and the state of a fresh wizard.
 */
#include "TestHost.h"
#include "applications/ApplicationsEntries.h"
#include "applications/Form_RightsRegistryDev.h"
#include "applications/upcFirstRegApply.h"
#include "controls/TSkinColorDBGrid.h"
#include "controls/TbsSkinDateEdit.h"
#include "data/DbEngine.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "model/DomainRecords.h"
#include "register/Form_updateFHinfo.h"
#include "util/Gbk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Handlers for the wizard are queued under this form name, and they cast the dialog they get to
// TfrmRightsRegistryDev on the strength of it.
const QString kWizard = "frmRightsRegistryDev";
// Caption of btn_next on the last page. The walking helpers stop on it, so it doubles as the sign
// that the last page was reached.
const QString kConfirm = "确定(&O)";
const QString kStored = "商品房初始登记整栋提交成功！";
const QString kFailed = "商品房初始登记整栋提交失败！";
// RULENAME of the serial numbers in UM_RESERVEDNUMBER. Rows under it with STATE=1 are what the
// tests count as numbers still held.
const QString kSerialRule = "系统保留商品房初始登记流水号";
// A location as a person may type it: quotes and a percent sign reach the rows as typed.
const QString kLocation = "示范路'1号\"%s";

using Drive = std::function<void(TpcFirstRegApply&, TfrmRightsRegistryDev&)>;

// Reads the error log as GBK text, one string per line.
QStringList logLines(TestHost& host) {
    QFile f(host.path("log\\ExceptionLog.err"));
    // A log that cannot be opened counts as no entries, so a caller sees size 0 and not a failure
    // here.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text;
    EXPECT_TRUE(Gbk::decode(f.readAll(), text));
    // Skipping empty parts drops the piece after the closing line break: "a\r\nb\r\n" gives 2
    // lines, not 3, so the size can be compared with a number of failures.
    return text.split("\r\n", Qt::SkipEmptyParts);
}

// The parameter is true for the variant that works on developer copies and false for the one that
// works on the register tables.
class FirstRegCommit : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        host.loginDeveloper();
        building = QString::number(host.demo().buildingSn[0]);
        units = host.demo().unitsPerBuilding;
        devCopies = GetParam();
        // The switch is written before a wizard is opened. It has to agree with devCopies, because
        // the table name helpers below go by that flag and would otherwise query the tables of the
        // other variant.
        host.exec(
            QString("update PLRM.UM_APPVARIABLE set VARVALUE='%1' where VARNAME='启用Velmar企业版测绘系统'")
                .arg(devCopies ? "是" : "否"));
    }

    // Walks from the building page to the last page and presses "确定(&O)" there.
    void walkAndConfirm(TfrmRightsRegistryDev& f) {
        const auto& u = f.ui();
        // Four clicks are the limit, so a page that refuses to advance ends the loop instead of
        // hanging the test. The messages gathered next then explain where it stopped.
        for (int i = 0; i < 4 && u.btn_next->text() != kConfirm; ++i)
            u.btn_next->click();
        QStringList told;
        for (const auto& m : host.user().messages())
            told << m.title + "|" + m.text;
        // A fatal assertion leaves only this helper: the confirming click is skipped, but the
        // calling handler and test carry on. It also requires the helper to return void.
        ASSERT_EQ(u.btn_next->text(), kConfirm) << u.Page->currentIndex() << told.join("\n").toStdString();
        u.btn_next->click();
    }

    // A new application over 1栋: picked from the search the wizard opens with, the location typed.
    bool drawUp(TpcFirstRegApply& c, const Drive& atLastPage = {}, const QStringList& numbers = {"1栋"}) {
        host.bind(c);
        // The type choice comes up before the wizard in a new application, so both handlers are
        // queued before the call. They capture arguments and locals by reference and are meant to
        // run inside that call.
        host.user().expectForm("frmSelectQQType", [](QDialog&) { return 1; });
        host.user().expectForm(kWizard, [&](QDialog& d) {
            auto& f = static_cast<TfrmRightsRegistryDev&>(d);
            for (const QString& number : numbers) {
                // DoAddFromSearch takes no argument, so the building is chosen by moving the
                // cursor of the search rows to it first. Two numbers mean two rounds of locate and
                // add, in list order.
                EXPECT_TRUE(c.SearchData->Locate("SPFDH", number)) << number.toStdString();
                c.DoAddFromSearch();
            }
            f.ui().XMZL_SPFQQW->setText(kLocation);
            if (atLastPage) {
                // With a callback the four clicks are made without looking at the caption, and the
                // callback presses the confirming button itself. This lets a test change data or
                // set a fault just before the commit.
                const auto& u = f.ui();
                for (int i = 0; i < 4; ++i)
                    u.btn_next->click();
                atLastPage(c, f);
            } else {
                walkAndConfirm(f);
            }
            return 2;
        });
        return c.ShowHouseRegForm();
    }

    // Opens a stored application from the list and commits it as it is.
    bool reopenAndCommit(const QString& key) {
        // Only the wizard is expected here: a stored application opens without the type choice
        // that a new one starts with.
        host.user().expectForm(kWizard, [&](QDialog& d) {
            walkAndConfirm(static_cast<TfrmRightsRegistryDev&>(d));
            return 2;
        });
        return ApplicationsEntries::OpenFirstRegistration(host.context(), key);
    }

    // These four helpers keep the queries the same for both variants. In the link tables PARENTID
    // is the application and CHILDID the building or unit.
    QString unitTable() const { return devCopies ? "PLRM.DEV_FWFHB" : "PLRM.CQJY_FWFHB"; }
    QString unitLinks() const { return devCopies ? "PLRM.CQDJ_SPFQQ_DEVFWFHB" : "PLRM.CQDJ_SPFQQ_FWFHB"; }
    QString buildingLinks() const { return devCopies ? "PLRM.CQDJ_SPFQQ_DEVSPF" : "PLRM.CQDJ_SPFQQ_SPF"; }
    QString buildingTable() const { return devCopies ? "PLRM.DEV_SPF" : "PLRM.CQJY_SPF"; }

    // What the application holds, as rows a peer would read.
    QStringList held(const QString& app) {
        // Six strings in a fixed order: header, request rows, links to the building, links to
        // units, units flagged -1, and the building's own flag. Tests cut this list with mid(1)
        // and mid(2), so a new entry belongs at the end. The unit flags are found through the
        // register's building links in both variants, which works for copies because they carry
        // the keys of their register units. A null SOURCESPF reads as "-".
        return {
            host.value("select ZX_FLAG_SPFQQ || '|' || QQH || '|' || nvl(SOURCESPF,'-') || '|' || XMZL_SPFQQ "
                       "from PLRM.CQDJ_SPFQQ where CQDJ_SPFQQSN=" +
                       app),
            QString::number(host.count("select * from PLRM.CQDJ_SPFQQ_REQUEST where CQDJ_SPFQQSN=" + app)),
            host.value(QString("select count(*) from %1 where PARENTID=%2 and CHILDID=%3")
                           .arg(buildingLinks(), app, building)),
            host.value(QString("select count(*) from %1 where PARENTID=%2").arg(unitLinks(), app)),
            host.value(QString("select count(*) from %1 f, PLRM.CQJY_SPF_FWFHB r where "
                               "r.CHILDID=f.CQJY_FWFHSN and r.PARENTID=%2 and f.QQ_FLAG_FWFHB=-1")
                           .arg(unitTable(), building)),
            host.value(QString("select QQ_FLAG from %1 where CQJY_SPFSN=%2").arg(buildingTable(), building)),
        };
    }

    // Googletest builds a new fixture object for each test, so a test starts from a fresh host and
    // may query tables without filtering out rows of an earlier one.
    TestHost host;
    // Key of the demo building 1栋, kept as text because it is joined into SQL strings.
    QString building;
    int units = 0;
    bool devCopies = false;
};

// Commits a new application, then reopens and commits it unchanged, and expects the stored rows to
// be equal both times.
TEST_P(FirstRegCommit, ANewApplicationStoresEverythingAndAReopenedOneTheSameRows) {
    TpcFirstRegApply c;
    EXPECT_TRUE(drawUp(c));
    EXPECT_EQ(host.user().lastMessage().title, "商品房初始登记整栋提示");
    EXPECT_EQ(host.user().lastMessage().text, kStored);
    // No condition is needed, as the application just drawn up is the only row.
    const QString app = host.value("select CQDJ_SPFQQSN from PLRM.CQDJ_SPFQQ");
    ASSERT_LT(app.toLongLong(), 0) << "a drawn-up application has a negative key";
    const QString qqh = host.value("select QQH from PLRM.CQDJ_SPFQQ");
    EXPECT_FALSE(qqh.isEmpty());
    const QStringList first = held(app);
    const QString units_ = QString::number(units);
    // For developer copies the header reads "-6|", the serial number, "|DEVSPF|" and the location;
    // for the register the third field is "-". After it come 1 request, 1 building link, as many
    // unit links and flagged units as the building has units, and building flag 2.
    EXPECT_EQ(first, (QStringList{"-6|" + qqh + "|" + (devCopies ? "DEVSPF" : "-") + "|" + kLocation, "1",
                                  "1", units_, units_, "2"}));
    EXPECT_EQ(host.column("select Logs from PLRM.UM_Log where EntityType='HOUSEREG'"),
              QStringList{"成功拟定了项目坐落为\"" + kLocation + "\"的初始登记申请。"});
    if (devCopies) {
        // The copy of the register building and of each of its units.
        EXPECT_EQ(host.value("select SPFDH from PLRM.DEV_SPF where CQJY_SPFSN=" + building), "1栋");
        EXPECT_EQ(host.count("select * from PLRM.DEV_SPF_FWFHB where PARENTID=" + building), units);
        EXPECT_EQ(host.value("select count(*) from PLRM.CQJY_FWFHB f, PLRM.CQJY_SPF_FWFHB r where "
                             "r.CHILDID=f.CQJY_FWFHSN and r.PARENTID=" +
                             building + " and f.QQ_FLAG_FWFHB=0"),
                  units_)
            << "the register units stay free";
    }
    // Comparing the whole column checks two things at once: exactly one number is held, and it is
    // the one written into the application.
    EXPECT_EQ(
        host.column(QString("select RESERVEDNO from PLRM.UM_RESERVEDNUMBER where RULENAME='%1' and STATE=1")
                        .arg(kSerialRule)),
        QStringList{qqh})
        << "the serial number stays with the application";

    // Without this the success text of the first commit could satisfy the check on the second.
    host.user().clearMessages();
    EXPECT_TRUE(reopenAndCommit(app));
    EXPECT_EQ(host.user().lastMessage().text, kStored);
    // The header is part of the comparison, so this also shows that the reopened application kept
    // its serial number.
    EXPECT_EQ(held(app), first) << "an unchanged application stores the same rows";
    EXPECT_EQ(host.count("PLRM.CQDJ_SPFQQ"), 1);
    const QStringList logs =
        host.column("select Logs from PLRM.UM_Log where EntityType='HOUSEREG' order by LogDateTime, Id");
    ASSERT_EQ(logs.size(), 2);
    // Asks only whether the entry is present, so the result does not depend on how two entries
    // with the same time sort.
    EXPECT_TRUE(logs.contains("成功修改了项目坐落为\"" + kLocation + "\"的初始登记申请。"));
}

// Adds units that do not belong to the application, then checks that reopening loads only its own
// units and pairs register units with their copies.
TEST_P(FirstRegCommit, AReopenedApplicationLoadsItsBuildingsUnitsAndPairs) {
    TpcFirstRegApply first;
    ASSERT_TRUE(drawUp(first));
    const QString app = host.value("select CQDJ_SPFQQSN from PLRM.CQDJ_SPFQQ");
    // A register unit without a copy, and a copy another application holds.
    host.exec("insert into PLRM.CQJY_FWFHB (CQJY_FWFHSN, ID, FH, FH_PREFIX, DISPLAYLAYER, ZRC, "
              "QQ_FLAG_FWFHB) values "
              "(95001, 95001, '99', 'A', '0', 9, 0)");
    host.exec("insert into PLRM.CQJY_SPF_FWFHB (ID, PARENTID, CHILDID) values (95001, " + building +
              ", 95001)");
    if (devCopies) {
        // This copy has no register unit with its key and no link to the application, so it must
        // add neither a loaded unit nor a pair.
        host.exec("insert into PLRM.DEV_FWFHB (CQJY_FWFHSN, ID, FH, ZRC, QQ_FLAG_FWFHB) values (95002, "
                  "95002, '98', 9, "
                  "-1)");
        host.exec("insert into PLRM.DEV_SPF_FWFHB (ID, PARENTID, CHILDID) values (95002, " + building +
                  ", 95002)");
    } else {
        host.exec("update PLRM.CQJY_FWFHB set QQ_FLAG_FWFHB=1 where CQJY_FWFHSN=95001");
    }
    // The handler only looks and returns without confirming, so nothing is committed by this
    // opening.
    host.user().expectForm(kWizard, [&](QDialog& d) {
        auto& f = static_cast<TfrmRightsRegistryDev&>(d);
        const auto& u = f.ui();
        EXPECT_EQ(u.GridBuild->DataSet()->RecordCount(), 1);
        EXPECT_EQ(u.XMZL_SPFQQW->text(), kLocation);
        EXPECT_EQ(u.btn_GetCH->isHidden(), !devCopies);
        EXPECT_EQ(u.Page->currentIndex(), 0);
        return 2;
    });
    TClientDataSet row;
    ASSERT_TRUE(
        host.service().GetQueryBySQL(row, "select * from PLRM.CQDJ_SPFQQ where CQDJ_SPFQQSN=" + app, -1));
    TpcFirstRegApply c;
    host.bind(c);
    // Both fields are set before the form is shown, and row must outlive that call because only
    // its address is handed over. Opening the application this way, not through the list entry,
    // keeps the controller at hand for the checks below.
    c.IsEdit = true;
    c.ApplicationRow = &row;
    c.ShowHouseRegForm();
    TCQJY_SPF* b = c.ApplyRecord()->GetCQJY_SPFList().First();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(QString::number(b->AsInteger("CQJY_SPFSN")), building);
    // The extra units inserted above are not counted: the list holds what the application links
    // to.
    EXPECT_EQ(b->GetCQJY_FWFHBList().Count(), units);
    EXPECT_EQ(c.CommunityID, host.demo().communityId);
    ASSERT_EQ(c.PairLists.size(), 1);
    EXPECT_EQ(c.PairLists.first().first, building);
    const TPreShowDataList& pairs = *c.PairLists.first().second;
    if (!devCopies) {
        EXPECT_EQ(pairs.GetCount(), 0) << "register applications make no pairs";
        return;
    }
    // One pair for each register unit of the building: the original units plus 95001. Unit 95002
    // exists only as a copy and makes none.
    ASSERT_EQ(pairs.GetCount(), units + 1);
    int registerOnly = 0;
    for (int i = 0; i < pairs.GetCount(); ++i) {
        const TPreShowData* p = pairs.GetItems(i);
        ASSERT_TRUE(p->jyHouse);
        // jyHouse is the register unit and is present in each pair; regHouse is the developer copy
        // and is null where none exists, here for 95001 only.
        if (!p->regHouse) {
            ++registerOnly;
            // Prefix "A" and number "99" give "A99"; the display layer "0" is left out of the
            // whole number.
            EXPECT_EQ(p->jyHouse->AsString("FH_WHOLE"), "A99") << "no display floor 0";
            continue;
        }
        EXPECT_EQ(p->regHouse->AsInteger("CQJY_FWFHSN"), p->jyHouse->AsInteger("CQJY_FWFHSN"));
        // For the demo units the layer is put in front: layer "3" with number "01" would read
        // "301".
        EXPECT_EQ(p->jyHouse->AsString("FH_WHOLE"),
                  p->jyHouse->AsString("DISPLAYLAYER") + p->jyHouse->AsString("FH"));
    }
    EXPECT_EQ(registerOnly, 1);
}

// Makes the commit fail at one statement after another in the same open wizard, checks that each
// failure leaves no trace, and then lets a retry go through.
TEST_P(FirstRegCommit, AFailedBatchStoresNothingGivesTheNumberBackAndARetryStoresAsAFirstAttempt) {
    const QStringList tables = {"PLRM.CQDJ_SPFQQ",        "PLRM.CQDJ_SPFQQ_REQUEST",
                                "PLRM.CQDJ_SPFQQ_SPF",    "PLRM.CQDJ_SPFQQ_FWFHB",
                                "PLRM.CQDJ_SPFQQ_DEVSPF", "PLRM.CQDJ_SPFQQ_DEVFWFHB",
                                "PLRM.DEV_SPF",           "PLRM.DEV_FWFHB",
                                "PLRM.DEV_SPF_FWFHB",     "PLRM.UM_LOG"};
    // Boils the state down to one string, so a single comparison before and after a failure covers
    // all the listed tables.
    auto counts = [&] {
        QStringList n;
        for (const QString& t : tables)
            n << QString::number(host.count(t));
        // Row counts alone would not show a flag left changed on an existing register unit, so
        // flagged units are counted as well.
        n << host.value("select count(*) from PLRM.CQJY_FWFHB where QQ_FLAG_FWFHB<>0");
        return n.join(',');
    };
    const QString before = counts();
    int failures = 0;
    TpcFirstRegApply c;
    const bool stored = drawUp(c, [&](TpcFirstRegApply& c, TfrmRightsRegistryDev& f) {
        // The failing statement moves on by one with each press. If a commit ran 12 statements,
        // positions 1 to 12 would fail and press 13 would store. The limit of 200 only stops a run
        // that would not end.
        for (int position = 1; position < 200; ++position) {
            SCOPED_TRACE(position);
            host.user().clearMessages();
            host.service().engine().faults().failStatement = position;
            f.ui().btn_next->click();
            // Has to be read before the next line, which replaces the whole plan and the counter
            // in it.
            const int struck = host.service().engine().faults().failedStatements;
            // Clears the fault so that it cannot strike the queries the checks below make
            // themselves.
            host.service().engine().faults() = FaultPlan();
            // No statement failed, or the wizard has closed: the commit went through and there is
            // no failure to check.
            if (!struck || f.isHidden())
                break;
            // A fault may strike the reservation of a number, before anything is composed.
            const QString told = host.user().lastMessage().text;
            EXPECT_TRUE(told == kFailed || told.startsWith("由于服务器资源正忙")) << told.toStdString();
            // Only failures of the commit itself are counted, because the error log is later
            // expected to hold exactly that many lines; a refused reservation adds none.
            failures += told == kFailed ? 1 : 0;
            EXPECT_EQ(counts(), before);
            EXPECT_EQ(f.ui().btn_next->text(), kConfirm) << "the wizard stays on its last page";
            // The record must still count as new, since the next press has to insert it like a
            // first attempt.
            EXPECT_EQ(c.ApplyRecord()->RecordState(), TBasicDTO::stNew);
            EXPECT_EQ(
                host.count(QString("select * from PLRM.UM_RESERVEDNUMBER where RULENAME='%1' and STATE=1")
                               .arg(kSerialRule)),
                0);
        }
        // Should the loop end with the wizard still open, one more press without a fault gives it
        // the chance to store.
        if (!f.isHidden())
            f.ui().btn_next->click();
    });
    EXPECT_TRUE(stored);
    // Guards against a loop that ends early and so proves little.
    EXPECT_GT(failures, 5) << "the batch failed at several positions";
    EXPECT_EQ(logLines(host).size(), failures);
    EXPECT_TRUE(logLines(host).first().contains(":TpcFirstRegApply.CommitPresell发生异常("));
    const QString app = host.value("select CQDJ_SPFQQSN from PLRM.CQDJ_SPFQQ");
    const QString u = QString::number(units);
    const QStringList now = held(app);
    // The header is left out with mid(1); links and flags must be those of a single commit, with
    // nothing doubled by the failed attempts.
    EXPECT_EQ(now.mid(1), (QStringList{"1", "1", u, u, "2"}));
    EXPECT_EQ(host.count("PLRM.UM_LOG"), 1);
}

// Takes away one of the two numbers a commit reserves and expects the wizard to stay open, tell
// the reason and store nothing.
TEST_P(FirstRegCommit, WithoutASerialNumberOrARegistrationNumberNothingIsStored) {
    const struct {
        const char* story;
        std::function<void(TfrmRightsRegistryDev&)> spoil;
        QString told;
    } cases[] = {
        {"no registration number to reserve",
         [&](TfrmRightsRegistryDev& f) {
             // Ticking the box makes the commit ask for a registration number; with its rule
             // deleted there is none to reserve.
             f.ui().crbGetDJZH->setChecked(true);
             host.exec("delete from PLRM.UM_NUMBERRULE where RULENAME='系统保留商品房初始登记登记号'");
         },
         "由于服务器资源正忙，暂时无法获取商品房初始登记登记号，请稍后再试。"},
        {"no serial number",
         [&](TfrmRightsRegistryDev&) {
             host.service().engine().faults().busy = true; // the service hands out no number
         },
         "由于服务器资源正忙，暂时无法获取商品房初始登记流水号，请稍后再试。"},
    };
    // Both cases share one host, so the rule deleted in the first is still gone in the second,
    // which is nevertheless expected to report the serial number. Each case gets its own
    // controller and wizard.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.story);
        TpcFirstRegApply c;
        bool open = false;
        drawUp(c, [&](TpcFirstRegApply&, TfrmRightsRegistryDev& f) {
            k.spoil(f);
            host.user().clearMessages();
            f.ui().btn_next->click();
            // Lifts the fault before the row counts below go to the database.
            host.service().engine().faults() = FaultPlan();
            // Noted inside the handler, because the form is only at hand here while drawUp is
            // still running.
            open = !f.isHidden();
        });
        EXPECT_TRUE(open);
        EXPECT_TRUE(host.user().sawText(k.told));
        EXPECT_EQ(host.count("PLRM.CQDJ_SPFQQ"), 0);
        // Also covers a serial number that was reserved before the registration number was
        // refused: it has to be given back.
        EXPECT_EQ(host.count(QString("select * from PLRM.UM_RESERVEDNUMBER where RULENAME='%1' and STATE=1")
                                 .arg(kSerialRule)),
                  0)
            << "no number stays held";
    }
}

// Stores an application over two buildings, removes the second in the reopened wizard and checks
// what is deleted and what is only set free.
TEST_P(FirstRegCommit, ABuildingRemovedFromAnOpenedApplicationIsFreedAndTheRegisterKept) {
    TpcFirstRegApply first;
    ASSERT_TRUE(drawUp(first, {}, {"1栋", "2栋"}));
    const QString app = host.value("select CQDJ_SPFQQSN from PLRM.CQDJ_SPFQQ");
    const QString second = QString::number(host.demo().buildingSn[1]);
    // Ends in an open condition on purpose: it is run as it stands to count the units, and again
    // with a further condition on their flag.
    const QString registerRows =
        QString("select count(*) from PLRM.CQJY_FWFHB f, PLRM.CQJY_SPF_FWFHB r where "
                "r.CHILDID=f.CQJY_FWFHSN and r.PARENTID=%1")
            .arg(second);
    const QString unitsOfSecond = host.value(registerRows);
    ASSERT_EQ(unitsOfSecond, QString::number(units));

    host.user().expectForm(kWizard, [&](QDialog& d) {
        auto& f = static_cast<TfrmRightsRegistryDev&>(d);
        TClientDataSet* rows = f.ui().GridBuild->DataSet();
        // The delete button works on the current row, so the cursor is moved to 2栋 first.
        EXPECT_TRUE(rows->Locate("SPFDH", "2栋"));
        // The answer is queued before the click, since the question comes up while the click is
        // being handled.
        host.user().answer(true);
        f.ui().btn_DelBuild->click();
        walkAndConfirm(f);
        return 2;
    });
    EXPECT_TRUE(ApplicationsEntries::OpenFirstRegistration(host.context(), app));
    EXPECT_EQ(host.user().lastMessage().text, kStored);

    // The register building and its units stay, free again.
    EXPECT_EQ(host.count("select * from PLRM.CQJY_SPF where CQJY_SPFSN=" + second), 1);
    EXPECT_EQ(host.value(registerRows), unitsOfSecond);
    EXPECT_EQ(host.value(registerRows + " and f.QQ_FLAG_FWFHB<>0"), "0");
    // A null flag and a 0 both count as free.
    EXPECT_EQ(host.value("select nvl(QQ_FLAG,0) from PLRM.CQJY_SPF where CQJY_SPFSN=" + second), "0");
    // Nothing of this application points at it any more; the other building is kept.
    EXPECT_EQ(
        host.count(
            QString("select * from %1 where PARENTID=%2 and CHILDID=%3").arg(buildingLinks(), app, second)),
        0);
    EXPECT_EQ(host.count(QString("select * from %1 where PARENTID=%2").arg(unitLinks(), app)), units);
    // From mid(2) on, the list speaks of the first building only: its link, its units and its
    // flags are untouched by the removal.
    EXPECT_EQ(held(app).mid(2), (QStringList{"1", QString::number(units), QString::number(units), "2"}));
    // The developer copies of the removed building go, with their unit links, while the register
    // rows checked above stay.
    if (devCopies) {
        EXPECT_EQ(host.count("select * from PLRM.DEV_SPF where CQJY_SPFSN=" + second), 0);
        EXPECT_EQ(host.count("select * from PLRM.DEV_SPF_FWFHB where PARENTID=" + second), 0);
    }
}

// Commits one common part that is already stored and one new part with a detail, then deletes the
// new one from the reopened application.
TEST_P(FirstRegCommit, CommonPartsAreLinkedLoadedAndADeletedOneLeavesNoLinks) {
    // A zone-wide part stored before, found by the zone search.
    host.exec(
        "insert into PLRM.CQDJ_HOUSEPUBLIC (ID, GYLX, QTYZ, CLASS, UPDATECOUNT) values (91001, '建筑区划内', "
        "'全体业主', 'TCQDJ_HOUSEPUBLICDAO', 1)");
    TpcFirstRegApply c;
    ASSERT_TRUE(drawUp(c, [&](TpcFirstRegApply& c, TfrmRightsRegistryDev& f) {
        TCQDJ_HOUSEPUBLIC* zone = c.PublicParts.Add();
        zone->Set("ID", "91001");
        zone->Set("GYLX", "建筑区划内");
        // With this state and the key 91001 the commit treats the part as an existing row: its
        // building list is updated and links are added, but no second row appears.
        zone->SetRecordState(TBasicDTO::stTakenOver);
        zone->SPFSNList.Add(building);
        zone->SPFDHList.Add("1栋");
        // No ID is set here; the commit gives the part a negative key of its own, which is read
        // back below.
        TCQDJ_HOUSEPUBLIC* own = c.PublicParts.Add();
        own->Set("GYLX", "本栋共有");
        own->Set("QTYZ", "1栋业主");
        own->SPFSNList.Add(building);
        own->SPFDHList.Add("1栋");
        TCQDJ_HOUSEPUBLICDETAIL* item = own->GetDetailList().Add();
        item->Set("JZMC", "门厅");
        item->Set("JZMJ", 12.5);
        f.ui().btn_next->click();
    }));
    const QString app = host.value("select CQDJ_SPFQQSN from PLRM.CQDJ_SPFQQ");
    EXPECT_EQ(host.count("PLRM.CQDJ_HOUSEPUBLIC"), 2) << "the zone part keeps its one row";
    EXPECT_EQ(host.value("select SPFSNLIST from PLRM.CQDJ_HOUSEPUBLIC where ID=91001"), building);
    EXPECT_EQ(host.column("select PARENTID from PLRM.CQJY_SPF_REGOTHERBASE where CHILDID=91001"),
              QStringList{building});
    const QString ownId = host.value("select ID from PLRM.CQDJ_HOUSEPUBLIC where GYLX='本栋共有'");
    ASSERT_LT(ownId.toLongLong(), 0);
    EXPECT_EQ(host.column("select PARENTID from PLRM.CQJY_SPF_REGOTHERBASE where CHILDID=" + ownId),
              QStringList{building});
    // A detail is reached through a link table, with the part as PARENTID and the detail as
    // CHILDID.
    EXPECT_EQ(host.value("select d.JZMC from PLRM.CQDJ_HOUSEPUBLICDETAIL d, PLRM.CQDJ_PUBLIC_DETAIL l where "
                         "l.CHILDID=d.ID and l.PARENTID=" +
                         ownId),
              "门厅");

    // Two building keys in the stored list; the reopened application reads both, then drops its part.
    host.exec("update PLRM.CQDJ_HOUSEPUBLIC set SPFSNLIST='" + building + ",99' where ID=91001");
    TClientDataSet row;
    ASSERT_TRUE(
        host.service().GetQueryBySQL(row, "select * from PLRM.CQDJ_SPFQQ where CQDJ_SPFQQSN=" + app, -1));
    TpcFirstRegApply reopened;
    host.bind(reopened);
    reopened.IsEdit = true;
    reopened.ApplicationRow = &row;
    host.user().expectForm(kWizard, [&](QDialog& d) -> int {
        EXPECT_EQ(reopened.PublicParts.Count(), 2);
        for (TCQDJ_HOUSEPUBLIC* part : reopened.PublicParts.All()) {
            EXPECT_EQ(part->RecordState(), TBasicDTO::stLoaded);
            if (part->AsString("ID") == "91001") {
                EXPECT_EQ(part->SPFSNList.GetItems(), (QStringList{building, "99"}));
                // The two lists stay the same length: the stored text yields two keys, and the
                // building numbers, which are not filled on loading, read as two empty strings.
                EXPECT_EQ(part->SPFDHList.GetItems(), (QStringList{"", ""}));
            } else {
                EXPECT_EQ(part->GetDetailList().Count(), 1);
                // The part is marked, not taken out of the list, so that the commit still meets it
                // and can remove its rows.
                part->SetRecordState(TBasicDTO::stDeleted);
            }
        }
        walkAndConfirm(static_cast<TfrmRightsRegistryDev&>(d));
        return 2;
    });
    EXPECT_TRUE(reopened.ShowHouseRegForm());
    // The part takes its building links, its detail links and the detail rows themselves with it.
    EXPECT_EQ(host.count("select * from PLRM.CQDJ_HOUSEPUBLIC where ID=" + ownId), 0);
    EXPECT_EQ(host.count("select * from PLRM.CQJY_SPF_REGOTHERBASE where CHILDID=" + ownId), 0);
    EXPECT_EQ(host.count("select * from PLRM.CQDJ_PUBLIC_DETAIL where PARENTID=" + ownId), 0);
    EXPECT_EQ(host.count("PLRM.CQDJ_HOUSEPUBLICDETAIL"), 0);
    // The stored list also names 99, yet there is still one link, so the commit did not build
    // links again from the list of an unchanged part.
    EXPECT_EQ(host.count("select * from PLRM.CQJY_SPF_REGOTHERBASE where CHILDID=91001"), 1)
        << "an unchanged part keeps its links";
}

// Adds a unit by hand in the wizard and expects it to be stored with a generated key, linked to
// its building and to the application.
TEST_P(FirstRegCommit, ANewUnitIsInsertedWithAKeyOfItsOwnAndItsLinks) {
    TpcFirstRegApply c;
    ASSERT_TRUE(drawUp(c, [&](TpcFirstRegApply& c, TfrmRightsRegistryDev& f) {
        // The unit gets no key here; finding one is left to the commit.
        TCQJY_FWFHB* unit = c.CurBuilding->GetCQJY_FWFHBList().Add();
        unit->Set("FH", "99");
        unit->Set("ZRC", 7);
        unit->Selected = true;
        f.ui().btn_next->click();
    }));
    const QString app = host.value("select CQDJ_SPFQQSN from PLRM.CQDJ_SPFQQ");
    const QString key = host.value(QString("select CQJY_FWFHSN from %1 where FH='99'").arg(unitTable()));
    ASSERT_LT(key.toLongLong(), 0);
    // An unset key must not reach the table as 0, where a second new unit would collide with it.
    EXPECT_EQ(host.count(QString("select * from %1 where CQJY_FWFHSN=0").arg(unitTable())), 0);
    const QString buildingLink = devCopies ? "PLRM.DEV_SPF_FWFHB" : "PLRM.CQJY_SPF_FWFHB";
    EXPECT_EQ(host.column(QString("select PARENTID from %1 where CHILDID=%2").arg(buildingLink, key)),
              QStringList{building});
    EXPECT_EQ(
        host.count(QString("select * from %1 where PARENTID=%2 and CHILDID=%3").arg(unitLinks(), app, key)),
        1);
    EXPECT_EQ(host.value(QString("select QQ_FLAG_FWFHB from %1 where CQJY_FWFHSN=%2").arg(unitTable(), key)),
              "-1");
}

// The second function supplies the suffix of the test names, so a failure shows DeveloperCopies or
// Register instead of an index.
INSTANTIATE_TEST_SUITE_P(Variants, FirstRegCommit, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("DeveloperCopies") : std::string("Register");
                         });

} // namespace

namespace {

// The demo developer draws up a registration of 9栋 with its common part, commits it, opens it
// again from the list's entry and changes it.
TEST(FirstRegDemo, ADeveloperDrawsUpCommitsReopensAndChangesARegistration) {
    TestHost host;
    host.loginDeveloper();
    host.addDemoApplications();
    const QString building = QString::number(host.demo().registrationReadyBuildingSn);
    // A key of 0 means that the demo data offers no building ready for registration.
    ASSERT_NE(building, "0");
    const QString part =
        host.value("select CHILDID from PLRM.CQJY_SPF_REGOTHERBASE where PARENTID=" + building);
    ASSERT_FALSE(part.isEmpty());
    // Same walk as in the fixture, which a plain test cannot use. It stops at the caption, so it
    // works from whichever page the wizard is on.
    auto walk = [](TfrmRightsRegistryDev& f) {
        for (int i = 0; i < 4 && f.ui().btn_next->text() != kConfirm; ++i)
            f.ui().btn_next->click();
        ASSERT_EQ(f.ui().btn_next->text(), kConfirm);
        f.ui().btn_next->click();
    };
    TpcFirstRegApply c;
    host.bind(c);
    host.user().expectForm("frmSelectQQType", [](QDialog&) { return 1; });
    host.user().expectForm(kWizard, [&](QDialog& d) {
        auto& f = static_cast<TfrmRightsRegistryDev&>(d);
        EXPECT_TRUE(c.SearchData->Locate("SPFDH", "9栋")) << "the search offers the building";
        // Raises the grid's signal directly. The index is invalid, so the row that is added comes
        // from the cursor set by Locate just before.
        f.ui().GridSearch->doubleClicked(QModelIndex());
        EXPECT_EQ(c.PublicParts.Count(), 1) << "its common part comes with it";
        walk(f);
        return 2;
    });
    EXPECT_TRUE(c.ShowHouseRegForm());
    // The demo applications are in the same table, so the new one is picked out by its negative
    // key.
    const QString app = host.value("select CQDJ_SPFQQSN from PLRM.CQDJ_SPFQQ where CQDJ_SPFQQSN<0");
    ASSERT_FALSE(app.isEmpty());
    EXPECT_EQ(host.count("select * from PLRM.CQDJ_SPFQQ_FWFHB where PARENTID=" + app),
              host.demo().unitsPerBuilding);
    EXPECT_EQ(host.column("select PARENTID from PLRM.CQJY_SPF_REGOTHERBASE where CHILDID=" + part),
              QStringList{building});

    host.user().expectForm(kWizard, [&](QDialog& d) {
        auto& f = static_cast<TfrmRightsRegistryDev&>(d);
        EXPECT_EQ(f.ui().GridBuild->DataSet()->RecordCount(), 1);
        // Moves on two pages before the location is typed; walk then makes only the clicks that
        // are still needed.
        for (int i = 0; i < 2; ++i)
            f.ui().btn_next->click();
        f.ui().XMZL_SPFQQW->setText("示范路9号");
        walk(f);
        return 2;
    });
    EXPECT_TRUE(ApplicationsEntries::OpenFirstRegistration(host.context(), app));
    EXPECT_EQ(host.value("select XMZL_SPFQQ from PLRM.CQDJ_SPFQQ where CQDJ_SPFQQSN=" + app), "示范路9号");
    // One entry for drawing up and one for the change.
    EXPECT_EQ(host.count("select * from PLRM.UM_Log where EntitySN=" + app), 2);
    EXPECT_EQ(host.count("select * from PLRM.CQDJ_SPFQQ_FWFHB where PARENTID=" + app),
              host.demo().unitsPerBuilding);
}

} // namespace

namespace {

// Runs once with the search configured and once without it, on a new host each time so that the
// altered configuration does not carry over.
TEST(FirstRegLoading, ANewApplicationStartsEmptyWithTodaysDatesAndAMissingSearchIsTold) {
    for (const bool configured : {true, false}) {
        SCOPED_TRACE(configured);
        TestHost host;
        host.loginDeveloper();
        // Renames the search inside the stored configuration, so that looking it up by name finds
        // nothing.
        if (!configured)
            host.exec(
                "update PLRM.UM_CONFIGXML set XMLTEXT=replace(XMLTEXT,'商品房初始登记查档','其他查档')");
        TpcFirstRegApply c;
        host.bind(c);
        host.user().expectForm("frmSelectQQType", [](QDialog&) { return 1; });
        host.user().expectForm(kWizard, [&](QDialog& d) {
            const auto& u = static_cast<TfrmRightsRegistryDev&>(d).ui();
            EXPECT_EQ(u.GridBuild->DataSet()->RecordCount(), 0);
            EXPECT_TRUE(u.bcrCollect->isChecked());
            for (TbsSkinDateEdit* e : {u.DCDATEW, u.SC_DATE_SPFQQW, u.SH_DATEW, u.SP_DATEW})
                EXPECT_EQ(e->Date(), QDate::currentDate()) << e->objectName().toStdString();
            EXPECT_EQ(u.JB_DATE_SPFQQW->text(), QDate::currentDate().toString(Qt::ISODate));
            // A combo box with entries starts on the first; an empty one has index -1.
            EXPECT_EQ(u.JZJGW->currentIndex(), u.JZJGW->count() > 0 ? 0 : -1);
            // Compares two truths, so it also fails if the search is offered although its
            // configuration is missing.
            EXPECT_EQ(u.cbSearchType->currentText() == "商品房资料-商品房初始登记查档", configured);
            return 2;
        });
        c.ShowHouseRegForm();
        const bool told = host.user().sawText("查询配置未找到，请注意检查。");
        EXPECT_EQ(told, !configured);
        // The first message is read only after one was seen, because front() on an empty list is
        // undefined.
        if (told) {
            EXPECT_EQ(host.user().messages().front().title, "初始登记提示");
            EXPECT_EQ(host.user().messages().front().kind, "提示");
        }
    }
}

} // namespace
