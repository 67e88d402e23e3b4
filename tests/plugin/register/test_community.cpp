/*
 * Drives the community register through its real forms against a test host: seeds a developer's
 * communities, scripts the user's answers, calls the controller and then compares return values,
 * messages and stored rows. A form driver has to be queued before the call that opens its form,
 * because the driver runs inside that call and clicks the buttons there. The tests cover paging
 * and searching in the choice form, the name checks on creation and change, the refusal to open or
 * alter another developer's community, and the state left behind by failed statements.
 */
#include "CommitFaults.h"
#include "TestHost.h"
#include "config/TpcConfigXML.h"
#include "controls/TSkinColorDBGrid.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "dialogs/Form_ChooseCommunity.h"
#include "dialogs/Form_CommunityFound.h"
#include "register/upcCommunity.h"
#include "search/TSearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A logged-in developer, 七号开发商, with `count` communities named 小区001... (and the `extra`
// ones after them), and another developer's community 别家花园.
void seed(TestHost& host, int count, const QStringList& extra = {}) {
    // The first name becomes the developer's main community and the rest go to moreCommunities.
    // With count 2 and one extra name, 小区001 is the main one and 小区002 and the extra follow, so
    // the extra is the last of moreCommunityIds.
    DeveloperSpec spec;
    spec.enterpriseName = "七号开发商";
    spec.position = "坐落";
    spec.buildings = 0;
    QStringList names;
    // Padding to three digits makes text order equal to number order, so 小区001 is the first row of
    // page one even with 40 names.
    for (int i = 1; i <= count; ++i)
        names << QString("小区%1").arg(i, 3, 10, QChar('0'));
    names += extra;
    spec.communityName = names.value(0, "小区001");
    spec.moreCommunities = names.mid(1);
    host.loginDeveloper(spec);
    host.addOtherDeveloper("八号开发商", "别家花园", 0);
}

QString developerSn(TestHost& host) {
    return QString::number(host.demo().developerSn);
}

// Binds the controller to the host on construction, so the host has to be declared first and
// outlive it.
struct Register {
    explicit Register(TestHost& host) { host.bind(controller); }
    TpcCommunity controller;
};

// The cast is unchecked. It holds only because callers use it inside drivers queued for
// "frmchoosecommunity".
Tfrmchoosecommunity& choice(QDialog& f) {
    return static_cast<Tfrmchoosecommunity&>(f);
}

QStringList shownNames(TClientDataSet& ds) {
    QStringList names;
    // The walk moves the data set's own cursor and leaves it at Eof, so code that needs a current
    // row afterwards has to position it again.
    for (ds.First(); !ds.Eof(); ds.Next())
        names << ds.FieldByName("COMMUNITYNAME").AsString();
    return names;
}

} // namespace

TEST(CommunityRegister, PagesThroughTheDevelopersCommunitiesOnly) {
    TestHost host;
    seed(host, 40);
    Register r(host);
    host.user().expectForm("frmchoosecommunity", [&](QDialog& f) {
        Tfrmchoosecommunity& form = choice(f);
        TSearch& search = *form.Search();
        EXPECT_EQ(form.ui().cbSearchObj->currentText(), "小区资料-小区资料搜索");
        EXPECT_EQ(form.ui().edtKey->text(), "%");
        EXPECT_GT(search.RecordCount, 0) << "the form opens on the first page of every community";

        // Height and row height are set before the search because the page size follows from them:
        // 400 / 22 gives 18 whole rows, and the expected page is one fewer, 17. Then 40 records
        // make pages of 17, 17 and 6.
        form.ui().grdCommunity->setFixedHeight(400);
        form.ui().grdCommunity->SetDefaultRowHeight(22);
        form.ui().btnSearch->click();
        EXPECT_EQ(search.PageSize, 17);
        EXPECT_EQ(search.RecordCount, 40);
        EXPECT_EQ(search.PageCount, 3);
        EXPECT_EQ(form.ui().lblPage->text(), "合计40条，当前页：1/3");
        EXPECT_EQ(r.controller.ComDataSet->RecordCount(), 17);
        // The restriction to the developer is part of the query itself. The count of 40 depends on
        // it, since seed stores 41 communities in all.
        EXPECT_TRUE(search.CurrentSQL().contains("cqjy_kfsid='" + developerSn(host) + "'"));

        form.ui().btnPrePage->click(); // on page 1: the same page again
        EXPECT_EQ(search.PageIndex, 1);
        EXPECT_EQ(shownNames(*r.controller.ComDataSet).value(0), "小区001");
        form.ui().btnNextPage->click();
        form.ui().btnNextPage->click();
        form.ui().btnNextPage->click(); // past the end: the last page again
        EXPECT_EQ(form.ui().lblPage->text(), "合计40条，当前页：3/3");
        const QStringList last = shownNames(*r.controller.ComDataSet);
        EXPECT_EQ(last.size(), 6);
        EXPECT_FALSE(last.contains("别家花园"));

        form.ui().edtKey->setText("没有这个小区");
        form.ui().btnSearch->click();
        // An empty result is shown as page 0 of 0, not as page 1 of an empty list.
        EXPECT_EQ(form.ui().lblPage->text(), "合计0条，当前页：0/0");
        EXPECT_TRUE(r.controller.ComDataSet->IsEmpty());
        return 2;
    });
    EXPECT_FALSE(r.controller.ShowComSearchForm()) << "closing the form is no choice";
}

