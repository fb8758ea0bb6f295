#pragma once
// What tells one version of a file from another without reading it: its device and inode, size
// and change times as the file system keeps them. A cache keyed by it notices a file replaced,
// resized or touched; a rewrite to the same size within one tick of the file system's clock (a few
// milliseconds) can pass unnoticed.
#include <optional>
#include <string>
#include <sys/stat.h>

namespace zjh {

struct FileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{}, changed{};
    bool operator==(const FileVersion& o) const;
};

// The version of a regular file, or nothing when `path` names none.
std::optional<FileVersion> FileVersionOf(const std::string& path);

} // namespace zjh
