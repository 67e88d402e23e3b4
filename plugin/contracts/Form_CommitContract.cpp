/*
 * Files a drafted sale contract, or files it again, and offers to print it. Submit reads the
 * contract's stored state, refuses those that cannot be filed, and shows the form. FormShow loads
 * the contract row and fills the edits from it and from the host's list row. The OK button signs
 * the displayed facts when the user has a certificate, checks the password, and lets commit write
 * everything in one transaction. The loaded dataset lives from FormShow until the dialog is done,
 * and the column bindings point into it for that time.
 */
#include "Form_CommitContract.h"

#include "ContractSettings.h"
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
#include "security/TVqCertificate.h"
#include "util/LocalLog.h"
#include "util/SqlText.h"

#include <QDateTime>

TfrmCommitContract* frmCommitContract = nullptr;

namespace {

const QString kCaption = QStringLiteral("合同提交备案");
const QString kDraftCaption = QStringLiteral("预销售合同拟定");
const QString kFilingCaption = QStringLiteral("预销售合同提交备案");
const QString kLockDate = QStringLiteral("网上合同备案提交时锁定签定时间");
const QString kAllowChanges = QStringLiteral("网上合同备案提交时允许修改");

// One table serves both the bindings made in the constructor and the column list of the select in
// FormShow, so an added entry is bound and loaded alike.
struct Column {
    const char* name;
    TDataType type;
    int limit;
    const char* control; // nullptr: the form sets the value, or it stays as loaded
};

// The contract's password is not bound to its edit: the edit never shows the stored digest.
const Column kColumns[] = {
    {"CONTRACTSN", dtNumber, 0, nullptr},
    {"SELL_AGENT_NAME", dtString, 0, nullptr},
    {"BUY_NAME", dtString, 0, nullptr},
    {"BUY_ADDR", dtString, 0, "buy_AddrW"},
    {"BUY_PHONE", dtString, 0, "buy_PhoneW"},
    {"BUY_AGENT_NAME", dtString, 0, nullptr},
    {"CONTRACTNO", dtString, 30, nullptr},
    {"VALID_FLAG", dtNumber, 0, nullptr},
    {"CPASSWORD", dtString, 50, nullptr},
    {"SIGNATURE_BUY", dtString, 100, "Signature_BuyW"},
    {"SIGNATURE_SELL", dtString, 100, "Signature_SellW"},
    {"PLACE_SIGNED", dtString, 100, "Place_SignedW"},
    {"TIME_SIGNED", dtDate, 0, "Time_SignedW"},
    {"SIGNDATA", dtString, 0, nullptr},
    {"SIGNCONTRACT_TIME", dtDate, 0, "Time_SignedW"},
    {"BUY", dtString, 0, "buy_NameW"},
};

} // namespace

