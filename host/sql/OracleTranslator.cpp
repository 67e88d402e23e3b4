#include "sql/OracleTranslator.h"

#include "sql/SqlParser.h"
#include "sql/SqlitePrinter.h"

#include <QHash>
#include <QReadWriteLock>
#include <QVarLengthArray>
#include <memory>

namespace oraql {

namespace {

// SQLite's limit on ?N; a statement with more literals keeps them in its text.
constexpr qsizetype kMaxParameters = 32000;
constexpr qsizetype kCacheEntries = 4096;
constexpr qsizetype kMaxKeyLength = 256 * 1024;

struct CacheEntry {
    Translation translation; // without parameters
    QVector<std::uint32_t> inlined;
    QStringList inlinedText;
};

struct ShapeCache {
    QReadWriteLock lock;
    QHash<QString, std::shared_ptr<const CacheEntry>> entries;
};

ShapeCache& shapeCache() {
    static ShapeCache cache;
    return cache;
}

// The shape of a statement: its tokens with every literal replaced by a mark of its kind.
void buildKey(QStringView text, const QVector<Token>& tokens, QString& key,
              QVarLengthArray<qsizetype, 64>& literals) {
    key.reserve(text.size() + 16);
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        switch (t.kind) {
        case TokenKind::End:
            break;
        case TokenKind::String:
            literals.push_back(i);
            key.append(QChar(0x01));
            break;
        case TokenKind::Number:
            literals.push_back(i);
            key.append(QChar(0x02));
            break;
        default:
            key.append(text.mid(t.start, t.length));
            break;
        }
        key.append(QChar(0x1f));
    }
}

QVariant literalValue(QStringView text, const Token& t) {
    if (t.kind == TokenKind::String) {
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
    thread_local QVector<Token> tokens;
    Translation result;
    const QStringView text(oracleSql);
    LexError lexError;
    if (!tokenize(text, tokens, lexError)) {
        result.error = lexError.message;
        result.errorOffset = lexError.offset;
        return result;
    }

    bool parameterise = options.parameterise;
    QString key;
    QVarLengthArray<qsizetype, 64> literals;
    if (parameterise) {
        buildKey(text, tokens, key, literals);
        if (literals.size() > kMaxParameters || key.size() > kMaxKeyLength) {
            parameterise = false;
            key.clear();
        }
    }
    auto fillParameters = [&](Translation& t) {
        t.parameters.reserve(literals.size());
        for (qsizetype index : literals)
            t.parameters.push_back(literalValue(text, tokens[index]));
    };
    if (parameterise) {
        std::shared_ptr<const CacheEntry> entry;
        {
            ShapeCache& cache = shapeCache();
            QReadLocker locker(&cache.lock);
            entry = cache.entries.value(key);
        }
        if (entry) {
            bool same = true;
            for (qsizetype i = 0; same && i < entry->inlined.size(); ++i) {
                const Token& t = tokens[literals[entry->inlined[i]]];
                same = text.mid(t.start, t.length) == entry->inlinedText[i];
            }
            if (same) {
                result = entry->translation;
                fillParameters(result);
                return result;
            }
        }
    }

    try {
        ast::Arena arena;
        const ParsedStatement parsed = parseStatement(text, tokens, arena);
        SqlitePrint print = printForSqlite(text, tokens, *parsed.statement, parameterise);
        result.ok = true;
        result.kind = print.kind;
        result.statements = std::move(print.statements);
        result.writes = print.writes;
        result.dateColumns = std::move(print.dateColumns);
        result.dateColumnNames = std::move(print.dateColumnNames);
        if (parameterise && cacheable(result.kind)) {
            auto entry = std::make_shared<CacheEntry>();
            entry->translation = result;
            for (std::uint32_t ordinal : print.inlinedLiterals) {
                if (entry->inlined.contains(ordinal) || qsizetype(ordinal) >= literals.size())
                    continue;
                const Token& t = tokens[literals[ordinal]];
                entry->inlined.push_back(ordinal);
                entry->inlinedText.push_back(text.mid(t.start, t.length).toString());
            }
            ShapeCache& cache = shapeCache();
            QWriteLocker locker(&cache.lock);
            if (cache.entries.size() >= kCacheEntries)
                cache.entries.clear();
            cache.entries.insert(key, std::move(entry));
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
    ShapeCache& cache = shapeCache();
    QWriteLocker locker(&cache.lock);
    cache.entries.clear();
}

} // namespace oraql
