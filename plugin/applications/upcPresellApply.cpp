/*
 * Runs the wizard for a pre-sale permit or a spot-sale registration. ShowPreSellForm reads the
 * option flags, creates and fills the form, connects its signals and adapts its layout, then
 * blocks until the form closes and reports whether it ended with OK. DoNext and DoPrePage move
 * through four pages; going forward from either of the first two runs a check, and the button on
 * the last page commits. The handlers share the form, the permit record and the current-record
 * pointers, which return to blank records when the lists are emptied.
 */
#include "upcPresellApply.h"

#include "Form_PermitRegisterDev.h"
#include "config/TpcPublicflag.h"
#include "controls/TInstantExposer.h"
#include "controls/TSkinColorDBGrid.h"
#include "controls/TVqSkinCombobox.h"
#include "controls/TbsSkinDateEdit.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/Failure.h"
#include "forms/HostContext.h"
#include "forms/UserInteraction.h"
#include "util/SqlText.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <exception>

namespace {

const QString kApply = QStringLiteral("申请");
const QString kChange = QStringLiteral("变更");
const QString kNext = QStringLiteral("下一步(&N)");
// This caption is also the wizard's state: DoNext commits when the button carries exactly this
// text.
const QString kConfirm = QStringLiteral("确定(&M)");
const QString kYes = QStringLiteral("是");
const QString kCommitTitle = QStringLiteral("许可证资料提交提示");
// Has to equal the number of pages in the tab widget. With 4, the indexes run from 0 to 3, and
// kPageCount - 2 is page 2, from which Next leads to the last page.
constexpr int kPageCount = 4;
constexpr int kSpotSaleRowTop = 300;
constexpr int kSpotSaleAccountGridHeight = 100;

void tell(const QString& title, const QString& text) {
    showDlg(title, text, QString(), QStringLiteral("提示"));
}

void moveTop(QWidget* w, int top) {
    w->move(w->x(), top);
}

} // namespace

TpcPresellApply::TpcPresellApply(QObject* parent)
    : TpcSystem(parent), bwa_(std::make_unique<TBWA>()), permit_(std::make_unique<TCQJY_YSXKZ>()),
      emptySPF_(std::make_unique<TCQJY_SPF>()), emptyFWFHB_(std::make_unique<TCQJY_FWFHB>()),
      emptyAccount_(std::make_unique<TCQJY_PRESALEACCOUNT>()),
      changeDataSet_(std::make_unique<TClientDataSet>()) {
    // The permit starts as a new record. The current building, unit and account point to blank
    // records instead of null, so they can be read while nothing is selected.
    permit_->SetRecordState(TBasicDTO::stNew);
    CurSPF = emptySPF_.get();
    CurFWFHB = emptyFWFHB_.get();
    CurAccount = emptyAccount_.get();
}

TpcPresellApply::~TpcPresellApply() = default;

void TpcPresellApply::BindContext(const HostContext& context) {
    TpcSystem::BindContext(context);
    ConfigXML = context.ConfigXML;
    KFS = context.KFS;
    AppName = context.AppName;
    PublicFlag = context.PublicFlag;
    DllManager = context.DllManager;
}

void TpcPresellApply::readFlags() {
    // Without a PublicFlag object each option counts as switched off, so BindContext has to run
    // before ShowPreSellForm for the settings to take effect.
    auto flag = [this](const char* name, const QString& value) {
        return PublicFlag && PublicFlag->CheckAppVarValue(QString::fromUtf8(name), value);
    };
    CHSystemMode = flag("启用Velmar企业版测绘系统", kYes);
    AutoAreaMode = flag("启用Velmar分户自动计算建筑面积模式", kYes);
    PriceRequired = flag("启用销售单价必填模式", kYes);
    NoQQAreaMode = flag("启用预售时不提交确权面积模式", kYes);
    ReportFieldsMode = flag("统计报表字段不能为空限制地区", QStringLiteral("Velmar"));
}

