// The saves of the contract forms. The step labels (C for a sale contract, T for a sample, F the
// failure path, E the end) let the other editions name the steps they change.

#include "ContractFormBase.h"
#include "controls/TSQLControl.h"
#include "data/ServerTransaction.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/Failure.h"
#include "forms/TpcSystem.h"
#include "forms/UserInteraction.h"
#include "util/Gbk.h"
#include "util/SqlText.h"

#include <QDate>
#include <QFile>
#include <QPushButton>
#include <optional>

namespace {

// Message set for one kind of save. The busy message has its own title because the sample form
// shows it under a different caption than its other messages.
struct SaveTexts {
    QString title;
    QString busyTitle;
    QString success;
    QString failure;
    QString uploadFailure; // the rows are stored, a blob is not
};

const QString kBusy = QStringLiteral("对不起,服务器忙！请稍后再试。");

// Both runs share the title and the upload warning. Only the success and failure texts change, to
// "submitted" for the final run and "saved" for the one that keeps the form open.
SaveTexts contractTexts(bool final) {
    const QString title = QStringLiteral("预销售合同拟定");
    return {title, title,
            final ? QStringLiteral("恭喜您,预销售合同资料已成功提交！")
                  : QStringLiteral("恭喜您,预销售合同资料已成功保存！"),
            final ? QStringLiteral("对不起,预销售合同资料提交失败！请稍后再试。")
                  : QStringLiteral("对不起,预销售合同资料保存失败！请稍后再试。"),
            QStringLiteral("预销售合同资料已保存,但平面图或附件四未能上传！请再次保存。")};
}

// Unlike the sale contract's texts, these do not depend on the run: both kinds of sample save
// report a submission.
SaveTexts sampleTexts() {
    return {QStringLiteral("样本合同资料拟定"), QStringLiteral("样本合同拟定"),
            QStringLiteral("恭喜您,样本合同资料已成功提交！"),
            QStringLiteral("对不起,样本合同资料提交失败！请稍后再试。"),
            QStringLiteral("样本合同资料已保存,但附件四未能上传！请再次保存。")};
}

void warn(const QString& text, const QString& title) {
    userInteraction().MessageBox(text, title, UserInteraction::Icon::Warning);
}

} // namespace

// Disables the button for the lifetime of the object. A null button is allowed and makes the guard
// do nothing, which is how the final run uses it.
ContractFormBase::Reenable::Reenable(QPushButton* button) : button_(button) {
    if (button_)
        button_->setEnabled(false);
}

// Runs on each way out of a save, early returns included, so a refused or failed save leaves the
// button usable for the next try.
ContractFormBase::Reenable::~Reenable() {
    if (button_)
        button_->setEnabled(true);
}

// Default of the hook that runs inside the save's transaction, after the form's own statements on
// the record. An override that throws a standard exception rolls the whole save back.
void ContractFormBase::ExtraStatements(ServerTransaction&, const QString&, bool) {}

// Default of the hook that runs after the commit. A standard exception from an override can no
// longer undo the rows and is reported as a failed upload.
void ContractFormBase::ExtraUploads(const QString&) {}

// Builds the request row that accompanies a new contract, dated by the database server. Both
// values go in through one arg call, so a "%2" inside the first value is not mistaken for a
// placeholder.
QString ContractFormBase::RequestRowSQL(const QString& key) const {
    return QStringLiteral("insert into plrm.CQJY_YSHT_REQUEST(CQJY_YSHTSN, REQUEST_DATE, "
                          "SYSUSERSN,REQUEST_STATUS,REQUEST_TYPE) values(%1,sysdate,%2,1,0)")
        .arg(SqlText::quote(key), SqlText::quote(SysUser->SerialNumber));
}

// The floor plan goes up when a picture is loaded, the annex when its memo holds more than white
// space.
bool ContractFormBase::WantsUpload(Blob blob) const {
    return blob == Blob::FloorPlan ? PicLoaded : !annex4Blank();
}

namespace {

// Marks the last page's save while it runs.
class FinalMark {
public:
    // Sets the flag for a final run and clears it in the destructor, so no return path of a save
    // can leave the form marked as final. The flag is held by reference and must outlive this
    // object.
    FinalMark(bool& mark, bool final) : mark_(mark) { mark_ = final; }
    ~FinalMark() { mark_ = false; }
    FinalMark(const FinalMark&) = delete;
    FinalMark& operator=(const FinalMark&) = delete;

private:
    bool& mark_;
};

} // namespace

