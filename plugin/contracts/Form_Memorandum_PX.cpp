/*
 * Runs one edition of the contract form on top of ContractFormBase, adding an extension row, an
 * annex 5, page-wise loading of stored blobs and its own price rules. The static entry points at
 * the end go through one helper that hands the host's context to the form; FormShow then fills the
 * extension inputs from a stored record or an approved sample. On saving, ExtraStatements writes
 * the extension row inside the transaction and ExtraUploads must follow the commit, since it
 * switches the binding to updating. The contract and sample bindings share the same inputs, so
 * values read through one can be saved through the other.
 */
#include "Form_Memorandum_PX.h"

#include "ContractSettings.h"
#include "config/ProgramFolder.h"
#include "config/TIniFile.h"
#include "controls/TSQLControl.h"
#include "controls/TbsSkinCheckComboBox.h"
#include "data/ServerTransaction.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/Failure.h"
#include "forms/HostContext.h"
#include "util/Gbk.h"
#include "util/SqlText.h"
#include "util/Texts.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <vector>

// Every entry point below passes this same pointer to ShowContractForm.
TfrmmemorandumPX* frmmemorandumPX = nullptr;

namespace {

// The 22 columns of both extension tables, bound to the same inputs.
const ContractColumn kExt[] = {
    {"ID", dtString, 0, 0, "ID", false, nullptr, ContractColumn::Both},
    {"FIRST_CERTNO", dtString, 0, 0, "FIRST_CERTNO", false, "FIRST_CERTNOW", ContractColumn::Both},
    {"THIRD_VERANDATYPE", dtString, 0, 0, "THIRD_VERANDATYPE", false, nullptr, ContractColumn::Both},
    {"THIRD_BUILDAREATYPE", dtString, 0, 0, "THIRD_BUILDAREATYPE", false, "THIRD_BUILDAREATYPEW",
     ContractColumn::Both},
    {"FOURTH_CUSTOM", dtString, 0, 0, "FOURTH_CUSTOM", false, "FOURTH_CUSTOMW", ContractColumn::Both},
    {"FIFTH_AREATYPE", dtString, 0, 0, "FIFTH_AREATYPE", false, "FIFTH_AREATYPEW", ContractColumn::Both},
    {"FIFTH_MODE", dtString, 0, 0, "FIFTH_MODE", false, "FIFTH_MODEW", ContractColumn::Both},
    {"FIFTH_MODE1_CONDITION1", dtString, 0, 0, "FIFTH_MODE1_CONDITION1", false, "FIFTH_MODE1_CONDITION1W",
     ContractColumn::Both},
    {"FIFTH_MODE1_CONDITION2", dtString, 0, 0, "FIFTH_MODE1_CONDITION2", false, "FIFTH_MODE1_CONDITION2W",
     ContractColumn::Both},
    {"FIFTH_MODE1_CONDITION3", dtString, 0, 0, "FIFTH_MODE1_CONDITION3", false, "FIFTH_MODE1_CONDITION3W",
     ContractColumn::Both},
    {"FIFTH_MODE1_CONDITION4", dtString, 0, 0, "FIFTH_MODE1_CONDITION4", false, "FIFTH_MODE1_CONDITION4W",
     ContractColumn::Both},
    {"FIFTH_MODE2_INTERESTRATE", dtString, 0, 0, "FIFTH_MODE2_INTERESTRATE", false,
     "FIFTH_MODE2_INTERESTRATEW", ContractColumn::Both},
    {"TENTH_CONDITION3", dtString, 0, 0, "TENTH_CONDITION3", false, "TENTH_CONDITION3W",
     ContractColumn::Both},
    {"TENTH_CONDITION2", dtString, 0, 0, "TENTH_CONDITION2", false, "TENTH_CONDITION2W",
     ContractColumn::Both},
    {"TENTH_CONDITION4", dtString, 0, 0, "TENTH_CONDITION4", false, "TENTH_CONDITION4W",
     ContractColumn::Both},
    {"TENTH_CONDITION5", dtString, 0, 0, "TENTH_CONDITION5", false, "TENTH_CONDITION5W",
     ContractColumn::Both},
    {"TENTH_CONDITION6", dtString, 0, 0, "TENTH_CONDITION6", false, "TENTH_CONDITION6W",
     ContractColumn::Both},
    {"TENTH_CONDITION7", dtString, 0, 0, "TENTH_CONDITION7", false, "TENTH_CONDITION7W",
     ContractColumn::Both},
    {"TENTH_DAYLIMIT", dtNumber, 0, 0, "TENTH_DAYLIMIT", false, "TENTH_DAYLIMITW", ContractColumn::Both},
    {"TENTH_INTERESTRATE", dtString, 0, 0, "TENTH_INTERESTRATE", false, "TENTH_INTERESTRATEW",
     ContractColumn::Both},
    {"TENTH_CUSTOM", dtString, 0, 0, "TENTH_CUSTOM", false, "TENTH_CUSTOMW", ContractColumn::Both},
    {"SEVENTEENTH_CUSTOM6", dtString, 0, 0, "SEVENTEENTH_CUSTOM6", false, "Seventeenth_Custom6W",
     ContractColumn::Both},
};

// The main edition's columns with this edition's differences: no deposit columns and no bound
// annex-4 text, longer article-14 and annex texts, the article-17 inputs under this layout's names.
const std::vector<ContractColumn>& pxColumns() {
    // Built once, on first use, and then shared by all forms. The loop takes each column by value,
    // so the limits and names changed here do not reach the main edition's own table.
    static const std::vector<ContractColumn> columns = [] {
        std::vector<ContractColumn> out;
        for (ContractColumn c : ContractColumns::Main()) {
            const QString name = QString::fromLatin1(c.name);
            // The first test is by prefix and drops every BOOK_ column; the annex-4 text is
            // dropped by its exact name.
            if (name.startsWith(QStringLiteral("BOOK_")) || name == QStringLiteral("ANNEX4_CUSTOM"))
                continue;
            // Also a prefix test, so each column whose name begins this way gets the limit of 400,
            // whatever its suffix.
            if (name.startsWith(QStringLiteral("FOURTEENTH_CONDITION")))
                c.limit = 400;
            if (name == QStringLiteral("ANNEX2_PUBAREASTRUC") || name == QStringLiteral("ANNEX3_EQUIPMENT"))
                c.limit = 4000;
            if (name == QStringLiteral("SEVENTEENTH_CUSTOM5"))
                c.control = "Seventeenth_Custom5W";
            out.push_back(c);
        }
        return out;
    }();
    // The vector is static, so the reference stays valid for as long as any edition uses it.
    return columns;
}

ContractEdition pxEdition() {
    ContractEdition e{pxColumns(), 12};
    e.blobsOnPageShow = true;
    e.ownPriceRules = true;
    e.keepsBlankAnnex4 = true;
    return e;
}

// A null, closed or empty dataset reads as empty text, so callers may pass lists and units
// unchecked. The price, which is that a missing row and a blank field look the same, is why
// callers test the key for emptiness where it matters.
QString rowText(TClientDataSet* data, const QString& name) {
    if (!data || !data->Active() || data->IsEmpty())
        return QString();
    return data->FindField(name).AsString();
}

const QString kLengthLimits = QStringLiteral("合同字段长度限制");

} // namespace

