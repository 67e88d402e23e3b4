#pragma once

#include "config/TpcPublicflag.h"
#include "controls/TInstantExposer.h"
#include "forms/TpcSystem.h"
#include "model/DomainRecords.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class TCQJY_KFS;
class TClientDataSet;
class TfrmTradeApply;
class TpcConfigXML;

// The first-transfer application ("待办证业务申请") a developer draws up for the buyer of a sold
// unit: a wizard over the unit, the parties and house, the house and land, and the transaction.
// Creator protocol: create, bind the context (or fill the fields), set the mode fields and call
// ShowModalPage with the key of a unit.
class TpcTradeApply : public TpcSystem {
    Q_OBJECT
public:
    explicit TpcTradeApply(QObject* parent = nullptr);
    ~TpcTradeApply() override;

    // --- set by the creator
    bool ViewOnly = false;
    QString TradeType = QStringLiteral("一手转移");
    bool IsAdd = true;
    TClientDataSet* HostDataSet = nullptr; // edit mode: positioned on the application
    TCQJY_KFS* KFS = nullptr;
    TpcConfigXML* ConfigXML = nullptr;
    QString AppName;

    void BindContext(const HostContext& context) override;

    // The unit of a new application, as the developer chooses it (by contract number, or in the
    // house chooser in navigation mode); false when none was chosen.
    bool ChooseUnit(TBasicDTO& unit, QWidget* parent);
    // Opens the wizard for the unit; true when the application was saved.
    bool ShowModalPage(const QString& unitKey);

    // --- records
    std::unique_ptr<TCQJY_FCJY> FCJY;
    std::unique_ptr<TCQDJ_FWCQ> FWCQ;
    std::unique_ptr<TCQJY_ALLSPFFHDATA> UnitData; // null once the unit was removed
    std::unique_ptr<TCQJY_HTBA> HTBA;
    std::unique_ptr<TCQJY_FWFHB> FWFHB;
    TpcPublicflag Publicflag;
    QList<TCQJY_FCJY_GMR*> GMRView;
    TCQJY_FCJY_GMR* CurGMR = nullptr;
    QString LocateName;
    TInstantExposer expFWFH;
    TInstantExposer expGMR;

    // --- loading
    std::unique_ptr<TCQJY_FWFHB> GetFwfhBYFHSN(const QString& unitKey);
    std::unique_ptr<TCQJY_HTBA> GetHTBAByFHSN(const QString& unitKey);

    // --- set-up
    void Initjy();
    void InitCompobox();
    void InitFirstForAdd();
    void InitFirstForEdit();
    void RefreshFirst();
    void InitFirstDetails();
    void RefreshGMR();
    // Fills pages 2 to 4 of a new application from the unit, its contract and its initial
    // registration, and adds the contract's further buyers.
    void FillFirstForm();
    // The pieces of `text` between the delimiters, empty ones included.
    static QStringList Split(const QString& text, const QString& delimiter);

    // --- handlers
    void doFirstNext();
    void doFirstPre();
    void doCancle();
    bool doFillJY();
    void doContinueFWFH();
    void doDelFWFH();
    void doFWFH_CDScroll();
    void doFJPhrase();
    bool DoChangePrice();

    // Finish and the buyer buttons: the buyer dialog, the owners and the save.
    void doFirstSubmit();
    void doAddGMR();
    void doModifyGMR();
    void doDelGMR();
    void InitGMRPage(bool isNew);
    void doSubmitGMR();
    void doCancleGMR();
    // Copies pages 2 to 4 into the property right and rebuilds its owners from the buyers; false
    // (after telling the user) when a number box holds no number.
    bool doFillFWCQ();
    // Saves the application, its buyers, its property right with the owners and, for a new one,
    // its unit link and request row in one transaction; true when it committed.
    bool CommitFirstTrans(TCQJY_FCJY& application, TCQDJ_FWCQ& right);

    // Submits a saved application with its filing materials; true when the material form stored
    // them (it closed with OK).
    bool CommitRequest(const QString& displayName, const QString& key);

private:
    void InitFirstEvents();
    void InitButtonGroup();
    bool switchOn() const;
    bool loadRow(TBasicDTO& record, const QString& sql);
    void showPage(int index);

    QPointer<TfrmTradeApply> wiredForm_;
};
