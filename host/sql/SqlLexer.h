#pragma once

#include <cstddef>

// Tokens of Oracle SQL text. The lexer knows nothing of any engine: it splits the text into
// identifiers, keywords, literals and symbols and remembers where each one stands.

#include <QString>
#include <QStringView>
#include <QVector>
#include <cstdint>
#include <vector>

namespace oraql {

enum class TokenKind : std::uint8_t {
    End,
    Identifier,       // unquoted name or keyword (see Keyword)
    QuotedIdentifier, // "Name"
    String,           // 'text', N'text', q'[text]'
    Number,           // 12, 1.5, .5, 1e3
    LParen,
    RParen,
    Comma,
    Dot,
    Semicolon,
    Plus,
    Minus,
    Star,
    Slash,
    Concat, // ||
    Eq,
    NotEq, // <> != ^=
    Less,
    LessEq,
    Greater,
    GreaterEq,
};

// Words the parser treats specially. Every other identifier is Keyword::None.
enum class Keyword : std::uint8_t {
    None,
    Add,
    All,
    Alter,
    And,
    Any,
    As,
    Asc,
    Between,
    Both,
    By,
    Cache,
    Case,
    Check,
    Connect,
    Constraint,
    Create,
    Cross,
    Currval,
    Cycle,
    Date,
    Default,
    Delete,
    Desc,
    Distinct,
    Drop,
    Else,
    End,
    Escape,
    Except,
    Exists,
    Fetch,
    First,
    For,
    From,
    Full,
    Group,
    Having,
    In,
    Increment,
    Index,
    Inner,
    Insert,
    Intersect,
    Into,
    Is,
    Join,
    Key,
    Last,
    Leading,
    Left,
    Like,
    Matched,
    Maxvalue,
    Merge,
    Minus,
    Minvalue,
    Modify,
    Natural,
    Nextval,
    Nocache,
    Nocycle,
    Nomaxvalue,
    Nominvalue,
    Noorder,
    Not,
    Null,
    Nulls,
    Offset,
    On,
    Or,
    Order,
    Outer,
    Primary,
    Prior,
    Replace,
    Returning,
    Right,
    Rownum,
    Select,
    Sequence,
    Set,
    Some,
    Start,
    Sysdate,
    Table,
    Then,
    Trailing,
    Union,
    Unique,
    Update,
    Using,
    Values,
    View,
    When,
    Where,
    With,
};

struct Token {
    TokenKind kind = TokenKind::End;
    Keyword keyword = Keyword::None;
    // String tokens: the text between the quotes is the value as it stands (no prefix, no
    // doubled quote), so stringValue() need not look at it again.
    bool plain = false;
    std::uint32_t start = 0;  // offset in the text, UTF-16 code units
    std::uint32_t length = 0; // length in the text, quotes included

    bool is(TokenKind k) const { return kind == k; }
    bool is(Keyword k) const { return kind == TokenKind::Identifier && keyword == k; }
};

using TokenList = std::vector<Token>;

struct LexError {
    QString message;
    qsizetype offset = 0;
};

// Splits `text` into tokens, the last being TokenKind::End at the end of the text. Returns false
// and fills `error` when the text holds something that is no SQL token (a stray character, an
// unterminated quote or comment).
enum class LexMode : std::uint8_t {
    Full,         // every token, keywords told, and an End token
    LiteralsOnly, // only the String and Number tokens: enough to tell a statement's shape
};

bool tokenize(QStringView text, TokenList& tokens, LexError& error, LexMode mode = LexMode::Full);

// The value of a String token: quotes removed, doubled quotes undone, q'[...]' unwrapped.
QString stringValue(QStringView text, const Token& token);
// Is the value of a String token blanks only (rt::isBlankText)? Such a literal is a shape of its own
// for the translator: where it is written into a column, the column's type decides what is stored.
bool isBlankString(QStringView text, const Token& token);
// The name of a QuotedIdentifier token without its quotes.
QStringView quotedName(QStringView text, const Token& token);

// "line 2, column 5" for an offset of `text` (columns count characters from 1).
QString describePosition(QStringView text, qsizetype offset);

// True when the names of a static lookup table stand in strictly ascending byte order, which its
// binary search relies on; the tables check it at compile time.
template <class Row, std::size_t N>
constexpr bool namesAscending(const Row (&table)[N], const char* Row::*name) {
    for (std::size_t i = 1; i < N; ++i) {
        const char* a = table[i - 1].*name;
        const char* b = table[i].*name;
        while (*a && *a == *b) {
            ++a;
            ++b;
        }
        if (static_cast<unsigned char>(*a) >= static_cast<unsigned char>(*b))
            return false;
    }
    return true;
}

} // namespace oraql
