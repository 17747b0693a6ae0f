// The game's doorway into the sound layer: forwarding wrappers, the column
// check of the sound table, and the builders of the one shared argument
// block with its stereo position pair.
#include "game/function.h"
#include "game/records/sound_args.h"

namespace {

using game::SoundArgs;

constexpr int32_t kColumns = 10;
// The y the one-coordinate builders assume.
constexpr int32_t kDefaultY = 60;

// The low 16 bits of a register, taken as signed, as the console code
// passes halfword arguments on.
int32_t s16_arg(gpr r) { return static_cast<int16_t>(static_cast<uint16_t>(r)); }

bool column_ok(gpr column) {
    const int32_t c = s16_arg(column);
    return c >= 0 && c < kColumns;
}

// A wrapper that hands its four argument words to the sound layer as they
// are.
template <auto Target>
void forward(uint8_t* rdram, zadove_context* ctx) {
    Frame f(rdram, ctx);
    f.ret(f.call<Target>(f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), f.arg_u32(3)));
}

// The table wrappers pass the row unchanged and the column as its signed
// halfword; a column outside 0-9 never reaches the sound layer.
template <auto Target>
void forward_column(uint8_t* rdram, zadove_context* ctx) {
    Frame f(rdram, ctx);
    if (!column_ok(f.arg_u32(1))) return f.ret(0);
    f.ret(f.call<Target>(f.arg_u32(0), s16_arg(f.arg_u32(1)), f.arg_u32(2)));
}

// A builder of the shared block: its leading arguments go to the given
// words, in order; with `Panned`, the two after them are the screen x and y
// of the stereo position. r2 = the block.
template <bool Panned, game::Field<int32_t>... Words>
void build(uint8_t* rdram, zadove_context* ctx) {
    Frame f(rdram, ctx);
    constexpr int kWords = sizeof...(Words);
    uint32_t values[kWords > 0 ? kWords : 1] = {};
    for (int n = 0; n < kWords; n++) values[n] = f.arg_u32(n);
    if constexpr (Panned) f.call<sound_args_pan>(f.arg_u32(kWords), f.arg_u32(kWords + 1));
    int n = 0;
    ((f.set(SoundArgs::kAddress, Words, values[n++])), ...);
    f.ret(SoundArgs::kAddress);
}

// The one-coordinate forms of a builder: y fixed at 60.
template <auto Builder, int kWords>
void at_default_y(uint8_t* rdram, zadove_context* ctx) {
    Frame f(rdram, ctx);
    if constexpr (kWords == 0) {
        f.ret(f.call<Builder>(f.arg_u32(0), kDefaultY));
    } else if constexpr (kWords == 1) {
        f.ret(f.call<Builder>(f.arg_u32(0), f.arg_u32(1), kDefaultY));
    } else {
        f.ret(f.call<Builder>(f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), kDefaultY));
    }
}

}  // namespace

GAME_FUNC(0x800677CC, 0x2C, sound_request_column_valid) {
    Frame f(rdram, ctx);
    f.ret(column_ok(f.arg_u32(0)) ? 1 : 0);
}

