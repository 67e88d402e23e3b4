/*
 * Edits the units of the building in CurSPF and keeps the unit grid in step with them. A dialog
 * slot checks the typed text, writes it into the unit records and marks unit and building by
 * record state; RefreshHouse() then rebuilds HouseList and the grid, and UpdateBuildArea()
 * follows. CurSPF and CurFWFHB are the shared selection, where the emptySPF_ and emptyFWFHB_
 * placeholders mean that nothing is selected, so the slots test for them as well as for null. The
 * status and room number texts are composed here too and cached on the unit for display.
 */
#include "Form_PermitRegisterDev.h"
#include "config/TpcPublicflag.h"
#include "controls/TInstantExposer.h"
#include "controls/TSkinColorDBGrid.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "dialogs/Form_dataSeparately2.h"
#include "forms/UserInteraction.h"
#include "register/Form_BatchModiData.h"
#include "upcPresellApply.h"
#include "util/Texts.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <algorithm>

// The units of the current building: the series of new units, changing and deleting one, the
// grid with its ordering and the batch editor, and the unit status text every unit grid of the
// wizard shows. Only the records change; the commit writes them.

namespace {

const QString kHouseTitle = QStringLiteral("分户资料编辑提示");
const QString kApplyTitle = QStringLiteral("预售商品房申请提示");
const QString kHint = QStringLiteral("提示");

// Raises a loaded record to changed and leaves other states alone. A new record must remain stNew,
// because the deletion below tells by that state whether it can simply be dropped.
void promote(TBasicDTO& record) {
    if (record.RecordState() == TBasicDTO::stLoaded)
        record.SetRecordState(TBasicDTO::stChanged);
}

QString text(const TBasicDTO& r, const char* name) {
    return r.AsString(QString::fromLatin1(name));
}

qint64 integer(const TBasicDTO& r, const char* name) {
    return r.AsInteger(QString::fromLatin1(name));
}

// Prefix, display floor as it stands, number and suffix: how a series tells its units apart.
QString seriesKey(const TCQJY_FWFHB& unit) {
    // Prefix A, display floor 3 and number 01 give A301. Unlike FhWhole(), a display floor of 0
    // stays in the key.
    return text(unit, "FH_PREFIX") + text(unit, "DISPLAYLAYER") + text(unit, "FH") + text(unit, "FH_POSTFIX");
}

// Prefix, natural floor, number and suffix: how a changed unit is told apart.
QString floorKey(const TCQJY_FWFHB& unit) {
    // Uses ZRC, not the display floor, so two units that differ just in the displayed floor are
    // the same here but not in seriesKey(). DoConfirmModifyHouse() builds its key from the widgets
    // in this same order; change both together.
    return text(unit, "FH_PREFIX") + QString::number(integer(unit, "ZRC")) + text(unit, "FH") +
           text(unit, "FH_POSTFIX");
}

// Prefix, floor, number and suffix must be on the unit before this is called, as they become part
// of the address.
QString locationOf(const TCQJY_SPF& building, const TCQJY_FWFHB& unit) {
    return text(building, "XMZL_SPF") + text(building, "SPFDH") + TpcPresellApply::FhWhole(unit);
}

// Neither filed, nor confirmed, nor seized, and still on sale or being registered.
bool isFree(const TCQJY_FWFHB& unit) {
    // -2 is the status DoConfirmHouse() gives a new unit, so a unit just added passes this part of
    // the test.
    const qint64 status = integer(unit, "ZX_FLAG_FWFHB");
    return integer(unit, "YSHTBA_FLAG") == 0 && integer(unit, "QQ_FLAG_FWFHB") == 0 &&
           integer(unit, "CF_FLAG_FWFHB") == 0 && (status == 1 || status == -2);
}

// A sign is accepted, so callers must check the range themselves: "-1" succeeds with -1. Digits
// too long for 64 bits fail in the conversion, and value is meaningful only when the result is
// true.
bool wholeNumber(const QString& s, qint64& value) {
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!digits.match(s).hasMatch())
        return false;
    bool ok = false;
    value = s.toLongLong(&ok);
    return ok;
}

// Pads to the width of the typed start number. With start "01", 2 becomes "02"; with start "98",
// 101 stays "101", as the padding never goes below zero and nothing is cut.
QString zeroFilled(const QString& start, qint64 n) {
    const QString digits = QString::number(n);
    return QString(std::max<qsizetype>(0, start.size() - digits.size()), QLatin1Char('0')) + digits;
}

void setFontColour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Text, colour);
    w->setPalette(p);
}

void labelAreas(const Ui::TfrmdataSeparately2& u, bool fullWidth) {
    const QString colon = fullWidth ? QStringLiteral("：") : QStringLiteral(":");
    u.lblJZMJ->setText(QStringLiteral("建筑面积") + colon);
    u.lblTNMJ->setText(QStringLiteral("套内面积") + colon);
    u.lblFTMJ->setText(QStringLiteral("分摊面积") + colon);
}

