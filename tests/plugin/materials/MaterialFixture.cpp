/*
 * Holds the steps shared by the material tests: drawUp inserts applications for the demo
 * developer, openForm shows the submission form for one of them, and the remaining functions act
 * on that form, read its list or store a material directly. addMaterial, editMaterial and select
 * need the open form, so they belong in the callback given to openForm. Rows the form should find
 * on opening have to be stored before that call.
 */
#include "MaterialFixture.h"

#include "data/TClientDataSet.h"
#include "dialogs/Form_dataadd.h"
#include "forms/TpcSystem.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

Applications drawUp(TestHost& host) {
    host.loginDeveloper();
    Applications a;
    a.building1 = host.demo().buildingSn.value(0);
    a.building2 = host.demo().buildingSn.value(1);
    const QString kfs = QString::number(host.demo().developerSn);
    const QString b1 = QString::number(a.building1);
    const QString b2 = QString::number(a.building2);
    host.exec("insert into PLRM.CQJY_YSXKZ (CQJY_YSXKZSN, ID, XMMC, ZX_FLAG_YSXKZ, CQJY_KFSSN) values (-101, "
              "-101, '示范花园一期', 1, " +
              kfs + ")");
    host.exec(
        "insert into PLRM.CQJY_YSXKZ (CQJY_YSXKZSN, ID, XMMC, ZX_FLAG_YSXKZ, CQJY_KFSSN) values (201, 201, "
        "'示范花园', 1, " +
        kfs + ")");
    // Refers to 201 through OLDYSXKZSN. Only 201 is given a building below, so -102 has none of
    // its own and leads to one just by way of 201.
    host.exec(
        "insert into PLRM.CQJY_YSXKZ (CQJY_YSXKZSN, ID, XMMC, ZX_FLAG_YSXKZ, CQJY_KFSSN, OLDYSXKZSN) values "
        "(-102, -102, '示范花园', 1, " +
        kfs + ", 201)");
    // In the link rows ID and CHILDID carry the same key, here the building's, and PARENTID names
    // the application.
    host.exec("insert into PLRM.CQJY_YSXKZ_SPF (ID, PARENTID, CHILDID, SEQUENCENO) values (" + b1 +
              ", 201, " + b1 + ", 1)");
    // The order makes the choice of the first two units repeatable. Building 1 needs at least two:
    // value() past the end gives an empty text and the updates below would lack their key.
    a.units1 =
        host.column("select CHILDID from PLRM.CQJY_SPF_FWFHB where PARENTID = " + b1 + " order by CHILDID");
    // Two units of building 1 are not free: one confirmed, one with a filed contract.
    host.exec("update PLRM.CQJY_FWFHB set QQ_FLAG_FWFHB = 1 where CQJY_FWFHSN = " + a.units1.value(0));
    host.exec("update PLRM.CQJY_FWFHB set YSHTBA_FLAG = 1 where CQJY_FWFHSN = " + a.units1.value(1));

    host.exec(
        "insert into PLRM.CQDJ_SPFQQ (CQDJ_SPFQQSN, ID, ZX_FLAG_SPFQQ, SOURCESPF, CQJY_KFSSN, XMZL_SPFQQ) "
        "values (-301, -301, 1, 'DEVSPF', " +
        kfs + ", '示范区2栋')");
    host.exec("insert into PLRM.CQDJ_SPFQQ_DEVSPF (ID, PARENTID, CHILDID, SEQUENCENO) values (" + b2 +
              ", -301, " + b2 + ", 1)");
    // Unlike -301, whose SOURCESPF is DEVSPF, this one gets no row in CQDJ_SPFQQ_DEVSPF.
    host.exec(
        "insert into PLRM.CQDJ_SPFQQ (CQDJ_SPFQQSN, ID, ZX_FLAG_SPFQQ, SOURCESPF, CQJY_KFSSN, XMZL_SPFQQ) "
        "values (-302, -302, 1, 'SPF', " +
        kfs + ", '示范区1栋')");

    // Taken from building 2, so it never meets the two units of building 1 that were just marked
    // as not free.
    a.transferUnit = host.value("select min(CHILDID) from PLRM.CQJY_SPF_FWFHB where PARENTID = " + b2);
    host.exec("insert into PLRM.CQJY_FCJY (CQJY_FCJYSN, ZX_FLAG_FCJY) values (-401, 1)");
    host.exec("insert into PLRM.CQJY_FCJY_FWFHB (ID, PARENTID, CHILDID, SEQUENCENO) values (" +
              a.transferUnit + ", -401, " + a.transferUnit + ", 1)");
    return a;
}

namespace {

// Joins five columns with bars, so a test can compare a whole row as one text. committype is
// trimmed to keep surrounding blanks out of the comparison.
QString rowText(TClientDataSet& list, int row) {
    auto text = [&](const char* name) { return list.textAt(row, list.FieldIndex(name)); };
    return QStringList{text("CLLXNAME"), text("editflag"), text("committype").trimmed(), text("checkstatus"),
                       text("bwclsn")}
        .join('|');
}

} // namespace