GAME_FUNC(0x800677F8, 0x20, sound_request_event) { forward<sound_event_raise>(rdram, ctx); }
GAME_FUNC(0x80067818, 0x20, sound_request_effect) { forward<sfx_play>(rdram, ctx); }
GAME_FUNC(0x80067838, 0x40, sound_request_table_start) { forward_column<table_sound_start>(rdram, ctx); }
GAME_FUNC(0x80067878, 0x38, sound_request_table_stop) { forward_column<held_sound_stop>(rdram, ctx); }
GAME_FUNC(0x800678B0, 0x20, sound_request_table_stop_most) { forward<held_sounds_stop_all>(rdram, ctx); }
GAME_FUNC(0x800678D0, 0x20, sound_request_stop_all) { forward<held_sounds_drop_all>(rdram, ctx); }
GAME_FUNC(0x800678F0, 0x40, sound_request_table_update) { forward_column<table_sound_update>(rdram, ctx); }
GAME_FUNC(0x80067930, 0x40, sound_request_table_busy) { forward_column<held_sound_in_use>(rdram, ctx); }
GAME_FUNC(0x80067970, 0x20, sound_request_pause) { forward<sound_pause>(rdram, ctx); }
GAME_FUNC(0x80067990, 0x20, sound_request_resume) { forward<sound_resume>(rdram, ctx); }
GAME_FUNC(0x800679B0, 0x20, sound_request_scene) { forward<sound_scene_change>(rdram, ctx); }
GAME_FUNC(0x800679D0, 0x20, sound_request_music_mode) { forward<sound_set_output_option>(rdram, ctx); }
GAME_FUNC(0x800679F0, 0x20, sound_request_music_state) { forward<music_mode_step>(rdram, ctx); }
GAME_FUNC(0x80067A10, 0x20, sound_request_music_port) { forward<sound_music_port>(rdram, ctx); }
GAME_FUNC(0x80067A30, 0x20, sound_request_music_mask) { forward<sound_set_channel_flags>(rdram, ctx); }

GAME_FUNC(0x80067A50, 0x28, sound_request_extra_factor) {
    Frame f(rdram, ctx);
    f.ret(f.call<sound_set_pitch_shift>(s16_arg(f.arg_u32(0))));
}
GAME_FUNC(0x80067A78, 0x34, sound_request_halfword_pair) {
    Frame f(rdram, ctx);
    f.ret(f.call<sound_store_pair>(s16_arg(f.arg_u32(0)), s16_arg(f.arg_u32(1))));
}
GAME_FUNC(0x80067AAC, 0x20, sound_request_tick) { forward<sound_tick>(rdram, ctx); }
GAME_FUNC(0x80067ACC, 0x28, sound_request_level_loop) {
    Frame f(rdram, ctx);
    f.ret(f.call<sound_level_loops>(f.arg_u32(0), s16_arg(f.arg_u32(1))));
}
GAME_FUNC(0x80067AF4, 0x28, sound_request_halfword) {
    Frame f(rdram, ctx);
    f.ret(f.call<sound_set_scene50_select>(s16_arg(f.arg_u32(0))));
}

// sound_request_table_start_free: first free column of a row: the first that the query calls free gets
// the sound; 10 when all ten play.
GAME_FUNC(0x80067F78, 0x7C, sound_request_table_start_free) {
    Frame f(rdram, ctx);
    uint32_t row = f.arg_u32(0), args = f.arg_u32(1);
    int32_t c = 0;
    for (; c < kColumns; c++) {
        if (static_cast<int32_t>(f.call<sound_request_table_busy>(row, c)) == 0) {
            f.call<sound_request_table_start>(row, c, args);
            break;
        }
    }
    f.ret(c);
}

GAME_FUNC(0x80067B3C, 0x38, sound_request_counter_step) {
    Frame f(rdram, ctx);
    int32_t n = f.get(game::SoundRequests::counter) + 1;
    if (n > 4) n = 1;
    f.set(game::SoundRequests::counter, n);
    f.ret(1);
}

// sound_pan_from_screen: screen coordinate to stereo position: -320..640 scaled by 10/25 with
// truncation, clamped outside that span (640 itself still gives 256).
GAME_FUNC(0x80067B74, 0x48, sound_pan_from_screen) {
    Frame f(rdram, ctx);
    int32_t v = f.arg_s32(0);
    int32_t r;
    if (v < -320) {
        r = -128;
    } else if (v > 640) {
        r = 255;
    } else {
        r = static_cast<int16_t>(v * 10 / 25);
    }
    f.ret(r);
}

