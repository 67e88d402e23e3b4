/*
 * Edits the permit's community and buildings and keeps the grids, cursors and totals in line with
 * them. A dialog is opened modally; its OK handler finds the same dialog again, tests the building
 * number, copies the page into a record and closes it. Each change to the building list is
 * followed by a refresh that rebuilds BuildList from the live records and sets the buttons. CurSPF
 * and CurFWFHB point into the permit's lists or at the empty records, so they and the grids must
 * let go of a building before it is removed.
 */
#include "Form_PermitRegisterDev.h"
#include "config/ProgramFolder.h"
#include "controls/TInstantExposer.h"
#include "controls/TSkinColorDBGrid.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "dialogs/Form_Addridgepoleinfor.h"
#include "dialogs/Form_Addridgepoleinfor_Detail.h"
#include "forms/HostContext.h"
#include "forms/UserInteraction.h"
#include "register/upcCommunity.h"
#include "upcPresellApply.h"
#include "util/SqlText.h"
#include "util/Texts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

// The application's community and buildings. Nothing here touches the database but the number
// test of a new building: every change stays on the records, marked by its record state, until
// the commit writes them.

namespace {

const QString kBuildTitle = QStringLiteral("登记商品房提示");
const QString kApplyTitle = QStringLiteral("预售商品房申请提示");
const QString kHint = QStringLiteral("提示");
const QString kChoice = QStringLiteral("选择");
const QString kNumberTaken = QStringLiteral("此栋号已存在，不能再次添加！");

// Marks a stored record for rewriting. Only stLoaded moves to stChanged: a new record must stay
// stNew, or the commit would update a row that was never inserted, and a deleted one must stay
// deleted.
void promote(TBasicDTO& record) {
    if (record.RecordState() == TBasicDTO::stLoaded)
        record.SetRecordState(TBasicDTO::stChanged);
}

// The controls both building dialogs share, of the one open now.
struct BuildDialog {
    TfrmBasic* form = nullptr;
    QLineEdit* developer = nullptr;
    QLineEdit* location = nullptr;
    QLineEdit* number = nullptr;
    QCheckBox* lift = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QComboBox* kind = nullptr; // spot sale only
};

// Returns the controls of whichever dialog the mode uses. When that dialog is not open all
// pointers stay null, so a caller that can be reached without one tests d.form first.
BuildDialog openBuildDialog(bool spotSale) {
    BuildDialog d;
    if (spotSale && frmAddridgepoleinfor_Detail) {
        const auto& u = frmAddridgepoleinfor_Detail->ui();
        // The braces fill the struct by position, so this order must follow its member order.
        d = {frmAddridgepoleinfor_Detail,
             u.edtKFSName,
             u.XMZL_SPFW,
             u.SPFDHW,
             u.HAVE_DT_FLAGW,
             u.btnOK,
             u.btnCancel,
             u.SYQLXW};
    } else if (!spotSale && frmAddridgepoleinfor) {
        const auto& u = frmAddridgepoleinfor->ui();
        d = {frmAddridgepoleinfor, u.edtKFSName, u.XMZL_SPFW, u.SPFDHW,
             u.HAVE_DT_FLAGW,      u.btnOK,      u.btnCancel, nullptr};
    }
    return d;
}

bool sameNumber(const TCQJY_SPF& building, const QString& number) {
    return building.AsString(QStringLiteral("SPFDH")) == number;
}

// A common part's entries for a building without a key, by its number.
bool entryOf(const TCQDJ_HOUSEPUBLIC& part, qsizetype i, const QString& number) {
    // The two lists are parallel but may differ in length; a missing key reads as empty and so
    // counts as no key. With keys "12,0" and numbers "1,2", only index 1 matches the number "2".
    const QString key = i < part.SPFSNList.Count() ? part.SPFSNList[i] : QString();
    const QString dh = i < part.SPFDHList.Count() ? part.SPFDHList[i] : QString();
    return (key.isEmpty() || key == QLatin1String("0")) && dh == number;
}

} // namespace

