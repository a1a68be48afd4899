#pragma once
// What the host ERP program does before it hands its connection to the module: open the ERP
// database as a user, prepare the session (NLS settings, company) and write the session rows
// ("*BDE*" + each connection parameter) that the module takes over.

#include "erpdb/Session.h"

#include <QString>

#include <memory>

struct HostOptions {
    QString database;
    QString user;
    QString password;
    int language = 1;
    double company = 1;
};

std::unique_ptr<erpdb::Session> openHostSession(const HostOptions& options);
