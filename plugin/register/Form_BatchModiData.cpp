/*
 * Lets the user select units in a floor grid and set one property, price, restriction or nature,
 * on all selected ones at once. Add collects the units in display order, and showing the form
 * draws them through FloorLayout, whose writer ties each cell to its unit. Clicks and the two
 * selection buttons change the units' Selected flags, and changeSelected then prompts for a value
 * and writes it to the flagged units. The changes stay in the unit records; nothing here stores
 * them.
 */
#include "Form_BatchModiData.h"

#include "FloorLayout.h"
#include "Form_InputData.h"
#include "model/DomainRecords.h"
#include "util/Gbk.h"
#include "util/Texts.h"

#include <QVector>

TfrmBatchModiData* frmBatchModiData = nullptr;

namespace {

constexpr int kUnitRowHeight = 80;
const QString kLineBreak = QStringLiteral("\r\n");

QString restrictionText(qint64 code) {
    switch (code) {
    case 1:
        return QStringLiteral("自留房");
    case 2:
        return QStringLiteral("回迁房");
    case 4:
        return QStringLiteral("限价房");
    // Covers code 0 as well as any code without a text of its own, such as 3.
    default:
        return QStringLiteral("无");
    }
}

// The options.ini entries of the restriction list stand for the codes 0, 1, 2 and 4.
int restrictionCode(int itemIndex) {
    // The position in the list decides, not the text: reordering that section of options.ini would
    // change which code is stored.
    return itemIndex == 3 ? 4 : itemIndex;
}

// What each change button asks for and sets.
struct ChangeText {
    QString property;
    QString section;    // option list; empty for the price, typed into the edit
    QString errorTitle; // told when OK brings no value
    QString errorText;
    QString closingText; // of lblWarn, after the count
};

// Indexed by the numeric value of Change, so the rows must stay in the order of its enumerators:
// price, restriction, nature.
const ChangeText& changeText(int change) {
    static const ChangeText texts[] = {
        {QStringLiteral("SELL_AVG_PRICE"), QString(), QStringLiteral("销售单价修改提示"),
         QStringLiteral("请正确输入单价！"), QStringLiteral("个分户进行了单价的修改。")},
        {QStringLiteral("SELF_OWN_FLAG"), QStringLiteral("限制条件"), QStringLiteral("限制条件修改提示"),
         QStringLiteral("请选择限制条件！"), QStringLiteral("个分户进行了限制条件的修改。")},
        {QStringLiteral("FWXZ"), QStringLiteral("房屋性质"), QStringLiteral("房屋性质修改提示"),
         QStringLiteral("请选择房屋性质！"), QStringLiteral("个分户进行了房屋性质的修改。")},
    };
    return texts[change];
}

} // namespace

TfrmBatchModiData::TfrmBatchModiData(QWidget* parent) : TfrmBasic(parent), ui_(new Ui::TfrmBatchModiData) {
    ui_->setupUi(this);
    layout_ =
        std::make_unique<FloorLayout>(*ui_->sgHouse, kUnitRowHeight, [this](int col, int row, int index) {
            TCQJY_FWFHB* unit = UnitList.at(index);
            // Cleared before the cell is drawn, since DOromanceData picks the colours by this
            // flag. A redraw therefore drops the selection.
            unit->Selected = false;
            DOromanceData(col, row, unit);
            // Later steps find a unit only through this pointer. Label and separator cells get
            // none, which is how they are told apart.
            ui_->sgHouse->SetObjectPtr(col, row, unit);
        });
    connect(ui_->sgHouse, &TExtStringGrid::GridMouseUp, this, &TfrmBatchModiData::sgHouseMouseUp);
    connect(ui_->btnModiFj, &QPushButton::clicked, this, &TfrmBatchModiData::btnModiFjClick);
    connect(ui_->btnModiSELFOwn, &QPushButton::clicked, this, &TfrmBatchModiData::btnModiSELFOwnClick);
    connect(ui_->btnModiFWXZ, &QPushButton::clicked, this, &TfrmBatchModiData::btnModiFWXZClick);
    connect(ui_->bsChooseAll, &QPushButton::clicked, this, &TfrmBatchModiData::bsChooseAllClick);
    connect(ui_->btnCancelAll, &QPushButton::clicked, this, &TfrmBatchModiData::btnCancelAllClick);
    connect(ui_->btnClose, &QPushButton::clicked, this, &TfrmBatchModiData::btnCloseClick);
}

