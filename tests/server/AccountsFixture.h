#pragma once
// Accounts tests that run for each back end: an SQLite file, and a database of the test cluster
// emptied before each test. Instantiate with the values "sqlite" and "postgresql".
#include "server/DatabaseFiles.h"
#include "server/PostgresCluster.h"
#include "server/core/Accounts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zjh::server {

class AccountsTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (std::string(GetParam()) == "postgresql") {
            std::string why;
            const auto& address = test::PostgresCluster::Address(&why);
            if (!address) GTEST_SKIP() << "PostgreSQL tests skipped: " << why;
            path_ = *address;
        } else {
            path_ = file_.Path();
        }
        db = Open();
        db->Clear();
    }
    // Another connection to the same database, as another server would have.
    std::unique_ptr<Accounts> Open() {
        return std::make_unique<Accounts>(path_, Accounts::HashCost::Minimal);
    }
    bool Postgres() const { return std::string(GetParam()) == "postgresql"; }

    test::TempDb file_;
    std::string path_;
    std::unique_ptr<Accounts> db;
};

} // namespace zjh::server
