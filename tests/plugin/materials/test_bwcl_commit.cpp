/*
 * Drives the scan window against a test database and checks what a commit leaves in the tables, in
 * the window's own objects and on screen. A test seeds materials and pages, opens the window
 * through openScan, changes the controller's list or presses buttons, clicks commit, then reads
 * the tables back as sorted text rows. Commits that fail are covered too: one that fails in the
 * database must change nothing, while one that fails in the upload keeps its rows and must finish
 * on the next click. Reopening the window closes the loop, since the stored pages must come back
 * with the same bytes.
 */
#include "CommitFaults.h"
#include "MaterialFixture.h"
#include "controls/TInstantExposer.h"
#include "data/DbEngine.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "devices/TImgEdit.h"
#include "dialogs/Form_Scan.h"
#include "dialogs/Form_dataadd.h"
#include "materials/upcBwclApply.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Picks the audit row's EntityType as well: the table of cases further down pairs this request
// type with HOUSEREG.
const QString kRegistrationType = "TASSUREDRIGHT";
const QString kTitle = "材料扫描提示";
const QString kDone = "材料提交成功！";
const QString kFailed = "材料提交失败！";
// Kept apart from kFailed because the two leave different states: after kFailed the tables are
// unchanged, after this one the rows are stored and only the pictures are absent.
const QString kUploadFailed = "材料影像内容提交失败,请稍后重新提交！";

// Opens the window for one request and runs drive while it is open. The controller lives only for
// this call, so pointers to its materials or pages must not be kept afterwards; a test that needs
// a value later copies it out, as the import test does with the material's name.
bool openScan(TestHost& host, const QString& requestType, const QString& key,
              const std::function<void(TpcBwclApply&, Tfrmscan&)>& drive) {
    TpcBwclApply controller;
    host.bind(controller);
    controller.RequestType = requestType;
    controller.RequestSN = key;
    // The handler has to be registered before ShowDatumScan, which opens the window it answers.
    // Capturing by reference is fine because both drive and the controller outlive that call.
    host.user().expectForm("frmscan", [&](QDialog& d) {
        drive(controller, static_cast<Tfrmscan&>(d));
        return 2;
    });
    return controller.ShowDatumScan();
}

// Every row of a query, its fields joined by '|', sorted.
QStringList rows(TestHost& host, const QString& sql) {
    TClientDataSet data;
    // A failed query marks the test as failed but does not stop it, so an empty result may come
    // with this message rather than mean an empty table.
    if (!host.service().GetQueryBySQL(data, sql))
        ADD_FAILURE() << "query failed: " << host.service().lastError().toStdString();
    QStringList out;
    for (data.First(); !data.Eof(); data.Next()) {
        QStringList fields;
        for (int i = 0; i < data.FieldCount(); ++i)
            fields << data.Fields(i).AsString();
        out << fields.join('|');
    }
    // Sorting makes the comparison independent of the database's row order. Expected lists must
    // therefore be sorted too, or be written in sorted order.
    out.sort();
    return out;
}

// Returns empty bytes both for a page that does not exist and for one without a picture. A test
// that expects empty bytes should also check that the row is there.
QByteArray blobOf(TestHost& host, const QString& pageKey) {
    TClientDataSet data;
    EXPECT_TRUE(host.service().GetQueryBySQL(
        data, "select BLOBOBJ_DATA from PLRM.BLOBOBJ where BLOBOBJSN = '" + pageKey + "'"));
    data.First();
    return data.Eof() ? QByteArray() : data.FieldByName("BLOBOBJ_DATA").AsBytes();
}

// Flattens each message to title/text/kind, in the order shown. Comparing the whole list also
// catches an extra or repeated message, not just a wrong one.
QStringList told(const ScriptedUser& user) {
    QStringList out;
    for (const auto& m : user.messages())
        out << m.title + "/" + m.text + "/" + m.kind;
    return out;
}

QString tip(const QString& text) {
    return kTitle + "/" + text + "/提示";
}

// The file is flushed and closed when out goes out of scope, so the returned path can be read at
// once.
QString writeFile(TestHost& host, const QString& name, const QByteArray& bytes) {
    const QString path = host.folder() + "/" + name;
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return path;
}

