#include "safe_file/safe_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace safe_file {
namespace fs = std::filesystem;

namespace {

bool write_all(int fd, std::span<const uint8_t> data) {
    for (size_t done = 0; done < data.size();) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool sync_path(const fs::path& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

bool sync_folder_of(const fs::path& path) {
    return sync_path(path.has_parent_path() ? path.parent_path() : fs::path("."), O_RDONLY | O_DIRECTORY);
}

void remove_quietly(const fs::path& path) {
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(path, ec))) fs::remove(path, ec);
}

// Steps 2 and 3, on a temporary file already flushed.
bool replace_with(const fs::path& path, const fs::path& temp, const Options& options) {
    std::error_code ec;
    if (!options.backup_suffix.empty() && fs::is_regular_file(fs::status(path, ec))) {
        if (!options.is_sound || options.is_sound(path)) {
            const fs::path backup = with_suffix(path, options.backup_suffix);
            if (!fs::copy_file(path, backup, fs::copy_options::overwrite_existing, ec) || ec) return false;
            if (!sync_path(backup, O_RDONLY)) return false;
        }
    }
    fs::rename(temp, path, ec);
    if (ec) return false;
    sync_folder_of(path);
    return true;
}

// Opens the temporary file for writing; its name goes to `temp`.
int open_temp(const fs::path& path, const Options& options, fs::path& temp) {
    if (options.temp_suffix.empty()) {
        std::string name = path.string() + ".tmp.XXXXXX";
        int fd = ::mkostemp(name.data(), O_CLOEXEC);
        temp = name;
        return fd;
    }
    temp = with_suffix(path, options.temp_suffix);
    return ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

}  // namespace

fs::path with_suffix(const fs::path& path, std::string_view suffix) {
    fs::path out = path;
    out += std::string(suffix);
    return out;
}

fs::path temp_path(const fs::path& path, const Options& options) {
    return with_suffix(path, options.temp_suffix.empty() ? std::string_view(".temp") : options.temp_suffix);
}

bool write(const fs::path& path, std::span<const uint8_t> data, const Options& options) {
    fs::path temp;
    int fd = open_temp(path, options, temp);
    if (fd < 0) return false;
    // A full disk shows up at write, fsync or close; any of them failing
    // means the new file is not whole and must not replace the old one.
    bool ok = write_all(fd, data);
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && replace_with(path, temp, options);
    if (!ok) remove_quietly(temp);
    return ok;
}

bool write(const fs::path& path, std::string_view text, const Options& options) {
    return write(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), options);
}

bool commit(const fs::path& path, const Options& options) {
    const fs::path temp = temp_path(path, options);
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(temp, ec)) || !sync_path(temp, O_RDONLY)) return false;
    return replace_with(path, temp, options);
}

}  // namespace safe_file
