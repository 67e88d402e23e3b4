// The DN form while it is filled in: article 7's price modes and amounts in words, article 8's
// payment terms, the switches of articles 11, 21 and 30, the annex-2 picture and the day limits.
// Every value written here runs the handler of its field, as typing it would.

#include "Form_Memorandum_DN.h"
#include "config/ProgramFolder.h"
#include "controls/TbsSkinDateEdit.h"
#include "forms/UserInteraction.h"
#include "util/RmbWords.h"
#include "util/Texts.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>

namespace {

// PriceMode is compared with these two texts as a whole, so they must match it character for
// character. Under this one a unit price fills in its total, under the next a total fills in its
// unit price; with a third text neither is calculated.
const QString kByUnitPrice = QStringLiteral("根据单价算总价");
const QString kByTotal = QStringLiteral("根据总价算单价");

// The three article-7 modes: each one's inputs, the area it prices by and where its total goes.
struct PriceModeGroup {
    // Sixth_PayModeWChange casts this control to a combo box and uses the result directly, so each
    // row has to name one.
    const char* currency;
    const char* unitPrice; // nullptr: priced per unit
    const char* total;
    const char* words;
    // Handed to CalcTotalPrice and CalcAvgPrice as the area; nullptr in the third row, whose total
    // is typed and not calculated.
    const char* area;
    const char* totalCurrency;
};
// The order carries meaning: row i answers to the choice whose text is i + 1. "2" in
// Four_CalcModeW therefore selects index 1, the row priced by Thrid_Door_buildareaW.
const PriceModeGroup kModes[] = {
    {"Four_Mode1_MoneyTypeAvgW", "Four_Mode1_AvgPriceW", "Four_Mode1_TotalpriceW", "Edit36",
     "Thrid_Door_innerareaW", "FOUR_MODE1_MONEYTYPEW"},
    {"Four_Mode2_MoneyTypeAvgW", "Four_Mode2_AvgPriceW", "Four_Mode2_TotalpriceW", "bsSkinEdit2",
     "Thrid_Door_buildareaW", "Four_Mode2_MoneyTypeW"},
    {"Four_Mode3_MoneyTypeW", nullptr, "Four_Mode3_TotalpriceW", "bsSkinEdit1", nullptr, nullptr},
};

// The instalment terms' amounts and their words; index 0 is the mortgage down payment.
const char* const kPercents[] = {"Installment_Plan_1_percentW", "PayMoreterm_1_percentW",
                                 "PayMoreterm_2_percentW",      "PayMoreterm_3_percentW",
                                 "PayMoreterm_4_percentW",      "PayMoreterm_5_percentW"};
// Runs parallel to kPercents: PercentChange(2) reads PayMoreterm_2_percentW and writes
// PayMoreterm_2_MoneyW, so an entry moved in one array has to move in the other.
const char* const kAmounts[] = {"Installment_Plan_1_MoneyW", "PayMoreterm_1_MoneyW", "PayMoreterm_2_MoneyW",
                                "PayMoreterm_3_MoneyW",      "PayMoreterm_4_MoneyW", "PayMoreterm_5_MoneyW"};

// Listed with its picker date0, so that the picker is enabled and disabled along with the text it
// feeds. Sixth_PayModeWChange keeps pointers to these four lists, which is fine because they live
// as long as the program.
const std::initializer_list<const char*> kOneOff = {"date0", "PayOnceterm_TimeW", "VqSkinCombobox1",
                                                    "PayOnceMoneyW", "bsSkinEdit14"};
// The words beside the amounts are not listed: clearing an amount runs its handler, which rewrites
// them. Date1 to Date4 are here for enabling only, as clearControl passes over pickers.
const std::initializer_list<const char*> kInstalments = {"PayMoreterm_1_TimeW",
                                                         "PayMoreterm_1_percentW",
                                                         "PayMoreterm_1_MoneyTypeW",
                                                         "PayMoreterm_1_MoneyW",
                                                         "PayMoreterm_2_TimeW",
                                                         "PayMoreterm_2_percentW",
                                                         "PayMoreterm_2_MoneyTypeW",
                                                         "PayMoreterm_2_MoneyW",
                                                         "PayMoreterm_3_TimeW",
                                                         "PayMoreterm_3_percentW",
                                                         "PayMoreterm_3_MoneyTypeW",
                                                         "PayMoreterm_3_MoneyW",
                                                         "PayMoreterm_4_TimeW",
                                                         "PayMoreterm_4_percentW",
                                                         "PayMoreterm_4_MoneyTypeW",
                                                         "PayMoreterm_4_MoneyW",
                                                         "PayMoreterm_5_TimeW",
                                                         "PayMoreterm_5_percentW",
                                                         "PayMoreterm_5_MoneyTypeW",
                                                         "PayMoreterm_5_MoneyW",
                                                         "PayMoreterm_6_OtherW",
                                                         "Date1",
                                                         "Date2",
                                                         "Date3",
                                                         "Date4"};
const std::initializer_list<const char*> kMortgage = {
    "Installment_Plan_1_timeW",      "Installment_Plan_1_percentW",
    "Installment_Plan_1_MoneytypeW", "Installment_Plan_1_MoneyW",
    "Installment_Plan_2_MoneytypeW", "Installment_Plan_2_MoneyW",
    "Installment_Plan_2_timeW",      "date5",
    "Installment_Plan_bankW",        "Installment_Plan_AgenerW",
    "Installment_Plan_AddrW",        "Installment_Plan_BZlicenceW",
    "Installment_Plan_PowerProveW",  "Installment_Plan_legalpersonW",
    "Installment_Plan_PhoneW",       "Installment_Plan_HouseW",
    "Installment_Plan_PostW",        "RemoveDatumToSellerTimeW",
    "RemoveDatumToBuyerTimeW"};
const std::initializer_list<const char*> kOther = {"Sixth_PayDetail3W"};

// The day fields and the most days each accepts.
const struct {
    const char* field;
    // Inclusive: with 30, a text of 30 stays and 31 is refused.
    int limit;
} kDayLimits[] = {{"PayMoreterm_1_TimeW", 5},          {"Installment_Plan_1_timeW", 5},
                  {"PreSell_Seller_RemoveTimeW", 30},  {"PreSell_Buyer_RemoveTimeW", 30},
                  {"Ninth_Mode1_handback_IndayW", 30}, {"Seller_handbackAccrual_TimeW", 30},
                  {"LayOut_Design_TimeW", 30},         {"CQ_buyerSellerDO_timeW", 180},
                  {"CQ_SellerDo_TimeW", 210},          {"DelayCD_2_dealW", 30}};

// The date pickers and the stored texts they feed.
const struct {
    // Copied into `text` at each change of the picker; attachSwitches goes the other way once, for
    // a stored contract.
    const char* picker;
    const char* text;
} kDateCopies[] = {{"date0", "PayOnceterm_TimeW"},   {"Date1", "PayMoreterm_2_TimeW"},
                   {"Date2", "PayMoreterm_3_TimeW"}, {"Date3", "PayMoreterm_4_TimeW"},
                   {"Date4", "PayMoreterm_5_TimeW"}, {"date5", "Installment_Plan_2_timeW"}};

} // namespace

