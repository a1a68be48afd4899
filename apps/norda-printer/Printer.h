#pragma once
// The printer norda-printer plays: one single-threaded poll loop over the listener, its
// connections and the device, so that no sender can hold up another. It stores what it prints,
// answers host status queries, and plays one printer fault when asked, so that a label engine's
// every path can be tried without hardware.

#include <QString>

#include <chrono>
#include <csignal>
#include <optional>

namespace printer {

class Device;
class JobFolder;

enum class Fault {
    None,
    PaperOut,  // these four hold what they receive and say why in the host status
    Paused,
    HeadOpen,
    RibbonOut,
    Reset,   // resets each connection after its first bytes
    NoRead,  // takes connections and never reads them
    Slow,    // answers and closes only after a delay
};

// The fault of a command line name ("paper-out"); none for a name it does not know.
std::optional<Fault> faultNamed(const QString& name);
const char* faultName(Fault fault);

struct FaultPlan {
    Fault fault = Fault::None;
    int after = 0;  // jobs printed normally before the fault begins
    std::chrono::milliseconds delay{2000};
};

// Serves until `stop` is set (by a signal handler); then ends each open connection and the device's
// job as if its sender had ended it, so that what was read is not lost.
void serve(int listener, const Device& device, JobFolder& jobs, const FaultPlan& plan,
           const volatile std::sig_atomic_t& stop);

}  // namespace printer
