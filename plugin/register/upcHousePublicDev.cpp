/*
 * Shows one shared-part record in a modal window, where the user picks the buildings it covers and
 * edits either the zone-wide fields or a list of items. ShowPublicPage settles the mode, prepares
 * housePublic_ and BuildList, then fills the window and connects its buttons. The slots change
 * those two in memory and refill the grids through the exposers, which point at the records
 * without owning them, so a grid is cleared before a record it shows is freed. On commit
 * CheckForCommit moves the field texts into the record. For an application the edited record stays
 * in memory and the window closes with mrOk; otherwise the registration book is asked first.
 */
#include "upcHousePublicDev.h"

#include "config/TpcConfigXML.h"
#include "controls/TInstantExposer.h"
#include "controls/TSkinColorDBGrid.h"
#include "controls/TbsSkinDateEdit.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "dialogs/Form_ChooseBuild.h"
#include "dialogs/Form_Public.h"
#include "dialogs/Form_PublicDetail.h"
#include "forms/HostContext.h"
#include "search/TvqDatumSearch.h"
#include "util/SqlText.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <exception>

// The item names, tied to GDOtherBuildNameTypeList by position alone: the name at index i belongs
// to the category at index i. A name inserted or moved here needs the same change there. Index 12,
// "外半墙体水平投影面积", pairs with "墙体".
const std::array<const char*, 30> GDOtherBuildNameList = {"公共门厅（大堂、中庭）",
                                                          "走廊、过道",
                                                          "车道",
                                                          "消防通道",
                                                          "管道井",
                                                          "通风井",
                                                          "提物井",
                                                          "垃圾道",
                                                          "电梯、扶梯",
                                                          "楼梯间（室内、室外楼梯）",
                                                          "屋顶梯屋",
                                                          "其他",
                                                          "外半墙体水平投影面积",
                                                          "供、变电设备间",
                                                          "电梯机房",
                                                          "空调机房",
                                                          "供水设备房",
                                                          "人防通信、警报工作间",
                                                          "消防控制室（中心）",
                                                          "警卫室",
                                                          "技术（设备）层",
                                                          "室内非机动的车库、车位",
                                                          "其他公用设施",
                                                          "架空层的架空部分",
                                                          "避难层",
                                                          "转换层",
                                                          "其他公共场所",
                                                          "物业办公用房",
                                                          "物业清洁用房",
                                                          "其他物业服务用房"};

// The category of the name at the same index: 0 to 11 "水平垂直通道", 12 "墙体", 13 to 22 "公用设施", 23 to 26
// "公共场所", 27 to 29 "物业服务用房". DoConfirmPublicDetail compares against the first two texts literally,
// so a changed wording must be changed there too.
const std::array<const char*, 30> GDOtherBuildNameTypeList = {
    "水平垂直通道", "水平垂直通道", "水平垂直通道", "水平垂直通道", "水平垂直通道", "水平垂直通道",
    "水平垂直通道", "水平垂直通道", "水平垂直通道", "水平垂直通道", "水平垂直通道", "水平垂直通道",
    "墙体",         "公用设施",     "公用设施",     "公用设施",     "公用设施",     "公用设施",
    "公用设施",     "公用设施",     "公用设施",     "公用设施",     "公用设施",     "公共场所",
    "公共场所",     "公共场所",     "公共场所",     "物业服务用房", "物业服务用房", "物业服务用房"};

