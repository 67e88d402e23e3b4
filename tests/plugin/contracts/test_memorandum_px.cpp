/*
 * Drives the PX contract form from end to end against a test host with demo data, and checks the
 * form fields, the messages shown, the database rows and the log entries. The fixture logs in a
 * developer, loads demo contracts and selects the edition in the options file. Its helpers then
 * register a callback for the form by name and call the entry function that opens it, so the
 * callback runs on the live form and its result comes back through the entry function.
 * Table-driven tests share one database for their whole run, so what one row changes is still
 * there for the next. The last test builds its own host, because it needs an agency login in place
 * of the developer.
 */
#include "ContractFormTesting.h"
#include "TestHost.h"
#include "config/TIniFile.h"
#include "contracts/ContractSettings.h"
#include "contracts/ContractsEntries.h"
#include "contracts/Form_Memorandum_PX.h"
#include "controls/TbsSkinCheckComboBox.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "dialogs/upcContractList.h"
#include "forms/RecordBinding.h"
#include "util/Gbk.h"

#include <QFile>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>

namespace {

using ContractFormTesting::enabled;
using ContractFormTesting::setText;
using ContractFormTesting::text;

using Drive = std::function<int(TfrmmemorandumPX&)>;

// Next does not move on when a page's check refuses, so the loop is bounded at 17 clicks and a
// refusal ends in a failed expectation instead of an endless loop. It stops on the last page
// without clicking there, because on that page the same button performs the final save or quits.
void walkToLastPage(TfrmmemorandumPX& f) {
    for (int i = 0; i < 17 && f.ui().pcContract->currentIndex() < f.ui().pcContract->count() - 1; ++i)
        f.ui().btnNext->click();
}

// Each test gets a new fixture object, so the host, the demo keys and the two datasets start
// afresh and nothing carries over from another test.
class PxEdition : public ::testing::Test {
protected:
    // The order matters: the demo keys are read after the login and the applications, and
    // addContracts receives them by name so the tests can use the contract and deposit keys
    // afterwards. The edition is written last, but still before any test opens a form.
    void SetUp() override {
        host.loginDeveloper();
        host.addDemoApplications();
        keys = host.demo();
        QString error;
        ASSERT_TRUE(DemoData::addContracts(host.service(), keys, &error)) << error.toStdString();
        ContractFormTesting::writePlaceholderPicture(host);
        setting("Edition", "PX");
    }

    // The TIniFile lives only for this call, so each setting is written through its own object.
    // Call it before opening the form whose behaviour it should change.
    void setting(const QString& key, const QString& value) {
        TIniFile options(host.path("sys\\options.ini"));
        options.WriteString(ContractSettings::Section(), key, value);
    }

    // The index counts into the demo list of issued units. The tests rely on fixed positions: 2 is
    // the reserved unit with a deposit contract, and 3 is the unit used where the buyer is typed
    // in by hand.
    QString unit(int i) const { return QString::number(keys.issuedUnitSn.at(i)); }

    // Opens a new contract for one unit and returns what the entry function reports. The tests
    // show the convention: a callback that returns 2 leaves the form without finishing, while one
    // that returns 0 has already closed it through the last page's button, giving 1 after a final
    // save and 2 after quitting a view-only form.
    int draft(int unitIndex, const Drive& drive) {
        TClientDataSet row;
        // EXPECT is used here because the ASSERT macros need a function that returns void, and
        // this one returns the form's result.
        EXPECT_TRUE(host.service().GetQueryBySQL(
            row, "select * from plrm.RW4_CQJY_ALLSPFFHDATA where cqjy_fwfhsn=" + unit(unitIndex)));
        // The callback must be registered before the entry function is called, since that call is
        // what opens the form. The static_cast is unchecked and relies on this form name belonging
        // to the PX class. The drive is captured by reference, which holds because the form runs
        // before this helper returns.
        host.user().expectForm("frmmemorandumPX",
                               [&](QDialog& d) { return drive(static_cast<TfrmmemorandumPX&>(d)); });
        return ContractsEntries::DraftContract(host.context(), row, &contracts);
    }

    // A sample is drafted from a building row, not from a unit row, but it opens the same form
    // under the same name.
    int draftSample(const Drive& drive) {
        TClientDataSet building;
        EXPECT_TRUE(
            host.service().GetQueryBySQL(building, "select * from plrm.cqjy_spf where cqjy_spfsn=" +
                                                       QString::number(keys.registrationReadyBuildingSn)));
        host.user().expectForm("frmmemorandumPX",
                               [&](QDialog& d) { return drive(static_cast<TfrmmemorandumPX&>(d)); });
        return ContractsEntries::DraftSample(host.context(), building, &samples);
    }

