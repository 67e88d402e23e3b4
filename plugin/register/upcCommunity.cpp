#include "upcCommunity.h"

#include "config/ProgramFolder.h"
#include "config/TpcConfigXML.h"
#include "controls/TSkinColorDBGrid.h"
#include "data/ServerTransaction.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "dialogs/Form_ChooseCommunity.h"
#include "dialogs/Form_CommunityFound.h"
#include "forms/Failure.h"
#include "forms/HostContext.h"
#include "search/TSearch.h"
#include "util/Gbk.h"
#include "util/SqlText.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace {

const QString kGroup = QStringLiteral("开发商通用资料查询数据集");
const QString kCommunityQuery = QStringLiteral("小区资料-小区资料搜索");
const QString kSearchModule = QStringLiteral("通用资料查询模块");
const QString kCreate = QStringLiteral("创建小区");
const QString kChange = QStringLiteral("小区变更");
const QString kCommitTitle = QStringLiteral("小区资料提交提示");
const QString kSearchTitle = QStringLiteral("小区查询提示");

void tell(const QString& text) {
    showDlg(kCommitTitle, text, QString(), QStringLiteral("提示"));
}

} // namespace

TpcCommunity::TpcCommunity(QObject* parent)
    : TpcSystem(parent), community_(std::make_unique<TCQJY_COMMUNITY>()),
      ownBuild_(std::make_unique<TCQJY_SPF>()), ownHouse_(std::make_unique<TCQJY_FWFHB>()),
      ownWYYF_(std::make_unique<TCQJY_WYYF>()), rows_(std::make_unique<TClientDataSet>()) {
    ComDataSet = rows_.get();
    CurBuild = ownBuild_.get();
    CurHouse = ownHouse_.get();
    CurWYYF = ownWYYF_.get();
}

TpcCommunity::~TpcCommunity() = default;

void TpcCommunity::BindContext(const HostContext& context) {
    TpcSystem::BindContext(context);
    ConfigXML = context.ConfigXML;
    KFS = context.KFS;
    AppName = context.AppName;
}

QString TpcCommunity::GbkPrefix(const QString& name, int bytes) {
    QString prefix;
    int used = 0;
    const QList<uint> points = name.toUcs4();
    for (const uint cp : points) {
        const QString ch = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
        const int width = static_cast<int>(Gbk::encodeLossy(ch).size());
        if (used + width > bytes)
            break;
        prefix += ch;
        used += width;
    }
    return prefix;
}

// --- choice

bool TpcCommunity::ShowComSearchForm() {
    return ShowComSearchFormWithKFS();
}

bool TpcCommunity::ShowComSearchFormWithKFS() {
    const auto scope = CreateForm(frmchoosecommunity);
    frmchoosecommunity->SkinData = SkinData;
    InitSearchForm();
    ActiveSearchForm();
    const int result = frmchoosecommunity->ShowModal();
    return result == TfrmBasic::mrOk;
}

void TpcCommunity::InitSearchForm() {
    Tfrmchoosecommunity* form = frmchoosecommunity;
    if (ComDataSet)
        ComDataSet->Close();
    form->ui().btnPrePage->setEnabled(false);
    form->ui().btnNextPage->setEnabled(false);

    if (ConfigXML) {
        ConfigXML->UseCache = false;
        ConfigXML->DownloadDefineDatasetGroup(AppName, TpcConfigXML::DefineKind(), kGroup);
        ConfigXML->GetXMLConfigForItems(AppName, kGroup, form->ui().cbSearchObj);
    }
    TSearch* search = form->Search();
    search->AppName = AppName;
    search->DefineDataSet = kGroup;
    search->ConfigXML = ConfigXML;
    search->DataService = DataService;
    search->FailureTitle = kSearchTitle;
    search->SetPageData(ComDataSet);
    search->Init();
    rowsQuery_.clear();

    if (form->ui().cbSearchObj->findText(kCommunityQuery) >= 0)
        form->ui().cbSearchObj->setCurrentText(kCommunityQuery);
    if (KFS) {
        form->ui().edtKey->setText(QStringLiteral("%"));
        DoSearchCom();
    }
    InitGrid(form->ui().grdCommunity, ComDataSet, kSearchModule, form->ui().cbSearchObj->currentText());
    if (ConfigXML)
        ConfigXML->UseCache = true;
}

