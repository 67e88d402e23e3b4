/*
 * Drives the transfer-application wizard, from picking a unit to gathering the pages into records.
 * ShowModalPage loads the unit, its contract and, for an edit, the stored application, then
 * creates the form and lets Initjy wire and fill it. Next copies the page being left into FCJY
 * before it moves on, so the records and not the controls carry the data between pages. UnitData,
 * HTBA and FWFHB describe one unit and are dropped together when it is removed. BindContext has to
 * come first, and IsAdd, ViewOnly and HostDataSet must be set before ShowModalPage.
 */
#include "upcTradeApply.h"

#include "Form_ChooseHouse_2.h"
#include "Form_SelectFH.h"
#include "Form_TradeApply.h"
#include "config/ProgramFolder.h"
#include "config/TpcPhrase.h"
#include "controls/TVqSkinCombobox.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/HostContext.h"
#include "forms/RecordBinding.h"
#include "forms/UserInteraction.h"
#include "util/SqlText.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The trade types that change how units are handled: the first allows no second search while a
// unit is present, the second keeps the unit list empty.
const QString kFirstHand = QStringLiteral("一手转移");
const QString kAdvanceNotice = QStringLiteral("预购商品房预告登记");
// The contract-number dialog carries the same conditions in its own statement. A change here has
// to be made there too, or the two ways of choosing a unit would admit different units.
const QString kEligible = QStringLiteral(
    "zx_flag_fwfhb=1 and cf_flag_fwfhb=0 and jz_flag=0 and yshtba_flag=1 and qq_flag_fwfhb=1 and cqjy_fwfhsn "
    "not in(select cqjy_fwfhsn from plrm.RW4_FCJY_ALLHOUSETRADEDATA_REQ)");

// The option lists and their sections of sys\options.ini.
const QList<QPair<QString, QString>>& optionLists() {
    // The first word of a pair is the object name of a combo box in the layout, so renaming the
    // control breaks the match. Several boxes may share a section, as the four wall lists do.
    static const QList<QPair<QString, QString>> lists = {
        {QStringLiteral("SQR_BUY_AREAW"), QStringLiteral("购房人区域类别")},
        {QStringLiteral("SQR_BUY_ZYFEW"), QStringLiteral("占有份额")},
        {QStringLiteral("SQR_BUY_GJW"), QStringLiteral("籍贯")},
        {QStringLiteral("FW_HXJGW"), QStringLiteral("户型结构")},
        {QStringLiteral("HOUSEUSEW"), QStringLiteral("房屋用途")},
        {QStringLiteral("FW_JZJGW"), QStringLiteral("建筑结构")},
        {QStringLiteral("FW_FWLXW"), QStringLiteral("房屋类型")},
        {QStringLiteral("FW_DQW"), QStringLiteral("四墙")},
        {QStringLiteral("FW_NQW"), QStringLiteral("四墙")},
        {QStringLiteral("FW_XQW"), QStringLiteral("四墙")},
        {QStringLiteral("FW_BQW"), QStringLiteral("四墙")},
        {QStringLiteral("TDQK_TDDJW"), QStringLiteral("土地评估资质等级")},
        {QStringLiteral("TDQK_TDQSXZW"), QStringLiteral("土地权属性质")},
        {QStringLiteral("TDQK_TDYTW"), QStringLiteral("土地用途")},
        {QStringLiteral("TDQK_TDSYQLXW"), QStringLiteral("使用权类型")},
        {QStringLiteral("TDQK_TZJGW"), QStringLiteral("填证机关")},
        {QStringLiteral("JY_JYBWW"), QStringLiteral("交易部位")},
        {QStringLiteral("SELL_TYPEW"), QStringLiteral("销售类别")},
        {QStringLiteral("JY_BBW"), QStringLiteral("币别")},
        {QStringLiteral("JY_SYXZW"), QStringLiteral("使用性质")},
        {QStringLiteral("JY_ZBW"), QStringLiteral("所属区域")},
        {QStringLiteral("FWSYQXZW"), QStringLiteral("房屋所有权性质")},
        {QStringLiteral("QSLYW"), QStringLiteral("房产权属来源")},
        {QStringLiteral("TDQK_TDQSLYW"), QStringLiteral("土地权属来源")},
    };
    return lists;
}

