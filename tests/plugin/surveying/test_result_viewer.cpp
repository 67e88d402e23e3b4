/*
 * Opens the survey result viewer over a test database and checks the buildings, units, grid
 * layouts, read-only detail dialogs and plans it shows. Viewer holds the controller under test,
 * set up for one project of the logged-in developer. A test registers a driver with expectForm and
 * then calls showModel, because the driver has to be waiting when the modal window opens; dialogs
 * opened from that window are registered inside its driver in the same way. Many expected values
 * are read straight from the tables, so the order of those queries has to agree with the order of
 * the grid rows.
 */
#include "CommitFaults.h"
#include "SurveyingFixture.h"
#include "controls/TInstantExposer.h"
#include "data/TdmBasicService.h"
#include "dialogs/Form_Addridgepoleinfor.h"
#include "dialogs/Form_dataSeparately2.h"
#include "plugins/TDllManager.h"
#include "register/Form_ViewFHT.h"
#include "surveying/Form_CHCGDETAIL.h"
#include "surveying/upcShowCHCGDETAIL.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

using namespace surveying;

namespace {

// Both texts serve as the controller's SurveyType and as the start of the grid layout file names,
// so changing one here also changes which files the layout test looks for.
const QString kPredicted = QStringLiteral("商品房预测");
const QString kMeasured = QStringLiteral("商品房实测");

// The demo developer logged in, the viewer over one of its delivered projects.
struct Viewer {
    // Leaves the controller ready for showModel. A test may still replace ChglSN before that call,
    // as the test of the project filter does.
    explicit Viewer(TestHost& h, const QString& type = kPredicted) : host(h) {
        host.loginDeveloper();
        host.bind(controller);
        controller.ChglSN = project(type);
        controller.SurveyType = type;
        controller.DllManager = host.context().DllManager;
    }
    // A type other than kPredicted falls through to the measured project, so a third type would
    // need its own branch here.
    QString project(const QString& type) const {
        return QString::number(type == kPredicted ? host.demo().commissionSn
                                                  : host.demo().measuredCommissionSn);
    }
    // The surveyed units of the project's first building, by key.
    QStringList units() const {
        // The lowest FCCH_SPFSN stands for the building in the first grid row, and the order by
        // CHILDID makes index n of this list the unit in row n of the house grid. Tests rely on
        // that when they update units.at(0) and then look at row 0. The query uses the
        // controller's current ChglSN, so changing that first changes the answer.
        return host.column("select l.CHILDID from PLRM.FCCH_CQJY_SPF_FWFHB l where l.PARENTID = (select "
                           "min(FCCH_SPFSN) from PLRM.FCCH_CQJY_SPF where FCCH_CHGLSN = " +
                           controller.ChglSN + ") order by l.CHILDID");
    }

    // Held by reference, so the host has to be declared before the Viewer and outlive it.
    TestHost& host;
    TpcShowCHCGDETAIL controller;
};

// The cast is unchecked. It holds because it is applied to the form handed to a driver registered
// for "frmCHCGDETAIL".
TfrmCHCGDETAIL& window(QDialog& form) {
    return static_cast<TfrmCHCGDETAIL&>(form);
}

// Reads one property from the exposer's records in row order, then cuts out a slice. A count of -1
// runs to the end, and mid() shortens a slice that reaches past the last row, so too few rows show
// up as a failed comparison and not as a crash.
QStringList shown(const TInstantExposer* exposer, const char* property, int first = 0, int count = -1) {
    QStringList out;
    for (int row = 0; row < exposer->Count(); ++row)
        out << exposer->Record(row)->AsString(QLatin1String(property));
    return out.mid(first, count);
}

QString png(TestHost& host, const QString& name) {
    const QString file = host.folder() + "/" + name + ".png";
    QImage image(80, 60, QImage::Format_RGB32);
    image.fill(Qt::green);
    // EXPECT and not ASSERT, because an ASSERT would need a function returning void. A second call
    // with the same name overwrites the first file.
    EXPECT_TRUE(image.save(file, "PNG"));
    return file;
}

// What the floor-plan viewer showed: the drawing library's widget, not its message.
ScriptedUser::FormDriver drawn(TestHost& host, const QString& caption) {
    // The driver runs after this function has returned, so the caption is copied into it. The host
    // is captured by reference and has to be alive until the form opens.
    return [&host, caption](QDialog& form) {
        EXPECT_EQ(form.windowTitle(), caption);
        const auto* viewer = form.findChild<QWidget*>("vqDwgViewer");
        EXPECT_TRUE(viewer && !qobject_cast<const QLabel*>(viewer)) << "the plan is drawn";
        // The library has to be loaded while the plan is on screen. The calling test checks the
        // other half, that it is unloaded once the form has closed.
        EXPECT_TRUE(host.context().DllManager->IsLoaded("DWG"));
        return 2;
    };
}

} // namespace

