// The DN form's saves: the contract or sample row with its extension row, every step reported by
// its own code so that a failed save tells which statement or upload it was.

#include "Form_Memorandum_DN.h"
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

namespace {

const QString kBusy = QStringLiteral("对不起,服务器忙！请稍后再试。");
const QString kSaleTitle = QStringLiteral("预销售合同拟定");
const QString kSampleTitle = QStringLiteral("样本合同资料拟定");
// Used for the busy warning alone; the sample save's other messages carry kSampleTitle.
const QString kSampleBusyTitle = QStringLiteral("样本合同拟定");

void warn(const QString& text, const QString& title) {
    userInteraction().MessageBox(text, title, UserInteraction::Icon::Warning);
}

// Runs one statement; a failure carries the step's code.
void step(ServerTransaction& txn, const QString& sql, const QString& code) {
    try {
        txn.Exec(sql);
    } catch (const EFail&) {
        // The statement's own message is dropped here, because the callers append whatever they
        // catch to the failure text and the user is to see the step's code. Only EFail is
        // translated; another exception type passes through with its own content.
        throw EFail(code);
    }
}

// An unbound column stops the save instead of silently leaving its value out of the statement.
// Both saves call this inside their try block, so the throw ends in a rollback and the column's
// name takes the place of a step code in the warning.
void putColumn(TSQLControl& binding, const char* name, const QString& value) {
    TColnField* column = binding.ColnFields.GetColnField(QLatin1String(name));
    if (!column)
        throw EFail(QStringLiteral("no column ") + QLatin1String(name));
    column->SetValue(value);
}

// The extension row of a stored record is updated by its key, else inserted with it.
void targetExtension(TSQLControl& ext, const QString& key) {
    // The binding's own action type decides, not IsExisting: a stored main row may have no
    // extension row yet, and then an insert under the same key is needed although the main row is
    // updated.
    if (ext.ActionType() == AtUpdate) {
        ext.SetCondition(true);
        ext.SetConditionExp(QStringLiteral("id=") + SqlText::quote(key));
    } else {
        putColumn(ext, "ID", key);
    }
}

} // namespace

// A save from the button runs as Continue: it sets no modal result, so the form stays open and the
// next save updates what this one stored.
void Tfrmmemorandum_DN::btnSaveClick() {
    if (IsSample())
        saveSampleDN(Run::Continue);
    else
        saveContractDN(Run::Continue);
}

// The Final run differs from the button's: it sets the modal result, clears blank annexes to null,
// and uses its own set of failure codes.
void Tfrmmemorandum_DN::CommitContract() {
    saveContractDN(Run::Final);
}

void Tfrmmemorandum_DN::CommitContractTemp() {
    saveSampleDN(Run::Final);
}

// Text of nothing but spaces or line breaks counts as blank, so on a final save such an annex is
// cleared in the database and not uploaded.
bool Tfrmmemorandum_DN::memoBlank(const char* memo) const {
    return Text(QLatin1String(memo)).trimmed().isEmpty();
}

void Tfrmmemorandum_DN::writeMemo(const char* memo, const QString& file) {
    // Encoding comes first in the condition below, so text that cannot be encoded fails before the
    // work file is opened and truncated. The QFile is local and closes on return, which means the
    // bytes are flushed before uploadFile hands the same path to the service.
    QByteArray bytes;
    QFile work(file);
    if (!Gbk::encode(Text(QLatin1String(memo)), bytes) ||
        !work.open(QIODevice::WriteOnly | QIODevice::Truncate) || work.write(bytes) != bytes.size())
        throw EFail();
}

// Goes through the data service and not through a ServerTransaction, so an upload cannot be rolled
// back with the rows. The row named by the key must be committed before this is called.
void Tfrmmemorandum_DN::uploadFile(const QString& table, const QString& column, const QString& keyColumn,
                                   const QString& key, const QString& file, const QString& code) {
    if (!DataService->UploadBlob(table, column, keyColumn, key, file))
        throw EFail(code);
}

