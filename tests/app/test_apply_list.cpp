/*
 * Tests the application list window in its two uses, presale permits and first registrations, each
 * opened by its own menu action. The helpers walk the grid row by row, because the submit and
 * delete buttons show the state for the current row, and turn each row into one string to compare.
 * Drawn-up applications have status -6; submitting moves them to -5, after which both buttons are
 * off. The tests follow that path through the materials dialog and then check the tables and the
 * log. The last two open the material images, before and after a submission.
 */
#include "MainWindow.h"
#include "Session.h"
#include "TestHost.h"
#include "controls/TInstantExposer.h"
#include "controls/TSkinColorDBGrid.h"
#include "data/DemoData.h"
#include "data/TClientDataSet.h"
#include "dialogs/Form_ApplyList.h"
#include "dialogs/Form_Scan.h"
#include "dialogs/Form_dataadd.h"
#include "login/TfrmLogin.h"
#include "materials/Form_CommitBwcl.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

const QString kPassword = "demo pass";

// The demo as quorlith-admin loads it, and its developer logged in to the shell.
struct LoggedIn {
    TestHost host;
    DemoKeys keys;
    Session session;

    // Loads first, since the login needs the account that the demo brings. Failures here are
    // recorded but do not stop the test.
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

    // Registers the handler, then triggers the menu action. drive runs while the dialog is open
    // and has finished when openList returns, so the callers' checks of the tables can follow
    // directly.
    void openList(const std::function<void(TfrmApplyList&)>& drive) {
        host.user().expectForm("frmApplyList", [&](QDialog& d) {
            drive(static_cast<TfrmApplyList&>(d));
            return 2;
        });
        session.shell().findChild<QAction*>("actPresellApplyList")->trigger();
    }
};

// Each row shown: "name|status|commit|delete" with the buttons' state once the row is current.
QStringList shown(TfrmApplyList& form) {
    QStringList rows;
    TClientDataSet& data = *form.ui().grdApply->DataSet();
    for (int row = 0; row < data.RecordCount(); ++row) {
        // Must come before the buttons are read, whose state belongs to the current row. The walk
        // leaves the last row current, so a test that goes on to click has to choose again.
        form.ui().grdApply->SetCurrentRow(row);
        rows << data.FieldByName("XMMC").AsString() + "|" + data.FieldByName("ZX_FLAG_YSXKZ").AsString() +
                    "|" + (form.ui().btnCommit->isEnabled() ? "提交" : "-") + "|" +
                    (form.ui().btnDelete->isEnabled() ? "删除" : "-");
    }
    return rows;
}

// Selects the row the buttons will act on. The first row with the name wins; without one the
// failure is recorded and the last row stays current.
void choose(TfrmApplyList& form, const QString& name) {
    TClientDataSet& data = *form.ui().grdApply->DataSet();
    for (int row = 0; row < data.RecordCount(); ++row) {
        form.ui().grdApply->SetCurrentRow(row);
        if (data.FieldByName("XMMC").AsString() == name)
            return;
    }
    ADD_FAILURE() << "no row " << name.toStdString();
}

} // namespace

