/*
 * Fills the application record and its form controls in one pass through InitForm. When editing,
 * the buildings are read first, then the community, the units of each building and the shared
 * public parts, each query depending on keys loaded before it. A new application gets an empty
 * building dataset and defaults taken from the current building. The grids, the number control and
 * the search are set up after that, and InitSearch ends by running a first search. A failed query
 * throws EFail out of InitForm, so the steps after it do not run.
 */
#include "Form_RightsRegistryDev.h"
#include "config/ProgramFolder.h"
#include "config/TpcConfigXML.h"
#include "config/TpcPublicflag.h"
#include "controls/TSkinColorDBGrid.h"
#include "controls/TbsSkinDateEdit.h"
#include "controls/TvqDJZHControl.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/Failure.h"
#include "forms/UserInteraction.h"
#include "register/Form_updateFHinfo.h"
#include "search/TSearch.h"
#include "upcFirstRegApply.h"
#include "upcPresellApply.h"
#include "util/SqlText.h"
#include "util/Texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

// Loading an application into the wizard's records before the form is shown. Nothing is written.

namespace {

// Value of SOURCESPF that makes InitForm read the DEV tables instead of the register's own.
// InitForm also stores it in a new application when UseSurveySystem is on, so a later edit of that
// application takes the same branch.
const QString kDevCopies = QStringLiteral("DEVSPF");
const QString kGroup = QStringLiteral("开发商通用资料查询数据集");
// Has to equal an entry of cbSearchType exactly, including case, because InitSearch looks it up
// with findText.
const QString kSearchItem = QStringLiteral("商品房资料-商品房初始登记查档");

QString text(const TBasicDTO& r, const char* name) {
    return r.AsString(QString::fromLatin1(name));
}

QString field(TClientDataSet& rows, const char* name) {
    return rows.FieldByName(QString::fromLatin1(name)).AsString();
}

QString quote(const QString& value) {
    return SqlText::quote(value);
}

// Turns a missing service or a failed query into EFail, so callers can walk the dataset straight
// away. An empty result is not a failure here; callers handle it through Eof or IsEmpty.
void read(TdmBasicService* service, TClientDataSet& into, const QString& sql) {
    if (!service || !service->GetQueryBySQL(into, sql, -1))
        throw EFail(service ? service->lastError() : QStringLiteral("没有数据服务"));
}

// The register side of a developer-copy unit's pair, from the "jy" columns of the unit query.
std::unique_ptr<TCQJY_FWFHB> registerSide(TClientDataSet& rows) {
    // The fields are copied one by one because the plain column names of the row belong to the
    // developer copy. A field added here also needs its alias in the column list of devUnitsQuery.
    auto unit = std::make_unique<TCQJY_FWFHB>();
    unit->Set(QStringLiteral("CQJY_FWFHSN"), rows.FieldByName(QStringLiteral("JYFHSN")).AsInteger());
    unit->Set(QStringLiteral("ZRC"), rows.FieldByName(QStringLiteral("JYZRC")).AsInteger());
    unit->Set(QStringLiteral("FH"), field(rows, "JYFH"));
    unit->Set(QStringLiteral("JZMJ_FWFHB"), rows.FieldByName(QStringLiteral("JYJZMJ_FWFHB")).AsFloat());
    unit->Set(QStringLiteral("TNMJ_FWFHB"), rows.FieldByName(QStringLiteral("JYTNMJ_FWFHB")).AsFloat());
    unit->Set(QStringLiteral("FTMJ_FWFHB"), rows.FieldByName(QStringLiteral("JYFTMJ_FWFHB")).AsFloat());
    unit->Set(QStringLiteral("FWXZ"), field(rows, "JYFWXZ"));
    unit->Set(QStringLiteral("FWHXJG"), field(rows, "JYFWHXJG"));
    unit->Set(QStringLiteral("FWYT_FWFHB"), field(rows, "JYFWYT_FWFHB"));
    unit->Set(QStringLiteral("FH_PREFIX"), field(rows, "JYFH_PREFIX"));
    unit->Set(QStringLiteral("FH_POSTFIX"), field(rows, "JYFH_POSTFIX"));
    const QString layer = field(rows, "JYDISPLAYLAYER");
    unit->Set(QStringLiteral("DISPLAYLAYER"), layer);
    // A layer that is empty or "0" is left out of the full number. Prefix "A", layer "3" and
    // number "02" give "A302"; with layer "0" the result is "A02".
    const bool noLayer = layer.isEmpty() || layer == QLatin1String("0");
    unit->Set(QStringLiteral("FH_WHOLE"), field(rows, "JYFH_PREFIX") + (noLayer ? QString() : layer) +
                                              field(rows, "JYFH") + field(rows, "JYFH_POSTFIX"));
    return unit;
}

// Joins two sets of units of one building. The first half takes developer copies that have flag 0
// or belong to this application, with the register's unit beside them if there is one. The second
// half takes register units that have no developer copy, so their fhb columns come back null. A
// row can therefore carry both sides or just one.
QString devUnitsQuery(const QString& buildingKey, const QString& applicationKey) {
    const QString columns = QStringLiteral(
        "select fhb.*,jyfh.fh jyfh,jyfh.jzmj_fwfhb jyjzmj_fwfhb,jyfh.fwxz jyfwxz,jyfh.fwhxjg "
        "jyfwhxjg,jyfh.fwyt_fwfhb jyfwyt_fwfhb,jyfh.tnmj_fwfhb jytnmj_fwfhb,jyfh.ftmj_fwfhb "
        "jyftmj_fwfhb,jyfh.displaylayer jydisplaylayer,jyfh.fh_prefix JYFH_PREFIX,jyfh.fh_postfix "
        "JYFH_POSTFIX,jyfh.zrc jyzrc,jyfh.cqjy_fwfhsn jyfhsn ");
    // The building key appears in both halves of the union, so it is quoted once. Both halves also
    // share the same column list, because a union needs matching columns.
    const QString b = quote(buildingKey);
    return columns +
           QStringLiteral("from PLRM.DEV_FWFHB fhb,PLRM.DEV_spf_fwfhb rela,PLRM.cqjy_fwfhb jyfh where "
                          "jyfh.id(+)=rela.childid and fhb.cqjy_fwfhsn=rela.childid and rela.parentid=%1 "
                          "and (fhb.qq_flag_fwfhb=0 or (fhb.cqjy_fwfhsn in(select childid from "
                          "PLRM.cqdj_spfqq_DEVfwfhb where parentid=%2))) union ")
               .arg(b, quote(applicationKey)) +
           columns +
           QStringLiteral("from PLRM.DEV_FWFHB fhb,PLRM.cqjy_spf_fwfhb rela,PLRM.cqjy_fwfhb jyfh where "
                          "jyfh.id=rela.childid and fhb.cqjy_fwfhsn(+)=rela.childid and rela.parentid=") +
           b + QStringLiteral(" and fhb.cqjy_fwfhsn is null");
}

// Copies only the developer's name and key. With no developer the target keeps what it had.
void giveDeveloper(TCQJY_KFS& into, const TCQJY_KFS* developer) {
    if (!developer)
        return;
    into.Set(QStringLiteral("KFSNAME"), developer->Get(QStringLiteral("KFSNAME")));
    into.Set(QStringLiteral("CQJY_KFSSN"), developer->Get(QStringLiteral("CQJY_KFSSN")));
}

} // namespace

