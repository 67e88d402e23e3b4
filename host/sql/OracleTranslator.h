#pragma once

// The Oracle SQL translator: the system composes Oracle SQL text; the data service hands that text
// here and runs what comes back on the engine. Lexer, parser and syntax tree know nothing of any
// engine; everything engine-specific lives in a printer.
//
// Shared conventions with the data service (host/data):
// - Schema PLRM and unqualified names are the main database; "his" is an attached database of the
//   same name, read only (a write to it is a translation error).
// - A DATE is stored as a REAL number of days since 1899-12-30 00:00 local time, the fraction being
//   the time of day (so DATE - DATE is days, DATE + n moves by days, trunc(DATE) is floor). Columns
//   keep the declared type "DATE" so that sqlite3_column_decltype() names them.
// - Sequences live in the table ORA_SEQUENCES of the main database; SEQ.NEXTVAL and SEQ.CURRVAL
//   call SQL functions that registerSqliteFunctions() installs. ORA_SEQUENCES(NAME, NEXT_VALUE,
//   INCREMENT_BY, MIN_VALUE, MAX_VALUE) holds one row per sequence (NAME upper case, as Oracle
//   folds it); CREATE SEQUENCE inserts that row. NEXTVAL increments it inside the statement's
//   transaction, so run statements that draw values (Translation::writes) in a write transaction.
// - Dates reach the database through to_date(...), sysdate or DATE '...': the translator does not
//   know column types, so a date written as plain text ('2024-01-02' into a DATE column) would be
//   stored as that text. Expressions over DATE columns (d + 1, trunc(d)) are not known to be dates
//   either; dateColumns names only what the statement itself shows to be one.
// - The paging function GETPAGEROWIDS (plrm.GETPAGEROWIDS(...) or unqualified) is called as it
//   stands; the data service installs it.
// - Translated text calls the functions that registerSqliteFunctions() installs (ORA_...), so every
//   connection that runs it, or reads a view created by it, must have them.
// - Oracle's meaning is kept: '' is NULL, || ignores NULL, decode matches NULL with NULL, (+) joins
//   return Oracle's rows, ROWNUM limits rows before they are sorted, LIKE is case-sensitive, NULL
//   sorts last going up, text compared with numbers is converted to a number, division by zero
//   is an error, a scalar subquery that yields more than one row is an error, a text of blanks
//   only reads as no number (NULL) and is stored NULL in a NUMBER column, and text is ordered and
//   compared by its GBK codes, as the system's GBK database orders it (ORDER BY, <, BETWEEN,
//   MIN/MAX, GREATEST/LEAST; the collation GBK, which registerSqliteFunctions() installs; tables
//   are declared without it, so the database stays readable by plain SQLite). Text that is not
//   understood is an error, never passed through.
//
// Thread safety: translateToSqlite() may be called from several threads at once (the cache of
// parameterised shapes is locked). registerSqliteFunctions() is called once per connection; the
// functions keep per-connection state (CURRVAL) and follow the connection's own threading rules.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <QVector>

struct sqlite3;

namespace oraql {

enum class StatementKind {
    Select,
    Insert,
    Update,
    Delete,
    Merge,
    CreateTable,
    CreateSequence,
    CreateView,
    CreateIndex,
    AlterTable,
    DropView,
};

struct Translation {
    bool ok = false;
    // Why the text was not understood: position (line and column) and the construct expected or
    // found, for example "line 1, column 17: expected FROM after the select list, found 'form'".
    QString error;
    qsizetype errorOffset = -1; // offset of the error in the input, in UTF-16 code units

