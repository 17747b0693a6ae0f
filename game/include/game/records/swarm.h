// The swarm overlay (ovl_B9F160): the holder 0x40C2 and the swarm 0x4091
// it carries. Image offsets are from the start of the overlay, wherever the
// game loaded it.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct SwarmOverlay {
    static constexpr uint32_t kCodeSize = 0x3A98;
    // The swarm's tables.
    static constexpr uint32_t kSwarmMotions = 0x3D48;  // per sub-state: its motion descriptors
    static constexpr uint32_t kSwarmGfxRecord = 0x3D7C;
    static constexpr uint32_t kSwarmEntries = 0x3DE0;  // per sub-state: its ObjStateEntry table
    static constexpr uint32_t kSwarmRoutines = 0x4CB4, kSwarmRoutineRow = 52;
    // The holder's tables.
    static constexpr uint32_t kHolderMotions = 0x4DCC;
    static constexpr uint32_t kHolderGfxRecord = 0x4DE4;
    static constexpr uint32_t kHolderEntries = 0x4E34;
    static constexpr uint32_t kHolderRoutines = 0x4E4C, kHolderRoutineRow = 24;
    // The holder's tunables: the fall speed its landing test compares with,
    // and the steps its pivot moves by after the touch.
    static constexpr uint32_t kHolderFallSpeed = 0x4EF0;
    static constexpr uint32_t kHolderPivotStepX = 0x4EF4, kHolderPivotStepY = 0x4EF8;
    // The third tuning value of a swarm its holder carries.
    static constexpr uint32_t kCarriedTuning = 0x4EEC;

    static constexpr uint16_t kSwarmKind = 0x4091, kHolderKind = 0x40C2;
    static constexpr uint8_t kToucherMode = 104;
    static constexpr uint8_t kMode = 1, kSubArmed = 4, kSubTouched = 5;
    static constexpr uint8_t kSubStart = 0, kSubFalling = 2, kSubLanded = 3;
    // The swarm made by itself starts in sub-state 2, facing the player
    // with step 0 (player to its left) or 1; carried, it starts in 0.
    static constexpr uint8_t kSwarmSubAlone = 2, kSwarmSubCarried = 0;
    static constexpr uint32_t kTouchSound = 92, kSwarmSound = 86;
    static constexpr int16_t kNoColumn = 10;
    // The touch of the partner hands him to GameGlobals::arrival_hook, set
    // outside the overlay.
    static constexpr float kWindow = 120.0f;
    // The holder's rest pivot, and the height above it at which its swarm
    // is made.
    static constexpr float kHolderPivotX = -1.0f, kHolderPivotY = -10.0f;
    static constexpr float kCarriedRise = 20.0f;
    static constexpr uint32_t kCarriedDepthBits = 0x43FA2666;  // 500.3
    static constexpr int32_t kCarriedDrawLevel = 15;
    static constexpr float kCarriedTuning0 = 1.0f, kCarriedTuning1 = 0.5f;
    // What the holder's touched state keeps in its work.
    static constexpr float kHolderSpan = 8.0f;

    // entries: the template a taken entry starts from
    static constexpr uint32_t kEntryTemplate = 0x3E14;
    // Per draw level: the fill colour word and the half size in pixels.
    static constexpr uint32_t kLevelColours = 0x4C24, kLevelSizes = 0x4C64, kLevels = 16;
    static constexpr float kPlaceRadius = 50.0f;
    static constexpr int32_t kFirstOut = 6;
    // The windows of the position tests: the player's, the middle one, and
    // how close counts as arrived.
    static constexpr float kFarWindow = 120.0f, kMidWindow = 60.0f, kArrived = 8.0f;
    static constexpr float kPointReach = 120.0f;
    static constexpr float kRandomScale = 1.0f / 32768.0f;  // a random number to [0, 1)
    static constexpr float kScreenWidth = 320.0f, kScreenHeight = 240.0f, kHalfHeight = 120.0f;

    // states: the swarm's start velocities (x toward the way it faces, y),
    // one pair an order, and the sub-states the orders go to.
    static constexpr uint32_t kLeaveVelocity = 0x4E84, kGoVelocity = 0x4E8C, kDiveVelocity = 0x4E94,
                              kCircleVelocity = 0x4E9C;
    static constexpr uint8_t kSwarmSubLeaving = 1, kSwarmSubGoing = 3, kSwarmSubDiving = 4, kSwarmSubCircling = 5,
                             kSwarmSubFleeing = 6, kSwarmSubGathering = 7, kSwarmSubHovering = 8;
    // A dive closes on the player's height over this many frames, at most
    // this fast.
    static constexpr float kDiveFrames = 30.0f, kDiveClimbLimit = 3.0f;
    static constexpr uint32_t kScreenRight = 320;
    // The humming's volume of each state routine, in the order of their
    // code; and the control step's pull toward the player and its speed
    // limit.
    static constexpr uint32_t kStateVolumes = 0x4EA4;
    static constexpr float kSteerStep = 0.5f, kSteerLimit = 2.0f;
};

// The holder's 12 bytes of work: written by its touched state, read by
// nobody of the kind.
struct SwarmHolderWork {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<float> span{0x0}, rest_y{0x4};
};

// The swarm's work record: its 150 entries of 48 bytes, then its control
// words.
struct SwarmWork {
    static constexpr uint32_t kSize = 9784;
    static constexpr uint32_t kEntries = 150, kEntrySize = 48;
    static constexpr ArrayField<float, 3> tuning{0x1C24};  // read by the entry steps
    static constexpr Field<int32_t> draw_level{0x262C};    // read by the drawing routines

    // entries
    static constexpr int32_t kLastEntry = 149;
    static constexpr Field<int32_t> gate{0x1C70};         // 0 or 1, flipped each frame the gate is asked
    static constexpr Field<int32_t> next_out{0x1C74};     // the entry let out next
    static constexpr ArrayField<float, 2> point{0x1C78};  // kept within reach of the swarm
    static constexpr Field<int32_t> cursor{0x1C88};       // where the search for a free entry goes on
    static constexpr Field<int32_t> taken{0x1C8C};        // entries taken through the cursor
    static constexpr Field<int32_t> out_count{0x1C90};    // entries let out, at most 150
    static constexpr Field<int32_t> hold_off{0x2630};     // not 0: the near test answers no
    // The entries' display list (a sync, the fill colour, one rectangle an
    // entry, the end), rebuilt each frame. It lives in the swarm's own work:
    // at the overlay's display data it would run over the swarm's motion
    // and entry tables that follow 688 bytes on.
    static constexpr uint32_t kEntryList = 0x1C98, kEntryListCommands = 153;
    static constexpr uint32_t entry(uint32_t w, uint32_t i) { return w + i * kEntrySize; }
};

// One entry of the swarm: -1 in its state while free or not let out; its
// place relative to the swarm, its velocity, its heading in degrees and its
// own pace.
struct SwarmEntry {
    static constexpr int32_t kFree = -1, kOut = 0;
    static constexpr Field<int32_t> state{0x00};
    static constexpr ArrayField<float, 2> pos{0x04}, velocity{0x0C};
    static constexpr Field<float> angle{0x14}, pace{0x18};
};

}  // namespace game