    // Opens a saved contract or sample the way the list does: the list's own query supplies the
    // rows, and Locate makes the wanted row current before the dataset is handed over. Samples and
    // contracts are keyed by different columns, so the flag must agree with the kind of key passed
    // in.
    int openStored(bool sample, const QString& key, bool viewOnly, const Drive& drive) {
        TpcContractList reg;
        host.bind(reg);
        TClientDataSet rows;
        EXPECT_TRUE(host.service().GetQueryBySQL(rows, sample ? reg.SampleQuery() : reg.ContractQuery()));
        EXPECT_TRUE(rows.Locate(sample ? "CQJY_YSHT_TEMPSN" : "CONTRACTSN", key)) << key.toStdString();
        host.user().expectForm("frmmemorandumPX",
                               [&](QDialog& d) { return drive(static_cast<TfrmmemorandumPX&>(d)); });
        return ContractsEntries::OpenStored(host.context(), rows, sample, viewOnly);
    }

    // Stores `content` as a blob of the row, as the form's own uploads do.
    void storeBlob(const QString& table, const QString& column, const QString& keyColumn, const QString& key,
                   const QByteArray& content) {
        const QString file = host.path("sys\\blob.tmp");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(content);
        // Closing flushes the buffered bytes to disk; the upload reads the file by its name and
        // could otherwise find it short.
        out.close();
        ASSERT_TRUE(host.service().UploadBlob(table, column, keyColumn, key, file));
    }

    // Annex text is stored as GBK bytes, so tests that plant it directly in the database must
    // encode it in the same way for the form to read it back correctly.
    static QByteArray gbk(const QString& s) {
        QByteArray bytes;
        Gbk::encode(s, bytes);
        return bytes;
    }

