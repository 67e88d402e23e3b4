/*
 * Checks that the material list of a submission can be kept in a GBK-encoded XML file and loaded
 * into a later submission form. The tests act inside the callback given to openForm: submitting
 * with the keep box ticked writes the list, and ticking the load box reads it back. The helpers
 * read and write the same file directly, so a test can inspect what was saved or plant its own
 * content before the form opens. The file has to exist already for a list to be kept.
 */
#include "MaterialFixture.h"
#include "data/TClientDataSet.h"
#include "util/Gbk.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

QString listPath(TestHost& host) {
    return host.path("Sys\\ReceiveApply.xml");
}

// Uses EXPECT because the fatal ASSERT macros return without a value and do not compile in a
// function returning QString; after a failure the text comes back empty or incomplete.
QString readList(TestHost& host) {
    QFile f(listPath(host));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QString text;
    EXPECT_TRUE(Gbk::decode(f.readAll(), text));
    return text;
}

// A failed ASSERT leaves only this helper, so the calling test goes on. The file is closed when f
// goes out of scope, before a form reads it.
void writeList(TestHost& host, const QString& text) {
    QByteArray bytes;
    ASSERT_TRUE(Gbk::encode(text, bytes));
    QFile f(listPath(host));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Submits with "保存当前材料备用" ticked, answering the confirmation with `yes`.
void submitKeepingTheList(TestHost& host, TfrmCommitBwcl& form, bool yes) {
    // The tick and the scripted answer must both be in place before the click, because the click
    // runs the whole submission.
    form.ui().scbSaveBwcl->setChecked(true);
    host.user().answer(yes);
    form.ui().btnNext->click();
}

// The click toggles a check box and loading happens on ticking, so the box must be unticked
// beforehand; a second call in a row would only untick it.
void load(TfrmCommitBwcl& form) {
    form.ui().scbLoadBwcl->click();
}

} // namespace

TEST(MaterialListFile, AMissingFileIsToldAndTheSubmissionGoesOn) {
    TestHost host;
    const Applications a = drawUp(host);
    // remove() fails on a file that is not there, so this also proves that a fresh host comes with
    // one.
    ASSERT_TRUE(QFile::remove(listPath(host)));
    const int result = openForm(host, "YSXKZ", a.permit, "示范花园一期", [&](TfrmCommitBwcl& form) {
        const QStringList rows = shownRows(form);
        load(form);
        EXPECT_EQ(host.user().lastMessage().title, "业务提交提示");
        EXPECT_EQ(host.user().lastMessage().text, "用户历史数据文件不存在！");
        EXPECT_EQ(shownRows(form), rows);
        // Drops the message of the load, so the three counted below come from the submission
        // alone: the missing file is told first and the success last.
        host.user().clearMessages();
        submitKeepingTheList(host, form, true);
        ASSERT_EQ(host.user().messages().size(), 3u);
        EXPECT_EQ(host.user().messages().at(0).text, "用户历史数据文件不存在！");
        EXPECT_EQ(host.user().lastMessage().text, "预售申请已成功提交！");
    });
    EXPECT_EQ(result, TfrmBasic::mrOk);
    EXPECT_FALSE(QFile::exists(listPath(host))) << "the file is never created";
}

