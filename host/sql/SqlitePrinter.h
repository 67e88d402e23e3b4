#pragma once

// Prints a syntax tree as SQLite text, keeping Oracle's meaning. Every choice that depends on the
// engine lives here: the PostgreSQL printer will be a sibling over the same tree.

#include "sql/OracleTranslator.h"
#include "sql/SqlAst.h"
#include "sql/SqlLexer.h"

#include <QStringList>
#include <QVector>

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
};

// Throws TranslateError.
SqlitePrint printForSqlite(QStringView text, const TokenList& tokens, const ast::Statement& statement,
                           bool parameterise);

} // namespace oraql