// An area that was never set shows as blank, which keeps it apart from a stored 0.
QString areaText(const TBasicDTO& unit, const char* name) {
    const QString property = QString::fromLatin1(name);
    return unit.IsAssigned(property) ? Texts::number(unit.AsFloat(property)) : QString();
}

} // namespace

// --- status text

QString TpcPresellApply::FhStatusText(const TCQJY_FWFHB& unit, bool withConfirming) {
    // The first matching test wins, so the order below is the ranking: status, seizure,
    // supervision, confirmation in progress, advance notice, filing. A unit with both
    // CF_FLAG_FWFHB and JZ_FLAG at 1 therefore reads 查封.
    static const char* const statusTexts[] = {"交易中", "登记中",     "抵押中", "已售",
                                              "已预定", "转初始登记", "已锁定"};
    // The check for an assigned value keeps an unset status apart from a real 0, which means 注销. A
    // positive status such as 1 matches neither test and leaves the text to the flags below.
    if (unit.IsAssigned(QStringLiteral("ZX_FLAG_FWFHB"))) {
        const qint64 status = integer(unit, "ZX_FLAG_FWFHB");
        // Negative codes index the table backwards from -1: -1 gives entry 0, 交易中, and -7 gives
        // entry 6, 已锁定. A new text needs a new lower bound here.
        if (status <= -1 && status >= -7)
            return QString::fromUtf8(statusTexts[-status - 1]);
        if (status == 0)
            return QStringLiteral("注销");
    }
    if (integer(unit, "CF_FLAG_FWFHB") == 1)
        return QStringLiteral("查封");
    const qint64 supervision = integer(unit, "JZ_FLAG");
    if (supervision == 1)
        return QStringLiteral("已监证");
    if (supervision == 2)
        return QStringLiteral("已登记");
    const qint64 confirmed = integer(unit, "QQ_FLAG_FWFHB");
    // Without withConfirming a value of -1 goes on to the next line and counts as 未确权.
    if (withConfirming && confirmed == -1)
        return QStringLiteral("确权中");
    const QString branch = confirmed == 1 ? QStringLiteral("确权") : QStringLiteral("未确权");
    // Advance notices come before the filing flag: with QQ_FLAG_FWFHB 1, YG_FLAG 110 and
    // YSHTBA_FLAG 1 the text is 确权已预购预告, and the filing is not mentioned.
    switch (integer(unit, "YG_FLAG")) {
    case 110:
        return branch + QStringLiteral("已预购预告");
    case 120:
        return branch + QStringLiteral("预购预告中");
    case 101:
        return branch + QStringLiteral("已抵押预告");
    case 102:
        return branch + QStringLiteral("抵押预告中");
    default:
        break;
    }
    switch (integer(unit, "YSHTBA_FLAG")) {
    case 1:
        return branch + QStringLiteral("已备案");
    case -1:
        return branch + QStringLiteral("备案中");
    default:
        return branch + QStringLiteral("未售");
    }
}

QString TpcPresellApply::FhWhole(const TCQJY_FWFHB& unit) {
    // A display floor of 0 is left out of the visible room number: prefix A and number 12 give
    // A12, while floor 3 gives A312.
    const QString layer = text(unit, "DISPLAYLAYER");
    return text(unit, "FH_PREFIX") + (layer == QLatin1String("0") ? QString() : layer) + text(unit, "FH") +
           text(unit, "FH_POSTFIX");
}

// Both texts are copies held on the record. After a flag changes this has to run again, because
// RefreshHouse() fills ZT only where it is empty, and the refusal messages quote ZT.
void TpcPresellApply::GetFhStatus(TCQJY_FWFHB& unit) {
    unit.Set(QStringLiteral("ZT"), FhStatusText(unit));
    unit.Set(QStringLiteral("FH_WHOLE"), FhWhole(unit));
}

// True means the query ran and found no row, so the unit is neither confirmed nor carries a
// ZX_FLAG_YSXKZ value. A missing service or a failed query also gives false; callers cannot tell
// that from a unit that was found.
bool TpcPresellApply::CheckFWFHB(qint64 unitKey) {
    if (!DataService)
        return false;
    if (!DataService->GetData(
            QStringLiteral("select * from plrm.RW4_CQJY_ALLSPFFHDATA where (QQ_FLAG_FWFHB=1 or "
                           "ZX_FLAG_YSXKZ is not null) and CQJY_FWFHSN=") +
            QString::number(unitKey))) {
        UserInteraction::instance().MessageBox(DataService->lastError(), QStringLiteral("错误提示"),
                                               UserInteraction::Icon::Error);
        return false;
    }
    return DataService->QueryDataSet()->IsEmpty();
}

