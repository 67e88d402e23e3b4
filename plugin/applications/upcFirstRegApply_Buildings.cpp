/*
 * Handles the building and unit pages of the wizard: the handlers edit the records held under
 * apply_, then bring the building dataset and the unit grid into line with them. Two cursors link
 * the handlers: moving in the building dataset sets CurBuilding and rebuilds the unit list, while
 * moving in the unit grid sets CurUnit and the building that holds it. Each dialog follows one
 * path: an opener creates the form, fills it, binds its buttons and blocks in ShowModal. The
 * confirm handler then reads the form through its global pointer, checks the input, changes the
 * record and ends the dialog. RefreshHouse is the one place that rebuilds ShownUnits, so handlers
 * that change a selection or a unit's state call it afterwards.
 */
#include "Form_RightsRegistryDev.h"
#include "controls/GridExport.h"
#include "controls/TInstantExposer.h"
#include "controls/TSkinColorDBGrid.h"
#include "controls/TbsSkinDateEdit.h"
#include "data/TClientDataSet.h"
#include "dialogs/Form_Addridgepoleinfor_Detail.h"
#include "dialogs/Form_House.h"
#include "forms/UserInteraction.h"
#include "upcFirstRegApply.h"
#include "util/Texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>

// The picked buildings and their units: changing and removing a building, the unit list with its
// selection, and the hand-made buildings and units behind the hidden buttons. Only the records
// change; the commit writes them by record state.

namespace {

// kHint goes with messages whose answer is ignored, kChoice with the delete questions, where the
// result of showDlg decides whether anything happens.
const QString kHint = QStringLiteral("提示");
const QString kChoice = QStringLiteral("选择");
const QString kBuildTitle = QStringLiteral("登记商品房提示");
const QString kHouseTitle = QStringLiteral("分户资料编辑提示");
// This is a data value and not a message: it is compared with GYLX of a common part, so its
// wording has to match the stored one exactly.
const QString kOneBuilding = QStringLiteral("本栋共有");

QString text(const TBasicDTO& r, const char* name) {
    return r.AsString(QString::fromLatin1(name));
}

// Only the step from loaded to changed is made. Any other state stays as it is, so an edit cannot
// turn a deleted record back into a changed one, and calling this twice does no harm.
void promote(TBasicDTO& record) {
    if (record.RecordState() == TBasicDTO::stLoaded)
        record.SetRecordState(TBasicDTO::stChanged);
}

// Display layer "0" is left out of the number: prefix "A", layer "3" and FH "02" give "A302",
// while layer "0" gives "A02".
QString wholeNumber(const TCQJY_FWFHB& unit) {
    const QString layer = text(unit, "DISPLAYLAYER");
    return text(unit, "FH_PREFIX") + (layer == QLatin1String("0") ? QString() : layer) + text(unit, "FH") +
           text(unit, "FH_POSTFIX");
}

// The pattern comes first because toLongLong alone would also accept surrounding blanks. Text that
// does not match leaves value untouched; digits too large for 64 bits return false with value set
// to 0.
bool integerText(const QString& s, qint64& value) {
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!digits.match(s).hasMatch())
        return false;
    bool ok = false;
    value = s.toLongLong(&ok);
    return ok;
}

// Pads to the width of the start text, so numbering from "001" goes on with "002". A number that
// outgrows the width is not cut: start "98" and n 100 give "100".
QString zeroFilled(const QString& start, qint64 n) {
    const QString digits = QString::number(n);
    return QString(std::max<qsizetype>(0, start.size() - digits.size()), QLatin1Char('0')) + digits;
}

// A land area of the building into its units: empty text means no value at all.
void landArea(TCQJY_FWFHB& unit, const QString& areaText, const QString& property) {
    const QString trimmed = areaText.trimmed();
    if (trimmed.isEmpty()) {
        // The property is entered in the null list once only, since this runs again at each
        // confirmed change of the building.
        if (!unit.GetNullList().contains(property))
            unit.GetNullList().append(property);
        return;
    }
    bool ok = false;
    const double value = Texts::toNumber(trimmed, &ok);
    // Text that is not a number leaves the unit's earlier area in place.
    if (ok)
        unit.Set(property, value);
}

} // namespace

// --- building grid

void TpcFirstRegApply::RefreshBuild() {
    TfrmRightsRegistryDev* f = frmRightsRegistryDev;
    if (!f)
        return;
    // In the 单宗 mode the state of these buttons is not touched here; RefreshTop runs in either
    // case.
    if (Mode != QLatin1String("单宗")) {
        const bool rows = BuildingData && !BuildingData->IsEmpty();
        for (QPushButton* b : {f->ui().btn_ModifyBuild, f->ui().btn_DelBuild, f->ui().btn_AddHouse})
            b->setEnabled(rows);
    }
    RefreshTop();
}

void TpcFirstRegApply::DoBuildAfterScroll() {
    // The dataset may be open without the key column, so the column is checked before it is read.
    if (!BuildingData || BuildingData->IsEmpty() ||
        BuildingData->FieldIndex(QStringLiteral("cqjy_spfsn")) < 0)
        return;
    const qint64 key = BuildingData->FieldByName(QStringLiteral("cqjy_spfsn")).AsInteger();
    // The dataset row and the record are tied only by CQJY_SPFSN. When no record has the key,
    // CurBuilding and the unit list stay as they were.
    for (TCQJY_SPF* building : apply_->GetCQJY_SPFList().All()) {
        if (building->AsInteger(QStringLiteral("CQJY_SPFSN")) == key) {
            CurBuilding = building;
            RefreshHouse();
            return;
        }
    }
}

