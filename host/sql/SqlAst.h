/*
 * Declares plain data nodes for parsed SQL, plus the allocator that holds them. A statement node
 * links to queries, table references and expressions by raw pointer, and repeated parts are
 * counted arrays in the same arena. The nodes have no virtual functions, so code that walks the
 * tree reads the kind or type field of the base struct and casts to the matching derived struct.
 * Optional parts are shown by a null pointer, an empty list, an Ident with no text, or a separate
 * flag. The arena must therefore stay alive as long as the tree is read.
 */
#pragma once

// The syntax tree of one Oracle statement: one node type per construct, engine-free. Nodes live in
// an Arena owned by the parse; they are trivially destructible and refer to the statement text
// through views, so the text must outlive the tree.

#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace oraql::ast {

// Bump allocator: memory is handed out from the newest block and released only when the arena
// itself is destroyed. It can't be copied, since the nodes hold raw addresses into its blocks.
class Arena {
public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    // Builds the node with braces, so a field without its own initializer, such as kind, is zeroed
    // when no arguments are given. No destructor is ever run on the result, which is why a node
    // may not own heap memory through a member such as std::vector.
    template <class T, class... Args> T* make(Args&&... args) {
        static_assert(std::is_trivially_destructible_v<T>, "arena nodes must be trivially destructible");
        void* p = allocate(sizeof(T), alignof(T));
        return new (p) T{std::forward<Args>(args)...};
    }

    // Copies elements into arena memory that a List can point to. An empty input gives null, which
    // matches a default List with its null items and zero count.
    template <class T> T* copyArray(const T* items, std::size_t count) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (count == 0)
            return nullptr;
        T* p = static_cast<T*>(allocate(sizeof(T) * count, alignof(T)));
        for (std::size_t i = 0; i < count; ++i)
            p[i] = items[i];
        return p;
    }

private:
    void* allocate(std::size_t size, std::size_t align) {
        // Rounds the offset up to the alignment, which must be a power of two for the mask to
        // work. With used_ at 13 and align at 8, (13 + 7) & ~7 gives 16.
        std::size_t offset = (used_ + align - 1) & ~(align - 1);
        // A request that doesn't fit opens a new block and the tail of the old one stays unused.
        // Existing blocks never move, because the vector holds only pointers to them, so node
        // addresses stay valid as it grows.
        if (blocks_.empty() || offset + size > blockSize_) {
            // An item larger than kBlock gets a block of exactly its own size, so the next
            // allocation starts another block.
            const std::size_t want = size > kBlock ? size : kBlock;
            blocks_.push_back(std::make_unique<std::byte[]>(want));
            blockSize_ = want;
            offset = 0;
        }
        used_ = offset + size;
        return blocks_.back().get() + offset;
    }

    static constexpr std::size_t kBlock = 16 * 1024;
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::size_t blockSize_ = 0;
    std::size_t used_ = 0;
};

// A view of an array, not its owner: copying a List copies the pointer, and both copies then see
// the same elements. Indexing is unchecked, so i must be below count.
template <class T> struct List {
    T* items = nullptr;
    std::uint32_t count = 0;

    T* begin() const { return items; }
    T* end() const { return items + count; }
    T& operator[](std::uint32_t i) const { return items[i]; }
    bool empty() const { return count == 0; }
};

struct Ident {
    QStringView text; // as written; without quotes when quoted
    std::uint32_t offset = 0;
    bool quoted = false;

    // Empty text means the name was not written. This works for quoted names too, because the
    // lexer refuses "" with nothing inside.
    bool present() const { return !text.isEmpty(); }
};

// schema.name or name
struct ObjectName {
    Ident schema;
    Ident name;
};

// Declared ahead because expressions hold subqueries and queries hold expressions.
struct Query;

// ---------------------------------------------------------------------------------------------
// Expressions