void tell(const QString& title, const QString& text) {
    showDlg(title, text, QString(), QStringLiteral("提示"));
}

} // namespace

TpcTradeApply::TpcTradeApply(QObject* parent)
    : TpcSystem(parent), FCJY(std::make_unique<TCQJY_FCJY>()), FWCQ(std::make_unique<TCQDJ_FWCQ>()),
      UnitData(std::make_unique<TCQJY_ALLSPFFHDATA>()) {
    // Fields and captions pair up by position, so both lists must keep the same length and order.
    // GFR_FWFHB, for example, is last in its list and gets the last caption.
    expFWFH.SetProperties({QStringLiteral("ZT"), QStringLiteral("KFSNAME"), QStringLiteral("XMZL_SPF"),
                           QStringLiteral("dh"), QStringLiteral("SPFDH"), QStringLiteral("FH"),
                           QStringLiteral("GFR_FWFHB")},
                          {QStringLiteral("状态"), QStringLiteral("开发商全称"), QStringLiteral("商品房坐落"),
                           QStringLiteral("联系电话"), QStringLiteral(" 栋号"), QStringLiteral(" 房号"),
                           QStringLiteral("购房人")});
    expGMR.SetProperties({QStringLiteral("MC_GMR"), QStringLiteral("GJ_GMR"), QStringLiteral("GZDW_GMR"),
                          QStringLiteral("SFZHM_GMR"), QStringLiteral("ZYFE_GMR")},
                         {QStringLiteral("购买人名称"), QStringLiteral("国籍"), QStringLiteral("工作单位"),
                          QStringLiteral("身份证号码"), QStringLiteral("共有情况")});
}

TpcTradeApply::~TpcTradeApply() = default;

// The base class binds first, then the members are kept that ChooseUnit needs: KFS for the
// developer key, and the settings for the chooser.
void TpcTradeApply::BindContext(const HostContext& context) {
    TpcSystem::BindContext(context);
    KFS = context.KFS;
    ConfigXML = context.ConfigXML;
    AppName = context.AppName;
}

// False means that the service is missing or the query failed, and the user has been told. A query
// that finds no row still returns true, so true does not prove that the record exists.
bool TpcTradeApply::loadRow(TBasicDTO& record, const QString& sql) {
    TClientDataSet rows;
    if (!DataService || !DataService->GetQueryBySQL(rows, sql)) {
        userInteraction().MessageBox(QStringLiteral("查询失败：") +
                                         (DataService ? DataService->lastError() : QString()),
                                     QStringLiteral("查询提示"), UserInteraction::Icon::Error);
        return false;
    }
    FillDTOByDS(rows, record);
    return true;
}

// The result is never null, even when loading fails. A null FWFHB therefore means not fetched yet,
// not missing in the database.
std::unique_ptr<TCQJY_FWFHB> TpcTradeApply::GetFwfhBYFHSN(const QString& unitKey) {
    auto unit = std::make_unique<TCQJY_FWFHB>();
    loadRow(*unit,
            QStringLiteral("select * from plrm.cqjy_fwfhb where cqjy_fwfhsn=") + SqlText::quote(unitKey));
    return unit;
}

// Looks the contract up by its unit and, like GetFwfhBYFHSN, returns an object even when there is
// nothing to fill it with.
std::unique_ptr<TCQJY_HTBA> TpcTradeApply::GetHTBAByFHSN(const QString& unitKey) {
    auto contract = std::make_unique<TCQJY_HTBA>();
    loadRow(*contract, QStringLiteral("select * from plrm.cqjy_htba where cqjy_fwfhbsn_htba=") +
                           SqlText::quote(unitKey));
    return contract;
}