TEST(PermitApplicationList, ShowsTheDevelopersOwnPermitApplicationsAndActsOnDrawnUpOnesOnly) {
    LoggedIn app;
    const DemoKeys other = app.host.addOtherDeveloper();
    const QString kfs = QString::number(app.keys.developerSn);
    // The arguments are pasted in as SQL text: only the name is quoted, so "null" becomes a real
    // NULL. The key serves both CQJY_YSXKZSN and ID.
    auto permit = [&](const QString& key, const QString& name, const QString& status, const QString& spot,
                      const QString& developer) {
        app.host.exec("insert into PLRM.CQJY_YSXKZ (CQJY_YSXKZSN, ID, XF_FLAG_YSXKZ, XMMC, ZX_FLAG_YSXKZ, "
                      "CQJY_KFSSN) values (" +
                      key + ", " + key + ", " + spot + ", '" + name + "', " + status + ", " + developer +
                      ")");
    };
    permit("301", "示范花园已发证", "1", "0", kfs);
    // A NULL flag must count like 0. In SQL a comparison of NULL with 1 is never true, not even
    // <>, so a plain filter would lose this row.
    permit("302", "示范花园已提交", "-5", "null", kfs);
    permit("303", "示范花园现售", "-6", "1", kfs);
    // Status and flag would let this one in; its developer has to keep it out.
    permit("304", "别家申请", "-6", "0", QString::number(other.developerSn));
    app.openList([&](TfrmApplyList& form) {
        EXPECT_EQ(form.windowTitle(), "预售许可证申请");
        // The demo brings three permits and 301 to 303 belong to the same developer, which makes
        // six; 303 is left out for its spot flag, 304 for its developer. Five remain.
        EXPECT_EQ(form.ui().lblCount->text(), "合计5条");
        // The order is part of the check. Of the five, just the two with status -6 offer the
        // buttons; -5 and 1 offer neither.
        EXPECT_EQ(shown(form),
                  (QStringList{"示范花园已提交|-5|-|-", "示范花园已发证|1|-|-", "示范花园八期|1|-|-",
                               "示范花园三期|-6|提交|删除", "示范花园四期|-6|提交|删除"}));
    });
}

TEST(PermitApplicationList, TheDemoDeveloperSubmitsOneApplicationAndDeletesTheOther) {
    LoggedIn app;
    app.openList([&](TfrmApplyList& form) {
        choose(form, "示范花园三期");
        app.host.user().expectForm("frmCommitBwcl", [&](QDialog& d) {
            auto& materials = static_cast<TfrmCommitBwcl&>(d);
            EXPECT_EQ(materials.DisplayName, "示范花园三期");
            app.host.user().answer(true);
            materials.ui().btnNext->click();
            return 2;
        });
        form.ui().btnCommit->click();
        EXPECT_EQ(app.host.user().lastMessage().text, "预售申请已成功提交！");

        // The row is chosen anew because the submission has reloaded the list.
        choose(form, "示范花园四期");
        app.host.user().answer(true);
        form.ui().btnDelete->click();
        EXPECT_EQ(app.host.user().lastMessage().text, "预售申请已成功删除！");
        // One comparison shows both effects: 四期 is gone, and 三期 went from -6 to -5, which takes
        // its buttons away.
        EXPECT_EQ(shown(form), (QStringList{"示范花园八期|1|-|-", "示范花园三期|-5|-|-"}))
            << "the list is read again";
    });
    EXPECT_EQ(app.host.value("select ZX_FLAG_YSXKZ from PLRM.CQJY_YSXKZ where XMMC = '示范花园三期'"), "-5");
    EXPECT_EQ(app.host.count("select * from PLRM.CQJY_YSXKZ where XMMC = '示范花园四期'"), 0);
    // Deleting the application removes its building 4栋 as well; the count of 3 shows that the
    // other buildings were left alone.
    EXPECT_EQ(app.host.count("select * from PLRM.CQJY_SPF where SPFDH = '4栋'"), 0);
    EXPECT_EQ(app.host.count("select * from PLRM.CQJY_SPF where SPFDH in ('1栋', '2栋', '3栋')"), 3);
    // Ordered by Id, so the submission has to be logged before the deletion, and an extra entry
    // would fail the check too.
    EXPECT_EQ(app.host.column("select EntityType || ' ' || Logs from PLRM.UM_Log order by Id"),
              (QStringList{"PRESELL 成功提交了项目名称为\"示范花园三期\"的预售许可申请。",
                           "PRESELL 成功删除了项目名称为\"示范花园四期\"的预售许可申请。"}));
}