// A stored page of a material with its link and picture.
void storePage(TestHost& host, const QString& material, const QString& page, const QString& contentName,
               const QByteArray& picture) {
    // PAGESTATE is not set, which is why a seeded page that a commit leaves alone shows a blank
    // state in the expected rows, as in 变更材料||keep.jpg|DEV_SCAN.
    host.exec("insert into PLRM.BLOBOBJ (BLOBOBJSN, CONTENTNAME, SOURCE) values (" + page + ", '" +
              contentName + "', 'DEV_SCAN')");
    // The page key doubles as the link's ID, and each link gets sequence number 1. Seeded pages
    // thus have no order among themselves, so tests look them up by key and not by position.
    host.exec("insert into PLRM.BWCL_BLOBOBJ (ID, PARENTCLASS, PARENTID, CHILDCLASS, CHILDID, SEQUENCENO) "
              "values (" +
              page + ", 'TBWCLDAO', " + material + ", 'TBLOBOBJDAO', " + page + ", 1)");
    const QString file = writeFile(host, "stored.bin", picture);
    // ASSERT_TRUE leaves only this helper when it fails; the calling test records the failure and
    // carries on.
    ASSERT_TRUE(host.service().UploadBlob("PLRM.BLOBOBJ", "BLOBOBJ_DATA", "BLOBOBJSN", page, file));
    QFile::remove(file);
}

// What capturing a picture leaves on a page.
void record(TBLOBOBJ& page, const QString& file, const QString& contentName) {
    page.Set("LocalFile", file);
    page.Set("CONTENTNAME", contentName);
    TpcBwclApply::MovePageState(page, TpcBwclApply::PageOperation::Record);
}

// Finds a material by name and returns the first match, so names within a request should be
// distinct. When nothing matches it records a failure and hands back the first material, which
// lets callers dereference the result without a check.
TBwcl* material(TpcBwclApply& controller, const QString& name) {
    for (TBwcl* m : controller.BwclList.All()) {
        if (m->AsString("BWCLMC") == name)
            return m;
    }
    ADD_FAILURE() << "no material " << name.toStdString();
    return controller.BwclList.First();
}

// Works by stored key, so it suits seeded pages such as -123. New pages are reached by index
// instead, because they get their key in the commit.
TBLOBOBJ* page(TBwcl& m, qint64 key) {
    for (TBLOBOBJ* p : m.GetBlobObjList().All()) {
        if (p->AsInteger("BLOBOBJSN") == key)
            return p;
    }
    ADD_FAILURE() << "no page " << key;
    return m.GetBlobObjList().First();
}

// Adds a material as the window would hold it before a commit. BWCLSN and SXH stay unset: the
// commit gives the material its key, and an unset SXH is stored as 0.
TBwcl* addMaterial(TpcBwclApply& controller, const QString& name, const QString& state, int pages) {
    TBwcl* m = controller.BwclList.Add();
    m->Set("BWCLMC", name);
    m->Set("JS", 1);
    m->Set("YS", pages);
    m->Set("ScanState", state);
    m->Set("ScanProgress", QString("未扫描"));
    // The page state must match the material's: 读取 goes with Read, which is stored as Keep, and
    // other states go with Add, which is stored as Store.
    for (int i = 0; i < pages; ++i)
        m->GetBlobObjList().Add()->Set("PageState", QString(state == "读取" ? "Read" : "Add"));
    return m;
}

// Ends with an open comparison, so the caller must append the request key.
const QString kMaterials =
    "select w.BWCLMC, w.SXH, b.SCANSTATE, b.SCANPROGRESS from PLRM.BWCL_WEB w, PLRM.BWCL b "
    "where b.BWCLSN = w.BWCLSN and w.REQUESTSN = ";
// Has no filter on the request, so it covers the whole database of the test. Pages without a link
// fall out of the join, which is why tests also compare the plain row count of PLRM.BLOBOBJ.
const QString kPages = "select b.BWCLMC, p.PAGESTATE, p.CONTENTNAME, p.SOURCE from PLRM.BWCL b, "
                       "PLRM.BWCL_BLOBOBJ l, PLRM.BLOBOBJ p where l.PARENTID = b.BWCLSN and p.BLOBOBJSN = "
                       "l.CHILDID";

} // namespace

