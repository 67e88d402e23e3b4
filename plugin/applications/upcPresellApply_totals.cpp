/*
 * Adds up the units of the permit's buildings into one overall area and count plus an area and a
 * count per usage group, and stores the results on the permit. When the wizard form exists, the
 * same figures are shown in the edits of its last page. The sums start from zero on each run, so a
 * recalculation replaces the earlier figures instead of adding to them. The rest derives the end
 * of the validity period from its start, and fills, wires and checks the write-off dialog from the
 * case record in bwa_.
 */
#include "Form_PermitRegisterDev.h"
#include "config/ProgramFolder.h"
#include "config/TIniFile.h"
#include "config/TpcPhrase.h"
#include "controls/TbsSkinDateEdit.h"
#include "dialogs/Form_caselogout.h"
#include "upcPresellApply.h"
#include "util/Texts.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <array>

// The permit totals by usage, the validity and the case write-off form.

namespace {

// Ties a usage group to the two permit properties that receive its sums. The edits on the form are
// found by the same property names.
struct Category {
    const char* usage; // the value in [房屋用途]; null: everything else
    const char* area;
    const char* count;
};

// The row without a usage has to stay last, because categoryOf() falls back to back(). The
// position of a row is also its index in the sums of UpdateXKZArea().
constexpr std::array<Category, 6> kCategories = {{
    {"住宅", "ZZJZMJ", "ZZTS"},
    {"办公楼", "WORKAREA", "WORKHOUSECOUNT"},
    {"商业", "SYYFJZMJ", "SYYFTS"},
    {"车库", "CKMJ", "CKCOUNT"},
    {"杂物", "ZWJMJ", "ZWJCOUNT"},
    {nullptr, "OTHERAREA", "OTHERHOUSECOUNT"},
}};

// Returns a reference into kCategories, never to a copy, since the caller turns its address into
// an index. The match is exact; an empty or unlisted usage gets the last row.
const Category& categoryOf(const QString& usage) {
    for (const Category& c : kCategories) {
        if (c.usage && usage == QString::fromUtf8(c.usage))
            return c;
    }
    return kCategories.back();
}

} // namespace

// A unit goes into the overall sum and into exactly one group, so the group counts add up to
// TOTALHOUSECOUNT. Example: a unit of 80 that maps to 住宅 and one of 20 with no usage give
// TOTALAREA 100, ZZJZMJ 80 and OTHERAREA 20, with counts 2, 1 and 1.
void TpcPresellApply::UpdateXKZArea() {
    // Read on every call: the usage table may change while the wizard is open.
    const TIniFile ini(ProgramFolder::resolve(QStringLiteral("sys\\options.ini")));
    const QString section = QStringLiteral("房屋用途");
    double totalArea = 0;
    int totalCount = 0;
    std::array<double, kCategories.size()> areas{};
    std::array<int, kCategories.size()> counts{};
    for (const TCQJY_SPF* building : permit_->GetCQJY_SPFList().All()) {
        for (const TCQJY_FWFHB* unit : building->GetCQJY_FWFHBList().Live()) {
            const double area = unit->AsFloat(QStringLiteral("JZMJ_FWFHB"));
            totalArea += area;
            ++totalCount;
            const QString usage = unit->AsString(QStringLiteral("FWYT_FWFHB"));
            const QString category = usage.isEmpty() ? QString() : ini.ReadString(section, usage);
            // Distance from the start of the table, so 车库 gives 3.
            const auto i = static_cast<size_t>(&categoryOf(category) - kCategories.data());
            areas[i] += area;
            ++counts[i];
        }
    }

    const Ui::TfrmpermitregisterDev* u = frmpermitregisterDev ? &frmpermitregisterDev->ui() : nullptr;
    // The permit gets the raw value, the form the formatted text. The edit is named after the
    // property plus W, as in TOTALAREAW; a property without such an edit is just stored.
    auto put = [&](const QString& name, const QVariant& value, const QString& text) {
        permit_->Set(name, value);
        if (!u)
            return;
        if (auto* edit = u->PageLast->findChild<QLineEdit*>(name + QLatin1Char('W')))
            edit->setText(text);
    };
    put(QStringLiteral("TOTALAREA"), totalArea, Texts::number(totalArea));
    put(QStringLiteral("TOTALHOUSECOUNT"), totalCount, QString::number(totalCount));
    for (size_t i = 0; i < kCategories.size(); ++i) {
        put(QString::fromUtf8(kCategories[i].area), areas[i], Texts::number(areas[i]));
        put(QString::fromUtf8(kCategories[i].count), counts[i], QString::number(counts[i]));
    }
}

