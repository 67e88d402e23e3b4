/*
 * Fills the first page of a transfer application from the records already loaded for it, then from
 * one row of CQDJ_SPFQQ read by SQL. Texts go through one lambda that looks the control up by
 * name, so a later write to the same control replaces an earlier one and the order of the blocks
 * matters. Buyers after the first become records in the buyer list of FCJY, and RefreshGMR then
 * puts that list under expGMR. A failed or empty query leaves the page as filled so far.
 */
#include "Form_TradeApply.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/RecordBinding.h"
#include "forms/UserInteraction.h"
#include "upcTradeApply.h"
#include "util/SqlText.h"

#include <QComboBox>

namespace {

const QString kBuyerDelimiter = QStringLiteral("、");

// A column counts as null in two cases: it was never assigned, or it stands in the record's null
// list, where the case of the name does not matter.
bool isNull(const TBasicDTO& record, const QString& name) {
    return !record.IsAssigned(name) || record.GetNullList().contains(name, Qt::CaseInsensitive);
}

// A number as the pages show it: empty when the column was NULL.
QString numberText(const TBasicDTO& record, const QString& name) {
    // Up to 15 significant digits without trailing zeros: 88.50 shows as 88.5. A stored 0 shows as
    // 0, so it stays distinct from NULL.
    return isNull(record, name) ? QString() : QString::number(record.AsFloat(name), 'g', 15);
}

QString integerText(const TBasicDTO& record, const QString& name) {
    return isNull(record, name) ? QString() : QString::number(record.AsInteger(name));
}

} // namespace

// Empty pieces are kept so that positions survive: "甲、、丙" gives three pieces, and the third name
// still pairs with the third number.
QStringList TpcTradeApply::Split(const QString& text, const QString& delimiter) {
    return text.split(delimiter, Qt::KeepEmptyParts);
}

// Hands the live buyers to expGMR first, so that GotoObject gets a buyer from the list just set.
// The first equal name wins; with an empty LocateName or no match nothing is selected here.
void TpcTradeApply::RefreshGMR() {
    GMRView = FCJY->getJYGMRLst().Live();
    expGMR.SetSubjects(GMRView);
    for (TCQJY_FCJY_GMR* buyer : GMRView) {
        if (!LocateName.isEmpty() && buyer->AsString(QStringLiteral("MC_GMR")) == LocateName) {
            expGMR.GotoObject(buyer);
            break;
        }
    }
}

