/*
 * Drives the commissioning of a building to an agency and the registering of a relocation buyer
 * through the shell's menu actions, then checks the dialogs and the tables behind them. A dialog
 * is answered by a handler given to expectForm before the action or click that opens it. A dialog
 * opened from another one gets its handler inside the outer handler, so the code nests as the
 * windows do. Each test starts from its own LoggedIn.
 */
#include "MainWindow.h"
#include "Session.h"
#include "TestHost.h"
#include "contracts/Form_ManagerHQF.h"
#include "contracts/Form_Memorandum.h"
#include "contracts/Form_selectagent.h"
#include "controls/TSkinColorDBGrid.h"
#include "data/DemoData.h"
#include "data/TClientDataSet.h"
#include "data/UserAccounts.h"
#include "dialogs/Form_AgencyBuildings.h"
#include "dialogs/Form_ApplyList.h"
#include "dialogs/Form_ContractList.h"
#include "dialogs/Form_modifyhqf.h"
#include "forms/RecordBinding.h"
#include "login/TfrmLogin.h"
#include "transfer/Form_ChooseHouse_2.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

const QString kPassword = "demo pass";

// The demo as quorlith-admin loads it, its developer logged in to the shell.
struct LoggedIn {
    // host comes first so that it outlives session, which is given a pointer to its service:
    // members are destroyed in reverse order.
    TestHost host;
    DemoKeys keys;
    Session session;

    // The data must be loaded before logIn, which needs the account. gtest's ASSERT macros cannot
    // be used in a constructor, so a failed load is only recorded and the login is still tried.
    LoggedIn() {
        QString error;
        EXPECT_TRUE(DemoData::load(host.service(), "demo", kPassword, &keys, &error)) << error.toStdString();
        logIn(session, "demo");
    }

    // Takes the session as a parameter so that a second user can log in on the same host, as the
    // agency does in the last test. The handler is set before login(), which opens the form.
    void logIn(Session& into, const QString& user) {
        into.useService(&host.service());
        host.user().expectForm("frmLogin", [user](QDialog& f) {
            auto& form = static_cast<TfrmLogin&>(f);
            form.ui().edtUserName->setText(user);
            form.ui().edtPassword->setText(kPassword);
            form.ui().btnOK->click();
            return 2;
        });
        EXPECT_TRUE(into.login());
    }
};

// Makes the row whose `field` reads `value` current.
void choose(TSkinColorDBGrid* grid, const QString& field, const QString& value) {
    TClientDataSet& data = *grid->DataSet();
    // Making a row current in the grid also moves the dataset, so FieldByName reads that row. The
    // first match wins; with none, the failure is recorded, the last row stays current and the
    // test runs on.
    for (int row = 0; row < data.RecordCount(); ++row) {
        grid->SetCurrentRow(row);
        if (data.FieldByName(field).AsString() == value)
            return;
    }
    ADD_FAILURE() << "no row " << value.toStdString();
}

// Walks the dataset's own cursor and leaves it at the end, so a row must be chosen after this
// call, not before.
QStringList values(TClientDataSet& data, const QString& field) {
    QStringList list;
    for (data.First(); !data.Eof(); data.Next())
        list << data.FieldByName(field).AsString();
    return list;
}

QString text(QDialog& f, const char* name) {
    return RecordBinding::controlText(RecordBinding::findControl(&f, name));
}

} // namespace

