// The SQL functions that translated statements call on SQLite (ORA_...): Oracle's conversions,
// text and date functions, LIKE, comparisons across types, and the sequences.

#include "sql/GbkOrder.h"
#include "sql/OracleRuntime.h"
#include "sql/OracleTranslator.h"
#include "sql/SqlitePrinter.h"

#include <QHash>
#include <cmath>
#include <cstring>
#include <limits>
#include <sqlite3.h>

namespace oraql {

namespace {

// Per-connection state: the last value each sequence gave on this connection (CURRVAL).
struct ConnectionState {
    // The key is the name exactly as the SQL argument gives it, so NEXTVAL and CURRVAL have to be
    // called with the same spelling. A name is added only after a draw has succeeded.
    QHash<QString, qint64> currval;
};

// The outcome of reading one argument. Only Value promises a usable output. Error means the
// message is already set on the context, so the caller returns without setting a result, which
// would replace the error.
enum class Got { Value, Null, Error };

// SQLite copies the message, so the local buffer may die on return. The call only records the
// error: the function that calls it must still return by itself.
void fail(sqlite3_context* ctx, const QString& message) {
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), int(utf8.size()));
}

// Looks at the storage class of the value, not at the declared type of a column. Dates are day
// numbers here, so they count as numeric too.
bool isNumeric(sqlite3_value* v) {
    const int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

// The text call comes before the byte count because it may convert the value to UTF-8, and the
// count is then that of the converted text. For NULL the pointer is null and the count 0, which
// gives an empty string.
QString valueText(sqlite3_value* v) {
    const auto* p = static_cast<const char*>(static_cast<const void*>(sqlite3_value_text(v)));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

// A value as Oracle reads it where it expects text: numbers as TO_CHAR writes them.
Got getText(sqlite3_context* ctx, sqlite3_value* v, QString& out) {
    // The BLOB case is the only one that fails. On Null the output is either untouched or empty,
    // so a caller that starts with an empty string may treat NULL and empty text alike, as
    // fnReplace does.
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return Got::Null;
    case SQLITE_INTEGER:
        out = rt::integerText(sqlite3_value_int64(v));
        return Got::Value;
    case SQLITE_FLOAT:
        out = rt::numberText(sqlite3_value_double(v));
        return Got::Value;
    case SQLITE_BLOB:
        fail(ctx, QStringLiteral("a BLOB value cannot be used as text"));
        return Got::Error;
    default:
        out = valueText(v);
        if (out.isEmpty())
            return Got::Null; // '' is NULL
        return Got::Value;
    }
}

// A value as Oracle reads it where it expects a number: text is converted, or it is an error.
Got getNumber(sqlite3_context* ctx, sqlite3_value* v, double& out) {
    // Three outcomes for text: blanks only read as NULL, a parsable number gives its value, and
    // anything else is an error. An integer becomes a double, which is exact only up to 2^53;
    // callers that need all 64 bits test for SQLITE_INTEGER before they come here.
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return Got::Null;
    case SQLITE_INTEGER:
        out = double(sqlite3_value_int64(v));
        return Got::Value;
    case SQLITE_FLOAT:
        out = sqlite3_value_double(v);
        return Got::Value;
    case SQLITE_BLOB:
        fail(ctx, QStringLiteral("a BLOB value cannot be used as a number"));
        return Got::Error;
    default: {
        const QString s = valueText(v);
        if (s.isEmpty() || rt::isBlankText(s))
            return Got::Null;
        if (rt::parseNumber(s, out))
            return Got::Value;
        // Only the first 60 characters are quoted, so a long text does not fill the error message.
        fail(ctx, QStringLiteral("invalid number: '%1'").arg(s.left(60)));
        return Got::Error;
    }
    }
}

// Oracle truncates a non-integer where it expects an integer (positions, lengths, counts).
Got getInteger(sqlite3_context* ctx, sqlite3_value* v, qint64& out) {
    // A stored integer skips the double, so values above 2^53 such as 9007199254740993 keep their
    // last digit.
    if (sqlite3_value_type(v) == SQLITE_INTEGER) {
        out = sqlite3_value_int64(v);
        return Got::Value;
    }
    double d = 0;
    const Got g = getNumber(ctx, v, d);
    if (g != Got::Value)
        return g;
    // Truncation goes toward zero: 2.7 gives 2 and -2.7 gives -2, where floor would give -3.
    d = std::trunc(d);
    // The limit lies a little below the 64-bit maximum of about 9.22e18, so the cast that follows
    // is defined for every value that passes.
    if (d > 9.0e18 || d < -9.0e18) {
        fail(ctx, QStringLiteral("number out of range: %1").arg(rt::numberText(d)));
        return Got::Error;
    }
    out = qint64(d);
    return Got::Value;
}

// The common exit for computed numbers. Infinity and NaN become an error here, so the arithmetic
// functions need not test their own results for overflow.
void resultNumber(sqlite3_context* ctx, double v) {
    if (!std::isfinite(v)) {
        fail(ctx, QStringLiteral("numeric overflow"));
        return;
    }
    // Whole results go back as INTEGER, so 6 / 2 gives 3 and not 3.0, while 2.5 stays REAL. Below
    // 9.0e15 a double holds every integer exactly (2^53 is about 9.007e15); larger values stay
    // REAL because their last digits are not certain.
    if (v == std::floor(v) && std::fabs(v) < 9.0e15) {
        sqlite3_result_int64(ctx, sqlite3_int64(v));
        return;
    }
    sqlite3_result_double(ctx, v);
}

