/*
 * Checks the copying between a record and the controls of a dialog, in both directions, against a
 * made-up table instead of a real one. The fixture installs that table as the catalogue, then
 * builds one control per column whose object name is the column name plus a W. FillForm writes the
 * record into these controls, FillDTOByPanel and FillDTOByPage read them back. The catalogue has
 * to be in place before a test creates its record, since the record takes its columns from there.
 */
#include "TestHost.h"
#include "forms/RecordBinding.h"
#include "model/TBasicDTO.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

// A table of every column type, installed as the catalogue for these tests.
class BindingTest : public ::testing::Test {
public:
    void SetUp() override {
        // The lambda knows the bare name T_BIND only and returns null for the rest, so a record
        // created for another table finds no definition here.
        RecordCatalog::install([](const QString& table) -> std::shared_ptr<const TableDef> {
            if (table != "T_BIND")
                return nullptr;
            return std::make_shared<const TableDef>("T_BIND",
                                                    QVector<ColumnDef>{{"ID", ColumnType::Text, 30},
                                                                       {"NAME", ColumnType::Text, 100},
                                                                       {"FLOORS", ColumnType::Integer, 0},
                                                                       {"AREA", ColumnType::Number, 0},
                                                                       {"REG_DATE", ColumnType::Date, 0},
                                                                       {"KIND", ColumnType::Text, 20},
                                                                       {"ACTIVE", ColumnType::Integer, 0},
                                                                       {"NOTE", ColumnType::Text, 200},
                                                                       {"SHOWN", ColumnType::Text, 20}});
        });
        form.setObjectName("frmBind");
        // The object names differ in case on purpose (NameW, floorsw, AREAW): the binding has to
        // find the control of a column whatever the case of its letters.
        name = add<QLineEdit>("NameW");
        floors = add<QLineEdit>("floorsw");
        area = add<QLineEdit>("AREAW");
        date = add<QLineEdit>("REG_DATEW");
        // The part after the semicolon makes a space the blank character, so an untouched edit
        // displays nothing but the two dashes. The binding must take that for an empty date and
        // not for a faulty one.
        date->setInputMask("9999-00-00; ");
        kind = add<QComboBox>("KINDW");
        kind->addItems({"住宅", "商业"});
        active = add<QCheckBox>("ACTIVEW");
        note = add<QPlainTextEdit>("NOTEW");
        shown = add<QLabel>("SHOWNW");
    }
    // The catalogue is installed through a static call and would outlive the fixture, so the
    // lambda is replaced here before the next test runs.
    void TearDown() override { RecordCatalog::install(nullptr); }

    // The form becomes the parent and thereby the owner of the control. The fixture's pointers
    // only refer to it and must not be used after the control is deleted.
    template <class W> W* add(const char* objectName) {
        auto* w = new W(&form);
        w->setObjectName(objectName);
        return w;
    }

    // Declared before the form, so it is built first and destroyed last: the host is still there
    // while the form and its controls go away.
    TestHost host;
    QDialog form;
    QLineEdit* name;
    QLineEdit* floors;
    QLineEdit* area;
    QLineEdit* date;
    QComboBox* kind;
    QCheckBox* active;
    QPlainTextEdit* note;
    QLabel* shown;
};

} // namespace

TEST_F(BindingTest, RecordToControlsAndBackByName) {
    // The lambda answers to T_BIND alone, so the Set calls below can succeed only if the schema
    // prefix is dropped before the lookup.
    TBasicDTO rec("PLRM.T_BIND");
    ASSERT_TRUE(rec.Set("name", "阳光'小区"));
    ASSERT_TRUE(rec.Set("FLOORS", "18"));
    ASSERT_TRUE(rec.Set("AREA", 1234.5));
    // Written with slashes but expected in the control with dashes: the record converts the text
    // to a date and does not keep the spelling it was given.
    ASSERT_TRUE(rec.Set("REG_DATE", "2026/12/27"));
    ASSERT_TRUE(rec.Set("KIND", "商业"));
    ASSERT_TRUE(rec.Set("ACTIVE", 1));
    ASSERT_TRUE(rec.Set("NOTE", "第一行\n第二行"));
    ASSERT_TRUE(rec.Set("SHOWN", "只读"));

    RecordBinding::FillForm(&form, rec, "W");
    EXPECT_EQ(name->text(), "阳光'小区");
    EXPECT_EQ(floors->text(), "18");
    EXPECT_EQ(area->text(), "1234.5");
    EXPECT_EQ(date->text(), "2026-12-27");
    EXPECT_EQ(kind->currentText(), "商业");
    EXPECT_TRUE(active->isChecked());
    EXPECT_EQ(note->toPlainText(), "第一行\n第二行");
    EXPECT_EQ(shown->text(), "只读");

    TBasicDTO back("T_BIND");
    ASSERT_TRUE(RecordBinding::FillDTOByPanel(&form, back));
    // SHOWN is in the list too, so a label is read back into the record just like an edit.
    for (const char* p : {"NAME", "FLOORS", "AREA", "REG_DATE", "KIND", "ACTIVE", "NOTE", "SHOWN"})
        EXPECT_EQ(back.AsString(p), rec.AsString(p)) << p;
    EXPECT_EQ(back.AsInteger("FLOORS"), 18);
    EXPECT_DOUBLE_EQ(back.AsFloat("AREA"), 1234.5);
    EXPECT_EQ(back.AsDateTime("REG_DATE").date(), QDate(2026, 12, 27));
    // Every control held a value, so no property may have been put on the null list.
    EXPECT_TRUE(back.GetNullList().isEmpty());
    EXPECT_TRUE(host.user().messages().empty());
}

