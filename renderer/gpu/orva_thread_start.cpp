/*
 * Keeps three process-wide function pointers and passes thread starts and refusals on to them.
 * Each call loads its pointer once into a local, so a null stored meanwhile by another thread
 * cannot slip in between the test and the call.
 */
#include "orva_thread_start.h"

#include <atomic>

namespace Orva {

namespace {
std::atomic<void (*)(const char*, const std::exception&)> neededRefused{nullptr};
std::atomic<void (*)(const char*, const char*, const std::exception&)> goingOnRefused{nullptr};
std::atomic<ThreadStartWatch> startWatch{nullptr};
}  // namespace

// The two stores are separate: a refusal in between can meet the new `needed` beside the old
// `goingOn`.
void setThreadRefusals(const ThreadRefusals& refusals) {
    neededRefused.store(refusals.needed);
    goingOnRefused.store(refusals.goingOn);
}

void setThreadStartWatchForTests(ThreadStartWatch watch) { startWatch.store(watch); }

void watchThreadStart(const char* what) {
    if (const ThreadStartWatch watch = startWatch.load()) watch(what);
}

void threadRefused(const char* what, const std::exception& error) {
    if (const auto needed = neededRefused.load()) needed(what, error);
}

void threadGoneWithout(const char* what, const char* instead, const std::exception& error) {
    if (const auto goingOn = goingOnRefused.load()) goingOn(what, instead, error);
}

}  // namespace Orva
