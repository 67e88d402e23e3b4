#pragma once

#include "ContractFormBase.h"
#include "ui_Form_Memorandum_DN.h"

#include <QSet>
#include <initializer_list>
#include <memory>
#include <span>

struct HostContext;
class TClientDataSet;
class TIniFile;

// The kinds of record of the DN edition, as the host names them.
enum TContractType_DN : quint8 { ctNormal_DN = 0, ctTemp_DN = 1 };

// One column of the extension rows CQJY_YSHT_EXT and CQJY_YSHT_TEMP_EXT: both bind it alike.
struct ContractExtColumn {
    const char* name;
    TDataType type;
    const char* control; // nullptr: written with the value it last received
};

namespace ContractColumnsDN {
// CQJY_YSHT and CQJY_YSHT_TEMP_REQUEST as the DN form binds them.
std::span<const ContractColumn> Main();
// The extension rows' columns, in the sale contract's order.
std::span<const ContractExtColumn> Ext();
// Adds the extension columns to `binding`, each bound to its input inside `form`; the sample
// lists one column elsewhere and writes a few names in capitals.
void BindExt(TSQLControl& binding, const QWidget* form, bool sample);
} // namespace ContractColumnsDN

// The DN edition of the sale-contract form: a provincial template of 31 articles and 7 annexes on
// 23 pages, keeping its further articles in an extension row beside the contract or sample.
class Tfrmmemorandum_DN : public ContractFormBase {
    Q_OBJECT
public:
    explicit Tfrmmemorandum_DN(QWidget* parent = nullptr);
    ~Tfrmmemorandum_DN() override;

    const Ui::Tfrmmemorandum_DN& ui() const;

    // The host's fields from the logged-in context and the contract settings.
    void TakeContext(const HostContext& context);

    static int DraftContract(const HostContext& context, TClientDataSet& unit, TClientDataSet* contractList);
    static int DraftSample(const HostContext& context, TClientDataSet& building, TClientDataSet* tempList);
    static int OpenContract(const HostContext& context, TClientDataSet& contractList, bool viewOnly);
    static int OpenSample(const HostContext& context, TClientDataSet& tempList, bool viewOnly);

    bool Pic2Loaded = false;
    QString FT2FileName;
    QString Annex5FileName;
    QString Annex7FileName;

    TSQLControl* scContractExt = nullptr;
    TSQLControl* scTempExt = nullptr;

    void FormShow() override;
    void btnSaveClick() override;
    void CommitContract() override;
    void CommitContractTemp() override;

    // --- article 7: price modes, totals and unit prices, amounts in words
    void Four_CalcModeWChange();
    void Four_Mode1_AvgPriceWChange();
    void Four_Mode2_AvgPriceWChange();
    void Four_Mode1_TotalpriceWChange();
    void Four_Mode2_TotalpriceWChange();
    void Four_Mode3_TotalpriceWChange();
    void Four_Mode1_MoneyTypeAvgWChange();
    void Four_Mode2_MoneyTypeAvgWChange();
    // --- switches of articles 11, 21 and 30
    void PreSell_Bookin_Deal_ModalWChange();
    void Fifteenth_PunishModeWChange();
    void Nineteenth_ResolveModeWChange();
    // --- the picture of annex 2 (annex 1 is the frame's floor plan)
    void btnLoadPic2Click();
    // --- article 8: payment terms
    void Sixth_PayModeWChange();
    // Amount of an instalment (1 to 5) or, for 0, of the mortgage down payment from its percent.
    void PercentChange(int term);

    // The extension binding of the document being shown.
    TSQLControl* ExtBinding() const { return IsSample() ? scTempExt : scContractExt; }
    // The key of the record this form stored (empty before its first save).
    const QString& StoredKey() const { return SavedKey(); }

private:
    enum class Run { Continue, Final };
    void saveContractDN(Run run);
    void saveSampleDN(Run run);

    void loadRow(TSQLControl& binding, TClientDataSet& row);
    void readParts(TSQLControl& binding, const QString& table, const QString& where,
                   const QStringList& exclude, const QStringList& extra, TClientDataSet& first,
                   TClientDataSet& second);
    void viewOnly();
    void openStoredSampleDN();
    void openStoredContractDN();
    void openNewContractDN();
    void openExtension(TSQLControl& binding, const QString& table, const QString& key);
    void showAnnexBlobs(TClientDataSet& row, bool picture);
    void loadMemo(TClientDataSet& row, const char* field, const QString& file, const char* memo);
    void prefillFromPermit();
    void showPicture(const QString& file);
    void writeMemo(const char* memo, const QString& file);
    void uploadFile(const QString& table, const QString& column, const QString& keyColumn, const QString& key,
                    const QString& file, const QString& code);
    void uploadMemo(const char* memo, const QString& file, const QString& table, const QString& column,
                    const QString& keyColumn, const QString& key, const QString& code);
    bool memoBlank(const char* memo) const;
    void connectArticleHandlers();
    void attachSwitches();
    void clearControl(const char* name);
    void clearGroup(std::initializer_list<const char*> names);
    void enableGroup(std::initializer_list<const char*> names, bool enabled);
    void wordsOf(const char* amount, const char* words, bool trimmed = true);
    void checkDays(const char* field, int limit);
    // Runs `body` unless the handler named `key` is already running.
    template <class F> void once(const char* key, F body);

    std::unique_ptr<Ui::Tfrmmemorandum_DN> ui_;
    QSet<const char*> running_;
    bool switchesAttached_ = false;
};

extern Tfrmmemorandum_DN* frmmemorandum_DN;
