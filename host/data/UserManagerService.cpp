/*
 * Runs callers' SQL in handle-based transactions, gives out reserved numbers and reads the
 * material types, the contract caption and enterprise rights. BeginTrans yields the handle that
 * ExecSQL and the closing call need; isOpen compares it with the engine's real state, because the
 * engine can end a transaction by itself. ExecBatch opens and closes its own transaction, and so
 * does NextReservedNumber with handle 0 unless one is already open, which it then joins.
 * takeNumber does the numbering and relies on its caller for the transaction. Failures leave their
 * reason in lastError_.
 */
#include "UserManagerService.h"

#include "OracleValues.h"

#include <QRegularExpression>
#include <QUuid>

using oravalue::literal;

// A new instance gets a fresh UUID as its session; TAKENBY stores it, so ReleaseReservedNumber
// recognises the numbers this instance took.
UserManagerService::UserManagerService(DbEngine& engine)
    : engine_(engine), session_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

bool UserManagerService::fail(const QString& why) {
    lastError_ = why;
    return false;
}

bool UserManagerService::isOpen(int handle) {
    // Handles start at 1, so 0 and negative values are refused even while openHandle_ is 0 for
    // 'none'.
    if (handle <= 0 || handle != openHandle_)
        return fail(QStringLiteral("no open transaction has the handle %1").arg(handle));
    if (!engine_.inTransaction()) {
        // The engine gave the transaction up (a failure that rolled it back).
        openHandle_ = 0;
        return fail(QStringLiteral("the transaction %1 was rolled back by the engine").arg(handle));
    }
    return true;
}

int UserManagerService::BeginTrans() {
    lastError_.clear();
    // Both conditions are needed: a handle left over from a transaction the engine already dropped
    // must not block a new one.
    if (openHandle_ != 0 && engine_.inTransaction()) {
        fail(QStringLiteral("the transaction %1 is still open").arg(openHandle_));
        return -1;
    }
    openHandle_ = 0;
    if (!engine_.beginTransaction()) {
        fail(engine_.lastError());
        return -1;
    }
    // The counter moves on with each success, so a handle kept from an earlier transaction does
    // not fit a later one: the first is 1, the next 2.
    openHandle_ = nextHandle_++;
    return openHandle_;
}

QString UserManagerService::ExecSQL(int handle, const QString& sql) {
    lastError_.clear();
    if (!isOpen(handle))
        return QStringLiteral("0");
    if (!engine_.execute(sql)) {
        fail(engine_.lastError());
        return QStringLiteral("0");
    }
    return QStringLiteral("1");
}

bool UserManagerService::CommitTrans(int handle) {
    lastError_.clear();
    if (!isOpen(handle))
        return false;
    // The handle is given up before the commit, so it is spent even if the commit fails, and a
    // retry with it is refused.
    openHandle_ = 0;
    if (!engine_.commit())
        return fail(engine_.lastError());
    return true;
}

bool UserManagerService::RollbackTrans(int handle) {
    lastError_.clear();
    // isOpen is not used here, so a transaction that the engine has already rolled back can still
    // be closed with its handle, and that counts as a success.
    if (handle <= 0 || handle != openHandle_)
        return fail(QStringLiteral("no open transaction has the handle %1").arg(handle));
    openHandle_ = 0;
    engine_.rollback();
    return true;
}

// The first failing statement rolls back the ones before it and stops the batch. An empty batch
// begins and commits without executing anything.
bool UserManagerService::ExecBatch(const QString& tag, const StringArray& statements) {
    lastError_.clear();
    if (tag != QLatin1String("NEW"))
        return fail(QStringLiteral("unknown batch tag '%1'").arg(tag));
    if (openHandle_ != 0 && engine_.inTransaction())
        return fail(QStringLiteral("the transaction %1 is still open").arg(openHandle_));
    openHandle_ = 0;
    if (!engine_.beginTransaction())
        return fail(engine_.lastError());
    const QStringList& items = statements.GetItems();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!engine_.execute(items.at(i))) {
            const QString why = engine_.lastError();
            engine_.rollback();
            return fail(QStringLiteral("statement %1 of %2: %3").arg(i + 1).arg(items.size()).arg(why));
        }
    }
    if (!engine_.commit())
        return fail(engine_.lastError());
    return true;
}

