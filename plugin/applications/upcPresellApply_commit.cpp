/*
 * Checks the last page and turns the permit with everything under it into one list of SQL
 * statements that is sent as a single batch. The button handler checks the page, may come to hold
 * a reserved registration number, and has CommitPresell walk the records by state: permit,
 * buildings with units, common parts, fund accounts, then the spot-sale rows. Later statements use
 * keys and rows of earlier ones, so the order of the walk matters. Reserved numbers are given back
 * when the attempt fails, and errors during the build end in a log entry and a false result.
 */
#include "Form_PermitRegisterDev.h"
#include "controls/TvqDJZHControl.h"
#include "data/IUserManagerService.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/Failure.h"
#include "forms/TfrmBasic.h"
#include "upcPresellApply.h"
#include "util/LocalLog.h"
#include "util/SqlText.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <exception>
#include <vector>

using SqlText::quote;

namespace {

const QString kChange = QStringLiteral("变更");
const QString kDevCopies = QStringLiteral("DEVSPF");
const QString kSerialRule = QStringLiteral("系统保留商品房初始登记流水号");

// Keys held as integers are written as numbers; the engine compares them with text keys alike.
QString intKey(const TBasicDTO& record, const char* column) {
    // A drawn key set as the text "-4711" comes back as "-4711", so new and stored keys take the
    // same path.
    return QString::number(record.AsInteger(QString::fromLatin1(column)));
}

// Builds the insert of one parent-child row. The id goes in unquoted because it may be an
// expression such as a sequence's nextval; callers with a plain key quote it themselves.
// extraColumns and extraValues start with their own comma, since they are set directly after the
// last column and after the 1 of SEQUENCENO.
QString link(const QString& table, const QString& id, const QString& parentClass, const QString& parentId,
             const QString& childClass, const QString& childId, const QString& extraColumns = QString(),
             const QString& extraValues = QString()) {
    // QString::arg with all values in one call replaces the markers in a single pass, so a %
    // inside a value is not taken for another marker.
    return QStringLiteral("insert into %1(ID,PARENTCLASS,PARENTID,CHILDCLASS,CHILDID,SEQUENCENO%2) "
                          "values(%3,%4,%5,%6,%7,1%8)")
        .arg(table, extraColumns, id, quote(parentClass), quote(parentId), quote(childClass), quote(childId),
             extraValues);
}

} // namespace

// --- the handler of "确定(&M)"

void TpcPresellApply::DoCommitDetail() {
    // The button is off while the commit runs, so it cannot be started twice, and the local struct
    // turns it on again at each way out.
    QPushButton* next = frmpermitregisterDev->ui().btn_Next;
    next->setEnabled(false);
    struct Enable {
        QPushButton* button;
        ~Enable() { button->setEnabled(true); }
    } enable{next};

    // A flag left by an earlier attempt must not make this one give back a number it never
    // reserved.
    registrationNoReserved_ = false;
    // CheckForCommit can fail after it has reserved a number, so the number goes back on this path
    // too; without a reservation the call does nothing.
    if (!CheckForCommit()) {
        releaseRegistrationNumber();
        return;
    }
    TCQJY_YSXKZ& permit = *permit_;
    const Ui::TfrmpermitregisterDev& u = frmpermitregisterDev->ui();
    permit.Set(QStringLiteral("DY_FLAG_YSFZYTD"), u.DY_FLAG_YSFZYTD->currentIndex());
    // Joined after CheckForCommit because the check sets both halves: "A" and "0012" give "A0012".
    permit.Set(QStringLiteral("DJZH"),
               permit.AsString(QStringLiteral("DJZH1")) + permit.AsString(QStringLiteral("DJZH2")));
    SetLogBasicIfo(QStringLiteral("预售许可证") + Mode + QStringLiteral("模块"),
                   bwa_->AsString(QStringLiteral("BWASN")));

    const bool stored = CommitPresell(permit, Mode, IsEdit);
    const QString title =
        IsSell ? QStringLiteral("现售项目申请提交提示") : QStringLiteral("许可证资料提交提示");
    const QString what = IsSell ? QStringLiteral("现售项目申请") : QStringLiteral("预售许可证");
    if (stored) {
        showDlg(title, QStringLiteral("恭喜，") + what + Mode + QStringLiteral("提交成功！"), QString(),
                QStringLiteral("提示"));
        frmpermitregisterDev->SetModalResult(TfrmBasic::mrOk);
        return;
    }
    // On success the number stays taken, since the stored permit now carries it. The serial number
    // of a spot sale is given back inside CommitPresell, so only the registration number is left
    // to return here.
    releaseRegistrationNumber();
    showDlg(title, QStringLiteral("对不起，") + what + Mode + QStringLiteral("提交失败！"), QString(),
            QStringLiteral("提示"));
}

bool TpcPresellApply::CheckForCommit() {
    TCQJY_YSXKZ& permit = *permit_;
    const Ui::TfrmpermitregisterDev& u = frmpermitregisterDev->ui();
    TvqDJZHControl* djzh = frmpermitregisterDev->vqDJZHCtrl();
    if (IsSell)
        permit.Set(QStringLiteral("XF_FLAG_YSXKZ"), 1);
    // At least one live building is required, except in CHSystemMode, where an application may be
    // sent without one.
    if (permit.GetCQJY_SPFList().Live().isEmpty() && !CHSystemMode) {
        showDlg(QStringLiteral("预售许可证资料提交提示"), QStringLiteral("至少需要一条商品房信息！"),
                QString(), QStringLiteral("提示"));
        return false;
    }
    // With IsModify set the number check is skipped, so nothing is reserved.
    if (!djzh->IsModify) {
        // The control tells of a number left out itself; only a number the server could not hand
        // out is told here.
        const bool automatic = djzh->AutoNumber();
        if (!djzh->CheckDJZHData()) {
            if (automatic)
                showDlg(QStringLiteral("提示"),
                        QStringLiteral("由于服务器资源正忙，暂时无法获取登记号，请稍后再试。"), QString(),
                        QStringLiteral("提示"));
            return false;
        }
        // Only a number that was drawn automatically counts as reserved; one typed by the user
        // must not be handed back to the server.
        registrationNoReserved_ = automatic && !djzh->ReservedNo().isEmpty();
    }
    // Read after the check, which writes a reserved number into the edit.
    permit.Set(QStringLiteral("DJZH1"), u.DJZH1W->currentText());
    permit.Set(QStringLiteral("DJZH2"), u.DJZH2W->text());
    // The page is copied last; when it refuses, false is returned with the reservation flag still
    // set, and DoCommitDetail releases the number.
    return FillDTOByPanel(u.PageLast, permit);
}

