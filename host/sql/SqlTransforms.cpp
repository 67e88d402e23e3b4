/*
 * Answers questions about a parsed Oracle statement by reading its syntax tree, which it leaves
 * unchanged: which function a call means, what type an expression has, which rows a query may give
 * and which tables are in scope. For a SELECT, planSelect comes first and parts the WHERE into a
 * row limit and plain filters; planOuterJoins then takes that plan and parts the filters into join
 * conditions and the rest. Plans and scopes hold pointers into the tree, so the tree must outlive
 * them. Statements that break a rule end in failAt, which throws with the position.
 */
#include "sql/SqlTransforms.h"

#include "sql/SqlParser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace oraql {

using namespace ast;

namespace {

// Each row gives a name, its Fn, and the fewest and most arguments that checkedFunction accepts.
// Names are in lower case because lookupFunction folds the name to lower case before it searches,
// and in strcmp order because that search is binary.
constexpr FnInfo kFunctions[] = {
    {"abs", Fn::Abs, 1, 1},
    {"add_months", Fn::AddMonths, 2, 2},
    {"avg", Fn::Avg, 1, 1},
    {"ceil", Fn::Ceil, 1, 1},
    {"coalesce", Fn::Coalesce, 2, 255},
    {"concat", Fn::Concat, 2, 2},
    {"count", Fn::Count, 1, 1},
    {"decode", Fn::Decode, 3, 255},
    {"floor", Fn::Floor, 1, 1},
    {"getpagerowids", Fn::Getpagerowids, 4, 4},
    {"greatest", Fn::Greatest, 1, 255},
    {"instr", Fn::Instr, 2, 4},
    {"last_day", Fn::LastDay, 1, 1},
    {"least", Fn::Least, 1, 255},
    {"length", Fn::Length, 1, 1},
    {"lower", Fn::Lower, 1, 1},
    {"lpad", Fn::Lpad, 2, 3},
    {"ltrim", Fn::Ltrim, 1, 2},
    {"max", Fn::Max, 1, 1},
    {"min", Fn::Min, 1, 1},
    {"mod", Fn::Mod, 2, 2},
    {"months_between", Fn::MonthsBetween, 2, 2},
    {"nullif", Fn::Nullif, 2, 2},
    {"nvl", Fn::Nvl, 2, 2},
    {"nvl2", Fn::Nvl2, 3, 3},
    {"replace", Fn::Replace, 2, 3},
    {"round", Fn::Round, 1, 2},
    {"rpad", Fn::Rpad, 2, 3},
    {"rtrim", Fn::Rtrim, 1, 2},
    {"sign", Fn::Sign, 1, 1},
    {"substr", Fn::Substr, 2, 3},
    {"sum", Fn::Sum, 1, 1},
    {"to_char", Fn::ToChar, 1, 2},
    {"to_date", Fn::ToDate, 1, 2},
    {"to_number", Fn::ToNumber, 1, 2},
    {"trim", Fn::Trim, 1, 2},
    {"trunc", Fn::Trunc, 1, 2},
    {"upper", Fn::Upper, 1, 1},
};

// An entry out of order would make the binary search miss names that are in the table, so it stops
// the build instead.
static_assert(namesAscending(kFunctions, &FnInfo::name), "function table must be sorted");

} // namespace

// Folds the name into a local buffer and searches the table, returning a pointer into it or null.
// A quoted name is not looked up at all, so "abs" in double quotes is no built-in. The limit of 20
// characters keeps the name and its terminator inside buf; a longer table entry could not be found
// unless both numbers grow.
const FnInfo* lookupFunction(const Ident& name) {
    if (name.quoted || name.text.size() > 20)
        return nullptr;
    char buf[24];
    const qsizetype n = name.text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = name.text[i].unicode();
        if (c >= u'A' && c <= u'Z')
            buf[i] = char(c - u'A' + 'a');
        else if ((c >= u'a' && c <= u'z') || c == u'_' || (c >= u'0' && c <= u'9'))
            buf[i] = char(c);
        else
            return nullptr;
    }
    buf[n] = 0;
    const auto* it =
        std::lower_bound(std::begin(kFunctions), std::end(kFunctions), buf,
                         [](const FnInfo& f, const char* key) { return std::strcmp(f.name, key) < 0; });
    // lower_bound gives the first entry not below the key, which for an unknown name is merely its
    // neighbour, so equality is checked.
    if (it != std::end(kFunctions) && std::strcmp(it->name, buf) == 0)
        return &*it;
    return nullptr;
}

bool isAggregate(Fn fn) {
    return fn == Fn::Count || fn == Fn::Sum || fn == Fn::Avg || fn == Fn::Max || fn == Fn::Min;
}

