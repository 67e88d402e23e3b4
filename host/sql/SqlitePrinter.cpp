/*
 * Translates one parsed Oracle-style statement into the text of one or more SQLite statements.
 * printForSqlite builds a Printer for the call, whose run picks a print method by statement type;
 * that method walks the tree recursively and appends to a single output buffer, which is cut into
 * a finished statement each time one is complete. Operators and functions that behave differently
 * in SQLite become calls of ORA_ functions, which the connection must have registered before the
 * text can run. Comparisons and sort terms are first looked at for their types, so that
 * conversions and the GBK collation go just where they may matter. When a database is given, the
 * types of its columns help with that choice and are cached per connection, behind a mutex, until
 * its files change or forgetColumnTypes is called.
 */
#include "sql/SqlitePrinter.h"

#include "sql/SqlParser.h"
#include "sql/SqlTransforms.h"

#include <QHash>
#include <QMutex>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <sqlite3.h>
#include <utility>

namespace oraql {

using namespace ast;

namespace {

// Precedence of SQLite operators, to parenthesise only where needed.
enum Prec : int {
    // A larger number binds tighter. printExpr puts parentheses around a node whose level is below
    // the one its surroundings ask for: an OR (1) inside an AND, which asks for 3, is wrapped,
    // while a comparison (4 or 5) in the same place is not.
    PrecOr = 1,
    PrecAnd = 2,
    PrecNot = 3,
    PrecEquality = 4, // = <> IS IN BETWEEN
    PrecRelation = 5, // < <= > >=
    // No node has this level: it is a threshold that operands of comparisons must reach. A
    // comparison used as an operand of another one (4 or 5, below 6) gets parentheses, while a sum
    // (7) does not.
    PrecAbove = 6,    // operands of comparisons
    PrecAdd = 7,
    PrecMul = 8,
    PrecUnary = 9,
    PrecAtom = 10,
};

// Text is ordered by its GBK codes, as the system's database orders it (registerSqliteFunctions).
constexpr const char* kTextOrder = " COLLATE GBK";

// Makes a query of plain rows one group, which is an error when it holds more than one row.
constexpr const char* kSingleRowGuard = " GROUP BY NULL HAVING ORA_SINGLE_ROW(count(*))";

// The classes of the columns of the tables and views a connection has looked up, kept between its
// transactions while its files stay unchanged: reading a view's column types costs more than
// translating a statement. Inside a transaction (whose schema changes may still be undone) they
// are read afresh.
struct ConnectionTypes {
    // The data versions of the two files at the time `tables` was filled. A new entry starts at 0
    // for both, the value dataVersion also gives when it cannot ask the file.
    unsigned mainVersion = 0;
    unsigned historyVersion = 0;
    QHash<QString, QHash<QString, TypeClass>> tables; // "main.NAME" -> column (upper case) -> class
};

// One registry serves the whole process, and `lock` guards the map with everything in it. The key
// is just the connection's address and is not followed, so an entry has to be removed with
// forgetColumnTypes before the address can stand for another connection.
struct TypeRegistry {
    QMutex lock;
    QHash<const sqlite3*, ConnectionTypes> connections;
};

TypeRegistry& typeRegistry() {
    // A local static is built at the first call, and the language makes that first construction
    // happen once even when several threads arrive together.
    static TypeRegistry registry;
    return registry;
}

// Changes whenever the file changes, through this connection or another one.
unsigned dataVersion(sqlite3* db, const char* schema) {
    unsigned version = 0;
    // The call fails when no schema of that name is attached. The answer is then 0 each time, so a
    // connection without `his` compares equal from one lookup to the next and keeps its cache.
    if (sqlite3_file_control(db, schema, SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK)
        return 0;
    return version;
}

// Gives an empty map when the query cannot be prepared or the schema has no such table or view.
// Callers treat a column missing from the map as one of unknown type, so a failure here costs
// precision and raises no error.
QHash<QString, TypeClass> readColumnClasses(sqlite3* db, const char* schema, const QString& table) {
    QHash<QString, TypeClass> classes;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, type FROM pragma_table_info(?1, ?2)", -1, &stmt, nullptr) ==
        SQLITE_OK) {
        const QByteArray name = table.toUtf8();
        // SQLite copies the name, as SQLITE_TRANSIENT asks. The schema is bound as SQLITE_STATIC
        // without a copy, so the pointer passed in has to stay valid until the statement is
        // finalized.
        sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, schema, -1, SQLITE_STATIC);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* column = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            const QString typeName = QString::fromUtf8(type ? type : "");
            qsizetype n = 0;
            // Only the leading letters of the declared type go to typeClass: "NUMBER(10,2)" is cut
            // to "NUMBER" and "VARCHAR2(20)" to "VARCHAR", since the digit 2 already ends the run.
            // A column without a type gives an empty word.
            while (n < typeName.size() && typeName[n].isLetter())
                ++n;
            // The keys are upper case, so a lookup has to bring its column name in upper case as
            // well.
            classes.insert(QString::fromUtf8(column ? column : "").toUpper(),
                           typeClass(QStringView(typeName).left(n)));
        }
    }
    // Reached after a failed prepare too: the pointer is then null, and finalizing null does
    // nothing.
    sqlite3_finalize(stmt);
    return classes;
}

// Looks in the shared cache, and on a miss reads the columns and offers them to it. The lock is
// taken twice and is free during the read, so that a slow view on one connection does not hold up
// lookups on the others.
QHash<QString, TypeClass> knownColumnClasses(sqlite3* db, const char* schema, const QString& table,
                                             const QString& key) {
    // Autocommit is off while a transaction is open. The cache is then neither asked nor filled.
    if (!sqlite3_get_autocommit(db))
        return readColumnClasses(db, schema, table);
    // The versions are taken before the columns are read. If a file changes in between, the
    // columns are stored under the older version, and the next lookup sees a newer one and drops
    // them; taken afterwards, the version could vouch for columns that were already out of date.
    const unsigned mainVersion = dataVersion(db, "main");
    const unsigned historyVersion = dataVersion(db, "his");
    TypeRegistry& registry = typeRegistry();
    {
        QMutexLocker locker(&registry.lock);
        ConnectionTypes& known = registry.connections[db];
        if (known.mainVersion != mainVersion || known.historyVersion != historyVersion) {
            // A change in either file drops the classes of both schemas, as the version tells that
            // a file changed and not which table did.
            known.tables.clear();
            known.mainVersion = mainVersion;
            known.historyVersion = historyVersion;
        }
        const auto it = known.tables.constFind(key);
        if (it != known.tables.constEnd())
            return it.value();
    }
    QHash<QString, TypeClass> classes = readColumnClasses(db, schema, table);
    QMutexLocker locker(&registry.lock);
    ConnectionTypes& known = registry.connections[db];
    // The entry may have changed while the lock was free. If another lookup moved it to newer
    // versions, or forgetColumnTypes removed it so that it has just been made again with zeros,
    // the versions differ and this result is returned without being kept.
    if (known.mainVersion == mainVersion && known.historyVersion == historyVersion)
        known.tables.insert(key, classes);
    return classes;
}

// The state of one translation. The print methods share the output buffer and a few counters and
// flags that change how deeper levels print, so whoever raises a counter around a nested call has
// to lower it again. An instance serves one run.
class Printer {
public:
    // `db` may be null. No column type is then known from the schema, so sort terms and
    // comparisons are treated as possibly text, and ALTER TABLE ... MODIFY is refused. `tokens` is
    // held by reference and `text` as a view, so both must outlive the printer.
    Printer(QStringView text, const TokenList& tokens, bool parameterise, sqlite3* db)
        : text_(text), tokens_(tokens), parameterise_(parameterise), db_(db),
          maxOutput_(text.size() * 64 + (1 << 20)) {
        // Just a first guess to avoid regrowing the buffer for ordinary statements; the text may
        // grow well past it.
        out_.reserve(text.size() * 2 + 64);
    }