enum class ExprKind : std::uint8_t {
    String,
    Number,
    Null,
    DateLiteral,
    Column,
    Star,
    Sequence,
    Rownum,
    Sysdate,
    Unary,
    Binary,
    Concat,
    Logical,
    Not,
    IsNull,
    Like,
    Between,
    InList,
    InSubquery,
    Exists,
    Subquery,
    Case,
    Function,
    Tuple,
};

// The kind must agree with the struct actually allocated, since a cast on it is the only way back
// to the derived fields.
struct Expr {
    ExprKind kind;
    std::uint32_t begin = 0; // source span
    std::uint32_t end = 0;
    // A leaf has 1, and a node over leaves has 2, as in a + 1. Being stored, the height can be
    // read without walking the subtree.
    std::uint32_t depth = 1; // height of the subtree
};

// A quoted or numeric value. `literal` is its ordinal among the statement's literals (token
// order), which is also its parameter number minus one.
struct StringLit : Expr {
    std::uint32_t literal = 0;
    std::uint32_t token = 0;
    bool empty = false; // '' (NULL in Oracle)
    bool blank = false; // blanks only: NULL where Oracle reads it as a number
};

struct NumberLit : Expr {
    std::uint32_t literal = 0;
    // Kept as written, so no digits are lost to a conversion. The lexer leaves a sign out of the
    // number: -5 arrives as a Minus token and then 5.
    QStringView text;
};

struct DateLit : Expr { // DATE 'yyyy-mm-dd'
    StringLit* value = nullptr;
};

struct ColumnRef : Expr {
    Ident parts[3]; // [schema.][table.]column, parts[count-1] is the column
    std::uint8_t count = 1;
    bool outerJoin = false; // marked (+)

    // For hr.emp.id, count is 3: the column is parts[2], the table parts[1] and the schema
    // parts[0]. For emp.id, count is 2, so the table is parts[0] and schema() gives null. A count
    // of 0 would index before the array.
    const Ident& column() const { return parts[count - 1]; }
    const Ident* table() const { return count >= 2 ? &parts[count - 2] : nullptr; }
    const Ident* schema() const { return count == 3 ? &parts[0] : nullptr; }
};

struct StarRef : Expr { // * or t.* or schema.t.*
    Ident parts[2];
    // Counts only the qualifiers: 0 for *, 1 for t.*, 2 for schema.t.*.
    std::uint8_t count = 0;
};

struct SequenceRef : Expr {
    Ident schema;
    Ident name;
    bool next = true; // NEXTVAL, else CURRVAL
};

enum class UnaryOp : std::uint8_t { Minus, Plus };

struct UnaryExpr : Expr {
    UnaryOp op;
    Expr* operand = nullptr;
};

// The order matters: isComparison() treats Eq and everything after it as a comparison, so new
// arithmetic operators belong before Eq.
enum class BinaryOp : std::uint8_t { Add, Sub, Mul, Div, Eq, NotEq, Less, LessEq, Greater, GreaterEq };

inline bool isComparison(BinaryOp op) {
    return op >= BinaryOp::Eq;
}

struct BinaryExpr : Expr {
    BinaryOp op;
    Expr* lhs = nullptr;
    Expr* rhs = nullptr;
};

struct ConcatExpr : Expr {
    List<Expr*> parts;
};

// One node holds a whole chain, so a AND b AND c can be three terms at one level. The flag covers
// all terms, so a OR b AND c needs a nested node for the AND.
struct LogicalExpr : Expr {
    bool isAnd = true;
    List<Expr*> terms;
};

struct NotExpr : Expr {
    Expr* operand = nullptr;
};

struct IsNullExpr : Expr {
    Expr* operand = nullptr;
    bool negated = false;
};

struct LikeExpr : Expr {
    Expr* operand = nullptr;
    Expr* pattern = nullptr;
    // Null when there is no ESCAPE clause.
    Expr* escape = nullptr;
    bool negated = false;
};

struct BetweenExpr : Expr {
    Expr* operand = nullptr;
    Expr* low = nullptr;
    Expr* high = nullptr;
    bool negated = false;
};