void TpcPresellApply::releaseRegistrationNumber() {
    if (!registrationNoReserved_)
        return;
    registrationNoReserved_ = false;
    const TvqDJZHControl* djzh = frmpermitregisterDev->vqDJZHCtrl();
    if (UserManagerService)
        UserManagerService->ReleaseReservedNumber(djzh->RuleName(), djzh->ReservedNo());
}

void TpcPresellApply::releaseSerialNumber() {
    // An empty ReservedNo means that no serial number is held, either because none was drawn or
    // because it has gone back already.
    if (ReservedNo.isEmpty())
        return;
    if (UserManagerService)
        UserManagerService->ReleaseReservedNumber(ReservedRule, ReservedNo);
    ReservedRule.clear();
    ReservedNo.clear();
}

// Both lists grow together, so the position of a number in one is the position of its key in the
// other. Call it only after a new building has been given its key.
void TpcPresellApply::recordCommittedBuilding(const TCQJY_SPF& building) {
    committedKeys_.append(intKey(building, "CQJY_SPFSN"));
    committedNumbers_.append(building.AsString(QStringLiteral("SPFDH")));
}

void TpcPresellApply::writeExceptionLog(const QString& message) const {
    const QString when = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    WriteLocalLog(QStringLiteral("log\\ExceptionLog.err"),
                  when + QLatin1Char(':') + QString::fromLatin1(metaObject()->className()) +
                      QStringLiteral(".CommitPresell") + QStringLiteral("发生异常(") + message +
                      QLatin1Char(')'));
}

// --- the batch

namespace {

// The floor plan of a unit from its surveyed unit: a new plan copied from the surveyed one, linked
// to the unit only when the surveyed plan row exists.
void addNewPlan(TpcPresellApply& c, QStringList& out, const QString& unitKey, const QString& surveyedKey) {
    // The plan key is drawn even if the surveyed unit has no plan; both statements then select no
    // row and write nothing.
    const QString n = c.NeedID(QStringLiteral("PLRM.FCCH_FHTSN"));
    out.append(QStringLiteral("insert into FCCH_FHT(FCCH_FHTSN,FCCH_CHGLSN,FCCH_SLWTH,BH,FHT) select %1,"
                              "FCCH_CHGLSN,FCCH_SLWTH,BH,FHT from fcch_chgl_fht where fcch_fwfhsn=%2")
                   .arg(quote(n), quote(surveyedKey)));
    // The match is on the unit, so a unit that already has a link is pointed to the new plan
    // rather than given a second link. A new link takes the unit key as its own ID.
    out.append(
        QStringLiteral("merge into fcch_fht_fwfhb a using (select %1 fcch_fhtsn,%2 cqjy_fwfhsn from "
                       "fcch_chgl_fht where fcch_fwfhsn=%3) b on (a.cqjy_fwfhsn=b.cqjy_fwfhsn) when "
                       "matched then update set a.fcch_fhtsn=b.fcch_fhtsn when not matched then insert "
                       "(fcch_fhtsn,cqjy_fwfhsn,id) values (b.fcch_fhtsn,b.cqjy_fwfhsn,b.cqjy_fwfhsn)")
            .arg(quote(n), quote(unitKey), quote(surveyedKey)));
}

// Brings a stored unit's plan up to the surveyed one. Without a surveyed drawing nothing is added
// and the unit keeps its plan; with one, a unit that has no plan gets a new one, and a unit with a
// plan has the drawing replaced under the same plan key. The two queries run at once, while the
// statements wait in out for the batch.
void addChangedPlan(TpcPresellApply& c, QStringList& out, const QString& unitKey,
                    const QString& surveyedKey) {
    TClientDataSet surveyed;
    // A query that fails is thrown, not read as no rows, so that the whole attempt stops instead
    // of leaving the plan behind.
    if (!c.GetQueryBySQL(surveyed, QStringLiteral("select * from fcch_chgl_fht where fcch_fwfhsn=") +
                                       quote(surveyedKey) + QStringLiteral(" and fht is not null")))
        throw EFail(c.LastError());
    if (surveyed.IsEmpty())
        return;
    TClientDataSet current;
    if (!c.GetQueryBySQL(current,
                         QStringLiteral("select fh.fcch_fhtsn from fcch_fht_fwfhb fh,fcch_fht fht where "
                                        "fh.fcch_fhtsn=fht.fcch_fhtsn and fh.cqjy_fwfhsn=") +
                             quote(unitKey)))
        throw EFail(c.LastError());
    if (current.IsEmpty()) {
        addNewPlan(c, out, unitKey, surveyedKey);
        return;
    }
    out.append(
        QStringLiteral("update fcch_fht set fht=(select fht from fcch_chgl_fht where fcch_fwfhsn=%1) "
                       "where fcch_fhtsn=%2")
            .arg(quote(surveyedKey), quote(current.FieldByName(QStringLiteral("FCCH_FHTSN")).AsString())));
}

// An empty result stands for a unit without a surveyed counterpart, and callers then leave the
// floor plan alone. A key of 0 is treated as none.
QString surveyedKeyOf(const TCQJY_FWFHB& unit) {
    return unit.AsInteger(QStringLiteral("FCCH_FWFHSN")) != 0 ? intKey(unit, "FCCH_FWFHSN") : QString();
}

} // namespace

