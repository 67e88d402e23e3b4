/*
 * Drives the commit of a presale permit application end to end and checks the database rows, the
 * messages and the exception log it leaves. Tests share one pattern: start a TestHost, log a
 * developer in, bind a TpcPresellApply, fill its records, commit, then query the tables. Most go
 * through Wizard, which clicks through the real form; the last two call CommitPresell directly so
 * that they can choose the mode, the edit flag and the record states. Failures come from spoiled
 * records, an exhausted number rule or a FaultPlan that makes a chosen statement fail.
 */
#include "CommitFaults.h"
#include "TestHost.h"
#include "applications/Form_PermitRegisterDev.h"
#include "applications/upcPresellApply.h"
#include "controls/TvqDJZHControl.h"
#include "data/IUserManagerService.h"
#include "data/TdmBasicService.h"
#include "util/Gbk.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// These two names are matched as RULENAME in the number tables, so they must stay identical to the
// stored rule names. A mismatch would make the check for numbers still held find no rows and pass
// without proving anything.
const QString kSerialRule = QStringLiteral("系统保留商品房初始登记流水号");
const QString kPermitRule = QStringLiteral("系统保留预售许可证登记号");
// Typed as users type: quotes, a percent sign and text that reads like SQL.
const QString kProject = QStringLiteral("甲'乙\"丙 100% '); delete from PLRM.CQJY_YSXKZ; --");

// A surveyed unit with a stored plan, and one whose plan was never drawn.
constexpr int kSurveyedWithPlan = 921;
// seedSurveyedPlan inserts a plan row for 921 and none for this one, so a commit with both units
// has to copy one plan and skip the other.
constexpr int kSurveyedWithoutPlan = 922;

// The ASSERT inside needs a void function, and when it fails it leaves this helper but not the
// calling test. Tests that expect a copied plan call this before committing; in the others a unit
// may point at 921 without a plan row from here.
void seedSurveyedPlan(TestHost& host) {
    ASSERT_TRUE(host.service().engine().executeNative(
        "INSERT INTO FCCH_CHGL_FHT (FCCH_FHTSN, BH, FCCH_FWFHSN, FHT, FCCH_CHGLSN, FCCH_SLWTH) VALUES (931, "
        "'FHT-1', 921, " +
        TestHost::nativeBlob("89504E47") + ", 901, 'SL-1')"));
}

// Adds a unit in the new state to the building's list. With surveyed left at 0 the field
// FCCH_FWFHSN is not set at all, rather than set to zero, so the unit has no surveyed counterpart.
TCQJY_FWFHB* addUnit(TCQJY_SPF& building, const char* room, int surveyed = 0) {
    TCQJY_FWFHB* unit = building.GetCQJY_FWFHBList().Add();
    unit->SetRecordState(TBasicDTO::stNew);
    unit->Set(QStringLiteral("FH"), QString::fromUtf8(room));
    if (surveyed)
        unit->Set(QStringLiteral("FCCH_FWFHSN"), surveyed);
    return unit;
}

// A new application as the wizard leaves it: one new building with a unit linked to a surveyed
// plan and one whose surveyed unit has none, a common part of that building chosen before it had a
// key, with an item, and one new account.
void buildNewApplication(TestHost& host, TpcPresellApply& c) {
    // The permit is filled in place inside the bound TpcPresellApply. Later tests change this same
    // record after the call, so anything they clear or replace must come after
    // buildNewApplication, or it would be filled in again.
    TCQJY_YSXKZ& permit = *c.PermitRecord();
    permit.SetRecordState(TBasicDTO::stNew);
    permit.GetCQJY_COMMUNITY().Set(QStringLiteral("ID"), host.demo().communityId);
    permit.Set(QStringLiteral("XMMC"), kProject);
    permit.Set(QStringLiteral("XMZL"), QStringLiteral("示范路1号"));
    // The area 170.5 and the count 2 come back in the checks as TOTALAREA2 and TOTALHOUSECOUNT2,
    // and for a spot sale as JZZMJ_SPFQQ and QQTS. Changing them here means changing the expected
    // strings as well.
    permit.Set(QStringLiteral("TOTALAREA"), 170.5);
    permit.Set(QStringLiteral("TOTALHOUSECOUNT"), 2);
    permit.Set(QStringLiteral("ZZTS"), 2);
    permit.Set(QStringLiteral("ZZJZMJ"), 170.5);
    TCQJY_SPF* building = permit.GetCQJY_SPFList().Add();
    building->SetRecordState(TBasicDTO::stNew);
    building->Set(QStringLiteral("SPFDH"), QStringLiteral("9"));
    addUnit(*building, "101", kSurveyedWithPlan);
    addUnit(*building, "102", kSurveyedWithoutPlan);
    TCQDJ_HOUSEPUBLIC* part = c.HousePublicList.Add();
    part->SetRecordState(TBasicDTO::stNew);
    part->Set(QStringLiteral("QTYZ"), QStringLiteral("9栋全体业主"));
    // The key "0" is a placeholder, as the building has none yet; the number "9" in SPFDHList is
    // what ties the part to it. The commit has to find the building with that SPFDH and write its
    // new key, and a number that matches no building makes the commit fail.
    part->SPFSNList.SetItems({QStringLiteral("0")});
    part->SPFDHList.SetItems({QStringLiteral("9")});
    TCQDJ_HOUSEPUBLICDETAIL* item = part->GetDetailList().Add();
    item->SetRecordState(TBasicDTO::stNew);
    item->Set(QStringLiteral("JZMC"), QStringLiteral("门卫室"));
    TCQJY_PRESALEACCOUNT* account = permit.GetPRESALEACCOUNTList().Add();
    account->SetRecordState(TBasicDTO::stNew);
    account->Set(QStringLiteral("ACCOUNT"), QStringLiteral("6222"));
}

