#pragma once

#include "ScriptedUser.h"

#include <QString>
#include <QTemporaryDir>

// One test's world: a fresh temporary program folder (prepared as on first run) and the scripted
// user installed as the person at the screen. Restores what it replaced when it goes.
class TestHost {
public:
    TestHost();
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    QString folder() const { return dir_.path(); }
    // A path in the system's spelling, resolved in this host's program folder.
    QString path(const QString& systemPath) const;
    ScriptedUser& user() { return user_; }

private:
    QTemporaryDir dir_;
    QString previousRoot_;
    ScriptedUser user_;
    UserInteraction* previousUser_ = nullptr;
};