TEST(AgencyCommission, TheDeveloperCommissionsOneOfItsBuildingsThroughTheContractsMenu) {
    LoggedIn app;
    // A second developer gives the ownership checks below something to keep out.
    const DemoKeys other = app.host.addOtherDeveloper();
    QStringList before, after;
    app.host.user().expectForm("frmAgencyBuildings", [&](QDialog& d) {
        auto& list = static_cast<TfrmAgencyBuildings&>(d);
        TClientDataSet& data = *list.ui().grdBuilding->DataSet();
        for (data.First(); !data.Eof(); data.Next())
            before << data.FieldByName("SPFDH").AsString() + "|" + data.FieldByName("WTZT").AsString();
        choose(list.ui().grdBuilding, "SPFDH", "8栋");
        app.host.user().expectForm("frmselectAgent", [&](QDialog& f) {
            auto& form = static_cast<TfrmselectAgent&>(f);
            EXPECT_EQ(form.ui().lblDH->text(), "8栋");
            EXPECT_EQ(form.ui().lblfwzl->text(),
                      app.host.value("select XMZL_SPF from PLRM.CQJY_SPF where CQJY_SPFSN=" +
                                     QString::number(app.keys.issuedBuildingSn)));
            // Without this, two empty strings would satisfy the comparison above.
            EXPECT_FALSE(form.ui().lblfwzl->text().isEmpty());
            form.ui().cbAgentList->setCurrentIndex(0);
            form.ui().bt_ok->click();
            return 2;
        });
        list.ui().btnCommission->click();
        // The same dataset is read again after the click, so the new state has to show without
        // reopening the list.
        for (data.First(); !data.Eof(); data.Next())
            after << data.FieldByName("SPFDH").AsString() + "|" + data.FieldByName("WTZT").AsString();
        return 2;
    });
    app.session.shell().findChild<QAction*>("actSellAgent")->trigger();
    EXPECT_TRUE(before.contains("8栋|未委托"));
    EXPECT_TRUE(after.contains("8栋|已委托"));
    EXPECT_FALSE(before.join(",").contains("别家"));
    // The size catches the developer's own buildings going missing; the check above it only
    // catches foreign ones.
    EXPECT_EQ(before.size(), app.host.count("select * from PLRM.CQJY_SPF where CQJY_KFSSN=" +
                                            QString::number(app.keys.developerSn)));
    EXPECT_EQ(app.host.value("select CQJY_AGENTSN || '|' || AGENT_OBJECTSN from PLRM.CQJY_AGENTSET"),
              QString::number(app.keys.agentSn) + "|" + QString::number(app.keys.issuedBuildingSn));
    (void)other;
}

// Registered in the relocation register, the buyer then fills and locks the buyer of a new sale
// contract of that unit, drafted from the contract register's 新建.
TEST(RelocationRegister, TheDeveloperRegistersABuyerWhomANewSaleContractOfTheUnitTakes) {
    LoggedIn app;
    app.host.user().expectForm("frmApplyList", [&](QDialog& d) {
        auto& list = static_cast<TfrmApplyList&>(d);
        // btnRelocation follows the current row, so both outcomes are tried in one opening: off
        // for 三期, on for 八期.
        choose(list.ui().grdApply, "XMMC", "示范花园三期");
        EXPECT_FALSE(list.ui().btnRelocation->isEnabled());
        choose(list.ui().grdApply, "XMMC", "示范花园八期");
        EXPECT_TRUE(list.ui().btnRelocation->isEnabled());
        app.host.user().expectForm("frmManagerHQF", [&](QDialog& f) {
            auto& form = static_cast<TfrmManagerHQF&>(f);
            EXPECT_EQ(form.HouseDataSet()->RecordCount(), 2);
            // Row 1 is the second unit, the one relocationUnitSn.value(1) names in the queries
            // below.
            form.ui().DBGridFH->SetCurrentRow(1);
            // Must be in place before the clicks on btn_Lock and btn_UnLock, during which the
            // editor opens.
            app.host.user().expectForm("frmModifyHQF", [](QDialog& e) {
                auto& editor = static_cast<TfrmModifyHQF&>(e);
                editor.ui().edtName->setText("回迁户李四");
                editor.ui().edtSFZHM->setText("110101199001010011");
                editor.ui().btnOK->click();
                return 2;
            });
            form.ui().btn_Lock->click();
            form.ui().btn_UnLock->click();
            return 2;
        });
        list.ui().btnRelocation->click();
        return 2;
    });
    app.session.shell().findChild<QAction*>("actPresellApplyList")->trigger();
    EXPECT_EQ(app.host.user().lastMessage().text, "提交成功！");
    EXPECT_EQ(app.host.value("select GFR_HQF || '|' || SFZHM from PLRM.CQDJ_HQF where CQJY_FWFHSN=" +
                             QString::number(app.keys.relocationUnitSn.value(1))),
              "回迁户李四|110101199001010011");

    const QString unit = QString::number(app.keys.relocationUnitSn.value(1));
    app.host.user().expectForm("frmContractList", [&](QDialog& d) {
        const auto& list = static_cast<TfrmContractList&>(d).ui();
        // The starting count: one contract is added below, so the label must read 3 at the end.
        EXPECT_EQ(list.lblCount->text(), "合计2条");
        app.host.user().expectForm("frmChooseHouse2", [&](QDialog& f) {
            auto& form = static_cast<TfrmChooseHouse2&>(f);
            EXPECT_EQ(form.windowTitle(), "选择商品房,拟定合同");
            // The chooser goes from community to building to unit, and each btnNext works on the
            // row made current just before it.
            choose(form.ui().gdMain, "ID", app.keys.communityId);
            form.ui().btnNext->click();
            choose(form.ui().gdBuilding, "CQJY_SPFSN", QString::number(app.keys.issuedBuildingSn));
            form.ui().btnNext->click();
            choose(form.ui().gdHouse, "CQJY_FWFHSN", unit);
            form.ui().btnNext->click();
            return 2;
        });
        app.host.user().answer(true);
        app.host.user().expectForm("frmmemorandum", [&](QDialog& f) {
            const auto& m = static_cast<Tfrmmemorandum&>(f).ui();
            EXPECT_EQ(m.buyW->text(), "回迁户李四");
            // Being filled is not enough: the name and number from the register must also be
            // closed to editing.
            EXPECT_FALSE(m.buyW->isEnabled());
            EXPECT_EQ(text(f, "buy_PaperNoW"), "110101199001010011");
            EXPECT_FALSE(RecordBinding::findControl(&f, "buy_PaperNoW")->isEnabled());
            // Stands in for the form's save: the register shows the new contract once it closes.
            app.host.exec(
                "insert into PLRM.CQJY_YSHT (CONTRACTSN, CQJY_KFSSN, BUY, VALID_FLAG) values (9001, " +
                QString::number(app.keys.developerSn) + ", '回迁户李四', -1)");
            app.host.exec("insert into PLRM.CQJY_YSHT_FWFHB (CONTRACTSN, CQJY_FWFHSN) values (9001, " + unit +
                          ")");
            return 2;
        });
        // Leaves the first tab beforehand; otherwise the check that btnNew returns to tab 0 would
        // pass without anything having happened.
        list.pcLists->setCurrentIndex(1);
        EXPECT_TRUE(list.btnNew->isEnabled());
        list.btnNew->click();
        EXPECT_EQ(list.pcLists->currentIndex(), 0);
        EXPECT_EQ(list.lblCount->text(), "合计3条");
        return 2;
    });
    app.session.shell().findChild<QAction*>("actContractList")->trigger();
}