TfrmmemorandumPX::TfrmmemorandumPX(QWidget* parent)
    : ContractFormBase(pxEdition(), parent), ui_(new Ui::TfrmmemorandumPX) {
    // The inputs have to exist before the bindings are made, because the Bind calls below are
    // given this form to attach the columns to its controls.
    ui_->setupUi(this);
    SetUpBindings();
    scContractExt = new TSQLControl(QStringLiteral("PLRM.CQJY_YSHT_EXT"), this);
    scTempExt = new TSQLControl(QStringLiteral("PLRM.CQJY_YSHT_TEMP_EXT"), this);
    // Both bindings use the same column table and the same inputs. FormShow depends on this: a new
    // contract reads its sample's values through scTempExt, and the save later picks them up
    // through scContractExt.
    ContractColumns::Bind(*scContractExt, this, kExt, false);
    ContractColumns::Bind(*scTempExt, this, kExt, true);
    ui_->btnPrev->setEnabled(false);

    // textChanged fires for text set by code as well as for typing, so filling a memo from a
    // stored annex also raises its flag.
    connect(ui_->Annex4_CustomW, &QPlainTextEdit::textChanged, this, [this] { Annex4Changed = true; });
    connect(ui_->Annex5_CustomW, &QPlainTextEdit::textChanged, this, [this] { Annex5Changed = true; });
    // Every way a page becomes the shown one, Previous included, fetches what it holds.
    connect(ui_->pcContract, &QTabWidget::currentChanged, this, [this] { pcContractChange(); });
    // activated reports the user's choice only; an index set by code while a record is loaded does
    // not run this handler.
    connect(ui_->Four_CalcModeW, &QComboBox::activated, this, [this] { Four_CalcModeWClick(); });
    connect(ui_->Four_Mode1_AvgPriceW, &QLineEdit::textChanged, this,
            [this] { Four_Mode1_AvgPriceWChange(); });
    connect(ui_->Four_Mode2_AvgPriceW, &QLineEdit::textChanged, this,
            [this] { Four_Mode2_AvgPriceWChange(); });
    // One handler serves the three totals. It does not ask which of them fired but reads the total
    // of the current PriceMode.
    for (QLineEdit* total :
         {ui_->Four_Mode1_TotalpriceW, ui_->Four_Mode2_TotalpriceW, ui_->Four_Mode3_TotalpriceW})
        connect(total, &QLineEdit::textChanged, this, [this] { Four_Mode1_TotalpriceWChange(); });
    connect(ui_->FIFTH_MODEW, &TbsSkinCheckComboBox::Click, this, [this] { FIFTH_MODEWChange(); });
    connect(ui_->Thirteenth_PunishModeW, &QComboBox::activated, this,
            [this] { Thirteenth_PunishModeWClick(); });
}

