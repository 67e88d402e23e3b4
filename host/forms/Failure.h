#pragma once

#include <QString>
#include <stdexcept>

// A failed step of a commit: raised inside a commit's try block (a statement whose result is "0"
// raises EFail("fail!")), caught by the same commit, which rolls back and tells the user. Never
// let it leave a handler: Qt's event loop does not carry exceptions.
class EFail : public std::runtime_error {
public:
    explicit EFail(const QString& message = QStringLiteral("fail!"))
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& Message() const { return message_; }

private:
    QString message_;
};
