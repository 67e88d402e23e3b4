/*
 * Turns one parsed Oracle statement into PostgreSQL text by walking its syntax tree and appending
 * to a single output buffer. A statement printer is picked by the kind of the tree; it goes down
 * through queries to expressions, and each finished statement is moved from the buffer into the
 * result. Expressions are steered by two types: the one a value has, found through the stack of
 * FROM scopes and the installed schema, and the one its place needs; casts and calls of ora
 * helpers bridge the two. Counters raised around parts of the walk say whether literals must stay
 * in the text and whether ROWNUM or (+) may appear, so every raise inside a query needs its
 * matching lowering. Errors leave through fail(), which does not return.
 */
#include "sql/PostgresPrinter.h"

#include "sql/SqlParser.h"
#include "sql/SqlTransforms.h"

#include <QHash>
#include <algorithm>
#include <cstring>
#include <utility>

namespace oraql {

using namespace ast;

namespace {

// Words PostgreSQL reserves as names: such a name is printed quoted.
bool isReservedWord(QStringView lower) {
    // The comparison below is exact and runs through the whole list, so the order of the entries
    // does not matter, but they must be lower case and callers must pass a lower-cased name:
    // "ORDER" would not be found.
    static const char* const words[] = {
        "all",
        "analyse",
        "analyze",
        "and",
        "any",
        "array",
        "as",
        "asc",
        "asymmetric",
        "authorization",
        "binary",
        "both",
        "case",
        "cast",
        "check",
        "collate",
        "collation",
        "column",
        "concurrently",
        "constraint",
        "create",
        "cross",
        "current_catalog",
        "current_date",
        "current_role",
        "current_schema",
        "current_time",
        "current_timestamp",
        "current_user",
        "default",
        "deferrable",
        "desc",
        "distinct",
        "do",
        "else",
        "end",
        "except",
        "false",
        "fetch",
        "for",
        "foreign",
        "freeze",
        "from",
        "full",
        "grant",
        "group",
        "having",
        "ilike",
        "in",
        "initially",
        "inner",
        "intersect",
        "into",
        "is",
        "isnull",
        "join",
        "lateral",
        "leading",
        "left",
        "like",
        "limit",
        "localtime",
        "localtimestamp",
        "natural",
        "not",
        "notnull",
        "null",
        "offset",
        "on",
        "only",
        "or",
        "order",
        "outer",
        "overlaps",
        "placing",
        "primary",
        "references",
        "returning",
        "right",
        "select",
        "session_user",
        "similar",
        "some",
        "symmetric",
        "system_user",
        "table",
        "tablesample",
        "then",
        "to",
        "trailing",
        "true",
        "union",
        "unique",
        "user",
        "using",
        "variadic",
        "verbose",
        "when",
        "where",
        "window",
        "with",
    };
    for (const char* w : words)
        if (lower == QLatin1StringView(w))
            return true;
    return false;
}

// Precedence of PostgreSQL operators, to parenthesise only where needed.
enum Prec : int {
    // A higher number binds tighter. A place names the lowest level it accepts, and an expression
    // below it is put in parentheses: in (a + b) * c the left side of the product asks for 9, the
    // sum has 8, so it is wrapped.
    PrecOr = 1,
    PrecAnd = 2,
    PrecNot = 3,
    PrecIs = 4,      // IS NULL, IS DISTINCT FROM
    PrecCompare = 5, // = <> < <= > >=
    PrecLike = 6,    // LIKE BETWEEN IN
    // precedenceOf() gives no expression this level; it serves as a minimum. An operand printed
    // with it is wrapped when it is itself a comparison, LIKE, IS NULL or logical expression,
    // while sums and products stand bare.
    PrecAbove = 7,   // operands of comparisons
    PrecAdd = 8,
    PrecMul = 9,
    PrecUnary = 10,
    PrecAtom = 11,
};

// What a literal should become where it is printed. Any: PostgreSQL gives it the type its
// context needs (an untyped literal or parameter); the others name the type.
enum class Want : std::uint8_t { Any, Text, Number, Date };

// Text is ordered by its GBK codes. GB18030 writes every GBK character with its GBK code and
// also has the characters GBK lacks, so ordering by it never fails on such a character.
constexpr const char* kGbk = ", 'GB18030')";

// Prints one statement and is then used up, since run() moves the result out. It keeps references
// and views of the Oracle text, the tokens and the schema types, so these must outlive it.
class Printer {
public:
    // Whether literals become parameters is decided by the argument, not by options.parameterise,
    // which is not read here. The output limit is 64 characters for each input character plus
    // 1048576: a text of 1000 characters may grow to 1112576.
    Printer(QStringView text, const TokenList& tokens, const PostgresOptions& options, bool parameterise)
        : text_(text), tokens_(tokens), types_(options.types), historyIsMain_(options.historyIsMain),
          parameterise_(parameterise), maxOutput_(text.size() * 64 + (1 << 20)) {
        out_.reserve(text.size() * 2 + 64);
    }

    // Sets the kind and the write flag before printing. The flag is only ever raised later: a
    // SELECT starts as not writing and becomes a writing statement when printSequence() meets a
    // NEXTVAL.
    PostgresPrint run(const Statement& st) {
        switch (st.type) {
        case StatementType::Select:
            result_.kind = StatementKind::Select;
            printSelectStatement(static_cast<const SelectStatement&>(st));
            break;
        case StatementType::Insert:
            result_.kind = StatementKind::Insert;
            result_.writes = true;
            printInsert(static_cast<const InsertStatement&>(st));
            break;
        case StatementType::Update:
            result_.kind = StatementKind::Update;
            result_.writes = true;
            printUpdate(static_cast<const UpdateStatement&>(st));
            break;
        case StatementType::Delete:
            result_.kind = StatementKind::Delete;
            result_.writes = true;
            printDelete(static_cast<const DeleteStatement&>(st));
            break;
        case StatementType::Merge:
            result_.kind = StatementKind::Merge;
            result_.writes = true;
            printMerge(static_cast<const MergeStatement&>(st));
            break;
        case StatementType::CreateTable:
            result_.kind = StatementKind::CreateTable;
            result_.writes = true;
            // Raised for the whole statement and not lowered again: PostgreSQL takes no parameters
            // in definitions such as CREATE TABLE, CREATE VIEW, CREATE INDEX and ALTER TABLE, so
            // the literals of these statements must stand in the text.
            ++inline_;
            printCreateTable(static_cast<const CreateTableStatement&>(st));
            break;
        // The numbers of a sequence are printed from their parsed values and not through
        // putNumber(), so inline_ has no part to play here.
        case StatementType::CreateSequence:
            result_.kind = StatementKind::CreateSequence;
            result_.writes = true;
            printCreateSequence(static_cast<const CreateSequenceStatement&>(st));
            break;
        case StatementType::CreateView:
            result_.kind = StatementKind::CreateView;
            result_.writes = true;
            ++inline_;
            printCreateView(static_cast<const CreateViewStatement&>(st));
            break;
        case StatementType::CreateIndex:
            result_.kind = StatementKind::CreateIndex;
            result_.writes = true;
            ++inline_;
            printCreateIndex(static_cast<const CreateIndexStatement&>(st));
            break;
        case StatementType::AlterTableAdd:
            result_.kind = StatementKind::AlterTable;
            result_.writes = true;
            ++inline_;
            printAlterTableAdd(static_cast<const AlterTableAddStatement&>(st));
            break;
        case StatementType::AlterTableModify:
            result_.kind = StatementKind::AlterTable;
            result_.writes = true;
            ++inline_;
            printAlterTableModify(static_cast<const AlterTableModifyStatement&>(st));
            break;
        case StatementType::DropView:
            result_.kind = StatementKind::DropView;
            result_.writes = true;
            printDropView(static_cast<const DropViewStatement&>(st));
            break;
        }
        return std::move(result_);
    }

private:
    // ----- output -----------------------------------------------------------------------------

    void put(const char* s) { out_.append(QLatin1StringView(s)); }
    void put(QLatin1StringView s) { out_.append(s); }
    void put(QStringView s) { out_.append(s); }
    void put(const QString& s) { out_.append(s); }
    void put(QChar c) { out_.append(c); }
    // Closes the text gathered so far as one statement and leaves out_ empty for the next. Two
    // printers take the statement back from the list afterwards to wrap it in the call of a
    // helper.
    void endStatement() {
        result_.statements.push_back(out_);
        out_.clear();
    }

    // Does not return, so callers need no return statement or fallback value after it. The offset
    // is a position in the Oracle text, not in the output.
    [[noreturn]] void fail(std::uint32_t offset, const QString& what) const { failAt(text_, offset, what); }

    // A double quote inside the name is doubled, as SQL asks: the name a"b prints as "a""b".
    void putQuotedName(QStringView s) {
        put(u'"');
        for (QChar c : s) {
            if (c == u'"')
                put(u'"');
            put(c);
        }
        put(u'"');
    }

    // Oracle's name (upper case unless quoted) as PostgreSQL folds it: an Oracle name without
    // lower-case letters is the same object as PostgreSQL's lower-case name.
    void putName(const QString& oracleName) {
        // The cases by example: EMP prints as emp; ORDER becomes order, which is reserved, and
        // prints as "order"; A#B has a character PostgreSQL does not take in a bare name and
        // prints as "a#b"; a quoted Oracle name Emp has lower-case letters, so it is a name of its
        // own and prints as "Emp" unchanged.
        bool hasLower = false;
        bool plain = !oracleName.isEmpty();
        for (qsizetype i = 0; i < oracleName.size(); ++i) {
            const char16_t c = oracleName[i].unicode();
            hasLower = hasLower || (c >= u'a' && c <= u'z');
            // Lower-case letters need no place in this test, because a name that holds one is
            // quoted below whatever plain says.
            const bool alpha = (c >= u'A' && c <= u'Z') || c == u'_';
            const bool digit = c >= u'0' && c <= u'9';
            // Digits and $ may stand in a bare name but not begin it, hence the i > 0.
            if (!alpha && !(digit && i > 0) && !(c == u'$' && i > 0))
                plain = false;
        }
        if (hasLower) {
            putQuotedName(oracleName);
            return;
        }
        QString lower;
        lower.reserve(oracleName.size());
        // ASCII letters alone are folded. Other characters keep their form, and as they also clear
        // plain, a name holding them is printed quoted.
        for (QChar c : oracleName)
            lower.append(c.unicode() < 0x80 ? c.toLower() : c);
        if (!plain || isReservedWord(lower))
            putQuotedName(lower);
        else
            put(lower);
    }

    // normalName() gives the name as Oracle stores it, so emp and EMP without quotes both end as
    // the same PostgreSQL name emp.
    void putIdent(const Ident& id) { putName(normalName(id)); }

    // Apostrophes are doubled; a backslash is copied as it is, since it stands for itself in an
    // ordinary PostgreSQL literal under the server's default setting.
    void putStringLiteral(QStringView value) {
        put(u'\'');
        for (QChar c : value) {
            if (c == u'\'')
                put(u'\'');
            put(c);
        }
        put(u'\'');
    }

    // ----- schemas ----------------------------------------------------------------------------

    SchemaId schemaOf(const Ident& schema) const { return oraql::schemaOf(text_, schema); }

    // With historyIsMain_ every name goes to his, also one written with the main schema in front,
    // so a statement made for the main database works on the history copies unchanged.
    void putSchema(SchemaId id) {
        if (id == SchemaId::His || historyIsMain_)
            put("his.");
        else
            put("plrm.");
    }

    void putObject(const ObjectName& name) {
        putSchema(schemaOf(name.schema));
        putIdent(name.name);
    }

    // The shared check refuses writes to his. It is skipped when his is the main schema, because
    // the connection then exists to fill it.
    void checkWritable(const ObjectName& name, const char* verb) const {
        if (!historyIsMain_)
            oraql::checkWritable(text_, name, verb);
    }

    // ----- literals ---------------------------------------------------------------------------

    void noteInlined(std::uint32_t literal) {
        // Lists a literal whose value stands in the printed text. Such a translation fits other
        // statements of the same shape only while this value is the same, which the caller can
        // tell from the list.
        if (parameterise_)
            result_.inlinedLiterals.push_back(literal);
    }

    // Literals become parameters only while no surrounding construct has raised inline_; the
    // counter may be raised several times over when such constructs nest.
    bool asParameter() const { return parameterise_ && inline_ == 0; }

    // The number is the size of the list after the literal is added, so $1 belongs to entry 0. A
    // literal printed twice gets two numbers: BETWEEN prints its operand twice, so a literal
    // operand is entered once for each comparison. The list may therefore name the same literal
    // more than once.
    void putParameter(std::uint32_t literal, const char* cast) {
        result_.parameterLiterals.push_back(literal);
        put(u'$');
        put(QString::number(result_.parameterLiterals.size()));
        put(cast);
    }

