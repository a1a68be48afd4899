#pragma once
// Whether this computer's clock agrees with the database server's closely enough to open the
// pallet window: within 0.125 day (three hours) either way, both bounds included. Compared in
// whole seconds, as the server keeps its dates.

#include "platform/DayNumber.h"

#include <QDateTime>

#include <cmath>

namespace session {

constexpr double kClockTolerance = 0.125;

inline qint64 wholeSeconds(qint64 milliseconds) {
    return milliseconds / 1000 - (milliseconds % 1000 < 0 ? 1 : 0);
}

inline bool clockWithinBand(const QDateTime& server, const QDateTime& local) {
    // Each side is taken to its whole second first: the server's date to the nearest one (its day
    // fraction may fall a hair short of the second it stands for), the local clock by dropping
    // what it shows past the second. Milliseconds can then never pull 3 h + 1 s into the band.
    const qint64 serverSeconds = wholeSeconds(server.toMSecsSinceEpoch() + 500);
    const qint64 localSeconds = wholeSeconds(local.toMSecsSinceEpoch());
    return std::llabs(localSeconds - serverSeconds) <= static_cast<qint64>(kClockTolerance * 86400);
}

}  // namespace session
