/*
 * Tests the DN edition of the contract form from prefill to stored rows: which source fills which
 * input, what the intermediate and the final save write, and which code each failing step reports.
 * An option written before the form opens makes ContractsEntries choose this layout. The fixture's
 * helpers register the scripted user, open the form and return its result, while the datasets for
 * the entry calls stay in the fixture so that a test can inspect them after a save. Failures are
 * injected through the host's database engine, and the results are then counted in the tables.
 */
#include "CommitFaults.h"
#include "ContractFormTesting.h"
#include "ScriptedUser.h"
#include "TestHost.h"
#include "config/TIniFile.h"
#include "contracts/ContractsEntries.h"
#include "contracts/Form_Memorandum_DN.h"
#include "controls/TSQLControl.h"
#include "controls/TbsSkinCheckComboBox.h"
#include "data/DbEngine.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "dialogs/upcContractList.h"
#include "forms/RecordBinding.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>

// Texts in failure output.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using ContractFormTesting::enabled;
using ContractFormTesting::setText;
using ContractFormTesting::text;

using Drive = std::function<int(Tfrmmemorandum_DN&)>;

// These titles tell which of the two save paths produced a message, as the same form serves
// contracts and samples.
const QString kSaleTitle = "预销售合同拟定";
const QString kSampleTitle = "样本合同资料拟定";

// Clicks Next page by page; returns the pages shown, the first included.
int walkToLastPage(Tfrmmemorandum_DN& f) {
    int shown = 1;
    // The loop stops on the last page because Next would finish the form there. The limit of 30
    // ends it if a page refuses to advance: the result is then 31, which matches neither the 23
    // contract pages nor the 22 sample pages.
    for (int i = 0; i < 30 && f.ui().pcContract->currentIndex() < f.ui().pcContract->count() - 1; ++i) {
        f.ui().btnNext->click();
        ++shown;
    }
    return shown;
}

// The demo developer with the DN edition in use: its issued permit over 8栋 with a supervised
// account, the building's approved sample, a deposit contract reserving the third unit.
class DnContracts : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so no test works on half-seeded
    // data. The edition must be in the options file before the first form opens.
    void SetUp() override {
        host.loginDeveloper();
        host.addDemoApplications();
        keys = host.demo();
        QString error;
        ASSERT_TRUE(DemoData::addContracts(host.service(), keys, &error)) << error.toStdString();
        ContractFormTesting::writePlaceholderPicture(host);
        TIniFile options(host.path("sys\\options.ini"));
        ASSERT_TRUE(options.WriteString("合同设置", "Edition", "DN"));
    }

    QString unit(int i) const { return QString::number(keys.issuedUnitSn.at(i)); }

    // The drive's return value becomes the scripted dialog code. The contract list passed along is
    // a member, so a test can look up the saved row while the form is still open and afterwards.
    int draft(int i, const Drive& drive) {
        TClientDataSet row;
        EXPECT_TRUE(host.service().GetQueryBySQL(
            row, "select * from plrm.RW4_CQJY_ALLSPFFHDATA where cqjy_fwfhsn=" + unit(i)));
        host.user().expectForm("frmmemorandum_DN",
                               [&](QDialog& d) { return drive(static_cast<Tfrmmemorandum_DN&>(d)); });
        return ContractsEntries::DraftContract(host.context(), row, &contracts);
    }

    int draftSample(const Drive& drive) {
        TClientDataSet building;
        // The building is deliberately not the one of the issued permit, because that one already
        // has an approved sample in the seed.
        EXPECT_TRUE(
            host.service().GetQueryBySQL(building, "select * from plrm.cqjy_spf where cqjy_spfsn=" +
                                                       QString::number(keys.registrationReadyBuildingSn)));
        host.user().expectForm("frmmemorandum_DN",
                               [&](QDialog& d) { return drive(static_cast<Tfrmmemorandum_DN&>(d)); });
        return ContractsEntries::DraftSample(host.context(), building, &samples);
    }

    int openStored(bool sample, const QString& key, bool viewOnly, const Drive& drive) {
        TpcContractList reg;
        // As the row comes from the register's query, the form gets the same columns as when a
        // user opens it from the list. The dataset has to stay alive while the form is open, hence
        // the member.
        host.bind(reg);
        EXPECT_TRUE(host.service().GetQueryBySQL(stored, sample ? reg.SampleQuery() : reg.ContractQuery()));
        EXPECT_TRUE(stored.Locate(sample ? "CQJY_YSHT_TEMPSN" : "CONTRACTSN", key)) << key.toStdString();
        host.user().expectForm("frmmemorandum_DN",
                               [&](QDialog& d) { return drive(static_cast<Tfrmmemorandum_DN&>(d)); });
        return ContractsEntries::OpenStored(host.context(), stored, sample, viewOnly);
    }

    // The column name is joined into the SQL text, so only literals from the tests belong here.
    // The two-argument form of arg replaces both markers in one pass.
    QString permitValue(const char* column) {
        return host.value(QStringLiteral("select c.%1 from plrm.cqjy_ysxkz c where c.id=%2")
                              .arg(QLatin1String(column), QString::number(keys.issuedPermitSn)));
    }

    TestHost host;
    DemoKeys keys;
    TClientDataSet contracts;
    TClientDataSet samples;
    TClientDataSet stored;
};

