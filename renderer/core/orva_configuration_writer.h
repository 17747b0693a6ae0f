// The renderer's configuration file written on a thread of its own: the
// thread that changes the configuration (the render thread at set-up, the
// developer tools later) hands over what the file is to hold and goes on,
// so that no write, and no slow disk under it, holds a picture. The host's
// end waits for the last write handed over.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "didurarizod/write_behind.h"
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
    // What Trouble tells, for a writer's thread with no memory to make it
    // (WriteBehind::Words).
    using Words = std::string (*)(const std::filesystem::path& path, const std::string& reason);
    void onTrouble(Trouble told, Words words = nullptr);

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
    ConfigurationWriter();

    didurarizod::error_handling::WriteBehind behind;
};

}  // namespace Orva
