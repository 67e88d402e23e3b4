/*
 * Cuts statement text into tokens in one forward pass and turns tokens back into values on
 * request. Tokens hold only a position and length, so stringValue(), isBlankString() and
 * quotedName() must be given the same text that tokenize() read. Full mode keeps all tokens, marks
 * keywords and adds an end token; the other mode keeps only string and number literals. Both modes
 * run the same scanning code, so they find the same literals in the same order and fail on the
 * same input. Keywords are found through a hash table filled from a fixed list on first use.
 */
#include "sql/SqlLexer.h"

#include "sql/OracleRuntime.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace oraql {

namespace {

// The text must be upper case, because lookupKeyword() folds names to upper case before comparing.
struct KeywordEntry {
    const char* text;
    Keyword keyword;
};

// Sorted by text (checked once at start-up by sortedKeywords()).
constexpr KeywordEntry kKeywords[] = {
    {"ADD", Keyword::Add},
    {"ALL", Keyword::All},
    {"ALTER", Keyword::Alter},
    {"AND", Keyword::And},
    {"ANY", Keyword::Any},
    {"AS", Keyword::As},
    {"ASC", Keyword::Asc},
    {"BETWEEN", Keyword::Between},
    {"BOTH", Keyword::Both},
    {"BY", Keyword::By},
    {"CACHE", Keyword::Cache},
    {"CASE", Keyword::Case},
    {"CHECK", Keyword::Check},
    {"CONNECT", Keyword::Connect},
    {"CONSTRAINT", Keyword::Constraint},
    {"CREATE", Keyword::Create},
    {"CROSS", Keyword::Cross},
    {"CURRVAL", Keyword::Currval},
    {"CYCLE", Keyword::Cycle},
    {"DATE", Keyword::Date},
    {"DEFAULT", Keyword::Default},
    {"DELETE", Keyword::Delete},
    {"DESC", Keyword::Desc},
    {"DISTINCT", Keyword::Distinct},
    {"DROP", Keyword::Drop},
    {"ELSE", Keyword::Else},
    {"END", Keyword::End},
    {"ESCAPE", Keyword::Escape},
    {"EXCEPT", Keyword::Except},
    {"EXISTS", Keyword::Exists},
    {"FETCH", Keyword::Fetch},
    {"FIRST", Keyword::First},
    {"FOR", Keyword::For},
    {"FROM", Keyword::From},
    {"FULL", Keyword::Full},
    {"GROUP", Keyword::Group},
    {"HAVING", Keyword::Having},
    {"IN", Keyword::In},
    {"INCREMENT", Keyword::Increment},
    {"INDEX", Keyword::Index},
    {"INNER", Keyword::Inner},
    {"INSERT", Keyword::Insert},
    {"INTERSECT", Keyword::Intersect},
    {"INTO", Keyword::Into},
    {"IS", Keyword::Is},
    {"JOIN", Keyword::Join},
    {"KEY", Keyword::Key},
    {"LAST", Keyword::Last},
    {"LEADING", Keyword::Leading},
    {"LEFT", Keyword::Left},
    {"LIKE", Keyword::Like},
    {"MATCHED", Keyword::Matched},
    {"MAXVALUE", Keyword::Maxvalue},
    {"MERGE", Keyword::Merge},
    {"MINUS", Keyword::Minus},
    {"MINVALUE", Keyword::Minvalue},
    {"MODIFY", Keyword::Modify},
    {"NATURAL", Keyword::Natural},
    {"NEXTVAL", Keyword::Nextval},
    {"NOCACHE", Keyword::Nocache},
    {"NOCYCLE", Keyword::Nocycle},
    {"NOMAXVALUE", Keyword::Nomaxvalue},
    {"NOMINVALUE", Keyword::Nominvalue},
    {"NOORDER", Keyword::Noorder},
    {"NOT", Keyword::Not},
    {"NULL", Keyword::Null},
    {"NULLS", Keyword::Nulls},
    {"OFFSET", Keyword::Offset},
    {"ON", Keyword::On},
    {"OR", Keyword::Or},
    {"ORDER", Keyword::Order},
    {"OUTER", Keyword::Outer},
    {"PRIMARY", Keyword::Primary},
    {"PRIOR", Keyword::Prior},
    {"REPLACE", Keyword::Replace},
    {"RETURNING", Keyword::Returning},
    {"RIGHT", Keyword::Right},
    {"ROWNUM", Keyword::Rownum},
    {"SELECT", Keyword::Select},
    {"SEQUENCE", Keyword::Sequence},
    {"SET", Keyword::Set},
    {"SOME", Keyword::Some},
    {"START", Keyword::Start},
    {"SYSDATE", Keyword::Sysdate},
    {"TABLE", Keyword::Table},
    {"THEN", Keyword::Then},
    {"TRAILING", Keyword::Trailing},
    {"UNION", Keyword::Union},
    {"UNIQUE", Keyword::Unique},
    {"UPDATE", Keyword::Update},
    {"USING", Keyword::Using},
    {"VALUES", Keyword::Values},
    {"VIEW", Keyword::View},
    {"WHEN", Keyword::When},
    {"WHERE", Keyword::Where},
    {"WITH", Keyword::With},
};

// Checked by the compiler, so an entry out of order stops the build. The lookup itself goes by
// hash and doesn't depend on this order.
static_assert(namesAscending(kKeywords, &KeywordEntry::text), "keyword table must be sorted");

// The length of CONSTRAINT, NOMAXVALUE and NOMINVALUE. A longer keyword needs a higher value here,
// or lookupKeyword() turns it away before it reaches the table.
constexpr std::size_t kLongestKeyword = 10;

// Keywords by a small open-addressing hash of their upper-case letters, built once.
struct KeywordTable {
    static constexpr unsigned kSize = 512; // a power of two, well above the keyword count
    struct Slot {
        const char* text = nullptr;
        std::uint8_t length = 0;
        Keyword keyword = Keyword::None;
    };
    Slot entries[kSize];