// Oracle folds unquoted names to upper case; quoted names are exact.
QString normalName(const Ident& id) {
    return id.quoted ? id.text.toString() : id.text.toString().toUpper();
}
// Two unquoted names compare without building strings. If either is quoted both are folded first,
// so emp equals "EMP" but not "emp".
bool sameName(const Ident& a, const Ident& b) {
    if (!a.quoted && !b.quoted)
        return a.text.compare(b.text, Qt::CaseInsensitive) == 0;
    return normalName(a) == normalName(b);
}

// A subquery has a type only if it selects one item that is not a star; otherwise the default
// TypeInfo is returned. A compound query is judged by its first member, down through nested
// compounds, and a null query is tolerated.
TypeInfo typeOfQuery(const Query* q) {
    while (q && q->kind == QueryKind::Compound)
        q = static_cast<const CompoundQuery*>(q)->members[0];
    auto* s = static_cast<const SelectQuery*>(q);
    if (!s || s->items.count != 1 || s->items[0].expr->kind == ExprKind::Star)
        return {};
    return inferType(s->items[0].expr);
}

// Works from the leaves up, with no catalogue: a column's type is Unknown, and the second field is
// true to say that a bare column was found. Other expressions give false there, save a subquery,
// which passes on the answer for its single item.
TypeInfo inferType(const Expr* e) {
    switch (e->kind) {
    case ExprKind::String:
        return {Ty::Text, false};
    case ExprKind::Number:
        return {Ty::Number, false};
    case ExprKind::Null:
        return {Ty::Null, false};
    case ExprKind::DateLiteral:
    case ExprKind::Sysdate:
        return {Ty::Date, false};
    case ExprKind::Column:
        return {Ty::Unknown, true};
    // Conditions count as numbers here, next to the sequence values and ROWNUM.
    case ExprKind::Sequence:
    case ExprKind::Rownum:
    case ExprKind::Unary:
    case ExprKind::Logical:
    case ExprKind::Not:
    case ExprKind::IsNull:
    case ExprKind::Like:
    case ExprKind::Between:
    case ExprKind::InList:
    case ExprKind::InSubquery:
    case ExprKind::Exists:
        return {Ty::Number, false};
    case ExprKind::Concat:
        return {Ty::Text, false};
    case ExprKind::Binary: {
        auto* b = static_cast<const BinaryExpr*>(e);
        // These give a number whatever their operands are. Only + and - can yield a date, so only
        // they look at both sides.
        if (isComparison(b->op) || b->op == BinaryOp::Mul || b->op == BinaryOp::Div)
            return {Ty::Number, false};
        const Ty l = inferType(b->lhs).ty;
        const Ty r = inferType(b->rhs).ty;
        if (b->op == BinaryOp::Add && (l == Ty::Date || r == Ty::Date))
            return {Ty::Date, false};
        // Date minus date is a number of days, date minus number is a date, and date minus a
        // column of unknown type stays Unknown.
        if (b->op == BinaryOp::Sub && l == Ty::Date)
            return {r == Ty::Date ? Ty::Number : r == Ty::Number ? Ty::Date : Ty::Unknown, false};
        // In col + 1 the column may hold a date, so no type is claimed.
        if (l == Ty::Unknown || r == Ty::Unknown)
            return {};
        return {Ty::Number, false};
    }
    case ExprKind::Subquery:
        return typeOfQuery(static_cast<const SubqueryExpr*>(e)->query);
    case ExprKind::Case: {
        auto* c = static_cast<const CaseExpr*>(e);
        // The first THEN that is not NULL decides: THEN NULL followed by THEN 1 gives Number. ELSE
        // is asked only when every THEN is NULL. A column counts as a decision too, and gives
        // Unknown.
        for (const WhenClause& w : c->whens) {
            const Ty t = inferType(w.result).ty;
            if (t != Ty::Null)
                return {t, false};
        }
        return c->elseResult ? TypeInfo{inferType(c->elseResult).ty, false} : TypeInfo{Ty::Null, false};
    }
    case ExprKind::Function: {
        auto* f = static_cast<const FunctionCall*>(e);
        const FnInfo* info = lookupFunction(f->name);
        if (!info)
            return {};
        switch (info->fn) {
        case Fn::Count:
        case Fn::Sum:
        case Fn::Avg:
        case Fn::Length:
        case Fn::Instr:
        case Fn::ToNumber:
        case Fn::Abs:
        case Fn::Sign:
        case Fn::Floor:
        case Fn::Ceil:
        case Fn::Mod:
        case Fn::MonthsBetween:
            return {Ty::Number, false};
        case Fn::ToChar:
        case Fn::Substr:
        case Fn::Trim:
        case Fn::Ltrim:
        case Fn::Rtrim:
        case Fn::Upper:
        case Fn::Lower:
        case Fn::Replace:
        case Fn::Lpad:
        case Fn::Rpad:
        case Fn::Concat:
        case Fn::Getpagerowids:
            return {Ty::Text, false};
        case Fn::ToDate:
        case Fn::AddMonths:
        case Fn::LastDay:
            return {Ty::Date, false};
        case Fn::Round:
        case Fn::Trunc: {
            if (f->args.count == 0)
                return {};
            const Ty a = inferType(f->args[0]).ty;
            // A string as second argument is a date format, so trunc(col, 'MM') is a date although
            // col is Unknown, while trunc(col) alone stays undecided.
            if (a == Ty::Date || (f->args.count == 2 && f->args[1]->kind == ExprKind::String))
                return {Ty::Date, false};
            if (a == Ty::Number)
                return {Ty::Number, false};
            return {};
        }
        case Fn::Max:
        case Fn::Min:
        case Fn::Greatest:
        case Fn::Least:
        case Fn::Nvl:
        case Fn::Coalesce:
        case Fn::Nullif: {
            if (f->args.count == 0)
                return {};
            Ty t = inferType(f->args[0]).ty;
            // The other arguments matter only when the first one leaves the type open. nvl(null,
            // 1) takes Number from its second argument; coalesce(col, 5) stays Unknown, since only
            // a date overrides an Unknown first argument.
            if (t == Ty::Null || (t == Ty::Unknown && info->fn != Fn::Max && info->fn != Fn::Min)) {
                // nvl(col, sysdate) is a date whatever col holds: Oracle gives both one type.
                // Each argument is looked at once, so nested calls cost no more than their size.
                Ty second = Ty::Unknown;
                for (std::uint32_t i = 1; i < f->args.count; ++i) {
                    const Ty ti = inferType(f->args[i]).ty;
                    if (i == 1)
                        second = ti;
                    if (ti == Ty::Date)
                        return {Ty::Date, false};
                }
                if (t == Ty::Null && f->args.count > 1)
                    t = second;
            }
            return {t == Ty::Null ? Ty::Unknown : t, false};
        }
        case Fn::Nvl2:
            // Takes the type of the result for a value that is not null, the second of the three
            // arguments.
            return f->args.count == 3 ? TypeInfo{inferType(f->args[1]).ty, false} : TypeInfo{};
        case Fn::Decode: {
            // Results stand at indexes 2, 4 and so on, after the value and each search term. In
            // decode(x, 1, null, 2, 'b') index 2 is NULL and is passed over, and index 4 gives
            // Text.
            for (std::uint32_t i = 2; i < f->args.count; i += 2) {
                const Ty t = inferType(f->args[i]).ty;
                if (t != Ty::Null)
                    return {t, false};
            }
            // An even count means there is a trailing default, which the loop above does not
            // reach. In decode(x, 1, null, 0) the loop sees only index 2, and the default at index
            // 3 gives Number.
            if (f->args.count % 2 == 0) {
                const Ty t = inferType(f->args[f->args.count - 1]).ty;
                return {t == Ty::Null ? Ty::Unknown : t, false};
            }
            return {};
        }
        }
        return {};
    }
    default:
        return {};
    }
}

