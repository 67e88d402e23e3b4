/*
 * Builds the surveying menu and runs the action behind each entry. An entry that works on an
 * existing project first lets the user pick one in a search form, and an empty key ends the action
 * quietly. The key then goes to a controller created for that one run: TpcSelectCHGS for
 * commissions, TpcReceiveFruit for results. Context, key and mode must be set before the
 * controller's entry method is called, since that method reads them.
 */
#include "SurveyingEntries.h"

#include "data/TClientDataSet.h"
#include "forms/HostContext.h"
#include "search/TvqDatumSearch.h"
#include "upcReceiveFruit.h"
#include "upcSelectCHGS.h"

namespace SurveyingEntries {

namespace {

const QString kGroup = QStringLiteral("开发商通用资料查询数据集");

// One row of the enterprise's own rows of a configured query, chosen by the user; its key, or empty
// when the user gave up.
QString choose(const HostContext& context, const QString& dataSet, const QString& caption,
               const QString& keyColumn) {
    // The search works on rows through a plain pointer, so rows is declared first and destroyed
    // last. After a True result the key is read from the row on which the search left the dataset.
    TClientDataSet rows;
    rows.SetDataService(context.DataService);
    TvqDatumSearch search;
    search.DataSet = &rows;
    search.DefineDataSet = kGroup;
    search.DataSetName = dataSet;
    search.Caption = caption;
    search.Hint = QStringLiteral("搜索完毕时请选择搜索结果并返回");
    search.SetParam(QStringLiteral(":ENTERPRISEID"), context.EnterpriseId());
    search.SkinData = context.SkinData;
    search.ConfigXML = context.ConfigXML;
    search.DataService = context.DataService;
    search.AppName = context.AppName;
    if (!search.ShowDatumSearchForm(true))
        return QString();
    return rows.FieldByName(keyColumn).AsString();
}

QString choosePending(const HostContext& context) {
    return choose(context, QStringLiteral("委托测绘管理查询集"), QStringLiteral("拟定中的委托测绘查询"),
                  QStringLiteral("FCCH_CHGLSN"));
}

QString chooseDelivered(const HostContext& context) {
    return choose(context, QStringLiteral("测绘成果项目查询集"), QStringLiteral("测绘成果项目查询"),
                  QStringLiteral("FCCH_CHGLSN"));
}

// A commission controller over the context, with a dataset of its own bound to the data service.
template <class Action> void withCommission(const HostContext& context, const QString& mode, Action action) {
    // The dataset is declared before the controller, which keeps only a pointer to it, and so
    // outlives it. Both are gone when the action returns, so an action must finish its work inside
    // the call and keep no reference to the controller.
    TClientDataSet dataSet;
    dataSet.SetDataService(context.DataService);
    TpcSelectCHGS controller;
    controller.BindContext(context);
    controller.SetDataSet(&dataSet);
    controller.Mode = mode;
    action(controller);
}

// An empty mode lets the user choose the verdict in the window; 退件 fixes it as a return and hides
// that choice.
void checkResults(const HostContext& context, const QString& mode) {
    const QString key = chooseDelivered(context);
    if (key.isEmpty())
        return;
    TpcReceiveFruit controller;
    controller.BindContext(context);
    controller.ChglSN = key;
    controller.Mode = mode;
    controller.ShowCHGLFruit();
}

PluginEntry entry(const char* objectName, const QString& caption, std::function<void(const HostContext&)> run,
                  bool separatorBefore = false) {
    PluginEntry e{QLatin1String(objectName), caption, MenuArea::Surveying, EntryUsers::Developer,
                  std::move(run)};
    e.SeparatorBefore = separatorBefore;
    return e;
}

} // namespace

// The lambdas capture nothing and receive the context when they run, so the list may outlive this
// call. A separator is asked for before the edit entry and before the result check, which gives
// groups of two, three and two entries.
QList<PluginEntry> Entries() {
    QList<PluginEntry> entries;
    entries.append(entry("actSurveyCommission", QStringLiteral("委托测绘(&W)..."), [](const HostContext& c) {
        withCommission(c, QStringLiteral("新建"), [](TpcSelectCHGS& s) { s.ShowModalPage(); });
    }));
    entries.append(
        entry("actSurveyCommissionChange", QStringLiteral("委托测绘变更(&B)..."), [](const HostContext& c) {
            // No key is passed for a change: ShowModalPage lets the user search for the commission
            // to be replaced.
            withCommission(c, QStringLiteral("变更"), [](TpcSelectCHGS& s) { s.ShowModalPage(); });
        }));
    entries.append(entry(
        "actSurveyCommissionEdit", QStringLiteral("委托测绘管理 - 修改(&E)..."),
        [](const HostContext& c) {
            const QString key = choosePending(c);
            if (key.isEmpty())
                return;
            withCommission(c, QStringLiteral("修改"), [&](TpcSelectCHGS& s) {
                s.ChglSN = key;
                s.ShowModalPage();
            });
        },
        true));
    entries.append(entry("actSurveyCommissionSubmit", QStringLiteral("委托测绘管理 - 提交(&S)..."),
                         [](const HostContext& c) {
                             const QString key = choosePending(c);
                             if (key.isEmpty())
                                 return;
                             // The mode stays empty because CommitWt and CancelWt never read it.
                             // CommitWt asks for confirmation itself, so none is needed here.
                             withCommission(c, QString(), [&](TpcSelectCHGS& s) {
                                 s.ChglSN = key;
                                 s.CommitWt();
                             });
                         }));
    entries.append(
        entry("actSurveyCommissionCancel", QStringLiteral("委托测绘管理 - 取消委托(&X)..."),
              [](const HostContext& c) {
                  const QString key = choosePending(c);
                  // CancelWt deletes without asking, so the question has to come first. The test
                  // of the key stands before it, so a user who gave up the search is not asked
                  // anything.
                  if (key.isEmpty() ||
                      !showDlg(QStringLiteral("取消委托提示"),
                               QStringLiteral("请问是否取消该委托测绘？取消后该委托将被删除，请确定"),
                               QString(), QStringLiteral("选择"), c.SkinData))
                      return;
                  withCommission(c, QString(), [&](TpcSelectCHGS& s) {
                      s.ChglSN = key;
                      s.CancelWt();
                  });
              }));
    entries.append(entry(
        "actSurveyResultCheck", QStringLiteral("测绘成果查验(&C)..."),
        [](const HostContext& c) { checkResults(c, QString()); }, true));
    entries.append(entry("actSurveyResultReturn", QStringLiteral("测绘成果退件(&R)..."),
                         [](const HostContext& c) { checkResults(c, QStringLiteral("退件")); }));
    return entries;
}

} // namespace SurveyingEntries
