#include "orva_export.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "safe_file/file_rules.h"

namespace Orva {

std::string writeExport(const std::filesystem::path& path, std::string_view bytes) {
    // Never waits on a FIFO put under the name: one that no program reads
    // fails at once.
    // file-open: an export the developer asked for (a file chosen in the save dialog, or one in the folder chosen for
    // dumps), never read back
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644);
    int error = fd < 0 ? errno : 0;
    for (size_t done = 0; error == 0 && done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            error = written < 0 ? errno : EIO;
        } else {
            done += size_t(written);
        }
    }
    // A file system that writes at the close (NFS) tells its failure there.
    if (fd >= 0 && ::close(fd) != 0 && error == 0) error = errno;
    if (error == 0) return {};
    const std::string told = safe_file::failed_write_words(path.string(), std::strerror(error));
    std::fprintf(stderr, "%s\n", told.c_str());
    return told;
}

}  // namespace Orva
