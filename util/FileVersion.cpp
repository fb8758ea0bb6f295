/*
 * Compares two file versions field by field, with both times to the nanosecond, and reads a
 * version from stat for regular files only.
 */
#include "util/FileVersion.h"

namespace zjh {

bool FileVersion::operator==(const FileVersion& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
           changed.tv_nsec == o.changed.tv_nsec;
}

std::optional<FileVersion> FileVersionOf(const std::string& path) {
    struct stat st {};
    // An empty path, a failed stat or a file that is not regular all give nullopt.
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileVersion{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

} // namespace zjh