// The common exit for text. A function that ends up with nothing, such as a trim that removes
// every character, therefore gives NULL without a test of its own.
void resultText(sqlite3_context* ctx, const QString& s) {
    if (s.isEmpty()) {
        sqlite3_result_null(ctx); // Oracle has no empty text
        return;
    }
    const QByteArray utf8 = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes before this returns; the local buffer is gone
    // afterwards.
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Unlike resultNumber, this keeps a whole day REAL. Midnight of a day is a whole number, and
// turning it into INTEGER would lose the storage class that marks a date.
void resultDate(sqlite3_context* ctx, double day) {
    sqlite3_result_double(ctx, day);
}

// The three ARG_ macros declare a variable in the calling function and return from that function
// when the argument is NULL or bad, so NULL in gives NULL out. They need parameters named ctx and
// argv and a void function. A function that treats NULL in another way has to call getText,
// getNumber or getInteger itself.
#define ARG_TEXT(i, var)                                                                                     \
    QString var;                                                                                             \
    {                                                                                                        \
        const Got g_ = getText(ctx, argv[i], var);                                                           \
        if (g_ == Got::Null)                                                                                 \
            return sqlite3_result_null(ctx);                                                                 \
        if (g_ == Got::Error)                                                                                \
            return;                                                                                          \
    }
// For text this may fail with an invalid number error, and text of blanks makes the calling
// function return NULL.
#define ARG_NUMBER(i, var)                                                                                   \
    double var = 0;                                                                                          \
    {                                                                                                        \
        const Got g_ = getNumber(ctx, argv[i], var);                                                         \
        if (g_ == Got::Null)                                                                                 \
            return sqlite3_result_null(ctx);                                                                 \
        if (g_ == Got::Error)                                                                                \
            return;                                                                                          \
    }
// A fraction is truncated, not refused: a position of 2.9 is used as 2.
#define ARG_INTEGER(i, var)                                                                                  \
    qint64 var = 0;                                                                                          \
    {                                                                                                        \
        const Got g_ = getInteger(ctx, argv[i], var);                                                        \
        if (g_ == Got::Null)                                                                                 \
            return sqlite3_result_null(ctx);                                                                 \
        if (g_ == Got::Error)                                                                                \
            return;                                                                                          \
    }

// ----- comparison --------------------------------------------------------------------------------

// -1, 0, 1 as Oracle orders a and b: a number against text converts the text to a number.
// Returns false when either is NULL (the comparison is then unknown) or on error.
bool compareValues(sqlite3_context* ctx, sqlite3_value* a, sqlite3_value* b, int& out, bool& error) {
    // Cleared first, because a false result has two meanings that callers tell apart by this flag:
    // unknown when it is false, failed with the message already set when it is true.
    error = false;
    const int ta = sqlite3_value_type(a);
    const int tb = sqlite3_value_type(b);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL)
        return false;
    // Empty text counts as NULL, also against a BLOB or a number. Testing the byte count avoids
    // building a string for it.
    if ((ta == SQLITE_TEXT && sqlite3_value_bytes(a) == 0) ||
        (tb == SQLITE_TEXT && sqlite3_value_bytes(b) == 0))
        return false;
    // Two integers are compared as integers. As doubles, 9007199254740993 and 9007199254740992
    // would come out equal.
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
        const sqlite3_int64 x = sqlite3_value_int64(a);
        const sqlite3_int64 y = sqlite3_value_int64(b);
        out = x < y ? -1 : x > y ? 1 : 0;
        return true;
    }
    // One numeric side is enough to make the comparison numeric: 10 against '9' gives 1, although
    // '10' sorts before '9' as text.
    if (isNumeric(a) || isNumeric(b)) {
        double x = 0;
        double y = 0;
        const Got gx = getNumber(ctx, a, x);
        // After an error in the first value the second is not read, so the first message is the
        // one that is kept.
        const Got gy = gx == Got::Error ? Got::Error : getNumber(ctx, b, y);
        if (gx == Got::Error || gy == Got::Error) {
            error = true;
            return false;
        }
        if (gx == Got::Null || gy == Got::Null)
            return false; // a text of blanks is no number: unknown
        out = x < y ? -1 : x > y ? 1 : 0;
        return true;
    }
    // Text goes through the same order as the GBK collation, so comparisons made here agree with
    // ORDER BY and indexes that use that collation.
    if (ta == SQLITE_TEXT && tb == SQLITE_TEXT) {
        const auto* pa = sqlite3_value_text(a);
        const int na = sqlite3_value_bytes(a);
        const auto* pb = sqlite3_value_text(b);
        const int nb = sqlite3_value_bytes(b);
        out = gbk::compare(pa, std::size_t(na), pb, std::size_t(nb));
        return true;
    }
    // Reached only when one side is a BLOB and the other a BLOB or text. The raw bytes decide, and
    // when one value is the start of the other the shorter one is smaller.
    const int na = sqlite3_value_bytes(a);
    const void* pa =
        ta == SQLITE_BLOB ? sqlite3_value_blob(a) : static_cast<const void*>(sqlite3_value_text(a));
    const int nb = sqlite3_value_bytes(b);
    const void* pb =
        tb == SQLITE_BLOB ? sqlite3_value_blob(b) : static_cast<const void*>(sqlite3_value_text(b));
    const int c = std::memcmp(pa, pb, std::size_t(std::min(na, nb)));
    // memcmp promises only the sign of its result, so it is reduced to -1 or 1 to keep the range
    // callers expect.
    out = c != 0 ? (c < 0 ? -1 : 1) : (na < nb ? -1 : na > nb ? 1 : 0);
    return true;
}

// On error neither branch sets a result, which leaves the message from compareValues in place.
void fnCmp(sqlite3_context* ctx, int, sqlite3_value** argv) {
    int c = 0;
    bool error = false;
    if (compareValues(ctx, argv[0], argv[1], c, error))
        sqlite3_result_int(ctx, c);
    else if (!error)
        sqlite3_result_null(ctx);
}

// IN with SQL's three-valued logic: 1 on a match, NULL when nothing matches but some comparison
// was unknown, else 0. So 5 IN (5, NULL) is 1, 5 IN (1, NULL) is NULL and 5 IN (1, 2) is 0. NOT IN
// over a list with a NULL depends on that middle case.
void fnIn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    bool sawNull = sqlite3_value_type(argv[0]) == SQLITE_NULL;
    if (sawNull)
        return sqlite3_result_null(ctx);
    for (int i = 1; i < argc; ++i) {
        int c = 0;
        bool error = false;
        if (compareValues(ctx, argv[0], argv[i], c, error)) {
            // The first match ends the search, so a later item that cannot be converted raises no
            // error.
            if (c == 0)
                return sqlite3_result_int(ctx, 1);
        } else if (error) {
            return;
        } else {
            // Covers both a NULL item and an item that cannot be ordered, such as blanks against a
            // number. An empty text as the first argument also ends here, for every item.
            sawNull = true;
        }
    }
    if (sawNull)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int(ctx, 0);
}