// The sources apply in a fixed order: the approved sample first, then the permit, which fills only
// inputs that are still empty, and last the unit. Unit 3 is free, so no deposit contract
// interferes.
TEST_F(DnContracts, ANewContractTakesTheSampleThenThePermitIntoEmptyInputsThenTheUnit) {
    const QString account = host.value("select account from plrm.cqjy_presaleaccount where cqjy_ysxkzsn=" +
                                       QString::number(keys.issuedPermitSn));
    ASSERT_FALSE(account.isEmpty());
    const QString measured =
        host.value("select qq_flag_fwfhb from plrm.cqjy_fwfhb where cqjy_fwfhsn=" + unit(3));
    // The expected area follows the unit's own flag: at 1 it is JZMJ_FWFHB, otherwise
    // YCJZMJ_FWFHB. The test thus stays right if the seed changes.
    const QString area = host.value(QStringLiteral("select %1 from plrm.cqjy_fwfhb where cqjy_fwfhsn=%2")
                                        .arg(measured == "1" ? "JZMJ_FWFHB" : "YCJZMJ_FWFHB", unit(3)));
    // The approved sample already names a land location: the permit must not overwrite it.
    host.exec("update plrm.cqjy_ysht_temp_request set first_soil_addr='样本的坐落' where cqjy_ysht_tempsn=" +
              keys.sampleSn);
    draft(3, [&](Tfrmmemorandum_DN& f) {
        // A contract has 23 pages, and the jump list has one entry for each of them.
        EXPECT_EQ(23, f.ui().pcContract->count());
        EXPECT_EQ(23, f.ui().cbGoto->count());
        EXPECT_EQ("样本的坐落", text(f, "First_Soil_AddrW"));
        EXPECT_EQ(permitValue("BH_YSXKZ"), text(f, "Second_PresellLicenceW"));
        EXPECT_EQ(permitValue("JZSGXKZ"), text(f, "ProjectConstructNOW"));
        EXPECT_EQ(account, text(f, "Sixth_AccountNumW"));
        EXPECT_EQ(area, text(f, "Thrid_Door_buildareaW"));
        EXPECT_FALSE(text(f, "Third_Door_NoW").isEmpty());
        // Until the contract is filed the number input shows this fixed text in place of a number.
        EXPECT_EQ("提交备案时生成", f.ui().CONTRACTNOW->text());
        // Tests isHidden and not isVisible, because a widget on a tab page that is not current is
        // not visible even when nothing has hidden it.
        EXPECT_FALSE(f.ui().CONTRACTNOW->isHidden());
        EXPECT_EQ(host.value("select kfsname from plrm.cqjy_kfs where cqjy_kfssn=" +
                             QString::number(keys.developerSn)),
                  text(f, "SellW"));
        EXPECT_FALSE(enabled(f, "SellW"));
        return 2;
    });
}

TEST_F(DnContracts, APermitWithoutAccountStillGivesItsNumbers) {
    // Removes only the link from permit to account. The permit's own numbers must still arrive, so
    // reading them may not depend on an account being found.
    host.exec("delete from plrm.cqjy_ysxkz_presaleaccount where parentid=" +
              QString::number(keys.issuedPermitSn));
    draft(3, [&](Tfrmmemorandum_DN& f) {
        EXPECT_EQ(permitValue("BH_YSXKZ"), text(f, "Second_PresellLicenceW"));
        EXPECT_EQ(permitValue("JSYDGHXKZ"), text(f, "SoilLayoutlicenceNOW"));
        EXPECT_EQ("", text(f, "Sixth_AccountNumW"));
        return 2;
    });
}

