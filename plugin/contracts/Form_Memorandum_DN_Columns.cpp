/*
 * Builds the two column lists that tie the DN form's inputs to its database rows. The main list is
 * the shared ContractColumns::Main(), copied and adjusted: controls dropped or renamed, labels
 * replaced, one column added. It is built on first use and kept. The extension list is a fixed
 * table; BindExt copies it, reorders and respells the copy for a sample, and then adds each column
 * with its input to a TSQLControl. Controls are named as text throughout, so an input renamed in
 * the layout has to be renamed here too.
 */
#include "Form_Memorandum_DN.h"
#include "forms/RecordBinding.h"

#include <QSet>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

// Columns of the main edition's binding that the DN layout has no input for.
const char* const kWithoutControl[] = {
    "BUY_ISLEGALPERSON",
    "BUY_AGENT",
    "FIRST_SOIL_CONTRACT",
    "FIRST_SOIL_ENDYEAR",
    "PROJECTNAME_MODE",
    "FIRST_LAYOUTLICENCE",
    "FIRST_CONSTRUCTLICENCE",
    "FIRST_CUSTOM",
    "SECOND_HOUSETYPE",
    "SECOND_CUSTOM",
    "THIRD_HOUSE_TYPE",
    "THIRD_LAYOUTDEPT",
    "THIRD_HOUSE_NO",
    "THIRD_HOUSE_UNIT",
    "THIRD_HOUSE_CELL",
    "THIRD_HOUSE_CELLTYPE",
    "THRID_CUSTOM",
    "FOUR_MODE1_SELLOBJECT",
    "FOUR_MODE1_AREATYPE",
    "FOUR_MODE3_SELLOBJECT",
    "SIXTH_PAYDETAIL1",
    "SIXTH_PAYDETAIL2",
    "SIXTH_CUSTOM",
    "SEVENTH_PUNISHMODE",
    "SEVENTH_MODE1_INDAY",
    "SEVENTH_MODE1_INRATE",
    "SEVENTH_MODE1_OUTDAY",
    "SEVENTH_MODE1_RELEASE_RATE",
    "SEVENTH_MODE1_KEEP_RATE",
    "SEVENTH_CUSTOM",
    "EIGHTH_NEEDNO",
    "EIGHTH_NEED4",
    "EIGHTH_REASON1_INDAY",
    "EIGHTH_REASON2",
    "EIGHTH_REASON3",
    "NINTH_MODE1_INRATE",
    "NINTH_MODE1_RELEASE_RATE",
    "NINTH_MODE1_KEEP_RATE",
    "NINTH_CUSTOM",
    "ELEVENTH_CUSTOM",
    "TWELFTH_CUSTOM",
    "THIRTEENTH_PUNISHMODE",
    "THIRTEENTH_MODE2",
    "THIRTEENTH_MODE3",
    "FOURTEENTH_CONDITION1",
    "FOURTEENTH_CONDITION5",
    "FOURTEENTH_PUNISH1",
    "FOURTEENTH_PUNISH3",
    "FIFTEENTH_RECORD_INDAY",
    "FIFTEENTH_MODE1_INDAY",
    "FIFTEENTH_MODE1_RATE",
    "FIFTEENTH_MODE2_RATE",
    "FIFTEENTH_MODE3",
    "SIXTEENTH_CUSTOM",
    "SEVENTEENTH_HOUSEFACEUSE",
    "SEVENTEENTH_OUTSIDEWALLUSE",
    "SEVENTEENTH_CUSTOM4",
    "EIGHTEENTH_CUSTOM",
    "NINETEENTH_MODE1",
    "TWENTYFOUR_HOUSEMANAGER",
    "FOURTEENTH_CONDITION2",
    "FOURTEENTH_CONDITION3",
    "FOURTEENTH_CONDITION4",
    "FOURTEENTH_PUNISH2",
};

// Labels the DN layout gives columns that the main edition leaves unnamed.
const struct {
    // Compared exactly, case included, with the names of the main edition's columns; an entry that
    // matches none has no effect.
    const char* name;
    // Replaces whatever label the copied column carries.
    const char* label;
} kLabels[] = {{"SELL_AGENT_NAME", "甲方委托代理人"},
               {"SELL_AGENT_ADDR", "甲方委托代理人通讯地址"},
               {"SELL_AGENTORG_NAME", "委托代理机构"},
               {"SELL_AGENTORG_ADDR", "委托代理机构注册地址"},
               {"SELL_AGENTORG_BZLICENCE", "甲方委托代理机构营业执照号"},
               {"SELL_AGENTORG_LEGALPERSON", "甲方委托代理机构法人代表"},
               {"SELL_AGENTORG_PHONE", "甲方委托代理机构电话"},
               {"SELL_AGENTORG_POST", "甲方委托代理机构邮政编码"},
               {"BUY_ADDR", "乙方户籍所在地"},
               {"BUY_AGENT_NAME", "乙方代理人"},
               {"BUY_AGENT_ADDR", "乙方代理人通讯地址"}};

