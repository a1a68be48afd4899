#pragma once
// A fresh database registered as "Data_Base", the name the shared routines and the windows look for.

#include "db/Database.h"
#include "support/ErpDbFixture.h"

#include <memory>

class DataBaseTest : public testsupport::ErpDbTest {
protected:
    void SetUp() override {
        ErpDbTest::SetUp();
        dataBase_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        dataBase_->bindHandle(&session());
    }
    void TearDown() override {
        dataBase_.reset();
        ErpDbTest::TearDown();
    }
    std::unique_ptr<db::Database> dataBase_;
};
