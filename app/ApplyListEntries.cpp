/*
 * Builds two menu entries that, when run, set up a TpcApplyList on the stack: the context is
 * bound, Kind picks the applications shown, the buttons get their handlers and ShowApplyList takes
 * over. Handlers that act on one application receive its key and pass it to a controller made for
 * that press, or to the functions of ApplicationsEntries and AgencyEntries. They hold the context
 * by reference, so it must stay alive until ShowApplyList returns.
 */
#include "ApplyListEntries.h"

#include "applications/ApplicationsEntries.h"
#include "applications/upcFirstRegApply.h"
#include "applications/upcPresellApply.h"
#include "contracts/AgencyEntries.h"
#include "dialogs/upcApplyList.h"
#include "forms/HostContext.h"
#include "materials/upcBwclApply.h"

namespace ApplyListEntries {

namespace {

// One controller per action, bound to the context, as the shell creates every controller.
template <class Controller>
TpcApplyList::Action run(const HostContext& context,
                         bool (Controller::*entry)(const QString&, const QString&)) {
    // The returned action outlives this call, so the member pointer is copied; the context is held
    // by reference and must outlive the action.
    return [&context, entry](const QString& displayName, const QString& key) {
        // A new controller per press, so nothing left over from one application reaches the next.
        Controller controller;
        controller.BindContext(context);
        return (controller.*entry)(displayName, key);
    };
}

// The page images of one application's filing materials, under its request type.
TpcApplyList::Action images(const HostContext& context, const QString& requestType) {
    // requestType is copied, since the callers pass a temporary string that is gone before the
    // button is pressed.
    return [&context, requestType](const QString&, const QString& key) {
        TpcBwclApply controller;
        controller.BindContext(context);
        // ShowDatumScan takes no arguments, so both fields must be filled before the call.
        controller.RequestType = requestType;
        controller.RequestSN = key;
        return controller.ShowDatumScan();
    };
}

} // namespace

// The Run lambdas capture nothing and get the context when called, so the entries can be copied
// and kept across logins.
QList<PluginEntry> Entries() {
    QList<PluginEntry> entries;
    entries.append({QStringLiteral("actPresellApplyList"), QStringLiteral("预售许可证申请列表(&L)..."),
                    MenuArea::Applications, EntryUsers::Developer, [](const HostContext& context) {
                        TpcApplyList list;
                        list.BindContext(context);
                        list.Kind = TApplyListKind::Permit;
                        list.OnCommit = run(context, &TpcPresellApply::CommitRequest);
                        list.OnDelete = run(context, &TpcPresellApply::DeleteRequest);
                        list.OnOpen = [&context](const QString&, const QString& key) {
                            return ApplicationsEntries::OpenPermitApplication(context, key);
                        };
                        list.OnView = [&context](const QString&, const QString& key) {
                            return ApplicationsEntries::ViewPermitApplication(context, key);
                        };
                        // Changing a permit takes no key from the list, unlike the handlers around
                        // it.
                        list.OnChange = [&context] { return ApplicationsEntries::ChangePermit(context); };
                        list.OnImages = images(context, QStringLiteral("TPRESELLLICENCE"));
                        list.OnRelocation = [&context](const QString&, const QString& key) {
                            return AgencyEntries::ManageRelocation(context, key);
                        };
                        // Comes last, because the handlers must be in place before the list is
                        // shown.
                        list.ShowApplyList();
                    }});
    entries.append({QStringLiteral("actFirstRegApplyList"), QStringLiteral("商品房初始登记申请列表(&R)..."),
                    MenuArea::Applications, EntryUsers::Developer, [](const HostContext& context) {
                        TpcApplyList list;
                        list.BindContext(context);
                        list.Kind = TApplyListKind::Registration;
                        list.OnCommit = run(context, &TpcFirstRegApply::CommitRequest);
                        list.OnDelete = run(context, &TpcFirstRegApply::DeleteRequest);
                        list.OnImages = images(context, QStringLiteral("TASSUREDRIGHT"));
                        // This list can start a new application, but gets no handlers for change
                        // or relocation.
                        list.OnNew = [&context] {
                            return ApplicationsEntries::NewFirstRegistration(context);
                        };
                        list.OnOpen = [&context](const QString&, const QString& key) {
                            return ApplicationsEntries::OpenFirstRegistration(context, key);
                        };
                        list.OnView = [&context](const QString&, const QString& key) {
                            return ApplicationsEntries::ViewFirstRegistration(context, key);
                        };
                        list.ShowApplyList();
                    }});
    return entries;
}

} // namespace ApplyListEntries
