/*
 * Takes the wizard's buyer list and entered values through to the database. The buyer handlers
 * edit the buyers held by FCJY in memory and mark each record's state, and no statement runs until
 * Finish. doFirstSubmit then has doFillFWCQ check the boxes, copy them into the property right and
 * rebuild its owners, and passes both records to CommitFirstTrans. That method turns the record
 * states into inserts, updates and deletes inside one transaction, so the filling must come before
 * the commit. CommitRequest stands apart and opens the material form for an application that
 * already has a key.
 */
#include "Form_GMRApply.h"
#include "Form_TradeApply.h"
#include "config/ProgramFolder.h"
#include "controls/TVqSkinCombobox.h"
#include "data/ServerTransaction.h"
#include "data/TdmBasicService.h"
#include "forms/Failure.h"
#include "forms/HostContext.h"
#include "forms/RecordBinding.h"
#include "forms/UserInteraction.h"
#include "materials/Form_CommitBwcl.h"
#include "upcTradeApply.h"
#include "util/SqlText.h"
#include "util/Texts.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kSaveTitle = QStringLiteral("房屋所有权转移登记（商品房买卖）申请提示");

void tell(const QString& title, const QString& text) {
    showDlg(title, text, QString(), QStringLiteral("提示"));
}

// How a box of pages 2 to 4 goes into the property right.
enum class Box {
    Text,       // its text as it stands
    Number,     // a number; an empty box leaves the field as it was
    NumberNull, // a number; an empty box stores NULL
    DateNull,   // a date; an empty box stores NULL
};

// Pairs a box with the rule for reading it. doFillFWCQ walks the whole table, so a further box
// needs only one more row here, provided its name fits rightField.
struct RightBox {
    const char* control;
    Box kind;
};

// The property-right field of a box is the box's name without its "W", except for the floor.
const RightBox kRightBoxes[] = {
    {"FW_FWZLW", Box::Text},     {"FW_JZJGW", Box::Text},        {"ZCSW", Box::NumberNull},
    {"FW_CSW", Box::Number},     {"SQR_BUY_AREAW", Box::Text},   {"JY_FWHMW", Box::Text},
    {"FW_DHW", Box::Text},       {"QSLYW", Box::Text},           {"FWSYQXZW", Box::Text},
    {"FW_JCNYW", Box::Text},     {"FW_FWLXW", Box::Text},        {"FW_DZW", Box::Text},
    {"FW_NZW", Box::Text},       {"FW_XZW", Box::Text},          {"FW_BZW", Box::Text},
    {"FW_DQW", Box::Text},       {"FW_NQW", Box::Text},          {"FW_XQW", Box::Text},
    {"FW_BQW", Box::Text},       {"FW_JJMJW", Box::Number},      {"FW_JZMJW", Box::Number},
    {"FW_ZZMJW", Box::Number},   {"FW_TNMJW", Box::Number},      {"FW_ZYDMJW", Box::Number},
    {"FW_GYDMJW", Box::Number},  {"FTZMJW", Box::NumberNull},    {"FZZMJW", Box::NumberNull},
    {"HOUSEUSEW", Box::Text},    {"CH_DATEW", Box::DateNull},    {"TDQK_DHW", Box::Text},
    {"TDQK_THW", Box::Text},     {"TDQK_TDQSLYW", Box::Text},    {"TDQK_TDQSXZW", Box::Text},
    {"TDQK_TDDJW", Box::Text},   {"TDQK_TDYTW", Box::Text},      {"TDQK_SYQX1W", Box::Text},
    {"TDQK_SYQX2W", Box::Text},  {"TDQK_TDSYQMJW", Box::Number}, {"TDQK_TDSYQLXW", Box::Text},
    {"TDQK_TDSYZHW", Box::Text}, {"TDQK_TZJGW", Box::Text},      {"TDSYNXW", Box::Text},
    {"JY_FJW", Box::Text},
};

// For example, "FW_JZMJW" gives "FW_JZMJ" and "ZCSW" gives "ZCS", while "FW_CSW" gives "CS". The
// last character is cut without a look at what it is, so each name in the table has to end in the
// suffix.
QString rightField(const QString& control) {
    if (control == QLatin1String("FW_CSW"))
        return QStringLiteral("CS");
    return control.left(control.size() - 1);
}