TfrmmemorandumPX::~TfrmmemorandumPX() = default;

const Ui::TfrmmemorandumPX& TfrmmemorandumPX::ui() const {
    return *ui_;
}

void TfrmmemorandumPX::TakeContext(const HostContext& context, const QString& developerKey) {
    DataService = context.DataService;
    SysUser->Assign(context.User);
    SkinData = context.SkinData;
    // A developer given by the host wins. An agent has none, so the key from the unit or list row
    // is used; with neither, KFS keeps what it held.
    if (context.KFS)
        KFS = *context.KFS;
    else if (context.Agent)
        KFS.Set(QStringLiteral("CQJY_KFSSN"), developerKey); // the seller is the unit's developer
    const ContractSettings settings = ContractSettings::Read();
    AddrMode = settings.AddrMode;
    OnlyUseFromHouse = settings.OnlyUseFromHouse;
}

// --- opening

bool TfrmmemorandumPX::loadMemo(const QString& memo, const QString& file, TClientDataSet& row,
                                const QString& field) {
    // The blob goes to a work file, is decoded from there and only then reaches the memo. On each
    // false return, for a missing field, a null, a failed write or undecodable text, the memo
    // keeps what it showed.
    TField value = row.FindField(field);
    if (!value.IsValid() || value.IsNull() || !value.SaveToFile(file))
        return false;
    QFile in(file);
    QString text;
    if (!in.open(QIODevice::ReadOnly) || !Gbk::decode(in.readAll(), text))
        return false;
    SetText(memo, text);
    return true;
}

void TfrmmemorandumPX::loadAnnex5(TClientDataSet& row) {
    loadMemo(QStringLiteral("Annex5_CustomW"), Annex5FileName, row, QStringLiteral("ANNEX5_CUSTOM"));
}

// Loads the extension row of `id` into `binding`; false when there is none.
bool TfrmmemorandumPX::readExt(TSQLControl& binding, const QString& table, const QString& id, bool annex5) {
    TClientDataSet row;
    if (!DataService ||
        !DataService->GetQueryBySQL(row, QStringLiteral("select * from ") + table +
                                             QStringLiteral(" where id=") + SqlText::quote(id)) ||
        row.IsEmpty())
        return false;
    // The row is a local dataset, so the binding is detached from it as soon as its values are
    // read; otherwise the binding would hold a pointer to a destroyed object after the return.
    binding.SetVqDataSet(&row);
    binding.InitUpdateData();
    binding.SetVqDataSet(nullptr);
    // Samples ask for annex 5 right away because pcContractChange fetches nothing for them; a
    // stored contract leaves it until its page is shown.
    if (annex5)
        loadAnnex5(row);
    return true;
}

