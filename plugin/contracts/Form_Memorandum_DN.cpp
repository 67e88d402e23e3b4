/*
 * Runs the DN edition of the contract form on top of ContractFormBase, for contracts of a unit and
 * for samples of a building. The four static entry points differ just in type, mode and source
 * rows, and all reach ShowContractForm with TakeContext as the set-up step. FormShow clears old
 * state, fills the option lists, then loads a stored record or builds a new one from sample,
 * agency, permit and unit. A record is split over a main and an extension table, with one binding
 * for each. If loadFailed_ is set by the end of the opening, the form is locked.
 */
#include "Form_Memorandum_DN.h"

#include "ContractSettings.h"
#include "config/ProgramFolder.h"
#include "config/TIniFile.h"
#include "controls/TSQLControl.h"
#include "controls/TVqSkinCombobox.h"
#include "controls/TbsSkinCheckComboBox.h"
#include "controls/VqXViewer.h"
#include "data/IUserManagerService.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/HostContext.h"
#include "forms/RecordBinding.h"
#include "forms/UserInteraction.h"
#include "util/Gbk.h"
#include "util/SqlText.h"

#include <QDate>
#include <QFile>
#include <QPixmap>
#include <QTabBar>

Tfrmmemorandum_DN* frmmemorandum_DN = nullptr;

namespace {

// A zero-based position in the page list. It goes into the edition handed to the base class and
// also names the entry FormShow removes for samples, so both uses follow this one value.
constexpr int kFloorPlanPage = 16;

// A free function because its result is an argument of the base constructor, which runs before the
// form's own members exist.
ContractEdition dnEdition() {
    ContractEdition edition{ContractColumnsDN::Main(), kFloorPlanPage};
    edition.ownPriceRules = true;
    edition.depositFillsBuyerName = false;
    return edition;
}

} // namespace

Tfrmmemorandum_DN::Tfrmmemorandum_DN(QWidget* parent)
    : ContractFormBase(dnEdition(), parent), ui_(new Ui::Tfrmmemorandum_DN) {
    ui_->setupUi(this);
    // The extension columns sit in a second table for each kind of record, so they need bindings
    // besides the main ones. The last argument of BindExt is false for the contract and true for
    // the sample.
    scContractExt = new TSQLControl(QStringLiteral("PLRM.CQJY_YSHT_EXT"), this);
    scTempExt = new TSQLControl(QStringLiteral("PLRM.CQJY_YSHT_TEMP_EXT"), this);
    SetUpBindings();
    ContractColumnsDN::BindExt(*scContractExt, this, false);
    ContractColumnsDN::BindExt(*scTempExt, this, true);
    // The main edition's option handlers know the main layout only; the DN pages have their own.
    for (QObject* chooser :
         {static_cast<QObject*>(ui_->Four_CalcModeW), static_cast<QObject*>(ui_->Sixth_PayModeW),
          static_cast<QObject*>(ui_->Nineteenth_ResolveModeW), static_cast<QObject*>(ui_->NINTH_PUNISHMODEW)})
        disconnect(chooser, nullptr, this, nullptr);
    // Has to stay after the loop above. A disconnect with null signal and slot cuts all
    // connections from those choosers to this form, so handlers attached to them earlier would be
    // lost as well.
    connectArticleHandlers();
    ui_->btnPrev->setEnabled(false);
}

Tfrmmemorandum_DN::~Tfrmmemorandum_DN() = default;

const Ui::Tfrmmemorandum_DN& Tfrmmemorandum_DN::ui() const {
    return *ui_;
}

void Tfrmmemorandum_DN::TakeContext(const HostContext& context) {
    DataService = context.DataService;
    SysUser->Assign(context.User);
    SkinData = context.SkinData;
    if (context.KFS)
        KFS = *context.KFS;
    // The developer record wins if a context carries both. openNewContractDN takes a filled
    // AGENTNAME as the sign that an agency is drawing up the contract.
    if (context.Agent && !context.KFS)
        Agent = *context.Agent;
    PriceMode = ContractSettings::Read().PriceMode;
}