    // Prints a text literal as its place wants it. With parameters on, '12' gives $1 for Any,
    // $1::text for Text and ora.to_number($1::text) for Number: the value is still sent as the
    // text it was, and the conversion happens on the server.
    void putString(const StringLit* s, Want want = Want::Text) {
        if (s->empty) {
            if (asParameter())
                noteInlined(s->literal);
            // Oracle's '' is NULL. Where a number or date is wanted the NULL carries its type, so
            // that an operator or helper can be chosen for it; elsewhere a bare NULL takes its
            // type from its surroundings.
            put(want == Want::Number ? "NULL::numeric" : want == Want::Date ? "NULL::timestamp(0)" : "NULL");
            return;
        }
        // Here the value decides what is printed, not just what is sent. The literal is therefore
        // noted as inlined even with parameters on: the same statement with '5' in this place
        // needs a conversion and not NULL.
        if (want == Want::Number && s->blank) {
            // Blanks only read as no number.
            noteInlined(s->literal);
            put("NULL::numeric");
            return;
        }
        if (asParameter()) {
            switch (want) {
            case Want::Any:
                putParameter(s->literal, "");
                return;
            case Want::Text:
                putParameter(s->literal, "::text");
                return;
            case Want::Number:
                put("ora.to_number(");
                putParameter(s->literal, "::text");
                put(u')');
                return;
            case Want::Date:
                put("ora.to_date(");
                putParameter(s->literal, "::text");
                put(u')');
                return;
            }
        }
        noteInlined(s->literal);
        if (want == Want::Number)
            put("ora.to_number(");
        else if (want == Want::Date)
            put("ora.to_date(");
        const Token& t = tokens_[s->token];
        QStringView raw = text_.mid(t.start, t.length);
        // A token that begins with an apostrophe already doubles its inner apostrophes as
        // PostgreSQL expects and is copied as written. A literal in another notation is decoded
        // first and quoted anew.
        if (raw.front() == u'\'')
            put(raw);
        else
            putStringLiteral(stringValue(text_, t));
        // For Want::Any neither a call nor a cast is added: the literal stays untyped, and the
        // server gives it the type of whatever it meets.
        if (want == Want::Number || want == Want::Date)
            put("::text)");
        else if (want == Want::Text)
            put("::text");
    }

    // The ::numeric cast on a parameter matters as much as the one on a literal, because
    // parameters are sent without types.
    void putNumber(const NumberLit* n) {
        if (asParameter()) {
            putParameter(n->literal, "::numeric");
            return;
        }
        noteInlined(n->literal);
        // A decimal literal keeps numeric arithmetic: 1/3 is not 0.
        const bool integral = !n->text.contains(u'.') && !n->text.contains(u'e') && !n->text.contains(u'E');
        // PostgreSQL reads 1.5 and 1e3 as numeric by itself, but 5 as an integer, and integers
        // would divide and overflow by other rules. So 5 is printed as 5::numeric and 1.5 as it
        // stands.
        put(n->text);
        if (integral && n->text.size() < 19)
            put("::numeric");
    }

    // ----- types ------------------------------------------------------------------------------

    struct ScopeGuard {
        Printer& p;
        // Makes a query's or a table's sources visible to tyOf() while the guard lives. The
        // destructor takes the scope off again on every way out of the block, early returns
        // included, so the innermost query is last in scopes_ at all times.
        ScopeGuard(Printer& printer, Scope scope) : p(printer) { p.scopes_.push_back(std::move(scope)); }
        ~ScopeGuard() { p.scopes_.pop_back(); }
        ScopeGuard(const ScopeGuard&) = delete;
        ScopeGuard& operator=(const ScopeGuard&) = delete;
    };

    Scope selectScope(const SelectQuery* s) const { return oraql::selectScope(text_, s); }

    // Looks one column up in one source. found tells whether the schema knows the column in that
    // table; it stays false for a derived table, which has no schema entry, and when no types were
    // given.
    TypeClass classIn(const Source& source, const QString& column, bool& found) {
        found = false;
        if (!source.table || !types_)
            return TypeClass::Other;
        const SchemaId schema = schemaOf(source.table->schema);
        const QString table = normalName(source.table->name).toUpper();
        // Set before the lookup and whatever its answer, since an Unknown shapes the printed text
        // just as a known type does: the translation now depends on this schema.
        result_.readSchema = true;
        const ColumnClass c =
            types_->columnClass(schema == SchemaId::His || historyIsMain_ ? u"HIS" : u"PLRM", table, column);
        switch (c) {
        case ColumnClass::Unknown:
            return TypeClass::Other;
        case ColumnClass::Text:
            found = true;
            return TypeClass::Text;
        case ColumnClass::Number:
            found = true;
            return TypeClass::Number;
        case ColumnClass::Date:
            found = true;
            return TypeClass::Date;
        case ColumnClass::Blob:
            found = true;
            return TypeClass::Blob;
        }
        return TypeClass::Other;
    }

    // Without schema types every column is of an unknown class and is printed with no conversion
    // of its own.
    TypeClass columnClass(const ColumnRef* c) {
        if (!types_)
            return TypeClass::Other;
        // The shared resolver works through the scopes and calls back for the sources it
        // considers, so the rules for finding a name are kept apart from where the types come
        // from.
        return resolveColumnClass(scopes_, c,
                                  [this](const Source& source, const QString& column, bool& found) {
                                      return classIn(source, column, found);
                                  });
    }

    // Blob has no counterpart among the types the printer converts, so it falls together with the
    // unknown ones and is printed as it stands.
    static Ty tyOfClass(TypeClass c) {
        switch (c) {
        case TypeClass::Text:
            return Ty::Text;
        case TypeClass::Number:
            return Ty::Number;
        case TypeClass::Date:
            return Ty::Date;
        default:
            return Ty::Unknown;
        }
    }

    // The type of a column of a derived table: the type of the item of its query that names it.
    Ty derivedColumnTy(const ColumnRef* c) {
        // A name of three parts starts with a schema, which a derived table does not have. For the
        // others an example: in SELECT v.d FROM (SELECT sysdate d FROM dual) v, v is found in the
        // scope, the item with alias d is found in its query, and sysdate makes the column a Date.
        if (c->count == 3)
            return Ty::Unknown;
        // Scopes are searched from the innermost outwards, as SQL resolves names. A qualified name
        // that no source of a scope bears is looked for further out.
        for (qsizetype level = scopes_.size() - 1; level >= 0; --level) {
            const Scope& scope = scopes_[level];
            const Source* found = nullptr;
            if (const Ident* table = c->table()) {
                for (const Source& source : scope.sources)
                    if (source.name && sameName(*source.name, *table))
                        found = &source;
                if (!found)
                    continue;
            } else if (scope.sources.size() == 1) {
                found = &scope.sources[0];
            } else {
                // An unqualified name with several sources could belong to any of them, so no
                // guess is made. Unknown is the careful answer: the value is then printed without
                // a conversion that might be wrong.
                return Ty::Unknown;
            }
            if (!found->query)
                return Ty::Unknown;
            const Query* q = found->query;
            // A compound takes its column names and types from its first member; the loop goes
            // down until that is a plain select.
            while (q->kind == QueryKind::Compound)
                q = static_cast<const CompoundQuery*>(q)->members[0];
            auto* s = static_cast<const SelectQuery*>(q);
            for (const SelectItem& item : s->items) {
                // An alias hides the column's own name: for SELECT a AS b the column is known
                // outside as b and no longer as a. A star matches nothing here, so columns that
                // come through * stay unknown.
                const bool named =
                    item.alias.present()
                        ? sameName(item.alias, c->column())
                        : item.expr->kind == ExprKind::Column &&
                              sameName(static_cast<const ColumnRef*>(item.expr)->column(), c->column());
                if (!named)
                    continue;
                // Looked at from the derived query's own tables; its depth bounds the recursion.
                const QVector<Scope> outer = std::exchange(scopes_, {});
                // Only the derived query's own scope is visible while its item is typed, so a
                // table of the same name in the outer query cannot answer for it. The outer scopes
                // are put back before returning.
                scopes_.push_back(selectScope(s));
                const Ty t = tyOf(item.expr);
                scopes_ = outer;
                return t;
            }
            return Ty::Unknown;
        }
        return Ty::Unknown;
    }

    // The static type, with columns read from the schema where it is known.
    Ty tyOf(const Expr* e) {
        switch (e->kind) {
        case ExprKind::Column: {
            // The schema is asked first; when it has no answer the column may come from a derived
            // table, whose select list then tells the type.
            const Ty t = tyOfClass(columnClass(static_cast<const ColumnRef*>(e)));
            return t != Ty::Unknown ? t : derivedColumnTy(static_cast<const ColumnRef*>(e));
        }
        // A scalar subquery has the type of its single item. Its scope is pushed on top of the
        // others and does not replace them, because a correlated item may name a column of the
        // query around.
        case ExprKind::Subquery: {
            const Query* q = static_cast<const SubqueryExpr*>(e)->query;
            while (q && q->kind == QueryKind::Compound)
                q = static_cast<const CompoundQuery*>(q)->members[0];
            auto* s = static_cast<const SelectQuery*>(q);
            if (!s || s->items.count != 1 || s->items[0].expr->kind == ExprKind::Star)
                return Ty::Unknown;
            ScopeGuard scope(*this, selectScope(s));
            return tyOf(s->items[0].expr);
        }
        case ExprKind::Binary: {
            auto* b = static_cast<const BinaryExpr*>(e);
            if (b->op != BinaryOp::Add && b->op != BinaryOp::Sub)
                return inferType(e).ty;
            const Ty l = tyOf(b->lhs);
            const Ty r = tyOf(b->rhs);
            // The rules of Oracle's date arithmetic: date + n and n + date are dates, date - date
            // is a number of days and date - n is a date again. printBinary() chooses its helpers
            // by the same rules, so the two must be changed together.
            if (b->op == BinaryOp::Add && (l == Ty::Date || r == Ty::Date))
                return Ty::Date;
            if (b->op == BinaryOp::Sub && l == Ty::Date)
                return r == Ty::Date ? Ty::Number : Ty::Date;
            // With one side unknown the result might still be a date, for instance when the
            // unknown side is a date column, so no number is claimed.
            if (l == Ty::Unknown || r == Ty::Unknown)
                return Ty::Unknown;
            return Ty::Number;
        }
        case ExprKind::Case: {
            auto* c = static_cast<const CaseExpr*>(e);
            // The first branch that is not NULL decides, even when its type is Unknown; later
            // branches are not asked. If every branch is NULL and there is no ELSE, the whole
            // expression is of type Null.
            for (const WhenClause& w : c->whens) {
                const Ty t = tyOf(w.result);
                if (t != Ty::Null)
                    return t;
            }
            return c->elseResult ? tyOf(c->elseResult) : Ty::Null;
        }
        case ExprKind::Function: {
            auto* f = static_cast<const FunctionCall*>(e);
            const FnInfo* info = lookupFunction(f->name);
            const Ty own = inferType(e).ty;
            // The general inference has the last word where it knows the result. Only functions
            // whose result follows their arguments need the schema-aware look below, and an
            // unknown function name has nothing to look at.
            if (!info || own != Ty::Unknown || f->args.empty())
                return own;
            switch (info->fn) {
            case Fn::Max:
            case Fn::Min:
            case Fn::Nvl:
            case Fn::Coalesce:
            case Fn::Nullif:
            case Fn::Greatest:
            case Fn::Least:
            case Fn::Round:
            case Fn::Trunc: {
                // The first argument of a known type gives the result type: in nvl(null, d) the
                // NULL is passed over and d decides.
                for (Expr* a : f->args) {
                    const Ty t = tyOf(a);
                    if (t != Ty::Null && t != Ty::Unknown)
                        return t;
                    // These three take the type of their first argument alone. The second one of
                    // round and trunc is a format or a number of places and says nothing about the
                    // result.
                    if (info->fn == Fn::Nullif || info->fn == Fn::Round || info->fn == Fn::Trunc)
                        break;
                }
                return Ty::Unknown;
            }
            case Fn::Nvl2:
                return f->args.count == 3 ? tyOf(f->args[1]) : Ty::Unknown;
            case Fn::Decode:
                // Results stand at the even positions 2, 4 and so on. In decode(x, 1, 'a', 'b')
                // there are four arguments, so position 2 is asked first and then, the count being
                // even, the default at position 3.
                for (std::uint32_t i = 2; i < f->args.count; i += 2) {
                    const Ty t = tyOf(f->args[i]);
                    if (t != Ty::Null)
                        return t;
                }
                return f->args.count % 2 == 0 ? tyOf(f->args[f->args.count - 1]) : Ty::Unknown;
            default:
                return own;
            }
        }
        default:
            return inferType(e).ty;
        }
    }

    static bool isStringLit(const Expr* e) { return e->kind == ExprKind::String; }

    // ----- expressions ------------------------------------------------------------------------

    int precedenceOf(const Expr* e) const {
        // The level follows the kind of the node and not the text it becomes: date + n prints as a
        // call of ora.add_days but still counts as a sum. That can only add a pair of parentheses,
        // never lose a needed one.
        switch (e->kind) {
        case ExprKind::Logical:
            return static_cast<const LogicalExpr*>(e)->isAnd ? PrecAnd : PrecOr;
        case ExprKind::Not:
            return PrecNot;
        case ExprKind::IsNull:
            return PrecIs;
        case ExprKind::Between:
        case ExprKind::InList:
        case ExprKind::InSubquery:
        case ExprKind::Like:
            return PrecLike;
        case ExprKind::Binary: {
            auto* b = static_cast<const BinaryExpr*>(e);
            switch (b->op) {
            case BinaryOp::Add:
            case BinaryOp::Sub:
                return PrecAdd;
            case BinaryOp::Mul:
            case BinaryOp::Div:
                return PrecMul;
            default:
                return PrecCompare;
            }
        }
        case ExprKind::Unary:
            return PrecUnary;
        // Literals, columns, CASE, concatenations and function calls are printed as one closed
        // unit, so they need no parentheses anywhere.
        default:
            return PrecAtom;
        }
    }

