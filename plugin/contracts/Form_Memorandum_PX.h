#pragma once

#include "ContractFormBase.h"
#include "data/TClientDataSet.h"
#include "ui_Form_Memorandum_PX.h"

#include <memory>

struct HostContext;
class TClientDataSet;

enum TContractTypePX : quint8 { ctNormalPX = ctNormal, ctTempPX = ctTemp };

// The PX edition of the sale-contract form: seventeen pages, with articles 5 and 10 and annexes 3
// to 5 of their own, and 22 further columns in the extension tables.
class TfrmmemorandumPX : public ContractFormBase {
    Q_OBJECT
public:
    explicit TfrmmemorandumPX(QWidget* parent = nullptr);
    ~TfrmmemorandumPX() override;

    const Ui::TfrmmemorandumPX& ui() const;

    // Set by the host: a new sale contract takes the unit's use as article 18's sole use.
    bool OnlyUseFromHouse = false;

    bool PicChanged = false;
    bool Annex4Changed = false;
    bool Annex5Changed = false;
    QString Annex5FileName;
    double PriceCeiling = 0;
    int PriceMode = 0; // the article-4 mode last chosen (1 to 3), 0 before any choice

    TSQLControl* scContractExt = nullptr;
    TSQLControl* scTempExt = nullptr;

    // The host's fields from the logged-in context; under an agency login `KFS` becomes the
    // developer of `developerKey`.
    void TakeContext(const HostContext& context, const QString& developerKey);

    void FormShow() override;
    void pcContractChange();

    double CalcTotalPrice(const QString& price, const QString& area);
    void Four_CalcModeWClick();
    void Four_Mode1_AvgPriceWChange();
    void Four_Mode2_AvgPriceWChange();
    void Four_Mode1_TotalpriceWChange();
    void FIFTH_MODEWChange();
    void Thirteenth_PunishModeWClick();

    static int DraftContract(const HostContext& context, TClientDataSet& unit, TClientDataSet* contractList);
    static int DraftSample(const HostContext& context, TClientDataSet& building, TClientDataSet* tempList);
    static int OpenContract(const HostContext& context, TClientDataSet& contractList, bool viewOnly);
    static int OpenSample(const HostContext& context, TClientDataSet& tempList, bool viewOnly);

protected:
    QString HouseAddress(bool final) const override;
    QString RequestRowSQL(const QString& key) const override;
    bool WantsUpload(Blob blob) const override;
    bool CheckForward() override;
    void ExtraStatements(ServerTransaction& txn, const QString& key, bool isNew) override;
    void ExtraUploads(const QString& key) override;

private:
    TSQLControl* extBinding() const { return IsSample() ? scTempExt : scContractExt; }
    bool readExt(TSQLControl& binding, const QString& table, const QString& id, bool loadAnnex5);
    void loadAnnex5(TClientDataSet& row);
    bool loadMemo(const QString& memo, const QString& file, TClientDataSet& row, const QString& field);
    void uploadMemo(const QString& memo, const QString& file, const QString& table, const QString& column,
                    const QString& keyColumn, const QString& key);
    bool priceLimited() const;
    QString totalField(int mode) const;
    std::unique_ptr<TClientDataSet> units_; // the stored contract's unit rows
    bool inPrice_ = false;
    bool fetchedFT_ = false;
    bool fetchedAnnex4_ = false;
    bool fetchedAnnex5_ = false;
    bool extInserted_ = false;
    std::unique_ptr<Ui::TfrmmemorandumPX> ui_;
};

extern TfrmmemorandumPX* frmmemorandumPX;