// --- unit grid

void TpcPresellApply::RefreshHouse() {
    if (!frmpermitregisterDev)
        return;
    // The grid is cleared before HouseList, since it shows the units that the list points to. The
    // list is refilled in record order, so an ordering chosen earlier by room number or floor is
    // lost on each refresh.
    TInstantExposer* exposer = frmpermitregisterDev->exHouse();
    exposer->Clear();
    HouseList.clear();
    if (CurSPF && CurSPF != emptySPF_.get()) {
        for (TCQJY_FWFHB* unit : CurSPF->GetCQJY_FWFHBList().Live()) {
            // A status text that is already there is kept, not recomputed.
            if (text(*unit, "ZT").isEmpty())
                unit->Set(QStringLiteral("ZT"), QStringLiteral("未预售"));
            unit->Set(QStringLiteral("FH_WHOLE"), FhWhole(*unit));
            HouseList.append(unit);
        }
    }
    if (!HouseList.isEmpty())
        exposer->SetSubjects(HouseList);
    const auto& u = frmpermitregisterDev->ui();
    const bool shown = exposer->Count() > 0;
    u.btn_ModifyHouse->setEnabled(shown);
    u.btn_DelHouse->setEnabled(shown);
    u.btn_ViewFht->setEnabled(shown);
    // In CHSystemMode adding is shut off once the building shows units. An empty grid leaves the
    // button as it was.
    if (shown && CHSystemMode)
        u.btn_AddHouse->setEnabled(false);
}

void TpcPresellApply::DoHouseAfterScroll() {
    // The cast relies on the grid holding nothing but units, which is what RefreshHouse() and the
    // ordering slots hand it.
    auto* current = frmpermitregisterDev
                        ? static_cast<TCQJY_FWFHB*>(frmpermitregisterDev->exHouse()->CurrentObject())
                        : nullptr;
    // The placeholder instead of null lets other code read CurFWFHB without a unit being selected.
    CurFWFHB = current ? current : emptyFWFHB_.get();
}

void TpcPresellApply::DoOrderByBH() {
    if (!frmpermitregisterDev)
        return;
    // Text order of the room numbers, byte by byte: "10" before "9".
    std::stable_sort(HouseList.begin(), HouseList.end(), [](const TCQJY_FWFHB* a, const TCQJY_FWFHB* b) {
        return text(*a, "FH").toUtf8() < text(*b, "FH").toUtf8();
    });
    frmpermitregisterDev->exHouse()->SetSubjects(HouseList);
}

// Floors compare as numbers, so 9 comes before 10 and -1 before 1. The sort is stable: ordering by
// room number first and by floor second yields floors with their rooms in number order.
void TpcPresellApply::DoOrderByLC() {
    if (!frmpermitregisterDev)
        return;
    std::stable_sort(HouseList.begin(), HouseList.end(), [](const TCQJY_FWFHB* a, const TCQJY_FWFHB* b) {
        return integer(*a, "ZRC") < integer(*b, "ZRC");
    });
    frmpermitregisterDev->exHouse()->SetSubjects(HouseList);
}

void TpcPresellApply::DoEditColHouse() {
    if (frmpermitregisterDev)
        frmpermitregisterDev->ui().GridHouse->EdFmt();
}

void TpcPresellApply::DoEditCdnHouse() {
    if (frmpermitregisterDev)
        frmpermitregisterDev->ui().GridHouse->EdCdn();
}

void TpcPresellApply::DoModifyFhData() {
    TCQJY_SPF* building = CurSPF;
    if (!building || building == emptySPF_.get())
        return;
    const auto scope = CreateForm(frmBatchModiData, frmpermitregisterDev);
    frmBatchModiData->SkinData = SkinData;
    for (TCQJY_FWFHB* unit : building->GetCQJY_FWFHBList().Live())
        frmBatchModiData->Add(unit);
    frmBatchModiData->ShowModal();
    // The dialog's own IsModified decides, not its modal result. An unchanged run leaves the
    // building's state and the grid order alone.
    if (frmBatchModiData->IsModified) {
        if (building->RecordState() != TBasicDTO::stNew)
            building->SetRecordState(TBasicDTO::stChanged);
        RefreshHouse();
    }
}

// --- unit dialog