    // Puts parentheses round an expression that binds looser than its place allows. The size check
    // is made here because every nested expression passes through: decode, CASE and BETWEEN repeat
    // their operand, and nesting them multiplies the text with each level, so a short input could
    // otherwise grow without a useful bound.
    void printExpr(const Expr* e, int minPrec = 0, Want want = Want::Text) {
        if (out_.size() > maxOutput_)
            fail(e->begin, QStringLiteral("the statement is too complex to translate"));
        const bool wrap = precedenceOf(e) < minPrec;
        if (wrap)
            put(u'(');
        printBare(e, want);
        if (wrap)
            put(u')');
    }

    // A value where a number is wanted: text is converted as Oracle converts it.
    void printNumber(const Expr* e, int minPrec = PrecAtom) {
        // minPrec plays no part in the first three forms, as each is a call or a single typed
        // value. It matters only for an expression that is printed as it stands.
        if (isStringLit(e)) {
            putString(static_cast<const StringLit*>(e), Want::Number);
            return;
        }
        // Two untyped NULLs around an operator leave PostgreSQL unable to choose which operator is
        // meant; the cast settles it.
        if (e->kind == ExprKind::Null) {
            put("NULL::numeric");
            return;
        }
        if (tyOf(e) == Ty::Text) {
            put("ora.to_number(");
            printExpr(e);
            put(u')');
            return;
        }
        // An expression of unknown type is left as it is. Wrapping it in ora.to_number would be
        // wrong for a column that is in truth a number or a date.
        printExpr(e, minPrec, Want::Number);
    }

    // A value where text is wanted: numbers and dates are written as Oracle writes them.
    void printText(const Expr* e) {
        // The type is named so that a helper taking text can be found for the argument.
        if (e->kind == ExprKind::Null) {
            put("NULL::text");
            return;
        }
        const Ty t = tyOf(e);
        if (t == Ty::Number) {
            put("ora.num_text(");
            printExpr(e, 0, Want::Number);
            put(u')');
            return;
        }
        if (t == Ty::Date) {
            put("ora.to_char(");
            printExpr(e);
            put(u')');
            return;
        }
        // The printer cannot tell which conversion applies, so the choice is left to the server,
        // where the type of the value is known. A text literal needs no such call: it is printed
        // with its ::text cast below.
        if (t == Ty::Unknown && e->kind != ExprKind::String) {
            put("ora.text_of(");
            printExpr(e);
            put(u')');
            return;
        }
        printExpr(e, PrecAtom, Want::Text);
    }

    void printDate(const Expr* e) {
        // A text literal standing for a date is read by ora.to_date without a format. The printer
        // does not look into the text, so one that holds no date shows only when the statement
        // runs.
        if (isStringLit(e)) {
            putString(static_cast<const StringLit*>(e), Want::Date);
            return;
        }
        if (e->kind == ExprKind::Null) {
            put("NULL::timestamp(0)");
            return;
        }
        if (tyOf(e) == Ty::Text) {
            put("ora.to_date(");
            printExpr(e);
            put(u')');
            return;
        }
        printExpr(e, PrecAtom);
    }

    // A value as the given type wants it.
    void printAs(const Expr* e, Ty t, int minPrec = 0) {
        // minPrec is passed on only where an operator may come out bare. Types without a
        // conversion, Unknown and Null among them, are printed with Want::Any, which leaves an
        // untyped literal to take its type from the context.
        if (t == Ty::Number)
            printNumber(e, minPrec);
        else if (t == Ty::Text)
            printText(e);
        else if (t == Ty::Date)
            printDate(e);
        else
            printExpr(e, minPrec, Want::Any);
    }

    // Prints without outer parentheses, which are printExpr()'s business. want reaches only a text
    // literal; the other kinds settle their types by themselves.
    void printBare(const Expr* e, Want want) {
        switch (e->kind) {
        case ExprKind::String:
            putString(static_cast<const StringLit*>(e), want);
            return;
        case ExprKind::Number:
            putNumber(static_cast<const NumberLit*>(e));
            return;
        case ExprKind::Null:
            put("NULL");
            return;
        case ExprKind::DateLiteral:
            // The format is spelled out because an Oracle DATE literal has one fixed form,
            // whatever date format is set for the session.
            put("ora.to_date(");
            putString(static_cast<const DateLit*>(e)->value, Want::Text);
            put(", 'YYYY-MM-DD')");
            return;
        case ExprKind::Column:
            printColumn(static_cast<const ColumnRef*>(e));
            return;
        case ExprKind::Star:
            // The select list and count(*) print their star themselves and do not come through
            // here, so a star that arrives stands in a wrong place.
            fail(e->begin, QStringLiteral("'*' is only allowed in the select list and in count(*)"));
        case ExprKind::Sequence:
            printSequence(static_cast<const SequenceRef*>(e));
            return;
        // Conditions of the form ROWNUM <= n do not reach this point: planSelect() takes them out
        // of the WHERE clause and hands them back as a limit. What is left is ROWNUM as a value,
        // numbered by a window function, which PostgreSQL does not allow in WHERE.
        case ExprKind::Rownum:
            if (!rownumAllowed_)
                fail(e->begin, QStringLiteral("ROWNUM is only supported in the select list and in conditions "
                                              "ROWNUM <= n of a query's WHERE clause"));
            put("(ROW_NUMBER() OVER ())::numeric");
            return;
        case ExprKind::Sysdate:
            // The time the statement started, local: one time within a statement, as in Oracle,
            // but not the transaction's start.
            put("statement_timestamp()::timestamp(0)");
            return;
        case ExprKind::Unary: {
            auto* u = static_cast<const UnaryExpr*>(e);
            put(u->op == UnaryOp::Minus ? u'-' : u'+');
            // Asking for PrecAtom wraps a nested sign: - -5 becomes -(-5::numeric). Without the
            // parentheses the two minus signs would touch and start an SQL comment.
            printNumber(u->operand, PrecAtom);
            return;
        }
        case ExprKind::Binary:
            printBinary(static_cast<const BinaryExpr*>(e));
            return;
        case ExprKind::Concat: {
            const auto* c = static_cast<const ConcatExpr*>(e);
            printConcat(c->parts.items, c->parts.count);
            return;
        }
        case ExprKind::Logical: {
            auto* l = static_cast<const LogicalExpr*>(e);
            // Terms under AND are wrapped when they are an OR or another AND, terms under OR only
            // when they are an OR. So (a OR b) AND c keeps its parentheses, while a AND b OR c
            // needs none.
            const int childPrec = l->isAnd ? PrecNot : PrecAnd;
            bool first = true;
            for (Expr* t : l->terms) {
                if (!first)
                    put(l->isAnd ? " AND " : " OR ");
                first = false;
                printExpr(t, childPrec);
            }
            return;
        }
        case ExprKind::Not:
            put("NOT ");
            // NOT binds looser than comparisons and IS NULL in PostgreSQL, so NOT a = 1 already
            // means NOT (a = 1). Only AND, OR and a second NOT fall below this level and are
            // wrapped.
            printExpr(static_cast<const NotExpr*>(e)->operand, PrecIs);
            return;
        case ExprKind::IsNull: {
            auto* n = static_cast<const IsNullExpr*>(e);
            printExpr(n->operand, PrecAbove, Want::Text);
            put(n->negated ? " IS NOT NULL" : " IS NULL");
            return;
        }
        case ExprKind::Like: {
            // Both sides are printed as text, so a number column can be matched with a pattern as
            // in Oracle. The ESCAPE clause is always written: PostgreSQL takes the backslash as
            // escape character by default, and an empty one turns that off.
            auto* l = static_cast<const LikeExpr*>(e);
            printText(l->operand);
            put(l->negated ? " NOT LIKE " : " LIKE ");
            printText(l->pattern);
            // Oracle has no escape character unless one is named.
            put(" ESCAPE ");
            if (l->escape)
                printText(l->escape);
            else
                put("''");
            return;
        }
        case ExprKind::Between:
            printBetween(static_cast<const BetweenExpr*>(e));
            return;
        case ExprKind::InList:
            printInList(static_cast<const InListExpr*>(e));
            return;
        case ExprKind::InSubquery: {
            auto* in = static_cast<const InSubqueryExpr*>(e);
            printInSubquery(in);
            return;
        }
        case ExprKind::Exists:
            put("EXISTS (");
            printSubquery(static_cast<const ExistsExpr*>(e)->query);
            put(u')');
            return;
        case ExprKind::Subquery:
            put(u'(');
            printSubquery(static_cast<const SubqueryExpr*>(e)->query);
            put(u')');
            return;
        case ExprKind::Case:
            printCase(static_cast<const CaseExpr*>(e));
            return;
        case ExprKind::Function:
            printFunction(static_cast<const FunctionCall*>(e));
            return;
        // The parts are left untyped, since a tuple is compared part by part with something that
        // is not known here; the server fits literals to the other side.
        case ExprKind::Tuple: {
            put(u'(');
            bool first = true;
            for (Expr* p : static_cast<const TupleExpr*>(e)->items) {
                if (!first)
                    put(", ");
                first = false;
                printExpr(p, 0, Want::Any);
            }
            put(u')');
            return;
        }
        }
    }

    // || ignores NULL, and a result of nothing is NULL.
    void printConcat(Expr* const* parts, std::uint32_t count) {
        // concat() skips NULL arguments, so 'a' || NULL gives 'a'. When every part is NULL it
        // gives an empty text, which NULLIF turns into the NULL that Oracle has. Each part goes
        // through printText(), so numbers and dates join in Oracle's spelling and not in the
        // server's.
        put("NULLIF(concat(");
        for (std::uint32_t i = 0; i < count; ++i) {
            if (i > 0)
                put(", ");
            printText(parts[i]);
        }
        put("), '')");
    }

    void printColumn(const ColumnRef* c) {
        // The mark is only checked here and is not printed. Its meaning has gone into the LEFT
        // JOIN that printFromAndWhere() writes around the condition.
        if (c->outerJoin && !outerMarksAllowed_)
            fail(c->begin,
                 QStringLiteral("the outer-join mark (+) is only allowed in the WHERE conditions of a "
                                "query that joins tables listed in its FROM clause"));
        if (c->count == 3) {
            putSchema(schemaOf(c->parts[0]));
            putIdent(c->parts[1]);
            put(u'.');
        } else if (c->count == 2) {
            putIdent(c->parts[0]);
            // Only the bare word is refused: a quoted "ROWID" is an ordinary column name.
            put(u'.');
        } else if (!c->parts[0].quoted && c->parts[0].text.compare(u"ROWID", Qt::CaseInsensitive) == 0) {
            fail(c->begin, QStringLiteral("ROWID is not supported"));
        }
        putIdent(c->column());
    }

    // Only NEXTVAL changes the sequence, so CURRVAL alone leaves a SELECT a reading statement.
    // Both results are cast to numeric, because the server returns bigint and Oracle a NUMBER.
    void printSequence(const SequenceRef* s) {
        const SchemaId schema = schemaOf(s->schema);
        if (schema == SchemaId::His)
            fail(s->begin, QStringLiteral("schema his has no sequences"));
        if (s->next)
            result_.writes = true;
        put(s->next ? "nextval(" : "currval(");
        QString name = historyIsMain_ ? QStringLiteral("his.") : QStringLiteral("plrm.");
        const QString n = normalName(s->name);
        // nextval() reads its argument as a name and folds it again, so the quoting must stand
        // inside the text: EMP_SEQ gives 'plrm.emp_seq', while a sequence created as "EmpSeq"
        // gives 'plrm."EmpSeq"'.
        name += n == n.toUpper() ? n.toLower() : u'"' + n + u'"';
        putStringLiteral(name);
        put(")::numeric");
    }

    static const char* comparisonText(BinaryOp op) {
        switch (op) {
        case BinaryOp::Eq:
            return " = ";
        case BinaryOp::NotEq:
            return " <> ";
        case BinaryOp::Less:
            return " < ";
        case BinaryOp::LessEq:
            return " <= ";
        case BinaryOp::Greater:
            return " > ";
        case BinaryOp::GreaterEq:
            return " >= ";
        default:
            return " ? ";
        }
    }

    // The type both sides of a comparison are compared as: Oracle converts text to the number or
    // date it is compared with. Unknown: each side as it stands (PostgreSQL types a literal from
    // the other side).
    Ty compareType(const Expr* lhs, const Expr* rhs) {
        const Ty l = tyOf(lhs);
        const Ty r = tyOf(rhs);
        // One side being a number is enough when the other is a number or text: for a text column
        // compared with 5 the column is converted, not the 5. An unknown other side does not
        // qualify, as it might be a date.
        if (l == Ty::Number || r == Ty::Number) {
            if ((l == Ty::Number || l == Ty::Text || isStringLit(lhs)) &&
                (r == Ty::Number || r == Ty::Text || isStringLit(rhs)))
                return Ty::Number;
        }
        if (l == Ty::Date || r == Ty::Date) {
            if ((l == Ty::Date || l == Ty::Text) && (r == Ty::Date || r == Ty::Text))
                return Ty::Date;
        }
        // Text is claimed only when both sides are known to be text. This answer leads to GBK
        // ordering, which would be wrong for a column that merely might be text.
        if (l == Ty::Text && r == Ty::Text)
            return Ty::Text;
        return Ty::Unknown;
    }

