// The bending strips 0x4108-0x410B and 0x469C-0x469F (ovl_BBBAF0): a strip
// of quads anchored at its left end that curls by its bend phase and
// carries the player. Image offsets are from the start of the overlay,
// wherever the game loaded it.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct BendStripOverlay {
    static constexpr uint32_t kCodeSize = 0x1E30;
    // Triangle lists over the loaded vertices.
    static constexpr uint32_t kShortFirstList = 0x1E30, kSecondHalfList = 0x1EF8;
    static constexpr uint32_t kLongFirstList = 0x1F40, kLongSecondList = 0x2038;
    static constexpr uint32_t kLaunchFactors = 0x2110;  // f32 per column index
    static constexpr uint32_t kFacingScale = 0x2198;    // f32 per facing
    static constexpr uint32_t kGfxRecord = 0x2250;
    static constexpr uint32_t kRoutines = 0x2280, kRoutineRow = 8;  // two sub-states a mode
    // Three f32 a variant (target phase speed, phase acceleration, bend per
    // column), variant A first.
    static constexpr uint32_t kTuning = 0x2290, kTuningRow = 12;
    static constexpr uint32_t kLandingPhaseScale = 0x22C0, kBestHeight = 0x22C4, kLaunchScale = 0x22C8;

    static constexpr uint8_t kMode = 1, kSub = 1;
    static constexpr float kColumnSpacing = 8.0f;
    static constexpr float kJumpSpeed = -7.0f;
    static constexpr uint32_t kJumpSound = 4, kReleaseSound = 0x31;
    // Set by the player's input for the frame he asks to jump.
    static constexpr Global<uint8_t> jump_request{0x800F8996};
};

// Heap work of a strip (GameObject::work).
struct BendStripWork {
    static constexpr uint32_t kSize = 84;
    static constexpr Field<uint32_t> vertices{0x00};  // n of 16 bytes
    static constexpr Field<uint32_t> columns{0x04};   // n / 2 BendColumn
    static constexpr Field<uint32_t> angles{0x08};    // n / 2 f32, degrees
    static constexpr Field<int32_t> reserved{0x0C};   // 0 at set-up; no reader known
    static constexpr Field<float> bend{0x10};         // per column at full phase, degrees
    static constexpr Field<float> phase{0x14};
    static constexpr Field<float> phase_speed{0x18};
    static constexpr Field<float> phase_step{0x1C};  // by which the speed approaches its target
    static constexpr Field<float> lowest_phase{0x20};
    static constexpr Field<float> target_speed{0x24};
    static constexpr Field<float> half_height{0x28};
    static constexpr Field<int32_t> vertex_count{0x2C};
    static constexpr Field<int32_t> column_count{0x30};
    static constexpr Field<uint32_t> rider_column{0x34};
    static constexpr Field<int32_t> rider_index{0x38};
    static constexpr Field<int32_t> riding{0x44};
    static constexpr Field<float> previous_phase{0x48};
    static constexpr Field<int32_t> hold{0x4C};
    static constexpr Field<int32_t> step_count{0x50};
};

// One column of a strip, 28 bytes.
struct BendColumn {
    static constexpr uint32_t kSize = 28;
    static constexpr ArrayField<float, 3> pos{0x00};      // strip-local
    static constexpr ArrayField<float, 2> offset{0x0C};   // of the rider from the column, by the box test
    static constexpr ArrayField<int32_t, 2> reach{0x14};  // summed half sizes of rider and column
};

// The display vertex of a strip, 16 bytes.
struct BendVertex {
    static constexpr uint32_t kSize = 16;
    static constexpr ArrayField<int16_t, 3> pos{0x0};
    static constexpr Field<uint16_t> flag{0x6};
    static constexpr ArrayField<int16_t, 2> st{0x8};
    static constexpr ArrayField<uint8_t, 4> colour{0xC};
};

}  // namespace game