// All records are loaded before the form is created, since Initjy fills the controls from them.
// The result is true only when the form closes with mrOk.
bool TpcTradeApply::ShowModalPage(const QString& unitKey) {
    // A new record replaces the old one, so no field of a unit loaded earlier can remain when the
    // query brings nothing.
    UnitData = std::make_unique<TCQJY_ALLSPFFHDATA>();
    loadRow(*UnitData, QStringLiteral("select * from rw4_cqjy_allspffhdata where cqjy_fwfhsn=") +
                           SqlText::quote(unitKey));
    HTBA = GetHTBAByFHSN(unitKey);
    // Only an edit with a non-empty host dataset loads the stored application; otherwise FCJY
    // stays as it is and the wizard fills it.
    if (!IsAdd && HostDataSet && !HostDataSet->IsEmpty()) {
        FillDTOByDS(*HostDataSet, *FCJY);
        FCJY->SetRecordState(TBasicDTO::stChanged);
        const QString key = HostDataSet->FieldByName(QStringLiteral("cqjy_fcjysn")).AsString();
        TClientDataSet buyers;
        if (DataService &&
            DataService->GetQueryBySQL(
                buyers, QStringLiteral("select * from plrm.cqjy_fcjy_gmr where cqjy_fcjysn =") +
                            SqlText::quote(key))) {
            // The list is emptied only after the query has succeeded and before the rows are
            // added, so loading again does not double the buyers.
            FCJY->getJYGMRLst().Clear();
            for (buyers.First(); !buyers.Eof(); buyers.Next()) {
                TCQJY_FCJY_GMR* buyer = FCJY->getJYGMRLst().Add();
                FillDTOByDS(buyers, *buyer);
                buyer->SetRecordState(TBasicDTO::stLoaded);
            }
        }
        loadRow(*FWCQ,
                QStringLiteral("select * from plrm.cqdj_fwcq where cqjy_fcjysn=") + SqlText::quote(key));
        FWCQ->SetRecordState(TBasicDTO::stChanged);
    }
    const auto scope = CreateForm(frmTradeApply, Context() ? Context()->Parent : nullptr);
    BindDataService(DataService);
    frmTradeApply->SkinData = SkinData;
    frmTradeApply->setWindowTitle(ViewOnly ? QStringLiteral("待办证业务申请(查阅模式)")
                                           : QStringLiteral("待办证业务申请"));
    // This must follow CreateForm, because Initjy returns at once when there is no form.
    Initjy();
    const bool saved = frmTradeApply->ShowModal() == TfrmBasic::mrOk;
    // The exposers are members of the controller and outlive the form. They are emptied while the
    // grids they are attached to still exist.
    expFWFH.Clear();
    expGMR.Clear();
    return saved;
}

// The answer comes through Publicflag, so its DataService has to be set before the call, as Initjy
// does. It decides whether the house use and the way of acquisition are required.
bool TpcTradeApply::switchOn() const {
    return Publicflag.CheckAppVarValue(QStringLiteral("统计报表字段不能为空限制地区"),
                                       QStringLiteral("Velmar"));
}

// Runs when the wizard opens and again after another unit is chosen on the open form, so
// everything called from here has to bear repeating.
void TpcTradeApply::Initjy() {
    if (!frmTradeApply)
        return;
    Publicflag.DataService = DataService;
    const Ui::TfrmTradeApply& ui = frmTradeApply->ui();
    if (switchOn()) {
        // The two fields the page check then requires.
        ui.HouseUSeL->setStyleSheet(QStringLiteral("color: blue"));
        ui.QSLYL->setStyleSheet(QStringLiteral("color: blue"));
    }
    ui.page->tabBar()->hide();
    InitFirstEvents();
    RefreshFirst();
}