// The wizard ends as cancelled, which its entry reports as false.
void TpcFirstRegApply::DoClose() {
    if (frmRightsRegistryDev)
        frmRightsRegistryDev->SetModalResult(TfrmBasic::mrCancel);
}

// --- changing a building

void TpcFirstRegApply::DoModifyBuild() {
    if (!BuildingData || BuildingData->IsEmpty())
        return;
    // The building is taken from the current dataset row and not from CurBuilding, which may still
    // point at another building.
    const qint64 key = BuildingData->FieldByName(QStringLiteral("cqjy_spfsn")).AsInteger();
    for (TCQJY_SPF* building : apply_->GetCQJY_SPFList().All()) {
        if (building->AsInteger(QStringLiteral("CQJY_SPFSN")) != key)
            continue;
        // The call fills the global form pointer that the confirm and cancel handlers read while
        // the dialog is open; the scope object is held until ShowModal has returned.
        const auto scope = CreateForm(frmAddridgepoleinfor_Detail, frmRightsRegistryDev);
        TfrmAddridgepoleinfor_Detail* d = frmAddridgepoleinfor_Detail;
        const Ui::TfrmAddridgepoleinfor_Detail& u = d->ui();
        // This has to be set before ShowModal, because DoConfirmModifyBulid writes to CurBuilding.
        CurBuilding = building;
        // The developer stays the building's own; the field takes the button's room.
        u.btnChooseDev->hide();
        u.edtKFSName->setText(text(building->GetCQJY_KFS(), "KFSNAME"));
        d->SkinData = SkinData;
        // Controls are matched to properties by name plus the suffix W, so SPFDH goes to SPFDHW.
        // The check box that follows is set by hand from the flag value 1.
        FillForm(d, *building, QStringLiteral("W"));
        u.HAVE_DT_FLAGW->setChecked(building->AsInteger(QStringLiteral("HAVE_DT_FLAG")) == 1);
        // The defaults come after the fill, so they apply only where the record gave no valid
        // date: today for the start, and today plus 60 days for the end.
        if (!u.SYNX1W->Date().isValid())
            u.SYNX1W->SetDate(QDate::currentDate());
        if (!u.SYNX2W->Date().isValid())
            u.SYNX2W->SetDate(QDate::currentDate().addDays(60));
        // A locked page turns the dialog into a display: no OK button, a cancel button that reads
        // as close, and a disabled panel. This case goes before the surveying case, which would
        // block the building number alone.
        if (PageLocked) {
            u.btnOK->hide();
            u.btnCancel->setText(QStringLiteral("关闭"));
            u.pnlEdit->setEnabled(false);
        } else if (UseSurveySystem && IsEdit) {
            // Surveying works on the building by its number.
            u.SPFDHW->setEnabled(false);
        }
        connect(u.btnChooseDev, &QPushButton::clicked, this, [this] { run(&TpcFirstRegApply::DoChooseDev); });
        connect(u.btnOK, &QPushButton::clicked, this,
                [this] { run(&TpcFirstRegApply::DoConfirmModifyBulid); });
        connect(u.btnCancel, &QPushButton::clicked, this, [this] { run(&TpcFirstRegApply::DoCancelBuild); });
        d->ShowModal();
    }
}

void TpcFirstRegApply::DoConfirmModifyBulid() {
    TfrmAddridgepoleinfor_Detail* d = frmAddridgepoleinfor_Detail;
    TCQJY_SPF* building = CurBuilding;
    // CurBuilding starts on the blank record, which belongs to no application and must not be
    // edited.
    if (!d || !building || building == blankBuilding_.get())
        return;
    const Ui::TfrmAddridgepoleinfor_Detail& u = d->ui();
    const QString typed = u.SPFDHW->text();
    // An unchanged number needs no search. For a changed one only live buildings count, so the
    // number of a deleted building can be used again.
    if (typed != text(*building, "SPFDH")) {
        for (const TCQJY_SPF* other : apply_->GetCQJY_SPFList().All()) {
            if (other != building && other->IsLive() && text(*other, "SPFDH") == typed) {
                showDlg(kBuildTitle, QStringLiteral("此栋号已存在，不能修改为此栋号！"), QString(), kHint);
                // The field goes back to the building's present number. No modal result is set, so
                // the dialog stays open for another try.
                u.SPFDHW->setText(text(*building, "SPFDH"));
                return;
            }
        }
    }
    // Whatever the record would refuse is refused before the building changes at all.
    {
        TCQJY_SPF trial;
        if (!FillDTOByPage(d, trial, QStringLiteral("W")))
            return;
    }
    // The result is not read, because the same page has just filled the trial record without being
    // refused.
    FillDTOByPage(d, *building, QStringLiteral("W"));
    building->Set(QStringLiteral("HAVE_DT_FLAG"), u.HAVE_DT_FLAGW->isChecked() ? 1 : 0);
    promote(*building);
    const QString location = u.XMZL_SPFW->text() + typed;
    // Land areas, land-use dates and the address of a unit derive from its building, so they are
    // rewritten whenever the building is confirmed. With XMZL_SPF "X", building number "5", prefix
    // "A", layer "3" and FH "02" the address becomes "X5A302".
    for (TCQJY_FWFHB* unit : building->GetCQJY_FWFHBList().All()) {
        landArea(*unit, text(*building, "GYMJ"), QStringLiteral("GYDMJ_FWFHB"));
        landArea(*unit, text(*building, "ZYMJ"), QStringLiteral("ZYDMJ_FWFHB"));
        unit->Set(QStringLiteral("TDSYNX1"), text(*building, "SYNX1"));
        unit->Set(QStringLiteral("TDSYNX2"), text(*building, "SYNX2"));
        unit->Set(QStringLiteral("FWZL_FWFHB"), location + text(*unit, "FH_PREFIX") +
                                                    text(*unit, "DISPLAYLAYER") + text(*unit, "FH") +
                                                    text(*unit, "FH_POSTFIX"));
    }
    // The dialog is modal and was opened from the current row, so that row is the one to update.
    // Columns the dataset lacks are skipped.
    if (BuildingData && !BuildingData->IsEmpty()) {
        BuildingData->Edit();
        for (const char* name : {"SPFDH", "XMZL_SPF", "SYQLX", "SYQMJ", "SPFCS", "SPFFWTS", "HAVE_DT_FLAG"}) {
            const QString column = QString::fromLatin1(name);
            if (BuildingData->FieldIndex(column) >= 0)
                BuildingData->FieldByName(column).SetAsString(building->AsString(column));
        }
        BuildingData->Post();
    }
    d->SetModalResult(TfrmBasic::mrOk);
    RefreshBuild();
}