void TpcPresellApply::DoAddHouse() {
    // The slots do the work while ShowModal() runs: OK leads to DoConfirmHouse(), which sets the
    // modal result only after a complete series, so a refused entry can be corrected in place.
    TCQJY_SPF* building = CurSPF;
    if (!building || building == emptySPF_.get())
        return;
    const auto scope = CreateForm(frmdataSeparately2, frmpermitregisterDev);
    TfrmdataSeparately2* dialog = frmdataSeparately2;
    const auto& u = dialog->ui();
    // Blue marks the price as required; DoConfirmHouse() enforces it.
    if (PriceRequired)
        setFontColour(u.SELL_AVG_PRICEW, Qt::blue);
    u.edtLocation->setText(text(*building, "XMZL_SPF") + text(*building, "SPFDH"));
    dialog->SkinData = SkinData;
    connect(u.btnOK, &QPushButton::clicked, this, &TpcPresellApply::DoConfirmHouse);
    connect(u.btnCancel, &QPushButton::clicked, this, &TpcPresellApply::DoCancelHouse);
    // Index 0 of cbDirection numbers the units along one floor; index 1 is the one
    // DoConfirmHouse() reads as floor by floor.
    for (QComboBox* box : dialog->findChildren<QComboBox*>())
        box->setCurrentIndex(0);
    // The building area is locked because CalcJZMJ() derives it from the other two.
    if (AutoAreaMode) {
        u.JZMJ_FWFHBW->setEnabled(false);
        connect(u.TNMJ_FWFHBW, &QLineEdit::textChanged, this, &TpcPresellApply::CalcJZMJ);
        connect(u.FTMJ_FWFHBW, &QLineEdit::textChanged, this, &TpcPresellApply::CalcJZMJ);
    }
    if (IsSell)
        labelAreas(u, true);
    connect(u.actReadLast, &QAction::triggered, this, &TpcPresellApply::DoReadLast);
    connect(u.actReadLastMJ, &QAction::triggered, this, &TpcPresellApply::DoReadLastMJ);
    connect(u.actReadLastOther, &QAction::triggered, this, &TpcPresellApply::DoReadLastOther);
    connect(u.spnStartFloor, &QSpinBox::valueChanged, this, &TpcPresellApply::DoOnZRCEdit);
    dialog->ShowModal();
}

void TpcPresellApply::DoOnZRCEdit() {
    // Numbering floor by floor is offered only from floor 1 upwards.
    if (frmdataSeparately2)
        frmdataSeparately2->ui().cbDirection->setEnabled(frmdataSeparately2->ui().spnStartFloor->value() > 0);
}

