/*
 * Runs one client session in a fixed order: the constructor loads the DLLs and installs the
 * entries, open or useService supplies the data service, login fills the context, and shell
 * creates the window with its menus. The menu actions refer to context_ itself, so a later login
 * refills it in place.
 */
#include "Session.h"

#include "ApplyListEntries.h"
#include "ContractListEntries.h"
#include "MainWindow.h"
#include "config/TpcConfigXML.h"
#include "config/TpcPublicflag.h"
#include "data/ProgramDatabase.h"
#include "data/RecordCatalogBridge.h"
#include "data/TdmBasicService.h"
#include "login/upcDevLogin.h"
#include "package/QuorlithPackage.h"
#include "plugins/TDllManager.h"

Session::Session() : login_(std::make_unique<TpcDevLogin>()), dlls_(std::make_unique<TDllManager>()) {
    dlls_->LoadDLLs();
    PluginEntries::Install(QuorlithPackage::Entries() + ApplyListEntries::Entries() +
                           ContractListEntries::Entries());
}

Session::~Session() {
    // Another session may have made its own context current, and that one is left alone.
    if (HostContext::Current() == &context_)
        HostContext::SetCurrent(nullptr);
    // The shell goes first, since its actions refer to a context that points into login_. The
    // catalog is uninstalled before the members, and with them an owned service, are destroyed.
    shell_.reset();
    login_.reset();
    RecordCatalog::install(nullptr);
}

bool Session::open(QString* error) {
    ownedService_ = ProgramDatabase::open(error);
    if (!ownedService_)
        return false;
    useService(ownedService_.get());
    return true;
}

// context_ keeps its former service, config and flags until the next login, so log in again after
// changing the service.
void Session::useService(TdmBasicService* service) {
    service_ = service;
    installRecordCatalog(*service_);
    login_->BindDataService(service_);
    config_ = std::make_unique<TpcConfigXML>(service_);
    flags_ = std::make_unique<TpcPublicflag>(service_);
}

bool Session::login() {
    for (;;) {
        const int result = login_->ShowLoginForm();
        if (result == TfrmBasic::mrOk)
            break;
        // Cancelling leaves the previous context untouched.
        if (result != TpcLogin::mrLoginRefused)
            return false;
    }
    // Starting from an empty context keeps fields of an earlier login from surviving.
    context_ = HostContext();
    context_.DataService = service_;
    context_.User.Assign(*login_->SysUser());
    const TpcDevLogin::LoginKind kind = login_->LastLoginKind();
    // At most one of KFS and Agent is set, which buildMenus relies on to pick the name.
    context_.KFS = kind == TpcDevLogin::LoginKind::Developer ? login_->KFS : nullptr;
    context_.Agent = kind == TpcDevLogin::LoginKind::Agency ? login_->Agent : nullptr;
    context_.ConfigXML = config_.get();
    context_.PublicFlag = flags_.get();
    context_.AppName = TpcConfigXML::DefaultAppName();
    // Still null at a first login; shell() fills it in when it creates the window.
    context_.Parent = shell_.get();
    context_.DllManager = dlls_.get();
    HostContext::SetCurrent(&context_);
    if (shell_)
        buildMenus();
    return true;
}

MainWindow& Session::shell() {
    if (!shell_) {
        shell_ = std::make_unique<MainWindow>();
        context_.Parent = shell_.get();
        buildMenus();
    }
    return *shell_;
}

void Session::buildMenus() {
    shell_->setEnterpriseName(context_.KFS     ? context_.KFS->AsString(QStringLiteral("KFSNAME"))
                              : context_.Agent ? context_.Agent->AsString(QStringLiteral("AGENTNAME"))
                                               : QString());
    shell_->buildMenus(
        QuorlithPackage::Entries() + ApplyListEntries::Entries() + ContractListEntries::Entries(), context_);
}
