/*
 * Checks the controller behind the scan window, TpcBwclApply, against a test database: how
 * materials and their pages change state, what a request opens with, and how the window and its
 * dialogs follow. Tests of the window draw up applications, store rows if needed, and hand a
 * driver to openScan, which runs it while the window is shown; the tests of states, page numbers
 * and paths call the controller directly. A handler for a dialog has to be registered before the
 * click or call that opens it. The grid leaves deleted materials out while BwclList keeps them, so
 * tests compare the two views.
 */
#include "MaterialFixture.h"
#include "controls/TInstantExposer.h"
#include "controls/TSkinColorDBGrid.h"
#include "data/TdmBasicService.h"
#include "dialogs/Form_Scan.h"
#include "dialogs/Form_dataadd.h"
#include "dialogs/Form_datachoose.h"
#include "materials/upcBwclApply.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Texts in failure output.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The request type picks the catalogue that fills an empty request: the catalogue test expects the
// SPFYSXKZSQ rows for this one and the FWSYQCSDJ-3 rows for the registration type.
const QString kPermitType = "TPRESELLLICENCE";
const QString kRegistrationType = "TASSUREDRIGHT";

// Opens the scan window for a request and lets `drive` work in it; the window closes unless the
// driver closed it.
bool openScan(TestHost& host, const QString& requestType, const QString& key,
              const std::function<void(TpcBwclApply&, Tfrmscan&)>& drive) {
    // The controller lives in this function alone, so a driver must not keep its address, or that
    // of a material, for use after openScan returns. Checks on what remains afterwards go to the
    // database or the disk.
    TpcBwclApply controller;
    host.bind(controller);
    controller.RequestType = requestType;
    controller.RequestSN = key;
    // Registered ahead of ShowDatumScan, because the window opens inside that call. Capturing by
    // reference is fine here, since the handler runs before the locals go away.
    host.user().expectForm("frmscan", [&](QDialog& d) {
        drive(controller, static_cast<Tfrmscan&>(d));
        return 2;
    });
    return controller.ShowDatumScan();
}

// The grid's rows, "name|state|progress|pages".
QStringList gridRows(const Tfrmscan& form) {
    // Reads through the exposer and not BwclList, so a material dropped with the delete button is
    // missing here though the list still holds it. Use BwclList to see such a material's state.
    QStringList rows;
    const TInstantExposer* exposer = form.exBwcl();
    for (int i = 0; i < exposer->Count(); ++i) {
        const auto* m = static_cast<const TBwcl*>(exposer->Record(i));
        // The last part is the length of the page list, not YS. Pages in state Del or Dispose stay
        // in that list and would be counted here too.
        rows << QStringList{m->AsString("BWCLMC"), m->AsString("ScanState"), m->AsString("ScanProgress"),
                            QString::number(m->GetBlobObjList().Count())}
                    .join('|');
    }
    return rows;
}

// Takes the first row with that name, using the exposer's index as the grid's row number. With no
// match the test is marked failed but goes on, with the former row still current.
void selectRow(Tfrmscan& form, const QString& name) {
    const TInstantExposer* exposer = form.exBwcl();
    for (int i = 0; i < exposer->Count(); ++i) {
        if (exposer->Record(i)->AsString("BWCLMC") == name) {
            form.ui().gdBwcl->SetCurrentRow(i);
            return;
        }
    }
    ADD_FAILURE() << "no row " << name.toStdString();
}

// What the page side of the window shows: "count|page|pages|prev|next|addpage|delpage|action|combo".
QString pageSide(const Tfrmscan& form) {
    // Enabled flags are written as 1 or 0, so one string compares the whole side:
    // "计2份|1|3|0|1|1|1|1|…" is page 1 of 3 with the previous button off and the other four on.
    const Ui::Tfrmscan& u = form.ui();
    auto on = [](const QWidget* w) { return QString(w->isEnabled() ? "1" : "0"); };
    return QStringList{u.lblCount->text(), u.lblPageNo->text(), u.lblPageCount->text(),
                       on(u.btnPrePage),   on(u.btnNextPage),   on(u.btnAddPage),
                       on(u.btnDelPage),   on(u.btnAction),     u.cbBwcl->currentText()}
        .join('|');
}

// What a test types into the material dialog. Empty copies mean a cleared box, not zero, and pages
// stay at 0 unless a test asks for some.
struct Typed {
    QString name;
    QString copies = "1";
    QString pages = "0";
};

// A spin box cannot be emptied through setValue, so for empty copies the line edit inside it is
// cleared instead. That is how the check for missing copies gets reached.
void fill(const Ui::Tfrmdataadd& dlg, const Typed& e) {
    dlg.edtName->setText(e.name);
    if (e.copies.isEmpty())
        dlg.spnJS->findChild<QLineEdit*>()->clear();
    else
        dlg.spnJS->setValue(e.copies.toInt());
    dlg.spnYS->setValue(e.pages.toInt());
}

