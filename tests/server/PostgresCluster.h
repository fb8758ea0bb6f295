#pragma once
// A PostgreSQL database of its own for each test program. The cluster is the one the test command
// started for the whole run (ctest's fixture, in ZJH_PG_SHARED_DIR) when it runs; otherwise the
// program starts a throw-away cluster on first use and stops it when it exits (a watcher stops it
// too should the program die without exiting). Parallel test programs never share a database.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <libpq-fe.h>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace zjh::server::test {

class PostgresCluster final {
public:
    // The address of this program's database, or nothing with the reason in `why` (PostgreSQL is
    // not installed).
    static const std::optional<std::string>& Address(std::string* why = nullptr) {
        static PostgresCluster cluster;
        if (why) *why = cluster.why_;
        return cluster.address_;
    }

private:
    PostgresCluster() {
        const std::string shared = ZJH_PG_SHARED_DIR;
        std::string cluster;
        if (std::filesystem::exists(shared + "/.s.PGSQL.5432")) {
            cluster = "postgresql://zjh@/postgres?host=" + shared;
        } else if (const auto own = StartOwn()) {
            cluster = *own;
        } else {
            return;
        }
        // A database of this program's own, made from the cluster's default one.
        const std::string name = "zjh_test_" + std::to_string(::getpid());
        PGconn* c = PQconnectdb(cluster.c_str());
        PQclear(PQexec(c, "SET client_min_messages = warning"));
        PGresult* r = PQexec(c, ("DROP DATABASE IF EXISTS " + name).c_str());
        PQclear(r);
        r = PQexec(c, ("CREATE DATABASE " + name).c_str());
        const bool made = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!made) ADD_FAILURE() << "cannot make the test database: " << PQerrorMessage(c);
        PQclear(r);
        PQfinish(c);
        if (made) {
            address_ = "postgresql://zjh@/" + name + cluster.substr(cluster.find('?'));
            cluster_ = cluster;
            database_ = name;
        }
    }
    ~PostgresCluster() {
        if (!ownDir_.empty()) {
            std::system((std::string(ZJH_PG_CLUSTER) + " stop " + ownDir_).c_str());
        } else if (!database_.empty()) {
            // The shared cluster lives on for the other test programs: this one's database goes.
            PGconn* c = PQconnectdb(cluster_.c_str());
            PQclear(PQexec(c, ("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)").c_str()));
            PQfinish(c);
        }
    }

    std::optional<std::string> StartOwn() {
        char folder[] = "/tmp/zjh-pg-XXXXXX";
        if (!::mkdtemp(folder)) {
            ADD_FAILURE() << "no temporary folder for the test cluster";
            return std::nullopt;
        }
        ownDir_ = folder;
        const std::string command =
            std::string(ZJH_PG_CLUSTER) + " start " + ownDir_ + " " + std::to_string(::getpid()) + " 2>&1";
        std::string out;
        FILE* p = ::popen(command.c_str(), "r");
        std::array<char, 512> chunk{};
        while (p && std::fgets(chunk.data(), chunk.size(), p))
            out += chunk.data();
        const int status = p ? ::pclose(p) : -1;
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        const auto line = out.rfind('\n');
        const std::string last = line == std::string::npos ? out : out.substr(line + 1);
        if (status == 0 && last.starts_with("postgresql://")) return last;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 3) {
            why_ = out;
            return std::nullopt;
        }
        // Installed but not starting: that is a fault to see, not a reason to skip.
        ADD_FAILURE() << "the test cluster did not start: " << out;
        why_ = "the test cluster did not start";
        return std::nullopt;
    }

    std::string ownDir_;
    std::string cluster_;
    std::string database_;
    std::optional<std::string> address_;
    std::string why_;
};

} // namespace zjh::server::test