void Tfrmmemorandum_DN::uploadMemo(const char* memo, const QString& file, const QString& table,
                                   const QString& column, const QString& keyColumn, const QString& key,
                                   const QString& code) {
    // A failure to encode or write the work file gets the same code as a failed upload of that
    // memo; the code tells which annex it was, not which half of the work failed.
    try {
        writeMemo(memo, file);
    } catch (const EFail&) {
        throw EFail(code);
    }
    uploadFile(table, column, keyColumn, key, file, code);
}

// Checks the inputs, writes all rows in one transaction, marks the record as stored, then uploads
// the blobs. The order matters: the uploads address the committed rows by key, and because the
// stored state is set before them, a save repeated after a failed upload updates the record
// instead of inserting a second one.
void Tfrmmemorandum_DN::saveContractDN(Run run) {
    const bool final = run == Run::Final;
    // A form opened for viewing writes nothing on commit and reports a cancel to whoever showed
    // it.
    if (final && ViewOnly()) {
        SetModalResult(mrCancel);
        return;
    }
    if (!scContract->CheckValue())
        return;
    if (!final && !scContractExt->CheckValue())
        return;
    // Kept as a local so that its destructor runs on every return below, the failure paths
    // included. A final run does not start from this button and passes null.
    const Reenable saveButton(final ? nullptr : ui().btnSave);
    // The final text ends with an open bracket that the lambda below closes, while the
    // intermediate codes bring their own. A failing contract row therefore reads "...(2)" in both
    // runs, from "2" in the final one and "(2)" in the other.
    const QString failure = final ? QStringLiteral("对不起,预销售合同资料提交失败！请稍后再试。(")
                                  : QStringLiteral("对不起,预销售合同资料保存失败！");
    const auto failed = [&](const QString& code) {
        warn(final ? failure + code + QStringLiteral(")") : failure + code, kSaleTitle);
    };
    if (!DataService || !DataService->UserManagerService()) {
        failed(QString());
        return;
    }
    TpcSystem keys;
    keys.BindDataService(DataService);
    keys.SysUser()->Assign(*SysUser);
    // Each step passes both of its codes. The two series part after step 3, because the final run
    // puts its annex clearing there as 4, 4_2 and 4_3: the log statement is "(4)" in one run and
    // "5" in the other.
    const auto code = [final](const char* intermediate, const char* last) {
        return QLatin1String(final ? last : intermediate);
    };

    // Remembered before the save changes IsExisting, since the list reload after the commit still
    // has to know whether this save created the record.
    const bool isNew = !IsExisting;
    QString key;
    {
        // The enclosing block ends the transaction object's life before the uploads begin, so no
        // transaction is held while files are sent.
        ServerTransaction txn(*DataService->UserManagerService());
        // Tested before a key is drawn or a column filled, so a busy server leaves the form as it
        // was and the user can simply save again.
        if (txn.Busy()) {
            warn(kBusy, kSaleTitle);
            return;
        }
        try {
            if (!isNew) {
                key = existingKey();
                // Without a key the update's condition would be ContractSN compared with an empty
                // text, so the save stops here under the code of the contract statement itself.
                if (key.isEmpty())
                    throw EFail(code("(2)", "2"));
                // Set afresh on each save of a stored record. After a first insert only the
                // extension binding is switched to updating, so this is where the main binding
                // changes over on the next save.
                scContract->SetActionType(AtUpdate);
                scContract->SetCondition(true);
                scContract->SetConditionExp(QStringLiteral("ContractSN=") + SqlText::quote(key));
                targetExtension(*scContractExt, key);
            } else {
                const bool measured =
                    fieldText(HouseData, QStringLiteral("qq_flag_fwfhb")) == QStringLiteral("1");
                // Only a flag of exactly "1" makes this 销售; a blank flag or a missing unit row
                // falls to 预售.
                putColumn(*scContract, "CONTRACT_TYPE",
                          measured ? QStringLiteral("销售") : QStringLiteral("预售"));
                putColumn(*scContract, "cqjy_kfssn", KFS.AsString(QStringLiteral("CQJY_KFSSN")));
                // The key is drawn for the request row, whose code a failure carries.
                try {
                    // The key is the drawn number behind a minus sign: 1024 becomes -1024. A
                    // std::exception from the draw is turned into EFail because that is the type
                    // the outer handler answers with a rollback and a message.
                    key = QLatin1Char('-') + keys.NeedID(QStringLiteral("PLRM.CQJY_CONTRACTSN"));
                } catch (const std::exception&) {
                    throw EFail(code("(0)", "0"));
                }
                putColumn(*scContract, "ContractSN", key);
                putColumn(*scContract, "Valid_Flag", QStringLiteral("-1"));
                // The request row, the link to the unit, the contract row and its extension row
                // all carry this one key, and they are written in the same transaction so that
                // none of them can exist without the others.
                step(txn,
                     QStringLiteral("insert into PLRM.CQJY_YSHT_REQUEST(CQJY_YSHTSN, REQUEST_DATE, "
                                    "SYSUSERSN,REQUEST_STATUS,REQUEST_TYPE) values(%1,sysdate,%2,1,0)")
                         .arg(SqlText::quote(key), SqlText::quote(SysUser->SerialNumber)),
                     code("(0)", "0"));
                // This link is how a stored contract finds its unit again: the relation table is
                // joined on CONTRACTSN when the unit's data is needed later.
                step(txn,
                     QStringLiteral("insert into PLRM.CQJY_YSHT_FWFHB(CONTRACTSN, CQJY_FWFHSN)values(%1,%2)")
                         .arg(SqlText::quote(key),
                              SqlText::quote(fieldText(HouseData, QStringLiteral("cqjy_fwfhsn")))),
                     code("(1)", "1"));
                // The extension row's ID equals the contract's key, which is what lets every later
                // statement and upload reach it by id with no lookup.
                putColumn(*scContractExt, "ID", key);
            }
            // An empty text from the binding means there is nothing to execute, and the step is
            // skipped instead of sending an empty statement.
            if (const QString row = scContract->GetSQL(); !row.isEmpty())
                step(txn, row, code("(2)", "2"));
            QString extRow = scContractExt->GetSQL();
            // The binding already writes a blank date as NULL; the literal is mapped for any it misses.
            if (final)
                extRow.replace(QStringLiteral("to_date('    -  -  ','yyyy-mm-dd')"), QStringLiteral("null"),
                               Qt::CaseInsensitive);
            if (!extRow.isEmpty())
                step(txn, extRow, code("(3)", "3"));
            // Done in the same transaction as the rows, so a rollback also restores the annexes.
            // An annex emptied by the user must be cleared here, because the uploads below skip
            // blank ones in this run and the former blob would otherwise remain.
            if (final) {
                if (memoBlank("ANNEX4"))
                    step(txn,
                         QStringLiteral("Update CQJY_YSHT set annex4=null where ContractSN=") +
                             SqlText::quote(key),
                         QStringLiteral("4"));
                if (memoBlank("ANNEX5"))
                    step(txn,
                         QStringLiteral("Update CQJY_YSHT_EXT set ANNEX5_CUSTOM=null where ID=") +
                             SqlText::quote(key),
                         QStringLiteral("4_2"));
                if (memoBlank("ANNEX7"))
                    step(txn,
                         QStringLiteral("Update CQJY_YSHT_EXT set ANNEX7=null where ID=") +
                             SqlText::quote(key),
                         QStringLiteral("4_3"));
            }
            // An unbound address column is tolerated here, unlike in putColumn: the log sentence
            // then has empty quotes and the save goes on.
            const TColnField* address = scContract->ColnFields.GetColnField(QStringLiteral("ADDR_HOUSE"));
            const QString sentence = (isNew ? QStringLiteral("成功拟定了房屋坐落为\"")
                                            : QStringLiteral("成功修改了房屋坐落为\"")) +
                                     (address ? address->Value() : QString()) +
                                     QStringLiteral("\"的预销售合同。");
            // The log entry is a step of the transaction, so a save that is rolled back leaves no
            // entry claiming success, and a log entry that fails takes the save back with it.
            step(txn,
                 keys.GetLogSQL(sentence, QStringLiteral("开发商远程日志"), key, QStringLiteral("CONTRACT")),
                 code("(4)", "5"));
            // The final save consumes the deposit contract copied into this one.
            if (final && !BookContractSN.trimmed().isEmpty())
                step(txn,
                     QStringLiteral("update PLRM.cqjy_ysht_book set valid_flag=2 where BOOKCONTRACTSN=") +
                         SqlText::quote(BookContractSN.trimmed()),
                     QStringLiteral("6"));
            // From here on the rows stay. A later failure is still reported to the user, but
            // nothing below undoes what was committed.
            txn.Commit();
        } catch (const EFail& e) {
            // Rolled back before the warning appears, so the transaction does not wait for the
            // user to close the message box. IsExisting is untouched, so a new record's next
            // attempt draws another key.
            txn.Rollback();
            failed(e.Message());
            return;
        }
    }

    // Stored: every later save updates this record and its extension row.
    IsExisting = true;
    setSavedKey(key);
    scContractExt->SetActionType(AtUpdate);
    scContractExt->SetCondition(true);
    scContractExt->SetConditionExp(QStringLiteral("id=") + SqlText::quote(key));
    // Only the first intermediate save of a new contract reloads the list, narrowing it to the new
    // record. The list's former command is kept in OldCommandText first, since the reload replaces
    // it.
    if (!final && isNew && ContractList) {
        OldCommandText = ContractList->CommandText();
        DataService->GetQueryBySQL(
            *ContractList,
            QStringLiteral("select contractsn,CQJY_KFSSN, SELL_AGENT_NAME,SELL_AGENT_ADDR, "
                           "SELL_AGENT_POST, SELL_AGENT_PHONE,valid_flag from "
                           "PLRM.cqjy_ysht where contractsn=") +
                SqlText::quote(key),
            -1);
    }

    const QString ysht = QStringLiteral("PLRM.cqjy_ysht");
    const QString ext = QStringLiteral("PLRM.cqjy_ysht_ext");
    const QString byContract = QStringLiteral("ContractSN");
    const QString byId = QStringLiteral("ID");
    // A separate try block, because there is no transaction left to roll back: the handler only
    // reports which upload failed.
    try {
        if (PicLoaded)
            uploadFile(ysht, QStringLiteral("ft"), byContract, key, FTFileName, code("(5)", "7"));
        if (Pic2Loaded)
            uploadFile(ext, QStringLiteral("ANNEX2"), byId, key, FT2FileName, code("(5_2)", "7_2"));
        // The intermediate save stores every annex, a blank one as an empty blob; the final save
        // has cleared the blank ones.
        if (!final || !memoBlank("ANNEX4"))
            uploadMemo("ANNEX4", Annex4FileName, ysht, QStringLiteral("annex4"), byContract, key,
                       code("(6)", "8"));
        if (!final || !memoBlank("ANNEX5"))
            uploadMemo("ANNEX5", Annex5FileName, ext, QStringLiteral("ANNEX5_CUSTOM"), byId, key,
                       code("(6_2)", "8_2"));
        if (!final || !memoBlank("ANNEX7"))
            uploadMemo("ANNEX7", Annex7FileName, ext, QStringLiteral("ANNEX7"), byId, key,
                       code("(6_2)", "8_3"));
    } catch (const EFail& e) {
        // Returning here skips the modal result, so a final run with a missing blob does not end
        // as mrOk.
        failed(e.Message());
        return;
    }

    if (final) {
        SetModalResult(mrOk);
        warn(QStringLiteral("恭喜您,预销售合同资料已成功提交！"), kSaleTitle);
    } else {
        warn(QStringLiteral("恭喜您,预销售合同资料已成功保存！"), kSaleTitle);
    }
}