void fnGreatestLeast(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool greatest) {
    int best = 0;
    // A single NULL or empty argument makes the whole result NULL, so this pass runs before any
    // comparison. Otherwise the outcome would depend on where the NULL stands.
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL ||
            (sqlite3_value_type(argv[i]) == SQLITE_TEXT && sqlite3_value_bytes(argv[i]) == 0))
            return sqlite3_result_null(ctx);
    for (int i = 1; i < argc; ++i) {
        int c = 0;
        bool error = false;
        // Oracle converts every argument to the type of the first.
        if (isNumeric(argv[0]) && !isNumeric(argv[i])) {
            double d = 0;
            // Returning without a result is enough here: after an error the message is already
            // set, and for blanks SQLite takes a missing result as NULL.
            if (getNumber(ctx, argv[i], d) != Got::Value)
                return;
        }
        if (!compareValues(ctx, argv[i], argv[best], c, error))
            return;
        // Strict comparison: among equal arguments the earliest one stays the best.
        if ((greatest && c > 0) || (!greatest && c < 0))
            best = i;
    }
    // The winner is returned in the type of the first argument. GREATEST(1, '20') picks the text
    // '20' and gives the number 20.
    if (isNumeric(argv[0]) && !isNumeric(argv[best])) {
        double d = 0;
        getNumber(ctx, argv[best], d);
        return resultNumber(ctx, d);
    }
    // The opposite case: with text first, a winning number is written out as text.
    if (!isNumeric(argv[0]) && isNumeric(argv[best])) {
        QString s;
        getText(ctx, argv[best], s);
        return resultText(ctx, s);
    }
    // The winner already has the right kind, so the original value is passed on without a
    // conversion that could change it.
    sqlite3_result_value(ctx, argv[best]);
}

void fnGreatest(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    fnGreatestLeast(ctx, argc, argv, true);
}
void fnLeast(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    fnGreatestLeast(ctx, argc, argv, false);
}

// ----- rows and stored values -------------------------------------------------------------------

// ORA_SINGLE_ROW(count(*)): the check of a scalar subquery's rows.
void fnSingleRow(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // A count of 0 passes as well, since a scalar subquery without rows is simply NULL. The 1
    // returned on success carries no other information.
    if (sqlite3_value_int64(argv[0]) > 1)
        return fail(ctx, QStringLiteral("single-row subquery returns more than one row"));
    sqlite3_result_int(ctx, 1);
}

// Compares only the leading letters of the declaration, as a whole word and in any case.
// NUMBER(10,2) is read as NUMBER and DOUBLE PRECISION as DOUBLE, while a longer word that merely
// begins like a number type does not match.
bool isNumberType(const QString& declared) {
    static const char* const numberTypes[] = {"NUMBER",   "NUMERIC", "DECIMAL", "INTEGER", "INT",
                                              "SMALLINT", "FLOAT",   "DOUBLE",  "REAL"};
    qsizetype n = 0;
    while (n < declared.size() && declared[n].isLetter())
        ++n;
    const QStringView word = QStringView(declared).left(n);
    for (const char* t : numberTypes)
        if (word.compare(QLatin1StringView(t), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// ORA_BLANK_VALUE(value, table, column name or position): a text of blanks only written into a
// column is NULL when the column is a NUMBER (Oracle reads it as no number), else the text.
void fnBlankValue(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Nearly every value leaves here unchanged. The schema is read only for a text of blanks, so
    // ordinary writes do not pay for the query below.
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT || !rt::isBlankText(valueText(argv[0])))
        return sqlite3_result_value(ctx, argv[0]);
    const QByteArray table = valueText(argv[1]).toUtf8();
    // The storage class of the third argument decides how the column is found: an integer is a
    // position counted from 1, anything else is a name.
    const bool byPosition = sqlite3_value_type(argv[2]) == SQLITE_INTEGER;
    const qint64 position = sqlite3_value_int64(argv[2]);
    const QString column = valueText(argv[2]);
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT cid, name, type FROM pragma_table_info(?1, 'main')", -1, &stmt,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return fail(ctx, QStringLiteral("cannot read the columns of %1: %2")
                             .arg(QString::fromUtf8(table), QString::fromUtf8(sqlite3_errmsg(db))));
    }
    // SQLITE_STATIC makes no copy, so the table bytes have to live until the statement is
    // finalized.
    sqlite3_bind_text(stmt, 1, table.constData(), int(table.size()), SQLITE_STATIC);
    QString declared;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        // cid counts from 0 and the position from 1, so position 1 is the column with cid 0. Names
        // are compared without regard to case.
        const bool match =
            byPosition ? sqlite3_column_int64(stmt, 0) == position - 1
                       : valueText(sqlite3_column_value(stmt, 1)).compare(column, Qt::CaseInsensitive) == 0;
        if (match) {
            declared = valueText(sqlite3_column_value(stmt, 2));
            break;
        }
    }
    // Finalized before the result is set, on the path with a match and on the path without. If no
    // column matched, the declared type is still empty, which is no number type, and the text
    // passes unchanged.
    sqlite3_finalize(stmt);
    if (isNumberType(declared))
        return sqlite3_result_null(ctx);
    sqlite3_result_value(ctx, argv[0]);
}

// The collation form of gbk::compare. Existing indexes that use the collation are stored in this
// order, so a change to the order makes them invalid until they are rebuilt.
int gbkCollation(void*, int na, const void* a, int nb, const void* b) {
    return gbk::compare(static_cast<const unsigned char*>(a), std::size_t(na),
                        static_cast<const unsigned char*>(b), std::size_t(nb));
}

// ----- LIKE --------------------------------------------------------------------------------------

// Oracle's LIKE: case-sensitive, '%' any run, '_' one character, an optional escape character.
// Works on UTF-8 bytes, one code point per '_'.
int utf8Length(unsigned char c) {
    // The high bits of the first byte give the length: 0xC3 starts two bytes, 0xE4 three. A byte
    // that cannot start a character counts as 1, so the result is never 0 and the matching loops
    // always move on.
    if (c < 0x80)
        return 1;
    if ((c >> 5) == 0x6)
        return 2;
    if ((c >> 4) == 0xE)
        return 3;
    if ((c >> 3) == 0x1E)
        return 4;
    return 1;
}

