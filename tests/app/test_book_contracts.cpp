// The deposit-contract register from its menu entry: a deposit contract drawn up for a chosen unit,
// changed, submitted and printed; the reserved unit's sale contract then starts with its parties.

#include "ContractListEntries.h"
#include "TestHost.h"
#include "contracts/ContractsEntries.h"
#include "contracts/Form_CommitContractBook.h"
#include "contracts/Form_Memorandum.h"
#include "contracts/Form_MemorandumBook.h"
#include "controls/TSkinColorDBGrid.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "dialogs/Form_BookContractList.h"
#include "forms/RecordBinding.h"
#include "transfer/Form_ChooseHouse_2.h"

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Counts rows by hand while walking the dataset, so the grid must list its rows in dataset order.
// A match in the third record selects grid row 2. The early return skips Next, which leaves the
// dataset on the matching record as well. Without a match the selection stays as it was and the
// dataset ends at Eof.
bool pick(TSkinColorDBGrid* grid, TClientDataSet* ds, const QString& field, const QString& value) {
    int row = 0;
    for (ds->First(); !ds->Eof(); ds->Next(), ++row) {
        if (ds->FieldByName(field).AsString() == value) {
            grid->SetCurrentRow(row);
            return true;
        }
    }
    return false;
}

// A name absent from the list is recorded as a failure instead of passing as a run that did
// nothing. ADD_FAILURE does not stop the test, so the caller's later checks still execute.
void runEntry(const HostContext& context, const QString& name) {
    for (const PluginEntry& e : ContractListEntries::Entries()) {
        if (e.ObjectName == name)
            return e.Run(context);
    }
    ADD_FAILURE() << "no entry " << name.toStdString();
}

} // namespace

