/*
 * Turns the token list of one Oracle SQL statement into a syntax tree built in an arena, by
 * recursive descent without backtracking. The parseStatement function at the end makes a Parser
 * for a single run. The first token picks the statement's method, which hands queries to
 * parseQuery and expressions to parseExpr, and these two call each other for subqueries. The
 * expression methods are stacked by precedence: OR, AND, NOT, conditions, additive,
 * multiplicative, unary, primary. They share one position in the tokens, a running literal count
 * and a nesting counter. A syntax error or an unsupported construct leaves as a TranslateError
 * with a position, so the first problem ends the parse.
 */
#include "sql/SqlParser.h"

#include <QVarLengthArray>
#include <algorithm>
#include <limits>

namespace oraql {

using namespace ast;

// Puts the readable position in front of the message and keeps the raw offset in the exception as
// well. Since it throws, the code after a call to it, or to Parser::fail, can rely on the
// condition that was just tested.
void failAt(QStringView text, qsizetype offset, const QString& what) {
    throw TranslateError{describePosition(text, offset) + QStringLiteral(": ") + what, offset};
}

namespace {

// Keywords that may still serve as names (columns, aliases, functions): they only mean something
// in a clause that names them first.
bool isSoftKeyword(Keyword k) {
    // A word that is missing from this list counts as reserved, which is what stops optional
    // aliases from eating the next clause. If Left were listed here, "from a left join b" would
    // read left as the alias of a and then trip over join. Keyword::None is listed because it
    // marks ordinary identifiers. A new Keyword is reserved until it is added here.
    switch (k) {
    case Keyword::None:
    case Keyword::Both:
    case Keyword::Cache:
    case Keyword::Currval:
    case Keyword::Cycle:
    case Keyword::First:
    case Keyword::Increment:
    case Keyword::Key:
    case Keyword::Last:
    case Keyword::Leading:
    case Keyword::Matched:
    case Keyword::Maxvalue:
    case Keyword::Minvalue:
    case Keyword::Modify:
    case Keyword::Nextval:
    case Keyword::Nocache:
    case Keyword::Nocycle:
    case Keyword::Nomaxvalue:
    case Keyword::Nominvalue:
    case Keyword::Noorder:
    case Keyword::Nulls:
    case Keyword::Replace:
    case Keyword::Sequence:
    case Keyword::Trailing:
    case Keyword::View:
        return true;
    default:
        return false;
    }
}

// One pass over the tokens of one statement. Methods start with pos_ on their first token and
// leave it just behind their last one. Decisions that need more than the current token look ahead
// with peek(n) and do not move, so nothing consumed is ever given back; the literal numbering
// depends on that.
class Parser {
public:
    // The parser keeps references to the token list and the arena, so both must outlive it. The
    // tokens must come from tokenize() on this same text in Full mode: offsets are applied to
    // text_, keywords steer the grammar, and peek() and advance() rely on a last End token, which
    // LiteralsOnly does not give.
    Parser(QStringView text, const TokenList& tokens, Arena& arena)
        : text_(text), tokens_(tokens), arena_(arena) {}

    // Parses one statement, lets a single ';' follow it and then insists on the End token. In
    // "select a from t;;" the first ';' is consumed, the second is not End, and the token before
    // it is a ';', so the message speaks of more text after ';'. Without the End check, leftovers
    // that no clause claimed would be dropped silently.
    ParsedStatement run() {
        ParsedStatement result;
        result.statement = parseStatement();
        if (peek().is(TokenKind::Semicolon))
            advance();
        if (!peek().is(TokenKind::End)) {
            if (tokens_[pos_ - 1].is(TokenKind::Semicolon))
                fail(peek(), QStringLiteral("one statement expected; found more text after ';'"));
            fail(peek(), QStringLiteral("expected the end of the statement, found %1").arg(describe(peek())));
        }
        // Reaching End means that each token was advanced over once, so this equals the number of
        // String and Number tokens in the list. Numbers that become no literal node, such as the
        // 10 in VARCHAR2(10), are counted too.
        result.literalCount = literals_;
        return result;
    }

private:
    // ----- tokens -----------------------------------------------------------------------------

    const Token& peek(int ahead = 0) const {
        // Looking past the end gives the last token, End, instead of reading outside the vector.
        // Lookahead such as peek(4) near the end of the text therefore needs no bounds check by
        // the caller, but the list must not be empty.
        const qsizetype i = std::min<qsizetype>(pos_ + ahead, qsizetype(tokens_.size()) - 1);
        return tokens_[i];
    }
    // The one place where pos_ moves and literals are counted. On the last token pos_ stays put,
    // so End can be peeked again and again. The returned reference points into the token list, not
    // at the current position, so it stays valid after the move; several callers read the operator
    // from it afterwards.
    const Token& advance() {
        const Token& t = tokens_[pos_];
        // Counting happens when a literal is consumed, so a node that wants its own index must
        // read literals_ before advancing. In "select 5, 'x' from t where a = 7" the literals get
        // 0, 1 and 2, and the final count is 3.
        if (t.kind == TokenKind::String || t.kind == TokenKind::Number)
            ++literals_;
        if (pos_ + 1 < qsizetype(tokens_.size()))
            ++pos_;
        return t;
    }
    bool accept(TokenKind k) {
        if (peek().is(k)) {
            advance();
            return true;
        }
        return false;
    }
    bool accept(Keyword k) {
        if (peek().is(k)) {
            advance();
            return true;
        }
        return false;
    }
    // Consumes the token or throws. The text in `what` goes into the message after "expected", so
    // it is worded as a noun phrase with its context, such as "')' after the values".
    const Token& expect(TokenKind k, const char* what) {
        if (!peek().is(k))
            fail(peek(), QStringLiteral("expected %1, found %2").arg(QLatin1String(what), describe(peek())));
        return advance();
    }
    void expect(Keyword k, const char* what) {
        if (!peek().is(k))
            fail(peek(), QStringLiteral("expected %1, found %2").arg(QLatin1String(what), describe(peek())));
        advance();
    }

    // Names a token for an error message. End gets words of its own because it has no text to
    // show. Long tokens are cut so that the message stays readable: a string of more than 24 units
    // shows its first 20 and "...", other tokens are cut at 40. Strings are shown with their own
    // quotes, the rest gets quotes added.
    QString describe(const Token& t) const {
        switch (t.kind) {
        case TokenKind::End:
            return QStringLiteral("the end of the statement");
        case TokenKind::String: {
            QStringView s = text_.mid(t.start, t.length);
            if (s.size() > 24)
                return QStringLiteral("the string %1...").arg(s.left(20));
            return QStringLiteral("the string %1").arg(s);
        }
        default: {
            QStringView s = text_.mid(t.start, t.length);
            if (s.size() > 40)
                s = s.left(40);
            return QStringLiteral("'%1'").arg(s);
        }
        }
    }

    [[noreturn]] void fail(const Token& at, const QString& what) const { failAt(text_, at.start, what); }

    QStringView tokenText(const Token& t) const { return text_.mid(t.start, t.length); }

    // ----- nesting ----------------------------------------------------------------------------

    struct Nest {
        // Counts recursion for as long as the object lives, so that deeply nested input ends in an
        // error message and not in a stack overflow. Each recursive cycle of the grammar has to
        // pass through a method that holds a Nest; a new method that recurses without going
        // through parseExpr, parseQuery or another such method needs its own.
        Parser& p;
        explicit Nest(Parser& parser) : p(parser) {
            // The count is raised before the test, so exactly kMaxNesting levels are allowed. When
            // the constructor throws, the destructor does not run and nesting_ stays one too high,
            // which does no harm because the exception ends the parse and the Parser goes with it.
            if (++p.nesting_ > kMaxNesting)
                p.fail(
                    p.peek(),
                    QStringLiteral("statement is nested too deeply (more than %1 levels)").arg(kMaxNesting));
        }
        ~Nest() { --p.nesting_; }
    };

    // Makes an expression node with an empty span at `begin`. The end and the depth are settled
    // later by finish() or setDepth(), once the operands have been parsed.
    template <class T> T* node(ExprKind kind, std::uint32_t begin) {
        T* n = arena_.make<T>();
        n->kind = kind;
        n->begin = begin;
        n->end = begin;
        return n;
    }

    // Closes a node after its last token has been consumed: the end comes from the token just
    // before pos_, so calling this early would cut the span short. The depth is one more than the
    // deepest child. Null children are skipped, so optional parts can be passed as they are, and a
    // node without children gets depth 1.
    void finish(Expr* e, std::initializer_list<const Expr*> children) {
        std::uint32_t d = 0;
        for (const Expr* c : children)
            if (c)
                d = std::max(d, c->depth);
        setDepth(e, d + 1);
        e->end = pos_ > 0 ? tokens_[pos_ - 1].start + tokens_[pos_ - 1].length : 0;
    }
    // Limits the height of the tree, which is a different limit from Nest. "a + b + c + d" is read
    // by a loop and costs no recursion here, yet each '+' puts the earlier result one level
    // deeper: depths 2, 3 and 4 over leaves of depth 1. Later code that walks the tree recursively
    // would meet that height. Calling it after finish() replaces the depth that finish() set.
    void setDepth(Expr* e, std::uint32_t d) {
        e->depth = d;
        if (d > kMaxTreeDepth)
            failAt(
                text_, e->begin,
                QStringLiteral("expression is nested too deeply (more than %1 levels)").arg(kMaxTreeDepth));
    }
    // Lets an expression that holds a query count the query's depth as that of a child, so a tree
    // cannot hide its height inside subqueries.
    std::uint32_t queryDepth(const Query* q) const { return q ? q->depth : 0; }

    // The lists are gathered in QVarLengthArray buffers on the caller's stack, whose final length
    // is unknown at first. The tree must not point into those, so the items move into storage from
    // the arena here. Appending to the buffer afterwards would not change the list.
    template <class T, qsizetype N> List<T> toList(const QVarLengthArray<T, N>& v) {
        List<T> l;
        l.count = std::uint32_t(v.size());
        l.items = arena_.copyArray(v.data(), std::size_t(v.size()));
        return l;
    }

