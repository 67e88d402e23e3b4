#pragma once

#include "TestHost.h"
#include "controls/TInstantExposer.h"
#include "data/DbEngine.h"
#include "data/TdmBasicService.h"
#include "dialogs/Form_Addridgepoleinfor.h"
#include "dialogs/Form_ChooseCommunity.h"
#include "dialogs/Form_CommunityFound.h"
#include "dialogs/Form_PermitRegister.h"
#include "dialogs/Form_dataSeparately2.h"
#include "forms/PluginEntry.h"
#include "package/QuorlithPackage.h"
#include "register/CommunityStore.h"
#include "register/upcCommunity.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <functional>
#include <gtest/gtest.h>

// The demo developer with 示范花园 read as 楼盘资料 reads it, and the steps of a person in its
// detail form, shared by the register's tests.
namespace registerfixture {

inline const QString kLocation = QStringLiteral("示范区示范路1号示范花园");
inline const QString kHouseTitle = QStringLiteral("分户资料编辑提示");

// The demo developer logged in, with 示范花园 and its buildings and units read as 楼盘资料 reads them.
struct Register {
    explicit Register(TestHost& h) : host(h) {
        host.loginDeveloper();
        host.bind(controller);
        EXPECT_TRUE(controller.BindData(host.demo().communityId));
        CommunityStore store;
        store.BindDataService(&host.service());
        store.KFS = host.context().KFS;
        EXPECT_TRUE(store.LoadBuildings(*controller.Community())) << store.LastError().toStdString();
    }

    RecordList<TCQJY_SPF>& buildings() { return controller.Community()->GetCQJY_SPFList(); }
    TCQJY_SPF* building(const QString& number) {
        for (TCQJY_SPF* b : buildings().All()) {
            if (b->AsString("SPFDH") == number)
                return b;
        }
        return nullptr;
    }
    // A new, empty building 9栋, as the building dialog would add it.
    TCQJY_SPF* addEmptyBuilding() {
        TCQJY_SPF* b = buildings().Add();
        b->SetRecordState(TBasicDTO::stNew);
        b->Set("SPFDH", "9栋");
        b->Set("XMZL_SPF", kLocation);
        return b;
    }

    // Runs the detail form with `steps`, then presses its confirm or close button.
    bool detail(const std::function<void(Tfrmpermitregister&)>& steps, bool confirm = true) {
        host.user().expectForm("frmpermitregister", [&](QDialog& f) {
            auto& form = static_cast<Tfrmpermitregister&>(f);
            EXPECT_EQ(form.windowTitle(), "编辑楼盘资料");
            EXPECT_EQ(form.ui().Page->currentIndex(), 1);
            steps(form);
            (confirm ? form.ui().btn_Confirm : form.ui().btn_Close)->click();
            return 2;
        });
        return controller.ShowDetailForm();
    }

    TestHost& host;
    TpcCommunity controller;
};

inline void select(Tfrmpermitregister& form, TCQJY_SPF* building) {
    ASSERT_TRUE(form.exBuild()->GotoObject(building));
}

inline void select(Tfrmpermitregister& form, TCQJY_FWFHB* unit) {
    ASSERT_TRUE(form.exHouse()->GotoObject(unit));
}

// What the user types into the unit dialog for a batch.
struct Batch {
    int startFloor = 1;
    QString display = "1";
    QString count = "1";
    QString start = "01";
    int direction = 0; // 1: floor by floor, the number kept
    QString restriction = "无";
    QString area = "90";
    QString inner;
    QString shared;
    QString prefix;
    QString postfix;
};

// Queues the unit dialog of an add: typed as `b`, OK pressed. `closed` tells whether it closed.
inline void queueBatch(TestHost& host, const Batch& b, bool* closed = nullptr, QString* focused = nullptr) {
    host.user().expectForm("frmdataSeparately2", [=](QDialog& f) {
        auto& d = static_cast<TfrmdataSeparately2&>(f);
        const auto& ui = d.ui();
        ui.spnStartFloor->setValue(b.startFloor);
        ui.edtDisplayFloor->setText(b.display);
        ui.edtCount->setText(b.count);
        ui.edtStartNumber->setText(b.start);
        ui.cbDirection->setCurrentIndex(b.direction);
        ui.cbRestriction->setCurrentText(b.restriction);
        ui.JZMJ_FWFHBW->setText(b.area);
        ui.TNMJ_FWFHBW->setText(b.inner);
        ui.FTMJ_FWFHBW->setText(b.shared);
        ui.FH_PREFIXW->setText(b.prefix);
        ui.FH_POSTFIXW->setCurrentText(b.postfix);
        ui.btnOK->click();
        if (closed)
            *closed = !d.isVisible();
        if (focused)
            *focused = d.focusWidget() ? d.focusWidget()->objectName() : QString();
        return 2;
    });
}

inline QStringList values(const QList<TCQJY_FWFHB*>& units, const char* property) {
    QStringList out;
    for (const TCQJY_FWFHB* u : units)
        out << u->AsString(property);
    return out;
}

inline QList<TCQJY_FWFHB*> newUnits(TCQJY_SPF* building) {
    QList<TCQJY_FWFHB*> out;
    for (TCQJY_FWFHB* u : building->GetCQJY_FWFHBList().All()) {
        if (u->RecordState() == TBasicDTO::stNew)
            out << u;
    }
    return out;
}

inline QStringList texts(const ScriptedUser& user) {
    QStringList out;
    for (const auto& m : user.messages())
        out << m.title + "|" + m.text;
    return out;
}

inline QStringList registerRows(TestHost& host) {
    QStringList rows;
    for (const char* table : {"PLRM.CQJY_COMMUNITY", "PLRM.CQJY_COMMUNITY_SPF", "PLRM.CQJY_SPF",
                              "PLRM.CQJY_SPF_FWFHB", "PLRM.CQJY_FWFHB"})
        rows << QString::fromUtf8(table) + ":" + QString::number(host.count(QString::fromUtf8(table))) + ":" +
                    host.column(QStringLiteral("select * from %1").arg(QString::fromUtf8(table))).join(",");
    return rows;
}

struct Store {
    explicit Store(TestHost& host) {
        store.BindDataService(&host.service());
        store.KFS = host.context().KFS;
    }
    CommunityStore store;
};

} // namespace registerfixture

using namespace registerfixture;