QStringList shownRows(TfrmCommitBwcl& form) {
    QStringList rows;
    for (int i = 0; i < form.cdsBwcl()->RecordCount(); ++i)
        rows << rowText(*form.cdsBwcl(), i);
    return rows;
}

QStringList changedRows(TfrmCommitBwcl& form) {
    QStringList rows;
    TClientDataSet& list = *form.cdsBwcl();
    for (int i = 0; i < list.RecordCount(); ++i) {
        // Leaves out the rows flagged New1 and keeps the others in list order, in the same format
        // as shownRows.
        if (list.textAt(i, list.FieldIndex("editflag")) != "New1")
            rows << rowText(list, i);
    }
    return rows;
}

int openForm(TestHost& host, const QString& kind, const QString& key, const QString& name,
             const std::function<void(TfrmCommitBwcl&)>& drive) {
    TpcSystem creator; // the application's controller, whose own user the form takes
    host.bind(creator);
    // Kept in a variable so that it lasts beyond ShowModal. It is declared after creator and
    // therefore destroyed first, so the user handed to the form outlives it.
    const auto scope = CreateForm(frmCommitBwcl);
    frmCommitBwcl->DataService = &host.service();
    frmCommitBwcl->DisplayName = name;
    frmCommitBwcl->RequestSN = key;
    frmCommitBwcl->SubmissionKind = kind;
    frmCommitBwcl->SysUser = creator.SysUser();
    host.user().expectForm("frmCommitBwcl", [&](QDialog& d) {
        drive(static_cast<TfrmCommitBwcl&>(d));
        return 2;
    });
    return frmCommitBwcl->ShowModal();
}

namespace {

void fill(const Ui::Tfrmdataadd& dlg, const Entry& e) {
    dlg.edtName->setText(e.name);
    // A spin box cannot be given "no number" through setValue: an empty text would convert to 0.
    // Clearing the line edit inside it is what leaves the field really empty.
    auto setSpin = [](QSpinBox* spin, const QString& text) {
        if (text.isEmpty())
            spin->findChild<QLineEdit*>()->clear();
        else
            spin->setValue(text.toInt());
    };
    setSpin(dlg.spnJS, e.copies);
    setSpin(dlg.spnYS, e.pages);
    dlg.edtCertificateNO->setText(e.certificateNo);
    dlg.edtRemark->setText(e.remark);
}

void drive(TestHost& host, const Entry& entry) {
    // The entry is captured by value because the callback runs only later, when the button opens
    // the dialog and this function has already returned.
    host.user().expectForm("frmdataadd", [entry](QDialog& d) {
        auto& dlg = static_cast<Tfrmdataadd&>(d);
        fill(dlg.ui(), entry);
        dlg.ui().btnSave->click();
        return 2; // a refused entry stays open until closed
    });
}

} // namespace

void addMaterial(TestHost& host, TfrmCommitBwcl& form, const Entry& entry) {
    // Has to come before the click, which opens the dialog that this answers.
    drive(host, entry);
    form.ui().btnAddBwcl->click();
}

void editMaterial(TestHost& host, TfrmCommitBwcl& form, const Entry& entry) {
    drive(host, entry);
    form.ui().btnEditBwcl->click();
}

// Takes the first row with that name, so of two rows named alike the second cannot be reached.
void select(TfrmCommitBwcl& form, const QString& name) {
    TClientDataSet& list = *form.cdsBwcl();
    for (int i = 0; i < list.RecordCount(); ++i) {
        if (list.textAt(i, list.FieldIndex("CLLXNAME")) == name) {
            form.ui().gdBwcl->SetCurrentRow(i);
            // Rows count from 0 in the grid and from 1 in RecNo, so grid row 0 must give RecNo 1.
            // This proves that the dataset's cursor followed the grid.
            ASSERT_EQ(list.RecNo(), i + 1);
            return;
        }
    }
    FAIL() << "no row " << name.toStdString();
}

// The texts are put between quotes unescaped, so name and requestType must not contain one; key,
// request and copies go in as bare numbers.
void storeMaterial(TestHost& host, const QString& key, const QString& request, const QString& requestType,
                   const QString& name, const QString& copies) {
    host.exec(
        "insert into PLRM.BWCL (BWCLSN, ID, CLASS, UPDATECOUNT, BWCLMC, ZX_FLAG_BWCL, JS, YS) values (" +
        key + ", " + key + ", 'TBWCLDAO', 1, '" + name + "', 1, " + copies + ", 3)");
    // Repeats the key, name, copies and the fixed 3 pages of the BWCL row so that the two agree,
    // and adds the application the material belongs to.
    host.exec(
        "insert into PLRM.BWCL_WEB (BWCLSN, REQUESTSN, REQUESTTYPE, BWCLLXSN_BWCL, JS, YS, ZH, YC, BWCLMC) "
        "values (" +
        key + ", " + request + ", '" + requestType + "', 2, " + copies + ", 3, 'Z-1', '1', '" + name + "')");
}
