/*
 * Opens the contract form through the same entry points the program uses and checks what it shows
 * for new and stored contracts and samples. A test seeds a TestHost, tells its scripted user which
 * form to expect, then calls ContractsEntries; the check runs while that form is open, so the
 * expectation has to be registered before the call. The register's own queries supply the stored
 * rows, which ties list and form together. Table-driven tests change the seeded database per case.
 * The last test leaves the entry points aside and compares the column bindings with the schema,
 * then sends a full record through SQL and back.
 */
#include "ContractFormTesting.h"
#include "TestHost.h"
#include "config/TIniFile.h"
#include "contracts/ContractColumns.h"
#include "contracts/ContractsEntries.h"
#include "contracts/Form_Memorandum.h"
#include "controls/TSQLControl.h"
#include "controls/VqXViewer.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "dialogs/upcContractList.h"
#include "forms/RecordBinding.h"
#include "util/Gbk.h"

#include <QDate>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

using ContractFormTesting::enabled;
using ContractFormTesting::text;

using Check = std::function<void(Tfrmmemorandum&)>;

// The demo's applications, then its contracts on the issued permit; their keys.
DemoKeys addDemoContracts(TestHost& host) {
    // The applications come first because the contracts are built on their keys. The local copy of
    // the keys is what addContracts receives, so a test should use the returned value and not ask
    // the host again.
    host.addDemoApplications();
    DemoKeys keys = host.demo();
    QString error;
    EXPECT_TRUE(DemoData::addContracts(host.service(), keys, &error)) << error.toStdString();
    return keys;
}

// The demo developer with its issued permit over 8栋: a drawn-up and a filed contract of its first
// two units, the building's approved sample, a deposit contract reserving the third unit.
class Contracts : public ::testing::Test {
protected:
    void SetUp() override {
        // The login precedes the seeding, and the placeholder picture has to be on disk before a
        // form opens: forms without a floor plan load it, and several tests expect the viewer to
        // hold an image.
        host.loginDeveloper();
        keys = addDemoContracts(host);
        ContractFormTesting::writePlaceholderPicture(host);
    }

    // The index follows the seeding: 0 and 1 have contracts, 2 is reserved by the deposit
    // contract, 3 is free. The key comes back as text so that it can be joined into SQL.
    QString unit(int i) const { return QString::number(keys.issuedUnitSn.at(i)); }

    std::unique_ptr<TClientDataSet> unitRow(int i) {
        // The row comes from the wide unit view because DraftContract reads its unit data from the
        // row it is given. A failed query is only recorded, and the test goes on with whatever the
        // dataset holds.
        auto row = std::make_unique<TClientDataSet>();
        EXPECT_TRUE(host.service().GetQueryBySQL(
            *row, "select * from plrm.RW4_CQJY_ALLSPFFHDATA where cqjy_fwfhsn=" + unit(i)));
        return row;
    }

    // The register's lists, positioned on the record of that key.
    std::unique_ptr<TClientDataSet> list(TContractListKind kind, const QString& key) {
        // The rows come from the register's own queries, so they carry the columns a user's
        // selection would have and are limited to the session's records. The register must be
        // bound to the host before it can build them. A record outside that selection makes Locate
        // fail, and the key is printed.
        TpcContractList reg;
        host.bind(reg);
        auto rows = std::make_unique<TClientDataSet>();
        const bool sale = kind == TContractListKind::Sale;
        EXPECT_TRUE(host.service().GetQueryBySQL(*rows, sale ? reg.ContractQuery() : reg.SampleQuery()));
        EXPECT_TRUE(rows->Locate(sale ? "CONTRACTSN" : "CQJY_YSHT_TEMPSN", key)) << key.toStdString();
        return rows;
    }

    void inForm(const Check& check) {
        host.user().expectForm("frmmemorandum", [&](QDialog& f) {
            check(static_cast<Tfrmmemorandum&>(f));
            return 2;
        });
    }

    void draft(int i, const Check& check) {
        auto row = unitRow(i);
        inForm(check);
        TClientDataSet contracts;
        // The dialog code returned by the scripted user comes back from the entry point. Getting 2
        // here therefore shows that the form was really opened and closed by the script.
        EXPECT_EQ(2, ContractsEntries::DraftContract(host.context(), *row, &contracts));
    }

    void open(TContractListKind kind, const QString& key, bool viewOnly, const Check& check) {
        // The list is queried anew at each call, so changes a test made by SQL just before are in
        // the row. OpenStored works on the record that Locate left current.
        auto rows = list(kind, key);
        inForm(check);
        ContractsEntries::OpenStored(host.context(), *rows, kind == TContractListKind::Sample, viewOnly);
    }