// Writing to a field runs that field's handler at once, inside the handler that wrote; a nested
// call for a key already running is dropped, not queued. The set compares addresses and not
// characters, so a handler has to pass the same pointer each time, as a literal at one place or a
// table entry does. A `return` inside `body` only leaves the lambda, so the key is still removed.
template <class F> void Tfrmmemorandum_DN::once(const char* key, F body) {
    if (running_.contains(key))
        return;
    running_.insert(key);
    body();
    running_.remove(key);
}

// Meant to run once per form: a second run would connect each lambda again and every change would
// be handled twice. The two mode switches are left out on purpose, since attachSwitches connects
// them later.
void Tfrmmemorandum_DN::connectArticleHandlers() {
    // A name that finds no line edit is skipped silently, so a misspelt entry shows up only as a
    // field that does not react.
    const auto onText = [this](const char* name, auto handler) {
        if (auto* edit = qobject_cast<QLineEdit*>(Control(QLatin1String(name))))
            connect(edit, &QLineEdit::textChanged, this, handler);
    };
    const auto onItem = [this](const char* name, auto handler) {
        if (auto* combo = qobject_cast<QComboBox*>(Control(QLatin1String(name))))
            connect(combo, &QComboBox::currentIndexChanged, this, handler);
    };
    onText("Four_Mode1_AvgPriceW", [this] { Four_Mode1_AvgPriceWChange(); });
    onText("Four_Mode2_AvgPriceW", [this] { Four_Mode2_AvgPriceWChange(); });
    onText("Four_Mode1_TotalpriceW", [this] { Four_Mode1_TotalpriceWChange(); });
    onText("Four_Mode2_TotalpriceW", [this] { Four_Mode2_TotalpriceWChange(); });
    onText("Four_Mode3_TotalpriceW", [this] { Four_Mode3_TotalpriceWChange(); });
    onItem("Four_Mode1_MoneyTypeAvgW", [this] { Four_Mode1_MoneyTypeAvgWChange(); });
    onItem("Four_Mode2_MoneyTypeAvgW", [this] { Four_Mode2_MoneyTypeAvgWChange(); });
    onItem("PreSell_Bookin_Deal_ModalW", [this] { PreSell_Bookin_Deal_ModalWChange(); });
    onItem("Fifteenth_PunishModeW", [this] { Fifteenth_PunishModeWChange(); });
    onItem("Nineteenth_ResolveModeW", [this] { Nineteenth_ResolveModeWChange(); });
    // `term` is captured by value, because the loop variable is gone by the time the signal fires.
    for (int term = 0; term < 6; ++term)
        onText(kPercents[term], [this, term] { PercentChange(term); });
    // Each amount with the field that shows it in words. Only the mortgage down payment is passed
    // on with its surrounding blanks.
    const struct {
        const char* amount;
        const char* words;
        bool trimmed;
    } words[] = {{"PayMoreterm_1_MoneyW", "bsSkinEdit15", true},
                 {"PayMoreterm_2_MoneyW", "bsSkinEdit7", true},
                 {"PayMoreterm_3_MoneyW", "bsSkinEdit30", true},
                 {"PayMoreterm_4_MoneyW", "bsSkinEdit34", true},
                 {"PayMoreterm_5_MoneyW", "bsSkinEdit38", true},
                 {"Installment_Plan_1_MoneyW", "bsSkinEdit44", false},
                 {"Installment_Plan_2_MoneyW", "bsSkinEdit46", true}};
    for (const auto& w : words)
        onText(w.amount, [this, w] { wordsOf(w.amount, w.words, w.trimmed); });
    for (const auto& copy : kDateCopies)
        onText(copy.picker, [this, copy] {
            // The picker is looked up again at each change, and its text is stored just as it
            // displays it.
            if (auto* picker = qobject_cast<TbsSkinDateEdit*>(Control(QLatin1String(copy.picker))))
                SetText(QLatin1String(copy.text), picker->Text());
        });
    for (const auto& day : kDayLimits)
        onText(day.field, [this, day] { checkDays(day.field, day.limit); });
    if (ui_->btnLoadPic2)
        connect(ui_->btnLoadPic2, &QPushButton::clicked, this, [this] { btnLoadPic2Click(); });

    // Both modes start unchosen and every price group waits for its mode.
    ui_->Four_CalcModeW->setCurrentIndex(-1);
    // Neither switch has its handler yet, so resetting both to no choice clears nothing.
    ui_->Sixth_PayModeW->setCurrentIndex(-1);
    // Mode 3 contributes a nullptr as its unit price here; enableGroup skips it.
    for (const PriceModeGroup& mode : kModes)
        enableGroup({mode.currency, mode.unitPrice, mode.total, mode.words}, false);
}

