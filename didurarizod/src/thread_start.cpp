// The limits a thread's start meets, in the words of the messages that name
// them, and the stop of a thread the program needs that cannot be made.
#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

#include "didurarizod/error_handling.h"
#include "safe_file/read_file.h"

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

}  // namespace

namespace didurarizod::error_handling {

std::string address_space_limit_text() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return {};
    return "the address-space limit in force (RLIMIT_AS) is " + safe_file::describe_size(limit.rlim_cur);
}

// What is left when this asks says little: the threads refused are not
// there, and those that ended since (a driver's, let go when its call
// failed; the renderer's, ended before its refusal came out) gave room
// back. So the limit is weighed against what a run holds beside the
// user's other processes, which do not come and go with this one.
std::string thread_limit_text() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NPROC, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return {};
    if (!held_to_thread_limit() || threads_of_other_processes() + threads_a_run_holds() <= limit.rlim_cur) return {};
    return "the limit of threads in force (RLIMIT_NPROC) is " + std::to_string(limit.rlim_cur);
}

// The C library says EAGAIN both for a stack it cannot map and for the
// limit of threads. Under an address-space limit the stack is what it
// refused: how much room is left by the time this asks says nothing, as
// the threads and mappings that went since gave some back.
std::string thread_refusal_limit(const std::exception& error, std::string_view whose) {
    const auto* system = dynamic_cast<const std::system_error*>(&error);
    if (system == nullptr || (system->code().value() != EAGAIN && system->code().value() != ENOMEM)) return {};
    if (system->code().value() == EAGAIN) {
        if (const std::string threads = thread_limit_text(); !threads.empty()) {
            return threads + ", which leaves no room for another thread";
        }
    }
    const std::string space = address_space_limit_text();
    return space.empty() ? space : space + ", too little for " + std::string(whose) + " stack";
}

void cannot_start_thread(const char* what, const std::exception& error) {
    const std::string limit = thread_refusal_limit(error, "its");
    const std::string text = std::string("The program could not start its ") + what + " thread" +
                             (limit.empty() ? "" : ": " + limit) + " (" + error.what() + ").";
    stop(text.c_str());
}

}  // namespace didurarizod::error_handling