// The order is part of the contract with BindExt, which adds the columns as listed and moves one
// to a counted position for a sample. Types differ between fields that look alike:
// PAYMORETERM_1_TIME is a number of days, the times of terms 2 to 5 are texts filled from date
// pickers, and INSTALLMENT_PLAN_2_TIME is a date. Entries with nullptr have no input in this
// layout but are still added to the binding.
const ContractExtColumn kExt[] = {
    {"ID", dtString, nullptr},
    {"FIRST_CERTNO", dtString, nullptr},
    {"THIRD_VERANDATYPE", dtString, nullptr},
    {"THIRD_BUILDAREATYPE", dtString, nullptr},
    {"FOURTH_CUSTOM", dtString, nullptr},
    {"FIFTH_AREATYPE", dtString, nullptr},
    {"FIFTH_MODE", dtString, nullptr},
    {"FIFTH_MODE1_CONDITION1", dtString, nullptr},
    {"FIFTH_MODE1_CONDITION2", dtString, nullptr},
    {"FIFTH_MODE1_CONDITION3", dtString, nullptr},
    {"FIFTH_MODE1_CONDITION4", dtString, nullptr},
    {"FIFTH_MODE2_INTERESTRATE", dtString, nullptr},
    {"TENTH_CONDITION3", dtString, nullptr},
    {"TENTH_CONDITION2", dtString, nullptr},
    {"TENTH_CONDITION4", dtString, nullptr},
    {"TENTH_CONDITION5", dtString, nullptr},
    {"TENTH_CONDITION6", dtString, nullptr},
    {"TENTH_CONDITION7", dtString, nullptr},
    {"TENTH_DAYLIMIT", dtNumber, nullptr},
    {"TENTH_INTERESTRATE", dtString, nullptr},
    {"TENTH_CUSTOM", dtString, nullptr},
    {"SEVENTEENTH_CUSTOM6", dtString, nullptr},
    {"SELL_NATION", dtString, "SELL_NATIONW"},
    {"SELL_IDCARD", dtString, "Sell_IDCardW"},
    {"SELL_ADDRESS", dtString, "Sell_AddressW"},
    {"SELL_AGENT_NATION", dtString, "Sell_agent_NationW"},
    {"SELL_AGENT_IDCARDTYPE", dtString, "Sell_agent_IDCardTypeW"},
    {"SELL_AGENTORG_POWERPROVE", dtString, "Sell_agentOrg_PowerProveW"},
    {"SELL_AGENTORG_NATION", dtString, "Sell_agentOrg_NationW"},
    {"SELL_AGENTORG_HOUSE", dtString, "Sell_agentOrg_HouseW"},
    {"SELL_AGENTORG_IDCARDTYPE", dtString, "Sell_agentOrg_IDCardTypeW"},
    {"SELL_AGENTORG_IDCARD", dtString, "Sell_agentOrg_IDCardW"},
    {"BUY_POSSESS", dtString, "buy_PossessW"},
    {"BUY_ORG_ADDR", dtString, "buy_org_AddrW"},
    {"BUY_BIRTHDAY", dtDate, "Buy_birthdayW"},
    {"BUY_EMAIL", dtString, "Buy_EmailW"},
    {"BUY_ORG_HOUSE", dtString, "buy_org_HouseW"},
    {"BUY_AGENT_IDCARDTYPE", dtString, "buy_agent_IDCardTypeW"},
    {"BUY_AGENT_IDCARD", dtString, "buy_agent_IDCardW"},
    {"BUY_ORG_IDCARDNO", dtString, "buy_org_IDCardNOW"},
    {"BUY_ORG_IDCARDTYPE", dtString, "buy_org_IDCardTypeW"},
    {"SOILLAYOUTLICENCEDEPART", dtString, "SoilLayoutlicenceDepartW"},
    {"SOILLAYOUTLICENCENO", dtString, "SoilLayoutlicenceNOW"},
    {"PROJECTLAYOUTLICENCEDEPART", dtString, "ProjectLayoutlicenceDepartW"},
    {"PROJECTLAYOUTLICENCENO", dtString, "ProjectLayoutlicenceNOW"},
    {"SOILUSELICENCEDEPART", dtString, "SoilUselicenceDepartW"},
    {"SOILUSELICENCENO", dtString, "SoilUselicenceNOW"},
    {"PROJECTCONSTRUCTDEPART", dtString, "ProjectConstructDepartW"},
    {"PROJECTCONSTRUCTNO", dtString, "ProjectConstructNOW"},
    {"LICENCEOTHER", dtString, "LicenceOtherW"},
    {"CURFLOOR", dtString, "CurFloorW"},
    {"KEEPCORP", dtString, "KeepcorpW"},
    {"KEEPAVGMONEY", dtNumber, "KeepAvgMoneyW"},
    {"KEEPCHARGETYPE", dtString, "KeepchargeTypeW"},
    {"KEEPTIME", dtString, "KeepTimeW"},
    {"PAYONCETERM_TIME", dtString, "PayOnceterm_TimeW"},
    {"PAYMORETERM_1_TIME", dtNumber, "PayMoreterm_1_TimeW"},
    {"PAYMORETERM_1_PERCENT", dtNumber, "PayMoreterm_1_percentW"},
    {"PAYMORETERM_1_MONEYTYPE", dtString, "PayMoreterm_1_MoneyTypeW"},
    {"PAYMORETERM_1_MONEY", dtNumber, "PayMoreterm_1_MoneyW"},
    {"PAYMORETERM_2_TIME", dtString, "PayMoreterm_2_TimeW"},
    {"PAYMORETERM_2_PERCENT", dtNumber, "PayMoreterm_2_percentW"},
    {"PAYMORETERM_2_MONEYTYPE", dtString, "PayMoreterm_2_MoneyTypeW"},
    {"PAYMORETERM_2_MONEY", dtNumber, "PayMoreterm_2_MoneyW"},
    {"PAYMORETERM_3_TIME", dtString, "PayMoreterm_3_TimeW"},
    {"PAYMORETERM_3_PERCENT", dtNumber, "PayMoreterm_3_percentW"},
    {"PAYMORETERM_3_MONEYTYPE", dtString, "PayMoreterm_3_MoneyTypeW"},
    {"PAYMORETERM_3_MONEY", dtNumber, "PayMoreterm_3_MoneyW"},
    {"PAYMORETERM_4_TIME", dtString, "PayMoreterm_4_TimeW"},
    {"PAYMORETERM_4_PERCENT", dtNumber, "PayMoreterm_4_percentW"},
    {"PAYMORETERM_4_MONEYTYPE", dtString, "PayMoreterm_4_MoneyTypeW"},
    {"PAYMORETERM_4_MONEY", dtNumber, "PayMoreterm_4_MoneyW"},
    {"PAYMORETERM_5_TIME", dtString, "PayMoreterm_5_TimeW"},
    {"PAYMORETERM_5_PERCENT", dtNumber, "PayMoreterm_5_percentW"},
    {"PAYMORETERM_5_MONEYTYPE", dtString, "PayMoreterm_5_MoneyTypeW"},
    {"PAYMORETERM_5_MONEY", dtNumber, "PayMoreterm_5_MoneyW"},
    {"PAYMORETERM_6_OTHER", dtString, "PayMoreterm_6_OtherW"},
    {"INSTALLMENT_PLAN_1_TIME", dtNumber, "Installment_Plan_1_timeW"},
    {"INSTALLMENT_PLAN_1_PERCENT", dtNumber, "Installment_Plan_1_percentW"},
    {"INSTALLMENT_PLAN_1_MONEYTYPE", dtString, "Installment_Plan_1_MoneytypeW"},
    {"INSTALLMENT_PLAN_1_MONEY", dtNumber, "Installment_Plan_1_MoneyW"},
    {"INSTALLMENT_PLAN_2_TIME", dtDate, "Installment_Plan_2_timeW"},
    {"INSTALLMENT_PLAN_2_PERCENT", dtNumber, nullptr},
    {"INSTALLMENT_PLAN_2_MONEYTYPE", dtString, "Installment_Plan_2_MoneytypeW"},
    {"INSTALLMENT_PLAN_2_MONEY", dtNumber, "Installment_Plan_2_MoneyW"},
    {"INSTALLMENT_PLAN_BANK", dtString, "Installment_Plan_bankW"},
    {"INSTALLMENT_PLAN_AGENER", dtString, "Installment_Plan_AgenerW"},
    {"INSTALLMENT_PLAN_ADDR", dtString, "Installment_Plan_AddrW"},
    {"INSTALLMENT_PLAN_BZLICENCE", dtString, "Installment_Plan_BZlicenceW"},
    {"INSTALLMENT_PLAN_POWERPROVE", dtString, "Installment_Plan_PowerProveW"},
    {"INSTALLMENT_PLAN_LEGALPERSON", dtString, "Installment_Plan_legalpersonW"},
    {"INSTALLMENT_PLAN_PHONE", dtString, "Installment_Plan_PhoneW"},
    {"INSTALLMENT_PLAN_HOUSE", dtString, "Installment_Plan_HouseW"},
    {"INSTALLMENT_PLAN_POST", dtString, "Installment_Plan_PostW"},
    {"REMOVEDATUMTOSELLERTIME", dtNumber, "RemoveDatumToSellerTimeW"},
    {"REMOVEDATUMTOBUYERTIME", dtNumber, "RemoveDatumToBuyerTimeW"},
    {"SIXTH_PAYDETAIL3", dtString, "Sixth_PayDetail3W"},
    {"PRESELLMONITOR_BANK", dtString, nullptr},
    {"PRESELLMONITOR_ACCOUNTS", dtString, nullptr},
    {"PAYONCE_OVERDUE_TIME", dtNumber, "PayOnce_Overdue_TimeW"},
    {"PAYMORE_OVERDUE_TIME", dtNumber, "PayMore_Overdue_TimeW"},
    {"INSTALLMENT_PLAN_OVERDUE_TIME", dtNumber, "Installment_Plan_Overdue_TimeW"},
    {"PRESELL_BUYER_REMOVETIME", dtNumber, "PreSell_Buyer_RemoveTimeW"},
    {"PRESELL_SELLER_REMOVETIME", dtNumber, "PreSell_Seller_RemoveTimeW"},
    {"SELL_FELLBACK_2", dtString, "Sell_fellback_2W"},
    {"SELL_FELLBACK_2_DEAL", dtString, "Sell_fellback_2_dealW"},
    {"DATUMOFHOUSE", dtString, "DatumOfHouseW"},
    {"BUYER_CHECKTIME", dtNumber, "Buyer_checkTimeW"},
    {"BUYER_DEMURRAL_TIME", dtNumber, "Buyer_demurral_TimeW"},
    {"SELLER_DEALTIME", dtNumber, "Seller_DealTimeW"},
    {"AREADIFFERENCE_DEAL_2", dtString, "AreaDifference_Deal_2W"},
    {"DELAYCD_2_DEAL", dtNumber, "DelayCD_2_dealW"},
    {"DECORATE_FELLBACK_MODE", dtString, "Decorate_fellback_modeW"},
    {"ESTABLISHMENT_DELA_MODE", dtString, "ESTABLISHMENT_DELA_MODEW"},
    {"ESTABLISHMENT_FELLBACK_PERCENT", dtNumber, "establishment_fellback_percentW"},
    {"ESTABLISHMENT_TIME", dtNumber, "establishment_TimeW"},
    {"ESTABLISHMENT_3_DEAL", dtString, "establishment_3_dealW"},
    {"BOTH_CONSULT_DEAL_3", dtString, "Both_consult_deal_3W"},
    {"CQ_buyerSellerDO_time", dtNumber, "CQ_buyerSellerDO_timeW"},
    {"CQ_SellerDo_Time", dtNumber, "CQ_SellerDo_TimeW"},
    {"CQ_BuyerGiveDautem_time", dtNumber, "CQ_BuyerGiveDautem_timeW"},
    {"PreSell_Bookin_Deal_Modal", dtString, "PreSell_Bookin_Deal_ModalW"},
    {"LAYOUT_DESIGN_TIME", dtString, "LayOut_Design_TimeW"},
    {"Sell_agent_IDCard", dtString, "Sell_agent_IDCardW"},
    {"room_Count", dtString, "room_CountW"},
    {"hall_Count", dtString, "hall_CountW"},
    {"cookroom_Count", dtString, "cookroom_CountW"},
    {"toilet_Count", dtString, "toilet_CountW"},
    {"Seller_handbackAccrual_Time", dtString, "Seller_handbackAccrual_TimeW"},
    {"Decorate_fellback_3_deal", dtString, "Decorate_fellback_3_dealW"},
    {"BUY_ORG_NATION", dtString, "buy_Org_NationW"},
    {"Sell_IDCardType", dtString, "Sell_IDCardTypeW"},
    {"PayOnceMoney", dtNumber, "PayOnceMoneyW"},
};

