#pragma once

#include "model/SysUser.h"

#include <QString>

class QWidget;
class TCQJY_AGENT;
class TCQJY_KFS;
class TDllManager;
class TbsSkinData;
class TdmBasicService;
class TpcConfigXML;
class TpcPublicflag;

// What the shell hands every controller and form it opens for the logged-in enterprise: the data
// service, the user, the enterprise's developer or sales-agency record, the query configuration
// with its application name, the flags and the window to open over. Nothing here is owned; the
// session keeps it all alive while it runs. Controllers take it with TVqPageControl::BindContext.
struct HostContext {
    TdmBasicService* DataService = nullptr;
    TSysUser User;                // the logged-in user, with its employee, department and enterprise
    TCQJY_KFS* KFS = nullptr;     // the developer of the logged-in enterprise, or null
    TCQJY_AGENT* Agent = nullptr; // the sales agency of the logged-in enterprise, or null
    TpcConfigXML* ConfigXML = nullptr;
    TpcPublicflag* PublicFlag = nullptr;
    QString AppName;           // the application name of the query configuration
    QWidget* Parent = nullptr; // the window forms open over
    TbsSkinData* SkinData = nullptr;
    TDllManager* DllManager = nullptr; // the program's auxiliary libraries (the drawing viewer)

    bool IsDeveloper() const { return KFS != nullptr; }
    bool IsAgency() const { return Agent != nullptr && KFS == nullptr; }
    // The key of the logged-in user's enterprise, as stored.
    QString EnterpriseId() const { return User.EnterpriseSerialNumber().trimmed(); }

    // The context of the session's logged-in user, which host components fall back on (the
    // configured searches take the enterprise key from it); null before a login.
    static const HostContext* Current();
    // Installs `context` (not owned; null when the user logs out) and returns the previous one.
    static const HostContext* SetCurrent(const HostContext* context);
};