// Puts one material or page in each situation of interest, then commits them together. Seven pages
// are seeded, three are deleted and four new ones are written, so 7 - 3 + 4 = 8 must remain.
TEST(MaterialImageCommit, EachMaterialAndPageIsWrittenByItsStateAndReadBackAsStored) {
    TestHost host;
    const Applications a = drawUp(host);
    storeMaterial(host, "-7001", a.registration, kRegistrationType, "变更材料");
    storePage(host, "-7001", "-8001", "keep.jpg", "kept");
    storePage(host, "-7001", "-123", "old.jpg", "old picture");
    storePage(host, "-7001", "-8003", "clear.jpg", "to clear");
    storePage(host, "-7001", "-8004", "gone.jpg", "gone");
    storeMaterial(host, "-7002", a.registration, kRegistrationType, "删除材料");
    storePage(host, "-7002", "-8005", "d1.jpg", "d1");
    storePage(host, "-7002", "-8006", "d2.jpg", "d2");
    storeMaterial(host, "-7003", a.registration, kRegistrationType, "只读材料");
    // Gives this material a state and progress of its own; both must come through the commit
    // unchanged.
    host.exec("update PLRM.BWCL set SCANSTATE = '保留', SCANPROGRESS = '已完成' where BWCLSN = -7003");
    storePage(host, "-7003", "-8007", "ro.jpg", "read only");
    storeMaterial(host, "-7004", a.registration, kRegistrationType, "原有材料");

    const QString replaced = writeFile(host, "new.jpg", "new picture");
    const QString second = writeFile(host, "p2.jpg", "page two");
    const QString readOnly = writeFile(host, "r.jpg", "read only page");
    const QString dropped = writeFile(host, "x.jpg", "dropped");
    const int logs = host.count("PLRM.UM_LOG");

    EXPECT_TRUE(openScan(host, kRegistrationType, a.registration, [&](TpcBwclApply& c, Tfrmscan& form) {
        TBwcl& changed = *material(c, "变更材料");
        // Replaces the picture of a stored page. The row must keep its key, so the new bytes are
        // later read back under -123.
        record(*page(changed, -123), replaced, "20240201new.jpg");
        TBLOBOBJ& cleared = *page(changed, -8003);
        // A page recorded without a content name stays as a row: it ends as 变更材料|Store||DEV_SCAN
        // and is not deleted.
        cleared.Unassign("CONTENTNAME");
        TpcBwclApply::MovePageState(cleared, TpcBwclApply::PageOperation::Record);
        TpcBwclApply::MovePageState(*page(changed, -8004), TpcBwclApply::PageOperation::Delete);
        // This page is added and deleted before it was ever stored, so the commit must write
        // nothing for it.
        TBLOBOBJ* disposed = changed.GetBlobObjList().Add();
        disposed->Set("PageState", QString("Add"));
        TpcBwclApply::MovePageState(*disposed, TpcBwclApply::PageOperation::Delete);
        // Marks the material itself as changed after its pages were. Compare 原有材料, which is never
        // touched and keeps blank columns, with this one, which ends as 0|原有|扫描中.
        c.MoveScanState(changed, TpcBwclApply::BwclOperation::PageChange);
        c.MoveScanState(*material(c, "删除材料"), TpcBwclApply::BwclOperation::Delete);

        TBwcl* fresh = addMaterial(c, "新材料", "增加", 3);
        record(*fresh->GetBlobObjList()[1], second, "20240201p2.jpg");
        // Covers a material with no pages, whose progress stays 未扫描, and an SXH set beforehand,
        // which must be stored as 5 and not replaced by 0.
        TBwcl* seeded = addMaterial(c, "空白材料", "增加", 0);
        seeded->Set("SXH", 5);
        // Added and withdrawn in the same session, with a picture already recorded: neither the
        // material nor its page may reach the tables.
        TBwcl* gone = addMaterial(c, "撤回材料", "增加", 1);
        record(*gone->GetBlobObjList()[0], dropped, "20240201x.jpg");
        c.MoveScanState(*gone, TpcBwclApply::BwclOperation::Delete);
        TBwcl* read = addMaterial(c, "读取材料", "读取", 1);
        record(*read->GetBlobObjList()[0], readOnly, "20240201r.jpg");

        form.ui().btnCommit->click();
        EXPECT_EQ(form.ModalResult(), 1);
    }));
    EXPECT_EQ(told(host.user()), QStringList{tip(kDone)});

    // Blank fields are columns that hold no value. The new material has one picture on three pages
    // and so reads 扫描中, while the 读取 one is stored as 保留 and 已完成.
    QStringList materials{"原有材料|||",          "只读材料||保留|已完成",  "变更材料|0|原有|扫描中",
                          "新材料|0|原有|扫描中", "空白材料|5|原有|未扫描", "读取材料|0|保留|已完成"};
    materials.sort();
    EXPECT_EQ(rows(host, kMaterials + a.registration), materials);
    QStringList pages{"变更材料||keep.jpg|DEV_SCAN",
                      "变更材料|Store|20240201new.jpg|DEV_SCAN",
                      "变更材料|Store||DEV_SCAN",
                      "只读材料||ro.jpg|DEV_SCAN",
                      "新材料|Store||DEV_SCAN",
                      "新材料|Store||DEV_SCAN",
                      "新材料|Store|20240201p2.jpg|DEV_SCAN",
                      "读取材料|Keep|20240201r.jpg|DEV_SCAN"};
    pages.sort();
    EXPECT_EQ(rows(host, kPages), pages);
    // Deleted pages and materials leave no row, link or orphan behind.
    EXPECT_EQ(host.count("PLRM.BLOBOBJ"), pages.size());
    // The join in kPages cannot show a link whose page or material is gone, so the link table is
    // counted on its own.
    EXPECT_EQ(host.count("PLRM.BWCL_BLOBOBJ"), pages.size());
    EXPECT_EQ(host.count("select * from PLRM.BWCL where BWCLSN = -7002"), 0);
    // One audit row covers the whole commit, however many materials and pages it touched.
    EXPECT_EQ(host.count("PLRM.UM_LOG"), logs + 1);

    // Uploads: the replaced picture into its stored row, new pages with a picture from their own file.
    EXPECT_EQ(blobOf(host, "-123"), "new picture");
    EXPECT_EQ(blobOf(host, "-8001"), "kept");
    EXPECT_EQ(
        blobOf(host, host.value("select BLOBOBJSN from PLRM.BLOBOBJ where CONTENTNAME = '20240201p2.jpg'")),
        "page two");
    EXPECT_EQ(
        blobOf(host, host.value("select BLOBOBJSN from PLRM.BLOBOBJ where CONTENTNAME = '20240201r.jpg'")),
        "read only page");
    // The two pages of 新材料 that were never recorded must hold null, so no upload took place for
    // them.
    EXPECT_EQ(
        host.count("select * from PLRM.BLOBOBJ p, PLRM.BWCL_BLOBOBJ l, PLRM.BWCL b where p.BLOBOBJSN = "
                   "l.CHILDID and l.PARENTID = b.BWCLSN and b.BWCLMC = '新材料' and p.BLOBOBJ_DATA is null"),
        2);

    // Reopened: the stored materials and their pictures, taken from the download folder.
    host.user().clearMessages();
    openScan(host, kRegistrationType, a.registration, [&](TpcBwclApply& c, Tfrmscan&) {
        TBwcl& fresh = *material(c, "新材料");
        EXPECT_EQ(fresh.AsString("ScanState"), "原有");
        QStringList states;
        for (const TBLOBOBJ* p : fresh.GetBlobObjList().All())
            states << p->AsString("PageState");
        EXPECT_EQ(states, QStringList({"Store", "Store", "Store"}));
        // Finds the page that has a picture by its content name, so this check does not depend on
        // page order.
        const TBLOBOBJ* shown = nullptr;
        for (const TBLOBOBJ* p : fresh.GetBlobObjList().All())
            shown = p->AsString("CONTENTNAME").isEmpty() ? shown : p;
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->AsString("LocalFile"), host.folder() + "/DownLoadTmp/20240201p2.jpg");
        QFile f(shown->AsString("LocalFile"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "page two");
        // Four seeded pages less the deleted one; the page that was added and dropped again does
        // not count.
        EXPECT_EQ(material(c, "变更材料")->GetBlobObjList().Count(), 3);
    });
    EXPECT_TRUE(told(host.user()).isEmpty());

    // The filing-material form lists the same materials as stored ones.
    openForm(host, "SPFQQ", a.registration, "登记", [&](TfrmCommitBwcl& form) {
        QStringList stored;
        for (const QString& row : shownRows(form)) {
            if (row.section('|', 1, 1) == "Old")
                stored << row.section('|', 0, 0);
        }
        stored.sort();
        QStringList expected{"原有材料", "只读材料", "变更材料", "新材料", "空白材料", "读取材料"};
        expected.sort();
        EXPECT_EQ(stored, expected);
    });
}

