/*
 * Drives the memorandum dialog Tfrmmemorandum_DN through its real controls and checks how its
 * price, payment, deadline and date fields react to each other. Tests prepare a temporary host
 * with demo data, then hand a lambda to draft() or openStored(), which registers it with the
 * scripted user before opening the dialog. Inside the lambda, helpers find controls by name,
 * change them and read back text, selection and enabled state. The later tests also save a
 * contract, carry its key out of the lambda and open it again to compare what was stored.
 */
#include "ScriptedUser.h"
#include "TestHost.h"
#include "config/TIniFile.h"
#include "contracts/ContractsEntries.h"
#include "contracts/Form_Memorandum_DN.h"
#include "controls/TbsSkinDateEdit.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "dialogs/upcContractList.h"
#include "forms/RecordBinding.h"

#include <QDate>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>

// Makes failed comparisons show readable text instead of a list of characters. GoogleTest finds
// PrintTo by argument-dependent lookup, so it has to stay in QString's own namespace, the global
// one, and cannot move into the anonymous namespace below.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using Drive = std::function<int(Tfrmmemorandum_DN&)>;

// These two words are compared with the form's PriceMode. The first derives the total from the
// unit price, the second the unit price from the total; with another word neither is computed.
const QString kByUnitPrice = "根据单价算总价";
const QString kByTotal = "根据总价算单价";

// A wrong name is recorded as a failure but does not stop the test, and null is returned to the
// caller. The helpers below use the result directly, so the name must belong to a control that
// exists on the form.
QWidget* control(const Tfrmmemorandum_DN& f, const char* name) {
    QWidget* w = RecordBinding::findControl(&f, name);
    EXPECT_NE(nullptr, w) << name;
    return w;
}

QString text(const Tfrmmemorandum_DN& f, const char* name) {
    return RecordBinding::controlText(control(f, name));
}

void type(Tfrmmemorandum_DN& f, const char* name, const QString& value) {
    RecordBinding::setControlText(control(f, name), value);
}

// The named control must be a combo box. The result is -1 when no item is chosen, which is how the
// tests recognise an emptied combo.
int item(const Tfrmmemorandum_DN& f, const char* name) {
    return qobject_cast<QComboBox*>(control(f, name))->currentIndex();
}

void setItem(Tfrmmemorandum_DN& f, const char* name, int index) {
    qobject_cast<QComboBox*>(control(f, name))->setCurrentIndex(index);
}

// Chooses an item by its text, from no item, as a user picking it does.
void choose(Tfrmmemorandum_DN& f, const char* name, const QString& value) {
    auto* combo = qobject_cast<QComboBox*>(control(f, name));
    // QComboBox reports an index change only when the index differs, so going through -1 makes the
    // form react even if the wanted item is already current. A text that is not in the list leaves
    // the combo at -1, because findText returns -1.
    combo->setCurrentIndex(-1);
    combo->setCurrentIndex(combo->findText(value));
}

bool enabled(const Tfrmmemorandum_DN& f, const char* name) {
    return control(f, name)->isEnabled();
}

// GoogleTest builds a new object of this class for each test, so options, demo rows and messages
// set up by one test do not reach the next through these members.
class DnArticles : public ::testing::Test {
protected:
    // The order matters: the demo applications come before the keys are read, and the contracts
    // are built from those keys. ASSERT_TRUE ends the setup early, so a test body does not run on
    // half-prepared data.
    void SetUp() override {
        host.loginDeveloper();
        host.addDemoApplications();
        keys = host.demo();
        QString error;
        ASSERT_TRUE(DemoData::addContracts(host.service(), keys, &error)) << error.toStdString();
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        ASSERT_TRUE(picture.save(host.path("sys\\nopic.jpg"), "JPG"));
        TIniFile options(host.path("sys\\options.ini"));
        // Written before a form opens, because the tests expect the dialog registered as
        // frmmemorandum_DN.
        ASSERT_TRUE(options.WriteString("合同设置", "Edition", "DN"));
    }