namespace {

// The lambda holds the context by reference, so it must run before this call returns.
int showForm(const HostContext& context, TContractType type, bool existing, TClientDataSet* list,
             TClientDataSet* house, bool viewOnly) {
    return ShowContractForm(frmmemorandum_DN, context.Parent, type, existing, list, house, viewOnly,
                            [&](Tfrmmemorandum_DN& form) { form.TakeContext(context); });
}

} // namespace

int Tfrmmemorandum_DN::DraftContract(const HostContext& context, TClientDataSet& unit,
                                     TClientDataSet* contractList) {
    return showForm(context, ctNormal, false, contractList, &unit, false);
}

// The building row takes the place that DraftContract gives to the unit row. For a sample,
// HouseData therefore holds building fields such as xmzl_spf.
int Tfrmmemorandum_DN::DraftSample(const HostContext& context, TClientDataSet& building,
                                   TClientDataSet* tempList) {
    return showForm(context, ctTemp, false, tempList, &building, false);
}

// A stored record comes without a unit row: the opening reads it by the key in the list's current
// row, so HouseData is null here.
int Tfrmmemorandum_DN::OpenContract(const HostContext& context, TClientDataSet& contractList, bool viewOnly) {
    return showForm(context, ctNormal, true, &contractList, nullptr, viewOnly);
}

int Tfrmmemorandum_DN::OpenSample(const HostContext& context, TClientDataSet& tempList, bool viewOnly) {
    return showForm(context, ctTemp, true, &tempList, nullptr, viewOnly);
}

// --- opening