struct InListExpr : Expr {
    Expr* operand = nullptr;
    List<Expr*> items;
    bool negated = false;
};

struct InSubqueryExpr : Expr {
    Expr* operand = nullptr;
    Query* query = nullptr;
    bool negated = false;
};

// Has no negated flag, unlike the IN nodes, so NOT EXISTS needs a NotExpr around it.
struct ExistsExpr : Expr {
    Query* query = nullptr;
};

struct SubqueryExpr : Expr {
    Query* query = nullptr;
};

struct WhenClause {
    Expr* condition = nullptr;
    Expr* result = nullptr;
};

struct CaseExpr : Expr {
    Expr* operand = nullptr; // simple CASE x WHEN ...; null for searched CASE
    List<WhenClause> whens;
    // Null without an ELSE, in which case Oracle yields NULL when no branch matches.
    Expr* elseResult = nullptr;
};

enum class TrimMode : std::uint8_t { Both, Leading, Trailing };

struct FunctionCall : Expr {
    Ident schema;
    Ident name;
    List<Expr*> args;
    bool distinct = false;
    bool star = false; // count(*)
    // TRIM([LEADING|TRAILING|BOTH] [chars] FROM x): args = {x} or {x, chars}
    bool trimSyntax = false;
    // Means something only with trimSyntax. TRIM(LEADING '0' FROM code) has Leading here and args
    // {code, '0'}, the reverse of the written order.
    TrimMode trimMode = TrimMode::Both;
};

struct TupleExpr : Expr {
    List<Expr*> items;
};

// ---------------------------------------------------------------------------------------------
// Queries and table references

enum class TableRefKind : std::uint8_t { Named, Derived, Join };

struct TableRef {
    TableRefKind kind;
    std::uint32_t begin = 0;
};

struct NamedTable : TableRef {
    ObjectName name;
    Ident alias;
};

struct DerivedTable : TableRef {
    Query* query = nullptr;
    Ident alias;
};

enum class JoinType : std::uint8_t { Inner, Left, Right, Full, Cross, Natural };

// Joins two sides, either of which may itself be a join, so a longer chain becomes a tree. A join
// with neither condition nor column list, such as CROSS, leaves both on and usingColumns empty.
struct JoinRef : TableRef {
    TableRef* left = nullptr;
    TableRef* right = nullptr;
    JoinType type = JoinType::Inner;
    Expr* on = nullptr;
    List<Ident> usingColumns;
};

struct SelectItem {
    Expr* expr = nullptr;
    Ident alias;
};

enum class NullsOrder : std::uint8_t { Default, First, Last };

struct OrderItem {
    Expr* expr = nullptr;
    bool desc = false;
    NullsOrder nulls = NullsOrder::Default;
};

enum class QueryKind : std::uint8_t { Select, Compound };

struct Query {
    QueryKind kind;
    std::uint32_t begin = 0;
    std::uint32_t depth = 1;
    // Held in the base because the ordering may apply to one SELECT or to the result of a whole
    // compound query.
    List<OrderItem> orderBy;
};

struct SelectQuery : Query {
    bool distinct = false;
    List<SelectItem> items;
    List<TableRef*> from;
    Expr* where = nullptr;
    List<Expr*> groupBy;
    Expr* having = nullptr;
};

enum class SetOp : std::uint8_t { Union, UnionAll, Minus, Intersect };

// There is one operator fewer than members. For a UNION b MINUS c the members are a, b, c and the
// operators Union, Minus; Oracle applies them from left to right.
struct CompoundQuery : Query {
    List<Query*> members; // members[0] op[0] members[1] op[1] ...
    List<SetOp> ops;
};

// ---------------------------------------------------------------------------------------------
// Statements

enum class StatementType : std::uint8_t {
    Select,
    Insert,
    Update,
    Delete,
    Merge,
    CreateTable,
    CreateSequence,
    CreateView,
    CreateIndex,
    AlterTableAdd,
    AlterTableModify,
    DropView,
};