    // Opens a new contract for the demo unit at index 3 and lets drive work on the form. Each call
    // opens another form, so a test may call it in a loop to start from a fresh draft.
    int draft(const Drive& drive) {
        TClientDataSet row;
        EXPECT_TRUE(
            host.service().GetQueryBySQL(row, "select * from plrm.RW4_CQJY_ALLSPFFHDATA where cqjy_fwfhsn=" +
                                                  QString::number(keys.issuedUnitSn.at(3))));
        // The handler is registered before DraftContract because the dialog is driven while that
        // call runs. It holds drive by reference, which stays valid for the length of this method.
        // The static_cast relies on the form name matching the class.
        host.user().expectForm("frmmemorandum_DN",
                               [&](QDialog& d) { return drive(static_cast<Tfrmmemorandum_DN&>(d)); });
        return ContractsEntries::DraftContract(host.context(), row, &contracts);
    }

    // Opens an existing record: sample selects both the query and the key column, so key must be a
    // template number when sample is true and a contract number otherwise. Locate moves the data
    // set to that row before OpenStored receives it.
    int openStored(bool sample, const QString& key, bool viewOnly, const Drive& drive) {
        TpcContractList reg;
        host.bind(reg);
        EXPECT_TRUE(host.service().GetQueryBySQL(stored, sample ? reg.SampleQuery() : reg.ContractQuery()));
        EXPECT_TRUE(stored.Locate(sample ? "CQJY_YSHT_TEMPSN" : "CONTRACTSN", key)) << key.toStdString();
        host.user().expectForm("frmmemorandum_DN",
                               [&](QDialog& d) { return drive(static_cast<Tfrmmemorandum_DN&>(d)); });
        return ContractsEntries::OpenStored(host.context(), stored, sample, viewOnly);
    }

    TestHost host;
    DemoKeys keys;
    TClientDataSet contracts;
    TClientDataSet stored;
};

// Runs each case on one form, checking the computed field and that the typed field stays enabled,
// then checks the amounts in words and a price that is not a number.
TEST_F(DnArticles, PricesFollowThePriceModeWordAndTotalsShowInWords) {
    struct Case {
        QString word;
        const char* mode;
        const char* area;
        QString areaValue;
        const char* typed;
        QString value;
        const char* computed;
        QString expected;
    };
    // Totals are rounded to whole units and averages to two decimals: 89.37 * 5000.5 = 446894.685
    // gives 446895, and 450000 / 89.37 = 5035.2467 gives 5035.25. Halves go to the even neighbour,
    // so 2.5 gives 2 and 3.5 gives 4. Empty input or a zero area gives zero. An expected 7 is the
    // marker typed beforehand and means that nothing was computed.
    const std::vector<Case> cases = {
        {kByUnitPrice, "1", "Thrid_Door_innerareaW", "89.37", "Four_Mode1_AvgPriceW", "5000.5",
         "Four_Mode1_TotalpriceW", "446895"},
        {kByUnitPrice, "1", "Thrid_Door_innerareaW", "1", "Four_Mode1_AvgPriceW", "2.5",
         "Four_Mode1_TotalpriceW", "2"},
        {kByUnitPrice, "1", "Thrid_Door_innerareaW", "1", "Four_Mode1_AvgPriceW", "3.5",
         "Four_Mode1_TotalpriceW", "4"},
        {kByUnitPrice, "2", "Thrid_Door_buildareaW", "1", "Four_Mode2_AvgPriceW", "",
         "Four_Mode2_TotalpriceW", "0"},
        {kByTotal, "2", "Thrid_Door_buildareaW", "89.37", "Four_Mode2_TotalpriceW", "450000",
         "Four_Mode2_AvgPriceW", "5035.25"},
        {kByTotal, "2", "Thrid_Door_buildareaW", "0", "Four_Mode2_TotalpriceW", "450000",
         "Four_Mode2_AvgPriceW", "0.00"},
        {kByTotal, "1", "Thrid_Door_innerareaW", "89.37", "Four_Mode1_TotalpriceW", "",
         "Four_Mode1_AvgPriceW", "0.00"},
        {"", "1", "Thrid_Door_innerareaW", "89.37", "Four_Mode1_AvgPriceW", "5000.5",
         "Four_Mode1_TotalpriceW", "7"},
        {"其他", "2", "Thrid_Door_buildareaW", "89.37", "Four_Mode2_TotalpriceW", "450000",
         "Four_Mode2_AvgPriceW", "7"},
    };
    draft([&](Tfrmmemorandum_DN& f) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.word.toStdString() + " " + c.typed + "=" + c.value.toStdString());
            // A word that matches neither rule keeps the preparation below from computing
            // anything, so the marker 7 is still there when the real word is set.
            f.PriceMode = "none";
            choose(f, "Four_CalcModeW", c.mode);
            type(f, c.area, c.areaValue);
            type(f, c.computed, "7");
            // Puts a different value in the field first, so that typing the case's value is a real
            // change even when that value is empty.
            type(f, c.typed, c.value == "" ? "1" : "");
            f.PriceMode = c.word;
            type(f, c.typed, c.value);
            EXPECT_EQ(c.expected, text(f, c.computed));
            EXPECT_TRUE(enabled(f, c.typed));
        }
        // Whatever the word, the words follow each total.
        f.PriceMode = "其他";
        choose(f, "Four_CalcModeW", "1");
        type(f, "Four_Mode1_TotalpriceW", "446895");
        EXPECT_EQ("肆拾肆万陆仟捌佰玖拾伍元整", text(f, "Edit36"));
        choose(f, "Four_CalcModeW", "3");
        // The surrounding spaces do not disturb the conversion to words.
        type(f, "Four_Mode3_TotalpriceW", " 135 ");
        EXPECT_EQ("壹佰叁拾伍元整", text(f, "bsSkinEdit1"));
        // The words field stays disabled even while its own price mode is chosen.
        EXPECT_FALSE(enabled(f, "bsSkinEdit1"));
        EXPECT_FALSE(enabled(f, "Four_Mode1_TotalpriceW"));
        // A price that is not a number.
        f.PriceMode = kByUnitPrice;
        choose(f, "Four_CalcModeW", "1");
        type(f, "Thrid_Door_innerareaW", "1");
        // The text counts as zero, so the total becomes 0 and the user gets a message.
        type(f, "Four_Mode1_AvgPriceW", "abc");
        EXPECT_EQ("0", text(f, "Four_Mode1_TotalpriceW"));
        EXPECT_EQ("计价提示", host.user().lastMessage().title);
        EXPECT_EQ("非法字符", host.user().lastMessage().text);
        return 2;
    });
}