TEST(CommunityRegister, QuotesInTheKeyReachThePageFunctionDoubled) {
    TestHost host;
    // The quote inside the name would end an SQL literal early if it were passed on undoubled.
    seed(host, 2, {"王'府井"});
    Register r(host);
    host.user().expectForm("frmchoosecommunity", [&](QDialog& f) {
        Tfrmchoosecommunity& form = choice(f);
        form.ui().edtKey->setText("王'府");
        // The Return key in the key field has to start the same search as the button.
        QTest::keyClick(form.ui().edtKey, Qt::Key_Return);
        EXPECT_EQ(shownNames(*r.controller.ComDataSet), QStringList{"王'府井"});
        form.ui().edtKey->setText("02"); // digits in the key stay as typed on their way to the page query
        form.ui().btnSearch->click();
        EXPECT_EQ(shownNames(*r.controller.ComDataSet), QStringList{"小区002"});
        // The search is repeated because the page now holds 小区002, and the confirm below has to
        // meet 王'府井.
        form.ui().edtKey->setText("王'府");
        form.ui().btnSearch->click();
        form.ui().btnConfirm->click();
        // The driver returns 2 here as well, yet the call must give true: the click on confirm
        // decides the result, not the driver's number.
        return 2;
    });
    ASSERT_TRUE(r.controller.ShowComSearchFormWithKFS());
    const TCQJY_COMMUNITY* c = r.controller.Community();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->AsString("ID"), host.demo().moreCommunityIds.last());
    EXPECT_EQ(c->AsString("COMMUNITYNAME"), "王'府井");
    EXPECT_EQ(c->GetCQJY_KFS().AsString("KFSNAME"), "七号开发商");
    EXPECT_EQ(c->RecordState(), TBasicDTO::stNew) << "a choice does not change the record state";
}

TEST(CommunityRegister, WithoutADeveloperNothingIsSearched) {
    TestHost host;
    seed(host, 3);
    Register r(host);
    // Set to null before the form opens, so that both the first page and the later search meet a
    // missing developer.
    r.controller.KFS = nullptr;
    host.user().expectForm("frmchoosecommunity", [&](QDialog& f) {
        Tfrmchoosecommunity& form = choice(f);
        EXPECT_TRUE(r.controller.ComDataSet->IsEmpty());
        form.ui().edtKey->setText("小区");
        form.ui().btnSearch->click();
        EXPECT_TRUE(r.controller.ComDataSet->IsEmpty());
        form.ui().btnConfirm->click(); // confirm with no rows: the community stays as it was
        return 2;
    });
    // The result is true although nothing was chosen. A caller has to look at the community's ID,
    // which stays empty here, to know whether there is a choice.
    EXPECT_TRUE(r.controller.ShowComSearchForm());
    EXPECT_TRUE(host.user().sawText("没有开发商资料，不能查询小区！"));
    ASSERT_NE(r.controller.Community(), nullptr);
    EXPECT_EQ(r.controller.Community()->AsString("ID"), "");
}