// Appends to `out` without clearing it, so calls can be chained. A column used twice is listed
// twice.
void collectColumns(const Expr* e, QVarLengthArray<const ColumnRef*, 16>& out) {
    if (e->kind == ExprKind::Column) {
        out.push_back(static_cast<const ColumnRef*>(e));
        return;
    }
    forEachChild(e, [&](const Expr* c) { collectColumns(c, out); });
}

// Flattens nested ANDs, so a AND (b AND c) gives three entries, while an OR stays whole as one
// entry. A null expression, as of a query without WHERE, adds nothing.
void splitConjuncts(const Expr* e, QVarLengthArray<const Expr*, 16>& out) {
    if (!e)
        return;
    if (e->kind == ExprKind::Logical && static_cast<const LogicalExpr*>(e)->isAnd) {
        for (Expr* t : static_cast<const LogicalExpr*>(e)->terms)
            splitConjuncts(t, out);
        return;
    }
    out.push_back(e);
}

// Compares the whole name in any letter case, so it must come without its length: NUMBER is found,
// NUMBER(10) would be Other.
TypeClass typeClass(QStringView name) {
    static const struct {
        const char* name;
        TypeClass cls;
    } classes[] = {
        {"VARCHAR2", TypeClass::Text},  {"NVARCHAR2", TypeClass::Text},  {"VARCHAR", TypeClass::Text},
        {"CHAR", TypeClass::Text},      {"NCHAR", TypeClass::Text},      {"CLOB", TypeClass::Text},
        {"NCLOB", TypeClass::Text},     {"TEXT", TypeClass::Text},       {"NUMBER", TypeClass::Number},
        {"NUMERIC", TypeClass::Number}, {"DECIMAL", TypeClass::Number},  {"INTEGER", TypeClass::Number},
        {"INT", TypeClass::Number},     {"SMALLINT", TypeClass::Number}, {"FLOAT", TypeClass::Number},
        {"DOUBLE", TypeClass::Number},  {"REAL", TypeClass::Number},     {"DATE", TypeClass::Date},
        {"BLOB", TypeClass::Blob},      {"RAW", TypeClass::Blob},
    };
    for (const auto& c : classes)
        if (name.compare(QLatin1StringView(c.name), Qt::CaseInsensitive) == 0)
            return c.cls;
    return TypeClass::Other;
}

