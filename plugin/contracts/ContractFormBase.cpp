/*
 * Fills and locks the inputs of a contract form, for sale contracts and for samples, stored or
 * new. Inputs are found by name, so one body of code serves editions whose pages differ.
 * SetUpBindings ties the two column bindings to the inputs; FormShow then fills them in layers:
 * seller data first, then the stored record, or for a new contract the approved sample and the
 * unit's own data. Any failed read on the way sets loadFailed_, and FormShow ends by making such a
 * form view-only. The caller must set the data service, the lists and the house, seller and agency
 * data before showing it.
 */
#include "ContractFormBase.h"

#include "config/ProgramFolder.h"
#include "config/TIniFile.h"
#include "controls/TSQLControl.h"
#include "controls/TVqSkinCombobox.h"
#include "controls/TbsSkinDateEdit.h"
#include "controls/VqXViewer.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/RecordBinding.h"
#include "forms/UserInteraction.h"
#include "util/Gbk.h"
#include "util/SqlText.h"

#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Both are section names in sys\options.ini. The keys of the first name inputs to disable; those
// of the second name columns or inputs, with a length as the value.
const QString kInputLimits = QStringLiteral("合同限制输入字段");
const QString kLengthLimits = QStringLiteral("合同字段长度限制");

} // namespace

