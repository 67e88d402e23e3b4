/*
 * Turns the wizard's in-memory records into a list of SQL statements and hands that list to the
 * user manager service in a single call. DoCommit marks records, lets CheckForCommit copy the page
 * fields into them, reserves numbers for a new application and then composes the statements. The
 * application comes first because the building and unit statements carry its key. One of two
 * builders then writes buildings and units, either to the DEV_ copies or to the register tables,
 * choosing the statements by record state. When composing or storing throws, the reserved numbers
 * are given back and the records return to a snapshot, so a second attempt starts from the same
 * states.
 */
#include "Form_RightsRegistryDev.h"
#include "controls/TvqDJZHControl.h"
#include "data/IUserManagerService.h"
#include "forms/Failure.h"
#include "forms/TfrmBasic.h"
#include "forms/UserInteraction.h"
#include "upcFirstRegApply.h"
#include "util/LocalLog.h"
#include "util/SqlText.h"
#include "util/Texts.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <exception>
#include <vector>

// The commit of the initial-registration wizard: the application, its buildings and units with
// their links, its common parts and the audit row in one batch, stored all or nothing.

using SqlText::quote;

namespace {

// The value of SOURCESPF that sends buildings and units to the DEV_ tables; with a different value
// DoCommit uses the register tables.
const QString kDevCopies = QStringLiteral("DEVSPF");
// Used both to take the serial and to give it back, so the two calls must keep naming the same
// rule.
const QString kSerialRule = QStringLiteral("系统保留商品房初始登记流水号");
const QString kHint = QStringLiteral("提示");

// Passing the key through an integer leaves nothing but digits and a sign in the text, whatever
// the field held.
QString intKey(const TBasicDTO& record, const char* column) {
    return QString::number(record.AsInteger(QString::fromLatin1(column)));
}

// Only the key is quoted. The column goes into the SQL as it stands, so it must be a literal from
// the code and never user input.
QString where(const char* column, const QString& key) {
    return QString::fromLatin1(column) + QLatin1Char('=') + quote(key);
}

// The same text serves as the insert list and the select list when a register building is copied
// to DEV_SPF. Each name must therefore exist in both tables, and a column left out here is not
// copied.
const QString kSpfColumns = QStringLiteral(
    "CQJY_SPFSN, SPFDH, SPFCS, SPFFWTS, ZX_FLAG_SPF, CQJY_KFSSN, BZ_SPF, YDMJ_SPF, QQ_FLAG, XMZL_SPF, "
    "JGNY, JZJG, FWZTS, ZYFWTS, JJMJ, JZZMJ, ZYJZMJ, SYQMJ, FTMJ, ZYMJ, GYMJ, DH, TH, TDYT, TDLY, TDXZ, "
    "TDDJ, SYQLX, SYNX1, SYNX2, TDZH, FZJG, CF_FLAG_SPF, TNJZMJ, CQJY_LPSN, HAVE_DT_FLAG, YSXKZ_FLAG, "
    "FWSYQLY_SPF, FWYT_SPF, ZYFE_SPF, FWSYQXZ_SPF, SELLAGENT_FLAG, CLASS, ID, UPDATECOUNT, CQJY_KFSCLASS, "
    "CQJY_KFSID, PAST_FLAG, CSDJSPFCS, FCCH_SPFID");

// The counterpart for units, copied from CQJY_FWFHB to DEV_FWFHB; the rule about names in both
// tables holds here too.
const QString kFwfhbColumns = QStringLiteral(
    "CQJY_FWFHSN, FH, JZMJ_FWFHB, GFR_FWFHB, FJ_FWFHB, BZ_FWFHB, YSHTBA_FLAG, DYBA_FLAG, "
    "CQJY_KFSSN_FWFHB, CQJY_SPFSN_FWFHB, JZ_FLAG, QQ_FLAG_FWFHB, CF_FLAG_FWFHB, ZX_FLAG_FWFHB, FWXZ, "
    "FWHXJG, FWSYQLY_FWFHB, FWYT_FWFHB, ZYFE_FWFHB, FWSYQXZ_FWFHB, FWZL_FWFHB, ZZMJ_FWFHB, FZZMJ_FWFHB, "
    "TNMJ_FWFHB, FTMJ_FWFHB, DZ_FWFHB, NZ_FWFHB, XZ_FWFHB, BEIZHI_FWFHB, DQ_FWFHB, NQ_FWFHB, XQ_FWFHB, "
    "BQ_FWFHB, ZYDMJ_FWFHB, GYDMJ_FWFHB, QSZMSH_FWFHB, DJZH1, DJZH2, JJMJ_FWFHB, PX, YSHTSN_FWFHB, "
    "OWNLAYER, TDSYNX1, TDSYNX2, BWASN_FWFHB, SELF_OWN_FLAG, CYFWZL_FWFHB, YCJZMJ_FWFHB, YCTNMJ_FWFHB, "
    "YCFTMJ_FWFHB, ZRC, SELL_AVG_PRICE, PRN_FLAG, CLASS, ID, UPDATECOUNT, FH_PREFIX, FH_POSTFIX, YG_FLAG, "
    "GFR_FWFHB2, DISPLAYLAYER, WXJJ_FLAG, HOUSENO, TXQ_FLAG, MORECD_FLAG, MORECD_FLAG_PRE, LOCK_FLAG, "
    "PAST_FLAG, ROLLBACK_FLAG, FCCH_FWFHSN");

// What the composing of a batch changes in the records, so that a refused batch leaves them as
// they were and a retry stores what a first attempt would.
class Snapshot {
public:
    // Stores the record's address beside a copy of its TBasicDTO part. The record must stay alive
    // and in place until restore has run, so no list may drop its elements in between.
    void keep(TBasicDTO& record) { saved_.push_back({&record, record}); }
    void keep(TCQJY_FWFHB& unit) {
        // The cast picks the overload for the base type; without it this method would call itself
        // without end. Selected is kept separately because the copy holds the TBasicDTO part
        // alone.
        keep(static_cast<TBasicDTO&>(unit));
        selected_.push_back({&unit, unit.Selected});
    }
    // Writes the copies back into the same objects, which also brings back the record states and
    // the keys they had before composing.
    void restore() {
        for (auto& [record, copy] : saved_)
            *record = copy;
        for (auto& [unit, selected] : selected_)
            unit->Selected = selected;
    }

private:
    std::vector<std::pair<TBasicDTO*, TBasicDTO>> saved_;
    std::vector<std::pair<TCQJY_FWFHB*, bool>> selected_;
};

} // namespace