void TpcTradeApply::InitCompobox() {
    const Ui::TfrmTradeApply& ui = frmTradeApply->ui();
    const QString options = ProgramFolder::resolve(QStringLiteral("sys\\options.ini"));
    for (const auto& [name, section] : optionLists()) {
        // A name with no matching combo box on the pages is skipped, so a list can be taken out of
        // the layout without harm here.
        auto* list = ui.page->findChild<TVqSkinCombobox*>(name);
        if (!list)
            continue;
        // The file, section and read flag have to be set before ReloadItems, which reads the
        // entries they point to.
        list->SetIniFileName(options);
        list->SetInisection(section);
        list->Setreadsection(true);
        list->ReloadItems();
        // The first entry is the default, except for TDQK_TDDJW, which starts with nothing
        // selected. In an edit the stored values are filled in later and replace these defaults.
        list->setCurrentIndex(name == QStringLiteral("TDQK_TDDJW") ? -1 : 0);
    }
    // The land-certificate list keeps the file and section of its layout, found in the program folder.
    ui.TDQK_TDSYZHW->SetIniFileName(ProgramFolder::resolve(ui.TDQK_TDSYZHW->VqIniFileName()));
    ui.TDQK_TDSYZHW->ReloadItems();
}

void TpcTradeApply::InitButtonGroup() {
    const Ui::TfrmTradeApply& ui = frmTradeApply->ui();
    // The form is the context object of each connection, so Qt drops the connection when the form
    // is destroyed, even though the controller lives on.
    connect(ui.btn_addGMR, &QPushButton::clicked, frmTradeApply, [this] { doAddGMR(); });
    connect(ui.btn_modifyGMR, &QPushButton::clicked, frmTradeApply, [this] { doModifyGMR(); });
    connect(ui.btn_delGMR, &QPushButton::clicked, frmTradeApply, [this] { doDelGMR(); });
}

void TpcTradeApply::InitFirstEvents() {
    const Ui::TfrmTradeApply& ui = frmTradeApply->ui();
    InitCompobox();
    // Signals are connected once per form. When Initjy runs again on the same form, a second
    // connection would make one click on Next run twice and move from page 1 to page 3.
    if (wiredForm_ != frmTradeApply) {
        wiredForm_ = frmTradeApply;
        InitButtonGroup();
        connect(ui.btn_Pre, &QPushButton::clicked, frmTradeApply, [this] { doFirstPre(); });
        connect(ui.btn_next, &QPushButton::clicked, frmTradeApply, [this] { doFirstNext(); });
        connect(ui.btn_submit, &QPushButton::clicked, frmTradeApply, [this] { doFirstSubmit(); });
        connect(ui.btn_cancle, &QPushButton::clicked, frmTradeApply, [this] { doCancle(); });
        connect(ui.btn_FJ, &QPushButton::clicked, frmTradeApply, [this] { doFJPhrase(); });
        connect(ui.btn_ContinueFWFH, &QPushButton::clicked, frmTradeApply, [this] { doContinueFWFH(); });
        connect(ui.btn_DelFWFH, &QPushButton::clicked, frmTradeApply, [this] { doDelFWFH(); });
        expFWFH.Attach(ui.gdFWFH);
        expGMR.Attach(ui.gdGMR);
        connect(&expFWFH, &TInstantExposer::AfterScroll, frmTradeApply, [this] { doFWFH_CDScroll(); });
    }
    if (IsAdd)
        InitFirstForAdd();
    else
        InitFirstForEdit();
    // The pages are disabled only after they are filled. The wizard buttons lie outside them, so a
    // viewer can still move back and forth.
    if (ViewOnly)
        ui.page->setEnabled(false);
}

// Called for a new application, also after the unit was replaced. The null checks fetch the unit
// and contract records again only when doDelFWFH has dropped them or they were not loaded yet.
void TpcTradeApply::InitFirstForAdd() {
    if (!UnitData)
        return;
    const QString key = UnitData->AsString(QStringLiteral("CQJY_FWFHSN"));
    if (!FWFHB)
        FWFHB = GetFwfhBYFHSN(key);
    if (!HTBA)
        HTBA = GetHTBAByFHSN(key);
    // Ties the application to the chosen unit; after a replacement this overwrites the key of the
    // former one.
    SetDTOValue(*FCJY, QStringLiteral("CQJY_FWFHSN"), key);
    InitFirstDetails();
    FillFirstForm();
    showPage(1);
}