    StatementKind kind = StatementKind::Select;
    // SQLite statements to run in this order; only the last may return rows. Most Oracle statements
    // give one; a MERGE may give several.
    QStringList statements;
    // With Options::parameterise: the values for ?1..?N of every statement (text, integer, real or
    // null); otherwise empty and every literal stands in the text. ?i takes parameters[i-1]; a
    // statement may use only some of them (literals that shape the statement, as in ORDER BY 2,
    // stay in the text), so bind parameters[i-1] for i = 1 .. sqlite3_bind_parameter_count().
    QVector<QVariant> parameters;
    // The statement changes data or schema, or draws sequence values: the data service runs it in a
    // write transaction.
    bool writes = false;
    // SELECT: one entry per result column, true where the column is known to be a DATE expression
    // (sysdate, to_date, add_months, ...). Plain DATE columns are also known from their declared type.
    // Empty when the select list holds * or t.*, whose columns the translator cannot count: then
    // dateColumnNames tells the date expressions by result-column name.
    QVector<bool> dateColumns;
    QStringList dateColumnNames;
};

struct Options {
    // Print value literals as parameters (?1, ?2, ...) and return their values, so that statements
    // of the same shape share one prepared statement. Translations of a shape are cached: a
    // repeated shape costs a lexical scan and a lookup, and gives the same statement text.
    bool parameterise = false;
    // The connection the statement will run on. ALTER TABLE ... MODIFY needs it: SQLite cannot
    // change a column's type in place, so the table is rebuilt from its current definition, which
    // is read from this connection's main schema. Other statements read the declared types of the
    // columns they order or compare by: a column of numbers or dates needs no text order and keeps
    // the use of its index (without the connection every column is taken to hold text). A
    // translation that read them is not kept for reuse, as the types belong to this database.
    sqlite3* database = nullptr;
};

// Translates one Oracle statement (a trailing ';' is allowed) to SQLite.
Translation translateToSqlite(const QString& oracleSql, const Options& options = {});

// Empties the cache of parameterised shapes (for measurements; never needed for correctness).
void clearTranslationCache();

// Installs on `db` the SQL functions that translated statements call (Oracle helpers, sequences)
// and creates ORA_SEQUENCES when missing. Returns false with a reason.
bool registerSqliteFunctions(sqlite3* db, QString* error = nullptr);

// ----- PostgreSQL ------------------------------------------------------------------------------
//
// The same Oracle meaning on PostgreSQL 15. Conventions shared with the PostgreSQL backend
// (host/data/postgres):
// - Schemas "plrm" (unqualified names) and "his" (read only, unless historyIsMain) in one
//   database; the helper functions that translated text calls live in schema "ora", created by
//   postgresRuntimeStatements(), and are always called schema-qualified.
// - Oracle DATE is timestamp(0); NUMBER is numeric; VARCHAR2 is varchar; BLOB is bytea.
// - Sequences are PostgreSQL sequences: SEQ.NEXTVAL prints as nextval('plrm.seq').
// - Where Oracle converts text and numbers implicitly, the printer casts, reading the column types
//   of the installed schema through PostgresOptions::types.
// - Text is ordered and compared by its GBK codes: by convert_to(x, 'GB18030'), which gives every
//   GBK character its GBK code (the server's own order of text is not used).
// - sysdate is the start of the statement, in the server's local time.
// - Names fold as PostgreSQL folds them (Oracle's upper-case names are PostgreSQL's lower-case
//   ones); the result columns of a SELECT are headed as the SQLite printer heads them.
// - GETPAGEROWIDS(query, page size, page number, id column) is a server function of schema plrm;
//   its first argument, Oracle text, is translated by the printer.

// What the printer knows of the installed schema's columns.
enum class ColumnClass { Unknown, Text, Number, Date, Blob };

class SchemaTypes {
public:
    virtual ~SchemaTypes() = default;
    // schema "PLRM" or "HIS", names upper case; Unknown for a table or column not in the schema.
    virtual ColumnClass columnClass(QStringView schema, QStringView table, QStringView column) const = 0;
};

struct PostgresOptions {
    // Print value literals as parameters ($1, $2, ...) and return their values in
    // Translation::parameters (text, integer, real or null): exactly the values of $1..$N, each
    // cast in the text to the type its place needs, so they are sent without types.
    bool parameterise = false;
    // Column types of the installed schema; null: every column is taken to be of unknown type.
    // Parameterised translations are kept per object: give a new one when the schema changes.
    const SchemaTypes* types = nullptr;
    // Unqualified names are the history schema "his", which may then be written (the connection
    // that creates and loads the history copies).
    bool historyIsMain = false;
};

// Translates one Oracle statement (a trailing ';' is allowed) to PostgreSQL.
Translation translateToPostgres(const QString& oracleSql, const PostgresOptions& options = {});

// Statements that create the schemas plrm, his and ora and the helper functions in ora. They may
// be run again on a database that has them (they replace the functions).
QStringList postgresRuntimeStatements();

} // namespace oraql
