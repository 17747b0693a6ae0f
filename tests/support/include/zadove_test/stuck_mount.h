// A folder seen through a mount that stops answering (tests/support/
// stuck_fs.c): one kind of call on a matching path ("fsync", "fsyncdir",
// "rename", "unlink", "write", "chmod", "create", "read", "open",
// "getattr", "opendir", "readdir", "flock", "lock", "statfs"; or "all",
// every call from the first on a matching path on) never answers until the
// test lets it go, as a network or cloud folder whose server went away
// leaves it, with the kernel's lock of the file or folder held meanwhile;
// given `after`, only once a call of that kind on a matching path came.
// The file system is no dependency of the program: where it was not built
// (no libfuse3 headers), or /dev/fuse or the right to mount is missing,
// `why_not` says so, for the test to skip.
// However the test ends, every held call is let go before the mount goes,
// so no process is left stuck in the kernel: the test program's own end too
// (see fuse_server.h).
#pragma once

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "zadove_test/files.h"
#include "zadove_test/fuse_server.h"

namespace zadove::test {

class StuckMount {
public:
    // `folder` seen at `view` (made here), through the file system built at
    // `program` (empty: not built), its held calls named in `control` (made
    // here): `call` on a path under the mount that holds `match`, from the
    // first call of the kind `after` on such a path on (empty: from the
    // start).
    StuckMount(const std::string& program, const std::filesystem::path& folder, const std::filesystem::path& view,
               const std::filesystem::path& control, const std::string& call, const std::string& match,
               const std::string& after = "")
        : view_(view), control_(control) {
        if (program.empty()) {
            why_not_ = "the stuck file system was not built (no libfuse3 headers: libfuse3-dev)";
            return;
        }
        if (::access("/dev/fuse", R_OK | W_OK) != 0) {
            why_not_ = "no /dev/fuse to mount through";
            return;
        }
        std::filesystem::create_directories(view_);
        std::filesystem::create_directories(control_);
        std::vector<std::string> command{program, folder.string(), view_.string(), control_.string(), call, match};
        if (!after.empty()) command.push_back(after);
        // An end of the file system before its mount stood is a mount
        // refused.
        if (!server_.emplace(command, view_).mounted()) {
            why_not_ = "the stuck file system could not mount " + view_.string() + " (no right to mount?)";
        }
    }
    ~StuckMount() {
        server_.reset();
        std::error_code ec;
        std::filesystem::remove(view_, ec);
    }
    StuckMount(const StuckMount&) = delete;
    StuckMount& operator=(const StuckMount&) = delete;

    const std::filesystem::path& path() const { return view_; }
    // Why there is no mount; empty where there is.
    const std::string& why_not() const { return why_not_; }
    // Whether a call is held now, or was.
    bool held() const { return std::filesystem::exists(control_ / "held"); }
    // What was held, one call a line ("fsync /saves/x.tmp.AbC12").
    std::string held_calls() const { return held() ? read_text_file(control_ / "held") : std::string(); }
    // Every held call goes on, and so does every later one.
    void release() const { write_text_file(control_ / "release", ""); }

private:
    std::filesystem::path view_, control_;
    std::string why_not_;
    std::optional<FuseServer> server_;
};

}  // namespace zadove::test