// With nothing changed, a commit must leave the materials, links and pages as they were, yet still
// log the submission. The last case shows that an unknown request type falls back to HOUSETRADE.
TEST(MaterialImageCommit, ACommitWithoutChangeWritesOnlyTheAuditRowOfTheRequestsKind) {
    struct Case {
        QString requestType;
        QString entityType;
    };
    const Case cases[] = {{"TPRESELLLICENCE", "PRESELL"},
                          {"TASSUREDRIGHT", "HOUSEREG"},
                          {"TFIRSTTRADE", "HOUSETRADE"},
                          {"SOMETHINGELSE", "HOUSETRADE"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requestType.toStdString());
        // A new host for each case keeps the counts apart and lets the same key -7001 be used
        // again.
        TestHost host;
        const Applications a = drawUp(host);
        storeMaterial(host, "-7001", a.registration, c.requestType, "原有材料");
        const QStringList before = rows(host, "select * from PLRM.BWCL");
        const int links = host.count("PLRM.BWCL_BLOBOBJ");
        const int pages = host.count("PLRM.BLOBOBJ");
        const int logs = host.count("PLRM.UM_LOG");
        EXPECT_TRUE(openScan(host, c.requestType, a.registration,
                             [&](TpcBwclApply&, Tfrmscan& form) { form.ui().btnCommit->click(); }));
        EXPECT_EQ(told(host.user()), QStringList{tip(kDone)});
        EXPECT_EQ(rows(host, "select * from PLRM.BWCL"), before);
        EXPECT_EQ(host.count("PLRM.BWCL_BLOBOBJ"), links);
        EXPECT_EQ(host.count("PLRM.BLOBOBJ"), pages);
        // Asserted rather than expected, because the next query reads the row with the highest Id.
        // Had the commit written none, it would compare some older row.
        ASSERT_EQ(host.count("PLRM.UM_LOG"), logs + 1);
        EXPECT_EQ(rows(host, "select Logs, LogType, EntitySN, EntityType, SysUserId, ENTERPRISEID from "
                             "PLRM.UM_LOG where Id = (select max(Id) from PLRM.UM_LOG)"),
                  QStringList{"成功提交了扫描材料。|开发商远程日志|" + a.registration + "|" + c.entityType +
                              "|" + host.context().User.SerialNumber + "|" +
                              host.context().User.EnterpriseSerialNumber()});
    }
}