// The two mode switches answer only once the record is shown; a stored contract outside view mode
// gets them run once so that its modes' inputs are enabled again.
void Tfrmmemorandum_DN::attachSwitches() {
    // The flag keeps a repeated call from connecting the switches twice. Were they connected
    // before the record is loaded, setting a stored mode would already run its handler and clear
    // the other modes' fields in the middle of loading.
    if (!switchesAttached_) {
        switchesAttached_ = true;
        connect(ui_->Four_CalcModeW, &QComboBox::currentIndexChanged, this,
                [this] { Four_CalcModeWChange(); });
        connect(ui_->Sixth_PayModeW, &QComboBox::currentIndexChanged, this,
                [this] { Sixth_PayModeWChange(); });
    }
    // The pickers are not stored: a stored contract shows the dates its texts hold.
    if (IsExisting) {
        for (const auto& copy : kDateCopies) {
            auto* picker = qobject_cast<TbsSkinDateEdit*>(Control(QLatin1String(copy.picker)));
            const QString stored = Text(QLatin1String(copy.text));
            // A text that does not parse as a date leaves the picker as it is. Setting the picker
            // also runs its copy handler, which writes the picker's text back into the stored
            // field.
            if (picker && Texts::parseDateTime(stored).isValid())
                picker->SetText(stored);
        }
    }
    // The price mode goes first: clearing an unchosen mode's currency can reset VqSkinCombobox1 to
    // no item, and the payment mode then sets it again from the chosen currency if payment is
    // one-off.
    if (IsExisting && !ViewOnly()) {
        Four_CalcModeWChange();
        Sixth_PayModeWChange();
    }
}