// With the box unchecked the stored totals stay as they are.
void TpcPresellApply::AutoUpdateArea() {
    if (frmpermitregisterDev && frmpermitregisterDev->ui().bcrCollect->isChecked())
        UpdateXKZArea();
}

void TpcPresellApply::DoOnYXQChange() {
    if (!frmpermitregisterDev)
        return;
    const Ui::TfrmpermitregisterDev& u = frmpermitregisterDev->ui();
    // An incomplete or invalid start date leaves the end date untouched.
    if (!u.YXQ_BW->IsValidDate())
        return;
    // 29 February runs to 28 February of the next year.
    u.YXQ_EW->SetDate(u.YXQ_BW->Date().addYears(1));
}

// --- case write-off: wired here, but no entry of the program opens the form

void TpcPresellApply::InitWriteOffForm() {
    if (!frmcaselogout)
        return;
    const Ui::Tfrmcaselogout& u = frmcaselogout->ui();
    u.lbStatus->setText(QStringLiteral("处理中"));
    u.BWASNW->setText(bwa_->AsString(QStringLiteral("BWASN")));
    u.AJLXW->setText(bwa_->AsString(QStringLiteral("AJLX")));
    u.ZX_DATEW->SetDate(QDate::currentDate());
    // The account name stands in when the employee record has no name.
    const QString employee = SysUser()->GetEmployee()->Name;
    u.ZXRW->setText(employee.isEmpty() ? SysUser()->Name : employee);
}

void TpcPresellApply::ActiveWriteOffControls() {
    if (!frmcaselogout)
        return;
    const Ui::Tfrmcaselogout& u = frmcaselogout->ui();
    // Call this once per dialog instance: a second call would connect the buttons again, and one
    // click would then run its slot twice.
    connect(u.btnConfirm, &QPushButton::clicked, this, &TpcPresellApply::DoWriteOff);
    connect(u.btnCancel, &QPushButton::clicked, this, &TpcPresellApply::DoCancelWriteOff);
    connect(u.btnPhrase, &QPushButton::clicked, this, &TpcPresellApply::DoSelectPhrase);
}

void TpcPresellApply::DoWriteOff() {}

void TpcPresellApply::DoCancelWriteOff() {
    if (frmcaselogout)
        frmcaselogout->SetModalResult(TfrmBasic::mrCancel);
}

void TpcPresellApply::DoSelectPhrase() {
    if (!frmcaselogout)
        return;
    TpcPhrase phrase;
    phrase.UserManagerService = UserManagerService;
    phrase.DataService = DataService;
    phrase.SkinData = SkinData;
    // The phrase page is chosen by case type, the AJLX text followed by 备注用语.
    const QString chosen =
        phrase.ShowSelectPage(bwa_->AsString(QStringLiteral("AJLX")) + QStringLiteral("备注用语"));
    QPlainTextEdit* remark = frmcaselogout->ui().BZW;
    // Appended to what is already there, so typed text survives and several phrases can be picked
    // in turn.
    remark->setPlainText(remark->toPlainText() + chosen);
}

// A remark of nothing but blanks counts as empty. True needs both an open dialog and a remark.
bool TpcPresellApply::CheckForWriteOff() {
    if (!frmcaselogout)
        return false;
    if (frmcaselogout->ui().BZW->toPlainText().trimmed().isEmpty()) {
        showDlg(QStringLiteral("预售许可证资料注销提示"), QStringLiteral("备注不能为空！"), QString(),
                QStringLiteral("提示"));
        return false;
    }
    return true;
}

void TpcPresellApply::ShowWriteOffForm() {}