// Checks that a failed commit is undone in memory as well as in the database. If the new material
// kept a key or a stored state after a failure, the next click would no longer insert it.
TEST(MaterialImageCommit, AFailedCommitStoresNothingAndTheNextCommitInTheWindowStoresEverything) {
    TestHost host;
    const Applications a = drawUp(host);
    storeMaterial(host, "-7002", a.registration, kRegistrationType, "删除材料");
    storePage(host, "-7002", "-8005", "d1.jpg", "d1");
    const QString picture = writeFile(host, "p.jpg", "the picture");
    const int logs = host.count("PLRM.UM_LOG");
    EXPECT_TRUE(openScan(host, kRegistrationType, a.registration, [&](TpcBwclApply& c, Tfrmscan& form) {
        c.MoveScanState(*material(c, "删除材料"), TpcBwclApply::BwclOperation::Delete);
        TBwcl* fresh = addMaterial(c, "新材料", "增加", 3);
        record(*fresh->GetBlobObjList()[0], picture, "20240201p.jpg");

        DatabaseSnapshot before(host);
        // The fault is on only during this click. The snapshot is taken first, and an empty
        // difference afterwards means that the tables are unchanged.
        host.service().engine().faults().busy = true;
        form.ui().btnCommit->click();
        host.service().engine().faults().busy = false;
        EXPECT_EQ(told(host.user()), QStringList{tip(kFailed)});
        EXPECT_EQ(before.differences(DatabaseSnapshot(host)), "");
        EXPECT_EQ(form.ModalResult(), 0);
        // Without this, the message of the busy attempt would still be in the list when the next
        // check expects exactly one.
        host.user().clearMessages();

        // The first lambda is the commit to repeat, the second the check after a failure. The same
        // window and the same objects serve all attempts, so anything a failure left behind would
        // show in a later one. The last attempt goes through, as the modal result of 1 below
        // confirms.
        failEveryStepOfCommit(
            host, [&] { form.ui().btnCommit->click(); },
            [&](const ScriptedUser& user) {
                EXPECT_EQ(told(user), QStringList{tip(kFailed)});
                EXPECT_EQ(form.ModalResult(), 0);
                // The new material was added last, so last() finds it. It must still be 增加 and
                // have no key.
                EXPECT_EQ(c.BwclList.All().last()->AsString("ScanState"), "增加");
                EXPECT_TRUE(c.BwclList.All().last()->AsString("BWCLSN").isEmpty());
            });
        EXPECT_EQ(form.ModalResult(), 1);
    }));
    EXPECT_EQ(told(host.user()), QStringList{tip(kDone)});
    QStringList pages{"新材料|Store||DEV_SCAN", "新材料|Store||DEV_SCAN",
                      "新材料|Store|20240201p.jpg|DEV_SCAN"};
    pages.sort();
    EXPECT_EQ(rows(host, kPages), pages);
    // Only the three new pages remain: the deletion requested before the failures was carried out
    // by the commit that succeeded.
    EXPECT_EQ(host.count("PLRM.BLOBOBJ"), 3);
    EXPECT_EQ(host.count("select * from PLRM.BWCL_WEB where BWCLSN = -7002"), 0);
    EXPECT_EQ(
        blobOf(host, host.value("select BLOBOBJSN from PLRM.BLOBOBJ where CONTENTNAME = '20240201p.jpg'")),
        "the picture");
    // The failed attempts must leave no audit row, so the count rises by one only.
    EXPECT_EQ(host.count("PLRM.UM_LOG"), logs + 1);
}