// All checks up to the loop run before a record is touched, and the first failure ends the call
// with a message. After that the units are built one at a time, each checked against those already
// present, so a later failure does not undo the earlier units.
void TpcPresellApply::DoConfirmHouse() {
    TfrmdataSeparately2* dialog = frmdataSeparately2;
    TCQJY_SPF* building = CurSPF;
    if (!dialog || !building || building == emptySPF_.get())
        return;
    const auto& u = dialog->ui();
    auto refuse = [](const QString& message, QWidget* focus) {
        showDlg(kHouseTitle, message, QString(), kHint);
        if (focus)
            focus->setFocus();
    };
    const QString price = u.SELL_AVG_PRICEW->text().trimmed();
    if (PriceRequired && (price.isEmpty() || price == QLatin1String("0")))
        return refuse(QStringLiteral("销售单价必须正确填写！"), u.SELL_AVG_PRICEW);
    // A price-limited unit needs a price even where PriceRequired is off.
    if (u.cbRestriction->currentText().trimmed() == QStringLiteral("限价房") &&
        u.SELL_AVG_PRICEW->text().isEmpty())
        return refuse(QStringLiteral("限价房的销售单价不能为空！"), u.SELL_AVG_PRICEW);
    if (u.spnStartFloor->text().isEmpty())
        return refuse(QStringLiteral("房号开始层不能为空！"), nullptr);
    // The display floor is mandatory when the option is set to 否. Without PublicFlag the check is
    // skipped.
    if (PublicFlag &&
        PublicFlag->CheckAppVarValue(QStringLiteral("是否允许现售分户登记显示层为空"),
                                     QStringLiteral("否")) &&
        u.edtDisplayFloor->text().isEmpty())
        return refuse(QStringLiteral("显示层号不能为空！"), nullptr);
    // The floor may be negative, for wholeNumber() accepts a sign; the count therefore gets its
    // own range check.
    qint64 startFloor = 0;
    qint64 count = 0;
    if (!wholeNumber(u.spnStartFloor->text().trimmed(), startFloor) ||
        !wholeNumber(u.edtCount->text().trimmed(), count))
        return refuse(QStringLiteral("数量格式不正确！"), u.edtCount);
    if (count <= 0)
        return refuse(QStringLiteral("增加数量不能小于0！"), u.edtCount);

    const QString start = u.edtStartNumber->text().trimmed();
    qint64 startNumber = 0;
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const bool numeric = digits.match(start).hasMatch();
    // A start such as "A1", or an empty one, cannot be counted up, so it yields a single unit
    // whatever count was typed.
    if (!numeric)
        count = 1;
    else if (!wholeNumber(start, startNumber))
        return refuse(QStringLiteral("起始编号格式不正确！"), u.edtStartNumber);
    // With start floor 3, start number 01 and count 3, floor by floor makes 301, 401 and 501.
    // Otherwise, with display floor 3, it makes 301, 302 and 303. The typed display floor is used
    // only in the second case.
    const bool floorByFloor = u.cbDirection->currentIndex() == 1;
    const QString restriction = u.cbRestriction->currentText().trimmed();
    // Any other text, blank included, is stored as 0.
    const int restrictionCode = restriction == QStringLiteral("自留房")   ? 1
                                : restriction == QStringLiteral("回迁房") ? 2
                                : restriction == QStringLiteral("限价房") ? 4
                                                                          : 0;
    RecordList<TCQJY_FWFHB>& units = building->GetCQJY_FWFHBList();
    bool complete = true;
    for (qint64 i = 0; i < count && complete; ++i) {
        // The pointer owns the unit until it is added to the list, so a refused or duplicate unit
        // disappears by itself.
        auto unit = std::make_unique<TCQJY_FWFHB>();
        unit->SetRecordState(TBasicDTO::stNew);
        unit->Set(QStringLiteral("ZX_FLAG_FWFHB"), -2);
        if (floorByFloor) {
            unit->Set(QStringLiteral("ZRC"), startFloor + i);
            unit->Set(QStringLiteral("FH"), numeric ? zeroFilled(start, startNumber) : start);
            unit->Set(QStringLiteral("DISPLAYLAYER"), QString::number(startFloor + i));
        } else {
            unit->Set(QStringLiteral("ZRC"), startFloor);
            unit->Set(QStringLiteral("DISPLAYLAYER"), u.edtDisplayFloor->text());
            unit->Set(QStringLiteral("FH"), numeric ? zeroFilled(start, startNumber + i) : start);
        }
        unit->Set(QStringLiteral("SELF_OWN_FLAG"), restrictionCode);
        // The areas of a pre-sale unit first: the copy would refuse a bad one in words of its own.
        QLineEdit* badArea = nullptr;
        if (!IsSell) {
            const QLineEdit* const areas[] = {u.JZMJ_FWFHBW, u.TNMJ_FWFHBW, u.FTMJ_FWFHBW};
            for (int a = 0; a < 3 && !badArea; ++a) {
                const QString t = areas[a]->text().trimmed();
                bool ok = false;
                Texts::toNumber(t, &ok);
                // The building area must be a number; the inner and shared areas may be blank but
                // not unreadable.
                if (!ok && (a == 0 || !t.isEmpty()))
                    badArea = const_cast<QLineEdit*>(areas[a]);
            }
        }
        if (badArea) {
            refuse(QStringLiteral("面积格式不对！"), badArea);
            complete = false;
            break;
        }
        if (!FillDTOByPage(dialog, *unit, QStringLiteral("W"))) {
            complete = false;
            break;
        }
        // Has to follow the page copy, which brings in the prefix and suffix that the address
        // contains.
        unit->Set(QStringLiteral("FWZL_FWFHB"), locationOf(*building, *unit));
        if (NoQQAreaMode) {
            // An empty store list stands for every column: name them before leaving three out.
            QStringList store;
            for (const ColumnDef& c : unit->Table().columns())
                store << c.name;
            for (const char* area : {"JZMJ_FWFHB", "TNMJ_FWFHB", "FTMJ_FWFHB"})
                store.removeAll(QString::fromLatin1(area));
            unit->GetStoreList() = store;
        }
        // Pre-sale areas are also stored under the YC names, which DoModifyHouse() shows while the
        // building's QQ_FLAG is not 1. A blank inner or shared area stays unset, so it reappears
        // as blank instead of 0.
        if (!IsSell) {
            bool ok = false;
            unit->Set(QStringLiteral("YCJZMJ_FWFHB"), Texts::toNumber(u.JZMJ_FWFHBW->text(), &ok));
            if (!u.TNMJ_FWFHBW->text().trimmed().isEmpty())
                unit->Set(QStringLiteral("YCTNMJ_FWFHB"), Texts::toNumber(u.TNMJ_FWFHBW->text(), &ok));
            if (!u.FTMJ_FWFHBW->text().trimmed().isEmpty())
                unit->Set(QStringLiteral("YCFTMJ_FWFHB"), Texts::toNumber(u.FTMJ_FWFHBW->text(), &ok));
        }
        // The key is taken after the copy, so prefix and suffix count. Units this series has just
        // added are compared as well. A duplicate is reported and skipped while the series goes
        // on: with 302 present, a run from 301 to 303 adds 301 and 303.
        const QString key = seriesKey(*unit);
        const bool duplicate = std::any_of(units.begin(), units.end(),
                                           [&](const auto& other) { return seriesKey(*other) == key; });
        if (duplicate)
            showDlg(kHouseTitle, QStringLiteral("去除重复房号[") + text(*unit, "FH") + QStringLiteral("]！"),
                    QString(), kHint);
        else
            units.Add(std::move(unit));
        promote(*building);
    }
    // The units made before a series stopped stay, and are shown.
    if (TCQJY_FWFHB* last = units.IsEmpty() ? nullptr : units.Items(units.Count() - 1))
        CurFWFHB = last;
    // A series that stopped early leaves the dialog open for correction.
    if (complete)
        dialog->SetModalResult(TfrmBasic::mrOk);
    // Remembered before the refresh, because refilling the grid may move the selection and with it
    // CurFWFHB.
    TCQJY_FWFHB* current = CurFWFHB;
    RefreshHouse();
    UpdateBuildArea();
    if (frmpermitregisterDev) {
        frmpermitregisterDev->exBuild()->Refresh(); // the building's totals
        frmpermitregisterDev->exHouse()->GotoObject(current);
    }
}