    // Used both to fill the table and to search it, so the two sides always start from the same
    // slot. The multiplication wraps around, which is well defined for unsigned values.
    static unsigned hash(const char* s, std::size_t n) {
        unsigned h = 2166136261u;
        for (std::size_t i = 0; i < n; ++i)
            h = (h ^ static_cast<unsigned char>(s[i])) * 16777619u;
        return h;
    }

    // Puts each keyword in the first free slot from its hash position onward. The stored pointers
    // refer to string literals, which live as long as the program.
    KeywordTable() {
        for (const KeywordEntry& e : kKeywords) {
            const std::size_t n = std::strlen(e.text);
            // The mask keeps the low bits, which equals a remainder by 512. When slot 511 is
            // taken, the next step gives 512 & 511 = 0, so probing wraps to the start.
            unsigned i = hash(e.text, n) & (kSize - 1);
            while (entries[i].text)
                i = (i + 1) & (kSize - 1);
            entries[i] = {e.text, static_cast<std::uint8_t>(n), e.keyword};
        }
    }

    // Follows the same path as the insertion and stops at the first free slot, so the table must
    // never be full or a search for an unknown name would not end.
    Keyword find(const char* s, std::size_t n) const {
        unsigned i = hash(s, n) & (kSize - 1);
        while (entries[i].text) {
            // Lengths are compared first because s has no terminating zero, and because memcmp
            // over n bytes could otherwise read past a shorter entry.
            if (entries[i].length == n && std::memcmp(entries[i].text, s, n) == 0)
                return entries[i].keyword;
            i = (i + 1) & (kSize - 1);
        }
        return Keyword::None;
    }
};

// Gives the keyword regardless of case, or None for an ordinary name. Digits, $, # and non-ASCII
// characters occur in no keyword, so one of them ends the search before any hashing.
Keyword lookupKeyword(const QChar* s, qsizetype n) {
    // Also keeps the copy below inside buf.
    if (n < 2 || n > qsizetype(kLongestKeyword))
        return Keyword::None;
    char buf[kLongestKeyword + 1];
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c >= u'a' && c <= u'z')
            buf[i] = char(c - u'a' + 'A');
        else if ((c >= u'A' && c <= u'Z') || c == u'_')
            buf[i] = char(c);
        else
            return Keyword::None;
    }
    // Built by the first call that gets this far and only read afterwards; C++ guarantees that
    // concurrent first calls build it once.
    static const KeywordTable table;
    return table.find(buf, std::size_t(n));
}