    void printSide(const Expr* e, Ty as, bool gbk) {
        // convert_to() gives the bytes of the text in the named encoding, and bytes compare one by
        // one, independent of the collation of the database. Both sides must be converted, or text
        // would meet bytes.
        if (gbk) {
            put("convert_to(");
            printText(e);
            put(kGbk);
            return;
        }
        if (as == Ty::Text) {
            // A known text, or one of unknown type, is printed bare and not through ora.text_of,
            // so a plain column stays a plain column and an ordinary index on it can be used.
            const Ty t = tyOf(e);
            if (t == Ty::Number || t == Ty::Date)
                printText(e);
            else
                printExpr(e, PrecAbove, Want::Text);
            return;
        }
        printAs(e, as, PrecAbove);
    }

    void printComparison(const Expr* lhs, BinaryOp op, const Expr* rhs) {
        // Tuples are compared part by part on the server. No common type is worked out for them,
        // and none of their parts is converted.
        if (lhs->kind == ExprKind::Tuple || rhs->kind == ExprKind::Tuple) {
            printExpr(lhs, PrecAbove, Want::Any);
            put(comparisonText(op));
            printExpr(rhs, PrecAbove, Want::Any);
            return;
        }
        // The common type is found before either side is printed, since each side's conversion
        // depends on the other. Equality of texts does not depend on their order, so only < <= >
        // >= pay for the bytes: name < 'x' becomes convert_to(name, 'GB18030') <
        // convert_to('x'::text, 'GB18030').
        const Ty as = compareType(lhs, rhs);
        // Text is ordered by its GBK codes.
        const bool gbk = as == Ty::Text && op != BinaryOp::Eq && op != BinaryOp::NotEq;
        printSide(lhs, as, gbk);
        put(comparisonText(op));
        printSide(rhs, as, gbk);
    }

    void printBinary(const BinaryExpr* b) {
        switch (b->op) {
        case BinaryOp::Add:
        case BinaryOp::Sub: {
            const Ty l = tyOf(b->lhs);
            const Ty r = tyOf(b->rhs);
            // Two dates subtracted give a number of days in Oracle but an interval in PostgreSQL,
            // hence the helper.
            if (b->op == BinaryOp::Sub && l == Ty::Date && r == Ty::Date) {
                put("ora.days_between(");
                printExpr(b->lhs);
                put(", ");
                printExpr(b->rhs);
                put(u')');
                return;
            }
            // Either side of a sum may be the date; the helper wants it first, so 1 + d is printed
            // as add_days(d, 1).
            if (l == Ty::Date || (b->op == BinaryOp::Add && r == Ty::Date)) {
                const bool dateLeft = l == Ty::Date;
                put("ora.add_days(");
                printExpr(dateLeft ? b->lhs : b->rhs);
                put(", ");
                if (b->op == BinaryOp::Sub)
                    put(u'-');
                // PrecAtom makes the minus sign before it cover the whole amount: d - (a + b)
                // becomes ora.add_days(d, -(a + b)), and without the parentheses only a would be
                // negated.
                printNumber(dateLeft ? b->rhs : b->lhs, PrecAtom);
                put(u')');
                return;
            }
            // The left side may be another sum, the right side may not: a - b - c stays as it is,
            // while a - (b - c) keeps its parentheses. The product below asks for one level more
            // on its right side for the same reason.
            printNumber(b->lhs, PrecAdd);
            put(b->op == BinaryOp::Add ? " + " : " - ");
            printNumber(b->rhs, PrecMul);
            return;
        }
        case BinaryOp::Mul:
            printNumber(b->lhs, PrecMul);
            put(" * ");
            printNumber(b->rhs, PrecUnary);
            return;
        case BinaryOp::Div:
            // Division goes through a helper, which takes care of Oracle's rules for it. As
            // arguments between commas the two sides need no parentheses, hence the minimum of 0.
            put("ora.div(");
            printNumber(b->lhs, 0);
            put(", ");
            printNumber(b->rhs, 0);
            put(u')');
            return;
        default:
            printComparison(b->lhs, b->op, b->rhs);
            return;
        }
    }

    void printBetween(const BetweenExpr* b) {
        // BETWEEN is written as two comparisons, because each bound may need its own conversion
        // and text has to be compared by its GBK codes. The parentheses are part of the form, so a
        // neighbouring AND cannot split it, and NOT covers both halves.
        put(b->negated ? "NOT (" : "(");
        printComparison(b->operand, BinaryOp::GreaterEq, b->low);
        put(" AND ");
        printComparison(b->operand, BinaryOp::LessEq, b->high);
        put(u')');
    }

    void printInList(const InListExpr* in) {
        if (in->operand->kind == ExprKind::Tuple) {
            printExpr(in->operand, PrecAbove, Want::Any);
            put(in->negated ? " NOT IN (" : " IN (");
            bool first = true;
            for (Expr* item : in->items) {
                if (!first)
                    put(", ");
                first = false;
                printExpr(item, 0, Want::Any);
            }
            put(u')');
            return;
        }
        // One type for the whole list: the operand's, or a number if any item is one.
        Ty as = tyOf(in->operand);
        // The list needs one type, as all items meet the same operand. With a text column code,
        // code IN (1, '2') finds the number 1, so the list is compared as numbers:
        // ora.to_number(code) IN (1::numeric, ora.to_number('2'::text)).
        if (as == Ty::Unknown || as == Ty::Text || as == Ty::Null) {
            for (Expr* item : in->items) {
                const Ty t = compareType(in->operand, item);
                if (t == Ty::Number || t == Ty::Date) {
                    as = t;
                    break;
                }
            }
        }
        // A NULL operand names no type to convert the items to; they are printed untyped, as with
        // an unknown operand.
        if (as == Ty::Null)
            as = Ty::Unknown;
        // IN only asks for equality, so texts need no GBK bytes here.
        printSide(in->operand, as, false);
        put(in->negated ? " NOT IN (" : " IN (");
        bool first = true;
        for (Expr* item : in->items) {
            if (!first)
                put(", ");
            first = false;
            if (as == Ty::Unknown)
                printExpr(item, 0, Want::Any);
            else
                printAs(item, as);
        }
        put(u')');
    }

    void printInSubquery(const InSubqueryExpr* in) {
        Ty as = Ty::Unknown;
        const Query* q = in->query;
        // A compound is typed by its first member, like a derived table.
        while (q && q->kind == QueryKind::Compound)
            q = static_cast<const CompoundQuery*>(q)->members[0];
        auto* s = static_cast<const SelectQuery*>(q);
        // Conversion needs one value on the left and one typed column on the right. For tuples,
        // stars and several items everything is printed as it stands.
        if (in->operand->kind != ExprKind::Tuple && s && s->items.count == 1 &&
            s->items[0].expr->kind != ExprKind::Star) {
            const Ty l = tyOf(in->operand);
            Ty r;
            {
                // The item is typed from inside its own query. The block ends the scope before the
                // operand is printed, as the operand belongs to the query around.
                ScopeGuard scope(*this, selectScope(s));
                r = tyOf(s->items[0].expr);
            }
            if (l == Ty::Text && r == Ty::Number) {
                put("ora.to_number(");
                printExpr(in->operand);
                put(u')');
                as = Ty::Number;
            } else if (l == Ty::Number && r == Ty::Text) {
                // The column to be converted lies inside the subquery, which may be a compound
                // with several select lists. Instead of changing each of them, the whole query
                // becomes a derived table named ora_in with the column v, and v is converted.
                printExpr(in->operand, PrecAbove);
                put(in->negated ? " NOT IN (SELECT ora.to_number(ora_in.v) FROM ("
                                : " IN (SELECT "
                                  "ora.to_number(ora_in.v) "
                                  "FROM (");
                printSubquery(in->query);
                put(") AS ora_in(v))");
                return;
            }
        }
        // as is set to Number only where the operand has been printed already with its conversion;
        // in every other case it is printed here.
        if (as == Ty::Unknown)
            printExpr(in->operand, PrecAbove, Want::Any);
        put(in->negated ? " NOT IN (" : " IN (");
        printSubquery(in->query);
        put(u')');
    }

    void printCase(const CaseExpr* c) {
        const Ty result = tyOf(c);
        put("CASE");
        for (const WhenClause& w : c->whens) {
            put(" WHEN ");
            // The short form CASE x WHEN 1 becomes CASE WHEN x = 1, so that each comparison can
            // convert its sides as Oracle does. The operand is repeated for every WHEN. A NULL
            // operand matches no branch in either form.
            if (c->operand)
                printComparison(c->operand, BinaryOp::Eq, w.condition);
            else
                printExpr(w.condition);
            put(" THEN ");
            printResult(w.result, result);
        }
        if (c->elseResult) {
            put(" ELSE ");
            printResult(c->elseResult, result);
        }
        put(" END");
    }

    // A branch of CASE or decode: every branch takes the type of the first, as in Oracle.
    void printResult(const Expr* e, Ty t) {
        // A bare NULL takes the type of the other branches, so it fits whatever they turn out to
        // be.
        if (e->kind == ExprKind::Null) {
            put("NULL");
            return;
        }
        if (t == Ty::Unknown || t == Ty::Null)
            printExpr(e, 0, Want::Any);
        else
            printAs(e, t);
    }

    void printArgs(const FunctionCall* f, const char* name, std::initializer_list<Ty> types = {}) {
        put(name);
        put(u'(');
        std::uint32_t i = 0;
        for (Expr* a : f->args) {
            if (i > 0)
                put(", ");
            // Types are matched by position. An argument beyond the list, or one marked Unknown,
            // goes out untyped, and types without an argument are passed over: instr with two
            // arguments uses only the first two of its four entries.
            const Ty t = i < types.size() ? types.begin()[i] : Ty::Unknown;
            if (t == Ty::Unknown)
                printExpr(a, 0, Want::Any);
            else
                printAs(a, t);
            ++i;
        }
        put(u')');
    }

    // decode(expr, search1, result1, ..., default): NULL matches NULL, and expr and every search
    // are compared as the type of the first search.
    void printDecode(const FunctionCall* f) {
        const Expr* subject = f->args[0];
        Ty as = tyOf(f->args[1]);
        const Ty subjectType = tyOf(subject);
        // A first search value of NULL says nothing about the type to compare as, so the subject
        // decides instead.
        if (as == Ty::Null || as == Ty::Unknown)
            as = subjectType == Ty::Null ? Ty::Unknown : subjectType;
        // A text literal against a subject of unknown type is left untyped: the server fits it to
        // the subject, whereas a ::text cast would fail against a number or date column.
        if (as == Ty::Text && subjectType == Ty::Unknown)
            as = Ty::Unknown;
        const Ty result = tyOf(f);
        put("CASE");
        const std::uint32_t n = f->args.count;
        // Search and result come in pairs from position 1. In decode(x, 1, 'a', 'b') the loop
        // takes 1 and 2 and stops at 3, where the default is left over. With three arguments
        // nothing is left, no ELSE is printed, and CASE gives NULL as decode does.
        std::uint32_t i = 1;
        for (; i + 1 < n; i += 2) {
            put(" WHEN ");
            const Expr* search = f->args[i];
            // A search that is NULL or '' is asked for with IS NULL, which needs no common type
            // for the two sides. The other searches use IS NOT DISTINCT FROM, which holds for two
            // NULLs where = would not.
            if (search->kind == ExprKind::Null ||
                (isStringLit(search) && static_cast<const StringLit*>(search)->empty)) {
                printExpr(subject, PrecAbove, Want::Any);
                put(" IS NULL");
            } else {
                printSide(subject, as, false);
                put(" IS NOT DISTINCT FROM ");
                printSide(search, as, false);
            }
            put(" THEN ");
            printResult(f->args[i + 1], result);
        }
        if (i < n) {
            put(" ELSE ");
            printResult(f->args[i], result);
        }
        put(" END");
    }

    void printGetPageRowIds(const FunctionCall* f) {
        // The first argument is a query inside a text literal. It is translated when the statement
        // is and not when it runs, so it has to be a literal: a column or an expression has no
        // text to translate yet.
        const Expr* q = f->args[0];
        if (!isStringLit(q) || static_cast<const StringLit*>(q)->empty)
            fail(q->begin, QStringLiteral("the query of GETPAGEROWIDS must be a quoted text"));
        auto* lit = static_cast<const StringLit*>(q);
        // The translated query stands in the output, so the output depends on this literal's value
        // and cannot take it as a parameter.
        noteInlined(lit->literal);
        const QString inner = stringValue(text_, tokens_[lit->token]);
        // Parameters stay off for the inner query: its text is handed to the server function as
        // one literal, and a $1 in it would have no value there.
        PostgresOptions options;
        options.types = types_;
        options.historyIsMain = historyIsMain_;
        const Translation t = translateToPostgres(inner, options);
        if (!t.ok)
            fail(q->begin, QStringLiteral("the query of GETPAGEROWIDS: %1").arg(t.error));
        if (t.kind != StatementKind::Select || t.statements.size() != 1)
            fail(q->begin, QStringLiteral("the query of GETPAGEROWIDS must be a select"));
        // The inner translation may have looked at column types, and its result does not say so.
        // With types at hand it is counted as having done so.
        if (types_)
            result_.readSchema = true;
        // The function lives in plrm, also when names otherwise go to his. Page size and page
        // number are printed as numbers, the id column as text.
        put("plrm.getpagerowids(");
        putStringLiteral(t.statements.first());
        for (std::uint32_t i = 1; i < 4; ++i) {
            put(", ");
            if (i == 3)
                printText(f->args[i]);
            else
                printNumber(f->args[i], 0);
        }
        put(u')');
    }