// An unknown name is ignored. Clearing a field that held something emits its change signal, so the
// handlers connected to it run before this returns.
void Tfrmmemorandum_DN::clearControl(const char* name) {
    QWidget* w = Control(QLatin1String(name));
    // Tested before the line-edit branch, so that a picker cannot reach clear().
    if (!w || qobject_cast<TbsSkinDateEdit*>(w))
        return; // date pickers keep their date
    if (auto* combo = qobject_cast<QComboBox*>(w))
        combo->setCurrentIndex(-1);
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->clear();
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        memo->clear();
}

// nullptr entries are allowed, because the rows of kModes carry one where a mode has no unit
// price.
void Tfrmmemorandum_DN::clearGroup(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (name)
            clearControl(name);
    }
}

// Disabling applies to each name given, but enabling leaves out those in LimitedInputs(), compared
// without regard to case. A mode switch thus cannot open an input that is limited for this form.
void Tfrmmemorandum_DN::enableGroup(std::initializer_list<const char*> names, bool enabled) {
    for (const char* name : names) {
        if (name && !(enabled && LimitedInputs().contains(QLatin1String(name), Qt::CaseInsensitive)))
            SetEnabled(QLatin1String(name), enabled);
    }
}

// Rewrites the words from the amount as it stands now, so it has to run after the amount is set.
// An emptied amount goes through the same conversion.
void Tfrmmemorandum_DN::wordsOf(const char* amount, const char* words, bool trimmed) {
    const QString text = Text(QLatin1String(amount));
    SetText(QLatin1String(words), RMBTOP(trimmed ? text.trimmed() : text, 4, 2));
}

// --- article 7