// Builds and sends the batch, and returns true only when it was stored. Records are given keys
// while the statements are built, but their states do not change here, so after a failure the same
// records can go through again; one still stNew draws a fresh key in this method. Rows are written
// by state: a where text is passed to GetSQLByDTO for a record that exists, a key for one to be
// inserted.
bool TpcPresellApply::CommitPresell(TCQJY_YSXKZ& permit, const QString& mode, bool isEdit) {
    QStringList out;
    // A retry draws other keys, so the pairs of the last attempt must go before new ones are
    // noted.
    committedKeys_.clear();
    committedNumbers_.clear();
    // The common parts' building lists as resolved in this attempt, given to the records once stored.
    std::vector<std::pair<TCQDJ_HOUSEPUBLIC*, QStringList>> resolvedLists;
    const QString kfsKey = KFS ? intKey(*KFS, "CQJY_KFSSN") : QStringLiteral("0");
    try {
        permit.Set(QStringLiteral("CQJY_COMMUNITYCLASS"), QStringLiteral("TCQJY_COMMUNITYDAO"));
        permit.Set(QStringLiteral("CQJY_COMMUNITYID"), permit.GetCQJY_COMMUNITY().Get(QStringLiteral("ID")));
        permit.Set(QStringLiteral("TOTALAREA2"), permit.Get(QStringLiteral("TOTALAREA")));
        permit.Set(QStringLiteral("TOTALHOUSECOUNT2"), permit.Get(QStringLiteral("TOTALHOUSECOUNT")));
        // Taken once here because it decides between updating and inserting the permit, and later
        // picks the wording of the audit row.
        const bool changedPermit = permit.RecordState() == TBasicDTO::stChanged;

        // --- the permit and its request row
        if (changedPermit) {
            out.append(GetSQLByDTO(QStringLiteral("PLRM.CQJY_YSXKZ"),
                                   QStringLiteral("cqjy_ysxkzsn=") + intKey(permit, "CQJY_YSXKZSN"),
                                   QString(), QString(), QString(), permit));
        } else {
            // SOURCESPF decides further down where the buildings go: the DEVSPF mark sends them to
            // the DEV_ tables. A changed permit is not marked again and follows the value it
            // already has.
            if ((CHSystemMode || mode == kChange) && !IsSell)
                permit.Set(QStringLiteral("SOURCESPF"), kDevCopies);
            // A new key is the drawn number with a minus sign in front, so a drawn 4711 becomes
            // -4711. The keys of buildings, units, common parts and accounts made below follow the
            // same form.
            const QString key = QLatin1Char('-') + NeedID(QStringLiteral("plrm.CQJY_YSXKZSN"));
            permit.Set(QStringLiteral("CQJY_YSXKZSN"), key);
            permit.Set(QStringLiteral("ZX_FLAG_YSXKZ"), -6);
            permit.Set(QStringLiteral("CQJY_KFSSN"), kfsKey);
            out.append(
                GetSQLByDTO(QStringLiteral("PLRM.CQJY_YSXKZ"), QString(), key, QString(), QString(), permit));
        }
        // Read only now, since a new permit received its key just above; the rows below refer to
        // it by this text.
        const QString permitKey = intKey(permit, "CQJY_YSXKZSN");
        // The request row is added only for a first submission. The first marker adds the
        // request_type column and the last its value 1 only for a change, so both appear or
        // neither does.
        if (!isEdit) {
            const bool change = mode == kChange;
            out.append(
                QStringLiteral("insert into PLRM.CQJY_YSXKZ_REQUEST(CQJY_YSXKZSN,REQUEST_DATE,SYSUSERSN,"
                               "REQUEST_STATUS%1) values(%2,sysdate,%3,1%4)")
                    .arg(change ? QStringLiteral(",request_type") : QString(), quote(permitKey),
                         quote(SysUser()->SerialNumber), change ? QStringLiteral(",1") : QString()));
        }

        // --- buildings and units
        if (permit.AsString(QStringLiteral("SOURCESPF")) == kDevCopies) {
            CommitCHCG(permit, mode, out, isEdit);
        } else {
            const QString communityId = permit.GetCQJY_COMMUNITY().AsString(QStringLiteral("ID"));
            // A building in another state than the three below is skipped together with its units,
            // so a changed unit is written only if its building is marked as well.
            for (TCQJY_SPF* building : permit.GetCQJY_SPFList().All()) {
                const quint8 state = building->RecordState();
                if (state == TBasicDTO::stChanged) {
                    out.append(GetSQLByDTO(QStringLiteral("PLRM.CQJY_SPF"),
                                           QStringLiteral("CQJY_SPFSN=") + intKey(*building, "CQJY_SPFSN"),
                                           QString(), QString(), QString(), *building));
                } else if (state == TBasicDTO::stDeleted) {
                    // The link rows were given the building's key as their ID, so the ID finds
                    // them. They go before the building row.
                    const QString key = quote(intKey(*building, "CQJY_SPFSN"));
                    out.append(QStringLiteral("delete from PLRM.CQJY_COMMUNITY_SPF where ID=") + key);
                    out.append(QStringLiteral("delete from PLRM.CQJY_YSXKZ_SPF where ID=") + key);
                    out.append(QStringLiteral("delete from plrm.cqjy_spf where cqjy_spfsn=") + key);
                } else if (state == TBasicDTO::stNew) {
                    const QString key = QLatin1Char('-') + NeedID(QStringLiteral("plrm.CQJY_SPFSN"));
                    building->Set(QStringLiteral("CQJY_SPFSN"), key);
                    building->Set(QStringLiteral("ZX_FLAG_SPF"), -1);
                    building->Set(QStringLiteral("CQJY_KFSSN"), kfsKey);
                    out.append(link(QStringLiteral("PLRM.CQJY_COMMUNITY_SPF"), quote(key),
                                    QStringLiteral("TCQJY_COMMUNITYDAO"), communityId,
                                    QStringLiteral("TCQJY_SPFDAO"), key));
                    out.append(link(QStringLiteral("PLRM.CQJY_YSXKZ_SPF"), quote(key),
                                    QStringLiteral("TCQJY_YSXKZDAO"), permitKey,
                                    QStringLiteral("TCQJY_SPFDAO"), key,
                                    QStringLiteral(",CQJY_SPFSN,CQJY_YSXKZSN"),
                                    QLatin1Char(',') + quote(key) + QLatin1Char(',') + quote(permitKey)));
                    out.append(GetSQLByDTO(QStringLiteral("PLRM.CQJY_SPF"), QString(), key, QString(),
                                           QString(), *building));
                } else {
                    continue;
                }
                recordCommittedBuilding(*building);
                const QString buildingKey = intKey(*building, "CQJY_SPFSN");
                // The developer link is set by a statement of its own, after the insert, because a
                // new row has to be there to be updated.
                out.append(
                    QStringLiteral("update PLRM.CQJY_SPF set cqjy_kfsclass='TCQJY_KFSDAO',cqjy_kfsid=%1 "
                                   "where cqjy_spfsn=%2")
                        .arg(quote(kfsKey), quote(buildingKey)));
                for (TCQJY_FWFHB* unit : building->GetCQJY_FWFHBList().All()) {
                    const quint8 unitState = unit->RecordState();
                    if (unitState == TBasicDTO::stChanged) {
                        const QString key = intKey(*unit, "CQJY_FWFHSN");
                        // A unit tied to a surveyed one also has its plan brought up to date. This
                        // can query the database and throw, which ends the attempt before anything
                        // has been sent.
                        if (!surveyedKeyOf(*unit).isEmpty())
                            addChangedPlan(*this, out, key, surveyedKeyOf(*unit));
                        out.append(GetSQLByDTO(QStringLiteral("PLRM.CQJY_FWFHB"),
                                               QStringLiteral("CQJY_FWFHSN=") + key, QString(), QString(),
                                               QString(), *unit));
                    } else if (unitState == TBasicDTO::stDeleted) {
                        const QString key = quote(intKey(*unit, "CQJY_FWFHSN"));
                        out.append(QStringLiteral("delete from PLRM.CQJY_SPF_FWFHB where ID=") + key);
                        out.append(QStringLiteral("delete from plrm.CQJY_FWFHB where CQJY_FWFHSN=") + key);
                    } else if (unitState == TBasicDTO::stNew) {
                        const QString key = QLatin1Char('-') + NeedID(QStringLiteral("plrm.CQJY_FWFHSN"));
                        unit->Set(QStringLiteral("CQJY_FWFHSN"), key);
                        unit->Set(QStringLiteral("ZX_FLAG_FWFHB"), -2);
                        unit->Set(QStringLiteral("CQJY_KFSSN_FWFHB"), kfsKey);
                        out.append(link(QStringLiteral("PLRM.CQJY_SPF_FWFHB"), quote(key),
                                        QStringLiteral("TCQJY_SPFDAO"), buildingKey,
                                        QStringLiteral("TCQJY_FWFHBDAO"), key));
                        if (!surveyedKeyOf(*unit).isEmpty())
                            addNewPlan(*this, out, key, surveyedKeyOf(*unit));
                        out.append(GetSQLByDTO(QStringLiteral("PLRM.CQJY_FWFHB"), QString(), key, QString(),
                                               QString(), *unit));
                    }
                }
            }
        }

        // --- common parts and their items
        for (TCQDJ_HOUSEPUBLIC* part : HousePublicList.All()) {
            // Common parts come after the buildings, because their building lists may need keys
            // that were drawn while the buildings were written.
            const quint8 state = part->RecordState();
            if (state == TBasicDTO::stChanged) {
                out.append(GetSQLByDTO(QStringLiteral("PLRM.CQDJ_HOUSEPUBLIC"),
                                       QStringLiteral("id=") + quote(part->AsString(QStringLiteral("ID"))),
                                       QString(), QString(), QString(), *part));
            } else if (state == TBasicDTO::stDeleted) {
                out.append(QStringLiteral("delete from plrm.CQDJ_HOUSEPUBLIC where id=") +
                           quote(part->AsString(QStringLiteral("ID"))));
            } else if (state == TBasicDTO::stNew) {
                const QString id = QLatin1Char('-') + NeedID(QStringLiteral("plrm.CQDJ_HOUSEPUBLICSN"));
                part->Set(QStringLiteral("ID"), id);
                out.append(GetSQLByDTO(QStringLiteral("PLRM.CQDJ_HOUSEPUBLIC"), QString(), id,
                                       QStringLiteral("TCQDJ_HOUSEPUBLICDAO"), QStringLiteral("1"), *part));
            } else {
                // An unchanged part is passed over with its items, so an edited item is written
                // only when its part is marked too.
                continue;
            }
            const QString id = part->AsString(QStringLiteral("ID"));
            if (state != TBasicDTO::stDeleted) {
                // A building chosen before it had a key is found by its number among the buildings
                // written now; the record keeps "0" until the batch is stored, so that a retry,
                // which draws new building keys, resolves it again.
                QStringList keys = part->SPFSNList.GetItems();
                const QStringList& numbers = part->SPFDHList.GetItems();
                // Keys and numbers are parallel. With keys "-501,0", numbers "1栋,2栋" and 2栋 just
                // written under -502, the second entry is filled and the list becomes "-501,-502".
                for (qsizetype i = 0; i < keys.size(); ++i) {
                    if (keys.at(i) != QLatin1String("0"))
                        continue;
                    const qsizetype at = committedNumbers_.indexOf(numbers.value(i));
                    // A building missing from this batch has no key to link to, so the attempt is
                    // given up rather than storing a part that points at "0".
                    if (at < 0)
                        throw EFail(QStringLiteral("公用部位所属的栋号 %1 不在本次提交的商品房中")
                                        .arg(numbers.value(i)));
                    keys[i] = committedKeys_.at(at);
                }
                resolvedLists.emplace_back(part, keys);
                // This follows the insert, since it overwrites the list in a row that must already
                // be there.
                out.append(QStringLiteral("update PLRM.CQDJ_HOUSEPUBLIC set spfsnlist=%1 where id=%2")
                               .arg(quote(keys.join(QLatin1Char(','))), quote(id)));
                // The links are cleared and built again from the resolved list, so a building
                // taken off the part loses its link.
                out.append(QStringLiteral("delete from PLRM.CQJY_SPF_REGOTHERBASE where childID=") +
                           quote(id));
                // One part can have a link for each of its buildings, so the part's key cannot
                // serve as the row ID and the sequence supplies one.
                for (const QString& buildingKey : std::as_const(keys))
                    out.append(link(QStringLiteral("PLRM.CQJY_SPF_REGOTHERBASE"),
                                    QStringLiteral("plrm.CQJY_SPF_REGOTHERBASESN.nextval"),
                                    QStringLiteral("TCQJY_SPFDAO"), buildingKey,
                                    QStringLiteral("TCQDJ_HOUSEPUBLICDAO"), id));
            } else {
                out.append(QStringLiteral("delete from PLRM.CQJY_SPF_REGOTHERBASE where childID=") +
                           quote(id));
            }
            for (TCQDJ_HOUSEPUBLICDETAIL* item : part->GetDetailList().All()) {
                const quint8 itemState = item->RecordState();
                if (itemState == TBasicDTO::stChanged) {
                    out.append(
                        GetSQLByDTO(QStringLiteral("PLRM.CQDJ_HOUSEPUBLICDETAIL"),
                                    QStringLiteral("id=") + quote(item->AsString(QStringLiteral("ID"))),
                                    QString(), QString(), QString(), *item));
                } else if (itemState == TBasicDTO::stDeleted) {
                    const QString itemId = quote(item->AsString(QStringLiteral("ID")));
                    out.append(QStringLiteral("delete from PLRM.CQDJ_PUBLIC_DETAIL where childID=") + itemId);
                    out.append(QStringLiteral("delete from plrm.CQDJ_HOUSEPUBLICDETAIL where id=") + itemId);
                } else if (itemState == TBasicDTO::stNew) {
                    const QString itemId =
                        QLatin1Char('-') + NeedID(QStringLiteral("plrm.CQDJ_HOUSEPUBLICDETAILSN"));
                    item->Set(QStringLiteral("ID"), itemId);
                    out.append(link(QStringLiteral("PLRM.CQDJ_PUBLIC_DETAIL"), quote(itemId),
                                    QStringLiteral("TCQDJ_HOUSEPUBLICDAO"), id,
                                    QStringLiteral("TCQDJ_HOUSEPUBLICDETAILDAO"), itemId));
                    out.append(GetSQLByDTO(QStringLiteral("PLRM.CQDJ_HOUSEPUBLICDETAIL"), QString(), itemId,
                                           QStringLiteral("TCQDJ_HOUSEPUBLICDETAILDAO"), QStringLiteral("1"),
                                           *item));
                }
            }
        }

        // --- supervised fund accounts
        for (TCQJY_PRESALEACCOUNT* account : permit.GetPRESALEACCOUNTList().All()) {
            const quint8 state = account->RecordState();
            if (state == TBasicDTO::stDeleted) {
                const QString id = account->AsString(QStringLiteral("ID"));
                TClientDataSet links;
                if (!GetQueryBySQL(links,
                                   QStringLiteral("select count(*) num from PLRM.CQJY_YSXKZ_PRESALEACCOUNT "
                                                  "where childid=") +
                                       quote(id)))
                    throw EFail(LastError());
                // The count is taken before the batch runs and so includes this permit's own link:
                // 1 means no other permit uses the account and its ZX_FLAG is cleared, 2 means
                // another still does and only the link goes.
                const qint64 linked =
                    links.IsEmpty() ? 0 : links.FieldByName(QStringLiteral("num")).AsInteger();
                out.append(QStringLiteral(
                               "delete from PLRM.CQJY_YSXKZ_PRESALEACCOUNT where CHILDID=%1 and parentid=%2")
                               .arg(quote(id), quote(permitKey)));
                if (linked <= 1)
                    out.append(QStringLiteral("update plrm.CQJY_PRESALEACCOUNT set ZX_FLAG=0 where id=%1 and "
                                              "CQJY_YSXKZSN=%2")
                                   .arg(quote(id), quote(permitKey)));
            } else if (state == TBasicDTO::stNew) {
                const QString id = QLatin1Char('-') + NeedID(QStringLiteral("plrm.CQJY_PRESALEACCOUNTSN"));
                account->Set(QStringLiteral("ID"), id);
                account->Set(QStringLiteral("ACCOUNTSN"), id);
                account->Set(QStringLiteral("ZX_FLAG"), 1);
                account->Set(QStringLiteral("CQJY_YSXKZSN"), permitKey);
                out.append(link(QStringLiteral("PLRM.CQJY_YSXKZ_PRESALEACCOUNT"), quote(id),
                                QStringLiteral("TCQJY_YSXKZDAO"), permitKey,
                                QStringLiteral("TCQJY_PRESALEACCOUNTDAO"), id));
                out.append(GetSQLByDTO(QStringLiteral("PLRM.CQJY_PRESALEACCOUNT"), QString(), id, QString(),
                                       QString(), *account));
            } else if (state == TBasicDTO::stLoaded && mode == kChange) {
                const QString id = account->AsString(QStringLiteral("ID"));
                out.append(link(QStringLiteral("PLRM.CQJY_YSXKZ_PRESALEACCOUNT"), quote(id),
                                QStringLiteral("TCQJY_YSXKZDAO"), permitKey,
                                QStringLiteral("TCQJY_PRESALEACCOUNTDAO"), id));
            }
        }

        // --- the rights confirmation of a spot sale
        if (IsSell && !CommitSPFQQ(0, permit, mode, out, isEdit))
            throw EFail();

        // --- the audit row
        const QString sentence =
            (changedPermit ? QStringLiteral("成功修改了项目名称为")
                           : QStringLiteral("成功拟定了项目名称为")) +
            QLatin1Char('"') + permit.AsString(QStringLiteral("XMMC")) + QLatin1Char('"') +
            (IsSell ? QStringLiteral("的现售项目确权申请。") : QStringLiteral("的预售许可申请。"));
        // The audit row travels in the same batch, so it is stored with the application or not at
        // all. For a new pre-sale project X it reads 成功拟定了项目名称为"X"的预售许可申请。
        out.append(
            GetLogSQL(sentence, QStringLiteral("开发商远程日志"), permitKey, QStringLiteral("PRESELL")));

        // Without a user manager service nothing is sent and the attempt counts as refused.
        const bool stored =
            UserManagerService && UserManagerService->ExecBatch(QStringLiteral("NEW"), StringArray(out));
        if (!stored) {
            // A refused batch stored nothing either: the serial number goes back too.
            releaseSerialNumber();
            return false;
        }
        // Only now do the records take the resolved building keys; from here on these parts no
        // longer hold "0" entries.
        for (auto& [part, keys] : resolvedLists)
            part->SPFSNList.SetItems(keys);
        return true;
    } catch (const EFail& e) {
        // An error can come after the serial number was drawn, so it is given back before the log
        // is written. With none held the call does nothing.
        releaseSerialNumber();
        writeExceptionLog(e.Message());
    } catch (const std::exception& e) {
        releaseSerialNumber();
        writeExceptionLog(QString::fromStdString(e.what()));
    }
    return false;
}

