// game/include/game/records/screen_draw_state.h
// ScreenDrawState: per-frame hooks of the object pass, the player overlay
// (its level and vertex positions) and three registration slots.
#pragma once

#include "game/record.h"

namespace game {

struct ScreenDrawState {
    // The current one is named by GameGlobals::screen_draw_state (0x800F9258).
    static constexpr uint32_t kSize = 300;
    // Routines the object pass calls when non-zero: view_update once per
    // frame, list_hook with the current list, overlay_routine before (0)
    // and after (1) the objects run.
    // The water surface's service block (a SurfaceService), 0 = none.
    static constexpr Field<uint32_t> surface_service{0x00};
    static constexpr Field<uint32_t> view_update{0x04};
    // The object the stage turns about (its angle, and its centre in its work).
    static constexpr Field<uint32_t> rotation_reference{0x08};
    static constexpr Field<uint32_t> reserved{0x34};         // cleared at reset; no reader known
    static constexpr Field<uint32_t> list_hook{0x38};        // cleared at reset
    static constexpr ArrayField<float, 3> offset{0x3C};      // reset to 0.0; copied to each listed object
    static constexpr ArrayField<float, 3> scale{0x48};       // reset to 1.0
    static constexpr Field<uint32_t> shot_block{0x54};       // non-zero: no shot effect may be spawned
    static constexpr Field<uint32_t> overlay_routine{0x58};  // kOverlayRoutine while on, else 0
    static constexpr uint32_t kOverlayRoutine = 0x80058924;
    static constexpr Field<uint8_t> overlay_on{0x5C};
    static constexpr Field<uint8_t> overlay_level{0x5D};  // 255, 50 or 70 by overlay mode
    static constexpr int kOverlayVertices = 24;
    static constexpr ArrayField<float, kOverlayVertices> overlay_x{0x60};
    static constexpr ArrayField<float, kOverlayVertices> overlay_y{0xC0};
    static constexpr int kSlotCount = 3;
    static constexpr ArrayField<uint32_t, kSlotCount> slots{0x120};  // registered objects, 0 = free

    // Overlay colours: one RGB triple per overlay vertex (game data), then a spare.
    static constexpr uint32_t kColours = 0x800DB3F0, kSpareColour = 0x800DB438;
    // The overlay geometry in the player's display-list buffer (ObjGfx::draw_c):
    // the render-state block at 0, the vertices from here.
    static constexpr uint32_t kVertexOffset = 512;
    static constexpr uint8_t kModeLevels[3] = {255, 50, 70};
    // Of StageDesc::flags: the stage has the overlay, its mode in bits 27-28.
    static constexpr uint32_t kStageOverlayBit = 0x20000000;
};

}  // namespace game
