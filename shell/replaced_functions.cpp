// The functions of the C library and of Xlib that the program replaces for
// the whole process: pipe(), waitpid(), the setters of a thread's blocked
// signals (pthread_sigmask(), sigprocmask(), pthread_attr_setsigmask_np())
// and XSetIOErrorHandler, and nothing else. Every library of the program
// (SDL, GTK, Mesa, the crash handler's own calls) comes here in their
// place, as the executable's symbols come first. Each does what the
// library's own does, and notes or keeps what the shell needs of it that
// the library keeps to itself.
//
// They rely on standing in the executable (shell_core is a static library,
// linked into every program made with the shell, and message_box.cpp and
// display_loss.cpp, which use this file, bring it in): the thread_local
// below is then in the executable's static TLS, read without a call or an
// allocation, which keeps pipe() and waitpid() safe in a signal handler. In
// a shared library that read could allocate. The crash handler waits for
// its box through the system call all the same: a box's hook noted on the
// crashed thread is that box's, not the crash's.
#include "replaced_functions.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <string_view>

#include "crash_handler.h"
#include "x_library.h"

namespace replaced_functions {
namespace {

// Where this thread's pipes and waits are noted (a message box's call).
thread_local Noted* noted = nullptr;

// The program's handler of a lost connection once it is in place.
std::atomic<IoErrorHandler> kept{nullptr};

// `mask` without the crash signals (crash_handler.h): what every mask a
// thread is given holds of them.
sigset_t taking_the_crash_signals(const sigset_t& mask) {
    sigset_t taken = mask;
    for (const int sig : kCrashSignals) sigdelset(&taken, sig);
    return taken;
}

// The C library's pthread_sigmask() with the crash signals left unblocked:
// 0 or the error, as it returns, and errno as it was.
int set_blocked_signals(int how, const sigset_t* mask, sigset_t* before) {
    sigset_t asked;
    if (mask != nullptr) {
        asked = how == SIG_UNBLOCK ? *mask : taking_the_crash_signals(*mask);
        // Nor the C library's own signals (its threads' cancellation and
        // set*id calls), which its own refuses to block too: cleared bit by
        // bit, as sigdelset() refuses them.
        constexpr int kWordBits = 8 * sizeof asked.__val[0];
        for (const int sig : {__SIGRTMIN, __SIGRTMIN + 1}) {
            asked.__val[(sig - 1) / kWordBits] &= ~(1UL << ((sig - 1) % kWordBits));
        }
    }
    // Its result is the error, errno left as it was.
    const int kept_errno = errno;
    const long result = syscall(SYS_rt_sigprocmask, how, mask != nullptr ? &asked : nullptr, before, _NSIG / 8);
    const int error = result == 0 ? 0 : errno;
    errno = kept_errno;
    return error;
}

// The first thread's mask is the one its starter had when it executed the
// program, set by no call here: a launcher's that blocked the crash
// signals would leave them blocked on every thread made from it. Unblocked
// before any library's initialisation runs (the executable's preinit
// array comes first).
void take_the_crash_signals_from_the_start(int, char**, char**) {
    sigset_t crash;
    sigemptyset(&crash);
    for (const int sig : kCrashSignals) sigaddset(&crash, sig);
    syscall(SYS_rt_sigprocmask, SIG_UNBLOCK, &crash, nullptr, _NSIG / 8);
}
using Start = void (*)(int, char**, char**);
__attribute__((section(".preinit_array"), used)) const Start first_of_all = &take_the_crash_signals_from_the_start;

}  // namespace

void note_on_this_thread(Noted* where) { noted = where; }

const Noted* noted_on_this_thread() { return noted; }

void keep_io_error_handler(IoErrorHandler handler) {
    // Refused to others from before it is set: none is set in between.
    kept.store(handler);
    x_library::calls()->set_io_error_handler(handler);
}

}  // namespace replaced_functions

// SDL's message box falls back on a zenity process, and when zenity cannot
// start or fails, SDL leaves both ends of the pipe it reads its answer from
// open: the pipes made while a box's call runs are noted, so that the call
// closes those still open once it has returned (message_box.cpp). The pipe
// is made as the C library's own makes it.
extern "C" int pipe(int fds[2]) {
    const int result = static_cast<int>(syscall(SYS_pipe2, fds, 0));
    replaced_functions::Noted* pipes = replaced_functions::noted;
    if (result != 0 || pipes == nullptr) return result;
    for (int i = 0; i < 2 && pipes->pipe_count < replaced_functions::Noted::kMaxPipes; i++) {
        struct stat st;
        if (fstat(fds[i], &st) != 0) continue;
        pipes->pipes[pipes->pipe_count] = fds[i];
        pipes->inodes[pipes->pipe_count] = st.st_ino;
        pipes->pipe_count++;
    }
    return result;
}