// --- the handler of "确定(&O)"

void TpcFirstRegApply::DoCommit() {
    if (viewOnly() || !frmRightsRegistryDev)
        return;
    DoCheckAll();
    // Neither builder has a branch for a loaded building, so without this change its row would get
    // no update and the page values would be lost.
    for (TCQJY_SPF* building : apply_->GetCQJY_SPFList().All()) {
        if (building->RecordState() == TBasicDTO::stLoaded)
            building->SetRecordState(TBasicDTO::stChanged);
        // Selected decides in the builders whether a unit is linked to the application, so a
        // commit claims each live unit of these buildings.
        for (TCQJY_FWFHB* unit : building->GetCQJY_FWFHBList().All()) {
            if (unit->IsLive())
                unit->Selected = true;
        }
    }
    if (!CheckForCommit())
        return;

    const QString title = QStringLiteral("商品房初始登记") + Mode + QStringLiteral("提示");
    // A state other than stChanged counts as new: the application then gets a serial and a fresh
    // key and is inserted rather than updated.
    const bool isNew = apply_->RecordState() != TBasicDTO::stChanged;
    TvqDJZHControl* djzh = frmRightsRegistryDev->vqDJZHCtrl();
    const Ui::TfrmRightsRegistryDev& u = frmRightsRegistryDev->ui();
    QString serial;
    bool numberReserved = false;
    // The snapshot starts after CheckForCommit, so page values copied there survive a failed
    // attempt. What it undoes is the numbers, keys, flags and states set from here on.
    Snapshot before;
    before.keep(*apply_);
    if (isNew) {
        serial = UserManagerService ? UserManagerService->NextReservedNumber(0, kSerialRule) : QString();
        // Without a service or a free serial nothing has been changed yet, so this exit needs
        // neither a release nor a restore.
        if (serial.isEmpty()) {
            showDlg(kHint,
                    QStringLiteral("由于服务器资源正忙，暂时无法获取商品房初始登记流水号，请稍后再试。"),
                    QString(), kHint);
            return;
        }
        apply_->Set(QStringLiteral("QQH"), serial);
        const bool automatic = djzh->AutoNumber();
        if (!djzh->CheckDJZHData()) {
            // The serial is already taken at this point and would stay reserved without the
            // release; the restore takes it out of QQH again.
            UserManagerService->ReleaseReservedNumber(kSerialRule, serial);
            before.restore();
            showDlg(kHint,
                    QStringLiteral("由于服务器资源正忙，暂时无法获取商品房初始登记登记号，请稍后再试。"),
                    QString(), kHint);
            return;
        }
        // Tells the error path whether a registration number has to be given back. A number
        // entered by hand was not reserved here, so both automatic numbering and a reserved number
        // are required.
        numberReserved = automatic && !djzh->ReservedNo().isEmpty();
        // The check writes a reserved number into the edit; the record takes it from there.
        apply_->Set(QStringLiteral("QQDJZH1"), u.QQDJZH1W->currentText());
        apply_->Set(QStringLiteral("QQDJZH2"), u.QQDJZH2W->text());
    }

    // Buildings and units are kept before composing because the builders assign keys, set flags
    // and move taken-over records to stChanged.
    for (TCQJY_SPF* building : apply_->GetCQJY_SPFList().All()) {
        before.keep(*building);
        for (TCQJY_FWFHB* unit : building->GetCQJY_FWFHBList().All())
            before.keep(*unit);
    }
    // Common parts and their items are kept for the same reason: new ones receive their ID while
    // the batch is composed.
    for (TCQDJ_HOUSEPUBLIC* part : PublicParts.All()) {
        before.keep(*part);
        for (TCQDJ_HOUSEPUBLICDETAIL* item : part->GetDetailList().All())
            before.keep(*item);
    }

    // Statements are only gathered here and run when ExecBatch is called. Their order in the batch
    // matters, since several deletes find their rows through links that a later statement removes.
    StringArray batch;
    try {
        // Without a developer the application is stored with the key 0.
        const QString kfsKey = Developer ? intKey(*Developer, "CQJY_KFSSN") : QStringLiteral("0");
        if (!isNew) {
            apply_->Set(QStringLiteral("CQJY_KFSSN"), kfsKey);
            // An existing row is addressed by a where text with the key arguments left empty. New
            // rows are the reverse: an empty where text and the key in the third argument. The
            // calls in both builders follow the same pattern.
            batch.Add(GetSQLByDTO(QStringLiteral("PLRM.CQDJ_SPFQQ"),
                                  where("CQDJ_SPFQQSN", intKey(*apply_, "CQDJ_SPFQQSN")), QString(),
                                  QString(), QString(), *apply_));
        } else {
            // The minus sign is put before the text from NeedID, so an ID of 123 gives the key
            // -123. The record must hold it before GetSQLByDTO runs and before the builders read
            // it back.
            const QString key = QLatin1Char('-') + NeedID(QStringLiteral("plrm.CQDJ_SPFQQSN"));
            apply_->Set(QStringLiteral("CQDJ_SPFQQSN"), key);
            apply_->Set(QStringLiteral("CQJY_KFSSN"), kfsKey);
            apply_->Set(QStringLiteral("ZX_FLAG_SPFQQ"), -6);
            batch.Add(GetSQLByDTO(QStringLiteral("PLRM.CQDJ_SPFQQ"), QString(), key,
                                  QStringLiteral("TCQDJ_SPFQQDAO"), QStringLiteral("1"), *apply_));
        }
        // Read back from the record, so the new and the existing application go on with the same
        // form of key.
        const QString key = intKey(*apply_, "CQDJ_SPFQQSN");
        // The request row is written only outside edit mode, so editing does not add another one.
        // Both values are filled in by one arg call, which leaves a percent sign inside a value
        // alone.
        if (!IsEdit)
            batch.Add(QStringLiteral("insert into PLRM.CQDJ_SPFQQ_REQUEST(CQDJ_SPFQQSN, REQUEST_DATE, "
                                     "SYSUSERSN,REQUEST_STATUS) values(%1,sysdate,%2,1)")
                          .arg(quote(key), quote(SysUser()->SerialNumber)));

        // Both builders read CQDJ_SPFQQSN from the record, so this must come after the key has
        // been set.
        if (apply_->AsString(QStringLiteral("SOURCESPF")) == kDevCopies)
            DoCommitDEVFDFH(batch);
        else
            DoCommitJYFDFH(batch);

        // --- common parts
        for (TCQDJ_HOUSEPUBLIC* part : PublicParts.All()) {
            // Changed, deleted and new parts get their own row statements here, and a taken-over
            // part goes straight on to its links. A part in another state is skipped entirely,
            // links and items included.
            const quint8 state = part->RecordState();
            if (state == TBasicDTO::stChanged) {
                batch.Add(GetSQLByDTO(QStringLiteral("PLRM.CQDJ_HOUSEPUBLIC"),
                                      where("id", part->AsString(QStringLiteral("ID"))), QString(), QString(),
                                      QString(), *part));
            } else if (state == TBasicDTO::stDeleted) {
                const QString id = quote(part->AsString(QStringLiteral("ID")));
                // Its items go with it, so no link is left pointing at a deleted part.
                batch.Add(QStringLiteral("delete from PLRM.CQDJ_HOUSEPUBLICDETAIL where id in (select "
                                         "childid from PLRM.CQDJ_PUBLIC_DETAIL where parentid=") +
                          id + QLatin1Char(')'));
                // The statement before this one finds the items through these links, so the links
                // can go only after it.
                batch.Add(QStringLiteral("delete from PLRM.CQDJ_PUBLIC_DETAIL where parentid=") + id);
                batch.Add(QStringLiteral("delete from PLRM.CQDJ_HOUSEPUBLIC where id=") + id);
            } else if (state == TBasicDTO::stNew) {
                // The ID is fixed now because the building links and item links further down refer
                // to it within the same batch.
                const QString id = QLatin1Char('-') + NeedID(QStringLiteral("plrm.CQDJ_HOUSEPUBLICSN"));
                part->Set(QStringLiteral("ID"), id);
                batch.Add(GetSQLByDTO(QStringLiteral("PLRM.CQDJ_HOUSEPUBLIC"), QString(), id,
                                      QStringLiteral("TCQDJ_HOUSEPUBLICDAO"), QStringLiteral("1"), *part));
            } else if (state != TBasicDTO::stTakenOver) {
                continue;
            }
            // A zone-wide part taken over by the search is stored already: only its links change.
            const QString id = part->AsString(QStringLiteral("ID"));
            // Blank entries are dropped and the rest trimmed: " 12 ", "" and "15" become 12 and
            // 15, stored as "12,15" in spfsnlist and as one link row each.
            QStringList keys;
            for (const QString& k : part->SPFSNList.GetItems()) {
                if (!k.trimmed().isEmpty())
                    keys << k.trimmed();
            }
            if (state != TBasicDTO::stDeleted)
                batch.Add(QStringLiteral("update PLRM.CQDJ_HOUSEPUBLIC set spfsnlist=%1 where id=%2")
                              .arg(quote(keys.join(QLatin1Char(','))), quote(id)));
            // The building links are replaced as a whole: all rows of this part go, then one is
            // written per key. That covers buildings dropped from the list without comparing old
            // and new, and for a deleted part the removal is all that is needed.
            batch.Add(QStringLiteral("delete from PLRM.CQJY_SPF_REGOTHERBASE where childID=") + quote(id));
            if (state == TBasicDTO::stDeleted)
                continue;
            // The row ID comes from a database sequence here, unlike the other link rows, which
            // reuse the key of their child.
            for (const QString& buildingKey : std::as_const(keys))
                batch.Add(QStringLiteral("INSERT INTO PLRM.CQJY_SPF_REGOTHERBASE(ID, PARENTCLASS, PARENTID,"
                                         "CHILDCLASS, CHILDID, SEQUENCENO) VALUES "
                                         "(PLRM.CQJY_SPF_REGOTHERBASESN.nextval,'TCQJY_SPFDAO',%1,"
                                         "'TCQDJ_HOUSEPUBLICDAO',%2,1)")
                              .arg(quote(buildingKey), quote(id)));
            // The items of a taken-over part are left alone, since only its links belong to this
            // commit.
            if (state == TBasicDTO::stTakenOver)
                continue;
            for (TCQDJ_HOUSEPUBLICDETAIL* item : part->GetDetailList().All()) {
                // Loaded items match none of the three branches and so produce no statement.
                const quint8 itemState = item->RecordState();
                if (itemState == TBasicDTO::stChanged) {
                    batch.Add(GetSQLByDTO(QStringLiteral("PLRM.CQDJ_HOUSEPUBLICDETAIL"),
                                          where("id", item->AsString(QStringLiteral("ID"))), QString(),
                                          QString(), QString(), *item));
                } else if (itemState == TBasicDTO::stDeleted) {
                    const QString itemId = quote(item->AsString(QStringLiteral("ID")));
                    // The link to the part is removed before the item row it points at.
                    batch.Add(QStringLiteral("delete from PLRM.CQDJ_PUBLIC_DETAIL where childID=") + itemId);
                    batch.Add(QStringLiteral("delete from PLRM.CQDJ_HOUSEPUBLICDETAIL where id=") + itemId);
                } else if (itemState == TBasicDTO::stNew) {
                    const QString itemId =
                        QLatin1Char('-') + NeedID(QStringLiteral("plrm.CQDJ_HOUSEPUBLICDETAILSN"));
                    item->Set(QStringLiteral("ID"), itemId);
                    // %1 stands for both the link's own ID and CHILDID, so the link row shares the
                    // item's key.
                    batch.Add(QStringLiteral("INSERT INTO PLRM.CQDJ_PUBLIC_DETAIL(ID, PARENTCLASS, PARENTID,"
                                             "CHILDCLASS, CHILDID, SEQUENCENO) VALUES (%1,"
                                             "'TCQDJ_HOUSEPUBLICDAO',%2,'TCQDJ_HOUSEPUBLICDETAILDAO',%1,1)")
                                  .arg(quote(itemId), quote(id)));
                    batch.Add(GetSQLByDTO(QStringLiteral("PLRM.CQDJ_HOUSEPUBLICDETAIL"), QString(), itemId,
                                          QStringLiteral("TCQDJ_HOUSEPUBLICDETAILDAO"), QStringLiteral("1"),
                                          *item));
                }
            }
        }

        // --- the audit row; the location is only ever a quoted literal
        const QString sentence =
            (isNew ? QStringLiteral("成功拟定了项目坐落为") : QStringLiteral("成功修改了项目坐落为")) +
            QLatin1Char('"') + apply_->AsString(QStringLiteral("XMZL_SPFQQ")) + QLatin1Char('"') +
            QStringLiteral("的初始登记申请。");
        // Added to the same batch, so the audit row is stored only together with the changes it
        // reports.
        batch.Add(GetLogSQL(sentence, QStringLiteral("开发商远程日志"), key, QStringLiteral("HOUSEREG")));

        // A missing service and a refused batch are turned into an exception, so they take the
        // same way out as an error while composing.
        if (!UserManagerService || !UserManagerService->ExecBatch(QStringLiteral("NEW"), batch))
            throw EFail(QStringLiteral("服务端提交失败!请检查基础服务日志。"));
    } catch (const std::exception& e) {
        // EFail carries its text as a QString, which Message returns directly; for other
        // exceptions the narrow text from what is converted.
        const EFail* fail = dynamic_cast<const EFail*>(&e);
        const QString message = fail ? fail->Message() : QString::fromStdString(e.what());
        if (UserManagerService) {
            // The serial is empty when an existing application is edited, so there is nothing to
            // give back in that case.
            if (!serial.isEmpty())
                UserManagerService->ReleaseReservedNumber(kSerialRule, serial);
            if (numberReserved)
                UserManagerService->ReleaseReservedNumber(djzh->RuleName(), djzh->ReservedNo());
        }
        // Needed for a correct retry. A taken-over building, for instance, is set to stChanged
        // while composing; left that way, the next attempt would only update it and skip its link
        // and, for developer copies, the copying from the register.
        before.restore();
        const QString when = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
        // The reason goes only to the local log; the dialog that follows just says that the commit
        // failed.
        WriteLocalLog(QStringLiteral("log\\ExceptionLog.err"),
                      when + QLatin1Char(':') + QString::fromLatin1(metaObject()->className()) +
                          QStringLiteral(".CommitPresell") + QStringLiteral("发生异常(") + message +
                          QLatin1Char(')'));
        showDlg(title, QStringLiteral("商品房初始登记") + Mode + QStringLiteral("提交失败！"), QString(),
                kHint);
        // The modal result is not set on this path, unlike after success, so the wizard can be
        // committed again.
        return;
    }
    showDlg(title, QStringLiteral("商品房初始登记") + Mode + QStringLiteral("提交成功！"), QString(), kHint);
    frmRightsRegistryDev->SetModalResult(TfrmBasic::mrOk);
}