// Repeated for both price words because emptying a field can itself trigger a calculation that
// fills its partner again.
TEST_F(DnArticles, SwitchingFromModeTwoToOneEmptiesTheOtherGroups) {
    for (const QString& word : {kByUnitPrice, kByTotal}) {
        SCOPED_TRACE(word.toStdString());
        draft([&](Tfrmmemorandum_DN& f) {
            f.PriceMode = word;
            choose(f, "Four_CalcModeW", "3");
            type(f, "Four_Mode3_TotalpriceW", "10");
            choose(f, "Four_CalcModeW", "2");
            EXPECT_EQ("", text(f, "Four_Mode3_TotalpriceW"));
            EXPECT_EQ("", text(f, "bsSkinEdit1"));
            // Choosing the currency of the average is expected to carry over to the total's
            // currency and to VqSkinCombobox1.
            setItem(f, "Four_Mode2_MoneyTypeAvgW", 1);
            EXPECT_EQ(1, item(f, "Four_Mode2_MoneyTypeW"));
            EXPECT_EQ(1, item(f, "VqSkinCombobox1"));
            type(f, "Thrid_Door_buildareaW", "89.37");
            // Types whichever price is the input under the current word, so the other one is
            // computed. Both ways lead to a total of 450000, since 5035.25 * 89.37 is about
            // 450000.29.
            type(f, word == kByTotal ? "Four_Mode2_TotalpriceW" : "Four_Mode2_AvgPriceW",
                 word == kByTotal ? "450000" : "5035.25");
            EXPECT_FALSE(text(f, "bsSkinEdit2").isEmpty());
            choose(f, "Four_CalcModeW", "1");
            EXPECT_EQ(-1, item(f, "Four_Mode2_MoneyTypeAvgW"));
            EXPECT_EQ(-1, item(f, "Four_Mode2_MoneyTypeW"));
            EXPECT_EQ(-1, item(f, "VqSkinCombobox1"));
            // The results fit emptying the average first and the total second. By total, emptying
            // the total recomputes the average as 0.00; by unit price, the 0 computed from the
            // empty average is removed when the total is emptied afterwards. Changing that order
            // changes both expectations.
            EXPECT_EQ(word == kByTotal ? "0.00" : "", text(f, "Four_Mode2_AvgPriceW"));
            EXPECT_EQ("", text(f, "Four_Mode2_TotalpriceW"));
            EXPECT_EQ("", text(f, "bsSkinEdit2"));
            EXPECT_EQ(-1, item(f, "Four_Mode3_MoneyTypeW"));
            EXPECT_FALSE(enabled(f, "Four_Mode2_AvgPriceW"));
            EXPECT_FALSE(enabled(f, "Four_Mode3_TotalpriceW"));
            EXPECT_TRUE(enabled(f, "Four_Mode1_AvgPriceW"));
            EXPECT_TRUE(enabled(f, "Edit36"));
            return 2;
        });
    }
}

