/*
 * Hands submission on to its form and puts a password prompt in front of printing. Print needs an
 * open list with a current row that has both the key and the password column; otherwise, or when
 * the prompt isn't confirmed, it returns false before any print control exists.
 */
#include "ContractFiling.h"

#include "ContractSettings.h"
#include "Form_CommitContract.h"
#include "Form_ContractPWD.h"
#include "data/TClientDataSet.h"
#include "forms/HostContext.h"
#include "print/TVqPrintControl.h"

namespace ContractFiling {

int Submit(const HostContext& context, TClientDataSet& list) {
    return TfrmCommitContract::Submit(context, list);
}

bool Print(const HostContext& context, TClientDataSet& list) {
    if (!context.DataService || !list.Active() || list.IsEmpty())
        return false;
    TField key = list.FindField(QStringLiteral("CONTRACTSN"));
    TField stored = list.FindField(QStringLiteral("CPASSWORD"));
    if (!key.IsValid() || !stored.IsValid())
        return false;
    {
        // The inner block ends this scope object's life before printing starts.
        const auto scope = CreateForm(frmContractPwd, context.Parent);
        frmContractPwd->SkinData = context.SkinData;
        frmContractPwd->StoredPassword = stored.AsString();
        if (frmContractPwd->ShowModal() != TfrmBasic::mrOk)
            return false;
    }
    TVqPrintControl print(*context.DataService);
    return print.ExecPrint(TVqPrintControl::SaleContractTemplate(ContractSettings::Read().EditionWord),
                           key.AsString(), false);
}

} // namespace ContractFiling