void TfrmmemorandumPX::FormShow() {
    PicChanged = false;
    // The flags must be cleared before loading, not after. A new contract that takes its sample's
    // annex 5 below then counts as changed, and that is what gets the text uploaded to the
    // contract's own row.
    Annex4Changed = false;
    Annex5Changed = false;
    // Reset on each showing, so a form shown again for another contract fetches that contract's
    // blobs.
    fetchedFT_ = fetchedAnnex4_ = fetchedAnnex5_ = false;
    Annex5FileName = ProgramFolder::resolve(ProgramFolder::root() + QStringLiteral("/sys\\FJ5.txt"));
    {
        const QSignalBlocker quiet(ui_->pcContract); // the base shows page 0: nothing to fetch yet
        ContractFormBase::FormShow();
    }
    // This edition copies a deposit contract's parties but consumes nothing.
    BookContractSN.clear();

    const QString extTemp = QStringLiteral("PLRM.cqjy_ysht_temp_ext");
    if (IsSample()) {
        const QString key = rowText(TempList, QStringLiteral("cqjy_ysht_tempsn"));
        if (TempList && !key.isEmpty() && (IsExisting || TempApproved)) {
            // An approved sample's new version shows its values and files them as its own row.
            const bool found = readExt(*scTempExt, extTemp, key, true);
            // Updating needs both a stored extension row and a sample that is not approved. If the
            // row is missing, or an approved sample is being drafted anew, the values are
            // inserted, and ExtraStatements replaces the old ID with the new key.
            if (found && !TempApproved) {
                scTempExt->SetActionType(AtUpdate);
                scTempExt->SetCondition(true);
                scTempExt->SetConditionExp(QStringLiteral("id=") + SqlText::quote(key));
            } else {
                scTempExt->SetActionType(AtInsert);
            }
        }
    } else if (IsExisting) {
        const QString key = rowText(ContractList, QStringLiteral("contractsn"));
        // The price ceiling reads the stored contract's unit.
        units_ = std::make_unique<TClientDataSet>();
        if (DataService)
            DataService->GetQueryBySQL(
                *units_, QStringLiteral("select fh.* from PLRM.cqjy_fwfhb fh ,PLRM.CQJY_YSHT_FWFHB "
                                        "rela where fh.cqjy_fwfhsn=rela.cqjy_fwfhsn and "
                                        "rela.CONTRACTSN=") +
                             SqlText::quote(key));
        // HouseData only borrows this dataset; the member units_ keeps it alive while the price
        // handlers read it. If the query brings no row, rowText yields empty text and the unit
        // counts as having no price limit.
        HouseData = units_.get();
        if (readExt(*scContractExt, QStringLiteral("PLRM.CQJY_YSHT_EXT"), key, false)) {
            scContractExt->SetActionType(AtUpdate);
            scContractExt->SetCondition(true);
            scContractExt->SetConditionExp(QStringLiteral("id=") + SqlText::quote(key));
        } else {
            // A contract stored without an extension row gets one on its next save, under the
            // contract's own key.
            scContractExt->SetActionType(AtInsert);
            if (TColnField* id = scContractExt->ColnFields.GetColnField(QStringLiteral("ID")))
                id->SetValue(key);
        }
    } else {
        // A new contract takes the approved sample's extension values and annex 5.
        TClientDataSet sample;
        // Looks for the valid samples of the unit's building and uses the first in key order. The
        // values are read through the sample binding but land in the shared inputs; with no such
        // sample the inputs simply stay as they are.
        if (DataService &&
            DataService->GetQueryBySQL(
                sample, QStringLiteral("select cqjy_ysht_tempsn from PLRM.cqjy_ysht_temp_request where "
                                       "cqjy_spfsn=") +
                            SqlText::quote(rowText(HouseData, QStringLiteral("cqjy_spfsn"))) +
                            QStringLiteral(" and valid_flag=1 order by CQJY_YSHT_TEMPSN")) &&
            !sample.IsEmpty())
            readExt(*scTempExt, extTemp, sample.FindField(QStringLiteral("cqjy_ysht_tempsn")).AsString(),
                    true);
        const QString use = rowText(HouseData, QStringLiteral("FWYT_FWFHB"));
        // findText gives -1 for a use the list does not offer, and the current choice is then left
        // alone.
        if (int at = ui_->Third_House_UseW->findText(use); at >= 0)
            ui_->Third_House_UseW->setCurrentIndex(at);
        if (OnlyUseFromHouse)
            SetText(QStringLiteral("Eighteenth_OnlyUseW"), use);
    }

    // The options file's length limits reach the extension columns too.
    const TIniFile options(ProgramFolder::resolve(AppPath + QStringLiteral("sys\\options.ini")));
    for (const QString& key : options.ReadSection(kLengthLimits)) {
        bool ok = false;
        // Text that is not a whole number, such as "20a", makes toInt fail and gives the column a
        // limit of 0. Names that match no extension column are skipped.
        const int n = options.ReadString(kLengthLimits, key).trimmed().toInt(&ok);
        if (TColnField* c = extBinding()->ColnFields.GetColnField(key.trimmed()))
            c->SetMaxLength(ok ? n : 0);
    }
}