TEST(MaterialListFile, UnreadableOrIncompleteFilesLeaveTheListAsItIs) {
    // The first text breaks off inside a tag. The third has a well-formed list whose Bwcllx is
    // SPFQQ while the form is opened for YSXKZ. The last has the right kind but no materials, and
    // must not empty the rows already shown. The root is R in two of them, so its name does not
    // decide whether the list is found.
    const struct {
        const char* what;
        QString text;
        const char* message; // null: silently nothing
    } cases[] = {
        {"not XML", "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<ReceiveApply><历史",
         "用户历史数据文件读取失败！"},
        {"no list element", "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<ReceiveApply/>\r\n", nullptr},
        {"another kind",
         "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<R><历史同办文类型材料 Bwcllx=\"SPFQQ\">"
         "<材料1 JS=\"1\">房屋登记申请书</材料1></历史同办文类型材料></R>\r\n",
         "无此办文类型的历史用户数据！"},
        {"an empty list",
         "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<R><历史同办文类型材料 Bwcllx=\"YSXKZ\"/></R>",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new host for each case starts with no messages, which the silent cases depend on.
        TestHost host;
        const Applications a = drawUp(host);
        writeList(host, c.text);
        openForm(host, "YSXKZ", a.permit, "示范花园一期", [&](TfrmCommitBwcl& form) {
            const QStringList rows = shownRows(form);
            load(form);
            if (c.message)
                EXPECT_EQ(host.user().lastMessage().text, c.message);
            else
                EXPECT_TRUE(host.user().messages().empty());
            EXPECT_EQ(shownRows(form), rows);
        });
    }
}

TEST(MaterialListFile, TheListComesBackInOrderWithItsValues) {
    TestHost host;
    const Applications a = drawUp(host);
    openForm(host, "YSXKZ", a.permit, "示范花园一期", [&](TfrmCommitBwcl& form) {
        // Runs while the form is open: its rows are already filled and can still be selected,
        // whereas the form opened for -103 shows none.
        host.exec("delete from PLRM.UM_GROUP_BWCLWEB_DATA"); // the next opening starts from nothing
        for (const char* name : {"营业执照副本", "国有土地使用证", "商品房预售许可申请表"}) {
            select(form, name);
            form.ui().btnDelBwcl->click(); // catalogue rows go and are not kept
        }
        addMaterial(host, form, Entry("王'府证明 & <附件>", "100", "12", "证-1"));
        select(form, "白蚁预防合同");
        emit form.ui().gdBwcl->doubleClicked(form.ui().gdBwcl->currentIndex()); // unticked rows are kept too
        submitKeepingTheList(host, form, false);                                // written before the question
    });
    const QString text = readList(host);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"GBK\"?>")) << "the declaration stays";
    EXPECT_TRUE(text.contains("<历史同办文类型材料 Bwcllx=\"YSXKZ\">"));
    // The element name counts the place in the kept list, while bwclsn is the row's own number:
    // nine rows kept and three deleted make twelve, hence 材料9 with bwclsn 12. The apostrophe stays
    // as it is; only the ampersand and angle brackets are escaped.
    EXPECT_TRUE(
        text.contains("<材料9 CertificateNO=\"证-1\" JS=\"100\" YS=\"12\" CertificateType=\"\" "
                      "EditFlag=\"New\" bwclsn=\"12\" BWCLLXSN_BWCL=\"-1\">王'府证明 &amp; &lt;附件&gt;"
                      "</材料9>"))
        << text.toStdString();

    // Another permit application loads it: the same names in the same order, all ticked and new.
    host.exec(
        "insert into PLRM.CQJY_YSXKZ (CQJY_YSXKZSN, ID, XMMC, ZX_FLAG_YSXKZ) values (-103, -103, '三期', 1)");
    openForm(host, "YSXKZ", "-103", "三期", [&](TfrmCommitBwcl& form) {
        EXPECT_EQ(form.cdsBwcl()->RecordCount(), 0);
        load(form);
        const QStringList rows = shownRows(form);
        ASSERT_EQ(rows.size(), 9);
        // The last part is the row number, given out anew on loading: the added material was saved
        // as 12 and is 9 here. Loading again continues from there, so the first row becomes 10.
        EXPECT_EQ(rows.value(0), "房地产开发企业资质证书|New||√|1");
        EXPECT_EQ(rows.value(6), "白蚁预防合同|New||√|7");
        EXPECT_EQ(rows.value(8), "王'府证明 & <附件>|New||√|9");
        EXPECT_EQ(form.ui().lbSearchTips1->text(), "选中总宗数：9");
        select(form, "王'府证明 & <附件>");
        EXPECT_EQ(form.cdsBwcl()->FieldByName("JS").AsString(), "100");
        EXPECT_EQ(form.cdsBwcl()->FieldByName("CertificateNO").AsString(), "证-1");
        EXPECT_EQ(form.cdsBwcl()->FieldByName("BWCLLXSN").AsString(), "-1");
        form.ui().scbLoadBwcl->click(); // unchecking does nothing
        EXPECT_EQ(shownRows(form), rows);
        load(form); // checking it again replaces the list again, with fresh row numbers
        EXPECT_EQ(form.cdsBwcl()->RecordCount(), 9);
        EXPECT_EQ(shownRows(form).value(0), "房地产开发企业资质证书|New||√|10");
    });
    // Another kind refuses it.
    openForm(host, "SPFQQ", a.registration, "示范区", [&](TfrmCommitBwcl& form) {
        load(form);
        EXPECT_EQ(host.user().lastMessage().title, "业务收件提示");
        EXPECT_EQ(host.user().lastMessage().text, "无此办文类型的历史用户数据！");
        EXPECT_TRUE(form.cdsBwcl()->IsEmpty());
    });
}

