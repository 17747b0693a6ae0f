// The sound layer's own variables, all cleared with the game's BSS at boot.
#pragma once

#include "game/record.h"

namespace game {

struct SoundLayer {
    static constexpr int16_t kNoPending = static_cast<int16_t>(0xFF00);  // row118_pending: none
    // The game's dispatch of the sound events: its jump and the jump table.
    static constexpr uint32_t kEventJump = 0x80010A9C, kEventJumpTable = 0x800A1E10;

    static constexpr Global<uint8_t> paused{0x80099260};
    static constexpr Global<uint8_t> interrupting{0x80099264};  // piece 20 interrupts an alternative-arrangement piece
    static constexpr Global<int16_t> held_countdown{0x80099268};  // frames until the held sounds stop; -1 idle
    static constexpr Global<int16_t> row118_pending{0x8009926C};  // the next value for held row 118
    static constexpr Global<int16_t> scene_code{0x80099270};
    static constexpr Global<int16_t> scene_config{0x80099274};  // driver configuration of this scene, 0 none
    static constexpr Global<uint8_t> reverb_zone{0x80099280};   // set by event 15, cleared by 16 and scene changes
    static constexpr Global<uint8_t> dimmed{0x80099284};
    static constexpr Global<uint8_t> loops_suppressed{0x80099288};  // also silences some catalogue sounds
    static constexpr Global<int16_t> mode_word{0x8009928C};
    // Music handles (MusicSlot addresses, 0 none).
    static constexpr Global<uint32_t> main_music{0x80099290}, second_music{0x80099294}, third_music{0x80099298};
    // Switches of catalogue sounds 129, 130, 165, 175 and 645.
    static constexpr Global<uint8_t> switch_129{0x800992A0}, switch_130{0x800992A4}, switch_165{0x800992A8},
        switch_175{0x800992AC}, switch_645{0x800992B0};
    // The last levels of table rows 50 and 55, one pair for the start and one for the update.
    static constexpr Global<int16_t> level50_start{0x800992B4}, level55_start{0x800992B8};
    static constexpr Global<int16_t> level50_update{0x800992BC}, level55_update{0x800992C0};
    static constexpr Global<int32_t> last_music_mode{0x800992D0};  // also the selector of sounds 18 and 118
    static constexpr Global<int32_t> last_music_variant{0x800992D4};
    static constexpr Global<int16_t> stored_a{0x800992E0}, stored_b{0x800992E4};
    static constexpr Global<uint32_t> channel_flags{0x800992E8};  // its low byte becomes a channel mask
    static constexpr Global<uint8_t> pitch_shift{0x800992EC};
    static constexpr Global<int16_t> scene50_select{0x800992F0};  // channel mask of scene 50
    static constexpr Global<int16_t> saved_piece{0x800BA520};     // while piece 20 interrupts
    static constexpr Global<int16_t> selector15{0x800BB7D0};      // selector of catalogue sound 15
};

}  // namespace game