// Copies the page fields into the application and its buildings, and returns false when the form
// is absent or a page could not be copied. It writes as it goes, so values from a page that did
// copy remain in the record after a false result.
bool TpcFirstRegApply::CheckForCommit() {
    if (!frmRightsRegistryDev)
        return false;
    const Ui::TfrmRightsRegistryDev& u = frmRightsRegistryDev->ui();
    TCQDJ_SPFQQ& apply = *apply_;
    // Both pages must copy; a fault on the first is not hidden by the second.
    const bool mainData = FillDTOByPanel(u.Panel_Page3, apply);
    const bool audit = FillDTOByPanel(u.Panel_Page4, apply);
    if (!mainData || !audit)
        return false;
    apply.Set(QStringLiteral("BZ_SPFQQ"), u.BZ_SPFQQW->toPlainText());
    apply.Set(QStringLiteral("DCYJ"), u.DCYJW->toPlainText());
    apply.Set(QStringLiteral("DCR"), u.DCRW->currentText());
    apply.Set(QStringLiteral("DCDATE"), u.DCDATEW->Date());
    apply.Set(QStringLiteral("QQTS"), u.editCheckHouseCount->text());
    apply.Set(QStringLiteral("ZTS"), u.editTotalHouseCount->text());
    // An empty or unreadable area leaves areaOk false, and the buildings then keep the ZYJZMJ they
    // had instead of being set to 0.
    const QString ownArea = u.ZYJZMJ_SPFQQW->text().trimmed();
    bool areaOk = false;
    const double area = ownArea.isEmpty() ? 0 : Texts::toNumber(ownArea, &areaOk);
    // The page holds one set of these values, so each building receives the same ones.
    for (TCQJY_SPF* building : apply.GetCQJY_SPFList().All()) {
        building->Set(QStringLiteral("JZJG"), u.JZJGW->currentText());
        building->Set(QStringLiteral("FWSYQLY_SPF"), u.FWSYQLY_SPFW->text());
        building->Set(QStringLiteral("FWSYQXZ_SPF"), u.FWSYQXZ_SPFW->text());
        building->Set(QStringLiteral("ZYFE_SPF"), u.ZYFE_SPFW->currentText());
        building->Set(QStringLiteral("FWYT_SPF"), u.FWYT_SPFW->currentText());
        if (areaOk)
            building->Set(QStringLiteral("ZYJZMJ"), area);
        // A loaded building must become changed for the values just written to be saved. New,
        // deleted and taken-over buildings keep their state because the builders treat them
        // differently.
        if (building->RecordState() == TBasicDTO::stLoaded)
            building->SetRecordState(TBasicDTO::stChanged);
    }
    return true;
}

