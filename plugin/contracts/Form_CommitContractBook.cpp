/*
 * Submits the deposit contract on which a list stands, and prints it once its password is typed.
 * Submit reads the contract's state from the server, fills the form and shows it modally;
 * btnOKClick checks the entries and hands key and password to commit, which sends the unit
 * reservation, the contract update and the log entry through one ServerTransaction. Print bypasses
 * this form and goes from the password form to the print control. The list must stay open and on
 * its row while the form is shown, because listText reads from it at several steps.
 */
#include "Form_CommitContractBook.h"

#include "Form_ContractPWD.h"
#include "controls/TSQLControl.h"
#include "data/ServerTransaction.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/Failure.h"
#include "forms/HostContext.h"
#include "forms/TpcSystem.h"
#include "forms/UserInteraction.h"
#include "print/TVqPrintControl.h"
#include "security/Md5Digest.h"
#include "util/SqlText.h"
#include "util/Texts.h"

TfrmCommitContractBook* frmCommitContractBook = nullptr;

namespace {

const QString kTitle = QStringLiteral("定金合同提交");

// One column of the UPDATE. A control name ties it to the widget of that name; with nullptr the
// column gets a value only when commit sets one, as it does for CONTRACTNO.
struct Column {
    const char* name;
    TDataType type;
    const char* control;
};

// No dataset is bound: the UPDATE holds the six party columns and what the form sets.
const Column kColumns[] = {
    {"BOOKCONTRACTSN", dtNumber, nullptr},   {"SELL", dtString, "SellW"},
    {"SELL_ADDR", dtString, "Sell_AddrW"},   {"SELL_PHONE", dtString, "Sell_PhoneW"},
    {"BUY", dtString, "buy_NameW"},          {"BUY_PAPERNO", dtString, nullptr},
    {"BUY_ADDR", dtString, "buy_AddrW"},     {"BUY_PHONE", dtString, "buy_PhoneW"},
    {"AGENT_NAME", dtString, nullptr},       {"AGENT_ADDR", dtString, nullptr},
    {"AGENT_PHONE", dtString, nullptr},      {"PROJECTNAME", dtString, nullptr},
    {"BUILDAREA", dtNumber, nullptr},        {"INNERAREA", dtNumber, nullptr},
    {"TOTALPRICE", dtNumber, nullptr},       {"LICENCENO", dtString, nullptr},
    {"FIRST_BOOKPRICE", dtNumber, nullptr},  {"SECOND_TERM", dtString, nullptr},
    {"SECOND_TERM_BEGIN", dtDate, nullptr},  {"SECOND_TERM_END", dtDate, nullptr},
    {"SECOND_SIGN_ADDR", dtString, nullptr}, {"SECOND_STUFF_3", dtString, nullptr},
    {"SECOND_STUFF_4", dtString, nullptr},   {"PAGECOUNT", dtString, nullptr},
    {"SELL_PAGECOUNT", dtString, nullptr},   {"BUY_PAGECOUNT", dtString, nullptr},
    {"AGENT_PAGECOUNT", dtString, nullptr},  {"VALID_FLAG", dtNumber, nullptr},
    {"SIGN_SELL", dtString, nullptr},        {"SIGN_BUY", dtString, nullptr},
    {"SIGN_PLACE", dtString, nullptr},       {"CPASSWORD", dtString, nullptr},
    {"SIGN_DATE", dtDateTime, nullptr},      {"CONTRACTNO", dtString, nullptr},
};

} // namespace