namespace {

// Each registration shown: "location|status|commit|delete" with the buttons' state once current.
QStringList shownRegistrations(TfrmApplyList& form) {
    QStringList rows;
    TClientDataSet& data = *form.ui().grdApply->DataSet();
    for (int row = 0; row < data.RecordCount(); ++row) {
        form.ui().grdApply->SetCurrentRow(row);
        rows << data.FieldByName("XMZL_SPFQQ").AsString() + "|" +
                    data.FieldByName("ZX_FLAG_SPFQQ").AsString() + "|" +
                    (form.ui().btnCommit->isEnabled() ? "提交" : "-") + "|" +
                    (form.ui().btnDelete->isEnabled() ? "删除" : "-");
    }
    return rows;
}

void chooseRegistration(TfrmApplyList& form, const QString& location) {
    TClientDataSet& data = *form.ui().grdApply->DataSet();
    for (int row = 0; row < data.RecordCount(); ++row) {
        form.ui().grdApply->SetCurrentRow(row);
        if (data.FieldByName("XMZL_SPFQQ").AsString() == location)
            return;
    }
    ADD_FAILURE() << "no row " << location.toStdString();
}

// The form name is frmApplyList here too; what it lists is decided by the action that opens it.
void openRegistrations(LoggedIn& app, const std::function<void(TfrmApplyList&)>& drive) {
    app.host.user().expectForm("frmApplyList", [&](QDialog& d) {
        drive(static_cast<TfrmApplyList&>(d));
        return 2;
    });
    app.session.shell().findChild<QAction*>("actFirstRegApplyList")->trigger();
}

// The full texts the demo stores, compared exactly. Index 0 of the registration keys belongs to
// kFifth and index 1 to kSixth.
const QString kFifth = "示范区示范路1号示范花园5栋";
const QString kSixth = "示范区示范路1号示范花园6栋";

} // namespace

TEST(RegistrationApplicationList, ListsTheDevelopersOwnRegistrationsAndStartsANewOne) {
    LoggedIn app;
    const QString kfs = QString::number(app.keys.developerSn);
    app.host.exec(
        "insert into PLRM.CQDJ_SPFQQ (CQDJ_SPFQQSN, XMZL_SPFQQ, ZX_FLAG_SPFQQ, CQJY_KFSSN) values (-41, "
        "'示范花园1栋', -5, " +
        kfs + ")");
    // REQUEST_DATE lives in this second table, so the list has to bring the two together for the
    // date check below.
    app.host.exec(
        "insert into PLRM.CQDJ_SPFQQ_REQUEST (CQDJ_SPFQQSN, REQUEST_DATE, REQUEST_STATUS) values (-41, "
        "to_date('2026-12-01', 'yyyy-mm-dd'), 1)");
    // Drawn up like the demo's two, so it would show both buttons; its developer 999 has to keep
    // it out.
    app.host.exec(
        "insert into PLRM.CQDJ_SPFQQ (CQDJ_SPFQQSN, XMZL_SPFQQ, ZX_FLAG_SPFQQ, CQJY_KFSSN) values (-42, "
        "'别家的楼', -6, 999)");
    openRegistrations(app, [&](TfrmApplyList& form) {
        EXPECT_EQ(form.windowTitle(), "商品房初始登记申请");
        EXPECT_EQ(shownRegistrations(form),
                  (QStringList{kSixth + "|-6|提交|删除", kFifth + "|-6|提交|删除", "示范花园1栋|-5|-|-"}))
            << "submission and deletion for drawn-up registrations only";
        TClientDataSet& data = *form.ui().grdApply->DataSet();
        // shownRegistrations() left the last row current, which is registration -41, the one given
        // a request.
        EXPECT_EQ(data.FieldByName("REQUEST_DATE").AsString(), "2026-12-01");
        // A new one starts with the choice of the kind of housing.
        EXPECT_TRUE(form.ui().btnNew->isVisibleTo(&form));
        app.host.user().expectForm("frmSelectQQType", [](QDialog&) { return 2; });
        form.ui().btnNew->click();
    });
    EXPECT_EQ(app.host.user().formsShown().back(), "frmSelectQQType");
}

