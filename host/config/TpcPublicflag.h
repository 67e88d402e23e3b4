#pragma once

#include <QString>

class TdmBasicService;

// The client's own variables: an XML document in the program folder (sys\ClientValues.xml), one
// element per variable.
class TClientValues {
public:
    // The document of the current program folder.
    static QString defaultPath();

    explicit TClientValues(const QString& path = defaultPath());
    QString Value(const QString& name, bool* found = nullptr) const;
    // Stores one variable and writes the document back; false when it cannot be written.
    bool SetValue(const QString& name, const QString& value);
    const QString& Path() const { return path_; }

private:
    QString path_;
};

// The configuration switches: the application variables and the flag table of the database
// (PLRM.UM_APPVARIABLE, then PLRM.UM_PUBLICFLAG) and the client's own variables. Values are
// compared with surrounding blanks removed.
class TpcPublicflag {
public:
    explicit TpcPublicflag(TdmBasicService* service = nullptr) : DataService(service) {}

    TdmBasicService* DataService = nullptr;

    // True when the application variable (or, when there is none of that name, the flag) holds
    // `value`. False when neither exists.
    bool CheckAppVarValue(const QString& name, const QString& value) const;
    // The value of an application variable or flag; empty when there is none.
    QString AppVarValue(const QString& name, bool* found = nullptr) const;

    bool CheckPrivateAppVarValue(const QString& name, const QString& value) const;
    bool SetPrivateAppVarValue(const QString& name, const QString& value, TClientValues* document = nullptr);
};
