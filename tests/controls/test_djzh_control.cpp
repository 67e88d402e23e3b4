/*
 * Checks how a form gets its registration number: reserved from a number rule when the auto-number
 * box is ticked, otherwise typed by hand. Each test connects plain Qt widgets to the control with
 * InitDJZH and then calls CheckDJZHData, which reserves or validates and returns whether the form
 * may go on. The outcome is read from the widgets, from the control and from the reservation table
 * of the host's database.
 */
#include "TestHost.h"
#include "config/TpcPublicflag.h"
#include "controls/TvqDJZHControl.h"
#include "data/TdmBasicService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// The control works on the three widgets through pointers. It is declared last so that it is
// destroyed first, while they still exist.
struct Form {
    QComboBox word;
    QLineEdit number;
    QCheckBox autoNumber;
    TvqDJZHControl control;
};

} // namespace

TEST(RegistrationNumber, AutoNumberModeReservesTheNextNumberOfItsRule) {
    TestHost host;
    // The value mixes a full-width comma and a semicolon, and both separate words, which gives the
    // three entries expected in the combo.
    host.exec("insert into PLRM.UM_APPVARIABLE (VARNAME, VARVALUE) values ('预售许可证登记字', '预，现;临')");
    TpcPublicflag flags(&host.service());
    Form f;
    f.autoNumber.setChecked(true);
    f.control.InitDJZH("预售许可证登记字", &f.word, &f.number, &f.autoNumber, &flags, &host.service(), true);
    // The rule name comes from the variable name: the prefix 系统保留 is added and the final 字 becomes
    // 号.
    EXPECT_EQ(f.control.RuleName(), "系统保留预售许可证登记号");
    ASSERT_EQ(f.word.count(), 3); // the words of the application variable
    EXPECT_EQ(f.word.currentText(), "预");
    EXPECT_TRUE(f.number.isReadOnly());

    ASSERT_TRUE(f.control.CheckDJZHData());
    EXPECT_EQ(f.control.ReservedNo(), "000001");
    EXPECT_EQ(f.number.text(), "000001");
    // The reservation is in the table as soon as the check returns, before any application is
    // saved.
    EXPECT_EQ(
        host.value("select STATE from PLRM.UM_RESERVEDNUMBER where RULENAME = '系统保留预售许可证登记号' "
                   "and RESERVEDNO = '000001'"),
        "1");
    // A failed commit gives it back with the control's rule and number; the next check takes it again.
    ASSERT_TRUE(host.service().UserManagerService()->ReleaseReservedNumber(f.control.RuleName(),
                                                                           f.control.ReservedNo()));
    ASSERT_TRUE(f.control.CheckDJZHData());
    EXPECT_EQ(f.control.ReservedNo(), "000001");

    // The initial registration's rule.
    Form g;
    g.autoNumber.setChecked(true);
    g.control.InitDJZH("商品房初始登记登记字", &g.word, &g.number, &g.autoNumber, &flags, &host.service(),
                       false);
    EXPECT_EQ(g.control.RuleName(), "系统保留商品房初始登记登记号");
    ASSERT_TRUE(g.control.CheckDJZHData());
    // Each rule counts for itself, so this one also starts at 000001 while the other rule's 000001
    // is still reserved.
    EXPECT_EQ(g.control.ReservedNo(), "000001");
    EXPECT_EQ(g.word.count(), 0);
}

TEST(RegistrationNumber, RefusesWhenNoNumberCanBeReserved) {
    TestHost host;
    TpcPublicflag flags(&host.service());
    Form f;
    f.autoNumber.setChecked(true);
    f.control.InitDJZH("没有规则的登记字", &f.word, &f.number, &f.autoNumber, &flags, &host.service(), true);
    EXPECT_FALSE(f.control.CheckDJZHData());
    EXPECT_TRUE(f.control.ReservedNo().isEmpty());
    EXPECT_TRUE(f.number.text().isEmpty());

    // 1000000 is one past 999999, the last number that fits the six digits seen in 000001.
    host.exec(
        "update PLRM.UM_NUMBERRULE set NEXTNUMBER = 1000000 where RULENAME = '系统保留预售许可证登记号'");
    Form g;
    g.autoNumber.setChecked(true);
    g.control.InitDJZH("预售许可证登记字", &g.word, &g.number, &g.autoNumber, &flags, &host.service(), true);
    EXPECT_FALSE(g.control.CheckDJZHData()); // the rule is exhausted
    EXPECT_TRUE(g.control.ReservedNo().isEmpty());
    EXPECT_EQ(host.count("PLRM.UM_RESERVEDNUMBER"), 0);
}

TEST(RegistrationNumber, AnExistingApplicationKeepsItsNumber) {
    TestHost host;
    TpcPublicflag flags(&host.service());
    Form f;
    f.autoNumber.setChecked(true);
    f.word.addItem("预");
    f.number.setText("2019008");
    // Set before InitDJZH, because that call is expected to untick and disable the box for an
    // existing application.
    f.control.IsModify = true;
    f.control.InitDJZH("预售许可证登记字", &f.word, &f.number, &f.autoNumber, &flags, &host.service(), true);
    EXPECT_FALSE(f.autoNumber.isChecked());
    EXPECT_FALSE(f.autoNumber.isEnabled());
    EXPECT_TRUE(f.control.CheckDJZHData());
    EXPECT_EQ(f.number.text(), "2019008");
    EXPECT_EQ(host.count("PLRM.UM_RESERVEDNUMBER"), 0);
}

TEST(RegistrationNumber, ANumberTypedByHandIsCheckedWhenRequired) {
    TestHost host;
    TpcPublicflag flags(&host.service());
    Form f;
    f.word.addItems({"预", "现"});
    f.control.InitDJZH("预售许可证登记字", &f.word, &f.number, &f.autoNumber, &flags, &host.service(), true);
    EXPECT_FALSE(f.number.isReadOnly());
    // Spaces alone count as no number. The last InitDJZH argument, true here, makes that an error.
    f.number.setText("   ");
    EXPECT_FALSE(f.control.CheckDJZHData());
    EXPECT_EQ(host.user().lastMessage().text, "请填写预售许可证登记号！");
    f.number.setText("2026015");
    EXPECT_TRUE(f.control.CheckDJZHData());
    EXPECT_TRUE(f.control.ReservedNo().isEmpty());
    // Ticking the box switches to auto-number mode.
    f.autoNumber.setChecked(true);
    EXPECT_TRUE(f.number.isReadOnly());

    Form g; // not required: an empty number passes
    g.control.InitDJZH("商品房初始登记登记字", &g.word, &g.number, &g.autoNumber, &flags, &host.service(),
                       false);
    EXPECT_TRUE(g.control.CheckDJZHData());
    EXPECT_EQ(host.count("PLRM.UM_RESERVEDNUMBER"), 0);
}
