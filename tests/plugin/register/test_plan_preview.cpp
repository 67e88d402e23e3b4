/*
 * Drives the unit plan preview and the plan viewer through a scripted user, checking what is
 * shown, what is said and what is left behind. Preview reads the demo commission's units and fills
 * an in-memory dataset, which the first test binds to the preview grid. Dialog handlers are queued
 * with expectForm before the click or call that opens the dialog, and their checks run while it is
 * open. The other two tests cover the viewer alone, over three ways of closing it, and the import
 * question with its modal result.
 */
#include "TestHost.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "plugins/TDllManager.h"
#include "register/Form_FHPreShow.h"
#include "register/Form_ViewFHT.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// The demo's surveyed units as an import previews them, and a row without a surveyed unit.
struct Preview {
    explicit Preview(TestHost& h) : host(h) {
        host.loginDeveloper();
        const QString project = QString::number(host.demo().commissionSn);
        units = host.column("select l.CHILDID from PLRM.FCCH_CQJY_SPF_FWFHB l, PLRM.FCCH_CQJY_SPF s where "
                            "l.PARENTID = s.FCCH_SPFSN and s.FCCH_CHGLSN = " +
                            project + " order by l.CHILDID");
        rows.AddFieldDef("FCCH_FWFHSN", TFieldType::ftString);
        rows.AddFieldDef("FH", TFieldType::ftString);
        rows.CreateDataSet();
        // Rows 0 to 2 carry the first three unit keys and row 3 an empty key, so a case's row
        // number also indexes units below 3. The demo must have at least three units, or the empty
        // row would move up.
        for (const QString& key : units.mid(0, 3) + QStringList{QString()}) {
            rows.Append();
            rows.FieldByName("FCCH_FWFHSN").SetAsString(key);
            rows.FieldByName("FH").SetAsString(key.isEmpty() ? "无测绘" : key);
            rows.Post();
        }
        rows.First();
    }
    TestHost& host;
    QStringList units;
    TClientDataSet rows;
};

} // namespace

TEST(PlanPreview, ShowsAUnitsPlanOnlyWhenItsRowBroughtOne) {
    TestHost host;
    Preview p(host);
    // The third unit has a plan row with an empty blob.
    host.exec("insert into PLRM.FCCH_CHGL_FHT (FCCH_FHTSN, FCCH_FWFHSN) values (950, " + p.units.at(2) + ")");
    const QString empty = host.folder() + "/empty.png";
    // The temporary QFile creates a file of zero bytes and closes it when the statement ends,
    // before the upload reads it.
    QFile(empty).open(QIODevice::WriteOnly);
    ASSERT_TRUE(host.service().UploadBlob("PLRM.FCCH_CHGL_FHT", "FHT", "FCCH_FHTSN", "950", empty));

    struct Case {
        const char* what;
        int row;
        bool leftOver; // a work file is there from before
        bool shown;    // else the message
    };
    // One form serves all cases, so their order counts: a unit without a plan follows directly on
    // a drawn one, and the last case returns to row 0 with an old work file in place.
    const Case cases[] = {
        {"a unit with a plan", 0, false, true},
        {"then one without", 1, false, false},
        {"a work file left from before", 1, true, false},
        {"an empty blob", 2, true, false},
        {"a row without a surveyed unit", 3, true, false},
        {"the plan again", 0, true, true},
    };
    TDllManager* dlls = host.context().DllManager;
    const QString work = TFrmFHT::WorkFileName();
    const auto scope = CreateForm(frmFHPreShow);
    frmFHPreShow->DllManager = dlls;
    frmFHPreShow->DataService = &host.service();
    frmFHPreShow->ui().grPreshow->SetDataSet(&p.rows);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a message from the case before would spoil the check that a drawn plan
        // brings none.
        host.user().clearMessages();
        // The file has content and the viewer's own work name, so a preview that merely looked for
        // a file would open it for a unit without a plan.
        if (c.leftOver) {
            QFile left(work);
            ASSERT_TRUE(left.open(QIODevice::WriteOnly));
            left.write("an older plan");
        }
        frmFHPreShow->ui().grPreshow->SetCurrentRow(c.row);
        if (c.shown) {
            host.user().expectForm("FrmFHT", [&](QDialog& form) {
                EXPECT_EQ(form.windowTitle(), "查看分户图");
                const auto* viewer = form.findChild<QWidget*>("vqDwgViewer");
                // A plain label under the viewer's name fails too; the null test comes first
                // because a missing child gives a null pointer.
                EXPECT_TRUE(viewer && !qobject_cast<const QLabel*>(viewer)) << "the demo's plan is drawn";
                EXPECT_TRUE(dlls->IsLoaded("DWG"));
                EXPECT_TRUE(QFileInfo(work).size() > 0);
                return 2;
            });
        }
        frmFHPreShow->ui().showFHT->trigger();
        if (c.shown) {
            EXPECT_TRUE(host.user().messages().empty());
        } else {
            const ScriptedUser::Message m = host.user().lastMessage();
            EXPECT_EQ(m.title, "房屋分户图");
            EXPECT_EQ(m.text, "对不起，当前分户没有测绘分户图。");
            EXPECT_EQ(m.kind, "提示");
        }
        // Both checks also cover the cases that end in the message: an old work file has to go
        // even when no viewer was opened.
        EXPECT_FALSE(dlls->IsLoaded("DWG")) << "closing frees the library";
        EXPECT_FALSE(QFileInfo::exists(work)) << "and removes the work file";
    }
}

