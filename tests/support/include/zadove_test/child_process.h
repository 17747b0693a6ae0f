// A piece of a test run in a child process: for what may hang (an alarm
// ends it), abort, or need limits of its own (fewer descriptors). The child
// shares nothing that runs: threads of the test's process are not there, so
// it makes what it uses itself.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

namespace zadove::test {

struct ChildRun {
    bool exited = false;  // false: ended by a signal (SIGALRM: it hung)
    int exit_code = -1;
    int signal = 0;
    std::string output;  // its standard output and error, interleaved

    std::string describe() const {
        return exited ? "exit " + std::to_string(exit_code) : "signal " + std::to_string(signal);
    }
};

// The end of a child from waitpid's `status`, with what the test read of
// it (`output`): for a child the test forked or spawned itself, to talk to
// or kill while it runs, asked the same questions as run_in_child's.
inline ChildRun child_run_of(int status, std::string output = {}) {
    ChildRun run;
    run.exited = WIFEXITED(status);
    run.exit_code = run.exited ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.output = std::move(output);
    return run;
}

// Waits for the child `child` to end: its end as child_run_of says it.
inline ChildRun wait_for_child(pid_t child, std::string output = {}) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return child_run_of(status, std::move(output));
}

// `body`'s result is the child's exit code.
inline ChildRun run_in_child(const std::function<int()>& body, unsigned alarm_seconds = 30) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[1]);
        ::alarm(alarm_seconds);
        const int code = body();
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(code);
    }
    ::close(fds[1]);
    if (child < 0) {
        ::close(fds[0]);
        return {};
    }
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0) output.append(buffer, static_cast<size_t>(n));
        if (n < 0 && errno != EINTR) break;
    }
    ::close(fds[0]);
    return wait_for_child(child, std::move(output));
}

// The child exited of itself, not ended by a signal (SIGALRM: it hung), and
// with `code` for exited_with; where not, what it came to and all it said.
inline testing::AssertionResult exited(const ChildRun& run) {
    if (run.exited) return testing::AssertionSuccess();
    return testing::AssertionFailure() << run.describe() << "\n" << run.output;
}
inline testing::AssertionResult exited_with(const ChildRun& run, int code) {
    if (run.exited && run.exit_code == code) return testing::AssertionSuccess();
    return testing::AssertionFailure() << run.describe() << "\n" << run.output;
}
// The child was ended by `signal` (a kill of the test's, a limit's).
inline testing::AssertionResult ended_by(const ChildRun& run, int signal) {
    if (!run.exited && run.signal == signal) return testing::AssertionSuccess();
    return testing::AssertionFailure() << run.describe() << "\n" << run.output;
}

// The children of `parent` (0: this process) that are alive, not zombies:
// up to `capacity` of them into `out`; how many. Read without the heap: a
// thread that allocates while another forks can leave the sanitizers'
// allocator locked in the child (their runtime takes no lock around a
// fork), which then hangs at its first allocation; a test that looks for a
// box's process while the box's call forks it must not be that thread.
inline int live_children(pid_t* out, int capacity, pid_t parent = 0) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/task", parent != 0 ? parent : ::getpid());
    const int tasks = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (tasks < 0) return 0;
    // Each of its threads' children (a child stays its forking thread's).
    const auto read_file = [](const char* name, char* text, size_t size) {
        const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        const ssize_t n = ::read(fd, text, size - 1);
        ::close(fd);
        text[n > 0 ? n : 0] = '\0';
        return n > 0;
    };
    int found = 0;
    alignas(dirent64) char entries[4096];
    for (long n; found < capacity && (n = ::syscall(SYS_getdents64, tasks, entries, sizeof entries)) > 0;) {
        for (long at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            at += entry->d_reclen;
            if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
            char list[4096], list_path[320];
            std::snprintf(list_path, sizeof list_path, "/proc/%d/task/%s/children", parent != 0 ? parent : ::getpid(),
                          entry->d_name);
            if (!read_file(list_path, list, sizeof list)) continue;
            for (char *next = list, *end = nullptr; found < capacity; next = end) {
                const long pid = std::strtol(next, &end, 10);
                if (end == next) break;
                // "pid (name) state ...": the name may hold blanks.
                char stat[512];
                std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
                if (!read_file(path, stat, sizeof stat)) continue;
                const char* close = std::strrchr(stat, ')');
                if (close != nullptr && close[1] == ' ' && close[2] != 'Z') out[found++] = static_cast<pid_t>(pid);
            }
        }
    }
    ::close(tasks);
    return found;
}

// The lowest descriptor free now: a limit of it leaves no descriptor to
// open, a limit above it that many.
inline int lowest_free_descriptor() {
    const int fd = ::dup(0);
    if (fd >= 0) ::close(fd);
    return fd;
}

// Caps the address space at what the process maps now plus `room` bytes,
// so that a read which runs away fails its allocation instead of taking the
// machine; false when the cap could not be set.
inline bool cap_address_space(uint64_t room) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    unsigned long long kilobytes = 0;
    for (char line[256]; status != nullptr && std::fgets(line, sizeof(line), status) != nullptr;) {
        if (std::sscanf(line, "VmSize: %llu", &kilobytes) == 1) break;
    }
    if (status != nullptr) std::fclose(status);
    const rlimit cap{static_cast<rlim_t>((kilobytes << 10) + room), RLIM_INFINITY};
    return kilobytes != 0 && ::setrlimit(RLIMIT_AS, &cap) == 0;
}

// Sets the soft limit of descriptors (lowest_free_descriptor() leaves none
// to open); the hard limit stays, so the soft one can be lifted again.
inline bool limit_descriptors(rlim_t soft) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
    limit.rlim_cur = soft;
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}
// The soft limit of descriptors back up to the hard one.
inline void lift_descriptor_limit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

// Holds the process to a limit of threads (RLIMIT_NPROC, soft and hard) as
// the kernel holds a user to it. Root, whom the limit does not hold, becomes
// a user of its own first, with no other process (an id made from the
// process's own); false when the limit or the user could not be set. For a
// child: neither is undone.
inline bool hold_to_thread_limit(rlim_t threads) {
    const rlimit limit{threads, threads};
    if (::setrlimit(RLIMIT_NPROC, &limit) != 0) return false;
    if (::getuid() != 0) return true;
    const uid_t user = 2000000000u + static_cast<uid_t>(::getpid());
    return ::setgroups(0, nullptr) == 0 && ::setresgid(user, user, user) == 0 && ::setresuid(user, user, user) == 0;
}

// Takes from the process the capabilities that let root read, write and
// search any file, so that a file of mode 000 is as unreadable to it as to
// any other user (a test run as root needs this in its child); false when
// they could not be taken.
inline bool drop_file_access_override() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    const uint32_t overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    data[0].effective &= ~overrides;
    data[0].permitted &= ~overrides;
    data[0].inheritable &= ~overrides;
    return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace zadove::test