// Greedy matching with one point of return. After a mismatch the latest '%' takes one more
// character and matching resumes behind it. Earlier '%' need no second try, so there is no
// recursion. For 'aab' and '%ab', the first try fails at the second 'a', '%' then takes one 'a',
// and 'ab' matches the rest.
bool likeMatch(const unsigned char* s, int sn, const unsigned char* p, int pn, const unsigned char* esc,
               int en) {
    int si = 0;
    int pi = 0;
    // starP is the place of the latest '%' in the pattern, -1 while there is none. starS is where
    // the text not yet taken by that '%' begins.
    int starP = -1;
    int starS = 0;
    while (si < sn) {
        if (pi < pn) {
            const int pl = utf8Length(p[pi]);
            // The escape is tested before the wildcards, so an escaped '%' or '_' never reaches
            // the branches below. With '\' as the escape, '5\%' matches only the text '5%'.
            if (en > 0 && pl == en && pi + pl <= pn && std::memcmp(p + pi, esc, std::size_t(en)) == 0) {
                // Escaped character: match it literally.
                const int qi = pi + pl;
                if (qi < pn) {
                    const int ql = utf8Length(p[qi]);
                    const int sl = utf8Length(s[si]);
                    if (ql == sl && si + sl <= sn && qi + ql <= pn &&
                        std::memcmp(p + qi, s + si, std::size_t(ql)) == 0) {
                        si += sl;
                        pi = qi + ql;
                        continue;
                    }
                }
            } else if (p[pi] == '%') {
                // Starts with an empty run: the text position stays where it is, and the run grows
                // only when the rest of the pattern fails.
                starP = pi++;
                starS = si;
                continue;
            } else if (p[pi] == '_') {
                // Moves by the whole character, so one '_' covers a three-byte Chinese character.
                si += utf8Length(s[si]);
                pi += 1;
                continue;
            } else {
                const int sl = utf8Length(s[si]);
                if (pl == sl && si + sl <= sn && pi + pl <= pn &&
                    std::memcmp(p + pi, s + si, std::size_t(pl)) == 0) {
                    si += sl;
                    pi += pl;
                    continue;
                }
            }
        }
        // A mismatch before any '%' is final, because nothing earlier could have matched
        // differently.
        if (starP < 0)
            return false;
        pi = starP + 1;
        // The run grows by a whole character, so the next try never starts in the middle of one.
        starS += utf8Length(s[starS]);
        si = starS;
    }
    // The text is used up. Only '%' can match nothing, so any other pattern left over means there
    // is no match.
    while (pi < pn && p[pi] == '%')
        ++pi;
    return pi == pn;
}

// A NULL or empty value or pattern makes the result NULL, not 0, so NOT LIKE does not accept such
// rows either.
void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    QByteArray value;
    QByteArray pattern;
    for (int k = 0; k < 2; ++k) {
        if (sqlite3_value_type(argv[k]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
        // Numbers are matched in their text form, the one getText gives, and not in SQLite's own
        // rendering of a REAL.
        if (isNumeric(argv[k])) {
            QString s;
            getText(ctx, argv[k], s);
            (k == 0 ? value : pattern) = s.toUtf8();
        } else {
            (k == 0 ? value : pattern) = QByteArray::fromRawData(
                static_cast<const char*>(static_cast<const void*>(sqlite3_value_text(argv[k]))),
                sqlite3_value_bytes(argv[k]));
        }
        if ((k == 0 ? value : pattern).isEmpty())
            return sqlite3_result_null(ctx);
    }
    QByteArray escape;
    if (argc == 3) {
        if (sqlite3_value_type(argv[2]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
        QString e;
        if (getText(ctx, argv[2], e) != Got::Value)
            return sqlite3_result_null(ctx);
        // One QChar, that is one UTF-16 unit. Its UTF-8 form may still be several bytes, which is
        // why likeMatch takes a length for the escape.
        if (e.size() != 1)
            return fail(ctx, QStringLiteral("the ESCAPE of LIKE must be one character, not '%1'").arg(e));
        escape = e.toUtf8();
    }
    const bool m = likeMatch(reinterpret_cast<const unsigned char*>(value.constData()), int(value.size()),
                             reinterpret_cast<const unsigned char*>(pattern.constData()), int(pattern.size()),
                             reinterpret_cast<const unsigned char*>(escape.constData()), int(escape.size()));
    sqlite3_result_int(ctx, m ? 1 : 0);
}

// ----- conversions -------------------------------------------------------------------------------

void fnText(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Text is returned as it is, which spares the conversion to a QString and back. Only numbers
    // need rewriting.
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        if (sqlite3_value_bytes(argv[0]) == 0)
            return sqlite3_result_null(ctx);
        return sqlite3_result_value(ctx, argv[0]);
    }
    ARG_TEXT(0, s);
    resultText(ctx, s);
}

void fnToNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc == 1) {
        // A number passes unchanged, so a large integer is not rounded by a trip through a double.
        if (isNumeric(argv[0]))
            return sqlite3_result_value(ctx, argv[0]);
        ARG_NUMBER(0, d);
        return resultNumber(ctx, d);
    }
    // With a format even a number is first turned into text, because the format describes
    // characters.
    ARG_TEXT(0, s);
    ARG_TEXT(1, format);
    if (rt::isBlankText(s))
        return sqlite3_result_null(ctx);
    double d = 0;
    QString error;
    if (!rt::parseNumberWithFormat(s, format, d, &error))
        return fail(ctx, error);
    resultNumber(ctx, d);
}

void fnToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc == 1) {
        ARG_TEXT(0, s);
        return resultText(ctx, s);
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    ARG_TEXT(1, format);
    QString out;
    QString error;
    // Dates and numbers are both stored as numbers, so the value cannot tell which is meant and
    // the format has to decide. Without a format the value is written as a number;
    // ORA_DATE_TO_CHAR serves values known to be dates.
    if (rt::isDateFormat(format)) {
        ARG_NUMBER(0, day);
        if (!rt::formatDate(day, format, out, &error))
            return fail(ctx, error);
    } else {
        ARG_NUMBER(0, value);
        if (!rt::formatNumber(value, format, out, &error))
            return fail(ctx, error);
    }
    resultText(ctx, out);
}

// Takes its argument as a day number in every case, so a date is printed as a date even when no
// format says so.
void fnDateToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    ARG_NUMBER(0, day);
    QString format = QStringLiteral("DD-MON-RR");
    if (argc == 2) {
        ARG_TEXT(1, f);
        format = f;
    }
    QString out;
    QString error;
    if (!rt::formatDate(day, format, out, &error))
        return fail(ctx, error);
    resultText(ctx, out);
}

void fnToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (argc == 1 && isNumeric(argv[0]))
        return sqlite3_result_value(ctx, argv[0]); // already a day number
    // With a format a number is read through its text, so TO_DATE(20240131, 'YYYYMMDD') parses the
    // digits as a date instead of passing as a day number.
    ARG_TEXT(0, s);
    QString format;
    if (argc == 2) {
        ARG_TEXT(1, f);
        format = f;
    }
    double day = 0;
    QString error;
    if (!rt::parseDate(s, format, day, &error))
        return fail(ctx, error);
    resultDate(ctx, day);
}

// ORA_SYSDATE(julianday('now')): the local wall-clock time of SQLite's statement time, in whole
// seconds. Without an argument: now.
void fnSysdate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc == 0)
        return resultDate(ctx, rt::now());
    // The caller hands in the time of the statement, so every row of one statement sees the same
    // moment. It also lets this form be registered as deterministic, unlike the one without an
    // argument.
    ARG_NUMBER(0, julian);
    // 2440587.5 is the Julian day of the Unix epoch and a day has 86400000 milliseconds: 2440588.5
    // gives 86400000. Adding 0.5 before the floor rounds to the nearest millisecond, since the
    // product is rarely exact.
    const qint64 ms = qint64(std::floor((julian - 2440587.5) * 86400000.0 + 0.5));
    resultDate(ctx, rt::localDayNumber(ms));
}

