#pragma once

// What every printer needs to know of a tree before it prints it, whatever the engine: the Oracle
// functions the translator knows, the static types of expressions, the ROWNUM limit of a query,
// the (+) joins, the headings of result columns, and the tables a column may belong to.

#include "sql/SqlAst.h"
#include "sql/SqlLexer.h"

#include <QString>
#include <QVarLengthArray>
#include <QVector>
#include <cstdint>

namespace oraql {

// ---------------------------------------------------------------------------------------------
// Static types: what the tree says about a value before it runs. Unknown covers column references
// (their type is the column's) and expressions whose type depends on the data.

enum class Ty : std::uint8_t { Unknown, Number, Text, Date, Null };

struct TypeInfo {
    Ty ty = Ty::Unknown;
    bool affinity = false; // a column (or a subquery of one column): its declared type decides
};

enum class Fn : std::uint8_t {
    Abs,
    AddMonths,
    Avg,
    Ceil,
    Coalesce,
    Concat,
    Count,
    Decode,
    Floor,
    Getpagerowids,
    Greatest,
    Instr,
    LastDay,
    Least,
    Length,
    Lower,
    Lpad,
    Ltrim,
    Max,
    Min,
    Mod,
    MonthsBetween,
    Nullif,
    Nvl,
    Nvl2,
    Replace,
    Round,
    Rpad,
    Rtrim,
    Sign,
    Substr,
    Sum,
    ToChar,
    ToDate,
    ToNumber,
    Trim,
    Trunc,
    Upper,
};

struct FnInfo {
    const char* name; // lower case, sorted
    Fn fn;
    int minArgs;
    int maxArgs;
};

const FnInfo* lookupFunction(const ast::Ident& name);
bool isAggregate(Fn fn);

// Oracle folds unquoted names to upper case; quoted names are exact.
QString normalName(const ast::Ident& id);
bool sameName(const ast::Ident& a, const ast::Ident& b);

// Children of an expression, not entering subqueries.
template <class F> void forEachChild(const ast::Expr* e, F&& f) {
    switch (e->kind) {
    case ast::ExprKind::DateLiteral:
        f(static_cast<const ast::DateLit*>(e)->value);
        break;
    case ast::ExprKind::Unary:
        f(static_cast<const ast::UnaryExpr*>(e)->operand);
        break;
    case ast::ExprKind::Binary:
        f(static_cast<const ast::BinaryExpr*>(e)->lhs);
        f(static_cast<const ast::BinaryExpr*>(e)->rhs);
        break;
    case ast::ExprKind::Concat:
        for (ast::Expr* p : static_cast<const ast::ConcatExpr*>(e)->parts)
            f(p);
        break;
    case ast::ExprKind::Logical:
        for (ast::Expr* p : static_cast<const ast::LogicalExpr*>(e)->terms)
            f(p);
        break;
    case ast::ExprKind::Not:
        f(static_cast<const ast::NotExpr*>(e)->operand);
        break;
    case ast::ExprKind::IsNull:
        f(static_cast<const ast::IsNullExpr*>(e)->operand);
        break;
    case ast::ExprKind::Like: {
        auto* l = static_cast<const ast::LikeExpr*>(e);
        f(l->operand);
        f(l->pattern);
        if (l->escape)
            f(l->escape);
        break;
    }
    case ast::ExprKind::Between: {
        auto* b = static_cast<const ast::BetweenExpr*>(e);
        f(b->operand);
        f(b->low);
        f(b->high);
        break;
    }
    case ast::ExprKind::InList: {
        auto* in = static_cast<const ast::InListExpr*>(e);
        f(in->operand);
        for (ast::Expr* p : in->items)
            f(p);
        break;
    }
    case ast::ExprKind::InSubquery:
        f(static_cast<const ast::InSubqueryExpr*>(e)->operand);
        break;
    case ast::ExprKind::Case: {
        auto* c = static_cast<const ast::CaseExpr*>(e);
        if (c->operand)
            f(c->operand);
        for (const ast::WhenClause& w : c->whens) {
            f(w.condition);
            f(w.result);
        }
        if (c->elseResult)
            f(c->elseResult);
        break;
    }
    case ast::ExprKind::Function:
        for (ast::Expr* p : static_cast<const ast::FunctionCall*>(e)->args)
            f(p);
        break;
    case ast::ExprKind::Tuple:
        for (ast::Expr* p : static_cast<const ast::TupleExpr*>(e)->items)
            f(p);
        break;
    default:
        break;
    }
}

template <class Pred> const ast::Expr* findExpr(const ast::Expr* e, Pred&& pred) {
    if (!e)
        return nullptr;
    if (pred(e))
        return e;
    const ast::Expr* found = nullptr;
    forEachChild(e, [&](const ast::Expr* c) {
        if (!found)
            found = findExpr(c, pred);
    });
    return found;
}

void collectColumns(const ast::Expr* e, QVarLengthArray<const ast::ColumnRef*, 16>& out);
// The terms of a chain of ANDs.
void splitConjuncts(const ast::Expr* e, QVarLengthArray<const ast::Expr*, 16>& out);

TypeInfo inferType(const ast::Expr* e);
// The type of a query of one column; Unknown otherwise.
TypeInfo typeOfQuery(const ast::Query* q);

// The classes of declared column types.
enum class TypeClass : std::uint8_t { Text, Number, Date, Blob, Other };
TypeClass typeClass(QStringView name);

// ---------------------------------------------------------------------------------------------
// Schemas: PLRM (and unqualified names) is the main one, his the history copies.

enum class SchemaId : std::uint8_t { Main, His };

// Throws TranslateError for a schema that is neither.
SchemaId schemaOf(QStringView text, const ast::Ident& schema);
// Fails when `name` lies in the read-only schema his.
void checkWritable(QStringView text, const ast::ObjectName& name, const char* verb);

// Oracle's one-row table DUAL (or SYS.DUAL).
bool isDual(QStringView text, const ast::TableRef* t);
// The name by which columns refer to a FROM item: its alias, else its table name.
const ast::Ident* refName(const ast::TableRef* t);

// ---------------------------------------------------------------------------------------------
// Queries

struct SelectPlan {
    QVarLengthArray<const ast::Expr*, 16> filters; // WHERE conjuncts left after ROWNUM
    bool hasLimit = false;
    std::int64_t limit = 0;
};

// ROWNUM <= n, ROWNUM < n, ROWNUM = 1 (and the mirrored forms) limit the rows a query produces;
// ROWNUM anywhere else in WHERE is refused. The literals read into the limit are added to
// `inlined` (when given): they shape the statement.
SelectPlan planSelect(QStringView text, const ast::SelectQuery* s, QVector<std::uint32_t>* inlined);

bool hasAggregates(const ast::SelectQuery* s);
// Can the query give two rows or more? Not when it aggregates without grouping, reads only
// dual, or is limited to one row by ROWNUM.
bool yieldsAtMostOneRow(QStringView text, const ast::Query* q);
// A select whose rows are the rows of its FROM and WHERE as they come.
bool isPlainSelect(const ast::Query* q);
// The query has its own ORDER BY or a ROWNUM limit.
bool selectEndsWithOrderOrLimit(const ast::Query* q);

// Oracle's (+) joins as LEFT JOINs: every table marked (+) is joined, with all the conditions
// that mark it, after the tables those conditions name. Conditions without a mark stay in
// WHERE, so "b.x is null" still filters the joined rows (the anti-join).
struct OuterJoinPlan {
    QVarLengthArray<const ast::TableRef*, 8> items; // the FROM items other than dual
    QVarLengthArray<int, 8> plain;                  // items listed as they are, in order
    struct Join {
        int item = 0;
        QVarLengthArray<const ast::Expr*, 4> conditions;
    };
    QVarLengthArray<Join, 8> joins; // then LEFT JOINed, in this order
    QVarLengthArray<const ast::Expr*, 16> filters;
};
OuterJoinPlan planOuterJoins(QStringView text, const ast::SelectQuery* s, const SelectPlan& plan);

// ---------------------------------------------------------------------------------------------
// Checks every printer makes the same way (they throw TranslateError).

// The function a call names, with its arguments checked against the function table.
const FnInfo& checkedFunction(QStringView text, const ast::FunctionCall* f);
// One primary key at most, naming columns of the table.
void checkPrimaryKey(QStringView text, const ast::CreateTableStatement& st);
// Is the column part of the table's primary key?
bool inPrimaryKey(const ast::CreateTableStatement& st, const ast::ColumnDef& col);
// Where a new sequence starts, as Oracle starts it: an ascending one at its MINVALUE (1 by
// default), a descending one at its MAXVALUE (-1 by default).
std::int64_t sequenceStart(QStringView text, const ast::CreateSequenceStatement& st);
// Oracle forbids a MERGE to update the columns of its ON condition.
void checkMergeUpdates(QStringView text, const ast::MergeStatement& st);

// Oracle heads an expression column with its text: upper case, blanks dropped, literals kept.
QString headingOf(QStringView text, const ast::Expr* e);

// ---------------------------------------------------------------------------------------------
// Scopes: the tables whose columns an expression may name.

struct Source {
    const ast::Ident* name = nullptr;       // the name columns qualify it by
    const ast::ObjectName* table = nullptr; // null for a derived table
    const ast::Query* query = nullptr;      // the query of a derived table
};
struct Scope {
    QVarLengthArray<Source, 8> sources;
    const ast::SelectQuery* select = nullptr;
};

void collectSources(QStringView text, const ast::TableRef* t, Scope& scope);
Scope selectScope(QStringView text, const ast::SelectQuery* s);
Scope tableScope(QStringView text, const ast::ObjectName& table, const ast::Ident& alias,
                 const ast::TableRef* other = nullptr);

// The class of a column reference, from the innermost scope that names it. `classIn(source,
// column, found)` gives the class of a column (upper case) of one source.
template <class ClassIn>
TypeClass resolveColumnClass(const QVector<Scope>& scopes, const ast::ColumnRef* c, ClassIn&& classIn) {
    if (c->count == 3)
        return TypeClass::Other;
    const QString column = normalName(c->column()).toUpper();
    for (qsizetype level = scopes.size() - 1; level >= 0; --level) {
        const Scope& scope = scopes[level];
        if (const ast::Ident* table = c->table()) {
            for (const Source& source : scope.sources) {
                if (source.name && sameName(*source.name, *table)) {
                    bool found = false;
                    return classIn(source, column, found);
                }
            }
            continue;
        }
        TypeClass cls = TypeClass::Other;
        int matches = 0;
        bool derived = false;
        for (const Source& source : scope.sources) {
            if (!source.table) {
                derived = true;
                continue;
            }
            bool found = false;
            const TypeClass t = classIn(source, column, found);
            if (found) {
                cls = t;
                ++matches;
            }
        }
        if (matches == 1 && !derived)
            return cls;
        if (matches > 0 || derived)
            return TypeClass::Other;
    }
    return TypeClass::Other;
}

} // namespace oraql