void TfrmmemorandumPX::pcContractChange() {
    // Only a stored contract has blobs waiting here: samples got annex 5 in FormShow, and a new
    // contract has no row to read from.
    if (!IsExisting || IsSample() || !DataService)
        return;
    // Each stored blob is fetched once, so that what the user changed since stays.
    const QString key = SqlText::quote(rowText(ContractList, QStringLiteral("contractsn")));
    QWidget* page = ui_->pcContract->currentWidget();
    TClientDataSet row;
    if (page == ui_->tsAnnex5 && !fetchedAnnex5_) {
        // The flag is set before the query, as for the other two pages, so a page whose blob turns
        // out to be null is not queried again at each visit.
        fetchedAnnex5_ = true;
        if (DataService->GetQueryBySQL(
                row, QStringLiteral("select Annex5_custom from PLRM.cqjy_ysht_ext where id=") + key) &&
            !row.IsEmpty())
            loadAnnex5(row);
    } else if (page == ui_->tsFT && !fetchedFT_) {
        fetchedFT_ = true;
        TField picture;
        if (DataService->GetQueryBySQL(
                row, QStringLiteral("select FT FROM PLRM.CQJY_YSHT where contractsn=") + key) &&
            !row.IsEmpty())
            picture = row.FindField(QStringLiteral("FT"));
        // Marks the picture as present without touching PicChanged. WantsUpload needs both, so a
        // plan that was merely looked at is not sent back on saving.
        PicLoaded = picture.IsValid() && !picture.IsNull() && picture.SaveToFile(FTFileName);
        ui_->VqXViewer1->OpenSrc(
            ProgramFolder::resolve(PicLoaded ? FTFileName : AppPath + QStringLiteral("sys\\nopic.jpg")));
        if (PicLoaded)
            ui_->edFTFileName->setText(FTFileName);
    } else if (page == ui_->tsAnnex4 && !fetchedAnnex4_) {
        fetchedAnnex4_ = true;
        if (DataService->GetQueryBySQL(
                row, QStringLiteral("select Annex4 FROM PLRM.CQJY_YSHT where contractsn=") + key) &&
            !row.IsEmpty())
            loadMemo(QStringLiteral("Annex4_CustomW"), Annex4FileName, row, QStringLiteral("Annex4"));
    }
}

// --- saving

QString TfrmmemorandumPX::HouseAddress(bool final) const {
    // AddrMode is searched for markers, so one setting can hold several. With none set, address
    // "Road 1", project "Park", house "3", unit "2", cell "B", no cell type and door "501" join to
    // "Road 1Park32B501"; the marker 无项目名称 makes it "Road 132B501". The parts are joined without
    // separators.
    const bool velmar = AddrMode.contains(QStringLiteral("Velmar"));
    QString address = ProjectAddr;
    if (!AddrMode.contains(QStringLiteral("无项目名称")))
        address += ProjectName;
    const auto text = [&](const char* name) {
        const QString t = Text(QLatin1String(name));
        return velmar && final ? t.trimmed() : t;
    };
    address += text("Third_House_NoW");
    // This marker's mode leaves out unit, cell and cell type, so the door number follows the house
    // number directly.
    if (!velmar)
        address += Text(QStringLiteral("THIRD_HOUSE_UNITW")) + Text(QStringLiteral("Third_House_CellW")) +
                   Text(QStringLiteral("Third_House_CellTypeW"));
    return address + text("Third_Door_NoW");
}

