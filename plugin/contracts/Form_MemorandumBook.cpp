/*
 * Runs a paged dialog that drafts or changes one deposit contract and saves it in a single server
 * transaction. The static entry points test the source row, then showForm hands over context, mode
 * and rows before ShowModal, because FormShow reads them all. The kColumns table ties widgets to
 * database columns through scBook_, which loads a stored contract and builds the statement for the
 * contract row; CommitBookContract adds the values that have no widget. The filling_ flag keeps
 * the term handler quiet while FormShow sets the fields.
 */
#include "Form_MemorandumBook.h"

#include "config/ProgramFolder.h"
#include "controls/TSQLControl.h"
#include "controls/TVqSkinCombobox.h"
#include "controls/TbsSkinDateEdit.h"
#include "data/ServerTransaction.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/Failure.h"
#include "forms/HostContext.h"
#include "forms/TVqPageControl.h"
#include "forms/UserInteraction.h"
#include "util/SqlText.h"

#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>

TfrmmemorandumBook* frmmemorandumBook = nullptr;

namespace {

const QString kNext = QStringLiteral("下一页(&N)");
const QString kSubmit = QStringLiteral("提交(&M)");
const QString kTitle = QStringLiteral("定金合同拟定");

// One entry of the binding table. The widget is found by this name at run time, so renaming it in
// the layout gives no compile error: findChild returns null and the column is registered as if it
// had no control.
struct Column {
    const char* name;
    TDataType type;
    const char* control; // nullptr: the form sets the value, or it stays as loaded
};

// REMARKS is ours: the remarks box of the second page is kept with the contract.
const Column kColumns[] = {
    {"BOOKCONTRACTSN", dtNumber, nullptr},
    {"SELL", dtString, "sell_nameW"},
    {"SELL_ADDR", dtString, "sell_addrW"},
    {"SELL_PHONE", dtString, "sell_PhoneW"},
    {"BUY", dtString, "buy_nameW"},
    {"BUY_PAPERNO", dtString, "buy_licenceW"},
    {"BUY_ADDR", dtString, "buy_addrW"},
    {"BUY_PHONE", dtString, "buy_PhoneW"},
    {"AGENT_NAME", dtString, "agent_nameW"},
    {"AGENT_ADDR", dtString, "agent_addrW"},
    {"AGENT_PHONE", dtString, "agent_PhoneW"},
    {"PROJECTNAME", dtString, "project_nameW"},
    {"BUILDAREA", dtNumber, "build_areaW"},
    {"INNERAREA", dtNumber, "inner_areaW"},
    {"TOTALPRICE", dtNumber, "totalPriceW"},
    {"LICENCENO", dtString, "licencenoW"},
    {"FIRST_BOOKPRICE", dtNumber, "first_bookpriceW"},
    {"SECOND_TERM", dtString, "second_termW"},
    {"SECOND_TERM_BEGIN", dtDate, "second_term_beginW"},
    {"SECOND_TERM_END", dtDate, "second_term_endW"},
    {"SECOND_SIGN_ADDR", dtString, "second_sign_addrW"},
    {"SECOND_STUFF_3", dtString, "stuff_3W"},
    {"SECOND_STUFF_4", dtString, "stuff_4W"},
    {"PAGECOUNT", dtString, "pageCountW"},
    {"SELL_PAGECOUNT", dtString, "sell_pageCountW"},
    {"BUY_PAGECOUNT", dtString, "buy_pageCountW"},
    {"AGENT_PAGECOUNT", dtString, "agent_pageCountW"},
    {"VALID_FLAG", dtNumber, nullptr},
    {"SIGN_SELL", dtString, nullptr},
    {"SIGN_BUY", dtString, nullptr},
    {"SIGN_PLACE", dtString, nullptr},
    {"CPASSWORD", dtString, nullptr},
    {"SIGN_DATE", dtDate, nullptr},
    {"CONTRACTNO", dtString, nullptr},
    {"CQJY_KFSSN", dtNumber, nullptr},
    {"REMARKS", dtString, "remarkW"},
};

} // namespace

