#pragma once

#include <QObject>
#include <QString>
#include <optional>

class TdmBasicService;

// Prints stored report templates. A template (PLRM.UM_PRINTTEMPLATE) has a name, a query that
// reads the row to print with the key as its parameter :KEY, and a plain-text body whose
// placeholders {{COLUMN}} take the values of that row's columns. Values go in as plain text,
// never as markup.
class TVqPrintControl : public QObject {
    Q_OBJECT
public:
    explicit TVqPrintControl(TdmBasicService& service, QObject* owner = nullptr);

    // Prints template `templateName` for the row of `key`: with `preview` in a print preview,
    // otherwise to the printer or PDF file the user chooses in the print dialog. False when the
    // user cancelled or the print failed; a failure is also told to the user (LastError() holds
    // the reason).
    bool ExecPrint(const QString& templateName, const QString& key, bool preview);

    // The text ExecPrint puts on paper; nothing (with LastError()) when the template is unknown,
    // its query fails or finds no row.
    std::optional<QString> RenderText(const QString& templateName, const QString& key);

    QString LastError() const { return lastError_; }

    // The sale-contract template of a print edition: "网上打印正式销售合同" with "Norv版" or
    // "国标" appended for those editions, the plain name for any other.
    static QString SaleContractTemplate(const QString& edition);
    // The deposit-contract template.
    static QString DepositContractTemplate();

private:
    bool fail(const QString& why);
    TdmBasicService& service_;
    QString lastError_;
};