namespace {

// The status a process whose exit has begun ends with (its `exit_code` in
// /proc, set as its exit begins), where it is exiting: a box's process
// whose exit is held closing a file of a mount that stopped answering,
// which it inherited from the program, never becomes a child to reap, and
// the box's answer it gave before (on its pipe) is all the same given.
// No allocation: safe in a signal handler.
bool exiting_with(pid_t pid, int& status) {
    char path[64];
    char* at = path;
    for (const char c : std::string_view("/proc/")) *at++ = c;
    char digits[16];
    int n = 0;
    for (unsigned value = static_cast<unsigned>(pid); n == 0 || value != 0; value /= 10) digits[n++] = '0' + value % 10;
    while (n > 0) *at++ = digits[--n];
    for (const char c : std::string_view("/stat")) *at++ = c;
    *at = '\0';
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);  // file-open: the kernel's record of a child process
    if (fd < 0) return false;
    char stat[1024];
    const ssize_t got = ::read(fd, stat, sizeof stat - 1);
    ::close(fd);
    if (got <= 0) return false;
    stat[got] = '\0';
    // The fields after the command's name, which may hold any byte but ')'
    // after its last one: the state is the first, the flags the seventh,
    // the exit code the fiftieth.
    const char* field = std::strrchr(stat, ')');
    if (field == nullptr) return false;
    unsigned long long values[50] = {};
    int count = 0;
    for (field++; *field != '\0' && count < 50;) {
        while (*field == ' ') field++;
        if (*field == '\0') break;
        unsigned long long value = 0;
        while (*field >= '0' && *field <= '9') value = value * 10 + static_cast<unsigned long long>(*field++ - '0');
        while (*field != ' ' && *field != '\0') field++;
        values[count++] = value;
    }
    constexpr unsigned long long kExiting = 0x4;  // PF_EXITING
    if (count < 50 || (values[6] & kExiting) == 0) return false;
    status = static_cast<int>(values[49]);
    return true;
}

}  // namespace

// SDL keeps to itself how a box's process ended: whether it was asked to
// end (a quit signal sent to it) or failed, which the box's call tells apart
// (message_box.cpp), and which process it waits for, which a box's maker
// may end meanwhile (a notice whose writes are done). The wait is the C
// library's own, but for a box's process whose exit has begun and is held
// (exiting_with): its status then is the one its exit was begun with.
extern "C" pid_t waitpid(pid_t pid, int* status, int options) {
    int ended = 0;
    replaced_functions::Noted* waits = replaced_functions::noted;
    if (waits != nullptr && waits->on_wait != nullptr) waits->on_wait(pid, true);
    pid_t result = 0;
    if (waits == nullptr || pid <= 0 || (options & WNOHANG) != 0) {
        result = static_cast<pid_t>(syscall(SYS_wait4, pid, &ended, options, nullptr));
    } else {
        // A box's call: looked at again until its process is gone or its
        // exit has been under way a moment (a whole exit takes less).
        constexpr int kLookMs = 50, kHeldLooks = 10;
        for (int exiting = 0;;) {
            result = static_cast<pid_t>(syscall(SYS_wait4, pid, &ended, options | WNOHANG, nullptr));
            if (result != 0) break;
            if (exiting_with(pid, ended)) {
                if (++exiting >= kHeldLooks) {
                    result = pid;
                    break;
                }
            }
            const timespec look{0, kLookMs * 1'000'000L};
            nanosleep(&look, nullptr);
        }
    }
    if (waits != nullptr && waits->on_wait != nullptr) waits->on_wait(pid, false);
    if (result > 0) {
        if (waits != nullptr) waits->ended_by = WIFSIGNALED(ended) ? WTERMSIG(ended) : 0;
        if (status != nullptr) *status = ended;
    }
    return result;
}

// A library's thread blocks the crash signals with the rest (Mesa's driver
// makes its threads with every signal blocked but SIGSEGV and SIGSYS,
// GLib its own with every one): a fault met there would end the process
// by the signal, with no report, no box and the save on its way lost, and
// a crash signal sent there would stay pending. Every mask set leaves the
// crash signals (crash_handler.h) unblocked, and so the threads made under
// one take them too; what is reported, returned and set in errno is the C
// library's. Through the system call, as both may be called in a signal
// handler.
extern "C" int pthread_sigmask(int how, const sigset_t* mask, sigset_t* before) {
    return replaced_functions::set_blocked_signals(how, mask, before);
}

extern "C" int sigprocmask(int how, const sigset_t* mask, sigset_t* before) {
    const int error = replaced_functions::set_blocked_signals(how, mask, before);
    if (error == 0) return 0;
    errno = error;
    return -1;
}

// The mask a thread made with these attributes starts with, set by the C
// library's own, leaves the crash signals unblocked too.
extern "C" int pthread_attr_setsigmask_np(pthread_attr_t* attributes, const sigset_t* mask) {
    using Setter = int (*)(pthread_attr_t*, const sigset_t*);
    static const auto own = reinterpret_cast<Setter>(dlsym(RTLD_NEXT, "pthread_attr_setsigmask_np"));
    if (own == nullptr) return ENOSYS;
    if (mask == nullptr) return own(attributes, nullptr);
    const sigset_t taken = replaced_functions::taking_the_crash_signals(*mask);
    return own(attributes, &taken);
}

// GTK's file dialog, at its start, sets a handler of a lost connection that
// ends the process at once, with nothing said and the save on its way lost,
// and it is in force for the rest of the run, the dialog's own connection's
// loss included. Once the program's handler is in place (display_loss.cpp)
// it stays, and the caller is told it is the one in force; before then the
// call is Xlib's. Exported from every program made with the shell by name
// (shell/CMakeLists.txt): no library it is linked with calls it.
extern "C" XIOErrorHandler XSetIOErrorHandler(XIOErrorHandler handler) {
    if (const replaced_functions::IoErrorHandler in_force = replaced_functions::kept.load()) return in_force;
    const x_library::Calls* x = x_library::calls();
    return x != nullptr ? x->set_io_error_handler(handler) : nullptr;
}