// ----- arithmetic --------------------------------------------------------------------------------

void fnDiv(sqlite3_context* ctx, int, sqlite3_value** argv) {
    ARG_NUMBER(0, a);
    ARG_NUMBER(1, b);
    // Tested before dividing, so this gets its own message instead of the overflow that
    // resultNumber reports for infinity.
    if (b == 0)
        return fail(ctx, QStringLiteral("divisor is equal to zero"));
    resultNumber(ctx, a / b);
}

void fnMod(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Integers are divided as integers to stay exact beyond 2^53. The result takes the sign of the
    // dividend: -7 and 3 give -1.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
        const sqlite3_int64 a = sqlite3_value_int64(argv[0]);
        const sqlite3_int64 b = sqlite3_value_int64(argv[1]);
        // Two divisors stay away from the % operator. For 0 Oracle returns the dividend; for -1
        // the remainder is always 0, and the smallest 64-bit integer % -1 would overflow.
        if (b == 0 || (b == -1))
            return sqlite3_result_int64(ctx, b == 0 ? a : 0);
        return sqlite3_result_int64(ctx, a % b);
    }
    ARG_NUMBER(0, a);
    ARG_NUMBER(1, b);
    if (b == 0)
        return resultNumber(ctx, a);
    // The same rule for fractions: 7.5 and 2 give 7.5 - 2 * 3 = 1.5, and truncation toward zero
    // keeps the sign of the dividend.
    resultNumber(ctx, a - b * std::trunc(a / b));
}

// Tells TRUNC(date, 'MM') from TRUNC(number, '2'): a text that does not parse as a number is taken
// as a date unit, and a numeric text as a count of digits.
bool isDateUnit(sqlite3_value* v) {
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return false;
    double d = 0;
    return !rt::parseNumber(valueText(v), d);
}

void roundOrTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool round) {
    // The second argument alone selects date rounding, as the first is a plain number in both
    // cases.
    if (argc == 2 && isDateUnit(argv[1])) {
        ARG_NUMBER(0, day);
        QString unit = valueText(argv[1]);
        double out = 0;
        QString error;
        if (!(round ? rt::roundDate(day, unit, out, &error) : rt::truncDate(day, unit, out, &error)))
            return fail(ctx, error);
        return resultDate(ctx, out);
    }
    ARG_NUMBER(0, value);
    qint64 digits = 0;
    if (argc == 2) {
        const Got g = getInteger(ctx, argv[1], digits);
        if (g == Got::Null)
            return sqlite3_result_null(ctx);
        if (g == Got::Error)
            return;
    }
    // Clamped while still 64 bits wide, so a huge count of digits cannot wrap around in the cast
    // to int.
    const double r = round ? rt::roundTo(value, int(std::clamp<qint64>(digits, -300, 300)))
                           : rt::truncTo(value, int(std::clamp<qint64>(digits, -300, 300)));
    // A date keeps its kind: trunc(sysdate) stays a REAL day number.
    if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT && r == std::floor(r) && argc == 1)
        return sqlite3_result_double(ctx, r);
    resultNumber(ctx, r);
}

void fnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    roundOrTrunc(ctx, argc, argv, true);
}
void fnTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    roundOrTrunc(ctx, argc, argv, false);
}

void fnFloor(sqlite3_context* ctx, int, sqlite3_value** argv) {
    ARG_NUMBER(0, v);
    resultNumber(ctx, std::floor(v));
}
void fnCeil(sqlite3_context* ctx, int, sqlite3_value** argv) {
    ARG_NUMBER(0, v);
    resultNumber(ctx, std::ceil(v));
}
void fnAbs(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // The smallest 64-bit integer has no positive counterpart, so it falls through to the double
    // below. Other integers keep all their digits.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER &&
        sqlite3_value_int64(argv[0]) != std::numeric_limits<sqlite3_int64>::min())
        return sqlite3_result_int64(ctx, std::llabs(sqlite3_value_int64(argv[0])));
    ARG_NUMBER(0, v);
    resultNumber(ctx, std::fabs(v));
}
void fnSign(sqlite3_context* ctx, int, sqlite3_value** argv) {
    ARG_NUMBER(0, v);
    sqlite3_result_int(ctx, v > 0 ? 1 : v < 0 ? -1 : 0);
}

// ----- text --------------------------------------------------------------------------------------

void fnConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    QByteArray out;
    for (int i = 0; i < argc; ++i) {
        switch (sqlite3_value_type(argv[i])) {
        case SQLITE_NULL:
            break; // || skips NULL
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: {
            QString s;
            getText(ctx, argv[i], s);
            out.append(s.toUtf8());
            break;
        }
        case SQLITE_BLOB:
            return fail(ctx, QStringLiteral("a BLOB value cannot be concatenated"));
        default:
            out.append(static_cast<const char*>(static_cast<const void*>(sqlite3_value_text(argv[i]))),
                       sqlite3_value_bytes(argv[i]));
            break;
        }
    }
    if (out.isEmpty())
        return sqlite3_result_null(ctx);
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

void fnSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    ARG_TEXT(0, s);
    ARG_INTEGER(1, pos);
    // Without a third argument the length is the largest integer; the minimum taken at the end
    // cuts it to what is left of the text.
    qint64 length = std::numeric_limits<qint64>::max();
    if (argc == 3) {
        const Got g = getInteger(ctx, argv[2], length);
        if (g == Got::Null)
            return sqlite3_result_null(ctx);
        if (g == Got::Error)
            return;
        if (length < 1)
            return sqlite3_result_null(ctx);
    }
    const qint64 n = s.size();
    // A position counts from 1, 0 means the same as 1, and a negative one counts from the end. In
    // 'abcdef' position 3 starts at index 2, and -2 at index 6 - 2 = 4, giving 'ef'.
    qint64 start = pos > 0 ? pos - 1 : pos == 0 ? 0 : n + pos;
    // A start outside the text gives NULL. That includes a negative position longer than the text:
    // -5 in 'abc' is not moved to the beginning.
    if (start < 0 || start >= n)
        return sqlite3_result_null(ctx);
    // Taking the minimum with n - start also keeps the default length from overflowing the
    // conversion to qsizetype.
    resultText(ctx, s.mid(start, qsizetype(std::min<qint64>(length, n - start))));
}

void fnInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    ARG_TEXT(0, s);
    ARG_TEXT(1, sub);
    qint64 pos = 1;
    qint64 occurrence = 1;
    if (argc >= 3) {
        const Got g = getInteger(ctx, argv[2], pos);
        // For an error the void() operand does nothing, so the message set by getInteger stays.
        if (g != Got::Value)
            return g == Got::Null ? sqlite3_result_null(ctx) : void();
    }
    if (argc == 4) {
        const Got g = getInteger(ctx, argv[3], occurrence);
        if (g != Got::Value)
            return g == Got::Null ? sqlite3_result_null(ctx) : void();
        if (occurrence <= 0)
            return fail(ctx, QStringLiteral("the occurrence of INSTR must be greater than zero"));
    }
    // No search begins at position 0, so the answer is 0, which also means not found.
    if (pos == 0)
        return sqlite3_result_int(ctx, 0);
    const qint64 n = s.size();
    if (pos > 0) {
        // Forward search for the wanted occurrence. For the second 'a' in 'banana' from position
        // 1, the first hit is index 1, the search goes on at index 2, finds index 3 and returns 4.
        qint64 from = pos - 1;
        for (qint64 k = 0; k < occurrence; ++k) {
            if (from > n)
                return sqlite3_result_int(ctx, 0);
            const qsizetype at = s.indexOf(sub, qsizetype(from));
            if (at < 0)
                return sqlite3_result_int(ctx, 0);
            if (k + 1 == occurrence)
                return sqlite3_result_int64(ctx, at + 1);
            // Moves one character past the start of the hit and not past its end, so overlapping
            // hits count: 'aa' occurs twice in 'aaa'.
            from = at + 1;
        }
    } else {
        // A position of -1 starts at the last character. The returned position still counts from
        // the beginning: the last 'a' in 'banana' gives 6.
        qint64 from = n + pos; // search backwards from here
        for (qint64 k = 0; k < occurrence; ++k) {
            // Needed because Qt reads a negative start as counted from the end. After a hit at
            // index 0 the next start is -1, and without this test the search would begin again at
            // the last character.
            if (from < 0)
                return sqlite3_result_int(ctx, 0);
            const qsizetype at = s.lastIndexOf(sub, qsizetype(from));
            if (at < 0)
                return sqlite3_result_int(ctx, 0);
            if (k + 1 == occurrence)
                return sqlite3_result_int64(ctx, at + 1);
            from = at - 1;
        }
    }
    sqlite3_result_int(ctx, 0);
}

void fnLength(sqlite3_context* ctx, int, sqlite3_value** argv) {
    ARG_TEXT(0, s);
    qint64 n = 0;
    // Characters outside the basic plane take two UTF-16 units. Skipping the low half counts such
    // a pair once.
    for (qsizetype i = 0; i < s.size(); ++i)
        if (!s[i].isLowSurrogate())
            ++n;
    sqlite3_result_int64(ctx, n);
}

// The set is a collection of single characters and not a word: trimming 'xyxabc' on the left with
// 'xy' leaves 'abc'. Both loops stop when the ends meet, so a text made only of set characters
// becomes empty.
QString trimSet(const QString& s, const QString& set, bool left, bool right) {
    qsizetype b = 0;
    qsizetype e = s.size();
    if (left)
        while (b < e && set.contains(s[b]))
            ++b;
    if (right)
        while (e > b && set.contains(s[e - 1]))
            --e;
    return s.mid(b, e - b);
}

void fnTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    ARG_TEXT(0, s);
    QString chars = QStringLiteral(" ");
    if (argc >= 2) {
        ARG_TEXT(1, c);
        // TRIM takes a single character, whereas LTRIM and RTRIM accept a whole set.
        if (c.size() != 1)
            return fail(ctx, QStringLiteral("the trim set of TRIM must be one character, not '%1'").arg(c));
        chars = c;
    }
    QString mode = QStringLiteral("B");
    if (argc == 3)
        mode = valueText(argv[2]);
    // 'T' trims only the end and 'L' only the beginning. Any other mode trims both sides, which is
    // also the default.
    resultText(ctx, trimSet(s, chars, mode != u"T", mode != u"L"));
}

void fnLtrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    ARG_TEXT(0, s);
    QString set = QStringLiteral(" ");
    if (argc == 2) {
        ARG_TEXT(1, c);
        set = c;
    }
    resultText(ctx, trimSet(s, set, true, false));
}

void fnRtrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    ARG_TEXT(0, s);
    QString set = QStringLiteral(" ");
    if (argc == 2) {
        ARG_TEXT(1, c);
        set = c;
    }
    resultText(ctx, trimSet(s, set, false, true));
}

void fnUpper(sqlite3_context* ctx, int, sqlite3_value** argv) {
    ARG_TEXT(0, s);
    resultText(ctx, s.toUpper());
}
void fnLower(sqlite3_context* ctx, int, sqlite3_value** argv) {
    ARG_TEXT(0, s);
    resultText(ctx, s.toLower());
}

// Does not use ARG_TEXT for the last two arguments, because a NULL there does not make the result
// NULL.
void fnReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    ARG_TEXT(0, s);
    QString from;
    if (getText(ctx, argv[1], from) == Got::Error)
        return;
    QString to;
    if (argc == 3 && getText(ctx, argv[2], to) == Got::Error)
        return;
    // With nothing to search for, the text is returned unchanged.
    if (from.isEmpty())
        return resultText(ctx, s);
    // A missing or NULL replacement is empty here, so the hits are deleted: replacing 'b' in 'abc'
    // gives 'ac'.
    resultText(ctx, s.replace(from, to));
}

// The upper bound of a padded width, so one call cannot ask for an enormous string.
constexpr qint64 kMaxPadWidth = 32767;

void padText(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left) {
    ARG_TEXT(0, s);
    ARG_INTEGER(1, width);
    QString fill = QStringLiteral(" ");
    if (argc == 3) {
        ARG_TEXT(2, f);
        fill = f;
    }
    // A width of zero or less leaves no characters, which is NULL. This runs after the fill is
    // read, so a NULL fill also gives NULL.
    if (width < 1)
        return sqlite3_result_null(ctx);
    if (width > kMaxPadWidth)
        return fail(ctx,
                    QStringLiteral("the width %1 of %2 is too large").arg(width).arg(left ? "LPAD" : "RPAD"));
    resultText(ctx, rt::pad(s, width, fill, left));
}

void fnLpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    padText(ctx, argc, argv, true);
}
void fnRpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    padText(ctx, argc, argv, false);
}

// ----- dates -------------------------------------------------------------------------------------

void fnAddMonths(sqlite3_context* ctx, int, sqlite3_value** argv) {
    ARG_NUMBER(0, day);
    ARG_INTEGER(1, months);
    // 120000 months are 10000 years. The test comes before the date arithmetic, so rt::addMonths
    // gets only counts within this range.
    if (months > 120000 || months < -120000)
        return fail(ctx, QStringLiteral("ADD_MONTHS goes beyond the year 9999"));
    resultDate(ctx, rt::addMonths(day, months));
}

