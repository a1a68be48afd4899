#pragma once
// The printer norda-printer plays: one single-threaded poll loop over the listener, its
// connections and the device, so that no sender can hold up another.

#include <csignal>

namespace printer {

class Device;
class JobFolder;

// Serves until `stop` is set (by a signal handler); then stores what open connections and the
// device brought.
void serve(int listener, const Device& device, JobFolder& jobs, const volatile std::sig_atomic_t& stop);

}  // namespace printer
