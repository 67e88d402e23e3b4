/*
 * Shows the units waiting for import and closes with the user's decision. To show a plan,
 * showFHTClick takes the current row's key from currentUnitKey, has TFrmFHT save that unit's
 * drawing into the work file and opens the viewer on it. The caller sets DllManager and
 * DataService after construction; without DataService a plan request ends in the no-plan message.
 */
#include "Form_FHPreShow.h"

#include "Form_ViewFHT.h"
#include "data/TClientDataSet.h"
#include "util/SqlText.h"

#include <QFile>
#include <QMenu>

TfrmFHPreShow* frmFHPreShow = nullptr;

namespace {

const QString kUnitKey = QStringLiteral("FCCH_FWFHSN");

} // namespace

TfrmFHPreShow::TfrmFHPreShow(QWidget* parent)
    : TfrmBasic(parent), ui_(new Ui::TfrmFHPreShow), popup_(new QMenu(this)) {
    ui_->setupUi(this);
    popup_->setObjectName(QStringLiteral("pmPreShow"));
    popup_->addAction(ui_->showFHT);
    popup_->addSeparator();
    popup_->addAction(ui_->EditFMT);
    popup_->addAction(ui_->editCDN);
    // The popup replaces the grid's own.
    TSkinColorDBGrid* grid = ui_->grPreshow;
    grid->removeAction(grid->EditColumnAction());
    grid->removeAction(grid->EditConditionAction());
    // The grid and the popup share the same QAction objects, so one triggered connection below
    // serves both.
    grid->addActions(popup_->actions());
    connect(ui_->btn_commit, &QPushButton::clicked, this, &TfrmFHPreShow::btn_commitClick);
    connect(ui_->btn_cancel, &QPushButton::clicked, this, &TfrmFHPreShow::btn_cancelClick);
    connect(ui_->showFHT, &QAction::triggered, this, &TfrmFHPreShow::showFHTClick);
    connect(ui_->EditFMT, &QAction::triggered, this, &TfrmFHPreShow::EditFMTClick);
    connect(ui_->editCDN, &QAction::triggered, this, &TfrmFHPreShow::editCDNClick);
    FormCreate();
}

TfrmFHPreShow::~TfrmFHPreShow() = default;

const Ui::TfrmFHPreShow& TfrmFHPreShow::ui() const {
    return *ui_;
}

void TfrmFHPreShow::FormCreate() {
    // Only a default: a caller may replace the public ConfirmText before showing the form.
    ConfirmText = QStringLiteral("请确定是否导入？");
}

void TfrmFHPreShow::btn_commitClick() {
    // A refusal sets no result, so the form stays open.
    if (showDlg(QStringLiteral("分户导入提示"), ConfirmText, QString(), QStringLiteral("选择"), SkinData))
        SetModalResult(mrOk);
}

void TfrmFHPreShow::btn_cancelClick() {
    SetModalResult(mrCancel);
}

void TfrmFHPreShow::EditFMTClick() {
    ui_->grPreshow->EdFmt();
}

void TfrmFHPreShow::editCDNClick() {
    ui_->grPreshow->EdCdn();
}

// A bound dataset answers with its current record; otherwise the column is looked up by field
// name, ignoring case, in the grid's source model.
QString TfrmFHPreShow::currentUnitKey() const {
    TSkinColorDBGrid* grid = ui_->grPreshow;
    if (TClientDataSet* rows = grid->DataSet())
        return rows->Active() && !rows->IsEmpty() ? rows->FindField(kUnitKey).AsString().trimmed()
                                                  : QString();
    const QAbstractItemModel* model = grid->SourceModel();
    const QStringList fields = grid->FieldNames();
    int column = -1;
    for (int i = 0; i < fields.size() && column < 0; ++i) {
        if (fields.at(i).compare(kUnitKey, Qt::CaseInsensitive) == 0)
            column = i;
    }
    // Without a current cell row 0 is taken; in an empty model the test below then finds 0 >= 0
    // and returns an empty key.
    const int row = grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
    if (!model || column < 0 || row >= model->rowCount())
        return QString();
    return model->index(row, column).data(Qt::EditRole).toString().trimmed();
}

void TfrmFHPreShow::showFHTClick() {
    const QString key = currentUnitKey();
    // What an earlier view left is never this row's plan.
    QFile::remove(TFrmFHT::WorkFileName());
    bool saved = false;
    // An empty key, a failed Open and an empty blob all leave saved false and lead to the same
    // message.
    if (!key.isEmpty() && DataService) {
        TClientDataSet plan;
        plan.SetDataService(DataService);
        plan.SetCommandText(QStringLiteral("select * from PLRM.FCCH_CHGL_FHT where FCCH_FWFHSN=") +
                            SqlText::quote(key));
        saved = plan.Open() && TFrmFHT::SaveWorkFile(plan, QStringLiteral("FHT"));
    }
    if (saved)
        TFrmFHT::ShowWorkFile(DllManager, DataService, QStringLiteral("查看分户图"), SkinData, this);
    else
        showDlg(QStringLiteral("房屋分户图"), QStringLiteral("对不起，当前分户没有测绘分户图。"), QString(),
                QStringLiteral("提示"), SkinData);
}