void fnLastDay(sqlite3_context* ctx, int, sqlite3_value** argv) {
    ARG_NUMBER(0, day);
    resultDate(ctx, rt::lastDay(day));
}

void fnMonthsBetween(sqlite3_context* ctx, int, sqlite3_value** argv) {
    ARG_NUMBER(0, a);
    ARG_NUMBER(1, b);
    resultNumber(ctx, rt::monthsBetween(a, b));
}

// ----- sequences ---------------------------------------------------------------------------------

QString sequenceName(sqlite3_context* ctx, sqlite3_value* v) {
    QString name;
    // NULL and failure both become an empty name, which fnNextval then refuses.
    if (getText(ctx, v, name) != Got::Value)
        return QString();
    return name;
}

// The increment happens in the database, inside the statement's transaction, so two processes
// drawing from one database file never get the same value.
void fnNextval(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* state = static_cast<ConnectionState*>(sqlite3_user_data(ctx));
    const QString name = sequenceName(ctx, argv[0]);
    if (name.isEmpty())
        return fail(ctx, QStringLiteral("a sequence name is required"));
    sqlite3* db = sqlite3_context_db_handle(ctx);
    // RETURNING sees the row after the update, so the increment is subtracted again to get the
    // value drawn. With NEXT_VALUE 5 and INCREMENT_BY 2 the row becomes 7 and the caller gets 5.
    // The bounds test the value about to be given: with MAX_VALUE 10 the value 10 is still drawn,
    // the row moves to 11, and the next draw matches no row.
    static const char kDraw[] =
        "UPDATE main.ORA_SEQUENCES SET NEXT_VALUE = NEXT_VALUE + INCREMENT_BY WHERE NAME = ?1 "
        "AND (MAX_VALUE IS NULL OR NEXT_VALUE <= MAX_VALUE) AND (MIN_VALUE IS NULL OR NEXT_VALUE >= "
        "MIN_VALUE) "
        "RETURNING NEXT_VALUE - INCREMENT_BY";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, kDraw, -1, &stmt, nullptr) != SQLITE_OK)
        return fail(ctx, QStringLiteral("cannot draw from sequence %1: %2")
                             .arg(name, QString::fromUtf8(sqlite3_errmsg(db))));
    const QByteArray utf8 = name.toUtf8();
    // Bound without a copy, so the name bytes must outlive the statement. They are used again for
    // the lookup further down.
    sqlite3_bind_text(stmt, 1, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        // Read before the statement is finalized, because the column value belongs to the
        // statement.
        const qint64 value = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        state->currval.insert(name, value);
        sqlite3_result_int64(ctx, value);
        return;
    }
    // The message and the code are taken before finalizing, since later calls on the connection
    // may replace them.
    QString error = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(db));
    const int code = sqlite3_errcode(db);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        fail(ctx, QStringLiteral("cannot draw from sequence %1: %2").arg(name, error));
        // Setting an error text resets the code to SQLITE_ERROR, so the code has to be set after
        // it. With the busy or locked code kept, a caller can tell that trying again may help.
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            sqlite3_result_error_code(ctx, code);
        return;
    }
    // No row drawn: either no such sequence or it has reached its bound.
    sqlite3_stmt* exists = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM main.ORA_SEQUENCES WHERE NAME = ?1", -1, &exists, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(exists, 1, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
        found = sqlite3_step(exists) == SQLITE_ROW;
    }
    // Finalizing a null statement does nothing, so this also serves when the prepare failed.
    sqlite3_finalize(exists);
    if (found)
        fail(ctx,
             QStringLiteral("sequence %1 has reached its MAXVALUE (or MINVALUE) and cannot give more values")
                 .arg(name));
    else
        fail(ctx, QStringLiteral("sequence %1 does not exist").arg(name));
}

void fnCurrval(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* state = static_cast<ConnectionState*>(sqlite3_user_data(ctx));
    const QString name = sequenceName(ctx, argv[0]);
    // Reads only the memory of this connection, not the table. Values drawn through other
    // connections never show here.
    const auto it = state->currval.constFind(name);
    if (it == state->currval.constEnd())
        return fail(ctx, QStringLiteral(
                             "sequence %1.CURRVAL is not yet defined on this connection (draw NEXTVAL first)")
                             .arg(name));
    sqlite3_result_int64(ctx, it.value());
}

// Called by SQLite as the destructor of ORA_NEXTVAL. The type must be the one that
// registerSqliteFunctions allocates.
void destroyState(void* p) {
    delete static_cast<ConnectionState*>(p);
}

// One row for each pair of name and argument count, because SQLite keeps every count as a separate
// function.
struct FunctionDef {
    const char* name;
    int args; // -1: any number
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    // Promises the same result for the same arguments, which lets SQLite call the function once
    // and reuse the value, and use it in indexes on expressions. A function that reads a clock or
    // changes data must not claim it.
    bool deterministic;
};

