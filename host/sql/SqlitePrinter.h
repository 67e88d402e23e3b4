#pragma once

// Prints a syntax tree as SQLite text, keeping Oracle's meaning. Every choice that depends on the
// engine lives here: the PostgreSQL printer will be a sibling over the same tree.

#include "sql/OracleTranslator.h"
#include "sql/SqlAst.h"
#include "sql/SqlLexer.h"

#include <QStringList>
#include <QVector>

struct sqlite3;

namespace oraql {

struct SqlitePrint {
    StatementKind kind = StatementKind::Select;
    QStringList statements;
    bool writes = false;
    QVector<bool> dateColumns;
    QStringList dateColumnNames;
    // Literals printed in the text rather than as parameters, by ordinal: a cached translation of
    // the same shape is valid only for the same values of these.
    QVector<std::uint32_t> inlinedLiterals;
    // The printing looked at the database's schema (the types of columns): the same text may
    // print otherwise on another database, so the translation is not kept for reuse.
    bool readSchema = false;
};

// Drops what is known of the column types of a connection's tables: a new connection (perhaps at
// the address of a closed one) or a schema change.
void forgetColumnTypes(const sqlite3* db);

// Throws TranslateError. `db` is read only by ALTER TABLE ... MODIFY (may be null otherwise).
SqlitePrint printForSqlite(QStringView text, const TokenList& tokens, const ast::Statement& statement,
                           bool parameterise, sqlite3* db);

} // namespace oraql
