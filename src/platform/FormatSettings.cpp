// The process-wide format settings instance.
#include "platform/FormatSettings.h"

namespace platform {

FormatSettings& FormatSettings::process() {
    static FormatSettings settings;
    return settings;
}

}  // namespace platform