// --- developer copies

void TpcPresellApply::CommitCHCG(TCQJY_YSXKZ& permit, const QString& mode, QStringList& statements, bool) {
    // Writes the buildings and units as rows of the DEV_ tables. It only appends to the caller's
    // list, so the rows are stored together with the permit, and it notes each written building
    // for the common parts that follow.
    QStringList& out = statements;
    const QString kfsKey = KFS ? intKey(*KFS, "CQJY_KFSSN") : QStringLiteral("0");
    const QString permitKey = intKey(permit, "CQJY_YSXKZSN");
    if (mode == kChange) {
        // The old permit's copies go first, in this order: units are found through both link
        // tables, unit links through the permit's building links, and buildings through those same
        // links. Deleting a link table's rows earlier would leave the rows behind it unreachable.
        const QString old = quote(intKey(permit, "OLDYSXKZSN"));
        out.append(QStringLiteral(
                       "delete from dev_fwfhb where cqjy_fwfhsn in (select fhrela.childid from dev_spf_fwfhb "
                       "fhrela,cqjy_ysxkz_devspf spfrela where fhrela.parentid=spfrela.childid and "
                       "spfrela.parentid=") +
                   old + QLatin1Char(')'));
        out.append(QStringLiteral(
                       "delete from dev_spf_fwfhb where parentid in (select childid from cqjy_ysxkz_devspf "
                       "where parentid=") +
                   old + QLatin1Char(')'));
        out.append(
            QStringLiteral("delete from dev_spf where cqjy_spfsn in (select childid from cqjy_ysxkz_devspf "
                           "where parentid=") +
            old + QLatin1Char(')'));
    }
    for (TCQJY_SPF* building : permit.GetCQJY_SPFList().All()) {
        const quint8 state = building->RecordState();
        if (state == TBasicDTO::stChanged) {
            out.append(GetSQLByDTO(QStringLiteral("PLRM.DEV_SPF"),
                                   QStringLiteral("CQjy_SPFSN=") + intKey(*building, "CQJY_SPFSN"), QString(),
                                   QString(), QString(), *building));
        } else if (state == TBasicDTO::stDeleted) {
            const QString key = quote(intKey(*building, "CQJY_SPFSN"));
            out.append(QStringLiteral("delete from PLRM.cqjy_ysxkz_DEVspf where childid=%1 and parentid=%2")
                           .arg(key, quote(permitKey)));
            out.append(QStringLiteral("delete from plrm.DEV_spf where cqjy_spfsn=") + key);
            // The units are found through the building's unit links, so those links are deleted
            // last.
            out.append(QStringLiteral("delete from plrm.dev_fwfhb where cqjy_fwfhsn in (select childid from "
                                      "plrm.dev_spf_fwfhb where parentid=") +
                       key + QLatin1Char(')'));
            out.append(QStringLiteral("delete from plrm.dev_spf_fwfhb where parentid=") + key);
        } else if (state == TBasicDTO::stNew) {
            // A building that already has a key keeps it, whether it was taken over with one or
            // got it in an earlier attempt that failed; only a key of 0 draws a new one. In
            // CommitPresell each attempt draws again.
            if (building->AsInteger(QStringLiteral("CQJY_SPFSN")) == 0) {
                building->Set(QStringLiteral("CQJY_SPFSN"),
                              QLatin1Char('-') + NeedID(QStringLiteral("plrm.CQJY_SPFSN")));
                building->Set(QStringLiteral("ZX_FLAG_SPF"), -1);
            }
            building->Set(QStringLiteral("CQJY_KFSSN"), kfsKey);
            const QString key = intKey(*building, "CQJY_SPFSN");
            // This insert gives no SEQUENCENO, so it is written out instead of using link(). The
            // first marker appears twice: the row ID and the child are the same building key.
            out.append(QStringLiteral(
                           "insert into PLRM.CQJY_YSXKZ_DEVSPF(ID,PARENTCLASS,PARENTID,CHILDCLASS,CHILDID) "
                           "values(%1,'TCQJY_YSXKZDAO',%2,'TCQJY_SPFDAO',%1)")
                           .arg(quote(key), quote(permitKey)));
            out.append(
                GetSQLByDTO(QStringLiteral("PLRM.DEV_SPF"), QString(), key, QString(), QString(), *building));
        } else {
            continue;
        }
        recordCommittedBuilding(*building);
        const QString buildingKey = intKey(*building, "CQJY_SPFSN");
        // Both the register's row and the copy get the developer link; where a key has no row in
        // one of the tables, that update changes nothing.
        for (const char* table : {"PLRM.CQJY_SPF", "PLRM.DEV_SPF"})
            out.append(
                QStringLiteral("update %1 set cqjy_kfsclass='TCQJY_KFSDAO',cqjy_kfsid=%2 where cqjy_spfsn=%3")
                    .arg(QString::fromLatin1(table), quote(kfsKey), quote(buildingKey)));
        for (TCQJY_FWFHB* unit : building->GetCQJY_FWFHBList().All()) {
            const quint8 unitState = unit->RecordState();
            if (unitState == TBasicDTO::stChanged) {
                const QString key = intKey(*unit, "CQJY_FWFHSN");
                out.append(GetSQLByDTO(QStringLiteral("PLRM.DEV_FWFHB"), QStringLiteral("CQJY_FWFHSN=") + key,
                                       QString(), QString(), QString(), *unit));
                if (!surveyedKeyOf(*unit).isEmpty())
                    addChangedPlan(*this, out, key, surveyedKeyOf(*unit));
            } else if (unitState == TBasicDTO::stDeleted) {
                const QString key = quote(intKey(*unit, "CQJY_FWFHSN"));
                out.append(QStringLiteral("delete from PLRM.DEV_FWFHB where ID=") + key);
                out.append(QStringLiteral("delete from PLRM.DEV_SPF_FWFHB where ID=") + key);
            } else if (unitState == TBasicDTO::stNew) {
                // A unit created here is in registration; one taken over with its register key
                // keeps the register's status.
                if (unit->AsInteger(QStringLiteral("CQJY_FWFHSN")) == 0) {
                    unit->Set(QStringLiteral("CQJY_FWFHSN"),
                              QLatin1Char('-') + NeedID(QStringLiteral("plrm.CQJY_FWFHSN")));
                    unit->Set(QStringLiteral("ZX_FLAG_FWFHB"), -2);
                }
                unit->Set(QStringLiteral("CQJY_KFSSN_FWFHB"), kfsKey);
                const QString key = intKey(*unit, "CQJY_FWFHSN");
                out.append(link(QStringLiteral("PLRM.DEV_SPF_FWFHB"), quote(key),
                                QStringLiteral("TCQJY_SPFDAO"), buildingKey, QStringLiteral("TCQJY_FWFHBDAO"),
                                key));
                out.append(GetSQLByDTO(QStringLiteral("PLRM.DEV_FWFHB"), QString(), key, QString(), QString(),
                                       *unit));
                if (!surveyedKeyOf(*unit).isEmpty())
                    addNewPlan(*this, out, key, surveyedKeyOf(*unit));
            }
        }
    }
}

