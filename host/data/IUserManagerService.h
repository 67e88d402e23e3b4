#pragma once

#include "model/StringArray.h"

#include <QList>
#include <QString>

// One entry of the material-type catalogue (object TBwcllxDAO).
struct TBWCLLX {
    qint64 BWCLLXSN = 0;
    QString CLLXNAME;
    QString BWCLLX_FLAG;
    QString BMFLAG_BWCLLX; // department flag
    qint64 PX = 0;
};
using TBWCLLXList = QList<TBWCLLX>;

// The remote service interface of the data service, as every controller holds it: server
// transactions, batches, reserved numbers and two catalogues. Every statement is Oracle SQL.
class IUserManagerService {
public:
    virtual ~IUserManagerService() = default;

    // A transaction handle (1 or more); -1 when the engine is busy: another connection holds the
    // write lock past the busy timeout, or a transaction of this service is still open.
    virtual int BeginTrans() = 0;
    // Runs one statement in the transaction. "0" only when the statement failed (the reason is
    // kept in lastError()); any other text ("1") is a success, also for a statement touching no row.
    virtual QString ExecSQL(int handle, const QString& sql) = 0;
    virtual bool CommitTrans(int handle) = 0;
    virtual bool RollbackTrans(int handle) = 0;

    // The whole list in one transaction: true when every statement ran and the transaction was
    // committed, false with nothing stored otherwise. The tag must be "NEW".
    virtual bool ExecBatch(const QString& tag, const StringArray& statements) = 0;

    // The next number of a numbering rule, inside the transaction of `handle` or, with 0, in a
    // transaction of its own. A number given back earlier is handed out again first. Empty when
    // no number could be taken (unknown rule, rule exhausted, engine busy).
    virtual QString NextReservedNumber(int handle, const QString& rule) = 0;
    // Gives back a number this service took, so that it is handed out again. False when the
    // number is not one this service holds.
    virtual bool ReleaseReservedNumber(const QString& rule, const QString& number) = 0;

    // The material-type catalogue for an object query "select * from TBwcllxDAO [where ...]",
    // ordered by PX; empty when the query is refused or fails.
    virtual TBWCLLXList GetBWCLLXList(const QString& objectQuery) = 0;
    // The caption of the contract-number label of a new contract.
    virtual QString GetContractNoCaption(int kind) = 0;

    // Why the last call failed.
    virtual QString lastError() const = 0;
};
