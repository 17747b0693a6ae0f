// The renderer's configuration file written on a thread of its own: the
// thread that changes the configuration (the render thread at set-up, the
// developer tools later) hands over what the file is to hold and goes on,
// so that no write, and no slow disk under it, holds a picture. The host's
// end waits for the last write handed over. What each call does is the
// OS layer's write-behind's, told once in didurarizod/write_behind.h.
#pragma once

#include <filesystem>

#include "didurarizod/write_behind.h"
#include "orva_configuration.h"

namespace Orva {

class ConfigurationWriter {
public:
    // The one writer of the process. Never destroyed: the end waits for it
    // while the program's statics may already be going.
    static ConfigurationWriter& shared();

    // WriteBehind::hand_over of `config` for `path`.
    void write(const std::filesystem::path& path, const UserConfiguration& config);
    // WriteBehind::user_changed: a change made through the developer tools.
    void userChanged();
    // Its write-behind, for the host's end: its trouble, last write and path.
    didurarizod::error_handling::WriteBehind& writes();

private:
    ConfigurationWriter();

    didurarizod::error_handling::WriteBehind behind;
};

}  // namespace Orva