bool TpcPresellApply::ShowPreSellForm(const QString& mode) {
    readFlags();
    Mode = mode;
    BindDataService(DataService);
    QString failure;
    try {
        // In change mode DoChangeCD can end the call before a form exists. It runs inside the try,
        // so its exceptions reach the message box as well.
        if (Mode == kChange && !DoChangeCD())
            return false;

        const auto scope = CreateForm(frmpermitregisterDev, Context() ? Context()->Parent : nullptr);
        frmpermitregisterDev->SkinData = SkinData;

        // A spot-sale application being edited is read again by its permit key, into a dataset of
        // the form's own that stands in for the caller's while the wizard runs.
        TClientDataSet* callersRow = ApplyDataSet;
        std::unique_ptr<TClientDataSet> ownRow;
        if (IsSell && IsEdit && ApplyDataSet) {
            // This value and the permit key come from the caller's row, so both are read before
            // ApplyDataSet is pointed at the new dataset.
            SPFQQSN = ApplyDataSet->FieldByName(QStringLiteral("cqdj_spfqqsn")).AsString();
            const QString key = ApplyDataSet->FieldByName(QStringLiteral("cqjy_ysxkzsn")).AsString();
            ownRow = std::make_unique<TClientDataSet>();
            ownRow->SetDataService(DataService);
            if (DataService)
                DataService->GetQueryBySQL(
                    *ownRow,
                    QStringLiteral("select * from plrm.rw4_cqjy_allysxkzdata_req where cqjy_ysxkzsn=") +
                        SqlText::quote(key),
                    -1);
            ApplyDataSet = ownRow.get();
        }
        // Puts the caller's dataset back on each way out, exceptions included. It is declared
        // after ownRow and therefore destroyed before it, so ApplyDataSet is not left pointing at
        // a freed dataset.
        struct Restore {
            TClientDataSet*& field;
            TClientDataSet* value;
            ~Restore() { field = value; }
        } restore{ApplyDataSet, callersRow};

        // The order matters. In view-only mode ActiveDetailForm reads the permit's kind and shows
        // fields again, and ApplyModeLayout must come after it to have the last word on layout and
        // project type.
        InitDetailForm();
        ActiveDetailForm();
        ApplyModeLayout();
        return frmpermitregisterDev->ShowModal() == TfrmBasic::mrOk;
    } catch (const EFail& e) {
        failure = e.Message();
    } catch (const std::exception& e) {
        failure = QString::fromStdString(e.what());
    }
    // The form and its work dataset are gone by now; the wizard does not open.
    userInteraction().MessageBox(failure, QStringLiteral("错误提示"), UserInteraction::Icon::Error,
                                 UserInteraction::Buttons::Ok);
    return false;
}

void TpcPresellApply::ApplyModeLayout() {
    const Ui::TfrmpermitregisterDev& u = frmpermitregisterDev->ui();
    u.ProjectTypeW->setEnabled(false);
    if (!IsSell) {
        frmpermitregisterDev->setWindowTitle(QStringLiteral("商品房预售许可证") + Mode);
        u.ProjectTypeW->setCurrentIndex(0);
    } else {
        frmpermitregisterDev->setWindowTitle(QStringLiteral("商品房现售") + Mode + QStringLiteral("登记"));
        u.ProjectTypeW->setCurrentIndex(1);
        // In view-only mode applyViewOnly has shown these controls and restored the grid's
        // designed height. Running later, this branch hides them again and sets the grid to 100
        // pixels for a spot sale.
        for (QWidget* w : {static_cast<QWidget*>(u.lbYXQ), static_cast<QWidget*>(u.YXQ_BW),
                           static_cast<QWidget*>(u.YXQ_EW), static_cast<QWidget*>(u.bsSkinLabel53)})
            w->hide();
        for (QWidget* w : {static_cast<QWidget*>(u.lbDJZ), static_cast<QWidget*>(u.DJZH1W),
                           static_cast<QWidget*>(u.DJZH2W), static_cast<QWidget*>(u.bsSkinLabel39),
                           static_cast<QWidget*>(u.crbCheckDJZH)})
            moveTop(w, kSpotSaleRowTop);
        u.gdPresellCount->resize(u.gdPresellCount->width(), kSpotSaleAccountGridHeight);
        u.bsSkinLabel37->setText(QStringLiteral("竣工时间:"));
    }
    // View only shows the kind of the permit looked at, whatever the mode's default.
    if (!viewedKind_.isEmpty())
        u.ProjectTypeW->setCurrentIndex(u.ProjectTypeW->findText(viewedKind_));
}

// --- wiring

template <class Sender, class Signal>
void TpcPresellApply::wire(Sender* sender, Signal signal, void (TpcPresellApply::*handler)()) {
    // The lambda takes no arguments, so a value sent with the signal, such as the checked state of
    // clicked, is dropped and a handler that needs it has to ask the widget. With this as context
    // object, the connection ends when either the sender or this controller is destroyed.
    connect(sender, signal, this, [this, handler] { run(handler); });
}

