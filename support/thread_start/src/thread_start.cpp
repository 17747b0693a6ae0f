// The limits a thread's start meets, in the words of the messages that name
// them, and the watch the tests set on every start.
#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "safe_file/read_file.h"
#include "thread_start/thread_start.h"

namespace {

// The threads a run of the program holds at once: some forty of its own and
// the renderer's, and per core the renderer's and the software driver's
// workers (100 on 15 cores, 56 on 4).
rlim_t threads_a_run_holds() { return 40 + 4 * rlim_t{std::max(1u, std::thread::hardware_concurrency())}; }

// A process's status, cut at the buffer's end (the fields looked for come
// first); false when it cannot be read, as when the process has gone.
bool read_status(const char* path, char (&text)[4096]) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);  // file-open: a process's status in /proc, the system's
    if (fd < 0) return false;
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0) return false;
    text[got] = '\0';
    return true;
}

// The number after "<field>:" in a status text (the first of several, as
// in "Uid:"), in `base`; -1 when it is not there.
long long status_field(const char* text, const char* field, int base = 10) {
    const std::string key = std::string("\n") + field + ":";
    const char* at = std::strstr(text, key.c_str());
    return at != nullptr ? std::strtoll(at + key.size(), nullptr, base) : -1;
}

// Whether the kernel holds this process to RLIMIT_NPROC: root, and a process
// with CAP_SYS_ADMIN or CAP_SYS_RESOURCE, it lets past.
bool held_to_thread_limit() {
    if (::getuid() == 0) return false;
    char status[4096];
    if (!read_status("/proc/self/status", status)) return true;
    const long long capabilities = status_field(status, "CapEff", 16);
    constexpr long long kPassers = (1ll << CAP_SYS_ADMIN) | (1ll << CAP_SYS_RESOURCE);
    return capabilities < 0 || (capabilities & kPassers) == 0;
}

// The threads of this user (its real id, which the kernel counts the limit
// by) in processes other than this one, as far as /proc shows them.
rlim_t threads_of_other_processes() {
    DIR* processes = ::opendir("/proc");  // file-open: the system's list of processes
    if (processes == nullptr) return 0;
    const long long user = ::getuid();
    const long long self = ::getpid();
    rlim_t threads = 0;
    while (const dirent* entry = ::readdir(processes)) {
        char* end = nullptr;
        const long long pid = std::strtoll(entry->d_name, &end, 10);
        if (*end != '\0' || pid <= 0 || pid == self) continue;
        char path[64], status[4096];
        std::snprintf(path, sizeof path, "/proc/%lld/status", pid);
        if (!read_status(path, status) || status_field(status, "Uid") != user) continue;
        threads += rlim_t(std::max(1ll, status_field(status, "Threads")));
    }
    ::closedir(processes);
    return threads;
}

// A file of the system's (the process's control groups and mounts, a
// control group's counts), whole up to a bound no such file comes near;
// empty when it cannot be read.
std::string read_system_text(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);  // file-open: /proc and /sys, the system's
    if (fd < 0) return {};
    std::string text;
    char chunk[4096];
    ssize_t got = 0;
    while (text.size() < (1u << 20) && (got = ::read(fd, chunk, sizeof chunk)) > 0) text.append(chunk, size_t(got));
    ::close(fd);
    return text;
}

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        const size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// The tasks (threads and processes) a control group's pids.max allows at
// one level of the process's group, and those it holds.
struct PidsLevel {
    std::string group;  // as /proc/self/cgroup names it ("/system.slice/a.service")
    long long max = -1;
    long long current = -1;
};

// Every level of this process's control group, its own first, that sets a
// pids.max: cgroup v2's group, or v1's pids controller, each where the
// system mounted it (/proc/self/mountinfo: within a container the mount's
// root is the container's own group).
std::vector<PidsLevel> pids_limits() {
    std::string v2_group, v1_group;
    for (const std::string& line : split(read_system_text("/proc/self/cgroup"), '\n')) {
        const std::vector<std::string> fields = split(line, ':');
        if (fields.size() < 3) continue;
        const std::string path = line.substr(fields[0].size() + fields[1].size() + 2);
        if (fields[0] == "0" && fields[1].empty()) v2_group = path;
        for (const std::string& controller : split(fields[1], ','))
            if (controller == "pids") v1_group = path;
    }
    std::vector<PidsLevel> levels;
    for (const std::string& line : split(read_system_text("/proc/self/mountinfo"), '\n')) {
        const size_t dash = line.find(" - ");
        if (dash == std::string::npos) continue;
        const std::vector<std::string> mount = split(std::string_view(line).substr(0, dash), ' ');
        const std::vector<std::string> kind = split(std::string_view(line).substr(dash + 3), ' ');
        if (mount.size() < 5 || kind.size() < 3) continue;
        bool pids = kind[0] == "cgroup2";
        if (kind[0] == "cgroup")
            for (const std::string& option : split(kind[2], ',')) pids = pids || option == "pids";
        const std::string& group = kind[0] == "cgroup2" ? v2_group : v1_group;
        const std::string& root = mount[3];
        if (!pids || group.empty()) continue;
        // The group below the mount's root, which the mount point shows.
        if (root != "/" && group != root && group.compare(0, root.size() + 1, root + "/") != 0) continue;
        std::string below = root == "/" ? group : group.substr(root.size());
        for (;;) {
            const std::string folder = mount[4] + (below == "/" ? "" : below) + "/";
            const std::string max = read_system_text(folder + "pids.max");
            if (!max.empty() && max.compare(0, 3, "max") != 0) {
                const std::string current = read_system_text(folder + "pids.current");
                const std::string shown = root == "/" ? below : root + (below == "/" ? "" : below);
                levels.push_back({shown, std::atoll(max.c_str()), current.empty() ? -1 : std::atoll(current.c_str())});
            }
            if (below.empty() || below == "/") break;
            const size_t slash = below.rfind('/');
            below = slash == 0 ? "/" : below.substr(0, slash);
        }
    }
    return levels;
}