// An absent schema means Main. Unquoted names match in any case and quoted ones exactly, except
// that his is accepted quoted in either all upper or all lower case. Any other name throws, so
// callers never get a value for an unknown schema.
SchemaId schemaOf(QStringView text, const Ident& schema) {
    if (!schema.present())
        return SchemaId::Main;
    if (schema.quoted ? schema.text == u"PLRM" : schema.text.compare(u"PLRM", Qt::CaseInsensitive) == 0)
        return SchemaId::Main;
    if (schema.quoted ? (schema.text == u"HIS" || schema.text == u"his")
                      : schema.text.compare(u"HIS", Qt::CaseInsensitive) == 0)
        return SchemaId::His;
    failAt(text, schema.offset,
           QStringLiteral("unknown schema '%1' (the schemas are PLRM and his)").arg(schema.text));
}

// An unknown schema fails inside schemaOf with its own message. Past that, His can only come from
// a schema that was written out, so its offset and text are there for the error.
void checkWritable(QStringView text, const ObjectName& name, const char* verb) {
    if (schemaOf(text, name.schema) == SchemaId::His)
        failAt(text, name.schema.offset,
               QStringLiteral("schema his is read only: %1 %2.%3 is not allowed")
                   .arg(QLatin1String(verb), name.schema.text, name.name.text));
}

bool isDual(QStringView text, const TableRef* t) {
    if (t->kind != TableRefKind::Named)
        return false;
    auto* n = static_cast<const NamedTable*>(t);
    // The name is tested first, so the schema of any other table is not judged here. SYS must be
    // tested before schemaOf is called, because schemaOf would reject it as unknown.
    return !n->name.name.quoted && n->name.name.text.compare(u"DUAL", Qt::CaseInsensitive) == 0 &&
           (!n->name.schema.present() || n->name.schema.text.compare(u"SYS", Qt::CaseInsensitive) == 0 ||
            schemaOf(text, n->name.schema) == SchemaId::Main);
}

// Gives the name by which columns refer to the table: an alias hides the table's own name. The
// result is null for a derived table without alias and for a join, so callers must check it.
const Ident* refName(const TableRef* t) {
    if (t->kind == TableRefKind::Named) {
        auto* n = static_cast<const NamedTable*>(t);
        return n->alias.present() ? &n->alias : &n->name.name;
    }
    if (t->kind == TableRefKind::Derived) {
        auto* d = static_cast<const DerivedTable*>(t);
        return d->alias.present() ? &d->alias : nullptr;
    }
    return nullptr;
}

