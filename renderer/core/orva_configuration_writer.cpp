#include "orva_configuration_writer.h"

#include <pthread.h>

#include <cerrno>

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
    std::unique_lock<std::mutex> lock(mutex);
    if (!thread.joinable()) thread = std::thread([this] { run(); });
    pendingPath = path;
    pendingConfig = config;
    pending = true;
    lastPath = path;
    handedOver++;
    if (nextIsUsers) usersAt = handedOver;
    nextIsUsers = false;
    lock.unlock();
    changed.notify_all();
}

void ConfigurationWriter::userChanged() {
    std::lock_guard<std::mutex> lock(mutex);
    nextIsUsers = true;
}

void ConfigurationWriter::run() {
    pthread_setname_np(pthread_self(), "Orva Config");
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return pending; });
        writePending(lock);
    }
}

void ConfigurationWriter::writePending(std::unique_lock<std::mutex>& lock) {
    const std::filesystem::path path = pendingPath;
    const UserConfiguration config = pendingConfig;
    const uint64_t handOver = handedOver;
    pending = false;
    writing = true;
    lock.unlock();
    errno = 0;
    const bool written = ConfigurationJSON::save(path, config);
    const int error = errno;
    lock.lock();
    const bool began = !written && lastFailure.empty();
    // The file holds what the newest write put there: an older failure is
    // mended by a later write that reached the disk.
    if (written) {
        writtenAt = handOver;
        lastFailure.clear();
    } else {
        // A write the disk refused sets errno; one that left it untouched
        // failed before the disk, as the replacement database's does.
        lastFailure = error != 0 ? safe_file::why_write_failed(error) : "its settings could not be written as JSON";
    }
    if (began && trouble != nullptr) {
        // Still under way: a wait for the write is a wait for its word too.
        const Trouble told = trouble;
        const std::string reason = lastFailure;
        lock.unlock();
        told(path, reason);
        lock.lock();
    }
    writing = false;
    changed.notify_all();
}

ConfigurationWriter::Outcome ConfigurationWriter::finish(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(mutex);
    if (thread.joinable() && thread.get_id() == std::this_thread::get_id()) {
        // The write under way on this thread was cut short: what it was
        // handed is written again.
        if (writing) pending = true;
        writing = false;
        if (pending) writePending(lock);
    } else if (!changed.wait_until(lock, deadline, [this] { return !pending && !writing; })) {
        return {State::Unfinished, {}, usersAt > writtenAt};
    }
    if (lastFailure.empty()) return {};
    return {State::Failed, lastFailure, usersAt > writtenAt};
}

std::filesystem::path ConfigurationWriter::path() const {
    std::lock_guard<std::mutex> lock(mutex);
    return lastPath;
}

}  // namespace Orva
