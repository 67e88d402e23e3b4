/*
 * Submits a presale application through a modal form, and deletes one together with the rows that
 * hang on it. DeleteRequest asks the user, checks the stored state and owner, and then runs the
 * statements of deleteStatements and a log entry in one server transaction. Either all of them are
 * committed or the transaction is rolled back. Both methods return true only on success, so a
 * caller can tell whether its list has to be read again.
 */
#include "data/ServerTransaction.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/Failure.h"
#include "forms/HostContext.h"
#include "materials/Form_CommitBwcl.h"
#include "upcPresellApply.h"
#include "util/SqlText.h"

#include <QStringList>

namespace {

const QString kTitle = QStringLiteral("许可证申请提交提示");
const QString kDeleteFailed = QStringLiteral("预售申请删除失败！");
// The one value of ZX_FLAG_YSXKZ at which DeleteRequest lets an application go.
constexpr int kDrawnUp = -6;

void tell(const QString& text, TbsSkinData* skin) {
    showDlg(kTitle, text, QString(), QStringLiteral("提示"), skin);
}

// The statements that take an application away, in the order they must run: the register
// buildings and units it holds, the developer copies (those of a change application belong to the
// permit it changes and stay), the request row, the fund accounts and the application itself.
// Common parts and floor plans stay with the register.
QStringList deleteStatements(const QString& key) {
    const QString k = SqlText::quote(key);
    // Gives the key only when oldysxkzsn is null. For a change application it selects nothing, so
    // the deletes on the developer copies built upon it match no rows. It reads cqjy_ysxkz, which
    // is one reason why the application's own row goes last.
    const QString own = QStringLiteral("select cqjy_ysxkzsn from cqjy_ysxkz where oldysxkzsn is null and "
                                       "cqjy_ysxkzsn=%1")
                            .arg(k);
    // Reads the link table of the copies, so those links may be deleted only after the copies and
    // their units.
    const QString copies =
        QStringLiteral("select childid from PLRM.CQJY_YSXKZ_DEVSPF where parentid in (%1)").arg(own);
    // The deletes find their rows through links that later ones remove: units through the building
    // links, buildings through the permit links. If the permit links went first, the subselects
    // would come up empty and the units and buildings would stay behind.
    return {
        QStringLiteral(
            "Delete from PLRM.CQJY_FWFHB where CQJY_FWFHSN In (Select spfrela.childid From "
            "PLRM.CQJY_SPF_FWFHB spfrela,PLRM.CQJY_YSXKZ_SPF rela where spfrela.parentid=rela.childid "
            "and rela.parentid=%1)")
            .arg(k),
        QStringLiteral(
            "Delete from PLRM.CQJY_SPF_FWFHB where parentid In (Select childid From PLRM.CQJY_YSXKZ_SPF "
            "rela where rela.parentid=%1)")
            .arg(k),
        QStringLiteral("Delete from PLRM.CQJY_Community_SPf where childid In (Select childid From "
                       "PLRM.CQJY_YSXKZ_SPF where parentid=%1)")
            .arg(k),
        QStringLiteral(
            "Delete from PLRM.CQJY_SPF where CQJY_SPFSN In (Select childid From PLRM.CQJY_YSXKZ_SPF where "
            "parentid=%1)")
            .arg(k),
        QStringLiteral("Delete from PLRM.CQJY_YSXKZ_SPF where CQJY_YSXKZSN=%1").arg(k),
        QStringLiteral(
            "Delete from PLRM.DEV_FWFHB where CQJY_FWFHSN in (select childid from PLRM.DEV_SPF_FWFHB "
            "where parentid in (%1))")
            .arg(copies),
        QStringLiteral("Delete from PLRM.DEV_SPF_FWFHB where parentid in (%1)").arg(copies),
        QStringLiteral("Delete from PLRM.DEV_SPF where CQJY_SPFSN in (%1)").arg(copies),
        QStringLiteral("Delete from PLRM.CQJY_YSXKZ_DEVSPF where parentid=%1").arg(k),
        QStringLiteral("Delete from PLRM.cqjy_ysxkz_request where CQJY_YSXKZSN=%1").arg(k),
        QStringLiteral("Delete from PLRM.CQJY_PRESALEACCOUNT where CQJY_YSXKZSN=%1").arg(k),
        QStringLiteral("Delete from PLRM.CQJY_YSXKZ_PRESALEACCOUNT where PARENTID=%1").arg(k),
        QStringLiteral("Delete from  PLRM.CQJY_YSXKZ where CQJY_YSXKZSN=%1").arg(k),
    };
}

} // namespace