// A function that accepts optional arguments has a row for each count it supports, so SQLite
// rejects other counts and the functions can rely on argc. Functions that need the shared state or
// read the schema are registered separately below.
const FunctionDef kFunctionDefs[] = {
    {"ORA_CMP", 2, fnCmp, true},
    {"ORA_IN", -1, fnIn, true},
    {"ORA_GREATEST", -1, fnGreatest, true},
    {"ORA_LEAST", -1, fnLeast, true},
    {"ORA_LIKE", 2, fnLike, true},
    {"ORA_LIKE", 3, fnLike, true},
    {"ORA_TEXT", 1, fnText, true},
    {"ORA_TO_NUMBER", 1, fnToNumber, true},
    {"ORA_TO_NUMBER", 2, fnToNumber, true},
    {"ORA_TO_CHAR", 1, fnToChar, true},
    {"ORA_TO_CHAR", 2, fnToChar, true},
    {"ORA_DATE_TO_CHAR", 1, fnDateToChar, true},
    {"ORA_DATE_TO_CHAR", 2, fnDateToChar, true},
    {"ORA_TO_DATE", 1, fnToDate, true},
    {"ORA_TO_DATE", 2, fnToDate, true},
    {"ORA_SYSDATE", 0, fnSysdate, false},
    {"ORA_SYSDATE", 1, fnSysdate, true},
    {"ORA_DIV", 2, fnDiv, true},
    {"ORA_MOD", 2, fnMod, true},
    {"ORA_ROUND", 1, fnRound, true},
    {"ORA_ROUND", 2, fnRound, true},
    {"ORA_TRUNC", 1, fnTrunc, true},
    {"ORA_TRUNC", 2, fnTrunc, true},
    {"ORA_FLOOR", 1, fnFloor, true},
    {"ORA_CEIL", 1, fnCeil, true},
    {"ORA_ABS", 1, fnAbs, true},
    {"ORA_SIGN", 1, fnSign, true},
    {"ORA_CONCAT", -1, fnConcat, true},
    {"ORA_SUBSTR", 2, fnSubstr, true},
    {"ORA_SUBSTR", 3, fnSubstr, true},
    {"ORA_INSTR", 2, fnInstr, true},
    {"ORA_INSTR", 3, fnInstr, true},
    {"ORA_INSTR", 4, fnInstr, true},
    {"ORA_LENGTH", 1, fnLength, true},
    {"ORA_TRIM", 1, fnTrim, true},
    {"ORA_TRIM", 2, fnTrim, true},
    {"ORA_TRIM", 3, fnTrim, true},
    {"ORA_LTRIM", 1, fnLtrim, true},
    {"ORA_LTRIM", 2, fnLtrim, true},
    {"ORA_RTRIM", 1, fnRtrim, true},
    {"ORA_RTRIM", 2, fnRtrim, true},
    {"ORA_UPPER", 1, fnUpper, true},
    {"ORA_LOWER", 1, fnLower, true},
    {"ORA_REPLACE", 2, fnReplace, true},
    {"ORA_REPLACE", 3, fnReplace, true},
    {"ORA_LPAD", 2, fnLpad, true},
    {"ORA_LPAD", 3, fnLpad, true},
    {"ORA_RPAD", 2, fnRpad, true},
    {"ORA_RPAD", 3, fnRpad, true},
    {"ORA_ADD_MONTHS", 2, fnAddMonths, true},
    {"ORA_LAST_DAY", 1, fnLastDay, true},
    {"ORA_MONTHS_BETWEEN", 2, fnMonthsBetween, true},
    {"ORA_SINGLE_ROW", 1, fnSingleRow, true},
};

// Runs SQL that returns no rows of interest. The error text may be left out by passing null.
bool exec(sqlite3* db, const char* sql, QString* error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    if (error)
        *error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    // SQLite allocated the message, so it is released with SQLite's own function, after the copy
    // above has been made.
    sqlite3_free(message);
    return false;
}

} // namespace

// Prepares one connection and has to run on each, since functions and collations belong to a
// connection. Calling it again on the same connection replaces them and starts with an empty
// CURRVAL state. On failure it stops, and what was installed before the failure stays.
bool registerSqliteFunctions(sqlite3* db, QString* error) {
    if (!db) {
        if (error)
            *error = QStringLiteral("no database connection");
        return false;
    }
    forgetColumnTypes(db);
    for (const FunctionDef& f : kFunctionDefs) {
        // SQLITE_INNOCUOUS lets views, triggers and other schema objects use these functions even
        // where the connection does not trust its schema. They depend on little but their
        // arguments and change nothing.
        int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS;
        if (f.deterministic)
            flags |= SQLITE_DETERMINISTIC;
        if (sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.fn, nullptr, nullptr, nullptr) !=
            SQLITE_OK) {
            if (error)
                *error = QStringLiteral("cannot install %1: %2")
                             .arg(QLatin1String(f.name), QString::fromUtf8(sqlite3_errmsg(db)));
            return false;
        }
    }
    // Makes COLLATE GBK available. A database whose tables or indexes name this collation needs it
    // registered before they are used.
    if (sqlite3_create_collation_v2(db, "GBK", SQLITE_UTF8, nullptr, gbkCollation, nullptr) != SQLITE_OK) {
        if (error)
            *error = QStringLiteral("cannot install the collation GBK: %1")
                         .arg(QString::fromUtf8(sqlite3_errmsg(db)));
        return false;
    }
    // It reads the schema of the connection: not for views, triggers or indexes.
    if (sqlite3_create_function_v2(db, "ORA_BLANK_VALUE", 3, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr,
                                   fnBlankValue, nullptr, nullptr, nullptr) != SQLITE_OK) {
        if (error)
            *error = QStringLiteral("cannot install ORA_BLANK_VALUE: %1")
                         .arg(QString::fromUtf8(sqlite3_errmsg(db)));
        return false;
    }
    // Shared by the two sequence functions: NEXTVAL writes it and CURRVAL reads it.
    auto* state = new ConnectionState;
    // CURRVAL first: NEXTVAL owns the state and frees it when replaced or when the connection closes.
    if (sqlite3_create_function_v2(db, "ORA_CURRVAL", 1, SQLITE_UTF8 | SQLITE_DIRECTONLY, state, fnCurrval,
                                   nullptr, nullptr, nullptr) != SQLITE_OK) {
        // ORA_CURRVAL was given no destructor, so at this point nothing else would free the state.
        delete state;
        if (error)
            *error = QStringLiteral("cannot install the sequence functions: %1")
                         .arg(QString::fromUtf8(sqlite3_errmsg(db)));
        return false;
    }
    // On a repeated registration this replacement frees the old state. By then ORA_CURRVAL already
    // points to the new one, so neither function is left with the freed memory; the reverse order
    // would leave such a moment.
    if (sqlite3_create_function_v2(db, "ORA_NEXTVAL", 1, SQLITE_UTF8 | SQLITE_DIRECTONLY, state, fnNextval,
                                   nullptr, nullptr, destroyState) != SQLITE_OK) {
        // No delete here: SQLite calls the destructor itself when this registration fails, and a
        // second one would free the state twice.
        if (error)
            *error = QStringLiteral("cannot install the sequence functions: %1")
                         .arg(QString::fromUtf8(sqlite3_errmsg(db)));
        return false;
    }

    // Looks for the table first, so no CREATE is run when it exists. If the lookup itself fails,
    // the table counts as absent and the CREATE reports the error.
    sqlite3_stmt* stmt = nullptr;
    bool present = false;
    if (sqlite3_prepare_v2(
            db,
            "SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = 'ORA_SEQUENCES' COLLATE NOCASE",
            -1, &stmt, nullptr) == SQLITE_OK)
        present = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    // NEXT_VALUE holds the value the next draw will give, not the last one given. A NULL MIN_VALUE
    // or MAX_VALUE means there is no bound on that side, as the UPDATE in fnNextval reads it.
    if (!present && !exec(db,
                          "CREATE TABLE IF NOT EXISTS main.ORA_SEQUENCES (NAME TEXT NOT NULL PRIMARY KEY, "
                          "NEXT_VALUE INTEGER NOT NULL, "
                          "INCREMENT_BY INTEGER NOT NULL DEFAULT 1, MIN_VALUE INTEGER, MAX_VALUE INTEGER)",
                          error))
        return false;
    return true;
}

} // namespace oraql