// --- community

void TpcPresellApply::DoChooseCom() {
    TpcCommunity chooser;
    if (Context())
        chooser.BindContext(*Context());
    chooser.SkinData = SkinData;
    chooser.BindDataService(DataService);
    chooser.ConfigXML = ConfigXML;
    chooser.KFS = KFS;
    chooser.AppName = AppName;
    if (!chooser.ShowComSearchFormWithKFS())
        return;
    TCQJY_COMMUNITY& community = permit_->GetCQJY_COMMUNITY();
    if (const TCQJY_COMMUNITY* chosen = chooser.Community()) {
        // The choice is copied into the permit's own community record, so it outlives the local
        // chooser.
        community.Assign(*chosen);
        promote(*permit_);
        // The commit rewrites the community links of every building it writes.
        for (TCQJY_SPF* building : permit_->GetCQJY_SPFList().All())
            promote(*building);
    }
    if (frmpermitregisterDev) {
        const auto& u = frmpermitregisterDev->ui();
        u.ComName->setText(community.AsString(QStringLiteral("COMMUNITYNAME")));
        u.XMMCW->setText(community.AsString(QStringLiteral("COMMUNITYNAME")));
        u.XMZLW->setText(community.AsString(QStringLiteral("PROJECTPOSITION")));
    }
    RefreshBuild();
    RefreshHouse();
    UpdateXKZArea();
}

// --- building dialogs

namespace {

// Whether a building number may be given, against the application's live buildings and then the
// community's: its list when the record holds one, else its stored buildings. False with nothing
// said when the stored buildings could not be read (the user is told why).
enum class NumberTest { Free, Taken, Failed };

NumberTest testNumber(TCQJY_YSXKZ& permit, TdmBasicService* service, const QString& typed, bool withStored) {
    // A deleted building no longer blocks its number, so the number can be given again before the
    // commit.
    for (const TCQJY_SPF* building : permit.GetCQJY_SPFList().All()) {
        if (building->RecordState() != TBasicDTO::stDeleted && sameNumber(*building, typed))
            return NumberTest::Taken;
    }
    const TCQJY_COMMUNITY& community = permit.GetCQJY_COMMUNITY();
    // A community that holds its own building list is judged by that list alone, and the database
    // is not asked.
    if (!community.GetCQJY_SPFList().IsEmpty()) {
        for (const TCQJY_SPF* building : community.GetCQJY_SPFList().All()) {
            if (sameNumber(*building, typed))
                return NumberTest::Taken;
        }
        return NumberTest::Free;
    }
    if (!withStored || !service)
        return NumberTest::Free;
    // The link rows carry the community's ID.
    const QString sql =
        QStringLiteral("select spf.* from cqjy_community_spf rela,cqjy_spf spf where "
                       "rela.childid=SPF.ID and spfdh=%1 and rela.parentid=%2")
            .arg(SqlText::quote(typed), SqlText::quote(community.AsString(QStringLiteral("ID"))));
    // A failed query must not pass for an empty result, which would mean the number is free; hence
    // the third outcome.
    if (!service->GetData(sql)) {
        UserInteraction::instance().MessageBox(service->lastError(), kBuildTitle,
                                               UserInteraction::Icon::Error);
        return NumberTest::Failed;
    }
    return service->QueryDataSet()->IsEmpty() ? NumberTest::Free : NumberTest::Taken;
}

} // namespace