    // ----- names ------------------------------------------------------------------------------

    bool isNameToken(const Token& t) const {
        // Quoted names are accepted whatever they spell, since the lexer gives them a token kind
        // of their own: "SELECT" in double quotes is a name, the bare word is not.
        return t.is(TokenKind::QuotedIdentifier) || (t.is(TokenKind::Identifier) && isSoftKeyword(t.keyword));
    }

    // Takes the name without its quotes but remembers that it was quoted, so later steps can tell
    // "Trim" in quotes from the plain word. The offset is that of the token, which for a quoted
    // name is the opening quote.
    Ident identFrom(const Token& t) const {
        Ident id;
        id.offset = t.start;
        if (t.is(TokenKind::QuotedIdentifier)) {
            id.text = quotedName(text_, t);
            id.quoted = true;
        } else {
            id.text = tokenText(t);
        }
        return id;
    }

    Ident expectName(const char* what) {
        if (!isNameToken(peek()))
            fail(peek(), QStringLiteral("expected %1, found %2").arg(QLatin1String(what), describe(peek())));
        return identFrom(advance());
    }

    // Reads name or schema.name. The first part is taken as the name and moves to the schema when
    // a dot follows: for hr.emp the name is first hr, then the schema becomes hr and the name emp.
    // A third part is not consumed, so its dot makes the caller fail.
    ObjectName parseObjectName(const char* what) {
        ObjectName n;
        n.name = expectName(what);
        if (peek().is(TokenKind::Dot)) {
            advance();
            n.schema = n.name;
            n.name = expectName(what);
        }
        return n;
    }

    // An alias after a table or an expression: [AS] name. Reserved words end the item instead.
    Ident parseOptionalAlias(bool allowAs) {
        // Tables pass allowAs = false and leave the AS token where it is, so that the table code
        // can report it in its own words. After an accepted AS a name is required; without AS, a
        // missing name gives an empty Ident, for which present() is false.
        if (allowAs && peek().is(Keyword::As)) {
            advance();
            return expectName("an alias after AS");
        }
        if (isNameToken(peek()))
            return identFrom(advance());
        return {};
    }

    // Reads a parenthesised list of at least one name; "()" fails in expectName. With
    // allowQualified the loop overwrites the name at each dot, so only the last part is kept and
    // the qualifier is dropped without being compared with the target table.
    List<Ident> parseNameList(const char* what, bool allowQualified) {
        QVarLengthArray<Ident, 16> names;
        expect(TokenKind::LParen, "'(' before the column list");
        do {
            Ident id = expectName(what);
            // t.col and schema.t.col name the column col (MERGE ... INSERT (a.col) is common).
            while (allowQualified && peek().is(TokenKind::Dot)) {
                advance();
                id = expectName(what);
            }
            names.push_back(id);
        } while (accept(TokenKind::Comma));
        expect(TokenKind::RParen, "')' after the column list");
        return toList(names);
    }

    // ----- statements -------------------------------------------------------------------------

    Statement* parseStatement() {
        const Token& t = peek();
        // WITH is let through to parseQuery although it is refused there, so that the user reads
        // that subquery factoring is unsupported and not that a statement was expected. An opening
        // parenthesis can start a query such as "(select ...) union (select ...)".
        if (t.is(Keyword::Select) || t.is(Keyword::With) || t.is(TokenKind::LParen)) {
            auto* s = arena_.make<SelectStatement>();
            s->type = StatementType::Select;
            s->begin = t.start;
            s->query = parseQuery();
            // parseQuery stops in front of words it does not know. FOR is tested here to give a
            // precise message before run() would complain about text behind the statement.
            if (peek().is(Keyword::For))
                fail(peek(), QStringLiteral("FOR UPDATE is not supported"));
            return s;
        }
        if (t.is(Keyword::Insert))
            return parseInsert();
        if (t.is(Keyword::Update))
            return parseUpdate();
        if (t.is(Keyword::Delete))
            return parseDelete();
        if (t.is(Keyword::Merge))
            return parseMerge();
        if (t.is(Keyword::Create))
            return parseCreate();
        if (t.is(Keyword::Alter))
            return parseAlterTable();
        if (t.is(Keyword::Drop))
            return parseDrop();
        if (t.is(TokenKind::End))
            fail(t, QStringLiteral("the statement is empty"));
        fail(t,
             QStringLiteral("expected SELECT, INSERT, UPDATE, DELETE, MERGE, CREATE, ALTER or DROP, found %1")
                 .arg(describe(t)));
    }

    // Reads INSERT INTO table [alias] [(columns)] followed by VALUES or a query. An alias can be
    // tried without lookahead because VALUES, SELECT and WITH are reserved and so are no name
    // tokens.
    Statement* parseInsert() {
        auto* s = arena_.make<InsertStatement>();
        s->type = StatementType::Insert;
        s->begin = peek().start;
        advance();
        expect(Keyword::Into, "INTO after INSERT");
        s->table = parseObjectName("the table name after INSERT INTO");
        if (isNameToken(peek()))
            s->alias = identFrom(advance());
        // A parenthesis here may open the column list or the query itself. For "insert into t (a,
        // b) ..." startsQuery(0) is false and the names are read; for "insert into t (select ...)"
        // it is true, the columns stay empty and the query branch below takes the parenthesis.
        if (peek().is(TokenKind::LParen) && !startsQuery(0))
            s->columns = parseNameList("a column name", true);
        if (accept(Keyword::Values)) {
            expect(TokenKind::LParen, "'(' after VALUES");
            QVarLengthArray<Expr*, 32> values;
            do {
                values.push_back(parseExpr());
            } while (accept(TokenKind::Comma));
            expect(TokenKind::RParen, "')' after the values");
            s->values = toList(values);
            // The counts are compared only when columns were named; without a list the number of
            // table columns is not known to the parser. An INSERT from a query is not compared
            // here either.
            if (!s->columns.empty() && s->columns.count != s->values.count)
                failAt(text_, s->begin,
                       QStringLiteral("INSERT names %1 columns but gives %2 values")
                           .arg(s->columns.count)
                           .arg(s->values.count));
        } else if (peek().is(Keyword::Select) || peek().is(Keyword::With) || peek().is(TokenKind::LParen)) {
            s->query = parseQuery();
        } else {
            fail(peek(), QStringLiteral("expected VALUES or SELECT after the INSERT column list, found %1")
                             .arg(describe(peek())));
        }
        return s;
    }

    // Is the token `ahead` an opening parenthesis of a query: "(SELECT", "((SELECT", "(WITH"?
    bool startsQuery(int ahead) const {
        // Skips a run of opening parentheses and looks at the first token behind it. At least one
        // parenthesis is needed, so a bare SELECT gives false. "((select" gives true, but so does
        // the start of "((select a from t), 2)", which is why callers that also allow lists ask
        // isParenthesisedList() as well.
        int i = ahead;
        while (peek(i).is(TokenKind::LParen))
            ++i;
        return i > ahead && (peek(i).is(Keyword::Select) || peek(i).is(Keyword::With));
    }

    // Reads the SET list of UPDATE and of MERGE. Both forms, "a = expr" and "(a, b) = (subquery)",
    // end up as a list of columns with one value, so a single column is stored as a list of one.
    List<Assignment> parseAssignments() {
        QVarLengthArray<Assignment, 32> list;
        do {
            Assignment a;
            if (peek().is(TokenKind::LParen)) {
                a.columns = parseNameList("a column name", true);
                expect(TokenKind::Eq, "'=' after the column list");
                if (!startsQuery(0))
                    fail(peek(), QStringLiteral("expected a subquery after (columns) =, found %1")
                                     .arg(describe(peek())));
                // parsePrimary stops right after the closing parenthesis. parseExpr would go on
                // and accept an operator behind the subquery, which makes no sense when several
                // columns are set.
                a.value = parsePrimary();
            } else {
                QVarLengthArray<Ident, 1> one;
                Ident id = expectName("a column name in SET");
                // For t.col or schema.t.col the last part wins and the qualifiers are dropped, as
                // in parseNameList.
                while (peek().is(TokenKind::Dot)) {
                    advance();
                    id = expectName("a column name in SET");
                }
                one.push_back(id);
                a.columns = toList(one);
                expect(TokenKind::Eq, "'=' after the column name in SET");
                a.value = parseExpr();
            }
            list.push_back(a);
        } while (accept(TokenKind::Comma));
        return toList(list);
    }

    // The alias test works without lookahead because SET is reserved. The WHERE clause is
    // optional; without it s->where is left as the node was created.
    Statement* parseUpdate() {
        auto* s = arena_.make<UpdateStatement>();
        s->type = StatementType::Update;
        s->begin = peek().start;
        advance();
        s->table = parseObjectName("the table name after UPDATE");
        if (isNameToken(peek()))
            s->alias = identFrom(advance());
        expect(Keyword::Set, "SET after the table of UPDATE");
        s->assignments = parseAssignments();
        if (accept(Keyword::Where))
            s->where = parseExpr();
        return s;
    }

    Statement* parseDelete() {
        auto* s = arena_.make<DeleteStatement>();
        s->type = StatementType::Delete;
        s->begin = peek().start;
        advance();
        // The result is ignored on purpose: FROM is optional in Oracle, so "delete t where ..."
        // and "delete from t where ..." give the same tree.
        accept(Keyword::From);
        s->table = parseObjectName("the table name after DELETE FROM");
        if (isNameToken(peek()))
            s->alias = identFrom(advance());
        if (accept(Keyword::Where))
            s->where = parseExpr();
        return s;
    }