QString ContractFormBase::shortDate(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// A null, closed or empty data set gives an empty string, so callers can pass a list straight in
// without testing it first.
QString ContractFormBase::fieldText(TClientDataSet* data, const QString& name) {
    if (!data || !data->Active() || data->IsEmpty())
        return QString();
    return data->FindField(name).AsString();
}

// Text that isn't a whole number counts as 0, which applyLengthLimits takes as no limit for the
// input: " 20 " gives 20, "abc" gives 0.
int ContractFormBase::lengthValue(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

ContractFormBase::ContractFormBase(const ContractEdition& edition, QWidget* parent)
    : TfrmBasic(parent), edition_(edition) {
    FormCreate();
}

ContractFormBase::~ContractFormBase() {
    FormDestroy();
}

void ContractFormBase::FormCreate() {
    SysUser = std::make_unique<TSysUser>();
    scContract = new TSQLControl(QStringLiteral("PLRM.CQJY_YSHT"), this);
    scTemp = new TSQLControl(QStringLiteral("PLRM.CQJY_YSHT_TEMP_REQUEST"), this);
}

void ContractFormBase::FormDestroy() {
    SysUser.reset();
}

// Must run once the inputs exist, since both bindings and the close button look them up by name;
// that is why the constructor, which only creates the bindings, doesn't call it.
void ContractFormBase::SetUpBindings() {
    ContractColumns::Bind(*scContract, this, edition_.columns, false);
    ContractColumns::Bind(*scTemp, this, edition_.columns, true);
    if (auto* close = qobject_cast<QPushButton*>(Control(QStringLiteral("btnClose"))))
        connect(close, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connectPageControls();
}

// A null result means this form has no such input. Callers test for it, which lets one list of
// names serve forms with different pages.
QWidget* ContractFormBase::Control(const QString& name) const {
    return RecordBinding::findControl(this, name);
}

QString ContractFormBase::Text(const QString& name) const {
    return RecordBinding::controlText(Control(name));
}

void ContractFormBase::SetText(const QString& name, const QString& text) {
    RecordBinding::setControlText(Control(name), text);
}

void ContractFormBase::SetEnabled(const QString& name, bool enabled) {
    if (QWidget* w = Control(name))
        w->setEnabled(enabled);
}

// The order matters: flags are reset, combo boxes get their options file, seller defaults go in,
// then the record is loaded over them, and limits come last. The page list's signals stay blocked
// until the end, so filling it and removing items can't trigger a page change halfway.
void ContractFormBase::FormShow() {
    TfrmBasic::FormShow();
    auto* pages = qobject_cast<QTabWidget*>(Control(QStringLiteral("pcContract")));
    auto* pageList = qobject_cast<TVqSkinCombobox*>(Control(QStringLiteral("cbGoto")));
    if (pageList)
        pageList->blockSignals(true);
    TempApproved = false;
    BookContractSN.clear();
    loadFailed_ = false;

    if (pages) {
        pages->tabBar()->hide();
        pages->setCurrentIndex(0);
    }
    // AppPath ends in a slash, so file names are appended to it directly; ProgramFolder::resolve
    // then turns the mixed separators into a usable path.
    AppPath = ProgramFolder::root() + QLatin1Char('/');
    FTFileName = ProgramFolder::resolve(AppPath + QStringLiteral("sys\\HTFT.jpg"));
    const QString optionsFile = ProgramFolder::resolve(AppPath + QStringLiteral("sys\\options.ini"));
    const TIniFile options(optionsFile);
    for (TVqSkinCombobox* combo : findChildren<TVqSkinCombobox*>()) {
        combo->SetIniFileName(optionsFile);
        combo->Setreadsection(true);
    }
    Annex4FileName = ProgramFolder::resolve(AppPath + QStringLiteral("sys\\FJ4.txt"));

    // Runs before the record is opened, so that stored or sample values can replace the defaults
    // it sets.
    GetKFSData();

    // A sample has no floor plan page to go to. The index is valid only when the list is longer
    // than it: a floorPlanPage of 5 needs at least 6 items.
    if (IsSample() && pageList && pageList->count() > edition_.floorPlanPage)
        pageList->removeItem(edition_.floorPlanPage);
    // Disabling the inputs before the record is loaded does no harm, because code can still set
    // the text of a disabled input.
    if (ViewOnly())
        applyViewOnly();

    auto* number = qobject_cast<QLabel*>(Control(QStringLiteral("bsSkinLabel19")));
    if (IsExisting) {
        if (number) {
            // The contract number shows only for a sale contract opened for viewing. It is written
            // out in the two states tested below and hidden while the contract is a draft; in
            // other states the label keeps the text it has.
            if (!ViewOnly() || IsSample()) {
                number->hide();
            } else {
                const QString state = fieldText(ContractList, QStringLiteral("ZT"));
                if (state == QStringLiteral("备案提交") || state == QStringLiteral("已受理"))
                    number->setText(QStringLiteral("(合同编号：") +
                                    fieldText(ContractList, QStringLiteral("ContractNo")) +
                                    QStringLiteral(")"));
                else if (state == QStringLiteral("拟定中"))
                    number->hide();
            }
        }
        if (IsSample())
            openStoredSample();
        else
            openStoredContract();
    } else {
        // Cleared before showFloorPlan is called, so that the placeholder's path doesn't land in
        // the file name box.
        PicLoaded = false;
        showFloorPlan(AppPath + QStringLiteral("sys\\nopic.jpg"));
        if (number)
            number->hide();
        // The first item is only a starting value; the sample read by openNewContract comes later
        // and may replace it.
        for (const char* name :
             {"Second_PassdeptW", "Third_LayOutdeptW", "Sixth_BankW", "Twentyfour_HouseManagerW"}) {
            if (auto* combo = qobject_cast<QComboBox*>(Control(QLatin1String(name)));
                combo && combo->count() > 0)
                combo->setCurrentIndex(0);
        }
        if (IsSample())
            openNewSample();
        else
            openNewContract();
    }
    // Disabled inputs apply to sale contracts only, while length limits apply to samples too.
    if (!IsSample())
        applyInputLimits(options);
    applyLengthLimits(options);

    if (pageList) {
        // Set while signals are still blocked: the pages already stand at index 0, so no page
        // change is needed.
        if (pageList->count() > 0)
            pageList->setCurrentIndex(0);
        pageList->blockSignals(false);
    }
    // A record read only in part must not be saved over the stored one.
    if (loadFailed_) {
        // Tested once, here at the end, because any of the reads above may have failed. The
        // view-only pass has to be repeated, as the earlier one ran only if the form was opened
        // for viewing.
        ViewFlag = QStringLiteral("1");
        applyViewOnly();
    }
    // Left until the values are in place, so that filling in a stored record comes before the
    // price handlers start to listen.
    attachPriceHandlers();
}

// Used both for a form opened for viewing and after a failed read, so it must work on a form that
// was editable a moment before.
void ContractFormBase::applyViewOnly() {
    for (const char* name : {"ImgContract", "ImgBarCode"}) {
        if (QWidget* w = Control(QLatin1String(name))) {
            w->show();
            w->raise();
        }
    }
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        // The line edit inside an editable combo box follows its combo box.
        if (!qobject_cast<QComboBox*>(edit->parentWidget()))
            edit->setEnabled(false);
    }
    for (TVqSkinCombobox* combo : findChildren<TVqSkinCombobox*>())
        combo->setEnabled(false);
    // Read-only rather than disabled, so long clauses can still be scrolled and selected.
    for (QPlainTextEdit* memo : findChildren<QPlainTextEdit*>())
        memo->setReadOnly(true);
    for (const char* name : {"btnClose", "lbFT", "edFTFileName", "btnLoadPic", "btnSave"}) {
        if (QWidget* w = Control(QLatin1String(name)))
            w->hide();
    }
    // The combo box loop above has switched off the page list as well. With the tab bar hidden,
    // the reader needs it back to reach the other pages.
    SetEnabled(QStringLiteral("cbGoto"), true);
}

// Only the keys count: an input listed here is disabled whatever value stands after its name. The
// names are also kept in limitedInputs_.
void ContractFormBase::applyInputLimits(const TIniFile& options) {
    for (const QString& key : options.ReadSection(kInputLimits)) {
        SetEnabled(key.trimmed(), false);
        limitedInputs_ << key.trimmed();
    }
}

// The key is used as written to read its value, but trimmed to look up the column and the input.
// With "20" both accept 20 characters; with "0" the column gets 0 and the input 32767.
void ContractFormBase::applyLengthLimits(const TIniFile& options) {
    TSQLControl* binding = Binding();
    for (const QString& key : options.ReadSection(kLengthLimits)) {
        const QString name = key.trimmed();
        const int length = lengthValue(options.ReadString(kLengthLimits, key));
        if (TColnField* column = binding->ColnFields.GetColnField(name))
            column->SetMaxLength(length);
        // Inputs without a maxLength property are skipped, since setProperty would merely attach
        // an unused dynamic property to them. 32767 is the usual maximum of a QLineEdit.
        if (QWidget* w = Control(name); w && w->metaObject()->indexOfProperty("maxLength") >= 0)
            w->setProperty("maxLength", length > 0 ? length : 32767); // 0: no limit, as in the options file
    }
}

void ContractFormBase::GetKFSData() {
    const QDate today = QDate::currentDate();
    SetText(QStringLiteral("First_Soil_BeginyearW"), shortDate(today));
    SetText(QStringLiteral("First_Soil_EndyearW"), shortDate(today));
    SetText(QStringLiteral("Eighth_TimelimitW"), shortDate(today.addDays(180)));

    // A developer working for itself is identified by KFS. An agency isn't the seller, so the
    // developer's key is then taken from the record being opened or, for a new one, from the
    // chosen house.
    const bool agency = !Agent.AsString(QStringLiteral("AGENTNAME")).trimmed().isEmpty();
    QString developer;
    if (!agency)
        developer = KFS.AsString(QStringLiteral("CQJY_KFSSN"));
    else if (IsExisting && IsSample())
        developer = fieldText(TempList, QStringLiteral("cqjy_kfssn"));
    else if (IsExisting)
        developer = fieldText(ContractList, QStringLiteral("cqjy_kfssn"));
    else
        developer = fieldText(HouseData, QStringLiteral("cqjy_kfssn"));

    TClientDataSet row;
    // KFS is rewritten from the row found, so later readers see the developer of this contract,
    // also when an agency is at work. Without a row the seller inputs keep their text and the form
    // isn't marked as failed.
    if (query(row,
              QStringLiteral("select * from PLRM.CQJY_KFS where CQJY_KFSSN=") + SqlText::quote(developer)) &&
        !row.IsEmpty()) {
        KFS.Set(QStringLiteral("KFSNAME"), row.FindField(QStringLiteral("KFSNAME")).AsString());
        KFS.Set(QStringLiteral("CQJY_KFSSN"), row.FindField(QStringLiteral("cqjy_kfssn")).AsString());
        SetText(QStringLiteral("SellW"), KFS.AsString(QStringLiteral("KFSNAME")));
        const struct {
            const char* control;
            const char* field;
        } seller[] = {{"Sell_AddrW", "QYDZ"},        {"Sell_BZLicenceW", "YYZZZCH"},
                      {"Sell_PowerProveW", "ZZZSH"}, {"Sell_legalpersonW", "FRDB"},
                      {"Sell_PhoneW", "LXDH"},       {"Sell_PostW", "YZBM"}};
        for (const auto& s : seller)
            SetText(QLatin1String(s.control), row.FindField(QLatin1String(s.field)).AsString());
    }
    // The seller's details come from the developer register alone, so they are locked whether or
    // not a row was found.
    for (const char* name : {"SellW", "Sell_AddrW", "Sell_BZLicenceW", "Sell_PowerProveW",
                             "Sell_legalpersonW", "Sell_PhoneW", "Sell_PostW"})
        SetEnabled(QLatin1String(name), false);

    if (agency)
        fillAgencyBlock(false);
}

// Called with false to overwrite the block, and with true after a sample has been read. In that
// second case a phone number given by the sample stays, while an address it left blank is taken
// from Agent.
void ContractFormBase::fillAgencyBlock(bool onlyEmpty) {
    const struct {
        const char* control;
        const char* field;
    } org[] = {{"Sell_agentOrg_NameW", "AGENTNAME"},          {"Sell_agentOrg_AddrW", "ADDRESS"},
               {"Sell_agentOrg_BZlicenceW", "BZLICENCE"},     {"Sell_agentOrg_PostW", "POSTCODE"},
               {"Sell_agentOrg_legalPersonW", "LEGALPERSON"}, {"Sell_agentOrg_PhoneW", "PHONE"}};
    for (const auto& o : org) {
        if (!onlyEmpty || Text(QLatin1String(o.control)).isEmpty())
            SetText(QLatin1String(o.control), Agent.AsString(QLatin1String(o.field)));
    }
}

// Every failure is passed to failLoad, so callers only need to stop. A result without rows still
// counts as success; where that matters the caller tests IsEmpty.
bool ContractFormBase::query(TClientDataSet& into, const QString& sql) {
    if (!DataService) {
        failLoad(QStringLiteral("没有数据服务"));
        return false;
    }
    if (DataService->GetQueryBySQL(into, sql, -1))
        return true;
    failLoad(DataService->lastError());
    return false;
}

// Only the first failure is shown to the user; later ones are usually its consequences and would
// just add more message boxes. The flag stays set until the next FormShow.
void ContractFormBase::failLoad(const QString& why) {
    if (loadFailed_)
        return;
    loadFailed_ = true;
    userInteraction().MessageBox(QStringLiteral("合同资料未能完整读取，只能查看，不能保存：") + why,
                                 QStringLiteral("合同读取提示"), UserInteraction::Icon::Warning);
}

// Reads one record with two selects, each fetching half of the binding's columns: 7 names are
// split into 3 and 4. The extra columns join the second half, and that data set belongs to the
// caller, who can go on to read the blobs from it. `where` is put into the SQL as it is, so its
// values must already be quoted.
bool ContractFormBase::readInto(TSQLControl& binding, const QString& table, const QString& where,
                                const QStringList& extra, TClientDataSet& second) {
    const QStringList names = ContractColumns::ColumnNames(binding);
    const qsizetype half = names.size() / 2;
    QStringList firstColumns = names.mid(0, half);
    if (!firstColumns.contains(QStringLiteral("VALID_FLAG"), Qt::CaseInsensitive))
        firstColumns << QStringLiteral("VALID_FLAG");
    const QStringList secondColumns = names.mid(half) + extra;

    TClientDataSet first;
    if (!query(first, QStringLiteral("select %1 from %2 where %3")
                          .arg(firstColumns.join(QLatin1Char(',')), table, where)))
        return false;
    if (first.IsEmpty()) {
        failLoad(QStringLiteral("未找到该记录"));
        return false;
    }
    // Only samples have an approval to check, which is why VALID_FLAG is added to the first select
    // when the binding doesn't list it. For an approved sample the building key and request type
    // are set on the columns, as openStoredSample will turn the save into an insert.
    if (&binding == scTemp) {
        TempApproved = first.FindField(QStringLiteral("valid_flag")).AsString() == QStringLiteral("1");
        if (TempApproved) {
            for (const char* name : {"cqjy_spfsn", "REQUEST_TYPE"}) {
                if (TColnField* column = binding.ColnFields.GetColnField(QLatin1String(name)))
                    column->SetValue(first.FindField(QLatin1String(name)).AsString());
            }
        }
    }
    binding.SetVqDataSet(&first);
    binding.InitUpdateData();
    // Detached at once, because `first` is a local and the binding would otherwise keep a pointer
    // to a destroyed data set.
    binding.SetVqDataSet(nullptr);
    if (!query(second, QStringLiteral("select %1 from %2 where %3")
                           .arg(secondColumns.join(QLatin1Char(',')), table, where)))
        return false;
    if (second.IsEmpty()) {
        failLoad(QStringLiteral("未找到该记录"));
        return false;
    }
    binding.SetVqDataSet(&second);
    binding.InitUpdateData();
    binding.SetVqDataSet(nullptr);
    return true;
}

// A missing or null annex is normal and leaves the input untouched. Otherwise the blob goes
// through the file Annex4FileName, overwriting what was there, and is decoded as GBK. If saving,
// opening or decoding fails, the form becomes view-only, so that an incomplete annex can't be
// saved back.
void ContractFormBase::loadAnnex4(TClientDataSet& row) {
    TField annex = row.FindField(QStringLiteral("Annex4"));
    if (!annex.IsValid() || annex.IsNull())
        return;
    if (!annex.SaveToFile(Annex4FileName)) {
        failLoad(row.lastError());
        return;
    }
    QFile file(Annex4FileName);
    QString text;
    if (!file.open(QIODevice::ReadOnly) || !Gbk::decode(file.readAll(), text)) {
        failLoad(QStringLiteral("附件四无法读取"));
        return;
    }
    SetText(QStringLiteral("Annex4_CustomW"), text);
}

// The path reaches the file name box only when PicLoaded is set, so callers must set that flag
// before calling.
void ContractFormBase::showFloorPlan(const QString& file) {
    const QString path = ProgramFolder::resolve(file);
    if (auto* viewer = qobject_cast<VqXViewer*>(Control(QStringLiteral("VqXViewer1"))))
        viewer->OpenSrc(path);
    if (auto* edit = qobject_cast<QLineEdit*>(Control(QStringLiteral("edFTFileName"))); edit && PicLoaded)
        edit->setText(path);
}

void ContractFormBase::openStoredSample() {
    const QString key = fieldText(TempList, QStringLiteral("cqjy_ysht_tempsn"));
    TClientDataSet second;
    const QString where = QStringLiteral("cqjy_ysht_tempsn=") + SqlText::quote(key);
    if (!readInto(*scTemp, QStringLiteral("CQJY_YSHT_TEMP_REQUEST"), where, {QStringLiteral("ANNEX4")},
                  second))
        return;
    loadAnnex4(second);
    if (TempApproved) {
        // Saving an approved sample files a new version.
        scTemp->SetActionType(AtInsert);
        // FormShow has already chosen its branch for a stored record, so this affects only what is
        // done with the sample from here on.
        IsExisting = false;
    }
}

// Works in three reads: the project's address and name, the contract itself, then a few columns
// once more. The first two give up at a failure, leaving the rest of the form unfilled; failLoad
// has by then made sure that it can't be saved.
void ContractFormBase::openStoredContract() {
    const QString key = fieldText(ContractList, QStringLiteral("contractsn"));
    TClientDataSet project;
    if (!query(project,
               QStringLiteral("select xmzl,xmmc from plrm.RW4_CQJY_ALLSPFFHDATA fh,plrm.cqjy_ysht_fwfhb rela "
                              "where fh.cqjy_fwfhsn=rela.cqjy_fwfhsn and rela.contractsn=") +
                   SqlText::quote(key)))
        return;
    ProjectAddr = project.FindField(QStringLiteral("xmzl")).AsString();
    ProjectName = project.FindField(QStringLiteral("XMMC")).AsString();

    TClientDataSet second;
    const QString where = QStringLiteral("contractsn=") + SqlText::quote(key);
    if (!readInto(*scContract, QStringLiteral("PLRM.CQJY_YSHT"), where,
                  {QStringLiteral("TIME_SIGNED"), QStringLiteral("SIGNDATA"), QStringLiteral("ID"),
                   QStringLiteral("FT"), QStringLiteral("Annex4")},
                  second))
        return;
    // An edition may fetch the blobs only when their page is shown.
    TField picture = second.FindField(QStringLiteral("FT"));
    // PicLoaded stays false here, as no picture has been fetched yet. In the other branches it is
    // set before showFloorPlan, which reads it. A contract without a picture shows the placeholder
    // and isn't a failed load.
    if (edition_.blobsOnPageShow) {
        PicLoaded = false;
    } else if (picture.IsValid() && !picture.IsNull() && picture.SaveToFile(FTFileName)) {
        PicLoaded = true;
        showFloorPlan(FTFileName);
    } else {
        PicLoaded = false;
        showFloorPlan(AppPath + QStringLiteral("sys\\nopic.jpg"));
    }

    TClientDataSet checks;
    // Comes after readInto, so these values are the last to be written. An empty result leaves
    // what readInto has loaded.
    if (!query(checks,
               QStringLiteral("select Fifteenth_PunishMode,Seventh_PunishMode,NINTH_PUNISHMODE,Annex4 from "
                              "CQJY_YSHT where contractsn=") +
                   SqlText::quote(key)) ||
        checks.IsEmpty())
        return;
    SetText(QStringLiteral("Seventh_PunishModeW"),
            checks.FindField(QStringLiteral("Seventh_PunishMode")).AsString());
    SetText(QStringLiteral("NINTH_PUNISHMODEW"),
            checks.FindField(QStringLiteral("NINTH_PUNISHMODE")).AsString());
    if (!edition_.blobsOnPageShow)
        loadAnnex4(checks);
    scContract->SetVqDataSet(&checks);
    scContract->InitUpdateData();
    scContract->SetVqDataSet(nullptr);
}

// The seller block has already been filled by GetKFSData; from the house, a sample takes just the
// site address and the building number.
void ContractFormBase::openNewSample() {
    SetText(QStringLiteral("Eighth_TimelimitW"), shortDate(QDate::currentDate().addDays(180)));
    SetText(QStringLiteral("First_Soil_AddrW"), fieldText(HouseData, QStringLiteral("xmzl_spf")));
    SetText(QStringLiteral("Third_House_NoW"), fieldText(HouseData, QStringLiteral("SPFDH")));
}

// The match is exact. When the text isn't in the list, the combo box keeps its selection, or, with
// editableWhenMissing, becomes editable and shows the text as typed input.
void ContractFormBase::selectItem(const QString& name, const QString& text, bool editableWhenMissing) {
    auto* combo = qobject_cast<QComboBox*>(Control(name));
    if (!combo)
        return;
    const int at = combo->findText(text);
    if (at >= 0) {
        combo->setCurrentIndex(at);
    } else if (editableWhenMissing) {
        combo->setEditable(true);
        combo->setCurrentText(text);
    }
}

// Each step may overwrite the one before: the building's approved sample, then the unit's own
// data, then a deposit contract, then the relocation buyer. Changing the order changes which
// source wins.
void ContractFormBase::openNewContract() {
    const QString unit = fieldText(HouseData, QStringLiteral("cqjy_fwfhsn"));
    TClientDataSet project;
    if (query(project, QStringLiteral("select xmzl,xmmc from plrm.RW4_CQJY_ALLSPFFHDATA where cqjy_fwfhsn=") +
                           SqlText::quote(unit))) {
        ProjectAddr = project.FindField(QStringLiteral("xmzl")).AsString();
        ProjectName = project.FindField(QStringLiteral("XMMC")).AsString();
    }

    // The building's approved sample gives its terms; the first by key when there are several.
    QStringList names = ContractColumns::ColumnNames(*scTemp);
    // The sample's own values for these two columns must not be carried into the new contract.
    names.removeIf([](const QString& n) {
        return n.compare(QStringLiteral("CLASS"), Qt::CaseInsensitive) == 0 ||
               n.compare(QStringLiteral("UPDATECOUNT"), Qt::CaseInsensitive) == 0;
    });
    // Both selects share this condition and its ordering. Without the same order by, the two
    // halves of the columns could come from different samples when a building has several.
    const qsizetype half = names.size() / 2;
    const QString where = QStringLiteral(" from PLRM.cqjy_ysht_temp_request where cqjy_spfsn=") +
                          SqlText::quote(fieldText(HouseData, QStringLiteral("cqjy_spfsn"))) +
                          QStringLiteral(" and valid_flag=1 order by CQJY_YSHT_TEMPSN");
    TClientDataSet first;
    TClientDataSet second;
    if (query(first, QStringLiteral("select ") + names.mid(0, half).join(QLatin1Char(',')) + where)) {
        scTemp->SetVqDataSet(&first);
        scTemp->InitUpdateData();
        scTemp->SetVqDataSet(nullptr);
    }
    if (query(second, QStringLiteral("select ") +
                          (names.mid(half) << QStringLiteral("Annex4")).join(QLatin1Char(',')) + where) &&
        !second.IsEmpty()) {
        scTemp->SetVqDataSet(&second);
        scTemp->InitUpdateData();
        scTemp->SetVqDataSet(nullptr);
        // Picks the sample's frame type if the list has it; the unit's own value below takes
        // precedence.
        if (auto* frame = qobject_cast<QComboBox*>(Control(QStringLiteral("Third_House_frameW")));
            frame && frame->count())
            selectItem(QStringLiteral("Third_House_frameW"),
                       second.FindField(QStringLiteral("Third_House_frame")).AsString(), false);
        loadAnnex4(second);
    }

    // A sample's blank agency block must not wipe out the agency drawing up the contract.
    if (!Agent.AsString(QStringLiteral("AGENTNAME")).trimmed().isEmpty())
        fillAgencyBlock(true);

    // The unit's own data overrides the sample.
    const auto house = [this](const char* name) { return fieldText(HouseData, QLatin1String(name)); };
    // The parts are joined without separators: prefix "A", floor "3", number "02" and no postfix
    // give "A302".
    SetText(QStringLiteral("Third_Door_NoW"),
            house("FH_PREFIX") + house("DISPLAYLAYER") + house("FH") + house("FH_POSTFIX"));
    SetText(QStringLiteral("Third_House_NoW"), house("SPFDH"));
    SetText(QStringLiteral("Third_House_CellW"), house("ZRC"));
    // The flag selects one set of columns for all three areas, so that built, inner and shared
    // area come from the same source and aren't mixed.
    const bool measured = house("QQ_FLAG_FWFHB") == QStringLiteral("1");
    SetText(QStringLiteral("Thrid_Door_buildareaW"), house(measured ? "JZMJ_FWFHB" : "YCJZMJ_FWFHB"));
    SetText(QStringLiteral("Thrid_Door_innerareaW"), house(measured ? "TNMJ_FWFHB" : "YCTNMJ_FWFHB"));
    SetText(QStringLiteral("Thrid_Door_PubPartareaW"), house(measured ? "FTMJ_FWFHB" : "YCFTMJ_FWFHB"));
    SetText(QStringLiteral("Second_PresellLicenceW"), house("BH_YSXKZ"));
    selectItem(QStringLiteral("Third_House_frameW"), house("JZJG"), true);
    // Made editable in any case, because the house data holds free text that the list may not
    // offer.
    if (auto* use = qobject_cast<QComboBox*>(Control(QStringLiteral("First_Soil_useW")))) {
        use->setEditable(true);
        use->setCurrentText(house("TDYT"));
    }

    // Must follow the unit's data, since a deposit contract brings its own built and inner area.
    // The relocation buyer comes last and so replaces the buyer of a deposit contract if both
    // conditions hold.
    if (house("zx_flag_fwfhb") == QStringLiteral("-5"))
        copyDepositContract();
    if (house("SELF_OWN_FLAG") == QStringLiteral("2"))
        copyRelocationBuyer();
}

// The deposit contract is found through the table that links it to units; among several, the
// ordering puts the lowest key first. BookData is a member, so the row stays available until
// FormClose.
void ContractFormBase::copyDepositContract() {
    BookData = std::make_unique<TClientDataSet>();
    const QString sql =
        QStringLiteral("select * from plrm.CQJY_YSHT_BOOK where valid_flag=1 and BOOKCONTRACTSN in "
                       "(select BOOKCONTRACTSN from plrm.CQJY_YSHT_BOOK_FWFHB where CQJY_FWFHSN=") +
        SqlText::quote(fieldText(HouseData, QStringLiteral("CQJY_FWFHSN"))) +
        QStringLiteral(" ) order by BOOKCONTRACTSN");
    if (!query(*BookData, sql) || BookData->IsEmpty())
        return; // nothing to copy: the parties stay as they are
    const auto book = [this](const char* name) {
        return BookData->FindField(QLatin1String(name)).AsString();
    };
    // Set only when a deposit contract was found. FormShow clears it, so an empty value means that
    // the contract doesn't stem from a deposit.
    BookContractSN = book("BOOKCONTRACTSN");
    const struct {
        const char* control;
        const char* field;
    } copies[] = {{"SellW", "SELL"},
                  {"Sell_AddrW", "SELL_ADDR"},
                  {"Sell_PhoneW", "SELL_PHONE"},
                  {"Sell_agent_nameW", "AGENT_NAME"},
                  {"Sell_agent_AddrW", "AGENT_ADDR"},
                  {"Sell_agent_PhoneW", "AGENT_PHONE"},
                  {"buyW", "BUY"},
                  {"buy_NameW", "BUY"},
                  {"buy_AddrW", "BUY_ADDR"},
                  {"buy_PhoneW", "BUY_PHONE"},
                  {"buy_PaperNoW", "BUY_PAPERNO"},
                  {"buy_agent_nameW", "AGENT_NAME"},
                  {"buy_agent_AddrW", "AGENT_ADDR"},
                  {"buy_agent_PhoneW", "AGENT_PHONE"},
                  {"Thrid_Door_buildareaW", "BUILDAREA"},
                  {"Thrid_Door_innerareaW", "INNERAREA"},
                  {"Twentieth_ShareCountW", "PAGECOUNT"},
                  {"Twentieth_Sell_ShareCountW", "SELL_PAGECOUNT"},
                  {"Twentieth_Buy_ShareCountW", "BUY_PAGECOUNT"}};
    // Where the edition doesn't fill in the buyer's name, buy_NameW is skipped and stays open for
    // typing, although buyW still receives the same BUY field. The paper number is locked either
    // way.
    const bool fillName = edition_.depositFillsBuyerName;
    for (const auto& c : copies) {
        if (fillName || qstrcmp(c.control, "buy_NameW") != 0)
            SetText(QLatin1String(c.control), book(c.field));
    }
    if (fillName)
        SetEnabled(QStringLiteral("buy_NameW"), false);
    SetEnabled(QStringLiteral("buy_PaperNoW"), false);
}

// The query's result isn't tested, because fieldText gives empty strings for a closed or empty
// data set. These are written as well and clear a buyer that the sample or deposit contract may
// have left.
void ContractFormBase::copyRelocationBuyer() {
    TClientDataSet buyer;
    query(buyer, QStringLiteral("select * from plrm.CQDJ_HQF where CQJY_FWFHSN=") +
                     SqlText::quote(fieldText(HouseData, QStringLiteral("cqjy_fwfhsn"))));
    // Without its row the buyer stays empty and locked: it comes only from the relocation register.
    const QString name = fieldText(&buyer, QStringLiteral("GFR_HQF"));
    SetText(QStringLiteral("buyW"), name);
    SetText(QStringLiteral("buy_NameW"), name);
    SetText(QStringLiteral("buy_PaperNoW"), fieldText(&buyer, QStringLiteral("SFZHM")));
    selectItem(QStringLiteral("buy_PaperNameW"), QStringLiteral("身份证"), false);
    for (const char* n : {"buy_PaperNoW", "buyW", "buy_NameW"})
        SetEnabled(QLatin1String(n), false);
}

// The two words in AddrMode act independently. Take address "Elm", project "Park", building "5栋",
// cell "2", type "单元", door "301" and no unit: the result is "ElmPark5栋2单元301". With "无项目名称" it is
// "Elm5栋2单元301"; with "Tolbury" it is "ElmPark5栋301".
QString ContractFormBase::HouseAddress(bool) const {
    const bool tolbury = AddrMode.contains(QStringLiteral("Tolbury"));
    const bool noProjectName = AddrMode.contains(QStringLiteral("无项目名称"));
    QString address = ProjectAddr;
    if (!noProjectName)
        address += ProjectName;
    address += Text(QStringLiteral("Third_House_NoW")) + Text(QStringLiteral("THIRD_HOUSE_UNITW"));
    if (!tolbury)
        address += Text(QStringLiteral("Third_House_CellW")) + Text(QStringLiteral("Third_House_CellTypeW"));
    return address + Text(QStringLiteral("Third_Door_NoW"));
}

// Gives the caller's list its former command text back. A blank OldCommandText means there is
// nothing to restore.
void ContractFormBase::FormClose() {
    BookData.reset();
    if (!OldCommandText.trimmed().isEmpty()) {
        if (TClientDataSet* list = IsSample() ? TempList : ContractList)
            list->SetCommandText(OldCommandText);
    }
}

// The flag keeps FormClose from running again if done is called more than once. Cleaning up before
// the base class call means that the list has its command text back by the time the dialog ends.
void ContractFormBase::done(int result) {
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
    TfrmBasic::done(result);
}