void TpcPresellApply::DoAddBuild() {
    const QString developer = permit_->GetCQJY_COMMUNITY().GetCQJY_KFS().AsString(QStringLiteral("KFSNAME"));
    const QString location =
        permit_->AsString(QStringLiteral("XMZL")) + permit_->AsString(QStringLiteral("XMMC"));
    // The lambda looks the dialog up through openBuildDialog, so it may run only after CreateForm
    // has set the form pointer and while scope is still alive. The two branches below differ only
    // in the form type.
    auto run = [&] {
        const BuildDialog d = openBuildDialog(IsSell);
        d.form->SkinData = SkinData;
        d.developer->setText(developer);
        d.location->setText(location);
        if (d.kind)
            d.kind->setCurrentIndex(0);
        connect(d.ok, &QPushButton::clicked, this, &TpcPresellApply::DoConfirmBulid);
        connect(d.cancel, &QPushButton::clicked, this, &TpcPresellApply::DoCancelBuild);
        d.form->ShowModal();
    };
    if (IsSell) {
        const auto scope = CreateForm(frmAddridgepoleinfor_Detail, frmpermitregisterDev);
        run();
    } else {
        const auto scope = CreateForm(frmAddridgepoleinfor, frmpermitregisterDev);
        run();
    }
}

void TpcPresellApply::DoConfirmBulid() {
    const BuildDialog d = openBuildDialog(IsSell);
    if (!d.form)
        return;
    // testNumber has already shown the database error, so Failed returns quietly with the dialog
    // left open for another try.
    switch (testNumber(*permit_, DataService, d.number->text(), true)) {
    case NumberTest::Failed:
        return;
    case NumberTest::Taken:
        showDlg(kBuildTitle, kNumberTaken, QString(), kHint);
        return;
    case NumberTest::Free:
        break;
    }
    auto building = std::make_unique<TCQJY_SPF>();
    building->SetRecordState(TBasicDTO::stNew);
    // The record belongs to no list yet, so a refused page just drops it.
    if (!FillDTOByPage(d.form, *building, QStringLiteral("W")))
        return;
    building->Set(QStringLiteral("HAVE_DT_FLAG"), d.lift->isChecked() ? 1 : 0);
    if (KFS)
        building->GetCQJY_KFS().Assign(*KFS);
    CurSPF = permit_->GetCQJY_SPFList().Add(std::move(building));
    d.form->SetModalResult(TfrmBasic::mrOk);
    // Reloading the grid can move CurSPF through the scroll handler, so the new building is
    // remembered here for GotoObject.
    TCQJY_SPF* added = CurSPF;
    RefreshBuild();
    if (frmpermitregisterDev)
        frmpermitregisterDev->exBuild()->GotoObject(added);
}

void TpcPresellApply::DoModifyBuild() {
    if (!frmpermitregisterDev)
        return;
    auto* current = static_cast<TCQJY_SPF*>(frmpermitregisterDev->exBuild()->CurrentObject());
    if (!current)
        return;
    // DoConfirmModifyBulid takes its building from CurSPF, so the cursor is set to the grid's row
    // before the dialog opens.
    CurSPF = current;
    const QString developer = permit_->GetCQJY_COMMUNITY().GetCQJY_KFS().AsString(QStringLiteral("KFSNAME"));
    auto run = [&] {
        const BuildDialog d = openBuildDialog(IsSell);
        d.form->SkinData = SkinData;
        FillForm(d.form, *current, QStringLiteral("W"));
        d.developer->setText(developer);
        d.lift->setChecked(current->AsInteger(QStringLiteral("HAVE_DT_FLAG")) == 1);
        connect(d.ok, &QPushButton::clicked, this, &TpcPresellApply::DoConfirmModifyBulid);
        connect(d.cancel, &QPushButton::clicked, this, &TpcPresellApply::DoCancelBuild);
        d.form->ShowModal();
    };
    if (IsSell) {
        const auto scope = CreateForm(frmAddridgepoleinfor_Detail, frmpermitregisterDev);
        run();
    } else {
        const auto scope = CreateForm(frmAddridgepoleinfor, frmpermitregisterDev);
        run();
    }
}