// Both the add and the modify dialog bind their cancel button here; nothing has been written to a
// record by then.
void TpcFirstRegApply::DoCancelBuild() {
    if (frmAddridgepoleinfor_Detail)
        frmAddridgepoleinfor_Detail->SetModalResult(TfrmBasic::mrCancel);
}

void TpcFirstRegApply::DoChooseDev() {}

// --- removing a building

void TpcFirstRegApply::DoDelBuild() {
    if (!BuildingData || BuildingData->IsEmpty())
        return;
    const qint64 key = BuildingData->FieldByName(QStringLiteral("cqjy_spfsn")).AsInteger();
    TCQJY_SPF* building = nullptr;
    for (TCQJY_SPF* b : apply_->GetCQJY_SPFList().All()) {
        if (b->AsInteger(QStringLiteral("CQJY_SPFSN")) == key) {
            building = b;
            break;
        }
    }
    if (!building)
        return;
    CurBuilding = building;
    const QString number = text(*building, "SPFDH");
    // No record has changed before this question. Declining leaves only CurBuilding moved to the
    // building of the current row.
    if (!showDlg(QStringLiteral("分栋资料删除提示"),
                 QStringLiteral("确认删除栋号为[") + number + QStringLiteral("]的商品房吗？"), QString(),
                 kChoice))
        return;
    const QString keyText = QString::number(key);
    dropPairs(keyText);

    Removal r;
    // The state is kept before it is overwritten, since both the later undo and the choice of the
    // new state depend on it.
    r.buildingState = building->RecordState();
    const bool loaded = r.buildingState == TBasicDTO::stLoaded || r.buildingState == TBasicDTO::stChanged;
    // A building that was loaded, changed or not, becomes deleted so that the commit still knows
    // of it; any other becomes removed. Its units follow the same split: in a loaded building a
    // loaded unit becomes deleted and a new one removed, while in a new building all units become
    // removed.
    building->SetRecordState(loaded ? TBasicDTO::stDeleted : TBasicDTO::stRemoved);
    for (TCQJY_FWFHB* unit : building->GetCQJY_FWFHBList().All()) {
        const quint8 state = unit->RecordState();
        // Each unit's own earlier state is recorded, including units that had been deleted one by
        // one before, so bringing the building back does not revive those as well.
        r.units.append({unit, state});
        const bool kept = state == TBasicDTO::stLoaded || state == TBasicDTO::stChanged;
        unit->SetRecordState(loaded && kept ? TBasicDTO::stDeleted : TBasicDTO::stRemoved);
    }
    // Common parts belong to the register and the permit: they only leave the application.
    for (TCQDJ_HOUSEPUBLIC* part : PublicParts.All()) {
        // The two lists run in parallel: position i in both stands for the same building. They may
        // differ in length, so the loop runs to the longer one and value(i) yields an empty text
        // past the end of the shorter.
        QStringList keys = part->SPFSNList.GetItems();
        QStringList numbers = part->SPFDHList.GetItems();
        const qsizetype n = std::max(keys.size(), numbers.size());
        QList<qsizetype> hits;
        for (qsizetype i = 0; i < n; ++i) {
            const QString k = keys.value(i);
            // An entry with a real key is compared by key alone; an empty key or "0" falls back to
            // the building number. With keys "12", "0" and numbers "3", "5", deleting building 12
            // hits the first entry, and deleting a building numbered "5" hits the second.
            const bool keyed = !k.isEmpty() && k != QLatin1String("0");
            if (keyed ? k == keyText : numbers.value(i) == number)
                hits.append(i);
        }
        if (hits.isEmpty())
            continue;
        // A part shared within this one building has no use without it, so the whole part is taken
        // out and its state noted. Other parts lose just the entries of this building.
        if (text(*part, "GYLX") == kOneBuilding) {
            r.ownParts.append({part, part->RecordState()});
            part->SetRecordState(TBasicDTO::stRemoved);
            continue;
        }
        // Working from the back keeps the smaller positions valid: with hits 0 and 2, taking out 2
        // first does not move 0. The entries are recorded in this order, so putting them back has
        // to run from the last to the first.
        for (qsizetype j = hits.size() - 1; j >= 0; --j) {
            const qsizetype i = hits[j];
            r.entries.append({part, i, keys.value(i), numbers.value(i)});
            if (i < keys.size())
                keys.removeAt(i);
            if (i < numbers.size())
                numbers.removeAt(i);
        }
        part->SPFSNList.SetItems(keys);
        part->SPFDHList.SetItems(numbers);
        promote(*part);
    }
    // The key is the building's CQJY_SPFSN as text; a later removal of the same building replaces
    // the earlier note.
    removals_[keyText] = r;

    RefreshBuild();
    RefreshHouse();
    BuildingData->Delete();
    // RefreshBuild ran while the row was still in the dataset, so the modify and delete buttons
    // are set again from the rows that are left.
    if (TfrmRightsRegistryDev* f = frmRightsRegistryDev) {
        const bool rows = !BuildingData->IsEmpty();
        f->ui().btn_ModifyBuild->setEnabled(rows);
        f->ui().btn_DelBuild->setEnabled(rows);
    }
}