TfrmmemorandumBook::TfrmmemorandumBook(QWidget* parent)
    : TfrmBasic(parent), SysUser(std::make_unique<TSysUser>()), ui_(new Ui::TfrmmemorandumBook) {
    ui_->setupUi(this);
    scBook_ = new TSQLControl(QStringLiteral("PLRM.CQJY_YSHT_BOOK"), this);
    // Has to follow setupUi, since findChild can find just the widgets that already exist.
    for (const Column& c : kColumns) {
        QWidget* control = c.control ? findChild<QWidget*>(QString::fromLatin1(c.control)) : nullptr;
        scBook_->AddColumn(QString::fromLatin1(c.name), c.type, control);
    }
    ui_->btnPrev->setEnabled(false);
    connect(ui_->btnPrev, &QPushButton::clicked, this, &TfrmmemorandumBook::btnPrevClick);
    connect(ui_->btnNext, &QPushButton::clicked, this, &TfrmmemorandumBook::btnNextClick);
    connect(ui_->btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->cbGoto, &QComboBox::activated, this, &TfrmmemorandumBook::cbGotoChange);
    // textChanged also fires when code sets the text. Without the filling_ test, loading a stored
    // term would recompute the end date and could replace the stored one.
    connect(ui_->second_termW, &QLineEdit::textChanged, this, [this] {
        if (!filling_)
            second_termWChange();
    });
}

TfrmmemorandumBook::~TfrmmemorandumBook() = default;

const Ui::TfrmmemorandumBook& TfrmmemorandumBook::ui() const {
    return *ui_;
}

// DataService is borrowed and must outlive the form, while KFS and Agent are copies. A record the
// context lacks stays at its default, and a blank AGENTNAME is what later marks the user as a
// developer, not an agency.
void TfrmmemorandumBook::TakeContext(const HostContext& context) {
    DataService = context.DataService;
    SysUser->Assign(context.User);
    SkinData = context.SkinData;
    if (context.KFS)
        KFS = *context.KFS;
    if (context.IsAgency())
        Agent = *context.Agent;
}

// Reads the data set's current row. A null pointer, a closed or empty set and an unknown field all
// give an empty string, so callers need no tests of their own but cannot tell a missing column
// from a blank value.
QString TfrmmemorandumBook::listText(TClientDataSet* data, const QString& field) const {
    if (!data || !data->Active() || data->IsEmpty())
        return {};
    const TField f = data->FindField(field);
    return f.IsValid() ? f.AsString() : QString();
}

// Finds the contract's developer. A developer's own record gives the key directly; an agency takes
// it from the stored contract's row or, for a new contract, from the unit's row. If the query
// fails or finds nothing, KFS keeps what it had and the form opens all the same.
void TfrmmemorandumBook::readDeveloper() {
    const bool agency = !Agent.AsString(QStringLiteral("AGENTNAME")).trimmed().isEmpty();
    const QString developer = !agency      ? KFS.AsString(QStringLiteral("CQJY_KFSSN"))
                              : IsExisting ? listText(BookList, QStringLiteral("CQJY_KFSSN"))
                                           : listText(HouseData, QStringLiteral("CQJY_KFSSN"));
    if (!DataService)
        return;
    TClientDataSet row;
    if (!DataService->GetQueryBySQL(
            row, QStringLiteral("select * from PLRM.CQJY_KFS where CQJY_KFSSN=") + SqlText::quote(developer),
            -1) ||
        row.IsEmpty())
        return;
    // Name and key are overwritten by the row. CommitBookContract stores this key with a new
    // contract, so an agency's draft is filed under the unit's developer.
    KFS.Set(QStringLiteral("KFSNAME"), row.FindField(QStringLiteral("KFSNAME")).AsString());
    KFS.Set(QStringLiteral("CQJY_KFSSN"), row.FindField(QStringLiteral("CQJY_KFSSN")).AsString());
    // An agency's context carries no developer record: its address comes from the row read.
    if (KFS.AsString(QStringLiteral("QYDZ")).trimmed().isEmpty())
        KFS.Set(QStringLiteral("QYDZ"), row.FindField(QStringLiteral("QYDZ")).AsString());
}