TEST(BookContracts, ADepositContractReservesItsUnitAndStartsTheUnitsSaleContract) {
    TestHost host;
    host.loginDeveloper();
    host.addDemoApplications();
    const DemoKeys keys = host.demo();
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    ASSERT_TRUE(picture.save(host.path("sys\\nopic.jpg"), "JPG"));
    // Index 3 is the fourth issued unit. Its number is kept as text because it serves both as the
    // value to pick in the grid and as the tail of the SQL conditions further down.
    const QString unit = QString::number(keys.issuedUnitSn.at(3));
    const QString pdf = host.folder() + "/deposit.pdf";
    ScriptedUser& user = host.user();

    // A handler has to be queued before the click that opens its form, as the form is answered
    // while that click is still running. The register's handler therefore queues the inner forms
    // itself, just ahead of each button.
    user.expectForm("frmBookContractList", [&](QDialog& d) {
        const Ui::TfrmBookContractList& list = static_cast<TfrmBookContractList&>(d).ui();
        EXPECT_EQ(d.windowTitle(), "定金合同");
        // The chooser narrows from community to building to unit. Each pick must come before its
        // Next click, since the following page's dataset depends on the row chosen.
        user.expectForm("frmChooseHouse2", [&](QDialog& f) {
            auto& chooser = static_cast<TfrmChooseHouse2&>(f);
            EXPECT_TRUE(pick(chooser.ui().gdMain, chooser.Communities(), "ID", keys.communityId));
            chooser.ui().btnNext->click();
            EXPECT_TRUE(pick(chooser.ui().gdBuilding, chooser.Building(), "CQJY_SPFSN",
                             QString::number(keys.issuedBuildingSn)));
            chooser.ui().btnNext->click();
            EXPECT_TRUE(pick(chooser.ui().gdHouse, chooser.House(), "CQJY_FWFHSN", unit));
            chooser.ui().btnNext->click();
            return 2;
        });
        // Queued before btnNew is clicked, because that single click opens the chooser and then
        // this form.
        user.expectForm("frmmemorandumBook", [&](QDialog& f) {
            const Ui::TfrmmemorandumBook& form = static_cast<TfrmmemorandumBook&>(f).ui();
            form.buy_nameW->setText("李四");
            form.buy_addrW->setText("示范区和平路9号");
            form.btnNext->click();
            form.btnNext->click();
            return 2;
        });
        list.btnNew->click();
        // The new contract, drawn up: the only row that may change.
        EXPECT_TRUE(list.btnEdit->isEnabled());
        EXPECT_TRUE(list.btnCommit->isEnabled());
        EXPECT_FALSE(list.btnPrint->isEnabled());

        user.expectForm("frmmemorandumBook", [&](QDialog& f) {
            const Ui::TfrmmemorandumBook& form = static_cast<TfrmmemorandumBook&>(f).ui();
            // The buyer's name proves that the first pass was stored. The phone number entered
            // here is checked the same way by the submission form.
            EXPECT_EQ(form.buy_nameW->text(), "李四");
            form.buy_PhoneW->setText("13700000000");
            form.btnNext->click();
            form.btnNext->click();
            return 2;
        });
        list.btnEdit->click();

        user.expectForm("frmCommitContractBook", [&](QDialog& f) {
            const Ui::TfrmCommitContractBook& form = static_cast<TfrmCommitContractBook&>(f).ui();
            EXPECT_EQ(form.buy_PhoneW->text(), "13700000000");
            form.CPASSWORDW->setText("abc123");
            form.CPASSWORD1->setText("abc123");
            form.btnOK->click();
            return 2;
        });
        // The confirmation and the printer target are set up first: the commit click asks the
        // question and writes the PDF by itself, without btnPrint being pressed.
        user.answer(true);
        user.expectPrinter(pdf);
        list.btnCommit->click();
        // Submission turns the buttons round: printing was off and editing on for the drawn-up
        // contract, and now it is the reverse.
        EXPECT_TRUE(list.btnRecommit->isEnabled());
        EXPECT_TRUE(list.btnPrint->isEnabled());
        EXPECT_FALSE(list.btnEdit->isEnabled());
        return 2;
    });
    runEntry(host.context(), "actBookContractList");

    const QString book =
        host.value("select BOOKCONTRACTSN from PLRM.CQJY_YSHT_BOOK_FWFHB where CQJY_FWFHSN=" + unit);
    EXPECT_EQ(host.value("select VALID_FLAG from PLRM.CQJY_YSHT_BOOK where BOOKCONTRACTSN=" + book), "1");
    EXPECT_EQ(host.value("select ZX_FLAG_FWFHB from PLRM.CQJY_FWFHB where CQJY_FWFHSN=" + unit), "-5");
    // The && keeps read() from running on a file that did not open. The five bytes are the
    // signature every PDF starts with.
    QFile printed(pdf);
    EXPECT_TRUE(printed.open(QIODevice::ReadOnly) && printed.read(5) == "%PDF-");

    // The sale contract of the reserved unit takes the deposit contract's parties and, finished,
    // consumes it.
    TClientDataSet row;
    ASSERT_TRUE(host.service().GetQueryBySQL(
        row, "select * from PLRM.RW4_CQJY_ALLSPFFHDATA where CQJY_FWFHSN=" + unit));
    TClientDataSet contracts;
    user.expectForm("frmmemorandum", [&](QDialog& f) {
        auto& form = static_cast<Tfrmmemorandum&>(f);
        EXPECT_EQ(form.ui().buy_NameW->text(), "李四");
        EXPECT_EQ(RecordBinding::controlText(RecordBinding::findControl(&form, "buy_AddrW")),
                  "示范区和平路9号");
        EXPECT_EQ(RecordBinding::controlText(RecordBinding::findControl(&form, "buy_PhoneW")), "13700000000");
        // Twelve clicks at most, so a page that refuses to advance ends the loop instead of
        // hanging the test. With five pages, four clicks lead from index 0 to 4, and the separate
        // click below then presses Next on the last page, which finishes the contract.
        for (int i = 0; i < 12 && form.ui().pcContract->currentIndex() < form.ui().pcContract->count() - 1;
             ++i)
            form.ui().btnNext->click();
        form.ui().btnNext->click();
        return 0;
    });
    EXPECT_EQ(1, ContractsEntries::DraftContract(host.context(), row, &contracts));
    // The same row read 1 after submission. The move to 2 shows that finishing the sale contract
    // used up the deposit contract.
    EXPECT_EQ(host.value("select VALID_FLAG from PLRM.CQJY_YSHT_BOOK where BOOKCONTRACTSN=" + book), "2");
}
