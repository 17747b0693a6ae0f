// Routines the stage controller reaches through their console addresses
// that have no translation yet: called with call_addr (those inside the
// stage-controller overlay through overlay_address, from their link
// address).
#pragma once

#include <cstdint>

namespace game {

struct StageRoutines {
    static constexpr uint32_t kLane7CuesFirst = 0x80448C78;    // (timer address, cue flags address)
    static constexpr uint32_t kLaneColourBlend = 0x8044F424;   // (six colour bytes out, controller)
    static constexpr uint32_t kPlayDelayStep = 0x8045012C;      // (controller): the delay counter of the play frames
    static constexpr uint32_t kDelayStep = 0x80450220;          // (controller): delay counter and the displays it brings up
    static constexpr uint32_t kSkipFade = 0x804506FC;           // (controller, length as f32 bits): the fade with sub-mode 9
    static constexpr uint32_t kIntroEnd = 0x80450B48;           // (controller): sub-mode 2, state (1, 2)
    static constexpr uint32_t kLeaveLane = 0x80450F20;          // (controller): releases the current lane and asks for the next
    static constexpr uint32_t kRebuildList = 0x8045310C;        // (controller): the list without a scenery routine, with the release steps
    static constexpr uint32_t kMenuCursorStep = 0x80453DC4;     // (controller): menu cursor by the stick
};

}  // namespace game