    // Reads the target, the source after USING, the condition, and then the WHEN branches in
    // either order. The flags hasUpdate and hasInsert record which branches were seen: they reject
    // a repeated branch and, after the loop, a MERGE that has no branch.
    Statement* parseMerge() {
        auto* s = arena_.make<MergeStatement>();
        s->type = StatementType::Merge;
        s->begin = peek().start;
        advance();
        expect(Keyword::Into, "INTO after MERGE");
        s->target = parseObjectName("the table name after MERGE INTO");
        if (isNameToken(peek()))
            s->targetAlias = identFrom(advance());
        expect(Keyword::Using, "USING after the MERGE target");
        if (peek().is(TokenKind::LParen)) {
            auto* d = arena_.make<DerivedTable>();
            d->kind = TableRefKind::Derived;
            d->begin = peek().start;
            advance();
            {
                // The braces end the Nest before the closing parenthesis is read, so the level
                // covers just the source query. parseQuery opens a further level of its own.
                Nest nest(*this);
                d->query = parseQuery();
            }
            expect(TokenKind::RParen, "')' after the MERGE source query");
            d->alias = parseOptionalAlias(false);
            s->source = d;
        } else {
            auto* t = arena_.make<NamedTable>();
            t->kind = TableRefKind::Named;
            t->begin = peek().start;
            t->name = parseObjectName("the source table after USING");
            t->alias = parseOptionalAlias(false);
            s->source = t;
        }
        expect(Keyword::On, "ON after the MERGE source");
        // The parentheses are consumed here and not left to parseExpr. Otherwise a condition
        // without them would be accepted, or one like "(a = b) and c = d" would be read past its
        // closing parenthesis.
        expect(TokenKind::LParen, "'(' after ON (MERGE conditions are written in parentheses)");
        {
            Nest nest(*this);
            s->on = parseExpr();
        }
        expect(TokenKind::RParen, "')' after the MERGE condition");
        while (peek().is(Keyword::When)) {
            advance();
            if (accept(Keyword::Matched)) {
                // Checked before the branch is read, so a second WHEN MATCHED fails instead of
                // overwriting the assignments of the first.
                if (s->hasUpdate)
                    fail(peek(), QStringLiteral("WHEN MATCHED is given twice"));
                expect(Keyword::Then, "THEN after WHEN MATCHED");
                expect(Keyword::Update, "UPDATE after WHEN MATCHED THEN");
                expect(Keyword::Set, "SET after WHEN MATCHED THEN UPDATE");
                s->hasUpdate = true;
                s->updates = parseAssignments();
                if (accept(Keyword::Where))
                    s->updateWhere = parseExpr();
                // DELETE can follow the update of a matched row in Oracle. It is caught here
                // because the loop would otherwise end and leave the word to a vaguer message from
                // run().
                if (peek().is(Keyword::Delete))
                    fail(peek(), QStringLiteral("MERGE ... DELETE WHERE is not supported"));
            } else {
                expect(Keyword::Not, "MATCHED or NOT MATCHED after WHEN");
                expect(Keyword::Matched, "MATCHED after WHEN NOT");
                if (s->hasInsert)
                    fail(peek(), QStringLiteral("WHEN NOT MATCHED is given twice"));
                expect(Keyword::Then, "THEN after WHEN NOT MATCHED");
                expect(Keyword::Insert, "INSERT after WHEN NOT MATCHED THEN");
                s->hasInsert = true;
                if (peek().is(TokenKind::LParen))
                    s->insertColumns = parseNameList("a column name", true);
                expect(Keyword::Values, "VALUES in the MERGE insert");
                expect(TokenKind::LParen, "'(' after VALUES");
                QVarLengthArray<Expr*, 32> values;
                do {
                    values.push_back(parseExpr());
                } while (accept(TokenKind::Comma));
                expect(TokenKind::RParen, "')' after the values");
                s->insertValues = toList(values);
                // Same rule as in a plain INSERT: the counts must agree when columns are named,
                // and without names there is nothing to compare. The error points at the start of
                // the MERGE.
                if (!s->insertColumns.empty() && s->insertColumns.count != s->insertValues.count)
                    failAt(text_, s->begin,
                           QStringLiteral("the MERGE insert names %1 columns but gives %2 values")
                               .arg(s->insertColumns.count)
                               .arg(s->insertValues.count));
                if (accept(Keyword::Where))
                    s->insertWhere = parseExpr();
            }
        }
        if (!s->hasUpdate && !s->hasInsert)
            fail(peek(),
                 QStringLiteral("expected WHEN MATCHED or WHEN NOT MATCHED, found %1").arg(describe(peek())));
        return s;
    }

    // Reads CREATE and the optional OR REPLACE, then branches on the object. `begin` is taken
    // before anything is consumed, because the node is made only once the kind is known and its
    // start must still be the CREATE token.
    Statement* parseCreate() {
        const std::uint32_t begin = peek().start;
        advance();
        bool orReplace = false;
        if (accept(Keyword::Or)) {
            expect(Keyword::Replace, "REPLACE after CREATE OR");
            orReplace = true;
        }
        // FORCE has no Keyword of its own, so it arrives as an ordinary identifier and is compared
        // by text. The test for Keyword::None also requires an unquoted identifier.
        if (peek().is(Keyword::None) && tokenText(peek()).compare(u"FORCE", Qt::CaseInsensitive) == 0)
            fail(peek(), QStringLiteral("CREATE FORCE VIEW is not supported"));
        if (accept(Keyword::View)) {
            auto* s = arena_.make<CreateViewStatement>();
            s->type = StatementType::CreateView;
            s->begin = begin;
            s->orReplace = orReplace;
            s->view = parseObjectName("the view name");
            if (peek().is(TokenKind::LParen))
                s->columns = parseNameList("a column name", false);
            expect(Keyword::As, "AS before the query of the view");
            s->query = parseQuery();
            // The query ends in front of WITH, since WITH cannot be an alias. Testing for it here
            // names the unsupported view options directly.
            if (peek().is(Keyword::With))
                fail(peek(), QStringLiteral("WITH READ ONLY / CHECK OPTION is not supported"));
            return s;
        }
        // Views were handled above, so OR REPLACE in front of another kind of object ends here.
        // The order matters: the branches below do not look at orReplace.
        if (orReplace)
            fail(peek(),
                 QStringLiteral("expected VIEW after CREATE OR REPLACE, found %1").arg(describe(peek())));
        if (peek().is(Keyword::Unique) || peek().is(Keyword::Index)) {
            auto* s = arena_.make<CreateIndexStatement>();
            s->type = StatementType::CreateIndex;
            s->begin = begin;
            // accept() reports whether UNIQUE was there and consumes it, leaving INDEX as the next
            // token in both cases. The index items are full expressions, so an index on
            // upper(name) parses as well as one on a plain column.
            s->unique = accept(Keyword::Unique);
            expect(Keyword::Index, "INDEX after CREATE UNIQUE");
            s->index = parseObjectName("the index name");
            expect(Keyword::On, "ON after the index name");
            s->table = parseObjectName("the table name of the index");
            expect(TokenKind::LParen, "'(' before the indexed columns");
            QVarLengthArray<IndexColumn, 8> cols;
            do {
                IndexColumn c;
                c.expr = parseExpr();
                if (accept(Keyword::Desc))
                    c.desc = true;
                else
                    accept(Keyword::Asc);
                cols.push_back(c);
            } while (accept(TokenKind::Comma));
            expect(TokenKind::RParen, "')' after the indexed columns");
            s->columns = toList(cols);
            return s;
        }
        if (accept(Keyword::Sequence))
            return parseCreateSequence(begin);
        if (accept(Keyword::Table))
            return parseCreateTable(begin);
        fail(peek(), QStringLiteral("expected TABLE, VIEW, INDEX or SEQUENCE after CREATE, found %1")
                         .arg(describe(peek())));
    }

    // The lexer gives the sign as a token of its own, so it is read first and applied at the end.
    // The digits must form a whole number that fits 64 bits: "-5" gives -5, while 1.5, 1e3 and a
    // number of 27 digits make toLongLong fail and are reported. Because the sign is applied
    // afterwards, the smallest 64-bit value cannot be written.
    std::int64_t parseSignedInteger(const char* what) {
        bool negative = false;
        if (accept(TokenKind::Minus))
            negative = true;
        else
            accept(TokenKind::Plus);
        const Token& t = expect(TokenKind::Number, what);
        bool ok = false;
        const qlonglong v = tokenText(t).toLongLong(&ok);
        if (!ok)
            fail(t, QStringLiteral("expected %1, found %2").arg(QLatin1String(what), describe(t)));
        return negative ? -v : v;
    }

    Statement* parseCreateSequence(std::uint32_t begin) {
        auto* s = arena_.make<CreateSequenceStatement>();
        s->type = StatementType::CreateSequence;
        s->begin = begin;
        s->sequence = parseObjectName("the sequence name");
        // The options come in free order, and the loop ends at the first token that is none of
        // them; run() then decides whether that token may stand there. The reference t stays on
        // the option's keyword after advance(), so an error about the value can point at the
        // keyword.
        for (;;) {
            const Token& t = peek();
            if (t.is(Keyword::Start)) {
                advance();
                expect(Keyword::With, "WITH after START");
                s->hasStart = true;
                s->start = parseSignedInteger("a whole number after START WITH");
            } else if (t.is(Keyword::Increment)) {
                advance();
                expect(Keyword::By, "BY after INCREMENT");
                s->increment = parseSignedInteger("a whole number after INCREMENT BY");
                if (s->increment == 0)
                    fail(t, QStringLiteral("INCREMENT BY must not be 0"));
            } else if (t.is(Keyword::Minvalue)) {
                advance();
                s->hasMin = true;
                s->minValue = parseSignedInteger("a whole number after MINVALUE");
            } else if (t.is(Keyword::Maxvalue)) {
                advance();
                // MAXVALUE 999999999999999999999999999 (Oracle's own bound) means no bound here.
                if (peek().is(TokenKind::Number) && tokenText(peek()).size() > 18) {
                    advance();
                } else {
                    s->hasMax = true;
                    s->maxValue = parseSignedInteger("a whole number after MAXVALUE");
                }
            } else if (t.is(Keyword::Cache)) {
                advance();
                // The size is checked to be a whole number and then thrown away: caching leaves no
                // trace in the tree. The words in the next branch are likewise accepted without
                // being stored.
                parseSignedInteger("the cache size after CACHE");
            } else if (t.is(Keyword::Nocache) || t.is(Keyword::Nocycle) || t.is(Keyword::Nomaxvalue) ||
                       t.is(Keyword::Nominvalue) || t.is(Keyword::Noorder) || t.is(Keyword::Order)) {
                advance();
            } else if (t.is(Keyword::Cycle)) {
                fail(t, QStringLiteral("CYCLE sequences are not supported"));
            } else {
                break;
            }
        }
        return s;
    }