// The flag of the deposit contract decides whether it is used: at its seeded value it fills and
// locks the buyer, at 2 it is ignored although the unit is still linked to it.
TEST_F(DnContracts, AReservedUnitCopiesOnlyASubmittedDepositContract) {
    const QString book = QString::number(keys.depositSn);
    const QString agent = "代理人甲";
    host.exec("update plrm.cqjy_ysht_book set agent_name='" + agent + "' where bookcontractsn=" + book);
    draft(2, [&](Tfrmmemorandum_DN& f) {
        EXPECT_EQ(book, f.BookContractSN);
        // One agent name in the deposit contract fills the agent input on the seller's side as
        // well as on the buyer's.
        EXPECT_EQ(agent, text(f, "Sell_agent_nameW"));
        EXPECT_EQ(agent, text(f, "buy_agent_nameW"));
        EXPECT_FALSE(enabled(f, "buy_PaperNoW"));
        return 2;
    });
    // This is the value the final save of a contract gives its deposit contract, so such a deposit
    // counts as used up and must not be copied again.
    host.exec("update plrm.cqjy_ysht_book set valid_flag=2 where bookcontractsn=" + book);
    draft(2, [&](Tfrmmemorandum_DN& f) {
        EXPECT_EQ("", f.BookContractSN);
        EXPECT_TRUE(enabled(f, "buy_PaperNoW"));
        // The seller block stays the developer's.
        EXPECT_EQ(host.value("select kfsname from plrm.cqjy_kfs where cqjy_kfssn=" +
                             QString::number(keys.developerSn)),
                  text(f, "SellW"));
        return 2;
    });
}

// This layout keeps the buyer's name for the user: a deposit contract fills the buyer, not the name.
TEST_F(DnContracts, ADepositContractLeavesTheBuyerNameOpen) {
    const QString book = QString::number(keys.depositSn);
    const QString buyer = "买方乙";
    // The name is changed from the seed so that finding it in buyW can only come from this deposit
    // contract.
    host.exec("update plrm.cqjy_ysht_book set buy='" + buyer + "' where bookcontractsn=" + book);
    draft(2, [&](Tfrmmemorandum_DN& f) {
        EXPECT_EQ(buyer, text(f, "buyW"));
        EXPECT_NE(buyer, text(f, "buy_NameW"));
        // Only the name stays open; the paper number copied along with it is still locked.
        EXPECT_TRUE(enabled(f, "buy_NameW"));
        EXPECT_FALSE(enabled(f, "buy_PaperNoW"));
        return 2;
    });
}