bool TpcPresellApply::CommitRequest(const QString& displayName, const QString& key) {
    // The scope has to live until the return, since the form is used up to the end of ShowModal.
    // Without a host context the form gets no parent.
    const auto scope = CreateForm(frmCommitBwcl, Context() ? Context()->Parent : nullptr);
    frmCommitBwcl->DataService = DataService;
    frmCommitBwcl->DisplayName = displayName;
    frmCommitBwcl->RequestSN = key;
    frmCommitBwcl->SubmissionKind = QStringLiteral("YSXKZ");
    frmCommitBwcl->SysUser = SysUser();
    frmCommitBwcl->SkinData = SkinData;
    return frmCommitBwcl->ShowModal() == TfrmBasic::mrOk;
}

bool TpcPresellApply::DeleteRequest(const QString& projectName, const QString& key) {
    if (!showDlg(kTitle,
                 QStringLiteral("您是否确认删除项目名称为:") + projectName + QStringLiteral("的预售申请?"),
                 QString(), QStringLiteral("选择"), SkinData))
        return false;
    // Tested up front because the owner check needs KFS and the transaction needs the user
    // manager, and both are dereferenced below.
    if (!DataService || !DataService->UserManagerService() || !KFS) {
        tell(kDeleteFailed, SkinData);
        return false;
    }

    // Only an application still drawn up by this developer may go: a submitted or issued permit
    // holds register buildings and units that sale contracts stand on.
    TClientDataSet stored;
    stored.SetDataService(DataService);
    const bool read = DataService->GetQueryBySQL(
        stored,
        QStringLiteral("select ZX_FLAG_YSXKZ, CQJY_KFSSN from PLRM.CQJY_YSXKZ where CQJY_YSXKZSN=%1")
            .arg(SqlText::quote(key)),
        -1);
    // The key is turned into text because the stored fields are compared as text: 42 here matches
    // a stored "42".
    const QString developer = QString::number(KFS->AsInteger(QStringLiteral("CQJY_KFSSN")));
    if (!read || stored.IsEmpty() ||
        stored.FieldByName(QStringLiteral("ZX_FLAG_YSXKZ")).AsString() != QString::number(kDrawnUp) ||
        stored.FieldByName(QStringLiteral("CQJY_KFSSN")).AsString() != developer) {
        tell(kDeleteFailed, SkinData);
        return false;
    }

    ServerTransaction txn(*DataService->UserManagerService());
    // Leaves before any statement has run, so there is nothing to roll back.
    if (txn.Busy()) {
        tell(QStringLiteral("服务器忙，请稍后再试！"), SkinData);
        return false;
    }
    try {
        for (const QString& statement : deleteStatements(key))
            txn.Exec(statement);
        // Logged inside the same transaction, so the entry about a successful deletion is kept
        // only if the deletion is.
        txn.Exec(GetLogSQL(QStringLiteral("成功删除了项目名称为\"") + projectName +
                               QStringLiteral("\"的预售许可申请。"),
                           QStringLiteral("开发商远程日志"), key, QStringLiteral("PRESELL")));
        // Inside the try block, so a commit that raises EFail is rolled back and reported like a
        // failed statement.
        txn.Commit();
    } catch (const EFail&) {
        txn.Rollback();
        tell(kDeleteFailed, SkinData);
        return false;
    }
    tell(QStringLiteral("预售申请已成功删除！"), SkinData);
    return true;
}
