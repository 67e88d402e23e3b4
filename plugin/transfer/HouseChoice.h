#pragma once

#include <QString>

struct HostContext;
class TClientDataSet;
class TfrmChooseHouse2;

// The house chooser as the drafting entries open it for the logged-in enterprise: a developer sees
// its own communities; a sales agency the communities and buildings assigned to it, each building
// once.
namespace HouseChoice {

inline const QString kSaleMode = QStringLiteral("拟定预销售合同");
inline const QString kSampleMode = QStringLiteral("拟定样本合同");

// The edition word of the contract settings (EditionWord: "Norv版", "国标" or blank); "Norv版" reads
// the fast unit view.
QString ContractEdition();

// Sets the chooser's fields for drafting a sale contract (three steps, with the checks) or a sample
// contract (two steps, the building checked for a sample).
void SetUpForSaleContract(TfrmChooseHouse2& form, const HostContext& context);
void SetUpForSampleContract(TfrmChooseHouse2& form, const HostContext& context);

// Runs the chooser; true with the chosen unit (or building) row as the current row of `row`.
bool ChooseSaleContractUnit(const HostContext& context, TClientDataSet& row);
bool ChooseSampleContractBuilding(const HostContext& context, TClientDataSet& row);

} // namespace HouseChoice