// Follows one contract through two intermediate saves and the final one. Its rows must be inserted
// once and then updated, and the deposit contract may change only at the end.
TEST_F(DnContracts, ANewContractSavedTwiceWalkedAndFinished) {
    const QString book = QString::number(keys.depositSn);
    QString key;
    const int result = draft(2, [&](Tfrmmemorandum_DN& f) {
        setText(f, "buyW", "买受人甲");
        // The quote in the annex text would break a statement or an upload that joined it in
        // unescaped.
        setText(f, "ANNEX7", "补充协议'一");
        f.ui().btnSave->click();
        EXPECT_EQ(kSaleTitle, host.user().lastMessage().title);
        EXPECT_EQ("恭喜您,预销售合同资料已成功保存！", host.user().lastMessage().text);
        key = f.StoredKey();
        // The form assigns the key itself at the first save, and such keys are negative. The row
        // must also have reached the contract list that was passed to the entry point.
        EXPECT_TRUE(key.startsWith('-'));
        EXPECT_EQ(key, contracts.FindField("contractsn").AsString());
        EXPECT_EQ(1, host.count("select * from plrm.cqjy_ysht_ext where id=" + key));
        // The intermediate save stores blank annexes empty and leaves the deposit contract alone.
        EXPECT_EQ(
            1, host.count("select * from plrm.cqjy_ysht_ext where annex5_custom is not null and id=" + key));
        // The deposit contract still has flag 1, because the user may yet leave without finishing.
        EXPECT_EQ("1", host.value("select valid_flag from plrm.cqjy_ysht_book where bookcontractsn=" + book));
        setText(f, "Sell_AddressW", "甲方地址");
        f.ui().btnSave->click();
        // The second save must update the extension row written by the first; the changed address
        // is read back from the table.
        EXPECT_EQ("甲方地址", host.value("select sell_address from plrm.cqjy_ysht_ext where id=" + key));
        EXPECT_EQ(23, walkToLastPage(f));
        // On the last page Next runs the final save, which has its own success text: 提交 where the
        // intermediate save says 保存.
        f.ui().btnNext->click();
        EXPECT_EQ("恭喜您,预销售合同资料已成功提交！", host.user().lastMessage().text);
        // A drive returning 0 leaves the form's own result in place. After a successful final save
        // that is 1, as checked below, while the drives that return 2 close the form by
        // themselves.
        return 0;
    });
    EXPECT_EQ(1, result);
    // Three saves, yet each table holds a single row for the key: the later saves found the
    // existing rows.
    EXPECT_EQ(1, host.count("select * from plrm.cqjy_ysht where contractsn=" + key));
    EXPECT_EQ(1, host.count("select * from plrm.cqjy_ysht_request where cqjy_yshtsn=" + key));
    EXPECT_EQ(1, host.count("select * from plrm.cqjy_ysht_fwfhb where contractsn=" + key));
    EXPECT_EQ(1, host.count("select * from plrm.cqjy_ysht_ext where id=" + key));
    EXPECT_EQ("提交备案时生成", host.value("select contractno from plrm.cqjy_ysht where contractsn=" + key));
    EXPECT_EQ("-1", host.value("select valid_flag from plrm.cqjy_ysht where contractsn=" + key));
    // The permit's supervised account came with the prefill.
    EXPECT_EQ(host.value("select account from plrm.cqjy_presaleaccount where cqjy_ysxkzsn=" +
                         QString::number(keys.issuedPermitSn)),
              host.value("select sixth_accountnum from plrm.cqjy_ysht where contractsn=" + key));
    // The final save turns a blank annex into null, where the intermediate save had stored it as
    // empty, and keeps annex7 because it has text.
    EXPECT_EQ(
        1, host.count("select * from plrm.cqjy_ysht_ext where annex5_custom is null and annex7 is not null "
                      "and id=" +
                      key));
    EXPECT_EQ(1, host.count("select * from plrm.cqjy_ysht where annex4 is null and contractsn=" + key));
    // One log row for each successful save: two intermediate and one final.
    EXPECT_EQ(3, host.count("select * from plrm.um_log where entitysn='" + key + "'"));
    // From now on the deposit contract counts as used, which stops it from filling another
    // contract.
    EXPECT_EQ("2", host.value("select valid_flag from plrm.cqjy_ysht_book where bookcontractsn=" + book));
}

// Makes the steps of a save fail one after the other and compares the codes in the messages, which
// tell support staff and maintainers the step. The codes and their order must match the order of
// the statements in the save.
TEST_F(DnContracts, EveryFailingStepNamesItsCodeAndStoresNothing) {
    struct Case {
        const char* story;
        bool final;
        // The intermediate codes carry their own brackets. The final ones are bare, since there
        // the opening bracket belongs to the prefix and the check adds the closing one.
        QStringList codes;
    };
    const std::vector<Case> cases = {{"intermediate", false, {"(0)", "(0)", "(1)", "(2)", "(3)", "(4)"}},
                                     {"final", true, {"0", "0", "1", "2", "3", "4", "4_2", "4_3", "5", "6"}}};
    // Drawing the key counts as the request row's step; a failed commit says "fail!".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        QStringList seen;
        // Uses the reserved unit, so that the final save also has the deposit contract to update.
        draft(2, [&](Tfrmmemorandum_DN& f) {
            setText(f, "buyW", "买受人乙");
            // The same form is used for all attempts. After each failure it must still count as
            // new and have its Save button enabled; otherwise the next attempt would try to update
            // rows that were rolled back.
            failEveryStepOfCommit(
                host, [&] { c.final ? f.CommitContract() : f.btnSaveClick(); },
                [&](const ScriptedUser& user) {
                    ASSERT_EQ(1u, user.messages().size());
                    EXPECT_EQ(kSaleTitle, user.messages().back().title);
                    seen << user.messages().back().text;
                    EXPECT_FALSE(f.IsExisting);
                    EXPECT_TRUE(f.ui().btnSave->isEnabled());
                });
            return 2;
        });
        const QString prefix =
            c.final ? "对不起,预销售合同资料提交失败！请稍后再试。(" : "对不起,预销售合同资料保存失败！";
        // Only the listed codes are compared. The message of the failing commit itself has no code
        // and is left out of the list.
        for (int i = 0; i < c.codes.size(); ++i) {
            ASSERT_LT(i, seen.size());
            // For the final save, index 6 gives the prefix, 4_2 and a closing bracket, so the text
            // ends in (4_2).
            EXPECT_EQ((prefix + c.codes[i] + (c.final ? ")" : "")).toStdString(), seen[i].toStdString());
        }
    }
}