    // Reads a type name with an optional size, scale and length unit: NUMBER(10,2) gives size 10
    // and scale 2, NUMBER(*,2) gives size -1 and scale 2, VARCHAR2(20 CHAR) gives size 20. For
    // DOUBLE PRECISION the second word is consumed and the name stays DOUBLE.
    TypeSpec parseType() {
        TypeSpec type;
        type.begin = peek().start;
        // Type names are not reserved (DATE is a keyword elsewhere).
        if (!peek().is(TokenKind::Identifier))
            fail(peek(), QStringLiteral("expected a column type, found %1").arg(describe(peek())));
        type.name = identFrom(advance());
        // Two-word types.
        if (type.name.text.compare(u"DOUBLE", Qt::CaseInsensitive) == 0 && peek().is(Keyword::None) &&
            tokenText(peek()).compare(u"PRECISION", Qt::CaseInsensitive) == 0)
            advance();
        if (accept(TokenKind::LParen)) {
            if (accept(TokenKind::Star)) {
                type.size = -1; // NUMBER(*,s)
            } else {
                // The value is clamped before the cast, because a 64-bit number outside the 32-bit
                // range would be mangled by it. Sizes end up within 0 to 1073741824, so a written
                // size cannot collide with the -1 that stands for '*'. The scale may be negative,
                // as in NUMBER(10,-2).
                type.size = std::int32_t(std::clamp<std::int64_t>(parseSignedInteger("a size"), 0, 1 << 30));
            }
            if (accept(TokenKind::Comma))
                type.scale =
                    std::int32_t(std::clamp<std::int64_t>(parseSignedInteger("a scale"), -1000, 1000));
            if (peek().is(Keyword::None)) {
                const QStringView unit = tokenText(peek());
                // The unit is consumed but not kept, so VARCHAR2(20 BYTE) and VARCHAR2(20 CHAR)
                // give the same TypeSpec.
                if (unit.compare(u"BYTE", Qt::CaseInsensitive) == 0 ||
                    unit.compare(u"CHAR", Qt::CaseInsensitive) == 0)
                    advance();
            }
            expect(TokenKind::RParen, "')' after the type size");
        }
        return type;
    }

    // name type [DEFAULT x] [NOT NULL | NULL] [PRIMARY KEY] [UNIQUE] [CHECK (...)]
    ColumnDef parseColumnDef() {
        ColumnDef col;
        col.name = expectName("a column name");
        col.type = parseType();
        // The column options are taken in whatever order they come, until a token that is none of
        // them, normally ',' or ')'. That token is left for the caller.
        for (;;) {
            if (accept(Keyword::Default)) {
                // A default may be followed directly by NOT NULL. In "default 0 not null" the
                // expression ends after 0, because parsePostfixCondition takes NOT only in front
                // of LIKE, BETWEEN or IN, and the loop then finds NOT as the next option.
                col.defaultValue = parseExpr();
            } else if (accept(Keyword::Not)) {
                expect(Keyword::Null, "NULL after NOT");
                col.notNull = true;
            } else if (accept(Keyword::Null)) {
            } else if (accept(Keyword::Primary)) {
                expect(Keyword::Key, "KEY after PRIMARY");
                col.primaryKey = true;
            } else if (accept(Keyword::Unique)) {
                col.unique = true;
            } else if (accept(Keyword::Check)) {
                expect(TokenKind::LParen, "'(' after CHECK");
                col.check = parseExpr();
                expect(TokenKind::RParen, "')' after the CHECK condition");
            } else if (accept(Keyword::Constraint)) {
                // The name of an inline constraint is read and dropped; the constraint that
                // follows is handled by the next round of the loop.
                expectName("the constraint name");
            } else if (peek().is(Keyword::None) &&
                       tokenText(peek()).compare(u"REFERENCES", Qt::CaseInsensitive) == 0) {
                fail(peek(), QStringLiteral("REFERENCES constraints are not supported"));
            } else {
                return col;
            }
        }
    }

    // The column definitions of ALTER TABLE ... ADD or MODIFY: "(def, def)" or one bare "def".
    List<ColumnDef> parseAlteredColumns(const char* clause) {
        // Both forms give a list, so ADD and MODIFY need not care which was written. `clause` only
        // serves the messages. The bare form takes one definition, and a comma after it is left
        // over and rejected by run().
        QVarLengthArray<ColumnDef, 16> columns;
        if (accept(TokenKind::LParen)) {
            do {
                columns.push_back(parseColumnDef());
            } while (accept(TokenKind::Comma));
            if (!peek().is(TokenKind::RParen))
                fail(peek(), QStringLiteral("expected ',' or ')' after the column definition of %1, found %2")
                                 .arg(QLatin1String(clause), describe(peek())));
            advance();
        } else {
            if (!isNameToken(peek()))
                fail(peek(), QStringLiteral("expected a column definition or '(' after %1, found %2")
                                 .arg(QLatin1String(clause), describe(peek())));
            columns.push_back(parseColumnDef());
        }
        return toList(columns);
    }

    Statement* parseAlterTable() {
        const std::uint32_t begin = peek().start;
        advance();
        expect(Keyword::Table, "TABLE after ALTER");
        const ObjectName table = parseObjectName("the table name after ALTER TABLE");
        if (accept(Keyword::Add)) {
            // These four words are reserved and could not start a column definition anyway.
            // Testing them first replaces a message about a missing column with one about the
            // unsupported constraint.
            if (peek().is(Keyword::Constraint) || peek().is(Keyword::Primary) || peek().is(Keyword::Unique) ||
                peek().is(Keyword::Check))
                fail(peek(), QStringLiteral("ALTER TABLE ... ADD of a constraint is not supported"));
            auto* s = arena_.make<AlterTableAddStatement>();
            s->type = StatementType::AlterTableAdd;
            s->begin = begin;
            s->table = table;
            s->columns = parseAlteredColumns("ADD");
            return s;
        }
        if (accept(Keyword::Modify)) {
            auto* s = arena_.make<AlterTableModifyStatement>();
            s->type = StatementType::AlterTableModify;
            s->begin = begin;
            s->table = table;
            s->columns = parseAlteredColumns("MODIFY");
            return s;
        }
        fail(peek(),
             QStringLiteral("expected ADD or MODIFY after the table name, found %1").arg(describe(peek())));
    }

    Statement* parseDrop() {
        const std::uint32_t begin = peek().start;
        advance();
        if (!accept(Keyword::View))
            fail(peek(), QStringLiteral("expected VIEW after DROP, found %1").arg(describe(peek())));
        auto* s = arena_.make<DropViewStatement>();
        s->type = StatementType::DropView;
        s->begin = begin;
        s->view = parseObjectName("the view name after DROP VIEW");
        return s;
    }

    // Reads columns and table constraints, which may be mixed, into two separate lists. Each keeps
    // its own order, but the order between a column and a constraint is lost.
    Statement* parseCreateTable(std::uint32_t begin) {
        auto* s = arena_.make<CreateTableStatement>();
        s->type = StatementType::CreateTable;
        s->begin = begin;
        s->table = parseObjectName("the table name");
        expect(TokenKind::LParen, "'(' before the column definitions");
        QVarLengthArray<ColumnDef, 64> columns;
        QVarLengthArray<TableConstraint, 8> constraints;
        do {
            // Lives for one round of the loop, so a name given with CONSTRAINT belongs to the
            // constraint directly behind it and cannot carry over to the next item.
            Ident constraintName;
            if (accept(Keyword::Constraint))
                constraintName = expectName("the constraint name");
            if (peek().is(Keyword::Primary) || peek().is(Keyword::Unique) || peek().is(Keyword::Check)) {
                TableConstraint c;
                c.name = constraintName;
                if (accept(Keyword::Primary)) {
                    expect(Keyword::Key, "KEY after PRIMARY");
                    c.kind = ConstraintKind::PrimaryKey;
                    c.columns = parseNameList("a column name", false);
                } else if (accept(Keyword::Unique)) {
                    c.kind = ConstraintKind::Unique;
                    c.columns = parseNameList("a column name", false);
                } else {
                    advance();
                    c.kind = ConstraintKind::Check;
                    expect(TokenKind::LParen, "'(' after CHECK");
                    c.check = parseExpr();
                    expect(TokenKind::RParen, "')' after the CHECK condition");
                }
                constraints.push_back(c);
                // In a do-while loop, continue jumps to the condition, so the comma after a
                // constraint is still consumed there and the loop ends if there is none.
                continue;
            }
            // A named item must be a table constraint. Without this test "constraint c x number"
            // would be read as the column x and the name c would vanish.
            if (constraintName.present())
                fail(peek(), QStringLiteral(
                                 "expected PRIMARY KEY, UNIQUE or CHECK after the constraint name, found %1")
                                 .arg(describe(peek())));
            // FOREIGN is no keyword of the lexer, so it is compared by text. An unquoted column of
            // that name is turned away too, while a quoted one passes.
            if (peek().is(Keyword::None) && tokenText(peek()).compare(u"FOREIGN", Qt::CaseInsensitive) == 0)
                fail(peek(), QStringLiteral("FOREIGN KEY constraints are not supported"));
            columns.push_back(parseColumnDef());
        } while (accept(TokenKind::Comma));
        expect(TokenKind::RParen, "')' after the column definitions");
        if (!peek().is(TokenKind::End) && !peek().is(TokenKind::Semicolon))
            fail(peek(), QStringLiteral("table options (%1) are not supported").arg(describe(peek())));
        s->columns = toList(columns);
        s->constraints = toList(constraints);
        // A list of nothing but constraints passes the loop, so the rule that a table has a column
        // is checked once the list is complete.
        if (s->columns.empty())
            failAt(text_, begin, QStringLiteral("CREATE TABLE needs at least one column"));
        return s;
    }