// The caption beside a box, for a message that names it.
QString caption(const QWidget* form, const QString& control) {
    const auto* label = form->findChild<QLabel*>(QStringLiteral("lbl_") + control);
    QString text = label ? label->text().trimmed() : control;
    // Strips trailing colons, both the ASCII one and the full-width U+FF1A, so that the message
    // text can follow the caption directly. Without a label the control's own name is used.
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QChar(0xFF1A)))
        text.chop(1);
    return text;
}

// A key of a record as a whole number; keys only ever come from sequences or loaded rows, and
// written this way they cannot carry anything but digits and a sign.
QString keyOf(const TBasicDTO& record, const QString& name) {
    return QString::number(record.AsInteger(name));
}

// A drawn key as a whole number, for the statements that write it without quotes.
QString wholeNumber(const QString& key) {
    // A key such as "-1234" comes back unchanged. Text that is not a whole 64-bit number, for
    // instance a lone "-" when no digits were drawn, throws instead of reaching the SQL text.
    bool ok = false;
    const qint64 value = key.toLongLong(&ok);
    if (!ok)
        throw EFail(QStringLiteral("fail!"));
    return QString::number(value);
}

} // namespace

// --- the buyer list

void TpcTradeApply::doAddGMR() {
    // In view-only mode the buyer buttons and Finish do nothing, and the same guard covers the
    // case that the wizard form does not exist.
    if (!frmTradeApply || ViewOnly)
        return;
    // The returned object is kept in a local so that it lives until ShowModal has returned.
    const auto scope = CreateForm(frmGMRApply, frmTradeApply);
    frmGMRApply->SkinData = SkinData;
    // A null CurGMR is what makes doSubmitGMR create a new buyer instead of writing into an
    // existing one.
    CurGMR = nullptr;
    InitGMRPage(true);
    frmGMRApply->ShowModal();
}

void TpcTradeApply::doModifyGMR() {
    if (!frmTradeApply || ViewOnly)
        return;
    // The cast gives null both when the grid has no current row and when the current object is of
    // another type, so one test covers both.
    auto* current = dynamic_cast<TCQJY_FCJY_GMR*>(expGMR.CurrentObject());
    if (!current) {
        tell(QStringLiteral("修改错误"), QStringLiteral("当前没有修改项！"));
        return;
    }
    const auto scope = CreateForm(frmGMRApply, frmTradeApply);
    frmGMRApply->SkinData = SkinData;
    CurGMR = current;
    // Remembers the buyer by name before the dialog opens. doSubmitGMR replaces it with the edited
    // name if the user confirms.
    LocateName = current->AsString(QStringLiteral("MC_GMR"));
    InitGMRPage(false);
    frmGMRApply->ShowModal();
}

// Prepares a freshly created buyer dialog: lists first, then the buttons, then the values of the
// buyer being edited. Call it once per dialog, since a second call would connect the buttons again
// and one click would submit twice.
void TpcTradeApply::InitGMRPage(bool isNew) {
    const Ui::TfrmGMRApply& ui = frmGMRApply->ui();
    const QString options = ProgramFolder::resolve(QStringLiteral("sys\\options.ini"));
    const QPair<TVqSkinCombobox*, QString> lists[] = {{ui.GJ_GMRW, QStringLiteral("籍贯")},
                                                      {ui.ZYFE_GMRW, QStringLiteral("占有份额")}};
    for (const auto& [list, section] : lists) {
        list->SetIniFileName(options);
        list->SetInisection(section);
        list->Setreadsection(true);
        list->ReloadItems();
        // Preselects the first entry for a new buyer. This has to come before FillForm below, or
        // it would replace the edited buyer's own choice.
        list->setCurrentIndex(0);
    }
    // The dialog is the context object of both connections, so Qt drops them when it is destroyed
    // and the lambdas cannot fire for a dialog that is gone.
    connect(ui.btn_AddGMR, &QPushButton::clicked, frmGMRApply, [this] { doSubmitGMR(); });
    connect(ui.btn_CancleGMR, &QPushButton::clicked, frmGMRApply, [this] { doCancleGMR(); });
    if (!isNew && CurGMR)
        FillForm(frmGMRApply, *CurGMR);
}

