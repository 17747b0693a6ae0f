// The renderer's configuration file written on a thread of its own: the
// thread that changes the configuration (the render thread at set-up, the
// developer tools later) hands over what the file is to hold and goes on,
// so that no write, and no slow disk under it, holds a picture. The host's
// end waits for the last write handed over. What each call does is the
// OS layer's write-behind's, told once in didurarizod/write_behind.h.
#pragma once

#include <chrono>
#include <filesystem>

#include "didurarizod/write_behind.h"
#include "orva_configuration.h"

namespace Orva {

class ConfigurationWriter {
public:
    // The last write's outcome: written, failed (why), or unfinished; and
    // whether what did not reach the file holds a change the user made
    // (through the developer tools), not only what the program wrote by
    // itself (the defaults at a first start).
    using Outcome = didurarizod::error_handling::WriteBehind::Outcome;
    using Trouble = didurarizod::error_handling::WriteBehind::Trouble;
    using Words = didurarizod::error_handling::WriteBehind::Words;

    // The one writer of the process. Never destroyed: the end waits for it
    // while the program's statics may already be going.
    static ConfigurationWriter& shared();

    // WriteBehind::hand_over of `config` for `path`.
    void write(const std::filesystem::path& path, const UserConfiguration& config);
    // WriteBehind::user_changed: a change made through the developer tools.
    void userChanged();
    // WriteBehind::on_trouble, finish and path.
    void onTrouble(Trouble told, Words words = nullptr);
    Outcome finish(std::chrono::steady_clock::time_point deadline);
    std::filesystem::path path() const;
    // Its write-behind, for the host's end.
    didurarizod::error_handling::WriteBehind& writes();

private:
    ConfigurationWriter();

    didurarizod::error_handling::WriteBehind behind;
};

}  // namespace Orva