QString TfrmmemorandumPX::RequestRowSQL(const QString& key) const {
    // All four values go in through a single arg call, which replaces the placeholders in one
    // pass; a user name that happens to contain "%3" is therefore not expanded a second time.
    return QStringLiteral(
               "insert into plrm.CQJY_YSHT_REQUEST(CQJY_YSHTSN, REQUEST_DATE, SYSUSERSN,"
               "REQUEST_STATUS,username,enterpriseid,REQUEST_TYPE) values(%1,sysdate,%2,1,%3,%4,'0')")
        .arg(SqlText::quote(key), SqlText::quote(SysUser->SerialNumber), SqlText::quote(SysUser->Name),
             SqlText::quote(SysUser->EnterpriseSerialNumber()));
}

bool TfrmmemorandumPX::WantsUpload(Blob blob) const {
    // A sample has no floor plan to store, and a contract's is sent only when one is loaded and
    // differs from the stored one.
    if (blob == Blob::FloorPlan)
        return !IsSample() && PicLoaded && PicChanged;
    // The final save of a sample sends annex 4 even if nobody touched it. ExtraUploads applies the
    // same rule to annex 5, so the two have to be changed together.
    return Annex4Changed || (IsSample() && FinalSave());
}

bool TfrmmemorandumPX::CheckForward() {
    return extBinding()->CheckValue();
}

void TfrmmemorandumPX::ExtraStatements(ServerTransaction& txn, const QString& key, bool) {
    TSQLControl* ext = extBinding();
    // Remembers the insert but leaves the binding's action type as it is, because the transaction
    // may still be rolled back. Switching to AtUpdate here would make the next attempt update a
    // row that was never stored; ExtraUploads does it after the commit.
    extInserted_ = ext->ActionType() != AtUpdate;
    if (extInserted_) {
        TColnField* id = ext->ColnFields.GetColnField(QStringLiteral("ID"));
        if (!id)
            throw EFail();
        // Overwrites any ID that came in with loaded values, such as that of the approved sample a
        // new version was drafted from.
        id->SetValue(key);
    } else {
        ext->SetConditionExp(QStringLiteral("id=") + SqlText::quote(key));
    }
    if (const QString row = ext->GetSQL(); !row.isEmpty())
        txn.Exec(row);
}

void TfrmmemorandumPX::uploadMemo(const QString& memo, const QString& file, const QString& table,
                                  const QString& column, const QString& keyColumn, const QString& key) {
    QByteArray bytes;
    QFile out(file);
    // Encoding is tried first, so text that cannot be encoded leaves the previous work file
    // intact.
    if (!Gbk::encode(Text(memo), bytes) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(bytes) != bytes.size())
        throw EFail();
    // Closed explicitly because UploadBlob is given the path while this object still exists;
    // buffered bytes must be on disk by then.
    out.close();
    if (!DataService->UploadBlob(table, column, keyColumn, key, file))
        throw EFail();
}

void TfrmmemorandumPX::ExtraUploads(const QString& key) {
    // Committed: the row exists now, later saves update it.
    TSQLControl* ext = extBinding();
    // Comes before the upload, which can throw: the row is already stored, so a repeated save has
    // to update it even if annex 5 fails now.
    if (extInserted_) {
        ext->SetActionType(AtUpdate);
        ext->SetCondition(true);
        ext->SetConditionExp(QStringLiteral("id=") + SqlText::quote(key));
        extInserted_ = false;
    }
    if (Annex5Changed || (IsSample() && FinalSave()))
        uploadMemo(QStringLiteral("Annex5_CustomW"), Annex5FileName,
                   IsSample() ? QStringLiteral("plrm.cqjy_ysht_temp_ext")
                              : QStringLiteral("plrm.cqjy_ysht_ext"),
                   QStringLiteral("annex5_custom"), QStringLiteral("id"), key);
}

// --- article 4

bool TfrmmemorandumPX::priceLimited() const {
    // Only a flag of exactly "4" turns the ceiling on; without a unit row the text is empty and
    // prices are free.
    return rowText(HouseData, QStringLiteral("SELF_OWN_FLAG")) == QStringLiteral("4");
}

QString TfrmmemorandumPX::totalField(int mode) const {
    return QStringLiteral("Four_Mode%1_TotalpriceW").arg(mode);
}