// --- unit list

void TpcFirstRegApply::RefreshHouse() {
    TfrmRightsRegistryDev* f = frmRightsRegistryDev;
    if (!f)
        return;
    f->exHouse()->Clear();
    ShownUnits.clear();
    for (TCQJY_SPF* building : apply_->GetCQJY_SPFList().Live()) {
        // With the surveying system the list covers the current building alone, matched by its
        // number, and stays empty while there is none. Otherwise it spans the live buildings of
        // the application.
        if (UseSurveySystem && (!CurBuilding || text(*building, "SPFDH") != text(*CurBuilding, "SPFDH")))
            continue;
        for (TCQJY_FWFHB* unit : building->GetCQJY_FWFHBList().Live()) {
            // The whole number is derived from its parts at each rebuild, also for units the
            // selection filter leaves out. It is a computed value, so the record state is not
            // touched.
            unit->Set(QStringLiteral("FH_WHOLE"), wholeNumber(*unit));
            if (!ShowSelectedOnly || unit->Selected)
                ShownUnits.append(unit);
        }
    }
    if (!ShownUnits.isEmpty()) {
        f->exHouse()->SetSubjects(ShownUnits);
        f->exHouse()->Refresh();
    }
    if (Mode != QLatin1String("单宗")) {
        const Ui::TfrmRightsRegistryDev& u = f->ui();
        const bool shows = f->exHouse()->Count() > 0;
        for (QPushButton* b :
             {u.btn_ModifyHouse, u.btn_CheckAll, u.btn_CancelAll, u.btn_Check, u.btn_CancelCheck})
            b->setEnabled(shows);
        // Deleting units has a further condition: it stays disabled when ViewOnly is "2" or "3",
        // even if the list has rows.
        u.btn_DelHouse->setEnabled(shows && ViewOnly != QLatin1String("2") && ViewOnly != QLatin1String("3"));
    }
    RefreshTop();
}

void TpcFirstRegApply::DoHouseAfterScroll() {
    if (!frmRightsRegistryDev)
        return;
    auto* unit = static_cast<TCQJY_FWFHB*>(frmRightsRegistryDev->exHouse()->CurrentObject());
    // An empty grid has no current object, and then both cursors keep their last position.
    if (!unit)
        return;
    CurUnit = unit;
    // The unit list can mix units of several buildings, so the owner is found by looking for the
    // unit in each building's list.
    for (TCQJY_SPF* building : apply_->GetCQJY_SPFList().All()) {
        if (building->GetCQJY_FWFHBList().IndexOf(unit) >= 0) {
            CurBuilding = building;
            return;
        }
    }
}

// --- the unit dialog

namespace {

// Only the building number goes into the box. DoOnSPFChange and DoConfirmHouse find the building
// again by that text, which works because the confirm handlers refuse a number already used by a
// live building.
void listBuildings(const Ui::TFrmHouse& u, const TCQDJ_SPFQQ& apply) {
    u.cbBuilding->clear();
    for (const TCQJY_SPF* building : apply.GetCQJY_SPFList().Live())
        u.cbBuilding->addItem(text(*building, "SPFDH"));
}

// An area that was never assigned is shown as an empty field and not as 0, so the two can be told
// apart.
QString areaText(const TBasicDTO& unit, const char* name) {
    const QString property = QString::fromLatin1(name);
    return unit.IsAssigned(property) ? Texts::number(unit.AsFloat(property)) : QString();
}

} // namespace

void TpcFirstRegApply::DoModifyHouse() {
    TfrmRightsRegistryDev* f = frmRightsRegistryDev;
    if (!f)
        return;
    auto* unit = static_cast<TCQJY_FWFHB*>(f->exHouse()->CurrentObject());
    if (!unit)
        return;
    const auto scope = CreateForm(FrmHouse, f);
    const Ui::TFrmHouse& u = FrmHouse->ui();
    FrmHouse->SkinData = SkinData;
    CurUnit = unit;
    // This moves CurBuilding to the owner of the unit, which the building box below is set from.
    DoHouseAfterScroll();
    listBuildings(u, *apply_);
    if (CurBuilding)
        u.cbBuilding->setCurrentText(text(*CurBuilding, "SPFDH"));
    FillForm(FrmHouse, *unit, QStringLiteral("W"));
    // These controls do not carry a property name plus W, so they are filled by hand after
    // FillForm. SELF_OWN_FLAG serves directly as the index in the kind list.
    u.edtStartFloor->setText(QString::number(unit->AsInteger(QStringLiteral("ZRC"))));
    u.edtDisplayLayer->setText(text(*unit, "DISPLAYLAYER"));
    u.edtStartNo->setText(text(*unit, "FH"));
    u.cbKind->setCurrentIndex(static_cast<int>(unit->AsInteger(QStringLiteral("SELF_OWN_FLAG"))));
    u.edtArea->setText(areaText(*unit, "JZMJ_FWFHB"));
    u.edtInner->setText(areaText(*unit, "TNMJ_FWFHB"));
    u.edtShared->setText(areaText(*unit, "FTMJ_FWFHB"));
    for (QWidget* w : std::initializer_list<QWidget*>{u.lblCount, u.edtCount, u.lblDirection, u.cbDirection,
                                                      u.lblPrice, u.SELL_AVG_PRICEW, u.lblNote, u.BZ_FWFHBW})
        w->hide();
    connect(u.btnOK, &QPushButton::clicked, this, [this] { run(&TpcFirstRegApply::DoConfirmModifyHouse); });
    connect(u.btnCancel, &QPushButton::clicked, this, [this] { run(&TpcFirstRegApply::DoCancelHouse); });
    // The unit is only shown.
    u.cbBuilding->setEnabled(false);
    u.btnCancel->setText(QStringLiteral("关闭"));
    u.btnOK->hide();
    FrmHouse->ShowModal();
}

