/*
 * Prepares the house chooser for the logged-in enterprise, runs it modally and copies the picked
 * row to the caller. A common setup writes the filters by the kind of user, and the two public
 * setups then add the mode and the number of steps. The chooser's result decides whether anything
 * is copied, so the caller's dataset is untouched after a cancel.
 */
#include "HouseChoice.h"

#include "Form_ChooseHouse_2.h"
#include "contracts/ContractSettings.h"
#include "data/TClientDataSet.h"
#include "forms/HostContext.h"
#include "model/DomainRecords.h"
#include "util/SqlText.h"

namespace HouseChoice {

namespace {

// A developer context must carry KFS and an agency context Agent, since the filters read their
// keys directly. Developer key 57, for example, gives the condition cqjy_kfsid='57'.
void setUp(TfrmChooseHouse2& form, const HostContext& context) {
    form.SkinData = context.SkinData;
    form.DataService = context.DataService;
    form.ConfigXML = context.ConfigXML;
    form.AppName = context.AppName;
    form.DefineDataSet = QStringLiteral("开发商通用资料查询数据集");
    form.SearchObjName = QStringLiteral("小区资料-小区资料搜索");
    form.Edition = ContractEdition();
    // The query lists every developer's communities: the filter keeps those of the enterprise,
    // built from its key only.
    if (context.IsDeveloper()) {
        form.CommunityFilter =
            QStringLiteral("cqjy_kfsid=") +
            SqlText::quote(QString::number(context.KFS->AsInteger(QStringLiteral("CQJY_KFSSN"))));
    } else if (context.IsAgency()) {
        const QString agent = SqlText::quote(context.Agent->AsString(QStringLiteral("AGENTSN")).trimmed());
        form.CommunityFilter =
            QStringLiteral(
                "ID in (select spf.communitysn from plrm.rw4_cqjy_allspffddata spf, plrm.cqjy_agentset "
                "a where a.AGENT_OBJECTSN=spf.cqjy_spfsn and a.AGENT_OBJECT_TYPE='PLRM.CQJY_SPF' and "
                "a.CQJY_AGENTSN=%1)")
                .arg(agent);
        // Only the agency's own assignments, one row per building.
        form.AgentMode = true;
        // A building assigned to the agency twice, say in rows 12 and 30, is kept only through row
        // 12, the smallest key of its group. The condition uses the alias agent, which the
        // chooser's building statement has to supply.
        form.BuildingFilter =
            QStringLiteral(
                "agent.CQJY_AGENTSETSN in (select min(CQJY_AGENTSETSN) from plrm.cqjy_agentset where "
                "CQJY_AGENTSN=%1 and AGENT_OBJECT_TYPE='PLRM.CQJY_SPF' group by AGENT_OBJECTSN) and "
                "zx_flag_spf=1")
                .arg(agent);
    } else {
        // Neither a developer nor an agency: nothing to list.
        form.CommunityFilter = QStringLiteral("1=0");
    }
}

bool run(const HostContext& context, TClientDataSet& row, bool sample) {
    const auto scope = CreateForm(frmChooseHouse2, context.Parent);
    TfrmChooseHouse2& form = *frmChooseHouse2;
    if (sample)
        SetUpForSampleContract(form, context);
    else
        SetUpForSaleContract(form, context);
    if (form.ShowModal() != TfrmBasic::mrOk)
        return false;
    // The two-step sample run ends on a building and the three-step sale run on a unit, so the
    // result is read from different lists.
    TClientDataSet* chosen = sample ? form.Building() : form.House();
    // The position is read before the rows are taken and set again on the target, so the row
    // picked in the form is also the caller's current row.
    const int recNo = chosen->RecNo();
    row.TakeRows(*chosen);
    row.SetRecNo(recNo);
    return true;
}

} // namespace

QString ContractEdition() {
    return ContractSettings::Read().EditionWord.trimmed();
}

void SetUpForSaleContract(TfrmChooseHouse2& form, const HostContext& context) {
    setUp(form, context);
    form.ChooseMode = kSaleMode;
    form.PageCount = 3;
}

void SetUpForSampleContract(TfrmChooseHouse2& form, const HostContext& context) {
    setUp(form, context);
    form.ChooseMode = kSampleMode;
    form.PageCount = 2;
}

bool ChooseSaleContractUnit(const HostContext& context, TClientDataSet& row) {
    return run(context, row, false);
}

bool ChooseSampleContractBuilding(const HostContext& context, TClientDataSet& row) {
    return run(context, row, true);
}

} // namespace HouseChoice
