#pragma once
// Where this test run's throwaway server is: its CTest fixture starts it and writes its URL to
// the file NORDA_PG_URL_FILE names, in the cluster's folder of scripts/pg-cluster.

#include <QString>

namespace testsupport {

// The fixture's server URL (postgresql://127.0.0.1:port/norda); with `database`, the same server
// with that database. Throws std::runtime_error when the fixture did not start the server.
QString pgFixtureUrl(const QString& database = {});

// The fixture's server log: what the server says of every session, errors included. Throws
// std::runtime_error when the fixture did not start the server.
QString pgFixtureLog();

}  // namespace testsupport
