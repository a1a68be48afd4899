#pragma once
// The text of the database error a piece of test code raises, or "" when it raises none.

#include "db/DatabaseError.h"

#include <QString>

#include <utility>

namespace testsupport {

template <typename F>
QString databaseErrorOf(F&& f) {
    try {
        std::forward<F>(f)();
    } catch (const db::DatabaseError& e) {
        return e.message();
    }
    return {};
}

}  // namespace testsupport
