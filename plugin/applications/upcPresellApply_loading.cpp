/*
 * Fills the presale permit wizard from the database, or with defaults for a blank application, and
 * can also load a permit as a separate record tree. For a change, DoChangeCD lets the user pick a
 * valid permit and leaves its row in ApplyDataSet; InitDetailForm then builds the permit,
 * community, developer, accounts, buildings, units and common parts from that row. SOURCESPF
 * decides which tables the buildings, units and common parts are read from. GetDetailPresellWithSn
 * builds its own permit and leaves permit_ alone. A failed query surfaces as EFail.
 */
#include "Form_PermitRegisterDev.h"
#include "config/TpcConfigXML.h"
#include "controls/TVqSkinCombobox.h"
#include "controls/TbsSkinDateEdit.h"
#include "controls/TvqDJZHControl.h"
#include "controls/TvqSkinPhraseButton.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/Failure.h"
#include "model/SysUser.h"
#include "search/TvqDatumSearch.h"
#include "upcPresellApply.h"
#include "util/SqlText.h"

#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

namespace {

const QString kChange = QStringLiteral("变更");
// This and the next are the two special values of SOURCESPF. Any other text, the empty one
// included, selects the register tables.
const QString kDevCopies = QStringLiteral("DEVSPF");
const QString kHistory = QStringLiteral("HISSPF");
const QString kChangeTitle = QStringLiteral("预售许可证变更提示");
// Pixels the account grid gains when lbDJZ and lbYXQ are hidden: a grid 200 high becomes 255.
constexpr int kAccountGridGrowth = 55;

QString quote(const QString& value) {
    return SqlText::quote(value);
}

// Reads `sql` into `rows`; the service reports a failure only through lastError(), so it is
// raised here and the wizard does not open.
void read(TdmBasicService* service, TClientDataSet& rows, const QString& sql) {
    if (!service)
        throw EFail(QStringLiteral("没有数据服务"));
    if (!service->GetQueryBySQL(rows, sql, -1))
        throw EFail(service->lastError());
}

QString buildingsQuery(const QString& source, const QString& key) {
    if (source == kDevCopies)
        return QStringLiteral("select spf.* from plrm.DEV_spf spf, plrm.cqjy_ysxkz_DEVspf rela where "
                              "spf.cqjy_spfsn=rela.childid and rela.parentid=") +
               quote(key);
    // History buildings carry the permit key in their own row, so no link table is joined, unlike
    // in the other two branches.
    if (source == kHistory)
        return QStringLiteral("select * from his.cqjy_spf where cqjy_ysxkzid=") + quote(key);
    return QStringLiteral("select spf.* from plrm.CQJY_SPF spf, plrm.CQJY_YSXKZ_SPF rela where "
                          "spf.cqjy_spfsn=rela.childid and rela.parentid=") +
           quote(key);
}

QString unitsQuery(const QString& source, const TCQJY_SPF& building) {
    // The decode turns a count of numbered drawings into text: 0 gives 无, 1 or more gives 有.
    if (source == kDevCopies)
        return QStringLiteral(
                   "select fh.*, decode((select count(*) from plrm.fcch_fht_fwfhb l, plrm.fcch_fht f where "
                   "l.fcch_fhtsn=f.fcch_fhtsn and f.bh is not null and "
                   "l.cqjy_fwfhsn=fh.cqjy_fwfhsn),0,'无','有') "
                   "ExistFHT from plrm.dev_fwfhb fh, plrm.dev_spf_fwfhb rela where "
                   "fh.cqjy_fwfhsn=rela.childid "
                   "and rela.parentid=") +
               quote(building.AsString(QStringLiteral("CQJY_SPFSN")));
    // History units hang on the building's ID, the other two sources on its CQJY_SPFSN. The
    // building must therefore have been loaded from the same source that is passed here.
    if (source == kHistory)
        return QStringLiteral("select * from his.cqjy_fwfhb where cqjy_spfsn_fwfhb=") +
               quote(building.AsString(QStringLiteral("ID")));
    return QStringLiteral("select fh.* from plrm.CQJY_FWFHB fh, plrm.cqjy_spf_fwfhb rela where "
                          "fh.cqjy_fwfhsn=rela.childid and rela.parentid=") +
           quote(building.AsString(QStringLiteral("CQJY_SPFSN")));
}

// Distinct: a common part of several buildings is read once.
QString commonPartsQuery(const QString& source, const QString& key) {
    const QString head = QStringLiteral("select distinct pub.* from plrm.cqdj_housepublic pub, "
                                        "plrm.CQJY_SPF_REGOTHERBASE rela, ");
    // History has no permit link to follow, so the common parts are reached through the CQJY_SPFSN
    // of the permit's history buildings.
    if (source == kHistory)
        return head +
               QStringLiteral(
                   "his.cqjy_spf spf where pub.id=rela.childid and rela.parentid=spf.cqjy_spfsn and "
                   "spf.cqjy_ysxkzid=") +
               quote(key);
    const QString links = source == kDevCopies ? QStringLiteral("plrm.cqjy_ysxkz_DEVspf")
                                               : QStringLiteral("plrm.cqjy_ysxkz_spf");
    // Both link tables have the same parentid and childid columns, so one text under the alias ys
    // serves either of them.
    return head + links +
           QStringLiteral(" ys where pub.id=rela.childid and rela.parentid=ys.childid and ys.parentid=") +
           quote(key);
}

// An employee without a name falls back to the name of the user record. The user must have an
// employee record, as the pointer is not tested.
QString handlerName(const TSysUser& user) {
    const QString employee = user.GetEmployee()->Name;
    return employee.isEmpty() ? user.Name : employee;
}

void showText(QComboBox* box, const QString& text) {
    // An unknown text is added first, because findText would otherwise give -1 and leave the box
    // without a selection. Showing the same text again adds no second entry.
    if (box->findText(text) < 0)
        box->addItem(text);
    box->setCurrentIndex(box->findText(text));
}

} // namespace