// Follows the same course as the contract save: rows in one transaction, stored state, then blobs.
// The request data sits in the sample row itself, so there is no separate request insert, and a
// sample drafted from an approved one is filed as a new row that the approved row is then pointed
// to.
void Tfrmmemorandum_DN::saveSampleDN(Run run) {
    const bool final = run == Run::Final;
    if (final && ViewOnly()) {
        SetModalResult(mrCancel);
        return;
    }
    if (!scTemp->CheckValue())
        return;
    if (!final && !scTempExt->CheckValue())
        return;
    const Reenable saveButton(final ? nullptr : ui().btnSave);
    const QString failure = final ? QStringLiteral("对不起,样本合同资料提交失败！请稍后再试。")
                                  : QStringLiteral("对不起,样本合同资料保存失败！");
    const auto failed = [&](const QString& code) { warn(failure + code, kSampleTitle); };
    if (!DataService || !DataService->UserManagerService()) {
        failed(QString());
        return;
    }
    TpcSystem keys;
    keys.BindDataService(DataService);
    const auto code = [final](const char* intermediate, const char* last) {
        return QLatin1String(final ? last : intermediate);
    };

    const bool isNew = !IsExisting;
    // True for one save at most: once the new version is stored IsExisting is set, and later saves
    // only update it.
    const bool newVersion = isNew && TempApproved;
    // Read before anything is written, while TempList still stands on the approved sample; the
    // reload after the commit moves the list to the new row.
    const QString approvedKey = fieldText(TempList, QStringLiteral("cqjy_ysht_tempsn"));
    QString key;
    // Called inside the try block below, so that each EFail it raises leads to the rollback. It
    // fills the outer key by reference, and the statements after it rely on that.
    const auto prepare = [&] {
        if (!isNew) {
            key = existingKey();
            if (key.isEmpty())
                throw EFail(code("(7)", "(0)"));
            scTemp->SetActionType(AtUpdate);
            scTemp->SetCondition(true);
            scTemp->SetConditionExp(QStringLiteral("cqjy_ysht_tempsn=") + SqlText::quote(key));
            targetExtension(*scTempExt, key);
            return;
        }
        try {
            key = QLatin1Char('-') + keys.NeedID(QStringLiteral("PLRM.CQJY_YSHT_TEMPSN"));
        } catch (const std::exception&) {
            throw EFail(code("(7)", "(0)"));
        }
        // All four columns start with the row's own key. For a new version, the approved row's
        // ContractSN is later changed to this key as well.
        for (const char* name : {"cqjy_ysht_tempsn", "LICENCESN", "id", "ContractSN"})
            putColumn(*scTemp, name, key);
        putColumn(*scTemp, "class", QStringLiteral("TCQJY_YSHT_TEMPDAO"));
        putColumn(*scTemp, "updatecount", QStringLiteral("1"));
        putColumn(*scTemp, "cqjy_kfssn", KFS.AsString(QStringLiteral("CQJY_KFSSN")));
        putColumn(*scTemp, "Valid_Flag", QStringLiteral("-1"));
        // Comes from this machine's clock, whereas the contract's request row takes the database's
        // sysdate.
        putColumn(*scTemp, "REQUEST_DATE", QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        putColumn(*scTemp, "SYSUSERSN", SysUser->SerialNumber);
        putColumn(*scTemp, "REQUEST_STATUS", QStringLiteral("1"));
        // A fresh sample gets its building and type from HouseData. A new version leaves both
        // columns alone, so they keep what the binding already holds.
        if (!TempApproved) {
            putColumn(*scTemp, "cqjy_spfsn", fieldText(HouseData, QStringLiteral("cqjy_spfsn")));
            putColumn(*scTemp, "REQUEST_TYPE", fieldText(HouseData, QStringLiteral("qq_flag")));
        } else {
            // The new version is undecided: the approved one's review stays with it.
            for (const char* name : {"CHECKMODE", "CHECK_IDEA", "CHECK_PERSON", "CHECK_DATE"})
                putColumn(*scTemp, name, QString());
        }
        // Overrides whatever action type loading left in the binding; the new key needs an
        // extension row of its own.
        scTempExt->SetActionType(AtInsert);
        putColumn(*scTempExt, "ID", key);
    };

    {
        ServerTransaction txn(*DataService->UserManagerService());
        if (txn.Busy()) {
            warn(kBusy, kSampleBusyTitle);
            return;
        }
        try {
            // The key is drawn inside the transaction, so a failed save gives it back.
            prepare();
            if (const QString row = scTemp->GetSQL(); !row.isEmpty())
                step(txn, row, code("(7)", "(0)"));
            if (const QString row = scTempExt->GetSQL(); !row.isEmpty())
                step(txn, row, code("(8)", "(1)"));
            // Ties the approved sample to its successor. With approved key 40 and new key -57, row
            // 40 gets ContractSN -57, while row -57 keeps its own key there. It shares the
            // transaction with the insert, so the link cannot point to a row that was never
            // stored.
            if (newVersion)
                step(txn,
                     QStringLiteral(
                         "Update PLRM.CQJY_YSHT_TEMP_REQUEST set ContractSN=%1 where cqjy_ysht_tempsn=%2")
                         .arg(SqlText::quote(key), SqlText::quote(approvedKey)),
                     QStringLiteral("(2)"));
            if (final) {
                if (memoBlank("ANNEX4"))
                    step(txn,
                         QStringLiteral(
                             "Update PLRM.CQJY_YSHT_TEMP_REQUEST set annex4=null where cqjy_ysht_tempsn=") +
                             SqlText::quote(key),
                         QStringLiteral("(3)"));
                if (memoBlank("ANNEX5"))
                    step(txn,
                         QStringLiteral("Update PLRM.CQJY_YSHT_TEMP_EXT set ANNEX5_CUSTOM=null where id=") +
                             SqlText::quote(key),
                         QStringLiteral("(3_2)"));
                if (memoBlank("ANNEX7"))
                    step(txn,
                         QStringLiteral("Update PLRM.CQJY_YSHT_TEMP_EXT set ANNEX7=null where id=") +
                             SqlText::quote(key),
                         QStringLiteral("(3_3)"));
            }
            txn.Commit();
        } catch (const EFail& e) {
            txn.Rollback();
            failed(e.Message());
            return;
        }
    }

    // Set before the uploads, so that a failed one leaves the sample known as stored and the next
    // save takes the update branch of prepare.
    IsExisting = true;
    setSavedKey(key);
    scTempExt->SetActionType(AtUpdate);
    scTempExt->SetCondition(true);
    scTempExt->SetConditionExp(QStringLiteral("id=") + SqlText::quote(key));
    // As with contracts, the list's command is saved and the list narrowed to the new sample, on
    // the first intermediate save only.
    if (!final && isNew && TempList) {
        OldCommandText = TempList->CommandText();
        DataService->GetQueryBySQL(
            *TempList,
            QStringLiteral("select CQJY_SPFSN, LICENCESN, CQJY_KFSSN, SELL_AGENT_NAME, "
                           "SELL_AGENT_ADDR,cqjy_ysht_tempsn,valid_flag from "
                           "PLRM.cqjy_ysht_temp_request where cqjy_ysht_tempsn=") +
                SqlText::quote(key),
            -1);
    }

    const QString request = QStringLiteral("PLRM.cqjy_ysht_temp_Request");
    const QString ext = QStringLiteral("PLRM.cqjy_ysht_temp_ext");
    const QString byId = final ? QStringLiteral("id") : QStringLiteral("ID");
    try {
        if (!final || !memoBlank("ANNEX4"))
            uploadMemo("ANNEX4", Annex4FileName, request, QStringLiteral("annex4"),
                       QStringLiteral("cqjy_ysht_tempsn"), key, code("x0", "fail!"));
        if (!final || !memoBlank("ANNEX5"))
            uploadMemo("ANNEX5", Annex5FileName, ext, QStringLiteral("ANNEX5_CUSTOM"), byId, key,
                       code("(x1)", "xxx"));
        if (!final || !memoBlank("ANNEX7"))
            uploadMemo("ANNEX7", Annex7FileName, ext, QStringLiteral("ANNEX7"), byId, key,
                       code("(x2)", "x2"));
    } catch (const EFail& e) {
        failed(e.Message());
        return;
    }

    // Reached only when every needed upload succeeded. An intermediate run shows the same message
    // but gets no modal result, so its form stays open.
    if (final)
        SetModalResult(mrOk);
    warn(QStringLiteral("恭喜您,样本合同资料已成功提交！"), kSampleTitle);
}
