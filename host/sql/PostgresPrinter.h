#pragma once

// Prints a syntax tree as PostgreSQL 15 text, keeping Oracle's meaning. The sibling of the SQLite
// printer over the same tree and the same analysis (SqlTransforms.h).

#include "sql/OracleTranslator.h"
#include "sql/SqlAst.h"
#include "sql/SqlLexer.h"

#include <QStringList>
#include <QVector>

namespace oraql {

struct PostgresPrint {
    StatementKind kind = StatementKind::Select;
    QStringList statements;
    bool writes = false;
    QVector<bool> dateColumns;
    QStringList dateColumnNames;
    // With parameters: the literal (by ordinal) that each of $1..$N stands for, in order.
    QVector<std::uint32_t> parameterLiterals;
    // Literals printed in the text rather than as parameters, by ordinal.
    QVector<std::uint32_t> inlinedLiterals;
    // The printing looked at column types: not kept for reuse.
    bool readSchema = false;
};

// Throws TranslateError.
PostgresPrint printForPostgres(QStringView text, const TokenList& tokens, const ast::Statement& statement,
                               const PostgresOptions& options, bool parameterise);

} // namespace oraql