struct Statement {
    StatementType type;
    std::uint32_t begin = 0;
};

struct SelectStatement : Statement {
    Query* query = nullptr;
};

struct InsertStatement : Statement {
    ObjectName table;
    Ident alias;
    List<Ident> columns;
    List<Expr*> values;     // VALUES (...)
    Query* query = nullptr; // or INSERT ... SELECT
};

struct Assignment {
    List<Ident> columns; // one, or several for (a, b) = (subquery)
    // A single value even for several columns, whose subquery then supplies one result per column.
    Expr* value = nullptr;
};

struct UpdateStatement : Statement {
    ObjectName table;
    Ident alias;
    List<Assignment> assignments;
    Expr* where = nullptr;
};

struct DeleteStatement : Statement {
    ObjectName table;
    Ident alias;
    Expr* where = nullptr;
};

struct MergeStatement : Statement {
    ObjectName target;
    Ident targetAlias;
    TableRef* source = nullptr; // NamedTable or DerivedTable
    Expr* on = nullptr;
    // The flags tell whether a branch exists at all. The insert branch may legally lack a column
    // list, so an empty insertColumns alone doesn't show that it is missing.
    bool hasUpdate = false;
    List<Assignment> updates;
    Expr* updateWhere = nullptr;
    bool hasInsert = false;
    List<Ident> insertColumns;
    List<Expr*> insertValues;
    Expr* insertWhere = nullptr;
};

struct TypeSpec {
    Ident name;              // VARCHAR2, NUMBER, ...
    // Stays -1 when no number was written; VARCHAR2(30) sets size to 30 and leaves scale alone.
    std::int32_t size = -1;  // precision or length
    std::int32_t scale = -1; // NUMBER(p,s)
    std::uint32_t begin = 0;
};

struct ColumnDef {
    Ident name;
    TypeSpec type;
    Expr* defaultValue = nullptr;
    bool notNull = false;
    bool primaryKey = false;
    bool unique = false;
    Expr* check = nullptr;
};

enum class ConstraintKind : std::uint8_t { PrimaryKey, Unique, Check };

// The kind decides which part is filled: columns for PrimaryKey and Unique, check for Check.
struct TableConstraint {
    ConstraintKind kind;
    Ident name;
    List<Ident> columns;
    Expr* check = nullptr;
};

struct CreateTableStatement : Statement {
    ObjectName table;
    List<ColumnDef> columns;
    List<TableConstraint> constraints;
};

struct CreateSequenceStatement : Statement {
    ObjectName sequence;
    // Separates a written START WITH from the default of 1. The difference matters for a
    // descending sequence, which in Oracle starts at its maximum when no start is given. The
    // minimum and maximum likewise count only when their flags are set.
    bool hasStart = false;
    std::int64_t start = 1;
    std::int64_t increment = 1;
    bool hasMin = false;
    std::int64_t minValue = 0;
    bool hasMax = false;
    std::int64_t maxValue = 0;
};

struct CreateViewStatement : Statement {
    bool orReplace = false;
    ObjectName view;
    List<Ident> columns;
    Query* query = nullptr;
};

struct IndexColumn {
    // An expression and not just a name, so an index on upper(name) fits as well.
    Expr* expr = nullptr;
    bool desc = false;
};

struct CreateIndexStatement : Statement {
    bool unique = false;
    ObjectName index;
    ObjectName table;
    List<IndexColumn> columns;
};

// ALTER TABLE t ADD (column type [DEFAULT x] [NOT NULL], ...)
struct AlterTableAddStatement : Statement {
    ObjectName table;
    List<ColumnDef> columns;
};

// ALTER TABLE t MODIFY (column type, ...): the new declarations of existing columns.
struct AlterTableModifyStatement : Statement {
    ObjectName table;
    List<ColumnDef> columns;
};

struct DropViewStatement : Statement {
    ObjectName view;
};

} // namespace oraql::ast
