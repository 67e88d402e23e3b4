#pragma once

// Recursive-descent parser of Oracle SQL: one function per construct, each building its syntax
// tree node. A failure is reported as a ParseError naming the position and what was expected.

#include "sql/SqlAst.h"
#include "sql/SqlLexer.h"

#include <QString>

namespace oraql {

struct TranslateError {
    QString message; // already prefixed with the position
    qsizetype offset = 0;
};

// Deepest nesting of parentheses, subqueries and calls, and highest expression tree, accepted.
// Far below what would exhaust a thread's stack, far above what the system writes.
constexpr int kMaxNesting = 200;
constexpr std::uint32_t kMaxTreeDepth = 1000;

struct ParsedStatement {
    ast::Statement* statement = nullptr;
    std::uint32_t literalCount = 0; // String and Number tokens of the statement
};

// Parses one statement (a trailing ';' allowed). Throws TranslateError.
ParsedStatement parseStatement(QStringView text, const TokenList& tokens, ast::Arena& arena);

// Error helper shared with the printers: "line L, column C: <what>".
[[noreturn]] void failAt(QStringView text, qsizetype offset, const QString& what);

} // namespace oraql
