#pragma once
// The module's long-lived objects and what the three entry points do with them: created when the
// library loads (the windows as soon as an application object exists), used by DBSync and
// Ex_F_Pallet, released by LibExit.

#include <QString>

namespace host {

// Creates the module-wide objects. They need an application object: when the host has none at
// load time, the first entry point makes one and loads then.
void ensureLoaded();
void dbSync(void* databaseHandle);
void exFPallet(bool modal);
void libExit();

// The folder of the module's library file (where its settings file lives).
QString moduleFolder();

}  // namespace host
