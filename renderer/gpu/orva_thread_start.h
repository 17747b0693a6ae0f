// The renderer's threads, each started by a name that says what it is for
// ("renderer's presentation"), and what a start refused does: the program
// above the renderer tells it in the words of its own threads, which name
// the thread and the limit that left no room for it.
#pragma once

#include <exception>
#include <thread>
#include <utility>

namespace Orva {

// What the program does with a thread of the renderer's that could not be
// made. Null (the default, the renderer on its own): the refusal of a
// thread it needs is thrown on as std::thread's, and one it can do without
// is gone on without, unsaid.
struct ThreadRefusals {
    // A thread the renderer needs: the program stops, saying `what` could
    // not be started and why. It does not return.
    void (*needed)(const char* what, const std::exception& error) = nullptr;
    // A thread it can do without: said, with how the renderer goes on
    // (`instead`), while the program runs.
    void (*goingOn)(const char* what, const char* instead, const std::exception& error) = nullptr;
};
void setThreadRefusals(const ThreadRefusals& refusals);

// For tests: called with the thread's name before each start, on the
// thread that starts it (a limit of threads set there refuses the start).
using ThreadStartWatch = void (*)(const char* what);
void setThreadStartWatchForTests(ThreadStartWatch watch);

void watchThreadStart(const char* what);
void threadRefused(const char* what, const std::exception& error);
void threadGoneWithout(const char* what, const char* instead, const std::exception& error);

// Starts a thread the renderer needs.
template <class F, class... Args>
std::thread startThread(const char* what, F&& body, Args&&... args) {
    watchThreadStart(what);
    try {
        return std::thread(std::forward<F>(body), std::forward<Args>(args)...);
    } catch (const std::exception& error) {
        threadRefused(what, error);
        throw;
    }
}

// Starts a thread the renderer can do without, `instead` saying how it goes
// on ("the GPU rests between frames"); the thread returned is then an empty
// one.
template <class F, class... Args>
std::thread startThreadOrGoOn(const char* what, const char* instead, F&& body, Args&&... args) {
    watchThreadStart(what);
    try {
        return std::thread(std::forward<F>(body), std::forward<Args>(args)...);
    } catch (const std::exception& error) {
        threadGoneWithout(what, instead, error);
        return {};
    }
}

}  // namespace Orva
