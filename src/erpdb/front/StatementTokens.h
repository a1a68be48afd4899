#pragma once
// One statement's tokens with the look-ups every part of the front end needs: significant tokens
// counted apart from spaces and comments, upper-case words, brackets, and the refusal that names
// the statement.

#include "db/SqlLexer.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace erpdb::front {

class StatementTokens {
public:
    // Throws OraError 1756 for an unterminated string, quoted name or comment, and 900 for a text
    // without a statement.
    explicit StatementTokens(const QString& sql);

    // Throws OraError `code`: "<reason> in statement: <the statement, shortened>". A SET ROLE
    // statement is never quoted, so that its password is not either.
    [[noreturn]] void refuse(int code, const QString& reason) const;
    [[noreturn]] static void refuse(int code, const QString& reason, const QString& sql);

    const QString& sql() const { return sql_; }
    const std::vector<db::sql::Token>& tokens() const { return tokens_; }
    const std::vector<int>& significant() const { return sig_; }
    int tokenCount() const { return static_cast<int>(tokens_.size()); }
    int sigCount() const { return static_cast<int>(sig_.size()); }

    // By token index.
    const db::sql::Token& tok(int i) const { return tokens_[static_cast<size_t>(i)]; }
    QStringView text(int i) const { return tok(i).text(sql_); }
    QString upper(int i) const { return text(i).toString().toUpper(); }
    bool isSymbolToken(int i, QStringView symbol) const {
        return i >= 0 && tok(i).kind == db::sql::TokenKind::Symbol && text(i) == symbol;
    }
    // The first significant token at or after token i; -1 when none.
    int nextSignificant(int i) const;

    // By significant index k: the token index, its kind, its upper-case text (empty past the end).
    int at(int k) const { return sig_[static_cast<size_t>(k)]; }
    db::sql::TokenKind sigKind(int k) const { return tok(at(k)).kind; }
    QString upperSig(int k) const { return k >= 0 && k < sigCount() ? upper(at(k)) : QString(); }
    bool sigIs(int k, QStringView symbol) const {
        return k >= 0 && k < sigCount() && isSymbolToken(at(k), symbol);
    }
    // The significant index of the ')' that closes the '(' at k; sigCount() when none does.
    int matchingClose(int k) const;
    // The significant count without a trailing semicolon; refuses a semicolon anywhere else.
    int statementEnd() const;

private:
    const QString& sql_;
    std::vector<db::sql::Token> tokens_;
    std::vector<int> sig_;
};

}  // namespace erpdb::front
