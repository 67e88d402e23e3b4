/*
 * Lists one developer's buildings in a modal form and passes the current one to the creator's
 * callback. RefreshList fills rows_, which the grid shows and from whose current record
 * DoCommission reads. The developer record and OnCommission have to be set before
 * ShowBuildingList, because the refresh it runs needs the one and enables the button by the other.
 */
#include "upcAgencyBuildings.h"

#include "Form_AgencyBuildings.h"
#include "controls/TSkinColorDBGrid.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/HostContext.h"
#include "forms/UserInteraction.h"
#include "model/DomainRecords.h"

#include <QLabel>
#include <QPushButton>

namespace {

const QString kLayout = QStringLiteral("sys\\委托销售代理-楼栋列表");

} // namespace

TpcAgencyBuildings::TpcAgencyBuildings(QObject* parent)
    : TpcSystem(parent), rows_(std::make_unique<TClientDataSet>()) {}

// Defined here because the header only declares TClientDataSet, and unique_ptr needs the complete
// type to delete it.
TpcAgencyBuildings::~TpcAgencyBuildings() = default;

void TpcAgencyBuildings::BindContext(const HostContext& context) {
    TpcSystem::BindContext(context);
    KFS = context.KFS;
}

void TpcAgencyBuildings::ShowBuildingList() {
    const auto scope = CreateForm(frmAgencyBuildings, Context() ? Context()->Parent : nullptr);
    frmAgencyBuildings->SkinData = SkinData;
    const Ui::TfrmAgencyBuildings& ui = frmAgencyBuildings->ui();
    ui.grdBuilding->SetColumns({{QStringLiteral("SPFDH"), QStringLiteral("栋号"), 100},
                                {QStringLiteral("XMZL_SPF"), QStringLiteral("房屋坐落"), 300},
                                {QStringLiteral("WTZT"), QStringLiteral("委托状态"), 90}});
    ui.grdBuilding->LoadLayout(kLayout + QStringLiteral(".fmt"), kLayout + QStringLiteral(".cdn"));
    ui.grdBuilding->SetDataSet(rows_.get());
    connect(ui.btnCommission, &QPushButton::clicked, frmAgencyBuildings, [this] { DoCommission(); });
    connect(ui.btnClose, &QPushButton::clicked, frmAgencyBuildings, &QDialog::reject);
    RefreshList();
    frmAgencyBuildings->ShowModal();
}

void TpcAgencyBuildings::RefreshList() {
    if (!DataService || !KFS) {
        rows_->Close();
    } else {
        // The key comes from the logged-in developer's record, a number of our own.
        const QString developer = QString::number(KFS->AsInteger(QStringLiteral("CQJY_KFSSN")));
        const QString sql =
            QStringLiteral("select cqjy_spfsn, spfdh, xmzl_spf, sellagent_flag, decode(sellagent_flag, 1, "
                           "'已委托', '未委托') WTZT from plrm.rw4_cqjy_allspffddata where cqjy_kfssn=%1 "
                           "order by spfdh")
                .arg(developer);
        // Reading into a local set first leaves rows_ as it was when the query fails.
        TClientDataSet read;
        if (DataService->GetQueryBySQL(read, sql, -1))
            rows_->TakeRows(read);
        else
            userInteraction().MessageBox(QStringLiteral("查询失败：") + DataService->lastError(),
                                         QStringLiteral("查询提示"), UserInteraction::Icon::Error);
    }
    // Without a form only the rows are refreshed.
    if (frmAgencyBuildings) {
        frmAgencyBuildings->ui().lblCount->setText(QStringLiteral("合计%1条").arg(rows_->RecordCount()));
        frmAgencyBuildings->ui().btnCommission->setEnabled(static_cast<bool>(OnCommission));
    }
}

void TpcAgencyBuildings::DoCommission() {
    if (!OnCommission || !rows_->Active() || rows_->IsEmpty())
        return;
    const QString key = rows_->FieldByName(QStringLiteral("CQJY_SPFSN")).AsString();
    const QString number = rows_->FieldByName(QStringLiteral("SPFDH")).AsString();
    const QString location = rows_->FieldByName(QStringLiteral("XMZL_SPF")).AsString();
    // Taken before the callback because RefreshList replaces the rows. The position is restored,
    // not the key: after a commission on record 3 the list stands on record 3 again, which the
    // fixed order by spfdh makes meaningful.
    const int row = rows_->RecNo();
    if (OnCommission(key, number, location)) {
        RefreshList();
        rows_->SetRecNo(row);
    }
}
