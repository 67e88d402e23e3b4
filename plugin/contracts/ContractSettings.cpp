/*
 * Reads the contract settings from the options file into a plain struct, passing each text field's
 * default as the fallback for a missing key.
 */
#include "ContractSettings.h"

#include "config/TIniFile.h"

ContractSettings ContractSettings::Read() {
    const TIniFile options(QStringLiteral(".\\sys\\options.ini"));
    ContractSettings s;
    s.Edition = options.ReadString(Section(), QStringLiteral("Edition"), s.Edition);
    s.EditionWord = options.ReadString(Section(), QStringLiteral("EditionWord"), s.EditionWord);
    s.AddrMode = options.ReadString(Section(), QStringLiteral("AddrMode"), s.AddrMode);
    s.PriceMode = options.ReadString(Section(), QStringLiteral("PriceMode"), s.PriceMode);
    // Spaces and letter case do not matter: "1" and " TRUE " switch it on, while "yes" or a
    // missing key leaves it off.
    const QString onlyUse = options.ReadString(Section(), QStringLiteral("OnlyUseFromHouse")).trimmed();
    s.OnlyUseFromHouse =
        onlyUse == QStringLiteral("1") || onlyUse.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
    return s;
}