namespace {

// Tries to absorb one AND term into `limit`. False means the term is no comparison with ROWNUM on
// one side and remains the caller's to handle; true means it is used up. `limit` is only ever
// lowered, so ROWNUM <= 10 AND ROWNUM < 5 leaves 4, whatever their order.
bool rownumLimit(QStringView text, const Expr* e, std::int64_t& limit, QVector<std::uint32_t>* inlined) {
    if (e->kind != ExprKind::Binary)
        return false;
    auto* b = static_cast<const BinaryExpr*>(e);
    if (!isComparison(b->op))
        return false;
    const Expr* value = nullptr;
    BinaryOp op = b->op;
    if (b->lhs->kind == ExprKind::Rownum) {
        value = b->rhs;
    } else if (b->rhs->kind == ExprKind::Rownum) {
        value = b->lhs;
        // With ROWNUM on the right the operator is mirrored, so 5 >= ROWNUM is handled as ROWNUM
        // <= 5. Equality and inequality read the same both ways and stay as they are.
        switch (op) { // n < rownum  is  rownum > n
        case BinaryOp::Less:
            op = BinaryOp::Greater;
            break;
        case BinaryOp::LessEq:
            op = BinaryOp::GreaterEq;
            break;
        case BinaryOp::Greater:
            op = BinaryOp::Less;
            break;
        case BinaryOp::GreaterEq:
            op = BinaryOp::LessEq;
            break;
        default:
            break;
        }
    } else {
        return false;
    }
    bool negative = false;
    // The parser's minus sign is a node of its own around the number. One such sign is unwrapped;
    // anything else that is not a literal is refused.
    if (value->kind == ExprKind::Unary && static_cast<const UnaryExpr*>(value)->op == UnaryOp::Minus) {
        negative = true;
        value = static_cast<const UnaryExpr*>(value)->operand;
    }
    if (value->kind != ExprKind::Number)
        failAt(text, e->begin, QStringLiteral("ROWNUM can only be compared with a number"));
    auto* num = static_cast<const NumberLit*>(value);
    // Notes each number literal taken in here, including one whose comparison turns out to set no
    // limit.
    if (inlined)
        inlined->push_back(num->literal);
    double n = num->text.toDouble();
    if (negative)
        n = -n;
    std::int64_t bound;
    switch (op) {
    case BinaryOp::LessEq:
        // Fractions round down and negatives become no rows: <= 2.5 gives 2 and <= -1 gives 0.
        bound = std::int64_t(std::floor(std::max(n, 0.0)));
        break;
    case BinaryOp::Less:
        // The highest whole number strictly below n: < 5 and < 4.5 both give 4, and < 0 gives 0.
        bound = std::int64_t(std::max(std::ceil(n) - 1, 0.0));
        break;
    case BinaryOp::Eq:
        // ROWNUM counts rows as they are accepted, so a condition that refuses row 1 never gets to
        // row 2. Hence = 1 gives one row and = 2 gives none.
        bound = n == 1 ? 1 : 0;
        break;
    case BinaryOp::Greater:
        bound = n < 1 ? -1 : 0; // ROWNUM > 0 keeps every row, ROWNUM > 1 none
        break;
    case BinaryOp::GreaterEq:
        bound = n <= 1 ? -1 : 0;
        break;
    default:
        failAt(text, e->begin, QStringLiteral("ROWNUM <> n is not supported"));
    }
    // A bound of -1 stands for a condition that is true for every row. It leaves the limit alone,
    // yet the condition still counts as absorbed.
    if (bound >= 0)
        limit = std::min(limit, bound);
    return true;
}

// Returns the position of the first match in `items`, which planOuterJoins fills without DUAL, so
// it is not a position in the FROM clause.
int findFromItem(const QVarLengthArray<const TableRef*, 8>& items, const Ident& name) {
    for (int i = 0; i < items.size(); ++i) {
        const Ident* n = refName(items[i]);
        if (n && sameName(*n, name))
            return i;
    }
    return -1;
}

} // namespace

// Each AND term of the WHERE ends up in one of two places: the row limit, if it compares ROWNUM,
// or the filters, in the order found. Pass null for `inlined` when the literals used in the limit
// are of no interest.
SelectPlan planSelect(QStringView text, const SelectQuery* s, QVector<std::uint32_t>* inlined) {
    SelectPlan plan;
    QVarLengthArray<const Expr*, 16> conjuncts;
    splitConjuncts(s->where, conjuncts);
    std::int64_t limit = std::numeric_limits<std::int64_t>::max();
    bool any = false;
    for (const Expr* c : conjuncts) {
        if (rownumLimit(text, c, limit, inlined)) {
            any = true;
            continue;
        }
        // A ROWNUM deeper in a term, as in ROWNUM < 5 OR a = 1, cannot be turned into a limit on
        // the whole query. Kept as a filter it would go on unnoticed, so it is refused.
        if (const Expr* r = findExpr(c, [](const Expr* x) { return x->kind == ExprKind::Rownum; }))
            failAt(text, r->begin,
                   QStringLiteral("ROWNUM in WHERE is only supported as ROWNUM <= n (or < n, = 1) "
                                  "joined to the other conditions by AND"));
        plan.filters.push_back(c);
    }
    if (any) {
        // With ROWNUM > 0 alone a term was absorbed but the limit is still at its maximum, so the
        // plan reports none.
        plan.hasLimit = limit != std::numeric_limits<std::int64_t>::max();
        plan.limit = limit;
    }
    return plan;
}

// Looks in the select list and in HAVING only. A function name that is not in the table counts as
// no aggregate and raises no error here.
bool hasAggregates(const SelectQuery* s) {
    auto isAgg = [](const Expr* x) {
        if (x->kind != ExprKind::Function)
            return false;
        const FnInfo* info = lookupFunction(static_cast<const FunctionCall*>(x)->name);
        return info && isAggregate(info->fn);
    };
    for (const SelectItem& item : s->items)
        if (findExpr(item.expr, isAgg))
            return true;
    return s->having && findExpr(s->having, isAgg);
}

// False means only that one row cannot be proved. The proofs are tried in turn: aggregates without
// GROUP BY, a FROM of nothing but DUAL (or nothing at all), and a ROWNUM limit of 0 or 1. A
// compound query is never proved, and planSelect may throw on an unsupported ROWNUM.
bool yieldsAtMostOneRow(QStringView text, const Query* q) {
    if (q->kind != QueryKind::Select)
        return false;
    auto* s = static_cast<const SelectQuery*>(q);
    if (s->groupBy.empty() && hasAggregates(s))
        return true;
    bool onlyDual = true;
    for (const TableRef* t : s->from)
        onlyDual = onlyDual && isDual(text, t);
    if (onlyDual)
        return true;
    const SelectPlan plan = planSelect(text, s, nullptr);
    return plan.hasLimit && plan.limit <= 1;
}