void TpcPresellApply::run(void (TpcPresellApply::*handler)()) {
    // Qt's event loop carries no exceptions: whatever a handler raises ends here.
    try {
        (this->*handler)();
    } catch (const EFail& e) {
        tell(QStringLiteral("错误提示"), e.Message());
    } catch (const std::exception& e) {
        tell(QStringLiteral("错误提示"), QString::fromStdString(e.what()));
    }
}

void TpcPresellApply::ActiveDetailForm() {
    TfrmpermitregisterDev* f = frmpermitregisterDev;
    const Ui::TfrmpermitregisterDev& u = f->ui();
    u.btn_GetCH->setVisible(CHSystemMode);
    u.btn_ViewFht->setVisible(CHSystemMode);
    u.btn_AddHouse->setEnabled(!CHSystemMode);

    // Has to follow the visibility calls above: applyViewOnly hides btn_GetCH, and a later
    // setVisible(true) in surveying mode would bring it back.
    if (viewOnly())
        applyViewOnly();

    wire(u.btn_Pre, &QPushButton::clicked, &TpcPresellApply::DoPrePage);
    wire(u.btn_Next, &QPushButton::clicked, &TpcPresellApply::DoNext);
    wire(u.btn_Close, &QPushButton::clicked, &TpcPresellApply::DoCloseDetail);
    wire(u.btn_ChooseCom, &QPushButton::clicked, &TpcPresellApply::DoChooseCom);
    wire(u.btn_AddBuild, &QPushButton::clicked, &TpcPresellApply::DoAddBuild);
    wire(u.btn_ModifyBuild, &QPushButton::clicked, &TpcPresellApply::DoModifyBuild);
    wire(u.btn_DelBuild, &QPushButton::clicked, &TpcPresellApply::DoDelBuild);
    wire(f->exBuild(), &TInstantExposer::AfterScroll, &TpcPresellApply::DoBuildAfterScroll);
    wire(f->EditColumnBuild(), &QAction::triggered, &TpcPresellApply::DoEditColBuild);
    wire(f->EditCdnBuild(), &QAction::triggered, &TpcPresellApply::DoEditCdnBuild);
    wire(u.btn_AddHouse, &QPushButton::clicked, &TpcPresellApply::DoAddHouse);
    wire(u.btn_ModifyHouse, &QPushButton::clicked, &TpcPresellApply::DoModifyHouse);
    wire(u.btn_DelHouse, &QPushButton::clicked, &TpcPresellApply::DoDelHouse);
    wire(f->exHouse(), &TInstantExposer::AfterScroll, &TpcPresellApply::DoHouseAfterScroll);
    wire(f->OrderByLC(), &QAction::triggered, &TpcPresellApply::DoOrderByLC);
    wire(f->OrderByBH(), &QAction::triggered, &TpcPresellApply::DoOrderByBH);
    wire(f->ModifyFHData(), &QAction::triggered, &TpcPresellApply::DoModifyFhData);
    wire(f->EditColHouse(), &QAction::triggered, &TpcPresellApply::DoEditColHouse);
    wire(f->EditCdnHouse(), &QAction::triggered, &TpcPresellApply::DoEditCdnHouse);
    wire(u.btn_ViewFht, &QPushButton::clicked, &TpcPresellApply::DoShowFHT);
    wire(u.btn_viewFT, &QPushButton::clicked, &TpcPresellApply::DoShowFT);
    wire(u.btn_GetCH, &QPushButton::clicked, &TpcPresellApply::DoGetCH);
    wire(u.btnAddAccount, &QPushButton::clicked, &TpcPresellApply::DoAddAccount);
    wire(u.btnDelAccount, &QPushButton::clicked, &TpcPresellApply::DoDelAccount);
    wire(u.YXQ_BW, &TbsSkinDateEdit::DateChanged, &TpcPresellApply::DoOnYXQChange);
    wire(u.btn_PublicReg, &QPushButton::clicked, &TpcPresellApply::DoEditHousePublic);
    wire(u.btn_PublicDel, &QPushButton::clicked, &TpcPresellApply::DoDelHousePublic);
    wire(u.btn_AddPublic, &QPushButton::clicked, &TpcPresellApply::DoAddHousePublicQH);
    wire(u.btn_EditPublic, &QPushButton::clicked, &TpcPresellApply::DoEditHousePublicQH);
    wire(u.btn_DelPublic, &QPushButton::clicked, &TpcPresellApply::DoDelHousePublicQH);
    wire(u.btn_SearchPublic, &QPushButton::clicked, &TpcPresellApply::DoSearchHousePublicQH);
    // clicked answers to the user only. The setChecked call below does not emit it, so opening the
    // form does not start AutoUpdateArea.
    wire(u.bcrCollect, &QCheckBox::clicked, &TpcPresellApply::AutoUpdateArea);

    if (AutoAreaMode) {
        u.bcrCollect->show();
        u.bcrCollect->setChecked(true);
    }
}