// Host, library manager, work file and form are made anew for each way out, so the clean-up of one
// case cannot stand in for that of another.
TEST(PlanPreview, TheViewerRunsItsCloseStepOnEveryWayOut) {
    struct Case {
        const char* what;
        std::function<void(QDialog&)> close;
    };
    const Case cases[] = {
        {"Esc", [](QDialog& form) { form.reject(); }},
        {"the window button", [](QDialog& form) { form.close(); }},
        {"a result set in code", [](QDialog& form) { static_cast<TfrmBasic&>(form).SetModalResult(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestHost host;
        TDllManager dlls;
        const QString work = TFrmFHT::WorkFileName();
        QFile file(work);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Closed before the viewer runs, because on Windows an open handle could block the removal
        // of the file.
        file.close();
        const auto scope = CreateForm(FrmFHT);
        FrmFHT->DllManager = &dlls;
        FrmFHT->FHTFileName = work;
        // Stays false if the dialog never opens, so a handler that was not run fails the test as
        // well.
        bool closed = false;
        host.user().expectForm("FrmFHT", [&](QDialog& form) {
            EXPECT_EQ(form.windowTitle(), "分户图");
            EXPECT_TRUE(dlls.IsLoaded("DWG")) << "the library beside the program is found";
            c.close(form);
            closed = !form.isVisible();
            return 2;
        });
        FrmFHT->DoShowFHT();
        EXPECT_TRUE(closed);
        EXPECT_FALSE(dlls.IsLoaded("DWG"));
        EXPECT_FALSE(QFileInfo::exists(work));
    }
}

TEST(PlanPreview, ImportsOnlyWhenTheUserSaysYes) {
    struct Case {
        const char* what;
        QString confirmText; // empty: the form's own
        std::vector<bool> answers;
        bool cancel; // then the cancel button
        int result;
    };
    const Case cases[] = {
        {"yes", "", {true}, false, 1},
        {"no, then yes", "", {false, true}, false, 1},
        {"no, then cancel", "导入本栋12户？", {false}, true, 2},
        {"the caller's own question", "导入本栋12户？", {true}, false, 1},
        {"cancel at once", "", {}, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestHost host;
        const auto scope = CreateForm(frmFHPreShow);
        EXPECT_EQ(frmFHPreShow->ConfirmText, "请确定是否导入？");
        if (!c.confirmText.isEmpty())
            frmFHPreShow->ConfirmText = c.confirmText;
        host.user().expectForm("frmFHPreShow", [&](QDialog& form) {
            const Ui::TfrmFHPreShow& ui = static_cast<TfrmFHPreShow&>(form).ui();
            // For the answers no and yes, the first click leaves the form visible and the second
            // closes it. With no answers the loop is skipped and only cancel is clicked.
            for (bool yes : c.answers) {
                // The answer is queued first, because the question is asked and settled before
                // click() returns.
                host.user().answer(yes);
                ui.btn_commit->click();
                const ScriptedUser::Message m = host.user().lastMessage();
                EXPECT_EQ(m.title, "分户导入提示");
                EXPECT_EQ(m.text, c.confirmText.isEmpty() ? "请确定是否导入？" : c.confirmText);
                EXPECT_TRUE(m.question);
                EXPECT_EQ(form.isVisible(), !yes) << "no keeps the preview open";
            }
            if (c.cancel)
                ui.btn_cancel->click();
            EXPECT_FALSE(form.isVisible());
            // This 0 is not what ShowModal reports: the expected 1 or 2 comes from the button that
            // closed the form.
            return 0;
        });
        EXPECT_EQ(frmFHPreShow->ShowModal(), c.result);
    }
}