void Tfrmmemorandum_DN::FormShow() {
    TfrmBasic::FormShow();
    // Stays blocked until the page list is complete. Filling it, removing an entry and resetting
    // its index would otherwise look like the user choosing a page.
    ui_->cbGoto->blockSignals(true);
    TempApproved = false;
    BookContractSN.clear();
    loadFailed_ = false;
    ui_->pcContract->tabBar()->hide();
    ui_->pcContract->setCurrentIndex(0);

    AppPath = ProgramFolder::root() + QLatin1Char('/');
    // Turns a Windows-style name below the program folder into a full path.
    const auto work = [this](const char* name) {
        return ProgramFolder::resolve(AppPath + QLatin1String(name));
    };
    // Work files: blobs from the database are saved here and read back into the picture or memo.
    // The next record overwrites them, so their content belongs to the last one loaded.
    FTFileName = work("sys\\HTFT.jpg");
    FT2FileName = work("sys\\HTFT2.jpg");
    Annex4FileName = work("sys\\FJ4.txt");
    Annex5FileName = work("sys\\FJ5.txt");
    Annex7FileName = work("sys\\FJ7.txt");
    const QString optionsFile = work("sys\\options.ini");
    const TIniFile options(optionsFile);
    // The lists must be filled before a record is loaded, because findText and setCurrentIndex(0)
    // further down work on items already present.
    for (TVqSkinCombobox* combo : findChildren<TVqSkinCombobox*>()) {
        combo->SetIniFileName(optionsFile);
        combo->Setreadsection(true);
    }

    GetKFSData();

    // Samples go without this page. Removing index 16 needs at least 17 entries, which is what the
    // count test ensures.
    if (IsSample() && ui_->cbGoto->count() > kFloorPlanPage)
        ui_->cbGoto->removeItem(kFloorPlanPage);
    // ViewOnly() asks for the mode and viewOnly() applies it; the names differ by one capital.
    // Locking before the load does no harm, since disabled or read-only Qt widgets still take
    // values set by code.
    if (ViewOnly())
        viewOnly();

    QLabel* number = ui_->CONTRACTNOW;
    if (IsExisting) {
        if (!ViewOnly() || IsSample()) {
            number->hide();
        } else {
            // A viewed contract shows its number in two states and hides it while it is being
            // drawn up. In other states the label stays as the layout has it.
            const QString state = fieldText(ContractList, QStringLiteral("ZT"));
            if (state == QStringLiteral("备案提交") || state == QStringLiteral("已受理"))
                number->setText(QStringLiteral("(合同编号：") +
                                fieldText(ContractList, QStringLiteral("ContractNo")) + QStringLiteral(")"));
            else if (state == QStringLiteral("拟定中"))
                number->hide();
        }
        if (IsSample()) {
            openStoredSampleDN();
        } else {
            openStoredContractDN();
            applyInputLimits(options);
        }
    } else {
        // Must be false before showPicture runs, or the placeholder's path would appear in the
        // file name box as if it were a chosen picture.
        PicLoaded = false;
        showPicture(AppPath + QStringLiteral("sys\\nopic.jpg"));
        number->show();
        if (DataService && DataService->UserManagerService())
            number->setText(DataService->UserManagerService()->GetContractNoCaption(0));
        const QString today = shortDate(QDate::currentDate());
        for (const char* name : {"Buy_birthdayW", "date0", "Eighth_TimelimitW"})
            SetText(QLatin1String(name), today);
        for (QComboBox* combo :
             {static_cast<QComboBox*>(ui_->Second_PassdeptW), static_cast<QComboBox*>(ui_->Sixth_BankW)}) {
            if (combo->count() > 0)
                combo->setCurrentIndex(0);
        }
        if (IsSample()) {
            // Replaces today's date set above with one 180 days ahead: in a year without a leap
            // day, 1 January gives 30 June.
            SetText(QStringLiteral("Eighth_TimelimitW"), shortDate(QDate::currentDate().addDays(180)));
            SetText(QStringLiteral("First_Soil_AddrW"), fieldText(HouseData, QStringLiteral("xmzl_spf")));
        } else {
            openNewContractDN();
            applyInputLimits(options);
        }
    }
    applyLengthLimits(options);

    if (ui_->cbGoto->count() > 0)
        ui_->cbGoto->setCurrentIndex(0);
    ui_->cbGoto->blockSignals(false);
    // A record read only in part must not be saved over the stored one.
    if (loadFailed_) {
        ViewFlag = QStringLiteral("1");
        viewOnly();
    }
    attachSwitches();
}

void Tfrmmemorandum_DN::viewOnly() {
    for (QWidget* w : {static_cast<QWidget*>(ui_->ImgContract), static_cast<QWidget*>(ui_->ImgBarCode)}) {
        w->show();
        w->raise();
    }
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        // The line edit inside an editable combo box is passed over. Qt keeps a child that was
        // disabled explicitly disabled even when its parent is enabled again, so the page list
        // could not get its own editor back at the end.
        if (!qobject_cast<QComboBox*>(edit->parentWidget()))
            edit->setEnabled(false);
    }
    // Unlike the main edition, the option choosers and check lists are locked too.
    for (QComboBox* combo : findChildren<QComboBox*>())
        combo->setEnabled(false);
    for (TbsSkinCheckComboBox* list : findChildren<TbsSkinCheckComboBox*>())
        list->setEnabled(false);
    // Read-only instead of disabled, so long texts can still be scrolled and copied.
    for (QPlainTextEdit* memo : findChildren<QPlainTextEdit*>())
        memo->setReadOnly(true);
    for (QWidget* w : {static_cast<QWidget*>(ui_->btnClose), static_cast<QWidget*>(ui_->lbFT),
                       static_cast<QWidget*>(ui_->edFTFileName), static_cast<QWidget*>(ui_->btnLoadPic),
                       static_cast<QWidget*>(ui_->lbFT2), static_cast<QWidget*>(ui_->edFTFileName2),
                       static_cast<QWidget*>(ui_->btnLoadPic2), static_cast<QWidget*>(ui_->btnSave)})
        w->hide();
    // The combo box loop has locked the page list too; it is opened again so that a reader can
    // still move between pages.
    ui_->cbGoto->setEnabled(true);
}