// True if no step sorts, groups, removes duplicates or numbers the rows of the query. ROWNUM rules
// it out in the select list as well as in WHERE, since its value depends on the rows accepted
// before.
bool isPlainSelect(const Query* q) {
    if (q->kind != QueryKind::Select || !q->orderBy.empty())
        return false;
    auto* s = static_cast<const SelectQuery*>(q);
    if (s->distinct || !s->groupBy.empty() || s->having || hasAggregates(s))
        return false;
    auto isRownum = [](const Expr* x) { return x->kind == ExprKind::Rownum; };
    if (s->where && findExpr(s->where, isRownum))
        return false;
    for (const SelectItem& item : s->items)
        if (findExpr(item.expr, isRownum))
            return false;
    return true;
}

// Goes by the mere presence of ROWNUM in WHERE, so ROWNUM > 0 also gives true although planSelect
// sets no limit for it.
bool selectEndsWithOrderOrLimit(const Query* q) {
    if (!q->orderBy.empty())
        return true;
    if (q->kind != QueryKind::Select)
        return false;
    auto* s = static_cast<const SelectQuery*>(q);
    if (!s->where)
        return false;
    return findExpr(s->where, [](const Expr* x) { return x->kind == ExprKind::Rownum; }) != nullptr;
}

// Turns (+) marks into ordered joins. Tables without a mark become `plain`, and each marked table
// becomes a join that carries its conditions and comes after the tables those conditions need. The
// plan must come from planSelect for the same query, so that ROWNUM terms are already gone.
OuterJoinPlan planOuterJoins(QStringView text, const SelectQuery* s, const SelectPlan& plan) {
    OuterJoinPlan out;
    auto& items = out.items;
    for (TableRef* t : s->from)
        if (!isDual(text, t))
            items.push_back(t);

    // Collected for each item by its position: the conditions that join it, and the positions of
    // the items that must come before it.
    struct Outer {
        QVarLengthArray<const Expr*, 4> conditions;
        QVarLengthArray<int, 4> deps;
    };
    QVarLengthArray<Outer, 8> outer(items.size());
    QVarLengthArray<bool, 8> optional(items.size(), false);
    bool anyMarks = false;

    for (const Expr* c : plan.filters) {
        QVarLengthArray<const ColumnRef*, 16> cols;
        collectColumns(c, cols);
        const ColumnRef* marked = nullptr;
        for (const ColumnRef* col : cols) {
            if (!col->outerJoin)
                continue;
            if (!col->table())
                failAt(text, col->begin,
                       QStringLiteral("a column marked (+) must be qualified with its table or alias"));
            // All marks in one condition must name the same table, since the condition is attached
            // to the join of a single table.
            if (marked && !sameName(*marked->table(), *col->table()))
                failAt(text, col->begin,
                       QStringLiteral("one condition may mark (+) columns of only one table"));
            marked = col;
        }
        if (!marked) {
            out.filters.push_back(c);
            continue;
        }
        anyMarks = true;
        if (c->kind == ExprKind::Logical || c->kind == ExprKind::Not || c->kind == ExprKind::InList ||
            c->kind == ExprKind::InSubquery || c->kind == ExprKind::Exists)
            failAt(text, marked->begin,
                   QStringLiteral("a (+) condition cannot be combined with OR, NOT or IN"));
        // Tested only once a mark has been found, so queries with ANSI joins and no (+) pass.
        for (TableRef* t : s->from)
            if (t->kind == TableRefKind::Join)
                failAt(text, marked->begin,
                       QStringLiteral("(+) cannot be combined with ANSI JOIN in one query"));
        const int target = findFromItem(items, *marked->table());
        if (target < 0)
            failAt(text, marked->begin,
                   QStringLiteral("'%1' marked (+) is not a table of this query's FROM clause")
                       .arg(marked->table()->text));
        optional[target] = true;
        outer[target].conditions.push_back(c);
        // Unmarked, qualified columns say what the marked table waits for: b.id(+) = a.id makes b
        // depend on a. A name that is not among the items adds no dependency, and a repeated one
        // is entered once.
        for (const ColumnRef* col : cols) {
            if (col->outerJoin || !col->table())
                continue;
            const int dep = findFromItem(items, *col->table());
            if (dep >= 0 && dep != target && !outer[target].deps.contains(dep))
                outer[target].deps.push_back(dep);
        }
    }

    // Without marks every item is plain and keeps its place in the FROM order.
    if (!anyMarks) {
        for (int i = 0; i < items.size(); ++i)
            out.plain.push_back(i);
        return out;
    }
    QVarLengthArray<bool, 8> emitted(items.size(), false);
    for (int i = 0; i < items.size(); ++i) {
        if (optional[i])
            continue;
        out.plain.push_back(i);
        emitted[i] = true;
    }
    // The joins need at least one table to start from.
    if (out.plain.isEmpty())
        failAt(text, s->begin,
               QStringLiteral("every table of the query is marked (+); one must be kept whole"));
    int remaining = 0;
    for (bool o : optional)
        remaining += o ? 1 : 0;
    // Each round adds the first marked table, in FROM order, whose dependencies are all placed.
    // For FROM c, b, a with b.id(+) = a.id and c.id(+) = b.id, a is plain, c must wait, b is
    // joined, then c. A round either places one table or throws, so the loop ends.
    while (remaining > 0) {
        int next = -1;
        for (int i = 0; i < items.size() && next < 0; ++i) {
            if (!optional[i] || emitted[i])
                continue;
            bool ready = true;
            for (int d : outer[i].deps)
                ready = ready && emitted[d];
            if (ready)
                next = i;
        }
        // Reached when the remaining tables wait for each other, as with a.x(+) = b.x and b.y(+) =
        // a.y.
        if (next < 0)
            failAt(text, s->begin, QStringLiteral("the (+) joins of this query form a cycle"));
        OuterJoinPlan::Join join;
        join.item = next;
        join.conditions = outer[next].conditions;
        out.joins.push_back(join);
        emitted[next] = true;
        --remaining;
    }
    return out;
}