// Presses "确定(&M)" on the wizard's last page, walking there from the first; the wizard stays
// open after a failure and is then cancelled.
struct Wizard {
    // Both references must outlive the Wizard, which the tests ensure by declaring host and c
    // first. The member order matters too, because tests use aggregate initialisation:
    // Wizard{host, c, true} turns on autoNumber.
    TestHost& host;
    TpcPresellApply& c;
    bool autoNumber = false;
    // Used when autoNumber is false; the stored permit then shows this text unchanged in DJZH2,
    // leading zeros included.
    QString typedNumber = QStringLiteral("0001");
    // Page index and button state as they were after the last click, copied while the form still
    // exists so that a test can read them once commit() has returned. They describe the latest
    // attempt, and -1 means that no form has been handled yet.
    int currentPage = -1;
    bool nextEnabled = false;

    bool commit() {
        // The handler is registered before ShowPreSellForm opens the form, since it does its work
        // while that call is running. It is registered anew on each commit(), so one Wizard can be
        // used for several attempts on the same records.
        host.user().expectForm(QStringLiteral("frmpermitregisterDev"), [this](QDialog& form) {
            // The cast is unchecked, so the form name given to expectForm must belong to a
            // TfrmpermitregisterDev.
            auto& f = static_cast<TfrmpermitregisterDev&>(form);
            const Ui::TfrmpermitregisterDev& u = f.ui();
            f.vqDJZHCtrl()->InitDJZH(QStringLiteral("预售许可证登记字"), u.DJZH1W, u.DJZH2W, u.crbCheckDJZH,
                                     host.context().PublicFlag, &host.service(), true);
            // Both pages are filled from the record before the number controls are set below. In
            // this order the tick and the typed number chosen by the test are the last values
            // written before the clicks.
            c.FillForm(u.PageFirst, *c.PermitRecord());
            c.FillForm(u.PageLast, *c.PermitRecord());
            u.crbCheckDJZH->setChecked(autoNumber);
            if (!autoNumber)
                u.DJZH2W->setText(typedNumber);
            u.ComName->setText(host.demo().communityName);
            // Three clicks lead from page 0 to page 3 and the fourth presses the same button there
            // to submit. The loop ends early once the form has a result; after a refused
            // submission the result is still 0 and the page stays at 3.
            for (int i = 0; i < 4 && form.result() == 0; ++i)
                u.btn_Next->click();
            currentPage = u.Page->currentIndex();
            nextEnabled = u.btn_Next->isEnabled();
            // This value is returned after a successful submission as well, and the tests still
            // expect commit() to be true then. The outcome therefore has to be read from
            // ShowPreSellForm and not from this handler.
            return 2;
        });
        return c.ShowPreSellForm(QStringLiteral("申请"));
    }
};

