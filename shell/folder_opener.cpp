#include "folder_opener.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>

#include "didurarizod/end_signals.h"
#include "didurarizod/program_threads.h"
#include "overlay.h"

extern char** environ;

namespace overlay {

std::string show_folder(const std::string& folder, std::chrono::milliseconds verdict_wait) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return "Could not make the folder " + folder + ": " + ec.message() + ".";

    const std::string not_shown = "Could not open the folder " + folder + ": ";
    const std::string url = folder_url(folder);
    char* const argv[] = {const_cast<char*>(kFolderOpener), const_cast<char*>(url.c_str()), nullptr};
    // The program's own descriptors stay its own, not the file manager's.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // The end's signals as their defaults say, whatever this thread blocks
    // (every thread of the program but the signal thread blocks them): a
    // mask outlives the exec, and a file manager started in its place would
    // take no SIGTERM.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, ends;
    sigemptyset(&none);
    sigemptyset(&ends);
    for (const int sig : didurarizod::error_handling::kEndSignals) sigaddset(&ends, sig);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &ends);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, kFolderOpener, &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return not_shown + "the program that opens folders, " + kFolderOpener + ", could not be started (" +
               std::strerror(spawned) + ").";
    }

    // The opener is reaped whenever it ends; its verdict is waited for a
    // while only, as a file manager may run in its place for as long as it
    // is open.
    auto verdict = std::make_shared<std::promise<int>>();
    std::future<int> status = verdict->get_future();
    didurarizod::program_threads::start_thread("folder opener's", [pid, verdict] {
        int wstatus = 0;
        while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
        }
        verdict->set_value(wstatus);
    }).detach();
    if (status.wait_for(verdict_wait) != std::future_status::ready) return {};
    const int wstatus = status.get();
    if (WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) return {};
    if (WIFSIGNALED(wstatus)) {
        return not_shown + kFolderOpener + ", the program that opens folders, was ended by signal " +
               std::to_string(WTERMSIG(wstatus)) + ".";
    }
    // The statuses xdg-open gives for its failures.
    const int code = WEXITSTATUS(wstatus);
    const char* const why = code == 3 ? "found no program to show it with" : code == 4 ? "could not show it" : "failed";
    return not_shown + kFolderOpener + ", the program that opens folders, " + why + " (status " + std::to_string(code) +
           ").";
}

}  // namespace overlay
