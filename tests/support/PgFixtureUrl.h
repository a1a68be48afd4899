#pragma once
// Where the `pg` test fixture's throwaway server is: CTest's fixture starts it and writes its URL to
// the file NORDA_PG_URL_FILE names.

#include <QString>

namespace testsupport {

// The fixture's server URL (postgresql://127.0.0.1:port/norda); with `database`, the same server
// with that database. Throws std::runtime_error when the fixture did not start the server.
QString pgFixtureUrl(const QString& database = {});

}  // namespace testsupport