TfrmBatchModiData::~TfrmBatchModiData() = default;

const Ui::TfrmBatchModiData& TfrmBatchModiData::ui() const {
    return *ui_;
}

// Keeps UnitList sorted by floor, highest first, then by FH in the byte order of its GBK form.
// With 301 and 303 on floor 3, a new 302 goes between them. The comparison is textual, so 1001
// comes before 201, and a unit with an equal number is placed before the one already there.
void TfrmBatchModiData::Add(TCQJY_FWFHB* unit) {
    const qint64 floor = unit->AsInteger(QStringLiteral("ZRC"));
    const QByteArray number = Gbk::encodeLossy(unit->AsString(QStringLiteral("FH")));
    qsizetype at = 0;
    for (; at < UnitList.size(); ++at) {
        const TCQJY_FWFHB* other = UnitList.at(at);
        const qint64 otherFloor = other->AsInteger(QStringLiteral("ZRC"));
        if (otherFloor < floor ||
            (otherFloor == floor && Gbk::encodeLossy(other->AsString(QStringLiteral("FH"))) >= number))
            break;
    }
    UnitList.insert(at, unit);
}

// Add draws nothing itself, so units have to be added before the form is shown to appear in the
// grid.
void TfrmBatchModiData::FormShow() {
    TfrmBasic::FormShow();
    InitFormData();
}

void TfrmBatchModiData::InitFormData() {
    // Runs parallel to UnitList: the index the writer receives from Draw is used to look up the
    // unit there.
    QVector<int> floors;
    floors.reserve(UnitList.size());
    for (const TCQJY_FWFHB* unit : std::as_const(UnitList))
        floors.push_back(static_cast<int>(unit->AsInteger(QStringLiteral("ZRC"))));
    layout_->Draw(floors);
    // Every flag was cleared, so the count starts again too.
    SelectedNum = 0;
    showSelectedNum();
}

void TfrmBatchModiData::DOromanceData(int col, int row, TCQJY_FWFHB* unit) {
    TExtStringGrid& g = *ui_->sgHouse;
    g.SetColors(col, row, TExtStringGrid::VclColor(unit->Selected ? 0x800080 : 0xC0C0C0));
    g.SetFontColors(col, row, TExtStringGrid::VclColor(unit->Selected ? 0xFFFFFF : 0x000000));
    g.SetAlignments(col, row, Qt::AlignHCenter);
    g.SetVAlignments(col, row, Qt::AlignVCenter);
    g.SetCells(col, row,
               QStringLiteral("房号:") + unit->AsString(QStringLiteral("FH_WHOLE")) + kLineBreak +
                   QStringLiteral("房价:") + Texts::number(unit->AsFloat(QStringLiteral("SELL_AVG_PRICE"))) +
                   QStringLiteral("元") + kLineBreak + QStringLiteral("限制条件:") +
                   restrictionText(unit->AsInteger(QStringLiteral("SELF_OWN_FLAG"))) + kLineBreak +
                   QStringLiteral("房屋性质:") + unit->AsString(QStringLiteral("FWXZ")));
}

// With toggle set, value is ignored and the flag is flipped. The count moves by one even if the
// flag already had the requested value, so it is exact only for toggling; chooseAll replaces it
// afterwards.
void TfrmBatchModiData::DoChoose(int col, int row, bool value, bool toggle) {
    TCQJY_FWFHB* unit = ui_->sgHouse->ObjectPtr<TCQJY_FWFHB>(col, row);
    if (!unit)
        return;
    unit->Selected = toggle ? !unit->Selected : value;
    SelectedNum += unit->Selected ? 1 : -1;
    DOromanceData(col, row, unit);
}

void TfrmBatchModiData::showSelectedNum() {
    ui_->lblSelectedNum->setText(QStringLiteral("选中") + QString::number(SelectedNum) +
                                 QStringLiteral("个分户"));
}

void TfrmBatchModiData::sgHouseMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    if (button != Qt::LeftButton)
        return;
    // Both start at -1, so a click for which no cell is filled in changes nothing.
    int col = -1;
    int row = -1;
    ui_->sgHouse->MouseToCell(x, y, col, row);
    if (col >= 0 && row >= 0) {
        DoChoose(col, row, false, true);
        showSelectedNum();
    }
}