void TpcPresellApply::DoModifyHouse() {
    if (!frmpermitregisterDev)
        return;
    auto* unit = static_cast<TCQJY_FWFHB*>(frmpermitregisterDev->exHouse()->CurrentObject());
    TCQJY_SPF* building = CurSPF;
    if (!unit || !building || building == emptySPF_.get())
        return;
    CurFWFHB = unit;
    // The restriction holds for pre-sale only; with IsSell a unit can be edited whatever its
    // status.
    if (!IsSell && !isFree(*unit)) {
        showDlg(QStringLiteral("修改分户信息提示"),
                QStringLiteral("当前分户状态为") + text(*unit, "ZT") + QStringLiteral(",不能做修改。"),
                QString(), kHint);
        return;
    }
    const auto scope = CreateForm(frmdataSeparately2, frmpermitregisterDev);
    TfrmdataSeparately2* dialog = frmdataSeparately2;
    const auto& u = dialog->ui();
    if (PriceRequired)
        setFontColour(u.SELL_AVG_PRICEW, Qt::blue);
    dialog->SkinData = SkinData;
    // The general fill comes first, since the lines below replace some of what it wrote.
    FillForm(dialog, *unit, QStringLiteral("W"));
    u.edtLocation->setText(text(*building, "XMZL_SPF") + text(*building, "SPFDH"));
    // These widgets lack the W suffix that ties a field to a property, so they are filled by hand,
    // and DoConfirmModifyHouse() reads them back by hand.
    u.spnStartFloor->setValue(static_cast<int>(integer(*unit, "ZRC")));
    u.edtDisplayFloor->setText(text(*unit, "DISPLAYLAYER"));
    u.edtStartNumber->setText(text(*unit, "FH"));
    u.cbRestriction->setCurrentIndex(
        TfrmdataSeparately2::RestrictionIndex(static_cast<int>(integer(*unit, "SELF_OWN_FLAG"))));
    // With QQ_FLAG 1 the areas from the general fill stay. Otherwise the YC areas replace them,
    // and IsSell, tested last, puts the actual areas back in either case.
    if (integer(*building, "QQ_FLAG") == 1) {
        labelAreas(u, false);
    } else {
        u.JZMJ_FWFHBW->setText(areaText(*unit, "YCJZMJ_FWFHB"));
        u.TNMJ_FWFHBW->setText(areaText(*unit, "YCTNMJ_FWFHB"));
        u.FTMJ_FWFHBW->setText(areaText(*unit, "YCFTMJ_FWFHB"));
    }
    if (IsSell) {
        labelAreas(u, true);
        u.JZMJ_FWFHBW->setText(areaText(*unit, "JZMJ_FWFHB"));
        u.TNMJ_FWFHBW->setText(areaText(*unit, "TNMJ_FWFHB"));
        u.FTMJ_FWFHBW->setText(areaText(*unit, "FTMJ_FWFHB"));
    }
    dialog->HideBatchControls();
    // Connected after the fields are filled. Earlier, each setText() above would have run
    // CalcJZMJ() and replaced the stored building area by a computed one.
    if (AutoAreaMode) {
        u.JZMJ_FWFHBW->setEnabled(false);
        connect(u.TNMJ_FWFHBW, &QLineEdit::textChanged, this, &TpcPresellApply::CalcJZMJ);
        connect(u.FTMJ_FWFHBW, &QLineEdit::textChanged, this, &TpcPresellApply::CalcJZMJ);
    }
    connect(u.btnOK, &QPushButton::clicked, this, &TpcPresellApply::DoConfirmModifyHouse);
    connect(u.btnCancel, &QPushButton::clicked, this, &TpcPresellApply::DoCancelHouse);
    connect(u.actReadLast, &QAction::triggered, this, &TpcPresellApply::DoReadLast);
    connect(u.actReadLastMJ, &QAction::triggered, this, &TpcPresellApply::DoReadLastMJ);
    connect(u.actReadLastOther, &QAction::triggered, this, &TpcPresellApply::DoReadLastOther);
    if (CHSystemMode) {
        // Surveyed units keep the surveyed areas; the price is what is asked for.
        setFontColour(u.SELL_AVG_PRICEW, Qt::blue);
        for (QLineEdit* area : {u.JZMJ_FWFHBW, u.TNMJ_FWFHBW, u.FTMJ_FWFHBW})
            area->setEnabled(false);
    }
    dialog->ShowModal();
}