// --- the rights confirmation of a spot sale

bool TpcPresellApply::CommitSPFQQ(int transaction, TCQJY_YSXKZ& permit, const QString&,
                                  QStringList& statements, bool isEdit) {
    // Appends the confirmation header, its request and its links. Returns false only when no
    // serial number could be had; CommitPresell turns that into a failed attempt. The links are
    // selected from rows written earlier in the same batch, so this must be called after the
    // permit, buildings and units.
    QStringList& out = statements;
    const QString permitKey = intKey(permit, "CQJY_YSXKZSN");
    const QString kfsKey = KFS ? intKey(*KFS, "CQJY_KFSSN") : QStringLiteral("0");
    QString sn;
    if (isEdit) {
        sn = SPFQQSN;
        // An edit keeps the stored header and its serial number and only refreshes its figures;
        // ZZTS is written to both QQTS and zts through the repeated marker.
        out.append(
            QStringLiteral("update plrm.CQDJ_SPFQQ set QQTS=%1,JZZMJ_SPFQQ=%2,zts=%1,XMZL_SPFQQ=%3 where "
                           "cqdj_spfqqsn=%4")
                .arg(quote(permit.AsString(QStringLiteral("ZZTS"))),
                     quote(permit.AsString(QStringLiteral("ZZJZMJ"))),
                     quote(permit.AsString(QStringLiteral("XMZL"))), quote(sn)));
        // This finds the units through the link rows that are deleted further down, so it has to
        // come before that delete.
        out.append(
            QStringLiteral("update PLRM.CQJY_FWFHB set qq_flag_fwfhb=-1 where cqjy_fwfhsn in( select childid "
                           "from plrm.cqdj_spfqq_fwfhb where parentid=") +
            quote(sn) + QLatin1Char(')'));
    } else {
        // Cleared first, so that a failure to get a number does not give back one from before.
        ReservedRule.clear();
        ReservedNo.clear();
        const QString qqh =
            UserManagerService ? UserManagerService->NextReservedNumber(transaction, kSerialRule) : QString();
        if (qqh.isEmpty()) {
            showDlg(QStringLiteral("确权申请资料提交提示"), QStringLiteral("商品房初始登记流水号获取失败！"),
                    QString(), QStringLiteral("提示"));
            return false;
        }
        // Both are kept as soon as the number is drawn: if a later step throws or the batch is
        // refused, releaseSerialNumber needs the rule and the number.
        ReservedRule = kSerialRule;
        ReservedNo = qqh;
        sn = QLatin1Char('-') + NeedID(QStringLiteral("plrm.cqdj_spfqqsn"));
        // The figures are selected from the permit's row, which stands earlier in this batch; with
        // no such row the select would insert no header. ID and CQDJ_SPFQQSN get the same key
        // through the repeated marker.
        out.append(
            QStringLiteral("insert into plrm.CQDJ_SPFQQ(QQTS,QQH,CQDJ_SPFQQSN,ZX_FLAG_SPFQQ,XMZL_SPFQQ,ID,"
                           "CLASS,UPDATECOUNT,CQJY_KFSSN,JZZMJ_SPFQQ,ZTS) select ZZTS,%1,%2,-6,%3,%2,"
                           "'TCQDJ_SPFQQDAO',1,%4,zzjzmj,zzts from plrm.cqjy_ysxkz where cqjy_ysxkzsn=%5")
                .arg(quote(qqh), quote(sn), quote(permit.AsString(QStringLiteral("XMZL"))), quote(kfsKey),
                     quote(permitKey)));
        out.append(QStringLiteral("insert into plrm.CQDJ_SPFQQ_REQUEST(CQDJ_SPFQQSN, REQUEST_DATE, "
                                  "SYSUSERSN,REQUEST_STATUS,CQJY_YSXKZSN) values(%1,sysdate,%2,1,%3)")
                       .arg(quote(sn), quote(SysUser()->SerialNumber), quote(permitKey)));
    }
    const QString qsn = quote(sn);
    const QString qpermit = quote(permitKey);
    // New and edited applications share the rest: old links are deleted and built again from the
    // permit, so dropped buildings lose theirs. For a new key the deletes match nothing.
    out.append(QStringLiteral("delete from PLRM.CQDJ_SPFQQ_SPF where PARENTID=") + qsn);
    out.append(QStringLiteral("delete from PLRM.CQDJ_SPFQQ_FWFHB where PARENTID=") + qsn);
    out.append(QStringLiteral(
                   "INSERT INTO PLRM.CQDJ_SPFQQ_SPF(ID, PARENTCLASS, PARENTID,CHILDCLASS, CHILDID, "
                   "SEQUENCENO,CQJY_SPFSN, CQDJ_SPFQQSN) select CHILDID,'TCQDJ_SPFQQDAO',%1,'TCQJY_SPFDAO',"
                   "CHILDID,1,CHILDID,%1 from plrm.cqjy_ysxkz_spf where parentid=%2")
                   .arg(qsn, qpermit));
    // Units are two steps from the permit: the permit's links give the buildings, the buildings'
    // links give the units. A permit with 2 buildings of 10 units each gets 20 rows here.
    out.append(QStringLiteral(
                   "INSERT INTO PLRM.CQDJ_SPFQQ_FWFHB(ID, PARENTCLASS, PARENTID,CHILDCLASS, CHILDID, "
                   "SEQUENCENO,CQJY_FWFHSN, CQDJ_SPFQQSN) select rela.childid,'TCQDJ_SPFQQDAO',%1,"
                   "'TCQJY_FWFHBDAO',rela.childid,1,rela.childid,%1 from plrm.cqjy_spf_fwfhb rela,"
                   "plrm.cqjy_ysxkz_spf spfrela where rela.parentid=spfrela.childid and spfrela.parentid=%2")
                   .arg(qsn, qpermit));
    // Sets the flag on the same units as the links just built; FhStatusText can show such units as
    // being confirmed.
    out.append(QStringLiteral(
                   "update PLRM.CQJY_FWFHB set qq_flag_fwfhb=-1 where cqjy_fwfhsn in( select rela.childid "
                   "from plrm.cqjy_spf_fwfhb rela,plrm.cqjy_ysxkz_spf spfrela where "
                   "rela.parentid=spfrela.childid and spfrela.parentid=") +
               qpermit + QLatin1Char(')'));

    // All buildings are walked whatever their own state, so a marked extra record under an
    // unchanged building is still written.
    for (TCQJY_SPF* building : permit.GetCQJY_SPFList().All()) {
        for (TCQDJ_REGOTHERBASE* extra : building->GetREGOTHERBASEList().All()) {
            const quint8 state = extra->RecordState();
            if (state == TBasicDTO::stChanged) {
                out.append(GetSQLByDTO(QStringLiteral("PLRM.CQDJ_REGOTHERBASE"),
                                       QStringLiteral("id=") + quote(extra->AsString(QStringLiteral("ID"))),
                                       QString(), QString(), QString(), *extra));
            } else if (state == TBasicDTO::stDeleted) {
                const QString id = quote(extra->AsString(QStringLiteral("ID")));
                out.append(QStringLiteral("delete from PLRM.CQDJ_SPFQQ_REGOTHERBASE where childID=") + id);
                out.append(QStringLiteral("delete from plrm.CQDJ_REGOTHERBASE where id=") + id);
            } else if (state == TBasicDTO::stNew) {
                const QString id = QLatin1Char('-') + NeedID(QStringLiteral("plrm.CQDJ_REGOTHERBASESN"));
                extra->Set(QStringLiteral("ID"), id);
                out.append(link(QStringLiteral("PLRM.CQDJ_SPFQQ_REGOTHERBASE"), quote(id),
                                QStringLiteral("TCQDJ_SPFQQDAO"), sn, QStringLiteral("TCQDJ_REGOTHERBASEDAO"),
                                id));
                out.append(GetSQLByDTO(QStringLiteral("PLRM.CQDJ_REGOTHERBASE"), QString(), id,
                                       QStringLiteral("TCQDJ_REGOTHERBASEDAO"), QStringLiteral("1"), *extra));
            } else {
                continue;
            }
            // Read after the state branches, so that a new record's items link to the key it has
            // just received.
            const QString extraId = extra->AsString(QStringLiteral("ID"));
            for (TCQDJ_REGOTHER* item : extra->GetDetailList().All()) {
                const quint8 itemState = item->RecordState();
                if (itemState == TBasicDTO::stChanged) {
                    out.append(
                        GetSQLByDTO(QStringLiteral("PLRM.CQDJ_REGOTHER"),
                                    QStringLiteral("id=") + quote(item->AsString(QStringLiteral("ID"))),
                                    QString(), QString(), QString(), *item));
                } else if (itemState == TBasicDTO::stDeleted) {
                    const QString id = quote(item->AsString(QStringLiteral("ID")));
                    out.append(QStringLiteral("delete from PLRM.CQDJ_REGOTHERBASE_REGOTHER where childID=") +
                               id);
                    out.append(QStringLiteral("delete from plrm.CQDJ_REGOTHER where id=") + id);
                } else if (itemState == TBasicDTO::stNew) {
                    const QString id = QLatin1Char('-') + NeedID(QStringLiteral("plrm.CQDJ_REGOTHERSN"));
                    item->Set(QStringLiteral("ID"), id);
                    out.append(link(QStringLiteral("PLRM.CQDJ_REGOTHERBASE_REGOTHER"), quote(id),
                                    QStringLiteral("TCQDJ_REGOTHERBASEDAO"), extraId,
                                    QStringLiteral("TCQDJ_REGOTHERDAO"), id));
                    out.append(GetSQLByDTO(QStringLiteral("PLRM.CQDJ_REGOTHER"), QString(), id,
                                           QStringLiteral("TCQDJ_REGOTHERDAO"), QStringLiteral("1"), *item));
                }
            }
        }
    }
    return true;
}