// Must run inside a transaction, since it reads and updates in several steps and leaves undoing a
// failure halfway to the caller. *number is set only on success.
bool UserManagerService::takeNumber(const QString& rule, QString* number) {
    const QString r = literal(rule);
    QueryResult rows;
    // A number given back is handed out again before a new one.
    if (!engine_.query(QStringLiteral("select RESERVEDNO from PLRM.UM_RESERVEDNUMBER where RULENAME = %1 and "
                                      "STATE = 0 order by SEQNO, RESERVEDNO")
                           .arg(r),
                       &rows, 1))
        return fail(engine_.lastError());
    if (!rows.rows.isEmpty()) {
        const QString n = oravalue::text(rows.rows.first().first());
        QueryResult changed;
        // STATE = 0 is tested again in the update: if another session took the number after the
        // select, no row changes and the code goes on to a new number.
        if (!engine_.execute(
                QStringLiteral("update PLRM.UM_RESERVEDNUMBER set STATE = 1, TAKENBY = %1, CHANGED = "
                               "sysdate where RULENAME = %2 and RESERVEDNO = %3 and STATE = 0")
                    .arg(literal(session_), r, literal(n)),
                &changed))
            return fail(engine_.lastError());
        if (changed.rowsAffected == 1) {
            *number = n;
            return true;
        }
    }
    if (!engine_.query(
            QStringLiteral("select PREFIX, NUMBERWIDTH, NEXTNUMBER, MAXNUMBER from PLRM.UM_NUMBERRULE "
                           "where RULENAME = %1")
                .arg(r),
            &rows))
        return fail(engine_.lastError());
    if (rows.rows.isEmpty())
        return fail(QStringLiteral("there is no numbering rule '%1'").arg(rule));
    // A copy, not a reference: rows is refilled by the query in the loop below.
    const QVector<QVariant> ruleRow = rows.rows.first();
    const QString prefix = oravalue::text(ruleRow.at(0));
    const int width = ruleRow.at(1).toInt();
    qint64 next = ruleRow.at(2).isValid() ? ruleRow.at(2).toLongLong() : 1;
    // A null MAXNUMBER means no upper bound. The bound itself may still be given out, since the
    // loop stops at next > max.
    const bool bounded = ruleRow.at(3).isValid() && !ruleRow.at(3).isNull();
    const qint64 max = ruleRow.at(3).toLongLong();
    for (;; ++next) {
        if (bounded && next > max)
            return fail(QStringLiteral("the numbering rule '%1' has no number left").arg(rule));
        // Pads with zeros to NUMBERWIDTH: prefix 'A', width 4 and next 7 give 'A0007'. A longer
        // number is not cut, so 12345 gives 'A12345'.
        const QString n = prefix + QStringLiteral("%1").arg(next, width, 10, QLatin1Char('0'));
        // The counter is advanced before the number is tested, so a skipped number lies behind it
        // too once the transaction commits.
        if (!engine_.execute(
                QStringLiteral("update PLRM.UM_NUMBERRULE set NEXTNUMBER = %1 where RULENAME = %2")
                    .arg(next + 1)
                    .arg(r)))
            return fail(engine_.lastError());
        // A number that an administrator handed out before (the rule was reset) is skipped.
        if (!engine_.query(
                QStringLiteral("select 1 from PLRM.UM_RESERVEDNUMBER where RULENAME = %1 and RESERVEDNO = %2")
                    .arg(r, literal(n)),
                &rows))
            return fail(engine_.lastError());
        if (!rows.rows.isEmpty())
            continue;
        if (!engine_.execute(
                QStringLiteral("insert into PLRM.UM_RESERVEDNUMBER (RULENAME, RESERVEDNO, SEQNO, STATE, "
                               "TAKENBY, CHANGED) values (%1, %2, %3, 1, %4, sysdate)")
                    .arg(r, literal(n), QString::number(next), literal(session_))))
            return fail(engine_.lastError());
        *number = n;
        return true;
    }
}

QString UserManagerService::NextReservedNumber(int handle, const QString& rule) {
    lastError_.clear();
    QString number;
    // A non-zero handle must be the open one, and the commit is then left to its owner; if that
    // owner rolls back, the number is undone as well.
    if (handle != 0) {
        if (!isOpen(handle) || !takeNumber(rule, &number))
            return QString();
        return number;
    }
    if (openHandle_ != 0 && engine_.inTransaction()) {
        // Called outside a server transaction while one is open: it joins that one.
        return takeNumber(rule, &number) ? number : QString();
    }
    if (!engine_.beginTransaction()) {
        fail(engine_.lastError());
        return QString();
    }
    if (!takeNumber(rule, &number)) {
        engine_.rollback();
        return QString();
    }
    if (!engine_.commit()) {
        fail(engine_.lastError());
        return QString();
    }
    return number;
}

