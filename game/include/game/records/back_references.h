// game/include/game/records/back_references.h
// Globals of the back-references and of the stage's one-shot triggers with
// their looping area sounds.
#pragma once

#include "game/record.h"

namespace game {

struct BackReferences {
    static constexpr Global<uint32_t> player_spawn_record{0x800D9A80};
    // While GameGlobals::restore_position is set, restoring a back-reference
    // also stores the object's world x, y into these words of the holder.
    static constexpr uint32_t kHolderX = 0x4, kHolderY = 0x8;
    static constexpr uint16_t kPlayerSpawnKind = 0x4001;  // first u16 of the player's spawn record
};

// A trigger calls the stage hook (ServiceRegistry::kStageHookSlot) once
// with its code and the camera position, and sets its flag byte when the
// hook takes it.
struct StageTriggers {
    static constexpr int16_t kNoSound = 10;  // handle value: nothing playing
    static constexpr int32_t kAreaSoundA = 71, kAreaSoundB = 91;
    static constexpr Global<int16_t> sound_a{0x800A05A0}, sound_b{0x800A05A4};
    static constexpr Global<uint8_t> area_flag_a{0x800A05A8}, area_flag_b{0x800A05AC};
    // Flag bytes of the four conditioned triggers, one word apart. The mode
    // triggers' flags are GameGlobals::one_shot_flags; the condition reads
    // GameGlobals::record_mode, stage_slot, stage_sub_slot (a bit of
    // SaveArea::progress_flags) and, for the third, stage_counter.
    static constexpr GlobalArray<uint8_t, 4, 4> flags{0x800A05B0};
    static constexpr uint8_t kModeTriggersOff =
        5;  // GameGlobals::game_mode: conditioned triggers off, mode triggers on
};

// The 16 bytes a trigger hands the stage hook, in its caller's frame.
struct StageTriggerBlock {
    static constexpr uint32_t kSize = 16;
    static constexpr Field<float> x{0x0}, y{0x4};  // the camera centre
    static constexpr Field<int32_t> depth{0x8};    // the centre's depth, truncated
    static constexpr Field<int32_t> code{0xC};
};

}  // namespace game