// A control group's limit that leaves no room for the threads a run holds
// beside the group's other tasks (its count less this process's threads),
// the tightest where several do; in the words of the messages that name it.
std::string pids_limit_text() {
    char status[4096];
    const long long own = read_status("/proc/self/status", status) ? status_field(status, "Threads") : -1;
    std::string text;
    long long tightest = 0;
    for (const PidsLevel& level : pids_limits()) {
        const long long others = level.current >= 0 && own >= 0 ? std::max(0ll, level.current - own) : 0;
        const long long room = level.max - others;
        if (room >= static_cast<long long>(threads_a_run_holds()) || (!text.empty() && room >= tightest)) continue;
        tightest = room;
        text = "the limit of threads and processes in force (pids.max of the control group " + level.group + ") is " +
               std::to_string(level.max);
    }
    return text;
}

// The system's code of a std::system_error, 0 for any other error.
int system_error_code(const std::exception& error) {
    const auto* system = dynamic_cast<const std::system_error*>(&error);
    return system != nullptr ? system->code().value() : 0;
}

// Set once a thread of the program's was refused where no limit said why.
std::atomic<bool> unexplained_refusal{false};
std::atomic<thread_start::StartWatch> start_watch{nullptr};

}  // namespace

namespace thread_start {

std::string address_space_limit_text() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return {};
    return "the address-space limit in force (RLIMIT_AS) is " + safe_file::describe_size(limit.rlim_cur);
}

std::string file_size_limit_text() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return {};
    return "the file-size limit in force (RLIMIT_FSIZE) is " + safe_file::describe_size(limit.rlim_cur);
}

// What is left when this asks says little: the threads refused are not
// there, and those that ended since (a driver's, let go when its call
// failed; the renderer's, ended before its refusal came out) gave room
// back. So the limit is weighed against what a run holds beside the
// user's other processes, which do not come and go with this one.
// A control group's pids.max holds root too: it is weighed after the
// user's own limit, against the group's count.
std::string thread_limit_text() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NPROC, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && held_to_thread_limit() &&
        threads_of_other_processes() + threads_a_run_holds() > limit.rlim_cur) {
        return "the limit of threads in force (RLIMIT_NPROC) is " + std::to_string(limit.rlim_cur);
    }
    return pids_limit_text();
}

bool thread_refused_unexplained() { return unexplained_refusal.load(); }

// The C library says EAGAIN both for a stack it cannot map and for the
// limit of threads. Under an address-space limit the stack is what it
// refused: how much room is left by the time this asks says nothing, as
// the threads and mappings that went since gave some back.
std::string thread_refusal_limit(const std::exception& error, std::string_view whose) {
    const int refusal = system_error_code(error);
    if (refusal != EAGAIN && refusal != ENOMEM) return {};
    if (refusal == EAGAIN) {
        if (const std::string threads = thread_limit_text(); !threads.empty()) {
            return threads + ", which leaves no room for another thread";
        }
    }
    const std::string space = address_space_limit_text();
    if (!space.empty()) return space + ", too little for " + std::string(whose) + " stack";
    // The system's own count of threads (kernel.threads-max), a limit this
    // process cannot read (a parent's control group past a container's
    // view), or one whose room others took since: EAGAIN is a limit's word.
    if (refusal != EAGAIN) return {};
    unexplained_refusal.store(true);
    return "a limit of threads or processes may be in force";
}

std::string lack_of_memory_text() {
    const std::string limit = address_space_limit_text();
    const std::string words = std::generic_category().message(ENOMEM);
    return limit.empty() ? words : words + ": " + limit;
}

std::string refusal_text(const char* what, const std::exception& error) {
    const std::string started = std::string("The program could not start its ") + what + " thread";
    // No memory for the thread's own record, before its stack is asked for.
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
        const std::string space = address_space_limit_text();
        return started + " for lack of memory" + (space.empty() ? "" : ": " + space);
    }
    const std::string limit = thread_refusal_limit(error, "its");
    return started + (limit.empty() ? "" : ": " + limit) + " (" + error.what() + ")";
}

void set_start_watch_for_tests(StartWatch watch) { start_watch.store(watch); }

void watch_start(const char* what) {
    if (const StartWatch watch = start_watch.load()) watch(what);
}

}  // namespace thread_start