bool UserManagerService::ReleaseReservedNumber(const QString& rule, const QString& number) {
    lastError_.clear();
    if (number.trimmed().isEmpty())
        return fail(QStringLiteral("no number to give back"));
    QueryResult changed;
    // TAKENBY in the condition limits this to numbers taken by this instance, and STATE = 1 makes
    // a second release of the same number fail.
    if (!engine_.execute(
            QStringLiteral("update PLRM.UM_RESERVEDNUMBER set STATE = 0, TAKENBY = '', CHANGED = sysdate "
                           "where RULENAME = %1 and RESERVEDNO = %2 and STATE = 1 and TAKENBY = %3")
                .arg(literal(rule), literal(number.trimmed()), literal(session_)),
            &changed))
        return fail(engine_.lastError());
    if (changed.rowsAffected != 1)
        return fail(
            QStringLiteral("'%1' of the rule '%2' is not a number this service holds").arg(number, rule));
    return true;
}

TBWCLLXList UserManagerService::GetBWCLLXList(const QString& objectQuery) {
    lastError_.clear();
    // Accepts a single query shape and keeps what follows the class name: 'select * from
    // TBwcllxDAO where PX > 3' leaves 'where PX > 3'. The rest has to be empty or begin with
    // where.
    static const QRegularExpression shape(QStringLiteral("^\\s*select\\s+\\*\\s+from\\s+TBwcllxDAO\\b(.*)$"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = shape.match(objectQuery);
    const QString condition = m.hasMatch() ? m.captured(1).trimmed() : QString();
    static const QRegularExpression where(QStringLiteral("^where\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (!m.hasMatch() || (!condition.isEmpty() && !where.match(condition).hasMatch())) {
        fail(QStringLiteral("not a query of the material-type catalogue: %1").arg(objectQuery));
        return {};
    }
    QueryResult rows;
    // The condition sits in an inner select, so the fixed sort by PX and BWCLLXSN is applied
    // outside it.
    const QString sql =
        QStringLiteral("select * from (select BWCLLXSN, CLLXNAME, BWCLLX_FLAG, BMFLAG_BWCLLX, PX from "
                       "PLRM.BWCLLX %1) order by PX, BWCLLXSN")
            .arg(condition);
    if (!engine_.query(sql, &rows)) {
        fail(engine_.lastError());
        return {};
    }
    TBWCLLXList list;
    for (const auto& row : std::as_const(rows.rows)) {
        TBWCLLX entry;
        entry.BWCLLXSN = row.at(0).toLongLong();
        entry.CLLXNAME = oravalue::text(row.at(1));
        entry.BWCLLX_FLAG = oravalue::text(row.at(2));
        entry.BMFLAG_BWCLLX = oravalue::text(row.at(3));
        entry.PX = row.at(4).toLongLong();
        list.append(entry);
    }
    return list;
}

// The argument is ignored; the caption is that of contractRule(). A missing rule gives an empty
// string without an error.
QString UserManagerService::GetContractNoCaption(int) {
    lastError_.clear();
    QueryResult rows;
    if (!engine_.query(QStringLiteral("select CAPTION from PLRM.UM_NUMBERRULE where RULENAME = %1")
                           .arg(literal(contractRule())),
                       &rows)) {
        fail(engine_.lastError());
        return QString();
    }
    return rows.rows.isEmpty() ? QString() : oravalue::text(rows.rows.first().first());
}

QStringList AddressService::GetRights(const QString& enterprise, bool* ok) {
    lastError_.clear();
    QueryResult rows;
    const bool read =
        engine_.query(QStringLiteral("select RIGHTNAME from PLRM.UM_RIGHT where ENTERPRISEID = %1 order "
                                     "by RIGHTNAME")
                          .arg(literal(enterprise.trimmed())),
                      &rows);
    // An enterprise without rights and a failed read both return an empty list; ok tells them
    // apart.
    if (ok)
        *ok = read;
    if (!read) {
        lastError_ = engine_.lastError();
        return {};
    }
    QStringList rights;
    for (const auto& row : std::as_const(rows.rows))
        rights.append(oravalue::text(row.first()));
    return rights;
}
