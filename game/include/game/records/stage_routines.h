// Routines the stage controller reaches through their console addresses
// that have no translation yet: called with call_addr (those inside the
// stage-controller overlay through overlay_address, from their link
// address).
#pragma once

#include <cstdint>

namespace game {

struct StageRoutines {
    static constexpr uint32_t kEmptyHook = 0x804444FC;          // (): returns at once
    static constexpr uint32_t kCreateTextHolder = 0x80444F4C;  // (controller, x, y, z as f32 bits): kind-0x40F4 holder
    static constexpr uint32_t kRemoveMarker = 0x80445790;       // (controller): removes the kind-0x40EF object with its subtree
    static constexpr uint32_t kRemoveCue = 0x804457C0;          // (controller): the cue object with its children
    static constexpr uint32_t kCueSound = 0x80445904;          // (cue number): sound 553 with the cue
    static constexpr uint32_t kMusicCue = 0x80445904;           // (cue): sound 553 with the cue number
    static constexpr uint32_t kSound552 = 0x80445930;          // ()
    static constexpr uint32_t kNotifyFigure = 0x80445E2C;       // (controller, sub-state): the kind-0x46E5 child's sub-state
    static constexpr uint32_t kLane7CuesFirst = 0x80448C78;    // (timer address, cue flags address)
    static constexpr uint32_t kLane7FirstLadder = 0x80448C78;   // (timer address, flags address): lane 7's first music-cue ladder
    static constexpr uint32_t kClearChildWord = 0x8044B67C;     // (controller): word +0x5C of the kind-0x4505 child's work
    static constexpr uint32_t kMenuChoice = 0x8044B6D8;         // (controller, entry code, menu record): fade out of the page
    static constexpr uint32_t kStoreView = 0x8044DED8;          // (controller): the current view into StageCtlWork
    static constexpr uint32_t kCameraAtStep = 0x8044E964;       // (controller, step): the camera at a step of the lane's path
    static constexpr uint32_t kLaneColourBlend = 0x8044F424;   // (six colour bytes out, controller)
    static constexpr uint32_t kPlayDelayStep = 0x8045012C;      // (controller): the delay counter of the play frames
    static constexpr uint32_t kDelayStep = 0x80450220;          // (controller): delay counter and the displays it brings up
    static constexpr uint32_t kLastChildState = 0x80450384;     // (controller, sub-state): the kind-0x40F8 child's sub-state
    static constexpr uint32_t kSkipFade = 0x804506FC;           // (controller, length as f32 bits): the fade with sub-mode 9
    static constexpr uint32_t kIntroEnd = 0x80450B48;           // (controller): sub-mode 2, state (1, 2)
    static constexpr uint32_t kLeaveLane = 0x80450F20;          // (controller): releases the current lane and asks for the next
    static constexpr uint32_t kRebuildList = 0x8045310C;        // (controller): the list without a scenery routine, with the release steps
    static constexpr uint32_t kUnpackProgress = 0x80453C6C;     // (): the progress word into the stage bytes
    static constexpr uint32_t kMenuCursorStep = 0x80453DC4;     // (controller): menu cursor by the stick
    static constexpr uint32_t kMenuSetUp = 0x804558BC;         // (controller)
};

}  // namespace game