void TpcFirstRegApply::DoCancelHouse() {
    if (FrmHouse)
        FrmHouse->SetModalResult(TfrmBasic::mrCancel);
}

// --- selection

void TpcFirstRegApply::DoCheckAll() {
    // The marks go to the live units of all buildings, also those the surveying filter or the
    // selection filter keeps out of the grid.
    for (TCQJY_SPF* building : apply_->GetCQJY_SPFList().All()) {
        promote(*building);
        for (TCQJY_FWFHB* unit : building->GetCQJY_FWFHBList().Live())
            unit->Selected = true;
    }
    RefreshHouse();
}

void TpcFirstRegApply::DoCancelAll() {
    for (TCQJY_SPF* building : apply_->GetCQJY_SPFList().All()) {
        promote(*building);
        for (TCQJY_FWFHB* unit : building->GetCQJY_FWFHBList().Live())
            unit->Selected = false;
    }
    RefreshHouse();
}

void TpcFirstRegApply::DoShowChecked() {
    // Only the filter flips; the marks on the units stay, so a second call brings the full list
    // back.
    ShowSelectedOnly = !ShowSelectedOnly;
    RefreshHouse();
}

void TpcFirstRegApply::DoCheckAllQQ() {
    if (!frmRightsRegistryDev || !CurBuilding)
        return;
    // The flag is 2 when the box is ticked and 1 when it is not, so clearing the box does not
    // write 0.
    CurBuilding->Set(QStringLiteral("QQ_FLAG"), frmRightsRegistryDev->ui().CheckAllQQ->isChecked() ? 2 : 1);
}

void TpcFirstRegApply::DoCheck() {
    if (!CurUnit || CurUnit == blankUnit_.get())
        return;
    // While ShowSelectedOnly is on, clearing the mark makes the unit drop out of the grid at the
    // refresh below.
    CurUnit->Selected = !CurUnit->Selected;
    // A new unit stays new: it still has to be inserted.
    promote(*CurUnit);
    promote(*CurBuilding);
    RefreshHouse();
}

void TpcFirstRegApply::DoCancelCheck() {
    if (!CurUnit || CurUnit == blankUnit_.get())
        return;
    // Unlike DoCheck this never sets the mark, so repeating it on the same unit changes nothing
    // more.
    CurUnit->Selected = false;
    promote(*CurBuilding);
    RefreshHouse();
}

void TpcFirstRegApply::DoCheckAllBuild() {
    if (!CurBuilding)
        return;
    // The marks are limited to the units of the current building, where DoCheckAll goes through
    // all buildings.
    for (TCQJY_FWFHB* unit : CurBuilding->GetCQJY_FWFHBList().All())
        unit->Selected = true;
    RefreshHouse();
}

// --- grid tools

void TpcFirstRegApply::DoExportToExcel() {
    if (!frmRightsRegistryDev)
        return;
    TSkinGridExport exporter(frmRightsRegistryDev);
    exporter.SetGrid(frmRightsRegistryDev->ui().GridHouse);
    exporter.ExportIt();
}

void TpcFirstRegApply::ShowEditColumn() {
    if (frmRightsRegistryDev)
        frmRightsRegistryDev->ui().GridHouse->EdFmt();
}

void TpcFirstRegApply::ShowEditCondition() {
    if (frmRightsRegistryDev)
        frmRightsRegistryDev->ui().GridHouse->EdCdn();
}

// The phrase handlers differ only in the kind of phrase asked for and in the memo of the wizard
// form that is handed to GetPhrase.
void TpcFirstRegApply::DoPhraseOp() {
    if (frmRightsRegistryDev)
        GetPhrase(QStringLiteral("审查意见用语"), frmRightsRegistryDev->ui().JBRYJ_SPFQQW);
}

void TpcFirstRegApply::DoPhraseAudit() {
    if (frmRightsRegistryDev)
        GetPhrase(QStringLiteral("审核意见用语"), frmRightsRegistryDev->ui().SHYJW);
}

void TpcFirstRegApply::DoPhraseAppr() {
    if (frmRightsRegistryDev)
        GetPhrase(QStringLiteral("审批意见用语"), frmRightsRegistryDev->ui().SPYJW);
}

void TpcFirstRegApply::DoReadLast() {}

void TpcFirstRegApply::DoReadLastMJ() {}

void TpcFirstRegApply::DoReadLastOther() {}

// --- behind the hidden buttons: a building made by hand