// The material dialog, filled and saved; a refused entry is closed again.
void saveInDialog(TestHost& host, const Typed& entry, const std::function<void(Tfrmdataadd&)>& before = {}) {
    // Only registers the handler; the caller still has to click add or edit to open the dialog.
    // The entry and the callback are captured by value because the handler runs after this
    // function has returned.
    host.user().expectForm("frmdataadd", [entry, before](QDialog& d) {
        auto& dlg = static_cast<Tfrmdataadd&>(d);
        if (before)
            before(dlg);
        // Filling comes after the callback, so a name that the callback put into the dialog, for
        // instance by picking a type, is overwritten by the entry's own name.
        fill(dlg.ui(), entry);
        dlg.ui().btnSave->click();
        return 2;
    });
}

// A stored page of a material: its row, its link and, when `picture` is not empty, its blob.
void storePage(TestHost& host, const QString& material, const QString& page, const QString& contentName,
               const QByteArray& picture) {
    // The page key serves as the key of the page row, the id of the link row and the child id in
    // it, so one number must not be used for two pages. Each link gets sequence number 1, which
    // therefore says nothing about the order of several pages under one material.
    host.exec("insert into PLRM.BLOBOBJ (BLOBOBJSN, CONTENTNAME, SOURCE) values (" + page + ", '" +
              contentName + "', 'DEV_SCAN')");
    host.exec("insert into PLRM.BWCL_BLOBOBJ (ID, PARENTCLASS, PARENTID, CHILDCLASS, CHILDID, SEQUENCENO) "
              "values (" +
              page + ", 'TBWCLDAO', " + material + ", 'TBLOBOBJDAO', " + page + ", 1)");
    // Without picture bytes the page keeps its row and link but gets no blob, which gives a stored
    // page that has nothing to download.
    if (picture.isEmpty())
        return;
    const QString file = host.folder() + "/upload.bin";
    QFile out(file);
    // A failed ASSERT leaves this helper only. The calling test is marked failed but carries on
    // with a page that has no picture.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(picture);
    // Closing flushes the buffered bytes; UploadBlob reads the file by its path and could
    // otherwise find it empty or cut short.
    out.close();
    ASSERT_TRUE(host.service().UploadBlob("PLRM.BLOBOBJ", "BLOBOBJ_DATA", "BLOBOBJSN", page, file));
    QFile::remove(file);
}

// A file that cannot be opened reads as empty, so comparing with non-empty content also proves
// that the file exists.
QByteArray readFile(const QString& path) {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

} // namespace

// Crosses the seven material states with the four operations, 28 cases, and checks the new state,
// the return value and the message together.
TEST(MaterialImages, MaterialStatesMoveByTheirTableAndRefuseReadOnlyOnes) {
    using Op = TpcBwclApply::BwclOperation;
    struct Case {
        const char* from;
        Op op;
        const char* to;
        const char* message; // "" when the move is not refused
    };
    // The two refusals differ in wording: deleting a material in state 读取 or 保留 gives the first
    // text, changing its pages gives the second. Editing such a material is not refused, since its
    // dialog may still be opened to look at it.
    const char* const kDel = "该材料不能修改或删除！";
    const char* const kPage = "该材料不能修改！";
    // 增加 and 取消 belong to materials not stored yet, 原有, 修改 and 删除 to stored ones. Deleting and
    // then editing keeps a material on its side: 增加 goes to 取消 and back to 增加, while 原有 goes to 删除
    // and comes back as 修改. Commit turns 增加 and 修改 into 原有 and 读取 into 保留, and leaves the deleted
    // states alone.
    const Case cases[] = {
        {"增加", Op::Edit, "增加", ""},          {"原有", Op::Edit, "修改", ""},
        {"修改", Op::Edit, "修改", ""},          {"删除", Op::Edit, "修改", ""},
        {"取消", Op::Edit, "增加", ""},          {"读取", Op::Edit, "读取", ""},
        {"保留", Op::Edit, "保留", ""},          {"增加", Op::Delete, "取消", ""},
        {"原有", Op::Delete, "删除", ""},        {"修改", Op::Delete, "删除", ""},
        {"删除", Op::Delete, "删除", ""},        {"取消", Op::Delete, "取消", ""},
        {"读取", Op::Delete, "读取", kDel},      {"保留", Op::Delete, "保留", kDel},
        {"增加", Op::PageChange, "增加", ""},    {"原有", Op::PageChange, "修改", ""},
        {"修改", Op::PageChange, "修改", ""},    {"删除", Op::PageChange, "修改", ""},
        {"取消", Op::PageChange, "增加", ""},    {"读取", Op::PageChange, "读取", kPage},
        {"保留", Op::PageChange, "保留", kPage}, {"增加", Op::Commit, "原有", ""},
        {"原有", Op::Commit, "原有", ""},        {"修改", Op::Commit, "原有", ""},
        {"删除", Op::Commit, "删除", ""},        {"取消", Op::Commit, "取消", ""},
        {"读取", Op::Commit, "保留", ""},        {"保留", Op::Commit, "保留", ""},
    };
    TestHost host;
    host.loginDeveloper();
    TpcBwclApply controller;
    host.bind(controller);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " op " + std::to_string(static_cast<int>(c.op)));
        // One host serves the whole loop, so messages of an earlier refusal have to go before the
        // checks for none or exactly one can hold.
        host.user().clearMessages();
        TBwcl material;
        material.Set("ScanState", QString(c.from));
        const bool moved = controller.MoveScanState(material, c.op);
        EXPECT_EQ(material.AsString("ScanState"), QString(c.to));
        // The return value tells whether the move was allowed, not whether the state changed: 读取
        // under Edit stays 读取 and still gives true.
        EXPECT_EQ(moved, QString(c.message).isEmpty());
        if (QString(c.message).isEmpty()) {
            EXPECT_TRUE(host.user().messages().empty());
        } else {
            ASSERT_EQ(host.user().messages().size(), 1u);
            EXPECT_EQ(host.user().lastMessage().title, "材料扫描提示");
            EXPECT_EQ(host.user().lastMessage().text, c.message);
            EXPECT_EQ(host.user().lastMessage().kind, "提示");
        }
    }
}

