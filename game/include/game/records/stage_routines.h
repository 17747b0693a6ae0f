// Routines the stage controller reaches through their console addresses
// that have no translation yet: called with call_addr (those inside the
// stage-controller overlay through overlay_address, from their link
// address).
#pragma once

#include <cstdint>

namespace game {

struct StageRoutines {
    static constexpr uint32_t kChildOfKind = 0x80444408;      // (object, kind): the direct child of that kind, or 0
    static constexpr uint32_t kDescendantOfKind = 0x8044448C; // (object, kind): a descendant of that kind, or 0
    static constexpr uint32_t kAfterStageStart = 0x804444FC;  // (): returns at once
    static constexpr uint32_t kCreateCompanions = 0x80444998;  // (controller): background and kind-0x4505 children
    static constexpr uint32_t kCreateFade = 0x804449C0;       // (controller): the fade object, kind 0x4014
    static constexpr uint32_t kCreateCursor = 0x80444A40;      // (controller, 0, 0, 0): menu cursor, kind 0x40EE
    static constexpr uint32_t kCreateMarker = 0x80444AB4;      // (controller, x, y, z as f32 bits): kind 0x40EF
    static constexpr uint32_t kPlaceObject = 0x80444B28;      // (controller, kind, code, x, y, z, w as f32 bits)
    static constexpr uint32_t kRemoveFade = 0x80445730;       // (controller)
    static constexpr uint32_t kRemoveCursor = 0x80445760;     // (controller)
    static constexpr uint32_t kSound551 = 0x80445954;          // ()
    static constexpr uint32_t kSlotHook = 0x80445CC4;         // (index): routine of StageSlotHookTable
    static constexpr uint32_t kSlotHookWithSound = 0x80445D08; // (index): sound event 22, then the slot hook
    static constexpr uint32_t kLane7CuesFirst = 0x80448C78;   // (timer address, cue flags address)
    static constexpr uint32_t kMenuPage = 0x8044B740;         // (controller, ?, page)
    static constexpr uint32_t kLaneTransition = 0x8044EDC4;   // (state-routine table, lane step, controller)
    static constexpr uint32_t kLoadLanes = 0x8044EFA0;        // (controller): overlays of the slot lanes held
    static constexpr uint32_t kLaneColourBlend = 0x8044F424;   // (six colour bytes out, controller)
    static constexpr uint32_t kCueChildState = 0x804503B4;     // (controller)
    static constexpr uint32_t kPlaceCursor = 0x80450A74;       // (controller)
    static constexpr uint32_t kSceneEnd = 0x804525A8;         // (controller, sub-mode, lane asked for)
    static constexpr uint32_t kSceneEnd12 = 0x80452690;       // (controller)
    static constexpr uint32_t kSceneEntry = 0x804527B0;       // (controller, sub-mode, scene)
    static constexpr uint32_t kSceneEntry15 = 0x80452858;     // (controller)
    static constexpr uint32_t kSceneEntry17 = 0x8045287C;     // (controller)
    static constexpr uint32_t kSceneFrame = 0x80452A14;       // (controller, scene)
    static constexpr uint32_t kDemoTimeline = 0x80452A64;     // (controller, timer address, phase word address)
    static constexpr uint32_t kWaitStep = 0x804531D0;         // (controller): 1 when a lane is current
    static constexpr uint32_t kLeaveLane = 0x8045341C;        // (controller, lane asked for)
    static constexpr uint32_t kMakeLane3Current = 0x80453704; // (controller)
    static constexpr uint32_t kMakeLane6Current = 0x80453764; // (controller)
    static constexpr uint32_t kMakeCurrentWithExtras = 0x80453784; // (controller, lane)
    static constexpr uint32_t kStageEntry = 0x804539F0;       // (controller, stage step)
    static constexpr uint32_t kContinue = 0x80453B04;         // (controller)
    static constexpr uint32_t kStageFrame = 0x80454664;       // (controller)
    static constexpr uint32_t kPlayFrame = 0x804547C0;        // (controller, lane step)
    static constexpr uint32_t kTimelineFrame = 0x804548E4;    // (controller, lane step)
    static constexpr uint32_t kStageTimeline = 0x804549D4;    // (timer, cue phase, second phase addresses, controller)
    static constexpr uint32_t kDefaultSetUp = 0x80455864;      // (controller)
    static constexpr uint32_t kMode3Tail = 0x804559B4;        // (controller)
    static constexpr uint32_t kMode3Stage0 = 0x804559F0;      // (controller)
    static constexpr uint32_t kMode3Stage1 = 0x80455A68;      // (controller)
    static constexpr uint32_t kMode3Stage2 = 0x80455AE0;      // (controller)
    static constexpr uint32_t kMode3Stage3 = 0x80455B58;      // (controller)
    static constexpr uint32_t kMode3Stage4 = 0x80455BD0;      // (controller)
    static constexpr uint32_t kMode1Stage = 0x80456CE0;        // (controller): stage routine by StageSlot
};

}  // namespace game
