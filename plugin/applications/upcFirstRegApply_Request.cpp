/*
 * Hands a drawn-up application to the modal commit form, and deletes one together with everything
 * stored for it. Deletion first asks the user, then checks the stored state and owner, then looks
 * for a pseudo-permit. Only after that does it assemble one ordered list of SQL statements and run
 * them in a single transaction. The order matters: the releasing statements find units and
 * buildings through link rows that the later statements delete.
 */
#include "data/ServerTransaction.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/Failure.h"
#include "forms/HostContext.h"
#include "materials/Form_CommitBwcl.h"
#include "upcFirstRegApply.h"
#include "util/SqlText.h"

#include <QStringList>

namespace {

const QString kTitle = QStringLiteral("初始登记申请资料删除提示");
const QString kDeleteFailed = QStringLiteral("初始登记申请资料删除失败！");
// Compared as text: the stored ZX_FLAG_SPFQQ must read exactly "-6" for a deletion to go ahead.
constexpr int kDrawnUp = -6;

void tell(const QString& text, TbsSkinData* skin) {
    showDlg(kTitle, text, QString(), QStringLiteral("提示"), skin);
}

// Frees what the application holds: its register units, then each of its buildings, which stays
// marked only while another application or a confirmation still holds one of its units; and the
// developer copies it held.
QStringList releaseStatements(const QString& k) {
    // The first statement must precede the second, which looks at the unit flags it has just
    // cleared. If a building's units are flagged 1, 1, 2 and the application holds the first two,
    // they become 0, 0, 2 and the building keeps qq_flag 1; with no third unit it drops to 0. The
    // key arrives already quoted.
    return {
        QStringLiteral("update PLRM.CQJY_FWFHB set qq_flag_fwfhb=0 where cqjy_fwfhsn in(select childid from "
                       "PLRM.CQDJ_SPFQQ_FWFHB where parentid =%1)")
            .arg(k),
        QStringLiteral(
            "update PLRM.CQJY_SPF s set qq_flag=(case when exists (select 1 from PLRM.CQJY_SPF_FWFHB "
            "r, PLRM.CQJY_FWFHB f where r.PARENTID=s.CQJY_SPFSN and f.CQJY_FWFHSN=r.CHILDID and "
            "f.QQ_FLAG_FWFHB<>0) then 1 else 0 end) where s.cqjy_spfsn in (select childid from "
            "PLRM.CQDJ_SPFQQ_SPF where parentid=%1)")
            .arg(k),
        QStringLiteral("update PLRM.DEV_FWFHB set QQ_FLAG_FWFHB=0 where CQJY_FWFHSN in (select childid from "
                       "PLRM.cqdj_spfqq_DEVfwfhb where parentid=%1)")
            .arg(k),
    };
}

// The pseudo-permit the spot-sale wizard made for the application, with everything it holds.
QStringList permitStatements(const QString& p) {
    // Yields the permit's key only while its oldysxkzsn is null, and otherwise no row. The
    // developer-copy deletions that use it then match nothing, so units, links and buildings
    // copied for a permit with a predecessor stay.
    const QString own =
        QStringLiteral("select cqjy_ysxkzsn from cqjy_ysxkz where oldysxkzsn is null and cqjy_ysxkzsn=%1")
            .arg(p);
    // Units go before the building-to-unit links, and those before the permit-to-building links,
    // because each deletion finds its rows through the link below it; the other way round the rows
    // could no longer be found. The permit row goes last since the subselect above still reads it.
    return {
        QStringLiteral(
            "Delete from PLRM.CQJY_FWFHB where CQJY_FWFHSN In (Select spfrela.childid From "
            "PLRM.CQJY_SPF_FWFHB spfrela,PLRM.CQJY_YSXKZ_SPF rela where spfrela.parentid=rela.childid "
            "and rela.parentid=%1)")
            .arg(p),
        QStringLiteral(
            "Delete from PLRM.CQJY_SPF_FWFHB where parentid In (Select childid From PLRM.CQJY_YSXKZ_SPF "
            "rela where rela.parentid=%1)")
            .arg(p),
        QStringLiteral("Delete from PLRM.CQJY_Community_SPf where childid In (Select childid From "
                       "PLRM.CQJY_YSXKZ_SPF where parentid=%1)")
            .arg(p),
        QStringLiteral(
            "Delete from PLRM.CQJY_SPF where CQJY_SPFSN In (Select childid From PLRM.CQJY_YSXKZ_SPF "
            "where parentid=%1)")
            .arg(p),
        QStringLiteral("Delete from PLRM.CQJY_YSXKZ_SPF where CQJY_YSXKZSN=%1").arg(p),
        QStringLiteral(
            "Delete from PLRM.DEV_FWFHB where CQJY_FWFHSN In (Select spfrela.childid From "
            "PLRM.DEV_SPF_FWFHB spfrela,PLRM.CQJY_YSXKZ_DEVSPF rela where spfrela.parentid=rela.childid "
            "and rela.parentid in (%1))")
            .arg(own),
        QStringLiteral("Delete from PLRM.DEV_SPF_FWFHB where parentid In (Select childid From "
                       "PLRM.CQJY_YSXKZ_DEVSPF rela where rela.parentid in (%1))")
            .arg(own),
        QStringLiteral(
            "Delete from PLRM.DEV_SPF where CQJY_SPFSN In (Select childid From PLRM.CQJY_YSXKZ_DEVSPF "
            "where parentid in (%1))")
            .arg(own),
        QStringLiteral("Delete from PLRM.CQJY_YSXKZ_DEVSPF where parentid=%1").arg(p),
        QStringLiteral("Delete from PLRM.cqjy_ysxkz_request where CQJY_YSXKZSN=%1").arg(p),
        QStringLiteral("Delete from PLRM.CQJY_PRESALEACCOUNT where CQJY_YSXKZSN=%1").arg(p),
        QStringLiteral("Delete from PLRM.CQJY_YSXKZ_PRESALEACCOUNT where PARENTID=%1").arg(p),
        QStringLiteral("Delete from  PLRM.CQJY_YSXKZ where CQJY_YSXKZSN=%1").arg(p),
    };
}

// The application's own rows, its developer-copy links among them.
QStringList applicationStatements(const QString& k) {
    // These link rows are what releaseStatements selects from, so they may go only after it has
    // run.
    return {
        QStringLiteral("Delete from PLRM.CQDJ_SPFQQ_SPF where Parentid=%1").arg(k),
        QStringLiteral("Delete from PLRM.CQDJ_SPFQQ_FWFHB where parentid=%1").arg(k),
        QStringLiteral("Delete from PLRM.cqdj_spfqq_DEVspf where parentid=%1").arg(k),
        QStringLiteral("Delete from PLRM.cqdj_spfqq_DEVfwfhb where parentid=%1").arg(k),
        QStringLiteral("Delete from PLRM.CQDJ_SPFQQ_REQUEST where CQDJ_SPFQQSN=%1").arg(k),
        QStringLiteral("Delete from PLRM.CQDJ_SPFQQ where CQDJ_SPFQQSN=%1").arg(k),
    };
}

} // namespace