void Tfrmmemorandum_DN::Four_CalcModeWChange() {
    // Enables the inputs of the chosen mode and disables and clears those of the other two. The
    // chosen mode's values are not touched, which lets attachSwitches run this on a stored
    // contract.
    once("Four_CalcModeW", [this] {
        const QString chosen = Text(QStringLiteral("Four_CalcModeW"));
        // "3" gives index 2. With no choice, or another text, this stays -1 and the groups keep
        // their state.
        int mode = -1;
        for (int i = 0; i < 3; ++i) {
            if (chosen == QString::number(i + 1))
                mode = i;
        }
        if (mode < 0)
            return;
        for (int i = 0; i < 3; ++i) {
            const PriceModeGroup& g = kModes[i];
            // Mode 3's words field is cleared with its group but never enabled.
            const char* words = i == 2 ? nullptr : g.words;
            enableGroup({g.currency, g.unitPrice, g.total, words}, i == mode);
            // The words come last: clearing the total runs its handler, which writes the words
            // once more. Clearing the currency of mode 1 or 2 also resets the total's currency and
            // VqSkinCombobox1 through its handler.
            if (i != mode)
                clearGroup({g.currency, g.unitPrice, g.total, g.words});
        }
    });
}

// Goes from unit price to total, using Thrid_Door_innerareaW. The amount in words is not written
// here: setting the total runs Four_Mode1_TotalpriceWChange, which does that.
void Tfrmmemorandum_DN::Four_Mode1_AvgPriceWChange() {
    once("Four_Mode1_AvgPriceW", [this] {
        if (PriceMode == kByUnitPrice)
            SetText(QLatin1String(kModes[0].total),
                    Texts::number(CalcTotalPrice(Text(QLatin1String(kModes[0].unitPrice)),
                                                 Text(QLatin1String(kModes[0].area)))));
    });
}

// As in mode 1, but priced by Thrid_Door_buildareaW.
void Tfrmmemorandum_DN::Four_Mode2_AvgPriceWChange() {
    once("Four_Mode2_AvgPriceW", [this] {
        if (PriceMode == kByUnitPrice)
            SetText(QLatin1String(kModes[1].total),
                    Texts::number(CalcTotalPrice(Text(QLatin1String(kModes[1].unitPrice)),
                                                 Text(QLatin1String(kModes[1].area)))));
    });
}

// Goes from total to unit price, with two decimals, so 8123.456 is shown as 8123.46. The unit
// price's handler runs as a result but does nothing, since it acts only under kByUnitPrice; the
// two directions cannot chase each other.
void Tfrmmemorandum_DN::Four_Mode1_TotalpriceWChange() {
    once("Four_Mode1_TotalpriceW", [this] {
        const PriceModeGroup& g = kModes[0];
        if (PriceMode == kByTotal)
            SetText(QLatin1String(g.unitPrice),
                    QString::number(CalcAvgPrice(Text(QLatin1String(g.total)), Text(QLatin1String(g.area))),
                                    'f', 2));
        // Outside the PriceMode test, because the words follow the total whether it was typed or
        // calculated.
        wordsOf(g.total, g.words);
    });
}

void Tfrmmemorandum_DN::Four_Mode2_TotalpriceWChange() {
    once("Four_Mode2_TotalpriceW", [this] {
        const PriceModeGroup& g = kModes[1];
        if (PriceMode == kByTotal)
            SetText(QLatin1String(g.unitPrice),
                    QString::number(CalcAvgPrice(Text(QLatin1String(g.total)), Text(QLatin1String(g.area))),
                                    'f', 2));
        wordsOf(g.total, g.words);
    });
}

// No area and no unit price in this mode, so PriceMode plays no part and only the words follow.
void Tfrmmemorandum_DN::Four_Mode3_TotalpriceWChange() {
    once("Four_Mode3_TotalpriceW", [this] { wordsOf(kModes[2].total, kModes[2].words); });
}

// Passes on the position and not the text, so the three combo boxes have to list the same
// currencies in the same order. Position -1, no choice, is passed on as well.
void Tfrmmemorandum_DN::Four_Mode1_MoneyTypeAvgWChange() {
    once("Four_Mode1_MoneyTypeAvgW", [this] {
        const int item = ui_->Four_Mode1_MoneyTypeAvgW->currentIndex();
        ui_->FOUR_MODE1_MONEYTYPEW->setCurrentIndex(item);
        ui_->VqSkinCombobox1->setCurrentIndex(item);
    });
}