void TpcFirstRegApply::DoAddBuild() {
    const auto scope = CreateForm(frmAddridgepoleinfor_Detail, frmRightsRegistryDev);
    TfrmAddridgepoleinfor_Detail* d = frmAddridgepoleinfor_Detail;
    const Ui::TfrmAddridgepoleinfor_Detail& u = d->ui();
    d->SkinData = SkinData;
    // The name comes from the applicant, since there is no building yet to take it from. Without a
    // developer the field is empty, and DoConfirmBulid refuses an empty name.
    u.edtKFSName->setText(Developer ? text(*Developer, "KFSNAME") : QString());
    u.btnChooseDev->show();
    u.SYQLXW->setCurrentIndex(0);
    u.SYNX1W->SetDate(QDate::currentDate());
    u.SYNX2W->SetDate(QDate::currentDate());
    connect(u.btnChooseDev, &QPushButton::clicked, this, [this] { run(&TpcFirstRegApply::DoChooseDev); });
    connect(u.btnOK, &QPushButton::clicked, this, [this] { run(&TpcFirstRegApply::DoConfirmBulid); });
    connect(u.btnCancel, &QPushButton::clicked, this, [this] { run(&TpcFirstRegApply::DoCancelBuild); });
    d->ShowModal();
}

void TpcFirstRegApply::DoConfirmBulid() {
    TfrmAddridgepoleinfor_Detail* d = frmAddridgepoleinfor_Detail;
    if (!d)
        return;
    const Ui::TfrmAddridgepoleinfor_Detail& u = d->ui();
    if (u.edtKFSName->text().isEmpty()) {
        showDlg(QStringLiteral("分户资料添加提示"), QStringLiteral("请选择开发商！"), QString(), kHint);
        return;
    }
    for (const TCQJY_SPF* other : apply_->GetCQJY_SPFList().All()) {
        if (other->IsLive() && text(*other, "SPFDH") == u.SPFDHW->text()) {
            showDlg(kBuildTitle, QStringLiteral("此栋号已存在，不能再次登记！"), QString(), kHint);
            return;
        }
    }
    // The record is owned locally until the page has filled it. If the page is refused, it is
    // dropped, the application is unchanged and the dialog stays open.
    auto building = std::make_unique<TCQJY_SPF>();
    if (!FillDTOByPage(d, *building, QStringLiteral("W")))
        return;
    building->Set(QStringLiteral("HAVE_DT_FLAG"), u.HAVE_DT_FLAGW->isChecked() ? 1 : 0);
    building->SetRecordState(TBasicDTO::stNew);
    // The list takes ownership, so from here on the building is reached through the returned
    // pointer; the local one is empty after the move.
    TCQJY_SPF* added = apply_->GetCQJY_SPFList().Add(std::move(building));
    CurBuilding = added;
    d->SetModalResult(TfrmBasic::mrOk);
    if (BuildingData && BuildingData->FieldCount() > 0) {
        QVector<QPair<int, QVariant>> values;
        // The row picked in the search supplies the starting values, matched by column name;
        // columns the building dataset lacks are ignored. The values are gathered before the new
        // row is appended.
        if (SearchData && SearchData->Active() && !SearchData->IsEmpty()) {
            for (int i = 0; i < SearchData->FieldCount(); ++i) {
                const int at = BuildingData->FieldIndex(SearchData->FieldDefs().at(i).name);
                if (at >= 0)
                    values.append({at, SearchData->Fields(i).AsVariant()});
            }
        }
        BuildingData->Append();
        for (const auto& [at, value] : values)
            BuildingData->Fields(at).SetAsVariant(value);
        // The typed values are written after the copied ones so that they win: a building number
        // taken over from the search row is replaced by the one entered in the dialog.
        for (const char* name : {"SPFDH", "XMZL_SPF", "SYQLX", "SYQMJ", "SPFCS", "SPFFWTS", "HAVE_DT_FLAG"}) {
            const QString column = QString::fromLatin1(name);
            if (BuildingData->FieldIndex(column) >= 0)
                BuildingData->FieldByName(column).SetAsString(added->AsString(column));
        }
        BuildingData->Post();
    }
    DoBuildAfterScroll();
    RefreshBuild();
}

// --- behind the hidden buttons: units made by hand

void TpcFirstRegApply::DoAddHouse() {
    TfrmRightsRegistryDev* f = frmRightsRegistryDev;
    {
        // The inner block ends the form's scope before the buttons of the wizard are set again.
        const auto scope = CreateForm(FrmHouse, f);
        const Ui::TFrmHouse& u = FrmHouse->ui();
        FrmHouse->SkinData = SkinData;
        listBuildings(u, *apply_);
        if (CurBuilding)
            u.cbBuilding->setCurrentText(text(*CurBuilding, "SPFDH"));
        // The address is filled by a direct call, because the box is set before its change signal
        // is connected.
        DoOnSPFChange();
        connect(u.cbBuilding, &QComboBox::currentIndexChanged, this,
                [this] { run(&TpcFirstRegApply::DoOnSPFChange); });
        connect(u.btnOK, &QPushButton::clicked, this, [this] { run(&TpcFirstRegApply::DoConfirmHouse); });
        connect(u.btnCancel, &QPushButton::clicked, this, [this] { run(&TpcFirstRegApply::DoCancelHouse); });
        FrmHouse->ShowModal();
    }
    if (f) {
        const Ui::TfrmRightsRegistryDev& u = f->ui();
        const bool shows = f->exHouse()->Count() > 0;
        for (QPushButton* b : {u.btn_ModifyHouse, u.btn_DelHouse, u.btn_CheckAll, u.btn_CancelAll,
                               u.btn_Check, u.btn_CancelCheck})
            b->setEnabled(shows);
    }
}

// Shows the address of the chosen building in the unit's address field. DoConfirmHouse later
// builds the full address for each unit, so this text is only a preview.
void TpcFirstRegApply::DoOnSPFChange() {
    if (!FrmHouse)
        return;
    const QString chosen = FrmHouse->ui().cbBuilding->currentText();
    for (const TCQJY_SPF* building : apply_->GetCQJY_SPFList().Live()) {
        if (text(*building, "SPFDH") == chosen) {
            FrmHouse->ui().FWZL_FWFHBW->setText(text(*building, "XMZL_SPF"));
            return;
        }
    }
}