// An edit fills the three tabs from the stored application, whereas the unit panel is filled from
// the unit and its contract by InitFirstDetails.
void TpcTradeApply::InitFirstForEdit() {
    const Ui::TfrmTradeApply& ui = frmTradeApply->ui();
    if (UnitData)
        SetDTOValue(*FCJY, QStringLiteral("CQJY_FWFHSN"), UnitData->AsString(QStringLiteral("CQJY_FWFHSN")));
    FillForm(ui.TabSheetSQZL, *FCJY);
    FillForm(ui.TabSheetFWZL, *FCJY);
    FillForm(ui.TabSheetJYZL, *FCJY);
    ui.TDSYQGY_FLAGW->setChecked(false);
    RefreshGMR();
    InitFirstDetails();
    showPage(1);
}

// The unit list shows one row at most. It holds a plain pointer to the record that UnitData owns,
// so this has to run after each change of UnitData.
void TpcTradeApply::RefreshFirst() {
    const Ui::TfrmTradeApply& ui = frmTradeApply->ui();
    QList<TBasicDTO*> rows;
    if (TradeType != kAdvanceNotice && UnitData)
        rows.append(UnitData.get());
    expFWFH.SetRecords(rows);
    if (!rows.isEmpty())
        expFWFH.GotoIndex(0);
    // An edited application keeps its unit: its application, link and pages stay on one unit.
    ui.btn_DelFWFH->setEnabled(expFWFH.Count() > 0 && IsAdd);
    ui.btn_ContinueFWFH->setEnabled(IsAdd);
}

// With a current unit the panel takes values from the unit and then from its contract. Without one
// the data labels are cleared, so the details of a removed unit do not stay on screen.
void TpcTradeApply::InitFirstDetails() {
    const Ui::TfrmTradeApply& ui = frmTradeApply->ui();
    if (TBasicDTO* unit = expFWFH.CurrentObject()) {
        FillForm(ui.bsSkinPanel14, *unit, QStringLiteral("B"));
        if (HTBA)
            FillForm(ui.bsSkinPanel14, *HTBA, QStringLiteral("B"));
        return;
    }
    // Only the data labels; the captions beside them are disabled and keep their text.
    for (QLabel* label : ui.bsSkinPanel14->findChildren<QLabel*>())
        if (label->isEnabled())
            label->clear();
}

// The contract is fetched again for the row now current before the panel is filled, so both
// describe the same unit.
void TpcTradeApply::doFWFH_CDScroll() {
    if (!frmTradeApply)
        return;
    if (TBasicDTO* unit = expFWFH.CurrentObject())
        HTBA = GetHTBAByFHSN(unit->AsString(QStringLiteral("CQJY_FWFHSN")));
    InitFirstDetails();
}

void TpcTradeApply::showPage(int index) {
    frmTradeApply->ui().page->setCurrentIndex(index);
}

// Moves on only when doFillJY accepts the page being left. With five pages, last is 4: leaving
// page 3 copies its fields, shows page 4, and the same click swaps Next for Finish.
void TpcTradeApply::doFirstNext() {
    const Ui::TfrmTradeApply& ui = frmTradeApply->ui();
    if (!UnitData) {
        tell(QStringLiteral("错误"), QStringLiteral("当前业务必须得有一条查档数据！"));
        return;
    }
    const int last = ui.page->count() - 1;
    if (ui.page->currentIndex() < last) {
        if (!doFillJY())
            return;
        showPage(ui.page->currentIndex() + 1);
        ui.btn_Pre->setEnabled(true);
    }
    // The index is read again after the move, so arriving on the last page is noticed at once. In
    // view mode Finish appears but stays disabled.
    if (ui.page->currentIndex() == last) {
        ui.btn_submit->setVisible(true);
        ui.btn_submit->setEnabled(!ViewOnly);
        ui.btn_next->setVisible(false);
    }
}

