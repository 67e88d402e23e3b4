/*
 * Shows one surveying project of the user's enterprise and stores the verdict on it. ShowCHGLFruit
 * reads the project, keeps its key in projectKey_, fills the window and runs it modally. The
 * commit button then builds the log text and the new yj_flag and sends both statements in one
 * batch. The slots reach the window through the global frmCHGLFruit, so they may run only while
 * ShowCHGLFruit has it open.
 */
#include "upcReceiveFruit.h"

#include "Form_CHGLFruit.h"
#include "SurveyingQueries.h"
#include "data/IUserManagerService.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/HostContext.h"
#include "util/Gbk.h"
#include "util/SqlText.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString kReturn = QStringLiteral("退件");
const QString kHint = QStringLiteral("提示");

void tell(const QString& text) {
    showDlg(kHint, text, QString(), kHint);
}

// Counts bytes, not characters: 同意 gives 4, ok gives 2.
int gbkBytes(const QString& text) {
    return static_cast<int>(Gbk::encodeLossy(text).size());
}

} // namespace

TpcReceiveFruit::TpcReceiveFruit(QObject* parent) : TpcSystem(parent) {}

TpcReceiveFruit::~TpcReceiveFruit() = default;

bool TpcReceiveFruit::ShowCHGLFruit() {
    if (!DataService)
        return false;
    QueryDataSet = DataService->QueryDataSet();
    const auto scope = CreateForm(frmCHGLFruit, Context() ? Context()->Parent : nullptr);
    frmCHGLFruit->SkinData = SkinData;
    const Ui::TfrmCHGLFruit& ui = frmCHGLFruit->ui();

    // Only a project commissioned by the enterprise is shown, whatever key the host hands in.
    projectKey_.clear();
    if (DataService->GetData(QStringLiteral("select * from PLRM.fcch_chgl where fcch_chglsn = %1 and "
                                            "fcch_chglsn in (%2)")
                                 .arg(SqlText::quote(ChglSN), SurveyingQueries::EnterpriseCommissions(
                                                                  SysUser()->EnterpriseSerialNumber()))) &&
        !QueryDataSet->IsEmpty()) {
        // The key is taken from the row found, not from ChglSN. If the read fails or finds nothing
        // it stays empty; the window still opens, without texts, and doCHeckCommit refuses to
        // store.
        projectKey_ = QueryDataSet->FieldByName(QStringLiteral("FCCH_CHGLSN")).AsString();
        const auto text = [this](const char* column) {
            return QueryDataSet->FieldByName(QLatin1String(column)).AsString();
        };
        ui.GCMCW->setText(text("GCMC"));
        ui.FWZLW->setText(text("FWZl"));
        ui.WTRW->setText(text("WTR"));
        ui.JSDWW->setText(text("JSDW"));
        ui.WT_DATEW->setText(text("WT_DATE"));
        ui.CHLXW->setText(text("CHLX"));
    }
    ui.JBRW->addItem(SysUser()->Name);
    ui.JBRW->setCurrentIndex(0);
    ui.JB_DATEW->SetDate(QDate::currentDate());
    if (Mode == kReturn) {
        ui.cbCheckResult->hide();
        ui.lblCheckResult->hide();
    }
    connect(ui.btn_commit, &QPushButton::clicked, this, &TpcReceiveFruit::doCHeckCommit);
    connect(ui.btn_cancel, &QPushButton::clicked, this, &TpcReceiveFruit::doCheckCancel);
    return frmCHGLFruit->ShowModal() == TfrmBasic::mrOk;
}

void TpcReceiveFruit::DoCommit() {}

void TpcReceiveFruit::doCHeckCommit() {
    const Ui::TfrmCHGLFruit& ui = frmCHGLFruit->ui();
    // A verdict on no project would be logged and reported as stored while it changed nothing.
    if (projectKey_.isEmpty()) {
        tell(QStringLiteral("对不起，没有找到该测绘项目，不能提交！"));
        return;
    }
    // Line breaks go before the length is measured, so that the check counts exactly the text that
    // is stored.
    QString opinion = ui.BZW->toPlainText();
    opinion.remove(QLatin1Char('\r'));
    opinion.remove(QLatin1Char('\n'));

    QString logs;
    QString stem;
    int flag = 0;
    const QString verdict = ui.cbCheckResult->currentText();
    if (Mode == kReturn) {
        logs = QStringLiteral("测绘成果退件。操作员意见为：") + opinion + QStringLiteral("。");
        flag = 4;
        stem = QStringLiteral("测绘成果退件");
    } else if (verdict == QStringLiteral("退回") || verdict == QStringLiteral("接收")) {
        logs = verdict + QStringLiteral("测绘成果资料。操作员意见为：") + opinion + QStringLiteral("。");
        // 接收 stores 3 and 退回 stores 4, the same value as the return of a whole delivery above.
        flag = verdict == QStringLiteral("接收") ? 3 : 4;
        stem = verdict + QStringLiteral("测绘成果");
    } else {
        tell(QStringLiteral("查验结果不能为空！"));
        ui.cbCheckResult->setFocus();
        return;
    }
    // The translator does not enforce column lengths; the log text must fit what LOGS holds.
    if (gbkBytes(logs) > kLogBytes) {
        // The user is told how much room the opinion has once the fixed wording is taken off. For
        // a return that wording is 15 Chinese characters, 30 bytes, so the limit shown is 1000 -
        // 30 = 970; for 接收 or 退回 it is 34 bytes, so 966.
        tell(QStringLiteral("查验意见超出了最大长度%1（一个汉字占两位）！")
                 .arg(kLogBytes - (gbkBytes(logs) - gbkBytes(opinion))));
        ui.BZW->setFocus();
        return;
    }

    StringArray batch;
    // The update has no enterprise condition of its own; it relies on projectKey_ coming from the
    // filtered query in ShowCHGLFruit.
    batch.Add(GetLogSQL(logs, QStringLiteral("测绘成果日志"), projectKey_, QStringLiteral("TFCCHGL")));
    batch.Add(QStringLiteral("update PLRM.fcch_chgl set yj_flag = %1 where fcch_chglsn = %2")
                  .arg(SqlText::quote(QString::number(flag)), SqlText::quote(projectKey_)));
    // The window closes only on success, which is what makes ShowCHGLFruit return true. After a
    // failure it stays open with the opinion intact for another try.
    if (UserManagerService && UserManagerService->ExecBatch(QStringLiteral("NEW"), batch)) {
        tell(stem + QStringLiteral("提交成功"));
        frmCHGLFruit->SetModalResult(TfrmBasic::mrOk);
    } else {
        tell(stem + QStringLiteral("提交失败！"));
    }
}

void TpcReceiveFruit::doCheckCancel() {
    frmCHGLFruit->SetModalResult(TfrmBasic::mrCancel);
}