    // ----- queries ----------------------------------------------------------------------------

    Query* parseQuery() {
        // Each query counts as one level, whether it stands in parentheses, in FROM or in an
        // expression. This also bounds parseQueryTerm, which recurses through here for each
        // opening parenthesis.
        Nest nest(*this);
        if (peek().is(Keyword::With))
            fail(peek(), QStringLiteral("WITH (subquery factoring) is not supported"));
        const std::uint32_t begin = peek().start;
        Query* first = parseQueryTerm();
        // The members of a set operation are kept flat in the order written, with ops[i] between
        // members[i] and members[i + 1], so there is one more member than operators. "a union b
        // minus c" gives three members and the operators Union and Minus. A parenthesised "(a
        // union b)" stays a compound query of its own as one member. No precedence is applied
        // between the operators.
        QVarLengthArray<Query*, 8> members;
        QVarLengthArray<SetOp, 8> ops;
        members.push_back(first);
        for (;;) {
            SetOp op;
            if (peek().is(Keyword::Union)) {
                advance();
                op = accept(Keyword::All) ? SetOp::UnionAll : SetOp::Union;
            } else if (peek().is(Keyword::Minus) || peek().is(Keyword::Except)) {
                advance();
                op = SetOp::Minus;
            } else if (peek().is(Keyword::Intersect)) {
                advance();
                op = SetOp::Intersect;
            } else {
                break;
            }
            ops.push_back(op);
            members.push_back(parseQueryTerm());
        }
        // A single member is returned as it is, without a CompoundQuery around it.
        Query* q = first;
        if (members.size() > 1) {
            auto* c = arena_.make<CompoundQuery>();
            c->kind = QueryKind::Compound;
            c->begin = begin;
            c->members = toList(members);
            c->ops = toList(ops);
            std::uint32_t d = 0;
            for (Query* m : members)
                d = std::max(d, m->depth);
            c->depth = d + 1;
            q = c;
        }
        if (peek().is(Keyword::Order)) {
            // parseSelect stops before ORDER BY, so the clause after a chain belongs to the whole
            // chain and not to its last SELECT. The list can be filled already when the query came
            // in parentheses: "(select a from t order by a) order by b" reuses the inner node, and
            // the second clause would overwrite the first.
            if (!q->orderBy.empty())
                fail(peek(), QStringLiteral("ORDER BY is given twice"));
            q->orderBy = parseOrderBy();
        }
        return q;
    }

    // The parentheses leave no node; the inner query comes back with any ORDER BY it holds. That
    // keeps "(select a from t order by a) union select b from u" apart from an ORDER BY over the
    // union.
    Query* parseQueryTerm() {
        if (peek().is(TokenKind::LParen)) {
            advance();
            Query* inner = parseQuery();
            expect(TokenKind::RParen, "')' after the query");
            return inner;
        }
        return parseSelect();
    }

    List<OrderItem> parseOrderBy() {
        expect(Keyword::Order, "ORDER");
        expect(Keyword::By, "BY after ORDER");
        QVarLengthArray<OrderItem, 8> items;
        do {
            OrderItem item;
            item.expr = parseExpr();
            // ASC is the default and is consumed without being stored. NULLS can follow the
            // expression, although it may also serve as a name, because parseExpr reads no alias.
            if (accept(Keyword::Desc))
                item.desc = true;
            else
                accept(Keyword::Asc);
            if (accept(Keyword::Nulls)) {
                if (accept(Keyword::First))
                    item.nulls = NullsOrder::First;
                else if (accept(Keyword::Last))
                    item.nulls = NullsOrder::Last;
                else
                    fail(
                        peek(),
                        QStringLiteral("expected FIRST or LAST after NULLS, found %1").arg(describe(peek())));
            }
            items.push_back(item);
        } while (accept(TokenKind::Comma));
        return toList(items);
    }

    // Reads one SELECT up to its HAVING or GROUP BY; ORDER BY and set operators are left to
    // parseQuery. `depth` gathers the greatest depth of the select list, FROM with its joins,
    // WHERE, GROUP BY and HAVING, and the query ends up one level above it.
    Query* parseSelect() {
        if (!peek().is(Keyword::Select))
            fail(peek(), QStringLiteral("expected SELECT, found %1").arg(describe(peek())));
        auto* q = arena_.make<SelectQuery>();
        q->kind = QueryKind::Select;
        q->begin = peek().start;
        advance();
        if (accept(Keyword::Distinct) || accept(Keyword::Unique))
            q->distinct = true;
        else
            accept(Keyword::All);
        std::uint32_t depth = 0;
        QVarLengthArray<SelectItem, 32> items;
        do {
            SelectItem item;
            item.expr = parseSelectItemExpr();
            depth = std::max(depth, item.expr->depth);
            // A star cannot have an alias, so the name test is skipped and a word after it falls
            // through to the check for FROM.
            if (item.expr->kind != ExprKind::Star)
                item.alias = parseOptionalAlias(true);
            items.push_back(item);
        } while (accept(TokenKind::Comma));
        q->items = toList(items);
        if (!peek().is(Keyword::From)) {
            // "select a form t": the misspelt keyword was taken for an alias; name it.
            const SelectItem& last = items.back();
            // In "select a form t" the word form became the alias of a, and the parser now stands
            // on t. A name directly behind an unquoted alias has no place in the grammar, so the
            // error points back at form instead of at t. In other cases the plain message about
            // FROM is used.
            if (last.alias.present() && !last.alias.quoted && tokens_[pos_ - 1].start == last.alias.offset &&
                isNameToken(peek()))
                failAt(
                    text_, last.alias.offset,
                    QStringLiteral("expected FROM after the select list, found '%1'").arg(last.alias.text));
            expect(Keyword::From, "FROM after the select list");
        }
        advance();
        QVarLengthArray<TableRef*, 8> from;
        do {
            from.push_back(parseTableRef(depth));
        } while (accept(TokenKind::Comma));
        q->from = toList(from);
        if (accept(Keyword::Where)) {
            q->where = parseExpr();
            depth = std::max(depth, q->where->depth);
        }
        if (peek().is(Keyword::Connect) || peek().is(Keyword::Start))
            fail(peek(), QStringLiteral("hierarchical queries (CONNECT BY) are not supported"));
        bool sawGroup = false;
        bool sawHaving = false;
        // GROUP BY and HAVING are accepted in either order, once each. A second one ends the loop
        // and is left over as an error for the caller.
        for (;;) {
            if (!sawGroup && peek().is(Keyword::Group)) {
                advance();
                expect(Keyword::By, "BY after GROUP");
                QVarLengthArray<Expr*, 8> group;
                do {
                    Expr* e = parseExpr();
                    depth = std::max(depth, e->depth);
                    group.push_back(e);
                } while (accept(TokenKind::Comma));
                q->groupBy = toList(group);
                sawGroup = true;
            } else if (!sawHaving && peek().is(Keyword::Having)) {
                advance();
                q->having = parseExpr();
                depth = std::max(depth, q->having->depth);
                sawHaving = true;
            } else {
                break;
            }
        }
        q->depth = depth + 1;
        return q;
    }

    // Handles the stars that may stand only in a select list and passes everything else to
    // parseExpr. In an ordinary expression '*' is multiplication, so these forms have to be
    // recognised before parseExpr sees them.
    Expr* parseSelectItemExpr() {
        const Token& t = peek();
        if (t.is(TokenKind::Star)) {
            auto* s = node<StarRef>(ExprKind::Star, t.start);
            advance();
            finish(s, {});
            return s;
        }
        // t.* and schema.t.*
        if (isNameToken(t) && peek(1).is(TokenKind::Dot)) {
            // The star's position is found by peeking before anything is consumed, because "t.a"
            // and "s.t.a" begin the same way and must reach parseExpr untouched. For "t.*" the
            // star is at 2, for "s.t.*" at 4; -1 means an ordinary expression.
            int starAt = -1;
            if (peek(2).is(TokenKind::Star))
                starAt = 2;
            else if (isNameToken(peek(2)) && peek(3).is(TokenKind::Dot) && peek(4).is(TokenKind::Star))
                starAt = 4;
            if (starAt > 0) {
                auto* s = node<StarRef>(ExprKind::Star, t.start);
                s->parts[0] = identFrom(advance());
                s->count = 1;
                advance(); // .
                if (starAt == 4) {
                    s->parts[1] = identFrom(advance());
                    s->count = 2;
                    advance(); // .
                }
                advance(); // *
                finish(s, {});
                return s;
            }
        }
        return parseExpr();
    }