    // Oracle gives the arguments of greatest and least the type of the first one.
    void printGreatest(const FunctionCall* f, bool greatest) {
        Ty t = Ty::Unknown;
        // The first argument whose type is known decides, passing over NULLs and unknown ones.
        // Text gets helpers of its own that compare by GBK codes, since the server would use its
        // own order.
        for (Expr* a : f->args) {
            t = tyOf(a);
            if (t != Ty::Null && t != Ty::Unknown)
                break;
        }
        const bool gbk = t == Ty::Text;
        put(gbk        ? (greatest ? "ora.gbk_greatest(" : "ora.gbk_least(")
            : greatest ? "ora.greatest("
                       : "ora.least(");
        bool first = true;
        for (Expr* a : f->args) {
            if (!first)
                put(", ");
            first = false;
            if (gbk)
                printText(a);
            else if (t == Ty::Unknown)
                printExpr(a, 0, Want::Any);
            else
                printAs(a, t);
        }
        put(u')');
    }

    void printFunction(const FunctionCall* f) {
        // Most cases below index f->args without checking the count, so they rely on this call for
        // the right number of arguments. Only optional arguments are tested on the spot.
        const FnInfo* info = &checkedFunction(text_, f);
        const Ty N = Ty::Number;
        const Ty T = Ty::Text;
        const Ty D = Ty::Date;
        switch (info->fn) {
        case Fn::Count:
            put("count(");
            // The server counts in bigint; the cast makes the count a number like any other, so
            // that arithmetic on it does not follow integer rules.
            if (f->star) {
                put(u'*');
            } else {
                if (f->distinct)
                    put("DISTINCT ");
                printExpr(f->args[0], 0, Want::Text);
            }
            put(")::numeric");
            return;
        case Fn::Sum:
        case Fn::Avg:
            put(info->fn == Fn::Sum ? "sum(" : "avg(");
            if (f->distinct)
                put("DISTINCT ");
            printNumber(f->args[0], 0);
            put(u')');
            return;
        case Fn::Max:
        case Fn::Min:
            // DISTINCT is dropped for text, as it cannot change which value is the largest or
            // smallest.
            if (tyOf(f->args[0]) == Ty::Text) {
                // The largest by GBK codes.
                put(info->fn == Fn::Max ? "ora.gbk_max(" : "ora.gbk_min(");
                printText(f->args[0]);
                put(u')');
                return;
            }
            put(info->fn == Fn::Max ? "max(" : "min(");
            if (f->distinct)
                put("DISTINCT ");
            printExpr(f->args[0], 0, Want::Text);
            put(u')');
            return;
        case Fn::Nvl:
        case Fn::Coalesce: {
            // All arguments are brought to one type, the first known one, because COALESCE refuses
            // to mix types: nvl(name, 0) with a text column prints the 0 through ora.num_text.
            Ty t = Ty::Unknown;
            for (Expr* a : f->args) {
                t = tyOf(a);
                if (t != Ty::Null && t != Ty::Unknown)
                    break;
            }
            put("COALESCE(");
            bool first = true;
            for (Expr* a : f->args) {
                if (!first)
                    put(", ");
                first = false;
                printResult(a, t);
            }
            put(u')');
            return;
        }
        case Fn::Nullif: {
            // The first argument's type holds for both sides, so the second one is converted and
            // not the value that is returned.
            const Ty t = tyOf(f->args[0]);
            put("NULLIF(");
            printResult(f->args[0], t);
            put(", ");
            printResult(f->args[1], t);
            put(u')');
            return;
        }
        case Fn::Nvl2: {
            // Only the two results share a type. The tested value may have another one, as it is
            // merely asked whether it is NULL.
            const Ty t = tyOf(f);
            put("CASE WHEN ");
            printExpr(f->args[0], PrecAbove, Want::Text);
            put(" IS NOT NULL THEN ");
            printResult(f->args[1], t);
            put(" ELSE ");
            printResult(f->args[2], t);
            put(" END");
            return;
        }
        case Fn::Decode:
            printDecode(f);
            return;
        case Fn::ToChar: {
            // Each known type gets its own form of the argument, so the helper receives a date, a
            // number or a text. For a NULL or an unknown expression the argument goes out as it
            // is.
            const Ty t = tyOf(f->args[0]);
            put("ora.to_char(");
            printAs(f->args[0], t == Ty::Date ? D : t == Ty::Number ? N : t == Ty::Text ? T : Ty::Unknown);
            // A literal printed for an unknown type has no cast of its own. The one added here
            // gives the server a type to find the helper by.
            if (t == Ty::Unknown && isStringLit(f->args[0]))
                put("::text");
            if (f->args.count == 2) {
                put(", ");
                printText(f->args[1]);
            }
            put(u')');
            return;
        }
        case Fn::ToDate:
            // Naming the types converts arguments Oracle would convert silently: to_date(20240102,
            // 'YYYYMMDD') becomes ora.to_date(ora.num_text(20240102::numeric), 'YYYYMMDD'::text).
            printArgs(f, "ora.to_date", {T, T});
            return;
        case Fn::ToNumber:
            printArgs(f, "ora.to_number", {T, T});
            return;
        case Fn::Substr:
            printArgs(f, "ora.substr", {T, N, N});
            return;
        case Fn::Instr:
            printArgs(f, "ora.instr", {T, T, N, N});
            return;
        case Fn::Length:
            printArgs(f, "ora.length", {T});
            return;
        case Fn::Trim:
            // TRIM with LEADING or TRAILING works on one end only and so maps to the helpers of
            // ltrim and rtrim.
            put(f->trimMode == TrimMode::Leading    ? "ora.ltrim("
                : f->trimMode == TrimMode::Trailing ? "ora.rtrim("
                                                    : "ora.trim(");
            printText(f->args[0]);
            if (f->args.count == 2) {
                put(", ");
                printText(f->args[1]);
            }
            put(u')');
            return;
        case Fn::Ltrim:
            printArgs(f, "ora.ltrim", {T, T});
            return;
        case Fn::Rtrim:
            printArgs(f, "ora.rtrim", {T, T});
            return;
        case Fn::Upper:
            printArgs(f, "upper", {T});
            return;
        case Fn::Lower:
            printArgs(f, "lower", {T});
            return;
        case Fn::Replace:
            printArgs(f, "ora.replace", {T, T, T});
            return;
        case Fn::Lpad:
            printArgs(f, "ora.lpad", {T, N, T});
            return;
        case Fn::Rpad:
            printArgs(f, "ora.rpad", {T, N, T});
            return;
        case Fn::Round:
        case Fn::Trunc: {
            const Ty t = tyOf(f->args[0]);
            // The same name serves dates and numbers. A text as second argument, as in trunc(x,
            // 'MM'), is a date format, so x is taken as a date even when its type is unknown.
            // Without that hint an unknown x is passed as it is, and the server chooses by its
            // real type.
            const bool date = t == Ty::Date || (f->args.count == 2 && tyOf(f->args[1]) == Ty::Text);
            printArgs(f, info->fn == Fn::Round ? "ora.round" : "ora.trunc",
                      {date               ? D
                       : t == Ty::Unknown ? Ty::Unknown
                                          : N,
                       date ? T : N});
            return;
        }
        case Fn::Floor:
            printArgs(f, "floor", {N});
            return;
        case Fn::Ceil:
            printArgs(f, "ceil", {N});
            return;
        case Fn::Abs:
            printArgs(f, "abs", {N});
            return;
        case Fn::Sign:
            printArgs(f, "ora.sign", {N});
            return;
        case Fn::Mod:
            printArgs(f, "ora.mod", {N, N});
            return;
        case Fn::AddMonths:
            printArgs(f, "ora.add_months", {D, N});
            return;
        case Fn::LastDay:
            printArgs(f, "ora.last_day", {D});
            return;
        case Fn::MonthsBetween:
            printArgs(f, "ora.months_between", {D, D});
            return;
        case Fn::Greatest:
        case Fn::Least:
            printGreatest(f, info->fn == Fn::Greatest);
            return;
        case Fn::Concat:
            // The function concat(a, b) follows the same rules for NULL as the operator ||, so
            // both share one printer.
            printConcat(f->args.items, f->args.count);
            return;
        case Fn::Getpagerowids:
            printGetPageRowIds(f);
            return;
        }
    }

    // ----- queries ----------------------------------------------------------------------------

    SelectPlan planSelect(const SelectQuery* s) {
        // The shared planner gets the list of inlined literals because it uses up literals itself:
        // the n of ROWNUM <= n is printed as a plain LIMIT and does not become a parameter.
        return oraql::planSelect(text_, s, parameterise_ ? &result_.inlinedLiterals : nullptr);
    }

    bool isDual(const TableRef* t) const { return oraql::isDual(text_, t); }

    void printTableRef(const TableRef* t, bool nested = false) {
        switch (t->kind) {
        case TableRefKind::Named: {
            auto* n = static_cast<const NamedTable*>(t);
            if (isDual(t)) {
                // PostgreSQL has no dual, so a subquery with its one row and its column dummy
                // takes its place. It keeps the alias or the written name, so that references to
                // it still resolve.
                put("(SELECT 'X'::text AS dummy) AS ");
                putIdent(n->alias.present() ? n->alias : n->name.name);
                return;
            }
            putObject(n->name);
            if (n->alias.present()) {
                put(" AS ");
                putIdent(n->alias);
            }
            return;
        }
        case TableRefKind::Derived: {
            auto* d = static_cast<const DerivedTable*>(t);
            put(u'(');
            printSubquery(d->query);
            put(u')');
            put(" AS ");
            // PostgreSQL 15 refuses a derived table without an alias, Oracle does not ask for one.
            // The counter keeps the made-up names apart.
            if (d->alias.present())
                putIdent(d->alias);
            else
                put("ora_derived" + QString::number(++derivedCount_));
            return;
        }
        case TableRefKind::Join: {
            auto* j = static_cast<const JoinRef*>(t);
            // A join on the right side of another join needs parentheses, as in a JOIN (b JOIN c
            // ON ...) ON .... On the left side none are needed, since joins group from the left.
            if (nested)
                put(u'(');
            printTableRef(j->left, false);
            switch (j->type) {
            case JoinType::Inner:
                put(" JOIN ");
                break;
            case JoinType::Left:
                put(" LEFT JOIN ");
                break;
            case JoinType::Right:
                put(" RIGHT JOIN ");
                break;
            case JoinType::Full:
                put(" FULL JOIN ");
                break;
            case JoinType::Cross:
                put(" CROSS JOIN ");
                break;
            case JoinType::Natural:
                put(" NATURAL JOIN ");
                break;
            }
            printTableRef(j->right, true);
            // A join has ON, USING or neither; CROSS and NATURAL joins come out with nothing after
            // the right table.
            if (j->on) {
                put(" ON ");
                printExpr(j->on);
            } else if (!j->usingColumns.empty()) {
                put(" USING (");
                bool first = true;
                for (const Ident& c : j->usingColumns) {
                    if (!first)
                        put(", ");
                    first = false;
                    putIdent(c);
                }
                put(u')');
            }
            if (nested)
                put(u')');
            return;
        }
        }
    }

    void printFromAndWhere(const SelectQuery* s, const SelectPlan& plan) {
        const OuterJoinPlan joins = planOuterJoins(text_, s, plan);
        // Without items no FROM is printed: PostgreSQL allows that and yields one row, which is
        // what a select from dual means.
        if (!joins.items.isEmpty()) {
            put(" FROM ");
            bool first = true;
            // With LEFT JOINs after them, the tables are one chain: a join condition may name any
            // table before it.
            for (int i : joins.plain) {
                // A comma binds looser than JOIN, so after "a, b LEFT JOIN c ON" the condition
                // could name b but not a. For FROM a, b, c WHERE a.x = c.x(+) the text is
                // therefore a CROSS JOIN b LEFT JOIN c ON a.x = c.x.
                if (!first)
                    put(joins.joins.isEmpty() ? ", " : " CROSS JOIN ");
                first = false;
                printTableRef(joins.items[i]);
            }
            // The joins are printed in the planned order, which matters: a condition can name only
            // tables that stand before it or the one being joined.
            for (const OuterJoinPlan::Join& join : joins.joins) {
                put(" LEFT JOIN ");
                printTableRef(joins.items[join.item]);
                put(" ON ");
                // Marked columns are legal only while these conditions are printed. The same
                // column in a WHERE filter or in the select list still raises the error in
                // printColumn().
                ++outerMarksAllowed_;
                bool firstCondition = true;
                for (const Expr* c : join.conditions) {
                    if (!firstCondition)
                        put(" AND ");
                    firstCondition = false;
                    printExpr(c, PrecNot);
                }
                --outerMarksAllowed_;
            }
        }
        // What belongs to an outer join stands in its ON clause; these are the remaining
        // conditions. Moving one from ON to WHERE would drop the rows that the outer join adds.
        printFilters(joins.filters);
    }