void TfrmmemorandumBook::FormShow() {
    TfrmBasic::FormShow();
    filling_ = true;
    ui_->pcContract->tabBar()->hide();
    ui_->pcContract->setCurrentIndex(0);
    const QString optionsFile = ProgramFolder::resolve(QStringLiteral("sys\\options.ini"));
    ui_->cbGoto->blockSignals(true);
    ui_->cbGoto->SetIniFileName(optionsFile);
    ui_->cbGoto->Setreadsection(true);
    ui_->cbGoto->blockSignals(false);

    readDeveloper();

    // Defaults go in before the stored contract is loaded, so stored values can replace them. The
    // second term runs 15 days: a form opened on 20 January proposes 4 February as its end.
    const QDate today = QDate::currentDate();
    ui_->second_term_beginW->SetDate(today);
    ui_->second_term_endW->SetDate(today.addDays(15));
    ui_->second_termW->clear();

    ui_->sell_nameW->setText(KFS.AsString(QStringLiteral("KFSNAME")));
    ui_->sell_addrW->setText(KFS.AsString(QStringLiteral("QYDZ")));
    ui_->sell_PhoneW->clear();

    // A logged-in agency's details are filled in and locked; a developer finds the three fields
    // open for typing.
    const bool agency = !Agent.AsString(QStringLiteral("AGENTNAME")).trimmed().isEmpty();
    if (agency) {
        ui_->agent_nameW->setText(Agent.AsString(QStringLiteral("AGENTNAME")));
        ui_->agent_addrW->setText(Agent.AsString(QStringLiteral("ADDRESS")));
        ui_->agent_PhoneW->setText(Agent.AsString(QStringLiteral("PHONE")));
    }
    for (QLineEdit* edit : {ui_->agent_nameW, ui_->agent_addrW, ui_->agent_PhoneW})
        edit->setEnabled(!agency);
    ui_->lblNo->hide();

    if (IsExisting) {
        scBook_->SetVqDataSet(BookList);
        scBook_->InitUpdateData();
    } else {
        // What the save stores is what the user sees: the unit's developer and project, fixed
        // until the contract is stored.
        ui_->sell_nameW->setText(listText(HouseData, QStringLiteral("KFSNAME")));
        ui_->project_nameW->setText(listText(HouseData, QStringLiteral("XMMC")));
        ui_->sell_nameW->setReadOnly(true);
        ui_->project_nameW->setReadOnly(true);
        ui_->licencenoW->setText(listText(HouseData, QStringLiteral("bh_ysxkz")));
        // Both areas must come from the same set of columns. A flag of "1" picks JZMJ and TNMJ,
        // while another value, a blank included, picks the YC pair.
        const bool measured = listText(HouseData, QStringLiteral("QQ_FLAG_FWFHB")) == QStringLiteral("1");
        ui_->build_areaW->setText(
            listText(HouseData, measured ? QStringLiteral("JZMJ_FWFHB") : QStringLiteral("YCJZMJ_FWFHB")));
        ui_->inner_areaW->setText(
            listText(HouseData, measured ? QStringLiteral("TNMJ_FWFHB") : QStringLiteral("YCTNMJ_FWFHB")));
    }
    filling_ = false;
}

// Derives the end date from the begin date plus the typed days: 1 March and 30 give 31 March. A
// blank term leaves the end date alone. Text that is no int, also a number too large for one such
// as 3000000000, brings the message and changes nothing.
void TfrmmemorandumBook::second_termWChange() {
    const QString text = ui_->second_termW->text().trimmed();
    if (text.isEmpty())
        return;
    bool ok = false;
    const int days = text.toInt(&ok);
    if (!ok) {
        userInteraction().MessageBox(QStringLiteral("对不起,请输入数字!"), QStringLiteral("期限"),
                                     UserInteraction::Icon::None);
        return;
    }
    const QDate begin = ui_->second_term_beginW->Date();
    if (begin.isValid())
        ui_->second_term_endW->SetDate(begin.addDays(days));
}

// True stops the step, the reverse of scBook_->CheckValue, where false stops the save. The seller
// is tested first, so one message appears at a time and the focus lands on the field it names.
bool TfrmmemorandumBook::CheckValue() {
    // Tested as typed: a name of blanks passes.
    if (ui_->sell_nameW->text().isEmpty()) {
        userInteraction().ShowMessage(QStringLiteral("卖方不能为空！"));
        ui_->sell_nameW->setFocus();
        return true;
    }
    if (ui_->buy_nameW->text().isEmpty()) {
        userInteraction().ShowMessage(QStringLiteral("买方不能为空！"));
        ui_->buy_nameW->setFocus();
        return true;
    }
    return false;
}

