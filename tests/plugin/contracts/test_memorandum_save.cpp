/*
 * Drives the contract form through the ContractsEntries calls with a scripted user, then checks
 * both what the form says and what the database holds. The fixture builds a host with demo data;
 * its two helpers queue a driver for the form and then call the entry, so the driver runs while
 * the form is open and the entry hands back the form's result. Drivers copy SavedKey() into a
 * variable, and the SQL checks find the stored rows by that key. Faults are switched on at the
 * host's engine and off again inside the driver, before the next good save.
 */
#include "CommitFaults.h"
#include "ContractFormTesting.h"
#include "TestHost.h"
#include "config/TIniFile.h"
#include "contracts/ContractSettings.h"
#include "contracts/ContractsEntries.h"
#include "contracts/Form_Memorandum.h"
#include "controls/TbsSkinCheckComboBox.h"
#include "data/DbEngine.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "dialogs/upcContractList.h"
#include "forms/RecordBinding.h"

#include <QDate>
#include <QFile>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>

namespace {

using ContractFormTesting::enabled;
using ContractFormTesting::setText;
using ContractFormTesting::text;

using Check = std::function<void(Tfrmmemorandum&)>;

const QString kSaleTitle = "预销售合同拟定";
const QString kSampleTitle = "样本合同资料拟定";

// Clicks Next until the last page shows.
void walkToLastPage(Tfrmmemorandum& f) {
    // The loop stops on arrival, because one more click on the last page would finish the contract
    // instead of turning a page. The bound of 12 ends the loop when the form refuses to leave a
    // page; the twelve pages, 0 to 11, need at most eleven moves.
    for (int i = 0; i < 12 && f.ui().pcContract->currentIndex() < f.ui().pcContract->count() - 1; ++i)
        f.ui().btnNext->click();
}

// GoogleTest builds a new fixture object for each test, so a row stored by one test is not seen
// through another test's host. Within one test the host is shared by all forms opened, which is
// why row counts are taken by key or compared with a count read earlier.
class Saves : public ::testing::Test {
protected:
    // The order matters: the demo keys are read after the applications were added, and
    // addContracts needs those keys. A failed ASSERT here makes GoogleTest skip the test body, so
    // no test runs on half-built data.
    void SetUp() override {
        host.loginDeveloper();
        host.addDemoApplications();
        keys = host.demo();
        QString error;
        ASSERT_TRUE(DemoData::addContracts(host.service(), keys, &error)) << error.toStdString();
        ContractFormTesting::writePlaceholderPicture(host);
    }

    QString unit(int i) const { return QString::number(keys.issuedUnitSn.at(i)); }

    // A new sale contract of the unit reserved by the demo's deposit contract; the driver's
    // result closes the form unless it closed itself.
    int draftReserved(const std::function<int(Tfrmmemorandum&)>& drive) {
        // The driver must be queued before DraftContract is called, since that call shows the form
        // and returns after it has closed. EXPECT is used rather than ASSERT because ASSERT needs
        // a function returning void; the same holds for the drivers, which return int.
        TClientDataSet row;
        EXPECT_TRUE(host.service().GetQueryBySQL(
            row, "select * from plrm.RW4_CQJY_ALLSPFFHDATA where cqjy_fwfhsn=" + unit(2)));
        host.user().expectForm("frmmemorandum",
                               [&](QDialog& d) { return drive(static_cast<Tfrmmemorandum&>(d)); });
        return ContractsEntries::DraftContract(host.context(), row, &contracts);
    }

    // Samples and contracts differ in the list query and in the key column, so the flag picks
    // both. Locate puts the row set on the wanted record, and OpenStored is given that row set
    // rather than a key, so a failed Locate would open a different record. The driver is held by
    // reference, which works because the form runs before this function returns.
    int openStored(bool sample, const QString& key, bool viewOnly,
                   const std::function<int(Tfrmmemorandum&)>& drive) {
        TpcContractList reg;
        host.bind(reg);
        TClientDataSet rows;
        EXPECT_TRUE(host.service().GetQueryBySQL(rows, sample ? reg.SampleQuery() : reg.ContractQuery()));
        EXPECT_TRUE(rows.Locate(sample ? "CQJY_YSHT_TEMPSN" : "CONTRACTSN", key)) << key.toStdString();
        host.user().expectForm("frmmemorandum",
                               [&](QDialog& d) { return drive(static_cast<Tfrmmemorandum&>(d)); });
        return ContractsEntries::OpenStored(host.context(), rows, sample, viewOnly);
    }

