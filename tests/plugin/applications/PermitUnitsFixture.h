/*
 * Sets up the permit wizard for tests of buildings and units and offers helpers that fill in its
 * unit dialog. Wizard logs the developer in, binds the controller and fills the record; run() then
 * opens the form, moves to the building page and hands it to the test's steps. Dialogs opened by
 * those steps must be queued beforehand, for example with queueSeries. The results are read from
 * the record, from DialogOutcome or from the recorded messages.
 */
#pragma once

#include "TestHost.h"
#include "applications/Form_PermitRegisterDev.h"
#include "applications/upcPresellApply.h"
#include "controls/TInstantExposer.h"
#include "data/TdmBasicService.h"
#include "dialogs/Form_Addridgepoleinfor.h"
#include "dialogs/Form_Addridgepoleinfor_Detail.h"
#include "dialogs/Form_dataSeparately2.h"
#include "register/CommunityStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <functional>
#include <gtest/gtest.h>

// The demo developer in the permit wizard on its building page, with the application's community
// set to 示范花园 and, when asked, its buildings and units as a loaded application holds them.
namespace permitunits {

inline const QString kHouseTitle = QStringLiteral("分户资料编辑提示");

struct Wizard {
    // With loaded left false the application has a community but no buildings; with true it also
    // gets the stored buildings and units.
    explicit Wizard(TestHost& h, bool loaded = false) : host(h) {
        host.loginDeveloper();
        host.bind(c);
        TCQJY_COMMUNITY& community = c.PermitRecord()->GetCQJY_COMMUNITY();
        community.Set("ID", host.demo().communityId);
        community.Set("COMMUNITYNAME", host.demo().communityName);
        community.GetCQJY_KFS().Set("KFSNAME", host.demo().enterpriseName);
        c.PermitRecord()->Set("XMZL", "示范路");
        c.PermitRecord()->Set("XMMC", "示范花园");
        if (!loaded)
            return;
        // The buildings are loaded into a separate community record and copied from there, so the
        // application's own community keeps just the values set above.
        TCQJY_COMMUNITY stored;
        stored.Set("ID", host.demo().communityId);
        CommunityStore store;
        store.BindDataService(&host.service());
        store.KFS = host.context().KFS;
        EXPECT_TRUE(store.LoadBuildings(stored)) << store.LastError().toStdString();
        for (TCQJY_SPF* b : stored.GetCQJY_SPFList().All()) {
            TCQJY_SPF* copy = c.PermitRecord()->GetCQJY_SPFList().Add();
            copy->Assign(*b);
            // Must follow Assign, which copies the state of the source too. Building and units
            // then count as loaded, so a later change by a test can be seen in the state.
            copy->SetRecordState(TBasicDTO::stLoaded);
            for (TCQJY_FWFHB* u : copy->GetCQJY_FWFHBList().All()) {
                u->SetRecordState(TBasicDTO::stLoaded);
                c.GetFhStatus(*u);
            }
        }
    }

    // Runs the wizard on its building page with `steps`, then closes it by the window.
    void run(const std::function<void(TfrmpermitregisterDev&)>& steps) {
        // The lambda may capture by reference because ShowPreSellForm below runs the form to its
        // end before this method returns.
        host.user().expectForm("frmpermitregisterDev", [&](QDialog& f) {
            auto& form = static_cast<TfrmpermitregisterDev&>(f);
            form.ui().Page->setCurrentIndex(1);
            // The page is switched first and the two lists are refreshed after it, so the steps
            // find them filled from the record as the constructor left it.
            c.RefreshBuild();
            c.RefreshHouse();
            steps(form);
            return 2;
        });
        c.ShowPreSellForm("申请");
    }

    // Looks the building up by its number and returns null if there is none. Buildings marked as
    // deleted are found as well, and with equal numbers the first one wins.
    TCQJY_SPF* building(const QString& number) {
        for (TCQJY_SPF* b : c.PermitRecord()->GetCQJY_SPFList().All()) {
            if (b->AsString("SPFDH") == number)
                return b;
        }
        return nullptr;
    }

    // Only a reference: the host has to outlive the wizard.
    TestHost& host;
    TpcPresellApply c;
};

// What the user types into the unit dialog for a series.
struct Series {
    // Numbers are kept as text so that a test can type something that is not a number. The
    // defaults describe a single unit on floor 1, starting from 01.
    QString startFloor = "1";
    QString display = "1";
    QString count = "1";
    QString start = "01";
    int direction = 0; // 1: one unit a floor, floors counting up
    QString restriction = "无";
    QString price = "5000";
    QString area = "90";
    // Left empty by default, as is the shared area, so these two edits stay blank unless a test
    // fills them.
    QString inner;
    QString shared;
};

struct DialogOutcome {
    bool closed = false;
    QString focus;
};

inline void typeSeries(const Ui::TfrmdataSeparately2& ui, const Series& s) {
    // Writes into the spin box's inner edit instead of calling setValue, because the value is text
    // and should arrive the way typing does.
    ui.spnStartFloor->findChild<QLineEdit*>()->setText(s.startFloor);
    ui.edtDisplayFloor->setText(s.display);
    ui.edtCount->setText(s.count);
    ui.edtStartNumber->setText(s.start);
    ui.cbDirection->setCurrentIndex(s.direction);
    ui.cbRestriction->setCurrentText(s.restriction);
    ui.SELL_AVG_PRICEW->setText(s.price);
    ui.JZMJ_FWFHBW->setText(s.area);
    ui.TNMJ_FWFHBW->setText(s.inner);
    ui.FTMJ_FWFHBW->setText(s.shared);
}

// Queues the unit dialog of a series: typed as `s`, OK pressed.
inline void queueSeries(TestHost& host, const Series& s, DialogOutcome* out = nullptr) {
    // Captures by value, since the dialog opens only after this function has returned. The series
    // is copied; of out only the pointer is, so the outcome must live until the dialog has run.
    host.user().expectForm("frmdataSeparately2", [=](QDialog& f) {
        auto& d = static_cast<TfrmdataSeparately2&>(f);
        typeSeries(d.ui(), s);
        d.ui().btnOK->click();
        if (out) {
            // Read directly after the click: an accepted input has closed the dialog by now, a
            // refused one leaves it open with the focus on the edit to correct.
            out->closed = !d.isVisible();
            out->focus = d.focusWidget() ? d.focusWidget()->objectName() : QString();
        }
        // Counts only if the dialog is still open, and then closes it as cancelled.
        return 2;
    });
}

inline QStringList values(const QList<TCQJY_FWFHB*>& units, const char* property) {
    QStringList out;
    for (const TCQJY_FWFHB* u : units)
        out << u->AsString(property);
    return out;
}

// Joins title and text as title|text, so a test can compare the whole course of messages in one
// step.
inline QStringList texts(const ScriptedUser& user) {
    QStringList out;
    for (const auto& m : user.messages())
        out << m.title + "|" + m.text;
    return out;
}

} // namespace permitunits

using namespace permitunits;
