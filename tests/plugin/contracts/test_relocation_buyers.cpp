/*
 * Tests the register of relocation units and their buyers, from the list shown to the rows stored.
 * Edits go through the buyer editor and at first change just the form's data set, where the HQFZT
 * column marks a row as STORE, UPDATE or ADD; the submit button then writes the marked rows as one
 * batch. Register supplies a host with demo data, opens the form with a driver and reads the buyer
 * table back, so a test can compare what is shown with what is stored.
 */
#include "TestHost.h"
#include "contracts/AgencyEntries.h"
#include "contracts/Form_ManagerHQF.h"
#include "controls/TSkinColorDBGrid.h"
#include "data/DbEngine.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "dialogs/Form_modifyhqf.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The demo's issued permit, whose building has two relocation units: the first with a registered
// buyer, the second without.
struct Register {
    // The host belongs to the object, so each Register starts from freshly built demo data. Tests
    // that loop over cases therefore create it inside the loop.
    TestHost host;
    QString permit;
    QString withBuyer, withoutBuyer;

    Register() {
        host.loginDeveloper();
        host.addDemoApplications();
        permit = QString::number(host.demo().issuedPermitSn);
        withBuyer = QString::number(host.demo().relocationUnitSn.value(0));
        withoutBuyer = QString::number(host.demo().relocationUnitSn.value(1));
    }

    // Opens the register; `drive` acts on it and returns how it closes when it stays open.
    bool open(const std::function<int(TfrmManagerHQF&)>& drive, const QString& key = QString()) {
        // The driver is queued first because ManageRelocation runs the form before it returns. An
        // empty key stands for the demo permit. The tests get true after a successful submit and
        // false when there was nothing to send.
        host.user().expectForm("frmManagerHQF",
                               [&](QDialog& d) { return drive(static_cast<TfrmManagerHQF&>(d)); });
        return AgencyEntries::ManageRelocation(host.context(), key.isEmpty() ? permit : key);
    }

    // The buyers stored, "unit|name|id".
    QStringList stored() {
        // Null joins as empty text in Oracle, so a buyer without an id number reads "unit|name|".
        // Sorting by unit gives the lists a fixed order to compare.
        return host.column("select CQJY_FWFHSN || '|' || GFR_HQF || '|' || SFZHM from PLRM.CQDJ_HQF order by "
                           "CQJY_FWFHSN");
    }
};

// Edits the unit at `row` through the buyer editor: with `confirm` the texts are typed and OK
// pressed, else the editor is cancelled.
void edit(TestHost& host, TfrmManagerHQF& form, int row, const QString& name, const QString& id,
          bool confirm = true) {
    // Rows count from 0 here, while SetRecNo on the data set counts from 1. The editor is queued
    // before the click that opens it. When it refuses the texts it stays open, and the 2 returned
    // by the driver closes it.
    form.ui().DBGridFH->SetCurrentRow(row);
    host.user().expectForm("frmModifyHQF", [&](QDialog& d) {
        auto& editor = static_cast<TfrmModifyHQF&>(d);
        if (!confirm)
            return 2;
        editor.ui().edtName->setText(name);
        editor.ui().edtSFZHM->setText(id);
        editor.ui().btnOK->click();
        return 2;
    });
    form.ui().btn_Lock->click();
}

// Each row shown: "name|id|state".
QStringList rows(TfrmManagerHQF& form) {
    QStringList shown;
    TClientDataSet& data = *form.HouseDataSet();
    // The walk moves the cursor of the form's own data set, so the record number is kept and
    // restored; otherwise reading the rows would change which one is selected. The state is
    // trimmed because an unmarked row holds blanks there.
    const int current = data.RecNo();
    for (data.First(); !data.Eof(); data.Next())
        shown << data.FieldByName("GFR_HQF").AsString() + "|" + data.FieldByName("SFZHM").AsString() + "|" +
                     data.FieldByName("HQFZT").AsString().trimmed();
    data.SetRecNo(current);
    return shown;
}

const QString kZhang = "回迁户张三|110101198001010019";

} // namespace

TEST(RelocationBuyers, ListsThePermitsRelocationUnitsWithTheirBuyers) {
    Register r;
    r.open([&](TfrmManagerHQF& form) {
        EXPECT_EQ(form.windowTitle(), "回迁房管理");
        EXPECT_EQ(form.UnitView(), "PLRM.RW4_CQJY_ALLSPFFHDATA");
        EXPECT_EQ(rows(form), (QStringList{kZhang + "|STORE", "||"}));
        // Read without trimming: the row without a buyer carries eleven blanks as its state, not
        // an empty text.
        form.HouseDataSet()->SetRecNo(2);
        EXPECT_EQ(form.HouseDataSet()->FieldByName("HQFZT").AsString(), QString(11, ' '));
        return 2;
    });
    EXPECT_TRUE(r.host.user().messages().empty());
}