// For each payment mode, fills every group first and then chooses the mode, so that both what is
// kept and what is emptied can be seen.
TEST_F(DnArticles, ThePaymentModeEnablesItsGroupAndEmptiesTheOthers) {
    // One input of each group, then the group's date picker.
    const struct {
        const char* mode;
        const char* field;
        const char* picker;
    } groups[] = {{"1", "PayOnceMoneyW", "date0"},
                  {"2", "PayMoreterm_2_MoneyW", "Date1"},
                  {"3", "Installment_Plan_bankW", "date5"},
                  {"4", "Sixth_PayDetail3W", nullptr}};
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    for (const auto& chosen : groups) {
        SCOPED_TRACE(chosen.mode);
        draft([&](Tfrmmemorandum_DN& f) {
            // Gives the contract a total of 450000 and currency index 2, the values that payment
            // mode 1 is expected to copy.
            choose(f, "Four_CalcModeW", "2");
            setItem(f, "Four_Mode2_MoneyTypeAvgW", 2);
            type(f, "Four_Mode2_TotalpriceW", "450000");
            for (const auto& g : groups) {
                type(f, g.field, "x");
                if (g.picker)
                    type(f, g.picker, "2010-08-07");
            }
            // Index 1 differs from both possible outcomes: 2 shows that the currency was copied
            // from the price group, -1 that it was emptied.
            setItem(f, "VqSkinCombobox1", 1);
            choose(f, "Sixth_PayModeW", chosen.mode);
            for (const auto& g : groups) {
                // Compares addresses, so both loops must take the elements by reference. With a
                // copy in either loop, no group would count as the chosen one.
                const bool mine = &g == &chosen;
                EXPECT_EQ(mine, enabled(f, g.field)) << g.field;
                if (g.picker) {
                    EXPECT_EQ(mine, enabled(f, g.picker)) << g.picker;
                    // Pickers keep their date even when their group is disabled and its text
                    // emptied. The one exception is date0 when mode 1 is chosen, which is set to
                    // today and checked further down.
                    if (&g != &groups[0] || !mine) {
                        EXPECT_EQ("2010-08-07", text(f, g.picker)) << g.picker;
                    }
                }
                if (!mine) {
                    EXPECT_EQ("", text(f, g.field)) << g.field;
                }
            }
            if (QString(chosen.mode) == "1") {
                // The "x" typed earlier is replaced by the contract total, while the other modes
                // leave the text of their own group alone.
                EXPECT_EQ("450000", text(f, "PayOnceMoneyW"));
                EXPECT_EQ(2, item(f, "VqSkinCombobox1"));
                EXPECT_EQ("肆拾伍万元整", text(f, "bsSkinEdit14"));
                EXPECT_EQ(today, text(f, "date0"));
                EXPECT_EQ(today, text(f, "PayOnceterm_TimeW"));
            } else {
                EXPECT_EQ(-1, item(f, "VqSkinCombobox1"));
                EXPECT_EQ("", text(f, "bsSkinEdit14"));
                EXPECT_EQ("", text(f, "PayOnceterm_TimeW"));
                EXPECT_EQ("x", text(f, chosen.field));
            }
            return 2;
        });
    }
}