// Project 901 gets a commission, a project and a finished building of another developer, so an
// empty grid for it shows that the rows were held back and not that there were none. Key 990 is
// not inserted by this test at all.
TEST(SurveyingResultViewer, ShowsTheBuildingsOfItsProjectOnly) {
    struct Case {
        const char* what;
        QString key; // "demo", "measured" or a fixture's key
    };
    const Case cases[] = {{"the predicted project", "demo"},
                          {"the measured project", "measured"},
                          {"another developer's project", "901"},
                          {"no project", "990"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestHost host;
        Viewer v(host);
        const DemoKeys other = host.addOtherDeveloper();
        addCommission(host, 901, 1, other.sysUserSn, host.demo().surveyorIds.first());
        addProject(host, 901);
        host.exec("insert into PLRM.FCCH_CHGL_SPF (ID, FCCH_CHGLSN) values (9011, 901)");
        host.exec("insert into PLRM.FCCH_CHGL_SPF_SPFLIST (PARENTID, CHILDID) values (9011, 9012)");
        host.exec("insert into PLRM.FCCH_CQJY_SPF (FCCH_SPFSN, ZT, SPFDH, FCCH_CHGLSN) values (9012, '完成', "
                  "'别家1栋', 901)");
        // The table above can only name the demo projects, since their keys are known once the
        // host of this round exists. Fixture keys such as "901" are passed on as they are.
        const QString key = c.key == "demo"       ? v.project(kPredicted)
                            : c.key == "measured" ? v.project(kMeasured)
                                                  : c.key;
        v.controller.ChglSN = key;
        // For the developer's own projects the expected keys come from the table itself. For the
        // other two the list stays empty, which also switches the button checks below to disabled.
        const QStringList expected = c.key == "demo" || c.key == "measured"
                                         ? host.column("select FCCH_SPFSN from PLRM.FCCH_CQJY_SPF where "
                                                       "FCCH_CHGLSN = " +
                                                       key + " order by FCCH_SPFSN")
                                         : QStringList();
        host.user().expectForm("frmCHCGDETAIL", [&](QDialog& form) {
            EXPECT_EQ(form.windowTitle(), "测绘成果详细资料");
            const TfrmCHCGDETAIL& w = window(form);
            EXPECT_EQ(shown(w.exBuild(), "FCCH_SPFID"), expected);
            EXPECT_EQ(w.ui().btn_ModifyBuild->isEnabled(), !expected.isEmpty());
            EXPECT_EQ(w.ui().btn_ModifyHouse->isEnabled(), !expected.isEmpty());
            if (!expected.isEmpty()) {
                EXPECT_EQ(shown(w.exBuild(), "SPFDH"), QStringList({"1栋", "2栋"}));
                EXPECT_EQ(shown(w.exBuild(), "ZT"), QStringList({"完成", "完成"}));
                EXPECT_EQ(w.exHouse()->Count(), 12);
            }
            w.ui().btn_Close->click();
            return 0;
        });
        EXPECT_FALSE(v.controller.showModel());
    }
}

// A unit's full number is put together from prefix, display floor, number and postfix, with a
// floor of "0" left out. Prefix A, floor 0, number 01 and postfix 号 give "A01号", not "A001号";
// prefix A, floor 3 and number 02 give "A302". Units 2 and 3 keep their stored values and read
// "201" and "202".
TEST(SurveyingResultViewer, ReadsTheUnitsOfABuildingOnceAndNumbersThemWithoutAFloorZero) {
    TestHost host;
    Viewer v(host);
    const QStringList units = v.units();
    host.exec("update PLRM.FCCH_CQJY_FWFHB set FH_PREFIX = 'A', FH_POSTFIX = '号', DISPLAYLAYER = '0' where "
              "FCCH_FWFHSN = " +
              units.at(0));
    host.exec("update PLRM.FCCH_CQJY_FWFHB set FH_PREFIX = 'A', DISPLAYLAYER = '3' where FCCH_FWFHSN = " +
              units.at(1));
    host.user().expectForm("frmCHCGDETAIL", [&](QDialog& form) {
        const TfrmCHCGDETAIL& w = window(form);
        const QStringList firstUnits{"A01号", "A302", "201", "202"};
        EXPECT_EQ(shown(w.exHouse(), "FH_WHOLE", 0, 4), firstUnits);
        w.ui().GridBuild->SetCurrentRow(1);
        // CurSPF is compared with the exposer's own record, so selecting a row has to hand over
        // that very object and not another one with equal contents.
        EXPECT_EQ(v.controller.CurSPF, w.exBuild()->Record(1));
        EXPECT_EQ(shown(w.exHouse(), "FH_WHOLE", 0, 2), QStringList({"101", "102"}));
        // Gone from the database, the first building's units are still there when it comes back.
        host.exec("delete from PLRM.FCCH_CQJY_FWFHB");
        // With the table now empty, a second query would return no units. The four numbers and the
        // count of 12 can therefore only come from what was read when the window first showed this
        // building.
        w.ui().GridBuild->SetCurrentRow(0);
        EXPECT_EQ(shown(w.exHouse(), "FH_WHOLE", 0, 4), firstUnits);
        EXPECT_EQ(w.exHouse()->Count(), 12);
        w.ui().GridHouse->SetCurrentRow(2);
        EXPECT_EQ(v.controller.CurFWFHB, w.exHouse()->Record(2));
        return 2;
    });
    EXPECT_FALSE(v.controller.showModel());
}

// Only the building grid gets a layout file before the window opens. It must show the two columns
// of that file, while the house grid, without a file, must keep its seven built-in columns. One
// run thus covers both the loading and the fallback.
TEST(SurveyingResultViewer, GridLayoutsAreNamedByTheSurveyTypeLoadedWhenPresentAndSavedByTheEditors) {
    for (const QString& type : {kPredicted, kMeasured}) {
        SCOPED_TRACE(type.toStdString());
        TestHost host;
        Viewer v(host, type);
        const QString build = host.path("sys\\" + type + "测绘成果分栋资料");
        const QString house = host.path("sys\\" + type + "测绘成果分户资料");
        TSkinColorDBGrid scratch;
        scratch.SetColumns({{"SPFDH", "栋", 50}, {"FWZTS", "套数", 40}});
        // The file has to exist before showModel, and the caption check below means nothing
        // without it, hence the ASSERT.
        ASSERT_TRUE(scratch.SaveColumnsToFile(build + ".fmt"));
        host.user().expectForm("frmCHCGDETAIL", [&](QDialog& form) {
            const Ui::TfrmCHCGDETAIL& ui = window(form).ui();
            EXPECT_EQ(ui.GridBuild->FmtFileName(), build + ".fmt");
            EXPECT_EQ(ui.GridBuild->CdnFileName(), build + ".cdn");
            EXPECT_EQ(ui.GridHouse->FmtFileName(), house + ".fmt");
            EXPECT_EQ(ui.GridHouse->CdnFileName(), house + ".cdn");
            QStringList captions;
            for (const TGridColumn& column : ui.GridBuild->ShownColumns())
                captions << column.Caption;
            EXPECT_EQ(captions, QStringList({"栋", "套数"})) << "the layout file";
            captions.clear();
            for (const TGridColumn& column : ui.GridHouse->ShownColumns())
                captions << column.Caption;
            EXPECT_EQ(captions,
                      QStringList({"状态", "房号", "购买人", "建筑面积", "房价", "房屋类型", "户型结构"}))
                << "the window's own layout";

            // The editor is modal, so its driver has to be registered before trigger() opens it.
            // The same holds for the condition editor further down.
            host.user().expectForm("frmEditColumns", [](QDialog& editor) {
                editor.findChild<QPushButton*>("btnOK")->click();
                return 2;
            });
            ui.EditColHouse->trigger();
            host.user().expectForm("frmEditConditions", [](QDialog& editor) {
                editor.findChild<QPushButton*>("btnOK")->click();
                return 2;
            });
            ui.EditCdnBuild->trigger();
            EXPECT_TRUE(QFileInfo::exists(house + ".fmt"));
            EXPECT_TRUE(QFileInfo::exists(build + ".cdn"));
            return 2;
        });
        v.controller.showModel();
    }
}

// The survey type selects both the label texts and the set of areas. In each set the inner and
// shared areas add up to the building area: 75.25 + 14.25 = 89.5 for the predicted one and 75.31 +
// 14.31 = 89.62 for the measured one. Code 3 is expected to leave the restriction box blank.
TEST(SurveyingResultViewer, TheUnitViewShowsTheAreasOfTheSurveyTypeAndTheRestrictionReadOnly) {
    struct Case {
        QString type;
        int code; // SELF_OWN_FLAG
        QStringList labels;
        QStringList areas;
        QString item;
    };
    const QStringList predicted{"预测建筑面积：", "预测套内面积：", "预测分摊面积："};
    const QStringList measured{"建筑面积：", "套内面积：", "分摊面积："};
    const Case cases[] = {
        {kPredicted, 0, predicted, {"89.5", "75.25", "14.25"}, "无"},
        {kPredicted, 4, predicted, {"89.5", "75.25", "14.25"}, "限价房"},
        {kMeasured, 1, measured, {"89.62", "75.31", "14.31"}, "自留房"},
        {kMeasured, 2, measured, {"89.62", "75.31", "14.31"}, "回迁房"},
        {kMeasured, 3, measured, {"89.62", "75.31", "14.31"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toStdString() + " " + std::to_string(c.code));
        TestHost host;
        Viewer v(host, c.type);
        host.exec(QString("update PLRM.FCCH_CQJY_FWFHB set SELF_OWN_FLAG = %1 where FCCH_FWFHSN = %2")
                      .arg(c.code)
                      .arg(v.units().first()));
        // Taken after the flag has been updated, so that the test's own write is not counted as a
        // difference.
        const DatabaseSnapshot before(host);
        host.user().expectForm("frmCHCGDETAIL", [&](QDialog& form) {
            const Ui::TfrmCHCGDETAIL& ui = window(form).ui();
            host.user().expectForm("frmdataSeparately2", [&](QDialog& dialog) {
                const Ui::TfrmdataSeparately2& d = static_cast<TfrmdataSeparately2&>(dialog).ui();
                EXPECT_EQ(QStringList({d.lblJZMJ->text(), d.lblTNMJ->text(), d.lblFTMJ->text()}), c.labels);
                EXPECT_EQ(QStringList({d.JZMJ_FWFHBW->text(), d.TNMJ_FWFHBW->text(), d.FTMJ_FWFHBW->text()}),
                          c.areas);
                EXPECT_EQ(d.cbRestriction->currentText(), c.item);
                EXPECT_EQ(d.spnStartFloor->value(), 1);
                EXPECT_EQ(d.edtDisplayFloor->text(), "1");
                EXPECT_EQ(d.edtStartNumber->text(), "01");
                EXPECT_FALSE(d.edtCount->isVisible());
                EXPECT_FALSE(d.pnlEdit->isEnabled());
                // The dialog is reused for viewing: the edit panel is disabled and the OK button
                // becomes the close button. Clicking it must really hide the dialog, after which
                // the driver has nothing left to close and returns 0.
                EXPECT_EQ(d.btnOK->text(), "关闭");
                d.btnOK->click();
                EXPECT_FALSE(dialog.isVisible());
                return 0;
            });
            ui.btn_ModifyHouse->click();
            return 2;
        });
        v.controller.showModel();
        EXPECT_EQ(before.differences(DatabaseSnapshot(host)), "") << "nothing is written";
    }
}

TEST(SurveyingResultViewer, TheBuildingViewShowsTheBuildingReadOnly) {
    TestHost host;
    Viewer v(host);
    host.user().expectForm("frmCHCGDETAIL", [&](QDialog& form) {
        host.user().expectForm("frmAddridgepoleinfor", [&](QDialog& dialog) {
            const Ui::TfrmAddridgepoleinfor& d = static_cast<TfrmAddridgepoleinfor&>(dialog).ui();
            EXPECT_EQ(d.edtKFSName->text(), "示范房地产开发有限公司");
            EXPECT_EQ(d.SPFDHW->text(), "1栋");
            EXPECT_EQ(d.SPFCSW->text(), "6");
            EXPECT_TRUE(d.HAVE_DT_FLAGW->isChecked());
            // With Cancel hidden and OK relabelled, one button remains for leaving the dialog, so
            // it has to work although the edit panel is disabled.
            EXPECT_FALSE(d.btnCancel->isVisible());
            EXPECT_FALSE(d.pnlEdit->isEnabled());
            EXPECT_EQ(d.btnOK->text(), "关闭");
            d.btnOK->click();
            EXPECT_FALSE(dialog.isVisible());
            return 0;
        });
        window(form).ui().btn_ModifyBuild->click();
        return 2;
    });
    v.controller.showModel();
}

TEST(SurveyingResultViewer, ShowsAUnitsPlanOrDrawingOnlyWhenOneCameBack) {
    TestHost host;
    Viewer v(host);
    const QStringList units = v.units();
    // Floor plans are linked by the survey key FCCH_FWFHSN, attached drawings by the register key
    // CQJY_FWFHSN of the same unit. This translates the first into the second.
    const auto registerKey = [&](int unit) {
        return host.value("select CQJY_FWFHSN from PLRM.FCCH_CQJY_FWFHB where FCCH_FWFHSN = " +
                          units.at(unit));
    };
    // Unit 2 has a plan row without a blob, unit 3 one with an empty blob.
    host.exec("insert into PLRM.FCCH_CHGL_FHT (FCCH_FHTSN, FCCH_FWFHSN) values (952, " + units.at(2) + ")");
    host.exec("insert into PLRM.FCCH_CHGL_FHT (FCCH_FHTSN, FCCH_FWFHSN) values (953, " + units.at(3) + ")");
    const QString empty = host.folder() + "/empty.png";
    // The temporary QFile is destroyed at the end of the statement, which closes it and leaves a
    // file of zero bytes to upload.
    QFile(empty).open(QIODevice::WriteOnly);
    ASSERT_TRUE(host.service().UploadBlob("PLRM.FCCH_CHGL_FHT", "FHT", "FCCH_FHTSN", "953", empty));
    // Attached drawings: unit 0 with both blobs, unit 1 with the plan blob only.
    for (int unit : {0, 1}) {
        const QString key = QString::number(950 + unit);
        host.exec("insert into PLRM.FCCH_FHT (FCCH_FHTSN, ID) values (" + key + ", " + key + ")");
        host.exec("insert into PLRM.FCCH_FHT_FWFHB (FCCH_FHTSN, CQJY_FWFHSN) values (" + key + ", " +
                  registerKey(unit) + ")");
        ASSERT_TRUE(host.service().UploadBlob("PLRM.FCCH_FHT", "FHT", "FCCH_FHTSN", key, png(host, "fht")));
    }
    // Only drawing 950, of unit 0, gets an FT blob. Unit 1 has drawing 951 with FHT alone, and the
    // last case expects the message for it, so it is FT that decides whether an attached drawing
    // is shown.
    ASSERT_TRUE(host.service().UploadBlob("PLRM.FCCH_FHT", "FT", "FCCH_FHTSN", "950", png(host, "ft")));

    struct Case {
        const char* what;
        int unit;
        bool drawing;  // the attached drawing, else the floor plan
        bool leftOver; // a work file is there from before
        bool shown;    // else the message
    };
    // The cases share one open window and their order matters: the second asks for a unit without
    // a plan right after one was shown, so a work file or state carried over from the first would
    // show up as a wrong plan.
    const Case cases[] = {
        {"a unit with a plan", 0, false, false, true},
        {"then one without", 1, false, false, false},
        {"a work file left from before", 1, false, true, false},
        {"a plan row without a blob", 2, false, false, false},
        {"an empty blob", 3, false, true, false},
        {"an attached drawing", 0, true, false, true},
        {"an attached drawing whose FT is empty", 1, true, true, false},
    };
    const QString work = TFrmFHT::WorkFileName();
    host.user().expectForm("frmCHCGDETAIL", [&](QDialog& form) {
        const Ui::TfrmCHCGDETAIL& ui = window(form).ui();
        // The button is hidden in this window but still enabled, and click() works on a hidden
        // button, so the attached drawing can be tested all the same.
        EXPECT_FALSE(ui.btn_viewFT->isVisibleTo(&form));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Without this, a message from the case before could satisfy lastMessage() or spoil
            // the check that none was shown.
            host.user().clearMessages();
            if (c.leftOver) {
                // The inner block closes the file before the button is clicked, so the old
                // contents are on disk by then and the file is no longer held open.
                QFile left(work);
                EXPECT_TRUE(left.open(QIODevice::WriteOnly));
                left.write("an older plan");
            }
            ui.GridHouse->SetCurrentRow(c.unit);
            const QString caption = window(form).exHouse()->Record(c.unit)->AsString("FWZL_FWFHB");
            // A viewer is expected only when there is something to draw. In the other cases no
            // driver is registered, and the message has to be the whole response.
            if (c.shown)
                host.user().expectForm("FrmFHT", drawn(host, caption));
            (c.drawing ? ui.btn_viewFT : ui.btn_ViewFht)->click();
            if (c.shown) {
                EXPECT_TRUE(host.user().messages().empty());
            } else {
                const ScriptedUser::Message m = host.user().lastMessage();
                EXPECT_EQ(m.title, c.drawing ? "房屋附图" : "房屋分户图");
                EXPECT_EQ(m.text,
                          c.drawing ? "对不起，当前分户没有附图。" : "对不起，当前分户没有测绘分户图。");
                EXPECT_EQ(m.kind, "提示");
            }
            EXPECT_FALSE(host.context().DllManager->IsLoaded("DWG"));
            EXPECT_FALSE(QFileInfo::exists(work)) << "no work file stays behind";
        }
        return 2;
    });
    v.controller.showModel();
}
