// Tokenizer for Oracle SQL text: every character of the source belongs to exactly one token.
#include "db/SqlLexer.h"

#include <QStringList>

namespace db::sql {
namespace {

// Splits SQL text into tokens and draws the distinct parameter names from them. tokenize() picks a
// branch by the character at hand, lets a scan find the token's end, and records kind, offset and
// length, so the source must still exist when a token's text is read. Since comments and quoted
// text become whole tokens, a colon inside them is not taken for a parameter. The unquote
// functions turn quoted tokens into the text they stand for.
bool isIdentStart(QChar c) {
    return c.isLetter() || c == u'_';
}
bool isIdentPart(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

qsizetype scanQuoted(QStringView s, qsizetype i, QChar quote, bool* unterminated) {
    // i points at the opening quote; a doubled quote stands for one quote character.
    ++i;
    while (i < s.size()) {
        if (s[i] == quote) {
            // In 'it''s' the middle pair is skipped as one unit, so the scan ends at the last
            // quote and not after "it".
            if (i + 1 < s.size() && s[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    if (unterminated)
        *unterminated = true;
    return i;
}

qsizetype scanNumber(QStringView s, qsizetype i) {
    while (i < s.size() && isDigit(s[i]))
        ++i;
    // A point followed by another point is left alone, so 1..10 yields 1, the symbol .. and 10
    // instead of the number 1. and a stray point.
    if (i < s.size() && s[i] == u'.' && !(i + 1 < s.size() && s[i + 1] == u'.')) {
        ++i;
        while (i < s.size() && isDigit(s[i]))
            ++i;
    }
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        // The exponent is tried on a separate index and accepted only if a digit follows: 1.5e-3
        // is one number, while 2em gives 2 and the identifier em.
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            ++j;
        if (j < s.size() && isDigit(s[j])) {
            i = j;
            while (i < s.size() && isDigit(s[i]))
                ++i;
        }
    }
    return i;
}

}  // namespace

std::vector<Token> tokenize(QStringView s, bool* unterminated) {
    std::vector<Token> tokens;
    tokens.reserve(static_cast<size_t>(s.size() / 3 + 4));
    // The scans only ever set the flag to true, so it has to start false here.
    if (unterminated)
        *unterminated = false;
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto push = [&](TokenKind kind, qsizetype begin, qsizetype end) {
        tokens.push_back({kind, begin, end - begin});
    };
    while (i < n) {
        const QChar c = s[i];
        const qsizetype start = i;
        if (c.isSpace()) {
            while (i < n && s[i].isSpace())
                ++i;
            push(TokenKind::Space, start, i);
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n')
                ++i;
            push(TokenKind::Comment, start, i);
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype close = s.indexOf(u"*/", i + 2);
            if (close < 0) {
                i = n;
                if (unterminated)
                    *unterminated = true;
            } else {
                i = close + 2;
            }
            push(TokenKind::Comment, start, i);
        } else if (c == u'\'') {
            i = scanQuoted(s, i, c, unterminated);
            push(TokenKind::String, start, i);
        } else if (c == u'"') {
            i = scanQuoted(s, i, c, unterminated);
            push(TokenKind::QuotedIdentifier, start, i);
        } else if (isIdentStart(c)) {
            while (i < n && isIdentPart(s[i]))
                ++i;
            push(TokenKind::Identifier, start, i);
        } else if (isDigit(c) || (c == u'.' && i + 1 < n && isDigit(s[i + 1]))) {
            i = scanNumber(s, i);
            push(TokenKind::Number, start, i);
        } else if (c == u':' && i + 1 < n && (isIdentPart(s[i + 1]))) {
            i += 2;
            while (i < n && isIdentPart(s[i]))
                ++i;
            push(TokenKind::Parameter, start, i);
        } else {
            static const char16_t* const pairs[] = {u"||", u":=", u"<=", u">=", u"<>",
                                                    u"!=", u"^=", u"=>", u".."};
            // One character is the default, so unknown characters become symbols too and the loop
            // moves forward on every pass.
            i += 1;
            if (start + 1 < n) {
                const QStringView two = s.mid(start, 2);
                for (const char16_t* p : pairs) {
                    if (two == QStringView(p)) {
                        i = start + 2;
                        break;
                    }
                }
            }
            push(TokenKind::Symbol, start, i);
        }
    }
    return tokens;
}

QString parameterName(QStringView tokenText) {
    return tokenText.mid(1).toString().toUpper();
}

QStringList parameterNames(QStringView source) {
    QStringList names;
    for (const Token& t : tokenize(source)) {
        if (t.kind != TokenKind::Parameter)
            continue;
        QString name = parameterName(t.text(source));
        // Names are already upper-case here, so :a, :b and :A give A, B in order of first
        // appearance.
        if (!names.contains(name))
            names.push_back(std::move(name));
    }
    return names;
}

QString unquoteString(QStringView tokenText) {
    QStringView inner = tokenText.mid(1);
    // Cut only when present, since an unterminated literal has no closing quote: both 'abc' and
    // 'abc give abc. Doubled quotes inside then become single ones.
    if (inner.endsWith(u'\''))
        inner.chop(1);
    return inner.toString().replace(QStringLiteral("''"), QStringLiteral("'"));
}

QString unquoteIdentifier(QStringView tokenText) {
    QStringView inner = tokenText.mid(1);
    if (inner.endsWith(u'"'))
        inner.chop(1);
    // The letter case is kept as written, unlike in parameterName(): "My""Col" gives My"Col.
    return inner.toString().replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

}  // namespace db::sql