TfrmCommitContractBook::TfrmCommitContractBook(QWidget* parent)
    : TfrmBasic(parent), SysUser(std::make_unique<TSysUser>()), ui_(new Ui::TfrmCommitContractBook) {
    ui_->setupUi(this);
    scContract_ = new TSQLControl(QStringLiteral("PLRM.cqjy_ysht_book"), this);
    // findChild finds only widgets that setupUi has already made, so the columns are added after
    // it. The table's string must equal the object name, case included: a misspelt one yields
    // nullptr and the column is added without a control.
    for (const Column& c : kColumns) {
        QWidget* control = c.control ? findChild<QWidget*>(QString::fromLatin1(c.control)) : nullptr;
        scContract_->AddColumn(QString::fromLatin1(c.name), c.type, control);
    }
    connect(ui_->btnOK, &QPushButton::clicked, this, &TfrmCommitContractBook::btnOKClick);
    connect(ui_->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmCommitContractBook::~TfrmCommitContractBook() = default;

const Ui::TfrmCommitContractBook& TfrmCommitContractBook::ui() const {
    return *ui_;
}

// Gives a field of the list's current row as text. A missing, closed or empty list and an unknown
// field all come back as an empty string, so a caller cannot tell a missing column from a blank
// value.
QString TfrmCommitContractBook::listText(const QString& field) const {
    if (!BookList || !BookList->Active() || BookList->IsEmpty())
        return {};
    const TField f = BookList->FindField(field);
    return f.IsValid() ? f.AsString() : QString();
}

// Refills the six party edits from the list row at each showing, replacing what they held. The
// constructor bound these edits to their columns, so their text is what a commit stores.
void TfrmCommitContractBook::FormShow() {
    TfrmBasic::FormShow();
    ui_->buy_NameW->setText(listText(QStringLiteral("BUY")));
    ui_->buy_AddrW->setText(listText(QStringLiteral("BUY_ADDR")));
    ui_->buy_PhoneW->setText(listText(QStringLiteral("BUY_PHONE")));
    ui_->SellW->setText(listText(QStringLiteral("SELL")));
    ui_->Sell_AddrW->setText(listText(QStringLiteral("SELL_ADDR")));
    ui_->Sell_PhoneW->setText(listText(QStringLiteral("SELL_PHONE")));
    ui_->CPASSWORDW->setFocus();
}

// The checks run in order and the first that fails returns, with the form still open and nothing
// sent. Both passwords are trimmed, so "ab " and "ab" count as equal and the digest is made from
// "ab".
void TfrmCommitContractBook::btnOKClick() {
    if (!DataService || !BookList)
        return;
    if (!scContract_->CheckValue())
        return;
    const QString password = ui_->CPASSWORDW->text().trimmed();
    if (password.isEmpty()) {
        userInteraction().MessageBox(QStringLiteral("对不起，定金合同密码必须填写，请重新输入！"), kTitle,
                                     UserInteraction::Icon::None);
        ui_->CPASSWORDW->setFocus();
        return;
    }
    if (password != ui_->CPASSWORD1->text().trimmed()) {
        userInteraction().MessageBox(QStringLiteral("对不起，两次输入的密码不相同，请重新输入！"), kTitle,
                                     UserInteraction::Icon::None);
        ui_->CPASSWORD1->setFocus();
        return;
    }
    // A resubmission must repeat the password of the first submission, because commit stores no
    // new one in that case; its digest is compared with the one in the list row.
    if (IsResubmit && ContractPasswordDigest(password) != listText(QStringLiteral("CPassWord"))) {
        userInteraction().MessageBox(QStringLiteral("对不起，定金合同密码有误，请重新输入！"),
                                     QStringLiteral("定金合同重新提交"), UserInteraction::Icon::None);
        ui_->CPASSWORDW->setFocus();
        return;
    }
    const QString key = listText(QStringLiteral("BOOKCONTRACTSN"));
    // The button is off while commit runs, so a second click cannot start another submission. It
    // comes back on because a failed attempt leaves the form open for another try.
    ui_->btnOK->setEnabled(false);
    const bool committed = commit(key, password);
    ui_->btnOK->setEnabled(true);
    if (!committed)
        return;
    if (showDlg(kTitle, QStringLiteral("恭喜您,定金合同资料已成功提交！您是否立即打印定金合同？"), QString(),
                QStringLiteral("选择"), SkinData)) {
        // The print control tells the user when printing fails; the submission stays committed.
        TVqPrintControl print(*DataService, this);
        print.ExecPrint(TVqPrintControl::DepositContractTemplate(),
                        listText(QStringLiteral("bookcontractsn")), false);
    }
    SetModalResult(mrOk);
}

// Returns true only after txn.Commit. The other exits tell the user here, so btnOKClick adds no
// message of its own. Inside the try block a failed step throws EFail, which leads to the rollback
// below.
bool TfrmCommitContractBook::commit(const QString& key, const QString& password) {
    const QString failure = QStringLiteral("对不起,定金合同资料提交失败！请稍后再试。");
    if (!DataService->UserManagerService()) {
        showDlg(kTitle, failure, QString(), QStringLiteral("提示"), SkinData);
        return false;
    }
    ServerTransaction txn(*DataService->UserManagerService());
    if (txn.Busy()) {
        showDlg(kTitle, QStringLiteral("对不起,服务器忙！请稍后再试。"), QString(), QStringLiteral("提示"),
                SkinData);
        return false;
    }
    const auto set = [this](const char* column, const QString& value) {
        scContract_->ColnFields.GetColnField(QString::fromLatin1(column))->SetValue(value);
    };
    const QString quotedKey = SqlText::quote(key);
    QString number = listText(QStringLiteral("CONTRACTNO"));
    bool unitTaken = false;
    try {
        if (key.trimmed().isEmpty())
            throw EFail();
        scContract_->SetActionType(AtUpdate);
        scContract_->SetCondition(true);
        scContract_->SetConditionExp(QStringLiteral("BookContractSN=") + quotedKey);
        if (!IsResubmit) {
            // Only a first submission draws a number. A resubmission keeps the one read from the
            // list above and uses it just for the log text.
            number = txn.NextReservedNumber(QStringLiteral("系统保留定金合同编号")).trimmed();
            if (number.isEmpty())
                throw EFail(QStringLiteral("获取定金合同编号失败,请稍后再试!"));
            // A unit sold or reserved meanwhile must not be marked reserved by this contract.
            TClientDataSet units;
            // The query returns the units that block the submission, so an empty result is the
            // good case. Null is asked for separately because in SQL null<>1 is not true. With two
            // units flagged 1 and -5 the second comes back and the whole contract is refused; with
            // 1 and 1 nothing comes back and the work goes on.
            if (!DataService->GetQueryBySQL(
                    units,
                    QStringLiteral("select f.CQJY_FWFHSN, f.ZX_FLAG_FWFHB from PLRM.CQJY_FWFHB f, "
                                   "PLRM.CQJY_YSHT_BOOK_FWFHB l where l.BOOKCONTRACTSN=%1 and "
                                   "f.CQJY_FWFHSN=l.CQJY_FWFHSN and (f.ZX_FLAG_FWFHB is null or "
                                   "f.ZX_FLAG_FWFHB<>1)")
                        .arg(quotedKey),
                    -1))
                throw EFail();
            if (!units.IsEmpty()) {
                unitTaken = true;
                throw EFail();
            }
            // The signing time is the database's sysdate, so the workstation's clock has no
            // influence on SIGN_DATE.
            if (!DataService->GetData(QStringLiteral("select sysdate dt from dual"), -1) ||
                DataService->QueryDataSet()->IsEmpty())
                throw EFail();
            const QDateTime signedAt =
                DataService->QueryDataSet()->FieldByName(QStringLiteral("dt")).AsDateTime();
            if (!signedAt.isValid())
                throw EFail();
            set("VALID_FLAG", QStringLiteral("1"));
            set("CPASSWORD", ContractPasswordDigest(password));
            set("CONTRACTNO", number);
            set("SIGN_SELL", ui_->SellW->text());
            set("SIGN_BUY", ui_->buy_NameW->text());
            set("SIGN_DATE", Texts::dateTime(signedAt));
            // Once flagged -5, a unit is returned by the query above, which refuses another
            // deposit contract on it. This update has to follow that query: run earlier, it could
            // make the contract's own units look taken.
            txn.Exec(
                QStringLiteral("update PLRM.CQJY_FWFHB set ZX_FLAG_FWFHB=-5 where CQJY_FWFHSN in (select "
                               "CQJY_FWFHSN from PLRM.CQJY_YSHT_BOOK_FWFHB where BOOKCONTRACTSN=%1)")
                    .arg(quotedKey));
        }
        // A resubmission skips the set calls above, so number, password digest and signing time
        // stay as stored.
        txn.Exec(scContract_->GetSQL());
        TpcSystem log;
        log.BindDataService(DataService);
        log.SysUser()->Assign(*SysUser);
        // The log entry goes through the same transaction, so it is kept or dropped together with
        // the contract update.
        txn.Exec(
            log.GetLogSQL(QStringLiteral("定金合同成功提交备案,编号为\"") + number + QStringLiteral("\"。"),
                          QStringLiteral("开发商远程日志"), key, QStringLiteral("BOOKCONTRACT")));
        txn.Commit();
    } catch (const EFail&) {
        // The rollback precedes the dialogs, so the transaction is not held open while the user
        // reads a message.
        txn.Rollback();
        // scContract_ lives as long as the form; values left from a failed attempt would still be
        // set at the next one.
        for (const char* column :
             {"VALID_FLAG", "CPASSWORD", "CONTRACTNO", "SIGN_SELL", "SIGN_BUY", "SIGN_DATE"})
            scContract_->ColnFields.GetColnField(QString::fromLatin1(column))->ClearValue();
        if (unitTaken) {
            showDlg(kTitle, QStringLiteral("对不起,该定金合同的房屋已不在可售状态,不能提交！"), QString(),
                    QStringLiteral("提示"), SkinData);
            return false;
        }
        showDlg(kTitle, failure, QString(), QStringLiteral("提示"), SkinData);
        return false;
    }
    return true;
}

int TfrmCommitContractBook::Submit(const HostContext& context, TClientDataSet& list) {
    if (!context.DataService || !list.Active() || list.IsEmpty())
        return 0;
    const TField keyField = list.FindField(QStringLiteral("BOOKCONTRACTSN"));
    if (!keyField.IsValid())
        return 0;
    // The state is read anew instead of being taken from the list, whose row may be older than the
    // stored contract.
    TClientDataSet stored;
    if (!context.DataService->GetQueryBySQL(
            stored,
            QStringLiteral("select VALID_FLAG from PLRM.CQJY_YSHT_BOOK where BOOKCONTRACTSN=") +
                SqlText::quote(keyField.AsString()),
            -1) ||
        stored.IsEmpty())
        return 0;
    const QString flag = stored.FieldByName(QStringLiteral("VALID_FLAG")).AsString().trimmed();
    // Flag -5 opens the form as a first submission and 1 as a resubmission. Since commit writes 1,
    // a contract submitted once takes the second path next time; with another value, or none, no
    // form opens.
    if (flag != QStringLiteral("-5") && flag != QStringLiteral("1"))
        return 0;
    const auto scope = CreateForm(frmCommitContractBook, context.Parent);
    frmCommitContractBook->DataService = context.DataService;
    frmCommitContractBook->BookList = &list;
    frmCommitContractBook->IsResubmit = flag == QStringLiteral("1");
    frmCommitContractBook->SysUser->Assign(context.User);
    frmCommitContractBook->SkinData = context.SkinData;
    return frmCommitContractBook->ShowModal();
}

// Returns false when the list has no usable row or lacks a needed column, when the password form
// is cancelled, or when printing does not succeed.
bool TfrmCommitContractBook::Print(const HostContext& context, TClientDataSet& list) {
    if (!context.DataService || !list.Active() || list.IsEmpty())
        return false;
    const TField key = list.FindField(QStringLiteral("BOOKCONTRACTSN"));
    const TField stored = list.FindField(QStringLiteral("CPASSWORD"));
    if (!key.IsValid() || !stored.IsValid())
        return false;
    {
        // The inner block ends the password form's scope before printing starts.
        const auto scope = CreateForm(frmContractPwd, context.Parent);
        frmContractPwd->SkinData = context.SkinData;
        frmContractPwd->StoredPassword = stored.AsString();
        if (frmContractPwd->ShowModal() != TfrmBasic::mrOk)
            return false;
    }
    TVqPrintControl print(*context.DataService);
    return print.ExecPrint(TVqPrintControl::DepositContractTemplate(), key.AsString(), false);
}
