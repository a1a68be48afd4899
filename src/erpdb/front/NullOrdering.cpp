// Finding the ORDER BY items that leave the place of NULLs to the database.
#include "erpdb/front/NullOrdering.h"

#include <QSet>

namespace erpdb::front {

// Records the parenthesis depth in front of each significant token, then looks for ORDER BY and
// splits the list behind it into items. A comma or clause keyword counts only at the depth of the
// ORDER itself, so the commas of a function call do not split an item. Results go into the
// caller's notes, which must already have an entry for each token index used.
void noteImpliedNulls(const StatementTokens& t, int endSig, std::vector<TokenNote>& notes) {
    std::vector<int> depthAt(static_cast<size_t>(endSig) + 1, 0);
    int depth = 0;
    for (int k = 0; k < endSig; ++k) {
        depthAt[static_cast<size_t>(k)] = depth;
        if (t.sigIs(k, u"("))
            ++depth;
        else if (t.sigIs(k, u")"))
            --depth;
    }
    static const QSet<QString> enders{QStringLiteral("FOR"),    QStringLiteral("LIMIT"),
                                      QStringLiteral("OFFSET"), QStringLiteral("FETCH"),
                                      QStringLiteral("ROWS"),   QStringLiteral("RANGE")};
    for (int k = 0; k + 1 < endSig; ++k) {
        if (t.upperSig(k) != u"ORDER" || t.upperSig(k + 1) != u"BY")
            continue;
        const int level = depthAt[static_cast<size_t>(k)];
        int start = k + 2;
        int m = start;
        auto finishItem = [&](int end) {
            if (end <= start)
                return;
            bool hasNulls = false;
            for (int x = start; x < end; ++x)
                hasNulls =
                    hasNulls || (depthAt[static_cast<size_t>(x)] == level && t.upperSig(x) == u"NULLS");
            // `ORDER BY a DESC, b` marks DESC with First and b with Last; an explicit ASC is
            // marked Last too.
            if (!hasNulls)
                notes[static_cast<size_t>(t.at(end - 1))].nulls =
                    t.upperSig(end - 1) == u"DESC" ? ImpliedNulls::First : ImpliedNulls::Last;
        };
        for (; m < endSig; ++m) {
            const int d = depthAt[static_cast<size_t>(m)];
            // A parenthesis is recorded with the depth before it, so the one closing `OVER (ORDER
            // BY x)` has the level of the ORDER and ends the list.
            if (d < level || (d == level && t.sigIs(m, u")")))
                break;
            if (d == level && t.sigIs(m, u",")) {
                finishItem(m);
                start = m + 1;
            } else if (d == level && enders.contains(t.upperSig(m))) {
                break;
            }
        }
        finishItem(m);
        k = m - 1;
    }
}

}  // namespace erpdb::front