// --- buildings and units, developer copies

void TpcFirstRegApply::DoCommitDEVFDFH(StringArray& batch) {
    // Expects the application's key to be set already, as the link rows are written with it as
    // parent.
    const QString applicationKey = intKey(*apply_, "CQDJ_SPFQQSN");
    const QString app = quote(applicationKey);
    for (TCQJY_SPF* building : apply_->GetCQJY_SPFList().All()) {
        const quint8 state = building->RecordState();
        // A building in this state yields no statements at all, not even for its units.
        if (state == TBasicDTO::stRemoved)
            continue;
        QString key = intKey(*building, "CQJY_SPFSN");
        if (state == TBasicDTO::stChanged) {
            batch.Add(GetSQLByDTO(QStringLiteral("PLRM.DEV_SPF"), where("CQJY_SPFSN", key), QString(),
                                  QString(), QString(), *building));
        } else if (state == TBasicDTO::stDeleted) {
            // Only this application's copy and links go; the register rows stay as they are.
            const QString k = quote(key);
            // The first two deletes find the units through DEV_SPF_FWFHB, so that table is cleared
            // only after them. Then the application's link goes and last the building copy.
            batch.Add(QStringLiteral("delete from PLRM.CQDJ_SPFQQ_DEVFWFHB where parentid=%1 and childid in "
                                     "(select childid from PLRM.DEV_SPF_FWFHB where parentid=%2)")
                          .arg(app, k));
            batch.Add(QStringLiteral("delete from PLRM.DEV_FWFHB where cqjy_fwfhsn in (select childid from "
                                     "PLRM.DEV_SPF_FWFHB where parentid=") +
                      k + QLatin1Char(')'));
            batch.Add(QStringLiteral("delete from PLRM.DEV_SPF_FWFHB where parentid=") + k);
            batch.Add(QStringLiteral("delete from PLRM.CQDJ_SPFQQ_DEVSPF where parentid=%1 and childid=%2")
                          .arg(app, k));
            batch.Add(QStringLiteral("delete from PLRM.DEV_spf where cqjy_spfsn=") + k);
            // The units were removed through the subselects above, so the unit loop must not run
            // for them again.
            continue;
        } else if (state == TBasicDTO::stNew) {
            key = QLatin1Char('-') + NeedID(QStringLiteral("plrm.CQJY_SPFSN"));
            building->Set(QStringLiteral("CQJY_SPFSN"), key);
            building->Set(QStringLiteral("ZX_FLAG_SPF"), -1);
            building->Set(QStringLiteral("QQ_FLAG"), 1);
            // Read back from the record so that links, the insert and the units below use the same
            // form of the key.
            key = intKey(*building, "CQJY_SPFSN");
            batch.Add(
                QStringLiteral("INSERT INTO PLRM.CQDJ_SPFQQ_DEVSPF(ID, PARENTCLASS, PARENTID,CHILDCLASS, "
                               "CHILDID, SEQUENCENO) VALUES (%1,'TCQDJ_SPFQQDAO',%2,'TCQJY_SPFDAO',%1,1)")
                    .arg(quote(key), app));
            batch.Add(
                GetSQLByDTO(QStringLiteral("PLRM.DEV_SPF"), QString(), key, QString(), QString(), *building));
        } else if (state == TBasicDTO::stTakenOver) {
            const QString k = quote(key);
            // The match is on the building alone: a copy already linked to another application is
            // moved to this one, and an unlinked one gets a new link whose ID is the building's
            // key.
            batch.Add(QStringLiteral("Merge into PLRM.CQDJ_SPFQQ_DEVSPF a using (select %1 Childid,%2 "
                                     "parentid from dual) b on (a.childid=b.childid) when matched then "
                                     "update set a.parentid=b.parentid  when not matched then insert (ID, "
                                     "PARENTCLASS, PARENTID,CHILDCLASS, CHILDID, SEQUENCENO)  values "
                                     "(b.childid,'TCQDJ_SPFQQDAO',b.parentid,'TCQJY_SPFDAO',b.childid,1)")
                          .arg(k, app));
            // An earlier copy is cleared first, since the inserts below bring in the same IDs
            // again. The units are found through dev_spf_fwfhb, so its rows go last.
            batch.Add(QStringLiteral("delete from PLRM.dev_spf where id=") + k);
            batch.Add(QStringLiteral("delete from PLRM.dev_fwfhb where id in (select childid from "
                                     "PLRM.dev_spf_fwfhb where parentid=") +
                      k + QLatin1Char(')'));
            batch.Add(QStringLiteral("delete from PLRM.dev_spf_fwfhb where parentid=") + k);
            // The copy is made inside the database from the register rows, so the values there at
            // the time the batch runs are used.
            batch.Add(QStringLiteral("INSERT INTO PLRM.dev_spf (%1)select  %1 from PLRM.CQJY_SPF where id=%2")
                          .arg(kSpfColumns, k));
            // Each link takes the unit's key as its own ID, as the links of new units do further
            // down.
            batch.Add(QStringLiteral("insert into dev_spf_fwfhb(id,parentid,childid)select "
                                     "childid,parentid,childid from cqjy_spf_fwfhb where parentid=") +
                      k);
            batch.Add(QStringLiteral("INSERT INTO PLRM.DEV_FWFHB (%1)select %1 from cqjy_fwfhb where id in "
                                     "(select childid from PLRM.cqjy_spf_fwfhb where parentid=%2)")
                          .arg(kFwfhbColumns, k));
            // The row exists once the copy has run, so the record can now be written as an update.
            // It has to follow the copy, otherwise the register values would overwrite those from
            // the wizard.
            building->SetRecordState(TBasicDTO::stChanged);
            batch.Add(GetSQLByDTO(QStringLiteral("PLRM.DEV_SPF"), where("CQJY_SPFSN", key), QString(),
                                  QString(), QString(), *building));
        }

        int linked = 0;
        const QList<TCQJY_FWFHB*> units = building->GetCQJY_FWFHBList().All();
        for (TCQJY_FWFHB* unit : units) {
            quint8 unitState = unit->RecordState();
            // A selected unit that was loaded or taken over is sent through the changed branch, so
            // that it is linked and its flag stored. Unselected ones in these states produce no
            // statement.
            if (unit->Selected && (unitState == TBasicDTO::stLoaded || unitState == TBasicDTO::stTakenOver)) {
                unit->SetRecordState(TBasicDTO::stChanged);
                unitState = TBasicDTO::stChanged;
            }
            QString unitKey = intKey(*unit, "CQJY_FWFHSN");
            // Captures unitKey by reference, so a new unit must have its key assigned before the
            // call. It also has to run before GetSQLByDTO, so that the flag -1 is in the record
            // when its statement is composed.
            const auto link = [&] {
                unit->Set(QStringLiteral("QQ_FLAG_FWFHB"), -1);
                ++linked;
                // When the link already exists, the update sets ID to itself and changes nothing,
                // so committing the same unit again leaves a single row.
                batch.Add(
                    QStringLiteral("Merge into PLRM.cqdj_spfqq_DEVfwfhb CC using (select %1 childid,%2 "
                                   "parentid from dual) b  on ( CC.Parentid=b.parentid and "
                                   "CC.childid=b.childid)when matched then update set CC.ID=CC.ID "
                                   "when not matched then insert "
                                   "(CC.ID,CC.PARENTID,CC.CHILDID)values(b.childid,b.parentid,b.childid)")
                        .arg(quote(unitKey), app));
            };
            if (unitState == TBasicDTO::stChanged) {
                if (unit->Selected) {
                    link();
                } else {
                    // A changed unit that is no longer selected loses its link and gets flag 0,
                    // which the update below stores.
                    batch.Add(QStringLiteral("delete from PLRM.CQDJ_SPFQQ_DEVFWFHB where CHILDID=") +
                              quote(unitKey));
                    unit->Set(QStringLiteral("QQ_FLAG_FWFHB"), 0);
                }
                batch.Add(GetSQLByDTO(QStringLiteral("PLRM.DEV_FWFHB"), where("CQJY_FWFHSN", unitKey),
                                      QString(), QString(), QString(), *unit));
            } else if (unitState == TBasicDTO::stDeleted) {
                const QString k = quote(unitKey);
                // Both links of the unit go before its own row.
                batch.Add(QStringLiteral("delete from PLRM.CQDJ_SPFQQ_DEVFWFHB where CHILDID=") + k);
                batch.Add(QStringLiteral("delete from PLRM.DEV_SPF_FWFHB where CHILDID=") + k);
                batch.Add(QStringLiteral("delete from PLRM.DEV_FWFHB where CQJY_FWFHSN=") + k);
            } else if (unitState == TBasicDTO::stNew) {
                // A new unit may already carry a key, which is then kept; only 0 is replaced by a
                // fresh one.
                if (unit->AsInteger(QStringLiteral("CQJY_FWFHSN")) == 0) {
                    unit->Set(QStringLiteral("CQJY_FWFHSN"),
                              QLatin1Char('-') + NeedID(QStringLiteral("plrm.CQJY_FWFHSN")));
                    unitKey = intKey(*unit, "CQJY_FWFHSN");
                }
                // Selection decides only about the link to the application. The unit itself is
                // inserted in either case, unlike in the builder for the register tables.
                if (unit->Selected)
                    link();
                batch.Add(
                    QStringLiteral("INSERT INTO PLRM.DEV_SPF_FWFHB(ID, PARENTCLASS, PARENTID,CHILDCLASS, "
                                   "CHILDID, SEQUENCENO) VALUES (%1,'TCQJY_SPFDAO',%2,'TCQJY_FWFHBDAO',%1,1)")
                        .arg(quote(unitKey), quote(key)));
                batch.Add(GetSQLByDTO(QStringLiteral("PLRM.DEV_FWFHB"), QString(), unitKey, QString(),
                                      QString(), *unit));
            }
        }
        // Set to 2 only when the number of linked units equals the size of the list: with three
        // units and two linked, the flag stays as written above. It follows the building's own
        // insert or update, which would otherwise overwrite it.
        if (units.size() == linked)
            batch.Add(QStringLiteral("update PLRM.DEV_SPF set qq_flag=2 where cqjy_spfsn=") + quote(key));
    }
}