// The sample's binding writes these names in capitals.
const char* const kSampleCapitals[] = {"CQ_BUYERSELLERDO_TIME", "CQ_SELLERDO_TIME", "CQ_BUYERGIVEDAUTEM_TIME",
                                       "PRESELL_BOOKIN_DEAL_MODAL", "DECORATE_FELLBACK_3_DEAL"};

// Derives the DN list from the main edition's, so a column added there turns up here without
// further work, with the control name it has there. If the DN layout lacks that input, the column
// also needs an entry in kWithoutControl.
std::vector<ContractColumn> buildMain() {
    // A set of names, so that each column needs one lookup instead of a walk through the whole
    // list.
    QSet<QString> without;
    for (const char* name : kWithoutControl)
        without.insert(QLatin1String(name));
    std::vector<ContractColumn> columns;
    // `c` is a copy: the changes below stay in this list, and the main edition's own table keeps
    // its controls and labels.
    for (ContractColumn c : ContractColumns::Main()) {
        const QString name = QLatin1String(c.name);
        // The column stays in the list and only loses its input, so the order of the columns does
        // not change.
        if (without.contains(name))
            c.control = nullptr;
        // This name and the next are set after the removal above, so they hold whatever the main
        // edition's table names as control.
        if (name == QLatin1String("CONTRACTNO"))
            c.control = "CONTRACTNOW";
        if (name == QLatin1String("ADDR_HOUSE"))
            c.control = "ADDR_HOUSEW";
        // Assigned for each column, not only for BUY: a column the main edition marks as required
        // is no longer so here unless it is BUY.
        c.required = name == QLatin1String("BUY");
        for (const auto& l : kLabels) {
            if (name == QLatin1String(l.name))
                c.label = l.label;
        }
        // Added before the TIME_SIGNED test, which is what puts that column directly behind
        // ADDR_HOUSE.
        columns.push_back(c);
        // An additional column, limited to the sale contract by SaleOnly. It hangs on ADDR_HOUSE:
        // were that column missing from the main list, TIME_SIGNED would not be added either.
        if (name == QLatin1String("ADDR_HOUSE"))
            columns.push_back({"TIME_SIGNED", dtDate, 0, 0, "", false, nullptr, ContractColumn::SaleOnly});
    }
    return columns;
}

} // namespace