void TpcFirstRegApply::InitForm() {
    TfrmRightsRegistryDev* f = frmRightsRegistryDev;
    const Ui::TfrmRightsRegistryDev& u = f->ui();
    // Stays false without PublicFlag. It decides the source of a new application and whether the
    // four survey controls are shown; an existing application follows its own SOURCESPF instead.
    UseSurveySystem = PublicFlag && PublicFlag->CheckAppVarValue(QStringLiteral("启用Velmar企业版测绘系统"),
                                                                 QStringLiteral("是"));
    TCQDJ_SPFQQ& apply = *apply_;

    if (IsEdit) {
        // The key comes from the selected row if there is one, otherwise from the record itself.
        // The edit queries for buildings, units and public parts all filter by it.
        const QString key = ApplicationRow
                                ? ApplicationRow->FieldByName(QStringLiteral("cqdj_spfqqsn")).AsString()
                                : QString::number(apply.AsInteger(QStringLiteral("CQDJ_SPFQQSN")));
        // Taken from the stored application and not from the current setting, so an application is
        // read from the tables it was made with even if the setting has changed since.
        const bool dev = text(apply, "SOURCESPF") == kDevCopies;
        read(DataService, *BuildingData,
             dev ? QStringLiteral("select * from PLRM.RW4_DEV_allspffddata where id in(select childid from "
                                  "PLRM.cqdj_spfqq_DEVspf where parentid=") +
                       quote(key) + QLatin1Char(')')
                 : QStringLiteral("select * from PLRM.RW4_cqjy_allspffddata where id in(select childid from "
                                  "PLRM.cqdj_spfqq_spf where parentid=") +
                       quote(key) + QLatin1Char(')'));
        for (BuildingData->First(); !BuildingData->Eof(); BuildingData->Next()) {
            TCQJY_SPF* building = apply.GetCQJY_SPFList().Add();
            FillDTOByDS(*BuildingData, *building);
            // Set after the fields are filled, so the record ends up marked as loaded whatever the
            // filling did to its state.
            building->SetRecordState(TBasicDTO::stLoaded);
            giveDeveloper(building->GetCQJY_KFS(), Developer);
            const QString buildingKey = QString::number(building->AsInteger(QStringLiteral("CQJY_SPFSN")));
            // Drops the pairs held under this key before a new empty list is added, so loading
            // again does not build on the earlier one. The list is filled further down, and only
            // for developer copies.
            dropPairs(buildingKey);
            PairLists.append({buildingKey, std::make_shared<TPreShowDataList>()});
        }
        // The loop leaves the cursor past the last row; this puts it back on the first building
        // for the grid.
        BuildingData->First();

        // One dataset serves several queries in turn, so each result must be used up before the
        // next read replaces it.
        TClientDataSet rows;
        rows.SetDataService(DataService);
        const QList<TCQJY_SPF*> buildings = apply.GetCQJY_SPFList().All();
        // The community is looked up through the first building only. Without buildings,
        // community_ and CommunityID are left as they were.
        if (!buildings.isEmpty()) {
            read(DataService, rows,
                 QStringLiteral("select a.* from PLRM.CQJY_COMMUNITY a,PLRM.CQJY_COMMUNITY_SPF b where "
                                "a.id=b.PARENTID and b.CHILDID=") +
                     quote(QString::number(buildings.first()->AsInteger(QStringLiteral("CQJY_SPFSN")))));
            FillDTOByDS(rows, *community_);
            // If no community is linked, the ID is empty, and both the record and CommunityID
            // receive that empty value.
            const QString id = rows.IsEmpty() ? QString() : field(rows, "ID");
            community_->Set(QStringLiteral("ID"), id);
            CommunityID = id;
            giveDeveloper(community_->GetCQJY_KFS(), Developer);
        }

        for (TCQJY_SPF* building : buildings) {
            const QString buildingKey = QString::number(building->AsInteger(QStringLiteral("CQJY_SPFSN")));
            if (dev) {
                std::shared_ptr<TPreShowDataList> pairs;
                // The loop does not stop at a match, so the last list stored under the key is the
                // one used.
                for (const auto& entry : PairLists) {
                    if (entry.first == buildingKey)
                        pairs = entry.second;
                }
                // pairCopies_ owns the register sides, while the pairs receive bare pointers to
                // them. The copies must therefore live as long as the pairs do. Growing the vector
                // is harmless, since it moves the unique_ptrs and not the units they point to.
                std::vector<std::unique_ptr<TCQJY_FWFHB>>& copies = pairCopies_[buildingKey];
                read(DataService, rows, devUnitsQuery(buildingKey, key));
                for (rows.First(); !rows.Eof(); rows.Next()) {
                    TCQJY_FWFHB* unit = nullptr;
                    // A row without a developer copy adds nothing to the building's unit list and
                    // leaves regHouse null in its pair. A row with no JYFHSN gives the opposite: a
                    // unit, but no register side.
                    if (!field(rows, "CQJY_FWFHSN").isEmpty()) {
                        unit = building->GetCQJY_FWFHBList().Add();
                        FillDTOByDS(rows, *unit);
                        unit->SetRecordState(TBasicDTO::stLoaded);
                        // The query lets through units with flag 0 or units linked to this
                        // application, so a unit with flag 1 seen here is one this application
                        // already holds.
                        unit->Selected = unit->AsInteger(QStringLiteral("QQ_FLAG_FWFHB")) == 1;
                        // The status text is worked out from the unit's fields, so this must come
                        // after FillDTOByDS.
                        unit->Set(QStringLiteral("ZT"), TpcPresellApply::FhStatusText(*unit, true));
                    }
                    TCQJY_FWFHB* registered = nullptr;
                    if (!field(rows, "JYFHSN").isEmpty()) {
                        copies.push_back(registerSide(rows));
                        registered = copies.back().get();
                    }
                    auto pair = std::make_unique<TPreShowData>(registered, nullptr);
                    pair->regHouse = unit;
                    if (pairs)
                        pairs->Add(std::move(pair), false);
                }
            } else {
                // Same filter on flag and membership as for developer copies, but on the
                // register's own units. No pairs are made here, so this building's pair list stays
                // empty.
                read(DataService, rows,
                     QStringLiteral("select fhb.* from PLRM.CQJY_FWFHB fhb,PLRM.cqjy_spf_fwfhb rela where "
                                    "fhb.cqjy_fwfhsn=rela.childid and rela.parentid=%1 and "
                                    "(fhb.qq_flag_fwfhb=0 or (fhb.cqjy_fwfhsn in(select childid from "
                                    "PLRM.cqdj_spfqq_fwfhb where parentid=%2)))")
                         .arg(quote(buildingKey), quote(key)));
                for (rows.First(); !rows.Eof(); rows.Next()) {
                    TCQJY_FWFHB* unit = building->GetCQJY_FWFHBList().Add();
                    FillDTOByDS(rows, *unit);
                    unit->SetRecordState(TBasicDTO::stLoaded);
                    unit->Selected = unit->AsInteger(QStringLiteral("QQ_FLAG_FWFHB")) == 1;
                    unit->Set(QStringLiteral("ZT"), TpcPresellApply::FhStatusText(*unit, true));
                }
            }
        }

        // A public part can be linked to several buildings. Without distinct, a part shared by two
        // buildings of this application would be loaded twice. Only the link table differs between
        // the two sources.
        read(DataService, rows,
             QStringLiteral("select distinct pub.* from %1 qqrela,PLRM.CQJY_SPF_REGOTHERBASE rela,"
                            "PLRM.cqdj_housepublic pub where rela.childid=pub.id and "
                            "rela.parentid=qqrela.childid and qqrela.parentid=%2")
                 .arg(dev ? QStringLiteral("PLRM.cqdj_spfqq_DEVspf") : QStringLiteral("PLRM.cqdj_spfqq_spf"),
                      quote(key)));
        // A second dataset is needed because the details are read while rows is still being
        // walked.
        TClientDataSet items(f);
        items.SetDataService(DataService);
        for (rows.First(); !rows.Eof(); rows.Next()) {
            TCQDJ_HOUSEPUBLIC* part = PublicParts.Add();
            FillDTOByDS(rows, *part);
            // The detail query below reads this ID back from the record, so it has to be set
            // first.
            part->Set(QStringLiteral("ID"), field(rows, "ID"));
            part->SetRecordState(TBasicDTO::stLoaded);
            const QString keys = field(rows, "SPFSNLIST");
            // Splitting an empty string would still give one empty entry, so an empty list is
            // skipped.
            if (!keys.isEmpty()) {
                for (const QString& k : keys.split(QLatin1Char(','))) {
                    // The two lists grow together so that one index means the same building in
                    // both. Keys "5,7" give two entries in SPFSNList and two blank ones in
                    // SPFDHList.
                    part->SPFSNList.Add(k);
                    part->SPFDHList.Add(QString());
                }
            }
            read(
                DataService, items,
                QStringLiteral("select de.* from PLRM.CQDJ_PUBLIC_DETAIL rela,PLRM.CQDJ_HOUSEPUBLICDETAIL de "
                               "where de.id=rela.childid and rela.parentid=") +
                    quote(text(*part, "ID")));
            for (items.First(); !items.Eof(); items.Next()) {
                TCQDJ_HOUSEPUBLICDETAIL* item = part->GetDetailList().Add();
                FillDTOByDS(items, *item);
                item->Set(QStringLiteral("ID"), field(items, "ID"));
                item->SetRecordState(TBasicDTO::stLoaded);
            }
        }
    } else {
        // The condition is never true, so no rows come back, but the dataset still gets its
        // columns for the grid set up below.
        read(DataService, *BuildingData,
             QStringLiteral("select * from PLRM.RW4_cqjy_allspffddata where 1=0"));
        if (UseSurveySystem)
            apply.Set(QStringLiteral("SOURCESPF"), kDevCopies);
    }

    InitGrid(u.GridBuild, BuildingData, QStringLiteral("商品房分栋搜索资料"), QStringLiteral("分栋资料"));
    InitGrid(u.GridHouse, nullptr, QStringLiteral("商品房初始登记"), QStringLiteral("分户资料"));

    // CurBuilding and CurUnit change only if something was loaded; otherwise they keep their
    // earlier values, which the defaults for a new application below depend on.
    if (TCQJY_SPF* first = apply.GetCQJY_SPFList().First()) {
        CurBuilding = first;
        if (TCQJY_FWFHB* unit = first->GetCQJY_FWFHBList().First())
            CurUnit = unit;
    }

    u.btnAddSearch->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{u.btn_showFHT, u.btn_GetCH, u.SelectFD, u.lbSelectFD})
        w->setVisible(UseSurveySystem);
    u.Page->setCurrentIndex(0);
    InitSearch();

    for (QPushButton* b : {u.btn_CheckAll, u.btn_Check, u.btn_CancelCheck, u.btn_CancelAll})
        b->hide();
    RefreshBuild();
    u.btn_pre->setEnabled(false);

    FillForm(f, apply);
    // These three are written after FillForm so that their values are the ones that remain. The
    // date becomes today's on an edit as well.
    u.JZZMJ_SPFQQW->setText(Texts::number(apply.AsFloat(QStringLiteral("JZZMJ_SPFQQ"))));
    u.ZGYJZMJ_SPFQQW->setText(Texts::number(apply.AsFloat(QStringLiteral("ZGYJZMJ_SPFQQ"))));
    u.JB_DATE_SPFQQW->setText(QDate::currentDate().toString(Qt::ISODate));

    // A new application needs CurBuilding set by now, because its figures are copied from that
    // building. The JZZMJ figure written just above from the application is replaced here.
    if (apply.RecordState() == TBasicDTO::stNew) {
        const TCQJY_SPF& b = *CurBuilding;
        u.XMZL_SPFQQW->setText(text(b, "XMZL_SPF"));
        u.JZZMJ_SPFQQW->setText(Texts::number(b.AsFloat(QStringLiteral("JZZMJ"))));
        u.TNJZMJ_SPFQQW->setText(Texts::number(b.AsFloat(QStringLiteral("TNJZMJ"))));
        u.ZYJZMJ_SPFQQW->setText(Texts::number(b.AsFloat(QStringLiteral("ZYJZMJ"))));
        u.FTMJ_SPFQQW->setText(text(b, "FTMJ"));
        const QDate today = QDate::currentDate();
        for (TbsSkinDateEdit* d : {u.DCDATEW, u.SC_DATE_SPFQQW, u.SH_DATEW, u.SP_DATEW})
            d->SetDate(today);
        // The clerks of the audit pages are plain edits here; only the lists choose a first item.
        for (QComboBox* c :
             std::initializer_list<QComboBox*>{u.DCRW, u.QQDJZH1W, u.JZJGW, u.FWYT_SPFW, u.ZYFE_SPFW})
            c->setCurrentIndex(c->count() > 0 ? 0 : -1);
        u.bcrCollect->setChecked(true);
    }

    TvqDJZHControl* djzh = f->vqDJZHCtrl();
    // Set before InitDJZH, so the control already knows whether it is an edit when it is
    // initialised.
    djzh->IsModify = IsEdit;
    djzh->InitDJZH(QStringLiteral("商品房初始登记登记字"), u.QQDJZH1W, u.QQDJZH2W, u.crbGetDJZH, PublicFlag,
                   DataService, false);

    u.GridBuild->SetDataSet(BuildingData);
    RefreshHousePublic();
}