// Stores the dialog's values in the buyer being edited, or in a new one when CurGMR is null. If
// FillDTOByPage refuses the input, the dialog stays open and the buyer list is not refreshed.
void TpcTradeApply::doSubmitGMR() {
    if (CurGMR) {
        if (!FillDTOByPage(frmGMRApply, *CurGMR))
            return;
        // A buyer added in this session stays stNew after an edit, because it has no database row
        // yet. Marked as changed, it would make CommitFirstTrans issue an update where an insert
        // is needed.
        if (CurGMR->RecordState() != TBasicDTO::stNew)
            CurGMR->SetRecordState(TBasicDTO::stChanged);
        LocateName = CurGMR->AsString(QStringLiteral("MC_GMR"));
    } else {
        // The new buyer is held by a local pointer until its values are accepted, so a refused
        // entry is destroyed on return and never joins the list. After the move the list holds it.
        auto buyer = std::make_unique<TCQJY_FCJY_GMR>();
        if (!FillDTOByPage(frmGMRApply, *buyer))
            return;
        buyer->SetRecordState(TBasicDTO::stNew);
        FCJY->getJYGMRLst().Add(std::move(buyer));
        LocateName.clear();
    }
    CurGMR = nullptr;
    frmGMRApply->SetModalResult(TfrmBasic::mrOk);
    RefreshGMR();
}

void TpcTradeApply::doCancleGMR() {
    frmGMRApply->SetModalResult(TfrmBasic::mrCancel);
}

void TpcTradeApply::doDelGMR() {
    if (!frmTradeApply || ViewOnly)
        return;
    auto* current = dynamic_cast<TCQJY_FCJY_GMR*>(expGMR.CurrentObject());
    TCQJY_FCJY_GMRList& buyers = FCJY->getJYGMRLst();
    // The position is needed twice: -1 means there is nothing to delete, and otherwise the search
    // for the preceding buyer starts from it.
    const int at = current ? buyers.IndexOf(current) : -1;
    if (at < 0) {
        tell(QStringLiteral("删除错误！"), QStringLiteral("当前没有删除项！"));
        return;
    }
    const QString name = current->AsString(QStringLiteral("MC_GMR"));
    if (!showDlg(QStringLiteral("删除提示"), QStringLiteral("你确定要将") + name + QStringLiteral("删除吗？"),
                 QString(), QStringLiteral("选择"), SkinData))
        return;
    // The grid then stands on the buyer shown before it; one deleted earlier is no longer shown.
    for (int i = at - 1; i >= 0; --i) {
        // With buyers A, B and C, where B is already marked deleted, deleting C passes over B and
        // selects A.
        if (buyers[i]->IsLive()) {
            LocateName = buyers[i]->AsString(QStringLiteral("MC_GMR"));
            break;
        }
    }
    // Cleared before the removal so that no pointer to a removed buyer is left behind.
    CurGMR = nullptr;
    // A buyer that was never saved can simply leave the list. A saved one must stay in it, marked
    // stDeleted, because CommitFirstTrans takes from that record the key of the rows to delete.
    if (current->RecordState() == TBasicDTO::stNew)
        buyers.Remove(current);
    else
        current->SetRecordState(TBasicDTO::stDeleted);
    RefreshGMR();
}

// --- Finish

void TpcTradeApply::doFirstSubmit() {
    if (!frmTradeApply || ViewOnly)
        return;
    // UnitData is null once the unit was removed from the wizard, and its key is read further
    // down, so Finish stops here.
    if (!UnitData) {
        tell(QStringLiteral("错误"), QStringLiteral("当前业务必须得有一条查档数据！"));
        return;
    }
    // The steps run from left to right and the first one that fails ends Finish with the wizard
    // still open. doFillFWCQ comes last because it copies FCJY into the property right.
    if (!DoChangePrice() || !doFillJY() || !doFillFWCQ())
        return;
    // A new application has no key at this point, as CommitFirstTrans draws it later, so "0" is
    // given in its place.
    SetLogBasicIfo(QStringLiteral("房屋所有权转移登记（商品房买卖）登记申请"),
                   IsAdd ? QStringLiteral("0") : keyOf(*FCJY, QStringLiteral("CQJY_FCJYSN")));
    SetDTOValue(*FCJY, QStringLiteral("CQJY_FWFHSN"), UnitData->AsString(QStringLiteral("CQJY_FWFHSN")));
    if (!CommitFirstTrans(*FCJY, *FWCQ)) {
        tell(kSaveTitle, QStringLiteral("房屋所有权转移登记（商品房买卖）申请提交失败！"));
        return;
    }
    tell(kSaveTitle, QStringLiteral("房屋所有权转移登记（商品房买卖）申请提交成功！"));
    frmTradeApply->SetModalResult(TfrmBasic::mrOk);
}