namespace ContractColumnsDN {

std::span<const ContractColumn> Main() {
    // Built at the first call and kept until the program ends, so the returned span stays valid
    // and later calls cost nothing. Nothing may change the vector afterwards, as callers hold a
    // view of it and not a copy.
    static const std::vector<ContractColumn> columns = buildMain();
    return columns;
}

std::span<const ContractExtColumn> Ext() {
    // A view of the static table in the sale contract's order; the sample's order and spelling
    // exist only inside BindExt.
    return kExt;
}

void BindExt(TSQLControl& binding, const QWidget* form, bool sample) {
    // Works on a copy, so that the reordering for a sample does not show in Ext() or in the next
    // contract's binding.
    std::vector<ContractExtColumn> columns(std::begin(kExt), std::end(kExt));
    if (sample) {
        // Case is ignored because the table spells this name Decorate_fellback_3_deal.
        const auto moved = std::find_if(columns.begin(), columns.end(), [](const ContractExtColumn& c) {
            return QLatin1String(c.name).compare(QLatin1String("DECORATE_FELLBACK_3_DEAL"),
                                                 Qt::CaseInsensitive) == 0;
        });
        if (moved != columns.end()) {
            // Copied out first, since erase() makes the iterator invalid.
            const ContractExtColumn column = *moved;
            columns.erase(moved);
            // Counted from 0, position 113 lies directly behind DECORATE_FELLBACK_MODE and before
            // ESTABLISHMENT_DELA_MODE. The column comes from position 129, so taking it out does
            // not shift the target. An entry added to kExt before that place, or removed from it,
            // means this number has to change too.
            columns.insert(columns.begin() + 113, column);
        }
    }
    for (const ContractExtColumn& c : columns) {
        QString name = QLatin1String(c.name);
        if (sample) {
            // CQ_buyerSellerDO_time becomes CQ_BUYERSELLERDO_TIME, for example. Only the five
            // listed names change; other mixed spellings, such as room_Count, are bound as the
            // table has them for contract and sample alike.
            for (const char* capital : kSampleCapitals) {
                if (name.compare(QLatin1String(capital), Qt::CaseInsensitive) == 0)
                    name = QLatin1String(capital);
            }
        }
        // The input is looked up inside `form`, so each form binds its own controls. A column
        // without a control name skips the lookup and is added with a null control.
        QWidget* control = c.control ? RecordBinding::findControl(form, QLatin1String(c.control)) : nullptr;
        binding.AddColumn(name, c.type, control);
    }
}

} // namespace ContractColumnsDN