// Lends the row to the binding just for the load. Callers pass local data sets, so the pointer is
// taken back before the row goes out of scope. An empty row leaves the binding untouched.
void Tfrmmemorandum_DN::loadRow(TSQLControl& binding, TClientDataSet& row) {
    if (!row.Active() || row.IsEmpty())
        return;
    binding.SetVqDataSet(&row);
    binding.InitUpdateData();
    binding.SetVqDataSet(nullptr);
}

// Reads the binding's columns of one row in two statements (the server's select list is bounded),
// `extra` in both.
void Tfrmmemorandum_DN::readParts(TSQLControl& binding, const QString& table, const QString& where,
                                  const QStringList& exclude, const QStringList& extra, TClientDataSet& first,
                                  TClientDataSet& second) {
    QStringList names = ContractColumns::ColumnNames(binding);
    // A name that is also in `extra` must be excluded here, or one statement would select it
    // twice. The contract does this with CONTRACTNO.
    names.removeIf([&](const QString& n) { return exclude.contains(n, Qt::CaseInsensitive); });
    // Splits the columns by count: 101 names give 50 to the first statement and 51 to the second,
    // each followed by `extra`.
    const qsizetype half = names.size() / 2;
    QStringList firstColumns = names.mid(0, half) + extra;
    // The approval test below reads this column from the first row, whichever half it fell into.
    if (!firstColumns.contains(QStringLiteral("VALID_FLAG"), Qt::CaseInsensitive))
        firstColumns << QStringLiteral("VALID_FLAG");
    const QStringList secondColumns = names.mid(half) + extra;
    // If this fails, `second` is not opened either, so callers test second.Active() before they
    // use it.
    if (!query(first, QStringLiteral("select ") + firstColumns.join(QLatin1Char(',')) +
                          QStringLiteral(" from ") + table + QStringLiteral(" where ") + where))
        return;
    // Just a stored sample can turn out approved here. A new contract also reads its terms through
    // scTemp, but with IsExisting false, so TempApproved stays false for it. The two columns are
    // set as explicit values because openStoredSampleDN switches the save of an approved sample to
    // an insert.
    if (&binding == scTemp && IsExisting && !first.IsEmpty()) {
        TempApproved = first.FindField(QStringLiteral("valid_flag")).AsString() == QStringLiteral("1");
        if (TempApproved) {
            for (const char* name : {"cqjy_spfsn", "REQUEST_TYPE"}) {
                if (TColnField* column = binding.ColnFields.GetColnField(QLatin1String(name)))
                    column->SetValue(first.FindField(QLatin1String(name)).AsString());
            }
        }
    }
    loadRow(binding, first);
    if (!query(second, QStringLiteral("select ") + secondColumns.join(QLatin1Char(',')) +
                           QStringLiteral(" from ") + table + QStringLiteral(" where ") + where))
        return;
    loadRow(binding, second);
}

// Takes a text blob by way of a work file: save, read back, decode from GBK, set the memo. A
// missing or null field leaves both the file and the memo as they were.
void Tfrmmemorandum_DN::loadMemo(TClientDataSet& row, const char* field, const QString& file,
                                 const char* memo) {
    TField blob = row.FindField(QLatin1String(field));
    if (!blob.IsValid() || blob.IsNull())
        return;
    QFile work(file);
    QString text;
    // The order of the tests matters: the file may still hold an earlier record's text, so it is
    // opened just after this blob has been saved over it.
    if (!blob.SaveToFile(file) || !work.open(QIODevice::ReadOnly) || !Gbk::decode(work.readAll(), text))
        return; // the memo keeps its text
    SetText(QLatin1String(memo), text);
}