void TpcPresellApply::DoConfirmModifyBulid() {
    const BuildDialog d = openBuildDialog(IsSell);
    TCQJY_SPF* building = CurSPF;
    if (!d.form || !building || building == emptySPF_.get())
        return;
    const QString typed = d.number->text();
    // The building is itself in the list that testNumber walks, so its unchanged number would be
    // reported as taken. Without the stored test the result cannot be Failed, so only Taken is
    // looked at.
    if (typed != building->AsString(QStringLiteral("SPFDH")) &&
        testNumber(*permit_, DataService, typed, false) == NumberTest::Taken) {
        showDlg(kBuildTitle, kNumberTaken, QString(), kHint);
        return;
    }
    // Whatever the copy would refuse is refused before the building changes at all.
    {
        TCQJY_SPF trial;
        if (!FillDTOByPage(d.form, trial, QStringLiteral("W")))
            return;
    }
    FillDTOByPage(d.form, *building, QStringLiteral("W"));
    building->Set(QStringLiteral("HAVE_DT_FLAG"), d.lift->isChecked() ? 1 : 0);
    promote(*building);
    // The units follow the building's location and number, written with their display floor. A
    // loaded unit whose location moved is written again.
    const QString prefix = d.location->text() + typed;
    for (TCQJY_FWFHB* unit : building->GetCQJY_FWFHBList().All()) {
        // Location "人民路1号" and building number "3栋" with prefix "A", display floor "5", number
        // "01" and no suffix give "人民路1号3栋A501".
        const QString location = prefix + unit->AsString(QStringLiteral("FH_PREFIX")) +
                                 unit->AsString(QStringLiteral("DISPLAYLAYER")) +
                                 unit->AsString(QStringLiteral("FH")) +
                                 unit->AsString(QStringLiteral("FH_POSTFIX"));
        // An equal location leaves the unit's state alone, so units that did not move are not
        // rewritten by the commit.
        if (unit->AsString(QStringLiteral("FWZL_FWFHB")) == location)
            continue;
        unit->Set(QStringLiteral("FWZL_FWFHB"), location);
        promote(*unit);
    }
    d.form->SetModalResult(TfrmBasic::mrOk);
    RefreshBuild();
    if (frmpermitregisterDev)
        frmpermitregisterDev->exBuild()->GotoObject(building);
}

void TpcPresellApply::DoCancelBuild() {
    if (const BuildDialog d = openBuildDialog(IsSell); d.form)
        d.form->SetModalResult(TfrmBasic::mrCancel);
}

void TpcPresellApply::dropCommonPartsOf(const TCQJY_SPF& building) {
    // A building without a key stands in a common part by its number; once it is gone no key can
    // ever be found for that entry.
    const QString number = building.AsString(QStringLiteral("SPFDH"));
    bool changed = false;
    for (TCQDJ_HOUSEPUBLIC* part : HousePublicList.All()) {
        QStringList keys = part->SPFSNList.GetItems();
        QStringList numbers = part->SPFDHList.GetItems();
        const qsizetype before = keys.size();
        // Walks from the end so that a removal does not shift entries still to be visited. entryOf
        // reads the part's own lists, which stay as they were until SetItems, so i means the same
        // place in both. For keyless entries numbered "1,2,2" and the building "2", indexes 2 and
        // 1 go and "1" remains.
        for (qsizetype i = std::max(keys.size(), numbers.size()) - 1; i >= 0; --i) {
            if (!entryOf(*part, i, number))
                continue;
            if (i < keys.size())
                keys.removeAt(i);
            if (i < numbers.size())
                numbers.removeAt(i);
        }
        // Nothing was removed, so the part keeps its state and is not written again.
        if (keys.size() == before && numbers.size() == part->SPFDHList.Count())
            continue;
        changed = true;
        part->SPFSNList.SetItems(keys);
        part->SPFDHList.SetItems(numbers);
        // A new part left with no building was never stored and is dropped; a stored one stays,
        // marked changed, so that the commit rewrites its lists.
        if (keys.isEmpty() && numbers.isEmpty() && part->RecordState() == TBasicDTO::stNew) {
            PublicShowList.removeAll(part);
            if (frmpermitregisterDev)
                frmpermitregisterDev->exPublic()->Clear();
            HousePublicList.Remove(part);
        } else {
            promote(*part);
        }
    }
    if (changed)
        RefreshHousePublic();
}