// The uploads run after the database rows are committed. A failed upload therefore reports an
// error although the contract is already stored, and the next save has to update it.
TEST_F(DnContracts, AFailedUploadNamesItsCodeAndTheNextSaveUpdates) {
    draft(3, [&](Tfrmmemorandum_DN& f) {
        setText(f, "buyW", "买受人丙");
        host.service().engine().faults().failUpload = true;
        f.btnSaveClick();
        EXPECT_EQ("对不起,预销售合同资料保存失败！(6)", host.user().lastMessage().text);
        setText(f, "ANNEX4", "附件四");
        // The final save reports the same upload fault with its own code, 8 in place of 6, and the
        // form stays open with result 0.
        f.CommitContract();
        EXPECT_EQ("对不起,预销售合同资料提交失败！请稍后再试。(8)", host.user().lastMessage().text);
        host.service().engine().faults().failUpload = false;
        const QString key = f.StoredKey();
        // One row in each table after two failed saves: the second one recognised the contract
        // stored by the first.
        EXPECT_EQ(1, host.count("select * from plrm.cqjy_ysht where contractsn=" + key));
        EXPECT_EQ(1, host.count("select * from plrm.cqjy_ysht_request where cqjy_yshtsn=" + key));
        EXPECT_EQ(0, f.result());
        // An unreadable work file fails its upload the same way.
        f.Annex5FileName = host.path("sys\\no_such_folder\\FJ5.txt");
        f.btnSaveClick();
        EXPECT_EQ("对不起,预销售合同资料保存失败！(6_2)", host.user().lastMessage().text);
        return 2;
    });
}

// In this layout view-only mode also disables the check lists. Long texts are read-only, and the
// jump list stays enabled for moving between pages.
TEST_F(DnContracts, ViewOnlyLocksEveryInputAndTheSampleSkipsTheFloorPlan) {
    openStored(false, keys.contractSn.at(0), true, [&](Tfrmmemorandum_DN& f) {
        EXPECT_FALSE(f.ui().Four_CalcModeW->isEnabled());
        EXPECT_FALSE(f.ui().NINTH_PUNISHMODEW->isEnabled());
        EXPECT_FALSE(f.ui().SELL_NATIONW->isEnabled());
        EXPECT_FALSE(f.ui().buyW->isEnabled());
        EXPECT_TRUE(f.ui().ANNEX5->isReadOnly());
        EXPECT_TRUE(f.ui().btnSave->isHidden());
        EXPECT_TRUE(f.ui().btnLoadPic2->isHidden());
        EXPECT_TRUE(f.ui().cbGoto->isEnabled());
        EXPECT_FALSE(f.ui().ImgContract->isHidden());
        // Goes straight to the last page and clicks Next, which would run the final save in an
        // editable form. In view-only mode it must write nothing, and the empty extension table
        // below confirms that.
        f.ui().cbGoto->setCurrentIndex(f.ui().cbGoto->count() - 1);
        f.ui().btnNext->click();
        return 0;
    });
    EXPECT_EQ(0, host.count("select * from plrm.cqjy_ysht_ext"));
    openStored(true, keys.sampleSn, false, [&](Tfrmmemorandum_DN& f) {
        // A sample belongs to a building and not to a unit, so the floor plan page is left out and
        // 22 of the 23 entries remain. Loading a picture is disabled for the same record.
        EXPECT_EQ(22, f.ui().cbGoto->count());
        EXPECT_FALSE(f.ui().btnLoadPic->isEnabled());
        return 2;
    });
}