// With `picture` false the annex-2 image is left alone and the two memos are still loaded. With it
// true, a record without an image gets the placeholder, so no earlier picture remains on view.
void Tfrmmemorandum_DN::showAnnexBlobs(TClientDataSet& row, bool picture) {
    if (picture) {
        TField annex2 = row.FindField(QStringLiteral("ANNEX2"));
        if (annex2.IsValid() && !annex2.IsNull() && annex2.SaveToFile(FT2FileName))
            ui_->imgFT2->setPixmap(QPixmap(FT2FileName));
        else
            ui_->imgFT2->setPixmap(
                QPixmap(ProgramFolder::resolve(AppPath + QStringLiteral("sys\\nopic.jpg"))));
    }
    loadMemo(row, "ANNEX5_CUSTOM", Annex5FileName, "ANNEX5");
    loadMemo(row, "ANNEX7", Annex7FileName, "ANNEX7");
}

// An existing record without an extension row gets one inserted by its next save.
void Tfrmmemorandum_DN::openExtension(TSQLControl& binding, const QString& table, const QString& key) {
    TClientDataSet row;
    if (!query(row,
               QStringLiteral("select * from ") + table + QStringLiteral(" where id=") + SqlText::quote(key)))
        return;
    if (row.IsEmpty()) {
        // There is no row to supply the ID, so it is set by hand to the main record's key, the
        // value this method searches by.
        binding.SetActionType(AtInsert);
        if (TColnField* id = binding.ColnFields.GetColnField(QStringLiteral("ID")))
            id->SetValue(key);
        return;
    }
    binding.SetActionType(AtUpdate);
    loadRow(binding, row);
    showAnnexBlobs(row, true);
}

void Tfrmmemorandum_DN::openStoredSampleDN() {
    ui_->btnLoadPic->setEnabled(false);
    const QString key = fieldText(TempList, QStringLiteral("cqjy_ysht_tempsn"));
    TClientDataSet first;
    TClientDataSet second;
    readParts(*scTemp, QStringLiteral("CQJY_YSHT_TEMP_REQUEST"),
              QStringLiteral("cqjy_ysht_tempsn=") + SqlText::quote(key), {}, {QStringLiteral("ANNEX4")},
              first, second);
    // Not active when either half of the read failed; the memo then keeps its text.
    if (second.Active())
        loadMemo(second, "Annex4", Annex4FileName, "ANNEX4");
    openExtension(*scTempExt, QStringLiteral("PLRM.cqjy_ysht_temp_ext"), key);
    if (TempApproved) {
        // Saving an approved sample files a new request that supersedes it.
        scTemp->SetActionType(AtInsert);
        // Changed after the reads, because readParts looks at IsExisting to detect the approval.
        // From here on the form counts as holding a new record.
        IsExisting = false;
    }
}

void Tfrmmemorandum_DN::openStoredContractDN() {
    const QString key = fieldText(ContractList, QStringLiteral("contractsn"));
    const QString where = QStringLiteral("contractsn=") + SqlText::quote(key);
    TClientDataSet first;
    TClientDataSet second;
    readParts(*scContract, QStringLiteral("PLRM.cqjy_ysht"), where, {QStringLiteral("CONTRACTNO")},
              {QStringLiteral("CONTRACTNO"), QStringLiteral("ID"), QStringLiteral("SIGNDATA"),
               QStringLiteral("FT"), QStringLiteral("Annex4")},
              first, second);
    openExtension(*scContractExt, QStringLiteral("PLRM.cqjy_ysht_ext"), key);
    TField picture = second.FindField(QStringLiteral("FT"));
    if (second.Active() && !second.IsEmpty() && picture.IsValid() && !picture.IsNull() &&
        picture.SaveToFile(FTFileName)) {
        // Set before showPicture, which shows the path in the file name box just for a loaded
        // picture.
        PicLoaded = true;
        showPicture(FTFileName);
    } else {
        PicLoaded = false;
        showPicture(AppPath + QStringLiteral("sys\\nopic.jpg"));
    }
    // These columns are read once more by their own statement and loaded last, so their values
    // stand over those from readParts. If the query fails or finds no row, the earlier values
    // remain.
    TClientDataSet checks;
    if (!query(checks,
               QStringLiteral("select Fifteenth_PunishMode,NINTH_PUNISHMODE,Annex4 from CQJY_YSHT where ") +
                   where) ||
        checks.IsEmpty())
        return;
    SetText(QStringLiteral("NINTH_PUNISHMODEW"),
            checks.FindField(QStringLiteral("NINTH_PUNISHMODE")).AsString());
    loadMemo(checks, "Annex4", Annex4FileName, "ANNEX4");
    loadRow(*scContract, checks);
}