void ContractFormBase::btnSaveClick() {
    if (IsSample())
        saveSample(SaveRun::Continue);
    else
        saveContract(SaveRun::Continue);
}

void ContractFormBase::CommitContract() {
    saveContract(SaveRun::Final);
}

void ContractFormBase::CommitContractTemp() {
    saveSample(SaveRun::Final);
}

// Finds the key of the record to update. An empty result means that neither source knows one, and
// both saves treat it as a failure instead of updating with an empty key.
QString ContractFormBase::existingKey() const {
    // The key this form stored wins over the host list, which a failed re-pointing leaves elsewhere.
    if (!savedKey_.isEmpty())
        return savedKey_;
    return IsSample() ? fieldText(TempList, QStringLiteral("cqjy_ysht_tempsn"))
                      : fieldText(ContractList, QStringLiteral("ContractSN"));
}

// Throws on an unknown column so that a misspelt name stops the save. The callers in this file run
// inside a try block, which turns the exception into the failure message.
void ContractFormBase::setColumn(TSQLControl& binding, const char* name, const QString& value) {
    TColnField* column = binding.ColnFields.GetColnField(QLatin1String(name));
    if (!column)
        throw EFail(QStringLiteral("no column ") + QLatin1String(name));
    column->SetValue(value);
}

// White space counts as blank, so a memo of spaces and line breaks is neither uploaded nor kept as
// an annex.
bool ContractFormBase::annex4Blank() const {
    return Text(QStringLiteral("Annex4_CustomW")).trimmed().isEmpty();
}

// Turns the service's false result into an exception, so the first failed upload ends the caller's
// upload block.
void ContractFormBase::upload(const QString& table, const QString& column, const QString& keyColumn,
                              const QString& key, const QString& file) {
    if (!DataService->UploadBlob(table, column, keyColumn, key, file))
        throw EFail();
}