    void printFilters(const QVarLengthArray<const Expr*, 16>& filters) {
        // The filters are the terms of one AND. A single one has no neighbour and needs no
        // parentheses, while with two or more an OR among them must be wrapped.
        if (filters.isEmpty())
            return;
        put(" WHERE ");
        bool first = true;
        for (const Expr* c : filters) {
            if (!first)
                put(" AND ");
            first = false;
            printExpr(c, filters.size() > 1 ? PrecNot : 0);
        }
    }

    struct ItemInfo {
        // What is known of one item of the select list, kept for the date information of the
        // result. A star stands for an unknown number of columns, so it has neither a name nor a
        // date flag.
        bool star = false;
        bool date = false;
        QString name;
    };

    // The name a result column gets. At the top of a SELECT statement the headings are the ones
    // the SQLite printer gives (aliases as written, column names and expression texts upper
    // case); inside a statement (subqueries, views) names are folded as PostgreSQL folds them,
    // so that the query around can name them.
    void putItemName(const SelectItem& item, bool top) {
        if (item.alias.present()) {
            if (top)
                putQuotedName(item.alias.text);
            else
                putIdent(item.alias);
            return;
        }
        if (item.expr->kind == ExprKind::Column) {
            if (top)
                putQuotedName(normalName(static_cast<const ColumnRef*>(item.expr)->column()));
            else
                putIdent(static_cast<const ColumnRef*>(item.expr)->column());
            return;
        }
        // The heading is the expression's own text and may hold brackets, blanks and operators, so
        // it is quoted in every case.
        putQuotedName(headingOf(text_, item.expr));
    }

    void printSelectList(const SelectQuery* s, QVector<ItemInfo>* info, bool top) {
        bool first = true;
        ++rownumAllowed_;
        int itemIndex = 0;
        // Taken here: the subqueries of the items fill no columns.
        const QVector<Ty>* const itemTypes = std::exchange(itemTypes_, nullptr);
        for (const SelectItem& item : s->items) {
            if (!first)
                put(", ");
            first = false;
            ItemInfo ii;
            if (item.expr->kind == ExprKind::Star) {
                auto* star = static_cast<const StarRef*>(item.expr);
                if (star->count > 0) {
                    // Only the last part is printed, for within the query a table is known by its
                    // name or alias without the schema.
                    putIdent(star->parts[star->count - 1]);
                    put(u'.');
                }
                put(u'*');
                ii.star = true;
            } else {
                // When the items fill the columns of an INSERT, each is converted to the type of
                // its column; otherwise it keeps the type it has.
                const Ty want =
                    itemTypes && itemIndex < itemTypes->size() ? (*itemTypes)[itemIndex] : Ty::Unknown;
                // An aliased item or a plain column has a heading that does not depend on any
                // literal, so its literals may still become parameters.
                const bool heading = !item.alias.present() && item.expr->kind != ExprKind::Column;
                // The heading shows the expression's text, so its literals are part of the shape.
                if (heading)
                    ++inline_;
                if (want != Ty::Unknown)
                    printAs(item.expr, want);
                else
                    printItem(item.expr);
                if (heading)
                    --inline_;
                ii.name = item.alias.present() ? item.alias.text.toString()
                          : item.expr->kind == ExprKind::Column
                              ? static_cast<const ColumnRef*>(item.expr)->column().text.toString()
                              : headingOf(text_, item.expr);
                // Inside a statement a plain column already has the name the outer query uses. At
                // the top the heading must be given, since PostgreSQL would show it in lower case.
                if (top || item.alias.present() || item.expr->kind != ExprKind::Column) {
                    put(" AS ");
                    putItemName(item, top);
                }
            }
            ++itemIndex;
            if (!ii.star)
                ii.date = tyOf(item.expr) == Ty::Date;
            if (info)
                info->push_back(ii);
        }
        --rownumAllowed_;
    }

    // A result column: a literal gets the type it shows; NULL is left to take the type of the
    // other members of a compound (text where none gives one).
    void printItem(const Expr* e) {
        if (e->kind == ExprKind::Null) {
            put("NULL");
            return;
        }
        printExpr(e, 0, Want::Text);
    }

    // The expression an ORDER BY term stands for: a position or a select-list alias names an item.
    const Expr* orderTarget(const Expr* e, const SelectQuery* owner) const {
        if (owner && e->kind == ExprKind::Number) {
            // ORDER BY 2 means the second item, counted from 1. A number outside the list, or one
            // that meets a star, gives no expression, and the caller then prints the number as it
            // stands.
            bool ok = false;
            const int n = static_cast<const NumberLit*>(e)->text.toInt(&ok);
            if (ok && n >= 1 && n <= int(owner->items.count) &&
                owner->items[n - 1].expr->kind != ExprKind::Star)
                return owner->items[n - 1].expr;
            return nullptr;
        }
        if (owner && e->kind == ExprKind::Column && static_cast<const ColumnRef*>(e)->count == 1) {
            const Ident& name = static_cast<const ColumnRef*>(e)->column();
            // An alias goes before a table column of the same name, which is how ORDER BY reads a
            // single name.
            for (const SelectItem& item : owner->items)
                if (item.alias.present() && sameName(item.alias, name))
                    return item.expr;
        }
        return e;
    }

    void printOrderBy(const List<OrderItem>& items, const SelectQuery* owner, bool compound) {
        if (items.empty())
            return;
        put(" ORDER BY ");
        // Literals stay in the text here: a position sent as a parameter would be a constant value
        // to sort by and would order nothing.
        ++inline_;
        ++rownumAllowed_;
        bool first = true;
        for (const OrderItem& o : items) {
            if (!first)
                put(", ");
            first = false;
            const Expr* target = orderTarget(o.expr, owner);
            // With DISTINCT, PostgreSQL sorts only by expressions that are selected, and
            // convert_to() of an item is not one. Such a query is left alone here, as
            // printSelect() sorts its texts from outside.
            const bool text = !compound && target && !(owner && owner->distinct) && tyOf(target) == Ty::Text;
            // PostgreSQL takes an alias or a position only as a whole ORDER BY term and not inside
            // a call. So the expression behind it is printed again within convert_to().
            if (text && target != o.expr) {
                put("convert_to(");
                printText(target);
                put(kGbk);
            } else if (text) {
                put("convert_to(");
                printText(o.expr);
                put(kGbk);
            } else if (o.expr->kind == ExprKind::Number) {
                // The bare number is what makes it a position; with the ::numeric cast of
                // putNumber() it would be a constant.
                put(static_cast<const NumberLit*>(o.expr)->text);
                noteInlined(static_cast<const NumberLit*>(o.expr)->literal);
            } else {
                printExpr(o.expr);
            }
            // Oracle treats NULL as larger than every value: last going up, first going down. The
            // order is written out for each term, so the result does not rest on a default of the
            // server.
            const bool nullsFirst =
                o.nulls == NullsOrder::First || (o.nulls == NullsOrder::Default && o.desc);
            put(o.desc ? " DESC" : " ASC");
            put(nullsFirst ? " NULLS FIRST" : " NULLS LAST");
        }
        --rownumAllowed_;
        --inline_;
    }

    void printSelect(const SelectQuery* s, QVector<ItemInfo>* info, bool top) {
        // Taken out at once and handed back just before the select list is printed, which is the
        // one part that may use it. Subqueries met anywhere else in this query must not see it.
        const QVector<Ty>* itemTypes = std::exchange(itemTypes_, nullptr);
        ScopeGuard scope(*this, selectScope(s));
        const SelectPlan plan = planSelect(s);
        // LIMIT works after grouping and sorting, ROWNUM before them. When the query does any of
        // that, the limit has to move into a subquery around the table; otherwise a plain LIMIT at
        // the end gives the same rows.
        const bool wrapForLimit =
            plan.hasLimit && (!s->orderBy.empty() || !s->groupBy.empty() || s->distinct || hasAggregates(s));
        // DISTINCT sorts only by what it selects: text in GBK order is sorted around it.
        const bool sortAround = s->distinct && compoundOrdersText(s->orderBy, s);
        if (sortAround)
            put("SELECT * FROM (");
        // A DISTINCT query ordered by text becomes the inner part of SELECT * FROM (...) AS
        // ora_sorted, and the ORDER BY goes to the outside, where convert_to() is allowed.
        put("SELECT ");
        if (s->distinct)
            put("DISTINCT ");
        itemTypes_ = itemTypes;
        // PostgreSQL matches a selected expression with its GROUP BY (or a DISTINCT query's ORDER
        // BY) term by its text, which is printed with its literals: so are the items.
        const bool inlineItems = !s->groupBy.empty() || (s->distinct && !s->orderBy.empty());
        if (inlineItems)
            ++inline_;
        // While this runs inside a grouped query, inline_ is raised: with parameters, GROUP BY
        // nvl(a, 0) and the same item in the list would carry different numbers, and the server
        // would not see them as one expression.
        printSelectList(s, info, top);
        if (inlineItems)
            --inline_;
        if (wrapForLimit) {
            // Oracle numbers rows before it groups and sorts them: limit the rows first.
            QVarLengthArray<const TableRef*, 8> items;
            for (TableRef* t : s->from)
                if (!isDual(t))
                    items.push_back(t);
            // Cutting the rows early is only done for a single table, dual left out of the count.
            // A join would need all its tables and column names carried through the subquery.
            if (items.size() != 1 || items[0]->kind == TableRefKind::Join)
                fail(s->begin, QStringLiteral("ROWNUM <= n together with ORDER BY, GROUP BY, DISTINCT or an "
                                              "aggregate is only supported over a single table"));
            // For FROM emp WHERE ROWNUM <= 10 GROUP BY dept this prints FROM (SELECT * FROM
            // plrm.emp LIMIT 10) AS emp GROUP BY dept. The filters go inside, before the limit,
            // because Oracle numbers only the rows that pass them.
            put(" FROM (SELECT * FROM ");
            printTableRef(items[0]);
            printFilters(plan.filters);
            put(" LIMIT ");
            put(QString::number(plan.limit));
            put(") AS ");
            // The subquery takes over the alias or name of the table, so columns qualified with it
            // still resolve in the rest of the query.
            const Ident* name = refName(items[0]);
            if (name)
                putIdent(*name);
            else
                put("ora_rows");
        } else {
            printFromAndWhere(s, plan);
        }
        if (!s->groupBy.empty()) {
            put(" GROUP BY ");
            ++inline_;
            bool first = true;
            for (Expr* g : s->groupBy) {
                if (!first)
                    put(", ");
                first = false;
                printExpr(g, 0, Want::Text);
            }
            --inline_;
        }
        if (s->having) {
            put(" HAVING ");
            // An expression in HAVING that repeats a grouping term must match it as well, so its
            // literals stay in the text under the same condition as those of the items.
            if (inlineItems)
                ++inline_;
            printExpr(s->having);
            if (inlineItems)
                --inline_;
        }
        if (sortAround) {
            put(") AS ora_sorted");
            // The names printed inside and the ones used outside must agree, so top is passed on
            // to choose the same headings.
            printCompoundOrderBy(s->orderBy, s, true, top);
        } else {
            printOrderBy(s->orderBy, s, false);
        }
        // Reached only when nothing groups, sorts or drops duplicates, so limiting the result is
        // the same as limiting the rows.
        if (plan.hasLimit && !wrapForLimit) {
            put(" LIMIT ");
            put(QString::number(plan.limit));
        }
    }

