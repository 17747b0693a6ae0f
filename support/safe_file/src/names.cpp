#include "names.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <string>

#include "failure_words.h"
#include "file_calls.h"
#include "safe_file/safe_file.h"
#include "safe_file/test_seams.h"

namespace safe_file {
namespace fs = std::filesystem;

namespace {

// The renames and links as a test's file system answers them.
std::atomic<bool> noreplace_refused_for_tests{false};
std::atomic<bool> hard_links_refused_for_tests{false};

bool sync_path(const fs::path& path, int flags) {
    int fd = open_name(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = flush_file(fd) == 0;
    return close_file(fd) == 0 && ok;
}

}  // namespace

void refuse_rename_noreplace_for_tests(bool refuse) { noreplace_refused_for_tests = refuse; }

void refuse_hard_links_for_tests(bool refuse) { hard_links_refused_for_tests = refuse; }

fs::path with_suffix(const fs::path& path, std::string_view suffix) {
    fs::path out = path;
    out += std::string(suffix);
    return out;
}

fs::path folder_of(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

bool sync_folder_of(const fs::path& path) { return sync_path(folder_of(path), O_RDONLY | O_DIRECTORY); }

bool is_unique_temp_of(std::string_view name, std::string_view base) {
    if (name.size() != base.size() + kUniqueInfix.size() + kUniqueLength || !name.starts_with(base) ||
        name.substr(base.size(), kUniqueInfix.size()) != kUniqueInfix) {
        return false;
    }
    return name.substr(name.size() - kUniqueLength).find_first_not_of(kUniqueChars) == std::string_view::npos;
}

// A call that gave too few bytes without an error is told as such: a
// failure that left errno 0 would read as a name had.
bool make_random_name(const fs::path& path, std::string_view infix, fs::path& name) {
    uint8_t random[kUniqueLength];
    const ssize_t got = ::getrandom(random, sizeof random, 0);
    if (got == static_cast<ssize_t>(sizeof random)) {
        std::string suffix(infix);
        for (uint8_t r : random) suffix += kUniqueChars[r % kUniqueChars.size()];
        name = with_suffix(path, suffix);
        return true;
    }
    if (got >= 0 || errno == 0) fail_with(EIO, "the system gave no random bytes for the name of a file of its own");
    return false;
}

bool find_free_name(const fs::path& base, std::string_view infix, fs::path& own) {
    for (int attempt = 0; attempt < 100; attempt++) {
        if (!make_random_name(base, infix, own)) return false;
        struct stat st {};
        // Another reason than a name taken is the folder's (gone, no
        // longer a folder), and is told as such.
        if (look_at_name(own.c_str(), st) != 0) return errno == ENOENT;
    }
    errno = EEXIST;
    return false;
}

int move_without_replacing(const fs::path& from, const fs::path& to) {
    if (noreplace_refused_for_tests) return EINVAL;
    return move_name_unless_taken(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int link_name(const fs::path& from, const fs::path& to) {
    if (hard_links_refused_for_tests) return EPERM;
    return link_file(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Through /proc/self/fd first, as AT_EMPTY_PATH needs a privilege most users
// lack.
int link_held_file(const HeldFile& file, const fs::path& to) {
    if (hard_links_refused_for_tests) return EPERM;
    const std::string by_descriptor = "/proc/self/fd/" + std::to_string(file.fd());
    if (link_file_followed(by_descriptor.c_str(), to.c_str()) == 0) return 0;
    if (errno != ENOENT) return errno;
    return link_descriptor(file.fd(), to.c_str()) == 0 ? 0 : errno;
}

int move_to_free_name(const fs::path& from, const fs::path& to) {
    const int error = move_without_replacing(from, to);
    if (error != EINVAL && error != ENOSYS) return error;
    if (const int linked = link_name(from, to); linked != 0) return linked;
    remove_name(from.c_str());
    return 0;
}

// There is no unlink of a name only while it holds a given file, so this
// rename is the one step that can catch another file, and it loses none.
int take_name(const fs::path& path, fs::path& own, const fs::path& base, std::string_view infix,
              const std::function<void(const fs::path&)>& before_each) {
    for (int attempt = 0; attempt < 100; attempt++) {
        if (before_each) before_each(own);
        int error = move_without_replacing(path, own);
        if (error == EINVAL || error == ENOSYS) error = move_name(path.c_str(), own.c_str()) == 0 ? 0 : errno;
        if (error != EEXIST) return error;
        if (!find_free_name(base, infix, own)) return errno;
    }
    return EEXIST;
}

}  // namespace safe_file
