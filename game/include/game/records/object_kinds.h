// game/include/game/records/object_kinds.h
// The built-in object kinds of the main segment: their kind codes, the
// state tables with their entries and motion descriptors, the stamping
// kind's cursors and the game data they read.
#pragma once

#include "game/record.h"

namespace game {

// Kind codes (the high half of an ObjId) the main segment names.
struct KindCode {
    static constexpr uint16_t kPlayer = 0x4001;
    static constexpr uint16_t kHolder = 0x4002;
    static constexpr uint16_t kPlace = 0x4008;  // handed to the stage's place service
    static constexpr uint16_t kCarrier = 0x4040;
    static constexpr uint16_t kPickupTile = 0x406F;
    static constexpr uint16_t kSpawned = 0x4070;
    static constexpr uint16_t kTimedSwitch = 0x466B;
    static constexpr uint16_t kSwitchFalls = 0x473C, kSwitchStill = 0x473D;
};

// 20-byte entry of a state table (GameObject::step_block chain).
struct ObjStateEntry {
    static constexpr uint32_t kSize = 20;
    static constexpr Field<uint32_t> step_length{0x04};    // accumulator units of one pose step
    static constexpr Field<uint32_t> start_routine{0x08};  // 0 = none
    static constexpr Field<uint32_t> frame_ids{0x0C};      // u16 per step index
    // The kinds that step their own frames keep their frame count here.
    static constexpr Field<uint32_t> frame_count{0x00};
};

// 11 words copied into the object: word 0 to GameObject::entry_variant,
// word 1 to GameObject::pose, words 2-10 from GameObject::target_velocity on.
struct MotionDescriptor {
    static constexpr uint32_t kSize = 44;
    static constexpr uint32_t kWords = 11;
    static constexpr Field<int32_t> entry_variant{0x00};
    static constexpr Field<int32_t> pose{0x04};
    static constexpr ArrayField<uint32_t, 9> params{0x08};
};

// The shorter motion record some kinds keep per facing: the two speed
// limits and the two steps of x and y (game data).
struct CompactMotion {
    static constexpr uint32_t kSize = 16;
    static constexpr Field<float> limit_x{0x0}, limit_y{0x4}, step_x{0x8}, step_y{0xC};
};

// The two state-table sets of the table-driven kinds (game data). The
// motion and entry tables are indexed by sub-state; the routine tables are
// rows by mode, then sub-state.
struct StateTables {
    static constexpr GlobalArray<uint32_t, 7> motions_a{0x800A7F6C};
    static constexpr GlobalArray<uint32_t, 7> entries_a{0x800A7F88};
    static constexpr uint32_t kRoutinesA = 0x800A7FA4, kRoutineRowA = 28;
    static constexpr GlobalArray<uint32_t, 4> motions_b{0x800A7F4C};
    static constexpr GlobalArray<uint32_t, 4> entries_b{0x800A7F5C};
    static constexpr uint32_t kRoutinesB = 0x800A7FDC, kRoutineRowB = 16;
};

// Game data the built-in kinds read.
struct BuiltInKindData {
    static constexpr Global<float> landing_speed{0x800B1180};  // speed y above which a landing counts
    static constexpr Global<float> effect_depth{0x800B1184};   // taken off z of an effect request
    static constexpr Global<float> collect_speed{0x800B1188};
    static constexpr Global<float> fall_speed{0x800B118C};
    static constexpr uint32_t kGfxRecord = 0x800A7EF8;  // display data every table-driven init installs
    static constexpr uint8_t kModeRunning = 1;
    static constexpr uint8_t kHolderContactMode = 104;  // a holder in this mode takes the contact
};

// The stamping kind adds one display entry per new press of the button,
// nine to a row; the cursors are global, so a second stamping object goes
// on where the first stopped.
struct StampingKind {
    static constexpr Global<int16_t> column{0x800A7E40}, row{0x800A7E44};
    static constexpr uint32_t kEntryData = 0x800A7E38;  // record passed with every entry
    static constexpr uint16_t kButton = 0x8000;
    static constexpr int16_t kStep = 32, kFirstColumn = 16;
    static constexpr int kColumnsPerRow = 9;
    static constexpr int32_t kLimit = 255;  // stamps only while GameObject::kind_word is at most this
};

}  // namespace game