    void printQuery(const Query* q, QVector<ItemInfo>* info, bool top = false) {
        if (q->kind == QueryKind::Select) {
            printSelect(static_cast<const SelectQuery*>(q), info, top);
            return;
        }
        // Kept aside and given again to each member, since a member uses it up when its select
        // list is printed.
        const QVector<Ty>* itemTypes = std::exchange(itemTypes_, nullptr);
        auto* c = static_cast<const CompoundQuery*>(q);
        const Query* first = c;
        while (first->kind == QueryKind::Compound)
            first = static_cast<const CompoundQuery*>(first)->members[0];
        // The first plain select gives the compound its column names, and its items serve to find
        // the type of a column in ORDER BY.
        const auto* firstSelect = static_cast<const SelectQuery*>(first);
        // A compound ordered by text is sorted around it: its ORDER BY names only columns.
        const bool sortAround = compoundOrdersText(c->orderBy, firstSelect);
        if (sortAround)
            put("SELECT * FROM (");
        for (std::uint32_t i = 0; i < c->members.count; ++i) {
            if (i > 0) {
                switch (c->ops[i - 1]) {
                case SetOp::Union:
                    put(" UNION ");
                    break;
                case SetOp::UnionAll:
                    put(" UNION ALL ");
                    break;
                case SetOp::Minus:
                    put(" EXCEPT ");
                    break;
                case SetOp::Intersect:
                    put(" INTERSECT ");
                    break;
                }
            }
            const Query* m = c->members[i];
            // A member with its own ORDER BY or LIMIT needs parentheses, or the clause would
            // belong to the whole compound. A nested compound needs them to stay grouped as
            // parsed, because PostgreSQL binds INTERSECT tighter than UNION and EXCEPT.
            const bool wrap = selectEndsWithOrderOrLimit(m) || m->kind == QueryKind::Compound;
            QVector<ItemInfo> memberInfo;
            if (wrap)
                put(u'(');
            itemTypes_ = itemTypes;
            // Only the first member gets the headings of the top level, as the names of the later
            // ones do not show in the result.
            printQuery(m, info ? &memberInfo : nullptr, top && i == 0);
            if (wrap)
                put(u')');
            if (info) {
                if (i == 0) {
                    *info = memberInfo;
                } else {
                    // A column counts as a date when any member shows it to be one: SELECT NULL
                    // ... UNION SELECT sysdate ... gives a date column though the first item says
                    // nothing. The names stay those of the first member.
                    for (int k = 0; k < info->size() && k < memberInfo.size(); ++k)
                        (*info)[k].date = (*info)[k].date || memberInfo[k].date;
                }
            }
        }
        // The item types are asked for again when the ORDER BY is printed, and the members have
        // taken their scopes off by then.
        ScopeGuard scope(*this, selectScope(firstSelect));
        if (sortAround)
            put(") AS ora_sorted");
        printCompoundOrderBy(c->orderBy, firstSelect, sortAround, top);
    }

    int compoundPosition(const OrderItem& o, const SelectQuery* owner) {
        // Positions count from 1, and 0 means that the term names no column. A number is returned
        // as written, without a range check, so callers must compare it with the number of items.
        if (o.expr->kind == ExprKind::Number)
            return static_cast<const NumberLit*>(o.expr)->text.toInt();
        if (o.expr->kind != ExprKind::Column)
            return 0;
        const Ident& name = static_cast<const ColumnRef*>(o.expr)->column();
        for (std::uint32_t i = 0; i < owner->items.count; ++i) {
            const SelectItem& item = owner->items[i];
            // An alias hides the column's own name, and a qualifier in the ORDER BY term is not
            // looked at, as a result column has no table.
            if (item.alias.present() ? sameName(item.alias, name)
                                     : item.expr->kind == ExprKind::Column &&
                                           sameName(static_cast<const ColumnRef*>(item.expr)->column(), name))
                return int(i) + 1;
        }
        return 0;
    }

    bool compoundOrdersText(const List<OrderItem>& items, const SelectQuery* owner) {
        // Answers for compounds and for DISTINCT selects whether one sort term is text, which
        // decides if the query is wrapped. The scope is pushed here because callers may ask before
        // or after their own is in place.
        ScopeGuard scope(*this, selectScope(owner));
        for (const OrderItem& o : items) {
            const int p = compoundPosition(o, owner);
            if (p >= 1 && p <= int(owner->items.count) && owner->items[p - 1].expr->kind != ExprKind::Star &&
                tyOf(owner->items[p - 1].expr) == Ty::Text)
                return true;
        }
        return false;
    }

    // A compound is ordered by its result columns: by position, the text ones by GBK codes.
    void printCompoundOrderBy(const List<OrderItem>& items, const SelectQuery* owner, bool sorted, bool top) {
        if (items.empty())
            return;
        put(" ORDER BY ");
        // A literal used as position must stay a literal, as in printOrderBy().
        ++inline_;
        bool first = true;
        for (const OrderItem& o : items) {
            if (!first)
                put(", ");
            first = false;
            const int position = compoundPosition(o, owner);
            if (o.expr->kind == ExprKind::Number)
                noteInlined(static_cast<const NumberLit*>(o.expr)->literal);
            // Catches both results of compoundPosition() that cannot be used: 0 for a term that
            // matches no column and a number beyond the list.
            if (position < 1 || position > int(owner->items.count))
                fail(o.expr->begin,
                     QStringLiteral("ORDER BY of a compound query must name one of its columns"));
            const SelectItem& item = owner->items[position - 1];
            // Text is sorted through the wrapper's column. For SELECT name FROM a UNION SELECT
            // name FROM b ORDER BY name at the top, the end reads ORDER BY
            // convert_to(ora_sorted."NAME", 'GB18030') ASC NULLS LAST; other columns are named by
            // position.
            if (sorted && item.expr->kind != ExprKind::Star && tyOf(item.expr) == Ty::Text) {
                put("convert_to(ora_sorted.");
                putItemName(item, top);
                put(kGbk);
            } else {
                put(QString::number(position));
            }
            const bool nullsFirst =
                o.nulls == NullsOrder::First || (o.nulls == NullsOrder::Default && o.desc);
            put(o.desc ? " DESC" : " ASC");
            put(nullsFirst ? " NULLS FIRST" : " NULLS LAST");
        }
        --inline_;
    }

    // Prints with inner names and collects no column information. It leaves itemTypes_ as it is,
    // which printInsert() relies on to reach the select list of its query.
    void printSubquery(const Query* q) { printQuery(q, nullptr); }

    // ----- statements -------------------------------------------------------------------------

    void printSelectStatement(const SelectStatement& st) {
        QVector<ItemInfo> info;
        printQuery(st.query, &info, true);
        endStatement();
        // A star hides how many columns the result has, so flags by position would be shifted. The
        // list then stays empty, and the names, gathered in any case, tell the dates.
        bool anyStar = false;
        for (const ItemInfo& i : info) {
            anyStar = anyStar || i.star;
            if (i.date && !i.name.isEmpty())
                result_.dateColumnNames.push_back(i.name);
        }
        if (!anyStar) {
            result_.dateColumns.reserve(info.size());
            for (const ItemInfo& i : info)
                result_.dateColumns.push_back(i.date);
        }
    }

    void printColumnList(const List<Ident>& cols) {
        put(" (");
        bool first = true;
        for (const Ident& c : cols) {
            if (!first)
                put(", ");
            first = false;
            putIdent(c);
        }
        put(u')');
    }

    Ty columnTy(const ObjectName& table, const Ident& column) {
        if (!types_)
            return Ty::Unknown;
        // Asks about the named table directly and not through scopes_, because an INSERT pushes no
        // scope for its target.
        Source source{&table.name, &table};
        bool found = false;
        return tyOfClass(classIn(source, normalName(column).toUpper(), found));
    }

    // A value written into a column: converted to the column's type as Oracle converts it.
    void printWritten(const Expr* value, const ObjectName& table, const Ident* column) {
        // Without a column list there is no name to look up. The value is then left untyped, so a
        // literal still takes the type of the column it lands in.
        const Ty t = column ? columnTy(table, *column) : Ty::Unknown;
        if (t == Ty::Unknown) {
            printExpr(value, 0, Want::Any);
            return;
        }
        printAs(value, t);
    }

    void printInsert(const InsertStatement& st) {
        checkWritable(st.table, "INSERT INTO");
        put("INSERT INTO ");
        putObject(st.table);
        if (!st.columns.empty())
            printColumnList(st.columns);
        if (st.query) {
            put(u' ');
            // itemTypes_ points at this local list while the query is printed and is cleared right
            // after, so no pointer to it outlives the block. The types follow the order of the
            // column list, which is the order of the items.
            QVector<Ty> types;
            if (types_ && !st.columns.empty())
                for (const Ident& c : st.columns)
                    types.push_back(columnTy(st.table, c));
            itemTypes_ = types.isEmpty() ? nullptr : &types;
            printSubquery(st.query);
            itemTypes_ = nullptr;
        } else {
            put(" VALUES (");
            for (std::uint32_t i = 0; i < st.values.count; ++i) {
                if (i > 0)
                    put(", ");
                printWritten(st.values[i], st.table, st.columns.empty() ? nullptr : &st.columns[i]);
            }
            put(u')');
        }
        endStatement();
    }

    void printAssignments(const List<Assignment>& list, const ObjectName& table) {
        bool first = true;
        for (const Assignment& a : list) {
            if (!first)
                put(", ");
            first = false;
            // Several columns can be set from one subquery: (a, b) = (SELECT ...). The subquery
            // prints its own parentheses, and its items are not converted to the types of the
            // columns.
            if (a.columns.count == 1) {
                putIdent(a.columns[0]);
            } else {
                put(u'(');
                bool firstCol = true;
                for (const Ident& c : a.columns) {
                    if (!firstCol)
                        put(", ");
                    firstCol = false;
                    putIdent(c);
                }
                put(u')');
            }
            put(" = ");
            if (a.columns.count == 1)
                printWritten(a.value, table, &a.columns[0]);
            else
                printExpr(a.value);
        }
    }

    void printUpdate(const UpdateStatement& st) {
        // The check comes before any output, so a write to the read-only schema ends as an error.
        checkWritable(st.table, "UPDATE");
        // With the target in scope, columns in SET and WHERE are typed by the schema, so that a
        // comparison of a text column with a number is converted as it is in a query.
        ScopeGuard scope(*this, tableScope(text_, st.table, st.alias));
        put("UPDATE ");
        putObject(st.table);
        if (st.alias.present()) {
            put(" AS ");
            putIdent(st.alias);
        }
        put(" SET ");
        printAssignments(st.assignments, st.table);
        if (st.where) {
            put(" WHERE ");
            printExpr(st.where);
        }
        endStatement();
    }

    void printDelete(const DeleteStatement& st) {
        checkWritable(st.table, "DELETE FROM");
        ScopeGuard scope(*this, tableScope(text_, st.table, st.alias));
        put("DELETE FROM ");
        putObject(st.table);
        if (st.alias.present()) {
            put(" AS ");
            putIdent(st.alias);
        }
        if (st.where) {
            put(" WHERE ");
            printExpr(st.where);
        }
        endStatement();
    }

    void printMerge(const MergeStatement& st) {
        checkWritable(st.target, "MERGE INTO");
        checkMergeUpdates(text_, st);
        // Target and source are both visible, as the ON condition and the new values may name
        // columns of either.
        ScopeGuard scope(*this, tableScope(text_, st.target, st.targetAlias, st.source));
        put("MERGE INTO ");
        putObject(st.target);
        if (st.targetAlias.present()) {
            put(" AS ");
            putIdent(st.targetAlias);
        }
        put(" USING ");
        printTableRef(st.source);
        put(" ON ");
        printExpr(st.on);
        if (st.hasUpdate) {
            put(" WHEN MATCHED");
            // Oracle's WHERE after the update becomes a condition of the branch: a matched row
            // that fails it fits no branch and is left alone. PrecNot wraps an OR, which would
            // otherwise escape the AND before it.
            if (st.updateWhere) {
                put(" AND ");
                printExpr(st.updateWhere, PrecNot);
            }
            put(" THEN UPDATE SET ");
            // MERGE names the target's columns without a qualifier.
            bool first = true;
            for (const Assignment& a : st.updates) {
                if (!first)
                    put(", ");
                first = false;
                if (a.columns.count == 1) {
                    putIdent(a.columns[0]);
                    put(" = ");
                    printWritten(a.value, st.target, &a.columns[0]);
                } else {
                    put(u'(');
                    bool firstCol = true;
                    for (const Ident& c : a.columns) {
                        if (!firstCol)
                            put(", ");
                        firstCol = false;
                        putIdent(c);
                    }
                    put(") = ");
                    printExpr(a.value);
                }
            }
        }
        if (st.hasInsert) {
            put(" WHEN NOT MATCHED");
            // As with the update, a source row that fails the condition is not inserted and raises
            // no error.
            if (st.insertWhere) {
                put(" AND ");
                printExpr(st.insertWhere, PrecNot);
            }
            put(" THEN INSERT");
            if (!st.insertColumns.empty())
                printColumnList(st.insertColumns);
            put(" VALUES (");
            for (std::uint32_t i = 0; i < st.insertValues.count; ++i) {
                if (i > 0)
                    put(", ");
                printWritten(st.insertValues[i], st.target,
                             st.insertColumns.empty() ? nullptr : &st.insertColumns[i]);
            }
            put(u')');
        }
        endStatement();
    }

    struct TypeMapping {
        // sized and scaled say what may be written in the Oracle type, not what is kept of it;
        // printType() decides that separately.
        const char* oracle;
        const char* postgres;
        bool sized;  // takes (n)
        bool scaled; // takes (p,s)
    };

