#pragma once

#include <QString>

class IUserManagerService;
class TdmBasicService;
class TbsSkinData;

// The stock-phrase picker: the phrases of one kind (PLRM.UM_PHRASE) in a small chooser; the
// caller appends the chosen one to its text.
class TpcPhrase {
public:
    IUserManagerService* UserManagerService = nullptr;
    TdmBasicService* DataService = nullptr; // where the phrases are read
    TbsSkinData* SkinData = nullptr;

    // The phrase the user chose, or an empty text when there is none of that kind or the user
    // cancelled.
    QString ShowSelectPage(const QString& kind);
};
