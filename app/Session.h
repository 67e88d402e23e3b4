#pragma once

#include "forms/HostContext.h"

#include <QObject>
#include <QString>
#include <memory>

class MainWindow;
class TDllManager;
class TdmBasicService;
class TpcConfigXML;
class TpcDevLogin;
class TpcPublicflag;

// One run of the client: the program folder's database, the enterprise login, and the shell whose
// menus (built from the plug-in's entries) open the windows that act for the logged-in enterprise.
class Session : public QObject {
    Q_OBJECT
public:
    Session();
    ~Session() override;

    // Opens (installing or upgrading) the program folder's database.
    bool open(QString* error);
    // Uses a data service made elsewhere (tests); the session does not own it.
    void useService(TdmBasicService* service);

    // Shows the login form until a login is accepted (true) or the user cancels (false). A login
    // that the enterprise checks refuse shows the login form again. An accepted login makes the
    // session's context current.
    bool login();

    // The shell, created on first use, with the enterprise's name and the area menus.
    MainWindow& shell();

    TdmBasicService* service() const { return service_; }
    TpcDevLogin& loginController() const { return *login_; }
    // What every entry runs with: the logged-in user and enterprise.
    const HostContext& context() const { return context_; }

private:
    void buildMenus();

    std::unique_ptr<TdmBasicService> ownedService_;
    TdmBasicService* service_ = nullptr;
    std::unique_ptr<TpcDevLogin> login_;
    std::unique_ptr<TpcConfigXML> config_;
    std::unique_ptr<TpcPublicflag> flags_; // the switches of the service in use
    std::unique_ptr<MainWindow> shell_;
    std::unique_ptr<TDllManager> dlls_; // one for the whole run, handed on through the context
    HostContext context_;
};
