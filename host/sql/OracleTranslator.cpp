#include "sql/OracleTranslator.h"

#include "sql/OracleRuntime.h"
#include "sql/PostgresPrinter.h"
#include "sql/SqlParser.h"
#include "sql/SqlitePrinter.h"

#include <QHash>
#include <QReadWriteLock>
#include <QVarLengthArray>
#include <atomic>
#include <cstring>
#include <memory>

namespace oraql {

namespace {

// SQLite's limit on ?N; a statement with more literals keeps them in its text.
constexpr qsizetype kMaxParameters = 32000;
constexpr qsizetype kCacheEntries = 1024; // a batch uses a handful of shapes; bounded memory
constexpr qsizetype kMaxKeyLength = 256 * 1024;

struct CacheEntry {
    QString key;              // the text outside literals, each literal a mark of its kind
    QVector<qsizetype> marks; // where the marks stand in the key
    Translation translation;  // without parameters
    QVector<std::uint32_t> inlined;
    QStringList inlinedText;
    QVector<std::uint32_t> parameterLiterals; // PostgreSQL: the literal of each $i
    const SchemaTypes* types = nullptr;       // PostgreSQL: the options it was printed with
    bool historyIsMain = false;
};

// Raised by clearTranslationCache(): the threads' recent shapes are dropped too.
std::atomic<quint64> cacheGeneration{0};

struct ShapeCache {
    QReadWriteLock lock;
    QHash<quint64, std::shared_ptr<const CacheEntry>> entries;
};

ShapeCache& shapeCache() {
    static ShapeCache cache;
    return cache;
}

ShapeCache& postgresShapeCache() {
    static ShapeCache cache;
    return cache;
}

constexpr char16_t kStringMark = 0x01; // never in a statement: the lexer refuses control characters
constexpr char16_t kNumberMark = 0x02;
// A string of blanks only: written into a column it is stored by the column's type, so the
// statement prints differently and is a shape of its own.
constexpr char16_t kBlankMark = 0x03;

bool isMark(QChar c) {
    return c == QChar(kStringMark) || c == QChar(kNumberMark) || c == QChar(kBlankMark);
}

// The shape of a statement: its text with every literal replaced by a mark of its kind. Only the
// literals' places are looked at, so a repeated statement costs one lexical pass and a lookup.
quint64 mix(quint64 h, quint64 v) {
    return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

quint64 hashSpan(QStringView span) {
    if (span.size() >= 32)
        return qHash(span);
    quint64 h = 0xcbf29ce484222325ull; // short spans (", ") are most of them: no call
    for (QChar c : span)
        h = (h ^ c.unicode()) * 0x100000001b3ull;
    return h;
}

char16_t markOf(QStringView text, const Token& t) {
    if (t.kind != TokenKind::String)
        return kNumberMark;
    return isBlankString(text, t) ? kBlankMark : kStringMark;
}

// `literals`: the String and Number tokens of the statement, in order.
quint64 shapeHash(QStringView text, const TokenList& literals) {
    quint64 h = 0xcbf29ce484222325ull;
    qsizetype pos = 0;
    for (const Token& t : literals) {
        h = mix(h, hashSpan(text.mid(pos, t.start - pos)));
        h = mix(h, markOf(text, t));
        pos = t.start + t.length;
    }
    return mix(h, hashSpan(text.mid(pos)));
}

QString keyOf(QStringView text, const TokenList& literals) {
    QString key;
    key.reserve(text.size());
    qsizetype pos = 0;
    for (const Token& t : literals) {
        key.append(text.mid(pos, t.start - pos));
        key.append(QChar(markOf(text, t)));
        pos = t.start + t.length;
    }
    key.append(text.mid(pos));
    return key;
}

bool sameText(const QChar* a, const QChar* b, qsizetype n) {
    if (n > 16)
        return QStringView(a, n) == QStringView(b, n);
    for (qsizetype i = 0; i < n; ++i) // short spans (", ") inline
        if (a[i] != b[i])
            return false;
    return true;
}

bool hasShape(const QString& key, QStringView text, const TokenList& literals) {
    const QStringView k(key);
    qsizetype at = 0;
    qsizetype pos = 0;
    for (const Token& t : literals) {
        const qsizetype n = t.start - pos;
        if (at + n + 1 > k.size() || !sameText(k.data() + at, text.data() + pos, n))
            return false;
        at += n;
        if (k[at] != QChar(markOf(text, t)))
            return false;
        ++at;
        pos = t.start + t.length;
    }
    return k.mid(at) == text.mid(pos);
}

// Batches repeat the same short values ('0', '1', class names, parent keys) statement after
// statement: a small per-thread table hands out shared copies instead of new strings.
QString shortStringValue(QStringView value) {
    struct Slot {
        quint64 hash = 0;
        QString value;
    };
    thread_local Slot table[256];
    quint64 h = 0xcbf29ce484222325ull;
    for (QChar c : value)
        h = (h ^ c.unicode()) * 0x100000001b3ull;
    Slot& slot = table[h & 255];
    if (slot.hash == h && QStringView(slot.value) == value)
        return slot.value;
    slot.hash = h;
    slot.value = value.toString();
    return slot.value;
}

// Does `text` have the entry's shape, written the same way? Walks the entry's key against the
// text: the parts between literals must be equal, and at each mark a plain literal of the mark's
// kind must stand, read as the lexer reads it. Fills `literals`. No full lexical pass is needed.
bool matchesWritten(const CacheEntry& entry, QStringView text, TokenList& literals) {
    literals.clear();
    const QChar* k = entry.key.constData();
    const QChar* t = text.data();
    const qsizetype n = text.size();
    qsizetype at = 0;
    qsizetype pos = 0;
    auto digit = [&](qsizetype i) { return i < n && t[i] >= u'0' && t[i] <= u'9'; };
    for (qsizetype mark : entry.marks) {
        const qsizetype span = mark - at;
        if (pos + span > n || std::memcmp(k + at, t + pos, std::size_t(span) * sizeof(QChar)) != 0)
            return false;
        pos += span;
        Token lit;
        lit.start = std::uint32_t(pos);
        if (k[mark] != QChar(kNumberMark)) {
            if (pos >= n || t[pos] != u'\'')
                return false;
            qsizetype i = pos + 1;
            bool doubled = false;
            for (;;) {
                while (i < n && t[i] != u'\'')
                    ++i;
                if (i >= n)
                    return false;
                if (i + 1 < n && t[i + 1] == u'\'') {
                    doubled = true;
                    i += 2;
                    continue;
                }
                break;
            }
            lit.kind = TokenKind::String;
            lit.plain = !doubled;
            const bool blank = !doubled && rt::isBlankText(text.mid(pos + 1, i - pos - 1));
            if (blank != (k[mark] == QChar(kBlankMark)))
                return false;
            pos = i + 1;
        } else {
            // As the lexer reads a number: digits, a fraction, an exponent with digits.
            qsizetype i = pos;
            while (digit(i))
                ++i;
            if (i < n && t[i] == u'.') {
                ++i;
                while (digit(i))
                    ++i;
            }
            if (i == pos || (i == pos + 1 && t[pos] == u'.'))
                return false;
            if (i < n && (t[i] == u'e' || t[i] == u'E')) {
                qsizetype e = i + 1;
                if (e < n && (t[e] == u'+' || t[e] == u'-'))
                    ++e;
                if (digit(e)) {
                    while (digit(e))
                        ++e;
                    i = e;
                }
            }
            if (i < n && (t[i].isLetter() || t[i] == u'_') && t[i] != u'e' && t[i] != u'E')
                return false; // the lexer refuses a number run into a name
            lit.kind = TokenKind::Number;
            pos = i;
        }
        lit.length = std::uint32_t(pos - lit.start);
        literals.push_back(lit);
        at = mark + 1;
    }
    const qsizetype tail = entry.key.size() - at;
    return pos + tail == n && std::memcmp(k + at, t + pos, std::size_t(tail) * sizeof(QChar)) == 0;
}

// The shapes this thread used last: a batch repeats a few of them, recognised without lexing.
struct RecentShapes {
    static constexpr int kSize = 8;
    std::shared_ptr<const CacheEntry> entries[kSize];
    quint64 generation = 0;

    void remember(const std::shared_ptr<const CacheEntry>& e) {
        int i = 0;
        while (i < kSize - 1 && entries[i] && entries[i] != e)
            ++i;
        for (; i > 0; --i)
            entries[i] = entries[i - 1];
        entries[0] = e;
    }
};

QVariant literalValue(QStringView text, const Token& t) {
    if (t.kind == TokenKind::String) {
        if (t.length == 2 && t.plain)
            return QVariant(); // '' is NULL
        if (t.plain && t.length <= 34)
            return QVariant(shortStringValue(text.mid(t.start + 1, t.length - 2)));
        QString v = stringValue(text, t);
        if (v.isEmpty())
            return QVariant(); // '' is NULL
        return QVariant(v);
    }
    const QStringView s = text.mid(t.start, t.length);
    bool integral = s.size() <= 18;
    for (QChar c : s)
        integral = integral && c >= u'0' && c <= u'9';
    if (integral)
        return QVariant(s.toLongLong());
    return QVariant(s.toDouble());
}

bool cacheable(StatementKind kind) {
    return kind == StatementKind::Select || kind == StatementKind::Insert || kind == StatementKind::Update ||
           kind == StatementKind::Delete || kind == StatementKind::Merge;
}

} // namespace

Translation translateToSqlite(const QString& oracleSql, const Options& options) {
    thread_local TokenList tokens;
    thread_local TokenList literals;
    Translation result;
    const QStringView text(oracleSql);
    LexError lexError;
    bool parameterise = options.parameterise;
    thread_local RecentShapes recent;
    if (parameterise) {
        const quint64 generation = cacheGeneration.load(std::memory_order_relaxed);
        if (recent.generation != generation) {
            recent = RecentShapes();
            recent.generation = generation;
        }
        thread_local TokenList matched;
        for (const std::shared_ptr<const CacheEntry>& e : recent.entries) {
            if (!e)
                break;
            if (!matchesWritten(*e, text, matched))
                continue;
            bool same = true;
            for (qsizetype i = 0; same && i < e->inlined.size(); ++i) {
                const Token& t = matched[e->inlined[i]];
                same = text.mid(t.start, t.length) == e->inlinedText[i];
            }
            if (!same)
                break;
            result = e->translation;
            result.parameters.resize(qsizetype(matched.size()));
            QVariant* out = result.parameters.data();
            for (const Token& literal : matched)
                *out++ = literalValue(text, literal);
            const std::shared_ptr<const CacheEntry> keep = e;
            recent.remember(keep);
            return result;
        }
    }
    quint64 hash = 0;
    if (parameterise) {
        if (!tokenize(text, literals, lexError, LexMode::LiteralsOnly)) {
            result.error = lexError.message;
            result.errorOffset = lexError.offset;
            return result;
        }
        if (qsizetype(literals.size()) > kMaxParameters)
            parameterise = false;
        else
            hash = shapeHash(text, literals);
    }
    auto fillParameters = [&](Translation& t) {
        t.parameters.resize(qsizetype(literals.size()));
        QVariant* out = t.parameters.data();
        for (const Token& literal : literals)
            *out++ = literalValue(text, literal);
    };
    if (parameterise) {
        std::shared_ptr<const CacheEntry> entry;
        {
            ShapeCache& cache = shapeCache();
            QReadLocker locker(&cache.lock);
            entry = cache.entries.value(hash);
        }
        if (entry && hasShape(entry->key, text, literals)) {
            bool same = true;
            for (qsizetype i = 0; same && i < entry->inlined.size(); ++i) {
                const Token& t = literals[entry->inlined[i]];
                same = text.mid(t.start, t.length) == entry->inlinedText[i];
            }
            if (same) {
                result = entry->translation;
                fillParameters(result);
                recent.remember(entry);
                return result;
            }
        }
    }

    if (!tokenize(text, tokens, lexError)) {
        result.error = lexError.message;
        result.errorOffset = lexError.offset;
        return result;
    }
    try {
        ast::Arena arena;
        const ParsedStatement parsed = parseStatement(text, tokens, arena);
        SqlitePrint print = printForSqlite(text, tokens, *parsed.statement, parameterise, options.database);
        result.ok = true;
        result.kind = print.kind;
        result.statements = std::move(print.statements);
        result.writes = print.writes;
        result.dateColumns = std::move(print.dateColumns);
        result.dateColumnNames = std::move(print.dateColumnNames);
        if (parameterise && cacheable(result.kind) && !print.readSchema && text.size() <= kMaxKeyLength) {
            auto entry = std::make_shared<CacheEntry>();
            entry->key = keyOf(text, literals);
            for (qsizetype i = 0; i < entry->key.size(); ++i)
                if (isMark(entry->key[i]))
                    entry->marks.push_back(i);
            entry->translation = result;
            for (std::uint32_t ordinal : print.inlinedLiterals) {
                if (entry->inlined.contains(ordinal) || ordinal >= literals.size())
                    continue;
                const Token& t = literals[ordinal];
                entry->inlined.push_back(ordinal);
                entry->inlinedText.push_back(text.mid(t.start, t.length).toString());
            }
            ShapeCache& cache = shapeCache();
            QWriteLocker locker(&cache.lock);
            if (cache.entries.size() >= kCacheEntries)
                cache.entries.clear();
            recent.remember(entry);
            cache.entries.insert(hash, std::move(entry));
        }
        if (parameterise)
            fillParameters(result);
    } catch (const TranslateError& e) {
        result = Translation();
        result.error = e.message;
        result.errorOffset = e.offset;
    }
    return result;
}

void clearTranslationCache() {
    {
        ShapeCache& cache = shapeCache();
        QWriteLocker locker(&cache.lock);
        cache.entries.clear();
    }
    {
        ShapeCache& cache = postgresShapeCache();
        QWriteLocker locker(&cache.lock);
        cache.entries.clear();
    }
    cacheGeneration.fetch_add(1);
}

namespace {

bool sameInlined(const CacheEntry& entry, QStringView text, const TokenList& literals) {
    for (qsizetype i = 0; i < entry.inlined.size(); ++i) {
        const Token& t = literals[entry.inlined[i]];
        if (text.mid(t.start, t.length) != entry.inlinedText[i])
            return false;
    }
    return true;
}

// A number with a fraction goes as its text: the server reads it as the exact decimal it is,
// where a double would not be (2.675).
void fillPostgresParameters(Translation& t, const QVector<std::uint32_t>& ordinals, QStringView text,
                            const TokenList& literals) {
    t.parameters.resize(ordinals.size());
    QVariant* out = t.parameters.data();
    for (std::uint32_t ordinal : ordinals) {
        const Token& literal = literals[ordinal];
        QVariant v = literalValue(text, literal);
        if (v.typeId() == QMetaType::Double)
            v = QVariant(text.mid(literal.start, literal.length).toString());
        *out++ = std::move(v);
    }
}

} // namespace

// Translations of a shape are cached per SchemaTypes object: the backend keeps one object per
// installed schema and gives a new one when the schema changes.
Translation translateToPostgres(const QString& oracleSql, const PostgresOptions& options) {
    // The printer calls this again for the query inside GETPAGEROWIDS: that call has lists of
    // its own, as the outer printing still reads its tokens.
    thread_local int depth = 0;
    thread_local TokenList outerTokens;
    thread_local TokenList outerLiterals;
    TokenList innerTokens;
    TokenList innerLiterals;
    TokenList& tokens = depth == 0 ? outerTokens : innerTokens;
    TokenList& literals = depth == 0 ? outerLiterals : innerLiterals;
    struct Depth {
        int& d;
        explicit Depth(int& v) : d(v) { ++d; }
        ~Depth() { --d; }
    } nested(depth);
    Translation result;
    const QStringView text(oracleSql);
    LexError lexError;
    bool parameterise = options.parameterise;
    // The shapes this thread used last, recognised without a lexical pass (a batch repeats a few).
    thread_local RecentShapes recent;
    if (parameterise && depth == 1) {
        const quint64 generation = cacheGeneration.load(std::memory_order_relaxed);
        if (recent.generation != generation) {
            recent = RecentShapes();
            recent.generation = generation;
        }
        thread_local TokenList matched;
        for (const std::shared_ptr<const CacheEntry>& e : recent.entries) {
            if (!e)
                break;
            if (e->types != options.types || e->historyIsMain != options.historyIsMain ||
                !matchesWritten(*e, text, matched))
                continue;
            if (!sameInlined(*e, text, matched))
                break;
            result = e->translation;
            fillPostgresParameters(result, e->parameterLiterals, text, matched);
            const std::shared_ptr<const CacheEntry> keep = e;
            recent.remember(keep);
            return result;
        }
    }
    quint64 hash = 0;
    if (parameterise) {
        if (!tokenize(text, literals, lexError, LexMode::LiteralsOnly)) {
            result.error = lexError.message;
            result.errorOffset = lexError.offset;
            return result;
        }
        if (qsizetype(literals.size()) > kMaxParameters) {
            parameterise = false;
        } else {
            hash = mix(shapeHash(text, literals), quint64(quintptr(options.types)));
            hash = mix(hash, options.historyIsMain ? 1 : 0);
        }
    }
    if (parameterise) {
        std::shared_ptr<const CacheEntry> entry;
        {
            ShapeCache& cache = postgresShapeCache();
            QReadLocker locker(&cache.lock);
            entry = cache.entries.value(hash);
        }
        if (entry && entry->types == options.types && entry->historyIsMain == options.historyIsMain &&
            hasShape(entry->key, text, literals) && sameInlined(*entry, text, literals)) {
            result = entry->translation;
            fillPostgresParameters(result, entry->parameterLiterals, text, literals);
            if (depth == 1)
                recent.remember(entry);
            return result;
        }
    }
    if (!tokenize(text, tokens, lexError)) {
        result.error = lexError.message;
        result.errorOffset = lexError.offset;
        return result;
    }
    try {
        ast::Arena arena;
        const ParsedStatement parsed = parseStatement(text, tokens, arena);
        PostgresPrint print = printForPostgres(text, tokens, *parsed.statement, options, parameterise);
        result.ok = true;
        result.kind = print.kind;
        result.statements = std::move(print.statements);
        result.writes = print.writes;
        result.dateColumns = std::move(print.dateColumns);
        result.dateColumnNames = std::move(print.dateColumnNames);
        if (parameterise && cacheable(result.kind) && text.size() <= kMaxKeyLength) {
            auto entry = std::make_shared<CacheEntry>();
            entry->key = keyOf(text, literals);
            for (qsizetype i = 0; i < entry->key.size(); ++i)
                if (isMark(entry->key[i]))
                    entry->marks.push_back(i);
            entry->translation = result;
            entry->parameterLiterals = print.parameterLiterals;
            entry->types = options.types;
            entry->historyIsMain = options.historyIsMain;
            for (std::uint32_t ordinal : print.inlinedLiterals) {
                if (entry->inlined.contains(ordinal) || ordinal >= literals.size())
                    continue;
                const Token& t = literals[ordinal];
                entry->inlined.push_back(ordinal);
                entry->inlinedText.push_back(text.mid(t.start, t.length).toString());
            }
            if (depth == 1)
                recent.remember(entry);
            ShapeCache& cache = postgresShapeCache();
            QWriteLocker locker(&cache.lock);
            if (cache.entries.size() >= kCacheEntries)
                cache.entries.clear();
            cache.entries.insert(hash, std::move(entry));
        }
        if (parameterise)
            fillPostgresParameters(result, print.parameterLiterals, text, literals);
    } catch (const TranslateError& e) {
        result = Translation();
        result.error = e.message;
        result.errorOffset = e.offset;
    }
    return result;
}

} // namespace oraql