// Rows and pictures are stored in two stages. When the upload fails the rows are already in place,
// so the second commit must send the pictures without inserting the material or its pages again.
TEST(MaterialImageCommit, AFailedUploadKeepsTheWindowOpenAndTheNextCommitUploadsTheRest) {
    TestHost host;
    const Applications a = drawUp(host);
    storeMaterial(host, "-7001", a.registration, kRegistrationType, "原有材料");
    const QString one = writeFile(host, "1.jpg", "first");
    const QString two = writeFile(host, "2.jpg", "second");
    const int logs = host.count("PLRM.UM_LOG");
    // Looks the key up at each call, since a page has none until the first commit has written its
    // row.
    auto key = [&](const QString& name) {
        return host.value("select BLOBOBJSN from PLRM.BLOBOBJ where CONTENTNAME = '" + name + "'");
    };
    EXPECT_TRUE(openScan(host, kRegistrationType, a.registration, [&](TpcBwclApply& c, Tfrmscan& form) {
        TBwcl* fresh = addMaterial(c, "新材料", "增加", 2);
        record(*fresh->GetBlobObjList()[0], one, "1.jpg");
        record(*fresh->GetBlobObjList()[1], two, "2.jpg");
        host.service().engine().faults().failUpload = true;
        form.ui().btnCommit->click();
        host.service().engine().faults().failUpload = false;
        EXPECT_EQ(told(host.user()), QStringList{tip(kUploadFailed)});
        EXPECT_EQ(form.ModalResult(), 0);
        // Proves that the rows exist, so the empty pictures checked next mean a missing upload and
        // not a missing page.
        EXPECT_EQ(rows(host, kPages),
                  (QStringList{"新材料|Store|1.jpg|DEV_SCAN", "新材料|Store|2.jpg|DEV_SCAN"}));
        EXPECT_TRUE(blobOf(host, key("1.jpg")).isEmpty());
        EXPECT_TRUE(blobOf(host, key("2.jpg")).isEmpty());

        host.user().clearMessages();
        form.ui().btnCommit->click();
        EXPECT_EQ(form.ModalResult(), 1);
    }));
    EXPECT_EQ(told(host.user()), QStringList{tip(kDone)});
    EXPECT_EQ(host.count("PLRM.BLOBOBJ"), 2);
    // A count of 1 shows that the second commit did not insert the material again.
    EXPECT_EQ(host.count("select * from PLRM.BWCL_WEB where BWCLMC = '新材料'"), 1);
    EXPECT_EQ(blobOf(host, key("1.jpg")), "first");
    EXPECT_EQ(blobOf(host, key("2.jpg")), "second");
    // Two rows, unlike the database failure above: the attempt whose upload failed had already
    // logged its submission, and the second commit logs its own.
    EXPECT_EQ(host.count("PLRM.UM_LOG"), logs + 2);
}

