// What a frame needs of the draw-call debugger: whether it holds the game
// paused, in which case each VI update shows the last frame again.
#pragma once

namespace Orva {

struct DebuggerInspector {
    bool paused = false;
};

}  // namespace Orva