TEST(MaterialListFile, AListOfAnotherApplicationNeverChangesItsMaterials) {
    TestHost host;
    const Applications a = drawUp(host);
    host.exec(
        "insert into PLRM.CQJY_YSXKZ (CQJY_YSXKZSN, ID, XMMC, ZX_FLAG_YSXKZ) values (-103, -103, '三期', 1)");
    storeMaterial(host, "-7001", a.permit, "TPRESELLLICENCE", "营业执照副本", "4");
    storeMaterial(host, "-7002", a.permit, "TPRESELLLICENCE", "补充说明", "5");
    storeMaterial(host, "-7003", "-103", "TPRESELLLICENCE", "补充说明", "6");
    storeMaterial(host, "-7004", "-103", "TPRESELLLICENCE", "旧证明", "7");
    // Guards A's rows as a whole: if the edit from 5 to 8 reached the database, the sum would rise
    // by 3.
    const QString before =
        host.wholeRow("select count(*) n, sum(JS) js from PLRM.BWCL_WEB where REQUESTSN = -101");

    // Kept while submitting A (its stored rows are listed as "Old" and "Edit").
    openForm(host, "YSXKZ", a.permit, "示范花园一期", [&](TfrmCommitBwcl& form) {
        select(form, "补充说明");
        editMaterial(host, form, Entry("补充说明", "8"));
        submitKeepingTheList(host, form, false);
    });
    // The file carries A's own key, which must not be used when B loads the list.
    EXPECT_TRUE(readList(host).contains("EditFlag=\"Edit\" bwclsn=\"-7002\""));

    // Loaded and submitted for B: A's rows stay; B's material of the same name is changed, not doubled.
    openForm(host, "YSXKZ", "-103", "三期", [&](TfrmCommitBwcl& form) {
        // Deleted before loading, so the load replaces a list from which a stored row has already
        // been taken out.
        select(form, "旧证明");
        form.ui().btnDelBwcl->click();
        load(form);
        EXPECT_TRUE(shownRows(form).contains("补充说明|Edit||√|-7003"));
        select(form, "营业执照副本");
        // B has no material of this name, so the row becomes new with a fresh positive number,
        // while 补充说明 was matched by name to B's stored -7003 and becomes an edit of it.
        EXPECT_EQ(form.cdsBwcl()->FieldByName("editflag").AsString(), "New");
        EXPECT_GT(form.cdsBwcl()->FieldByName("bwclsn").AsInteger(), 0) << "no key of A";
        form.ui().btnDelBwcl->click(); // a loaded row is removed, not marked
        host.user().answer(true);
        form.ui().btnNext->click();
        EXPECT_EQ(host.user().lastMessage().text, "预售申请已成功提交！");
    });
    EXPECT_EQ(host.wholeRow("select count(*) n, sum(JS) js from PLRM.BWCL_WEB where REQUESTSN = -101"),
              before);
    EXPECT_EQ(host.value("select JS from PLRM.BWCL_WEB where BWCLSN = -7002"), "5");
    EXPECT_EQ(host.column("select BWCLSN from PLRM.BWCL_WEB where REQUESTSN = -103 and BWCLMC = '补充说明'"),
              QStringList{"-7003"});
    // The 8 typed for A arrives here through the file and replaces B's own 6.
    EXPECT_EQ(host.value("select JS from PLRM.BWCL_WEB where BWCLSN = -7003"), "8");
    EXPECT_EQ(host.count("select * from PLRM.BWCL where BWCLSN = -7004"), 0)
        << "B's own deletion still holds";
}