// Going back copies nothing into the records. Page 1 is the lowest page reached: from page 2 the
// step leads to 1 and Back is disabled.
void TpcTradeApply::doFirstPre() {
    const Ui::TfrmTradeApply& ui = frmTradeApply->ui();
    if (ui.page->currentIndex() > 1)
        showPage(ui.page->currentIndex() - 1);
    ui.btn_next->setVisible(true);
    ui.btn_submit->setVisible(false);
    if (ui.page->currentIndex() == 1)
        ui.btn_Pre->setEnabled(false);
}

// A result other than mrOk makes ShowModalPage return false.
void TpcTradeApply::doCancle() {
    frmTradeApply->SetModalResult(TfrmBasic::mrCancel);
}

// Copies the page now shown into the records, by its index, and returns false to keep the user
// there. Page 1 has nothing to copy and falls to the default.
bool TpcTradeApply::doFillJY() {
    const Ui::TfrmTradeApply& ui = frmTradeApply->ui();
    switch (ui.page->currentIndex()) {
    case 2:
        // The required field is checked before anything is copied, so a refused page leaves the
        // record as it was.
        if (switchOn() && ui.QSLYW->currentText() == QString()) {
            tell(QStringLiteral("提示"), QStringLiteral("房屋取得方式不能为空！"));
            ui.QSLYW->setFocus();
            return false;
        }
        return FillDTOByPanel(ui.bsSkinPanel2, *FCJY) && FillDTOByPanel(ui.bsSkinPanel4, *FCJY);
    case 3:
        if (switchOn() && ui.HOUSEUSEW->currentText() == QString()) {
            tell(QStringLiteral("提示"), QStringLiteral("规划用途不能为空！"));
            ui.HOUSEUSEW->setFocus();
            return false;
        }
        return FillDTOByPanel(ui.bsSkinPanel1, *FCJY) && FillDTOByPanel(ui.bsSkinGroupBox4, *FCJY);
    case 4: {
        const bool copied = FillDTOByPanel(ui.bsSkinPanel5, *FCJY) && FillDTOByPanel(ui.bsSkinPanel6, *FCJY);
        // This flag is kept in the ownership record and not in the application, so the panel copy
        // does not cover it. It is stored as 1 or 0.
        SetDTOValue(*FWCQ, QStringLiteral("TDSYQGY_FLAG"), ui.TDSYQGY_FLAGW->isChecked() ? 1 : 0);
        return copied;
    }
    default:
        return true;
    }
}

void TpcTradeApply::doContinueFWFH() {
    if (!frmTradeApply || !IsAdd)
        return;
    // A first-hand transfer takes one unit, so the present one has to be deleted before another
    // can be searched for.
    if (TradeType == kFirstHand && UnitData) {
        tell(QStringLiteral("查档错误"),
             QStringLiteral(
                 "本宗业务不必再进行查档。如果当前查档数据错误，请先删除查档结果，再进行继续查档！！"));
        return;
    }
    // The choice goes into a separate record, so cancelling it leaves UnitData unchanged.
    auto unit = std::make_unique<TCQJY_ALLSPFFHDATA>();
    if (!ChooseUnit(*unit, frmTradeApply))
        return;
    UnitData = std::move(unit);
    Initjy();
}