    // Reads a table and the joins that follow it. Each join takes the tree so far as its left
    // side, so "a join b on x join c on y" becomes ((a join b) join c). `depth` belongs to the
    // enclosing SELECT and is raised by ON conditions and derived tables on the way.
    TableRef* parseTableRef(std::uint32_t& depth) {
        Nest nest(*this);
        TableRef* left = parseTablePrimary(depth);
        for (;;) {
            JoinType type;
            const Token& t = peek();
            if (t.is(Keyword::Join)) {
                type = JoinType::Inner;
                advance();
            } else if (t.is(Keyword::Inner)) {
                advance();
                expect(Keyword::Join, "JOIN after INNER");
                type = JoinType::Inner;
            } else if (t.is(Keyword::Left) || t.is(Keyword::Right) || t.is(Keyword::Full)) {
                type = t.is(Keyword::Left)    ? JoinType::Left
                       : t.is(Keyword::Right) ? JoinType::Right
                                              : JoinType::Full;
                advance();
                accept(Keyword::Outer);
                expect(Keyword::Join, "JOIN after LEFT, RIGHT or FULL");
            } else if (t.is(Keyword::Cross)) {
                advance();
                expect(Keyword::Join, "JOIN after CROSS");
                type = JoinType::Cross;
            } else if (t.is(Keyword::Natural)) {
                advance();
                // INNER is optional after NATURAL. If it is absent, LEFT, RIGHT or FULL would mean
                // a natural outer join, which gets its own message instead of a complaint about a
                // missing JOIN.
                if (!accept(Keyword::Inner) &&
                    (peek().is(Keyword::Left) || peek().is(Keyword::Right) || peek().is(Keyword::Full)))
                    fail(peek(), QStringLiteral("NATURAL outer joins are not supported"));
                expect(Keyword::Join, "JOIN after NATURAL");
                type = JoinType::Natural;
            } else {
                break;
            }
            auto* j = arena_.make<JoinRef>();
            j->kind = TableRefKind::Join;
            j->begin = left->begin;
            j->type = type;
            j->left = left;
            j->right = parseTablePrimary(depth);
            // CROSS and NATURAL joins take no condition; a following ON is left unread and ends in
            // an error. The other kinds must have ON or USING.
            if (type != JoinType::Cross && type != JoinType::Natural) {
                if (accept(Keyword::On)) {
                    j->on = parseExpr();
                    depth = std::max(depth, j->on->depth);
                } else if (peek().is(Keyword::Using)) {
                    advance();
                    j->usingColumns = parseNameList("a column name", false);
                } else {
                    fail(peek(), QStringLiteral("expected ON or USING after the joined table, found %1")
                                     .arg(describe(peek())));
                }
            }
            left = j;
        }
        return left;
    }

    // Reads one table operand: a derived table, joined tables in parentheses or a plain name. The
    // parenthesis is followed by a query if startsQuery says so; otherwise its content goes back
    // to parseTableRef, whose Nest bounds that recursion, and the parentheses leave no node.
    TableRef* parseTablePrimary(std::uint32_t& depth) {
        const Token& t = peek();
        if (t.is(TokenKind::LParen)) {
            if (startsQuery(0)) {
                auto* d = arena_.make<DerivedTable>();
                d->kind = TableRefKind::Derived;
                d->begin = t.start;
                advance();
                d->query = parseQuery();
                expect(TokenKind::RParen, "')' after the subquery in FROM");
                // The subquery's depth goes to the enclosing SELECT, so nested derived tables add
                // up in the query's depth.
                depth = std::max(depth, d->query->depth);
                d->alias = parseOptionalAlias(false);
                // Oracle does not allow AS before a table alias, though it does before a column
                // alias. The message says so directly.
                if (peek().is(Keyword::As))
                    fail(peek(), QStringLiteral("a table alias is written without AS"));
                return d;
            }
            advance();
            TableRef* inner = parseTableRef(depth);
            expect(TokenKind::RParen, "')' after the joined tables");
            return inner;
        }
        auto* n = arena_.make<NamedTable>();
        n->kind = TableRefKind::Named;
        n->begin = t.start;
        n->name = parseObjectName("a table name");
        if (peek().is(Keyword::As))
            fail(peek(), QStringLiteral("a table alias is written without AS"));
        n->alias = parseOptionalAlias(false);
        return n;
    }

    // ----- expressions ------------------------------------------------------------------------

    Expr* parseExpr() {
        // Nesting is counted here, at the top of the precedence ladder, because parentheses,
        // function arguments and CASE branches come back through this method.
        Nest nest(*this);
        return parseOr();
    }

    Expr* parseOr() { return parseLogical(false); }

    Expr* parseAnd() { return parseLogical(true); }

    // A chain of OR terms (each an AND chain) or of AND terms (each a NOT term), as one node.
    Expr* parseLogical(bool isAnd) {
        const Keyword op = isAnd ? Keyword::And : Keyword::Or;
        // One loop serves two precedence levels. OR takes AND chains as its terms and AND takes
        // NOT terms, so "a or b and c" gives an OR of a and the AND of b and c.
        auto term = [this, isAnd] { return isAnd ? parseNot() : parseAnd(); };
        Expr* first = term();
        // A single term is passed up unchanged, so an expression without AND or OR gets no logical
        // node.
        if (!peek().is(op))
            return first;
        QVarLengthArray<Expr*, 16> terms;
        terms.push_back(first);
        while (accept(op))
            terms.push_back(term());
        auto* e = node<LogicalExpr>(ExprKind::Logical, first->begin);
        e->isAnd = isAnd;
        e->terms = toList(terms);
        std::uint32_t d = 0;
        for (Expr* t : terms)
            d = std::max(d, t->depth);
        // A chain is one flat node, so "a and b and c and d" over leaves of depth 1 has depth 2,
        // however many terms follow. That lets long generated conditions stay well below the tree
        // limit. The terms are a list, so the depth is worked out here and not by finish().
        setDepth(e, d + 1);
        e->end = terms.back()->end;
        return e;
    }

    Expr* parseNot() {
        if (peek().is(Keyword::Not)) {
            // parseNot calls itself without going through parseExpr, so a run of NOTs needs its
            // own level count.
            Nest nest(*this);
            const std::uint32_t begin = peek().start;
            advance();
            auto* e = node<NotExpr>(ExprKind::Not, begin);
            e->operand = parseNot();
            finish(e, {e->operand});
            return e;
        }
        return parseCondition();
    }

    // Reads EXISTS, one comparison, or an operand with a condition such as IS NULL behind it.
    // Comparison operands come from parseAdditive, below AND and OR, so "a = 1 and b = 2" splits
    // at AND and not inside an operand.
    Expr* parseCondition() {
        if (peek().is(Keyword::Exists)) {
            const std::uint32_t begin = peek().start;
            advance();
            expect(TokenKind::LParen, "'(' after EXISTS");
            auto* e = node<ExistsExpr>(ExprKind::Exists, begin);
            e->query = parseQuery();
            expect(TokenKind::RParen, "')' after the EXISTS subquery");
            finish(e, {});
            // finish() sets the end and a depth of 1, and the query's depth is put in after that.
            // In the other order finish() would overwrite it.
            setDepth(e, queryDepth(e->query) + 1);
            return e;
        }
        Expr* lhs = parseAdditive();
        const Token& t = peek();
        BinaryOp op;
        switch (t.kind) {
        case TokenKind::Eq:
            op = BinaryOp::Eq;
            break;
        case TokenKind::NotEq:
            op = BinaryOp::NotEq;
            break;
        case TokenKind::Less:
            op = BinaryOp::Less;
            break;
        case TokenKind::LessEq:
            op = BinaryOp::LessEq;
            break;
        case TokenKind::Greater:
            op = BinaryOp::Greater;
            break;
        case TokenKind::GreaterEq:
            op = BinaryOp::GreaterEq;
            break;
        default:
            return parsePostfixCondition(lhs);
        }
        advance();
        if (peek().is(Keyword::Any) || peek().is(Keyword::Some) || peek().is(Keyword::All))
            fail(peek(), QStringLiteral("comparisons with ANY, SOME or ALL are not supported"));
        auto* e = node<BinaryExpr>(ExprKind::Binary, lhs->begin);
        e->op = op;
        e->lhs = lhs;
        e->rhs = parseAdditive();
        finish(e, {e->lhs, e->rhs});
        // After "a = b" the second operator of "a = b = c" would otherwise remain unread and give
        // a vaguer error further up.
        if (isComparisonStart(peek()))
            fail(peek(), QStringLiteral("comparisons cannot be chained; combine them with AND"));
        return e;
    }

    static bool isComparisonStart(const Token& t) {
        switch (t.kind) {
        case TokenKind::Eq:
        case TokenKind::NotEq:
        case TokenKind::Less:
        case TokenKind::LessEq:
        case TokenKind::Greater:
        case TokenKind::GreaterEq:
            return true;
        default:
            return false;
        }
    }