// Expects the form, permit_, bwa_ and the mode members to be set beforehand; the first three are
// used without a null test. Editing and changing share one load path and differ in the record
// states and in the permit fields that a change resets.
void TpcPresellApply::InitDetailForm() {
    TfrmpermitregisterDev* f = frmpermitregisterDev;
    const Ui::TfrmpermitregisterDev& u = f->ui();
    if (ReportFieldsMode) {
        for (QLabel* l : {u.BASEPRICEL, u.JSYDGHXKZL, u.JZSGXKZL, u.JSGCGHXKZL})
            l->setStyleSheet(QStringLiteral("color: blue;"));
    }
    auto work = std::make_unique<TClientDataSet>();
    work->SetDataService(DataService);

    if (ApplyType == TApplyType::atApply && !IsSell) {
        u.lbDJZ->hide();
        u.lbYXQ->hide();
        u.gdPresellCount->resize(u.gdPresellCount->width(), u.gdPresellCount->height() + kAccountGridGrowth);
    }
    u.btn_GetCH->hide();
    u.btn_GetFD->hide();
    u.Page->setCurrentIndex(0);
    u.btn_Pre->setEnabled(false);
    showText(u.JBRW, handlerName(*SysUser()));

    TCQJY_YSXKZ& permit = *permit_;
    // An edit or change without ApplyDataSet ends up in the else branch and shows the defaults of
    // a blank application.
    if ((IsEdit || Mode == kChange) && ApplyDataSet) {
        u.btn_ChooseCom->setEnabled(false);
        FillDTOByDS(*ApplyDataSet, permit);
        // Taken once and kept: in a change the permit becomes a new record, yet the accounts,
        // buildings and common parts below are still those linked to this stored key.
        const QString key = permit.AsString(QStringLiteral("CQJY_YSXKZSN"));
        const bool change = Mode == kChange;
        // A change is a new application that points back to the permit it started from. With key
        // 500, OLDYSXKZSN becomes 500 and the record is marked new. DoChangeCD searches for that
        // back reference to refuse a second change of the same permit.
        if (change) {
            SetDTOValue(permit, QStringLiteral("OLDYSXKZSN"), key);
            SetDTOValue(permit, QStringLiteral("BWASN_CQJY_YSXKZ"), 0);
            // Cleared, so the buildings come from the register tables.
            SetDTOValue(permit, QStringLiteral("SOURCESPF"), QString());
            SetDTOValue(permit, QStringLiteral("PUB_FLAG"), 0);
            // The test keeps the field from being listed twice.
            if (!permit.GetNullList().contains(QStringLiteral("DASN_YSXKZ")))
                permit.GetNullList().append(QStringLiteral("DASN_YSXKZ"));
            SetDTOValue(permit, QStringLiteral("JBR"), handlerName(*SysUser()));
            SetDTOValue(permit, QStringLiteral("JB_DATE"), QDateTime::currentDateTime());
            permit.SetRecordState(TBasicDTO::stNew);
        } else {
            permit.SetRecordState(TBasicDTO::stChanged);
        }

        TCQJY_COMMUNITY& community = permit.GetCQJY_COMMUNITY();
        const QString communityId = permit.AsString(QStringLiteral("CQJY_COMMUNITYID"));
        read(DataService, *work,
             QStringLiteral("select * from plrm.CQJY_COMMUNITY where id=") + quote(communityId));
        FillDTOByDS(*work, community);
        community.Set(QStringLiteral("ID"), communityId);
        u.ComName->setText(community.AsString(QStringLiteral("COMMUNITYNAME")));
        // Has to be taken before the next query refills work. A community that was not found gives
        // an empty developer key rather than a field read without a row.
        const QString developer =
            work->IsEmpty() ? QString() : work->FieldByName(QStringLiteral("CQJY_KFSID")).AsString();
        read(DataService, *work, QStringLiteral("select * from plrm.CQJY_KFS where id=") + quote(developer));
        FillDTOByDS(*work, community.GetCQJY_KFS());

        FillForm(f, permit);

        read(DataService, *work,
             QStringLiteral(
                 "select acc.* from plrm.CQJY_PRESALEACCOUNT acc,plrm.CQJY_YSXKZ_PRESALEACCOUNT rela "
                 "where ZX_FLAG<>0 and acc.id=rela.childid and rela.parentid=") +
                 quote(key));
        for (work->First(); !work->Eof(); work->Next()) {
            TCQJY_PRESALEACCOUNT* account = permit.GetPRESALEACCOUNTList().Add();
            FillDTOByDS(*work, *account);
            account->Set(QStringLiteral("ID"), work->FieldByName(QStringLiteral("ID")).AsString());
            // Accounts stay loaded in a change too, unlike buildings and units, which take the
            // state chosen below.
            account->SetRecordState(TBasicDTO::stLoaded);
        }
        RefreshAccount();
        u.DY_FLAG_YSFZYTD->setCurrentIndex(
            static_cast<int>(permit.AsInteger(QStringLiteral("DY_FLAG_YSFZYTD"))));

        // Read after the change block, which may have replaced the stored choice.
        const QString source = permit.AsString(QStringLiteral("SOURCESPF"));
        // In a change the buildings and units count as new records along with the permit; in an
        // edit they are the stored ones.
        const quint8 state = change ? TBasicDTO::stNew : TBasicDTO::stLoaded;
        read(DataService, *work, buildingsQuery(source, key));
        for (work->First(); !work->Eof(); work->Next()) {
            TCQJY_SPF* building = permit.GetCQJY_SPFList().Add();
            FillDTOByDS(*work, *building);
            building->SetRecordState(state);
        }
        // A second pass is needed because the query refills work: reading units inside the loop
        // above would replace the building rows it is still walking.
        for (TCQJY_SPF* building : permit.GetCQJY_SPFList().All()) {
            read(DataService, *work, unitsQuery(source, *building));
            for (work->First(); !work->Eof(); work->Next()) {
                TCQJY_FWFHB* unit = building->GetCQJY_FWFHBList().Add();
                FillDTOByDS(*work, *unit);
                unit->SetRecordState(state);
                GetFhStatus(*unit);
            }
        }

        read(DataService, *work, commonPartsQuery(source, key));
        // The items need a dataset of their own, since work still stands on the common part they
        // belong to.
        TClientDataSet items;
        items.SetDataService(DataService);
        for (work->First(); !work->Eof(); work->Next()) {
            TCQDJ_HOUSEPUBLIC* part = HousePublicList.Add();
            FillDTOByDS(*work, *part);
            part->Set(QStringLiteral("ID"), work->FieldByName(QStringLiteral("ID")).AsString());
            part->SetRecordState(TBasicDTO::stLoaded);
            const QString keys = work->FieldByName(QStringLiteral("SPFSNLIST")).AsString();
            // SPFSNLIST holds building keys joined by commas: "12,15" adds 12 and 15, each with an
            // empty number beside it, so both lists keep the same length. Splitting an empty text
            // would give one empty entry, hence the test.
            if (!keys.isEmpty()) {
                for (const QString& building : keys.split(QLatin1Char(','))) {
                    part->SPFSNList.Add(building);
                    part->SPFDHList.Add(QString());
                }
            }
            read(
                DataService, items,
                QStringLiteral("select de.* from plrm.CQDJ_PUBLIC_DETAIL rela,plrm.CQDJ_HOUSEPUBLICDETAIL de "
                               "where de.id=rela.childid and rela.parentid=") +
                    quote(part->AsString(QStringLiteral("ID"))));
            for (items.First(); !items.Eof(); items.Next()) {
                TCQDJ_HOUSEPUBLICDETAIL* item = part->GetDetailList().Add();
                FillDTOByDS(items, *item);
                item->Set(QStringLiteral("ID"), items.FieldByName(QStringLiteral("ID")).AsString());
                item->SetRecordState(TBasicDTO::stLoaded);
            }
        }

        // A permit without buildings leaves CurSPF and CurFWFHB as they were, and a first building
        // without units leaves CurFWFHB alone.
        if (TCQJY_SPF* first = permit.GetCQJY_SPFList().First()) {
            CurSPF = first;
            if (TCQJY_FWFHB* unit = first->GetCQJY_FWFHBList().First())
                CurFWFHB = unit;
            if (CHSystemMode)
                UpdateBuildArea();
        }
        RefreshBuild();
        RefreshHouse();
        RefreshHousePublic();
    } else {
        const QDate today = QDate::currentDate();
        for (TbsSkinDateEdit* d : {u.JB_DATEW, u.FZ_DATE_YSXKZW, u.YXQ_BW, u.YXQ_EW})
            d->SetDate(today);
        // Called after the loop, so that it starts from the dates just set.
        DoOnYXQChange();
        for (QComboBox* c : {static_cast<QComboBox*>(u.DY_FLAG_YSFZYTD),
                             static_cast<QComboBox*>(u.ProjectTypeW), static_cast<QComboBox*>(u.TDYTW),
                             static_cast<QComboBox*>(u.LPTZW), static_cast<QComboBox*>(u.POSITIONW)})
            c->setCurrentIndex(0);
    }

    TvqDJZHControl* djzh = f->vqDJZHCtrl();
    djzh->IsModify = IsEdit;
    djzh->InitDJZH(QStringLiteral("预售许可证登记字"), u.DJZH1W, u.DJZH2W, u.crbCheckDJZH, PublicFlag,
                   DataService, true);

    auto* phrase = new TvqSkinPhraseButton(f);
    phrase->setObjectName(QStringLiteral("vqPhraseBtn"));
    phrase->DataService = DataService;
    phrase->SkinData = SkinData;
    // The phrase group is named after the case type: an AJLX of 预售 gives 预售经办人意见用语. Without a data
    // service the button gets a null user manager.
    phrase->InitPhraseBtn(u.btn_Phrase,
                          bwa_->AsString(QStringLiteral("AJLX")) + QStringLiteral("经办人意见用语"),
                          DataService ? DataService->UserManagerService() : nullptr, u.JBRYJW);

    work.reset();
    InitGrid(u.GridBuild, QStringLiteral("预售许可证分栋资料"));
    InitGrid(u.GridHouse, QStringLiteral("预售许可证分户资料"));
}

