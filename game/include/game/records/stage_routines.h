// Routines the stage controller reaches through their console addresses
// that have no translation yet: called with call_addr (those inside the
// stage-controller overlay through overlay_address, from their link
// address).
#pragma once

#include <cstdint>

namespace game {

struct StageRoutines {
    static constexpr uint32_t kEmptyHook = 0x804444FC;          // (): returns at once
    static constexpr uint32_t kLoadSavedGame = 0x8044459C;      // (): the saved game's figures into the game globals
    static constexpr uint32_t kClearStageFlags = 0x80444840;    // (): flag bits of the word 0x800F8DF4
    static constexpr uint32_t kClearOneShots = 0x80444890;      // (): one-shot trigger bytes and the word 0x800F8DF4
    static constexpr uint32_t kSetExitFlagB = 0x804448AC;       // (): u8 0x800F7EA4 = 1
    static constexpr uint32_t kSetExitFlag = 0x804448C8;        // (): u8 0x800F7EA4 = 1
    static constexpr uint32_t kCreateCompanions = 0x80444998;  // (controller): background and kind-0x4505 children
    static constexpr uint32_t kCreateFade = 0x804449C0;        // (controller): the fade object, kind 0x4014
    static constexpr uint32_t kCreateCursor = 0x80444A40;      // (controller, 0, 0, 0): menu cursor, kind 0x40EE
    static constexpr uint32_t kCreateMarker = 0x80444AB4;      // (controller, x, y, z as f32 bits): kind 0x40EF
    static constexpr uint32_t kCreateCue = 0x80444B28;          // (controller, kind, code, four f32 bits): cue holder and its object
    static constexpr uint32_t kCreateLaneChild = 0x80444C94;    // (controller): the kind-0x40F5 child at the camera
    static constexpr uint32_t kRemoveFade = 0x80445730;         // (controller): removes the fade object, kind 0x4014
    static constexpr uint32_t kRemoveCursor = 0x80445760;       // (controller): removes the cursor object
    static constexpr uint32_t kRemoveMarker = 0x80445790;       // (controller): removes the kind-0x40EF object with its subtree
    static constexpr uint32_t kRemoveCue = 0x804457C0;          // (controller): the cue object with its children
    static constexpr uint32_t kRemoveFinalChild = 0x8044580C;   // (controller): the kind-0x40F6 child with its children
    static constexpr uint32_t kCreateSceneCue = 0x80445858;     // (controller, scene): the cue object of a scene
    static constexpr uint32_t kCueSound = 0x80445904;          // (cue number): sound 553 with the cue
    static constexpr uint32_t kMusicCue = 0x80445904;           // (cue): sound 553 with the cue number
    static constexpr uint32_t kSound552 = 0x80445930;          // ()
    static constexpr uint32_t kSound551 = 0x80445954;          // ()
    static constexpr uint32_t kSound515 = 0x804459A4;           // (): sound request 0x203
    static constexpr uint32_t kSound514 = 0x804459EC;           // (): sound request 514
    static constexpr uint32_t kSound590 = 0x80445A10;           // (controller): sound request 590
    static constexpr uint32_t kSoundEvent22 = 0x80445A34;       // (controller): game sound event 22
    static constexpr uint32_t kSoundScene41 = 0x80445B14;       // (controller): sound scene 41
    static constexpr uint32_t kSoundScene49 = 0x80445B34;       // (controller): sound scene 49
    static constexpr uint32_t kSoundScene50 = 0x80445B54;       // (controller): sound scene 50
    static constexpr uint32_t kGradeSound = 0x80445B74;         // (grade argument): to the sound layer's setter
    static constexpr uint32_t kSoundEvent23 = 0x80445B9C;       // (): game sound event 23
    static constexpr uint32_t kRumble = 0x80445BDC;             // (controller): rumble request
    static constexpr uint32_t kConfirmRumble = 0x80445C04;      // (): rumble bytes 50, 10, 9
    static constexpr uint32_t kMenuRumble = 0x80445C24;         // (): rumble bytes 40, 10, 5
    static constexpr uint32_t kMenuCursorMoved = 0x80445C4C;    // (): cursor-move routine
    static constexpr uint32_t kLeaveRumble = 0x80445C74;        // (): rumble bytes 50, 30, 5
    static constexpr uint32_t kNoteSound = 0x80445C9C;          // (): the sound of the second note
    static constexpr uint32_t kCreateFigure = 0x80445DF0;       // (controller): the kind-0x46E5 child, created if missing
    static constexpr uint32_t kNotifyFigure = 0x80445E2C;       // (controller, sub-state): the kind-0x46E5 child's sub-state
    static constexpr uint32_t kLaneRoutine2 = 0x80446CD0;       // (lane, 1, controller): the lane's routine of the second per-lane table
    static constexpr uint32_t kLaneFrameValue = 0x80446D70;    // (controller): StageCtlWork frame value
    static constexpr uint32_t kLaneSetUpAll = 0x80446F58;      // (controller)
    static constexpr uint32_t kLane7CuesFirst = 0x80448C78;    // (timer address, cue flags address)
    static constexpr uint32_t kLane7FirstLadder = 0x80448C78;   // (timer address, flags address): lane 7's first music-cue ladder
    static constexpr uint32_t kClearChildWord = 0x8044B67C;     // (controller): word +0x5C of the kind-0x4505 child's work
    static constexpr uint32_t kMenuChoice = 0x8044B6D8;         // (controller, entry code, menu record): fade out of the page
    static constexpr uint32_t kStoreView = 0x8044DED8;          // (controller): the current view into StageCtlWork
    static constexpr uint32_t kCameraAtStep = 0x8044E964;       // (controller, step): the camera at a step of the lane's path
    static constexpr uint32_t kSlotRoutines = 0x8044EDC4;       // (table, lane step, controller): the lanes being left and asked for
    static constexpr uint32_t kLoadLane = 0x8044EFA0;           // (controller): loads the current lane's overlay when not held
    static constexpr uint32_t kReleaseScheduling = 0x8044F178;  // (controller)
    static constexpr uint32_t kDelayedRelease = 0x8044F384;     // (controller)
    static constexpr uint32_t kLaneColourBlend = 0x8044F424;   // (six colour bytes out, controller)
    static constexpr uint32_t kLaneChildCode = 0x8044FE40;      // (lane): 0..5 for lanes 1..6
    static constexpr uint32_t kLaneChildState = 0x8044FE64;     // (controller, sub-state, lane code)
    static constexpr uint32_t kLaneChildSubState = 0x8044FEC4;  // (controller, sub-state): the kind-0x40F5 child's sub-state
    static constexpr uint32_t kFadeHoldChild = 0x8044FEF4;      // (controller, f32 bits): f32 +0x58 of the kind-0x40F5 child, delay counter 50
    static constexpr uint32_t kPlayDelayStep = 0x8045012C;      // (controller): the delay counter of the play frames
    static constexpr uint32_t kDelayStep = 0x80450220;          // (controller): delay counter and the displays it brings up
    static constexpr uint32_t kFinalChildState = 0x8045030C;    // (controller, sub-state): the kind-0x40F6 child, created if missing
    static constexpr uint32_t kCreateLastChild = 0x80450350;    // (controller): the kind-0x40F8 child, created if missing
    static constexpr uint32_t kLastChildState = 0x80450384;     // (controller, sub-state): the kind-0x40F8 child's sub-state
    static constexpr uint32_t kCueChildState = 0x804503B4;     // (controller)
    static constexpr uint32_t kLaneLeaveRoutine = 0x804503F8;   // (controller, lane): the lane's leave routine
    static constexpr uint32_t kSkipFade = 0x804506FC;           // (controller, length as f32 bits): the fade with sub-mode 9
    static constexpr uint32_t kStretchToLane0 = 0x80450818;     // (controller): stretch start to lane 0
    static constexpr uint32_t kStretchToLane7 = 0x8045089C;     // (controller): stretch start to lane 7
    static constexpr uint32_t kPlaceCursor = 0x80450A74;       // (controller)
    static constexpr uint32_t kSendCue = 0x80450B18;            // (controller, cue): the cue object's sub-state
    static constexpr uint32_t kIntroEnd = 0x80450B48;           // (controller): sub-mode 2, state (1, 2)
    static constexpr uint32_t kLeaveLane = 0x80450F20;          // (controller): releases the current lane and asks for the next
    static constexpr uint32_t kRebuildList = 0x8045310C;        // (controller): the list without a scenery routine, with the release steps
    static constexpr uint32_t kUnpackProgress = 0x80453C6C;     // (): the progress word into the stage bytes
    static constexpr uint32_t kMenuCursorStep = 0x80453DC4;     // (controller): menu cursor by the stick
    static constexpr uint32_t kMenuSetUp = 0x804558BC;         // (controller)
};

}  // namespace game