// A key that names a column limits the binding, which checks at save time; a key that names a
// control limits what the input accepts.
TEST_F(DnContracts, LengthLimitsReachTheBindingAndTheControls) {
    TIniFile options(host.path("sys\\options.ini"));
    ASSERT_TRUE(options.WriteString("合同字段长度限制", "BUY_ADDR", "8"));
    ASSERT_TRUE(options.WriteString("合同字段长度限制", "buy_PhoneW", "6"));
    draft(3, [&](Tfrmmemorandum_DN& f) {
        EXPECT_EQ(6, f.ui().buy_PhoneW->maxLength());
        setText(f, "buyW", "买受人");
        // Nine characters against a limit of 8. The edit has no limit of its own here and takes
        // the text, so the refusal has to come from the save.
        setText(f, "buy_AddrW", "一二三四五六七八九");
        f.btnSaveClick();
        EXPECT_EQ("", f.StoredKey()); // refused by the binding: nothing stored
        return 2;
    });
}

// Covers both ways to a new sample: a fresh one for a building, and a new version made from an
// approved one. Saving twice must not add a second row in either case.
TEST_F(DnContracts, ANewSampleAndAReopenedApprovedOneSavedTwice) {
    QString fresh;
    EXPECT_EQ(1, draftSample([&](Tfrmmemorandum_DN& f) {
                  EXPECT_EQ(22, f.ui().cbGoto->count());
                  setText(f, "ANNEX5", "物业合同");
                  f.btnSaveClick();
                  EXPECT_EQ(kSampleTitle, host.user().lastMessage().title);
                  // For samples the intermediate save already uses the 提交 wording, unlike the one
                  // for contracts.
                  EXPECT_EQ("恭喜您,样本合同资料已成功提交！", host.user().lastMessage().text);
                  fresh = f.StoredKey();
                  EXPECT_EQ(22, walkToLastPage(f));
                  // Finishing from the last page gives result 1, as with contracts, and closes the
                  // form.
                  f.ui().btnNext->click();
                  return 0;
              }));
    EXPECT_EQ(1, host.count("select * from plrm.cqjy_ysht_temp_request where cqjy_ysht_tempsn=" + fresh));
    // Shows the final state of the annexes: the text entered for annex 5 is kept and the blank
    // annex 7 is null.
    EXPECT_EQ(1, host.count("select * from plrm.cqjy_ysht_temp_ext where annex5_custom is not null and "
                            "annex7 is null and id=" +
                            fresh));

    const QString approved = keys.sampleSn;
    const int requests = host.count("plrm.cqjy_ysht_temp_request");
    QString next;
    openStored(true, approved, false, [&](Tfrmmemorandum_DN& f) {
        EXPECT_FALSE(f.IsExisting);
        // The first save inserts the new version, the second updates it. The table therefore grows
        // by one row, not two.
        f.btnSaveClick();
        next = f.StoredKey();
        f.btnSaveClick();
        return 2;
    });
    EXPECT_EQ(requests + 1, host.count("plrm.cqjy_ysht_temp_request"));
    // The approved sample is kept, and its contractsn now holds the key of the version that
    // follows it.
    EXPECT_EQ(next, host.value("select contractsn from plrm.cqjy_ysht_temp_request where cqjy_ysht_tempsn=" +
                               approved));
    EXPECT_EQ(1, host.count("select * from plrm.cqjy_ysht_temp_ext where id=" + next));
    // The extension data goes to the new version only; none may be written under the approved
    // sample's key.
    EXPECT_EQ(0, host.count("select * from plrm.cqjy_ysht_temp_ext where id=" + approved));
}

TEST_F(DnContracts, AStoredContractWithoutExtensionRowGetsOneThenUpdatesItAndBlankDatesAreNull) {
    const QString key = keys.contractSn.at(0);
    // The seeded contract has a main row but no extension row. The test depends on that, so it is
    // asserted first.
    ASSERT_EQ(0, host.count("select * from plrm.cqjy_ysht_ext where id=" + key));
    openStored(false, key, false, [&](Tfrmmemorandum_DN& f) {
        EXPECT_TRUE(f.ui().CONTRACTNOW->isHidden());
        // An emptied date has to be stored as null, since an empty string is not a date.
        setText(f, "Buy_birthdayW", "");
        setText(f, "KeepcorpW", "物业公司一");
        // This save must insert the extension row although the contract itself exists, and the
        // next one must update it. The form cannot choose between the two by the main record
        // alone.
        f.btnSaveClick();
        EXPECT_EQ("恭喜您,预销售合同资料已成功保存！", host.user().lastMessage().text);
        setText(f, "KeepcorpW", "物业公司二");
        f.btnSaveClick();
        EXPECT_EQ("恭喜您,预销售合同资料已成功保存！", host.user().lastMessage().text);
        return 2;
    });
    // A single row with the second company name proves insert followed by update; two inserts
    // would leave two rows or fail on the key.
    EXPECT_EQ(1, host.count("select * from plrm.cqjy_ysht_ext where id=" + key));
    EXPECT_EQ("物业公司二", host.value("select keepcorp from plrm.cqjy_ysht_ext where id=" + key));
    EXPECT_EQ(1, host.count("select * from plrm.cqjy_ysht_ext where buy_birthday is null and id=" + key));
    // Reopened, the extension row shows again.
    openStored(false, key, false, [&](Tfrmmemorandum_DN& f) {
        EXPECT_EQ("物业公司二", text(f, "KeepcorpW"));
        return 2;
    });
}

