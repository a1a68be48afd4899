#pragma once
// The demo database: a small, realistic plant (company, users, products, clients, chambers,
// pallets and boxes) that a newcomer can open the module on at once. Each topic's rows live in
// a file of their own; createDemoDatabase() runs them all in one transaction.

#include <QString>

namespace erpdb {
class Session;
}

namespace erpdb::demo {

// The demo user and its password: for the demo database only, never for a real installation.
inline const char* const kDemoUser = "DEMO";
inline const char* const kDemoPassword = "demo";
// The role password of NORDA_USER in the demo database.
inline const char* const kDemoRolePassword = "norda-demo";

// Creates the demo database at `path` with `terminal` as this workstation's name (the name the
// module will see). Throws DatabaseError when the file exists or a row is refused.
void createDemoDatabase(const QString& path, const QString& terminal);

// The topics, in the order they run.
void addCompany(Session& session);                                   // DemoCompany.cpp
void addPeripherals(Session& session, const QString& terminal);      // DemoPeripherals.cpp

}  // namespace erpdb::demo