inline bool isAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
inline bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Unquoted identifiers: Oracle allows letters of the database character set, so Chinese names
// (views and aliases use them) are identifiers like any other.
constexpr bool asciiIdentPart(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'$' || c == u'#';
}

// Classes of the ASCII characters, for the lexer's hot loop.
enum : std::uint8_t { kBlank = 1, kIdentStartChar = 2, kIdentPartChar = 4 };
// The classes are bits because they overlap: a letter or underscore has both identifier bits (2 +
// 4 = 6), while a digit, $ or # has only kIdentPartChar and so can't begin a name. The index must
// be below 128, which callers check first.
struct AsciiClasses {
    std::uint8_t of[128] = {};
    constexpr AsciiClasses() {
        for (int c = 0; c < 128; ++c) {
            const char16_t u = char16_t(c);
            if (u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\f' || u == u'\v')
                of[c] |= kBlank;
            if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_')
                of[c] |= kIdentStartChar;
            if (asciiIdentPart(u))
                of[c] |= kIdentPartChar;
        }
    }
};
// Computed at compile time, so the scanning loop pays only for an array read.
constexpr AsciiClasses kAscii;

// A QChar is one UTF-16 unit, so a character beyond the basic plane arrives as two surrogates that
// can't be classified one at a time. Both halves are accepted as letters, which keeps such a
// character whole within a name.
inline bool isIdentStart(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80)
        return isAsciiLetter(u) || u == u'_';
    return c.isLetter() || c.isSurrogate();
}
// Adds what may follow the first character: digits, $, # and, outside ASCII, combining marks that
// belong to the letter before them.
inline bool isIdentPart(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80)
        return isAsciiLetter(u) || isDigit(u) || u == u'_' || u == u'$' || u == u'#';
    return c.isLetterOrNumber() || c.isSurrogate() || c.category() == QChar::Mark_NonSpacing;
}

// The four brackets close with their partner and any other delimiter closes with itself, as in
// q'!x!'.
char16_t closingQuoteDelimiter(char16_t open) {
    switch (open) {
    case u'[':
        return u']';
    case u'{':
        return u'}';
    case u'(':
        return u')';
    case u'<':
        return u'>';
    default:
        return open;
    }
}

// Control characters are given by code, padded to four hex digits, because printed raw they would
// be invisible in the message.
QString describeChar(QChar c) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f)
        return QStringLiteral("character U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("character '%1'").arg(c);
}

} // namespace