// Builds a new contract in layers, and the order decides which value wins. The sample's terms come
// first, then the agency and the permit fill what is still blank, then the unit's own number and
// areas overwrite what is there. A deposit contract, if the unit's flag calls for one, is copied
// last.
void Tfrmmemorandum_DN::openNewContractDN() {
    const auto house = [this](const char* name) { return fieldText(HouseData, QLatin1String(name)); };

    // The approved sample of the unit's building gives the terms; the first one by key.
    const QString where = QStringLiteral("cqjy_spfsn=") + SqlText::quote(house("cqjy_spfsn")) +
                          QStringLiteral(" and valid_flag=1 order by CQJY_YSHT_TEMPSN");
    TClientDataSet first;
    TClientDataSet second;
    // `where` also carries the order by, which works because readParts puts it at the very end of
    // each statement. Both halves thus take the same sample as their first row when several are
    // approved.
    readParts(*scTemp, QStringLiteral("PLRM.cqjy_ysht_temp_request"), where,
              {QStringLiteral("CLASS"), QStringLiteral("UPDATECOUNT")},
              {QStringLiteral("CQJY_YSHT_TEMPSN"), QStringLiteral("Annex4")}, first, second);
    if (second.Active() && !second.IsEmpty()) {
        if (ui_->Third_House_frameW->count() > 0) {
            // findText gives -1 for a text not in the list, which clears the choice.
            const int at = ui_->Third_House_frameW->findText(
                second.FindField(QStringLiteral("Third_House_frame")).AsString());
            ui_->Third_House_frameW->setCurrentIndex(at);
        }
        loadMemo(second, "Annex4", Annex4FileName, "ANNEX4");
        TClientDataSet ext;
        if (query(ext, QStringLiteral("select * from PLRM.cqjy_ysht_temp_ext where id=") +
                           SqlText::quote(second.FindField(QStringLiteral("CQJY_YSHT_TEMPSN")).AsString()))) {
            loadRow(*scTempExt, ext);
            if (!ext.IsEmpty())
                showAnnexBlobs(ext, false); // the sample's annex-2 picture is not taken over
        }
    }

    // A sample's blank agency block must not wipe out the agency drawing up the contract.
    if (!Agent.AsString(QStringLiteral("AGENTNAME")).trimmed().isEmpty()) {
        const struct {
            const char* control;
            const char* field;
        } org[] = {{"Sell_agentOrg_NameW", "AGENTNAME"},          {"Sell_agentOrg_AddrW", "ADDRESS"},
                   {"Sell_agentOrg_BZlicenceW", "BZLICENCE"},     {"Sell_agentOrg_PostW", "POSTCODE"},
                   {"Sell_agentOrg_legalPersonW", "LEGALPERSON"}, {"Sell_agentOrg_PhoneW", "PHONE"}};
        // Controls are tested one by one, so a sample that names an agency but no address keeps
        // the name and gets the address from Agent.
        for (const auto& o : org) {
            if (Text(QLatin1String(o.control)).isEmpty())
                SetText(QLatin1String(o.control), Agent.AsString(QLatin1String(o.field)));
        }
    }

    prefillFromPermit();

    if (house("zx_flag_fwfhb") == QStringLiteral("-5"))
        copyDepositContract();
}

