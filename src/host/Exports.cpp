// The entry points: thin calls into the module's start-up and tear-down.
#include "host/Exports.h"

#include "host/ModuleObjects.h"

namespace {
// Runs when the library is loaded, before any entry point is called.
[[gnu::constructor]] void moduleLoaded() {
    host::ensureLoaded();
}
}  // namespace

extern "C" {

NORDA_EXPORT void NORDA_CALL DBSync(void*, void* databaseHandle, void*) {
    host::dbSync(databaseHandle);
}

NORDA_EXPORT void NORDA_CALL Ex_F_Pallet(void*, std::uint8_t modal) {
    host::exFPallet(modal != 0);
}

NORDA_EXPORT void NORDA_CALL LibExit() {
    host::libExit();
}
}