// Locks line edits, combo boxes, grids and memos by class, so a new field of these kinds is
// covered without being listed. Buttons and check boxes are not found that way; one that must
// disappear has to be named in the list of hidden widgets.
void TpcPresellApply::applyViewOnly() {
    TfrmpermitregisterDev* f = frmpermitregisterDev;
    const Ui::TfrmpermitregisterDev& u = f->ui();
    for (QLineEdit* e : f->findChildren<QLineEdit*>()) {
        // The line edit inside an editable combo box goes with its combo box.
        if (!qobject_cast<QComboBox*>(e->parentWidget()))
            e->setEnabled(false);
    }
    for (QComboBox* c : f->findChildren<QComboBox*>())
        c->setEnabled(false);
    for (QAbstractItemView* g : f->findChildren<TSkinColorDBGrid*>())
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Read-only instead of disabled, so long text can still be scrolled and selected.
    for (QPlainTextEdit* m : f->findChildren<QPlainTextEdit*>())
        m->setReadOnly(true);
    u.btn_Close->setText(QStringLiteral("退出"));
    for (QWidget* w : std::initializer_list<QWidget*>{
             u.btn_ChooseCom, u.btnGroup_Account, u.btn_AddBuild, u.btn_ModifyBuild, u.btn_DelBuild,
             u.btn_AddHouse, u.btn_ModifyHouse, u.btn_DelHouse, u.btn_GetCH, u.btn_Phrase, u.btn_PublicReg,
             u.btn_PublicDel, u.crbCheckDJZH})
        w->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{u.lbDJZ, u.DJZH1W, u.DJZH2W, u.bsSkinLabel39, u.lbYXQ,
                                                      u.YXQ_BW, u.bsSkinLabel53, u.YXQ_EW})
        w->show();
    u.gdPresellCount->resize(u.gdPresellCount->width(), f->DesignedAccountGridHeight());

    // The stored flag decides which kind is shown: 1 gives 现售项目 and 0 gives 预售项目. If the query
    // fails, finds nothing or returns another value, viewedKind_ is left as it was; while it is
    // empty, the project type follows IsSell.
    TClientDataSet row;
    row.SetDataService(DataService);
    if (DataService &&
        DataService->GetQueryBySQL(row,
                                   QStringLiteral("select XF_FLAG_YSXKZ,XMMC from plrm.CQJY_YSXKZ where "
                                                  "cqjy_ysxkzsn=") +
                                       SqlText::quote(ViewYSXKZSN),
                                   -1) &&
        !row.IsEmpty()) {
        const QString kind = row.FieldByName(QStringLiteral("XF_FLAG_YSXKZ")).AsString().trimmed();
        if (kind == QLatin1String("1"))
            viewedKind_ = QStringLiteral("现售项目");
        else if (kind == QLatin1String("0"))
            viewedKind_ = QStringLiteral("预售项目");
        if (!viewedKind_.isEmpty())
            u.ProjectTypeW->setCurrentIndex(u.ProjectTypeW->findText(viewedKind_));
    }
}

// --- page flow