    TestHost host;
    DemoKeys keys;
    // The draft helpers pass the addresses of these two datasets to the entry functions. They are
    // members so that they outlive the form.
    TClientDataSet contracts;
    TClientDataSet samples;
};

// The rows run in order on one database. The second marks the deposit contract as consumed, the
// third deletes the links between deposit contracts and units, and neither is undone, so moving
// the first row after them would break its expectation of a copied buyer.
TEST_F(PxEdition, OpeningByTable) {
    struct Case {
        const char* name;
        QStringList before;
        int unit;
        std::function<void(TfrmmemorandumPX&)> check;
    };
    const QString book = QString::number(keys.depositSn);
    const std::vector<Case> cases = {
        {"a reserved unit copies its submitted deposit contract, and the final save consumes nothing",
         {},
         2,
         [&](TfrmmemorandumPX& f) {
             // The buyer's name comes from the deposit contract and its field is locked. The empty
             // BookContractSN is what shows that no deposit contract has been marked for the final
             // save to consume.
             EXPECT_EQ("王强", text(f, "buy_NameW"));
             EXPECT_FALSE(enabled(f, "buy_NameW"));
             EXPECT_EQ("", f.BookContractSN);
         }},
        {"a consumed deposit contract is not copied",
         {"update plrm.cqjy_ysht_book set valid_flag=2 where bookcontractsn=" + book},
         2,
         [](TfrmmemorandumPX& f) {
             EXPECT_EQ("", text(f, "buy_NameW"));
             EXPECT_TRUE(enabled(f, "buy_NameW"));
         }},
        {"a reserved unit without a deposit contract leaves the buyer to the user",
         {"delete from plrm.cqjy_ysht_book_fwfhb"},
         2,
         [](TfrmmemorandumPX& f) {
             EXPECT_EQ("", text(f, "buy_NameW"));
             EXPECT_TRUE(enabled(f, "buy_NameW"));
         }},
        {"OnlyUseFromHouse fills article 18's sole use with the unit's use",
         {"update plrm.cqjy_fwfhb set fwyt_fwfhb='商业' where cqjy_fwfhsn=" + unit(3)},
         3,
         [](TfrmmemorandumPX& f) {
             EXPECT_TRUE(f.OnlyUseFromHouse);
             EXPECT_EQ("商业", text(f, "Eighteenth_OnlyUseW"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& sql : c.before)
            host.exec(sql);
        // Switched on just for the row that uses unit 3, and written before the draft so that the
        // form finds it when it opens.
        setting("OnlyUseFromHouse", c.unit == 3 ? "1" : "0");
        draft(c.unit, [&](TfrmmemorandumPX& f) {
            EXPECT_EQ("商品房买卖合同", f.windowTitle());
            // A sale contract has 17 pages with one list entry for each. A sample has one entry
            // fewer, which its own test relies on.
            EXPECT_EQ(17, f.ui().pcContract->count());
            EXPECT_EQ(17, f.ui().cbGoto->count());
            EXPECT_FALSE(text(f, "SellW").isEmpty()); // the seller from the developer record
            c.check(f);
            return 2;
        });
    }
    // Without the setting the sole use is not the unit's.
    setting("OnlyUseFromHouse", "0");
    // The unit still carries the use set by the last table row, so a difference here can only come
    // from the setting being off.
    draft(3, [](TfrmmemorandumPX& f) {
        EXPECT_NE("商业", text(f, "Eighteenth_OnlyUseW"));
        return 2;
    });
}

// One open form serves the whole table, as the rule depends only on fields and members that can be
// set directly. The first word of the mode drops the unit and cell parts, and the words for "no
// project name" drop the name.
TEST_F(PxEdition, AddressRuleByTable) {
    draft(3, [](TfrmmemorandumPX& f) {
        f.ProjectAddr = "示范路1号";
        f.ProjectName = "示范花园";
        // The spaces around the house and door numbers are deliberate: they show which results are
        // trimmed. In the first row the draft address joins " 8栋 " and " 101 " unchanged, giving
        // two spaces between them, while the final address in the same mode has none.
        setText(f, "Third_House_NoW", " 8栋 ");
        setText(f, "THIRD_HOUSE_UNITW", "栋");
        setText(f, "Third_House_CellW", "1");
        setText(f, "Third_House_CellTypeW", "单元");
        setText(f, "Third_Door_NoW", " 101 ");
        struct Case {
            QString mode;
            bool final;
            QString expected;
        };
        const std::vector<Case> cases = {
            {"Velmar 无项目名称", false, "示范路1号 8栋  101 "},
            {"Velmar", false, "示范路1号示范花园 8栋  101 "},
            {"无项目名称", false, "示范路1号 8栋 栋1单元 101 "},
            {"", false, "示范路1号示范花园 8栋 栋1单元 101 "},
            {"Velmar 无项目名称", true, "示范路1号8栋101"},
            {"Velmar", true, "示范路1号示范花园8栋101"},
            {"", true, "示范路1号示范花园 8栋 栋1单元 101 "},
        };
        for (const Case& c : cases) {
            f.AddrMode = c.mode;
            // The final flag changes the result only in the modes that drop the unit and cell
            // parts; with an empty mode, the draft and final addresses are the same and keep their
            // spaces. The streamed mode and flag identify a failing row.
            EXPECT_EQ(c.expected, static_cast<ContractFormBase&>(f).HouseAddress(c.final))
                << c.mode.toStdString() << c.final;
        }
        return 2;
    });
}

// Saves the same contract three times, twice as a draft and once as final, and checks that the
// rows are written once and then updated, while the log gains an entry for each save.
TEST_F(PxEdition, ANewSaleContractSavedTwiceThenFinished) {
    setting("AddrMode", "Velmar");
    const QString book = QString::number(keys.depositSn);
    QString key;
    const int result = draft(2, [&](TfrmmemorandumPX& f) {
        setText(f, "Third_Door_NoW", " 3-01 ");
        setText(f, "FIFTH_MODE2_INTERESTRATEW", "0.5");
        f.ui().Seventh_PunishModeW->SetText("1");
        f.ui().btnSave->click();
        EXPECT_EQ("恭喜您,预销售合同资料已成功保存！", host.user().lastMessage().text);
        key = f.SavedKey();
        // A key given to a new contract is negative. It is compared as a number with contractsn
        // and cqjy_yshtsn but as quoted text with the extension table's id, so the SQL below
        // treats it in two ways.
        EXPECT_TRUE(key.startsWith('-'));
        setText(f, "FIFTH_MODE2_INTERESTRATEW", "0.6");
        f.ui().btnSave->click();
        walkToLastPage(f);
        // On the last page the Next button changes its caption and becomes the final save, so the
        // click below submits the contract instead of turning a page.
        EXPECT_EQ("保存(&M)", f.ui().btnNext->text());
        f.ui().btnNext->click();
        EXPECT_EQ("恭喜您,预销售合同资料已成功提交！", host.user().lastMessage().text);
        return 0;
    });
    EXPECT_EQ(1, result);
    EXPECT_EQ(host.context().User.Name + "/" + host.context().User.EnterpriseSerialNumber(),
              host.value("select username||'/'||enterpriseid from plrm.cqjy_ysht_request where cqjy_yshtsn=" +
                         key));
    // Three saves must leave one request row and one extension row; a second row would mean that a
    // later save inserted instead of updating.
    EXPECT_EQ(1, host.count("select * from plrm.cqjy_ysht_request where cqjy_yshtsn=" + key));
    EXPECT_EQ("0.6",
              host.value("select fifth_mode2_interestrate from plrm.cqjy_ysht_ext where id='" + key + "'"));
    EXPECT_EQ(1, host.count("select * from plrm.cqjy_ysht_ext where id='" + key + "'"));
    EXPECT_EQ("1", host.value("select seventh_punishmode from plrm.cqjy_ysht where contractsn=" + key));
    const QStringList logs =
        host.column("select logs from plrm.um_log where entitysn='" + key + "' order by id");
    ASSERT_EQ(3, logs.size());
    EXPECT_TRUE(logs[0].startsWith("成功拟定了房屋坐落为\"")) << logs[0].toStdString();
    // The two drafts log the door number with its spaces, and the final save logs the trimmed
    // address. The last check is needed because a text ending in " 3-01" also ends in "3-01", so
    // the line before it would pass even if the leading space had stayed.
    EXPECT_TRUE(logs[1].endsWith(" 3-01 \"的预销售合同。")) << logs[1].toStdString();
    EXPECT_TRUE(logs[2].endsWith("3-01\"的预销售合同。")) << logs[2].toStdString();
    EXPECT_FALSE(logs[2].endsWith(" 3-01\"的预销售合同。")) << logs[2].toStdString();
    // This is the unit whose buyer was copied from the deposit contract; its flag of 1 shows that
    // finishing the sale left that contract as it was.
    EXPECT_EQ("1", host.value("select valid_flag from plrm.cqjy_ysht_book where bookcontractsn=" + book));
}

// No draft save comes first, so the final save itself has to create the contract row and its
// extension row. The buyer is typed in because unit 3 brings none.
TEST_F(PxEdition, AFinalSaveAloneStoresTheContractAndCloses) {
    QString key;
    EXPECT_EQ(1, draft(3, [&](TfrmmemorandumPX& f) {
                  setText(f, "buyW", "李四");
                  setText(f, "buy_NameW", "李四");
                  f.ui().Seventh_PunishModeW->SetText("1");
                  walkToLastPage(f);
                  f.ui().btnNext->click();
                  key = f.SavedKey();
                  return 0;
              }));
    // Stops the test here when no key was assigned, because the queries below would otherwise end
    // in an empty comparison and fail for a confusing reason.
    ASSERT_FALSE(key.isEmpty());
    EXPECT_EQ("李四", host.value("select buy_name from plrm.cqjy_ysht where contractsn=" + key));
    EXPECT_EQ(1, host.count("select * from plrm.cqjy_ysht_ext where id='" + key + "'"));
}

TEST_F(PxEdition, AStoredContractGetsItsExtensionRowAndFetchesItsBlobsOnTheirPages) {
    const QString key = keys.contractSn.at(0);
    // Removing the extension row sets up a contract that has none, so the count of one after two
    // saves proves that the row was created once and then reused.
    host.exec("delete from plrm.cqjy_ysht_ext where id='" + key + "'");
    // A small real JPEG is stored, so that the page has a picture it can decode when it loads the
    // blob.
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(host.path("sys\\plan.jpg"), "JPG"));
    QFile plan(host.path("sys\\plan.jpg"));
    ASSERT_TRUE(plan.open(QIODevice::ReadOnly));
    storeBlob("plrm.cqjy_ysht", "ft", "ContractSN", key, plan.readAll());
    storeBlob("plrm.cqjy_ysht", "annex4", "ContractSN", key, gbk("补充协议原文"));

    openStored(false, key, false, [&](TfrmmemorandumPX& f) {
        EXPECT_EQ("", text(f, "Annex4_CustomW"));
        EXPECT_FALSE(f.PicLoaded);
        // The list goes to page 11 and Next then enters page 12, so the picture is loaded by the
        // button's path. Annex 4 is reached by Previous and annex 5 by the list, which covers the
        // three ways of turning to a page.
        f.ui().cbGoto->setCurrentIndex(11);
        f.ui().btnNext->click(); // page 12, the floor plan
        EXPECT_EQ(12, f.ui().pcContract->currentIndex());
        EXPECT_TRUE(f.PicLoaded);
        f.ui().cbGoto->setCurrentIndex(16);
        f.ui().btnPrev->click(); // page 15 through Previous
        EXPECT_EQ("补充协议原文", text(f, "Annex4_CustomW"));
        setText(f, "Annex4_CustomW", "改过的协议");
        setText(f, "TENTH_DAYLIMITW", "15");
        // The callback returns 2 later on, yet the values stay in the database, because each save
        // writes at once and does not wait for the form to be accepted.
        f.btnSaveClick();
        f.ui().btnNext->click();
        f.ui().btnPrev->click(); // fetched once: the edit stays
        EXPECT_EQ("改过的协议", text(f, "Annex4_CustomW"));
        setText(f, "TENTH_DAYLIMITW", "20");
        f.btnSaveClick();
        return 2;
    });
    EXPECT_EQ(1, host.count("select * from plrm.cqjy_ysht_ext where id='" + key + "'"));
    EXPECT_EQ("20", host.value("select tenth_daylimit from plrm.cqjy_ysht_ext where id='" + key + "'"));

    // Annex 5 is fetched when its page is reached through the list.
    storeBlob("plrm.cqjy_ysht_ext", "annex5_custom", "id", key, gbk("节能说明"));
    openStored(false, key, false, [&](TfrmmemorandumPX& f) {
        EXPECT_EQ("", text(f, "Annex5_CustomW"));
        f.ui().cbGoto->setCurrentIndex(16);
        EXPECT_EQ("节能说明", text(f, "Annex5_CustomW"));
        EXPECT_EQ("20", text(f, "TENTH_DAYLIMITW"));
        return 2;
    });
}

// All three contents are changed in each row, and only the flags differ, so what reaches the
// database depends on the flags alone. The picture needs both flags, loaded and changed: only the
// fourth row turns "old" into "new" in ft.
TEST_F(PxEdition, UploadsOnlyWhatChanged) {
    const QString key = keys.contractSn.at(0);
    struct Case {
        bool picLoaded, picChanged, annex4, annex5;
    };
    const std::vector<Case> cases = {
        {false, false, false, false}, {true, false, false, false}, {false, true, false, false},
        {true, true, false, false},   {false, false, true, false}, {false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picLoaded << c.picChanged << c.annex4 << c.annex5);
        storeBlob("plrm.cqjy_ysht", "ft", "ContractSN", key, "old");
        storeBlob("plrm.cqjy_ysht", "annex4", "ContractSN", key, "old");
        openStored(false, key, false, [&](TfrmmemorandumPX& f) {
            QFile work(f.FTFileName);
            EXPECT_TRUE(work.open(QIODevice::WriteOnly | QIODevice::Truncate));
            work.write("new");
            work.close();
            setText(f, "Annex4_CustomW", "new");
            setText(f, "Annex5_CustomW", "new");
            // The flags are set after the edits, so the values of the row hold at the save
            // whatever the edits themselves did to them.
            f.PicLoaded = c.picLoaded;
            f.PicChanged = c.picChanged;
            f.Annex4Changed = c.annex4;
            f.Annex5Changed = c.annex5;
            f.btnSaveClick();
            return 2;
        });
        EXPECT_EQ(c.picLoaded && c.picChanged ? "new" : "old",
                  host.value("select ft from plrm.cqjy_ysht where contractsn=" + key));
        EXPECT_EQ(c.annex4 ? "new" : "old",
                  host.value("select annex4 from plrm.cqjy_ysht where contractsn=" + key));
        EXPECT_EQ(c.annex5 ? "new" : "",
                  host.value("select annex5_custom from plrm.cqjy_ysht_ext where id='" + key + "'"));
        // Annex 5 is cleared after each row because, unlike the other two blobs, it is not reset
        // at the top of the loop. The expectation of an empty value depends on this.
        host.exec("update plrm.cqjy_ysht_ext set annex5_custom=null where id='" + key + "'");
    }
}

// The first half uses an ordinary unit, the second the same unit turned into a price-limited one.
// Mode 1 multiplies by the built area and mode 2 by the inner area: 89.5 × 5 = 447.5 and 80 × 6 =
// 480.
TEST_F(PxEdition, PricesByTable) {
    draft(3, [&](TfrmmemorandumPX& f) {
        setText(f, "Thrid_Door_buildareaW", "89.5");
        setText(f, "Thrid_Door_innerareaW", "80");
        setText(f, "Four_Mode1_AvgPriceW", "5");
        EXPECT_EQ("447.5", text(f, "Four_Mode1_TotalpriceW"));
        setText(f, "Four_Mode2_AvgPriceW", "6");
        EXPECT_EQ("480", text(f, "Four_Mode2_TotalpriceW"));
        setText(f, "Four_Mode1_AvgPriceW", "");
        EXPECT_EQ("0", text(f, "Four_Mode1_TotalpriceW"));
        // Messages are cleared first so that the one read below can only come from this edit.
        host.user().clearMessages();
        setText(f, "Four_Mode1_AvgPriceW", "abc");
        EXPECT_EQ("非法字符", host.user().lastMessage().text);
        EXPECT_EQ("计价提示", host.user().lastMessage().title);
        EXPECT_EQ("0", text(f, "Four_Mode1_TotalpriceW"));
        // Not price-limited: choosing a mode clears nothing and no total is checked.
        setText(f, "Four_Mode2_AvgPriceW", "6");
        f.ui().Four_CalcModeW->setCurrentIndex(0);
        f.Four_CalcModeWClick();
        EXPECT_EQ("480", text(f, "Four_Mode2_TotalpriceW"));
        host.user().clearMessages();
        setText(f, "Four_Mode1_TotalpriceW", "99999");
        EXPECT_TRUE(host.user().messages().empty());
        return 2;
    });

    // These two columns make the unit price-limited at 5 per unit of area. The update must come
    // before the second draft, which opens a new form on the changed row.
    host.exec("update plrm.cqjy_fwfhb set self_own_flag='4', sell_avg_price=5 where cqjy_fwfhsn=" + unit(3));
    draft(3, [&](TfrmmemorandumPX& f) {
        const QString message = "此商品房为限价房，总房价不能大于";
        // An empty area: the mode only switches panels, the ceiling stays 0.
        setText(f, "Thrid_Door_buildareaW", "");
        f.ui().Four_CalcModeW->setCurrentIndex(0);
        f.Four_CalcModeWClick();
        EXPECT_TRUE(enabled(f, "Four_Mode1_TotalpriceW"));
        EXPECT_FALSE(enabled(f, "Four_Mode2_TotalpriceW"));
        // With no area the ceiling is 0, so even 10 is too much: the message names 0 and the total
        // is set back to it.
        setText(f, "Four_Mode1_TotalpriceW", "10");
        EXPECT_EQ(message + "0", host.user().lastMessage().text);
        EXPECT_EQ("0", text(f, "Four_Mode1_TotalpriceW"));

        setText(f, "Thrid_Door_buildareaW", "90");
        setText(f, "Thrid_Door_innerareaW", "80");
        setText(f, "Four_Mode2_AvgPriceW", "3");
        // The mode index is still 0, so the handler is called directly to work out the ceiling
        // from the new areas. It gives 90 × 5 = 450, fills in that total and clears the price
        // typed for the other mode.
        f.Four_CalcModeWClick();
        EXPECT_EQ("450", text(f, "Four_Mode1_TotalpriceW"));
        EXPECT_EQ("", text(f, "Four_Mode2_AvgPriceW"));
        host.user().clearMessages();
        // A total above the ceiling is replaced by the ceiling, so 460 becomes 450. The ceiling
        // itself is allowed, which is why 450 below raises no message.
        setText(f, "Four_Mode1_TotalpriceW", "460");
        EXPECT_EQ("提示", host.user().lastMessage().title);
        EXPECT_EQ(message + "450", host.user().lastMessage().text);
        EXPECT_EQ("450", text(f, "Four_Mode1_TotalpriceW"));
        host.user().clearMessages();
        setText(f, "Four_Mode1_TotalpriceW", "450");
        EXPECT_TRUE(host.user().messages().empty());
        setText(f, "Four_Mode1_TotalpriceW", "x");
        EXPECT_EQ("非法字符", host.user().lastMessage().text);

        // Mode 2 takes the inner area, so the ceiling falls to 80 × 5 = 400 and both the total and
        // PriceCeiling follow it.
        f.ui().Four_CalcModeW->setCurrentIndex(1);
        f.Four_CalcModeWClick();
        EXPECT_EQ("400", text(f, "Four_Mode2_TotalpriceW"));
        EXPECT_EQ(400, f.PriceCeiling);
        return 2;
    });
}

// Article five is switched by the text of its mode, article thirteen by the item's index: item 0
// enables neither extra field, item 1 the second and item 2 the third.
TEST_F(PxEdition, ArticleFiveAndThirteenSwitches) {
    draft(3, [&](TfrmmemorandumPX& f) {
        f.ui().FIFTH_MODEW->SetText("1");
        f.FIFTH_MODEWChange();
        EXPECT_TRUE(enabled(f, "FIFTH_MODE1_CONDITION4W"));
        EXPECT_FALSE(enabled(f, "FIFTH_MODE2_INTERESTRATEW"));
        f.ui().FIFTH_MODEW->SetText("2");
        f.FIFTH_MODEWChange();
        EXPECT_FALSE(enabled(f, "FIFTH_MODE1_CONDITION1W"));
        EXPECT_TRUE(enabled(f, "FIFTH_MODE2_INTERESTRATEW"));
        struct Case {
            int item;
            bool mode2, mode3;
        };
        for (const Case& c : std::vector<Case>{{0, false, false}, {1, true, false}, {2, false, true}}) {
            f.ui().Thirteenth_PunishModeW->setCurrentIndex(c.item);
            f.Thirteenth_PunishModeWClick();
            EXPECT_EQ(c.mode2, enabled(f, "Thirteenth_Mode2W")) << c.item;
            EXPECT_EQ(c.mode3, enabled(f, "Thirteenth_Mode3W")) << c.item;
        }
        return 2;
    });
}

TEST_F(PxEdition, ASampleDraftedWalkedAndFinishedThenItsApprovedVersionReopened) {
    QString fresh;
    EXPECT_EQ(1, draftSample([&](TfrmmemorandumPX& f) {
                  // A sample has no floor plan page in its list, although the form still holds
                  // that page at index 12. Entries up to 11 match their page, and later ones lie
                  // one page further on: entry 12 opens page 13 and entry 15 opens page 16. Next
                  // and Previous step over page 12 as well.
                  EXPECT_EQ(16, f.ui().cbGoto->count());
                  f.ui().cbGoto->setCurrentIndex(11);
                  f.ui().btnNext->click();
                  EXPECT_EQ(13, f.ui().pcContract->currentIndex());
                  f.ui().btnPrev->click();
                  EXPECT_EQ(11, f.ui().pcContract->currentIndex());
                  f.ui().cbGoto->setCurrentIndex(12);
                  EXPECT_EQ(13, f.ui().pcContract->currentIndex());
                  f.ui().cbGoto->setCurrentIndex(15);
                  EXPECT_EQ(16, f.ui().pcContract->currentIndex());
                  setText(f, "FOURTH_CUSTOMW", "样本约定");
                  setText(f, "Annex5_CustomW", "annex 5");
                  f.ui().btnNext->click();
                  EXPECT_EQ("恭喜您,样本合同资料已成功提交！", host.user().lastMessage().text);
                  fresh = f.SavedKey();
                  return 0;
              }));
    EXPECT_EQ("样本约定",
              host.value("select fourth_custom from plrm.cqjy_ysht_temp_ext where id='" + fresh + "'"));
    EXPECT_EQ("annex 5",
              host.value("select annex5_custom from plrm.cqjy_ysht_temp_ext where id='" + fresh + "'"));
    // The final save uploads annex 4 although it is empty.
    EXPECT_EQ(1, host.count("select * from plrm.cqjy_ysht_temp_request where annex4 is not null and "
                            "cqjy_ysht_tempsn=" +
                            fresh));

    // Marks the sample as approved. Saving an approved sample does not overwrite it but makes a
    // new version, which the second half of the test checks.
    host.exec("update plrm.cqjy_ysht_temp_request set valid_flag=1 where cqjy_ysht_tempsn=" + fresh);
    const int before = host.count("plrm.cqjy_ysht_temp_request");
    QString version;
    EXPECT_EQ(1, openStored(true, fresh, false, [&](TfrmmemorandumPX& f) {
                  EXPECT_EQ("样本约定", text(f, "FOURTH_CUSTOMW"));
                  // Read before any page is turned: a reopened sample already shows annex 5, while
                  // a stored contract fetches it when its page is reached.
                  EXPECT_EQ("annex 5", text(f, "Annex5_CustomW"));
                  f.btnSaveClick();
                  version = f.SavedKey();
                  walkToLastPage(f);
                  f.ui().btnNext->click();
                  return 0;
              }));
    // The draft save creates the version and the final save reuses it, so the table grows by one
    // row and not two. The approved row then holds the new version's key in contractsn.
    EXPECT_EQ(before + 1, host.count("plrm.cqjy_ysht_temp_request"));
    EXPECT_EQ(
        version,
        host.value("select contractsn from plrm.cqjy_ysht_temp_request where cqjy_ysht_tempsn=" + fresh));
    EXPECT_EQ("样本约定",
              host.value("select fourth_custom from plrm.cqjy_ysht_temp_ext where id='" + version + "'"));
    EXPECT_EQ("annex 5",
              host.value("select annex5_custom from plrm.cqjy_ysht_temp_ext where id='" + version + "'"));
    // The approved sample keeps its own extension row; the new version received a copy.
    EXPECT_EQ(1, host.count("select * from plrm.cqjy_ysht_temp_ext where id='" + fresh + "'"));
}

TEST_F(PxEdition, NextAndTheSaveCheckTheExtensionColumnsPreviousDoesNot) {
    // Written directly because the length limits have their own section in the options file, while
    // the fixture's helper writes to the contract section. Six characters against a limit of 3
    // make the check fail.
    TIniFile(host.path("sys\\options.ini")).WriteString("合同字段长度限制", "FOURTH_CUSTOM", "3");
    const int before = host.count("plrm.cqjy_ysht");
    draft(2, [&](TfrmmemorandumPX& f) {
        f.ui().cbGoto->setCurrentIndex(2);
        setText(f, "FOURTH_CUSTOMW", "abcdef");
        host.user().clearMessages();
        f.ui().btnNext->click();
        EXPECT_EQ(2, f.ui().pcContract->currentIndex());
        EXPECT_FALSE(host.user().messages().empty());
        f.btnSaveClick();
        f.btnPrevClick(); // the list leaves Previous disabled: its handler, as the button would run it
        EXPECT_EQ(1, f.ui().pcContract->currentIndex());
        return 2;
    });
    // The refused save must not have inserted a contract, so the row count taken before the draft
    // still holds.
    EXPECT_EQ(before, host.count("plrm.cqjy_ysht"));
}

// The callback returns 0, so the result of 2 comes from the button itself, which on the last page
// of a view-only form closes it without saving. The unchanged log count confirms that nothing was
// recorded.
TEST_F(PxEdition, ViewOnlyQuitsOnTheLastPage) {
    const int logs = host.count("plrm.um_log");
    EXPECT_EQ(2, openStored(false, keys.contractSn.at(0), true, [&](TfrmmemorandumPX& f) {
                  f.ui().cbGoto->setCurrentIndex(16);
                  EXPECT_EQ(16, f.ui().pcContract->currentIndex());
                  EXPECT_EQ("退出(&Q)", f.ui().btnNext->text());
                  f.ui().btnNext->click();
                  return 0;
              }));
    EXPECT_EQ(logs, host.count("plrm.um_log"));
}

} // namespace

namespace {

// An agency is not the seller, so the form has to find the developer from the unit when drafting
// and from the stored record when reopening. The same check runs for both routes.
TEST(PxEditionAgency, AnAgencySellsForTheDeveloperOfTheUnitOrRecord) {
    TestHost host;
    const HostContext& agency = host.loginAgency();
    host.addDemoApplications();
    DemoKeys keys = host.demo();
    QString error;
    ASSERT_TRUE(DemoData::addContracts(host.service(), keys, &error)) << error.toStdString();
    TIniFile(host.path("sys\\options.ini")).WriteString(ContractSettings::Section(), "Edition", "PX");

    // Shared by the two openings below. It compares the developer's key as well as the name and
    // returns 2, so neither opening saves anything.
    const auto seller = [&](TfrmmemorandumPX& f) {
        EXPECT_EQ("示范房地产开发有限公司", text(f, "SellW"));
        EXPECT_EQ(QString::number(keys.developerSn), f.KFS.AsString("CQJY_KFSSN"));
        EXPECT_EQ("", text(f, "Sell_agentOrg_NameW")); // left to the user
        return 2;
    };
    TClientDataSet unit;
    ASSERT_TRUE(
        host.service().GetQueryBySQL(unit, "select * from plrm.RW4_CQJY_ALLSPFFHDATA where cqjy_fwfhsn=" +
                                               QString::number(keys.issuedUnitSn.at(3))));
    host.user().expectForm("frmmemorandumPX",
                           [&](QDialog& d) { return seller(static_cast<TfrmmemorandumPX&>(d)); });
    // No dataset is passed here, unlike in the fixture's helper, so this also covers drafting with
    // a null pointer.
    EXPECT_EQ(2, ContractsEntries::DraftContract(agency, unit, nullptr));

    TpcContractList reg;
    host.bind(reg);
    TClientDataSet rows;
    ASSERT_TRUE(host.service().GetQueryBySQL(rows, reg.ContractQuery()));
    ASSERT_TRUE(rows.Locate("CONTRACTSN", keys.contractSn.at(0)));
    // The callback is registered again because this is a second opening of the form.
    host.user().expectForm("frmmemorandumPX",
                           [&](QDialog& d) { return seller(static_cast<TfrmmemorandumPX&>(d)); });
    EXPECT_EQ(2, ContractsEntries::OpenStored(agency, rows, false, false));
}

} // namespace