    // Sets the kind and the write flag, then hands the statement to its print method. The cases
    // that raise inline_ do so for good, since the printer ends with this statement: SQLite takes
    // no parameters inside stored definitions such as a CHECK, a view or an index expression, so
    // their literals must stand in the text.
    SqlitePrint run(const Statement& st) {
        switch (st.type) {
        case StatementType::Select:
            result_.kind = StatementKind::Select;
            // The write flag is not set for a SELECT at this point, but printSequence sets it if
            // the query draws a NEXTVAL.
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
            ++inline_;
            printCreateTable(static_cast<const CreateTableStatement&>(st));
            break;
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
        // A change of the schema may be undone with its transaction, which brings the schema
        // version back: what was learnt of the columns since is not kept.
        if (db_ && st.type != StatementType::Select && st.type != StatementType::Insert &&
            st.type != StatementType::Update && st.type != StatementType::Delete &&
            st.type != StatementType::Merge)
            forgetColumnTypes(db_);
        // The result is moved out, which leaves this printer without a usable one for a second
        // run.
        return std::move(result_);
    }

private:
    // ----- output -----------------------------------------------------------------------------

    void put(const char* s) { out_.append(QLatin1StringView(s)); }
    void put(QLatin1StringView s) { out_.append(s); }
    void put(QStringView s) { out_.append(s); }
    void put(QChar c) { out_.append(c); }
    // Closes the statement in the buffer and starts the next one empty. One source statement may
    // give several: a MERGE up to two, an ALTER TABLE ... ADD one per column. Their order in the
    // result is the order in which they must be run.
    void endStatement() {
        result_.statements.push_back(out_);
        out_.clear();
    }

    // Does not come back, and the code after a call relies on that: several methods index an array
    // or follow a pointer right after a check that ends here. `offset` is a position in the source
    // text, not in the output.
    [[noreturn]] void fail(std::uint32_t offset, const QString& what) const { failAt(text_, offset, what); }

    // Tells whether a name has to be quoted for SQLite. "A1" may stand bare, while an empty name,
    // "1A" with its leading digit, "A$B" and the keyword ORDER need quotes.
    static bool needsQuotes(QStringView s) {
        if (s.isEmpty())
            return true;
        bool ascii = true;
        for (qsizetype i = 0; i < s.size(); ++i) {
            const char16_t c = s[i].unicode();
            // SQLite takes every character from 0x80 up as part of a name, so Chinese names can
            // stay bare.
            if (c >= 0x80) {
                ascii = false;
                continue;
            }
            const bool alpha = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
            const bool digit = c >= u'0' && c <= u'9';
            if (!alpha && !(digit && i > 0))
                return true;
        }
        // SQLite's keywords are plain ASCII and shorter than 20 characters, so other names cannot
        // be keywords. The limit also keeps the copy below within its 24 bytes.
        if (!ascii || s.size() > 20)
            return false;
        char buf[24];
        for (qsizetype i = 0; i < s.size(); ++i)
            buf[i] = char(s[i].unicode());
        // The check ignores case and is given the length, so the buffer needs no terminating zero.
        return sqlite3_keyword_check(buf, int(s.size())) != 0;
    }

    // A quote inside the name is doubled, which is how SQL writes it: a"b becomes "a""b".
    void putQuotedName(QStringView s) {
        put(u'"');
        for (QChar c : s) {
            if (c == u'"')
                put(u'"');
            put(c);
        }
        put(u'"');
    }

    // A name quoted in the source stays quoted even if it would be valid without. Other names are
    // printed as they were written, with no change of case, as SQLite compares names without
    // regard to it.
    void putIdent(const Ident& id) {
        if (id.quoted || needsQuotes(id.text))
            putQuotedName(id.text);
        else
            put(id.text);
    }

    // Expects the value itself, not its source spelling: each quote in it is doubled, so it's
    // becomes 'it''s'.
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

    // Anything that is not the `his` schema goes to main. The schema is spelled out because SQLite
    // looks up a bare name among the temporary tables first.
    void putSchema(SchemaId id) { put(id == SchemaId::His ? "his." : "main."); }

    void putObject(const ObjectName& name) {
        putSchema(schemaOf(name.schema));
        putIdent(name.name);
    }

    void checkWritable(const ObjectName& name, const char* verb) const {
        oraql::checkWritable(text_, name, verb);
    }

    // ----- literals ---------------------------------------------------------------------------

    void noteInlined(std::uint32_t literal) {
        // Records which literals now stand in the text instead of being bound, so the caller can
        // tell that this text holds for their present values. Without parameters every literal is
        // in the text and there is nothing to record. A literal printed twice is recorded twice.
        if (parameterise_)
            result_.inlinedLiterals.push_back(literal);
    }

    // Literals are counted from 0 and SQLite's parameters from 1, so literal 0 prints as ?1. The
    // explicit number matters because a subject may be printed several times, as in decode or
    // CASE: each copy then names the same parameter.
    void putString(const StringLit* s) {
        if (parameterise_ && inline_ == 0) {
            put(u'?');
            put(QString::number(s->literal + 1));
            return;
        }
        noteInlined(s->literal);
        // Oracle treats the empty string as NULL, while SQLite keeps the two apart, so it has to
        // be written as NULL.
        if (s->empty) {
            put("NULL");
            return;
        }
        const Token& t = tokens_[s->token];
        // A literal that starts with a plain quote has the same spelling in SQLite and is copied
        // from the source, doubled quotes included. Any other spelling is decoded to its value
        // first and quoted anew.
        QStringView raw = text_.mid(t.start, t.length);
        if (raw.front() == u'\'') {
            put(raw);
            return;
        }
        putStringLiteral(stringValue(text_, t));
    }

    // Follows the same rules as putString for parameters; when printed inline, the number keeps
    // its source text, so no digits are lost in a conversion.
    void putNumber(const NumberLit* n) {
        if (parameterise_ && inline_ == 0) {
            put(u'?');
            put(QString::number(n->literal + 1));
            return;
        }
        noteInlined(n->literal);
        put(n->text);
    }

    // ----- types ------------------------------------------------------------------------------

    static TypeInfo infer(const Expr* e) { return inferType(e); }

    // ----- expressions ------------------------------------------------------------------------

    int precedenceOf(const Expr* e) const {
        // Rates the text that printBare produces, not the source operator. A construct printed as
        // a function call counts as an atom, whatever operator it was before, so a change of the
        // printed form has to be matched here.
        switch (e->kind) {
        case ExprKind::Logical:
            return static_cast<const LogicalExpr*>(e)->isAnd ? PrecAnd : PrecOr;
        case ExprKind::Not:
            return PrecNot;
        case ExprKind::IsNull:
        case ExprKind::Between:
        case ExprKind::InList:
        case ExprKind::InSubquery:
            return PrecEquality;
        case ExprKind::Like:
            // Printed as ORA_LIKE(...), which is an atom; the negated form has NOT in front and
            // binds as loosely as NOT does.
            return static_cast<const LikeExpr*>(e)->negated ? PrecNot : PrecAtom;
        case ExprKind::Binary: {
            auto* b = static_cast<const BinaryExpr*>(e);
            switch (b->op) {
            case BinaryOp::Add:
            case BinaryOp::Sub:
                return PrecAdd;
            case BinaryOp::Mul:
                return PrecMul;
            case BinaryOp::Div:
                // Printed as ORA_DIV(...), so unlike a product it needs no parentheses.
                return PrecAtom;
            case BinaryOp::Eq:
            case BinaryOp::NotEq:
                return PrecEquality;
            default:
                return PrecRelation;
            }
        }
        case ExprKind::Unary:
            return PrecUnary;
        default:
            return PrecAtom;
        }
    }

    // `minPrec` is the loosest level that may stand here without parentheses; 0 suits places that
    // are already delimited, such as arguments. In (a + b) * c the product asks for 8 and the sum
    // has 7, so the parentheses come back although the tree does not store them.
    void printExpr(const Expr* e, int minPrec = 0) {
        // decode and CASE repeat their subject once per branch: nested in one another that grows
        // without bound, so the text is capped instead of filling the memory.
        if (out_.size() > maxOutput_)
            fail(e->begin, QStringLiteral("the statement is too complex to translate"));
        const bool wrap = precedenceOf(e) < minPrec;
        if (wrap)
            put(u'(');
        printBare(e);
        if (wrap)
            put(u')');
    }

    // Prints a node without outer parentheses. Other methods go through printExpr, which adds them
    // and checks the size of the output.
    void printBare(const Expr* e) {
        switch (e->kind) {
        case ExprKind::String:
            putString(static_cast<const StringLit*>(e));
            return;
        case ExprKind::Number:
            putNumber(static_cast<const NumberLit*>(e));
            return;
        case ExprKind::Null:
            put("NULL");
            return;
        case ExprKind::DateLiteral:
            // The date text goes through putString and so may become a parameter, while its format
            // is part of the fixed text.
            put("ORA_TO_DATE(");
            putString(static_cast<const DateLit*>(e)->value);
            put(", 'YYYY-MM-DD')");
            return;
        case ExprKind::Column:
            printColumn(static_cast<const ColumnRef*>(e));
            return;
        case ExprKind::Star:
            // The select list and count(*) deal with their star themselves, so a star that arrives
            // here stands somewhere else.
            fail(e->begin, QStringLiteral("'*' is only allowed in the select list and in count(*)"));
        case ExprKind::Sequence:
            printSequence(static_cast<const SequenceRef*>(e));
            return;
        case ExprKind::Rownum:
            // Printed as a window function, which SQLite accepts in the select list and in ORDER
            // BY but not in WHERE. The counter is raised in those two places; a limit such as
            // ROWNUM <= n has been taken out by planSelect and does not come here.
            if (!rownumAllowed_)
                fail(e->begin, QStringLiteral("ROWNUM is only supported in the select list and in conditions "
                                              "ROWNUM <= n of a query's WHERE clause"));
            put("ROW_NUMBER() OVER ()");
            return;
        case ExprKind::Sysdate:
            // SQLite keeps 'now' fixed within a step, so sysdate - sysdate is 0 as in Oracle.
            put("ORA_SYSDATE(julianday('now'))");
            return;
        case ExprKind::Unary: {
            auto* u = static_cast<const UnaryExpr*>(e);
            put(u->op == UnaryOp::Minus ? u'-' : u'+');
            // The operand must be an atom, so a nested sign is wrapped: minus of minus 5 prints as
            // -(-5). Without the parentheses it would be --5, which SQL reads as the start of a
            // comment.
            printExpr(u->operand, PrecAtom);
            return;
        }
        case ExprKind::Binary:
            printBinary(static_cast<const BinaryExpr*>(e));
            return;
        case ExprKind::Concat: {
            const auto* c = static_cast<const ConcatExpr*>(e);
            // A function is used in place of the || operator because SQLite's || gives NULL as
            // soon as one part is NULL, where Oracle takes NULL as empty text.
            printConcat(c->parts.items, c->parts.count);
            return;
        }
        case ExprKind::Logical: {
            auto* l = static_cast<const LogicalExpr*>(e);
            // Terms of an AND must be at least NOT level, so an OR or a nested AND among them is
            // wrapped. Terms of an OR may be ANDs, which bind tighter anyway, and just a nested OR
            // is wrapped.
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
            // NOT binds looser than the comparisons in SQLite, so NOT a = b already means NOT (a =
            // b). An AND, an OR or another NOT below it is put in parentheses.
            printExpr(static_cast<const NotExpr*>(e)->operand, PrecEquality);
            return;
        case ExprKind::IsNull: {
            auto* n = static_cast<const IsNullExpr*>(e);
            printExpr(n->operand, PrecAbove);
            put(n->negated ? " IS NOT NULL" : " IS NULL");
            return;
        }
        case ExprKind::Like: {
            auto* l = static_cast<const LikeExpr*>(e);
            // The negation stands in front of the call, because ORA_LIKE itself knows just the
            // positive match. ESCAPE, where given, becomes its third argument.
            if (l->negated)
                put("NOT ");
            put("ORA_LIKE(");
            printExpr(l->operand);
            put(", ");
            printExpr(l->pattern);
            if (l->escape) {
                put(", ");
                printExpr(l->escape);
            }
            put(u')');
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
            // The operand is printed without a conversion, as no types are compared for a subquery
            // here.
            printExpr(in->operand, PrecAbove);
            put(in->negated ? " NOT IN (" : " IN (");
            printSubquery(in->query);
            put(u')');
            return;
        }
        case ExprKind::Exists:
            put("EXISTS (");
            // Rows of EXISTS and IN subqueries may be many, so these go through printSubquery
            // without the single-row guard that a subquery used as a value gets.
            printSubquery(static_cast<const ExistsExpr*>(e)->query);
            put(u')');
            return;
        case ExprKind::Subquery:
            put(u'(');
            printScalarSubquery(static_cast<const SubqueryExpr*>(e)->query);
            put(u')');
            return;
        case ExprKind::Case:
            printCase(static_cast<const CaseExpr*>(e));
            return;
        case ExprKind::Function:
            printFunction(static_cast<const FunctionCall*>(e));
            return;
        case ExprKind::Tuple: {
            put(u'(');
            bool first = true;
            for (Expr* p : static_cast<const TupleExpr*>(e)->items) {
                if (!first)
                    put(", ");
                first = false;
                printExpr(p);
            }
            put(u')');
            return;
        }
        }
    }

    // SQLite takes at most 127 arguments per function: longer chains nest.
    static constexpr std::uint32_t kMaxArgs = 100;

    // Prints up to kMaxArgs parts in one call and longer chains as a call of calls. Joining in
    // groups gives the same text because the order of the parts is kept.
    void printConcat(Expr* const* parts, std::uint32_t count) {
        put("ORA_CONCAT(");
        if (count <= kMaxArgs) {
            for (std::uint32_t i = 0; i < count; ++i) {
                if (i > 0)
                    put(", ");
                printExpr(parts[i]);
            }
        } else {
            // Rounds up, so that there are at most kMaxArgs groups. For 250 parts the group size
            // is (250 + 99) / 100 = 3, which gives 83 groups of 3 and a last one of 1: the outer
            // call has 84 arguments. Past 10000 parts a group itself exceeds the limit and the
            // recursion splits it again.
            const std::uint32_t chunk = (count + kMaxArgs - 1) / kMaxArgs;
            for (std::uint32_t from = 0; from < count; from += chunk) {
                if (from > 0)
                    put(", ");
                printConcat(parts + from, std::min(chunk, count - from));
            }
        }
        put(u')');
    }

    void printColumn(const ColumnRef* c) {
        // The mark (+) is not printed. It is accepted just while the ON condition built from it is
        // being written; anywhere else, dropping it silently would turn the outer join into an
        // inner one.
        if (c->outerJoin && !outerMarksAllowed_)
            fail(c->begin,
                 QStringLiteral("the outer-join mark (+) is only allowed in the WHERE conditions of a "
                                "query that joins tables listed in its FROM clause"));
        // Three parts are schema, table and column. The schema goes through schemaOf and comes out
        // as SQLite's main or his, while a table or alias in front of a column is kept as written.
        if (c->count == 3) {
            putSchema(schemaOf(c->parts[0]));
            putIdent(c->parts[1]);
            put(u'.');
        } else if (c->count == 2) {
            putIdent(c->parts[0]);
            put(u'.');
        } else if (!c->parts[0].quoted && c->parts[0].text.compare(u"ROWID", Qt::CaseInsensitive) == 0) {
            // SQLite would accept this word and answer with its own integer row key, which is not
            // what an Oracle ROWID holds, so the query is refused instead of giving other values.
            fail(c->begin, QStringLiteral("ROWID is not supported"));
        }
        putIdent(c->column());
    }

    void printSequence(const SequenceRef* s) {
        const SchemaId schema = schemaOf(s->schema);
        if (schema == SchemaId::His)
            fail(s->begin, QStringLiteral("schema his has no sequences"));
        // Drawing a value changes the sequence, so even a plain SELECT that does it counts as
        // writing.
        if (s->next)
            result_.writes = true;
        put(s->next ? "ORA_NEXTVAL(" : "ORA_CURRVAL(");
        // The sequence is not a table in SQLite: its normalised name is passed as text to the
        // function that reads its row.
        putStringLiteral(normalName(s->name));
        put(u')');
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

    enum class Convert : std::uint8_t { None, ToNumber, ToDate };

    // How Oracle compares two values, decided from what the tree tells of their types:
    // plain (SQLite's affinity does what Oracle does), convert one side, or compare at run time.
    enum class CompareMode : std::uint8_t { Plain, ConvertLeft, ConvertRight, Runtime };
    // `convert` has a meaning just with ConvertLeft or ConvertRight. The default plan prints both
    // sides as they are.
    struct ComparePlan {
        CompareMode mode = CompareMode::Plain;
        Convert convert = Convert::None;
    };

    // The tests run from the surest to the least known, and their order counts: the affinity test
    // stands before the type tests, so that a side with affinity is left to SQLite even if its
    // type differs from the other side's. What remains with an unknown type is settled at run
    // time.
    ComparePlan planComparison(const Expr* lhs, const Expr* rhs) {
        if (lhs->kind == ExprKind::Tuple || rhs->kind == ExprKind::Tuple)
            return {};
        const TypeInfo l = infer(lhs);
        const TypeInfo r = infer(rhs);
        // A comparison with NULL gives NULL whatever conversion is applied, so none is needed.
        if (l.ty == Ty::Null || r.ty == Ty::Null)
            return {};
        if (l.affinity || r.affinity)
            return {};
        if (l.ty == r.ty && l.ty != Ty::Unknown)
            return {};
        // Without affinity SQLite does not convert here: it ranks every number below every text,
        // so 1 = '1' would be false. Oracle turns the text into a number, and the conversion goes
        // to the text side whichever side that is.
        if (l.ty == Ty::Number && r.ty == Ty::Text)
            return {CompareMode::ConvertRight, Convert::ToNumber};
        if (l.ty == Ty::Text && r.ty == Ty::Number)
            return {CompareMode::ConvertLeft, Convert::ToNumber};
        // Dates are day numbers here, so the text side has to become one as well before the two
        // can be compared.
        if (l.ty == Ty::Date && r.ty == Ty::Text)
            return {CompareMode::ConvertRight, Convert::ToDate};
        if (l.ty == Ty::Text && r.ty == Ty::Date)
            return {CompareMode::ConvertLeft, Convert::ToDate};
        if (l.ty != Ty::Unknown && r.ty != Ty::Unknown)
            return {}; // date against number: both are day numbers here
        return {CompareMode::Runtime, Convert::None};
    }

    // `minPrec` counts just for a value printed as it is; inside a conversion call the value is
    // already enclosed by the parentheses of the call.
    void printConverted(const Expr* e, Convert c, int minPrec) {
        if (c == Convert::ToNumber) {
            put("ORA_TO_NUMBER(");
            printExpr(e);
            put(u')');
        } else if (c == Convert::ToDate) {
            put("ORA_TO_DATE(");
            printExpr(e);
            put(u')');
        } else {
            printExpr(e, minPrec);
        }
    }

    // Where both sides may be text, an ordering comparison compares the GBK codes.
    bool comparesAsText(const Expr* lhs, const Expr* rhs) {
        // Tuples are left out because a collation cannot be put on a whole row value.
        if (lhs->kind == ExprKind::Tuple || rhs->kind == ExprKind::Tuple)
            return false;
        return mayBeText(lhs) && mayBeText(rhs);
    }
    // Answers yes when in doubt. A needless collation does not change the order of numbers, as
    // SQLite applies collations to text alone, and costs at most the use of an index; a missing
    // one would sort text by its bytes instead of its GBK codes.
    bool mayBeText(const Expr* e) {
        const Ty t = infer(e).ty;
        if (t != Ty::Text && t != Ty::Unknown)
            return false;
        if (e->kind != ExprKind::Column)
            return true;
        // For a column the schema has the last word. The class is Other when there is no database,
        // or when the column is not found, and that counts as possibly text.
        const TypeClass c = columnClass(static_cast<const ColumnRef*>(e));
        return c == TypeClass::Text || c == TypeClass::Other;
    }

    // ----- column types -----------------------------------------------------------------------
    // A column known to hold numbers or dates needs no text order, and its index can then serve
    // ORDER BY, ranges and min/max. Known only with the database at hand; then the translation
    // depends on the schema (SqlitePrint::readSchema).

    struct ScopeGuard {
        // Keeps a scope on the stack for as long as the enclosing block lasts and takes it off on
        // every way out of the block. The guards must nest, as each one removes whatever is last.
        Printer& p;
        ScopeGuard(Printer& printer, Scope scope) : p(printer) { p.scopes_.push_back(std::move(scope)); }
        ~ScopeGuard() { p.scopes_.pop_back(); }
        ScopeGuard(const ScopeGuard&) = delete;
        ScopeGuard& operator=(const ScopeGuard&) = delete;
    };

    Scope selectScope(const SelectQuery* s) const { return oraql::selectScope(text_, s); }

    // `other` adds a second table to the scope: MERGE passes its source there, so that columns of
    // both tables can be found.
    Scope tableScope(const ObjectName& table, const Ident& alias, const TableRef* other = nullptr) const {
        return oraql::tableScope(text_, table, alias, other);
    }

    // The classes of the columns of a table or view, read once per translation.
    const QHash<QString, TypeClass>* columnClasses(const ObjectName& table) {
        // Null means that nothing can be known without a database, whereas an empty map means that
        // the table was looked up and gave no columns.
        if (!db_)
            return nullptr;
        const SchemaId schema = schemaOf(table.schema);
        const QString key = (schema == SchemaId::His ? QStringLiteral("his.") : QStringLiteral("main.")) +
                            normalName(table.name).toUpper();
        auto it = columnClasses_.find(key);
        if (it != columnClasses_.end())
            return &it.value();
        // From the first lookup on, the text depends on the schema: the same statement could print
        // differently after a column changes its type. The caller is told through this flag, also
        // when the table turns out to be unknown.
        result_.readSchema = true;
        QHash<QString, TypeClass> classes =
            knownColumnClasses(db_, schema == SchemaId::His ? "his" : "main", normalName(table.name), key);
        // The pointer leads into the hash, and a later insert may move its entries. It is good
        // until the next lookup of another table; classIn uses it at once and keeps the class by
        // value.
        return &columnClasses_.insert(key, std::move(classes)).value();
    }

    // `found` keeps apart two cases that both return Other: the source does not have the column,
    // or it has one whose class is Other.
    TypeClass classIn(const Source& source, const QString& column, bool& found) {
        found = false;
        // A source without a table, such as a derived one, has no declared types to read, so its
        // columns are reported as not found.
        if (!source.table)
            return TypeClass::Other;
        const QHash<QString, TypeClass>* classes = columnClasses(*source.table);
        if (!classes)
            return TypeClass::Other;
        const auto it = classes->constFind(column);
        if (it == classes->constEnd())
            return TypeClass::Other;
        found = true;
        return it.value();
    }

    // The class of a column reference, from the innermost scope that names it.
    TypeClass columnClass(const ColumnRef* c) {
        if (!db_)
            return TypeClass::Other;
        return resolveColumnClass(scopes_, c,
                                  [this](const Source& source, const QString& column, bool& found) {
                                      return classIn(source, column, found);
                                  });
    }

    // An ORDER BY term: a position or a select-list alias stands for its item.
    bool ordersAsText(const Expr* e, const SelectQuery* owner) {
        // For ORDER BY 2, n is 2 and the type is that of items[1]. A number that is no whole
        // position, lies outside the list or points at a star cannot be traced to one expression
        // and is taken as text.
        if (owner && e->kind == ExprKind::Number) {
            bool ok = false;
            const int n = static_cast<const NumberLit*>(e)->text.toInt(&ok);
            if (!ok || n < 1 || n > int(owner->items.count) ||
                owner->items[n - 1].expr->kind == ExprKind::Star)
                return true;
            return mayBeText(owner->items[n - 1].expr);
        }
        if (owner && e->kind == ExprKind::Column && static_cast<const ColumnRef*>(e)->count == 1) {
            const Ident& name = static_cast<const ColumnRef*>(e)->column();
            // An alias is looked for before the name is taken as a column, because ORDER BY means
            // the select item when both have the same name. The first item with that alias
            // decides.
            for (const SelectItem& item : owner->items)
                if (item.alias.present() && sameName(item.alias, name))
                    return mayBeText(item.expr);
        }
        if (e->kind == ExprKind::Number)
            return true;
        return mayBeText(e);
    }

    // Prints a comparison in one of three forms: the two sides as they are, perhaps with a
    // conversion on one of them; the same with the GBK collation for an ordering of text; or a
    // call that compares at run time. printBetween and printCase use it too, so their parts follow
    // the same rules.
    void printComparison(const Expr* lhs, BinaryOp op, const Expr* rhs) {
        const ComparePlan plan = planComparison(lhs, rhs);
        if (plan.mode == CompareMode::Plain && op != BinaryOp::Eq && op != BinaryOp::NotEq &&
            comparesAsText(lhs, rhs)) {
            printExpr(lhs, PrecAbove);
            put(comparisonText(op));
            // COLLATE binds tighter than the other binary operators, so the right side must be an
            // atom: after an unwrapped a + b the collation would belong to b alone. One collation
            // is enough for the comparison, whichever side carries it.
            printExpr(rhs, PrecAtom);
            put(kTextOrder);
            return;
        }
        if (plan.mode == CompareMode::Runtime) {
            // The call gives a three-way result that is then compared with 0 by the original
            // operator: a >= b becomes ORA_CMP(a, b) >= 0.
            put("ORA_CMP(");
            printExpr(lhs);
            put(", ");
            printExpr(rhs);
            put(u')');
            put(comparisonText(op));
            put(u'0');
            return;
        }
        // At most one side has a conversion. The other, and both sides of a plain comparison, are
        // printed with the threshold for operands of comparisons.
        printConverted(lhs, plan.mode == CompareMode::ConvertLeft ? plan.convert : Convert::None, PrecAbove);
        put(comparisonText(op));
        printConverted(rhs, plan.mode == CompareMode::ConvertRight ? plan.convert : Convert::None, PrecAbove);
    }

    void printBinary(const BinaryExpr* b) {
        // Oracle converts text operands of arithmetic to numbers and fails on text that is none;
        // SQLite would read 'n1' as 0.
        auto operand = [&](const Expr* e, int minPrec) {
            printConverted(e, infer(e).ty == Ty::Text ? Convert::ToNumber : Convert::None, minPrec);
        };
        switch (b->op) {
        case BinaryOp::Add:
        case BinaryOp::Sub:
            operand(b->lhs, PrecAdd);
            put(b->op == BinaryOp::Add ? " + " : " - ");
            // The right side has to bind tighter than the sum itself: a - (b - c) needs its
            // parentheses, while (a - b) - c, whose left part is asked for PrecAdd, prints without
            // any.
            operand(b->rhs, PrecMul);
            return;
        case BinaryOp::Mul:
            operand(b->lhs, PrecMul);
            put(" * ");
            // A product on the right keeps its parentheses, so the multiplications run in the
            // order the source gives them.
            operand(b->rhs, PrecUnary);
            return;
        case BinaryOp::Div:
            // SQLite divides two integers as integers, so 7 / 2 would be 3, where Oracle gives
            // 3.5. The operands are passed as they are, without the conversion used for the other
            // operators.
            put("ORA_DIV(");
            printExpr(b->lhs);
            put(", ");
            printExpr(b->rhs);
            put(u')');
            return;
        default:
            printComparison(b->lhs, b->op, b->rhs);
            return;
        }
    }

    // The two bounds may have different types and so need different conversions, which is why each
    // is planned against the operand separately. SQLite's own BETWEEN is used when neither needs
    // one.
    void printBetween(const BetweenExpr* b) {
        const ComparePlan low = planComparison(b->operand, b->low);
        const ComparePlan high = planComparison(b->operand, b->high);
        if (low.mode == CompareMode::Plain && high.mode == CompareMode::Plain) {
            // A collation on the operand holds for both bounds at once, so it is added when both
            // comparisons may be between texts.
            if (comparesAsText(b->operand, b->low) && comparesAsText(b->operand, b->high)) {
                printExpr(b->operand, PrecAtom);
                put(kTextOrder);
            } else {
                printExpr(b->operand, PrecAbove);
            }
            put(b->negated ? " NOT BETWEEN " : " BETWEEN ");
            // The threshold also protects the syntax: an AND inside a bound is wrapped, so it
            // cannot be taken for the AND that separates the bounds.
            printExpr(b->low, PrecAbove);
            put(" AND ");
            printExpr(b->high, PrecAbove);
            return;
        }
        // Otherwise the range is written as two comparisons, with the operand printed twice. For a
        // number x without affinity, x BETWEEN 1 AND '5' becomes (x >= 1 AND x <=
        // ORA_TO_NUMBER('5')). Negation goes around the whole pair.
        put(b->negated ? "NOT (" : "(");
        printComparison(b->operand, BinaryOp::GreaterEq, b->low);
        put(" AND ");
        printComparison(b->operand, BinaryOp::LessEq, b->high);
        put(u')');
    }

    void printInList(const InListExpr* in) {
        const TypeInfo l = infer(in->operand);
        bool runtime = false;
        // In a value list SQLite applies the affinity of the left operand and not that of the
        // items, so the operand alone is asked for it. With affinity, or with a tuple, the list is
        // printed as it is.
        if (!l.affinity && in->operand->kind != ExprKind::Tuple) {
            for (Expr* item : in->items) {
                const ComparePlan p = planComparison(in->operand, item);
                // An item that just needs converting itself can stay in a normal IN. One that
                // needs the operand converted, or a comparison at run time, switches the whole
                // list over, because all items share a single operand.
                if (p.mode != CompareMode::Plain && p.mode != CompareMode::ConvertRight) {
                    runtime = true;
                    break;
                }
            }
        }
        if (runtime) {
            // ORA_IN(x, a, b) is x IN (a, b) with Oracle's conversions; long lists are ORed in chunks.
            put(in->negated ? "NOT (" : "(");
            // For 250 items this gives three calls with 100, 100 and 50 items. The operand comes
            // on top, so a call has at most 101 arguments, within SQLite's limit.
            for (std::uint32_t from = 0; from < in->items.count; from += kMaxArgs) {
                if (from > 0)
                    put(" OR ");
                put("ORA_IN(");
                printExpr(in->operand);
                for (std::uint32_t i = from; i < std::min(in->items.count, from + kMaxArgs); ++i) {
                    put(", ");
                    printExpr(in->items[i]);
                }
                put(u')');
            }
            put(u')');
            return;
        }
        printExpr(in->operand, PrecAbove);
        put(in->negated ? " NOT IN (" : " IN (");
        bool first = true;
        for (Expr* item : in->items) {
            if (!first)
                put(", ");
            first = false;
            // Each item gets its own conversion: in a list that mixes numbers and texts, just the
            // texts are wrapped when the operand is a number.
            const ComparePlan p = l.affinity ? ComparePlan{} : planComparison(in->operand, item);
            printConverted(item, p.mode == CompareMode::ConvertRight ? p.convert : Convert::None, 0);
        }
        put(u')');
    }

    void printCase(const CaseExpr* c) {
        put("CASE");
        for (const WhenClause& w : c->whens) {
            put(" WHEN ");
            // The form CASE x WHEN 1 is rewritten as CASE WHEN x = 1, with x repeated in every
            // branch. Each branch can then have the conversion its own value needs, which a single
            // shared operand would not allow.
            if (c->operand)
                printComparison(c->operand, BinaryOp::Eq, w.condition);
            else
                printExpr(w.condition);
            put(" THEN ");
            printExpr(w.result);
        }
        if (c->elseResult) {
            put(" ELSE ");
            printExpr(c->elseResult);
        }
        put(" END");
    }

    // Prints the arguments in their order and without conversions; what to do with each type is
    // left to the function called.
    void printArgs(const FunctionCall* f, const char* name) {
        put(name);
        put(u'(');
        bool first = true;
        for (Expr* a : f->args) {
            if (!first)
                put(", ");
            first = false;
            printExpr(a);
        }
        put(u')');
    }

    // decode(expr, search1, result1, ..., default): NULL matches NULL, and expr and every search
    // are compared as the type of the first search.
    void printDecode(const FunctionCall* f) {
        const Expr* subject = f->args[0];
        const TypeInfo subjectType = infer(subject);
        const Ty firstSearch = infer(f->args[1]).ty;
        enum class As { Plain, Text, Number } as = As::Plain;
        // A subject with affinity is left as it is. Otherwise the first search value sets the
        // type: with a number n, decode(n, '1', 'a', 'b') becomes CASE WHEN ORA_TEXT(n) IS '1'
        // THEN 'a' ELSE 'b' END.
        if (!subjectType.affinity) {
            if (firstSearch == Ty::Text && subjectType.ty != Ty::Text)
                as = As::Text;
            else if (firstSearch == Ty::Number && subjectType.ty != Ty::Number)
                as = As::Number;
        }
        // Prints the subject or a search value in the common type. A search value that already has
        // that type is left bare, as is a literal NULL, while the subject is converted in every
        // branch in which it is compared.
        auto putSide = [&](const Expr* e, bool isSearch) {
            if (as == As::Plain || (isSearch && infer(e).ty == (as == As::Text ? Ty::Text : Ty::Number)) ||
                e->kind == ExprKind::Null) {
                printExpr(e, PrecAbove);
                return;
            }
            put(as == As::Text ? "ORA_TEXT(" : "ORA_TO_NUMBER(");
            printExpr(e);
            put(u')');
        };
        put("CASE");
        const std::uint32_t n = f->args.count;
        std::uint32_t i = 1;
        // Walks over pairs of search and result while a pair is complete. With 6 arguments it
        // takes (1, 2) and (3, 4) and leaves 5 as the default; with 5 arguments nothing is left,
        // so no ELSE is written and the CASE gives NULL.
        for (; i + 1 < n; i += 2) {
            put(" WHEN ");
            const Expr* search = f->args[i];
            if (search->kind == ExprKind::Null) {
                printExpr(subject, PrecAbove);
                put(" IS NULL");
            } else {
                putSide(subject, false);
                // IS in place of = makes two NULLs match, as decode requires; = would give NULL
                // and the branch would be skipped.
                put(" IS ");
                putSide(search, true);
            }
            put(" THEN ");
            printExpr(f->args[i + 1]);
        }
        if (i < n) {
            put(" ELSE ");
            printExpr(f->args[i]);
        }
        put(" END");
    }

    void printFunction(const FunctionCall* f) {
        // The cases below index the arguments without counting them, so they rely on this lookup
        // for the number of arguments that belongs to each function. A new function needs its case
        // below as well as its entry there.
        const FnInfo* info = &checkedFunction(text_, f);
        switch (info->fn) {
        case Fn::Count:
        case Fn::Sum:
        case Fn::Avg:
        case Fn::Max:
        case Fn::Min: {
            // The position in this array is chosen by the conditional below, so the two must be
            // kept in the same order.
            static const char* names[] = {"COUNT", "SUM", "AVG", "MAX", "MIN"};
            const int idx = info->fn == Fn::Count ? 0
                            : info->fn == Fn::Sum ? 1
                            : info->fn == Fn::Avg ? 2
                            : info->fn == Fn::Max ? 3
                                                  : 4;
            put(names[idx]);
            put(u'(');
            if (f->star) {
                put(u'*');
            } else {
                if (f->distinct)
                    put("DISTINCT ");
                // Which text is the largest or smallest depends on the order, so these two take
                // the GBK collation. The argument is printed as an atom, since COLLATE would
                // otherwise hold on to its last part alone.
                if ((info->fn == Fn::Max || info->fn == Fn::Min) && mayBeText(f->args[0])) {
                    printExpr(f->args[0], PrecAtom);
                    put(kTextOrder);
                } else {
                    printExpr(f->args[0]);
                }
            }
            put(u')');
            return;
        }
        case Fn::Nvl:
        case Fn::Coalesce:
            printArgs(f, "COALESCE");
            return;
        case Fn::Nullif:
            printArgs(f, "NULLIF");
            return;
        case Fn::Nvl2:
            // SQLite has no nvl2, so it is written out as a CASE. The tested value is printed once
            // and either result is evaluated just when it is chosen.
            put("CASE WHEN ");
            printExpr(f->args[0], PrecAbove);
            put(" IS NOT NULL THEN ");
            printExpr(f->args[1]);
            put(" ELSE ");
            printExpr(f->args[2]);
            put(" END");
            return;
        case Fn::Decode:
            printDecode(f);
            return;
        case Fn::ToChar:
            // A date is held as a plain day number, so at run time it cannot be told from an
            // ordinary number. Whether to format it as a date is therefore decided here, from the
            // inferred type.
            if (infer(f->args[0]).ty == Ty::Date) {
                put("ORA_DATE_TO_CHAR(");
                printExpr(f->args[0]);
                if (f->args.count == 2) {
                    put(", ");
                    printExpr(f->args[1]);
                }
                put(u')');
                return;
            }
            printArgs(f, "ORA_TO_CHAR");
            return;
        case Fn::ToDate:
            printArgs(f, "ORA_TO_DATE");
            return;
        case Fn::ToNumber:
            printArgs(f, "ORA_TO_NUMBER");
            return;
        case Fn::Substr:
            printArgs(f, "ORA_SUBSTR");
            return;
        case Fn::Instr:
            printArgs(f, "ORA_INSTR");
            return;
        case Fn::Length:
            printArgs(f, "ORA_LENGTH");
            return;
        case Fn::Trim:
            put("ORA_TRIM(");
            printExpr(f->args[0]);
            // Plain trim(x) keeps the one-argument call. As soon as a character or a side is
            // given, all three arguments are written, with a blank as the default character:
            // trimming the leading blanks of x gives ORA_TRIM(x, ' ', 'L').
            if (f->args.count == 2 || f->trimMode != TrimMode::Both) {
                put(", ");
                if (f->args.count == 2)
                    printExpr(f->args[1]);
                else
                    put("' '");
                put(f->trimMode == TrimMode::Leading    ? ", 'L'"
                    : f->trimMode == TrimMode::Trailing ? ", 'T'"
                                                        : ", 'B'");
            }
            put(u')');
            return;
        case Fn::Ltrim:
            printArgs(f, "ORA_LTRIM");
            return;
        case Fn::Rtrim:
            printArgs(f, "ORA_RTRIM");
            return;
        case Fn::Upper:
            printArgs(f, "ORA_UPPER");
            return;
        case Fn::Lower:
            printArgs(f, "ORA_LOWER");
            return;
        case Fn::Replace:
            printArgs(f, "ORA_REPLACE");
            return;
        case Fn::Lpad:
            printArgs(f, "ORA_LPAD");
            return;
        case Fn::Rpad:
            printArgs(f, "ORA_RPAD");
            return;
        case Fn::Round:
            printArgs(f, "ORA_ROUND");
            return;
        case Fn::Trunc:
            printArgs(f, "ORA_TRUNC");
            return;
        case Fn::Floor:
            printArgs(f, "ORA_FLOOR");
            return;
        case Fn::Ceil:
            printArgs(f, "ORA_CEIL");
            return;
        case Fn::Abs:
            printArgs(f, "ORA_ABS");
            return;
        case Fn::Sign:
            printArgs(f, "ORA_SIGN");
            return;
        case Fn::Mod:
            printArgs(f, "ORA_MOD");
            return;
        case Fn::AddMonths:
            printArgs(f, "ORA_ADD_MONTHS");
            return;
        case Fn::LastDay:
            printArgs(f, "ORA_LAST_DAY");
            return;
        case Fn::MonthsBetween:
            printArgs(f, "ORA_MONTHS_BETWEEN");
            return;
        case Fn::Greatest:
            printArgs(f, "ORA_GREATEST");
            return;
        case Fn::Least:
            printArgs(f, "ORA_LEAST");
            return;
        case Fn::Concat:
            printArgs(f, "ORA_CONCAT");
            return;
        case Fn::Getpagerowids:
            printArgs(f, "GETPAGEROWIDS");
            return;
        }
    }

    // ----- queries ----------------------------------------------------------------------------

    SelectPlan planSelect(const SelectQuery* s) {
        // The row limit found in the conditions is later printed as a number after LIMIT and not
        // as a parameter. The planner is therefore given the list of inlined literals when
        // parameters are in use.
        return oraql::planSelect(text_, s, parameterise_ ? &result_.inlinedLiterals : nullptr);
    }

    bool isDual(const TableRef* t) const { return oraql::isDual(text_, t); }

    // Prints one item of a FROM clause. `nested` is set for the right side of a join and matters
    // for joins alone.
    void printTableRef(const TableRef* t, bool nested = false) {
        switch (t->kind) {
        case TableRefKind::Named: {
            auto* n = static_cast<const NamedTable*>(t);
            if (isDual(t)) {
                // Where a table must stand (MERGE ... USING dual): Oracle's one-row table.
                put("(SELECT 'X' AS DUMMY) AS ");
                putIdent(n->alias.present() ? n->alias : n->name.name);
                return;
            }
            const SchemaId schema = schemaOf(n->name.schema);
            // SQLite refuses a view that reads tables of another attached file. Checking it here
            // gives an error at the place in the source where the table is named.
            if (inView_ && schema != viewSchema_)
                fail(n->begin, QStringLiteral("a view cannot read tables of another schema on this engine"));
            putSchema(schema);
            putIdent(n->name.name);
            if (n->alias.present()) {
                put(" AS ");
                putIdent(n->alias);
            }
            return;
        }
        case TableRefKind::Derived: {
            auto* d = static_cast<const DerivedTable*>(t);
            put(u'(');
            // A subquery in FROM may return any number of rows, so it gets no guard.
            printSubquery(d->query);
            put(u')');
            if (d->alias.present()) {
                put(" AS ");
                putIdent(d->alias);
            }
            return;
        }
        case TableRefKind::Join: {
            auto* j = static_cast<const JoinRef*>(t);
            // Joins group from the left, so a join on the left side needs no parentheses. One on
            // the right does: in a JOIN (b JOIN c ON x) ON y they keep each ON with its own join.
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
            // A join has an ON condition, a list of USING columns or neither, as with CROSS and
            // NATURAL, where nothing more is written.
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

    // Oracle's (+) joins become LEFT JOINs (planOuterJoins).
    void printFromAndWhere(const SelectQuery* s, const SelectPlan& plan) {
        // The plan divides the FROM items into plain ones and ones joined by outer marks, and the
        // conditions into those that belong to a join and those that filter the result. With no
        // items FROM is left out, which SQLite allows.
        const OuterJoinPlan joins = planOuterJoins(text_, s, plan);
        if (!joins.items.isEmpty()) {
            put(" FROM ");
            bool first = true;
            // The plain items come first. SQLite reads the comma as a join that groups from the
            // left like the others, so the ON of a later LEFT JOIN can refer to every item listed
            // before it.
            for (int i : joins.plain) {
                if (!first)
                    put(", ");
                first = false;
                printTableRef(joins.items[i]);
            }
            for (const OuterJoinPlan::Join& join : joins.joins) {
                put(" LEFT JOIN ");
                printTableRef(joins.items[join.item]);
                put(" ON ");
                // The columns of these conditions still carry their marks in the tree. Raising the
                // counter lets printColumn accept them, and it has to be lowered before the
                // filters are printed.
                ++outerMarksAllowed_;
                bool firstCondition = true;
                for (const Expr* c : join.conditions) {
                    if (!firstCondition)
                        put(" AND ");
                    firstCondition = false;
                    // The conditions are joined with AND, so an OR among them has to be wrapped.
                    printExpr(c, PrecNot);
                }
                --outerMarksAllowed_;
            }
        }
        if (!joins.filters.isEmpty()) {
            put(" WHERE ");
            bool first = true;
            for (const Expr* c : joins.filters) {
                if (!first)
                    put(" AND ");
                first = false;
                // A single filter can stand without parentheses. With several, an OR must be
                // wrapped, or the AND between the filters would take one of its branches.
                printExpr(c, joins.filters.size() > 1 ? PrecNot : 0);
            }
        }
    }

    QString headingOf(const Expr* e) const { return oraql::headingOf(text_, e); }

    // What the caller learns about one item of the select list: whether it is a star, which stands
    // for an unknown number of columns, whether it holds a date, and its heading.
    struct ItemInfo {
        bool star = false;
        bool date = false;
        QString name;
    };

    // `info` is null for subqueries, whose columns the caller does not see. `head` asks for a
    // written name on bare columns, which printQuery needs for some compounds.
    void printSelectList(const SelectQuery* s, QVector<ItemInfo>* info, bool head = false) {
        bool first = true;
        ++rownumAllowed_;
        for (const SelectItem& item : s->items) {
            if (!first)
                put(", ");
            first = false;
            ItemInfo ii;
            if (item.expr->kind == ExprKind::Star) {
                auto* star = static_cast<const StarRef*>(item.expr);
                // SQLite takes a table but no schema in front of a star, so just the last part is
                // written: his.T.* becomes T.*.
                if (star->count > 0) {
                    putIdent(star->parts[star->count - 1]);
                    put(u'.');
                }
                put(u'*');
                ii.star = true;
            } else if (item.alias.present()) {
                // The alias fixes the heading, so literals in the expression may become parameters
                // here, unlike those of an item without an alias.
                printExpr(item.expr);
                put(" AS ");
                putIdent(item.alias);
                ii.name = item.alias.quoted ? item.alias.text.toString() : item.alias.text.toString();
            } else if (item.expr->kind == ExprKind::Column &&
                       !static_cast<const ColumnRef*>(item.expr)->outerJoin) {
                printExpr(item.expr);
                const Ident& column = static_cast<const ColumnRef*>(item.expr)->column();
                ii.name = column.text.toString();
                // Elsewhere SQLite names the column by itself and no alias is needed.
                if (head) {
                    put(" AS ");
                    putQuotedName(normalName(column));
                }
            } else {
                // The heading shows the expression's text, so its literals are part of the shape.
                ++inline_;
                printExpr(item.expr);
                --inline_;
                ii.name = headingOf(item.expr);
                put(" AS ");
                putQuotedName(ii.name);
            }
            if (!ii.star)
                ii.date = infer(item.expr).ty == Ty::Date;
            if (info)
                info->push_back(ii);
        }
        --rownumAllowed_;
    }

    void printOrderBy(const List<OrderItem>& items, const SelectQuery* owner) {
        if (items.empty())
            return;
        put(" ORDER BY ");
        // A position has to stand in the text: ORDER BY ?1 would sort by a constant and not by a
        // column.
        ++inline_;
        ++rownumAllowed_;
        bool first = true;
        for (const OrderItem& o : items) {
            if (!first)
                put(", ");
            first = false;
            // A position (ORDER BY 2) may stand for text; an expression known to be a number or a
            // date needs no collation.
            if (ordersAsText(o.expr, owner)) {
                // SQLite still reads a number followed by COLLATE as a position, so ORDER BY 2
                // keeps its meaning. Any expression with an operator is wrapped, so that the
                // collation covers it whole.
                printExpr(o.expr, PrecAtom);
                put(kTextOrder);
            } else {
                printExpr(o.expr);
            }
            // Oracle sorts NULL as the largest value: last going up, first going down.
            const bool nullsFirst =
                o.nulls == NullsOrder::First || (o.nulls == NullsOrder::Default && o.desc);
            // The place of NULLs is written out each time because SQLite's default is the
            // opposite: it sorts NULL as the smallest value. An explicit NULLS FIRST or NULLS LAST
            // in the source wins over the direction.
            put(o.desc ? " DESC" : " ASC");
            put(nullsFirst ? " NULLS FIRST" : " NULLS LAST");
        }
        --rownumAllowed_;
        --inline_;
    }

    // Prints a SELECT. Returns whether it ended with ORDER BY or LIMIT (a compound member that
    // does must be wrapped).
    bool printSelect(const SelectQuery* s, QVector<ItemInfo>* info) {
        // Both flags are meant for exactly one select and are cleared as they are read. Otherwise
        // a subquery in the select list or in FROM would pick them up as well.
        const bool guard = std::exchange(guardNextSelect_, false);
        const bool head = std::exchange(headColumns_, false);
        // Stays in place until the method returns, so the select list, the conditions and ORDER BY
        // all find their columns in this query first.
        ScopeGuard scope(*this, selectScope(s));
        const SelectPlan plan = planSelect(s);
        // A LIMIT at the end would count rows after grouping and sorting. If the query does
        // either, or uses DISTINCT or an aggregate, the limit has to go inside, around the rows
        // themselves.
        const bool wrapForLimit =
            plan.hasLimit && (!s->orderBy.empty() || !s->groupBy.empty() || s->distinct || hasAggregates(s));
        put("SELECT ");
        if (s->distinct)
            put("DISTINCT ");
        printSelectList(s, info, head);
        if (wrapForLimit) {
            // Oracle numbers rows before it groups and sorts them: limit the rows first.
            QVarLengthArray<const TableRef*, 8> items;
            for (TableRef* t : s->from)
                if (!isDual(t))
                    items.push_back(t);
            // The inner query selects * from its table and passes the columns on under one name.
            // With several tables, equal column names and references to the single tables would no
            // longer resolve, so just one item that is not a join is accepted.
            if (items.size() != 1 || items[0]->kind == TableRefKind::Join)
                fail(s->begin, QStringLiteral("ROWNUM <= n together with ORDER BY, GROUP BY, DISTINCT or an "
                                              "aggregate is only supported over a single table"));
            // Materialised, so that SQLite cannot satisfy the outer ORDER BY by picking the rows.
            put(" FROM (WITH ora_rows AS MATERIALIZED (SELECT * FROM ");
            // As an example, SELECT NAME FROM T WHERE ROWNUM <= 5 ORDER BY NAME reads its rows
            // from (WITH ora_rows AS MATERIALIZED (SELECT * FROM main.T LIMIT 5) SELECT * FROM
            // ora_rows) AS T and sorts just those five.
            printTableRef(items[0]);
            // The other conditions go inside too, in front of the limit, because the rows to be
            // counted are those that meet them.
            if (!plan.filters.isEmpty()) {
                put(" WHERE ");
                bool first = true;
                for (const Expr* c : plan.filters) {
                    if (!first)
                        put(" AND ");
                    first = false;
                    printExpr(c, plan.filters.size() > 1 ? PrecNot : 0);
                }
            }
            put(" LIMIT ");
            put(QString::number(plan.limit));
            put(") SELECT * FROM ora_rows) AS ");
            // The limited rows take over the name or alias of the table, so that references such
            // as T.NAME elsewhere in the query still resolve.
            const Ident* name = refName(items[0]);
            if (name)
                putIdent(*name);
            else
                put("ora_rows");
        } else {
            printFromAndWhere(s, plan);
        }
        // The guard is itself a GROUP BY with a HAVING, so it must follow WHERE directly and
        // cannot stand beside clauses of the same kind. printScalarSubquery asks for it just after
        // isPlainSelect has accepted the query.
        if (guard)
            put(kSingleRowGuard);
        if (!s->groupBy.empty()) {
            put(" GROUP BY ");
            ++inline_;
            bool first = true;
            for (Expr* g : s->groupBy) {
                if (!first)
                    put(", ");
                first = false;
                printExpr(g);
            }
            --inline_;
        }
        if (s->having) {
            put(" HAVING ");
            printExpr(s->having);
        }
        printOrderBy(s->orderBy, s);
        // Without grouping or sorting the first n rows are simply the first n that come out, so
        // the limit can stand at the end.
        if (plan.hasLimit && !wrapForLimit) {
            put(" LIMIT ");
            put(QString::number(plan.limit));
        }
        return !s->orderBy.empty() || (plan.hasLimit && !wrapForLimit);
    }

    // Prints a single select or a chain of set operations. For a chain, `info` ends up with the
    // names of the first member, and the ORDER BY at its end is resolved against the leftmost
    // select.
    void printQuery(const Query* q, QVector<ItemInfo>* info) {
        if (q->kind == QueryKind::Select) {
            printSelect(static_cast<const SelectQuery*>(q), info);
            return;
        }
        auto* c = static_cast<const CompoundQuery*>(q);
        // The first member may itself be a chain, so this goes down to the leftmost select, whose
        // columns name those of the whole result.
        const Query* first = c;
        while (first->kind == QueryKind::Compound)
            first = static_cast<const CompoundQuery*>(first)->members[0];
        const auto* firstSelect = static_cast<const SelectQuery*>(first);
        // Has to be known before the first member is printed, although ORDER BY comes last. The
        // scope is opened just for this test and closed again, because each member opens its own.
        bool collated = false;
        {
            ScopeGuard scope(*this, selectScope(firstSelect));
            for (const OrderItem& o : c->orderBy)
                collated = collated || ordersAsText(o.expr, firstSelect);
        }
        // With a collation in its ORDER BY, SQLite heads a compound's columns by their text as
        // written rather than by the columns' names: the first select names them itself.
        headColumns_ = collated;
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
                    // SQLite's name for MINUS.
                    put(" EXCEPT ");
                    break;
                case SetOp::Intersect:
                    put(" INTERSECT ");
                    break;
                }
            }
            const Query* m = c->members[i];
            // SQLite takes no parentheses around the members of a compound: a member that has its
            // own ORDER BY or LIMIT, or groups other members, becomes a subquery.
            const bool wrap = selectEndsWithOrderOrLimit(m) || (m->kind == QueryKind::Compound && i > 0);
            QVector<ItemInfo> memberInfo;
            // A chain in first place can be written flat: SQLite gives its set operators one
            // precedence and groups them from the left, so A MINUS B UNION C already means (A
            // MINUS B) UNION C. In a later place that grouping would be wrong.
            if (wrap) {
                put("SELECT * FROM (");
                printQuery(m, info ? &memberInfo : nullptr);
                put(u')');
            } else {
                printQuery(m, info ? &memberInfo : nullptr);
            }
            if (info) {
                if (i == 0) {
                    *info = memberInfo;
                } else {
                    // A column counts as a date if any member gives a date for it, so a NULL in
                    // the first member does not hide the dates of the second. The loop stops at
                    // the shorter list, as a star may make the lists differ in length.
                    for (int k = 0; k < info->size() && k < memberInfo.size(); ++k)
                        (*info)[k].date = (*info)[k].date || memberInfo[k].date;
                }
            }
        }
        // The leftmost select normally has used the flag up by now; clearing it keeps the request
        // from reaching any select printed after this compound.
        headColumns_ = false;
        // Opened again for printing, as ORDER BY of the whole chain looks up columns and aliases
        // in the first select.
        ScopeGuard scope(*this, selectScope(firstSelect));
        printOrderBy(c->orderBy, firstSelect);
    }

    void printSubquery(const Query* q) { printQuery(q, nullptr); }

    bool yieldsAtMostOneRow(const Query* q) const { return oraql::yieldsAtMostOneRow(text_, q); }

    // Oracle refuses a scalar subquery that yields more than one row; SQLite would take the first.
    // The rows are counted in one group whose value is the row's own, so the value keeps the
    // affinity of the column it reads and compares as before.
    void printScalarSubquery(const Query* q) {
        // A query known to give one row at most needs no guard and is printed bare, which leaves
        // SQLite free to plan it as usual.
        if (yieldsAtMostOneRow(q)) {
            printSubquery(q);
            return;
        }
        if (isPlainSelect(q)) {
            // Set immediately before printing, so that the next printSelect, the one for this very
            // query, takes it. An empty result forms no group under GROUP BY NULL, so the guard is
            // not evaluated and the value is NULL as usual.
            guardNextSelect_ = true;
            printSubquery(q);
            return;
        }
        // Other queries, such as set operations, cannot take the guard in their own clauses, so
        // they become a subquery and the guard is applied to the rows that come out of it.
        put("SELECT * FROM (");
        printSubquery(q);
        put(u')');
        put(kSingleRowGuard);
    }

    // ----- statements -------------------------------------------------------------------------

    void printSelectStatement(const SelectStatement& st) {
        QVector<ItemInfo> info;
        printQuery(st.query, &info);
        endStatement();
        bool anyStar = false;
        // The names of date columns are collected even if the list has a star, so that dates can
        // still be recognised by name.
        for (const ItemInfo& i : info) {
            anyStar = anyStar || i.star;
            if (i.date && !i.name.isEmpty())
                result_.dateColumnNames.push_back(i.name);
        }
        // Positions are given just when there is no star, as a star stands for an unknown number
        // of columns and would shift all that follow it.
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

    void printInsert(const InsertStatement& st) {
        // Runs before anything is printed, like the same check in the other methods that change a
        // table.
        checkWritable(st.table, "INSERT INTO");
        put("INSERT INTO ");
        putObject(st.table);
        if (!st.columns.empty())
            printColumnList(st.columns);
        if (st.query) {
            put(u' ');
            // Values that come from a query are not treated as written literals: the handling of
            // blank texts below applies to VALUES alone.
            printSubquery(st.query);
        } else {
            put(" VALUES (");
            for (std::uint32_t i = 0; i < st.values.count; ++i) {
                if (i > 0)
                    put(", ");
                // Relies on a column list, if there is one, being at least as long as the list of
                // values. Without one the position tells the column.
                printWritten(st.values[i], st.table, st.columns.empty() ? nullptr : &st.columns[i], i);
            }
            put(u')');
        }
        endStatement();
    }

    // A value written into a column. A text of blanks only is stored by the column's type, which
    // only the database knows: ORA_BLANK_VALUE makes it NULL for a NUMBER column, as Oracle does.
    void printWritten(const Expr* value, const ObjectName& table, const Ident* column,
                      std::uint32_t position) {
        // Just a string literal made of blanks is wrapped; every other value is printed as usual.
        if (value->kind != ExprKind::String || !static_cast<const StringLit*>(value)->blank) {
            printExpr(value);
            return;
        }
        put("ORA_BLANK_VALUE(");
        printExpr(value);
        put(", ");
        putStringLiteral(normalName(table.name));
        put(", ");
        // Without a column name the position is passed, counted from 1: in INSERT INTO T VALUES
        // (1, ' ') the second value becomes ORA_BLANK_VALUE(' ', 'T', 2).
        if (column)
            putStringLiteral(normalName(*column));
        else
            put(QString::number(position + 1));
        put(u')');
    }

    void printAssignments(const List<Assignment>& list, const ObjectName& table) {
        bool first = true;
        for (const Assignment& a : list) {
            if (!first)
                put(", ");
            first = false;
            // A single column is written without parentheses. Several columns set from one
            // subquery become (A, B) = (SELECT ...), which SQLite accepts as a row value.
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
            // The position 0 is not used, because the column is named. A value for several columns
            // is a row and not a literal, so it does not go through printWritten.
            if (a.columns.count == 1)
                printWritten(a.value, table, &a.columns[0], 0);
            else
                printExpr(a.value);
        }
    }

    void printWhere(const Expr* where) {
        if (!where)
            return;
        put(" WHERE ");
        printExpr(where);
    }

    void printUpdate(const UpdateStatement& st) {
        checkWritable(st.table, "UPDATE");
        // Opened before SET, so that comparisons in the assigned values find the column types as
        // well as those in WHERE.
        ScopeGuard scope(*this, tableScope(st.table, st.alias));
        put("UPDATE ");
        putObject(st.table);
        if (st.alias.present()) {
            put(" AS ");
            putIdent(st.alias);
        }
        put(" SET ");
        printAssignments(st.assignments, st.table);
        printWhere(st.where);
        endStatement();
    }

    void printDelete(const DeleteStatement& st) {
        checkWritable(st.table, "DELETE FROM");
        // Lets the conditions look up the columns of the table; without a WHERE the statement
        // covers all rows.
        ScopeGuard scope(*this, tableScope(st.table, st.alias));
        put("DELETE FROM ");
        putObject(st.table);
        if (st.alias.present()) {
            put(" AS ");
            putIdent(st.alias);
        }
        printWhere(st.where);
        endStatement();
    }

    // MERGE becomes an UPDATE of the matched rows, then an INSERT of the source rows that match
    // none. Oracle forbids updating the columns of the ON condition, so the UPDATE cannot change
    // which rows the INSERT then finds matched.
    void printMerge(const MergeStatement& st) {
        checkWritable(st.target, "MERGE INTO");
        checkMergeUpdates(text_, st);
        ScopeGuard scope(*this, tableScope(st.target, st.targetAlias, st.source));
        // The UPDATE has to run before the INSERT. The other way round, the rows just inserted
        // would match the ON condition and be updated too.
        if (st.hasUpdate) {
            put("UPDATE ");
            putObject(st.target);
            if (st.targetAlias.present()) {
                put(" AS ");
                putIdent(st.targetAlias);
            }
            put(" SET ");
            printAssignments(st.updates, st.target);
            put(" FROM ");
            printTableRef(st.source);
            put(" WHERE ");
            // Printed at NOT level because another condition may follow with AND; an ON that is an
            // OR gets parentheses.
            printExpr(st.on, PrecNot);
            if (st.updateWhere) {
                put(" AND ");
                printExpr(st.updateWhere, PrecNot);
            }
            endStatement();
        }
        // Either part may be missing, so a MERGE gives one statement or two.
        if (st.hasInsert) {
            put("INSERT INTO ");
            putObject(st.target);
            if (!st.insertColumns.empty())
                printColumnList(st.insertColumns);
            put(" SELECT ");
            for (std::uint32_t i = 0; i < st.insertValues.count; ++i) {
                if (i > 0)
                    put(", ");
                // The values are computed from the source rows in a SELECT, and blank texts among
                // them are handled as in a plain INSERT.
                printWritten(st.insertValues[i], st.target,
                             st.insertColumns.empty() ? nullptr : &st.insertColumns[i], i);
            }
            put(" FROM ");
            printTableRef(st.source);
            // The target appears just inside this subquery, with its alias, while the source row
            // comes from the query around it. A row for which the ON condition finds no partner is
            // a new one.
            put(" WHERE NOT EXISTS (SELECT 1 FROM ");
            putObject(st.target);
            if (st.targetAlias.present()) {
                put(" AS ");
                putIdent(st.targetAlias);
            }
            put(" WHERE ");
            printExpr(st.on);
            put(u')');
            if (st.insertWhere) {
                put(" AND ");
                printExpr(st.insertWhere, PrecNot);
            }
            endStatement();
        }
    }

    // One row per Oracle type name: what to print for it and which sizes the source may give.
    struct TypeMapping {
        const char* oracle;
        const char* sqlite; // nullptr: print the Oracle name with its size
        bool sized;         // takes (n)
        bool scaled;        // takes (p,s)
    };

    void printType(const TypeSpec& t) {
        // Types that keep their Oracle name are stored in SQLite under it, and readColumnClasses
        // and storedTable later read the declared types back. A change of a printed name therefore
        // also has to suit typeClass.
        static const TypeMapping types[] = {
            {"VARCHAR2", nullptr, true, false},    {"NVARCHAR2", nullptr, true, false},
            {"VARCHAR", nullptr, true, false},     {"CHAR", nullptr, true, false},
            {"NCHAR", nullptr, true, false},       {"NUMBER", nullptr, true, true},
            {"NUMERIC", nullptr, true, true},      {"DECIMAL", nullptr, true, true},
            {"INTEGER", "INTEGER", false, false},  {"INT", "INTEGER", false, false},
            {"SMALLINT", "INTEGER", false, false}, {"FLOAT", "FLOAT", true, false},
            {"DOUBLE", "FLOAT", false, false},     {"REAL", "FLOAT", false, false},
            {"DATE", "DATE", false, false},        {"BLOB", "BLOB", false, false},
            {"RAW", "BLOB", true, false},          {"CLOB", "CLOB", false, false},
            {"NCLOB", "CLOB", false, false},
        };
        const TypeMapping* found = nullptr;
        // A type name in quotes matches nothing and is reported as unknown.
        if (!t.name.quoted)
            for (const TypeMapping& m : types)
                if (t.name.text.compare(QLatin1StringView(m.oracle), Qt::CaseInsensitive) == 0)
                    found = &m;
        if (!found)
            fail(t.begin, QStringLiteral("unknown column type %1").arg(t.name.text));
        // A negative size or scale means that none was given, so the two checks concern just what
        // the source states.
        if (t.size >= 0 && !found->sized)
            fail(t.begin, QStringLiteral("type %1 takes no size").arg(t.name.text));
        if (t.scale >= 0 && !found->scaled)
            fail(t.begin, QStringLiteral("type %1 takes no scale").arg(t.name.text));
        // Where a SQLite name is set, an accepted size is left out: FLOAT(10) prints as FLOAT and
        // RAW(16) as BLOB.
        if (found->sqlite) {
            put(found->sqlite);
            return;
        }
        // The name comes from the table, so it is upper case whatever the source says:
        // number(10,2) prints as NUMBER(10,2).
        put(QLatin1StringView(found->oracle));
        if (t.size >= 0) {
            put(u'(');
            put(QString::number(t.size));
            if (t.scale >= 0) {
                put(u',');
                put(QString::number(t.scale));
            }
            put(u')');
        }
    }

    void printDefault(const Expr* e) {
        // SQLite takes a literal, or a number with a sign, directly after DEFAULT but requires
        // parentheses around any other expression.
        put(" DEFAULT ");
        if (e->kind == ExprKind::String || e->kind == ExprKind::Number || e->kind == ExprKind::Null ||
            (e->kind == ExprKind::Unary &&
             static_cast<const UnaryExpr*>(e)->operand->kind == ExprKind::Number)) {
            printExpr(e);
            return;
        }
        put(u'(');
        printExpr(e);
        put(u')');
    }

    // `inPrimaryKey` tells that the column belongs to the table's key, including a key declared as
    // a table constraint. CREATE TABLE and ALTER TABLE ... ADD share this method.
    void printColumnDef(const ColumnDef& col, bool inPrimaryKey) {
        putIdent(col.name);
        put(u' ');
        printType(col.type);
        // A primary key is never NULL in Oracle; SQLite needs to be told.
        if (col.notNull || inPrimaryKey)
            put(" NOT NULL");
        if (col.primaryKey)
            put(" PRIMARY KEY");
        if (col.unique)
            put(" UNIQUE");
        if (col.defaultValue)
            printDefault(col.defaultValue);
        if (col.check) {
            put(" CHECK (");
            // Literals in the condition are printed in full, because run has raised inline_ for
            // the statements that define columns.
            printExpr(col.check);
            put(u')');
        }
    }

    void printCreateTable(const CreateTableStatement& st) {
        // Prints the column definitions first and the table constraints after them, the order
        // SQLite's grammar asks for.
        const SchemaId schema = schemaOf(st.table.schema);
        checkPrimaryKey(text_, st);
        put("CREATE TABLE ");
        putSchema(schema);
        putIdent(st.table.name);
        put(" (");
        bool first = true;
        for (const ColumnDef& col : st.columns) {
            if (!first)
                put(", ");
            first = false;
            printColumnDef(col, inPrimaryKey(st, col));
        }
        for (const TableConstraint& c : st.constraints) {
            put(", ");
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
        // Sequences are rows of one table in main, so there is no place for them in the other
        // schema.
        if (schemaOf(st.sequence.schema) == SchemaId::His)
            fail(st.sequence.schema.offset, QStringLiteral("schema his is read only: it has no sequences"));
        // Oracle starts an ascending sequence at its MINVALUE (1 by default), a descending one at
        // its MAXVALUE (-1 by default).
        const std::int64_t start = sequenceStart(text_, st);
        // Creating a sequence adds its row, with the first value to hand out as NEXT_VALUE. The
        // numbers are written directly and do not pass through putNumber, so there are no
        // parameters in this statement.
        put("INSERT INTO main.ORA_SEQUENCES (NAME, NEXT_VALUE, INCREMENT_BY, MIN_VALUE, MAX_VALUE) VALUES (");
        putStringLiteral(normalName(st.sequence.name));
        put(", ");
        put(QString::number(start));
        put(", ");
        put(QString::number(st.increment));
        put(", ");
        // A bound that the source does not give is stored as NULL, which keeps it apart from any
        // number.
        put(st.hasMin ? QString::number(st.minValue) : QStringLiteral("NULL"));
        put(", ");
        put(st.hasMax ? QString::number(st.maxValue) : QStringLiteral("NULL"));
        put(u')');
        endStatement();
    }

    void printCreateView(const CreateViewStatement& st) {
        const SchemaId schema = schemaOf(st.view.schema);
        // SQLite has no CREATE OR REPLACE VIEW, so this becomes two statements: the old view is
        // dropped if it exists, then the new one is created.
        if (st.orReplace) {
            put("DROP VIEW IF EXISTS ");
            putSchema(schema);
            putIdent(st.view.name);
            endStatement();
        }
        put("CREATE VIEW ");
        putSchema(schema);
        putIdent(st.view.name);
        if (!st.columns.empty())
            printColumnList(st.columns);
        put(" AS ");
        // While this is set, printTableRef refuses tables outside the view's schema, also those in
        // nested subqueries. It is cleared again after the query.
        inView_ = true;
        viewSchema_ = schema;
        printSubquery(st.query);
        inView_ = false;
        endStatement();
    }

    // Matches the values that printDefault writes without parentheses.
    static bool isLiteral(const Expr* e) {
        return e->kind == ExprKind::String || e->kind == ExprKind::Number || e->kind == ExprKind::Null ||
               (e->kind == ExprKind::Unary &&
                static_cast<const UnaryExpr*>(e)->operand->kind == ExprKind::Number);
    }

    // SQLite adds a column in place when it needs no index and its existing rows can take a
    // constant default.
    void printAlterTableAdd(const AlterTableAddStatement& st) {
        checkWritable(st.table, "ALTER TABLE");
        // SQLite adds one column per statement, so each column gets its own ALTER TABLE. A refusal
        // at a later column ends the translation as a whole, so the statements printed for earlier
        // columns are not handed out.
        for (const ColumnDef& col : st.columns) {
            if (col.primaryKey || col.unique)
                fail(col.name.offset,
                     QStringLiteral("ALTER TABLE ... ADD cannot add the PRIMARY KEY or UNIQUE "
                                    "column %1 on this engine")
                         .arg(col.name.text));
            if (col.defaultValue && !isLiteral(col.defaultValue))
                fail(col.defaultValue->begin,
                     QStringLiteral("the DEFAULT of the added column %1 must be a literal on this engine")
                         .arg(col.name.text));
            // A missing default, NULL and the empty string come to the same here, as Oracle takes
            // the empty string for NULL. Together with NOT NULL that leaves nothing to put into
            // the existing rows.
            const bool nullDefault = !col.defaultValue || col.defaultValue->kind == ExprKind::Null ||
                                     (col.defaultValue->kind == ExprKind::String &&
                                      static_cast<const StringLit*>(col.defaultValue)->empty);
            if (col.notNull && nullDefault)
                fail(col.name.offset,
                     QStringLiteral(
                         "the added NOT NULL column %1 needs a DEFAULT for the rows the table holds")
                         .arg(col.name.text));
            put("ALTER TABLE ");
            putObject(st.table);
            put(" ADD COLUMN ");
            // The column is not in the primary key, as the check above refuses that.
            printColumnDef(col, false);
            endStatement();
        }
    }

    void printDropView(const DropViewStatement& st) {
        checkWritable(st.view, "DROP VIEW");
        put("DROP VIEW ");
        putObject(st.view);
        endStatement();
    }

    // ----- ALTER TABLE ... MODIFY -------------------------------------------------------------

    // One column of a table definition as SQLite keeps it (sqlite_schema.sql).
    struct StoredColumn {
        QString name;
        // When the column has no type, both offsets are equal and mark the place right after its
        // name, where a new type can be inserted.
        qsizetype typeBegin = 0; // the declared type in the definition's text
        qsizetype typeEnd = 0;
        QString typeName; // its first word, upper case; empty when the column has none
    };

    struct StoredTable {
        QString definition;      // CREATE TABLE name (...)
        // storedTable sets this to the start of the token in front of the opening parenthesis, the
        // table's name, so the text from here on can follow directly after CREATE TABLE main.
        qsizetype bodyBegin = 0; // where "(" opens the column list
        QVector<StoredColumn> columns;
        QStringList dependents; // CREATE INDEX / CREATE TRIGGER of the table
    };

    // Runs `sql` with `arg` bound to ?1 and gives the first column of every row.
    QStringList readTexts(const char* sql, const QString& arg) const {
        sqlite3_stmt* stmt = nullptr;
        QStringList out;
        // A query that cannot be prepared gives an empty list, the same as one without rows.
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return out;
        }
        const QByteArray utf8 = arg.toUtf8();
        sqlite3_bind_text(stmt, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            // The length is asked for after the text has been fetched as UTF-8, so it is the
            // length of that form.
            out << QString::fromUtf8(text, sqlite3_column_bytes(stmt, 0));
        }
        sqlite3_finalize(stmt);
        return out;
    }

    // These words end a column's type: in NAME VARCHAR2(20) NOT NULL the type stops in front of
    // NOT. At the start of an item they show that it is a constraint and not a column.
    static bool isColumnConstraintWord(QStringView word) {
        static const char* const words[] = {"CONSTRAINT", "PRIMARY",   "NOT",     "NULL",
                                            "UNIQUE",     "CHECK",     "DEFAULT", "COLLATE",
                                            "REFERENCES", "GENERATED", "AS"};
        for (const char* w : words)
            if (word.compare(QLatin1StringView(w), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    // Reads the definition of main.<name>: its columns and where each declared type stands.
    StoredTable storedTable(const ObjectName& table) {
        const QString name = normalName(table.name);
        StoredTable t;
        const QStringList sql = readTexts(
            "SELECT sql FROM main.sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE", name);
        // Nothing found may also mean that the name belongs to a view, which gets a message of its
        // own.
        if (sql.isEmpty()) {
            if (!readTexts(
                     "SELECT 1 FROM main.sqlite_schema WHERE type = 'view' AND name = ?1 COLLATE NOCASE",
                     name)
                     .isEmpty())
                fail(table.name.offset, QStringLiteral("%1 is a view, not a table").arg(table.name.text));
            fail(table.name.offset, QStringLiteral("table %1 does not exist").arg(table.name.text));
        }
        t.definition = sql.first();
        const QStringView def(t.definition);
        TokenList tokens;
        LexError lexError;
        qsizetype open = -1;
        // The stored definition is read with the same lexer as the source, so parentheses or
        // commas inside strings and quoted names do not count. The loop stops at the first opening
        // parenthesis.
        if (tokenize(def, tokens, lexError))
            for (qsizetype i = 0; i < qsizetype(tokens.size()) && open < 0; ++i)
                if (tokens[i].is(TokenKind::LParen))
                    open = i;
        // Also catches text the lexer refuses, as `open` is still -1 then. In CREATE TABLE T ( the
        // parenthesis is token 3.
        if (open < 2)
            fail(table.name.offset,
                 QStringLiteral("the definition of table %1 cannot be read").arg(table.name.text));
        t.bodyBegin = tokens[open - 1].start; // the table's name
        int depth = 0;
        // The index of the first token of the current item. It moves when the outer parenthesis
        // opens and at each comma of depth 1, so in T (A NUMBER(10,2), B DATE) the comma between
        // 10 and 2, at depth 2, starts no item.
        qsizetype itemStart = -1;
        for (qsizetype i = open; i < qsizetype(tokens.size()); ++i) {
            const Token& tok = tokens[i];
            if (tok.is(TokenKind::LParen)) {
                if (++depth == 1)
                    itemStart = i + 1;
                continue;
            }
            if (tok.is(TokenKind::RParen)) {
                --depth;
                continue;
            }
            if (depth == 1 && tok.is(TokenKind::Comma)) {
                itemStart = i + 1;
                continue;
            }
            // Tokens after the first of an item matter just for the depth; the type is read ahead
            // when the name is met.
            if (i != itemStart || depth != 1)
                continue;
            // The first token of an item: a column name, or a table constraint.
            if (!tok.is(TokenKind::Identifier) && !tok.is(TokenKind::QuotedIdentifier))
                continue;
            const QStringView word = def.mid(tok.start, tok.length);
            // Just a bare word can begin a constraint; a quoted name that looks like a keyword is
            // a column.
            if (tok.is(TokenKind::Identifier) &&
                (isColumnConstraintWord(word) || word.compare(u"FOREIGN", Qt::CaseInsensitive) == 0))
                continue;
            StoredColumn c;
            c.name = tok.is(TokenKind::QuotedIdentifier) ? quotedName(def, tok).toString() : word.toString();
            c.typeBegin = c.typeEnd = tok.start + tok.length;
            qsizetype k = i + 1;
            bool first = true;
            // A type may have several words, such as DOUBLE PRECISION. The first one is kept as
            // its name, while typeEnd moves on with each word, so that the whole type is replaced
            // later.
            while (k < qsizetype(tokens.size()) && tokens[k].is(TokenKind::Identifier) &&
                   !isColumnConstraintWord(def.mid(tokens[k].start, tokens[k].length))) {
                if (first) {
                    c.typeBegin = tokens[k].start;
                    c.typeName = def.mid(tokens[k].start, tokens[k].length).toString().toUpper();
                    first = false;
                }
                c.typeEnd = tokens[k].start + tokens[k].length;
                ++k;
            }
            // A size belongs to the type as well. In A NUMBER(10,2) NOT NULL, typeBegin stands at
            // NUMBER and typeEnd after the closing parenthesis, so a new type takes the place of
            // NUMBER(10,2) and leaves NOT NULL alone.
            if (!first && k < qsizetype(tokens.size()) && tokens[k].is(TokenKind::LParen)) {
                while (k < qsizetype(tokens.size()) && !tokens[k].is(TokenKind::RParen))
                    ++k;
                if (k < qsizetype(tokens.size()))
                    c.typeEnd = tokens[k].start + tokens[k].length;
            }
            t.columns.push_back(c);
        }
        // Given in the order in which they were created. Indexes that SQLite makes itself for
        // UNIQUE and PRIMARY KEY have no SQL text; they are left out here and come back with the
        // table's definition.
        t.dependents = readTexts("SELECT sql FROM main.sqlite_schema WHERE type IN ('index', 'trigger') AND "
                                 "tbl_name = ?1 COLLATE NOCASE AND sql IS NOT NULL ORDER BY rowid",
                                 name);
        return t;
    }

    // SQLite cannot change a column's type in place: the table is copied aside, created again from
    // its own definition with the new types, filled with the copied rows (values converted as
    // Oracle converts them) and given its indexes again. The engine runs the steps as one.
    void printAlterTableModify(const AlterTableModifyStatement& st) {
        checkWritable(st.table, "ALTER TABLE");
        // The new table is built from the definition the old one has now, which can be read just
        // from the database itself.
        if (!db_)
            fail(st.begin, QStringLiteral("ALTER TABLE ... MODIFY needs the database it runs on"));
        for (const ColumnDef& col : st.columns)
            if (col.defaultValue || col.notNull || col.primaryKey || col.unique || col.check)
                fail(col.name.offset,
                     QStringLiteral("ALTER TABLE ... MODIFY can only change the type of a column "
                                    "on this engine (%1)")
                         .arg(col.name.text));
        // Read now, during the translation and before any of the statements below has run, because
        // dropping the table also removes its indexes and triggers from the schema.
        const StoredTable table = storedTable(st.table);
        struct Change {
            QString type;        // the new declared type, printed
            const char* convert; // function over the old value, or nullptr
        };
        // Both lists run parallel to table.columns, so one index names the column, its new type
        // and whether it changes.
        QVector<Change> changes(table.columns.size(), {QString(), nullptr});
        QVector<bool> changed(table.columns.size(), false);
        for (const ColumnDef& col : st.columns) {
            const QString wanted = normalName(col.name);
            qsizetype at = -1;
            for (qsizetype i = 0; i < table.columns.size() && at < 0; ++i)
                if (table.columns[i].name.compare(wanted, Qt::CaseInsensitive) == 0)
                    at = i;
            if (at < 0)
                fail(col.name.offset,
                     QStringLiteral("table %1 has no column %2").arg(st.table.name.text, col.name.text));
            if (changed[at])
                fail(col.name.offset, QStringLiteral("column %1 is modified twice").arg(col.name.text));
            changed[at] = true;
            // printType writes to the common buffer. It is swapped for an empty one, the type is
            // printed, and the second exchange takes the type's text out while putting the earlier
            // text back.
            const QString saved = std::exchange(out_, QString());
            printType(col.type);
            changes[at].type = std::exchange(out_, saved);
            const TypeClass from = typeClass(table.columns[at].typeName);
            const TypeClass to = typeClass(col.type.name.text);
            // No conversion is needed within one class, as when a NUMBER becomes longer. A column
            // whose present class is not known is copied as it is.
            if (from == to || from == TypeClass::Other)
                continue;
            if (from == TypeClass::Number && to == TypeClass::Text)
                changes[at].convert = "ORA_TEXT";
            else if (from == TypeClass::Text && to == TypeClass::Number)
                changes[at].convert = "ORA_TO_NUMBER";
            else
                fail(col.type.begin,
                     QStringLiteral("ALTER TABLE ... MODIFY cannot turn the %1 column %2 into %3 on "
                                    "this engine")
                         .arg(table.columns[at].typeName, col.name.text,
                              col.type.name.text.toString().toUpper()));
        }

        // Removes a copy that an earlier run on the same connection may have left, since CREATE
        // TEMP TABLE would fail on it.
        put("DROP TABLE IF EXISTS temp.ORA_REBUILD");
        endStatement();
        put("CREATE TEMP TABLE ORA_REBUILD AS SELECT * FROM ");
        putObject(st.table);
        endStatement();
        // From here on the rows exist just in the temporary copy, so the statements that follow
        // must all succeed or be undone together.
        put("DROP TABLE ");
        putObject(st.table);
        endStatement();
        // The definition with the new types; its name is qualified so that it lands in main.
        const QStringView def(table.definition);
        put("CREATE TABLE main.");
        // Copies the definition piece by piece and puts the new types in place of the old ones.
        // For T (A NUMBER(5), B DATE) with A changed to NUMBER(10), the pieces are "T (A ", the
        // new type and ", B DATE)". `pos` moves forward, as the columns are in the order of the
        // text.
        qsizetype pos = table.bodyBegin;
        for (qsizetype i = 0; i < table.columns.size(); ++i) {
            if (!changed[i])
                continue;
            const StoredColumn& c = table.columns[i];
            put(def.mid(pos, c.typeBegin - pos));
            // A column without a type has no blank of its own in front of the insertion point, so
            // one is added to keep name and type apart.
            if (c.typeBegin == c.typeEnd)
                put(u' ');
            put(changes[i].type);
            pos = c.typeEnd;
        }
        put(def.mid(pos));
        endStatement();
        put("INSERT INTO ");
        putObject(st.table);
        put(" (");
        for (qsizetype i = 0; i < table.columns.size(); ++i) {
            if (i > 0)
                put(", ");
            // The columns are named on both sides in the same order, and quoted, so any name the
            // table holds is accepted.
            putQuotedName(table.columns[i].name);
        }
        put(") SELECT ");
        for (qsizetype i = 0; i < table.columns.size(); ++i) {
            if (i > 0)
                put(", ");
            // Only columns that change between number and text are wrapped; the others are copied
            // unchanged.
            if (changes[i].convert) {
                put(changes[i].convert);
                put(u'(');
                putQuotedName(table.columns[i].name);
                put(u')');
            } else {
                putQuotedName(table.columns[i].name);
            }
        }
        put(" FROM temp.ORA_REBUILD");
        endStatement();
        put("DROP TABLE temp.ORA_REBUILD");
        endStatement();
        // The indexes and triggers come back after the rows have been filled in, so the triggers
        // do not fire for the copied rows.
        for (const QString& dependent : table.dependents) {
            put(dependent);
            endStatement();
        }
    }

    void printCreateIndex(const CreateIndexStatement& st) {
        SchemaId schema = schemaOf(st.table.schema);
        // The schema may be given on the index, on the table or on both. If both are given they
        // must agree; if just the index has one, the table is taken from there too.
        if (st.index.schema.present() && schemaOf(st.index.schema) != schema) {
            if (st.table.schema.present())
                fail(st.index.schema.offset, QStringLiteral("an index lives in the schema of its table"));
            schema = schemaOf(st.index.schema);
        }
        put(st.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ");
        // SQLite takes the schema in front of the index name and allows none in front of the
        // table, which is looked up in the same schema.
        putSchema(schema);
        putIdent(st.index.name);
        put(" ON ");
        putIdent(st.table.name);
        put(" (");
        bool first = true;
        for (const IndexColumn& c : st.columns) {
            if (!first)
                put(", ");
            first = false;
            // A bare column is written as it is, so the index can serve it directly. An expression
            // is put in parentheses, and a column with a table in front of it is refused.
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

    QStringView text_;
    const TokenList& tokens_;
    const bool parameterise_;
    sqlite3* const db_;
    // Limits the output to 64 times the source plus 1048576 characters: for a statement of 100
    // characters that is 1054976. It is checked at each expression, so the text may pass it by a
    // little before the translation stops.
    const qsizetype maxOutput_;
    QString out_;
    SqlitePrint result_;
    // While above 0, literals are written into the text even if parameters are in use. Being a
    // counter and not a flag, it lets an ORDER BY inside a view raise and lower it without ending
    // the view's own request.
    int inline_ = 0;
    int rownumAllowed_ = 0;
    // Above 0 while the ON conditions of joins made from (+) marks are printed.
    int outerMarksAllowed_ = 0;
    bool inView_ = false;
    // Has a meaning just while inView_ is set.
    SchemaId viewSchema_ = SchemaId::Main;
    // A request to the very next printSelect, which clears it on entry; headColumns_ works the
    // same way.
    bool guardNextSelect_ = false;
    bool headColumns_ = false;
    // The scopes of the queries being printed, the innermost last. Column lookups need at least
    // the scope of the query a column stands in.
    QVector<Scope> scopes_;
    // What has been looked up in this translation, under keys such as main.NAME. It also serves
    // inside a transaction, where the cache shared between translations is passed by.
    QHash<QString, QHash<QString, TypeClass>> columnClasses_;
};

} // namespace

// Makes the next lookup on this connection read the columns afresh; without an entry it does
// nothing. It takes the registry's lock, which is not recursive, so it must not be called by code
// that holds it.
void forgetColumnTypes(const sqlite3* db) {
    TypeRegistry& registry = typeRegistry();
    QMutexLocker locker(&registry.lock);
    registry.connections.remove(db);
}

// Creates a fresh printer for each call, so no counter, flag or scope carries over from one
// statement to the next. Without `db` the text depends on the source alone; with it, the result
// tells through readSchema whether column types were looked up.
SqlitePrint printForSqlite(QStringView text, const TokenList& tokens, const Statement& statement,
                           bool parameterise, sqlite3* db) {
    Printer printer(text, tokens, parameterise, db);
    return printer.run(statement);
}

} // namespace oraql