// Works in two passes: the first converts the boxes into a list of values, the second writes them
// to the record. Then it rebuilds the owners, sets the record states that CommitFirstTrans relies
// on, and copies the application into the right.
bool TpcTradeApply::doFillFWCQ() {
    const QWidget* form = frmTradeApply;
    const auto text = [form](const QString& control) {
        const QWidget* box = RecordBinding::findControl(form, control);
        return box ? RecordBinding::controlText(box) : QString();
    };
    // Names the box in the message, puts the focus on it and returns false, so a caller can refuse
    // and leave in one statement.
    const auto refuse = [form](const QString& control, const QString& why) {
        tell(QStringLiteral("输入错误"), caption(form, control) + why);
        if (QWidget* box = RecordBinding::findControl(form, control))
            box->setFocus();
        return false;
    };

    // Every box is checked before the record changes, so a refused Finish leaves it as it was.
    struct Value {
        QString field;
        QVariant value; // null: onto the null list
        // Set for an empty Number box: the field is then neither written nor put on the null list.
        bool keep = false;
    };
    QList<Value> values;
    for (const RightBox& entry : kRightBoxes) {
        const QString control = QString::fromLatin1(entry.control);
        const QString field = rightField(control);
        const QString shown = text(control);
        const QString trimmed = shown.trimmed();
        switch (entry.kind) {
        case Box::Text:
            // Stored untrimmed, unlike numbers and dates, which are converted from the trimmed
            // text.
            values.append({field, shown});
            break;
        case Box::Number:
        case Box::NumberNull:
        case Box::DateNull: {
            // A date box can count as empty although it shows some text, which isBlankDate decides
            // from the untrimmed content.
            if (trimmed.isEmpty() || (entry.kind == Box::DateNull && Texts::isBlankDate(shown))) {
                values.append({field, QVariant(), entry.kind == Box::Number});
                break;
            }
            QVariant converted;
            const int column = FWCQ->IndexOf(field);
            // The record's own column type decides the conversion. A field the record does not
            // know is treated as a number.
            const ColumnType type = column >= 0 ? FWCQ->Property(column).type : ColumnType::Number;
            if (!TBasicDTO::Convert(type, trimmed, converted))
                return refuse(control, type == ColumnType::Date ? QStringLiteral("必须为合法日期！")
                                                                : QStringLiteral("必须为数字！"));
            values.append({field, converted});
            break;
        }
        }
    }
    // This area goes to the owners rather than into a field of the right, so it is read apart from
    // the table. It is checked here, still ahead of the first change to the record.
    const QString area = text(QStringLiteral("FW_FTMJW")).trimmed();
    bool areaOk = true;
    const double areaValue = area.isEmpty() ? 0 : Texts::toNumber(area, &areaOk);
    if (!areaOk)
        return refuse(QStringLiteral("FW_FTMJW"), QStringLiteral("必须为数字！"));

    TCQDJ_FWCQ& right = *FWCQ;
    for (const Value& v : std::as_const(values)) {
        if (v.keep)
            continue;
        if (v.value.isNull()) {
            // Emptying FTZMJW unassigns FTZMJ and lists it as null, once only however often Finish
            // is pressed. Entering 12.5 later takes it off the list again and sets the value.
            right.Unassign(v.field);
            if (!right.GetNullList().contains(v.field, Qt::CaseInsensitive))
                right.GetNullList().append(v.field);
        } else {
            right.GetNullList().removeAll(v.field);
            right.Set(v.field, v.value);
        }
    }

    RecordList<TCQDJ_QSR>& owners = right.getCQDJ_QSRList();
    // Starting from an empty list keeps a second Finish, after a failed save for example, from
    // adding the same owners twice.
    owners.Clear();
    // Each owner gets the whole area, not a share of it: with 12.5 in the box and three owners,
    // all three carry 12.5. An empty box leaves the field unassigned.
    const auto setArea = [&](TCQDJ_QSR& owner) {
        if (!area.isEmpty())
            owner.Set(QStringLiteral("MJ_QSR"), areaValue);
    };
    // The first owner is the main buyer, read from the wizard's own boxes and flagged 0. The
    // buyers of the list follow with flag 1.
    TCQDJ_QSR* main = owners.Add();
    main->Set(QStringLiteral("MC_QSR"), text(QStringLiteral("SQR_BUY_MCW")).trimmed());
    main->Set(QStringLiteral("SFZHM_QSR"), text(QStringLiteral("SQR_BUY_SFZHMW")).trimmed());
    main->Set(QStringLiteral("ZYFE_QSR"), text(QStringLiteral("SQR_BUY_ZYFEW")).trimmed());
    main->Set(QStringLiteral("GJ_QSR"), text(QStringLiteral("SQR_BUY_GJW")).trimmed());
    setArea(*main);
    main->Set(QStringLiteral("QSR_FLAG"), 0);
    main->Set(QStringLiteral("DJ_DATE_QSR"), QDateTime::currentDateTime());
    // Only live buyers become owners. CommitFirstTrans walks All() instead, because it must also
    // reach the ones marked deleted.
    for (const TCQJY_FCJY_GMR* buyer : FCJY->getJYGMRLst().Live()) {
        TCQDJ_QSR* owner = owners.Add();
        const auto copy = [&](const char* from, const char* to) {
            const QString source = QString::fromLatin1(from);
            // Fields the buyer never had assigned stay unassigned in the owner too, instead of
            // being set to an empty value.
            if (buyer->IsAssigned(source))
                owner->Set(QString::fromLatin1(to), buyer->Get(source));
        };
        copy("MC_GMR", "MC_QSR");
        copy("SFZHM_GMR", "SFZHM_QSR");
        copy("ZYFE_GMR", "ZYFE_QSR");
        copy("GJ_GMR", "GJ_QSR");
        copy("GZDW_GMR", "GZDW_QSR");
        copy("LXDH_GMR", "LXDH_QSR");
        copy("DZ_GMR", "DZ_QSR");
        owner->Set(QStringLiteral("QSR_FLAG"), 1);
        setArea(*owner);
    }

    // Both records share one state. CommitFirstTrans chooses insert or update by IsAdd, but words
    // its log entry by this state, so the two have to agree.
    FCJY->SetRecordState(IsAdd ? TBasicDTO::stNew : TBasicDTO::stChanged);
    right.SetRecordState(FCJY->RecordState());
    right.GetCQJY_FCJY().Assign(*FCJY);
    return true;
}