void TpcTradeApply::FillFirstForm() {
    if (!frmTradeApply)
        return;
    const QWidget* form = frmTradeApply;
    // A name without a control on the page is skipped silently, so a misspelt control name shows
    // up only as a field left unfilled.
    const auto put = [form](const QString& control, const QString& text) {
        if (QWidget* box = RecordBinding::findControl(form, control))
            RecordBinding::setControlText(box, text);
    };
    // The empty records are named locals because R, V and C may refer to them until the end of the
    // method. The casts give both branches the base type, so the reference binds to the record
    // itself and copies nothing.
    const TCQJY_FWFHB empty;
    const TBasicDTO& R = FWFHB ? static_cast<const TBasicDTO&>(*FWFHB) : empty;
    const TCQJY_ALLSPFFHDATA noUnit;
    const TBasicDTO& V = UnitData ? static_cast<const TBasicDTO&>(*UnitData) : noUnit;
    const TCQJY_HTBA noContract;
    const TBasicDTO& C = HTBA ? static_cast<const TBasicDTO&>(*HTBA) : noContract;
    const auto text = [](const TBasicDTO& record, const char* name) {
        return record.AsString(QString::fromLatin1(name));
    };

    if (TradeType == QStringLiteral("一手转移")) {
        // A price of 500000 over an inner area of 80 gives 6250.00. A price text that is no number
        // converts to 0 and shows as 0.00.
        const double inner = R.AsFloat(QStringLiteral("TNMJ_FWFHB"));
        // Without an inner area there is no price per square metre; an earlier unit's must not stay.
        put(QStringLiteral("JY_FWSJW"),
            inner != 0 ? QString::number(text(R, "FJ_FWFHB").toDouble() / inner, 'f', 2) : QString());
        put(QStringLiteral("FW_FWZLW"), text(R, "FWZL_FWFHB"));
        put(QStringLiteral("FW_HXJGW"), text(R, "FWHXJG"));
        put(QStringLiteral("FW_DZW"), text(R, "DZ_FWFHB"));
        put(QStringLiteral("FW_NZW"), text(R, "NZ_FWFHB"));
        put(QStringLiteral("FW_XZW"), text(R, "XZ_FWFHB"));
        put(QStringLiteral("FW_BZW"), text(R, "BEIZHI_FWFHB"));
        put(QStringLiteral("FW_DQW"), text(R, "DQ_FWFHB"));
        put(QStringLiteral("FW_NQW"), text(R, "NQ_FWFHB"));
        put(QStringLiteral("FW_XQW"), text(R, "XQ_FWFHB"));
        put(QStringLiteral("FW_BQW"), text(R, "BQ_FWFHB"));
        put(QStringLiteral("FW_JJMJW"), numberText(R, QStringLiteral("JJMJ_FWFHB")));
        put(QStringLiteral("FW_JZMJW"), numberText(R, QStringLiteral("JZMJ_FWFHB")));
        put(QStringLiteral("FW_ZZMJW"), numberText(R, QStringLiteral("ZZMJ_FWFHB")));
        put(QStringLiteral("FW_TNMJW"), numberText(R, QStringLiteral("TNMJ_FWFHB")));
        put(QStringLiteral("FW_FTMJW"), numberText(R, QStringLiteral("FTMJ_FWFHB")));
        put(QStringLiteral("FW_ZYDMJW"), numberText(V, QStringLiteral("ZYDMJ_FWFHB")));
        put(QStringLiteral("FW_GYDMJW"), numberText(V, QStringLiteral("GYDMJ_FWFHB")));
        put(QStringLiteral("ZCSW"), integerText(V, QStringLiteral("SPFCS")));
        put(QStringLiteral("FW_CSW"), integerText(R, QStringLiteral("ZRC")));
        put(QStringLiteral("JY_FWHMW"), text(R, "FH"));
        put(QStringLiteral("FW_FWLXW"), text(R, "FWXZ"));
        put(QStringLiteral("HOUSEUSEW"), text(R, "FWYT_FWFHB"));
        put(QStringLiteral("FW_DHW"), text(V, "SPFDH"));
        // A structure the list knows is chosen from it; another one is shown as it is.
        put(QStringLiteral("FW_JZJGW"), text(V, "JZJG"));
        put(QStringLiteral("TDQK_TDYTW"), text(V, "TDYT"));
        put(QStringLiteral("TDQK_SYQX1W"), text(V, "TDSYNX1"));
        put(QStringLiteral("TDQK_SYQX2W"), text(V, "TDSYNX2"));
    }

    // The contract names its buyers joined by "、", their ID numbers likewise, by position.
    const QString names = text(C, "MC_BUY");
    const QString numbers = text(C, "ZJHM_HTBA");
    if (names.contains(kBuyerDelimiter)) {
        // With "甲、乙、丙", 甲 goes to the page while 乙 and 丙 become buyer records, each with the
        // number at its own position. value() gives an empty string where there are fewer numbers
        // than names.
        const QStringList namePieces = Split(names, kBuyerDelimiter);
        const QStringList numberPieces = Split(numbers, kBuyerDelimiter);
        put(QStringLiteral("SQR_BUY_MCW"), namePieces.value(0));
        put(QStringLiteral("SQR_BUY_SFZHMW"), numberPieces.value(0));
        for (int i = 1; i < namePieces.size(); ++i) {
            // A stray "、" names nobody: no nameless buyer (and later owner) comes of it.
            if (namePieces.at(i).trimmed().isEmpty())
                continue;
            TCQJY_FCJY_GMR* buyer = FCJY->getJYGMRLst().Add();
            buyer->SetRecordState(TBasicDTO::stNew);
            SetDTOValue(*buyer, QStringLiteral("MC_GMR"), namePieces.at(i));
            SetDTOValue(*buyer, QStringLiteral("SFZHM_GMR"), numberPieces.value(i));
        }
        // Runs once after the loop, so that the view and expGMR include the buyers just added.
        RefreshGMR();
    } else {
        put(QStringLiteral("SQR_BUY_MCW"), names);
        put(QStringLiteral("SQR_BUY_SFZHMW"), numbers);
    }
    // The contract register keeps no seller: the developer of the unit sells.
    put(QStringLiteral("SQR_SELL_MCW"), text(V, "KFSNAME"));
    put(QStringLiteral("SQR_BUY_ZYFEW"), text(R, "ZYFE_FWFHB"));
    put(QStringLiteral("JY_HTBHW"), text(C, "HTBH_HTBA"));
    put(QStringLiteral("FW_FWLXW"), text(C, "FWLX_HTBA"));
    put(QStringLiteral("JY_JYZJW"), isNull(C, QStringLiteral("FJ_HTBA")) ? QString() : text(C, "FJ_HTBA"));

    TClientDataSet registration;
    const QString sql =
        QStringLiteral("select * from CQDJ_SPFQQ where id in (select parentid from CQDJ_SPFQQ_FWFHB "
                       "where childid=%1)")
            .arg(SqlText::quote(QString::number(R.AsInteger(QStringLiteral("CQJY_FWFHSN")))));
    // No service and a failed query end alike, with one message; the texts already put on the page
    // stay.
    if (!DataService || !DataService->GetQueryBySQL(registration, sql)) {
        userInteraction().MessageBox(QStringLiteral("查询失败：") +
                                         (DataService ? DataService->lastError() : QString()),
                                     QStringLiteral("查询提示"), UserInteraction::Icon::Error);
        return;
    }
    if (registration.IsEmpty())
        return;
    registration.First();
    const auto field = [&registration](const char* name) {
        return registration.FieldByName(QString::fromLatin1(name)).AsString();
    };
    // The eight texts are replaced together, and only when both DZ_FWFHB and DQ_FWFHB are empty.
    // One of the two being filled is enough to keep what the page already shows.
    if (text(R, "DZ_FWFHB").isEmpty() && text(R, "DQ_FWFHB").isEmpty()) {
        put(QStringLiteral("FW_DZW"), field("DZ"));
        put(QStringLiteral("FW_XZW"), field("xZ"));
        put(QStringLiteral("FW_NZW"), field("nZ"));
        put(QStringLiteral("FW_BZW"), field("bZ"));
        put(QStringLiteral("FW_DQW"), field("DQ_SPFQQ"));
        put(QStringLiteral("FW_XQW"), field("xQ_SPFQQ"));
        put(QStringLiteral("FW_NQW"), field("nQ_SPFQQ"));
        put(QStringLiteral("FW_BQW"), field("bQ_SPFQQ"));
    }
    // A unit area of 0 counts as missing, and the registration's figure then replaces whatever the
    // control showed.
    if (R.AsFloat(QStringLiteral("ZZMJ_FWFHB")) == 0) {
        const QString area = field("ZZMJ_SPFQQ");
        put(QStringLiteral("FW_ZZMJW"), area);
    }
}