TEST_F(BindingTest, EmptyControlsGoOnTheNullListAndClearedPropertiesClearControls) {
    TBasicDTO rec("T_BIND");
    RecordBinding::FillForm(&form, rec, "W");
    EXPECT_EQ(name->text(), "");
    // With no value to show, the combo box must lose its selection; left at its first item, it
    // would write 住宅 into the record on the way back.
    EXPECT_EQ(kind->currentIndex(), -1);
    EXPECT_FALSE(active->isChecked());

    ASSERT_TRUE(rec.Set("NAME", "旧名"));
    name->setText("");
    // Blanks alone count as empty, so this integer column goes on the null list instead of being
    // reported as text that does not convert.
    floors->setText("  ");
    // FillDTOByPage is given the suffix in lower case while most of the controls end in a capital
    // W, so the suffix is matched without regard to case as well.
    ASSERT_TRUE(RecordBinding::FillDTOByPage(&form, rec, "w"));
    EXPECT_FALSE(rec.IsAssigned("NAME"));
    EXPECT_TRUE(rec.GetNullList().contains("NAME"));
    EXPECT_TRUE(rec.GetNullList().contains("FLOORS"));
    EXPECT_TRUE(rec.GetNullList().contains("REG_DATE")); // the blank masked date "    -  -  "
    // A property without a value reads as 0 when asked for as an integer; only the null list tells
    // it from a real 0.
    EXPECT_EQ(rec.AsInteger("FLOORS"), 0);
}

TEST_F(BindingTest, AValueThatDoesNotConvertIsReportedNotRaised) {
    struct Case {
        // A pointer to a member of the fixture, because the table of cases names an edit that
        // exists only in the running test object; this->*c.edit resolves it.
        QLineEdit* BindingTest::*edit;
        const char* text;
        const char* property;
    };
    const Case cases[] = {
        {&BindingTest::floors, "十八", "FLOORS"},
        {&BindingTest::floors, "18.5", "FLOORS"},
        {&BindingTest::area, "12a", "AREA"},
        {&BindingTest::date, "2026-13-45", "REG_DATE"},
    };
    // A round ends by clearing its edit. If 十八 stayed in the floors edit, the rounds for the area
    // and the date would stumble over that control first and check the wrong message and focus.
    for (const Case& c : cases) {
        host.user().clearMessages();
        TBasicDTO rec("T_BIND");
        // The property starts with a valid value, 7 or a date, so that the comparison after the
        // refused fill can tell a kept value from one that was emptied.
        ASSERT_TRUE(
            rec.Set(c.property, c.property == QString("REG_DATE") ? QVariant("2020-01-01") : QVariant(7)));
        const QString before = rec.AsString(c.property);
        (this->*c.edit)->setText(c.text);
        // The form is shown because the refusal is also expected to move the focus to the edit
        // with the bad text.
        form.show();
        EXPECT_FALSE(RecordBinding::FillDTOByPanel(&form, rec)) << c.text;
        EXPECT_EQ(rec.AsString(c.property), before) << c.text;
        // Exactly one message: the other controls are empty and must not add complaints of their
        // own.
        ASSERT_EQ(host.user().messages().size(), 1u) << c.text;
        EXPECT_EQ(host.user().lastMessage().title, "数据检查提示");
        EXPECT_TRUE(host.user().lastMessage().text.contains(c.text))
            << host.user().lastMessage().text.toStdString();
        EXPECT_EQ(form.focusWidget(), (this->*c.edit)) << c.text;
        (this->*c.edit)->clear();
        form.hide();
    }
}

TEST_F(BindingTest, MissingControlsAndUnknownPropertiesAreLeftAlone) {
    // Deleting the control also takes it out of the form's children, so the binding finds nothing
    // named NOTEW. The note pointer is dangling from here on.
    delete note;
    TBasicDTO rec("T_BIND");
    ASSERT_TRUE(rec.Set("NOTE", "保留"));
    RecordBinding::FillForm(&form, rec, "W");
    ASSERT_TRUE(RecordBinding::FillDTOByPanel(&form, rec));
    // A missing control is not an empty one: the value stays as it was and is not moved to the
    // null list.
    EXPECT_EQ(rec.AsString("NOTE"), "保留");
    QString error;
    EXPECT_FALSE(RecordBinding::SetDTOValue(rec, "NO_SUCH", "x", &error));
    EXPECT_TRUE(error.contains("NO_SUCH"));
}