namespace {

// The two values of GYLX: the first for a part of the whole zone, the second for a part of one
// building. ShowPublicPage writes one of them into the record on each opening.
const QString kZone = QStringLiteral("建筑区划内");
const QString kOneBuilding = QStringLiteral("本栋共有");
const QString kIncomplete = QStringLiteral("公共部分详细信息需要完整填写！");

// A message whose answer is ignored. Questions call showDlg directly with "选择" and test its
// result.
void tell(const QString& text) {
    showDlg(QStringLiteral("提示"), text, QString(), QStringLiteral("提示"));
}

// An entry of a building list that names something.
bool names(const QString& entry) {
    // CheckForCommit writes keys with QString::number, so a building whose key is 0 comes back as
    // "0". Such an entry must not be searched by key, since it would match the first building that
    // has no key either.
    return !entry.isEmpty() && entry != QLatin1String("0");
}

// A text into a property; an empty text clears it and writes NULL.
void putText(TBasicDTO& record, const QString& name, const QString& text) {
    if (text.isEmpty()) {
        record.Set(name, QVariant());
        // The name goes in once, whatever its letter case, so clearing a field repeatedly does not
        // pile up entries.
        if (!record.GetNullList().contains(name, Qt::CaseInsensitive))
            record.GetNullList().append(name);
        return;
    }
    record.Set(name, text);
    // A property that has a value again must leave the null list, or the record would carry both
    // the value and the mark for NULL.
    record.GetNullList().removeIf(
        [&](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
}

// The grid's name is appended without a separator: "分栋" gives "sys\共有部分分栋.fmt" and
// "sys\共有部分分栋.cdn".
const QString kLayout = QStringLiteral("sys\\共有部分");

void loadLayout(TSkinColorDBGrid* grid, const QString& name) {
    grid->LoadLayout(kLayout + name + QStringLiteral(".fmt"), kLayout + name + QStringLiteral(".cdn"));
}

} // namespace

TpcHousePublicDev::TpcHousePublicDev(QObject* parent)
    : TpcSystem(parent), housePublic_(std::make_unique<TCQDJ_HOUSEPUBLIC>()),
      emptyDetail_(std::make_unique<TCQDJ_HOUSEPUBLICDETAIL>()),
      ownRows_(std::make_unique<TClientDataSet>()) {
    // Until an item is current, CurPublicDetail points at an empty placeholder. DoEditPublic takes
    // both this placeholder and null as "nothing chosen".
    CurPublicDetail = emptyDetail_.get();
}

TpcHousePublicDev::~TpcHousePublicDev() = default;

void TpcHousePublicDev::BindContext(const HostContext& context) {
    // ConfigXML is kept for the building search that DoAddBuild opens.
    TpcSystem::BindContext(context);
    ConfigXML = context.ConfigXML;
}

TClientDataSet* TpcHousePublicDev::publicRows() {
    // Without a dataset from the creator the own one is used. Its service is set at each call,
    // because DataService may be assigned after construction.
    if (!PublicDataSet) {
        ownRows_->SetDataService(DataService);
        return ownRows_.get();
    }
    return PublicDataSet;
}

// The mode text from its parts. For an application hasRecord decides and the key is ignored;
// otherwise the key decides and hasRecord is ignored. An application without a record, for the
// zone, gives "Add_ApplyTable_Detail"; a plain call with a key for one building gives "Modify".
QString TpcHousePublicDev::ModeFor(bool applyTable, bool hasRecord, const QString& key, bool zone) {
    QString mode;
    if (applyTable)
        mode = hasRecord ? QStringLiteral("Modify_ApplyTable") : QStringLiteral("Add_ApplyTable");
    else
        mode = key.isEmpty() ? QStringLiteral("Add") : QStringLiteral("Modify");
    if (zone)
        mode += QStringLiteral("_Detail");
    return mode;
}

// An exact comparison, so a name with other brackets or spaces is not found and gives an empty
// text. "电梯机房" is at index 14 and gives "公用设施".
QString TpcHousePublicDev::CategoryOf(const QString& name) {
    for (size_t i = 0; i < GDOtherBuildNameList.size(); ++i) {
        if (name == QString::fromUtf8(GDOtherBuildNameList[i]))
            return QString::fromUtf8(GDOtherBuildNameTypeList[i]);
    }
    return QString();
}

bool TpcHousePublicDev::ShowPublicPage(const TCQDJ_HOUSEPUBLIC* record,
                                       const RecordList<TCQJY_SPF>* buildings, const QString& key,
                                       bool applyTable, bool zone) {
    // The mode comes first: the questions about application, adding and zone that steer everything
    // below depend on it.
    PublicMode = ModeFor(applyTable, record != nullptr, key, zone);
    if (isApplyTable()) {
        if (isAdd()) {
            housePublic_->SetRecordState(TBasicDTO::stNew);
        } else {
            // The record cannot be null here, because ModeFor gives a modify mode for an
            // application only when there is one. Working on a copy leaves the caller's record
            // untouched until it takes the result over.
            housePublic_->Assign(*record);
            if (buildings)
                ApplyBuildList.AssignFrom(*buildings);
        }
    } else if (!BindData(key)) {
        return false;
    }
    // Set after Assign, so that the kind asked for by the caller replaces the one copied from the
    // record.
    housePublic_->Set(QStringLiteral("GYLX"), zone ? kZone : kOneBuilding);
    // Needs the record filled already, because for an application the buildings are looked up from
    // the record's own lists.
    if (!InitBuildList(key))
        return false;

    const auto scope = CreateForm(frmPublic, Context() ? Context()->Parent : nullptr);
    frmPublic->SkinData = SkinData;
    // The window is filled before its signals are connected, so filling it does not run the slots.
    // RefreshPublic sets the current item itself for that reason.
    InitPublicFrom();
    ActivePublic();
    return frmPublic->ShowModal() == TfrmBasic::mrOk;
}

// Prepares the record's states only and always succeeds; the key is not used. A new record is
// marked as new, an existing one as changed together with its items.
bool TpcHousePublicDev::BindData(const QString&) {
    if (isAdd()) {
        housePublic_->SetRecordState(TBasicDTO::stNew);
        return true;
    }
    // The caller has filled the record; a change writes it and every item.
    housePublic_->SetRecordState(TBasicDTO::stChanged);
    for (const auto& item : housePublic_->GetDetailList())
        item->SetRecordState(TBasicDTO::stChanged);
    return true;
}

// Rebuilds BuildList. For an application the record's keys and numbers are matched against
// ApplyBuildList; otherwise the buildings are read from the database by the part's key. False
// keeps the window from opening.
bool TpcHousePublicDev::InitBuildList(const QString& key) {
    BuildList.Clear();
    if (isApplyTable()) {
        const QStringList& keys = housePublic_->GetSPFSNList().GetItems();
        const QStringList& numbers = housePublic_->GetSPFDHList().GetItems();
        // The two lists are read side by side and may differ in length. value(i) past the end
        // gives an empty text, so an entry present in just one list is still looked up.
        const qsizetype count = std::max(keys.size(), numbers.size());
        for (qsizetype i = 0; i < count; ++i) {
            const QString sn = keys.value(i).trimmed();
            const QString dh = numbers.value(i);
            // By key first; a building without a key yet is found by its number. Deleted and
            // dropped buildings of the application count too.
            const TCQJY_SPF* found = nullptr;
            auto find = [&](auto matches) {
                for (const auto& b : ApplyBuildList) {
                    if (matches(*b))
                        return static_cast<const TCQJY_SPF*>(b.get());
                }
                return static_cast<const TCQJY_SPF*>(nullptr);
            };
            // Key "0" with number "3" skips this search and finds the building by its number
            // below. A real key that matches nothing also falls through to the number.
            if (names(sn))
                found = find([&](const TCQJY_SPF& b) {
                    return QString::number(b.AsInteger(QStringLiteral("CQJY_SPFSN"))) == sn;
                });
            if (!found && names(dh))
                found = find([&](const TCQJY_SPF& b) { return b.AsString(QStringLiteral("SPFDH")) == dh; });
            // One building that cannot be found rejects the whole list, so a part is never edited
            // with some of its buildings silently missing.
            if (!found) {
                BuildList.Clear();
                showDlg(QStringLiteral("错误提示"), QStringLiteral("该公共部分对应的分栋信息未找到！"),
                        QString(), QStringLiteral("提示"));
                return false;
            }
            // BuildList owns copies, so removing a building from the part leaves the application's
            // own list as it is.
            auto copy = std::make_unique<TCQJY_SPF>();
            copy->Assign(*found);
            BuildList.Add(std::move(copy));
        }
        return true;
    }

    if (!DataService)
        return false;
    TClientDataSet* rows = publicRows();
    // The dataset is shared with CheckHasBeenRegBook, so it is closed before it gets a new query.
    rows->Close();
    if (!DataService->GetQueryBySQL(
            *rows,
            QStringLiteral("select * from PLRM.RW4_CQJY_ALLSPFFDDATA where id in (select parentid from "
                           "PLRM.CQJY_SPF_REGOTHERBASE where childid=%1)")
                .arg(SqlText::quote(key)),
            -1))
        return false;
    // The rows are copied into records of their own, because the check at commit refills this same
    // dataset.
    for (rows->First(); !rows->Eof(); rows->Next()) {
        auto building = std::make_unique<TCQJY_SPF>();
        FillDTOByDS(*rows, *building);
        BuildList.Add(std::move(building));
    }
    return true;
}

// --- the window

void TpcHousePublicDev::InitPublicFrom() {
    const Ui::TfrmPublic& u = frmPublic->ui();
    const TCQDJ_HOUSEPUBLIC& part = *housePublic_;
    const bool zone = isZone();
    // The zone view uses page 1 of the main tabs and page 0 of the other ones; the view of one
    // building uses page 0 and page 2. The page is chosen before tabs 0 and 1 are shown or hidden,
    // so the current page is never the one being hidden.
    u.pcMain->setCurrentIndex(zone ? 1 : 0);
    u.pcOther->setCurrentIndex(zone ? 0 : 2);
    u.pcOther->setTabVisible(0, zone);
    u.pcOther->setTabVisible(1, zone);
    for (QWidget* w : {static_cast<QWidget*>(u.lblDBR), static_cast<QWidget*>(u.edtDBR),
                       static_cast<QWidget*>(u.lblDJDate), static_cast<QWidget*>(u.edtDJDate)})
        w->setVisible(zone);
    // The note field is taller for one building, where the registrar and date fields are hidden.
    u.mmoFJ->setFixedHeight(zone ? 86 : 197);

    u.lblGYBH->setText(QStringLiteral("业主共有部分编号：") + part.AsString(QStringLiteral("GYBH")));
    u.edtQTYZ->setText(part.AsString(QStringLiteral("QTYZ")));
    u.mmoFJ->setPlainText(part.AsString(QStringLiteral("FJ_OTHER")));
    if (zone) {
        // "W" is what the widget names add to the property name, as in JZMCW for JZMC.
        FillForm(u.pnlOtherArea, part, QStringLiteral("W"));
        FillForm(u.pnlOtherKind, part, QStringLiteral("W"));
        u.edtDBR->setText(part.AsString(QStringLiteral("DBR_OTHER")));
        u.edtDJDate->SetDate(part.AsDateTime(QStringLiteral("DJ_DATE_OTHER")).date());
    }
    loadLayout(u.grdBuild, QStringLiteral("分栋"));
    loadLayout(u.grdDetail, QStringLiteral("子项"));
    RefreshBuildList();
    RefreshPublic();
}

void TpcHousePublicDev::ActivePublic() {
    const Ui::TfrmPublic& u = frmPublic->ui();
    connect(u.btnAddDetail, &QPushButton::clicked, this, &TpcHousePublicDev::DoAddPublic);
    connect(u.btnEditDetail, &QPushButton::clicked, this, &TpcHousePublicDev::DoEditPublic);
    connect(u.btnDelDetail, &QPushButton::clicked, this, &TpcHousePublicDev::DoDelePublic);
    connect(frmPublic->ExPublic(), &TInstantExposer::AfterScroll, this, &TpcHousePublicDev::DoExPublicAfter);
    connect(u.btnCommit, &QPushButton::clicked, this, &TpcHousePublicDev::DoPublicCommit);
    connect(u.btnCancel, &QPushButton::clicked, this, &TpcHousePublicDev::DoPublicCancel);
    connect(u.btnAddBuild, &QPushButton::clicked, this, &TpcHousePublicDev::DoAddBuild);
    connect(u.btnDelBuild, &QPushButton::clicked, this, &TpcHousePublicDev::DoDelBuild);
    TSkinColorDBGrid* grid = u.grdDetail;
    // The grid's own handlers are taken off both actions first; otherwise one click would run the
    // grid's handler as well as the slot connected below.
    disconnect(grid->EditColumnAction(), &QAction::triggered, grid, nullptr);
    disconnect(grid->EditConditionAction(), &QAction::triggered, grid, nullptr);
    connect(grid->EditColumnAction(), &QAction::triggered, this, &TpcHousePublicDev::ShowEditColumn);
    connect(grid->EditConditionAction(), &QAction::triggered, this, &TpcHousePublicDev::ShowEditCondition);
}

void TpcHousePublicDev::ShowEditColumn() {
    if (frmPublic)
        frmPublic->ui().grdDetail->EdFmt();
}

void TpcHousePublicDev::ShowEditCondition() {
    if (frmPublic)
        frmPublic->ui().grdDetail->EdCdn();
}

// The exposer is emptied before BuildShowList is replaced, because it works on the plain pointers
// of the old list. The delete button follows whether there is a building to delete.
void TpcHousePublicDev::RefreshBuildList() {
    TInstantExposer* ex = frmPublic->ExBuild();
    if (ex->Count() > 0)
        ex->Clear();
    BuildShowList = BuildList.All();
    frmPublic->ui().btnDelBuild->setEnabled(!BuildShowList.isEmpty());
    // Every building of the part, also a recorded one that the application has deleted.
    ex->SetLiveOnly(false);
    if (!BuildShowList.isEmpty())
        ex->SetSubjects(BuildShowList);
}

void TpcHousePublicDev::RefreshPublic() {
    TInstantExposer* ex = frmPublic->ExPublic();
    if (ex->Count() > 0)
        ex->Clear();
    // Deleted items stay in the record with their state but are not shown, so an item list that
    // looks empty here may still hold records.
    PublicDetailShowList = housePublic_->GetDetailList().Live();
    const bool any = !PublicDetailShowList.isEmpty();
    frmPublic->ui().btnEditDetail->setEnabled(any);
    frmPublic->ui().btnDelDetail->setEnabled(any);
    if (any)
        ex->SetSubjects(PublicDetailShowList);
    // Called directly because an empty list sets no subjects, and during the first fill the scroll
    // signal is not connected yet. Without it CurPublicDetail could keep pointing at an item that
    // is gone.
    DoExPublicAfter();
}

void TpcHousePublicDev::DoExPublicAfter() {
    // Null when the window is closed or no item is current, so users of CurPublicDetail must test
    // it.
    CurPublicDetail =
        frmPublic ? dynamic_cast<TCQDJ_HOUSEPUBLICDETAIL*>(frmPublic->ExPublic()->CurrentObject()) : nullptr;
}

// --- buildings

void TpcHousePublicDev::DoAddBuild() {
    // An application offers its own live buildings, which may not be registered yet; otherwise the
    // registered buildings are searched. The slots of the chooser do the adding in the first case.
    if (isApplyTable()) {
        const auto scope = CreateForm(frmChooseBuild, frmPublic);
        frmChooseBuild->SkinData = SkinData;
        connect(frmChooseBuild->ui().btnOK, &QPushButton::clicked, this,
                &TpcHousePublicDev::DoSubmitChooseBuild);
        connect(frmChooseBuild->ui().btnCancel, &QPushButton::clicked, this,
                &TpcHousePublicDev::DoCancelChooseBuild);
        loadLayout(frmChooseBuild->ui().grdBuild, QStringLiteral("选择分栋"));
        frmChooseBuild->ExBuild()->SetSubjects(ApplyBuildList.Live());
        frmChooseBuild->ShowModal();
        RefreshBuildList();
        return;
    }

    // The search fills a dataset of its own and borrows just the data service from publicRows, so
    // the rows held there are not disturbed.
    TClientDataSet rows;
    rows.SetDataService(publicRows()->DataService());
    TvqDatumSearch search(frmPublic);
    search.DataSet = &rows;
    search.DataSetName = QStringLiteral("已登记的房屋分栋资料-小区登记分栋搜索");
    search.Caption = QStringLiteral("分栋资料查询");
    search.Hint = QStringLiteral("搜索完毕时请选择搜索结果并返回");
    search.SkinData = SkinData;
    search.ConfigXML = ConfigXML;
    search.DataService = DataService;
    // Hands the search the enterprise number of the logged-in user.
    search.SetParam(QStringLiteral(":ENTERPRISEID"), SysUser()->EnterpriseSerialNumber());
    if (!search.ShowDatumSearchForm(false))
        return;
    const qint64 sn = rows.FieldByName(QStringLiteral("CQJY_SPFSN")).AsInteger();
    // Registered buildings are compared by key; a building already in the list is refused with a
    // message.
    for (const auto& b : BuildList) {
        if (b->AsInteger(QStringLiteral("CQJY_SPFSN")) == sn) {
            tell(QStringLiteral("该分栋已加入列表之中！"));
            return;
        }
    }
    auto building = std::make_unique<TCQJY_SPF>();
    FillDTOByDS(rows, *building);
    BuildList.Add(std::move(building));
    RefreshBuildList();
}

void TpcHousePublicDev::DoSubmitChooseBuild() {
    const auto* chosen = dynamic_cast<const TCQJY_SPF*>(frmChooseBuild->ExBuild()->CurrentObject());
    if (!chosen) {
        tell(QStringLiteral("未选择分栋！"));
        return;
    }
    // Compared by number and not by key as in DoAddBuild, because several application buildings
    // may have no key yet and would all look the same.
    for (const auto& b : BuildList) {
        if (b->AsString(QStringLiteral("SPFDH")) == chosen->AsString(QStringLiteral("SPFDH"))) {
            tell(QStringLiteral("此分栋已选择！"));
            return;
        }
    }
    auto copy = std::make_unique<TCQJY_SPF>();
    copy->Assign(*chosen);
    BuildList.Add(std::move(copy));
    RefreshBuildList();
    // Reached only after a building was added; the refusals above return earlier and leave the
    // chooser open for another choice.
    frmChooseBuild->SetModalResult(TfrmBasic::mrOk);
}

void TpcHousePublicDev::DoCancelChooseBuild() {
    frmChooseBuild->SetModalResult(TfrmBasic::mrCancel);
}

void TpcHousePublicDev::DoDelBuild() {
    TInstantExposer* ex = frmPublic->ExBuild();
    // The pointer is fetched before Clear, since afterwards the exposer has no current object. It
    // stays valid until Remove, because BuildList owns the building.
    const TBasicDTO* current = ex->CurrentObject();
    if (!current)
        return;
    ex->Clear(); // the grid lets go of the building before it is freed
    BuildList.Remove(static_cast<const TCQJY_SPF*>(current));
    // BuildShowList still holds the freed pointer at this point and is replaced here.
    RefreshBuildList();
}

// --- items

void TpcHousePublicDev::InitPublicDetailForm() {
    const Ui::TfrmPublicDetail& u = frmPublicDetail->ui();
    frmPublicDetail->SkinData = SkinData;
    // Emptied before the type box is connected, so resetting it does not trigger a refill of the
    // names.
    EmptyPublicDetailForm();
    connect(u.btnOK, &QPushButton::clicked, this, &TpcHousePublicDev::DoConfirmPublicDetail);
    connect(u.btnCancel, &QPushButton::clicked, this, &TpcHousePublicDev::DoCancelPublicDetail);
    connect(u.cbType, &QComboBox::currentIndexChanged, this, &TpcHousePublicDev::DoOnPublicTypeChange);
    // IsAddDetail must be set before this runs; DoAddPublic and DoEditPublic do so first.
    u.btnOK->setText(IsAddDetail ? QStringLiteral("添加") : QStringLiteral("修改"));
    u.btnCancel->setText(QStringLiteral("取消"));
}

void TpcHousePublicDev::EmptyPublicDetailForm() {
    const Ui::TfrmPublicDetail& u = frmPublicDetail->ui();
    u.cbType->setCurrentIndex(-1);
    u.JZMCW->clear();
    u.JZMJW->clear();
    u.SZWZW->clear();
    u.BZW->clear();
    // Today is the starting date; an edit overwrites the fields from the item afterwards.
    u.DJ_DATEW->SetDate(QDate::currentDate());
}

void TpcHousePublicDev::DoOnPublicTypeChange() {
    const Ui::TfrmPublicDetail& u = frmPublicDetail->ui();
    const QString category = u.cbType->currentText();
    // The names are rebuilt from the chosen category and the first one is selected. "墙体" leaves a
    // single name, "外半墙体水平投影面积"; with no category the list stays empty, as no entry has an empty
    // type.
    u.JZMCW->clear();
    for (size_t i = 0; i < GDOtherBuildNameList.size(); ++i) {
        if (QString::fromUtf8(GDOtherBuildNameTypeList[i]) == category)
            u.JZMCW->addItem(QString::fromUtf8(GDOtherBuildNameList[i]));
    }
    if (u.JZMCW->count() > 0)
        u.JZMCW->setCurrentIndex(0);
}

void TpcHousePublicDev::DoAddPublic() {
    IsAddDetail = true;
    const auto scope = CreateForm(frmPublicDetail, frmPublic);
    InitPublicDetailForm();
    // Called by hand because the type box has not changed since it was connected; it brings the
    // name list in line with the box.
    DoOnPublicTypeChange();
    frmPublicDetail->ShowModal();
}

void TpcHousePublicDev::DoEditPublic() {
    if (!CurPublicDetail || CurPublicDetail == emptyDetail_.get())
        return;
    IsAddDetail = false;
    const auto scope = CreateForm(frmPublicDetail, frmPublic);
    InitPublicDetailForm();
    const Ui::TfrmPublicDetail& u = frmPublicDetail->ui();
    FillForm(frmPublicDetail, *CurPublicDetail, QStringLiteral("W"));
    const QString name = CurPublicDetail->AsString(QStringLiteral("JZMC"));
    const QString category = CategoryOf(name);
    // Choosing the category refills the names and selects the first, so the item's own name has to
    // be selected after it. "电梯机房" first sets "公用设施", whose ten names are loaded, and is then
    // picked from them.
    u.cbType->setCurrentIndex(category.isEmpty() ? -1 : u.cbType->findText(category));
    if (!category.isEmpty())
        u.JZMCW->setCurrentIndex(u.JZMCW->findText(name));
    // An item whose name is not in the table has no category. It is refused here, before the form
    // is shown.
    if (u.cbType->currentText().isEmpty() || u.JZMCW->currentText().isEmpty()) {
        tell(QStringLiteral("该公共部分子项所属类别不正确！"));
        return;
    }
    frmPublicDetail->ShowModal();
}

void TpcHousePublicDev::DoConfirmPublicDetail() {
    const Ui::TfrmPublicDetail& u = frmPublicDetail->ui();
    RecordList<TCQDJ_HOUSEPUBLICDETAIL>& items = housePublic_->GetDetailList();
    const QString name = u.JZMCW->currentText().trimmed();
    // Checked when adding, and against live items only: a name whose item was deleted can be added
    // again.
    if (IsAddDetail) {
        for (const TCQDJ_HOUSEPUBLICDETAIL* item : items.Live()) {
            if (item->AsString(QStringLiteral("JZMC")) == name) {
                tell(QStringLiteral("建筑名称重复！请重新选择"));
                return;
            }
        }
    }
    if (name.isEmpty() || u.JZMJW->text().trimmed().isEmpty()) {
        tell(kIncomplete);
        return;
    }
    const QString category = u.cbType->currentText().trimmed();
    // Items of these two categories need no location and note; for the others both SZWZW and BZW
    // must be filled. Name and area were required for all of them above.
    if (category != QStringLiteral("水平垂直通道") && category != QStringLiteral("墙体") &&
        (u.SZWZW->text().trimmed().isEmpty() || u.BZW->text().trimmed().isEmpty())) {
        tell(kIncomplete);
        return;
    }

    if (IsAddDetail) {
        auto item = std::make_unique<TCQDJ_HOUSEPUBLICDETAIL>();
        // When the page cannot be read the item is not in the list yet and is freed with the
        // pointer; the form stays open.
        if (!FillDTOByPage(frmPublicDetail, *item, QStringLiteral("W")))
            return;
        item->SetRecordState(TBasicDTO::stNew);
        items.Add(std::move(item));
    } else {
        // Filled on a copy, so that a refused value leaves the item as it was.
        TCQDJ_HOUSEPUBLICDETAIL edited;
        edited.Assign(*CurPublicDetail);
        // Only a loaded item turns into a changed one. A new item stays new, so it is not taken
        // for one that is already stored.
        if (edited.RecordState() == TBasicDTO::stLoaded)
            edited.SetRecordState(TBasicDTO::stChanged);
        if (!FillDTOByPage(frmPublicDetail, edited, QStringLiteral("W")))
            return;
        // Assigned into the existing object, so pointers to it in the record's list and the grid
        // stay valid.
        CurPublicDetail->Assign(edited);
    }
    frmPublicDetail->SetModalResult(TfrmBasic::mrOk);
    RefreshPublic();
}

void TpcHousePublicDev::DoCancelPublicDetail() {
    frmPublicDetail->SetModalResult(TfrmBasic::mrCancel);
}

void TpcHousePublicDev::DoDelePublic() {
    auto* item = dynamic_cast<TCQDJ_HOUSEPUBLICDETAIL*>(frmPublic->ExPublic()->CurrentObject());
    if (!item)
        return;
    if (!showDlg(QStringLiteral("提示"), QStringLiteral("您是否确认要删除此项？"), QString(),
                 QStringLiteral("选择")))
        return;
    // CurPublicDetail may be this very item, so it goes back to the placeholder before the item
    // can be freed.
    CurPublicDetail = emptyDetail_.get();
    // An item added in this session is removed outright, after the grid and the shown list have
    // let go of it. An earlier one is kept and marked as deleted, so the record still tells which
    // item has to go.
    if (item->RecordState() == TBasicDTO::stNew) {
        frmPublic->ExPublic()->Clear();
        PublicDetailShowList.clear();
        housePublic_->GetDetailList().Remove(item);
    } else {
        item->SetRecordState(TBasicDTO::stDeleted);
    }
    RefreshPublic();
}

// --- commit

bool TpcHousePublicDev::CheckHasBeenRegBook() {
    // True means the commit may go on. Applications and new records pass without a query, as they
    // have no earlier change waiting for the book.
    if (isApplyTable() || housePublic_->RecordState() == TBasicDTO::stNew)
        return true;
    if (!DataService)
        return false;
    TClientDataSet* rows = publicRows();
    rows->Close();
    // Passes when at least one book row belongs to this part's ID. No data service or a failed
    // query counts as not entered, so the commit stops.
    if (!DataService->GetQueryBySQL(
            *rows,
            QStringLiteral("select * from PLRM.CQDJ_HOUSE_OTHER where childid=(select id "
                           "from PLRM.cqdj_regotherbase where objid=%1)")
                .arg(SqlText::quote(housePublic_->AsString(QStringLiteral("ID")))),
            -1))
        return false;
    return !rows->IsEmpty();
}

// Checks and writes in one pass: texts go into the record as soon as their own check has passed.
// After a later refusal the record already holds them, and the next attempt writes them again. The
// two checks at the top change nothing.
bool TpcHousePublicDev::CheckForCommit() {
    const Ui::TfrmPublic& u = frmPublic->ui();
    TCQDJ_HOUSEPUBLIC& part = *housePublic_;
    if (u.edtQTYZ->text().trimmed().isEmpty()) {
        tell(QStringLiteral("全体业主不能为空！"));
        u.edtQTYZ->setFocus();
        return false;
    }
    if (BuildList.IsEmpty()) {
        tell(QStringLiteral("请至少选择一栋！"));
        return false;
    }
    putText(part, QStringLiteral("QTYZ"), u.edtQTYZ->text());
    putText(part, QStringLiteral("FJ_OTHER"), u.mmoFJ->toPlainText());
    // Both lists are rebuilt in the same order with one entry per building, because InitBuildList
    // pairs key and number by index when the record is opened again.
    part.GetSPFSNList().Clear();
    part.GetSPFDHList().Clear();
    for (const auto& b : BuildList) {
        part.GetSPFSNList().Add(QString::number(b->AsInteger(QStringLiteral("CQJY_SPFSN"))));
        part.GetSPFDHList().Add(b->AsString(QStringLiteral("SPFDH")));
    }

    if (isZone()) {
        // Either panel refusing its input stops the commit; the second is not read when the first
        // fails.
        if (!FillDTOByPanel(u.pnlOtherArea, part) || !FillDTOByPanel(u.pnlOtherKind, part))
            return false;
        putText(part, QStringLiteral("DBR_OTHER"), u.edtDBR->text());
        // A blank date is allowed and stored as NULL, an unreadable one is refused with the text
        // typed, and a valid one is written in the form "2024-03-05".
        if (u.edtDJDate->IsBlank()) {
            putText(part, QStringLiteral("DJ_DATE_OTHER"), QString());
        } else if (!u.edtDJDate->IsValidDate()) {
            showDlg(QStringLiteral("数据检查提示"),
                    QStringLiteral("“%1”不是有效的日期，请重新输入。").arg(u.edtDJDate->Text()), QString(),
                    QStringLiteral("提示"));
            u.edtDJDate->setFocus();
            return false;
        } else {
            putText(part, QStringLiteral("DJ_DATE_OTHER"),
                    u.edtDJDate->Date().toString(QStringLiteral("yyyy-MM-dd")));
        }
    } else if (part.GetDetailList().Live().isEmpty()) {
        // A part of one building must have at least one live item; deleted ones do not count.
        tell(QStringLiteral("共有部分子项不能为空！"));
        return false;
    }
    // Applies to a loaded record only, so a new one keeps its state.
    if (part.RecordState() == TBasicDTO::stLoaded)
        part.SetRecordState(TBasicDTO::stChanged);
    return true;
}

void TpcHousePublicDev::DoPublicCommit() {
    // The book check comes before the question and before CheckForCommit, so a part still waiting
    // for the book is refused without its record being touched.
    if (!CheckHasBeenRegBook()) {
        tell(QStringLiteral("此公共部分的上一次修改还没有入簿，不能继续修改！请先入簿！"));
        return;
    }
    if (!showDlg(QStringLiteral("提示"), QStringLiteral("您是否确认要提交公共信息？"), QString(),
                 QStringLiteral("选择")))
        return;
    if (!CheckForCommit())
        return;
    // For an application nothing is written here: mrOk makes ShowPublicPage return true, and the
    // edited record remains in housePublic_.
    if (isApplyTable()) {
        frmPublic->SetModalResult(TfrmBasic::mrOk);
        return;
    }
    SetLogBasicIfo(QStringLiteral("公共部分信息独立模块修改日志记录！"), QString());
    // An exception is shown with its text and, like a false result, leaves the window open with
    // the input in place.
    try {
        if (CommitHousePublic()) {
            tell(QStringLiteral("公共部分修改成功！"));
            frmPublic->SetModalResult(TfrmBasic::mrOk);
        } else {
            tell(QStringLiteral("公共部分修改失败！"));
        }
    } catch (const std::exception& e) {
        tell(QStringLiteral("公共部分修改失败！") + QString::fromUtf8(e.what()));
    }
}

void TpcHousePublicDev::DoPublicCancel() {
    frmPublic->SetModalResult(TfrmBasic::mrCancel);
}

bool TpcHousePublicDev::CommitHousePublic() {
    return false;
}