// Repeats the search until an acceptable permit is picked or the user closes it. The rows belong
// to changeDataSet_ and not to a local, because ApplyDataSet points at them after the return. On
// false, ApplyDataSet is left untouched.
bool TpcPresellApply::DoChangeCD() {
    TClientDataSet* rows = changeDataSet_.get();
    rows->SetDataService(DataService);
    TvqDatumSearch search;
    search.DataSet = rows;
    search.ConfigXML = ConfigXML;
    search.DataService = DataService;
    search.DefineDataSet = QStringLiteral("开发商通用资料查询数据集");
    search.DataSetName = QStringLiteral("开发商预售项目查询集");
    search.QueryName = QStringLiteral("已办结预售项目查询");
    search.SetParam(QStringLiteral(":ENTERPRISEID"), SysUser()->EnterpriseSerialNumber());
    search.AppName = AppName;
    search.Hint = QStringLiteral("搜索完毕时请选择搜索结果并返回");
    search.SkinData = SkinData;
    for (;;) {
        if (!search.ShowDatumSearchForm(false))
            return false;
        // The state only has to contain 有效, so a longer text with it passes too, while 无效 does
        // not.
        if (!rows->FieldByName(QStringLiteral("ZT")).AsString().contains(QStringLiteral("有效"))) {
            showDlg(kChangeTitle, QStringLiteral("该许可证无效，不能做变更！"), QString(),
                    QStringLiteral("提示"));
            continue;
        }
        // A permit that another one names as its oldysxkzsn is refused: if some row has oldysxkzsn
        // 500, picking permit 500 brings the search back. A failed query is not handled here; its
        // EFail leaves the method.
        TClientDataSet pending;
        read(DataService, pending,
             QStringLiteral("select cqjy_ysxkzsn from plrm.cqjy_ysxkz where oldysxkzsn =") +
                 quote(rows->FieldByName(QStringLiteral("CQJY_YSXKZSN")).AsString()));
        if (!pending.IsEmpty()) {
            showDlg(kChangeTitle,
                    QStringLiteral("请注意该预售项目正被查档做预售许可证变更拟定，不能重新变更！"), QString(),
                    QStringLiteral("提示"));
            continue;
        }
        ApplyDataSet = rows;
        return true;
    }
}