double TfrmmemorandumPX::CalcTotalPrice(const QString& price, const QString& area) {
    // A blank price or area gives 0 without a message, so clearing a field to retype it does not
    // bring up the dialog. Text that is no number also gives 0, but with the dialog.
    if (price.trimmed().isEmpty() || area.trimmed().isEmpty())
        return 0;
    bool okPrice = false;
    bool okArea = false;
    const double p = Texts::toNumber(price, &okPrice);
    const double a = Texts::toNumber(area, &okArea);
    if (!okPrice || !okArea) {
        showDlg(QStringLiteral("计价提示"), QStringLiteral("非法字符"), QString(), QStringLiteral("提示"),
                SkinData);
        return 0;
    }
    // For example, a price of 8000 and an area of 89.5 give 716000.
    return p * a; // the plain product: this edition rounds nothing
}

void TfrmmemorandumPX::Four_Mode1_AvgPriceWChange() {
    // Writing the total sets off its own textChanged handler, so a new average price is checked
    // against the ceiling too. Mode 1 multiplies by the building area, mode 2 below by the inner
    // area.
    SetText(QStringLiteral("Four_Mode1_TotalpriceW"),
            Texts::number(CalcTotalPrice(Text(QStringLiteral("Four_Mode1_AvgPriceW")),
                                         Text(QStringLiteral("Thrid_Door_buildareaW")))));
}

void TfrmmemorandumPX::Four_Mode2_AvgPriceWChange() {
    SetText(QStringLiteral("Four_Mode2_TotalpriceW"),
            Texts::number(CalcTotalPrice(Text(QStringLiteral("Four_Mode2_AvgPriceW")),
                                         Text(QStringLiteral("Thrid_Door_innerareaW")))));
}

void TfrmmemorandumPX::Four_CalcModeWClick() {
    const QString chosen = Text(QStringLiteral("Four_CalcModeW"));
    // Anything but the three known choices becomes 0, for which the loop below disables the inputs
    // of all three modes and the method stops.
    const int mode = chosen == QStringLiteral("1")   ? 1
                     : chosen == QStringLiteral("2") ? 2
                     : chosen == QStringLiteral("3") ? 3
                                                     : 0;
    const char* panels[][4] = {{"Four_Mode1_MoneyTypeAvgW", "Four_Mode1_AvgPriceW", "FOUR_MODE1_MONEYTYPEW",
                                "Four_Mode1_TotalpriceW"},
                               {"Four_Mode2_MoneyTypeAvgW", "Four_Mode2_AvgPriceW", "Four_Mode2_MoneyTypeW",
                                "Four_Mode2_TotalpriceW"},
                               {"Four_Mode3_MoneyTypeW", "Four_Mode3_TotalpriceW", nullptr, nullptr}};
    // Row i belongs to mode i + 1: choosing 2 enables the second row and disables the others. Mode
    // 3 has just two inputs, so its row is padded with nulls that the loop skips.
    for (int i = 0; i < 3; ++i) {
        for (const char* name : panels[i]) {
            if (name)
                SetEnabled(QLatin1String(name), i + 1 == mode);
        }
    }
    if (mode == 0)
        return;
    // Stored before any total is written, since the total's handler uses it to find the field it
    // must check.
    PriceMode = mode;
    const QString area =
        Text(mode == 2 ? QStringLiteral("Thrid_Door_innerareaW") : QStringLiteral("Thrid_Door_buildareaW"));
    if (area.trimmed().isEmpty())
        return;
    bool okArea = false;
    bool okPrice = false;
    const double a = Texts::toNumber(area, &okArea);
    const QString limit = rowText(HouseData, QStringLiteral("SELL_AVG_PRICE"));
    // A blank average price counts as 0 and is not reported; the dialog is for text that cannot be
    // read as a number.
    const double p = limit.trimmed().isEmpty() ? 0 : Texts::toNumber(limit, &okPrice);
    if (!okArea || (!limit.trimmed().isEmpty() && !okPrice)) {
        showDlg(QStringLiteral("计价提示"), QStringLiteral("非法字符"), QString(), QStringLiteral("提示"),
                SkinData);
        return;
    }
    // An area of 100 at 9500 gives a ceiling of 950000. It is kept for the handler of the totals,
    // which compares with it only when the unit is price-limited.
    PriceCeiling = a * p;
    if (!priceLimited())
        return;
    // The flag silences the ceiling check while the fields are rewritten. The chosen total has to
    // be written last: clearing an average price runs its own handler, which recalculates that
    // mode's total from a blank price and would overwrite the ceiling.
    inPrice_ = true;
    for (const char* name : {"Four_Mode1_TotalpriceW", "Four_Mode2_TotalpriceW", "Four_Mode3_TotalpriceW",
                             "Four_Mode1_AvgPriceW", "Four_Mode2_AvgPriceW"})
        SetText(QLatin1String(name), QString());
    SetText(totalField(mode), Texts::number(PriceCeiling));
    inPrice_ = false;
}