// Goes through the window's own buttons instead of changing the list directly, and uses a real
// JPEG because the picture is to be displayed.
TEST(MaterialImageCommit, AnImportedPageIsCommittedThroughTheWindowAndShownAgainOnReopening) {
    TestHost host;
    const Applications a = drawUp(host);
    const QString picture = host.folder() + "/pics/page.jpg";
    // QImage::save does not create folders, so the directory has to exist first.
    QDir().mkpath(QFileInfo(picture).path());
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture, "JPG"));
    QString first;
    EXPECT_TRUE(openScan(host, kRegistrationType, a.registration, [&](TpcBwclApply& c, Tfrmscan& form) {
        const Ui::Tfrmscan& u = form.ui();
        // Copied out so that the same material can be found by name once this controller is gone.
        first = c.CurBwcl->AsString("BWCLMC");
        // The answer to the dialog is set up before btnEdit opens it. Setting spnYS to 2 gives the
        // material the two pages that are counted on reopening.
        host.user().expectForm("frmdataadd", [](QDialog& d) {
            auto& dlg = static_cast<Tfrmdataadd&>(d);
            dlg.ui().spnYS->setValue(2);
            dlg.ui().btnSave->click();
            return 2;
        });
        u.btnEdit->click();
        u.rbImport->click();
        // The file choice must be queued before btnAction asks for it.
        host.user().expectFile(picture);
        u.btnAction->click();
        u.btnCommit->click();
    }));
    EXPECT_EQ(told(host.user()), QStringList{tip(kDone)});

    host.user().clearMessages();
    openScan(host, kRegistrationType, a.registration, [&](TpcBwclApply& c, Tfrmscan& form) {
        const TBwcl& m = *material(c, first);
        EXPECT_EQ(m.AsString("ScanState"), "原有");
        EXPECT_EQ(m.AsString("ScanProgress"), "扫描中");
        // Asserted because the lines below take the first page and Items(1).
        ASSERT_EQ(m.GetBlobObjList().Count(), 2);
        // The pages come back in the order they were written: the captured one is page 1 again.
        const TBLOBOBJ* withPicture = m.GetBlobObjList().First();
        ASSERT_FALSE(withPicture->AsString("CONTENTNAME").isEmpty());
        EXPECT_TRUE(m.GetBlobObjList().Items(1)->AsString("CONTENTNAME").isEmpty());
        const TBLOBOBJ& shown = *withPicture;
        EXPECT_EQ(shown.AsString("PageState"), "Store");
        EXPECT_TRUE(shown.AsString("LocalFile").startsWith(host.folder() + "/DownLoadTmp/"));
        QFile stored(shown.AsString("LocalFile"));
        QFile original(picture);
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
        // Compares the raw bytes, so a picture that was encoded again on the way would fail even
        // if it looked the same.
        EXPECT_EQ(stored.readAll(), original.readAll());
        c.CurBwcl = material(c, first);
        // CurPage counts from 1 while IndexOf counts from 0: the first page has index 0 and
        // becomes page 1. Both the material and the page must be set before FillPicture, which
        // shows the current page.
        c.CurPage = c.CurBwcl->GetBlobObjList().IndexOf(withPicture) + 1;
        c.FillPicture();
        EXPECT_EQ(form.ui().imgEdit->Image(), shown.AsString("LocalFile"));
    });
    EXPECT_TRUE(told(host.user()).isEmpty());
}