// The counterpart for samples. Here the codes have their brackets in both modes, so they are
// simply added to the prefix.
TEST_F(DnContracts, SampleSavesNameTheirStepCodes) {
    struct Case {
        const char* story;
        bool final;
        QStringList codes;
    };
    // Drawing the key counts as the request row's step.
    const std::vector<Case> cases = {{"intermediate", false, {"(7)", "(7)", "(8)"}},
                                     {"final", true, {"(0)", "(0)", "(1)", "(3)", "(3_2)", "(3_3)"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        QStringList seen;
        // Each mode gets a fresh sample form, and all its attempts fail, so nothing from the first
        // mode is left when the second starts.
        draftSample([&](Tfrmmemorandum_DN& f) {
            failEveryStepOfCommit(
                host, [&] { c.final ? f.CommitContractTemp() : f.btnSaveClick(); },
                [&](const ScriptedUser& user) {
                    ASSERT_EQ(1u, user.messages().size());
                    EXPECT_EQ(kSampleTitle, user.messages().back().title);
                    seen << user.messages().back().text;
                });
            return 2;
        });
        const QString prefix =
            c.final ? "对不起,样本合同资料提交失败！请稍后再试。" : "对不起,样本合同资料保存失败！";
        for (int i = 0; i < c.codes.size(); ++i) {
            // Stops before reading past the collected messages if fewer steps failed than the
            // table lists.
            ASSERT_LT(i, seen.size());
            EXPECT_EQ(prefix + c.codes[i], seen[i]);
        }
    }
    draftSample([&](Tfrmmemorandum_DN& f) {
        // An upload fault is tested apart from the steps above, as uploads are not among the
        // statements of the commit; its message ends in x0. The fault is switched off again before
        // the form closes.
        host.service().engine().faults().failUpload = true;
        f.btnSaveClick();
        EXPECT_EQ("对不起,样本合同资料保存失败！x0", host.user().lastMessage().text);
        host.service().engine().faults().failUpload = false;
        return 2;
    });
}

// An agency session has no developer of its own, so the seller comes from the unit and the agency
// block from the login. The test builds its own host and must set the edition itself, as the
// fixture's SetUp does not run here.
TEST(DnContractsAgency, AnAgencyDraftsForTheUnitsDeveloper) {
    TestHost host;
    const HostContext& agency = host.loginAgency();
    host.addDemoApplications();
    DemoKeys keys = host.demo();
    QString error;
    ASSERT_TRUE(DemoData::addContracts(host.service(), keys, &error)) << error.toStdString();
    TIniFile options(host.path("sys\\options.ini"));
    ASSERT_TRUE(options.WriteString("合同设置", "Edition", "DN"));
    TClientDataSet unit;
    ASSERT_TRUE(
        host.service().GetQueryBySQL(unit, "select * from plrm.RW4_CQJY_ALLSPFFHDATA where cqjy_fwfhsn=" +
                                               QString::number(keys.issuedUnitSn.at(3))));
    host.user().expectForm("frmmemorandum_DN", [&](QDialog& d) {
        auto& f = static_cast<Tfrmmemorandum_DN&>(d);
        EXPECT_EQ("示范房地产开发有限公司", text(f, "SellW"));
        EXPECT_EQ(QString::number(keys.developerSn), f.KFS.AsString("CQJY_KFSSN"));
        EXPECT_EQ("示范房地产经纪有限公司", text(f, "Sell_agentOrg_NameW"));
        EXPECT_EQ("王经纪", text(f, "Sell_agentOrg_legalPersonW"));
        return 2;
    });
    EXPECT_EQ(2, ContractsEntries::DraftContract(agency, unit, nullptr));
}

} // namespace
