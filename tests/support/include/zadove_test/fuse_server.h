// The server of a FUSE mount that a test starts (the stuck file system,
// bindfs): run in the foreground as a child of the test's, waited for until
// its mount stands, and ended with the test. It also ends with the thread
// that started it (the parent-death signal, SIGTERM, on which a server lets
// every call it holds go and unmounts): a test program that dies, or is
// killed, never leaves a server behind holding its mount, its held calls or
// the output of whoever runs the tests. So a server is started from a thread
// that outlives the mount: the test's own.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "safe_file/file_system_kind.h"
#include "zadove_test/files.h"

namespace zadove::test {

// Whether `path` is on a FUSE mount, as safe_file tells it.
inline bool is_fuse_mount(const std::filesystem::path& path) {
    return safe_file::file_system_kind(path.c_str()) == safe_file::FileSystemKind::Fuse;
}

class FuseServer {
public:
    // How the server's standard error is kept: the test's, or none (a
    // server whose words tell a test nothing).
    enum class Said { Shown, Quiet };

    // Starts `command` (the server's path, then its arguments), whose mount
    // is to stand at `view`: `mounted` says whether it came; a server that
    // ended first refused the mount.
    FuseServer(const std::vector<std::string>& command, const std::filesystem::path& view, Said said = Said::Shown)
        : view_(view) {
        // Everything the child uses is made before the fork: after it, in a
        // child of a threaded program, only calls safe in a signal's handler.
        std::vector<char*> argv;
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ == 0) {
            // A parent gone before the signal was set would never send it.
            if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent) ::_exit(127);
            if (said == Said::Quiet) {
                const int none = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
                if (none >= 0) ::dup2(none, 2);
            }
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        if (pid_ < 0) {
            pid_ = 0;
            return;
        }
        mounted_ = wait_until([&] { return ended() || is_fuse_mount(view_); }) && !ended();
        if (!mounted_) end();
    }
    ~FuseServer() { end(); }
    FuseServer(const FuseServer&) = delete;
    FuseServer& operator=(const FuseServer&) = delete;

    bool mounted() const { return mounted_; }

    // Asks the server to end (SIGTERM: it lets every held call go, then
    // unmounts); one that does not end is taken off the folder, which fails
    // its calls still under way, and killed.
    void end() {
        if (ended()) return;
        ::kill(pid_, SIGTERM);
        if (wait_until([&] { return ended(); }, std::chrono::seconds(30))) return;
        const std::string view = "'" + view_.string() + "'";
        [[maybe_unused]] const int unmounted = std::system(("fusermount3 -uz " + view + " 2>/dev/null").c_str());
        ::kill(pid_, SIGKILL);
        wait_until([&] { return ended(); }, std::chrono::seconds(30));
    }

private:
    bool ended() {
        if (pid_ == 0) return true;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
        pid_ = 0;
        return true;
    }

    std::filesystem::path view_;
    pid_t pid_ = 0;
    bool mounted_ = false;
};

}  // namespace zadove::test
