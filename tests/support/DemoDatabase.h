#pragma once
// The demo plant for the tests that read it or drive the tools on it, on this run's back end: loaded
// once per test program (a file, or a database on the fixture's server in the server run) and copied
// for each test, so that a test pays for a copy instead of a load.

#include "support/ErpDbFixture.h"

namespace testsupport {

// A copy of the demo plant of its own, with "caixa-01" as the workstation; the demo users log in
// with their passwords (on the server they are the server's roles).
class DemoDatabase : public OwnDatabase {
public:
    explicit DemoDatabase(const QTemporaryDir& dir);
};

}  // namespace testsupport