void TpcCommunity::ActiveSearchForm() {
    Tfrmchoosecommunity* form = frmchoosecommunity;
    connect(form->ui().btnPrePage, &QPushButton::clicked, this, &TpcCommunity::DoPrePage);
    connect(form->ui().btnNextPage, &QPushButton::clicked, this, &TpcCommunity::DoNextPage);
    connect(form, &Tfrmchoosecommunity::KeyPressed, this, &TpcCommunity::DoSearchByKey_L);
    connect(form->ui().btnSearch, &QPushButton::clicked, this, &TpcCommunity::DoSearchCom);
    connect(form->ui().btnConfirm, &QPushButton::clicked, this, &TpcCommunity::DoConfirmCom);
    connect(form->ui().btnCancel, &QPushButton::clicked, this, &TpcCommunity::DoCancelCom);
    connect(form->ui().btnRegister, &QPushButton::clicked, this, &TpcCommunity::DoRegCom);
    // The grid's popup items run this controller's handlers instead of the grid's own.
    TSkinColorDBGrid* grid = form->ui().grdCommunity;
    disconnect(grid->EditColumnAction(), &QAction::triggered, grid, nullptr);
    disconnect(grid->EditConditionAction(), &QAction::triggered, grid, nullptr);
    connect(grid->EditColumnAction(), &QAction::triggered, this, &TpcCommunity::DoEditColumn);
    connect(grid->EditConditionAction(), &QAction::triggered, this, &TpcCommunity::DoEditCondition);
}

bool TpcCommunity::BindData(const QString& key) {
    if (!community_)
        return false;
    if (!key.trimmed().isEmpty()) {
        // The whole row, so that a change writes no stored column blank; only a community of the
        // logged-in developer is opened.
        if (!KFS || !DataService)
            return false;
        TClientDataSet row;
        if (!DataService->GetQueryBySQL(
                row,
                QStringLiteral("select * from PLRM.CQJY_COMMUNITY where ID=%1 and CQJY_KFSID=%2")
                    .arg(SqlText::quote(key.trimmed()),
                         SqlText::quote(QString::number(KFS->AsInteger(QStringLiteral("CQJY_KFSSN"))))),
                -1) ||
            row.IsEmpty())
            return false;
        FillDTOByDS(row, *community_);
    }
    community_->SetRecordState(TBasicDTO::stChanged);
    return true;
}

void TpcCommunity::InitGrid(TSkinColorDBGrid* grid, TClientDataSet* dataSet, const QString& moduleName,
                            const QString& gridName) {
    if (!grid)
        return;
    // Without a layout file of its own the grid shows the searchable fields of the query with their
    // captions.
    if (frmchoosecommunity && grid == frmchoosecommunity->ui().grdCommunity) {
        QVector<TGridColumn> columns;
        if (const TConfigQuery* q = frmchoosecommunity->Search()->CurrentQuery()) {
            for (const TConfigField& f : q->Fields)
                columns.append({f.Name, f.Caption, 0});
        }
        grid->SetColumns(columns);
    }
    const QString name = moduleName + QLatin1Char('-') + gridName;
    grid->LoadLayout(ProgramFolder::resolve(QStringLiteral("sys\\") + name + QStringLiteral(".fmt")),
                     ProgramFolder::resolve(QStringLiteral("sys\\") + name + QStringLiteral(".cdn")));
    grid->SetDataSet(dataSet);
}

void TpcCommunity::DoEditColumn() {
    if (frmchoosecommunity)
        frmchoosecommunity->ui().grdCommunity->EdFmt();
}

void TpcCommunity::DoEditCondition() {
    if (frmchoosecommunity)
        frmchoosecommunity->ui().grdCommunity->EdCdn();
}

void TpcCommunity::DoSearchByKey_L(int key) {
    if (key == 13)
        DoSearchCom();
}

void TpcCommunity::DoSearchCom() {
    Tfrmchoosecommunity* form = frmchoosecommunity;
    if (!form || !DataService)
        return;
    TSearch* search = form->Search();
    const QString sql = search->GetSQL();
    if (sql.isEmpty())
        return;
    if (!KFS) {
        // Without the developer the search could not be restricted to its communities.
        showDlg(kSearchTitle, QStringLiteral("没有开发商资料，不能查询小区！"), QString(),
                QStringLiteral("提示"));
        return;
    }
    search->SetCurrentSQL(sql + QStringLiteral(" and cqjy_kfsid=") +
                          SqlText::quote(QString::number(KFS->AsInteger(QStringLiteral("CQJY_KFSSN")))));
    search->FitPageSize(form->ui().grdCommunity->height(), form->ui().grdCommunity->DefaultRowHeight());
    if (search->OpenQuery(search->CurrentSQL()))
        rowsQuery_ = form->ui().cbSearchObj->currentText();
    ShowPageData();
    form->ui().btnPrePage->setEnabled(true);
    form->ui().btnNextPage->setEnabled(true);
    InitGrid(form->ui().grdCommunity, ComDataSet, kSearchModule, form->ui().cbSearchObj->currentText());
}