int TfrmmemorandumBook::pageCount() const {
    return ui_->pcContract->count();
}

// Keeps page and caption together, so page changes after opening should go through here. With two
// pages, index 0 shows the next caption and index 1 the submit caption.
void TfrmmemorandumBook::showPage(int index) {
    ui_->pcContract->setCurrentIndex(index);
    ui_->btnNext->setText(index == pageCount() - 1 ? kSubmit : kNext);
}

// One button both advances and submits. With two pages, a click on index 0 runs CheckValue and
// moves to 1; a click on index 1 meets 1 >= 1 and saves.
void TfrmmemorandumBook::btnNextClick() {
    const int current = ui_->pcContract->currentIndex();
    if (current >= pageCount() - 1) {
        CommitBookContract();
        return;
    }
    if (CheckValue())
        return;
    ui_->btnPrev->setEnabled(true);
    showPage(current + 1);
}

void TfrmmemorandumBook::btnPrevClick() {
    const int current = ui_->pcContract->currentIndex();
    if (current <= 0)
        return;
    // Tests the page being left: going back from index 1 lands on 0, which has nothing before it.
    if (current == 1)
        ui_->btnPrev->setEnabled(false);
    showPage(current - 1);
}

void TfrmmemorandumBook::cbGotoChange() {
    const int index = ui_->cbGoto->currentIndex();
    // The page list is the options file's; only the pages this form has can be shown.
    if (index < 0 || index >= pageCount())
        return;
    // A jump may land on any page, so the button's state comes from the target index and not from
    // the direction of the step.
    ui_->btnPrev->setEnabled(index > 0);
    showPage(index);
}

// Sends the contract row and, for a new contract, its request row and unit link. The early returns
// set no modal result, so the form stays open with what the user typed and the save can be tried
// again.
void TfrmmemorandumBook::CommitBookContract() {
    if (!scBook_->CheckValue())
        return;
    const QString failure = QStringLiteral("对不起,定金合同资料提交失败！请稍后再试。");
    if (!DataService || !DataService->UserManagerService()) {
        userInteraction().MessageBox(failure, kTitle, UserInteraction::Icon::Warning);
        return;
    }
    ServerTransaction txn(*DataService->UserManagerService());
    if (txn.Busy()) {
        userInteraction().MessageBox(QStringLiteral("对不起,服务器忙！请稍后再试。"),
                                     QStringLiteral("预销售合同拟定"), UserInteraction::Icon::Warning);
        return;
    }
    // Writes into the binding directly, past the widgets. The column found is used without a null
    // test, so the name must be one of kColumns.
    const auto set = [this](const char* column, const QString& value) {
        scBook_->ColnFields.GetColnField(QString::fromLatin1(column))->SetValue(value);
    };
    try {
        if (IsExisting) {
            // The update's condition rests on this key alone, so a blank one stops the save before
            // a statement is sent.
            const QString key = listText(BookList, QStringLiteral("BOOKCONTRACTSN"));
            if (key.trimmed().isEmpty())
                throw EFail();
            scBook_->SetActionType(AtUpdate);
            scBook_->SetCondition(true);
            scBook_->SetConditionExp(QStringLiteral("bookContractSN=") + SqlText::quote(key));
        } else {
            // The same flag that chose the area columns in FormShow, so the request type agrees
            // with the areas shown. A blank flag gives "0".
            const QString requestType =
                listText(HouseData, QStringLiteral("qq_flag_fwfhb")) == QStringLiteral("1")
                    ? QStringLiteral("1")
                    : QStringLiteral("0");
            TVqPageControl keys;
            keys.BindDataService(DataService);
            // A new key is the generated ID behind a minus sign: 1234 becomes -1234. The request,
            // the unit link and the contract row all carry it.
            const QString key = QLatin1Char('-') + keys.NeedID(QStringLiteral("PLRM.CQJY_CONTRACTBOOKSN"));
            set("BOOKCONTRACTSN", key);
            set("VALID_FLAG", QStringLiteral("-5"));
            set("CQJY_KFSSN", KFS.AsString(QStringLiteral("CQJY_KFSSN")));
            set("SELL", listText(HouseData, QStringLiteral("KFSNAME")));
            set("PROJECTNAME", listText(HouseData, QStringLiteral("XMMC")));
            txn.Exec(QStringLiteral("insert into PLRM.CQJY_YSHT_BOOK_REQUEST(BOOKCONTRACTSN, REQUEST_DATE, "
                                    "SYSUSERSN, REQUEST_TYPE) values(%1, sysdate, %2, %3)")
                         .arg(SqlText::quote(key), SqlText::quote(SysUser->SerialNumber),
                              SqlText::quote(requestType)));
            txn.Exec(QStringLiteral("insert into PLRM.CQJY_YSHT_BOOK_FWFHB(BOOKCONTRACTSN, CQJY_FWFHSN) "
                                    "values(%1, %2)")
                         .arg(SqlText::quote(key),
                              SqlText::quote(listText(HouseData, QStringLiteral("CQJY_FWFHSN")))));
        }
        // An empty statement is skipped and the commit still follows, which counts as success.
        if (const QString row = scBook_->GetSQL(); !row.isEmpty())
            txn.Exec(row);
        txn.Commit();
    } catch (const std::exception&) {
        // The request, the unit link and the contract row are undone together, so a failed attempt
        // leaves no request without its contract.
        txn.Rollback();
        if (!IsExisting) {
            // The next attempt takes a new key.
            for (const char* column : {"BOOKCONTRACTSN", "VALID_FLAG", "CQJY_KFSSN"})
                scBook_->ColnFields.GetColnField(QString::fromLatin1(column))->ClearValue();
        }
        userInteraction().MessageBox(failure, kTitle, UserInteraction::Icon::Warning);
        return;
    }
    SetModalResult(mrOk);
    userInteraction().MessageBox(QStringLiteral("恭喜您,定金合同资料已成功提交！"), kTitle,
                                 UserInteraction::Icon::Warning);
}

