#include "orva_configuration_writer.h"

#include <pthread.h>

#include <cerrno>

#include "didurarizod/end.h"
#include "didurarizod/end_words.h"
#include "didurarizod/thread_start.h"
#include "safe_file/safe_file.h"

namespace Orva {

ConfigurationWriter& ConfigurationWriter::shared() {
    static auto* writer = new ConfigurationWriter;
    return *writer;
}

void ConfigurationWriter::onTrouble(Trouble told) {
    std::lock_guard<std::mutex> lock(mutex);
    trouble = told;
}

void ConfigurationWriter::write(const std::filesystem::path& path, const UserConfiguration& config) {
    {
        std::unique_lock<std::mutex> lock(mutex);
        pendingPath = path;
        pendingConfig = config;
        pending = true;
        lastPath = path;
        handedOver++;
        if (nextIsUsers) usersAt = handedOver;
        nextIsUsers = false;
    }
    changed.notify_all();
    // Started once the configuration is handed over, under a lock of its
    // own: one that cannot be made stops the program, whose end writes what
    // was handed over on its own thread.
    std::lock_guard<std::mutex> start(startMutex);
    if (!started) {
        std::thread made = didurarizod::error_handling::start_thread("renderer's configuration", [this] { run(); });
        std::lock_guard<std::mutex> lock(mutex);
        thread = made.get_id();
        started = true;
        made.detach();
    }
}

void ConfigurationWriter::userChanged() {
    std::lock_guard<std::mutex> lock(mutex);
    nextIsUsers = true;
}

void ConfigurationWriter::run() {
    pthread_setname_np(pthread_self(), "Orva Config");
    std::unique_lock<std::mutex> lock(mutex);
    try {
        for (;;) {
            changed.wait(lock, [this] { return pending; });
            writePending(lock);
        }
    } catch (...) {
    }
    // Nothing above throws but a wait the system refused: the writes go on
    // where they are waited for.
    if (!lock.owns_lock()) lock.lock();
    gone = true;
    changed.notify_all();
}

void ConfigurationWriter::writePending(std::unique_lock<std::mutex>& lock) {
    const uint64_t handOver = handedOver;
    writingPath = std::move(pendingPath);
    writingConfig = std::move(pendingConfig);
    const std::filesystem::path& path = writingPath;
    pending = false;
    writing = true;
    lock.unlock();
    std::string reason;
    // Nothing here ends the process: an exception out of the write (an
    // allocation) is a write that failed, with its words.
    try {
        errno = 0;
        // A write the disk refused sets errno; one that left it untouched
        // failed before the disk, as the replacement database's does.
        if (!ConfigurationJSON::save(path, writingConfig)) {
            reason = errno != 0 ? safe_file::why_write_failed(errno) : "its settings could not be written as JSON";
        }
    } catch (...) {
        reason = didurarizod::error_handling::thrown_text(std::current_exception());
    }
    lock.lock();
    const bool began = !reason.empty() && lastFailure.empty();
    // The file holds what the newest write put there: an older failure is
    // mended by a later write that reached the disk.
    if (reason.empty()) writtenAt = handOver;
    try {
        lastFailure = reason;
    } catch (...) {
        lastFailure = "no memory";
    }
    writing = false;
    if (began && trouble != nullptr) {
        // Still under way for those who wait for its word too, but the end,
        // which never waits on a box the word may be in.
        const Trouble told = trouble;
        telling = true;
        lock.unlock();
        try {
            told(path, reason);
        } catch (...) {
        }
        lock.lock();
        telling = false;
    }
    changed.notify_all();
}

bool ConfigurationWriter::writerRuns() const {
    return started && !gone && !didurarizod::error_handling::came_to_the_end(thread);
}

ConfigurationWriter::Outcome ConfigurationWriter::finish(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(mutex);
    const auto written = [this] {
        return (!pending && !writing && (!telling || didurarizod::error_handling::end_tells_write_failures())) || gone;
    };
    for (;;) {
        if (thread == std::this_thread::get_id() || !writerRuns()) {
            // The write under way on this thread was cut short, or its
            // thread no longer writes: what it was handed is written again
            // here.
            if (writing && !pending) {
                pendingPath = std::move(writingPath);
                pendingConfig = std::move(writingConfig);
                pending = true;
            }
            writing = false;
            if (pending) writePending(lock);
            break;
        }
        if (!changed.wait_until(lock, deadline, written)) return {State::Unfinished, {}, usersAt > writtenAt};
        if (!gone) break;
    }
    if (lastFailure.empty()) return {};
    return {State::Failed, lastFailure, usersAt > writtenAt};
}

std::filesystem::path ConfigurationWriter::path() const {
    std::lock_guard<std::mutex> lock(mutex);
    return lastPath;
}

}  // namespace Orva
