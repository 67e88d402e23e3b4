#pragma once

#include "ContractFormBase.h"
#include "ui_Form_Memorandum.h"

#include <memory>

struct HostContext;
class TClientDataSet;

// The main edition of the sale-contract form: the commercial-housing sale contract on twelve
// pages, serving the sale contract of one unit and the sample contract of a building.
class Tfrmmemorandum : public ContractFormBase {
    Q_OBJECT
public:
    explicit Tfrmmemorandum(QWidget* parent = nullptr);
    ~Tfrmmemorandum() override;

    // The controls, by the names of the form's layout.
    const Ui::Tfrmmemorandum& ui() const;

    // The host's fields from the logged-in context and the contract settings of the options file:
    // the data service, the user, a copy of the developer and agency records, AddrMode, PriceMode.
    void TakeContext(const HostContext& context);

    // The ways the host opens the form; each shows it modally and returns its modal result.
    // A new sale contract of the unit on which `unit` stands (a row of RW4_CQJY_ALLSPFFHDATA).
    static int DraftContract(const HostContext& context, TClientDataSet& unit, TClientDataSet* contractList);
    // A new sample contract of the building on which `building` stands (a row of CQJY_SPF).
    static int DraftSample(const HostContext& context, TClientDataSet& building, TClientDataSet* tempList);
    // The stored sale contract or sample request on which the list stands.
    static int OpenContract(const HostContext& context, TClientDataSet& contractList, bool viewOnly);
    static int OpenSample(const HostContext& context, TClientDataSet& tempList, bool viewOnly);

private:
    std::unique_ptr<Ui::Tfrmmemorandum> ui_;
};

extern Tfrmmemorandum* frmmemorandum;