GAME_FUNC(0x80067BBC, 0x3C, sound_args_pan) {
    Frame f(rdram, ctx);
    const uint32_t x = f.arg_u32(0), y = f.arg_u32(1);
    const auto px = static_cast<int16_t>(f.call<sound_pan_from_screen>(x));
    const auto py = static_cast<int16_t>(f.call<sound_pan_from_screen>(y));
    const uint32_t pan = SoundArgs::pan_pair.at(SoundArgs::kAddress);
    f.set(pan, game::SoundPanPair::x, px);
    f.set(pan, game::SoundPanPair::y, py);
    f.ret(SoundArgs::kAddress);
}

// sound_args_pan_class: the builders, by the words their leading arguments fill.
GAME_FUNC(0x80067BF8, 0x38, sound_args_pan_class) { build<true, SoundArgs::object_class>(rdram, ctx); }
GAME_FUNC(0x80067C30, 0x38, sound_args_pan_variant) { build<true, SoundArgs::variant>(rdram, ctx); }
GAME_FUNC(0x80067C68, 0x44, sound_args_pan_class_variant) {
    build<true, SoundArgs::object_class, SoundArgs::variant>(rdram, ctx);
}
GAME_FUNC(0x80067CAC, 0x38, sound_args_pan_sub_variant) { build<true, SoundArgs::sub_variant>(rdram, ctx); }
GAME_FUNC(0x80067CE4, 0x44, sound_args_pan_class_sub_variant) {
    build<true, SoundArgs::object_class, SoundArgs::sub_variant>(rdram, ctx);
}
GAME_FUNC(0x80067D5C, 0x38, sound_args_pan_param) { build<true, SoundArgs::param>(rdram, ctx); }
GAME_FUNC(0x80067D94, 0x44, sound_args_pan_class_param) {
    build<true, SoundArgs::object_class, SoundArgs::param>(rdram, ctx);
}
GAME_FUNC(0x80067DD8, 0x4C, sound_args_pan_class_param_index) {
    build<true, SoundArgs::object_class, SoundArgs::param, SoundArgs::index>(rdram, ctx);
}
GAME_FUNC(0x80067E24, 0x44, sound_args_pan_variant_class) {
    build<true, SoundArgs::variant, SoundArgs::object_class>(rdram, ctx);
}

GAME_FUNC(0x80067D28, 0x10, sound_args_param_set) { build<false, SoundArgs::param>(rdram, ctx); }
GAME_FUNC(0x80067D38, 0x10, sound_args_index_set) { build<false, SoundArgs::index>(rdram, ctx); }
GAME_FUNC(0x80067D48, 0x14, sound_args_param_index_set) {
    build<false, SoundArgs::param, SoundArgs::index>(rdram, ctx);
}
GAME_FUNC(0x80067E68, 0x10, sound_args_level_set) { build<false, SoundArgs::level>(rdram, ctx); }

GAME_FUNC(0x80067E78, 0x20, sound_args_pan_x) { at_default_y<sound_args_pan, 0>(rdram, ctx); }
GAME_FUNC(0x80067E98, 0x20, sound_args_pan_x_class) { at_default_y<sound_args_pan_class, 1>(rdram, ctx); }
GAME_FUNC(0x80067EB8, 0x20, sound_args_pan_x_variant) { at_default_y<sound_args_pan_variant, 1>(rdram, ctx); }
GAME_FUNC(0x80067ED8, 0x20, sound_args_pan_x_class_variant) {
    at_default_y<sound_args_pan_class_variant, 2>(rdram, ctx);
}
GAME_FUNC(0x80067EF8, 0x20, sound_args_pan_x_sub_variant) { at_default_y<sound_args_pan_sub_variant, 1>(rdram, ctx); }
GAME_FUNC(0x80067F18, 0x20, sound_args_pan_x_class_sub_variant) {
    at_default_y<sound_args_pan_class_sub_variant, 2>(rdram, ctx);
}
GAME_FUNC(0x80067F38, 0x20, sound_args_pan_x_param) { at_default_y<sound_args_pan_param, 1>(rdram, ctx); }
GAME_FUNC(0x80067F58, 0x20, sound_args_pan_x_variant_class) {
    at_default_y<sound_args_pan_variant_class, 2>(rdram, ctx);
}
