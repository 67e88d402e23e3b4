#include "TestHost.h"
#include "forms/UserInteraction.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// A small modal form as the system builds them: a name edit and an OK button that asks before it
// closes with modal result 1.
class ConfirmForm : public QDialog {
public:
    ConfirmForm() {
        setObjectName("frmConfirm");
        auto* layout = new QVBoxLayout(this);
        name = new QLineEdit(this);
        name->setObjectName("NameW");
        ok = new QPushButton("确定", this);
        ok->setObjectName("btnOK");
        layout->addWidget(name);
        layout->addWidget(ok);
        // The form closes only on a yes. On a no the click has no effect, which leaves closing to
        // whoever runs the form.
        connect(ok, &QPushButton::clicked, this, [this] {
            if (userInteraction().ShowDlg("保存提示", "确定保存" + name->text() + "吗？", "选择"))
                done(1);
        });
    }
    QLineEdit* name;
    QPushButton* ok;
    bool shownOnce = false;

protected:
    // Notes that the form was really shown. After RunModal it is hidden again, so isVisible()
    // alone could not tell a form that ran from one that was skipped.
    void showEvent(QShowEvent* e) override {
        shownOnce = true;
        QDialog::showEvent(e);
    }
};

} // namespace

TEST(ScriptedUser, DrivesARealModalFormHeadless) {
    TestHost host;
    ConfirmForm form;
    // The answer must be queued before the form runs, because the question comes up inside the
    // driver's click, while RunModal is still at work.
    host.user().answer(true);
    host.user().expectForm("frmConfirm", [](QDialog& f) {
        f.findChild<QLineEdit*>("NameW")->setText("阳光小区");
        f.findChild<QPushButton*>("btnOK")->click();
        return 2; // ignored: the form closed itself
    });
    // done(1) was called during the click, so 1 wins over the 2 the driver returns afterwards.
    EXPECT_EQ(userInteraction().RunModal(form), 1);
    EXPECT_TRUE(form.shownOnce);
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(host.user().messages().size(), 1u);
    const auto m = host.user().lastMessage();
    EXPECT_EQ(m.title, "保存提示");
    EXPECT_EQ(m.text, "确定保存阳光小区吗？");
    EXPECT_EQ(m.kind, "选择");
    EXPECT_TRUE(m.question);
}

TEST(ScriptedUser, ClosesTheFormWithTheDriversResult) {
    TestHost host;
    ConfirmForm form;
    host.user().answer(false);
    host.user().expectForm("frmConfirm", [](QDialog& f) {
        f.findChild<QPushButton*>("btnOK")->click(); // answered no: the form stays open
        EXPECT_TRUE(f.isVisible());
        return 2;
    });
    // After the no, the form is still open when the driver returns, so the driver's 2 becomes the
    // modal result and the form is closed with it.
    EXPECT_EQ(userInteraction().RunModal(form), 2);
    EXPECT_FALSE(form.isVisible());
}

// The outer form's driver runs the inner form itself, so the second RunModal starts before the
// first has returned. The inner form ends with 4, which the outer driver turns into 1; a wrong
// inner result would make it 2.
TEST(ScriptedUser, RunsNestedFormsInOrder) {
    TestHost host;
    QDialog outer;
    outer.setObjectName("frmOuter");
    QDialog inner;
    inner.setObjectName("frmInner");
    host.user().expectForm("frmOuter",
                           [&inner](QDialog&) { return userInteraction().RunModal(inner) == 4 ? 1 : 2; });
    // Queued second because it is shown second. Its done(4) has already closed the form, so the 1
    // returned below must not replace the 4.
    host.user().expectForm("frmInner", [](QDialog& f) {
        f.done(4);
        return 1;
    });
    EXPECT_EQ(userInteraction().RunModal(outer), 1);
    EXPECT_EQ(host.user().formsShown(), (std::vector<QString>{"frmOuter", "frmInner"}));
}

TEST(ScriptedUser, RecordsMessageKinds) {
    TestHost host;
    // Of the kind 提示, this is a notice and not a question: it returns true with no answer queued.
    EXPECT_TRUE(userInteraction().ShowDlg("提示", "恭喜您,保存成功！", "提示"));
    EXPECT_EQ(
        userInteraction().MessageBox("用户账号无效，无法登录。", "登录", UserInteraction::Icon::Information),
        UserInteraction::IdOk);
    // One queued answer serves both ways of asking: a no gives false from ShowDlg and IdNo from a
    // yes/no MessageBox.
    host.user().answer(false);
    EXPECT_EQ(userInteraction().MessageBox("删除吗？", "删除", UserInteraction::Icon::Question,
                                           UserInteraction::Buttons::YesNo),
              UserInteraction::IdNo);
    userInteraction().ShowMessage("完成");
    host.user().expectFile("/tmp/page.jpg");
    EXPECT_EQ(userInteraction().GetOpenFileName("选择图片", "", "*.jpg"), "/tmp/page.jpg");

    const auto& ms = host.user().messages();
    // Five calls but four messages, as choosing a file is not recorded as one. The kind is the
    // caller's own word for ShowDlg, the name of the icon for MessageBox and "message" for
    // ShowMessage.
    ASSERT_EQ(ms.size(), 4u);
    EXPECT_EQ(ms[0].kind, "提示");
    EXPECT_FALSE(ms[0].question);
    EXPECT_EQ(ms[1].kind, "information");
    EXPECT_EQ(ms[1].title, "登录");
    EXPECT_EQ(ms[2].kind, "question");
    EXPECT_TRUE(ms[2].question);
    EXPECT_EQ(ms[3].kind, "message");
    EXPECT_TRUE(host.user().sawText("用户账号无效，无法登录。"));
}

TEST(ScriptedUser, FailsTheTestOnWhatItWasNotToldToExpect) {
    // The macro demands exactly one failure containing the given text, so the check inside has to
    // hold: an unexpected question is reported and then answered with no. The host is created
    // inside the block because the macro's statement may not use local variables of the test.
    EXPECT_NONFATAL_FAILURE(
        {
            TestHost host;
            EXPECT_FALSE(userInteraction().ShowDlg("删除提示", "真的删除吗？", "选择"));
        },
        "unexpected question: [删除提示] 真的删除吗？");
    EXPECT_NONFATAL_FAILURE(
        {
            TestHost host;
            QDialog d;
            d.setObjectName("frmSurprise");
            EXPECT_EQ(userInteraction().RunModal(d), 2);
        },
        "unexpected modal form: frmSurprise");
    // Nothing fails inside the block itself. The unused expectation is reported when the host is
    // destroyed at its closing brace, which is why that brace must lie within the macro.
    EXPECT_NONFATAL_FAILURE(
        {
            TestHost host;
            host.user().expectForm("frmNever", [](QDialog&) { return 1; });
        },
        "expected form never shown: frmNever");
}

TEST(UserInteraction, InstallRestoresThePreviousOne) {
    UserInteraction* before = &UserInteraction::instance();
    {
        // The inner block limits the life of the host, so the check after it runs when the host is
        // already gone.
        TestHost host;
        EXPECT_EQ(&UserInteraction::instance(), &host.user());
    }
    EXPECT_EQ(&UserInteraction::instance(), before);
}