void TpcFirstRegApply::DoConfirmHouse() {
    if (!FrmHouse)
        return;
    const Ui::TFrmHouse& u = FrmHouse->ui();
    auto tell = [](const QString& message) { showDlg(kHouseTitle, message, QString(), kHint); };
    TCQJY_SPF* building = nullptr;
    for (TCQJY_SPF* b : apply_->GetCQJY_SPFList().Live()) {
        // An empty choice matches nothing, not even a building whose own number is empty.
        if (!u.cbBuilding->currentText().isEmpty() && text(*b, "SPFDH") == u.cbBuilding->currentText()) {
            building = b;
            break;
        }
    }
    if (!building) {
        tell(QStringLiteral("请选择栋号！"));
        return;
    }
    const QString prefix = u.FH_PREFIXW->text();
    const QString suffix = u.FH_POSTFIXW->text();
    const QString startNo = u.edtStartNo->text();
    // The start number is compared here without the floor; the loop further down compares each new
    // unit again with its floor included.
    for (const TCQJY_FWFHB* unit : building->GetCQJY_FWFHBList().All()) {
        if (unit->RecordState() != TBasicDTO::stDeleted &&
            text(*unit, "FH_PREFIX") + text(*unit, "FH") + text(*unit, "FH_POSTFIX") ==
                prefix + startNo + suffix) {
            tell(QStringLiteral("该房号已经存在！"));
            return;
        }
    }
    if (u.edtStartFloor->text().isEmpty()) {
        tell(QStringLiteral("房号开始层不能为空！"));
        return;
    }
    if (u.edtDisplayLayer->text().isEmpty()) {
        tell(QStringLiteral("显示层号不能为空！"));
        return;
    }
    qint64 count = 0;
    if (!integerText(u.edtCount->text().trimmed(), count)) {
        tell(QStringLiteral("数量格式不正确！"));
        u.edtCount->setFocus();
        return;
    }
    if (count <= 0) {
        tell(QStringLiteral("增加数量不能小于0！"));
        return;
    }
    qint64 startFloor = 0;
    qint64 start = 0;
    // The start number has to be an integer because it is counted up, but its text is kept as
    // well, since its length gives the width for the leading zeros.
    if (!integerText(u.edtStartFloor->text().trimmed(), startFloor) || !integerText(startNo, start)) {
        tell(QStringLiteral("起始编号格式不正确！"));
        return;
    }
    bool okArea = false;
    const double area = Texts::toNumber(u.edtArea->text(), &okArea);
    if (!okArea) {
        tell(QStringLiteral("请正确的输入建筑面积！"));
        return;
    }
    const struct {
        QLineEdit* edit;
        const char* property;
        const char* message;
    } optional[] = {{u.edtInner, "TNMJ_FWFHB", "请正确的输入套内面积！"},
                    {u.edtShared, "FTMJ_FWFHB", "请正确的输入分摊面积！"}};
    // The inner and shared areas may stay empty, but text that is there has to be a number. All
    // input is checked before the loop, so a refused field leaves the building without any new
    // unit.
    for (const auto& o : optional) {
        bool ok = true;
        if (!o.edit->text().isEmpty())
            Texts::toNumber(o.edit->text(), &ok);
        if (!ok) {
            tell(QString::fromUtf8(o.message));
            return;
        }
    }
    // One direction raises the floor, the other the number. Start floor 3, number "01" and count 3
    // give "01" on floors 3, 4 and 5, or else "01", "02" and "03" on floor 3.
    const bool byFloor = u.cbDirection->currentIndex() == 1;
    const int kind = u.cbKind->currentText() == QLatin1String("自留房")   ? 1
                     : u.cbKind->currentText() == QLatin1String("回迁房") ? 2
                                                                          : 0;
    // The floor in this key is ZRC and not the display layer, so two units that merely show the
    // same layer text do not clash.
    auto floorKey = [](const TCQJY_FWFHB& unit) {
        return text(unit, "FH_PREFIX") + QString::number(unit.AsInteger(QStringLiteral("ZRC"))) +
               text(unit, "FH") + text(unit, "FH_POSTFIX");
    };
    TCQJY_FWFHB* last = nullptr;
    for (qint64 i = 0; i < count; ++i) {
        auto unit = std::make_unique<TCQJY_FWFHB>();
        if (!FillDTOByPage(FrmHouse, *unit, QStringLiteral("W")))
            break;
        unit->SetRecordState(TBasicDTO::stNew);
        // The computed values are set after the page has filled the unit, so they override what
        // the page holds, above all the address. When counting by floor, the display layer follows
        // the floor and the typed one is not used.
        const qint64 floor = byFloor ? startFloor + i : startFloor;
        unit->Set(QStringLiteral("ZRC"), floor);
        unit->Set(QStringLiteral("FH"), zeroFilled(startNo, byFloor ? start : start + i));
        unit->Set(QStringLiteral("DISPLAYLAYER"),
                  byFloor ? QString::number(floor) : u.edtDisplayLayer->text());
        unit->Set(QStringLiteral("SELF_OWN_FLAG"), kind);
        unit->Set(QStringLiteral("JZMJ_FWFHB"), area);
        // An empty area is not set at all, so areaText later shows it as empty instead of 0.
        for (const auto& o : optional) {
            if (!o.edit->text().isEmpty())
                unit->Set(QString::fromLatin1(o.property), Texts::toNumber(o.edit->text(), nullptr));
        }
        unit->Set(QStringLiteral("FH_WHOLE"), wholeNumber(*unit));
        unit->Set(QStringLiteral("FWZL_FWFHB"),
                  text(*building, "XMZL_SPF") + text(*building, "SPFDH") + wholeNumber(*unit));
        bool duplicate = false;
        // The list already contains the units added earlier in this loop, so the batch is checked
        // against itself as well.
        for (const TCQJY_FWFHB* held : building->GetCQJY_FWFHBList().All()) {
            if (held->RecordState() != TBasicDTO::stDeleted && floorKey(*held) == floorKey(*unit)) {
                duplicate = true;
                break;
            }
        }
        if (duplicate) {
            tell(QStringLiteral("去除重复房号[") + text(*unit, "FH") + QStringLiteral("]！"));
            // Only this unit is dropped and the loop goes on. The gap is not made up: a count of 3
            // with one duplicate adds two units.
            continue;
        }
        last = building->GetCQJY_FWFHBList().Add(std::move(unit));
        promote(*building);
    }
    // If no unit was added, the unit cursor stays where it was and the grid is not moved.
    if (last)
        CurUnit = last;
    FrmHouse->SetModalResult(TfrmBasic::mrOk);
    // This comes before RefreshHouse, which under the surveying system lists only the current
    // building.
    CurBuilding = building;
    RefreshHouse();
    UpdateBuildArea();
    RefreshBuild();
    // The jump has to follow RefreshHouse, because the new unit enters the grid only when the list
    // is rebuilt.
    if (last && frmRightsRegistryDev)
        frmRightsRegistryDev->exHouse()->GotoObject(last);
}