QString describePosition(QStringView text, qsizetype offset) {
    offset = std::clamp<qsizetype>(offset, 0, text.size());
    qsizetype line = 1;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < offset; ++i) {
        if (text[i] == u'\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return QStringLiteral("line %1, column %2").arg(line).arg(offset - lineStart + 1);
}

bool tokenize(QStringView text, TokenList& tokens, LexError& error, LexMode mode) {
    const bool full = mode == LexMode::Full;
    tokens.clear();
    // Only an estimate to avoid regrowth: 300 characters reserve 108 tokens in full mode and 45
    // otherwise. A list passed in again keeps its capacity.
    const std::size_t expected = std::size_t(text.size() / (full ? 3 : 8) + 8);
    if (tokens.capacity() < expected)
        tokens.reserve(expected);
    const QChar* s = text.data();
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Returns false so that callers can report and leave in one statement. The offset is kept
    // apart from the message for code that needs the bare position.
    auto fail = [&](qsizetype at, const QString& what) {
        error.offset = at;
        error.message = describePosition(text, at) + QStringLiteral(": ") + what;
        return false;
    };
    // The end is exclusive. Tokens that literal mode doesn't need are dropped here, so the
    // scanning code can call this without asking for the mode.
    auto push = [&](TokenKind kind, qsizetype start, qsizetype end, Keyword kw = Keyword::None) {
        if (!full && kind != TokenKind::String && kind != TokenKind::Number)
            return;
        Token t;
        t.kind = kind;
        t.keyword = kw;
        t.start = std::uint32_t(start);
        t.length = std::uint32_t(end - start);
        tokens.push_back(t);
    };
    // Positions are stored in 32 bits. Testing before the first token means the casts in push()
    // can't cut anything off.
    if (n > qsizetype(UINT32_MAX / 2))
        return fail(0, QStringLiteral("statement text is too long"));

    // Each pass either moves i forward or returns, so the loop ends.
    while (i < n) {
        const char16_t c = s[i].unicode();
        if (c < 0x80) {
            const std::uint8_t cls = kAscii.of[c];
            if (cls & kBlank) {
                ++i;
                continue;
            }
            // Plain ASCII names (most of a statement), unless they begin N'..', q'..', Nq'..'.
            const bool stringPrefix =
                (c == u'N' || c == u'n' || c == u'q' || c == u'Q') && i + 1 < n &&
                (s[i + 1] == u'\'' || ((c == u'N' || c == u'n') && (s[i + 1] == u'q' || s[i + 1] == u'Q') &&
                                       i + 2 < n && s[i + 2] == u'\''));
            // With the prefix test, name and nq1 are taken here, while N'abc' and q'[x]' go on to
            // the string code.
            if ((cls & kIdentStartChar) && !stringPrefix) {
                qsizetype k = i + 1;
                // Takes runs of ASCII characters through the table and other characters one by one
                // through the slower isIdentPart(), so a name may mix both.
                for (;;) {
                    while (k < n && s[k].unicode() < 0x80 && (kAscii.of[s[k].unicode()] & kIdentPartChar))
                        ++k;
                    if (k < n && s[k].unicode() >= 0x80 && isIdentPart(s[k]))
                        ++k;
                    else
                        break;
                }
                if (full)
                    push(TokenKind::Identifier, i, k, lookupKeyword(s + i, k - i));
                // The name is skipped whole even when it isn't kept; otherwise the 1 in col1 would
                // be read as a number literal.
                i = k;
                continue;
            }
        }
        // White space and comments.
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v') {
            ++i;
            continue;
        }
        // Stops at the newline or at the end of the text, so a comment on the last line needs no
        // newline. Text such as a--1 is therefore a and a comment, not two minus signs.
        if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            i += 2;
            while (i < n && s[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype start = i;
            i += 2;
            while (i + 1 < n && !(s[i] == u'*' && s[i + 1] == u'/'))
                ++i;
            if (i + 1 >= n)
                return fail(start, QStringLiteral("comment is not closed (missing */)"));
            i += 2;
            continue;
        }
        const qsizetype start = i;
        // Strings: 'x', N'x', q'[x]', Nq'[x]'.
        {
            // Steps over a leading N, so that j marks the q or the quote while start still covers
            // the prefix.
            qsizetype j = i;
            if ((c == u'N' || c == u'n') && j + 1 < n &&
                (s[j + 1] == u'\'' || s[j + 1] == u'q' || s[j + 1] == u'Q'))
                ++j;
            const bool qQuote = (s[j] == u'q' || s[j] == u'Q') && j + 2 < n && s[j + 1] == u'\'';
            if (qQuote) {
                const char16_t open = s[j + 2].unicode();
                if (open == u' ' || open == u'\t' || open == u'\n' || open == u'\r')
                    return fail(start, QStringLiteral("q-quoted string needs a delimiter after q'"));
                const char16_t close = closingQuoteDelimiter(open);
                qsizetype k = j + 3;
                // Only the closing delimiter directly followed by a quote ends the string, so
                // quotes inside need no doubling. In q'[it's]' the quote after t is content, and
                // in q'[a]b]' the first ] is too.
                while (k + 1 < n && !(s[k] == close && s[k + 1] == u'\''))
                    ++k;
                if (k + 1 >= n)
                    return fail(start,
                                QStringLiteral("string is not closed (missing %1')").arg(QChar(close)));
                i = k + 2;
                push(TokenKind::String, start, i);
                continue;
            }
            if (s[j] == u'\'' && (j == i || j == i + 1)) {
                qsizetype k = j + 1;
                bool doubled = false;
                for (;;) {
                    // Short values (most keys and flags) are scanned here, long ones by indexOf.
                    const qsizetype stop = std::min(n, k + 24);
                    while (k < stop && s[k] != u'\'')
                        ++k;
                    // The quote may already be at k, and indexOf() then returns k itself.
                    if (k == stop && k < n)
                        k = text.indexOf(u'\'', k);
                    // Covers both ways to run out of text: -1 from indexOf(), and a short scan
                    // that reached n.
                    if (k < 0 || k >= n)
                        return fail(start, QStringLiteral("string is not closed (missing ')"));
                    // Two quotes stand for one and don't end the string. In 'it''s' the pair at 3
                    // and 4 moves k to 5, and the quote at 6 closes. In '' the quote at 1 has no
                    // second one after it, so the string is empty.
                    if (k + 1 < n && s[k + 1] == u'\'') {
                        doubled = true;
                        k += 2;
                        continue;
                    }
                    break;
                }
                i = k + 1;
                push(TokenKind::String, start, i); // always kept, in both modes
                // Since push() keeps strings in both modes, back() is surely this token. The mark
                // says that the text between the quotes is already the value, which lets
                // stringValue() skip decoding.
                tokens.back().plain = !doubled && j == start;
                continue;
            }
        }
        // Runs to the next double quote, with no escape for one inside. Literal mode needs this
        // scan as well, or an apostrophe or digit inside the name would begin a false literal.
        if (c == u'"') {
            qsizetype k = i + 1;
            while (k < n && s[k] != u'"')
                ++k;
            if (k >= n)
                return fail(start, QStringLiteral("quoted name is not closed (missing \")"));
            // Refused because elsewhere an empty Ident means that no name was written.
            if (k == i + 1)
                return fail(start, QStringLiteral("quoted name is empty"));
            i = k + 1;
            push(TokenKind::QuotedIdentifier, start, i);
            continue;
        }
        // Accepts 12, 1.5, .5 and 5. with an optional exponent. A dot without a digit after it is
        // left for the operators, as in emp.id.
        if (isDigit(c) || (c == u'.' && i + 1 < n && isDigit(s[i + 1].unicode()))) {
            qsizetype k = i;
            while (k < n && isDigit(s[k].unicode()))
                ++k;
            if (k < n && s[k] == u'.') {
                ++k;
                while (k < n && isDigit(s[k].unicode()))
                    ++k;
            }
            // The e belongs to the number only when digits follow, with or without a sign: 2e-3 is
            // one token. Otherwise k stays on the e, so 2else gives the number 2 and then ELSE.
            if (k < n && (s[k] == u'e' || s[k] == u'E')) {
                qsizetype e = k + 1;
                if (e < n && (s[e] == u'+' || s[e] == u'-'))
                    ++e;
                if (e < n && isDigit(s[e].unicode())) {
                    while (e < n && isDigit(s[e].unicode()))
                        ++e;
                    k = e;
                }
            }
            // Rejects 12abc instead of splitting it into two tokens, and points to the letter. The
            // letter e is let through for the case above.
            if (k < n && isIdentStart(s[k]) && !(s[k] == u'e' || s[k] == u'E'))
                return fail(k, QStringLiteral("unexpected %1 after the number").arg(describeChar(s[k])));
            i = k;
            push(TokenKind::Number, start, i);
            continue;
        }
        // Names that begin outside ASCII come here, as the fast path takes only an ASCII start.
        // Both loops must accept the same characters, or a name would be cut differently depending
        // on its first letter.
        if (isIdentStart(s[i])) {
            qsizetype k = i + 1;
            for (;;) {
                while (k < n && s[k].unicode() < 0x80 && asciiIdentPart(s[k].unicode()))
                    ++k;
                if (k < n && s[k].unicode() >= 0x80 && isIdentPart(s[k]))
                    ++k;
                else
                    break;
            }
            i = k;
            push(TokenKind::Identifier, start, i, full ? lookupKeyword(s + start, k - start) : Keyword::None);
            continue;
        }
        // Inside this switch, continue goes on with the outer loop, while break leads to the error
        // below it.
        switch (c) {
        case u'(':
            push(TokenKind::LParen, i, i + 1);
            ++i;
            continue;
        case u')':
            push(TokenKind::RParen, i, i + 1);
            ++i;
            continue;
        case u',':
            push(TokenKind::Comma, i, i + 1);
            ++i;
            continue;
        case u'.':
            push(TokenKind::Dot, i, i + 1);
            ++i;
            continue;
        case u';':
            push(TokenKind::Semicolon, i, i + 1);
            ++i;
            continue;
        case u'+':
            push(TokenKind::Plus, i, i + 1);
            ++i;
            continue;
        case u'-':
            push(TokenKind::Minus, i, i + 1);
            ++i;
            continue;
        case u'*':
            push(TokenKind::Star, i, i + 1);
            ++i;
            continue;
        case u'/':
            push(TokenKind::Slash, i, i + 1);
            ++i;
            continue;
        // A single bar is no operator, so it ends in the error.
        case u'|':
            if (i + 1 < n && s[i + 1] == u'|') {
                push(TokenKind::Concat, i, i + 2);
                i += 2;
                continue;
            }
            break;
        case u'=':
            push(TokenKind::Eq, i, i + 1);
            ++i;
            continue;
        // The two-character forms are tried first; otherwise <= would become Less and then Eq.
        case u'<':
            if (i + 1 < n && s[i + 1] == u'>') {
                push(TokenKind::NotEq, i, i + 2);
                i += 2;
            } else if (i + 1 < n && s[i + 1] == u'=') {
                push(TokenKind::LessEq, i, i + 2);
                i += 2;
            } else {
                push(TokenKind::Less, i, i + 1);
                ++i;
            }
            continue;
        case u'>':
            if (i + 1 < n && s[i + 1] == u'=') {
                push(TokenKind::GreaterEq, i, i + 2);
                i += 2;
            } else {
                push(TokenKind::Greater, i, i + 1);
                ++i;
            }
            continue;
        // Three spellings of not equal that share one token kind. Without the = none of them is an
        // operator.
        case u'!':
        case u'^':
        case u'~':
            if (i + 1 < n && s[i + 1] == u'=') {
                push(TokenKind::NotEq, i, i + 2);
                i += 2;
                continue;
            }
            break;
        // Given its own message because a colon is likely to be a bind variable, and the general
        // error would not say what to write instead.
        case u':':
            return fail(i, QStringLiteral("bind variables are not supported; write the value as a literal"));
        default:
            break;
        }
        return fail(i, QStringLiteral("unexpected %1").arg(describeChar(s[i])));
    }
    // Gives the list a last token placed just behind the text, so even an empty statement yields
    // one token. Literal mode adds none, so its list can be empty.
    if (full) {
        Token end;
        end.kind = TokenKind::End;
        end.start = std::uint32_t(n);
        tokens.push_back(end);
    }
    return true;
}

// Gives the value that the literal stands for, without prefix, quotes or delimiters. The token
// must be a String made from this text, because the cuts below rely on the form that tokenize()
// checked.
QString stringValue(QStringView text, const Token& token) {
    if (token.plain)
        return QString(text.data() + token.start + 1, token.length - 2);
    QStringView raw = text.mid(token.start, token.length);
    // The N has to go first, so that Nq'[x]' is then recognised as a q-quoted string.
    if (!raw.isEmpty() && (raw.front() == u'N' || raw.front() == u'n'))
        raw = raw.mid(1);
    // Drops three characters in front (q, quote, delimiter) and two behind. For q'[x]' the size is
    // 6, so mid(3, 1) leaves x. Quotes inside are copied as they are, since this form doesn't
    // double them.
    if (!raw.isEmpty() && (raw.front() == u'q' || raw.front() == u'Q'))
        return raw.mid(3, raw.size() - 5).toString();
    QStringView inner = raw.mid(1, raw.size() - 2);
    if (!inner.contains(u'\''))
        return inner.toString();
    QString out;
    out.reserve(inner.size());
    // Copies the first quote of each pair and skips the second, so it''s becomes it's. The
    // tokenizer ended the string at the first undoubled quote, so every quote found here begins a
    // pair.
    for (qsizetype i = 0; i < inner.size(); ++i) {
        out.append(inner[i]);
        if (inner[i] == u'\'')
            ++i; // the second quote of a doubled pair
    }
    return out;
}

// False for tokens of other kinds, so a caller may pass any token.
bool isBlankString(QStringView text, const Token& token) {
    if (token.kind != TokenKind::String)
        return false;
    // Looks at the text in place, without building a string; only prefixed strings and those with
    // doubled quotes need decoding first.
    if (token.plain)
        return rt::isBlankText(text.mid(token.start + 1, token.length - 2));
    return rt::isBlankText(stringValue(text, token));
}

// Meant for a QuotedIdentifier token, whose length includes both quotes: "Emp" at start 5 has
// length 5 and gives mid(6, 3). The result is a view, so the text must outlive it.
QStringView quotedName(QStringView text, const Token& token) {
    return text.mid(token.start + 1, token.length - 2);
}

} // namespace oraql