TfrmCommitContract::TfrmCommitContract(QWidget* parent)
    : TfrmBasic(parent), SysUser(std::make_unique<TSysUser>()), ui_(new Ui::TfrmCommitContract) {
    // Must come before the loop below: findChild looks the controls up by object name, and they do
    // not exist until the form is set up.
    ui_->setupUi(this);
    scContract_ = new TSQLControl(QStringLiteral("PLRM.cqjy_ysht"), this);
    for (const Column& c : kColumns) {
        // A column without a control gets a null pointer. TIME_SIGNED and SIGNCONTRACT_TIME name
        // the same date edit, so one entered date serves both.
        QWidget* control = c.control ? findChild<QWidget*>(QString::fromLatin1(c.control)) : nullptr;
        scContract_->AddColumn(QString::fromLatin1(c.name), c.type, control, c.limit);
    }
    connect(ui_->btnOK, &QPushButton::clicked, this, &TfrmCommitContract::btnOKClick);
    connect(ui_->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmCommitContract::~TfrmCommitContract() = default;

const Ui::TfrmCommitContract& TfrmCommitContract::ui() const {
    return *ui_;
}

// Gives empty text when there is no list or the list lacks the field, so callers need no check for
// lists with fewer columns.
QString TfrmCommitContract::listText(const QString& field) const {
    if (!ContractList)
        return {};
    TField f = ContractList->FindField(field);
    return f.IsValid() ? f.AsString() : QString();
}

// Only a stored "是" switches the option on. A failed query, a missing flag row and any other value
// all count as off.
bool TfrmCommitContract::readSwitch(const QString& flag) {
    TClientDataSet row;
    if (!DataService->GetQueryBySQL(
            row, QStringLiteral("select VALUE from PLRM.UM_PUBLICFLAG where FLAG=") + SqlText::quote(flag),
            -1))
        return false;
    return !row.IsEmpty() && row.FieldByName(QStringLiteral("VALUE")).AsString() == QStringLiteral("是");
}

void TfrmCommitContract::FormShow() {
    TfrmBasic::FormShow();
    if (!DataService || !ContractList)
        return;
    // The form owns this dataset while scContract_ only borrows it, so FormClose has to detach the
    // binding before the dataset goes.
    ContractData = std::make_unique<TClientDataSet>();
    // Kept in a member because commit needs it again: with the date locked, the edit is disabled
    // and the server's date is written at the end.
    dateLocked_ = readSwitch(kLockDate);
    ui_->Time_SignedW->setEnabled(!dateLocked_);
    if (readSwitch(kAllowChanges)) {
        for (QLineEdit* edit : {ui_->buy_NameW, ui_->buy_AddrW, ui_->buy_PhoneW, ui_->SellW, ui_->Sell_AddrW,
                                ui_->Sell_PhoneW, ui_->XMZLW, ui_->SPFDHW, ui_->FHW, ui_->JZMJ_FWFHBW})
            edit->setEnabled(true);
    }
    QStringList columns;
    for (const Column& c : kColumns)
        columns.append(QString::fromLatin1(c.name));
    DataService->GetQueryBySQL(
        *ContractData,
        QStringLiteral("select %1 from PLRM.CQJY_YSHT where CONTRACTSN=%2")
            .arg(columns.join(QLatin1Char(',')), SqlText::quote(listText(QStringLiteral("CONTRACTSN")))),
        -1);
    ContractData->First();
    scContract_->SetVqDataSet(ContractData.get());
    scContract_->InitUpdateData();
    // Reads a field of the contract row as text and gives an empty string when the query found no
    // row or the field is absent. The form can then still open, and the OK handler refuses to go
    // on without a row.
    const auto row = [this](const char* field) {
        if (ContractData->IsEmpty())
            return QString();
        TField f = ContractData->FindField(QString::fromLatin1(field));
        return f.IsValid() ? f.AsString() : QString();
    };
    contractNo_ = row("CONTRACTNO");
    ui_->buy_NameW->setText(row("BUY"));
    ui_->buy_AddrW->setText(row("BUY_ADDR"));
    ui_->buy_PhoneW->setText(row("BUY_PHONE"));
    // The seller and house facts come from the host's list row, unlike the buyer's, which come
    // from the contract row loaded above.
    ui_->SellW->setText(listText(QStringLiteral("KFSNAME")));
    ui_->Sell_AddrW->setText(listText(QStringLiteral("QYDZ")));
    ui_->Sell_PhoneW->setText(listText(QStringLiteral("LXDH")));
    ui_->XMZLW->setText(listText(QStringLiteral("XMZL_SPF")));
    ui_->SPFDHW->setText(listText(QStringLiteral("SPFDH")));
    ui_->FHW->setText(listText(QStringLiteral("FHFH")));
    ui_->JZMJ_FWFHBW->setText(listText(QStringLiteral("JZMJ_FWFHB")));
    const QString sellAgent = row("SELL_AGENT_NAME");
    // Without a stored agent the seller signs in its own name. SellW must therefore be filled
    // before this line.
    ui_->Signature_SellW->setText(sellAgent.trimmed().isEmpty() ? ui_->SellW->text() : sellAgent);
    ui_->Signature_BuyW->setText(row("BUY_AGENT_NAME"));
    ui_->Place_SignedW->setText(row("PLACE_SIGNED"));
    // The signing date starts as today, whatever date is stored in the contract row.
    ui_->Time_SignedW->SetDate(QDate::currentDate());
    ui_->CPASSWORDW->setFocus();
}

void TfrmCommitContract::FormClose() {
    // Detached first, because the binding holds a raw pointer that would dangle once the dataset
    // is destroyed.
    scContract_->SetVqDataSet(nullptr);
    ContractData.reset();
}

// QDialog ends both accept and reject here, so the cleanup does not depend on which button closed
// the form.
void TfrmCommitContract::done(int result) {
    FormClose();
    TfrmBasic::done(result);
}

// Puts the facts of the contract into one sentence, taken from the edits as they stand now. This
// exact text is what gets signed, so changing its wording or order changes the signed content.
QString TfrmCommitContract::SigningSentence() const {
    return ui_->Signature_SellW->text() + QStringLiteral("与") + ui_->Signature_BuyW->text() +
           QStringLiteral("分别代表出卖人和买受人，于") + ui_->Time_SignedW->Text() + QStringLiteral("在") +
           ui_->Place_SignedW->text() + QStringLiteral("签订了商品房买卖合同，所购房屋位于") +
           ui_->XMZLW->text() + ui_->SPFDHW->text() + ui_->FHW->text() + QStringLiteral("，建筑面积") +
           ui_->JZMJ_FWFHBW->text() + QStringLiteral("平方米，买受人：") + ui_->buy_NameW->text() +
           QStringLiteral("，出卖人：") + ui_->SellW->text();
}

// Returns the sentence, a semicolon and the signature, so the stored value contains the text that
// was signed. A successful result is never empty because the sentence has fixed words, which lets
// the caller read an empty string as failure.
QString TfrmCommitContract::sign(const QString& identifier) {
    const QString sentence = SigningSentence();
    TVqCertificate certificate(this);
    try {
        return sentence + QLatin1Char(';') + certificate.SignedData(identifier, sentence);
    } catch (const ECertificateError& e) {
        WriteLocalLog(QStringLiteral("log\\ExceptionLog.err"),
                      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
                          QStringLiteral(":合同提交备案发生异常(") + e.Message() + QLatin1Char(')'));
        // The user learns that nothing was submitted and why.
        userInteraction().MessageBox(QStringLiteral("对不起，合同未能签名，没有提交备案：") + e.Message(),
                                     kCaption, UserInteraction::Icon::Warning);
        return {};
    }
}

// Runs the steps that can refuse, namely signing, the column check and the password, before any
// transaction starts. Nothing is written until all of them have passed.
void TfrmCommitContract::btnOKClick() {
    if (!DataService || !ContractData || ContractData->IsEmpty())
        return;
    // A user without a certificate number files unsigned. With one, a failed signature stops the
    // filing.
    const QString identifier = SysUser->GetEmployee()->CertificateID.trimmed();
    QString signature;
    if (!identifier.isEmpty()) {
        signature = sign(identifier);
        if (signature.isEmpty())
            return;
    }
    if (!scContract_->CheckValue())
        return;
    const QString password = ui_->CPASSWORDW->text().trimmed();
    if (password.isEmpty()) {
        userInteraction().MessageBox(QStringLiteral("对不起，合同密码必须填写，请重新输入！"), kCaption,
                                     UserInteraction::Icon::None);
        ui_->CPASSWORDW->setFocus();
        return;
    }
    // Both entries are trimmed before the comparison, so spaces around either of them do not count
    // as a difference.
    if (password != ui_->CPASSWORD1->text().trimmed()) {
        userInteraction().MessageBox(QStringLiteral("对不起，两次输入的密码不相同，请重新输入！"), kCaption,
                                     UserInteraction::Icon::None);
        ui_->CPASSWORD1->setFocus();
        return;
    }
    const QString digest = ContractPasswordDigest(password);
    // A first filing sets the contract's password; a repeated one must prove it. The list holds
    // the digest, so digests are compared and not the typed text.
    if (IsResubmit && digest != listText(QStringLiteral("CPassWord"))) {
        userInteraction().MessageBox(QStringLiteral("对不起，合同密码有误，请重新输入！"),
                                     QStringLiteral("合同重新提交备案"), UserInteraction::Icon::None);
        ui_->CPASSWORDW->setFocus();
        return;
    }
    // Set only when there is a signature, so an unsigned filing does not overwrite the column with
    // empty text.
    if (!signature.isEmpty())
        scContract_->ColnFields.GetColnField(QStringLiteral("SIGNDATA"))->SetValue(signature);
    scContract_->ColnFields.GetColnField(QStringLiteral("CPASSWORD"))->SetValue(digest);
    // Disabled while the commit runs so that another click cannot start a second filing, and
    // enabled again afterwards for a retry.
    ui_->btnOK->setEnabled(false);
    const bool committed = commit(listText(QStringLiteral("CONTRACTSN")));
    ui_->btnOK->setEnabled(true);
    if (!committed)
        return;
    // The filing is already committed here, so declining to print also ends with mrOk. The number
    // shown is the one commit has just stored in contractNo_.
    if (showDlg(kFilingCaption,
                QStringLiteral("恭喜您,编号为") + contractNo_ +
                    QStringLiteral("预销售合同资料已成功提交备案！您是否立即打印合同？"),
                QString(), QStringLiteral("选择"), SkinData)) {
        // The print control tells the user when printing fails; the filing stays committed.
        TVqPrintControl print(*DataService, this);
        print.ExecPrint(TVqPrintControl::SaleContractTemplate(Edition),
                        listText(QStringLiteral("contractsn")), false);
    }
    SetModalResult(mrOk);
}

// Writes the filing in one transaction and returns true only after the commit. A first filing also
// assigns the number and updates the unit and its deposit contracts; a repeated one keeps its
// number and leaves those alone.
bool TfrmCommitContract::commit(const QString& key) {
    ServerTransaction txn(*DataService->UserManagerService());
    if (txn.Busy()) {
        userInteraction().MessageBox(QStringLiteral("对不起,服务器忙！请稍后再试。"), kDraftCaption,
                                     UserInteraction::Icon::Warning);
        return false;
    }
    const QString quotedKey = SqlText::quote(key);
    // The number stays local until the commit has succeeded, so a failed attempt leaves
    // contractNo_ unchanged.
    QString number = contractNo_;
    try {
        scContract_->SetActionType(AtUpdate);
        scContract_->SetCondition(true);
        scContract_->SetConditionExp(QStringLiteral("ContractSN=") + quotedKey);
        if (!IsResubmit) {
            number = txn.NextReservedNumber(QStringLiteral("系统保留合同编号")).trimmed();
            // A blank number raises the same exception type as the other failures handled below,
            // so no contract is filed without one.
            if (number.isEmpty())
                throw EFail(QStringLiteral("获取合同编号失败,请稍后再试!"));
            // Moves the contract from "-1" to "0", the state in which Submit later recognises a
            // repeated filing.
            scContract_->ColnFields.GetColnField(QStringLiteral("VALID_FLAG"))->SetValue(QStringLiteral("0"));
            scContract_->ColnFields.GetColnField(QStringLiteral("CONTRACTNO"))->SetValue(number);
            // The list row's unit key drives both updates below: the unit's own flag and all
            // deposit contracts linked to that unit.
            const QString unit = SqlText::quote(listText(QStringLiteral("CQJY_FWFHSN")));
            txn.Exec(QStringLiteral("update PLRM.CQJY_FWFHB set ZX_FLAG_FWFHB=-4 where CQJY_FWFHSN=") + unit);
            txn.Exec(
                QStringLiteral("update PLRM.CQJY_YSHT_BOOK set VALID_FLAG=2 where BOOKCONTRACTSN in (select "
                               "BOOKCONTRACTSN from PLRM.CQJY_YSHT_BOOK_FWFHB where CQJY_FWFHSN=") +
                unit + QLatin1Char(')'));
        }
        txn.Exec(scContract_->GetSQL());
        TpcSystem log;
        log.BindDataService(DataService);
        log.SysUser()->Assign(*SysUser);
        // Logged inside the transaction, so the entry disappears with a rollback. On a repeated
        // filing it names the number the contract already has.
        txn.Exec(
            log.GetLogSQL(QStringLiteral("预销售合同成功提交备案,编号为\"") + number + QStringLiteral("\"。"),
                          QStringLiteral("开发商远程日志"), key, QStringLiteral("CONTRACT")));
        // Has to follow the contract's own update, which writes the date from the form. This
        // statement then replaces it with the server's time.
        if (dateLocked_)
            txn.Exec(QStringLiteral("update PLRM.cqjy_ysht set TIME_SIGNED=sysdate where contractsn=") +
                     quotedKey);
        txn.Commit();
    } catch (const EFail&) {
        txn.Rollback();
        // A later attempt must not keep the number of this one.
        if (!IsResubmit) {
            scContract_->ColnFields.GetColnField(QStringLiteral("VALID_FLAG"))->ClearValue();
            scContract_->ColnFields.GetColnField(QStringLiteral("CONTRACTNO"))->ClearValue();
        }
        userInteraction().MessageBox(QStringLiteral("对不起,预销售合同资料提交备案失败！请稍后再试。"),
                                     kFilingCaption, UserInteraction::Icon::Warning);
        return false;
    }
    contractNo_ = number;
    return true;
}

// Opens the form for the contract on which the list stands and returns its modal result. It
// returns 0 without showing anything when there is no service, no current row, no key field, no
// stored contract or a state that cannot be filed.
int TfrmCommitContract::Submit(const HostContext& context, TClientDataSet& list) {
    if (!context.DataService || !list.Active() || list.IsEmpty())
        return 0;
    TField keyField = list.FindField(QStringLiteral("CONTRACTSN"));
    if (!keyField.IsValid())
        return 0;
    // Whether this is a re-submission is the contract's stored state, read afresh.
    TClientDataSet stored;
    if (!context.DataService->GetQueryBySQL(
            stored,
            QStringLiteral("select VALID_FLAG from PLRM.CQJY_YSHT where CONTRACTSN=") +
                SqlText::quote(keyField.AsString()),
            -1) ||
        stored.IsEmpty())
        return 0;
    const QString flag = stored.FieldByName(QStringLiteral("VALID_FLAG")).AsString();
    // "-1" leads to a first filing and "0" to a repeated one. Any other value, such as "2" or an
    // empty one, ends here.
    if (flag != QStringLiteral("-1") && flag != QStringLiteral("0"))
        return 0;
    const auto scope = CreateForm(frmCommitContract, context.Parent);
    frmCommitContract->DataService = context.DataService;
    frmCommitContract->ContractList = &list;
    frmCommitContract->IsResubmit = flag == QStringLiteral("0");
    frmCommitContract->SysUser->Assign(context.User);
    frmCommitContract->SkinData = context.SkinData;
    // This is the edition word used to pick the print template, not the Edition setting that
    // selects the form class.
    frmCommitContract->Edition = ContractSettings::Read().EditionWord;
    return frmCommitContract->ShowModal();
}