// Follows the same idea for single pages: a page without a key is dropped to Dispose and returns
// as Add, a stored one is dropped to Del and returns as Update. Read and Keep pages stay as they
// are under Record and Delete.
TEST(MaterialImages, PageStatesMoveByTheirTable) {
    using Op = TpcBwclApply::PageOperation;
    struct Case {
        const char* from;
        Op op;
        qint64 key;
        const char* to;
    };
    // Add and Read pages carry a key at Commit, here -6, and become Store and Keep. Update appears
    // with -5 and with 5 to show that the sign of the key does not matter.
    const Case cases[] = {
        {"Add", Op::Record, 0, "Add"},         {"Store", Op::Record, -5, "Update"},
        {"Update", Op::Record, -5, "Update"},  {"Del", Op::Record, -5, "Update"},
        {"Dispose", Op::Record, 0, "Add"},     {"Read", Op::Record, 0, "Read"},
        {"Keep", Op::Record, -5, "Keep"},      {"Add", Op::Delete, 0, "Dispose"},
        {"Store", Op::Delete, -5, "Del"},      {"Update", Op::Delete, -5, "Del"},
        {"Del", Op::Delete, -5, "Del"},        {"Dispose", Op::Delete, 0, "Dispose"},
        {"Read", Op::Delete, 0, "Read"},       {"Keep", Op::Delete, -5, "Keep"},
        {"Add", Op::Commit, -6, "Store"},      {"Read", Op::Commit, -6, "Keep"},
        {"Update", Op::Commit, -5, "Store"},   {"Update", Op::Commit, 5, "Store"},
        {"Store", Op::Commit, -5, "Store"},    {"Del", Op::Commit, -5, "Del"},
        {"Dispose", Op::Commit, 0, "Dispose"}, {"Keep", Op::Commit, -5, "Keep"},
    };
    TestHost host;
    host.loginDeveloper();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " op " + std::to_string(static_cast<int>(c.op)));
        TBLOBOBJ page;
        page.Set("PageState", QString(c.from));
        // Key 0 in the table means that the field is left unassigned, which is how a page looks
        // before it is stored, rather than being assigned the value 0.
        if (c.key != 0)
            page.Set("BLOBOBJSN", c.key);
        TpcBwclApply::MovePageState(page, c.op);
        EXPECT_EQ(page.AsString("PageState"), QString(c.to));
    }
}

