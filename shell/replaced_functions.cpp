// The functions of the C library and of Xlib that the program replaces for
// the whole process: pipe(), waitpid() and XSetIOErrorHandler, and nothing
// else. Every library of the program (SDL, GTK, Mesa, the crash handler's
// own calls) comes here in their place, as the executable's symbols come
// first. Each does what the library's own does, and notes or keeps what the
// shell needs of it that the library keeps to itself.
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

#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>

#include "x_library.h"

namespace replaced_functions {
namespace {

// Where this thread's pipes and waits are noted (a message box's call).
thread_local Noted* noted = nullptr;

// The program's handler of a lost connection once it is in place.
std::atomic<IoErrorHandler> kept{nullptr};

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

// SDL keeps to itself how a box's process ended: whether it was asked to
// end (a quit signal sent to it) or failed, which the box's call tells apart
// (message_box.cpp), and which process it waits for, which a box's maker
// may end meanwhile (a notice whose writes are done). The wait is the C
// library's own.
extern "C" pid_t waitpid(pid_t pid, int* status, int options) {
    int ended = 0;
    replaced_functions::Noted* waits = replaced_functions::noted;
    if (waits != nullptr && waits->on_wait != nullptr) waits->on_wait(pid, true);
    const pid_t result = static_cast<pid_t>(syscall(SYS_wait4, pid, &ended, options, nullptr));
    if (waits != nullptr && waits->on_wait != nullptr) waits->on_wait(pid, false);
    if (result > 0) {
        if (waits != nullptr) waits->ended_by = WIFSIGNALED(ended) ? WTERMSIG(ended) : 0;
        if (status != nullptr) *status = ended;
    }
    return result;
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