// --- buildings and units, register tables

void TpcFirstRegApply::DoCommitJYFDFH(StringArray& batch) {
    // The counterpart for the register tables. It needs the application's key in the record too,
    // but works on the shared rows directly and copies nothing.
    const QString applicationKey = intKey(*apply_, "CQDJ_SPFQQSN");
    const QString app = quote(applicationKey);
    for (TCQJY_SPF* building : apply_->GetCQJY_SPFList().All()) {
        const quint8 state = building->RecordState();
        if (state == TBasicDTO::stRemoved)
            continue;
        QString key = intKey(*building, "CQJY_SPFSN");
        // Takes key by reference, so a new building must receive its key before the call; that key
        // is used as ID, CHILDID and CQJY_SPFSN.
        const auto buildingLink = [&] {
            batch.Add(QStringLiteral("INSERT INTO PLRM.CQDJ_SPFQQ_SPF(ID, PARENTCLASS, PARENTID,CHILDCLASS, "
                                     "CHILDID, SEQUENCENO,CQJY_SPFSN, CQDJ_SPFQQSN) VALUES "
                                     "(%1,'TCQDJ_SPFQQDAO',%2,'TCQJY_SPFDAO',%1,1,%1,%2)")
                          .arg(quote(key), app));
        };
        if (state == TBasicDTO::stChanged) {
            batch.Add(GetSQLByDTO(QStringLiteral("PLRM.CQJY_SPF"), where("CQJY_SPFSN", key), QString(),
                                  QString(), QString(), *building));
        } else if (state == TBasicDTO::stDeleted) {
            // The register rows are shared with the register and the permit: only this
            // application's hold on the building goes.
            const QString k = quote(key);
            // A fragment to be placed after "cqjy_fwfhsn in". It limits the update to units that
            // belong to this building and are also linked to this application, so units held by
            // another one keep their flag.
            const QString ownUnits =
                QStringLiteral(
                    "(select childid from PLRM.CQJY_SPF_FWFHB where parentid=%1) and cqjy_fwfhsn in "
                    "(select childid from PLRM.CQDJ_SPFQQ_FWFHB where parentid=%2)")
                    .arg(k, app);
            batch.Add(QStringLiteral("update PLRM.CQJY_FWFHB set qq_flag_fwfhb=0 where cqjy_fwfhsn in ") +
                      ownUnits);
            // Must come after the flags are reset, because the condition above reads the very
            // links removed here.
            batch.Add(QStringLiteral("delete from PLRM.CQDJ_SPFQQ_FWFHB where parentid=%1 and childid in "
                                     "(select childid from PLRM.CQJY_SPF_FWFHB where parentid=%2)")
                          .arg(app, k));
            batch.Add(QStringLiteral("delete from PLRM.CQDJ_SPFQQ_SPF where parentid=%1 and childid=%2")
                          .arg(app, k));
            // Held by nobody any more: free; a unit still held or confirmed keeps the building taken.
            batch.Add(QStringLiteral("update PLRM.CQJY_SPF set qq_flag=0 where cqjy_spfsn=") + k);
            // Runs after the reset to 0 and sees the unit flags already cleared. With three units,
            // two released here and one still at -1 for another application, the building goes to
            // 0 and then to 1; with none left it stays 0. An empty flag does not satisfy the
            // comparison and counts as free.
            batch.Add(
                QStringLiteral("update PLRM.CQJY_SPF set qq_flag=1 where cqjy_spfsn=%1 and cqjy_spfsn in "
                               "(select r.parentid from PLRM.CQJY_SPF_FWFHB r, PLRM.CQJY_FWFHB f where "
                               "f.cqjy_fwfhsn=r.childid and f.qq_flag_fwfhb<>0)")
                    .arg(k));
            continue;
        } else if (state == TBasicDTO::stNew) {
            // The key and both flags go into the record before the insert is composed from it; the
            // link is added just ahead of that insert.
            key = QLatin1Char('-') + NeedID(QStringLiteral("plrm.CQJY_SPFSN"));
            building->Set(QStringLiteral("CQJY_SPFSN"), key);
            building->Set(QStringLiteral("ZX_FLAG_SPF"), -1);
            building->Set(QStringLiteral("QQ_FLAG"), 1);
            key = intKey(*building, "CQJY_SPFSN");
            buildingLink();
            batch.Add(GetSQLByDTO(QStringLiteral("PLRM.CQJY_SPF"), QString(), key, QString(), QString(),
                                  *building));
        } else if (state == TBasicDTO::stTakenOver) {
            // The register row exists already, so taking a building over needs just the link and
            // an update of that row.
            buildingLink();
            building->SetRecordState(TBasicDTO::stChanged);
            batch.Add(GetSQLByDTO(QStringLiteral("PLRM.CQJY_SPF"), where("CQJY_SPFSN", key), QString(),
                                  QString(), QString(), *building));
        }

        int linked = 0;
        const QList<TCQJY_FWFHB*> units = building->GetCQJY_FWFHBList().All();
        for (TCQJY_FWFHB* unit : units) {
            // A new unit stays new, so that it is inserted with a key of its own.
            if (unit->Selected && unit->RecordState() != TBasicDTO::stNew)
                unit->SetRecordState(TBasicDTO::stChanged);
            // Read before the branches below; for a new unit it is replaced once the unit has its
            // key, and link sees the replacement through its reference.
            QString unitKey = intKey(*unit, "CQJY_FWFHSN");
            const auto link = [&] {
                unit->Set(QStringLiteral("QQ_FLAG_FWFHB"), -1);
                ++linked;
                // Removing this application's link before inserting it keeps a repeated commit
                // from adding a second one, which is what the merge does for developer copies.
                batch.Add(QStringLiteral("delete from PLRM.cqdj_spfqq_fwfhb where parentid=%1 and childid=%2")
                              .arg(app, quote(unitKey)));
                batch.Add(QStringLiteral("INSERT INTO PLRM.CQDJ_SPFQQ_FWFHB(ID, PARENTCLASS, PARENTID,"
                                         "CHILDCLASS, CHILDID, SEQUENCENO,CQJY_FWFHSN, CQDJ_SPFQQSN) VALUES "
                                         "(%1,'TCQDJ_SPFQQDAO',%2,'TCQJY_FWFHBDAO',%1,1,%1,%2)")
                              .arg(quote(unitKey), app));
            };
            const quint8 unitState = unit->RecordState();
            if (unitState == TBasicDTO::stChanged) {
                if (unit->Selected) {
                    link();
                } else {
                    // Goes by the unit alone, so its link is removed whichever application is the
                    // parent.
                    batch.Add(QStringLiteral("delete from PLRM.CQDJ_SPFQQ_FWFHB where CHILDID=") +
                              quote(unitKey));
                    unit->Set(QStringLiteral("QQ_FLAG_FWFHB"), 0);
                }
                batch.Add(GetSQLByDTO(QStringLiteral("PLRM.CQJY_FWFHB"), where("CQJY_FWFHSN", unitKey),
                                      QString(), QString(), QString(), *unit));
            } else if (unitState == TBasicDTO::stNew && unit->Selected) {
                // Only a selected new unit gets here; an unselected one is not stored in the
                // register. The key comes first, then the links that use it, and the unit row
                // last, with the flag set by link already in it.
                unit->Set(QStringLiteral("CQJY_FWFHSN"),
                          QLatin1Char('-') + NeedID(QStringLiteral("plrm.CQJY_FWFHSN")));
                unitKey = intKey(*unit, "CQJY_FWFHSN");
                link();
                batch.Add(
                    QStringLiteral("INSERT INTO PLRM.CQJY_SPF_FWFHB(ID, PARENTCLASS, PARENTID,CHILDCLASS, "
                                   "CHILDID, SEQUENCENO) VALUES (%1,'TCQJY_SPFDAO',%2,'TCQJY_FWFHBDAO',%1,1)")
                        .arg(quote(unitKey), quote(key)));
                batch.Add(GetSQLByDTO(QStringLiteral("PLRM.CQJY_FWFHB"), QString(), unitKey, QString(),
                                      QString(), *unit));
            }
        }
        // The same count as for the developer copies: the flag becomes 2 when each unit in the
        // list was linked, and the statement comes after the building's own so that the value
        // lasts.
        if (units.size() == linked)
            batch.Add(QStringLiteral("update PLRM.CQJY_SPF set qq_flag=2 where cqjy_spfsn=") + quote(key));
    }
}