// Works on CurFWFHB, which DoModifyHouse() set before opening the dialog. Price, room number and a
// trial copy are checked first; after them nothing refuses, so the unit is either changed as a
// whole or not at all.
void TpcPresellApply::DoConfirmModifyHouse() {
    TfrmdataSeparately2* dialog = frmdataSeparately2;
    TCQJY_FWFHB* unit = CurFWFHB;
    TCQJY_SPF* building = CurSPF;
    if (!dialog || !unit || unit == emptyFWFHB_.get() || !building || building == emptySPF_.get())
        return;
    const auto& u = dialog->ui();
    const QString price = u.SELL_AVG_PRICEW->text().trimmed();
    if (PriceRequired && (price.isEmpty() || price == QLatin1String("0"))) {
        showDlg(kHouseTitle, QStringLiteral("销售单价必须正确填写！"), QString(), kHint);
        u.SELL_AVG_PRICEW->setFocus();
        return;
    }
    // A number other than 0 is required here, even when PriceRequired is off.
    if (CHSystemMode) {
        bool ok = false;
        const double value = Texts::toNumber(price, &ok);
        if (!ok || value == 0) {
            showDlg(QStringLiteral("用户信息提示"), QStringLiteral("请注意填写销售单价！"), QString(), kHint);
            u.SELL_AVG_PRICEW->setFocus();
            return;
        }
    }
    const QString newKey = u.FH_PREFIXW->text().trimmed() + QString::number(u.spnStartFloor->value()) +
                           u.edtStartNumber->text().trimmed() + u.FH_POSTFIXW->currentText().trimmed();
    // An unchanged room number skips the search. The key holds the natural floor, so a new display
    // floor alone does not start one.
    if (newKey != floorKey(*unit)) {
        for (const TCQJY_FWFHB* other : building->GetCQJY_FWFHBList().Live()) {
            if (other != unit && floorKey(*other) == newKey) {
                showDlg(kHouseTitle, QStringLiteral("该房号已经存在，不能修改为此房号！"), QString(), kHint);
                return;
            }
        }
    }
    // Whatever the copy would refuse is refused before the unit changes at all.
    {
        TCQJY_FWFHB trial;
        if (!FillDTOByPage(dialog, trial, QStringLiteral("W")))
            return;
    }
    promote(*unit);
    promote(*building);
    const int code = TfrmdataSeparately2::RestrictionCode(u.cbRestriction->currentIndex());
    // A negative code means the selected entry has none; the stored restriction then stays.
    if (code >= 0)
        unit->Set(QStringLiteral("SELF_OWN_FLAG"), code);
    unit->Set(QStringLiteral("ZRC"), u.spnStartFloor->value());
    unit->Set(QStringLiteral("DISPLAYLAYER"), u.edtDisplayFloor->text().trimmed());
    unit->Set(QStringLiteral("FH"), u.edtStartNumber->text().trimmed());
    // The result is not tested, because the same page has already passed the trial copy.
    FillDTOByPage(dialog, *unit, QStringLiteral("W"));
    // Until confirmation the typed areas also go to the YC properties. Text that is not a number,
    // for instance in a field left blank, must not overwrite the stored value.
    if (integer(*building, "QQ_FLAG") == 0) {
        const struct {
            const QLineEdit* edit;
            const char* property;
        } areas[] = {{u.JZMJ_FWFHBW, "YCJZMJ_FWFHB"},
                     {u.TNMJ_FWFHBW, "YCTNMJ_FWFHB"},
                     {u.FTMJ_FWFHBW, "YCFTMJ_FWFHB"}};
        for (const auto& a : areas) {
            bool ok = false;
            const double value = Texts::toNumber(a.edit->text(), &ok);
            if (ok)
                unit->Set(QString::fromLatin1(a.property), value);
        }
    }
    // Composed last, when floor, number, prefix and suffix all have their new values.
    unit->Set(QStringLiteral("FWZL_FWFHB"), locationOf(*building, *unit));
    dialog->SetModalResult(TfrmBasic::mrOk);
    RefreshHouse();
    UpdateBuildArea();
    if (frmpermitregisterDev) {
        frmpermitregisterDev->exBuild()->Refresh();
        frmpermitregisterDev->exHouse()->GotoObject(unit);
    }
}