void TpcCommunity::ShowPageData() {
    if (frmchoosecommunity)
        frmchoosecommunity->ui().lblPage->setText(frmchoosecommunity->Search()->PageCaption());
}

void TpcCommunity::DoNextPage() {
    frmchoosecommunity->Search()->NextPage();
    ShowPageData();
}

void TpcCommunity::DoPrePage() {
    frmchoosecommunity->Search()->PriorPage();
    ShowPageData();
}

void TpcCommunity::DoConfirmCom() {
    if (ComDataSet && ComDataSet->Active() && !ComDataSet->IsEmpty()) {
        // The other queries of the group list buildings and applications: their rows are no
        // community, and their IDs name other tables' rows.
        if (rowsQuery_ != kCommunityQuery) {
            showDlg(kSearchTitle, QStringLiteral("请在“小区资料-小区资料搜索”中查询并选择小区！"), QString(),
                    QStringLiteral("提示"));
            return;
        }
        if (!community_)
            community_ = std::make_unique<TCQJY_COMMUNITY>();
        for (const QString& column :
             {QStringLiteral("COMMUNITYNAME"), QStringLiteral("ID"), QStringLiteral("PROJECTPOSITION")})
            community_->Set(column, ComDataSet->FieldByName(column).AsString());
        community_->GetCQJY_KFS().Set(QStringLiteral("KFSNAME"),
                                      ComDataSet->FieldByName(QStringLiteral("KFSNAME")).AsString());
    }
    frmchoosecommunity->SetModalResult(TfrmBasic::mrOk);
}

void TpcCommunity::DoCancelCom() {
    community_.reset();
    frmchoosecommunity->SetModalResult(TfrmBasic::mrCancel);
}

void TpcCommunity::DoRegCom() {
    if (ShowCommunityForm(QString(), false))
        frmchoosecommunity->SetModalResult(TfrmBasic::mrOk);
}

// --- creation and change

bool TpcCommunity::ShowComChangeForm() {
    if (!ShowComSearchForm() || !community_)
        return false;
    const QString key = community_->AsString(QStringLiteral("ID"));
    if (key.isEmpty())
        return false;
    return ShowCommunityForm(key, false);
}

bool TpcCommunity::ShowCommunityForm(const QString& communityKey, bool showDetail) {
    if (!communityKey.isEmpty()) {
        if (!BindData(communityKey)) {
            showDlg(QStringLiteral("小区变更提示"), QStringLiteral("小区不存在！"), QString(),
                    QStringLiteral("提示"));
            return false;
        }
        FormCaption = kChange;
    } else {
        FormCaption = kCreate;
        if (!community_)
            community_ = std::make_unique<TCQJY_COMMUNITY>();
    }
    const auto scope = CreateForm(frmcommunityfound, frmchoosecommunity);
    frmcommunityfound->SkinData = SkinData;
    if (!showDetail)
        frmcommunityfound->ui().chkDetail->hide();
    InitForm();
    ActiveControls();
    frmcommunityfound->setWindowTitle(FormCaption);
    const bool result = frmcommunityfound->ShowModal() == TfrmBasic::mrOk;
    return result;
}

void TpcCommunity::InitForm() {
    if (KFS)
        community_->GetCQJY_KFS().Assign(*KFS);
    FillForm(frmcommunityfound, *community_, QStringLiteral("W"));
    frmcommunityfound->ui().edtKFSName->setText(
        community_->GetCQJY_KFS().AsString(QStringLiteral("KFSNAME")));
}

void TpcCommunity::ActiveControls() {
    connect(frmcommunityfound->ui().btnCommit, &QPushButton::clicked, this, &TpcCommunity::DoCommit);
    connect(frmcommunityfound->ui().btnClose, &QPushButton::clicked, this, &TpcCommunity::DoClose);
}

void TpcCommunity::DoClose() {
    frmcommunityfound->SetModalResult(TfrmBasic::mrCancel);
}

bool TpcCommunity::CheckForCommit() {
    return FillDTOByPage(frmcommunityfound, *community_, QStringLiteral("W"));
}

bool TpcCommunity::ShowDetailForm() {
    return false;
}

