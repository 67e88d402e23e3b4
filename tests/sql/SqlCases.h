#pragma once

// Tables of translator cases kept in text files (corpus.cases, semantics.cases):
//
//   @group <name>
//   @case <name>
//   @setup <Oracle statement on one line>     (any number, run first)
//   <the Oracle statement, one or more lines>
//   @rows                                     rows the statement returns: header, then rows
//   @columns <a,b,...>                        compare only these columns of the rows (wide tables)
//   @unordered                                the statement sets no order: compare the rows as a set
//   @changes <n>                              rows it writes
//   @rowcount <n>                             rows it returns (for values that change, like sysdate)
//   @check <Oracle query on one line>         followed by @rows: what the database then holds
//   @error <text>                             the translator refuses it with this text
//   @fails <text>                             it translates but running it fails with this text
//   @engine <sqlite|postgresql>               the case holds on this engine only
//   @fails-postgresql <text>                  on PostgreSQL running it fails with this text instead
//
// Lines starting with '#' are comments. Every case runs twice, with literals in the text and with
// literals as parameters, each time in a savepoint that is rolled back afterwards.

#include "SqlTestDb.h"

#include <QString>
#include <QStringList>
#include <QVector>

struct SqlCheck {
    QString query;
    QStringList rows;
};

struct SqlCase {
    QString group;
    QString name;
    int line = 0;
    QStringList setup;
    QString statement;
    bool expectRows = false;
    QStringList rows;
    QStringList columns;
    bool unordered = false;
    int changes = -1;
    int rowCount = -1;
    QVector<SqlCheck> checks;
    QString error;
    QString fails;
    QString engine; // empty: every engine
    QString failsOnPostgres;
};

bool loadSqlCases(const QString& path, QVector<SqlCase>& cases, QString* error);

// Runs one case in both modes; returns an empty list when it passed, else what went wrong.
QStringList runSqlCase(CaseDb& db, const SqlCase& c);

// A database loaded with tests/sql/fixture.sql, shared by the tests of one program.
SqlTestDb& fixtureDb();