// Resolves a call and checks its form, or throws; the result refers to the static table and stays
// valid. The argument count comes before the checks of *, DISTINCT and FROM, so a wrong count is
// reported first.
const FnInfo& checkedFunction(QStringView text, const FunctionCall* f) {
    const FnInfo* info = lookupFunction(f->name);
    if (info && f->schema.present()) {
        // Only getpagerowids may carry a schema, and only the main one. Any other prefixed
        // built-in is reported as unknown under its full name.
        if (info->fn != Fn::Getpagerowids || schemaOf(text, f->schema) != SchemaId::Main)
            info = nullptr;
    }
    if (!info) {
        const QString name = f->schema.present() ? f->schema.text.toString() + u'.' + f->name.text.toString()
                                                 : f->name.text.toString();
        failAt(text, f->begin, QStringLiteral("unknown function %1").arg(name));
    }
    // The star counts as one argument, so count(*) meets the minimum of 1. sum(*) passes the count
    // as well and is stopped by the star check below.
    const int argc = int(f->args.count) + (f->star ? 1 : 0);
    if (argc < info->minArgs || argc > info->maxArgs) {
        if (info->minArgs == info->maxArgs)
            failAt(text, f->begin,
                   QStringLiteral("%1 takes %2 argument(s), not %3")
                       .arg(f->name.text)
                       .arg(info->minArgs)
                       .arg(argc));
        failAt(text, f->begin,
               QStringLiteral("%1 takes %2 to %3 arguments, not %4")
                   .arg(f->name.text)
                   .arg(info->minArgs)
                   .arg(info->maxArgs)
                   .arg(argc));
    }
    if (f->star && info->fn != Fn::Count)
        failAt(text, f->begin, QStringLiteral("only count accepts *"));
    if (f->distinct && !isAggregate(info->fn))
        failAt(text, f->begin, QStringLiteral("DISTINCT is only allowed in aggregate functions"));
    if (f->trimSyntax && info->fn != Fn::Trim)
        failAt(text, f->begin, QStringLiteral("unexpected FROM in the arguments of %1").arg(f->name.text));
    return *info;
}

// A key may be declared on a column or as a table constraint, but only once over both forms.
// Columns named by the constraint must exist in the table, compared by sameName; a table without a
// key passes.
void checkPrimaryKey(QStringView text, const CreateTableStatement& st) {
    const TableConstraint* pk = nullptr;
    for (const TableConstraint& c : st.constraints) {
        if (c.kind != ConstraintKind::PrimaryKey)
            continue;
        if (pk)
            failAt(text, st.begin, QStringLiteral("a table has only one primary key"));
        pk = &c;
    }
    int inlinePk = 0;
    for (const ColumnDef& col : st.columns)
        inlinePk += col.primaryKey ? 1 : 0;
    if (inlinePk > 1 || (inlinePk == 1 && pk))
        failAt(text, st.begin, QStringLiteral("a table has only one primary key"));
    if (pk)
        for (const Ident& name : pk->columns) {
            bool known = false;
            for (const ColumnDef& col : st.columns)
                known = known || sameName(col.name, name);
            if (!known)
                failAt(text, name.offset,
                       QStringLiteral("primary key column %1 is not a column of the table").arg(name.text));
        }
}