// Cancelling takes nothing back: units added by a series that stopped early remain in the
// building.
void TpcPresellApply::DoCancelHouse() {
    if (frmdataSeparately2)
        frmdataSeparately2->SetModalResult(TfrmBasic::mrCancel);
}

void TpcPresellApply::CalcJZMJ() {
    TfrmdataSeparately2* dialog = frmdataSeparately2;
    if (!dialog)
        return;
    const auto& u = dialog->ui();
    for (QLineEdit* edit : {u.TNMJ_FWFHBW, u.FTMJ_FWFHBW}) {
        const QString t = edit->text();
        const qsizetype dot = t.indexOf(QLatin1Char('.'));
        if (dot < 0)
            continue;
        if (t.endsWith(QLatin1Char('.')))
            return; // more digits to come
        // Cut, not rounded: "12.345" has three decimals and becomes "12.34". The run started by
        // setText() has already worked out the sum, so this one just returns.
        if (t.size() - dot - 1 > 2) {
            edit->setText(t.left(dot + 3)); // runs this again with the cut text
            edit->setCursorPosition(static_cast<int>(edit->text().size()));
            return;
        }
    }
    // A blank field counts as 0. Unreadable text is cleared and counts as 0 too.
    auto value = [](QLineEdit* edit) {
        const QString t = edit->text().trimmed();
        if (t.isEmpty())
            return 0.0;
        bool ok = false;
        const double v = Texts::toNumber(t, &ok);
        if (!ok) {
            edit->clear();
            return 0.0;
        }
        return v;
    };
    const double inner = value(u.TNMJ_FWFHBW);
    const double shared = value(u.FTMJ_FWFHBW);
    u.JZMJ_FWFHBW->setText(Texts::number(inner + shared));
}

// What the previous unit held is not offered here.
void TpcPresellApply::DoReadLast() {}
void TpcPresellApply::DoReadLastMJ() {}
void TpcPresellApply::DoReadLastOther() {}

void TpcPresellApply::DoDelHouse() {
    if (!frmpermitregisterDev)
        return;
    auto* unit = static_cast<TCQJY_FWFHB*>(frmpermitregisterDev->exHouse()->CurrentObject());
    TCQJY_SPF* building = CurSPF;
    if (!unit || !building || building == emptySPF_.get())
        return;
    CurFWFHB = unit;
    if (!IsSell && !isFree(*unit)) {
        showDlg(QStringLiteral("删除分户信息提示"),
                QStringLiteral("当前分户状态为") + text(*unit, "ZT") + QStringLiteral(",不能做删除。"),
                QString(), kHint);
        return;
    }
    if (!showDlg(kApplyTitle, QStringLiteral("您是否确认要删除此项？"), QString(), QStringLiteral("选择")))
        return;
    // A new unit, or one in a taken-over building, leaves the list at once. Others stay in it,
    // marked as deleted, so that the commit still finds them.
    if (unit->RecordState() == TBasicDTO::stNew || building->RecordState() == TBasicDTO::stTakenOver) {
        frmpermitregisterDev->exHouse()->Clear(); // the grid points into the list
        // CurFWFHB must let go of the unit before Remove() as well. HouseList is rebuilt by
        // RefreshHouse() below, before the grid is filled again.
        CurFWFHB = emptyFWFHB_.get();
        building->GetCQJY_FWFHBList().Remove(unit);
    } else {
        unit->SetRecordState(TBasicDTO::stDeleted);
        promote(*building);
    }
    RefreshHouse();
    UpdateBuildArea();
    RefreshBuild();
}

// Follows the same path as DoDelHouse() with two differences: the unit's status is not checked,
// and a unit that stays in the list is marked stRemoved instead of stDeleted, which lets the
// commit tell a dropped link from a deletion.
void TpcPresellApply::DoDisposeHouse() {
    if (!frmpermitregisterDev)
        return;
    auto* unit = static_cast<TCQJY_FWFHB*>(frmpermitregisterDev->exHouse()->CurrentObject());
    TCQJY_SPF* building = CurSPF;
    if (!unit || !building || building == emptySPF_.get())
        return;
    if (!showDlg(kApplyTitle, QStringLiteral("您是否确认要删除此项关联？"), QString(),
                 QStringLiteral("选择")))
        return;
    if (unit->RecordState() == TBasicDTO::stNew || building->RecordState() == TBasicDTO::stTakenOver) {
        // Grid and CurFWFHB are released before the unit leaves the list, in the same order as in
        // DoDelHouse().
        frmpermitregisterDev->exHouse()->Clear();
        CurFWFHB = emptyFWFHB_.get();
        building->GetCQJY_FWFHBList().Remove(unit);
    } else {
        unit->SetRecordState(TBasicDTO::stRemoved);
        promote(*building);
    }
    RefreshHouse();
    UpdateBuildArea();
    RefreshBuild();
}