namespace {

// The rows are borrowed, and listText reads their current record again during the save, so the
// caller must not move or close them while the form is open. The scope object has to live until
// ShowModal has returned its result.
int showForm(const HostContext& context, bool existing, TClientDataSet* list, TClientDataSet* house) {
    const auto scope = CreateForm(frmmemorandumBook, context.Parent);
    frmmemorandumBook->TakeContext(context);
    frmmemorandumBook->IsExisting = existing;
    frmmemorandumBook->BookList = list;
    frmmemorandumBook->HouseData = house;
    return frmmemorandumBook->ShowModal();
}

} // namespace

// Returns 0 without opening the form when there is no unit row, a value distinct from the form's
// own results 1 and 2.
int TfrmmemorandumBook::DraftBookContract(const HostContext& context, TClientDataSet& unit) {
    if (!unit.Active() || unit.IsEmpty())
        return 0;
    return showForm(context, false, nullptr, &unit);
}

int TfrmmemorandumBook::OpenBookContract(const HostContext& context, TClientDataSet& list) {
    if (!context.DataService || !list.Active() || list.IsEmpty())
        return 0;
    const TField key = list.FindField(QStringLiteral("BOOKCONTRACTSN"));
    if (!key.IsValid())
        return 0;
    // Only a drawn-up contract may change, by its stored state read afresh; the form has no
    // view-only mode.
    TClientDataSet stored;
    // A failed query, a missing row and a state other than -5 all refuse the opening. -5 is the
    // state CommitBookContract gives a new contract, and its update branch does not set the
    // column.
    if (!context.DataService->GetQueryBySQL(
            stored,
            QStringLiteral("select VALID_FLAG from PLRM.CQJY_YSHT_BOOK where BOOKCONTRACTSN=") +
                SqlText::quote(key.AsString()),
            -1) ||
        stored.IsEmpty() ||
        stored.FieldByName(QStringLiteral("VALID_FLAG")).AsString() != QStringLiteral("-5"))
        return 0;
    return showForm(context, true, &list, nullptr);
}