    // Wraps lhs in the condition that follows it, or returns lhs itself when there is none, which
    // is how a plain value passes through the condition level.
    Expr* parsePostfixCondition(Expr* lhs) {
        bool negated = false;
        // NOT is taken only when LIKE, BETWEEN or IN stands behind it. Otherwise it belongs to
        // someone else, as in a column definition "default 0 not null", and must stay unread.
        if (peek().is(Keyword::Not) &&
            (peek(1).is(Keyword::Like) || peek(1).is(Keyword::Between) || peek(1).is(Keyword::In))) {
            advance();
            negated = true;
        }
        const Token& t = peek();
        if (!negated && t.is(Keyword::Is)) {
            advance();
            auto* e = node<IsNullExpr>(ExprKind::IsNull, lhs->begin);
            // In IS NOT NULL the NOT comes after IS, so the flag is read here and has nothing to
            // do with the NOT in front of the condition.
            e->negated = accept(Keyword::Not);
            expect(Keyword::Null, "NULL after IS");
            e->operand = lhs;
            finish(e, {lhs});
            return e;
        }
        if (t.is(Keyword::Like)) {
            advance();
            auto* e = node<LikeExpr>(ExprKind::Like, lhs->begin);
            e->negated = negated;
            e->operand = lhs;
            e->pattern = parseAdditive();
            if (accept(Keyword::Escape))
                e->escape = parseAdditive();
            finish(e, {e->operand, e->pattern, e->escape});
            return e;
        }
        if (t.is(Keyword::Between)) {
            advance();
            auto* e = node<BetweenExpr>(ExprKind::Between, lhs->begin);
            e->negated = negated;
            e->operand = lhs;
            // The bounds are read by parseAdditive, which does not touch AND. In "x between 1 and
            // 5 and y = 2" the low bound is 1, the first AND is consumed here, the high bound is
            // 5, and the second AND is left to parseLogical.
            e->low = parseAdditive();
            expect(Keyword::And, "AND in BETWEEN ... AND ...");
            e->high = parseAdditive();
            finish(e, {e->operand, e->low, e->high});
            return e;
        }
        if (t.is(Keyword::In)) {
            advance();
            if (!peek().is(TokenKind::LParen)) {
                // x IN 'a' is Oracle shorthand for x IN ('a').
                auto* e = node<InListExpr>(ExprKind::InList, lhs->begin);
                e->negated = negated;
                e->operand = lhs;
                QVarLengthArray<Expr*, 1> one;
                one.push_back(parseAdditive());
                e->items = toList(one);
                finish(e, {lhs, one[0]});
                return e;
            }
            // Both "in (select ...)" and "in ((select ...), 2)" start like a query. Only the first
            // becomes an InSubqueryExpr; the second falls through to the list below, where its
            // first item is read as a subquery expression.
            if (startsQuery(0) && !isParenthesisedList()) {
                auto* e = node<InSubqueryExpr>(ExprKind::InSubquery, lhs->begin);
                e->negated = negated;
                e->operand = lhs;
                advance();
                e->query = parseQuery();
                expect(TokenKind::RParen, "')' after the IN subquery");
                finish(e, {lhs});
                // Replaces the depth from finish(), which knew only the left operand, by the
                // greater of operand and query plus one.
                setDepth(e, std::max(lhs->depth, queryDepth(e->query)) + 1);
                return e;
            }
            Nest nest(*this);
            advance();
            auto* e = node<InListExpr>(ExprKind::InList, lhs->begin);
            e->negated = negated;
            e->operand = lhs;
            QVarLengthArray<Expr*, 32> items;
            std::uint32_t d = lhs->depth;
            do {
                // Items may be tuples: in "(a, b) in ((1, 2), (3, 4))" each item is read through
                // parsePrimary as a parenthesised list. The depth is gathered in d, starting from
                // that of the left operand.
                Expr* item = parseAdditive();
                d = std::max(d, item->depth);
                items.push_back(item);
            } while (accept(TokenKind::Comma));
            expect(TokenKind::RParen, "')' after the IN list");
            e->items = toList(items);
            finish(e, {});
            setDepth(e, d + 1);
            return e;
        }
        if (negated)
            fail(t, QStringLiteral("expected LIKE, BETWEEN or IN after NOT, found %1").arg(describe(t)));
        return lhs;
    }

    // "IN ((select a from t), 2)" is a list whose first item is a subquery.
    bool isParenthesisedList() const {
        // Expects the parser to stand on the outer '('. Without a second '(' right behind it, the
        // content cannot start with a parenthesised subquery, and the scan is spared.
        if (!peek(1).is(TokenKind::LParen))
            return false;
        int level = 0;
        for (int i = 0;; ++i) {
            const Token& t = peek(i);
            if (t.is(TokenKind::End))
                return false;
            if (t.is(TokenKind::LParen))
                ++level;
            else if (t.is(TokenKind::RParen)) {
                --level;
                // Back at level 1, the first inner group has closed, and the token behind it
                // decides. In "((select a from t), 2)" it is a comma, so this is a list. In
                // "((select a from t) union (select b from u))" it is UNION, so this is a query.
                // The scan only peeks, and it stops at End if the parentheses are unbalanced.
                if (level == 1)
                    return peek(i + 1).is(TokenKind::Comma);
                if (level == 0)
                    return false;
            }
        }
    }

    // Reads '+', '-' and '||' at one precedence, from left to right. "a || b + c" gives the
    // concatenation of a and b as the left side of '+', and "a + b || c" the concatenation of the
    // sum and c.
    Expr* parseAdditive() {
        Expr* lhs = parseMultiplicative();
        for (;;) {
            const Token& t = peek();
            if (t.is(TokenKind::Concat)) {
                // A run of '||' becomes one flat node, so a string pieced together from many parts
                // stays shallow, whereas '+' and '-' add a level for each operator.
                QVarLengthArray<Expr*, 16> parts;
                parts.push_back(lhs);
                std::uint32_t d = lhs->depth;
                while (accept(TokenKind::Concat)) {
                    Expr* p = parseMultiplicative();
                    d = std::max(d, p->depth);
                    parts.push_back(p);
                }
                auto* e = node<ConcatExpr>(ExprKind::Concat, lhs->begin);
                e->parts = toList(parts);
                setDepth(e, d + 1);
                e->end = parts.back()->end;
                lhs = e;
                continue;
            }
            if (t.is(TokenKind::Plus) || t.is(TokenKind::Minus)) {
                advance();
                auto* e = node<BinaryExpr>(ExprKind::Binary, lhs->begin);
                // t still refers to the operator token although advance() has moved on, because it
                // is a reference into the list.
                e->op = t.is(TokenKind::Plus) ? BinaryOp::Add : BinaryOp::Sub;
                e->lhs = lhs;
                e->rhs = parseMultiplicative();
                finish(e, {e->lhs, e->rhs});
                lhs = e;
                continue;
            }
            return lhs;
        }
    }

    Expr* parseMultiplicative() {
        Expr* lhs = parseUnary();
        for (;;) {
            const Token& t = peek();
            if (!t.is(TokenKind::Star) && !t.is(TokenKind::Slash))
                return lhs;
            advance();
            auto* e = node<BinaryExpr>(ExprKind::Binary, lhs->begin);
            e->op = t.is(TokenKind::Star) ? BinaryOp::Mul : BinaryOp::Div;
            e->lhs = lhs;
            // The right side is a unary operand and not another product, which makes the chain
            // group to the left: "a / b * c" is (a / b) * c.
            e->rhs = parseUnary();
            finish(e, {e->lhs, e->rhs});
            lhs = e;
        }
    }

    Expr* parseUnary() {
        const Token& t = peek();
        if (t.is(TokenKind::Minus) || t.is(TokenKind::Plus)) {
            // Signs can be stacked, as in "- + - a", and parseUnary calls itself for each, so the
            // run is counted like other nesting. A sign binds tighter than '*': "-a * b" negates a
            // first.
            Nest nest(*this);
            advance();
            auto* e = node<UnaryExpr>(ExprKind::Unary, t.start);
            e->op = t.is(TokenKind::Minus) ? UnaryOp::Minus : UnaryOp::Plus;
            e->operand = parseUnary();
            finish(e, {e->operand});
            return e;
        }
        if (t.is(Keyword::Prior))
            fail(t, QStringLiteral("hierarchical queries (PRIOR) are not supported"));
        return parsePrimary();
    }

    // `t` must be the current token: its index is taken from pos_ and its literal number from
    // literals_, both before advance() moves them on.
    StringLit* makeString(const Token& t) {
        auto* e = node<StringLit>(ExprKind::String, t.start);
        e->token = std::uint32_t(pos_);
        e->literal = literals_;
        QStringView raw = tokenText(t);
        // Emptiness is told from the length of the token, quotes included, for each way of writing
        // it: '' has 2 units, N'' has 3, q'[]' has 5 and Nq'[]' has 6. The prefix is tested along
        // with the length, since 'a' also has 3 units but starts with a quote.
        e->empty =
            raw.size() == 2 || (raw.size() == 3 && (raw[0] == u'N' || raw[0] == u'n')) ||
            (raw.size() == 5 && (raw[0] == u'q' || raw[0] == u'Q')) ||
            (raw.size() == 6 && (raw[0] == u'N' || raw[0] == u'n') && (raw[1] == u'q' || raw[1] == u'Q'));
        // An empty string is not called blank, so at most one of the two flags is set.
        e->blank = !e->empty && isBlankString(text_, t);
        advance();
        finish(e, {});
        return e;
    }

    Expr* parsePrimary() {
        const Token& t = peek();
        switch (t.kind) {
        case TokenKind::Number: {
            auto* e = node<NumberLit>(ExprKind::Number, t.start);
            // Read before advance() counts this number, so it is the zero-based index of the
            // literal in the statement.
            e->literal = literals_;
            e->text = tokenText(t);
            advance();
            finish(e, {});
            return e;
        }
        case TokenKind::String:
            return makeString(t);
        case TokenKind::LParen:
            return parseParenthesised();
        case TokenKind::Identifier:
        case TokenKind::QuotedIdentifier:
            break;
        case TokenKind::End:
            fail(t, QStringLiteral("the statement ends where an expression was expected"));
        default:
            fail(t, QStringLiteral("expected an expression, found %1").arg(describe(t)));
        }
        if (t.is(TokenKind::Identifier)) {
            switch (t.keyword) {
            case Keyword::Null: {
                auto* e = node<Expr>(ExprKind::Null, t.start);
                advance();
                finish(e, {});
                return e;
            }
            case Keyword::Case:
                return parseCase();
            case Keyword::Date:
                // DATE is reserved in expressions and means something only in front of a string.
                // Without one it is an error, even where a column of that name might be meant.
                if (peek(1).is(TokenKind::String)) {
                    auto* e = node<DateLit>(ExprKind::DateLiteral, t.start);
                    advance();
                    e->value = makeString(peek());
                    finish(e, {e->value});
                    return e;
                }
                fail(t, QStringLiteral("expected a date literal DATE 'yyyy-mm-dd', found %1")
                            .arg(describe(peek(1))));
            case Keyword::Rownum:
            case Keyword::Sysdate: {
                auto* e =
                    node<Expr>(t.keyword == Keyword::Rownum ? ExprKind::Rownum : ExprKind::Sysdate, t.start);
                advance();
                finish(e, {});
                return e;
            }
            case Keyword::Exists:
                // EXISTS can turn up where a plain operand is read, for instance on the right side
                // of a comparison. parseCondition handles EXISTS before it reads an operand, so
                // this does not loop back here.
                return parseCondition();
            default:
                // Soft keywords go on to parseNameExpr, which is how a function such as
                // REPLACE(...) or a column named KEY can be used. Reserved ones stop here with a
                // message that names the word.
                if (!isSoftKeyword(t.keyword))
                    fail(t, QStringLiteral("expected an expression, found the keyword %1").arg(describe(t)));
            }
        }
        return parseNameExpr();
    }

