#include "TestHost.h"

#include "config/ProgramFolder.h"

#include <gtest/gtest.h>

TestHost::TestHost() : previousRoot_(ProgramFolder::root()) {
    ProgramFolder::setRoot(dir_.path());
    QString error;
    if (!ProgramFolder::prepare(&error))
        ADD_FAILURE() << "program folder not prepared: " << error.toStdString();
    previousUser_ = UserInteraction::install(&user_);
}

TestHost::~TestHost() {
    UserInteraction::install(previousUser_);
    ProgramFolder::setRoot(previousRoot_);
}

QString TestHost::path(const QString& systemPath) const {
    return ProgramFolder::resolve(systemPath);
}