// Writes the memo to the annex file and uploads that file. A blank memo is skipped here; clearing
// the stored annex is the job of the update inside the transaction.
void ContractFormBase::uploadAnnex4(const QString& table, const QString& keyColumn, const QString& key) {
    if (!WantsUpload(Blob::Annex4))
        return;
    // The memo goes into the blob in GBK, exactly as the form reads it back.
    QByteArray bytes;
    // The order of the checks matters: the file is opened, and thereby truncated, only after the
    // text has been encoded. A short write counts as a failure too.
    QFile file(Annex4FileName);
    if (!Gbk::encode(Text(QStringLiteral("Annex4_CustomW")), bytes) ||
        !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw EFail();
    // Closing flushes the buffered bytes. The upload gets only the file name, so the content has
    // to be on disk before it starts.
    file.close();
    upload(table, QStringLiteral("annex4"), keyColumn, key, Annex4FileName);
}

// Stores the sale contract in two stages. All rows are written in one transaction and stand or
// fall together; the blobs follow after the commit, and their failure leaves the rows stored. The
// final run closes the form on success, while the other run keeps it open and, for a new contract,
// points the host list at it.
void ContractFormBase::saveContract(SaveRun run) {
    const bool final = run == SaveRun::Final;
    const FinalMark mark(finalSave_, final);
    const SaveTexts texts = contractTexts(final);
    // A view-only form has nothing to store, so its last page just closes with a cancel result,
    // before any check can hold the user back.
    if (final && ViewOnly()) {
        SetModalResult(mrCancel);
        return;
    }
    // C1; the save that keeps the form open also checks what Next checks
    if (!scContract->CheckValue() || (!final && !CheckForward()))
        return;
    // C2
    const Reenable saveButton(final ? nullptr : button("btnSave"));
    // The transaction below dereferences the user manager service, so both pointers must be
    // present before it is created.
    if (!DataService || !DataService->UserManagerService()) {
        warn(texts.failure, texts.title);
        return;
    }
    // Supplies the new contract's key and the text of the log statement. The log is built after
    // the form's user has been copied in.
    TpcSystem keys;
    keys.BindDataService(DataService);
    keys.SysUser()->Assign(*SysUser);

    // Taken once at the start, because IsExisting turns true after the commit while the list step
    // at the end still has to know that this save created the record.
    const bool isNew = !IsExisting;
    // Declared outside the block because the uploads and the list query need it after the
    // transaction object is gone.
    QString key;
    {
        // C3
        ServerTransaction txn(*DataService->UserManagerService());
        // Tested before the form's columns are touched, so a busy server leaves the binding as it
        // was and the user can simply save again.
        if (txn.Busy()) {
            warn(kBusy, texts.busyTitle);
            return;
        }
        try {
            if (!isNew) {
                // C4
                key = existingKey();
                if (key.isEmpty())
                    throw EFail();
                // Switches the row statement to an update limited to this key. A new contract
                // skips this and sets its key and fixed columns instead.
                scContract->SetActionType(AtUpdate);
                scContract->SetCondition(true);
                scContract->SetConditionExp(QStringLiteral("ContractSN=") + SqlText::quote(key));
            } else {
                // C5
                const bool measured =
                    fieldText(HouseData, QStringLiteral("qq_flag_fwfhb")) == QStringLiteral("1");
                // The house's flag decides the contract type: "1" gives "销售", any other value or
                // an empty one gives "预售".
                setColumn(*scContract, "CONTRACT_TYPE",
                          measured ? QStringLiteral("销售") : QStringLiteral("预售"));
                setColumn(*scContract, "cqjy_kfssn", KFS.AsString(QStringLiteral("CQJY_KFSSN")));
                // The key is the drawn number with a minus sign in front: a drawn 123 becomes
                // "-123". The request row, the house link, the contract row and the log all carry
                // this same text.
                key = QLatin1Char('-') + keys.NeedID(QStringLiteral("PLRM.CQJY_CONTRACTSN"));
                setColumn(*scContract, "ContractSN", key);
                // "-1" marks a contract that has not been filed yet. The filing form accepts that
                // value as a first submission and replaces it with "0".
                setColumn(*scContract, "Valid_Flag", QStringLiteral("-1"));
                // C6
                txn.Exec(RequestRowSQL(key));
                // C7
                txn.Exec(
                    QStringLiteral("insert into plrm.CQJY_YSHT_FWFHB(CONTRACTSN, CQJY_FWFHSN)values(%1,%2)")
                        .arg(SqlText::quote(key),
                             SqlText::quote(fieldText(HouseData, QStringLiteral("cqjy_fwfhsn")))));
            }
            // C8
            const QString address = HouseAddress(final);
            // The address is set before the row statement is generated below, and the same text is
            // reused in the log sentence.
            setColumn(*scContract, "ADDR_HOUSE", address);
            // C9
            if (const QString row = scContract->GetSQL(); !row.isEmpty())
                txn.Exec(row);
            // C10
            if (!final)
                txn.Exec(
                    QStringLiteral("Update CQJY_YSHT set Seventh_PunishMode=%1,NINTH_PUNISHMODE=%2 where "
                                   "ContractSN=%3")
                        .arg(SqlText::quote(Text(QStringLiteral("Seventh_PunishModeW")).trimmed()),
                             SqlText::quote(Text(QStringLiteral("NINTH_PUNISHMODEW")).trimmed()),
                             SqlText::quote(key)));
            // C11
            if (!edition_.keepsBlankAnnex4 && annex4Blank())
                txn.Exec(QStringLiteral("Update CQJY_YSHT set annex4=null where ContractSN=") +
                         SqlText::quote(key));
            // Comes after the contract row has been written, so an edition's statements can refer
            // to it by key within the same transaction.
            ExtraStatements(txn, key, isNew);
            // C12
            const QString sentence = (isNew ? QStringLiteral("成功拟定了房屋坐落为\"")
                                            : QStringLiteral("成功修改了房屋坐落为\"")) +
                                     address + QStringLiteral("\"的预销售合同。");
            // The log entry belongs to the transaction, so a rolled back save leaves no entry
            // claiming success.
            txn.Exec(
                keys.GetLogSQL(sentence, QStringLiteral("开发商远程日志"), key, QStringLiteral("CONTRACT")));
            // The final save consumes the deposit contract copied into this one.
            if (final && !BookContractSN.trimmed().isEmpty())
                txn.Exec(QStringLiteral("update plrm.cqjy_ysht_book set valid_flag=2 where BOOKCONTRACTSN=") +
                         SqlText::quote(BookContractSN.trimmed()));
            // C13
            txn.Commit();
        } catch (const std::exception&) {
            // F
            txn.Rollback();
            // Returning here leaves IsExisting and savedKey_ untouched. A failed first save is
            // therefore still new, and the next try draws another key and inserts again.
            warn(texts.failure, texts.title);
            return;
        }
    }

    // Stored: from here on every save of this form updates this record, whatever follows.
    IsExisting = true;
    // Remembered before the uploads, so that the retry suggested by the upload warning updates
    // this record and does not insert a second one.
    savedKey_ = key;

    // C14, C15
    bool uploaded = true;
    // The uploads share one try block: when one fails, those after it are skipped, and the next
    // save goes through them again.
    try {
        if (WantsUpload(Blob::FloorPlan))
            upload(QStringLiteral("plrm.cqjy_ysht"), QStringLiteral("ft"), QStringLiteral("ContractSN"), key,
                   FTFileName);
        uploadAnnex4(QStringLiteral("plrm.cqjy_ysht"), QStringLiteral("ContractSN"), key);
        ExtraUploads(key);
    } catch (const std::exception&) {
        uploaded = false;
    }

    // C17
    if (!final && isNew)
        repointList(ContractList,
                    QStringLiteral("select contractsn,CQJY_KFSSN, SELL_AGENT_NAME,SELL_AGENT_ADDR, "
                                   "SELL_AGENT_POST, SELL_AGENT_PHONE,valid_flag from "
                                   "plrm.cqjy_ysht where contractsn=") +
                        SqlText::quote(key));

    // C16, or the final save's close
    endSave(final, uploaded, texts.title, texts.success, texts.uploadFailure);
}

// Stores a sample contract in the same two stages as saveContract. A new record is either a first
// sample of the building or, when TempApproved is set, a new version that the approved sample then
// refers to.
void ContractFormBase::saveSample(SaveRun run) {
    const bool final = run == SaveRun::Final;
    const FinalMark mark(finalSave_, final);
    const SaveTexts texts = sampleTexts();
    if (final && ViewOnly()) {
        SetModalResult(mrCancel);
        return;
    }
    // T1
    if (!scTemp->CheckValue() || (!final && !CheckForward()))
        return;
    // T2
    const Reenable saveButton(final ? nullptr : button("btnSave"));
    if (!DataService || !DataService->UserManagerService()) {
        warn(texts.failure, texts.title);
        return;
    }
    TpcSystem keys;
    keys.BindDataService(DataService);

    const bool isNew = !IsExisting;
    // Only a new record can be a version of an approved one. An update never touches the approved
    // row's reference.
    const bool newVersion = isNew && TempApproved;
    QString key;
    // T4, T5
    const auto prepare = [&] {
        // An update needs nothing but the key and the condition. The fixed columns below belong to
        // a new row and keep their stored values.
        if (!isNew) {
            key = existingKey();
            if (key.isEmpty())
                throw EFail();
            scTemp->SetActionType(AtUpdate);
            scTemp->SetCondition(true);
            scTemp->SetConditionExp(QStringLiteral("cqjy_ysht_tempsn=") + SqlText::quote(key));
            return;
        }
        key = QLatin1Char('-') + keys.NeedID(QStringLiteral("plrm.CQJY_YSHT_TEMPSN"));
        // One value fills all four columns: if the drawn number is 15, each of them gets "-15".
        for (const char* name : {"cqjy_ysht_tempsn", "LICENCESN", "id", "ContractSN"})
            setColumn(*scTemp, name, key);
        setColumn(*scTemp, "class", QStringLiteral("TCQJY_YSHT_TEMPDAO"));
        setColumn(*scTemp, "updatecount", QStringLiteral("1"));
        setColumn(*scTemp, "cqjy_kfssn", KFS.AsString(QStringLiteral("CQJY_KFSSN")));
        setColumn(*scTemp, "Valid_Flag", QStringLiteral("-1"));
        // A date the engine reads in any locale.
        setColumn(*scTemp, "REQUEST_DATE", QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        setColumn(*scTemp, "SYSUSERSN", SysUser->SerialNumber);
        setColumn(*scTemp, "REQUEST_STATUS", QStringLiteral("1"));
        // A first sample takes its building and request type from the house data. A new version
        // leaves these two columns alone and empties the review columns instead.
        if (!TempApproved) {
            setColumn(*scTemp, "cqjy_spfsn", fieldText(HouseData, QStringLiteral("cqjy_spfsn")));
            setColumn(*scTemp, "REQUEST_TYPE", fieldText(HouseData, QStringLiteral("qq_flag")));
        } else {
            // The new version is undecided: the approved one's review stays with it.
            for (const char* name : {"CHECKMODE", "CHECK_IDEA", "CHECK_PERSON", "CHECK_DATE"})
                setColumn(*scTemp, name, QString());
        }
    };
    // Read from the list row itself, which is the approved sample when a new version is drafted.
    // The update after the insert stores the new key in that row's ContractSN.
    const QString approvedKey = fieldText(TempList, QStringLiteral("cqjy_ysht_tempsn"));

    // The final save draws the key before it begins the transaction.
    if (final) {
        // No transaction is open yet, so a failure needs only the message and no rollback.
        try {
            prepare();
        } catch (const std::exception&) {
            warn(texts.failure, texts.title);
            return;
        }
    }
    {
        // T3
        ServerTransaction txn(*DataService->UserManagerService());
        // In a final run the columns are already prepared at this point. Leaving here is still
        // repeatable, since the next try prepares them again.
        if (txn.Busy()) {
            warn(kBusy, texts.busyTitle);
            return;
        }
        try {
            // The run that keeps the form open prepares inside the transaction's try block, so a
            // missing key or column ends in the rollback below.
            if (!final)
                prepare();
            // T6
            if (const QString row = scTemp->GetSQL(); !row.isEmpty())
                txn.Exec(row);
            // T7
            txn.Exec(QStringLiteral("Update plrm.CQJY_YSHT_TEMP_REQUEST set Seventh_PunishMode=%1,"
                                    "NINTH_PUNISHMODE=%2 where cqjy_ysht_tempsn=%3")
                         .arg(SqlText::quote(Text(QStringLiteral("Seventh_PunishModeW")).trimmed()),
                              SqlText::quote(Text(QStringLiteral("NINTH_PUNISHMODEW")).trimmed()),
                              SqlText::quote(key)));
            // T8
            if (newVersion)
                txn.Exec(QStringLiteral("Update plrm.CQJY_YSHT_TEMP_REQUEST set ContractSN=%1 where "
                                        "cqjy_ysht_tempsn=%2")
                             .arg(SqlText::quote(key), SqlText::quote(approvedKey)));
            // T9
            if (!edition_.keepsBlankAnnex4 && annex4Blank())
                txn.Exec(QStringLiteral("Update plrm.CQJY_YSHT_TEMP_REQUEST set annex4=null where "
                                        "cqjy_ysht_tempsn=") +
                         SqlText::quote(key));
            ExtraStatements(txn, key, isNew);
            // T10
            txn.Commit();
        } catch (const std::exception&) {
            // F
            txn.Rollback();
            warn(texts.failure, texts.title);
            return;
        }
    }

    IsExisting = true;
    savedKey_ = key;

    // T11
    bool uploaded = true;
    // Same rule as for the sale contract: the rows are committed, so a failure here changes only
    // the closing message and keeps the form open.
    try {
        uploadAnnex4(QStringLiteral("plrm.cqjy_ysht_temp_Request"), QStringLiteral("cqjy_ysht_tempsn"), key);
        ExtraUploads(key);
    } catch (const std::exception&) {
        uploaded = false;
    }

    // T13
    if (!final && isNew)
        repointList(TempList, QStringLiteral("select CQJY_SPFSN, LICENCESN, CQJY_KFSSN, SELL_AGENT_NAME, "
                                             "SELL_AGENT_ADDR,cqjy_ysht_tempsn,valid_flag from "
                                             "plrm.cqjy_ysht_temp_request where cqjy_ysht_tempsn=") +
                                  SqlText::quote(key));

    // T12, or the final save's close
    endSave(final, uploaded, texts.title, texts.success, texts.uploadFailure);
}

// Makes the host list show just the stored record and keeps its former command text in
// OldCommandText. The query's result is not checked, which is why later saves rely on savedKey_
// and not on the list.
void ContractFormBase::repointList(TClientDataSet* list, const QString& sql) {
    if (!list)
        return;
    OldCommandText = list->CommandText();
    DataService->GetQueryBySQL(*list, sql, -1);
}

void ContractFormBase::endSave(bool final, bool uploaded, const QString& title, const QString& success,
                               const QString& uploadFailure) {
    // Leaves before the modal result is set, so even a final save does not close the form when a
    // blob is missing. The user can save again, which updates the stored record.
    if (!uploaded) {
        warn(uploadFailure, title);
        return;
    }
    if (final)
        SetModalResult(mrOk);
    warn(success, title);
}
