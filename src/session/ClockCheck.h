#pragma once
// Whether this computer's clock agrees with the database server's closely enough to open the
// pallet window: within 0.125 day (three hours) either way, both bounds included. Compared in
// whole seconds, as the server keeps its dates.

#include "platform/DayNumber.h"

#include <QDateTime>

#include <cmath>

namespace session {

constexpr double kClockTolerance = 0.125;

inline bool clockWithinBand(const QDateTime& server, const QDateTime& local) {
    const qint64 seconds = std::llabs(server.secsTo(local));
    return seconds <= static_cast<qint64>(kClockTolerance * 86400);
}

}  // namespace session