void Tfrmmemorandum_DN::prefillFromPermit() {
    const auto house = [this](const char* name) { return fieldText(HouseData, QLatin1String(name)); };
    // Outer-joined: a permit without a supervised account still gives its numbers.
    TClientDataSet permit;
    // Both account joins need their (+). With one of them plain, a permit without an account would
    // drop out of the result and take its licence numbers with it.
    query(permit,
          QStringLiteral("select c.BH_YSXKZ,c.XMZL,c.JSGCGHXKZ,c.JSYDGHXKZ,c.JZSGXKZ,c.TDSYQZH,e.BANKNAME,"
                         "e.ACCOUNT from PLRM.cqjy_ysxkz_spf b,PLRM.cqjy_ysxkz c,CQJY_PRESALEACCOUNT e,"
                         "CQJY_YSXKZ_PRESALEACCOUNT f where b.PARENTID=c.ID and c.id=f.PARENTID(+) and "
                         "f.CHILDID=e.ID(+) and b.CHILDID=") +
              SqlText::quote(house("CQJY_SPFSN")));
    const auto value = [&](const char* name) { return fieldText(&permit, QLatin1String(name)); };
    const struct {
        const char* control;
        QString value;
    } empties[] = {{"First_Soil_AddrW", value("XMZL")},
                   {"SoilLayoutlicenceNOW", value("JSYDGHXKZ")},
                   {"ProjectLayoutlicenceNOW", value("JSGCGHXKZ")},
                   {"SoilUselicenceNOW", value("TDSYQZH")},
                   {"ProjectConstructNOW", value("JZSGXKZ")},
                   {"CurFloorW", house("ZRC")},
                   {"Sixth_BankW", value("BANKNAME")},
                   {"Sixth_AccountNumW", value("ACCOUNT")},
                   {"ADDR_HOUSEW", house("FWZL_FWFHB")}};
    // A control that holds just blanks counts as empty and is filled; other text from the sample
    // stays.
    for (const auto& e : empties) {
        if (Text(QLatin1String(e.control)).trimmed().isEmpty())
            SetText(QLatin1String(e.control), e.value);
    }

    // The unit's own values always win.
    SetText(QStringLiteral("Third_Door_NoW"),
            house("FH_PREFIX") + house("DISPLAYLAYER") + house("FH") + house("FH_POSTFIX"));
    // One flag chooses all three areas, so building, inner and shared area come from the same set.
    // A blank flag selects the YC columns.
    const bool measured = house("QQ_FLAG_FWFHB") == QStringLiteral("1");
    SetText(QStringLiteral("Thrid_Door_buildareaW"), house(measured ? "JZMJ_FWFHB" : "YCJZMJ_FWFHB"));
    SetText(QStringLiteral("Thrid_Door_innerareaW"), house(measured ? "TNMJ_FWFHB" : "YCTNMJ_FWFHB"));
    SetText(QStringLiteral("Thrid_Door_PubPartareaW"), house(measured ? "FTMJ_FWFHB" : "YCFTMJ_FWFHB"));
    SetText(QStringLiteral("Second_PresellLicenceW"), value("BH_YSXKZ"));
    // If the unit's structure is not in the list, the sample's choice stays, whereas the sample's
    // own unknown text clears it.
    if (const int at = ui_->Third_House_frameW->findText(house("JZJG")); at >= 0)
        ui_->Third_House_frameW->setCurrentIndex(at);
}

// Resolves the path itself, so callers may pass a raw name below the program folder or one already
// resolved. PicLoaded must be set before the call, as it decides whether the path is shown.
void Tfrmmemorandum_DN::showPicture(const QString& file) {
    const QString path = ProgramFolder::resolve(file);
    ui_->VqXViewer1->OpenSrc(path);
    if (PicLoaded)
        ui_->edFTFileName->setText(path);
}