// An amount is the chosen price mode's total times the percentage, and its words follow. The steps
// share one form, so each relies on the values left by the one before.
TEST_F(DnArticles, AmountsFromPercentagesOfTheChosenTotal) {
    draft([&](Tfrmmemorandum_DN& f) {
        choose(f, "Sixth_PayModeW", "2");
        // With no price mode chosen there is no total to take a percentage of, even though the
        // mode 2 total field holds 450.
        setItem(f, "Four_CalcModeW", -1);
        type(f, "Four_Mode2_TotalpriceW", "450");
        type(f, "PayMoreterm_1_percentW", "30");
        EXPECT_EQ("", text(f, "PayMoreterm_1_MoneyW")); // no price mode
        choose(f, "Four_CalcModeW", "2");
        type(f, "Four_Mode2_TotalpriceW", "450");
        // Emptied first because the field already holds 30, and typing the same text again would
        // not be a change.
        type(f, "PayMoreterm_1_percentW", "");
        type(f, "PayMoreterm_1_percentW", "30");
        EXPECT_EQ("135", text(f, "PayMoreterm_1_MoneyW"));
        EXPECT_EQ("壹佰叁拾伍元整", text(f, "bsSkinEdit15"));
        type(f, "Four_Mode2_TotalpriceW", "101");
        // 101 * 33.333 / 100 = 33.66633, which becomes 33.67. Amounts keep up to two decimals
        // here, unlike the whole-unit contract totals.
        type(f, "PayMoreterm_5_percentW", "33.333");
        EXPECT_EQ("33.67", text(f, "PayMoreterm_5_MoneyW"));
        EXPECT_EQ("叁拾叁元陆角柒分", text(f, "bsSkinEdit38"));
        type(f, "Four_Mode2_TotalpriceW", "");
        type(f, "PayMoreterm_5_percentW", "50");
        EXPECT_EQ("33.67", text(f, "PayMoreterm_5_MoneyW")); // no total: unchanged
        choose(f, "Sixth_PayModeW", "3");
        type(f, "Four_Mode2_TotalpriceW", "1000");
        type(f, "Installment_Plan_1_percentW", "30");
        EXPECT_EQ("300", text(f, "Installment_Plan_1_MoneyW"));
        EXPECT_EQ("叁佰元整", text(f, "bsSkinEdit44"));
        // An amount typed by hand gets its words too, without a percentage.
        type(f, "Installment_Plan_2_MoneyW", "700");
        EXPECT_EQ("柒佰元整", text(f, "bsSkinEdit46"));
        EXPECT_TRUE(host.user().messages().empty());
        return 2;
    });
}

// Limits are inclusive: 5 passes and 6 is refused. Fractions are not cut off, so 5.5 exceeds 5,
// and spaces around a number are ignored, so " 31 " exceeds 30. Text that is not a number passes
// this check and stays in the field.
TEST_F(DnArticles, DayFieldsRefuseValuesOverTheirLimits) {
    const struct {
        const char* field;
        const char* typed;
        const char* refusal; // nullptr: accepted
    } cases[] = {
        {"PayMoreterm_1_TimeW", "5", nullptr},
        {"PayMoreterm_1_TimeW", "6", "不能超过5日！"},
        {"PayMoreterm_1_TimeW", "5.5", "不能超过5日！"},
        {"PayMoreterm_1_TimeW", "abc", nullptr},
        {"Installment_Plan_1_timeW", "6", "不能超过5日！"},
        {"PreSell_Seller_RemoveTimeW", "30", nullptr},
        {"PreSell_Buyer_RemoveTimeW", "31", "不能超过30日！"},
        {"Ninth_Mode1_handback_IndayW", "31", "不能超过30日！"},
        {"Seller_handbackAccrual_TimeW", "31", "不能超过30日！"},
        {"LayOut_Design_TimeW", " 31 ", "不能超过30日！"},
        {"DelayCD_2_dealW", "31", "不能超过30日！"},
        {"CQ_buyerSellerDO_timeW", "180", nullptr},
        {"CQ_buyerSellerDO_timeW", "181", "不能超过180日！"},
        {"CQ_SellerDo_TimeW", "210", nullptr},
        {"CQ_SellerDo_TimeW", "211", "不能超过210日！"},
    };
    draft([&](Tfrmmemorandum_DN& f) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.field) + "=" + c.typed);
            // Messages add up in the host, so they are cleared to let the count below cover this
            // case alone.
            host.user().clearMessages();
            type(f, c.field, c.typed);
            if (c.refusal) {
                // Exactly one message: emptying the refused field must not raise a second one.
                EXPECT_EQ(1u, host.user().messages().size());
                EXPECT_EQ("提示", host.user().lastMessage().title);
                EXPECT_EQ(c.refusal, host.user().lastMessage().text);
                EXPECT_EQ("提示", host.user().lastMessage().kind);
                EXPECT_EQ("", text(f, c.field));
            } else {
                EXPECT_TRUE(host.user().messages().empty());
                EXPECT_EQ(c.typed, text(f, c.field));
            }
        }
        return 2;
    });
}

