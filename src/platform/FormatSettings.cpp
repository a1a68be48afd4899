// The process-wide format settings instance and the threads' own copies.
#include "platform/FormatSettings.h"

namespace platform {
namespace {

thread_local FormatSettings* t_own = nullptr;

}  // namespace

FormatSettings& FormatSettings::process() {
    if (t_own)
        return *t_own;
    static FormatSettings settings;
    return settings;
}

ThreadFormatSettings::ThreadFormatSettings(const FormatSettings& copy) : copy_(copy), previous_(t_own) {
    t_own = &copy_;
}

ThreadFormatSettings::~ThreadFormatSettings() {
    t_own = previous_;
}

}  // namespace platform
