#include "MainWindow.h"
#include "Session.h"
#include "TestHost.h"
#include "contracts/Form_ManagerHQF.h"
#include "contracts/Form_selectagent.h"
#include "controls/TSkinColorDBGrid.h"
#include "data/DemoData.h"
#include "data/TClientDataSet.h"
#include "dialogs/Form_AgencyBuildings.h"
#include "dialogs/Form_ApplyList.h"
#include "dialogs/Form_modifyhqf.h"
#include "login/TfrmLogin.h"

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
    TestHost host;
    DemoKeys keys;
    Session session;

    LoggedIn() {
        QString error;
        EXPECT_TRUE(DemoData::load(host.service(), "demo", kPassword, &keys, &error)) << error.toStdString();
        session.useService(&host.service());
        host.user().expectForm("frmLogin", [](QDialog& f) {
            auto& form = static_cast<TfrmLogin&>(f);
            form.ui().edtUserName->setText("demo");
            form.ui().edtPassword->setText(kPassword);
            form.ui().btnOK->click();
            return 2;
        });
        EXPECT_TRUE(session.login());
    }
};

// Makes the row whose `field` reads `value` current.
void choose(TSkinColorDBGrid* grid, const QString& field, const QString& value) {
    TClientDataSet& data = *grid->DataSet();
    for (int row = 0; row < data.RecordCount(); ++row) {
        grid->SetCurrentRow(row);
        if (data.FieldByName(field).AsString() == value)
            return;
    }
    ADD_FAILURE() << "no row " << value.toStdString();
}

} // namespace

TEST(AgencyCommission, TheDeveloperCommissionsOneOfItsBuildingsThroughTheContractsMenu) {
    LoggedIn app;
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
            EXPECT_FALSE(form.ui().lblfwzl->text().isEmpty());
            form.ui().cbAgentList->setCurrentIndex(0);
            form.ui().bt_ok->click();
            return 2;
        });
        list.ui().btnCommission->click();
        for (data.First(); !data.Eof(); data.Next())
            after << data.FieldByName("SPFDH").AsString() + "|" + data.FieldByName("WTZT").AsString();
        return 2;
    });
    app.session.shell().findChild<QAction*>("actSellAgent")->trigger();
    EXPECT_TRUE(before.contains("8栋|未委托"));
    EXPECT_TRUE(after.contains("8栋|已委托"));
    EXPECT_FALSE(before.join(",").contains("别家"));
    EXPECT_EQ(before.size(), app.host.count("select * from PLRM.CQJY_SPF where CQJY_KFSSN=" +
                                            QString::number(app.keys.developerSn)));
    EXPECT_EQ(app.host.value("select CQJY_AGENTSN || '|' || AGENT_OBJECTSN from PLRM.CQJY_AGENTSET"),
              QString::number(app.keys.agentSn) + "|" + QString::number(app.keys.issuedBuildingSn));
    (void)other;
}

TEST(RelocationRegister, TheDeveloperRegistersABuyerFromTheIssuedPermitInTheList) {
    LoggedIn app;
    app.host.user().expectForm("frmApplyList", [&](QDialog& d) {
        auto& list = static_cast<TfrmApplyList&>(d);
        choose(list.ui().grdApply, "XMMC", "示范花园三期");
        EXPECT_FALSE(list.ui().btnRelocation->isEnabled());
        choose(list.ui().grdApply, "XMMC", "示范花园八期");
        EXPECT_TRUE(list.ui().btnRelocation->isEnabled());
        app.host.user().expectForm("frmManagerHQF", [&](QDialog& f) {
            auto& form = static_cast<TfrmManagerHQF&>(f);
            EXPECT_EQ(form.HouseDataSet()->RecordCount(), 2);
            form.ui().DBGridFH->SetCurrentRow(1);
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
}