// Covers both ways of declaring the key: the column's own flag, and the column lists of table
// constraints.
bool inPrimaryKey(const CreateTableStatement& st, const ColumnDef& col) {
    if (col.primaryKey)
        return true;
    for (const TableConstraint& c : st.constraints)
        if (c.kind == ConstraintKind::PrimaryKey)
            for (const Ident& name : c.columns)
                if (sameName(col.name, name))
                    return true;
    return false;
}

std::int64_t sequenceStart(QStringView text, const CreateSequenceStatement& st) {
    std::int64_t start = st.start;
    // Without START WITH an ascending sequence begins at MINVALUE or else 1, a descending one at
    // MAXVALUE or else -1.
    if (!st.hasStart)
        start = st.increment > 0 ? (st.hasMin ? st.minValue : 1) : (st.hasMax ? st.maxValue : -1);
    // Defaults are checked too: ascending with MAXVALUE -5 and no MINVALUE would start at 1, above
    // the maximum, and fails.
    if ((st.hasMin && start < st.minValue) || (st.hasMax && start > st.maxValue))
        failAt(text, st.begin, QStringLiteral("START WITH lies outside MINVALUE and MAXVALUE"));
    return start;
}

// Refuses to SET a target column that the ON condition uses. With MERGE INTO emp t and ON (t.id =
// s.id), setting id fails because of t.id, while s.id does not count. An unqualified column in ON
// is taken as the target's.
void checkMergeUpdates(QStringView text, const MergeStatement& st) {
    if (!st.hasUpdate)
        return;
    // An alias replaces the table name, so with alias t a reference emp.id is not matched.
    const Ident& targetName = st.targetAlias.present() ? st.targetAlias : st.target.name;
    QVarLengthArray<const ColumnRef*, 16> onColumns;
    collectColumns(st.on, onColumns);
    for (const Assignment& a : st.updates)
        for (const Ident& col : a.columns)
            for (const ColumnRef* ref : onColumns)
                if (sameName(ref->column(), col) && (!ref->table() || sameName(*ref->table(), targetName)))
                    failAt(
                        text, col.offset,
                        QStringLiteral("MERGE cannot update %1, a column of its ON condition").arg(col.text));
}

// Builds a heading from the expression's source text, with blanks removed and letters in upper
// case outside string literals: a + 'x y' becomes A+'x y'. The kinds in the switch have fixed
// headings.
QString headingOf(QStringView text, const Expr* e) {
    switch (e->kind) {
    case ExprKind::Sequence:
        return static_cast<const SequenceRef*>(e)->next ? QStringLiteral("NEXTVAL")
                                                        : QStringLiteral("CURRVAL");
    case ExprKind::Rownum:
        return QStringLiteral("ROWNUM");
    case ExprKind::Sysdate:
        return QStringLiteral("SYSDATE");
    default:
        break;
    }
    QStringView src = text.mid(e->begin, e->end - e->begin);
    QString h;
    h.reserve(src.size());
    bool inString = false;
    for (QChar c : src) {
        // A doubled quote flips the state twice and so stays inside the string. The closing quote
        // has already cleared the flag, hence the second test that copies quotes as they are.
        if (c == u'\'')
            inString = !inString;
        if (inString || c == u'\'') {
            h.append(c);
            continue;
        }
        if (c.isSpace())
            continue;
        h.append(c.toUpper());
    }
    if (h.size() > 128)
        h.truncate(128);
    return h;
}

// Adds the tables below a FROM item from left to right, so sources keep their written order. DUAL
// is left out. A derived table without alias gets a null name, and a join adds only its two sides.
void collectSources(QStringView text, const TableRef* t, Scope& scope) {
    switch (t->kind) {
    case TableRefKind::Named:
        if (!isDual(text, t))
            scope.sources.push_back({refName(t), &static_cast<const NamedTable*>(t)->name});
        return;
    case TableRefKind::Derived:
        scope.sources.push_back({refName(t), nullptr, static_cast<const DerivedTable*>(t)->query});
        return;
    case TableRefKind::Join:
        collectSources(text, static_cast<const JoinRef*>(t)->left, scope);
        collectSources(text, static_cast<const JoinRef*>(t)->right, scope);
        return;
    }
}

Scope selectScope(QStringView text, const SelectQuery* s) {
    Scope scope;
    scope.select = s;
    for (const TableRef* t : s->from)
        collectSources(text, t, scope);
    return scope;
}

// Scope of a statement with a target table, which comes first, before the sources of `other`;
// `select` is not set. The addresses of `alias` and `table` are stored, so both must live as long
// as the scope and must not be temporaries.
Scope tableScope(QStringView text, const ObjectName& table, const Ident& alias, const TableRef* other) {
    Scope scope;
    scope.sources.push_back({alias.present() ? &alias : &table.name, &table});
    if (other)
        collectSources(text, other, scope);
    return scope;
}

} // namespace oraql