// Runs each statement of the save in one transaction. The order is right, application, buyers,
// owners, then the links of a new application and the log entry. The keys must be settled before
// the buyers and owners, which store them as their parent.
bool TpcTradeApply::CommitFirstTrans(TCQJY_FCJY& application, TCQDJ_FWCQ& right) {
    IUserManagerService* service = DataService ? DataService->UserManagerService() : nullptr;
    if (!service)
        return false;
    ServerTransaction txn(*service);
    // Leaves before any statement has run, so there is nothing to roll back.
    if (txn.Busy())
        return false;
    const auto quote = [](const QString& text) { return SqlText::quote(text); };
    // The location is used only in the log sentence. The box on the form is preferred, and the
    // application's own field serves when the form or the box is not there.
    const QWidget* locationBox =
        frmTradeApply ? RecordBinding::findControl(frmTradeApply, QStringLiteral("FW_FWZLW")) : nullptr;
    const QString houseLocation = locationBox ? RecordBinding::controlText(locationBox)
                                              : application.AsString(QStringLiteral("FW_FWZL"));
    try {
        QString rightKey;
        QString applicationKey;
        if (IsAdd) {
            // Keys drawn here get a minus sign, so a drawn 1234 is stored as -1234. The same holds
            // for the buyer and owner keys below.
            rightKey = QLatin1Char('-') + NeedID(QStringLiteral("CQDJ_FWCQSN"));
            const QString ft = QLatin1Char('-') + NeedID(QStringLiteral("PLRM.FCCH_FTSN"));
            const QString ch = QLatin1Char('-') + NeedID(QStringLiteral("PLRM.FCCH_CHGLSN"));
            // The first key fills both id and fcch_ftsn, and the second one ties the row to the
            // FCCH_CHGLSN that the right and the application receive below.
            txn.Exec(QStringLiteral("insert into plrm.fcch_ft(id,fcch_ftsn,FCCH_SLSN_FT) values(%1,%1,%2)")
                         .arg(wholeNumber(ft), wholeNumber(ch)));
            right.Set(QStringLiteral("CQDJ_FWCQSN"), rightKey);
            right.Set(QStringLiteral("FCCH_CHGLSN"), ch);
            right.Set(QStringLiteral("FCCH_FTSN"), ft);
            right.Set(QStringLiteral("OTHERSN"), 0);
            right.Set(QStringLiteral("CQZH"), QStringLiteral("0"));
            applicationKey = QLatin1Char('-') + NeedID(QStringLiteral("CQJY_FCJYSN"));
            application.Set(QStringLiteral("CQJY_FCJYSN"), applicationKey);
            application.Set(QStringLiteral("FCCH_CHGLSN"), ch);
            application.Set(QStringLiteral("FCCH_FTSN"), ft);
            application.Set(QStringLiteral("OTHERSN"), 0);
            right.Set(QStringLiteral("CQ_FLAG"), -1);
            right.Set(QStringLiteral("CQJY_FCJYSN"), applicationKey);
        }
        // From here on new and edited records are handled alike: the keys are read back from the
        // records, where they were either just set or loaded with the row.
        rightKey = keyOf(right, QStringLiteral("CQDJ_FWCQSN"));
        applicationKey = keyOf(application, QStringLiteral("CQJY_FCJYSN"));

        // An empty condition goes with a new record, while a condition on the key goes with an
        // edit. The application is written in the same way.
        txn.Exec(GetSQLByDTO(QStringLiteral("plrm.cqdj_fwcq"),
                             IsAdd ? QString() : QStringLiteral("cqdj_fwcqsn=") + rightKey, rightKey,
                             QString(), QStringLiteral("1"), right));
        // Set on every save, so an edited application goes back to -10 whatever value it held
        // before.
        application.Set(QStringLiteral("ZX_FLAG_FCJY"), -10);
        txn.Exec(GetSQLByDTO(QStringLiteral("plrm.cqjy_fcjy"),
                             IsAdd ? QString() : QStringLiteral("cqjy_fcjysn=") + applicationKey,
                             applicationKey, QString(), QStringLiteral("1"), application));

        // The state of each buyer decides its statements. Buyers in any other state than these
        // three are left as they are in the database.
        for (TCQJY_FCJY_GMR* buyer : application.getJYGMRLst().All()) {
            switch (buyer->RecordState()) {
            case TBasicDTO::stNew: {
                const QString key = QLatin1Char('-') + NeedID(QStringLiteral("CQJY_FCJY_GMRSN"));
                buyer->Set(QStringLiteral("CQJY_FCJY_GMRSN"), key);
                buyer->Set(QStringLiteral("CQJY_FCJYSN"), applicationKey);
                txn.Exec(GetSQLByDTO(QStringLiteral("plrm.CQJY_FCJY_GMR"), QString(), key, QString(),
                                     QStringLiteral("1"), *buyer));
                // Writes the link between application and buyer. The buyer's key is used twice, as
                // the ID of the link row and as its CHILDID.
                txn.Exec(QStringLiteral("insert into plrm.CQJY_FCJY_JYGMR(ID,PARENTID, PARENTCLASS, "
                                        "CHILDID,CHILDCLASS, SEQUENCENO) values(%1,%2,'TCQJY_FCJYDAO',%1,"
                                        "'TCQJY_FCJY_GMRDAO',1)")
                             .arg(quote(key), quote(applicationKey)));
                break;
            }
            case TBasicDTO::stChanged:
                txn.Exec(GetSQLByDTO(QStringLiteral("plrm.CQJY_FCJY_GMR"),
                                     QStringLiteral("CQJY_FCJY_GMRSN=") +
                                         keyOf(*buyer, QStringLiteral("CQJY_FCJY_GMRSN")),
                                     QString(), QString(), QString(), *buyer));
                break;
            case TBasicDTO::stDeleted: {
                const QString key = quote(keyOf(*buyer, QStringLiteral("CQJY_FCJY_GMRSN")));
                // The link row goes first, then the buyer it points to.
                txn.Exec(QStringLiteral("delete from plrm.CQJY_FCJY_JYGMR where childid=") + key);
                txn.Exec(QStringLiteral("delete from plrm.CQJY_FCJY_GMR where CQJY_FCJY_GMRSN=") + key);
                break;
            }
            default:
                break;
            }
        }

        // The stored owners are removed and written anew on every save, matching the list that
        // doFillFWCQ rebuilds. Owner keys therefore change with each save and should not be kept
        // elsewhere.
        txn.Exec(QStringLiteral("delete from plrm.CQDJ_FWCQ_QSR where PARENTID=") + quote(rightKey));
        txn.Exec(QStringLiteral("delete from plrm.CQDJ_QSR where CQDJ_FWCQSN_QSR=") + quote(rightKey));
        for (TCQDJ_QSR* owner : right.getCQDJ_QSRList().All()) {
            const QString key = QLatin1Char('-') + NeedID(QStringLiteral("CQDJ_QSRSN"));
            owner->Set(QStringLiteral("CQDJ_QSRSN"), key);
            owner->Set(QStringLiteral("CQDJ_FWCQSN_QSR"), rightKey);
            txn.Exec(GetSQLByDTO(QStringLiteral("plrm.CQDJ_QSR"), QString(), key, QString(),
                                 QStringLiteral("1"), *owner));
            txn.Exec(
                QStringLiteral("insert into plrm.CQDJ_FWCQ_QSR(ID,PARENTID, PARENTCLASS, CHILDID,"
                               "CHILDCLASS, SEQUENCENO) values(%1,%2,'TCQDJ_FWCQDAO',%1,'TCQDJ_QSRDAO',1)")
                    .arg(quote(key), quote(rightKey)));
        }

        if (IsAdd) {
            // The unit's key comes from FWFHB when that record is loaded, otherwise from the
            // application, where doFirstSubmit has put it. The cast gives both branches the same
            // base type, so neither record is copied.
            const QString unitKey = quote(keyOf(FWFHB ? static_cast<const TBasicDTO&>(*FWFHB) : application,
                                                QStringLiteral("CQJY_FWFHSN")));
            txn.Exec(QStringLiteral("insert into plrm.CQJY_FCJY_FWFHB(CQJY_FCJYSN, CQJY_FWFHSN, ID,PARENTID, "
                                    "PARENTCLASS, CHILDID,CHILDCLASS, SEQUENCENO) values(%1,%2,%2,%1,"
                                    "'TCQJY_FCJYDAO',%2,'TCQJY_FWFHBDAO',1)")
                         .arg(quote(applicationKey), unitKey));
            // The request row is written once, when the application is created. Its date is the
            // database server's, not that of this computer.
            txn.Exec(QStringLiteral("insert into plrm.CQJY_FCJY_REQUEST(CQJY_FCJYSN, REQUEST_DATE, "
                                    "SYSUSERSN,REQUEST_STATUS) values(%1,sysdate,%2,1)")
                         .arg(quote(applicationKey), quote(SysUser()->SerialNumber)));
        }

        const QString sentence =
            (application.RecordState() == TBasicDTO::stChanged ? QStringLiteral("成功修改了房屋坐落为")
                                                               : QStringLiteral("成功拟定了房屋坐落为")) +
            QLatin1Char('"') + houseLocation + QLatin1Char('"') + QStringLiteral("的办证申请。");
        // The log entry belongs to the transaction as well, so a save that is rolled back leaves
        // no success message in the log.
        txn.Exec(GetLogSQL(sentence, QStringLiteral("开发商远程日志"), applicationKey,
                           QStringLiteral("HOUSEREG")));
        txn.Commit();
    } catch (const std::exception&) {
        // The keys already set stay in the records in memory, but a retry does no harm with them:
        // a new application and its new buyers still count as new and draw fresh keys.
        txn.Rollback();
        return false;
    }
    return true;
}

// --- submission

bool TpcTradeApply::CommitRequest(const QString& displayName, const QString& key) {
    // Without a bound context the form is created with no parent. The fields below are filled
    // before ShowModal, since the form works from them while it is open.
    const auto scope = CreateForm(frmCommitBwcl, Context() ? Context()->Parent : nullptr);
    frmCommitBwcl->DataService = DataService;
    frmCommitBwcl->DisplayName = displayName;
    frmCommitBwcl->RequestSN = key;
    frmCommitBwcl->SubmissionKind = QStringLiteral("FRISTTRADE");
    frmCommitBwcl->SysUser = SysUser();
    frmCommitBwcl->SkinData = SkinData;
    return frmCommitBwcl->ShowModal() == TfrmBasic::mrOk;
}