// A request with no stored materials is offered the catalogue rows of its kind as new materials.
// The expected names are queried from the same table the case names, in PX order, so the test
// follows the seed data and pins just the ends and the length.
TEST(MaterialImages, ARequestWithoutMaterialsOpensWithTheCatalogueOfItsKind) {
    struct Case {
        QString requestType;
        QString key;
        int count;
        QString first;
        QString last;
        QString flagTable; // where the expected names come from
        QString flag;
    };
    // A count of 0 or an empty last name means that this check is skipped, not that nothing is
    // expected. The last two cases share one flag, so an unknown request type is given the same
    // catalogue as TFIRSTTRADE.
    const Case cases[] = {
        {kPermitType, "-101", 11, "商品房预售许可申请表", "前期物业服务合同", "UM_GROUP_BWCLWEB_DATA",
         "SPFYSXKZSQ"},
        {kRegistrationType, "-301", 8, "房屋登记申请书", "授权委托书", "UM_GROUP_BWCLLXSJ_DATA",
         "FWSYQCSDJ-3"},
        {"TFIRSTTRADE", "-401", 0, "房屋登记申请书", "", "UM_GROUP_BWCLLXSJ_DATA", "FWSYQZYDJ-1"},
        {"OTHER", "-401", 0, "房屋登记申请书", "", "UM_GROUP_BWCLLXSJ_DATA", "FWSYQZYDJ-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requestType.toStdString());
        TestHost host;
        drawUp(host);
        const QStringList names = host.column("select CLLXNAME from PLRM." + c.flagTable +
                                              " where BWLX_FLAG = '" + c.flag + "' order by PX");
        if (c.count > 0) {
            ASSERT_EQ(names.size(), c.count);
        }
        openScan(host, c.requestType, c.key, [&](TpcBwclApply& controller, Tfrmscan& form) {
            QStringList expected;
            // A catalogue row arrives as state 增加, not scanned and with no pages, since nobody has
            // entered a page count for it yet.
            for (const QString& name : names)
                expected << name + "|增加|未扫描|0";
            EXPECT_EQ(gridRows(form), expected);
            EXPECT_EQ(gridRows(form).value(0).section('|', 0, 0), c.first);
            if (!c.last.isEmpty()) {
                EXPECT_EQ(gridRows(form).last().section('|', 0, 0), c.last);
            }
            EXPECT_EQ(form.ui().lblCount->text(), QString("计%1份").arg(names.size()));
            // PX order carries into the order number; the type key and flag come from the row.
            const QString px =
                host.value("select max(PX) from PLRM." + c.flagTable + " where BWLX_FLAG = '" + c.flag + "'");
            EXPECT_EQ(QString::number(controller.BwclList.All().last()->AsInteger("SXH")), px);
            EXPECT_EQ(controller.BwclList.First()->AsString("BWCLLXSN_BWCL"),
                      host.value("select BWCLLXSN from PLRM." + c.flagTable + " where BWLX_FLAG = '" +
                                 c.flag + "' and PX = 1"));
            EXPECT_EQ(controller.BwclList.First()->AsString("BWCLLX_FLAG"), "1");
            // An empty key marks the material as not stored; the rows are held in memory while the
            // window is open.
            EXPECT_TRUE(controller.BwclList.First()->AsString("BWCLSN").isEmpty());
            // The first row is current once the window shows, without pages.
            EXPECT_EQ(controller.CurBwcl, controller.BwclList.First());
            EXPECT_EQ(controller.CurPage, 0);
            // Without pages the number and the count are both 0, and adding a page is the one
            // enabled action. The permit case, with 11 names, reads 计11份|0|0|0|0|1|0|0|商品房预售许可申请表.
            EXPECT_EQ(pageSide(form), QString("计%1份|0|0|0|0|1|0|0|%2").arg(names.size()).arg(c.first));
        });
    }
}

TEST(MaterialImages, AnEmptyCatalogueAndNoStoredMaterialDisableThePageAndCaptureControls) {
    TestHost host;
    const Applications a = drawUp(host);
    // The request has no stored materials, so removing the catalogue rows of its flag leaves
    // nothing to show.
    host.exec("delete from PLRM.UM_GROUP_BWCLLXSJ_DATA where BWLX_FLAG = 'FWSYQCSDJ-3'");
    openScan(host, kRegistrationType, a.registration, [&](TpcBwclApply&, Tfrmscan& form) {
        const Ui::Tfrmscan& u = form.ui();
        EXPECT_TRUE(gridRows(form).isEmpty());
        // With no material at all the page labels are blank, unlike the 0 and 0 of a material that
        // has no pages, and adding a page is disabled as well.
        EXPECT_EQ(pageSide(form), "计0份|||0|0|0|0|0|");
        // The casts give the braced list a single element type; with mixed widget pointers the
        // loop could not deduce one.
        for (const QWidget* w :
             {static_cast<const QWidget*>(u.btnEdit), static_cast<const QWidget*>(u.btnDelete),
              static_cast<const QWidget*>(u.cbBwcl), static_cast<const QWidget*>(u.btnCamera),
              static_cast<const QWidget*>(u.btnSavePath), static_cast<const QWidget*>(u.btnClearPicture)})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        // Adding a material has to stay possible, as it is the way out of an empty list.
        EXPECT_TRUE(u.btnAdd->isEnabled());
    });
}

// Covers loading from the database: the order of materials, defaults for missing state and units,
// pages filled up to YS, and pictures written to the download folder under the last part of their
// content name.
TEST(MaterialImages, StoredMaterialsLoadWithTheirPagesAndPicturesStayInTheDownloadFolder) {
    TestHost host;
    const Applications a = drawUp(host);
    // Stored by the filing-material form: YS 3 and no state of its own.
    storeMaterial(host, "-7009", a.registration, kRegistrationType, "房屋登记申请书");
    storePage(host, "-7009", "-8001", "20240131094512345page1.jpg", "picture one");
    // Read in key order. Hostile content names of a second material's pages: each stays a bare name in the
    // folder.
    storeMaterial(host, "-7008", a.registration, kRegistrationType, "申请人身份证明");
    host.exec("update PLRM.BWCL set SCANSTATE = '保留', SCANPROGRESS = '已完成' where BWCLSN = -7008");
    // A real folder that can be written to, so the later check that no file appeared at the
    // absolute path means something: a write there would have succeeded.
    QTemporaryDir outside;
    const QString absolute = outside.path() + "/outside.jpg";
    storePage(host, "-7008", "-8002", "../x.jpg", "up and out");
    storePage(host, "-7008", "-8003", absolute, "absolute");
    storePage(host, "-7008", "-8004", "C:\\Windows\\evil.jpg", "drive");
    storePage(host, "-7008", "-8005", "sub/dir/inner.jpg", "folder");
    // Another request's material is not read.
    storeMaterial(host, "-7003", a.registerSource, kRegistrationType, "其他申请的材料");

    const QString downloads = host.folder() + "/DownLoadTmp/";
    openScan(host, kRegistrationType, a.registration, [&](TpcBwclApply& controller, Tfrmscan& form) {
        // -7009 sorts before -7008, hence the order. The first material has YS 3 and one stored
        // page, so two pages are added and the list holds 3; the second keeps its 4 stored pages.
        // An empty stored state reads as 原有 and missing progress as 未扫描.
        EXPECT_EQ(gridRows(form),
                  QStringList({"房屋登记申请书|原有|未扫描|3", "申请人身份证明|保留|已完成|4"}));
        const TBwcl* first = controller.BwclList.First();
        EXPECT_EQ(first->AsString("CopiesUnit"), "件");
        EXPECT_EQ(first->AsString("PagesUnit"), "页");
        QStringList states;
        for (const TBLOBOBJ* page : first->GetBlobObjList().All())
            states << page->AsString("PageState") + ":" + page->AsString("CONTENTNAME");
        EXPECT_EQ(states, QStringList({"Store:20240131094512345page1.jpg", "Add:", "Add:"}));
        EXPECT_EQ(first->GetBlobObjList().First()->AsString("LocalFile"),
                  downloads + "20240131094512345page1.jpg");
        EXPECT_EQ(pageSide(form), "计2份|1|3|0|1|1|1|1|房屋登记申请书");
    });
    // Read after the window has closed, so the pictures also have to outlive it.
    EXPECT_EQ(readFile(downloads + "20240131094512345page1.jpg"), "picture one");
    EXPECT_EQ(readFile(downloads + "x.jpg"), "up and out");
    EXPECT_EQ(readFile(downloads + "outside.jpg"), "absolute");
    EXPECT_EQ(readFile(downloads + "evil.jpg"), "drive");
    EXPECT_EQ(readFile(downloads + "inner.jpg"), "folder");
    // Where "../x.jpg" would have landed had its folder part been kept: one level above the
    // download folder.
    EXPECT_FALSE(QFile::exists(host.folder() + "/x.jpg"));
    EXPECT_FALSE(QFile::exists(absolute));
    EXPECT_FALSE(QDir(downloads + "sub").exists());
}

// Cuts the name after its last slash, backslash or colon, so "C:x.jpg" gives x.jpg whatever the
// platform. When nothing usable is left, as for "..", "dir/" or an empty name, the result is an
// empty path and not the folder itself.
TEST(MaterialImages, DownloadPathKeepsOnlyTheBareName) {
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        {"20240131094512345a.jpg", "/d/20240131094512345a.jpg"},
        {"../x.jpg", "/d/x.jpg"},
        {"..\\..\\x.jpg", "/d/x.jpg"},
        {"/etc/passwd", "/d/passwd"},
        {"C:x.jpg", "/d/x.jpg"},
        {"..", ""},
        {"dir/", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TpcBwclApply::DownloadPath("/d", c.name), c.path) << c.name;
}

TEST(MaterialImages, TheMaterialDialogRefusesIncompleteAndDuplicateNames) {
    struct Case {
        const char* what;
        const char* row; // the row edited, or "" to add
        Typed entry;
        const char* message; // "" when saved
        QStringList rows;    // the grid afterwards (names|state)
    };
    // The registration catalogue has eight names; these are the seven left once 授权委托书 is deleted
    // at the start of each case.
    const QStringList seeded{"房屋登记申请书|增加",     "申请人身份证明|增加",
                             "营业执照副本|增加",       "国有土地使用证|增加",
                             "建设工程规划许可证|增加", "建设工程竣工验收备案证明|增加",
                             "房屋测绘报告|增加"};
    // A name of blanks counts as empty. A name is taken even when its material is hidden, but a
    // material's own name does not count against it while it is being edited.
    const Case cases[] = {
        {"an empty name", "", {"  "}, "材料信息不完整！", seeded},
        {"no copies", "", {"补充说明", ""}, "材料信息不完整！", seeded},
        {"a shown name", "", {"营业执照副本"}, "材料名称已存在", seeded},
        {"a hidden name", "", {"授权委托书"}, "材料名称已存在", seeded},
        {"a new name", "", {"补充说明", "2", "3"}, "", seeded + QStringList{"补充说明|增加"}},
        {"its own name kept", "房屋登记申请书", {"房屋登记申请书", "4"}, "", seeded},
        {"renamed to a hidden one's", "房屋登记申请书", {"授权委托书"}, "材料名称已存在", seeded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestHost host;
        const Applications a = drawUp(host);
        openScan(host, kRegistrationType, a.registration, [&](TpcBwclApply& controller, Tfrmscan& form) {
            selectRow(form, "授权委托书");
            form.ui().btnDelete->click(); // a new one: dropped and hidden
            // The handler has to be in place before the add or edit click below, because the
            // dialog opens and closes within that click.
            saveInDialog(host, c.entry);
            if (QString(c.row).isEmpty()) {
                form.ui().btnAdd->click();
            } else {
                selectRow(form, c.row);
                form.ui().btnEdit->click();
            }
            QStringList rows;
            // Progress and page count are cut off, since the entry with 3 pages would otherwise
            // need a different expected row.
            for (const QString& row : gridRows(form))
                rows << row.section('|', 0, 1);
            EXPECT_EQ(rows, c.rows);
            if (QString(c.message).isEmpty()) {
                EXPECT_TRUE(host.user().messages().empty());
            } else {
                EXPECT_EQ(host.user().lastMessage().title, "材料扫描提示");
                EXPECT_EQ(host.user().lastMessage().text, c.message);
            }
            // The count takes in every material, the dropped one too.
            EXPECT_EQ(form.ui().lblCount->text(), QString("计%1份").arg(controller.BwclList.Count()));
        });
    }
}

// Saving sets the fields, adds pages until the list matches the entered number and moves the
// material's state, all of it in memory.
TEST(MaterialImages, SavingTheDialogFillsUpThePagesAndEditsMoveTheState) {
    TestHost host;
    const Applications a = drawUp(host);
    storeMaterial(host, "-7001", a.registration, kRegistrationType, "房屋登记申请书");
    openScan(host, kRegistrationType, a.registration, [&](TpcBwclApply& controller, Tfrmscan& form) {
        saveInDialog(host, {"补充说明", "2", "4"});
        form.ui().btnAdd->click();
        const TBwcl* added = controller.BwclList.All().last();
        EXPECT_EQ(added->AsInteger("JS"), 2);
        EXPECT_EQ(added->GetBlobObjList().Count(), 4);
        EXPECT_EQ(added->GetBlobObjList().First()->AsString("PageState"), "Add");

        selectRow(form, "房屋登记申请书");
        saveInDialog(host, {"房屋登记申请书", "1", "5"});
        form.ui().btnEdit->click();
        // The stored material had YS 3 and no stored pages, so it opened with 3 added ones;
        // entering 5 brings two more. The edit moves 原有 to 修改, while the new material stays 增加.
        EXPECT_EQ(gridRows(form), QStringList({"房屋登记申请书|修改|未扫描|5", "补充说明|增加|未扫描|4"}));
        EXPECT_EQ(pageSide(form), "计2份|1|5|0|1|1|1|1|房屋登记申请书");

        form.ui().btnDelete->click();
        EXPECT_EQ(gridRows(form), QStringList({"补充说明|增加|未扫描|4"}));
        // The stored material is hidden from the grid but stays first in the list as 删除, and that
        // is why the label still counts two.
        EXPECT_EQ(controller.BwclList.First()->AsString("ScanState"), "删除");
        EXPECT_EQ(form.ui().lblCount->text(), "计2份");
    });
    // Nothing is written before the commit.
    EXPECT_EQ(host.value("select JS || '|' || YS || '|' || SCANSTATE from PLRM.BWCL where BWCLSN = -7001"),
              "2|3|");
    EXPECT_EQ(host.count("select * from PLRM.BWCL"), 1);
}

// In state 保留 the edit button still opens the dialog, with name, certificate number, copies and
// save disabled, while the delete button is answered with a message.
TEST(MaterialImages, AKeptMaterialOpensReadOnlyAndCannotBeDeleted) {
    TestHost host;
    const Applications a = drawUp(host);
    storeMaterial(host, "-7001", a.registration, kRegistrationType, "房屋登记申请书");
    host.exec("update PLRM.BWCL set SCANSTATE = '保留', CERTIFICATENO = 'Z-9' where BWCLSN = -7001");
    openScan(host, kRegistrationType, a.registration, [&](TpcBwclApply&, Tfrmscan& form) {
        host.user().expectForm("frmdataadd", [](QDialog& d) {
            const Ui::Tfrmdataadd& u = static_cast<Tfrmdataadd&>(d).ui();
            EXPECT_EQ(u.edtName->text(), "房屋登记申请书");
            EXPECT_EQ(u.edtCertificateNO->text(), "Z-9");
            EXPECT_EQ(u.spnJS->value(), 2);
            EXPECT_EQ(u.spnYS->value(), 3);
            EXPECT_FALSE(u.edtName->isEnabled());
            EXPECT_FALSE(u.edtCertificateNO->isEnabled());
            EXPECT_FALSE(u.spnJS->isEnabled());
            EXPECT_FALSE(u.btnSave->isEnabled());
            EXPECT_TRUE(u.edtRemark->isEnabled());
            EXPECT_TRUE(u.spnYS->isEnabled());
            return 2;
        });
        form.ui().btnEdit->click();
        form.ui().btnDelete->click();
        EXPECT_EQ(host.user().lastMessage().text, "该材料不能修改或删除！");
        EXPECT_EQ(gridRows(form), QStringList({"房屋登记申请书|保留|未扫描|3"}));
    });
}

// A type picked for one new material must not carry over to the next one. The first add picks from
// the catalogue and then types another name, the second adds without picking.
TEST(MaterialImages, EachAddStartsWithoutACatalogueType) {
    TestHost host;
    const Applications a = drawUp(host);
    openScan(host, kRegistrationType, a.registration, [&](TpcBwclApply& controller, Tfrmscan& form) {
        // Declared outside the handlers because the name picked in the inner dialog is needed for
        // the query after both dialogs have closed.
        QString picked;
        saveInDialog(host, {"picked later"}, [&](Tfrmdataadd& dlg) {
            // Registered from inside the outer dialog's callback, since the chooser opens from
            // that dialog's button. The first OK, with nothing selected, leaves the chooser open
            // and gives a message; the second takes the row.
            host.user().expectForm("frmdatachoose", [&](QDialog& d) {
                const Ui::Tfrmdatachoose& u = static_cast<Tfrmdatachoose&>(d).ui();
                EXPECT_EQ(u.cbDepartment->currentText(), "所有");
                u.btnOK->click(); // nothing selected yet
                EXPECT_EQ(host.user().lastMessage().title, "材料添加提示");
                EXPECT_EQ(host.user().lastMessage().text, "请选择");
                EXPECT_GT(u.lbMaterialType->count(), 0);
                u.lbMaterialType->setCurrentRow(0);
                picked = u.lbMaterialType->currentItem()->text();
                u.btnOK->click();
                return 2;
            });
            dlg.ui().btnChoose->click();
            EXPECT_EQ(dlg.ui().edtName->text(), picked);
        });
        // The pick fills the name; the entry then names the material itself.
        form.ui().btnAdd->click();
        const TBwcl* first = controller.BwclList.All().last();
        EXPECT_EQ(first->AsString("BWCLMC"), "picked later");
        // One type name may stand for several catalogue rows; the lowest key is the one expected
        // on the material.
        const QString key =
            host.value("select min(BWCLLXSN) from PLRM.BWCLLX where CLLXNAME = '" + picked + "'");
        EXPECT_EQ(first->AsString("BWCLLXSN_BWCL"), key);
        EXPECT_FALSE(first->AsString("BWCLLX_FLAG").isEmpty());

        saveInDialog(host, {"no pick"});
        form.ui().btnAdd->click();
        const TBwcl* second = controller.BwclList.All().last();
        EXPECT_EQ(second->AsString("BWCLMC"), "no pick");
        EXPECT_TRUE(second->AsString("BWCLLX_FLAG").isEmpty());
        // The key must be unassigned and not merely empty, which an AsString check could not tell
        // apart.
        EXPECT_FALSE(second->IsAssigned("BWCLLXSN_BWCL"));
    });
}

TEST(MaterialImages, TheCurrentMaterialFollowsTheGridAndTheCombo) {
    TestHost host;
    const Applications a = drawUp(host);
    storeMaterial(host, "-7009", a.registration, kRegistrationType, "房屋登记申请书");
    // A stored page with neither content name nor picture still counts as a page, so this material
    // opens with it and two added ones, 3 in total.
    storePage(host, "-7009", "-8001", "", "");
    storeMaterial(host, "-7008", a.registration, kRegistrationType, "申请人身份证明");
    host.exec("update PLRM.BWCL set YS = 0 where BWCLSN = -7008");
    openScan(host, kRegistrationType, a.registration, [&](TpcBwclApply& controller, Tfrmscan& form) {
        EXPECT_EQ(pageSide(form), "计2份|1|3|0|1|1|1|1|房屋登记申请书");
        // A page further on, then a material without pages: no page is current there.
        controller.CurPage = 2;
        selectRow(form, "申请人身份证明");
        EXPECT_EQ(controller.CurBwcl->AsString("BWCLMC"), "申请人身份证明");
        EXPECT_EQ(controller.CurPage, 0);
        EXPECT_EQ(pageSide(form), "计2份|0|0|0|0|1|0|0|申请人身份证明");
        EXPECT_EQ(controller.CurrentPage(), nullptr);

        form.ui().cbBwcl->setCurrentIndex(form.ui().cbBwcl->findText("房屋登记申请书"));
        EXPECT_EQ(controller.CurBwcl->AsString("BWCLMC"), "房屋登记申请书");
        // Coming back through the combo starts at page 1 again, not at page 2 where the material
        // was left.
        EXPECT_EQ(pageSide(form), "计2份|1|3|0|1|1|1|1|房屋登记申请书");
        EXPECT_EQ(controller.CurrentPage(), controller.CurBwcl->GetBlobObjList().First());
    });
}

// Page numbers run from 1 over the pages that are not deleted. With the first of three dropped,
// number 1 is list entry 1 and number 2 is entry 2, while 0 and 3 lie outside and give a null
// pointer.
TEST(MaterialImages, PagesAreAddressedByTheirVisibleNumber) {
    TestHost host;
    host.loginDeveloper();
    TBwcl material;
    material.Set("YS", 3);
    TpcBwclApply::FillUpPages(material);
    TBLOBOBJList& pages = material.GetBlobObjList();
    ASSERT_EQ(pages.Count(), 3);
    TpcBwclApply::MovePageState(*pages[0], TpcBwclApply::PageOperation::Delete);
    EXPECT_EQ(pages[0]->AsString("PageState"), "Dispose");
    EXPECT_EQ(TpcBwclApply::VisiblePageCount(material), 2);
    EXPECT_EQ(TpcBwclApply::VisiblePage(material, 1), pages[1]);
    EXPECT_EQ(TpcBwclApply::VisiblePage(material, 2), pages[2]);
    EXPECT_EQ(TpcBwclApply::VisiblePage(material, 3), nullptr);
    EXPECT_EQ(TpcBwclApply::VisiblePage(material, 0), nullptr);
    // A list longer than YS is kept as it is.
    material.Set("YS", 1);
    TpcBwclApply::FillUpPages(material);
    EXPECT_EQ(pages.Count(), 3);
}

TEST(MaterialImages, DeletingTheLastShownMaterialLeavesNoneCurrent) {
    TestHost host;
    const Applications a = drawUp(host);
    storeMaterial(host, "-7001", a.registration, kRegistrationType, "房屋登记申请书");
    openScan(host, kRegistrationType, a.registration, [&](TpcBwclApply& controller, Tfrmscan& form) {
        form.ui().btnDelete->click();
        EXPECT_TRUE(gridRows(form).isEmpty());
        // CurBwcl still points to a readable record after the last row is gone, one with an empty
        // name, so code that asks for the name needs no null check here.
        EXPECT_TRUE(controller.CurBwcl->AsString("BWCLMC").isEmpty());
        EXPECT_EQ(controller.CurPage, 0);
        // Adding a page stays enabled although no material is shown; the handler itself refuses
        // when the current material has no name.
        EXPECT_EQ(pageSide(form), "计1份|0|0|0|0|1|0|0|");
        EXPECT_EQ(controller.BwclList.First()->AsString("ScanState"), "删除");
    });
}

// A loading that fails is reported by the return value alone. openScan is not used, because it
// would register a window that must not appear.
TEST(MaterialImages, AFailedLoadingShowsNoWindow) {
    TestHost host;
    const Applications a = drawUp(host);
    // The download folder cannot be made: a file stands in its place.
    QDir(host.folder() + "/DownLoadTmp").removeRecursively();
    QFile blocker(host.folder() + "/DownLoadTmp");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TpcBwclApply controller;
    host.bind(controller);
    controller.RequestType = kRegistrationType;
    controller.RequestSN = a.registration;
    EXPECT_FALSE(controller.ShowDatumScan());
    EXPECT_TRUE(host.user().formsShown().empty());
    EXPECT_TRUE(host.user().messages().empty());
}
