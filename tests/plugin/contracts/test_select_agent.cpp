/*
 * Runs the agency commission of a building end to end: a test opens the choice through
 * AgencyEntries::CommissionBuilding, acts on the form in a callback, and afterwards reads
 * PLRM.CQJY_AGENTSET and PLRM.CQJY_SPF with SQL. The callback runs while the form is up, so widget
 * checks belong inside it and database checks after the call. Each Agencies holds its own
 * TestHost, which keeps the rows of one case out of the next.
 */
#include "TestHost.h"
#include "contracts/AgencyEntries.h"
#include "contracts/Form_selectagent.h"
#include "data/DbEngine.h"
#include "data/TdmBasicService.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The demo developer with one more agency, inactive, that must never be offered.
struct Agencies {
    TestHost host;
    QString building; // 示范花园's first building
    QString agent;    // the demo's active agency

    Agencies() {
        host.loginDeveloper();
        building = QString::number(host.demo().buildingSn.value(0));
        agent = QString::number(host.demo().agentSn);
        // Gives the expected count of 1 in the first test its meaning: without this row, a list
        // that ignored VALID_FLAG would pass too.
        host.exec(
            "insert into PLRM.CQJY_AGENT (AGENTSN, AGENTNAME, VALID_FLAG) values (-900, '停业代理公司', 0)");
    }

    // Opens the agency choice for `key`; `drive` acts on the form and returns how it closes when
    // the form stays open. The modal result of the choice.
    int commission(const QString& key, const std::function<int(TfrmselectAgent&)>& drive) {
        int result = 0;
        // Must be registered before the entry call below, which opens the form. The cast is
        // unchecked, so the form name has to belong to a TfrmselectAgent.
        host.user().expectForm("frmselectAgent",
                               [&](QDialog& d) { return drive(static_cast<TfrmselectAgent&>(d)); });
        result = AgencyEntries::CommissionBuilding(host.context(), key, "1栋", "示范区示范花园1栋") ? 1 : 2;
        return result;
    }

    // One text per row: agency|object type|object key|agency type|sign of the row's own key.
    // Taking only the sign lets a test demand a positive key without knowing its number.
    QStringList assignments() {
        return host.column(
            "select CQJY_AGENTSN || '|' || AGENT_OBJECT_TYPE || '|' || AGENT_OBJECTSN || '|' || "
            "AGENT_TYPE || '|' || sign(CQJY_AGENTSETSN) from PLRM.CQJY_AGENTSET order by "
            "CQJY_AGENTSETSN");
    }
    // nvl makes a NULL flag read as "0", so a building without a commission compares equal either
    // way. The key goes into the SQL as it is and must be a number.
    QString flag(const QString& key) {
        return host.value("select nvl(SELLAGENT_FLAG, 0) from PLRM.CQJY_SPF where CQJY_SPFSN=" + key);
    }
};

} // namespace

TEST(AgencyChoice, OffersTheActiveAgenciesAndShowsTheBuilding) {
    Agencies a;
    a.commission(a.building, [&](TfrmselectAgent& form) {
        EXPECT_EQ(form.windowTitle(), "选择销售代理公司");
        EXPECT_EQ(form.ui().lblDH->text(), "1栋");
        EXPECT_EQ(form.ui().lblfwzl->text(), "示范区示范花园1栋");
        EXPECT_FALSE(form.ui().lblwtdate->text().isEmpty());
        EXPECT_EQ(form.ui().cbAgentList->count(), 1);
        // Nothing is preselected, which is why OK can be pressed without a choice, the first case
        // of the next test.
        EXPECT_EQ(form.ui().cbAgentList->currentIndex(), -1);
        EXPECT_EQ(form.AgentSNList(), QStringList{a.agent});
        return 2;
    });
    EXPECT_TRUE(a.assignments().isEmpty());
}

TEST(AgencyChoice, OkStoresTheCommissionOrTellsWhyNot) {
    struct Case {
        const char* what;
        bool choose;
        QString key; // empty: the demo's building
        // 0 where no statement is to fail; 1 hits the update and 2 the assignment, so the cases
        // also fix the order of the two.
        int failStatement;
        bool busy;
        bool stored;
        QString told; // the message, "" for none
    };
    const Case cases[] = {
        {"no agency chosen", false, "", 0, false, false, ""},
        {"a commission", true, "", 0, false, true, ""},
        {"the update fails", true, "", 1, false, false, "对不起，提交失败，请稍后再试。"},
        {"the assignment fails", true, "", 2, false, false, "对不起，提交失败，请稍后再试。"},
        {"the engine is busy", true, "", 0, true, false, "对不起，服务器忙，请稍后再试。"},
        {"a key that is no number", true, "1 or 1=1", 0, false, false,
         "对不起，该楼栋的编号有误，不能委托。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Agencies a;
        const QString key = c.key.isEmpty() ? a.building : c.key;
        FaultPlan& faults = a.host.service().engine().faults();
        bool stayedOpen = false;
        const int result = a.commission(key, [&](TfrmselectAgent& form) {
            if (c.choose)
                form.ui().cbAgentList->setCurrentIndex(0);
            // Set only now that the form is open, so the statements that fill the list are neither
            // hit nor counted.
            faults.failStatement = c.failStatement;
            faults.busy = c.busy;
            form.ui().bt_ok->click();
            // Cleared before the callback ends, so the queries that check the outcome run without
            // faults.
            faults = FaultPlan();
            stayedOpen = form.isVisible();
            return 2;
        });
        EXPECT_EQ(result, c.stored ? 1 : 2);
        EXPECT_EQ(stayedOpen, !c.stored);
        // Reads the demo's building even when another key was passed, so the case "1 or 1=1" also
        // shows that this building kept its flag.
        EXPECT_EQ(a.flag(a.building), c.stored ? "1" : "0");
        EXPECT_EQ(a.assignments(),
                  c.stored ? QStringList{a.agent + "|PLRM.CQJY_SPF|" + a.building + "|1|1"} : QStringList{});
        if (c.told.isEmpty()) {
            EXPECT_TRUE(a.host.user().messages().empty());
        } else {
            ASSERT_EQ(a.host.user().messages().size(), 1u);
            EXPECT_EQ(a.host.user().lastMessage().title, "委托销售");
            EXPECT_EQ(a.host.user().lastMessage().text, c.told);
        }
    }
}

TEST(AgencyChoice, ANegativeBuildingKeyAndASecondCommissionAreStoredAsNumbers) {
    Agencies a;
    a.host.exec("insert into PLRM.CQJY_SPF (CQJY_SPFSN, SPFDH, CQJY_KFSSN) values (-77, '附楼', " +
                QString::number(a.host.demo().developerSn) + ")");
    // A building already commissioned is not refused: the second pass adds another assignment,
    // hence two equal texts below, while the flag stays 1.
    for (int time = 0; time < 2; ++time) {
        EXPECT_EQ(a.commission("-77",
                               [](TfrmselectAgent& form) {
                                   form.ui().cbAgentList->setCurrentIndex(0);
                                   form.ui().bt_ok->click();
                                   return 2;
                               }),
                  1);
    }
    EXPECT_EQ(a.flag("-77"), "1");
    EXPECT_EQ(a.assignments(),
              (QStringList{a.agent + "|PLRM.CQJY_SPF|-77|1|1", a.agent + "|PLRM.CQJY_SPF|-77|1|1"}));
}
