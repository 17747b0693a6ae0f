// The renderer's configuration file written on a thread of its own: the
// thread that changes the configuration (the render thread at set-up, the
// developer tools later) hands over what the file is to hold and goes on,
// so that no write, and no slow disk under it, holds a picture. The host's
// end waits for the last write handed over.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "orva_configuration.h"

namespace Orva {

class ConfigurationWriter {
public:
    enum class State { Written, Failed, Unfinished };
    struct Outcome {
        State state = State::Written;
        // Failed: why the last write did not reach the file.
        std::string reason;
        // Failed or Unfinished: what has not reached the file holds a change
        // the user made (through the developer tools), not only what the
        // program wrote by itself (the defaults at a first start).
        bool usersChange = false;
    };
    // Told on the writer's thread, outside its lock, of a write that failed
    // where the last one reached the file (or none was made): once when the
    // trouble begins, not again while it lasts. The write is under way
    // until it returns.
    using Trouble = void (*)(const std::filesystem::path& path, const std::string& reason);
    void onTrouble(Trouble told);

    // The one writer of the process. Never destroyed: the end waits for it
    // while the program's statics may already be going.
    static ConfigurationWriter& shared();

    // The file at `path` is to hold `config`; a write under way is followed
    // by this one, and only the newest of those handed over meanwhile is
    // written. The first call starts the thread: one that cannot be made
    // stops the program, as every thread of the program's does.
    void write(const std::filesystem::path& path, const UserConfiguration& config);
    // What the next write handed over holds was changed by the user: until
    // a write that holds it reaches the file, the end tells it as theirs.
    void userChanged();
    // Waits until everything handed over is on disk, or until `deadline`:
    // the last write's outcome, or Unfinished. On the writer's own thread
    // (the program ends there), and where that thread no longer writes (it
    // never started, or came to the end), it writes what is left there and
    // then. Once the end asks, it waits for no failure's word.
    Outcome finish(std::chrono::steady_clock::time_point deadline);
    // The file the last write handed over is for; empty before any.
    std::filesystem::path path() const;

private:
    ConfigurationWriter() = default;
    void run();
    // Writes the newest hand-over; called with the lock held, which it
    // gives up while the file is written.
    void writePending(std::unique_lock<std::mutex>& lock);

    // Whether the writer's thread writes what is handed over.
    bool writerRuns() const;

    mutable std::mutex mutex;
    std::condition_variable changed;
    // The writer's thread, started under a lock of its own.
    std::mutex startMutex;
    bool started = false;
    std::thread::id thread;
    // Its thread ended its part: the writes go on where they are waited for.
    bool gone = false;
    // A failure that began is being told, on the writer's thread.
    bool telling = false;
    std::filesystem::path pendingPath;
    UserConfiguration pendingConfig;
    bool pending = false;
    bool writing = false;
    // What is being written: taken over from the pending, without an
    // allocation, and handed back when its write is cut short.
    std::filesystem::path writingPath;
    UserConfiguration writingConfig;
    std::filesystem::path lastPath;
    // Why the last write failed; empty once one reached the file.
    std::string lastFailure;
    Trouble trouble = nullptr;
    // The writes handed over, counted: the last of them that holds a change
    // of the user's, and the last that reached the file.
    uint64_t handedOver = 0;
    uint64_t usersAt = 0;
    uint64_t writtenAt = 0;
    bool nextIsUsers = false;
};

}  // namespace Orva