TEST_F(DnArticles, ArticleSwitchesAndDateCopies) {
    draft([&](Tfrmmemorandum_DN& f) {
        type(f, "PreSell_Seller_RemoveTimeW", "10");
        // This switch both disables the seller's field and removes its text, unlike the
        // Fifteenth_PunishModeW switch below.
        choose(f, "PreSell_Bookin_Deal_ModalW", "2");
        EXPECT_EQ("", text(f, "PreSell_Seller_RemoveTimeW"));
        EXPECT_FALSE(enabled(f, "PreSell_Seller_RemoveTimeW"));
        EXPECT_TRUE(enabled(f, "PreSell_Buyer_RemoveTimeW"));

        type(f, "CQ_buyerSellerDO_timeW", "100");
        type(f, "CQ_SellerDo_TimeW", "200");
        // Switching here changes only which fields are enabled. The texts 100 and 200 must survive
        // going to 2 and back to 1.
        choose(f, "Fifteenth_PunishModeW", "2");
        EXPECT_FALSE(enabled(f, "CQ_buyerSellerDO_timeW"));
        EXPECT_TRUE(enabled(f, "CQ_SellerDo_TimeW"));
        choose(f, "Fifteenth_PunishModeW", "1");
        EXPECT_TRUE(enabled(f, "CQ_buyerSellerDO_timeW"));
        EXPECT_FALSE(enabled(f, "CQ_BuyerGiveDautem_timeW"));
        EXPECT_EQ("100", text(f, "CQ_buyerSellerDO_timeW"));
        EXPECT_EQ("200", text(f, "CQ_SellerDo_TimeW"));

        choose(f, "Nineteenth_ResolveModeW", "3");
        EXPECT_TRUE(enabled(f, "Both_consult_deal_3W"));
        choose(f, "Nineteenth_ResolveModeW", "1");
        EXPECT_FALSE(enabled(f, "Both_consult_deal_3W"));

        // Each picker writes its date as yyyy-MM-dd into a text field. The numbers in the names do
        // not line up, so the pairs are spelled out. This test chooses no payment mode, so the
        // copy must not depend on one.
        const struct {
            const char* picker;
            const char* copy;
        } dates[] = {{"Date3", "PayMoreterm_4_TimeW"},
                     {"Date1", "PayMoreterm_2_TimeW"},
                     {"date5", "Installment_Plan_2_timeW"}};
        for (const auto& d : dates) {
            qobject_cast<TbsSkinDateEdit*>(control(f, d.picker))->SetDate(QDate(2010, 8, 7));
            EXPECT_EQ("2010-08-07", text(f, d.copy)) << d.picker;
        }
        return 2;
    });
}

// Choosing price mode 1 normally enables its average price. An entry of "1" under the field's name
// in the restriction section must win over that, without affecting the total beside it.
TEST_F(DnArticles, AnInputRestrictedByTheOptionsStaysDisabledWhateverItsModeSwitch) {
    TIniFile options(host.path("sys\\options.ini"));
    // Written before draft() so that the setting is in place when the form opens.
    ASSERT_TRUE(options.WriteString("合同限制输入字段", "Four_Mode1_AvgPriceW", "1"));
    draft([&](Tfrmmemorandum_DN& f) {
        choose(f, "Four_CalcModeW", "1");
        EXPECT_FALSE(enabled(f, "Four_Mode1_AvgPriceW"));
        EXPECT_TRUE(enabled(f, "Four_Mode1_TotalpriceW"));
        return 2;
    });
}