    Expr* parseParenthesised() {
        Nest nest(*this);
        const Token& open = peek();
        // The same choice as after IN: a query gives a scalar subquery, while "((select a from t),
        // 2)" is read as a tuple below.
        if (startsQuery(0) && !isParenthesisedList()) {
            auto* e = node<SubqueryExpr>(ExprKind::Subquery, open.start);
            advance();
            e->query = parseQuery();
            expect(TokenKind::RParen, "')' after the subquery");
            finish(e, {});
            setDepth(e, queryDepth(e->query) + 1);
            return e;
        }
        advance();
        Expr* first = parseExpr();
        if (accept(TokenKind::RParen)) {
            // Keep the span of the parentheses for column headings; the tree needs no node.
            return first;
        }
        if (!peek().is(TokenKind::Comma))
            fail(peek(), QStringLiteral("expected ')' after the expression, found %1").arg(describe(peek())));
        // A comma after the first expression makes this a tuple, as in "(a, b) in (...)". One
        // expression in parentheses has already been returned above, so a tuple has at least two
        // items.
        QVarLengthArray<Expr*, 8> items;
        items.push_back(first);
        std::uint32_t d = first->depth;
        while (accept(TokenKind::Comma)) {
            Expr* item = parseExpr();
            d = std::max(d, item->depth);
            items.push_back(item);
        }
        expect(TokenKind::RParen, "')' after the list");
        auto* e = node<TupleExpr>(ExprKind::Tuple, open.start);
        e->items = toList(items);
        finish(e, {});
        setDepth(e, d + 1);
        return e;
    }

    Expr* parseCase() {
        Nest nest(*this);
        const std::uint32_t begin = peek().start;
        advance();
        auto* e = node<CaseExpr>(ExprKind::Case, begin);
        std::uint32_t d = 0;
        // With an operand, CASE compares it with the value after each WHEN; without one, each WHEN
        // holds a condition of its own. The operand is read by parseAdditive, because it is a
        // value and not a condition.
        if (!peek().is(Keyword::When)) {
            e->operand = parseAdditive();
            d = e->operand->depth;
        }
        QVarLengthArray<WhenClause, 8> whens;
        while (accept(Keyword::When)) {
            WhenClause w;
            // The form decides what a WHEN may hold: "case x when 1 then ..." takes a value, "case
            // when x = 1 then ..." a full condition with AND and OR.
            w.condition = e->operand ? parseAdditive() : parseExpr();
            expect(Keyword::Then, "THEN after the WHEN condition");
            w.result = parseExpr();
            d = std::max({d, w.condition->depth, w.result->depth});
            whens.push_back(w);
        }
        if (whens.empty())
            fail(peek(), QStringLiteral("expected WHEN in CASE, found %1").arg(describe(peek())));
        e->whens = toList(whens);
        if (accept(Keyword::Else)) {
            e->elseResult = parseExpr();
            d = std::max(d, e->elseResult->depth);
        }
        // This is the keyword END, an identifier token, not TokenKind::End, which marks the end of
        // the text.
        expect(Keyword::End, "END to close CASE");
        finish(e, {});
        setDepth(e, d + 1);
        return e;
    }

    // Names: column, table.column, schema.table.column, seq.NEXTVAL, schema.seq.CURRVAL,
    // function(args), schema.function(args), column(+).
    Expr* parseNameExpr() {
        const std::uint32_t begin = peek().start;
        Ident parts[3];
        int count = 0;
        parts[count++] = expectName("a name");
        while (peek().is(TokenKind::Dot)) {
            // Tested before the dot is consumed, so at this point `parts` holds just the schema
            // and the sequence name. With s.seq.NEXTVAL count is 2, giving schema s and name seq;
            // with seq.NEXTVAL count is 1.
            if (peek(1).is(Keyword::Nextval) || peek(1).is(Keyword::Currval)) {
                // seq.NEXTVAL, schema.seq.CURRVAL
                if (count > 2)
                    fail(peek(1),
                         QStringLiteral("a sequence is named sequence.NEXTVAL or schema.sequence.NEXTVAL"));
                advance();
                auto* e = node<SequenceRef>(ExprKind::Sequence, begin);
                e->next = peek().is(Keyword::Nextval);
                if (count == 2) {
                    e->schema = parts[0];
                    e->name = parts[1];
                } else {
                    e->name = parts[0];
                }
                advance();
                finish(e, {});
                return e;
            }
            advance();
            // The array has room for three parts, so this check has to come before the store below
            // it.
            if (count == 3)
                fail(peek(), QStringLiteral("a name has at most three parts (schema.table.column)"));
            parts[count++] = expectName("a name after '.'");
        }
        if (peek().is(TokenKind::LParen)) {
            // Oracle's outer join mark looks like a call at first. It needs the three tokens '(',
            // '+' and ')' in a row, so f(+1) is still read as a function with a signed argument.
            if (peek(1).is(TokenKind::Plus) && peek(2).is(TokenKind::RParen)) {
                auto* c = node<ColumnRef>(ExprKind::Column, begin);
                for (int i = 0; i < count; ++i)
                    c->parts[i] = parts[i];
                c->count = std::uint8_t(count);
                c->outerJoin = true;
                advance();
                advance();
                advance();
                finish(c, {});
                return c;
            }
            // A call has at most a schema in front of its name, so three parts are refused here.
            // Below, count is 1 or 2, and the last part is the function's name.
            if (count > 2)
                fail(peek(), QStringLiteral("package functions (a.b.c(...)) are not supported"));
            return parseFunctionCall(begin, count == 2 ? parts[0] : Ident{},
                                     count == 2 ? parts[1] : parts[0]);
        }
        auto* c = node<ColumnRef>(ExprKind::Column, begin);
        for (int i = 0; i < count; ++i)
            c->parts[i] = parts[i];
        c->count = std::uint8_t(count);
        finish(c, {});
        return c;
    }

    Expr* parseFunctionCall(std::uint32_t begin, Ident schema, Ident name) {
        Nest nest(*this);
        auto* f = node<FunctionCall>(ExprKind::Function, begin);
        f->schema = schema;
        f->name = name;
        expect(TokenKind::LParen, "'('");
        std::uint32_t d = 0;
        QVarLengthArray<Expr*, 8> args;
        // TRIM has a grammar of its own with LEADING, TRAILING, BOTH and FROM, so it is picked out
        // by name. A quoted name or one with a schema is an ordinary function and takes the
        // general argument list.
        const bool isTrim =
            !name.quoted && name.text.compare(u"TRIM", Qt::CaseInsensitive) == 0 && !schema.present();
        if (isTrim) {
            f->trimSyntax = true;
            bool explicitMode = false;
            if (accept(Keyword::Leading)) {
                f->trimMode = TrimMode::Leading;
                explicitMode = true;
            } else if (accept(Keyword::Trailing)) {
                f->trimMode = TrimMode::Trailing;
                explicitMode = true;
            } else if (accept(Keyword::Both)) {
                explicitMode = true;
            }
            Expr* chars = nullptr;
            Expr* source = nullptr;
            // Covers "trim(leading from a)", where no characters are given. Otherwise an
            // expression is read first, and FROM behind it tells whether it was the characters or
            // the source: in "trim('x' from a)" it was 'x', in "trim(a)" it is the source. A mode
            // word without FROM is an error.
            if (explicitMode && accept(Keyword::From)) {
                source = parseExpr();
            } else {
                Expr* first = parseExpr();
                if (accept(Keyword::From)) {
                    chars = first;
                    source = parseExpr();
                } else {
                    if (explicitMode)
                        fail(peek(), QStringLiteral("expected FROM in TRIM, found %1").arg(describe(peek())));
                    source = first;
                }
            }
            // The source is stored first and the characters second, the reverse of the written
            // order. Literal indexes are not affected, as they were given while reading the text.
            args.push_back(source);
            d = source->depth;
            if (chars) {
                args.push_back(chars);
                d = std::max(d, chars->depth);
            }
        } else if (peek().is(TokenKind::Star) && peek(1).is(TokenKind::RParen)) {
            advance();
            f->star = true;
        } else if (!peek().is(TokenKind::RParen)) {
            if (accept(Keyword::Distinct) || accept(Keyword::Unique))
                f->distinct = true;
            else
                accept(Keyword::All);
            do {
                Expr* a = parseExpr();
                d = std::max(d, a->depth);
                args.push_back(a);
            } while (accept(TokenKind::Comma));
        }
        expect(TokenKind::RParen, "')' after the function arguments");
        // OVER is no keyword, so it could be an alias: "select count(*) over from t" is accepted.
        // With a '(' behind it, it starts an analytic clause, which is refused.
        if (peek().is(Keyword::None) && tokenText(peek()).compare(u"OVER", Qt::CaseInsensitive) == 0 &&
            peek(1).is(TokenKind::LParen))
            fail(peek(), QStringLiteral("analytic functions (OVER) are not supported"));
        f->args = toList(args);
        finish(f, {});
        setDepth(f, d + 1);
        return f;
    }

    QStringView text_;
    const TokenList& tokens_;
    Arena& arena_;
    qsizetype pos_ = 0;
    // Number of literals consumed so far, and so the index of the next one. It rises in advance()
    // alone, which keeps the indexes in text order.
    std::uint32_t literals_ = 0;
    int nesting_ = 0;
};

} // namespace

// Makes a fresh Parser for each statement, so position, literal count and nesting start at zero.
// After an exception the half-built nodes are left to the arena.
ParsedStatement parseStatement(QStringView text, const TokenList& tokens, Arena& arena) {
    Parser parser(text, tokens, arena);
    return parser.run();
}

} // namespace oraql