    int contractRows(const QString& key) {
        return host.count("select * from plrm.cqjy_ysht where contractsn=" + key);
    }

    TestHost host;
    DemoKeys keys;
    TClientDataSet contracts;
};

// Follows one record through insert, update and finish. The three clicks that store must leave one
// contract row, one request row and one unit link, but three log lines. The deposit contract of
// the unit changes from 1 to 2 at the finish and not at the plain save.
TEST_F(Saves, ANewSaleContractSavedTwiceThenFinished) {
    const QString book =
        host.value("select bookcontractsn from plrm.cqjy_ysht_book_fwfhb where cqjy_fwfhsn=" + unit(2));
    // Read before the form opens: the unit's flag decides the expected contract type below, "1"
    // giving 销售 and another value 预售.
    const QString measured =
        host.value("select qq_flag_fwfhb from plrm.cqjy_fwfhb where cqjy_fwfhsn=" + unit(2));
    QString key;
    const int result = draftReserved([&](Tfrmmemorandum& f) {
        // The apostrophe has to survive into the SQL text and the log line; an unescaped one would
        // break the statement.
        setText(f, "Third_Door_NoW", "3'01");
        f.ui().btnSave->click();
        EXPECT_TRUE(f.ui().btnSave->isEnabled());
        EXPECT_EQ(kSaleTitle, host.user().lastMessage().title);
        EXPECT_EQ("恭喜您,预销售合同资料已成功保存！", host.user().lastMessage().text);
        // A new record gets a negative key, hence the test for a leading minus. From here on
        // IsExisting is true, which makes the second click an update of the same row.
        key = f.SavedKey();
        EXPECT_TRUE(key.startsWith('-'));
        EXPECT_TRUE(f.IsExisting);
        EXPECT_EQ(key, contracts.FindField("contractsn").AsString()); // the host's list stands on it
        EXPECT_EQ("1", host.value("select valid_flag from plrm.cqjy_ysht_book where bookcontractsn=" + book));
        f.ui().btnSave->click();
        walkToLastPage(f);
        // On the last page the Next button carries the save caption, and clicking it commits the
        // contract and closes the form.
        EXPECT_EQ("保存(&M)", f.ui().btnNext->text());
        f.ui().btnNext->click();
        EXPECT_EQ("恭喜您,预销售合同资料已成功提交！", host.user().lastMessage().text);
        return 0;
    });
    // The driver returned 0, so a result of 1 can come only from the form having closed itself
    // after the commit.
    EXPECT_EQ(1, result);
    EXPECT_EQ(1, contractRows(key));
    EXPECT_EQ("-1", host.value("select valid_flag from plrm.cqjy_ysht where contractsn=" + key));
    EXPECT_EQ(measured == "1" ? "销售" : "预售",
              host.value("select contract_type from plrm.cqjy_ysht where contractsn=" + key));
    EXPECT_EQ(1, host.count("select * from plrm.cqjy_ysht_request where cqjy_yshtsn=" + key));
    EXPECT_EQ(1, host.count("select * from plrm.cqjy_ysht_fwfhb where contractsn=" + key +
                            " and cqjy_fwfhsn=" + unit(2)));
    const QStringList logs =
        host.column("select logs from plrm.um_log where entitysn='" + key + "' order by id");
    ASSERT_EQ(3, logs.size());
    EXPECT_TRUE(logs[0].startsWith("成功拟定了房屋坐落为\"")) << logs[0].toStdString();
    EXPECT_TRUE(logs[0].contains("3'01\"的预销售合同。")) << logs[0].toStdString();
    EXPECT_TRUE(logs[1].startsWith("成功修改了房屋坐落为\""));
    EXPECT_EQ("2", host.value("select valid_flag from plrm.cqjy_ysht_book where bookcontractsn=" + book));
}

// The log count is taken before and after because a save would add a log line. The driver returns
// 0, so the result 2 shows that the form closed through its own button, which reads as exit here
// instead of save.
TEST_F(Saves, ViewOnlyLastPageClosesWithTwoAndWritesNothing) {
    const int logs = host.count("plrm.um_log");
    const int result = openStored(false, keys.contractSn.at(0), true, [&](Tfrmmemorandum& f) {
        f.ui().cbGoto->setCurrentIndex(f.ui().cbGoto->count() - 1);
        EXPECT_EQ("退出(&Q)", f.ui().btnNext->text());
        EXPECT_FALSE(f.ui().btnClose->isVisible());
        f.ui().btnNext->click();
        return 0;
    });
    EXPECT_EQ(2, result);
    EXPECT_EQ(logs, host.count("plrm.um_log"));
}

// The first helper call tries the save with a failure at each step, and the callback checks the
// state left by a failed try: one warning, the record still new and the button usable again.
// IsExisting must stay false there, or the next save would try to update a row that was rolled
// back.
TEST_F(Saves, AFailureAtEveryStepOfASaveStoresNothingAndTheNextSaveInsertsOnce) {
    draftReserved([&](Tfrmmemorandum& f) {
        failEveryStepOfCommit(
            host, [&] { f.btnSaveClick(); },
            [&](const ScriptedUser& user) {
                // The callback returns void, so ASSERT is allowed; it leaves the callback before
                // back() is called on an empty list.
                ASSERT_EQ(1u, user.messages().size());
                EXPECT_EQ(kSaleTitle, user.messages().back().title);
                EXPECT_EQ("对不起,预销售合同资料保存失败！请稍后再试。", user.messages().back().text);
                EXPECT_EQ("warning", user.messages().back().kind);
                EXPECT_FALSE(f.IsExisting);
                EXPECT_TRUE(f.ui().btnSave->isEnabled());
            });
        // After the failed tries one save went through, so there is a key. One row proves that the
        // failed tries left none behind, and the repeated save below must update that row instead
        // of adding a second.
        const QString key = f.SavedKey();
        EXPECT_EQ(1, contractRows(key));
        f.btnSaveClick();
        EXPECT_EQ(1, contractRows(key));
        EXPECT_EQ(1, host.count("select * from plrm.cqjy_ysht_fwfhb where cqjy_fwfhsn=" + unit(2)));
        // The final save consumes the deposit contract in its transaction, or nothing at all.
        failEveryStepOfCommit(
            host, [&] { f.CommitContract(); },
            [&](const ScriptedUser& user) {
                EXPECT_EQ("对不起,预销售合同资料提交失败！请稍后再试。", user.lastMessage().text);
                EXPECT_EQ(0, f.result());
            });
        EXPECT_EQ(1, contractRows(key));
        return 0;
    });
}

// A busy server has its own message, different from the one for a failed save. Nothing was stored,
// so IsExisting has to stay false and the log count must not move.
TEST_F(Saves, ABusyServerWritesNothingAndKeepsTheRecordNew) {
    const int logs = host.count("plrm.um_log");
    draftReserved([&](Tfrmmemorandum& f) {
        host.service().engine().faults().busy = true;
        f.btnSaveClick();
        // Cleared right after the click, so that the checks below and the closing of the form run
        // against a working server.
        host.service().engine().faults().busy = false;
        EXPECT_EQ("对不起,服务器忙！请稍后再试。", host.user().lastMessage().text);
        EXPECT_EQ(kSaleTitle, host.user().lastMessage().title);
        EXPECT_FALSE(f.IsExisting);
        EXPECT_TRUE(f.ui().btnSave->isEnabled());
        return 2;
    });
    EXPECT_EQ(logs, host.count("plrm.um_log"));
}

// The rows are committed before the files are uploaded, so a failed upload is reported separately
// and the rows stay. IsExisting is then true, and the repeated save updates: one contract row, one
// request row, two log lines.
TEST_F(Saves, AFailedUploadKeepsTheRowsAndTheNextSaveUpdates) {
    struct Case {
        const char* story;
        std::function<void(Tfrmmemorandum&)> breakIt;
        std::function<void(Tfrmmemorandum&)> mendIt;
    };
    // The first case fails in the engine, the second on the local side: PicLoaded claims that a
    // picture is there while its work file has been deleted. Its repair writes a small JPEG back
    // to the same path, so the next save finds something to read.
    const std::vector<Case> cases = {
        {"the upload switch", [&](Tfrmmemorandum&) { host.service().engine().faults().failUpload = true; },
         [&](Tfrmmemorandum&) { host.service().engine().faults().failUpload = false; }},
        {"an unreadable floor-plan work file",
         [](Tfrmmemorandum& f) {
             f.PicLoaded = true;
             QFile::remove(f.FTFileName);
         },
         [](Tfrmmemorandum& f) {
             QImage picture(4, 4, QImage::Format_RGB32);
             picture.fill(Qt::white);
             picture.save(f.FTFileName, "JPG");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        // Both cases draft for the same unit on the same host. The counts still hold for the
        // second case because they are taken by the key of the form just saved.
        draftReserved([&](Tfrmmemorandum& f) {
            // Fills the annex so that there is a text to upload, with an apostrophe and a line
            // break in it.
            setText(f, "Annex4_CustomW", "补充条款：甲方'乙方\n第二行");
            c.breakIt(f);
            f.btnSaveClick();
            EXPECT_EQ("预销售合同资料已保存,但平面图或附件四未能上传！请再次保存。",
                      host.user().lastMessage().text);
            const QString key = f.SavedKey();
            EXPECT_EQ(1, contractRows(key));
            EXPECT_TRUE(f.IsExisting);
            c.mendIt(f);
            f.btnSaveClick();
            EXPECT_EQ("恭喜您,预销售合同资料已成功保存！", host.user().lastMessage().text);
            EXPECT_EQ(1, contractRows(key));
            EXPECT_EQ(1, host.count("select * from plrm.cqjy_ysht_request where cqjy_yshtsn=" + key));
            EXPECT_EQ(2, host.count("select * from plrm.um_log where entitysn='" + key + "'"));
            return 2;
        });
    }
}

// The form is closed and opened again between writing and reading, so the text compared comes from
// storage and not from the edit control. The memo has an apostrophe, an indented second line and a
// trailing space; trimming or normalising on the way would show as a difference. A memo of blanks
// alone must be stored as null.
TEST_F(Saves, Annex4BlankGivesNullAndAFilledMemoReadsBackExactly) {
    const QString key = keys.contractSn.at(0);
    const QString memo = "第一条'补充\n  第二行 ";
    openStored(false, key, false, [&](Tfrmmemorandum& f) {
        setText(f, "Annex4_CustomW", memo);
        f.btnSaveClick();
        return 2;
    });
    openStored(false, key, false, [&](Tfrmmemorandum& f) {
        EXPECT_EQ(memo, text(f, "Annex4_CustomW"));
        setText(f, "Annex4_CustomW", "   ");
        f.btnSaveClick();
        return 2;
    });
    EXPECT_EQ(1, host.count("select * from plrm.cqjy_ysht where annex4 is null and contractsn=" + key));
}

// Takes samples through three states: a new one is inserted, an undecided one is updated in place,
// and an approved one is left as a record while its changes go to a new row. The row count is read
// after the first step and is the base for the other two.
TEST_F(Saves, SamplesNewUpdatedAndAnApprovedOneReopened) {
    // A new sample of the second building.
    TClientDataSet building;
    ASSERT_TRUE(
        host.service().GetQueryBySQL(building, "select * from plrm.cqjy_spf where cqjy_spfsn=" +
                                                   QString::number(keys.registrationReadyBuildingSn)));
    TClientDataSet samples;
    QString fresh;
    host.user().expectForm("frmmemorandum", [&](QDialog& d) {
        auto& f = static_cast<Tfrmmemorandum&>(d);
        // Saved with the button and then finished through the last page. Both go to the same key,
        // so the request table must hold one row for it. For a sample the plain save already
        // reports 成功提交, unlike a sale contract.
        f.btnSaveClick();
        EXPECT_EQ(kSampleTitle, host.user().lastMessage().title);
        EXPECT_EQ("恭喜您,样本合同资料已成功提交！", host.user().lastMessage().text);
        fresh = f.SavedKey();
        walkToLastPage(f);
        f.ui().btnNext->click();
        return 0;
    });
    EXPECT_EQ(1, ContractsEntries::DraftSample(host.context(), building, &samples));
    EXPECT_EQ(1, host.count("select * from plrm.cqjy_ysht_temp_request where cqjy_ysht_tempsn=" + fresh));
    EXPECT_EQ(QDate::currentDate().toString("yyyy-MM-dd"),
              host.value("select to_char(request_date,'yyyy-mm-dd') from plrm.cqjy_ysht_temp_request where "
                         "cqjy_ysht_tempsn=" +
                         fresh));
    EXPECT_EQ(
        QString::number(keys.registrationReadyBuildingSn),
        host.value("select cqjy_spfsn from plrm.cqjy_ysht_temp_request where cqjy_ysht_tempsn=" + fresh));

    // That sample, stored and undecided, is updated.
    const int before = host.count("plrm.cqjy_ysht_temp_request");
    openStored(true, fresh, false, [&](Tfrmmemorandum& f) {
        setText(f, "First_Soil_NoW", "示国用(2025)第001号");
        f.btnSaveClick();
        return 2;
    });
    // The count is unchanged although a save took place, so the stored row was updated; the new
    // soil number is then looked up under the old key.
    EXPECT_EQ(before, host.count("plrm.cqjy_ysht_temp_request"));
    EXPECT_EQ(
        "示国用(2025)第001号",
        host.value("select first_soil_no from plrm.cqjy_ysht_temp_request where cqjy_ysht_tempsn=" + fresh));

    // The approved sample, reopened, saved and finished: one new version, linked once.
    const QString approved = keys.sampleSn;
    // Writes the approval straight into the table, since this test needs an approved row and not
    // the approval procedure.
    host.exec(
        "update plrm.cqjy_ysht_temp_request set checkmode='1', check_idea='同意', check_person='审核员', "
        "check_date=sysdate where cqjy_ysht_tempsn=" +
        approved);
    QString version;
    // The form saves twice, by button and by finishing, yet only one version may arise. The first
    // save creates it and the second has to update it, which the count of before + 1 checks.
    EXPECT_EQ(1, openStored(true, approved, false, [&](Tfrmmemorandum& f) {
                  f.btnSaveClick();
                  version = f.SavedKey();
                  walkToLastPage(f);
                  f.ui().btnNext->click();
                  return 0;
              }));
    EXPECT_EQ(before + 1, host.count("plrm.cqjy_ysht_temp_request"));
    // The approved row points to its successor through contractsn; that is how the two rows are
    // linked.
    EXPECT_EQ(
        version,
        host.value("select contractsn from plrm.cqjy_ysht_temp_request where cqjy_ysht_tempsn=" + approved));
    EXPECT_EQ(host.value("select cqjy_spfsn||'/'||request_type from plrm.cqjy_ysht_temp_request where "
                         "cqjy_ysht_tempsn=" +
                         approved),
              host.value("select cqjy_spfsn||'/'||request_type from plrm.cqjy_ysht_temp_request where "
                         "cqjy_ysht_tempsn=" +
                         version));
    // The decision must not be carried over to the version. Oracle treats null as empty text in a
    // concatenation, so four empty approval columns leave just "-1/".
    EXPECT_EQ("-1/",
              host.value("select valid_flag||'/'||checkmode||check_idea||check_person||check_date from "
                         "plrm.cqjy_ysht_temp_request where cqjy_ysht_tempsn=" +
                         version));
}

// Exact halves go to the even neighbour: 1/8 = 0.125 gives 0.12 and 3/8 = 0.375 gives 0.38 for the
// average, while 2.5 gives 2 and 3.5 gives 4 for the total. Blank input and a zero area give 0
// silently; letters give 0 with a message.
TEST_F(Saves, PricesByTable) {
    draftReserved([&](Tfrmmemorandum& f) {
        struct Case {
            bool average;
            QString a, b;
            double expected;
            bool complaint;
        };
        const std::vector<Case> cases = {
            {true, "1", "8", 0.12, false}, {true, "3", "8", 0.38, false}, {false, "2.5", "1", 2, false},
            {false, "3.5", "1", 4, false}, {true, "", "8", 0, false},     {false, "2", " ", 0, false},
            {true, "5", "0", 0, false},    {true, "abc", "8", 0, true},   {false, "1", "abc", 0, true},
        };
        for (const Case& c : cases) {
            // Messages pile up in the scripted user, so without this an earlier complaint would be
            // taken for one of the current case.
            host.user().clearMessages();
            const double got = c.average ? f.CalcAvgPrice(c.a, c.b) : f.CalcTotalPrice(c.a, c.b);
            EXPECT_DOUBLE_EQ(c.expected, got) << c.a.toStdString() << " / " << c.b.toStdString();
            EXPECT_EQ(c.complaint, host.user().sawText("非法字符"));
            if (c.complaint) {
                EXPECT_EQ("计价提示", host.user().lastMessage().title);
            }
        }
        return 2;
    });
}

// The configured mode sets the direction: empty computes the total from the unit price, 根据总价算单价
// computes the unit price from the total. With areas of 100 and 80, a price of 1000 gives 100000
// or 80000 depending on the area type, and a total of 100001 gives 100001 / 100 = 1000.01.
TEST_F(Saves, PriceEditsRecomputeByPriceMode) {
    struct Case {
        const char* story;
        QString priceMode;
        int areaType;
        const char* typed;
        QString value;
        const char* computed;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"mode 1 by unit price over the building area", "", 1, "Four_Mode1_AvgPriceW", "1000",
         "Four_Mode1_TotalpriceW", "100000"},
        {"mode 1 by unit price over the inner area", "", 0, "Four_Mode1_AvgPriceW", "1000",
         "Four_Mode1_TotalpriceW", "80000"},
        {"mode 1 by total", "根据总价算单价", 1, "Four_Mode1_TotalpriceW", "100001", "Four_Mode1_AvgPriceW",
         "1000.01"},
        {"mode 2 by total", "根据总价算单价", 1, "Four_Mode2_TotalpriceW", "250000", "Four_Mode2_AvgPriceW",
         "2500.00"},
        {"mode 2 by unit price", "", 1, "Four_Mode2_AvgPriceW", "12.5", "Four_Mode2_TotalpriceW", "1250"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        TIniFile options(host.path("sys\\options.ini"));
        // Written before the form is opened, because the form has to pick the mode up by itself;
        // the first check in the driver confirms that it did.
        options.WriteString(ContractSettings::Section(), "PriceMode", c.priceMode);
        draftReserved([&](Tfrmmemorandum& f) {
            EXPECT_EQ(c.priceMode, f.PriceMode);
            // The areas and the area type are set before the price, as typing the price is what
            // triggers the calculation checked below.
            setText(f, "Thrid_Door_buildareaW", "100");
            setText(f, "Thrid_Door_innerareaW", "80");
            if (f.ui().Four_Mode1_AreaTypeW->count() < 2)
                f.ui().Four_Mode1_AreaTypeW->addItems({"套内面积", "建筑面积"});
            f.ui().Four_Mode1_AreaTypeW->setCurrentIndex(c.areaType);
            setText(f, c.typed, c.value);
            EXPECT_EQ(c.expected, text(f, c.computed));
            return 2;
        });
    }
}

// One form goes through all the cases, so the choices add up instead of starting afresh. The 30
// typed at the start sits in an input that the second case disables, and the last check shows that
// disabling does not clear it.
TEST_F(Saves, TogglesEnableTheirInputsAndKeepValues) {
    draftReserved([&](Tfrmmemorandum& f) {
        setText(f, "Seventh_Mode1_OutDayW", "30");
        struct Case {
            const char* chooser;
            QString choice;
            std::vector<const char*> on;
            std::vector<const char*> off;
        };
        const std::vector<Case> cases = {
            {"Sixth_PayModeW", "2", {"Sixth_PayDetail2W"}, {"Sixth_PayDetail1W", "Sixth_PayDetail3W"}},
            {"Seventh_PunishModeW",
             "1",
             {"Seventh_Mode1_InDayW", "Seventh_Mode1_InrateW"},
             {"Seventh_Mode1_OutDayW", "Seventh_Mode1_Release_RateW", "Seventh_Mode1_Keep_RateW"}},
            {"NINTH_PUNISHMODEW", "1,2", {"Ninth_Mode1_InDayW", "Ninth_Mode1_handback_IndayW"}, {}},
            {"Thirteenth_PunishModeW", "3", {"Thirteenth_Mode3W"}, {"Thirteenth_Mode2W"}},
            {"Fifteenth_PunishModeW",
             "2",
             {"Fifteenth_Mode2_RateW"},
             {"Fifteenth_Mode1_IndayW", "Fifteenth_Mode3W"}},
            {"Nineteenth_ResolveModeW", "2", {}, {"Nineteenth_Mode1W"}},
            {"Four_CalcModeW",
             "3",
             {"Four_Mode3_TotalpriceW"},
             {"Four_Mode1_AvgPriceW", "Four_Mode2_TotalpriceW"}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.chooser);
            QWidget* chooser = RecordBinding::findControl(&f, c.chooser);
            // Qt sends activated only for a choice made by the user, not for setCurrentText, so
            // the signal is emitted by hand to run the form's handler. The check list likewise
            // needs its Click after SetText.
            if (auto* combo = qobject_cast<QComboBox*>(chooser)) {
                combo->setCurrentText(c.choice);
                emit combo->activated(combo->currentIndex());
            } else {
                auto* list = qobject_cast<TbsSkinCheckComboBox*>(chooser);
                // Also reached when no control of that name was found, since qobject_cast of a
                // null pointer gives null. The failure is recorded and the loop goes on with the
                // next chooser.
                if (!list) {
                    ADD_FAILURE() << "no check list";
                    continue;
                }
                list->SetText(c.choice);
                emit list->Click();
            }
            for (const char* name : c.on)
                EXPECT_TRUE(enabled(f, name)) << name;
            for (const char* name : c.off)
                EXPECT_FALSE(enabled(f, name)) << name;
        }
        EXPECT_EQ("30", text(f, "Seventh_Mode1_OutDayW"));
        return 2;
    });
}

TEST_F(Saves, PageMoves) {
    // A sample skips the floor plan both ways.
    TClientDataSet building;
    ASSERT_TRUE(
        host.service().GetQueryBySQL(building, "select * from plrm.cqjy_spf where cqjy_spfsn=" +
                                                   QString::number(keys.registrationReadyBuildingSn)));
    TClientDataSet samples;
    host.user().expectForm("frmmemorandum", [&](QDialog& d) {
        auto& f = static_cast<Tfrmmemorandum&>(d);
        // The button is enabled by hand and the handler called on page 0, where going back must
        // leave the index at 0 and not make it negative.
        f.ui().btnPrev->setEnabled(true);
        f.btnPrevClick();
        EXPECT_EQ(0, f.ui().pcContract->currentIndex());
        QList<int> walked;
        for (int i = 0; i < 11; ++i) {
            f.ui().btnNext->click();
            walked << f.ui().pcContract->currentIndex();
        }
        // Page 10 is missing from the walk because a sample has no floor plan. Ten clicks reach
        // page 11; the eleventh is made on the last page and is left out of the comparison.
        EXPECT_EQ(QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 11}), walked.mid(0, 10));
        EXPECT_EQ("保存(&M)", f.ui().btnNext->text());
        // Going back from 11 has to skip page 10 as well, and the button must get its Next caption
        // back.
        f.btnPrevClick();
        EXPECT_EQ(9, f.ui().pcContract->currentIndex());
        EXPECT_EQ("下一页(&N)", f.ui().btnNext->text());
        return 2;
    });
    ContractsEntries::DraftSample(host.context(), building, &samples);

    // A sale contract without a buyer cannot leave page 0.
    TClientDataSet row;
    ASSERT_TRUE(host.service().GetQueryBySQL(
        row, "select * from plrm.RW4_CQJY_ALLSPFFHDATA where cqjy_fwfhsn=" + unit(3)));
    host.user().expectForm("frmmemorandum", [&](QDialog& d) {
        auto& f = static_cast<Tfrmmemorandum&>(d);
        EXPECT_EQ("", text(f, "buyW"));
        f.ui().btnNext->click();
        EXPECT_EQ(0, f.ui().pcContract->currentIndex());
        // The jump list has to obey the same rule as the Next button, or it would be a way round
        // the missing buyer.
        f.ui().cbGoto->setCurrentIndex(3);
        EXPECT_EQ(0, f.ui().pcContract->currentIndex());
        EXPECT_FALSE(host.user().messages().empty());
        return 2;
    });
    ContractsEntries::DraftContract(host.context(), row, &contracts);
}

// The limit lies between 1049599, the largest value accepted here, and 1049600, the first one
// refused. The first two arguments stay at 10, so the third alone decides.
TEST_F(Saves, TheFloorPlanLimitAndAFileThatIsNoPicture) {
    draftReserved([&](Tfrmmemorandum& f) {
        EXPECT_TRUE(f.CheckFT(10, 10, 1049599));
        EXPECT_TRUE(host.user().messages().empty());
        EXPECT_FALSE(f.CheckFT(10, 10, 1049600));
        EXPECT_EQ("上传图片过大,请选择大小合适的图片!", host.user().lastMessage().text);

        // The name ends in .jpg but the content is plain text, so the refusal must come from
        // reading the file and not from its extension. PicLoaded has to keep its value, so that a
        // wrong choice does not discard an earlier picture.
        const QString notPicture = host.path("sys\\notes.jpg");
        QFile file(notPicture);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        file.close();
        const bool before = f.PicLoaded;
        // The answer to the file dialog has to be queued before the click that opens it.
        host.user().expectFile(notPicture);
        f.btnLoadPicClick();
        EXPECT_EQ("所选文件不是图片,请重新选择!", host.user().lastMessage().text);
        EXPECT_EQ(before, f.PicLoaded);

        const QString plan = host.path("sys\\plan.jpg");
        QImage picture(20, 10, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        EXPECT_TRUE(picture.save(plan, "JPG"));
        host.user().expectFile(plan);
        f.btnLoadPicClick();
        EXPECT_TRUE(f.PicLoaded);
        // Reading the work file back at width 20 proves that it holds the chosen plan; this is the
        // file a save uploads.
        EXPECT_EQ(20, QImage(f.FTFileName).width());
        f.btnSaveClick();
        EXPECT_EQ(1, host.count("select * from plrm.cqjy_ysht where ft is not null and contractsn=" +
                                f.SavedKey()));
        return 2;
    });
}

} // namespace

namespace {

// Runs the whole path on a stored contract with real button clicks. The record exists already, so
// the save and the finish both count as changes, giving two 成功修改 log lines.
TEST_F(Saves, ADrawnUpContractFromTheRegisterIsWalkedPricedGivenAFloorPlanSavedAndFinished) {
    const QString key = keys.contractSn.at(0);
    const QString plan = host.path("sys\\plan.jpg");
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(plan, "JPG"));
    const int result = openStored(false, key, false, [&](Tfrmmemorandum& f) {
        // Unlike a sample, a sale contract does stop on page 10, the floor plan, so ten clicks
        // from page 0 end there.
        for (int page = 0; page < 10; ++page)
            f.ui().btnNext->click();
        EXPECT_EQ(10, f.ui().pcContract->currentIndex());
        setText(f, "Thrid_Door_buildareaW", "100");
        // The total follows from the area set just before: 8000 * 100 = 800000. The same figure is
        // looked up in the table after the form has closed.
        f.ui().Four_Mode2_AvgPriceW->setText("8000");
        EXPECT_EQ("800000", text(f, "Four_Mode2_TotalpriceW"));
        host.user().expectFile(plan);
        f.ui().btnLoadPic->click();
        EXPECT_TRUE(f.PicLoaded);
        f.ui().btnSave->click();
        EXPECT_EQ("恭喜您,预销售合同资料已成功保存！", host.user().lastMessage().text);
        f.ui().btnNext->click();
        EXPECT_EQ("保存(&M)", f.ui().btnNext->text());
        f.ui().btnNext->click();
        return 0;
    });
    EXPECT_EQ(1, result);
    EXPECT_EQ("800000",
              host.value("select four_mode2_totalprice from plrm.cqjy_ysht where contractsn=" + key));
    EXPECT_EQ(1, host.count("select * from plrm.cqjy_ysht where ft is not null and contractsn=" + key));
    EXPECT_EQ(1, host.count("select * from plrm.cqjy_ysht_fwfhb where contractsn=" + key));
    EXPECT_EQ(
        2, host.count("select * from plrm.um_log where entitysn='" + key + "' and logs like '成功修改了%'"));
}

} // namespace

namespace {

// A later save must find its row by the form's own key and not by the current row of the host's
// list. If it relied on the list, the new door number would land in the other contract, which the
// comparison of that whole row would reveal.
TEST_F(Saves, LaterSavesUpdateTheStoredRecordWhereverTheHostListStands) {
    const QString other = keys.contractSn.at(0);
    const QString before = host.wholeRow("select * from plrm.cqjy_ysht where contractsn=" + other);
    draftReserved([&](Tfrmmemorandum& f) {
        f.btnSaveClick();
        const QString key = f.SavedKey();
        // The list no longer stands on the saved row, as after a failed re-pointing.
        EXPECT_TRUE(host.service().GetQueryBySQL(contracts,
                                                 "select * from plrm.cqjy_ysht where contractsn=" + other));
        setText(f, "Third_Door_NoW", "999");
        f.btnSaveClick();
        EXPECT_TRUE(
            host.value("select addr_house from plrm.cqjy_ysht where contractsn=" + key).endsWith("999"));
        return 2;
    });
    EXPECT_EQ(before, host.wholeRow("select * from plrm.cqjy_ysht where contractsn=" + other));
}

} // namespace