void Tfrmmemorandum_DN::Four_Mode2_MoneyTypeAvgWChange() {
    once("Four_Mode2_MoneyTypeAvgW", [this] {
        const int item = ui_->Four_Mode2_MoneyTypeAvgW->currentIndex();
        ui_->Four_Mode2_MoneyTypeW->setCurrentIndex(item);
        // The one-off payment's currency is shared by modes 1 and 2: whichever was changed last
        // sets it.
        ui_->VqSkinCombobox1->setCurrentIndex(item);
    });
}

// --- articles 11, 21 and 30

void Tfrmmemorandum_DN::PreSell_Bookin_Deal_ModalWChange() {
    // "1" opens the seller's day field and empties the buyer's, "2" the reverse. Another text
    // returns early and leaves both as they were.
    once("PreSell_Bookin_Deal_ModalW", [this] {
        const QString chosen = Text(QStringLiteral("PreSell_Bookin_Deal_ModalW"));
        const char* kept = nullptr;
        const char* dropped = nullptr;
        if (chosen == QStringLiteral("1")) {
            kept = "PreSell_Seller_RemoveTimeW";
            dropped = "PreSell_Buyer_RemoveTimeW";
        } else if (chosen == QStringLiteral("2")) {
            kept = "PreSell_Buyer_RemoveTimeW";
            dropped = "PreSell_Seller_RemoveTimeW";
        } else {
            return;
        }
        enableGroup({kept}, true);
        enableGroup({dropped}, false);
        clearControl(dropped);
    });
}

void Tfrmmemorandum_DN::Fifteenth_PunishModeWChange() {
    once("Fifteenth_PunishModeW", [this] {
        const QString chosen = Text(QStringLiteral("Fifteenth_PunishModeW"));
        if (chosen != QStringLiteral("1") && chosen != QStringLiteral("2"))
            return;
        // "1" opens the joint day field and closes the other two, "2" the reverse. Closed fields
        // keep their values here, unlike those of article 11.
        const bool both = chosen == QStringLiteral("1");
        enableGroup({"CQ_buyerSellerDO_timeW"}, both);
        enableGroup({"CQ_SellerDo_TimeW", "CQ_BuyerGiveDautem_timeW"}, !both);
    });
}

void Tfrmmemorandum_DN::Nineteenth_ResolveModeWChange() {
    once("Nineteenth_ResolveModeW", [this] {
        // No early return: each choice other than "3", an empty one included, closes the field.
        // Its text is kept.
        enableGroup({"Both_consult_deal_3W"},
                    Text(QStringLiteral("Nineteenth_ResolveModeW")) == QStringLiteral("3"));
    });
}

// --- annex 2: a picture of its own, shown on its page; the floor plan stays as it is

void Tfrmmemorandum_DN::btnLoadPic2Click() {
    QString file;
    // When this returns false, the picture shown before, its name and Pic2Loaded stay as they are.
    if (!choosePicture(QStringLiteral("选择文件"), FT2FileName,
                       QStringLiteral("附件二图片无法保存到工作文件："), &file))
        return;
    Pic2Loaded = true;
    ui_->imgFT2->setPixmap(QPixmap(FT2FileName));
    ui_->edFTFileName2->setText(file);
}

// --- article 8