// Kept for the host: true when the application holds a building to show.
bool TpcFirstRegApply::BindData() {
    return !apply_->GetCQJY_SPFList().Live().isEmpty();
}

// The order counts here: the list of search items is filled from the configuration before TSearch
// is initialised, the default item is chosen before the result grid is set up, and the search runs
// last. Without the form it returns and does nothing.
void TpcFirstRegApply::InitSearch() {
    TfrmRightsRegistryDev* f = frmRightsRegistryDev;
    if (!f)
        return;
    const Ui::TfrmRightsRegistryDev& u = f->ui();
    // The search reads the stored configuration, not a copy from an earlier window.
    if (ConfigXML) {
        // Caching stays off until the result grid has been set up, and is switched on again
        // further down.
        ConfigXML->UseCache = false;
        ConfigXML->DownloadDefineDatasetGroup(AppName, TpcConfigXML::DefineKind(), kGroup);
        ConfigXML->GetXMLConfigForItems(AppName, kGroup, u.cbSearchType);
    }
    TSearch* s = f->Search();
    s->AppName = AppName;
    s->DefineDataSet = kGroup;
    s->ConfigXML = ConfigXML;
    s->DataService = DataService;
    s->VCLTargetDBName = u.cbSearchType;
    s->VCLCondition = u.cbConditions;
    s->VCLExpresstion = u.cbRelation;
    s->VCLSearchValue = u.editValue;
    s->VCLStartDate = u.dateEditStartDate;
    s->VCLEndDate = u.dateEditEndDate;
    s->Init();
    // findText gives -1 when the item is missing. The user is then told, the current choice stays,
    // and the rest of the setup still runs.
    const int at = u.cbSearchType->findText(kSearchItem);
    if (at >= 0)
        u.cbSearchType->setCurrentIndex(at);
    else
        showDlg(QStringLiteral("初始登记提示"), QStringLiteral("查询配置未找到，请注意检查。"), QString(),
                QStringLiteral("提示"));
    // The grid layout is picked by the current item's text, so this has to follow the selection
    // above.
    InitGrid(u.GridSearch, SearchData, QStringLiteral("通用资料查询模块"), u.cbSearchType->currentText());
    if (ConfigXML)
        ConfigXML->UseCache = true;
    // "%" is the SQL wildcard for any text. It is put in before DoSearchBuild so that the first
    // search starts from it and not from whatever the box held.
    u.editValue->setText(QStringLiteral("%"));
    DoSearchBuild();
}
