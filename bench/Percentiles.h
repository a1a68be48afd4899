#pragma once
// The median and the 99th percentile of a benchmark's timings.

#include <algorithm>
#include <vector>

namespace bench {

struct Figures {
    double median;
    double p99;
};

inline Figures figures(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)]};
}

}  // namespace bench