// An application variable selects the way: the step-by-step chooser or the contract-number dialog.
// Both limit the choice to the developer's eligible units, and unit is filled only when the form
// closes with mrOk.
bool TpcTradeApply::ChooseUnit(TBasicDTO& unit, QWidget* parent) {
    const QString developer = KFS ? QString::number(KFS->AsInteger(QStringLiteral("CQJY_KFSSN"))) : QString();
    // Set here as well as in Initjy, because for a new application the unit is chosen before the
    // wizard is opened.
    Publicflag.DataService = DataService;
    if (Publicflag.CheckAppVarValue(QStringLiteral("待办证申请查档模式"), QStringLiteral("导航模式"))) {
        const auto scope = CreateForm(frmChooseHouse2, parent);
        TfrmChooseHouse2& chooser = *frmChooseHouse2;
        chooser.DataService = DataService;
        // The community pages are read into the controller's query dataset in place of the
        // chooser's own one.
        chooser.CommunityDataSet = QueryDataSet;
        chooser.ConfigXML = ConfigXML;
        chooser.AppName = AppName;
        chooser.DefineDataSet = QStringLiteral("开发商通用资料查询数据集");
        chooser.SearchObjName = QStringLiteral("小区资料-小区资料搜索");
        chooser.ChooseMode = QStringLiteral("待办证业务申请");
        chooser.CommunityFilter = QStringLiteral("cqjy_kfsid=") + SqlText::quote(developer);
        chooser.SellingFilter = kEligible;
        chooser.SkinData = SkinData;
        if (chooser.ShowModal() != TfrmBasic::mrOk)
            return false;
        // The row is copied while scope still keeps the chooser, and with it the house list,
        // alive.
        FillDTOByDS(*chooser.House(), unit);
        return true;
    }
    const auto scope = CreateForm(frmSelectFWFH, parent);
    frmSelectFWFH->SkinData = SkinData;
    frmSelectFWFH->DataService = DataService;
    frmSelectFWFH->KFSSN = developer;
    if (frmSelectFWFH->ShowModal() != TfrmBasic::mrOk || !DataService)
        return false;
    // The dialog's last query left the eligible unit in the shared query dataset, so no other
    // GetData call may come between its closing and this copy.
    FillDTOByDS(*DataService->QueryDataSet(), unit);
    return true;
}

// Drops the unit with all that depends on it: the contract, the unit record and the buyers entered
// so far. RefreshFirst then has to rebuild the list, which refers to the record just released.
void TpcTradeApply::doDelFWFH() {
    if (!expFWFH.CurrentObject()) {
        tell(QStringLiteral("删除错误"), QStringLiteral("当前没有删除项！"));
        return;
    }
    if (!UnitData)
        return;
    UnitData.reset();
    HTBA.reset();
    FWFHB.reset();
    FCJY->getJYGMRLst().Clear();
    RefreshGMR();
    RefreshFirst();
    if (expFWFH.Count() == 0)
        InitFirstDetails();
}

// A blank price passes, and so does 0. For -5 the message about negative values appears, for abc
// the one about invalid numbers, and the box gets the focus. The second price is checked only when
// the first is accepted.
bool TpcTradeApply::DoChangePrice() {
    const Ui::TfrmTradeApply& ui = frmTradeApply->ui();
    const auto check = [](QLineEdit* box, const QString& notNumber, const QString& negative) {
        const QString text = box->text().trimmed();
        if (text.isEmpty())
            return true;
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || value < 0) {
            tell(QStringLiteral("输入错误"), ok ? negative : notNumber);
            box->setFocus();
            return false;
        }
        return true;
    };
    return check(ui.JY_FWSJW, QStringLiteral("售价必须为合法正数！"),
                 QStringLiteral("售价必须大于等于0！")) &&
           check(ui.JY_JYZJW, QStringLiteral("成交价必须为合法正数！"),
                 QStringLiteral("成交价必须大于等于0！"));
}

// The chosen phrase is added directly behind the present notes, with no separator, so text typed
// earlier is kept.
void TpcTradeApply::doFJPhrase() {
    TpcPhrase phrase;
    phrase.UserManagerService = UserManagerService;
    phrase.DataService = DataService;
    phrase.SkinData = SkinData;
    const QString chosen = phrase.ShowSelectPage(QStringLiteral("办证申请附记用语"));
    QPlainTextEdit* notes = frmTradeApply->ui().JY_FJW;
    notes->setPlainText(notes->toPlainText() + chosen);
}