void Tfrmmemorandum_DN::Sixth_PayModeWChange() {
    // Works like the price-mode switch, with four groups. One-off payment then takes its currency,
    // amount and words from the price mode chosen in article 7.
    once("Sixth_PayModeW", [this] {
        const QString chosen = Text(QStringLiteral("Sixth_PayModeW"));
        // In the order of the choices: "1" is one-off, "2" instalments, "3" mortgage, "4" the free
        // text.
        const std::initializer_list<const char*>* groups[] = {&kOneOff, &kInstalments, &kMortgage, &kOther};
        int mode = -1;
        for (int i = 0; i < 4; ++i) {
            if (chosen == QString::number(i + 1))
                mode = i;
        }
        if (mode < 0)
            return;
        for (int i = 0; i < 4; ++i) {
            enableGroup(*groups[i], i == mode);
            if (i != mode) {
                if (i == 0) // the one-off fields in their own order, the picker left alone
                    clearGroup({"PayOnceterm_TimeW", "VqSkinCombobox1", "PayOnceMoneyW", "bsSkinEdit14"});
                else
                    clearGroup(*groups[i]);
            }
        }
        if (mode != 0)
            return;
        // Setting the picker runs its copy handler, which fills PayOnceterm_TimeW with today. A
        // stored contract keeps the date attachSwitches has put there.
        if (!IsExisting)
            ui_->date0->SetDate(QDate::currentDate());
        const QString price = Text(QStringLiteral("Four_CalcModeW"));
        // Without a price mode nothing matches and the one-off amount stays empty or as it was.
        // The copy is taken at this moment only: the total handlers do not write PayOnceMoneyW.
        for (int i = 0; i < 3; ++i) {
            if (price != QString::number(i + 1))
                continue;
            const PriceModeGroup& g = kModes[i];
            ui_->VqSkinCombobox1->setCurrentIndex(
                qobject_cast<QComboBox*>(Control(QLatin1String(g.currency)))->currentIndex());
            SetText(QStringLiteral("PayOnceMoneyW"), Text(QLatin1String(g.total)));
            SetText(QStringLiteral("bsSkinEdit14"), Text(QLatin1String(g.words)));
        }
    });
}

// Connected to the percent fields only, so a later change of the total does not recalculate the
// amounts. Setting an amount runs its own handler, which updates the words.
void Tfrmmemorandum_DN::PercentChange(int term) {
    once(kPercents[term], [this, term] {
        const QString percentText = Text(QLatin1String(kPercents[term])).trimmed();
        // An emptied percent leaves the amount standing, so one typed by hand is not wiped.
        if (percentText.isEmpty())
            return;
        const QString price = Text(QStringLiteral("Four_CalcModeW"));
        // Stays nullptr until a price mode is chosen, as there is no total to take a percentage
        // of.
        const char* total = nullptr;
        for (int i = 0; i < 3; ++i) {
            if (price == QString::number(i + 1))
                total = kModes[i].total;
        }
        if (!total)
            return;
        bool okPercent = false;
        bool okBase = false;
        const double percent = Texts::toNumber(percentText, &okPercent);
        const double base = Texts::toNumber(Text(QLatin1String(total)), &okBase);
        if (!okPercent || !okBase)
            return;
        // Percent times total counts hundredths of the amount, so rounding comes before the
        // division. 30 percent of 500000 gives 15000000, and divided by 100 that is 150000.
        SetText(QLatin1String(kAmounts[term]), Texts::number(Texts::roundHalfEven(percent * base) / 100));
    });
}

// --- day limits

void Tfrmmemorandum_DN::checkDays(const char* field, int limit) {
    // Runs at each change of the text, not on leaving the field: in CQ_buyerSellerDO_timeW,
    // limited to 180, typing 181 brings the message with the third digit.
    once(field, [this, field, limit] {
        bool ok = false;
        const QString text = Text(QLatin1String(field)).trimmed();
        if (text.isEmpty())
            return;
        const double days = Texts::toNumber(text, &ok);
        if (!ok || days <= limit)
            return; // a text that is not a number is left to the save's own check
        showDlg(QStringLiteral("提示"),
                QStringLiteral("不能超过") + QString::number(limit) + QStringLiteral("日！"), QString(),
                QStringLiteral("提示"), SkinData);
        // Changes the field being handled; `once` drops the nested call this causes.
        clearControl(field);
    });
}