void TpcPresellApply::DoDelBuild() {
    TCQJY_SPF* building = CurSPF;
    if (!building || building == emptySPF_.get())
        return;
    // Units marked deleted do not count, so a building can go once its last live unit is deleted.
    if (!building->GetCQJY_FWFHBList().Live().isEmpty()) {
        showDlg(kHint, QStringLiteral(" 该分栋下边还有分户信息，请先删除分户信息"), QString(), kHint);
        return;
    }
    if (!showDlg(kApplyTitle, QStringLiteral("您是否确认要删除此项？"), QString(), kChoice))
        return;
    // New and taken-over buildings leave the list at once; any other stays in it as stDeleted, so
    // the commit still finds its key for the delete statements.
    const quint8 state = building->RecordState();
    if (state == TBasicDTO::stNew || state == TBasicDTO::stTakenOver) {
        // The grids point into the list.
        if (frmpermitregisterDev) {
            frmpermitregisterDev->exHouse()->Clear();
            frmpermitregisterDev->exBuild()->Clear();
        }
        // It has to run before Remove, since it reads the number from the building.
        if (state == TBasicDTO::stNew)
            dropCommonPartsOf(*building);
        // The cursors move to the empty records before the building goes; CurFWFHB may point at
        // one of its units.
        CurSPF = emptySPF_.get();
        CurFWFHB = emptyFWFHB_.get();
        permit_->GetCQJY_SPFList().Remove(building);
    } else {
        building->SetRecordState(TBasicDTO::stDeleted);
    }
    RefreshBuild();
    RefreshHouse();
}

void TpcPresellApply::DoDisposeBuild() {
    TCQJY_SPF* building = CurSPF;
    if (!building || building == emptySPF_.get())
        return;
    if (!showDlg(kApplyTitle, QStringLiteral("您是否确认要删除此项关联？"), QString(), kChoice))
        return;
    const quint8 state = building->RecordState();
    if (state == TBasicDTO::stNew || state == TBasicDTO::stTakenOver) {
        if (frmpermitregisterDev) {
            frmpermitregisterDev->exHouse()->Clear();
            frmpermitregisterDev->exBuild()->Clear();
        }
        CurSPF = emptySPF_.get();
        CurFWFHB = emptyFWFHB_.get();
        permit_->GetCQJY_SPFList().Remove(building);
    } else {
        building->SetRecordState(TBasicDTO::stRemoved);
    }
    RefreshBuild();
}

// --- building grid and totals

void TpcPresellApply::RefreshBuild() {
    if (!frmpermitregisterDev)
        return;
    TInstantExposer* exposer = frmpermitregisterDev->exBuild();
    // Clearing and refilling the grid can move CurSPF, so the row to return to is taken first.
    TCQJY_SPF* keep = CurSPF;
    exposer->Clear();
    BuildList.clear();
    for (TCQJY_SPF* building : permit_->GetCQJY_SPFList().All()) {
        if (!building->IsLive())
            continue;
        building->Set(QStringLiteral("ZT"), QStringLiteral("未确权"));
        BuildList.append(building);
    }
    // An empty list is not handed to the grid; instead the cursor falls to the empty record, so
    // that CurSPF is not left on a building that is no longer shown.
    if (!BuildList.isEmpty())
        exposer->SetSubjects(BuildList);
    else
        CurSPF = emptySPF_.get();
    const auto& u = frmpermitregisterDev->ui();
    const bool shown = exposer->Count() > 0;
    u.btn_ModifyBuild->setEnabled(shown);
    u.btn_DelBuild->setEnabled(shown);
    u.btn_PublicReg->setEnabled(shown);
    u.btn_PublicDel->setEnabled(shown);
    // In CHSystemMode units cannot be added by hand, even with a building present.
    u.btn_AddHouse->setEnabled(shown && !CHSystemMode);
    if (shown) {
        // keep may be the empty record or a building that is no longer live; the test compares
        // pointers only and does not follow it.
        if (BuildList.contains(keep))
            exposer->GotoObject(keep);
    } else {
        u.btn_ViewFht->setEnabled(false);
    }
}

