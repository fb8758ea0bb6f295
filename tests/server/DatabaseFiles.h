#pragma once
// Real database files for the fault tests: a file that removes itself, a second connection that
// holds the write lock the way another program would, a disk that takes no more bytes, and a page
// overwritten on disk.
#include <sqlite3.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace zjh::server::test {

class TempDb final {
public:
    TempDb() {
        static std::atomic<int> counter{0};
        path_ = (std::filesystem::temp_directory_path() /
                 ("zjh-fault-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".db"))
                    .string();
        Remove();
    }
    ~TempDb() { Remove(); }
    TempDb(const TempDb&) = delete;
    TempDb& operator=(const TempDb&) = delete;
    const std::string& Path() const { return path_; }

private:
    void Remove() {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            std::filesystem::remove(path_ + suffix);
    }
    std::string path_;
};

// Another connection to the same file, holding the write lock from construction until Release.
class WriteLock final {
public:
    explicit WriteLock(const std::string& path) {
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK ||
            sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot take the write lock: " + std::string(sqlite3_errmsg(db_)));
    }
    ~WriteLock() {
        Release();
        sqlite3_close(db_);
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    void Release() {
        if (held_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        held_ = false;
    }

private:
    sqlite3* db_ = nullptr;
    bool held_ = true;
};

// While it lives, no file of this process grows past `bytes` (a write beyond fails as on a full
// disk, instead of raising SIGXFSZ).
class FileSizeLimit final {
public:
    explicit FileSizeLimit(std::uintmax_t bytes) : oldHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit small = old_;
        small.rlim_cur = static_cast<rlim_t>(bytes);
        if (setrlimit(RLIMIT_FSIZE, &small) != 0) throw std::runtime_error("cannot limit the file size");
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int);
};

// Overwrites the first page of a table's tree and of its indexes with garbage, as a failing disk
// might. The file must be closed by every other connection (so that nothing of it waits in a
// write-ahead log).
inline void DamageTable(const std::string& path, const std::string& table) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    std::vector<int> pages;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE tbl_name = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW)
        pages.push_back(sqlite3_column_int(st, 0));
    sqlite3_finalize(st);
    sqlite3_stmt* size = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &size, nullptr);
    sqlite3_step(size);
    const int pageSize = sqlite3_column_int(size, 0);
    sqlite3_finalize(size);
    sqlite3_close(db);
    if (pages.empty()) throw std::runtime_error("no table " + table);
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    const std::vector<char> garbage(static_cast<std::size_t>(pageSize), '\x5a');
    for (const int page : pages) {
        f.seekp(static_cast<std::streamoff>(page - 1) * pageSize);
        f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
}

} // namespace zjh::server::test
