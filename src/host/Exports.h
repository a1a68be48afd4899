#pragma once
// The three entry points the host program calls. They keep C linkage and the argument positions
// the host's tool chain passes; on 32-bit Windows builds they use the host's calling convention.

#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define NORDA_CALL __stdcall
#define NORDA_EXPORT __declspec(dllexport)
#elif defined(_WIN32)
#define NORDA_CALL
#define NORDA_EXPORT __declspec(dllexport)
#else
#define NORDA_CALL
#define NORDA_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
// Adopts the host's open database connection (a db::Connection*), its session parameters and its
// language. The first and third arguments are reserved and ignored.
NORDA_EXPORT void NORDA_CALL DBSync(void* reserved1, void* databaseHandle, void* reserved3);
// Creates and shows a pallet maintenance window; modal when `modal` is non-zero.
NORDA_EXPORT void NORDA_CALL Ex_F_Pallet(void* reserved, std::uint8_t modal);
// Releases the module's objects; no export may be called afterwards.
NORDA_EXPORT void NORDA_CALL LibExit();
}