// Page 16 is left out for a sample, both by the next and previous buttons and in the jump list.
TEST_F(DnArticles, ASampleSkipsTheFloorPlanPage) {
    openStored(true, keys.sampleSn, true, [&](Tfrmmemorandum_DN& f) {
        const auto page = [&] { return f.ui().pcContract->currentIndex(); };
        f.ui().cbGoto->setCurrentIndex(15);
        EXPECT_EQ(15, page());
        f.ui().btnNext->click();
        EXPECT_EQ(17, page());
        f.ui().btnPrev->click();
        EXPECT_EQ(15, page());
        // The jump list has no entry for page 16, so from index 16 on it runs one behind the
        // pages: 16 leads to page 17 and 21 to page 22.
        f.ui().cbGoto->setCurrentIndex(16);
        EXPECT_EQ(17, page());
        f.ui().cbGoto->setCurrentIndex(21);
        EXPECT_EQ(22, page());
        f.ui().btnPrev->click();
        EXPECT_EQ(21, page());
        return 2;
    });
}

// Enters a contract with two instalments, saves it and checks that typed, computed and copied
// values all return, along with the enabled state that follows from the stored modes.
TEST_F(DnArticles, APricedContractWithInstalmentsReadsBackAsSaved) {
    QString key;
    draft([&](Tfrmmemorandum_DN& f) {
        EXPECT_EQ(kByUnitPrice, f.PriceMode); // the shipped setting
        type(f, "buyW", "买受人甲");
        choose(f, "Four_CalcModeW", "1");
        setItem(f, "Four_Mode1_MoneyTypeAvgW", 0);
        type(f, "Thrid_Door_innerareaW", "89.37");
        type(f, "Four_Mode1_AvgPriceW", "5000.5");
        EXPECT_EQ("肆拾肆万陆仟捌佰玖拾伍元整", text(f, "Edit36"));
        choose(f, "Sixth_PayModeW", "2");
        type(f, "PayMoreterm_1_percentW", "30");
        // The refused 6 leaves the field empty, so the 5 typed next is the value that gets saved.
        type(f, "PayMoreterm_1_TimeW", "6");
        EXPECT_EQ("不能超过5日！", host.user().lastMessage().text);
        type(f, "PayMoreterm_1_TimeW", "5");
        type(f, "PayMoreterm_2_percentW", "70");
        qobject_cast<TbsSkinDateEdit*>(control(f, "Date1"))->SetDate(QDate(2027, 3, 1));
        f.ui().btnSave->click();
        EXPECT_EQ("恭喜您,预销售合同资料已成功保存！", host.user().lastMessage().text);
        // Taken while the form still exists. The variable lives outside the lambda so that the
        // second half of the test can use it.
        key = f.StoredKey();
        return 2;
    });
    // Stops here if the save gave no key, since there would be no record to open below.
    ASSERT_FALSE(key.isEmpty());
    openStored(false, key, false, [&](Tfrmmemorandum_DN& f) {
        EXPECT_EQ("1", text(f, "Four_CalcModeW"));
        EXPECT_EQ("5000.5", text(f, "Four_Mode1_AvgPriceW"));
        EXPECT_EQ("446895", text(f, "Four_Mode1_TotalpriceW"));
        EXPECT_EQ("肆拾肆万陆仟捌佰玖拾伍元整", text(f, "Edit36"));
        EXPECT_TRUE(enabled(f, "Four_Mode1_AvgPriceW"));
        EXPECT_FALSE(enabled(f, "Four_Mode2_AvgPriceW"));
        EXPECT_EQ("2", text(f, "Sixth_PayModeW"));
        EXPECT_EQ("5", text(f, "PayMoreterm_1_TimeW"));
        EXPECT_EQ("30", text(f, "PayMoreterm_1_percentW"));
        // 30% of 446895 is 134068.5 and 70% is 312826.5; together they make up the total again.
        EXPECT_EQ("134068.5", text(f, "PayMoreterm_1_MoneyW"));
        EXPECT_EQ("312826.5", text(f, "PayMoreterm_2_MoneyW"));
        EXPECT_EQ("2027-03-01", text(f, "PayMoreterm_2_TimeW"));
        EXPECT_TRUE(enabled(f, "PayMoreterm_1_MoneyW"));
        EXPECT_FALSE(enabled(f, "PayOnceMoneyW"));
        return 2;
    });
}

} // namespace