// The limit of 4 counts GBK bytes, where an ASCII letter takes one and a Chinese character two.
// For A阳光 the sum is 1 + 2 = 3, and 光 would make it 5, so the prefix stops at A阳. AB阳光 reaches
// exactly 4 with AB阳.
TEST(CommunityRegister, GbkPrefixNeverCutsACharacter) {
    struct Case {
        const char* name;
        const char* prefix;
    };
    const Case cases[] = {
        {"阳光花园", "阳光"}, {"A阳光", "A阳"}, {"AB阳光", "AB阳"}, {"ABCDE", "ABCD"}, {"AB", "AB"},
        {"阳", "阳"},         {"", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(TpcCommunity::GbkPrefix(QString::fromUtf8(c.name), 4), QString::fromUtf8(c.prefix))
            << c.name;
}

namespace {

// Registers a community through the choice form's register button.
void registerThroughChoice(TestHost& host, Register& r, const QString& name, bool expectStored) {
    // Both drivers are queued before the single call at the end. The click on the register button
    // opens the second form while the first driver is still running, so the two are nested.
    host.user().expectForm("frmchoosecommunity", [&](QDialog& f) {
        choice(f).ui().btnRegister->click();
        return 2;
    });
    host.user().expectForm("frmcommunityfound", [&](QDialog& f) {
        auto& form = static_cast<Tfrmcommunityfound&>(f);
        EXPECT_FALSE(form.ui().chkDetail->isVisible());
        EXPECT_EQ(form.ui().edtKFSName->text(), "七号开发商");
        EXPECT_EQ(form.windowTitle(), "创建小区");
        form.ui().COMMUNITYNAMEW->setText(name);
        // The quote in the position checks that free text is stored unchanged, in addition to the
        // quote a caller may put into the name.
        f.findChild<QLineEdit*>("PROJECTPOSITIONW")->setText("新路'1号");
        form.ui().btnCommit->click();
        return 2;
    });
    EXPECT_EQ(r.controller.ShowComSearchForm(), expectStored) << name.toStdString();
}

} // namespace

TEST(CommunityRegister, RegistersANewCommunityWithItsNegativeKey) {
    TestHost host;
    seed(host, 1);
    Register r(host);
    registerThroughChoice(host, r, "新'家园", true);
    EXPECT_EQ(host.user().lastMessage().text, "小区[新'家园]提交成功！");
    EXPECT_EQ(host.user().lastMessage().title, "小区资料提交提示");
    const QString key = r.controller.Community()->AsString("ID");
    // Communities created here get keys below zero, so the key text starts with a minus sign.
    EXPECT_TRUE(key.startsWith('-')) << key.toStdString();
    // Joining the six columns in SQL lets one comparison cover the class name, the first update
    // count, the position with its single quote, the link to the developer and the flag.
    EXPECT_EQ(
        host.value(QString("select CLASS||'|'||UPDATECOUNT||'|'||PROJECTPOSITION||'|'||CQJY_KFSCLASS||'|'||"
                           "CQJY_KFSID||'|'||ZX_FLAG_COMMUNITY from PLRM.CQJY_COMMUNITY where ID='%1'")
                       .arg(key)),
        "TCQJY_COMMUNITYDAO|1|新路'1号|TCQJY_KFSDAO|" + developerSn(host) + "|1");
}

TEST(CommunityRegister, ARegistrationThatCannotBeStoredRollsBackAndKeepsTheFormOpen) {
    TestHost host;
    seed(host, 1);
    Register r(host);
    // The fault is armed before any form opens, so it is in place when the commit click sends its
    // statements.
    host.service().engine().faults().failStatement = 1;
    host.user().expectForm("frmchoosecommunity", [&](QDialog& f) {
        choice(f).ui().btnRegister->click();
        // Reached only after the registration form has closed again. The choice form underneath
        // must still be open.
        EXPECT_TRUE(f.isVisible());
        return 2;
    });
    host.user().expectForm("frmcommunityfound", [&](QDialog& f) {
        auto& form = static_cast<Tfrmcommunityfound&>(f);
        form.ui().COMMUNITYNAMEW->setText("失败小区");
        form.ui().btnCommit->click();
        EXPECT_TRUE(f.isVisible()) << "the form stays open for another try";
        return 2;
    });
    EXPECT_FALSE(r.controller.ShowComSearchForm());
    EXPECT_TRUE(host.user().sawText("小区[失败小区]提交失败！"));
    // The fault is switched off first, so that the count below is answered by an engine that works
    // normally.
    host.service().engine().faults().failStatement = 0;
    EXPECT_EQ(host.count("select * from PLRM.CQJY_COMMUNITY where COMMUNITYNAME='失败小区'"), 0);
}

TEST(CommunityRegister, NameChecksOnCreationAndChange) {
    struct Case {
        const char* title;
        bool change; // change the community 小区001 instead of creating one
        const char* name;
        int answer;          // -1: no question expected; 0 no; 1 yes
        const char* message; // the last message; "" when the row is stored
    };
    // The exact-name check reaches across developers and comes before the question about similar
    // names: 小区002 is refused without a question. With a four-byte prefix 小区新苑 gives 小区, which
    // both seeded names share, so the user is asked. A别x is 1 + 2 + 1 = 4 bytes and matches no
    // seeded name. An unchanged name raises no question, although 小区002 shares its prefix.
    const Case cases[] = {
        {"any developer's name is taken", false, "别家花园", -1, "该小区已经被添加！"},
        {"similar name, no", false, "小区新苑", 0, nullptr},
        {"similar name, yes", false, "小区新苑", 1, ""},
        {"short ascii name", false, "Ab", -1, ""},
        {"mixed prefix is matched whole characters", false, "A别x", -1, ""},
        {"unchanged name on change", true, "小区001", -1, ""},
        {"renamed onto another community", true, "小区002", -1, "该小区已经被添加！"},
        {"empty name", false, "  ", -1, "小区名称不能为空！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TestHost host;
        seed(host, 2);
        Register r(host);
        // A change is accepted only for the community the controller already holds, so the stored
        // row is loaded into it as a choice would have done.
        if (c.change) {
            TClientDataSet row;
            ASSERT_TRUE(host.service().GetQueryBySQL(row, "select * from PLRM.CQJY_COMMUNITY where ID=" +
                                                              host.demo().communityId));
            r.controller.FillDTOByDS(row, *r.controller.Community());
        }
        // The answer has to be waiting before the form opens, because the question comes up during
        // the commit click.
        if (c.answer >= 0)
            host.user().answer(c.answer == 1);
        bool stayedOpen = false;
        host.user().expectForm("frmcommunityfound", [&](QDialog& f) {
            auto& form = static_cast<Tfrmcommunityfound&>(f);
            EXPECT_EQ(form.windowTitle(), c.change ? "小区变更" : "创建小区");
            form.ui().COMMUNITYNAMEW->setText(QString::fromUtf8(c.name));
            form.ui().btnCommit->click();
            // Read inside the driver, since after it returns the form is closed in either case.
            stayedOpen = f.isVisible();
            return 2;
        });
        const bool stored = r.controller.ShowCommunityForm(c.change ? host.demo().communityId : "", false);
        // A null message means that the row is not stored but no last message is checked, which is
        // the case when the user answers no. Only the empty string stands for a stored row.
        const bool expectStored = c.message && !*c.message;
        EXPECT_EQ(stored, expectStored);
        EXPECT_EQ(stayedOpen, !expectStored);
        if (c.message && *c.message) {
            EXPECT_EQ(host.user().lastMessage().text, QString::fromUtf8(c.message));
        }
        if (c.answer >= 0) {
            EXPECT_TRUE(host.user().sawText("已经有相似的小区名被添加,是否继续添加？"));
        }
        // The property management company was not touched in the form. Finding it again shows that
        // a change writes back the columns it loaded and does not blank them.
        if (c.change && expectStored) {
            EXPECT_EQ(host.value(
                          "select COMMUNITYNAME||'|'||PROPERTYMANAGEMENT from PLRM.CQJY_COMMUNITY where ID=" +
                          host.demo().communityId),
                      QString::fromUtf8(c.name) + "|示范物业服务有限公司");
        }
    }
}

TEST(CommunityRegister, ChangingACommunityThatWasNotChosenIsRefused) {
    TestHost host;
    seed(host, 1);
    Register r(host);
    host.user().expectForm("frmchoosecommunity", [&](QDialog& f) {
        choice(f).ui().btnCancel->click();
        // The driver returns 1 after a click on cancel, and the call must still give false, so the
        // button outweighs the returned number.
        return 1;
    });
    EXPECT_FALSE(r.controller.ShowComSearchForm());
    // The search was cancelled, so the controller holds no community with the key 5 and the form
    // is refused before it opens. No driver is queued for it.
    EXPECT_FALSE(r.controller.ShowCommunityForm("5", false));
    EXPECT_EQ(host.user().lastMessage().text, "小区不存在！");
    EXPECT_EQ(host.user().lastMessage().title, "小区变更提示");
}

namespace {

// Gives a row as one text, so that comparing it before and after shows a change in any column. The
// condition is spliced in as it stands and has to be complete SQL.
QString wholeRow(TestHost& host, const QString& table, const QString& where) {
    return host.wholeRow(QString("select * from %1 where %2").arg(table, where));
}

QStringList comboItems(Tfrmchoosecommunity& form) {
    QStringList items;
    for (int i = 0; i < form.ui().cbSearchObj->count(); ++i)
        items << form.ui().cbSearchObj->itemText(i);
    return items;
}

} // namespace

TEST(CommunityRegister, NoQueryOfTheChoiceShowsOrChangesAnotherDevelopersCommunity) {
    TestHost host;
    host.loginDeveloper();
    const DemoKeys other = host.addOtherDeveloper();
    const QString otherWhere = "ID=" + other.communityId;
    const QString before = wholeRow(host, "PLRM.CQJY_COMMUNITY", otherWhere);
    ASSERT_FALSE(before.isEmpty());

    QStringList items;
    {
        // A first controller opens the form only to read the entries of the search box, so the
        // loop below covers each query the box offers, including ones added later.
        TpcCommunity probe;
        host.bind(probe);
        host.user().expectForm("frmchoosecommunity", [&](QDialog& f) {
            items = comboItems(choice(f));
            return 2;
        });
        probe.ShowComSearchForm();
    }
    ASSERT_GE(items.size(), 3);
    int refused = 0; // confirms of a page of buildings
    for (const QString& item : items) {
        for (bool change : {false, true}) {
            SCOPED_TRACE((item + (change ? " 小区变更" : " 小区资料")).toStdString());
            host.user().clearMessages();
            // A fresh controller for each combination keeps a community chosen in one round from
            // being taken for a choice of the next.
            TpcCommunity controller;
            host.bind(controller);
            bool chose = false;
            host.user().expectForm("frmchoosecommunity", [&](QDialog& f) {
                Tfrmchoosecommunity& form = choice(f);
                form.ui().cbSearchObj->setCurrentText(item);
                form.ui().edtKey->setText("%");
                form.ui().btnSearch->click();
                TClientDataSet& rows = *controller.ComDataSet;
                // Not every query returns the developer's key, so the ownership of the rows is
                // checked only where that column exists.
                if (rows.Active() && rows.FindField("CQJY_KFSID").IsValid()) {
                    for (rows.First(); !rows.Eof(); rows.Next())
                        EXPECT_NE(rows.FieldByName("CQJY_KFSID").AsInteger(), other.developerSn);
                }
                // The row whose ID is the other community's key, when the page has one. A query that
                // failed left the page with the rows it had (the developer's communities).
                if (rows.Active() && !rows.IsEmpty()) {
                    // The walk above may have left the cursor at Eof. First puts it on a row, so
                    // the confirm has a current row even when Locate finds nothing.
                    rows.First();
                    rows.Locate("ID", other.communityId);
                    // The PROPERTYMANAGEMENT column tells a page of communities from a page of
                    // buildings, whose ID is not a community's key.
                    const bool community = rows.FindField("PROPERTYMANAGEMENT").IsValid();
                    form.ui().btnConfirm->click();
                    chose = !f.isVisible();
                    EXPECT_EQ(chose, community) << "only a row of the community query is a choice";
                    if (!chose) {
                        EXPECT_EQ(host.user().lastMessage().title, "小区查询提示");
                        ++refused;
                    }
                }
                if (chose && change) {
                    // The developer's own community opens for change; closed unchanged.
                    host.user().expectForm("frmcommunityfound", [&](QDialog& f) {
                        EXPECT_EQ(static_cast<Tfrmcommunityfound&>(f).ui().COMMUNITYNAMEW->text(),
                                  "示范花园");
                        return 2;
                    });
                }
                return 2;
            });
            if (change)
                controller.ShowComChangeForm();
            else
                controller.ShowComSearchForm();
            // Community() can be null, and an empty ID means no choice. Both are fine here; the
            // only key allowed is that of the developer's own community.
            const QString chosen = controller.Community() ? controller.Community()->AsString("ID") : "";
            EXPECT_TRUE(chosen.isEmpty() || chosen == host.demo().communityId) << chosen.toStdString();
            EXPECT_EQ(wholeRow(host, "PLRM.CQJY_COMMUNITY", otherWhere), before);
        }
    }
    // Each entry is tried twice, for search and for change, so a single building query with rows
    // already gives 2 refusals.
    EXPECT_GE(refused, 2) << "the building queries list the developer's buildings";
}

TEST(CommunityRegister, AChangeOpensOnlyACommunityOfTheLoggedInDeveloper) {
    TestHost host;
    host.loginDeveloper();
    const DemoKeys other = host.addOtherDeveloper();
    const QString before = wholeRow(host, "PLRM.CQJY_COMMUNITY", "ID=" + other.communityId);
    TpcCommunity controller;
    host.bind(controller);
    // With the ID set by hand the community counts as chosen, so the refusal has to come from the
    // check of its developer.
    controller.Community()->Set("ID", other.communityId);
    EXPECT_FALSE(controller.ShowCommunityForm(other.communityId, false));
    EXPECT_EQ(host.user().lastMessage().text, "小区不存在！");
    EXPECT_EQ(wholeRow(host, "PLRM.CQJY_COMMUNITY", "ID=" + other.communityId), before);
}

TEST(CommunityRegister, AFailedQueryIsToldAndThePageKeepsItsRows) {
    TestHost host;
    host.loginDeveloper();
    TpcCommunity controller;
    host.bind(controller);
    host.user().expectForm("frmchoosecommunity", [&](QDialog& f) {
        Tfrmchoosecommunity& form = choice(f);
        EXPECT_EQ(controller.ComDataSet->RecordCount(), 1) << "the developer's community on the first page";
        // Kept from before the failing search, to show that the label is not rewritten when the
        // query fails.
        const QString label = form.ui().lblPage->text();
        // The surveying query has no developer column: the appended condition makes it fail.
        form.ui().cbSearchObj->setCurrentText("测绘房屋整栋资料");
        form.ui().btnSearch->click();
        const ScriptedUser::Message m = host.user().lastMessage();
        EXPECT_EQ(m.title, "小区查询提示");
        EXPECT_EQ(m.kind, "error");
        EXPECT_TRUE(m.text.startsWith("查询失败：")) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains("cqjy_kfsid", Qt::CaseInsensitive)) << m.text.toStdString();
        // The old page has to survive whole: the rows are replaced only by a query that worked, so
        // rows and label still belong together.
        EXPECT_EQ(controller.ComDataSet->RecordCount(), 1);
        EXPECT_EQ(shownNames(*controller.ComDataSet), QStringList{"示范花园"});
        EXPECT_EQ(form.ui().lblPage->text(), label);
        return 2;
    });
    controller.ShowComSearchForm();
}

TEST(CommunityRegister, AFailureAtEveryStepOfACreationOrAChangeStoresNothing) {
    for (bool change : {false, true}) {
        SCOPED_TRACE(change ? "change" : "creation");
        TestHost host;
        host.loginDeveloper();
        const QString name = change ? "示范新苑" : "新家园";
        // Takes the action and a check for the failed runs. The action is run repeatedly, so it
        // has to build all it needs itself: controller, form driver and answer.
        failEveryStepOfCommit(
            host,
            [&] {
                TpcCommunity controller;
                host.bind(controller);
                // Without this the change would be refused as a community that was not chosen, and
                // the commit would not be reached.
                if (change)
                    controller.Community()->Set("ID", host.demo().communityId);
                host.user().expectForm("frmcommunityfound", [&](QDialog& f) {
                    auto& form = static_cast<Tfrmcommunityfound&>(f);
                    form.ui().COMMUNITYNAMEW->setText(name);
                    form.ui().btnCommit->click();
                    return 2;
                });
                if (change)
                    host.user().answer(true); // 示范花园 is similar to 示范新苑
                controller.ShowCommunityForm(change ? host.demo().communityId : QString(), false);
            },
            [&](const ScriptedUser& user) {
                EXPECT_EQ(user.lastMessage().text, "小区[" + name + "]提交失败！");
                EXPECT_EQ(user.lastMessage().title, "小区资料提交提示");
            });
        // Exactly one row carries the name, so no failed run left one behind and one run got
        // through. The creation adds to the seeded community and makes 2, while the change renames
        // it and keeps 1.
        EXPECT_EQ(host.count("select * from PLRM.CQJY_COMMUNITY where COMMUNITYNAME = '" + name + "'"), 1);
        EXPECT_EQ(host.count("PLRM.CQJY_COMMUNITY"), change ? 1 : 2);
    }
}