// Reads the exception log as GBK text, one entry per CRLF-ended line. A log that cannot be opened
// counts as empty, so a test that expects no entries also passes when the file was never created.
// Empty parts are skipped because the final CRLF would otherwise add a blank entry.
QStringList logLines(TestHost& host) {
    QFile f(host.path(QStringLiteral("log\\ExceptionLog.err")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text;
    EXPECT_TRUE(Gbk::decode(f.readAll(), text));
    return text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

QString one(TestHost& host, const QString& sql) {
    return host.value(sql);
}

} // namespace

TEST(PermitCommit, TheWizardStoresANewApplicationAndTellsTheUser) {
    TestHost host;
    host.loginDeveloper();
    seedSurveyedPlan(host);
    TpcPresellApply c;
    host.bind(c);
    buildNewApplication(host, c);
    Wizard wizard{host, c};
    const bool stored = wizard.commit();
    ASSERT_TRUE(stored);
    EXPECT_EQ(host.user().lastMessage().text, QStringLiteral("恭喜，预售许可证申请提交成功！"));
    EXPECT_EQ(host.user().lastMessage().title, QStringLiteral("许可证资料提交提示"));

    const QString permit = one(host, QStringLiteral("select CQJY_YSXKZSN from PLRM.CQJY_YSXKZ"));
    // A newly drawn up application gets a negative key. The assertion also stops the test when no
    // permit was found, as the queries below are built from this value.
    ASSERT_TRUE(permit.startsWith(QLatin1Char('-'))) << permit.toStdString();
    const QString building =
        one(host, QStringLiteral("select CQJY_SPFSN from PLRM.CQJY_SPF where SPFDH='9'"));
    const QString unitWithPlan =
        one(host, QStringLiteral("select CQJY_FWFHSN from PLRM.CQJY_FWFHB where FCCH_FWFHSN=921"));
    const QString part = one(host, QStringLiteral("select ID from PLRM.CQDJ_HOUSEPUBLIC"));
    // The developer's key is expected in the permit, the building and the units, so it is turned
    // into text once for use in the expected strings.
    const QString kfs = QString::number(host.demo().developerSn);
    const struct {
        const char* what;
        QString query;
        QString expected;
    } rows[] = {
        {"the permit, verbatim",
         QStringLiteral("select XMMC||'|'||ID||'|'||ZX_FLAG_YSXKZ||'|'||CQJY_KFSSN||'|'||"
                        "DJZH2||'|'||TOTALAREA2||'|'||TOTALHOUSECOUNT2||'|'||"
                        "CQJY_COMMUNITYCLASS||'|'||CQJY_COMMUNITYID from PLRM.CQJY_YSXKZ"),
         kProject + QStringLiteral("|%1|-6|%2|0001|170.5|2|TCQJY_COMMUNITYDAO|%3")
                        .arg(permit, kfs, host.demo().communityId)},
        {"its request row",
         QStringLiteral("select CQJY_YSXKZSN||'|'||REQUEST_STATUS||'|'||nvl(REQUEST_TYPE,-9) from "
                        "PLRM.CQJY_YSXKZ_REQUEST"),
         permit + QStringLiteral("|1|-9")},
        {"the building",
         QStringLiteral("select ZX_FLAG_SPF||'|'||CQJY_KFSSN||'|'||CQJY_KFSID||'|'||ID from PLRM.CQJY_SPF "
                        "where SPFDH='9'"),
         QStringLiteral("-1|%1|%1|%2").arg(kfs, building)},
        {"linked to its community and permit",
         QStringLiteral(
             "select (select count(*) from PLRM.CQJY_COMMUNITY_SPF where CHILDID=%1 and PARENTID=%2)||'|'||"
             "(select count(*) from PLRM.CQJY_YSXKZ_SPF where CHILDID=%1 and PARENTID=%3 and CQJY_SPFSN=%1 "
             "and CQJY_YSXKZSN=%3) from dual")
             .arg(building, host.demo().communityId, permit),
         QStringLiteral("1|1")},
        {"the units, in registration, linked",
         QStringLiteral("select count(*) from PLRM.CQJY_FWFHB f, PLRM.CQJY_SPF_FWFHB l where "
                        "l.CHILDID=f.CQJY_FWFHSN and "
                        "l.PARENTID=%1 and f.ZX_FLAG_FWFHB=-2 and f.CQJY_KFSSN_FWFHB=%2")
             .arg(building, kfs),
         QStringLiteral("2")},
        {"one plan copied, linked only to the unit whose plan exists",
         QStringLiteral(
             "select f.BH||'|'||l.CQJY_FWFHSN||'|'||l.ID from PLRM.FCCH_FHT f, PLRM.FCCH_FHT_FWFHB l where "
             "l.FCCH_FHTSN=f.FCCH_FHTSN"),
         QStringLiteral("FHT-1|%1|%1").arg(unitWithPlan)},
        {"the common part on the building's stored key",
         QStringLiteral("select p.SPFSNLIST||'|'||p.CLASS||'|'||l.PARENTID||'|'||l.PARENTCLASS from "
                        "PLRM.CQDJ_HOUSEPUBLIC p, PLRM.CQJY_SPF_REGOTHERBASE l where l.CHILDID=p.ID"),
         QStringLiteral("%1|TCQDJ_HOUSEPUBLICDAO|%1|TCQJY_SPFDAO").arg(building)},
        {"its item",
         QStringLiteral(
             "select d.JZMC||'|'||l.PARENTID from PLRM.CQDJ_HOUSEPUBLICDETAIL d, PLRM.CQDJ_PUBLIC_DETAIL "
             "l where l.CHILDID=d.ID"),
         QStringLiteral("门卫室|") + part},
        {"the account, active, linked",
         QStringLiteral(
             "select a.ZX_FLAG||'|'||a.CQJY_YSXKZSN||'|'||l.PARENTID from PLRM.CQJY_PRESALEACCOUNT a, "
             "PLRM.CQJY_YSXKZ_PRESALEACCOUNT l where l.CHILDID=a.ID"),
         QStringLiteral("1|%1|%1").arg(permit)},
        {"the audit row, verbatim",
         QStringLiteral(
             "select "
             "Logs||'|'||LogType||'|'||SysUserClass||'|'||OperStatus||'|'||Class||'|'||UpdateCount||'|'"
             "||EntitySN||'|'||EntityType from PLRM.UM_LOG"),
         QStringLiteral("成功拟定了项目名称为\"") + kProject +
             QStringLiteral("\"的预售许可申请。|开发商远程日志|TSysUserDAO|0|TLogDAO|1|%1|PRESELL")
                 .arg(permit)},
    };
    // EXPECT rather than ASSERT lets the remaining rows be compared after a mismatch, and the
    // label tells which part of the commit differs.
    for (const auto& r : rows)
        EXPECT_EQ(host.value(r.query), r.expected) << r.what;
    // The record takes the resolved building list only now that it is stored.
    EXPECT_EQ(c.HousePublicList.First()->SPFSNList.GetItems(), QStringList{building});
    EXPECT_TRUE(logLines(host).isEmpty());
}

// Repeats the commit with the fault moved one statement further each time, until an attempt meets
// no fault. If a commit ran three statements, positions 1 to 3 would fail and position 4 would
// store. The same records serve all attempts, so state left behind by a failed one would show up
// in the next or in the final rows.
TEST(PermitCommit, AFailedBatchStoresNothingAndARetryLinksTheCommonPartToTheStoredBuilding) {
    TestHost host;
    host.loginDeveloper();
    seedSurveyedPlan(host);
    TpcPresellApply c;
    host.bind(c);
    buildNewApplication(host, c);
    // Row counts of these tables stand for "nothing was stored", with the audit log among them
    // because its row must vanish with the batch. A table that the commit starts writing to has to
    // be added here to be covered by the check.
    const QStringList business = {QStringLiteral("PLRM.CQJY_YSXKZ"),
                                  QStringLiteral("PLRM.CQJY_YSXKZ_REQUEST"),
                                  QStringLiteral("PLRM.CQJY_SPF"),
                                  QStringLiteral("PLRM.CQJY_FWFHB"),
                                  QStringLiteral("PLRM.CQJY_SPF_FWFHB"),
                                  QStringLiteral("PLRM.FCCH_FHT"),
                                  QStringLiteral("PLRM.FCCH_FHT_FWFHB"),
                                  QStringLiteral("PLRM.CQDJ_HOUSEPUBLIC"),
                                  QStringLiteral("PLRM.CQJY_SPF_REGOTHERBASE"),
                                  QStringLiteral("PLRM.CQJY_PRESALEACCOUNT"),
                                  QStringLiteral("PLRM.UM_LOG")};
    auto counts = [&] {
        QStringList n;
        for (const QString& t : business)
            n.append(QString::number(host.count(t)));
        return n.join(QLatin1Char(','));
    };
    const QString before = counts();
    // The table need not be empty beforehand, so the final check compares with this count plus
    // one: however many attempts failed, one building is stored.
    const int spfBefore = host.count(QStringLiteral("PLRM.CQJY_SPF"));
    Wizard wizard{host, c};
    for (int position = 1;; ++position) {
        SCOPED_TRACE(position);
        // Clears the previous attempt's messages, so the failure text checked below cannot be a
        // leftover from an earlier position.
        host.user().clearMessages();
        host.service().engine().faults().failStatement = position;
        const bool stored = wizard.commit();
        // The number of failed statements has to be read before the plan is replaced on the next
        // line, which discards it. The replacement in turn comes before the counts, so that those
        // queries run with no fault set.
        const int struck = host.service().engine().faults().failedStatements;
        host.service().engine().faults() = FaultPlan();
        // Zero means the position lies beyond the last statement, so this attempt ran undisturbed
        // and must have succeeded. This is the only way out of the loop.
        if (!struck) {
            EXPECT_TRUE(stored);
            break;
        }
        EXPECT_FALSE(stored);
        EXPECT_EQ(counts(), before);
        EXPECT_EQ(host.user().lastMessage().text, QStringLiteral("对不起，预售许可证申请提交失败！"));
        // After a refusal the user is still on the last page with the button enabled, and can
        // submit again without starting over.
        EXPECT_EQ(wizard.currentPage, 3);
        EXPECT_TRUE(wizard.nextEnabled);
        // The part must keep its placeholder key after a failure. Had it taken the key resolved
        // during the attempt, it would name a building that was never stored.
        EXPECT_EQ(c.HousePublicList.First()->SPFSNList.GetItems(), QStringList{QStringLiteral("0")});
    }
    // A refused batch writes no log line.
    EXPECT_TRUE(logLines(host).isEmpty());
    EXPECT_EQ(host.count(QStringLiteral("PLRM.CQJY_SPF")), spfBefore + 1);
    // The list stored by the successful attempt is compared with the key of the stored building 9,
    // so a key left over from a failed attempt would be caught here.
    EXPECT_EQ(host.value(QStringLiteral("select SPFSNLIST from PLRM.CQDJ_HOUSEPUBLIC")),
              host.value(QStringLiteral("select CQJY_SPFSN from PLRM.CQJY_SPF where SPFDH='9'")));
    EXPECT_EQ(
        host.value(QStringLiteral("select count(*) from PLRM.CQJY_SPF_REGOTHERBASE l, PLRM.CQJY_SPF s where "
                                  "l.PARENTID=s.CQJY_SPFSN and s.SPFDH='9'")),
        QStringLiteral("1"));
}

TEST(PermitCommit, ChecksAndExceptionsStoreNothingAndGiveTheNumbersBack) {
    // One way for a commit to fail. The spoil step runs after the application is built and damages
    // it; failStatement names the statement to fail, with 0 where the records alone cause the
    // failure; told is the message expected, and logged says whether an exception entry is
    // expected.
    struct Case {
        const char* title;
        std::function<void(TpcPresellApply&)> spoil;
        bool spotSale;
        int failStatement;
        QString told;
        bool logged;
    };
    // The three cases fail at different stages. A missing building is caught by a check and a
    // failed statement refuses the batch, and neither writes a log entry. The number "99", where
    // the sole building is "9", raises an exception inside CommitPresell, which is logged once and
    // shown to the user as the ordinary failure text.
    const Case cases[] = {
        {"no building", [](TpcPresellApply& c) { c.PermitRecord()->GetCQJY_SPFList().Clear(); }, false, 0,
         QStringLiteral("至少需要一条商品房信息！"), false},
        {"a refused spot-sale batch", [](TpcPresellApply&) {}, true, 6,
         QStringLiteral("对不起，现售项目申请申请提交失败！"), false},
        {"a building number no building has",
         [](TpcPresellApply& c) { c.HousePublicList.First()->SPFDHList.SetItems({QStringLiteral("99")}); },
         true, 0, QStringLiteral("对不起，现售项目申请申请提交失败！"), true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.title);
        TestHost host;
        host.loginDeveloper();
        TpcPresellApply c;
        host.bind(c);
        c.IsSell = k.spotSale;
        buildNewApplication(host, c);
        k.spoil(c);
        // Automatic numbering is on, so that the check for held numbers at the end of the loop
        // covers the permit rule as well as the serial rule.
        Wizard wizard{host, c, true};
        host.service().engine().faults().failStatement = k.failStatement;
        EXPECT_FALSE(wizard.commit());
        host.service().engine().faults() = FaultPlan();
        EXPECT_TRUE(host.user().sawText(k.told));
        EXPECT_EQ(host.count(QStringLiteral("PLRM.CQJY_YSXKZ")), 0);
        EXPECT_EQ(host.count(QStringLiteral("PLRM.UM_LOG")), 0);
        EXPECT_EQ(logLines(host).size(), k.logged ? 1 : 0);
        if (k.logged) {
            EXPECT_TRUE(
                logLines(host).first().contains(QStringLiteral(":TpcPresellApply.CommitPresell发生异常(")));
        }
        // Whatever was reserved is free again, and nothing is held.
        EXPECT_EQ(
            host.count(QStringLiteral(
                           "select * from PLRM.UM_RESERVEDNUMBER where STATE=1 and RULENAME in ('%1','%2')")
                           .arg(kSerialRule, kPermitRule)),
            0);
    }
}

// The first attempt fails and gives its number back, after which someone else takes it. The second
// attempt fails on the same TpcPresellApply, and if that object still remembered the first number
// as its own, it would release a number that is now in use.
TEST(PermitCommit, AnEarlierAttemptsRegistrationNumberIsNotGivenBackAgain) {
    TestHost host;
    host.loginDeveloper();
    TpcPresellApply c;
    host.bind(c);
    buildNewApplication(host, c);
    Wizard wizard{host, c, true};
    host.service().engine().faults().failStatement = 5; // inside the batch
    EXPECT_FALSE(wizard.commit());
    host.service().engine().faults() = FaultPlan();
    // Another application takes the number given back; a later attempt that fails its checks
    // must leave it with that application.
    const QString taken = host.service().UserManagerService()->NextReservedNumber(0, kPermitRule);
    ASSERT_FALSE(taken.isEmpty());
    // With no building left, the second attempt is stopped by the check for at least one building.
    c.PermitRecord()->GetCQJY_SPFList().Clear();
    EXPECT_FALSE(wizard.commit());
    // The row must still be in state 1, held by the other application.
    EXPECT_EQ(
        host.value(
            QStringLiteral("select STATE from PLRM.UM_RESERVEDNUMBER where RESERVEDNO='%1'").arg(taken)),
        QStringLiteral("1"));
}

TEST(PermitCommit, NoSerialNumberStoresNothing) {
    TestHost host;
    host.loginDeveloper();
    // Moves the next number past the maximum, so the rule has none left to hand out. Both values
    // come from the row itself, so the test does not depend on the range of the rule.
    host.exec(QStringLiteral("update PLRM.UM_NUMBERRULE set NEXTNUMBER=MAXNUMBER+1 where RULENAME='%1'")
                  .arg(kSerialRule));
    TpcPresellApply c;
    host.bind(c);
    // A spot sale is the kind of application that writes PLRM.CQDJ_SPFQQ, which makes the check
    // for an empty table below meaningful.
    c.IsSell = true;
    buildNewApplication(host, c);
    Wizard wizard{host, c};
    EXPECT_FALSE(wizard.commit());
    EXPECT_TRUE(host.user().sawText(QStringLiteral("商品房初始登记流水号获取失败！")));
    EXPECT_EQ(host.count(QStringLiteral("PLRM.CQJY_YSXKZ")), 0);
    EXPECT_EQ(host.count(QStringLiteral("PLRM.CQDJ_SPFQQ")), 0);
}

TEST(PermitCommit, ASpotSaleWritesItsRightsConfirmation) {
    TestHost host;
    host.loginDeveloper();
    TpcPresellApply c;
    host.bind(c);
    c.IsSell = true;
    buildNewApplication(host, c);
    // This extra is added to the building's own list, yet the rows below expect its link to have
    // the rights confirmation as parent. It is separate from the common part in HousePublicList.
    // The pointer is kept because its ID is read after the commit.
    TCQDJ_REGOTHERBASE* extra = c.PermitRecord()->GetCQJY_SPFList().First()->GetREGOTHERBASEList().Add();
    extra->SetRecordState(TBasicDTO::stNew);
    extra->Set(QStringLiteral("QTYZ"), QStringLiteral("全体业主"));
    TCQDJ_REGOTHER* item = extra->GetDetailList().Add();
    item->SetRecordState(TBasicDTO::stNew);
    item->Set(QStringLiteral("JZMC"), QStringLiteral("车库"));
    Wizard wizard{host, c};
    ASSERT_TRUE(wizard.commit());
    EXPECT_EQ(host.user().lastMessage().text, QStringLiteral("恭喜，现售项目申请申请提交成功！"));
    const QString permit = one(host, QStringLiteral("select CQJY_YSXKZSN from PLRM.CQJY_YSXKZ"));
    const QString sn = one(host, QStringLiteral("select CQDJ_SPFQQSN from PLRM.CQDJ_SPFQQ"));
    // Built after the commit on purpose: the expected text includes the ID of the extra, which the
    // test never sets and which exists only once the commit has assigned it. In the permit row
    // "1-" means that XF_FLAG_YSXKZ is 1 and SOURCESPF is null, so the building is in the register
    // tables and not among the developer copies.
    const struct {
        const char* what;
        QString query;
        QString expected;
    } rows[] = {
        {"the application",
         QStringLiteral("select QQH||'|'||QQTS||'|'||ZX_FLAG_SPFQQ||'|'||JZZMJ_SPFQQ||'|'||CLASS from "
                        "PLRM.CQDJ_SPFQQ"),
         QStringLiteral("CS00000001|2|-6|170.5|TCQDJ_SPFQQDAO")},
        {"the permit marked", QStringLiteral("select XF_FLAG_YSXKZ||nvl(SOURCESPF,'-') from PLRM.CQJY_YSXKZ"),
         QStringLiteral("1-")},
        {"its request row",
         QStringLiteral("select CQDJ_SPFQQSN||'|'||CQJY_YSXKZSN from PLRM.CQDJ_SPFQQ_REQUEST"),
         sn + QLatin1Char('|') + permit},
        {"links to the building and units",
         QStringLiteral("select (select count(*) from PLRM.CQDJ_SPFQQ_SPF where PARENTID=%1)||'|'||(select "
                        "count(*) from "
                        "PLRM.CQDJ_SPFQQ_FWFHB where PARENTID=%1) from dual")
             .arg(sn),
         QStringLiteral("1|2")},
        {"every unit held", QStringLiteral("select count(*) from PLRM.CQJY_FWFHB where QQ_FLAG_FWFHB=-1"),
         QStringLiteral("2")},
        {"the registration extra and its item",
         QStringLiteral("select b.QTYZ||'|'||lb.PARENTID||'|'||o.JZMC||'|'||lo.PARENTID||'|'||o.CLASS from "
                        "PLRM.CQDJ_REGOTHERBASE b, PLRM.CQDJ_SPFQQ_REGOTHERBASE lb, PLRM.CQDJ_REGOTHER o, "
                        "PLRM.CQDJ_REGOTHERBASE_REGOTHER lo where lb.CHILDID=b.ID and lo.CHILDID=o.ID and "
                        "lo.PARENTID=b.ID"),
         QStringLiteral("全体业主|%1|车库|%2|TCQDJ_REGOTHERDAO")
             .arg(sn, extra->AsString(QStringLiteral("ID")))},
        {"the audit sentence", QStringLiteral("select Logs from PLRM.UM_LOG"),
         QStringLiteral("成功拟定了项目名称为\"") + kProject + QStringLiteral("\"的现售项目确权申请。")},
    };
    for (const auto& r : rows)
        EXPECT_EQ(host.value(r.query), r.expected) << r.what;
}

TEST(PermitCommit, ApplicationKindsWriteTheirRows) {
    // An issued permit 500 with one register building 501 (unit 502) and an account 520.
    auto seedIssued = [](TestHost& host) {
        host.exec(QStringLiteral(
            "insert into PLRM.CQJY_YSXKZ(CQJY_YSXKZSN,ID,XMMC,ZX_FLAG_YSXKZ) values(500,500,'旧',1)"));
        host.exec(QStringLiteral(
            "insert into PLRM.CQJY_SPF(CQJY_SPFSN,ID,SPFDH,ZX_FLAG_SPF) values(501,501,'A',1)"));
        host.exec(QStringLiteral(
            "insert into PLRM.CQJY_FWFHB(CQJY_FWFHSN,ID,FH,ZX_FLAG_FWFHB) values(502,502,'101',1)"));
        host.exec(QStringLiteral(
            "insert into PLRM.CQJY_PRESALEACCOUNT(ID,ZX_FLAG,CQJY_YSXKZSN) values(520,1,500)"));
        host.exec(QStringLiteral(
            "insert into PLRM.CQJY_YSXKZ_PRESALEACCOUNT(ID,PARENTID,CHILDID) values(520,500,520)"));
        host.exec(QStringLiteral("insert into PLRM.DEV_SPF(CQJY_SPFSN,ID,SPFDH) values(501,501,'A')"));
        host.exec(
            QStringLiteral("insert into PLRM.CQJY_YSXKZ_DEVSPF(ID,PARENTID,CHILDID) values(501,500,501)"));
    };
    // The setUp step reshapes the standard new application before CommitPresell is called with
    // mode and isEdit. Each pair in rows is a query that yields one value and the text expected
    // from it.
    struct Case {
        const char* title;
        std::function<void(TestHost&, TpcPresellApply&)> setUp;
        QString mode;
        bool isEdit;
        std::vector<std::pair<QString, QString>> rows; // query, expected
    };
    // The surveying-system case and the change both write buildings to the DEV_ tables and mark
    // the permit with SOURCESPF "DEVSPF", leaving the register tables alone. The edit writes no
    // request row and keeps the permit's flag at 1, whereas a new application gets -6.
    const Case cases[] = {
        {"surveying system: developer copies",
         [](TestHost&, TpcPresellApply& c) { c.CHSystemMode = true; },
         QStringLiteral("申请"),
         false,
         {{QStringLiteral("select SOURCESPF from PLRM.CQJY_YSXKZ where ZX_FLAG_YSXKZ=-6"),
           QStringLiteral("DEVSPF")},
          {QStringLiteral("select count(*) from PLRM.CQJY_SPF where SPFDH='9'"), QStringLiteral("0")},
          {QStringLiteral(
               "select count(*) from PLRM.DEV_SPF s, PLRM.CQJY_YSXKZ_DEVSPF l where l.CHILDID=s.CQJY_SPFSN "
               "and s.SPFDH='9' and s.ZX_FLAG_SPF=-1"),
           QStringLiteral("1")},
          {QStringLiteral("select count(*) from PLRM.DEV_FWFHB f, PLRM.DEV_SPF_FWFHB l where "
                          "l.CHILDID=f.CQJY_FWFHSN and "
                          "f.ZX_FLAG_FWFHB=-2"),
           QStringLiteral("2")},
          {QStringLiteral("select count(*) from PLRM.FCCH_FHT_FWFHB"), QStringLiteral("1")}}},
        {"an existing application is updated without a request row",
         [seedIssued](TestHost& host, TpcPresellApply& c) {
             seedIssued(host);
             TCQJY_YSXKZ& p = *c.PermitRecord();
             p.Set(QStringLiteral("CQJY_YSXKZSN"), 500);
             // Key 500 and the changed state turn the new application into an edit of the seeded
             // permit. The lists are emptied so that the permit's own row and the audit entry are
             // what is left to check.
             p.SetRecordState(TBasicDTO::stChanged);
             p.GetCQJY_SPFList().Clear();
             p.GetPRESALEACCOUNTList().Clear();
             c.HousePublicList.Clear();
         },
         QStringLiteral("申请"),
         true,
         {{QStringLiteral("select XMMC||'|'||ZX_FLAG_YSXKZ from PLRM.CQJY_YSXKZ"),
           kProject + QStringLiteral("|1")},
          {QStringLiteral("select count(*) from PLRM.CQJY_YSXKZ_REQUEST"), QStringLiteral("0")},
          {QStringLiteral("select Logs from PLRM.UM_LOG"),
           QStringLiteral("成功修改了项目名称为\"") + kProject + QStringLiteral("\"的预售许可申请。")}}},
        {"a change keeps register keys in fresh copies and links unchanged accounts",
         [seedIssued](TestHost& host, TpcPresellApply& c) {
             seedIssued(host);
             TCQJY_YSXKZ& p = *c.PermitRecord();
             // The permit stays a new record and merely refers to the issued one by its key. After
             // the commit both exist, and the new one carries 500 in OLDYSXKZSN.
             p.Set(QStringLiteral("OLDYSXKZSN"), 500);
             p.GetCQJY_SPFList().Clear();
             p.GetPRESALEACCOUNTList().Clear();
             TCQJY_SPF* b = p.GetCQJY_SPFList().Add();
             // Building 501 already has a developer copy and a link to permit 500. Although the
             // record is marked new, it must keep its key: the queries expect one copy of 501, not
             // two, and two links, the old one and that of this application.
             b->SetRecordState(TBasicDTO::stNew);
             b->Set(QStringLiteral("CQJY_SPFSN"), 501);
             b->Set(QStringLiteral("SPFDH"), QStringLiteral("A"));
             TCQJY_FWFHB* u = b->GetCQJY_FWFHBList().Add();
             u->SetRecordState(TBasicDTO::stNew);
             u->Set(QStringLiteral("CQJY_FWFHSN"), 502);
             // The flag of a unit already in the register is carried into its copy as 1, while
             // unit "102", added below without a key, gets -2.
             u->Set(QStringLiteral("ZX_FLAG_FWFHB"), 1);
             addUnit(*b, "102");
             // The standard common part names building "9", which was just removed. Without this
             // change it would match no building and the commit would fail.
             c.HousePublicList.First()->SPFDHList.SetItems({QStringLiteral("A")});
             TCQJY_PRESALEACCOUNT* a = p.GetPRESALEACCOUNTList().Add();
             a->Set(QStringLiteral("ID"), 520);
             // A loaded account is not inserted again but must still be linked to the new permit,
             // hence the two links expected for 520. The state is set last, so it is the one the
             // commit sees whatever Set does to it.
             a->SetRecordState(TBasicDTO::stLoaded);
         },
         QStringLiteral("变更"),
         false,
         {{QStringLiteral("select SOURCESPF||'|'||OLDYSXKZSN from PLRM.CQJY_YSXKZ where ZX_FLAG_YSXKZ=-6"),
           QStringLiteral("DEVSPF|500")},
          {QStringLiteral("select REQUEST_TYPE from PLRM.CQJY_YSXKZ_REQUEST"), QStringLiteral("1")},
          {QStringLiteral("select count(*) from PLRM.DEV_SPF where CQJY_SPFSN=501"), QStringLiteral("1")},
          {QStringLiteral("select count(*) from PLRM.CQJY_YSXKZ_DEVSPF where CHILDID=501"),
           QStringLiteral("2")},
          {QStringLiteral("select ZX_FLAG_FWFHB from PLRM.DEV_FWFHB where CQJY_FWFHSN=502"),
           QStringLiteral("1")},
          {QStringLiteral("select ZX_FLAG_FWFHB from PLRM.DEV_FWFHB where FH='102'"), QStringLiteral("-2")},
          {QStringLiteral("select SPFSNLIST from PLRM.CQDJ_HOUSEPUBLIC"), QStringLiteral("501")},
          {QStringLiteral("select count(*) from PLRM.CQJY_YSXKZ_PRESALEACCOUNT where CHILDID=520"),
           QStringLiteral("2")},
          {QStringLiteral("select ZX_FLAG_FWFHB from PLRM.CQJY_FWFHB where CQJY_FWFHSN=502"),
           QStringLiteral("1")}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.title);
        // A fresh host for each case keeps the fixed keys 500 to 520 from colliding and lets the
        // queries count rows without filtering out those of earlier cases.
        TestHost host;
        host.loginDeveloper();
        seedSurveyedPlan(host);
        TpcPresellApply c;
        host.bind(c);
        // No form is shown here, so the test hands over the data service itself before calling
        // CommitPresell.
        c.BindDataService(&host.service());
        buildNewApplication(host, c);
        k.setUp(host, c);
        // A failure here ends the whole test, later cases included, so the log and the last
        // service error are printed to show the cause.
        ASSERT_TRUE(c.CommitPresell(*c.PermitRecord(), k.mode, k.isEdit))
            << logLines(host).join(QLatin1Char('\n')).toStdString()
            << host.service().UserManagerService()->lastError().toStdString();
        for (const auto& [query, expected] : k.rows)
            EXPECT_EQ(host.value(query), expected) << query.toStdString();
    }
}

// Checks which rows an edit writes for each record state. The records in memory differ from the
// stored rows on purpose, "B" against "A" for the building and "102" against "101" for the unit,
// so the value read back tells whether a write took place.
TEST(PermitCommit, RecordStatesDecideTheRowsOfAnExistingApplication) {
    // An application 500 drawn up earlier: building 501 (SPFDH "A") with unit 502 ("101"), linked to
    // the demo community and to the permit, and account 520; account 530 is linked to permit 600 too.
    auto seed = [](TestHost& host) {
        const QString community = host.demo().communityId;
        for (const QString& sql :
             {QStringLiteral(
                  "insert into PLRM.CQJY_YSXKZ(CQJY_YSXKZSN,ID,XMMC,ZX_FLAG_YSXKZ) values(500,500,'旧',-6)"),
              QStringLiteral(
                  "insert into PLRM.CQJY_SPF(CQJY_SPFSN,ID,SPFDH,ZX_FLAG_SPF) values(501,501,'A',-1)"),
              QStringLiteral("insert into PLRM.CQJY_COMMUNITY_SPF(ID,PARENTID,CHILDID) values(501,") +
                  community + QStringLiteral(",501)"),
              QStringLiteral("insert into PLRM.CQJY_YSXKZ_SPF(ID,PARENTID,CHILDID,CQJY_SPFSN,CQJY_YSXKZSN) "
                             "values(501,500,501,501,500)"),
              QStringLiteral(
                  "insert into PLRM.CQJY_FWFHB(CQJY_FWFHSN,ID,FH,ZX_FLAG_FWFHB) values(502,502,'101',-2)"),
              QStringLiteral("insert into PLRM.CQJY_SPF_FWFHB(ID,PARENTID,CHILDID) values(502,501,502)"),
              QStringLiteral(
                  "insert into PLRM.CQJY_PRESALEACCOUNT(ID,ZX_FLAG,CQJY_YSXKZSN) values(520,1,500)"),
              QStringLiteral(
                  "insert into PLRM.CQJY_YSXKZ_PRESALEACCOUNT(ID,PARENTID,CHILDID) values(520,500,520)"),
              QStringLiteral(
                  "insert into PLRM.CQJY_PRESALEACCOUNT(ID,ZX_FLAG,CQJY_YSXKZSN) values(530,1,500)"),
              QStringLiteral(
                  "insert into PLRM.CQJY_YSXKZ_PRESALEACCOUNT(ID,PARENTID,CHILDID) values(530,500,530)"),
              QStringLiteral(
                  "insert into PLRM.CQJY_YSXKZ_PRESALEACCOUNT(ID,PARENTID,CHILDID) values(530,600,530)")})
            host.exec(sql);
    };
    const QString building = QStringLiteral("select SPFDH from PLRM.CQJY_SPF where CQJY_SPFSN=501");
    const QString buildingLinks =
        QStringLiteral("select (select count(*) from PLRM.CQJY_COMMUNITY_SPF where ID=501) "
                       "|| '|' || (select count(*) from PLRM.CQJY_YSXKZ_SPF where ID=501) "
                       "from dual");
    // Gives the room number and the number of links, for example "101|1" for a unit left alone.
    // When the unit has been deleted the query has no row, and the joined column is an empty
    // string.
    const QString unit =
        QStringLiteral("select FH || '|' || (select count(*) from PLRM.CQJY_SPF_FWFHB where ID=502) "
                       "from PLRM.CQJY_FWFHB where CQJY_FWFHSN=502");
    // Counts units that are linked to building 501, have a negative key and carry flag -2, so one
    // match proves all three for the new unit "109".
    const QString newUnits = QStringLiteral(
        "select count(*) from PLRM.CQJY_FWFHB f, PLRM.CQJY_SPF_FWFHB l where l.CHILDID=f.CQJY_FWFHSN and "
        "l.PARENTID=501 and f.CQJY_FWFHSN < 0 and f.ZX_FLAG_FWFHB=-2 and f.FH='109'");
    // One line per account, as key, active flag and number of links to permit 500, highest key
    // first. "530:1:0" thus reads as account 530 still active but no longer linked to this permit.
    const QString accounts = QStringLiteral(
        "select a.ID || ':' || a.ZX_FLAG || ':' || (select count(*) from PLRM.CQJY_YSXKZ_PRESALEACCOUNT l "
        "where "
        "l.CHILDID=a.ID and l.PARENTID=500) from PLRM.CQJY_PRESALEACCOUNT a order by a.ID desc");
    struct Case {
        const char* name;
        // State numbers as the case names use them: 1 changed, 2 deleted, 3 loaded, 4 taken over,
        // 5 removed. They are cast straight to the record state, so renumbering the states would
        // change what these cases test.
        int buildingState;
        int unitState;         // -1: no change to the loaded unit; a new unit "109" is added with 0
        int accountState;      // of 520, linked only to this permit
        int otherAccountState; // of 530, linked to permit 600 too
        std::vector<std::pair<QString, QString>> rows;
    };
    // The building's state decides whether its units are looked at: a changed unit (1) under a
    // building in state 4 or 5 is not written, while under a changed building it is. Deleting an
    // account removes its link to this permit and closes the account, setting its flag to 0,
    // unless another permit is linked to it, as 600 is to 530.
    const Case cases[] = {
        {"a loaded building and its untouched unit write nothing",
         3,
         3,
         3,
         3,
         {{building, "A"}, {unit, "101|1"}, {accounts, "530:1:1\n520:1:1"}}},
        {"a taken-over building writes nothing", 4, 1, 3, 3, {{building, "A"}, {unit, "101|1"}}},
        {"nor does a removed one", 5, 1, 3, 3, {{building, "A"}, {unit, "101|1"}}},
        {"a changed building is updated with its changed unit",
         1,
         1,
         3,
         3,
         {{building, "B"}, {unit, "102|1"}}},
        {"a loaded unit of a changed building is left", 1, 3, 3, 3, {{building, "B"}, {unit, "101|1"}}},
        {"a removed unit of a changed building is left", 1, 5, 3, 3, {{building, "B"}, {unit, "101|1"}}},
        {"a deleted unit goes with its link",
         1,
         2,
         3,
         3,
         {{unit, ""}, {QStringLiteral("select count(*) from PLRM.CQJY_SPF_FWFHB where ID=502"), "0"}}},
        {"a new unit of a changed building gets a negated key, -2 and its link",
         1,
         0,
         3,
         3,
         {{newUnits, "1"}}},
        {"a deleted building goes with its links", 2, 3, 3, 3, {{building, ""}, {buildingLinks, "0|0"}}},
        {"a deleted account linked only here is closed", 3, 3, 2, 3, {{accounts, "530:1:1\n520:0:0"}}},
        {"a deleted account linked to another permit too stays active",
         3,
         3,
         3,
         2,
         {{accounts, "530:1:0\n520:1:1"}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TestHost host;
        host.loginDeveloper();
        seed(host);
        TpcPresellApply c;
        host.bind(c);
        c.BindDataService(&host.service());
        TCQJY_YSXKZ& p = *c.PermitRecord();
        p.Set(QStringLiteral("CQJY_YSXKZSN"), 500);
        p.Set(QStringLiteral("XMMC"), QStringLiteral("旧"));
        p.SetRecordState(TBasicDTO::stChanged);
        // The community is the one that the seeded link row of building 501 points to, so the
        // records agree with the stored data.
        p.GetCQJY_COMMUNITY().Set(QStringLiteral("ID"), host.demo().communityId);
        TCQJY_SPF* b = p.GetCQJY_SPFList().Add();
        b->Set(QStringLiteral("CQJY_SPFSN"), 501);
        b->Set(QStringLiteral("SPFDH"), QStringLiteral("B")); // what a change would write
        b->SetRecordState(static_cast<quint8>(k.buildingState));
        TCQJY_FWFHB* u = b->GetCQJY_FWFHBList().Add();
        u->Set(QStringLiteral("CQJY_FWFHSN"), 502);
        u->Set(QStringLiteral("FH"), QStringLiteral("102"));
        // Unit state 0 describes the extra unit and not this one: unit 502 is then passed as
        // loaded, and "109" is added as the new one.
        u->SetRecordState(static_cast<quint8>(k.unitState == 0 ? 3 : k.unitState));
        if (k.unitState == 0)
            addUnit(*b, "109");
        // Both accounts are always passed with their states, so a case about one of them also
        // shows that the other is left as it was.
        for (const int id : {520, 530}) {
            TCQJY_PRESALEACCOUNT* a = p.GetPRESALEACCOUNTList().Add();
            a->Set(QStringLiteral("ID"), id);
            a->SetRecordState(static_cast<quint8>(id == 520 ? k.accountState : k.otherAccountState));
        }
        ASSERT_TRUE(c.CommitPresell(p, QStringLiteral("申请"), true))
            << logLines(host).join(QLatin1Char('\n')).toStdString();
        // Reads the whole column instead of one value, because the accounts query returns two rows
        // and a deleted record returns none, which joins to the empty text the cases expect.
        for (const auto& [query, expected] : k.rows)
            EXPECT_EQ(host.column(query).join(QLatin1Char('\n')), expected) << query.toStdString();
    }
}
