#include "orva_configuration_writer.h"

#include <pthread.h>

#include <cerrno>
#include <cstring>

namespace Orva {

ConfigurationWriter& ConfigurationWriter::shared() {
    static auto* writer = new ConfigurationWriter;
    return *writer;
}

void ConfigurationWriter::write(const std::filesystem::path& path, const UserConfiguration& config) {
    std::unique_lock<std::mutex> lock(mutex);
    if (!thread.joinable()) thread = std::thread([this] { run(); });
    pendingPath = path;
    pendingConfig = config;
    pending = true;
    lastPath = path;
    lock.unlock();
    changed.notify_all();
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
    pending = false;
    writing = true;
    lock.unlock();
    errno = 0;
    const bool written = ConfigurationJSON::save(path, config);
    const int error = errno;
    lock.lock();
    writing = false;
    // The file holds what the newest write put there: an older failure is
    // mended by a later write that reached the disk.
    lastFailure.clear();
    if (!written) lastFailure = error != 0 ? std::strerror(error) : "it could not be written";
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
        return {State::Unfinished, {}};
    }
    if (lastFailure.empty()) return {};
    return {State::Failed, lastFailure};
}

std::filesystem::path ConfigurationWriter::path() const {
    std::lock_guard<std::mutex> lock(mutex);
    return lastPath;
}

}  // namespace Orva