void TfrmBatchModiData::chooseAll(bool value) {
    TExtStringGrid& g = *ui_->sgHouse;
    g.LockPaint();
    for (int row = 0; row < g.RowCount(); ++row) {
        for (int col = 0; col < g.ColCount(); ++col)
            DoChoose(col, row, value, false);
    }
    // Overrides the counting done in DoChoose. With 5 units of which 2 were selected, choosing all
    // would count up to 7; the right number is 5.
    SelectedNum = value ? static_cast<int>(UnitList.size()) : 0;
    showSelectedNum();
    g.UnlockPaint();
}

void TfrmBatchModiData::bsChooseAllClick() {
    chooseAll(true);
}

void TfrmBatchModiData::btnCancelAllClick() {
    chooseAll(false);
}

void TfrmBatchModiData::btnCloseClick() {
    SetModalResult(mrCancel);
}

void TfrmBatchModiData::btnModiFjClick() {
    changeSelected(Change::Price);
}

void TfrmBatchModiData::btnModiSELFOwnClick() {
    changeSelected(Change::Restriction);
}

void TfrmBatchModiData::btnModiFWXZClick() {
    changeSelected(Change::Nature);
}

// Asks for one value and writes it to every selected unit. The units are touched only after the
// prompt has brought a valid value, so cancelling leaves them as they were. The selection
// survives, so another property can be changed for the same units right away.
void TfrmBatchModiData::changeSelected(Change change) {
    if (SelectedNum <= 0) {
        showDlg(QStringLiteral("修改提示"), QStringLiteral("请至少选择一个分户！"), QString(),
                QStringLiteral("提示"), SkinData);
        return;
    }
    const ChangeText& text = changeText(static_cast<int>(change));
    const auto scope = CreateForm(frmInputData, this);
    TfrmInputData& prompt = *frmInputData;
    prompt.SkinData = SkinData;
    const auto& p = prompt.ui();
    if (change == Change::Price) {
        p.selectcombodata->hide();
    } else {
        p.selectcombodata->SetIniFileName(QStringLiteral("Sys\\options.ini"));
        p.selectcombodata->SetInisection(text.section);
        p.selectcombodata->Setreadsection(true);
        p.selectcombodata->setCurrentIndex(0);
        p.lblShow->setText(text.section);
    }

    // The prompt is offered again, with what was typed, until it brings a value or is cancelled.
    QVariant value;
    while (!value.isValid()) {
        if (prompt.ShowModal() != mrOk)
            return;
        bool ok = false;
        if (change == Change::Price) {
            const double price = Texts::toNumber(p.editData->text(), &ok);
            if (ok)
                value = price;
        } else if (const int index = p.selectcombodata->currentIndex(); index >= 0) {
            // An empty option list chooses nothing: no code -1 and no empty nature are stored.
            value = change == Change::Restriction ? QVariant(restrictionCode(index))
                                                  : QVariant(p.selectcombodata->Text());
        }
        if (!value.isValid())
            showDlg(text.errorTitle, text.errorText, QString(), QStringLiteral("提示"), SkinData);
    }

    TExtStringGrid& g = *ui_->sgHouse;
    int count = 0;
    g.LockPaint();
    for (int row = 0; row < g.RowCount(); ++row) {
        for (int col = 0; col < g.ColCount(); ++col) {
            TCQJY_FWFHB* unit = g.ObjectPtr<TCQJY_FWFHB>(col, row);
            if (!unit || !unit->Selected)
                continue;
            unit->Set(text.property, value);
            // A new record stays new, because it has no stored row yet that could be updated.
            if (unit->RecordState() != TBasicDTO::stNew)
                unit->SetRecordState(TBasicDTO::stChanged);
            // A property that was null before is taken off the null list, or it would still be
            // marked as null despite its new value. Names are compared without regard to case.
            unit->GetNullList().removeIf(
                [&](const QString& name) { return name.compare(text.property, Qt::CaseInsensitive) == 0; });
            // Redrawn at once, as the cell text contains all three properties that can be changed
            // here.
            DOromanceData(col, row, unit);
            ++count;
        }
    }
    g.UnlockPaint();
    IsModified = true;
    // Uses the number of units actually written; three price changes read 共对3个分户进行了单价的修改。
    ui_->lblWarn->setText(QStringLiteral("共对") + QString::number(count) + text.closingText);
}