void TpcPresellApply::DoBuildAfterScroll() {
    auto* current = frmpermitregisterDev
                        ? static_cast<TCQJY_SPF*>(frmpermitregisterDev->exBuild()->CurrentObject())
                        : nullptr;
    // An empty grid puts the cursor on the empty record rather than on null, and the units are
    // then refreshed for it.
    CurSPF = current ? current : emptySPF_.get();
    RefreshHouse();
}

void TpcPresellApply::UpdateBuildArea() {
    TCQJY_SPF* building = CurSPF;
    // The totals run over live units only. Two units of 80 and 100.5 in JZMJ_FWFHB give a JZZMJ of
    // 180.5 and a FWZTS of 2; with no units left all four fall to zero. FTMJ is kept as text, so
    // it is converted at each step.
    if (building && building != emptySPF_.get()) {
        double area = 0;
        double inner = 0;
        QString shared = QStringLiteral("0");
        int units = 0;
        for (const TCQJY_FWFHB* unit : building->GetCQJY_FWFHBList().Live()) {
            area += unit->AsFloat(QStringLiteral("JZMJ_FWFHB"));
            inner += unit->AsFloat(QStringLiteral("TNMJ_FWFHB"));
            bool ok = false;
            shared =
                Texts::number(Texts::toNumber(shared, &ok) + unit->AsFloat(QStringLiteral("FTMJ_FWFHB")));
            ++units;
        }
        building->Set(QStringLiteral("JZZMJ"), area);
        building->Set(QStringLiteral("TNJZMJ"), inner);
        building->Set(QStringLiteral("FTMJ"), shared);
        building->Set(QStringLiteral("FWZTS"), units);
    }
    UpdateXKZArea();
}

// --- grid layouts

void TpcPresellApply::InitGrid(QObject* grid, const QString& layoutName) {
    auto* g = qobject_cast<TSkinColorDBGrid*>(grid);
    if (!g)
        return;
    // The layout is loaded for any grid passed in; only the two grids told apart below also get
    // their edit handlers.
    const QString base = QStringLiteral("sys\\") + layoutName;
    g->LoadLayout(ProgramFolder::resolve(base + QStringLiteral(".fmt")),
                  ProgramFolder::resolve(base + QStringLiteral(".cdn")));
    if (!frmpermitregisterDev)
        return;
    const auto& u = frmpermitregisterDev->ui();
    void (TpcPresellApply::*editColumns)() = nullptr;
    void (TpcPresellApply::*editConditions)() = nullptr;
    if (g == u.GridBuild) {
        editColumns = &TpcPresellApply::DoEditColBuild;
        editConditions = &TpcPresellApply::DoEditCdnBuild;
    } else if (g == u.GridHouse) {
        editColumns = &TpcPresellApply::DoEditColHouse;
        editConditions = &TpcPresellApply::DoEditCdnHouse;
    } else {
        return;
    }
    // The grid's own popup items go through the wizard's handlers too.
    for (QAction* action : {g->EditColumnAction(), g->EditConditionAction()}) {
        // First the grid's own reaction to its popup item is cut, then any connection made by an
        // earlier call, so that a second InitGrid on the same grid does not open the editor twice.
        disconnect(action, &QAction::triggered, g, nullptr);
        disconnect(action, &QAction::triggered, this, nullptr);
    }
    connect(g->EditColumnAction(), &QAction::triggered, this, editColumns);
    connect(g->EditConditionAction(), &QAction::triggered, this, editConditions);
}

void TpcPresellApply::DoEditColBuild() {
    if (frmpermitregisterDev)
        frmpermitregisterDev->ui().GridBuild->EdFmt();
}

void TpcPresellApply::DoEditCdnBuild() {
    if (frmpermitregisterDev)
        frmpermitregisterDev->ui().GridBuild->EdCdn();
}