// Returns a permit that the caller owns and must delete, or null when no row has this key.
TCQJY_YSXKZ* TpcPresellApply::GetDetailPresellWithSn(const QString& permitKey) {
    TClientDataSet rows;
    // Units are read while rows is still walking the buildings, hence the second dataset.
    TClientDataSet inner;
    rows.SetDataService(DataService);
    inner.SetDataService(DataService);
    read(DataService, rows, QStringLiteral("select * from plrm.CQJY_YSXKZ where id=") + quote(permitKey));
    if (rows.IsEmpty())
        return nullptr;
    // Holds the permit until release() at the end, so a query that throws halfway does not leak
    // it.
    auto permit = std::make_unique<TCQJY_YSXKZ>();
    FillDTOByDS(rows, *permit);
    read(DataService, rows,
         QStringLiteral("select * from plrm.CQJY_COMMUNITY where id in (select childid from "
                        "plrm.cqjy_ysxkz_community where parentid=") +
             quote(permitKey) + QLatin1Char(')'));
    FillDTOByDS(rows, permit->GetCQJY_COMMUNITY());
    permit->SetRecordState(TBasicDTO::stLoaded);

    read(DataService, rows,
         QStringLiteral(
             "select * from plrm.cqjy_spf where id in (select childid from plrm.cqjy_ysxkz_spf where "
             "parentid=") +
             quote(permitKey) + QLatin1Char(')'));
    for (rows.First(); !rows.Eof(); rows.Next()) {
        TCQJY_SPF* building = permit->GetCQJY_SPFList().Add();
        FillDTOByDS(rows, *building);
        building->SetRecordState(TBasicDTO::stLoaded);
        read(DataService, inner,
             QStringLiteral(
                 "select * from plrm.cqjy_fwfhb where id in (select childid from plrm.cqjy_spf_fwfhb "
                 "where parentid=") +
                 quote(building->AsString(QStringLiteral("CQJY_SPFSN"))) + QLatin1Char(')'));
        for (inner.First(); !inner.Eof(); inner.Next()) {
            TCQJY_FWFHB* unit = building->GetCQJY_FWFHBList().Add();
            FillDTOByDS(inner, *unit);
            unit->SetRecordState(TBasicDTO::stLoaded);
            // Set after the fill, so the computed status text replaces whatever the row supplied
            // for ZT.
            unit->Set(QStringLiteral("ZT"), FhStatusText(*unit, true));
            // Without the display floor, unlike the wizard's grid.
            unit->Set(QStringLiteral("FH_WHOLE"), unit->AsString(QStringLiteral("FH_PREFIX")) +
                                                      unit->AsString(QStringLiteral("FH")) +
                                                      unit->AsString(QStringLiteral("FH_POSTFIX")));
        }
    }

    // Takes in all linked accounts, whereas the wizard leaves out those whose ZX_FLAG is 0.
    read(DataService, rows,
         QStringLiteral("select * from plrm.CQJY_PRESALEACCOUNT where id in (select childid from "
                        "plrm.cqjy_ysxkz_PRESALEACCOUNT where parentid=") +
             quote(permitKey) + QLatin1Char(')'));
    for (rows.First(); !rows.Eof(); rows.Next()) {
        TCQJY_PRESALEACCOUNT* account = permit->GetPRESALEACCOUNTList().Add();
        FillDTOByDS(rows, *account);
        account->SetRecordState(TBasicDTO::stLoaded);
    }
    return permit.release();
}