// Returns true only when the form closes with mrOk. The form is filled before it is shown, and the
// scope object is held until the function returns, after the modal loop has ended.
bool TpcFirstRegApply::CommitRequest(const QString& displayName, const QString& key) {
    const auto scope = CreateForm(frmCommitBwcl, Context() ? Context()->Parent : nullptr);
    frmCommitBwcl->DataService = DataService;
    frmCommitBwcl->DisplayName = displayName;
    frmCommitBwcl->RequestSN = key;
    frmCommitBwcl->SubmissionKind = QStringLiteral("SPFQQ");
    frmCommitBwcl->SysUser = SysUser();
    frmCommitBwcl->SkinData = SkinData;
    return frmCommitBwcl->ShowModal() == TfrmBasic::mrOk;
}

// Returns true only after the transaction has committed. Declining the question returns false
// silently; the other refusals tell the user first.
bool TpcFirstRegApply::DeleteRequest(const QString& houseLocation, const QString& key) {
    if (!showDlg(kTitle,
                 QStringLiteral("您是否确认删除房屋坐落为:") + houseLocation +
                     QStringLiteral("的初始登记申请资料?"),
                 QString(), QStringLiteral("选择"), SkinData))
        return false;
    // All three are dereferenced further down, so a missing one ends the deletion here.
    if (!DataService || !DataService->UserManagerService() || !Developer) {
        tell(kDeleteFailed, SkinData);
        return false;
    }
    const QString k = SqlText::quote(key);

    // Only an application still drawn up by this developer may go: a submitted one is the
    // authority's to handle, and its units are held for it.
    TClientDataSet stored;
    stored.SetDataService(DataService);
    const bool read = DataService->GetQueryBySQL(
        stored,
        QStringLiteral("select ZX_FLAG_SPFQQ, CQJY_KFSSN from PLRM.CQDJ_SPFQQ where CQDJ_SPFQQSN=%1").arg(k),
        -1);
    const QString developer = QString::number(Developer->AsInteger(QStringLiteral("CQJY_KFSSN")));
    // A failed read, a missing row, another state and another developer all end in the same
    // message. The read result and the empty check come first, so no field is read from a dataset
    // without a row.
    if (!read || stored.IsEmpty() ||
        stored.FieldByName(QStringLiteral("ZX_FLAG_SPFQQ")).AsString() != QString::number(kDrawnUp) ||
        stored.FieldByName(QStringLiteral("CQJY_KFSSN")).AsString() != developer) {
        tell(kDeleteFailed, SkinData);
        return false;
    }

    // A spot-sale application brings the pseudo-permit its wizard made; most have none.
    TClientDataSet permit;
    permit.SetDataService(DataService);
    // A failed lookup stops the deletion. Taking it for "no permit" would delete the application
    // and leave the permit's rows behind with nothing leading to them.
    if (!DataService->GetQueryBySQL(
            permit,
            QStringLiteral("select xkz.id xkzid from PLRM.cqjy_ysxkz xkz,PLRM.CQDJ_SPFQQ_REQUEST "
                           "qqreq where xkz.xf_flag_ysxkz=1 and xkz.id=qqreq.cqjy_ysxkzsn and "
                           "qqreq.cqdj_spfqqsn=%1")
                .arg(k),
            -1)) {
        tell(kDeleteFailed, SkinData);
        return false;
    }
    // Release first, then the permit's rows if there is one, then the application's own.
    QStringList statements = releaseStatements(k);
    if (!permit.IsEmpty())
        statements << permitStatements(
            SqlText::quote(permit.FieldByName(QStringLiteral("xkzid")).AsString()));
    statements << applicationStatements(k);

    ServerTransaction txn(*DataService->UserManagerService());
    if (txn.Busy()) {
        tell(QStringLiteral("服务器忙，请稍后再试！"), SkinData);
        return false;
    }
    // The log entry runs in the same transaction, so it is stored only together with the deletion.
    // An EFail from a statement, the log or the commit rolls the whole work back.
    try {
        for (const QString& statement : statements)
            txn.Exec(statement);
        txn.Exec(GetLogSQL(QStringLiteral("成功删除了房屋坐落为:") + houseLocation +
                               QStringLiteral("的初始登记申请资料。"),
                           QStringLiteral("开发商远程日志"), key, QStringLiteral("CQDJ_SPFQQ")));
        txn.Commit();
    } catch (const EFail&) {
        txn.Rollback();
        tell(kDeleteFailed, SkinData);
        return false;
    }
    tell(QStringLiteral("初始登记申请资料已成功删除！"), SkinData);
    return true;
}