    TestHost host;
    DemoKeys keys;
};

// A new contract is filled in layers: the terms of an approved sample, the unit's and building's
// own data, then the buyer if the unit already has one. The cases switch single layers on and off
// through the database.
TEST_F(Contracts, ANewSaleContractTakesTheSampleThenTheUnitsOwnData) {
    // The setup statements run before the form opens and the undo statements after it closes. All
    // cases share one database, so the undo must put back the seeded values exactly, or later
    // cases start from different data.
    struct Case {
        const char* story;
        QStringList setup;
        QStringList undo;
        int unit;
        Check check;
    };
    const QString building = QString::number(keys.issuedBuildingSn);
    const std::vector<Case> cases = {
        {"no approved sample: the terms stay empty",
         {"update plrm.cqjy_ysht_temp_request set valid_flag=-1"},
         {"update plrm.cqjy_ysht_temp_request set valid_flag=1"},
         0,
         [](Tfrmmemorandum& f) {
             // With the sample's flag at -1 nothing supplies the terms, but the house number still
             // appears because it comes from the unit and not from the sample.
             EXPECT_EQ("", text(f, "First_Soil_NoW"));
             EXPECT_EQ("", text(f, "Eighteenth_OnlyUseW"));
             EXPECT_EQ("8栋", text(f, "Third_House_NoW"));
         }},
        {"one approved sample fills its terms; a predicted unit shows its predicted areas",
         {"update plrm.cqjy_fwfhb set qq_flag_fwfhb=0, ycjzmj_fwfhb=91, jzmj_fwfhb=100 where cqjy_fwfhsn=" +
          unit(0)},
         {"update plrm.cqjy_fwfhb set qq_flag_fwfhb=0, ycjzmj_fwfhb=89.5, jzmj_fwfhb=89.5 where "
          "cqjy_fwfhsn=" +
          unit(0)},
         0,
         [](Tfrmmemorandum& f) {
             EXPECT_EQ("示国用(2024)第008号", text(f, "First_Soil_NoW"));
             EXPECT_EQ("住宅", text(f, "Eighteenth_OnlyUseW"));
             EXPECT_EQ("101", text(f, "Third_Door_NoW"));
             // Both area columns hold 89.5 in the seed, so the setup makes them differ. With
             // qq_flag_fwfhb at 0 the form must take 91 from ycjzmj_fwfhb and not 100 from
             // jzmj_fwfhb.
             EXPECT_EQ("91", text(f, "Thrid_Door_buildareaW"));
             EXPECT_TRUE(text(f, "Second_PresellLicenceW").startsWith("示预许字第"));
         }},
        {"several approved samples: the first by key; a confirmed unit shows its measured areas",
         {"insert into plrm.cqjy_ysht_temp_request (cqjy_ysht_tempsn, cqjy_spfsn, valid_flag, first_soil_no) "
          "values (-999999, " +
              building + ", 1, '先批的示范文本')",
          "update plrm.cqjy_fwfhb set qq_flag_fwfhb=1, ycjzmj_fwfhb=91, jzmj_fwfhb=100 where cqjy_fwfhsn=" +
              unit(0)},
         {"delete from plrm.cqjy_ysht_temp_request where cqjy_ysht_tempsn=-999999",
          "update plrm.cqjy_fwfhb set qq_flag_fwfhb=0, ycjzmj_fwfhb=89.5, jzmj_fwfhb=89.5 where "
          "cqjy_fwfhsn=" +
              unit(0)},
         0,
         [](Tfrmmemorandum& f) {
             // Key -999999 sorts ahead of the seeded sample, so its land number replaces
             // 示国用(2024)第008号. The row sets hardly any other column, which is enough to tell the
             // two samples apart.
             EXPECT_EQ("先批的示范文本", text(f, "First_Soil_NoW"));
             // The same two areas as in the case before, but with the flag at 1 the measured 100
             // wins over the predicted 91.
             EXPECT_EQ("100", text(f, "Thrid_Door_buildareaW"));
         }},
        {"a structure that is not in the list is typed in",
         {"update plrm.cqjy_spf set jzjg='框剪', tdyt='商住' where cqjy_spfsn=" + building},
         {"update plrm.cqjy_spf set jzjg='钢混', tdyt=null where cqjy_spfsn=" + building},
         0,
         [](Tfrmmemorandum& f) {
             // A fixed drop-down list could not show 框剪, so the box has to turn editable to hold a
             // value from the database that is not among its items. The land use follows the same
             // rule with 商住.
             EXPECT_TRUE(f.ui().Third_House_frameW->isEditable());
             EXPECT_EQ("框剪", text(f, "Third_House_frameW"));
             EXPECT_TRUE(f.ui().First_Soil_useW->isEditable());
             EXPECT_EQ("商住", text(f, "First_Soil_useW"));
         }},
        {"a structure of the list is chosen",
         {"update plrm.cqjy_spf set jzjg='砖混结构' where cqjy_spfsn=" + building},
         {"update plrm.cqjy_spf set jzjg='钢混' where cqjy_spfsn=" + building},
         0,
         [](Tfrmmemorandum& f) {
             // The counterpart: 砖混结构 is one of the items, so the box keeps its fixed list and only
             // the selection changes.
             EXPECT_FALSE(f.ui().Third_House_frameW->isEditable());
             EXPECT_EQ("砖混结构", text(f, "Third_House_frameW"));
         }},
        {"a reserved unit copies its deposit contract and locks the buyer",
         {},
         {},
         2,
         [this](Tfrmmemorandum& f) {
             // Unit 2 is reserved in the seed, so no setup is needed. The form keeps the deposit
             // contract's key besides copying its buyer, which goes into both the buyer and the
             // buyer's name input.
             EXPECT_EQ(QString::number(keys.depositSn), f.BookContractSN);
             EXPECT_EQ("王强", text(f, "buyW"));
             EXPECT_EQ("王强", text(f, "buy_NameW"));
             EXPECT_EQ("110101199203033456", text(f, "buy_PaperNoW"));
             EXPECT_EQ("4", text(f, "Twentieth_ShareCountW"));
             EXPECT_FALSE(enabled(f, "buy_NameW"));
             EXPECT_FALSE(enabled(f, "buy_PaperNoW"));
         }},
        {"a reserved unit whose deposit contract is gone leaves the buyer to the user",
         {"delete from plrm.cqjy_ysht_book_fwfhb"},
         {"insert into plrm.cqjy_ysht_book_fwfhb (bookcontractsn, cqjy_fwfhsn) values (" +
          QString::number(keys.depositSn) + ", " + unit(2) + ")"},
         2,
         [](Tfrmmemorandum& f) {
             // The setup removes only the link between unit and deposit contract; the contract's
             // own row stays. Without the link there is no key to keep and nothing to copy, so the
             // buyer inputs must be open for typing.
             EXPECT_EQ("", f.BookContractSN);
             EXPECT_EQ("", text(f, "buy_NameW"));
             EXPECT_TRUE(enabled(f, "buy_NameW"));
             EXPECT_TRUE(enabled(f, "buy_PaperNoW"));
         }},
        {"a relocation unit takes its buyer from the register and locks it",
         {"update plrm.cqjy_fwfhb set self_own_flag=2 where cqjy_fwfhsn=" + unit(3),
          "insert into plrm.cqdj_hqf (cqjy_fwfhsn, gfr_hqf, sfzhm) values (" + unit(3) +
              ", '赵回迁', '110101196001014567')"},
         {"update plrm.cqjy_fwfhb set self_own_flag=0 where cqjy_fwfhsn=" + unit(3),
          "delete from plrm.cqdj_hqf"},
         3,
         [](Tfrmmemorandum& f) {
             // A self_own_flag of 2 sends the form to cqdj_hqf for the buyer: gfr_hqf gives the
             // name and sfzhm the paper number. Here buyW is locked as well.
             EXPECT_EQ("赵回迁", text(f, "buyW"));
             EXPECT_EQ("110101196001014567", text(f, "buy_PaperNoW"));
             EXPECT_FALSE(enabled(f, "buyW"));
             EXPECT_FALSE(enabled(f, "buy_NameW"));
             EXPECT_FALSE(enabled(f, "buy_PaperNoW"));
         }},
        {"a relocation unit without its register row keeps an empty, locked buyer",
         {"update plrm.cqjy_fwfhb set self_own_flag=2 where cqjy_fwfhsn=" + unit(3)},
         {"update plrm.cqjy_fwfhb set self_own_flag=0 where cqjy_fwfhsn=" + unit(3)},
         3,
         [](Tfrmmemorandum& f) {
             // The lock depends on the unit's flag and not on finding a register row. Otherwise a
             // missing row would let the user type in any buyer for a relocation unit.
             EXPECT_EQ("", text(f, "buyW"));
             EXPECT_FALSE(enabled(f, "buyW"));
             EXPECT_FALSE(enabled(f, "buy_NameW"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        for (const QString& sql : c.setup)
            host.exec(sql);
        // These checks hold for each new contract whatever the case: no contract number is shown,
        // and no floor plan is loaded although the viewer has an image, which is the placeholder.
        draft(c.unit, [&](Tfrmmemorandum& f) {
            EXPECT_FALSE(f.ui().bsSkinLabel19->isVisible());
            EXPECT_FALSE(f.PicLoaded);
            EXPECT_TRUE(f.ui().VqXViewer1->HasImage());
            EXPECT_TRUE(f.ui().btnSave->isVisible());
            c.check(f);
        });
        // Failed EXPECTs do not leave the loop, so the undo also runs after a failing check and
        // the next case still starts from the seeded values.
        for (const QString& sql : c.undo)
            host.exec(sql);
    }
}

TEST_F(Contracts, AStoredContractShowsItsBlobsAndCheckLists) {
    // The first contract is the drawn-up one, which can be opened for editing.
    const QString key = keys.contractSn.at(0);
    const QString image = host.folder() + "/plan.png";
    QImage plan(40, 30, QImage::Format_RGB32);
    plan.fill(Qt::blue);
    ASSERT_TRUE(plan.save(image, "PNG"));
    const QString annex = host.folder() + "/annex.txt";
    QByteArray bytes;
    // The annex is stored as GBK bytes, so finding the same text in the form shows that the form
    // decodes GBK when it loads the blob.
    ASSERT_TRUE(Gbk::encode("第一条 双方另行约定车位一个。", bytes));
    QFile file(annex);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // The file has to be closed before the upload: UploadBlob is given the path, and bytes still
    // in QFile's buffer would not be on disk yet.
    file.close();
    ASSERT_TRUE(host.service().UploadBlob("PLRM.CQJY_YSHT", "FT", "CONTRACTSN", key, image));
    ASSERT_TRUE(host.service().UploadBlob("PLRM.CQJY_YSHT", "ANNEX4", "CONTRACTSN", key, annex));

    open(TContractListKind::Sale, key, false, [&](Tfrmmemorandum& f) {
        EXPECT_TRUE(f.PicLoaded);
        EXPECT_TRUE(QFile::exists(f.FTFileName));
        // The plan was saved as PNG, yet its work file has the fixed name HTFT.jpg. HasImage shows
        // that the viewer can load it under that name.
        EXPECT_TRUE(f.FTFileName.endsWith("sys/HTFT.jpg"));
        EXPECT_EQ(f.FTFileName, f.ui().VqXViewer1->FileName());
        EXPECT_TRUE(f.ui().VqXViewer1->HasImage());
        EXPECT_EQ("第一条 双方另行约定车位一个。", text(f, "Annex4_CustomW"));
        EXPECT_EQ("张明", text(f, "buyW"));
        EXPECT_EQ("1", text(f, "Seventh_PunishModeW"));
        // A check list gives its ticked entries as numbers joined by commas: one tick reads 1 and
        // two ticks read 1,2. The column stores the same text.
        EXPECT_EQ("1,2", text(f, "NINTH_PUNISHMODEW"));
        EXPECT_EQ("89.5", text(f, "Thrid_Door_buildareaW"));
        EXPECT_FALSE(f.ui().bsSkinLabel19->isVisible());
        EXPECT_TRUE(f.ui().btnSave->isVisible());
        EXPECT_TRUE(enabled(f, "buyW"));
        EXPECT_EQ("示范房地产开发有限公司", text(f, "SellW"));
        EXPECT_EQ(12, f.ui().cbGoto->count());
    });

    // Without a floor plan the placeholder is shown.
    open(TContractListKind::Sale, keys.contractSn.at(1), false, [&](Tfrmmemorandum& f) {
        EXPECT_FALSE(f.PicLoaded);
        EXPECT_TRUE(f.ui().VqXViewer1->FileName().endsWith("nopic.jpg"));
        EXPECT_TRUE(f.ui().VqXViewer1->HasImage());
    });
    // A contract without a floor plan is a normal state, so neither opening may have produced a
    // message.
    EXPECT_TRUE(host.user().messages().empty());
}

// The approval decides how a stored sample opens. An approved one is loaded as the starting point
// of a new record, while one that is not approved is edited in place.
TEST_F(Contracts, SamplesOpenEditableAndAnApprovedOneBecomesANewVersion) {
    const QString key = keys.sampleSn;
    open(TContractListKind::Sample, key, false, [&](Tfrmmemorandum& f) {
        EXPECT_TRUE(f.TempApproved);
        EXPECT_FALSE(f.IsExisting);
        // AtInsert together with IsExisting being false means that a save adds a row and does not
        // overwrite the approved sample. The loaded terms still show and can be edited.
        EXPECT_EQ(AtInsert, f.scTemp->ActionType());
        // A sample has one entry fewer in the page list than a sale contract, which has 12.
        EXPECT_EQ(11, f.ui().cbGoto->count());
        EXPECT_EQ("示国用(2024)第008号", text(f, "First_Soil_NoW"));
        EXPECT_TRUE(enabled(f, "First_Soil_NoW"));
        EXPECT_FALSE(f.ui().bsSkinLabel19->isVisible());
    });
    // Open reads the list again, so the form sees the changed flag on the same sample and now
    // treats the record as existing.
    host.exec("update plrm.cqjy_ysht_temp_request set valid_flag=-1");
    open(TContractListKind::Sample, key, false, [&](Tfrmmemorandum& f) {
        EXPECT_FALSE(f.TempApproved);
        EXPECT_TRUE(f.IsExisting);
        EXPECT_EQ("示范银行城东支行", text(f, "Sixth_BankW"));
    });
}

TEST_F(Contracts, ANewSampleTakesTheBuildingsLocationAndNumber) {
    TClientDataSet building;
    // A new sample starts from a plain building row, not from the unit view, because it belongs to
    // a whole building.
    ASSERT_TRUE(host.service().GetQueryBySQL(building, "select * from plrm.cqjy_spf where cqjy_spfsn=" +
                                                           QString::number(keys.issuedBuildingSn)));
    inForm([](Tfrmmemorandum& f) {
        EXPECT_TRUE(text(f, "First_Soil_AddrW").endsWith("示范花园"));
        EXPECT_EQ("8栋", text(f, "Third_House_NoW"));
        // The time limit is preset to 180 days from today and shown as yyyy-MM-dd, so the expected
        // value is computed at run time.
        EXPECT_EQ(QDate::currentDate().addDays(180).toString("yyyy-MM-dd"), text(f, "Eighth_TimelimitW"));
        EXPECT_EQ(11, f.ui().cbGoto->count());
        EXPECT_EQ(0, f.ui().cbGoto->currentIndex());
        EXPECT_FALSE(f.ui().bsSkinLabel19->isVisible());
        EXPECT_EQ("示范房地产开发有限公司", text(f, "SellW"));
    });
    TClientDataSet samples;
    EXPECT_EQ(2, ContractsEntries::DraftSample(host.context(), building, &samples));
    EXPECT_TRUE(host.user().messages().empty());
}

// The contract number depends on the state in the row: filed and accepted contracts show it, one
// being drawn up hides the label, and an expired one shows the label with a blank in place of the
// number.
TEST_F(Contracts, ViewOnlyDisablesInputsAndShowsTheNumberByState) {
    struct Case {
        const char* zt;
        bool shown;
        QString label;
    };
    // The labels are compared exactly. The first two have a full-width colon; the expired one has
    // an ASCII colon and a run of spaces, so these texts must not be made uniform here alone.
    const std::vector<Case> cases = {{"备案提交", true, "(合同编号：YS-0001)"},
                                     {"已受理", true, "(合同编号：YS-0001)"},
                                     {"拟定中", false, ""},
                                     {"已失效", true, "(合同编号:                    )"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zt);
        auto rows = list(TContractListKind::Sale, keys.contractSn.at(1));
        // The state is set in the row handed to OpenStored, with no SQL update. The form must
        // therefore take it from that row and not only from the contract table.
        rows->FieldByName("ZT").SetAsString(c.zt);
        rows->Post();
        inForm([&](Tfrmmemorandum& f) {
            EXPECT_EQ(c.shown, f.ui().bsSkinLabel19->isVisible());
            // The text matters only while the label is visible; for the hidden case the empty
            // label in the table is just a filler.
            if (c.shown) {
                EXPECT_EQ(c.label, f.ui().bsSkinLabel19->text());
            }
            EXPECT_FALSE(enabled(f, "buyW"));
            EXPECT_FALSE(enabled(f, "Eighth_TimelimitW"));
            EXPECT_FALSE(enabled(f, "buy_NationW"));
            // View-only mode in this form leaves the check lists enabled while edits, dates and
            // ordinary boxes are disabled. The page list must stay usable too, or the reader could
            // not move through the contract.
            EXPECT_TRUE(enabled(f, "Four_CalcModeW"));
            EXPECT_TRUE(enabled(f, "Seventh_PunishModeW"));
            EXPECT_TRUE(enabled(f, "cbGoto"));
            // Long annex texts are made read-only and not disabled, so they can still be scrolled
            // and selected.
            EXPECT_TRUE(f.ui().Annex2_PubAreaStrucW->isReadOnly());
            // The casts give the list one element type. The buttons, the label and the edit are
            // different classes, and a braced list in a range-for cannot deduce a common base by
            // itself.
            for (QWidget* hidden :
                 {static_cast<QWidget*>(f.ui().btnSave), static_cast<QWidget*>(f.ui().btnClose),
                  static_cast<QWidget*>(f.ui().btnLoadPic), static_cast<QWidget*>(f.ui().lbFT),
                  static_cast<QWidget*>(f.ui().edFTFileName)})
                EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
            EXPECT_TRUE(f.ui().ImgContract->isVisible());
            EXPECT_EQ("刘芳", text(f, "buyW"));
        });
        ContractsEntries::OpenStored(host.context(), *rows, false, true);
    }
}

// The first section names controls to disable; the second limits lengths, keyed either by column
// or by control name. The options must be written before a form opens, as each form applies them
// while it is being set up.
TEST_F(Contracts, TheLimitSectionsOfTheOptionsFile) {
    TIniFile options(host.path("sys\\options.ini"));
    ASSERT_TRUE(options.WriteString("合同限制输入字段", "buy_PhoneW", ""));
    // A name that matches no control must be passed over without stopping the other entries from
    // taking effect.
    ASSERT_TRUE(options.WriteString("合同限制输入字段", "noSuchControl", ""));
    ASSERT_TRUE(options.WriteString("合同字段长度限制", "BUY_ADDR", "8"));
    ASSERT_TRUE(options.WriteString("合同字段长度限制", "buy_AddrW", "6"));
    // A limit that is not a number ends up as 0 on the column.
    ASSERT_TRUE(options.WriteString("合同字段长度限制", "BUY_POST", "六"));
    ASSERT_TRUE(options.WriteString("合同字段长度限制", "SECOND_PASSDEPT", "12"));

    draft(0, [](Tfrmmemorandum& f) {
        EXPECT_FALSE(enabled(f, "buy_PhoneW"));
        // The column key BUY_ADDR sets the binding's limit to 8, while the control key buy_AddrW
        // sets the edit's own limit to 6. The two do not overwrite each other. The lookup in lower
        // case also shows that column names ignore case.
        EXPECT_EQ(8, f.scContract->ColnFields.GetColnField("buy_addr")->MaxLength);
        EXPECT_EQ(6, f.ui().buy_AddrW->maxLength());
        EXPECT_EQ(0, f.scContract->ColnFields.GetColnField("BUY_POST")->MaxLength);
        EXPECT_EQ(12, f.scContract->ColnFields.GetColnField("SECOND_PASSDEPT")->MaxLength);
        // A sale form applies the limits to the contract binding only: SECOND_PASSDEPT becomes 12
        // there and keeps its 100 in the sample binding.
        EXPECT_EQ(100, f.scTemp->ColnFields.GetColnField("SECOND_PASSDEPT")->MaxLength);
    });
    open(TContractListKind::Sample, keys.sampleSn, false, [](Tfrmmemorandum& f) {
        // For a sample it is the other way round: the length limits go to the sample binding, and
        // the section of disabled inputs has no effect on buy_PhoneW.
        EXPECT_TRUE(enabled(f, "buy_PhoneW"));
        EXPECT_EQ(12, f.scTemp->ColnFields.GetColnField("SECOND_PASSDEPT")->MaxLength);
        EXPECT_EQ(8, f.scTemp->ColnFields.GetColnField("BUY_ADDR")->MaxLength);
    });
}

TEST_F(Contracts, TheSellerUnderADeveloperAndAnAgency) {
    draft(0, [](Tfrmmemorandum& f) {
        EXPECT_EQ("示范房地产开发有限公司", text(f, "SellW"));
        // A developer's session supplies the seller itself, so these inputs are locked, and no
        // agency is filled in.
        EXPECT_FALSE(enabled(f, "SellW"));
        EXPECT_FALSE(enabled(f, "Sell_PhoneW"));
        EXPECT_EQ("", text(f, "Sell_agentOrg_NameW"));
    });
}

// This test has its own host because the fixture logs in as a developer. An agency session has no
// developer record, so the form has to find the developer through the contract or the unit.
TEST(ContractsAgency, TheAgencySeesItsBuildingsAndSellsForTheirDeveloper) {
    TestHost host;
    const HostContext& agency = host.loginAgency();
    const DemoKeys keys = addDemoContracts(host);
    TpcContractList reg;
    host.bind(reg);
    TClientDataSet rows;
    ASSERT_TRUE(host.service().GetQueryBySQL(rows, reg.ContractQuery()));
    EXPECT_EQ(2, rows.RecordCount());
    ASSERT_TRUE(rows.Locate("CONTRACTSN", keys.contractSn.at(0)));

    host.user().expectForm("frmmemorandum", [&](QDialog& d) {
        auto& f = static_cast<Tfrmmemorandum&>(d);
        EXPECT_EQ("示范房地产开发有限公司", text(f, "SellW"));
        // The developer's record is held by the form itself; the session's pointer is still null
        // after both openings.
        EXPECT_EQ(QString::number(keys.developerSn), f.KFS.AsString("CQJY_KFSSN"));
        EXPECT_FALSE(enabled(f, "SellW"));
        return 2;
    });
    ContractsEntries::OpenStored(agency, rows, false, false);

    // A new contract: the seller is the unit's developer, the seller's agency the logged-in one.
    TClientDataSet unit;
    ASSERT_TRUE(
        host.service().GetQueryBySQL(unit, "select * from plrm.RW4_CQJY_ALLSPFFHDATA where cqjy_fwfhsn=" +
                                               QString::number(keys.issuedUnitSn.at(3))));
    host.user().expectForm("frmmemorandum", [&](QDialog& d) {
        auto& f = static_cast<Tfrmmemorandum&>(d);
        EXPECT_EQ("示范房地产开发有限公司", text(f, "SellW"));
        EXPECT_EQ("示范房地产经纪有限公司", text(f, "Sell_agentOrg_NameW"));
        EXPECT_EQ("王经纪", text(f, "Sell_agentOrg_legalPersonW"));
        EXPECT_EQ("JJ-0001", text(f, "Sell_agentOrg_BZlicenceW"));
        // Seller and agency are treated differently: the developer's name is locked, while the
        // agency's own details stay open for changes.
        EXPECT_TRUE(enabled(f, "Sell_agentOrg_NameW"));
        return 2;
    });
    // A null dataset is accepted here; the caller then has no contract list that could take up the
    // new row.
    ContractsEntries::DraftContract(agency, unit, nullptr);
    EXPECT_EQ(nullptr, agency.KFS); // the session's records stay as they were

    // The agency reaches buildings through cqjy_agentset. With that table empty both queries must
    // return no rows; a missing restriction would show up as all contracts being listed.
    host.exec("delete from plrm.cqjy_agentset");
    TClientDataSet none;
    ASSERT_TRUE(host.service().GetQueryBySQL(none, reg.ContractQuery()));
    EXPECT_EQ(0, none.RecordCount());
    ASSERT_TRUE(host.service().GetQueryBySQL(none, reg.SampleQuery()));
    EXPECT_EQ(0, none.RecordCount());
}

TEST_F(Contracts, TheRegisterListsTheDevelopersRecordsAndOpensThemByState) {
    // A second developer's data makes the counts meaningful: 2 contracts and 1 sample are right
    // only if the register leaves the other developer's records out.
    host.addOtherDeveloper();
    TpcContractList reg;
    host.bind(reg);
    std::vector<bool> viewOnly;
    // The handler stands in for the program's own wiring: it notes the view-only flag the register
    // chose and passes it on, so the decision and the resulting form are both tested.
    reg.OnOpen = [&](TContractListKind kind, TClientDataSet& rows, bool view) {
        viewOnly.push_back(view);
        ContractsEntries::OpenStored(host.context(), rows, kind == TContractListKind::Sample, view);
        return true;
    };
    host.user().expectForm("frmContractList", [&](QDialog&) {
        EXPECT_EQ(2, reg.Contracts()->RecordCount());
        EXPECT_EQ(1, reg.Samples()->RecordCount());
        EXPECT_TRUE(reg.Contracts()->CommandText().contains("cqjy_ysht_fwfhb"));
        // The filed contract opens view-only, the drawn-up one editable.
        for (const QString& key : keys.contractSn) {
            reg.Contracts()->Locate("CONTRACTSN", key);
            inForm([](Tfrmmemorandum&) {});
            reg.DoOpen();
        }
        // DoOpen acts on the current kind, so the switch to samples has to come before the next
        // opening.
        reg.SetCurrentKind(TContractListKind::Sample);
        inForm([](Tfrmmemorandum& f) { EXPECT_TRUE(f.ui().btnSave->isVisible()); });
        reg.DoOpen();
        return 2;
    });
    // This call shows the list and runs the script above, so the handler and the expected form
    // must be in place by now.
    reg.ShowContractList();
    // The order is that of the openings: drawn-up contract, filed contract, sample. Only the filed
    // one may be view-only.
    EXPECT_EQ((std::vector<bool>{false, true, false}), viewOnly);
}

TEST_F(Contracts, ARecordThatCannotBeReadOpensViewOnlyWithAWarning) {
    // The row is fetched before the contract is deleted. The form thus gets a valid list row whose
    // stored record is gone, which makes the read fail.
    auto rows = list(TContractListKind::Sale, keys.contractSn.at(0));
    host.exec("delete from plrm.cqjy_ysht where contractsn=" + keys.contractSn.at(0));
    inForm([](Tfrmmemorandum& f) {
        EXPECT_TRUE(f.LoadFailed());
        EXPECT_FALSE(f.ui().btnSave->isVisible());
        EXPECT_FALSE(enabled(f, "buyW"));
    });
    // Editing is asked for here, yet the failed read must still force view-only mode, so that no
    // half-empty form can be saved.
    ContractsEntries::OpenStored(host.context(), *rows, false, false);
    ASSERT_EQ(1u, host.user().messages().size());
    EXPECT_EQ("合同读取提示", host.user().lastMessage().title);
    EXPECT_EQ("warning", host.user().lastMessage().kind);
}

TEST_F(Contracts, EveryBindingColumnIsInTheSchemaAndAFullContractReadsBackUnchanged) {
    TdmBasicService& service = host.service();
    Tfrmmemorandum form;
    // The totals guard against a column being dropped or added unnoticed. They must be changed
    // together with the column table.
    EXPECT_EQ(166, form.scContract->ColnFields.Count());
    EXPECT_EQ(161, form.scTemp->ColnFields.Count());
    for (const ContractColumn& c : ContractColumns::Main()) {
        // A column that belongs to samples only is not looked up in the contract table, and the
        // reverse holds below. Columns without such a mark must exist in both tables.
        if (c.binding != ContractColumn::SampleOnly) {
            EXPECT_TRUE(service.Catalog().column("PLRM.CQJY_YSHT", c.name)) << c.name;
        }
        if (c.binding != ContractColumn::SaleOnly) {
            EXPECT_TRUE(service.Catalog().column("PLRM.CQJY_YSHT_TEMP_REQUEST", c.name)) << c.name;
        }
        if (c.control) {
            // A column with a control name must have found that control in the form. A null field
            // is accepted because columns kept for samples are not in the contract binding.
            EXPECT_TRUE(form.scContract->ColnFields.GetColnField(c.name) == nullptr ||
                        form.scContract->ColnFields.GetColnField(c.name)->WinControl)
                << c.control;
        }
    }

    // Every column gets a value its control can show, texts with a quote in them.
    QHash<QString, QString> written;
    for (int i = 0; i < form.scContract->ColnFields.Count(); ++i) {
        TColnField& f = form.scContract->ColnFields.Items(i);
        QString value;
        // Numbers count from 1, so the key column at index 0 gets 1, the key queried below. Short
        // text columns get a quote and one digit, for instance '3 at index 23. Longer ones get a
        // text such as O'B%12, whose %12 would be damaged if it were taken for a QString::arg
        // placeholder.
        if (f.DataType == dtNumber)
            value = QString::number(i + 1);
        else if (f.DataType == dtDate)
            value = "2026-03-04";
        else if (f.WinControl && f.WinControl->inherits("TbsSkinCheckComboBox"))
            value = "1";
        else if (f.MaxLength > 0 && f.MaxLength < 6)
            value = "'" + QString::number(i % 10);
        else
            value = "O'B%" + QString::number(i);
        // Values of bound columns go in through the control, since GetSQL collects them from
        // there; a column without a control is set on the field directly.
        if (f.WinControl)
            RecordBinding::setControlText(f.WinControl, value);
        else
            f.SetValue(value);
        written.insert(f.Name, value);
    }
    const QString sql = form.scContract->GetSQL();
    ASSERT_FALSE(sql.isEmpty());
    host.exec(sql);

    // A second form reads the record back, so no value can be left over from the form that wrote
    // it.
    Tfrmmemorandum back;
    TClientDataSet row;
    ASSERT_TRUE(service.GetQueryBySQL(row, "select * from plrm.cqjy_ysht where contractsn=1"));
    ASSERT_EQ(1, row.RecordCount());
    // The dataset must be attached before InitUpdateData, which loads the fields from it. It then
    // has to outlive the comparison below.
    back.scContract->SetVqDataSet(&row);
    back.scContract->InitUpdateData();
    for (int i = 0; i < back.scContract->ColnFields.Count(); ++i) {
        const TColnField& f = back.scContract->ColnFields.Items(i);
        EXPECT_EQ(written.value(f.Name), f.Value()) << f.Name.toStdString();
    }
}

} // namespace
