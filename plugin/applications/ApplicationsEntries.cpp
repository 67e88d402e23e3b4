/*
 * Starts the wizards for permit applications and initial registrations, whether the application is
 * new, stored or just viewed. An entry point builds a controller on the stack, binds the host
 * context, sets the fields that choose the mode, runs the wizard and returns its answer. For a
 * stored application the row is read first into a local dataset that the controller points to; a
 * row that cannot be had ends the call with a message and false. The initial-registration calls
 * also turn exceptions into a message box.
 */
#include "ApplicationsEntries.h"

#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/Failure.h"
#include "forms/HostContext.h"
#include "forms/UserInteraction.h"
#include "upcFirstRegApply.h"
#include "upcPresellApply.h"
#include "util/SqlText.h"

#include <exception>

namespace ApplicationsEntries {

bool NewFirstRegistration(const HostContext& context) {
    // What the wizard raises ends here, as a message, not in the event loop.
    QString failure;
    // Stays false when the wizard throws, because the assignment below is then skipped.
    bool stored = false;
    try {
        TpcFirstRegApply controller;
        controller.BindContext(context);
        // With IsEdit off, ShowHouseRegForm asks for the kind of housing before it opens a wizard.
        controller.IsEdit = false;
        stored = controller.ShowHouseRegForm();
    } catch (const EFail& e) {
        failure = e.Message();
    } catch (const std::exception& e) {
        failure = QString::fromStdString(e.what());
    }
    if (!failure.isEmpty())
        userInteraction().MessageBox(failure, QStringLiteral("错误提示"), UserInteraction::Icon::Error,
                                     UserInteraction::Buttons::Ok);
    return stored;
}

namespace {

// Shared by the menu's new application and ChangePermit, which differ in the text they then pass
// to ShowPreSellForm. IsEdit is off because no stored row is handed over.
void newPermitController(TpcPresellApply& controller, const HostContext& context) {
    controller.BindContext(context);
    controller.ApplyType = TApplyType::atApply;
    controller.IsEdit = false;
}

// Why an application's row could not be read: gone, or the service's own reason.
void tellUnread(bool read, TdmBasicService* service) {
    // With read true the query ran and found no row; with read false it failed, or there was no
    // service to ask. The null service is tested before lastError is called on it.
    userInteraction().MessageBox(read      ? QStringLiteral("该申请已不存在！")
                                 : service ? service->lastError()
                                           : QStringLiteral("没有数据服务"),
                                 QStringLiteral("错误提示"), UserInteraction::Icon::Error,
                                 UserInteraction::Buttons::Ok);
}

// The application's row with the permit's columns, as the wizard loads it.
bool readApplication(const HostContext& context, const QString& key, TClientDataSet& row) {
    TdmBasicService* service = context.DataService;
    row.SetDataService(service);
    // The key becomes part of the SQL text, so it is quoted first. Without a service the && stops
    // before the call and read is false.
    const bool read =
        service && service->GetQueryBySQL(
                       row,
                       QStringLiteral("select * from plrm.RW4_CQJY_ALLYSXKZDATA_REQ where cqjy_ysxkzsn=") +
                           SqlText::quote(key),
                       -1);
    if (!read || row.IsEmpty()) {
        // The user is told here, so the callers return false without a message of their own.
        tellUnread(read, service);
        return false;
    }
    return true;
}

} // namespace

bool ChangePermit(const HostContext& context) {
    TpcPresellApply controller;
    newPermitController(controller, context);
    return controller.ShowPreSellForm(QStringLiteral("变更"));
}

bool OpenPermitApplication(const HostContext& context, const QString& key) {
    // Declared ahead of the controller, which keeps a pointer to it, so that the row is destroyed
    // after the controller.
    TClientDataSet row;
    if (!readApplication(context, key, row))
        return false;
    TpcPresellApply controller;
    controller.BindContext(context);
    controller.ApplyType = TApplyType::atApply;
    controller.IsEdit = true;
    controller.ApplyDataSet = &row;
    return controller.ShowPreSellForm(QStringLiteral("申请"));
}

bool ViewPermitApplication(const HostContext& context, const QString& key) {
    TClientDataSet row;
    if (!readApplication(context, key, row))
        return false;
    TpcPresellApply controller;
    controller.BindContext(context);
    controller.ApplyType = TApplyType::atApply;
    controller.IsEdit = true;
    controller.ApplyDataSet = &row;
    // Viewing follows the same path as editing, with IsEdit on and the row handed over; ViewOnly
    // and the key below are what set it apart.
    controller.ViewOnly = QStringLiteral("1");
    controller.ViewYSXKZSN = key;
    return controller.ShowPreSellForm(QStringLiteral("申请"));
}

namespace {

// An initial-registration application as the wizard opens it: its own row, or the permit row of
// a spot sale, whose wizard it belongs to.
bool openFirstRegistration(const HostContext& context, const QString& key, bool viewOnly) {
    TdmBasicService* service = context.DataService;
    TClientDataSet row;
    row.SetDataService(service);
    const QString k = SqlText::quote(key);
    // The (+) outer joins keep an application that has no request or permit row. Its flag is then
    // null, the test below fails and the application's own row is used.
    bool read =
        service && service->GetQueryBySQL(
                       row,
                       QStringLiteral("select q.*, y.XF_FLAG_YSXKZ, y.CQJY_YSXKZSN SELL_YSXKZSN from "
                                      "PLRM.CQDJ_SPFQQ q, PLRM.CQDJ_SPFQQ_REQUEST r, PLRM.CQJY_YSXKZ y "
                                      "where r.CQDJ_SPFQQSN(+)=q.CQDJ_SPFQQSN and "
                                      "y.CQJY_YSXKZSN(+)=r.CQJY_YSXKZSN and q.CQDJ_SPFQQSN=") +
                           k,
                       -1);
    if (read && !row.IsEmpty() &&
        row.FieldByName(QStringLiteral("XF_FLAG_YSXKZ")).AsString().trimmed() == QLatin1String("1")) {
        // Copied out before the next query refills the same dataset. The permit's row replaces the
        // application's, and ShowHouseRegForm later reads xf_flag_ysxkz from it to choose the
        // spot-sale wizard.
        const QString permit = row.FieldByName(QStringLiteral("SELL_YSXKZSN")).AsString();
        read = service->GetQueryBySQL(
            row,
            QStringLiteral("select * from plrm.RW4_CQJY_ALLYSXKZDATA_REQ where cqjy_ysxkzsn=") +
                SqlText::quote(permit),
            -1);
    }
    // Covers both queries: a failed one leaves read false, and one without a hit leaves the
    // dataset empty.
    if (!read || row.IsEmpty()) {
        tellUnread(read, service);
        return false;
    }
    QString failure;
    bool stored = false;
    try {
        TpcFirstRegApply controller;
        controller.BindContext(context);
        controller.IsEdit = true;
        controller.ApplicationRow = &row;
        if (viewOnly)
            controller.ViewOnly = QStringLiteral("1");
        stored = controller.ShowHouseRegForm();
    } catch (const EFail& e) {
        failure = e.Message();
    } catch (const std::exception& e) {
        failure = QString::fromStdString(e.what());
    }
    if (!failure.isEmpty())
        userInteraction().MessageBox(failure, QStringLiteral("错误提示"), UserInteraction::Icon::Error,
                                     UserInteraction::Buttons::Ok);
    return stored;
}

} // namespace

bool OpenFirstRegistration(const HostContext& context, const QString& key) {
    return openFirstRegistration(context, key, false);
}

bool ViewFirstRegistration(const HostContext& context, const QString& key) {
    return openFirstRegistration(context, key, true);
}

QList<PluginEntry> Entries() {
    QList<PluginEntry> entries;
    entries.append({QStringLiteral("actPresellApply"), QStringLiteral("预售许可证申请(&Y)..."),
                    MenuArea::Applications, EntryUsers::Developer, [](const HostContext& context) {
                        // Built anew for each choice of the menu item, so no state carries over
                        // from an earlier run. The wizard's result is dropped here.
                        TpcPresellApply controller;
                        newPermitController(controller, context);
                        controller.ShowPreSellForm(QStringLiteral("申请"));
                    }});
    entries.append({QStringLiteral("actPresellChange"), QStringLiteral("预售许可证变更(&B)..."),
                    MenuArea::Applications, EntryUsers::Developer,
                    [](const HostContext& context) { ChangePermit(context); }});
    return entries;
}

} // namespace ApplicationsEntries