namespace {

// Covers the single payment with a total from price mode 3, a picture for annex two, and a save
// that is refused once before it succeeds.
TEST_F(DnArticles, AOneOffContractWithAnnexTwoPictureReadsBackAsSaved) {
    const QString annex2 = host.path("annex2.jpg");
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(annex2, "JPG"));
    QString key;
    draft([&](Tfrmmemorandum_DN& f) {
        type(f, "buyW", "买受人甲");
        choose(f, "Four_CalcModeW", "3");
        setItem(f, "Four_Mode3_MoneyTypeW", 1);
        type(f, "Four_Mode3_TotalpriceW", "300000");
        // Chosen after the total is entered, because this choice copies the total, its currency
        // and its words into the payment group.
        choose(f, "Sixth_PayModeW", "1");
        EXPECT_EQ("叁拾万元整", text(f, "bsSkinEdit14"));
        qobject_cast<TbsSkinDateEdit*>(control(f, "date0"))->SetDate(QDate(2026, 1, 5));
        EXPECT_EQ("2026-01-05", text(f, "PayOnceterm_TimeW"));

        // Remembered to show that loading the second annex leaves the floor plan viewer on its own
        // file.
        const QString floorPlan = f.ui().VqXViewer1->FileName();
        // The answer to the file dialog must be queued before the click that opens it.
        host.user().expectFile(annex2);
        f.ui().btnLoadPic2->click();
        EXPECT_TRUE(f.Pic2Loaded);
        EXPECT_FALSE(f.ui().imgFT2->pixmap().isNull());
        EXPECT_EQ(annex2, f.ui().edFTFileName2->text());
        EXPECT_EQ(floorPlan, f.ui().VqXViewer1->FileName());

        // A day count that is not a number passes the limit but not the save.
        type(f, "PreSell_Seller_RemoveTimeW", "十");
        EXPECT_TRUE(host.user().messages().empty());
        f.ui().btnSave->click();
        EXPECT_EQ("数据检查提示", host.user().lastMessage().title);
        EXPECT_TRUE(host.user().lastMessage().text.endsWith("必须是数字！"))
            << host.user().lastMessage().text.toStdString();
        // A refused save stores nothing, so the form still has no key.
        EXPECT_TRUE(f.StoredKey().isEmpty());
        type(f, "PreSell_Seller_RemoveTimeW", "10");
        f.ui().btnSave->click();
        EXPECT_EQ("恭喜您,预销售合同资料已成功保存！", host.user().lastMessage().text);
        key = f.StoredKey();
        return 2;
    });
    ASSERT_FALSE(key.isEmpty());
    // Looks in the table directly to prove that the picture was stored, apart from how the form
    // displays it.
    EXPECT_EQ(1, host.count("select * from plrm.cqjy_ysht_ext where annex2 is not null and id=" + key));
    openStored(false, key, false, [&](Tfrmmemorandum_DN& f) {
        EXPECT_EQ("3", text(f, "Four_CalcModeW"));
        EXPECT_EQ("300000", text(f, "Four_Mode3_TotalpriceW"));
        EXPECT_EQ("叁拾万元整", text(f, "bsSkinEdit1"));
        EXPECT_EQ("1", text(f, "Sixth_PayModeW"));
        EXPECT_EQ("300000", text(f, "PayOnceMoneyW"));
        EXPECT_EQ("叁拾万元整", text(f, "bsSkinEdit14"));
        // This index was never set directly: it came from Four_Mode3_MoneyTypeW when the payment
        // mode was chosen, and must be stored like typed input.
        EXPECT_EQ(1, item(f, "VqSkinCombobox1"));
        EXPECT_EQ("2026-01-05", text(f, "PayOnceterm_TimeW"));
        EXPECT_EQ("2026-01-05", text(f, "date0"));
        EXPECT_EQ("10", text(f, "PreSell_Seller_RemoveTimeW"));
        EXPECT_FALSE(f.ui().imgFT2->pixmap().isNull());
        return 2;
    });
}

} // namespace