    void printType(const TypeSpec& t) {
        static const TypeMapping types[] = {
            {"VARCHAR2", "varchar", true, false},   {"NVARCHAR2", "varchar", true, false},
            {"VARCHAR", "varchar", true, false},    {"CHAR", "varchar", true, false},
            {"NCHAR", "varchar", true, false},      {"NUMBER", "numeric", true, true},
            {"NUMERIC", "numeric", true, true},     {"DECIMAL", "numeric", true, true},
            {"INTEGER", "numeric", false, false},   {"INT", "numeric", false, false},
            {"SMALLINT", "numeric", false, false},  {"FLOAT", "numeric", true, false},
            {"DOUBLE", "numeric", false, false},    {"REAL", "numeric", false, false},
            {"DATE", "timestamp(0)", false, false}, {"BLOB", "bytea", false, false},
            {"RAW", "bytea", true, false},          {"CLOB", "text", false, false},
            {"NCLOB", "text", false, false},
        };
        const TypeMapping* found = nullptr;
        // A quoted type name is never looked up and so ends in the error below, like an unknown
        // one.
        if (!t.name.quoted)
            for (const TypeMapping& m : types)
                if (t.name.text.compare(QLatin1StringView(m.oracle), Qt::CaseInsensitive) == 0)
                    found = &m;
        if (!found)
            fail(t.begin, QStringLiteral("unknown column type %1").arg(t.name.text));
        // A negative size or scale means that none was written.
        if (t.size >= 0 && !found->sized)
            fail(t.begin, QStringLiteral("type %1 takes no size").arg(t.name.text));
        if (t.scale >= 0 && !found->scaled)
            fail(t.begin, QStringLiteral("type %1 takes no scale").arg(t.name.text));
        put(found->postgres);
        // Oracle's CHAR(n) pads with blanks, which the system never relies on: varchar keeps the
        // text as written. FLOAT(n) counts binary digits: plain numeric.
        const bool keepSize =
            t.size >= 0 && (std::strcmp(found->postgres, "varchar") == 0 ||
                            (std::strcmp(found->postgres, "numeric") == 0 && found->scaled));
        // By example: VARCHAR2(20) gives varchar(20), NUMBER(10,2) gives numeric(10,2), FLOAT(126)
        // gives plain numeric, and RAW(16) gives bytea, which takes no length in PostgreSQL.
        if (keepSize) {
            put(u'(');
            put(QString::number(t.size));
            if (t.scale >= 0) {
                put(u',');
                put(QString::number(t.scale));
            }
            put(u')');
        }
    }

    void printDefault(const Expr* e, Ty t) {
        put(" DEFAULT ");
        // The parentheses close the expression off from the column clauses that follow. The value
        // is converted to the column's declared type, which is known from the definition even
        // though the schema does not have the column yet.
        put(u'(');
        if (t == Ty::Unknown)
            printExpr(e, 0, Want::Any);
        else
            printAs(e, t);
        put(u')');
    }

    static Ty tyOfType(const TypeSpec& t) { return tyOfClass(typeClass(t.name.text)); }

    void printColumnDef(const ColumnDef& col) {
        putIdent(col.name);
        put(u' ');
        printType(col.type);
        if (col.notNull)
            put(" NOT NULL");
        if (col.primaryKey)
            put(" PRIMARY KEY");
        if (col.unique)
            put(" UNIQUE");
        if (col.defaultValue)
            printDefault(col.defaultValue, tyOfType(col.type));
        if (col.check) {
            put(" CHECK (");
            printExpr(col.check);
            put(u')');
        }
    }

    void printCreateTable(const CreateTableStatement& st) {
        checkPrimaryKey(text_, st);
        put("CREATE TABLE ");
        putObject(st.table);
        put(" (");
        bool first = true;
        for (const ColumnDef& col : st.columns) {
            if (!first)
                put(", ");
            first = false;
            printColumnDef(col);
        }
        for (const TableConstraint& c : st.constraints) {
            put(", ");
            // A constraint without a name gets one from the server.
            if (c.name.present()) {
                put("CONSTRAINT ");
                putIdent(c.name);
                put(u' ');
            }
            switch (c.kind) {
            case ConstraintKind::PrimaryKey:
                put("PRIMARY KEY");
                printColumnList(c.columns);
                break;
            case ConstraintKind::Unique:
                put("UNIQUE");
                printColumnList(c.columns);
                break;
            case ConstraintKind::Check:
                put("CHECK (");
                printExpr(c.check);
                put(u')');
                break;
            }
        }
        put(u')');
        endStatement();
    }

    void printCreateSequence(const CreateSequenceStatement& st) {
        if (schemaOf(st.sequence.schema) == SchemaId::His)
            fail(st.sequence.schema.offset, QStringLiteral("schema his is read only: it has no sequences"));
        const std::int64_t start = sequenceStart(text_, st);
        put("CREATE SEQUENCE ");
        putObject(st.sequence);
        put(" INCREMENT BY ");
        put(QString::number(st.increment));
        if (st.hasMin) {
            // An ascending PostgreSQL sequence has 1 as its smallest value unless told otherwise
            // and refuses a start below that. So a start of 0 with increment 1 also prints
            // MINVALUE 0.
            put(" MINVALUE ");
            put(QString::number(st.minValue));
        } else if (start < 1 && st.increment > 0) {
            put(" MINVALUE ");
            put(QString::number(start));
        }
        if (st.hasMax) {
            put(" MAXVALUE ");
            // The mirror case: a descending sequence has -1 as its largest value by default, so a
            // start of 100 with increment -1 also prints MAXVALUE 100.
            put(QString::number(st.maxValue));
        } else if (start > -1 && st.increment < 0) {
            put(" MAXVALUE ");
            put(QString::number(start));
        }
        put(" START WITH ");
        put(QString::number(start));
        endStatement();
    }

    void printCreateView(const CreateViewStatement& st) {
        put("CREATE VIEW ");
        putObject(st.view);
        if (!st.columns.empty())
            printColumnList(st.columns);
        put(" AS ");
        printSubquery(st.query);
        // The plain CREATE VIEW is complete at this point. For OR REPLACE it is taken back out of
        // the list and becomes an argument of the helper, so one statement is left in either case.
        endStatement();
        if (!st.orReplace)
            return;
        // OR REPLACE takes the new columns whatever the old ones were and keeps the views that
        // read this one (ora.replace_view makes them again).
        const QString ddl = result_.statements.takeLast();
        // The put functions write only to out_, so the name is printed there and swapped out. out_
        // is empty before and after, as the statement has just been closed.
        QString view;
        std::swap(view, out_);
        putObject(st.view);
        std::swap(view, out_);
        put("SELECT ora.replace_view(");
        putStringLiteral(view);
        put(", ");
        // The whole definition travels as one literal, with its apostrophes doubled once more.
        // This works because inline_ keeps parameters out of it.
        putStringLiteral(ddl);
        put(u')');
        endStatement();
    }

    void printAlterTableAdd(const AlterTableAddStatement& st) {
        checkWritable(st.table, "ALTER TABLE");
        put("ALTER TABLE ");
        putObject(st.table);
        bool first = true;
        // Each column gets its own ADD COLUMN, separated by commas within a single ALTER TABLE, so
        // the columns are added together or not at all.
        for (const ColumnDef& col : st.columns) {
            if (!first)
                put(u',');
            first = false;
            put(" ADD COLUMN ");
            printColumnDef(col);
        }
        endStatement();
    }

    // The column keeps its rows: numbers become their Oracle text, texts the numbers they hold
    // (an error for one that holds none, as in Oracle). The views that read the table are kept
    // (ora.modify_columns makes them again).
    void printAlterTableModify(const AlterTableModifyStatement& st) {
        printAlterTableModifyText(st);
        // The ALTER TABLE text just printed is taken back from the list and handed to the helper
        // as a literal.
        const QString ddl = result_.statements.takeLast();
        put("SELECT ora.modify_columns(");
        QString table;
        // Unlike in printCreateView(), out_ already holds the start of the call. The first swap
        // sets that text aside and leaves out_ empty for the name; the second brings it back and
        // leaves the name in table.
        std::swap(table, out_);
        putObject(st.table);
        std::swap(table, out_);
        putStringLiteral(table);
        put(", ");
        putStringLiteral(ddl);
        put(u')');
        endStatement();
    }

    void printAlterTableModifyText(const AlterTableModifyStatement& st) {
        checkWritable(st.table, "ALTER TABLE");
        // Clauses other than the type are refused and not passed over, so a change the statement
        // asks for cannot get lost without notice.
        for (const ColumnDef& col : st.columns)
            if (col.defaultValue || col.notNull || col.primaryKey || col.unique || col.check)
                fail(col.name.offset,
                     QStringLiteral("ALTER TABLE ... MODIFY can only change the type of a column "
                                    "(%1)")
                         .arg(col.name.text));
        put("ALTER TABLE ");
        putObject(st.table);
        bool first = true;
        for (const ColumnDef& col : st.columns) {
            // The present type comes from the installed schema. If it is not known, no conversion
            // is refused or added, and the cast at the end decides whether the change works.
            const Ty from = columnTy(st.table, col.name);
            const Ty to = tyOfType(col.type);
            // Allowed are a change within one type and the two ways between number and text. A
            // date column cannot become a number or text, nor the other way round.
            if (from != Ty::Unknown && to != Ty::Unknown && from != to &&
                !((from == Ty::Number && to == Ty::Text) || (from == Ty::Text && to == Ty::Number)))
                fail(col.type.begin,
                     QStringLiteral("ALTER TABLE ... MODIFY cannot turn the %1 column %2 into %3")
                         .arg(from == Ty::Date   ? QStringLiteral("DATE")
                              : from == Ty::Text ? QStringLiteral("VARCHAR2")
                                                 : QStringLiteral("NUMBER"),
                              col.name.text, col.type.name.text.toString().toUpper()));
            if (!first)
                put(u',');
            first = false;
            put(" ALTER COLUMN ");
            putIdent(col.name);
            put(" TYPE ");
            printType(col.type);
            put(" USING ");
            // Turning a NUMBER column QTY into VARCHAR2(20) prints ALTER COLUMN qty TYPE
            // varchar(20) USING ora.num_text(qty)::varchar(20). The server's own cast would write
            // numbers its own way and not as Oracle does.
            if (from == Ty::Number && to == Ty::Text) {
                put("ora.num_text(");
                putIdent(col.name);
                put(u')');
            } else if (from == Ty::Text && to == Ty::Number) {
                put("ora.to_number(");
                putIdent(col.name);
                put(u')');
            } else {
                putIdent(col.name);
            }
            put("::");
            printType(col.type);
        }
        endStatement();
    }

    void printDropView(const DropViewStatement& st) {
        checkWritable(st.view, "DROP VIEW");
        put("DROP VIEW ");
        putObject(st.view);
        endStatement();
    }

    void printCreateIndex(const CreateIndexStatement& st) {
        SchemaId schema = schemaOf(st.table.schema);
        // A schema given on the index alone is taken for the table too. If both are given they
        // must agree, because a PostgreSQL index lives in the schema of its table.
        if (st.index.schema.present() && schemaOf(st.index.schema) != schema) {
            if (st.table.schema.present())
                fail(st.index.schema.offset, QStringLiteral("an index lives in the schema of its table"));
            schema = schemaOf(st.index.schema);
        }
        put(st.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ");
        // The index name is printed without a schema, which CREATE INDEX does not accept in front
        // of it.
        putIdent(st.index.name);
        put(" ON ");
        putSchema(schema);
        putIdent(st.table.name);
        put(" (");
        bool first = true;
        for (const IndexColumn& c : st.columns) {
            if (!first)
                put(", ");
            first = false;
            // A plain column stands bare, while PostgreSQL wants any other expression in
            // parentheses of its own. A column with its table in front is refused.
            if (c.expr->kind == ExprKind::Column && static_cast<const ColumnRef*>(c.expr)->count == 1)
                printExpr(c.expr);
            else if (c.expr->kind == ExprKind::Column)
                fail(c.expr->begin, QStringLiteral("index columns are named without their table"));
            else {
                put(u'(');
                printExpr(c.expr);
                put(u')');
            }
            if (c.desc)
                put(" DESC");
        }
        put(u')');
        endStatement();
    }

    // The Oracle text. Offsets in errors and the positions of tokens refer to it.
    QStringView text_;
    const TokenList& tokens_;
    // May be null; every column is then of unknown type, and conversions rest on literals and
    // expressions alone.
    const SchemaTypes* const types_;
    const bool historyIsMain_;
    const bool parameterise_;
    // The most characters out_ may hold before printExpr() gives up.
    const qsizetype maxOutput_;
    // The statement being printed. It is swapped out for a moment where a name is needed as text.
    QString out_;
    PostgresPrint result_;
    // Above 0, literals are printed into the text. A counter and not a flag, because the
    // constructs that raise it nest, such as an ORDER BY in a subquery of a grouped item.
    int inline_ = 0;
    // Above 0 inside a select list or an ORDER BY, where ROWNUM may stand as a value.
    int rownumAllowed_ = 0;
    // Above 0 while the ON conditions made from (+) conditions are printed.
    int outerMarksAllowed_ = 0;
    // Counts through the whole statement, so made-up aliases differ from each other at every
    // depth.
    int derivedCount_ = 0;
    // The sources visible at this point, innermost last. ScopeGuard pushes and pops them;
    // derivedColumnTy() swaps the whole stack out for a while.
    QVector<Scope> scopes_;
    // INSERT ... SELECT: the types of the target's columns, for the select list that fills them.
    const QVector<Ty>* itemTypes_ = nullptr;
};

} // namespace

// Text, tokens and statement must come from the same parse, since the tree refers to tokens by
// index and to the text by offset. Each call has its own Printer, so calls share no printing
// state, and the query inside GETPAGEROWIDS can be translated while another statement is being
// printed.
PostgresPrint printForPostgres(QStringView text, const TokenList& tokens, const Statement& statement,
                               const PostgresOptions& options, bool parameterise) {
    Printer printer(text, tokens, options, parameterise);
    return printer.run(statement);
}

} // namespace oraql