// Commissioned twice, a building has two assignments; the agency, drafting, finds it once.
TEST(AgencyCommission, AnAgencyFindsABuildingCommissionedTwiceOnceWhenDrafting) {
    LoggedIn app;
    const QString building = QString::number(app.keys.issuedBuildingSn);
    const QString assignments =
        "select * from PLRM.CQJY_AGENTSET where CQJY_AGENTSN=" + QString::number(app.keys.agentSn) +
        " and AGENT_OBJECTSN=" + building;
    // Counted first so that assignments already in the demo do not matter: only the difference of
    // 2 is checked.
    const int before = app.host.count(assignments);
    for (int i = 0; i < 2; ++i) {
        app.host.user().expectForm("frmAgencyBuildings", [&](QDialog& d) {
            auto& list = static_cast<TfrmAgencyBuildings&>(d);
            choose(list.ui().grdBuilding, "CQJY_SPFSN", building);
            app.host.user().expectForm("frmselectAgent", [](QDialog& f) {
                auto& form = static_cast<TfrmselectAgent&>(f);
                form.ui().cbAgentList->setCurrentIndex(0);
                form.ui().bt_ok->click();
                return 2;
            });
            list.ui().btnCommission->click();
            return 2;
        });
        app.session.shell().findChild<QAction*>("actSellAgent")->trigger();
    }
    // Stops here if the building was not commissioned twice, since the rest would then prove
    // nothing about duplicates.
    ASSERT_EQ(app.host.count(assignments), before + 2);

    UserAccounts accounts(app.host.service());
    // The enterprise id ties the new account to the demo's agency, the one commissioned above.
    ASSERT_TRUE(accounts.createUser("agency", kPassword, app.keys.agencyEnterpriseId));
    Session agency;
    app.logIn(agency, "agency");
    QStringList communities, buildings;
    app.host.user().expectForm("frmChooseHouse2", [&](QDialog& f) {
        auto& form = static_cast<TfrmChooseHouse2&>(f);
        communities = values(*form.Communities(), "ID");
        choose(form.ui().gdMain, "ID", app.keys.communityId);
        form.ui().btnNext->click();
        buildings = values(*form.Building(), "CQJY_SPFSN");
        return 2;
    });
    agency.shell().findChild<QAction*>("actDraftSaleContract")->trigger();
    EXPECT_EQ(communities, QStringList{app.keys.communityId});
    // Comparing whole lists fails on a repeat as well as on a miss: one row per assignment would
    // give the building twice.
    EXPECT_EQ(buildings, QStringList{building});
}