void TpcCommunity::DoCommit() {
    Tfrmcommunityfound* form = frmcommunityfound;
    TCQJY_COMMUNITY& c = *community_;
    if (form->ui().edtKFSName->text().trimmed().isEmpty() || c.GetCQJY_KFS().AsInteger("CQJY_KFSSN") == 0) {
        tell(QStringLiteral("开发商不能为空！"));
        return;
    }
    const bool changing = FormCaption == kChange;
    const QString typed = form->ui().COMMUNITYNAMEW->text();
    const QString name = typed.trimmed();
    if (name.isEmpty()) {
        tell(QStringLiteral("小区名称不能为空！"));
        form->ui().COMMUNITYNAMEW->setFocus();
        return;
    }

    TClientDataSet same;
    DataService->GetQueryBySQL(
        same,
        QStringLiteral("select COMMUNITYNAME from PLRM.CQJY_COMMUNITY where COMMUNITYNAME=%1")
            .arg(SqlText::quote(typed)),
        -1);
    if (!same.IsEmpty() && !(changing && name == c.AsString(QStringLiteral("COMMUNITYNAME")))) {
        tell(QStringLiteral("该小区已经被添加！"));
        form->ui().COMMUNITYNAMEW->setFocus();
        return;
    }

    TClientDataSet similar;
    DataService->GetQueryBySQL(
        similar,
        QStringLiteral("select COMMUNITYNAME from PLRM.CQJY_COMMUNITY where COMMUNITYNAME like "
                       "%1 escape '\\'")
            .arg(SqlText::likePattern(GbkPrefix(name, 4), QString(), QStringLiteral("%"))),
        -1);
    if (!similar.IsEmpty()) {
        similar.First();
        const bool itself =
            changing && similar.FieldByName(QStringLiteral("COMMUNITYNAME")).AsString() == name;
        if (!itself && !showDlg(kCommitTitle, QStringLiteral("已经有相似的小区名被添加,是否继续添加？"),
                                QString(), QStringLiteral("选择")))
            return;
    }

    if (form->ui().chkDetail->isChecked()) {
        if (FillDTOByPage(form, c, QStringLiteral("W")) && ShowDetailForm())
            form->SetModalResult(TfrmBasic::mrOk);
        return;
    }

    SetLogBasicIfo(QStringLiteral("小区管理模块"), QString());
    if (!CheckForCommit())
        return;
    const QString key = CommitCommunity(&c);
    if (!key.isEmpty()) {
        c.Set(QStringLiteral("ID"), key);
        tell(QStringLiteral("小区[") + c.AsString(QStringLiteral("COMMUNITYNAME")) +
             QStringLiteral("]提交成功！"));
        form->SetModalResult(TfrmBasic::mrOk);
    } else {
        tell(QStringLiteral("小区[") + c.AsString(QStringLiteral("COMMUNITYNAME")) +
             QStringLiteral("]提交失败！"));
    }
}

QString TpcCommunity::CommitCommunity(TCQJY_COMMUNITY* community, bool) {
    if (!community || !UserManagerService)
        return QString();
    TCQJY_COMMUNITY& c = *community;
    ServerTransaction txn(*UserManagerService);
    if (txn.Busy())
        return QString();
    try {
        QString statement;
        if (c.RecordState() == TBasicDTO::stChanged) {
            statement = GetSQLByDTO(QStringLiteral("plrm.cqjy_community"),
                                    QStringLiteral("id=") + SqlText::quote(c.AsString(QStringLiteral("ID"))),
                                    QString(), QString(), QString(), c);
        } else if (c.RecordState() == TBasicDTO::stNew) {
            c.Set(QStringLiteral("ID"),
                  QStringLiteral("-") + NeedID(QStringLiteral("plrm.CQJY_COMMUNITYSN")));
            c.Set(QStringLiteral("ZX_FLAG_COMMUNITY"), 1);
            statement =
                QStringLiteral(
                    "insert into PLRM.CQJY_COMMUNITY(ID, CLASS, UPDATECOUNT, PROJECTPOSITION, COMMUNITYNAME, "
                    "PROPERTYMANAGEMENT, CQJY_KFSCLASS, CQJY_KFSID, ZX_FLAG_COMMUNITY) values(%1, "
                    "'TCQJY_COMMUNITYDAO', 1, %2, %3, %4, 'TCQJY_KFSDAO', %5, 1)")
                    .arg(SqlText::quote(c.AsString(QStringLiteral("ID"))),
                         SqlText::quote(c.AsString(QStringLiteral("PROJECTPOSITION"))),
                         SqlText::quote(c.AsString(QStringLiteral("COMMUNITYNAME"))),
                         SqlText::quote(c.AsString(QStringLiteral("PROPERTYMANAGEMENT"))),
                         SqlText::quote(
                             QString::number(c.GetCQJY_KFS().AsInteger(QStringLiteral("CQJY_KFSSN")))));
        }
        if (statement.isEmpty())
            throw EFail();
        txn.Exec(statement);
        txn.Commit();
        return c.AsString(QStringLiteral("ID"));
    } catch (const EFail&) {
        return QString();
    }
}
