#pragma once

#include <QString>
#include <QStringList>

// The login interface of the data service.
class IAddressService {
public:
    virtual ~IAddressService() = default;
    // The rights of an enterprise (its serial number as stored). `ok` is false, with the reason in
    // lastError(), when they could not be read.
    virtual QStringList GetRights(const QString& enterprise, bool* ok = nullptr) = 0;
    virtual QString lastError() const = 0;
};
