// An X server of a test's own, on a display number no other server has, and
// a program the test starts on it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace zadove::test {

// An X server for the program alone. On a display shared with the rest of
// the suite, the windows other tests open take the keyboard focus when
// they appear (SDL gives it to a window it shows where no window manager
// runs) and cover parts of the picture the driver reads back, so a key
// press or a look at the window could land on another program's window.
class PrivateDisplay {
public:
    // `log` receives the server's own output.
    explicit PrivateDisplay(const std::filesystem::path& log) {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) return;
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The server ends with the test, however the test ends.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            // The server writes the number of the display it took to this
            // descriptor once it accepts connections: it takes one no other
            // server has as it binds it. It never resets: a server resets
            // once its last client has gone, and drops a client that comes
            // meanwhile (a program started just as a look at its window
            // ends), which then finds no display.
            const int fd = ::dup(ready[1]);
            const std::string fd_text = std::to_string(fd);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd_text.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
                     "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ready[1]);
        if (pid < 0) {
            ::close(ready[0]);
            return;
        }
        pid_ = pid;
        // Blocks until the server is ready or has ended (end of file).
        std::string number;
        char c = 0;
        for (;;) {
            const ssize_t n = ::read(ready[0], &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n != 1 || c == '\n') break;
            number += c;
        }
        ::close(ready[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    ~PrivateDisplay() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // The value for DISPLAY; empty when the server did not start.
    const std::string& name() const { return name_; }

    // How many clients the server holds: each is a connected socket under
    // the display's name, the server's end of it.
    int clients() const {
        if (name_.empty()) return 0;
        const std::string socket_name = "@/tmp/.X11-unix/X" + name_.substr(1);
        std::ifstream sockets("/proc/net/unix");
        int n = 0;
        for (std::string line; std::getline(sockets, line);) {
            std::istringstream fields(line);
            std::string field[8];
            for (std::string& f : field) fields >> f;
            if (field[5] == "03" && field[7] == socket_name) n++;
        }
        return n;
    }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// Whether `program` is found on the search path.
inline bool on_path(const char* program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (!folder.empty() && ::access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// Starts `program` with the test's `own` variables ("NAME=value") and this
// process's others, but those that would lead it elsewhere (another
// display, home folder, audio driver or data folder); its standard output
// and error go to `log`. The program's id, or -1.
inline pid_t spawn_program(const char* program, std::vector<std::string> own, const std::filesystem::path& log) {
    for (char** e = environ; *e != nullptr; e++) {
        const std::string v = *e;
        if (v.rfind("SDL_AUDIODRIVER=", 0) == 0 || v.rfind("TAVIK_", 0) == 0 || v.rfind("DISPLAY=", 0) == 0 ||
            v.rfind("HOME=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0 || v.rfind("XAUTHORITY=", 0) == 0) {
            continue;
        }
        own.push_back(v);
    }
    std::vector<char*> env;
    for (std::string& v : own) env.push_back(v.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::string name = program;
    char* args[] = {name.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program, &actions, nullptr, args, env.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace zadove::test
