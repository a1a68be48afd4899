// Finding the chains of || that Oracle evaluates with its own NULL rule and precedence.
#include "erpdb/front/ConcatChains.h"

namespace erpdb::front {
namespace {

using db::sql::TokenKind;

// Works on significant indexes and writes to notes_, which is indexed by raw token position;
// noteAt() and role() convert through t_.at(). notes_ therefore needs an entry for every token,
// not just the significant ones.
class Chains {
public:
    Chains(const StatementTokens& tokens, std::vector<TokenNote>& notes) : t_(tokens), notes_(notes) {}

    // Takes each || from the left, finds the operand before it, then follows the chain to its end.
    // For `A || 'x' || B`, tokens 0 to 4, start is 0, ops is 1 and 3, and end is 4. Nothing is
    // written until the whole chain has passed the checks, so a refused chain keeps its notes
    // unchanged.
    void note(int endSig) {
        for (int k = 0; k < endSig; ++k) {
            if (!t_.sigIs(k, u"||") || role(k) == TokenRole::ConcatSeparator)
                continue;
            const int start = operandStart(k - 1);
            if (start < 0)
                continue;
            std::vector<int> ops{k};
            int end = operandEnd(k + 1);
            while (end >= 0 && end + 1 < endSig && t_.sigIs(end + 1, u"||")) {
                ops.push_back(end + 1);
                end = operandEnd(end + 2);
            }
            // Arithmetic on either side refuses the chain. The test for a || before start covers
            // the rest of a refused chain: in `1 + A || B || C` the first || fails because of the
            // +, and the second must not then be noted as a chain of B and C alone.
            if (end < 0 || end >= endSig || (start > 0 && isArithmetic(start - 1)) || isArithmetic(end + 1) ||
                t_.sigIs(start - 1, u"||"))
                continue;
            for (int op : ops)
                noteAt(op).role = TokenRole::ConcatSeparator;
            ++noteAt(start).concatOpens;
            ++noteAt(end).concatCloses;
        }
    }

private:
    TokenNote& noteAt(int k) { return notes_[static_cast<size_t>(t_.at(k))]; }
    TokenRole role(int k) const { return notes_[static_cast<size_t>(t_.at(k))].role; }

    bool isArithmetic(int k) const {
        return t_.sigIs(k, u"+") || t_.sigIs(k, u"-") || t_.sigIs(k, u"*") || t_.sigIs(k, u"/");
    }

    // First significant index of the operand that ends at k, or -1.
    int operandStart(int k) const {
        if (k < 0)
            return -1;
        int start = k;
        if (t_.sigIs(k, u")")) {
            int depth = 0;
            // Walks back to the parenthesis that matches the one at k, passing over nested pairs.
            for (start = k; start >= 0; --start) {
                if (t_.sigIs(start, u")"))
                    ++depth;
                else if (t_.sigIs(start, u"(") && --depth == 0)
                    break;
            }
            if (start < 0)
                return -1;
            if (start == 0 || t_.sigKind(start - 1) != TokenKind::Identifier)
                return start;
            --start;  // a call: take its name
        } else {
            const TokenKind kind = t_.sigKind(k);
            if (kind != TokenKind::Identifier && kind != TokenKind::Number && kind != TokenKind::String &&
                kind != TokenKind::Parameter && kind != TokenKind::QuotedIdentifier)
                return -1;
        }
        // Steps back over a dotted name two tokens at a time, a dot and a name: from token 4 of
        // `A.B.C` to 2, then 0.
        while (start >= 2 && t_.sigIs(start - 1, u".") && t_.sigKind(start - 2) == TokenKind::Identifier)
            start -= 2;
        return start;
    }

    // Last significant index of the operand that starts at k, or -1.
    int operandEnd(int k) const {
        if (k >= t_.sigCount())
            return -1;
        // A matching index at or beyond sigCount() means that the parenthesis is never closed, so
        // there is no operand.
        if (t_.sigIs(k, u"("))
            return t_.matchingClose(k) < t_.sigCount() ? t_.matchingClose(k) : -1;
        const TokenKind kind = t_.sigKind(k);
        if (kind == TokenKind::Number || kind == TokenKind::String || kind == TokenKind::Parameter ||
            kind == TokenKind::QuotedIdentifier)
            return k;
        if (kind != TokenKind::Identifier)
            return -1;
        int end = k;
        // Mirrors operandStart(): the dotted name first, then a call's parentheses. In `T.F(1)`
        // end goes from 0 to 2, then to the closing parenthesis at 5.
        while (t_.sigIs(end + 1, u".") && end + 2 < t_.sigCount() &&
               t_.sigKind(end + 2) == TokenKind::Identifier)
            end += 2;
        if (t_.sigIs(end + 1, u"(")) {
            const int close = t_.matchingClose(end + 1);
            return close < t_.sigCount() ? close : -1;
        }
        return end;
    }

    const StatementTokens& t_;
    std::vector<TokenNote>& notes_;
};

}  // namespace

void noteConcatChains(const StatementTokens& tokens, int endSig, std::vector<TokenNote>& notes) {
    Chains(tokens, notes).note(endSig);
}

}  // namespace erpdb::front