// The mark tells the later submit whether to insert or update. A row without a buyer record
// becomes ADD and stays ADD on further edits, since it is still not in the table; a STORE row
// becomes UPDATE. Nothing is submitted, so the stored rows must equal those read before.
TEST(RelocationBuyers, EditsMarkTheRowsInMemoryOnly) {
    struct Case {
        const char* what;
        std::function<void(TestHost&, TfrmManagerHQF&)> edits;
        QStringList shown;
    };
    const Case cases[] = {
        {"a blank row becomes ADD",
         [](TestHost& h, TfrmManagerHQF& f) { edit(h, f, 1, "李四", ""); },
         {kZhang + "|STORE", "李四||ADD"}},
        {"a stored row becomes UPDATE",
         [](TestHost& h, TfrmManagerHQF& f) { edit(h, f, 0, "张三丰", "110101198001010019"); },
         {"张三丰|110101198001010019|UPDATE", "||"}},
        {"a second edit keeps the state and the last values",
         [](TestHost& h, TfrmManagerHQF& f) {
             edit(h, f, 1, "李四", "");
             edit(h, f, 1, "王五", "11010119900101001X");
             edit(h, f, 0, "张三丰", "");
             edit(h, f, 0, "张三", "");
         },
         {"张三||UPDATE", "王五|11010119900101001X|ADD"}},
        {"cancel changes nothing",
         [](TestHost& h, TfrmManagerHQF& f) { edit(h, f, 0, "", "", false); },
         {kZhang + "|STORE", "||"}},
        {"confirming unchanged texts still marks the row",
         [](TestHost& h, TfrmManagerHQF& f) { edit(h, f, 0, "回迁户张三", "110101198001010019"); },
         {kZhang + "|UPDATE", "||"}},
        {"the editor trims both texts",
         [](TestHost& h, TfrmManagerHQF& f) { edit(h, f, 1, "  李四 ", " 110101199001010011 "); },
         {kZhang + "|STORE", "李四|110101199001010011|ADD"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Register r;
        const QStringList before = r.stored();
        r.open([&](TfrmManagerHQF& form) {
            c.edits(r.host, form);
            EXPECT_EQ(rows(form), c.shown);
            return 2;
        });
        EXPECT_EQ(r.stored(), before);
    }
}

// A name of blanks counts as missing. The third number has 18 characters but ends in Y, so the
// length alone does not make it valid; an X at the end is accepted elsewhere. A refused edit must
// leave the row unmarked.
TEST(RelocationBuyers, TheEditorRefusesAMissingNameAndAMalformedIdNumber) {
    const struct {
        QString name, id, told;
    } cases[] = {
        {"  ", "", "请输入购房人姓名！"},
        {"李四", "12345", "身份证号码格式不正确，请输入15位或18位号码！"},
        {"李四", "11010119900101001Y", "身份证号码格式不正确，请输入15位或18位号码！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        Register r;
        r.open([&](TfrmManagerHQF& form) {
            edit(r.host, form, 1, c.name, c.id);
            EXPECT_EQ(r.host.user().lastMessage().text, c.told);
            EXPECT_EQ(rows(form).value(1), "||");
            return 2;
        });
    }
}

TEST(RelocationBuyers, ABuyerRowWithoutANameIsUpdatedNotInsertedAgain) {
    Register r;
    // Puts in a buyer row that has nothing but its unit number. The state has to follow from the
    // row being there and not from its name, or the submit would insert a second row for the unit.
    r.host.exec("insert into PLRM.CQDJ_HQF (CQJY_FWFHSN) values (" + r.withoutBuyer + ")");
    EXPECT_TRUE(r.open([&](TfrmManagerHQF& form) {
        EXPECT_EQ(rows(form).value(1), "||STORE");
        edit(r.host, form, 1, "李四", "");
        EXPECT_EQ(rows(form).value(1), "李四||UPDATE");
        form.ui().btn_UnLock->click();
        return 2;
    }));
    EXPECT_EQ(r.host.user().lastMessage().text, "提交成功！");
    EXPECT_EQ(r.stored(), (QStringList{r.withBuyer + "|" + kZhang, r.withoutBuyer + "|李四|"}));
}

// Both names contain an apostrophe, which has to reach the table unchanged. One row is an update
// and the other an insert, sent by the same click.
TEST(RelocationBuyers, SubmitStoresEveryMarkedRowAsTyped) {
    Register r;
    EXPECT_TRUE(r.open([&](TfrmManagerHQF& form) {
        edit(r.host, form, 0, "O'Neil", "110101198001010019");
        edit(r.host, form, 1, "李'四", "");
        form.ui().btn_UnLock->click();
        return 2;
    }));
    ASSERT_EQ(r.host.user().messages().size(), 1u);
    EXPECT_EQ(r.host.user().lastMessage().title, "提示");
    EXPECT_EQ(r.host.user().lastMessage().kind, "提示");
    EXPECT_EQ(r.host.user().lastMessage().text, "提交成功！");
    EXPECT_EQ(r.stored(),
              (QStringList{r.withBuyer + "|O'Neil|110101198001010019", r.withoutBuyer + "|李'四|"}));
}

// Covers the demo permit with untouched rows and a key whose list has no units. In both the form
// stays open after the click, so it is the driver that closes it and open() gives false.
TEST(RelocationBuyers, SubmitWithoutAChangeSendsNothing) {
    for (const bool unchanged : {true, false}) {
        Register r;
        // Without relocation units, or with them unchanged.
        const QString key =
            unchanged ? QString() : QString::number(r.host.demo().buildingSn.value(0) + 990000);
        EXPECT_FALSE(r.open(
            [&](TfrmManagerHQF& form) {
                form.ui().btn_UnLock->click();
                EXPECT_TRUE(form.isVisible());
                return 2;
            },
            key));
        EXPECT_EQ(r.host.user().lastMessage().text, "未做任务变动，不需提交！");
        EXPECT_EQ(r.stored(), QStringList{r.withBuyer + "|" + kZhang});
    }
}

TEST(RelocationBuyers, AFailedBatchStoresNothingAndTheSameChangesCanBeSentAgain) {
    Register r;
    // A reference to the engine's own plan, so assigning an empty FaultPlan below switches the
    // fault off in the engine.
    FaultPlan& faults = r.host.service().engine().faults();
    EXPECT_TRUE(r.open([&](TfrmManagerHQF& form) {
        edit(r.host, form, 0, "张三丰", "");
        edit(r.host, form, 1, "李四", "");
        // Two rows are marked, and a failure at 2 must also undo what came before it: the table
        // still shows the old buyer. The marks stay as they were, which lets the second click send
        // the same changes again.
        faults.failStatement = 2;
        form.ui().btn_UnLock->click();
        faults = FaultPlan();
        EXPECT_EQ(r.host.user().lastMessage().text, "提交失败！");
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(rows(form), (QStringList{"张三丰||UPDATE", "李四||ADD"}));
        EXPECT_EQ(r.stored(), QStringList{r.withBuyer + "|" + kZhang});
        form.ui().btn_UnLock->click();
        return 2;
    }));
    EXPECT_EQ(r.host.user().lastMessage().text, "提交成功！");
    EXPECT_EQ(r.stored(), (QStringList{r.withBuyer + "|张三丰|", r.withoutBuyer + "|李四|"}));
}

TEST(RelocationBuyers, ThePermitsSourceChoosesTheUnitView) {
    const struct {
        const char* source; // null: no permit row
        QString view;
        QStringList shown;
    } cases[] = {
        {"DEVSPF", "PLRM.RW4_DEV_ALLSPFFHDATA", {"||"}},
        {"HISSPF", "PLRM.RW4_CQJY_ALLSPFFHDATA", {kZhang + "|STORE", "||"}},
        {nullptr, "PLRM.RW4_CQJY_ALLSPFFHDATA", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source ? c.source : "no permit row");
        Register r;
        QString key = r.permit;
        // One relocation unit among the permit's developer copies.
        r.host.exec("insert into PLRM.DEV_FWFHB (CQJY_FWFHSN, FH, SELF_OWN_FLAG) values (-501, '901', 2)");
        // Links permit, building -500 and unit -501. These rows exist in every case, so the cases
        // that read the other view also show that the developer unit does not slip into their
        // list.
        r.host.exec("insert into PLRM.DEV_SPF_FWFHB (PARENTID, CHILDID) values (-500, -501)");
        r.host.exec("insert into PLRM.CQJY_YSXKZ_DEVSPF (PARENTID, CHILDID) values (" + r.permit + ", -500)");
        // The last case leaves the permit alone and asks for a key without a permit row. The form
        // then falls back to the CQJY view and opens an active but empty list, with no message.
        if (c.source)
            r.host.exec(QString("update PLRM.CQJY_YSXKZ set SOURCESPF='%1' where CQJY_YSXKZSN=%2")
                            .arg(c.source, r.permit));
        else
            key = "987654";
        r.open(
            [&](TfrmManagerHQF& form) {
                EXPECT_EQ(form.UnitView(), c.view);
                EXPECT_TRUE(form.HouseDataSet()->Active());
                EXPECT_EQ(rows(form), c.shown);
                return 2;
            },
            key);
        EXPECT_TRUE(r.host.user().messages().empty());
    }
}

// The text begins with a digit but is not a number as a whole, so a check of the leading digits
// would not be enough. The data set stays closed, in contrast to an unknown numeric key, which
// opens an empty list.
TEST(RelocationBuyers, APermitKeyThatIsNoNumberIsRefusedBeforeAnyQuery) {
    Register r;
    r.open(
        [&](TfrmManagerHQF& form) {
            EXPECT_FALSE(form.HouseDataSet()->Active());
            return 2;
        },
        "1 or 1=1");
    EXPECT_EQ(r.host.user().lastMessage().text, "预售许可证编号有误，无法读取回迁房资料！");
}