TEST(RegistrationApplicationList, TheDemoDeveloperSubmitsOneRegistrationAndDeletesTheOther) {
    LoggedIn app;
    const QString sixth = QString::number(app.keys.registrationBuildingSn[1]);
    openRegistrations(app, [&](TfrmApplyList& form) {
        chooseRegistration(form, kFifth);
        app.host.user().expectForm("frmCommitBwcl", [&](QDialog& d) {
            auto& materials = static_cast<TfrmCommitBwcl&>(d);
            EXPECT_EQ(materials.windowTitle(), "提交商品房初始登记申请");
            EXPECT_EQ(materials.DisplayName, kFifth);
            app.host.user().answer(true);
            materials.ui().btnNext->click();
            return 2;
        });
        form.ui().btnCommit->click();
        EXPECT_EQ(app.host.user().lastMessage().text, "恭喜您，初始登记申请资料已成功提交！");

        chooseRegistration(form, kSixth);
        app.host.user().answer(true);
        form.ui().btnDelete->click();
        EXPECT_EQ(app.host.user().lastMessage().text, "初始登记申请资料已成功删除！");
        EXPECT_EQ(shownRegistrations(form), QStringList{kFifth + "|-5|-|-"}) << "the list is read again";
    });
    EXPECT_EQ(app.host.value("select ZX_FLAG_SPFQQ from PLRM.CQDJ_SPFQQ where CQDJ_SPFQQSN = " +
                             app.keys.registrationApplicationSn[0]),
              "-5");
    // Deletion has to clear the flag on the building and on its units. distinct folds the units
    // into one row, so a single 0 means that no unit kept another value.
    EXPECT_EQ(app.host.value("select QQ_FLAG from PLRM.CQJY_SPF where CQJY_SPFSN = " + sixth), "0");
    EXPECT_EQ(
        app.host.column("select distinct QQ_FLAG_FWFHB from PLRM.CQJY_FWFHB where CQJY_SPFSN = " + sixth),
        QStringList{"0"})
        << "the deleted application's units are free again";
    // The filter leaves the log entries of this one type, and among them the test expects the
    // deletion alone.
    EXPECT_EQ(
        app.host.column("select EntityType || ' ' || Logs from PLRM.UM_Log where EntityType = 'CQDJ_SPFQQ'"),
        QStringList{"CQDJ_SPFQQ 成功删除了房屋坐落为:" + kSixth + "的初始登记申请资料。"});
}

namespace {

// The material names of the scan window's grid, "name|state".
QStringList scanRows(const Tfrmscan& scan) {
    QStringList rows;
    for (int i = 0; i < scan.exBwcl()->Count(); ++i)
        rows << scan.exBwcl()->Record(i)->AsString("BWCLMC") + "|" +
                    scan.exBwcl()->Record(i)->AsString("ScanState");
    return rows;
}

// -1 means the material is not there; the test relies on it to confirm a deletion.
int scanRow(const Tfrmscan& scan, const QString& name) {
    for (int i = 0; i < scan.exBwcl()->Count(); ++i) {
        if (scan.exBwcl()->Record(i)->AsString("BWCLMC") == name)
            return i;
    }
    return -1;
}

// "page|pages" of the window's page labels.
QString pageLabels(const Tfrmscan& scan) {
    return scan.ui().lblPageNo->text() + "|" + scan.ui().lblPageCount->text();
}

} // namespace