void TfrmmemorandumPX::Four_Mode1_TotalpriceWChange() {
    if (inPrice_ || PriceMode == 0 || !priceLimited())
        return;
    const QString text = Text(totalField(PriceMode)).trimmed();
    // A cleared total is accepted, so the user can empty the field and type a new amount.
    if (text.isEmpty())
        return;
    bool ok = false;
    const double total = Texts::toNumber(text, &ok);
    if (!ok) {
        showDlg(QStringLiteral("计价提示"), QStringLiteral("非法字符"), QString(), QStringLiteral("提示"),
                SkinData);
        return;
    }
    // The ceiling itself is allowed: with 950000 as the limit, 950000 passes, while 950001 is
    // reported and replaced by 950000.
    if (total <= PriceCeiling)
        return;
    const QString ceiling = Texts::number(PriceCeiling);
    showDlg(QStringLiteral("提示"), QStringLiteral("此商品房为限价房，总房价不能大于") + ceiling, QString(),
            QStringLiteral("提示"), SkinData);
    // Keeps the handler from checking its own correction when the write below fires textChanged
    // again.
    inPrice_ = true;
    SetText(totalField(PriceMode), ceiling);
    inPrice_ = false;
}

// --- articles 5 and 13

void TfrmmemorandumPX::FIFTH_MODEWChange() {
    // The combo box allows several checks, so the two modes are tested separately: with 1 and 2
    // both checked all five inputs are open, with neither all are closed.
    const bool own = ui_->FIFTH_MODEW->IsChecked(QStringLiteral("1"));
    for (const char* name : {"FIFTH_MODE1_CONDITION1W", "FIFTH_MODE1_CONDITION2W", "FIFTH_MODE1_CONDITION3W",
                             "FIFTH_MODE1_CONDITION4W"})
        SetEnabled(QLatin1String(name), own);
    SetEnabled(QStringLiteral("FIFTH_MODE2_INTERESTRATEW"), ui_->FIFTH_MODEW->IsChecked(QStringLiteral("2")));
}

void TfrmmemorandumPX::Thirteenth_PunishModeWClick() {
    // The choice is a single one here, so at most one of the two inputs is open; a choice other
    // than 2 or 3 closes both.
    const QString chosen = Text(QStringLiteral("Thirteenth_PunishModeW"));
    SetEnabled(QStringLiteral("Thirteenth_Mode2W"), chosen == QStringLiteral("2"));
    SetEnabled(QStringLiteral("Thirteenth_Mode3W"), chosen == QStringLiteral("3"));
}

// --- the host's ways in

namespace {

// The developer key comes from the unit or building being drafted for, or from the list's current
// row when a stored record is opened. The callback captures by reference, so it may only run while
// this call lasts.
int showForm(const HostContext& context, TContractType type, bool existing, TClientDataSet* list,
             TClientDataSet* house, bool viewOnly) {
    return ShowContractForm(
        frmmemorandumPX, context.Parent, type, existing, list, house, viewOnly, [&](TfrmmemorandumPX& form) {
            form.TakeContext(context, rowText(house ? house : list, QStringLiteral("cqjy_kfssn")));
        });
}

} // namespace

int TfrmmemorandumPX::DraftContract(const HostContext& context, TClientDataSet& unit,
                                    TClientDataSet* contractList) {
    return showForm(context, ctNormal, false, contractList, &unit, false);
}

int TfrmmemorandumPX::DraftSample(const HostContext& context, TClientDataSet& building,
                                  TClientDataSet* tempList) {
    return showForm(context, ctTemp, false, tempList, &building, false);
}

// No unit is passed, as a stored contract's unit is queried by FormShow through the relation
// table.
int TfrmmemorandumPX::OpenContract(const HostContext& context, TClientDataSet& contractList, bool viewOnly) {
    return showForm(context, ctNormal, true, &contractList, nullptr, viewOnly);
}

int TfrmmemorandumPX::OpenSample(const HostContext& context, TClientDataSet& tempList, bool viewOnly) {
    return showForm(context, ctTemp, true, &tempList, nullptr, viewOnly);
}
