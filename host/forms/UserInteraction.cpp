/*
 * Hands out one process-wide interaction object: the installed pointer if there is one, otherwise
 * a Qt object built on first use.
 */
#include "UserInteraction.h"

#include "QtUserInteraction.h"

namespace {
UserInteraction* installed = nullptr;
}

UserInteraction::~UserInteraction() = default;

UserInteraction& UserInteraction::instance() {
    if (installed)
        return *installed;
    static QtUserInteraction qt;
    return qt;
}

UserInteraction* UserInteraction::install(UserInteraction* ui) {
    // The caller can pass the returned pointer to install() again to restore the earlier state,
    // even when that was nullptr.
    UserInteraction* previous = installed;
    installed = ui;
    return previous;
}

QString UserInteraction::iconName(Icon icon) {
    switch (icon) {
    case Icon::None:
        return QStringLiteral("none");
    case Icon::Information:
        return QStringLiteral("information");
    case Icon::Warning:
        return QStringLiteral("warning");
    case Icon::Error:
        return QStringLiteral("error");
    case Icon::Question:
        return QStringLiteral("question");
    }
    return {};
}