TEST(PermitApplicationList, TheDemoDeveloperWorksOnTheMaterialImagesOfAnApplication) {
    LoggedIn app;
    app.openList([&](TfrmApplyList& form) {
        choose(form, "示范花园三期");
        // Inside a lambda ASSERT_TRUE returns from the lambda only; the test body after openList
        // still runs.
        ASSERT_TRUE(form.ui().btnImages->isEnabled());
        app.host.user().expectForm("frmscan", [&](QDialog& d) {
            auto& scan = static_cast<Tfrmscan&>(d);
            EXPECT_EQ(scan.exBwcl()->Count(), 11) << "the catalogue of a permit application";
            EXPECT_EQ(scanRows(scan).value(0), "商品房预售许可申请表|增加");
            EXPECT_EQ(scan.ui().lblCount->text(), "计11份");
            EXPECT_EQ(pageLabels(scan), "0|0");

            app.host.user().expectForm("frmdataadd", [](QDialog& f) {
                auto& dlg = static_cast<Tfrmdataadd&>(f);
                dlg.ui().edtName->setText("补充说明");
                dlg.ui().spnJS->setValue(1);
                dlg.ui().spnYS->setValue(2);
                dlg.ui().btnSave->click();
                return 2;
            });
            scan.ui().btnAdd->click();
            // Rows are found by name because adding and deleting can shift their positions.
            scan.ui().gdBwcl->SetCurrentRow(scanRow(scan, "营业执照副本"));
            scan.ui().btnDelete->click();
            EXPECT_EQ(scanRow(scan, "营业执照副本"), -1);
            EXPECT_EQ(scan.ui().lblCount->text(), "计12份");

            scan.ui().gdBwcl->SetCurrentRow(scanRow(scan, "补充说明"));
            // The new material opens at page 1 of 2, the 2 being the number entered in spnYS.
            EXPECT_EQ(pageLabels(scan), "1|2");
            EXPECT_EQ(scan.ui().cbBwcl->currentText(), "补充说明");
            // Choosing in the combo box has to move the window as well: the first material has no
            // pages, so the labels drop back to 0|0.
            scan.ui().cbBwcl->setCurrentIndex(0);
            EXPECT_EQ(pageLabels(scan), "0|0");
            scan.ui().btnClose->click();
            return 2;
        });
        form.ui().btnImages->click();
    });
    const std::vector<QString> shownForms = app.host.user().formsShown();
    // Only the last three are compared, as the login form came earlier. Forms appear in the order
    // of opening, the nested ones after the list.
    EXPECT_EQ(std::vector<QString>(shownForms.end() - 3, shownForms.end()),
              (std::vector<QString>{"frmApplyList", "frmscan", "frmdataadd"}));
    EXPECT_EQ(app.host.count("PLRM.BWCL"), 0) << "nothing is stored before the commit";
}

TEST(RegistrationApplicationList, TheMaterialImagesOfASubmittedRegistrationShowItsStoredMaterials) {
    LoggedIn app;
    openRegistrations(app, [&](TfrmApplyList& form) {
        chooseRegistration(form, kFifth);
        app.host.user().expectForm("frmCommitBwcl", [&](QDialog& d) {
            app.host.user().answer(true);
            static_cast<TfrmCommitBwcl&>(d).ui().btnNext->click();
            return 2;
        });
        form.ui().btnCommit->click();
        const QStringList stored = app.host.column(
            "select BWCLMC from PLRM.BWCL_WEB where REQUESTTYPE = 'TASSUREDRIGHT' and REQUESTSN = " +
            app.keys.registrationApplicationSn[0]);
        // Two empty lists would also be equal, so the comparison below needs this first.
        ASSERT_FALSE(stored.isEmpty());
        chooseRegistration(form, kFifth);
        app.host.user().expectForm("frmscan", [&](QDialog& d) {
            auto& scan = static_cast<Tfrmscan&>(d);
            QStringList names;
            for (const QString& row : scanRows(scan)) {
                // Stored materials show 原有, where the catalogue of an application not yet
                // submitted shows 增加.
                EXPECT_TRUE(row.endsWith("|原有")) << row.toStdString();
                names << row.section('|', 0, 0);
            }
            // The query has no order by, so both sides are sorted and only the names count.
            names.sort();
            QStringList expected = stored;
            expected.sort();
            EXPECT_EQ(names, expected);
            return 2;
        });
        form.ui().btnImages->click();
    });
}