bool TpcPresellApply::checkPageFirst() {
    const Ui::TfrmpermitregisterDev& u = frmpermitregisterDev->ui();
    // Stops at the first empty field and moves the focus there, so the user gets one message at a
    // time. Blanks alone count as empty.
    if (ReportFieldsMode) {
        const struct {
            QLineEdit* edit;
            const char* message;
        } required[] = {{u.BASEPRICEW, "基准价格不能为空！"},
                        {u.JSYDGHXKZW, "建设用地证号不能为空！"},
                        {u.JZSGXKZW, "施工许可证证号不能为空！"},
                        {u.JSGCGHXKZW, "建设工程证号不能为空！"}};
        for (const auto& r : required) {
            if (r.edit->text().trimmed().isEmpty()) {
                tell(QStringLiteral("提示"), QString::fromUtf8(r.message));
                r.edit->setFocus();
                return false;
            }
        }
    }
    // The panel goes into the permit before the checks below, because the community and account
    // tests read the permit. A refusal there does not undo the fill.
    if (!FillDTOByPanel(u.PageFirst, *permit_))
        return false;
    // A name in the box is not enough: the community record must also have an ID other than 0, so
    // a name with no community behind it is refused.
    if (u.ComName->text().trimmed().isEmpty() ||
        permit_->GetCQJY_COMMUNITY().AsInteger(QStringLiteral("ID")) == 0) {
        tell(kCommitTitle, QStringLiteral("小区不能为空！"));
        return false;
    }
    // A stored account the user deleted stays in the list, marked deleted; it is no account.
    if (!IsSell && permit_->GetPRESALEACCOUNTList().Live().isEmpty()) {
        tell(kCommitTitle, QStringLiteral("至少需要一个监管金帐号！"));
        return false;
    }
    u.btn_Pre->setEnabled(true);
    return true;
}

bool TpcPresellApply::checkPagePrices() {
    // Outside surveying mode this page is not checked. Otherwise the search ends at the first unit
    // priced 0 and names its building by SPFDH.
    if (!CHSystemMode)
        return true;
    // Deleted units (and the units of a deleted building) are hidden and written as deletions,
    // so their price does not matter.
    for (const TCQJY_SPF* building : permit_->GetCQJY_SPFList().Live()) {
        for (const TCQJY_FWFHB* unit : building->GetCQJY_FWFHBList().Live()) {
            if (unit->AsFloat(QStringLiteral("SELL_AVG_PRICE")) == 0) {
                tell(QStringLiteral("许可证分户信息提示"),
                     QStringLiteral("栋号为 ") + building->AsString(QStringLiteral("SPFDH")) +
                         QStringLiteral(" 的分栋存在没有填写销售单价的分户，\r\n请注意填写！"));
                return false;
            }
        }
    }
    return true;
}

void TpcPresellApply::DoNext() {
    const Ui::TfrmpermitregisterDev& u = frmpermitregisterDev->ui();
    const int page = u.Page->currentIndex();
    if (page == 0 && !checkPageFirst())
        return;
    if (page == 1 && !checkPagePrices())
        return;
    // This test comes before the caption is changed. On page 2 one press sets the caption and
    // moves to page 3, and only the next press commits; with the order reversed, the press on page
    // 2 would commit at once.
    if (u.btn_Next->text() == kConfirm) {
        DoCommitDetail();
        return;
    }
    if (page == kPageCount - 2) {
        // When only viewing, the caption does not become kConfirm and the button is dead on the
        // last page, so DoCommitDetail is not reached from here.
        if (viewOnly())
            u.btn_Next->setEnabled(false);
        else
            u.btn_Next->setText(kConfirm);
    }
    if (page + 1 < kPageCount)
        u.Page->setCurrentIndex(page + 1);
}

void TpcPresellApply::DoPrePage() {
    const Ui::TfrmpermitregisterDev& u = frmpermitregisterDev->ui();
    const int page = u.Page->currentIndex();
    // Undoes what DoNext did on the way to the last page. Going back from page 3 to 2 gives an
    // enabled button with the kNext caption, and the next step forward sets it up again.
    u.btn_Next->setEnabled(true);
    // From page 1 the step leads to page 0, where there is nothing to go back to; checkPageFirst
    // enables the button again.
    if (page == 1)
        u.btn_Pre->setEnabled(false);
    u.btn_Next->setText(kNext);
    if (page > 0)
        u.Page->setCurrentIndex(page - 1);
}

void TpcPresellApply::DoCloseDetail() {
    frmpermitregisterDev->SetModalResult(TfrmBasic::mrCancel);
    // The grids point into the list.
    frmpermitregisterDev->exHouse()->Clear();
    frmpermitregisterDev->exBuild()->Clear();
    // BuildList, HouseList and the current pointers must not outlast the records released here, so
    // they are reset in the same pass. The pointers return to the blank records set up by the
    // constructor, not to null.
    permit_->GetCQJY_SPFList().Clear();
    BuildList.clear();
    HouseList.clear();
    CurSPF = emptySPF_.get();
    CurFWFHB = emptyFWFHB_.get();
}
