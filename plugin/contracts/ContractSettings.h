#pragma once

#include <QString>

// The contract settings of sys\options.ini, section "合同设置": the edition of the contract form in
// use ("main"), the edition word of the print templates, the house-address words and the price
// rule. Missing keys take the defaults below.
struct ContractSettings {
    QString Edition = QStringLiteral("main");
    QString EditionWord;
    QString AddrMode;
    QString PriceMode = QStringLiteral("根据单价算总价");
    bool OnlyUseFromHouse = false; // the PX edition fills article 18's sole use with the unit's use

    static QString Section() { return QStringLiteral("合同设置"); }
    // Read from the program folder's options file.
    static ContractSettings Read();
};
