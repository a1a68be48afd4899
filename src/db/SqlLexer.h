#pragma once
// A lexer for Oracle SQL and anonymous blocks. The data layer uses it to find named parameters;
// the database stand-in uses it to translate statements without ever touching the inside of a
// string, a quoted identifier or a comment.

#include <QString>
#include <QStringView>

#include <vector>

namespace db::sql {

enum class TokenKind {
    Space,
    Comment,           // -- to end of line, or /* ... */
    String,            // '...' with '' inside
    QuotedIdentifier,  // "..." with "" inside
    Identifier,        // names and keywords
    Number,
    Parameter,  // :name or :1
    Symbol,     // operators and punctuation; ||, :=, <=, >=, <>, !=, ^=, => are one token
};

struct Token {
    TokenKind kind;
    qsizetype begin;
    qsizetype length;

    QStringView text(QStringView source) const { return source.mid(begin, length); }
    bool isSignificant() const { return kind != TokenKind::Space && kind != TokenKind::Comment; }
};

// Splits `source` into tokens that cover it entirely. An unterminated string, quoted identifier or
// comment runs to the end of the text and sets `*unterminated` (when given).
std::vector<Token> tokenize(QStringView source, bool* unterminated = nullptr);

// The name of a parameter token without its colon, upper case ("ID_PALLET", "1").
QString parameterName(QStringView tokenText);

// The distinct parameter names of a statement, upper case, in order of first occurrence.
QStringList parameterNames(QStringView source);

// The value of a string token ('it''s' -> it's).
QString unquoteString(QStringView tokenText);
// The name inside a quoted identifier ("a""b" -> a"b).
QString unquoteIdentifier(QStringView tokenText);

}  // namespace db::sql