void TpcFirstRegApply::DoConfirmModifyHouse() {
    TCQJY_FWFHB* unit = CurUnit;
    if (!FrmHouse || !unit || unit == blankUnit_.get() || !CurBuilding)
        return;
    const Ui::TFrmHouse& u = FrmHouse->ui();
    qint64 floor = 0;
    integerText(u.edtStartFloor->text().trimmed(), floor);
    const QString wanted =
        u.FH_PREFIXW->text() + QString::number(floor) + u.edtStartNo->text() + u.FH_POSTFIXW->text();
    const QString now = text(*unit, "FH_PREFIX") + QString::number(unit->AsInteger(QStringLiteral("ZRC"))) +
                        text(*unit, "FH") + text(*unit, "FH_POSTFIX");
    // The number, with its floor, is searched only if it differs from the unit's present one; the
    // unit itself is left out of the comparison.
    if (wanted != now) {
        for (const TCQJY_FWFHB* other : CurBuilding->GetCQJY_FWFHBList().Live()) {
            if (other != unit && text(*other, "FH_PREFIX") +
                                         QString::number(other->AsInteger(QStringLiteral("ZRC"))) +
                                         text(*other, "FH") + text(*other, "FH_POSTFIX") ==
                                     wanted) {
                showDlg(kHouseTitle, QStringLiteral("该房号已经存在，不能修改为此房号！"), QString(), kHint);
                return;
            }
        }
    }
    {
        // A throwaway record takes the page first, so a refusal leaves the unit and its building
        // unchanged.
        TCQJY_FWFHB trial;
        if (!FillDTOByPage(FrmHouse, trial, QStringLiteral("W")))
            return;
    }
    promote(*unit);
    promote(*CurBuilding);
    unit->Set(QStringLiteral("SELF_OWN_FLAG"), u.cbKind->currentIndex());
    unit->Set(QStringLiteral("ZRC"), floor);
    unit->Set(QStringLiteral("DISPLAYLAYER"), u.edtDisplayLayer->text());
    unit->Set(QStringLiteral("FH"), u.edtStartNo->text());
    for (const auto& [edit, property] :
         {std::pair{u.edtArea, "JZMJ_FWFHB"}, std::pair{u.edtInner, "TNMJ_FWFHB"},
          std::pair{u.edtShared, "FTMJ_FWFHB"}}) {
        bool ok = false;
        const double value = Texts::toNumber(edit->text(), &ok);
        // Area text that is not a number keeps the earlier value.
        if (ok)
            unit->Set(QString::fromLatin1(property), value);
    }
    FillDTOByPage(FrmHouse, *unit, QStringLiteral("W"));
    FrmHouse->SetModalResult(TfrmBasic::mrOk);
    RefreshHouse();
    UpdateBuildArea();
    RefreshBuild();
    if (frmRightsRegistryDev)
        frmRightsRegistryDev->exHouse()->GotoObject(unit);
}

void TpcFirstRegApply::DoDelHouse() {
    TCQJY_FWFHB* unit = CurUnit;
    if (!unit || unit == blankUnit_.get())
        return;
    if (!showDlg(QStringLiteral("分户资料删除提示"),
                 QStringLiteral("确认删除房号为[") + text(*unit, "FH") + QStringLiteral("]的分户吗？"),
                 QString(), kChoice))
        return;
    const quint8 state = unit->RecordState();
    // A unit that was loaded is kept as deleted for the commit, and its building is marked
    // changed. One that was never stored is marked removed and leaves the building's state alone.
    // In both cases the record stays in the building's list, so pointers to it remain valid.
    if (state == TBasicDTO::stLoaded || state == TBasicDTO::stChanged) {
        unit->SetRecordState(TBasicDTO::stDeleted);
        if (CurBuilding)
            promote(*CurBuilding);
    } else {
        unit->SetRecordState(TBasicDTO::stRemoved);
    }
    RefreshHouse();
    UpdateBuildArea();
}
