// A spawner that, while the player is near, makes a bubble at its place
// every 300 frames, and the bubble: it fades and grows in, rises to a
// ceiling, turns to the ceiling's slope, rolls along it toward the player's
// side with a looping sound that follows its speed, bounces off walls and
// bursts when its time is over or a holder touches it.
#define GAME_SECTION_ROM 0xDA4FA0u
#define GAME_SECTION_RAM 0x8067F1F0u
#include <bit>

#include "game/function.h"
#include "game/records/ceiling_bubble.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

using game::BubbleWork;
using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using game::work_of;
using Data = game::CeilingBubbleOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

void set_mode(const game::Frame& f, uint32_t o, uint32_t sub) { f.call<bubble_set_mode>(o, Data::kMode, sub); }

uint32_t probe_header(const game::Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}

uint32_t probe_entry(const game::Frame& f, uint32_t o, uint32_t i) {
    return f.get(probe_header(f, o), ProbeHeader::entries) + ProbeEntry::kSize * i;
}

// Blocked this frame and not the one before: the bubble has just met the
// ceiling (or met it again).
bool newly_blocked(const game::Frame& f, uint32_t o) {
    const uint32_t set = f.get(o, GameObject::probe_set);
    return (f.get(set, ObjProbeSet::contact) & Data::kBlockedBits) != 0 &&
           (f.get(set, ObjProbeSet::prev_contact) & Data::kBlockedBits) == 0;
}

float wrap_degrees(float a) {
    if (a >= 360.0f) return a - 360.0f;
    if (a < 0.0f) return a + 360.0f;
    return a;
}

int32_t side_of_player(const game::Frame& f, uint32_t o, uint32_t player) {
    return f.get(o, GameObject::world_pos[0]) < f.get(player, GameObject::world_pos[0]) ? 1 : 0;
}

uint32_t pan_args(const game::Frame& f, uint32_t o) {
    return static_cast<uint32_t>(
        f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
}

void step_velocity(const game::Frame& f, uint32_t o, uint32_t component) {
    f.call<velocity_component_approach>(GameObject::velocity.at(o), component);
}

uint8_t raised(uint8_t v, uint32_t by) { return static_cast<uint8_t>(v + by > 255 ? 255 : v + by); }

}  // namespace

// Entry: the spawner's set-up for every kind code; the bubbles are set up by
// the spawner itself.
GAME_FUNC(0x8067F1F0, 0x10, bubble_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<bubble_spawner_init>());
}

// Draw (draw context, bubble): a palette-coloured sprite of four vertices in
// the work record's two colours.
GAME_FUNC(0x8067F200, 0x3D8, bubble_draw) {
    Frame f(rdram, ctx);
    namespace gbi = game::gfx::gbi;
    const uint32_t o = f.arg_u32(1), w = work_of(f, o);
    game::kinds::draw_with_pipe_sync(f, [&](uint32_t holder) {
        const auto texture = static_cast<uint32_t>(f.call<object_kind_value>(o, uint32_t{Data::kTextureKey}));
        const auto palette = static_cast<uint32_t>(f.call<object_kind_value>(o, uint32_t{Data::kPaletteKey}));
        f.call<render_state_entry_second_half>(holder, gbi::kTlutRgba16, 0u);
        {
            game::gfx::DisplayList l(rdram, holder);
            l.put(gbi::other_mode_h(gbi::kCycleType, 0u));
            l.put(gbi::other_mode_l(gbi::kAlphaCompareZsrc, 0u));
            l.put(gbi::set_combine(0xFC127E24u, 0xFFFFF3F9u));
            l.put(gbi::clear_geometry_mode(gbi::kGeometryModeAll));
            l.put(gbi::set_geometry_mode(gbi::kShadeSmooth));
            l.put(gbi::set_prim_color(gbi::rgba(f.get(w, BubbleWork::colour[0]), f.get(w, BubbleWork::colour[1]),
                                                f.get(w, BubbleWork::colour[2]), 255)));
            l.put(gbi::set_env_color(gbi::rgba(f.get(w, BubbleWork::second_colour[0]),
                                               f.get(w, BubbleWork::second_colour[1]),
                                               f.get(w, BubbleWork::second_colour[2]), 255)));
            l.store();
        }
        f.call<palette_load_for_ci>(holder, gbi::kFmtCi, 0u, palette);
        game::gfx::DisplayList l(rdram, holder);
        l.put(gbi::vtx(4, 0, overlay_base() + Data::kVertices));
        // 4-bit texels load as 16-bit words, four to a word.
        constexpr uint32_t n = Data::kTextureSize, words = n * n / 4, line = n / 16;
        l.put(gbi::set_texture_image(gbi::kFmtCi, gbi::kSiz16b, 1, texture));
        l.put(gbi::set_tile(gbi::kFmtCi, gbi::kSiz16b, 0, 0, gbi::kTxLoadTile));
        l.put(gbi::load_sync());
        l.put(gbi::load_block(gbi::kTxLoadTile, 0, 0, words - 1, (2048 + n / 16 - 1) / (n / 16)));
        l.put(gbi::set_tile(gbi::kFmtCi, gbi::kSiz4b, line, 0, gbi::kTxRenderTile));
        l.put(gbi::set_tile_size(gbi::kTxRenderTile, 0, 0, (n - 1) << 2, (n - 1) << 2));
        l.put(gbi::pipe_sync());
        l.put(gbi::tri2(0, 1, 2, 0, 2, 3));
        l.store();
    });
}

// Looping sound: its volume follows the speed; started again while it has
// no column.
GAME_FUNC(0x8067F5D8, 0x9C, bubble_sound_update) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float speed = f.call_f<float_absolute>(f.get(o, GameObject::velocity[0]));
    const auto volume = static_cast<int32_t>(speed * 127.0f / Data::kRollSpeed);
    const auto args = static_cast<uint32_t>(
        f.call<sound_args_pan_param>(volume, f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == 10) {
        f.set(o, GameObject::sound_column,
              static_cast<int16_t>(f.call<sound_request_table_start_free>(Data::kSoundRow, args)));
        return;
    }
    f.call<sound_request_table_update>(Data::kSoundRow, static_cast<int32_t>(column), args);
}

// Removal: the looping sound stopped first.
GAME_FUNC(0x8067F674, 0x34, bubble_release) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<sound_request_table_stop>(Data::kSoundRow, static_cast<int32_t>(f.get(o, GameObject::sound_column)));
    f.call<object_release_hook_default>(o);
}

GAME_FUNC(0x8067F6A8, 0x18, bubble_install_contact) {
    Frame f(rdram, ctx);
    f.set(probe_header(f, f.arg_u32(0)), ProbeHeader::contact_routine, game::address_of<bubble_contact>());
}

// Contact (bubble, other): a holder's touch bursts it once it has faded in.
GAME_FUNC(0x8067F6C0, 0x78, bubble_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != Data::kBurstingKind) return;
    if (f.get(o, GameObject::sub_state) == Data::kFadeIn) return;
    f.call<object_release>(o);
    game::kinds::call_service(f, Data::kTouchBurstSlot, GameObject::local_pos.at(o), overlay_base() + Data::kBurstArgs,
                              Data::kBurstKind, o);
}

// Burst effect at the bubble, a little in front of it.
GAME_FUNC(0x8067F738, 0x80, bubble_burst_effect) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ZadoveStackFrame locals(ctx, 40);
    const uint32_t r = locals.addr(0);
    const float words[10] = {0.0f,
                             f.get(o, GameObject::local_pos[0]),
                             f.get(o, GameObject::local_pos[1]),
                             f.get(o, GameObject::local_pos[2]) - overlay_f32(f, Data::kBurstDepth),
                             2.0f,
                             2.0f,
                             0.0f,
                             0.0f,
                             0.0f,
                             0.0f};
    for (uint32_t i = 0; i < 10; i++) f.wr<float>(r + 4 * i, words[i]);
    f.wr<uint32_t>(r, 0u);
    game::kinds::call_service(f, Data::kEffectSlot, r);
}

// Fade-in: the picture cycle, the growth and the colours; at full colour it
// starts to rise.
GAME_FUNC(0x8067F7B8, 0x138, bubble_state_fade_in) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const int32_t left = f.get(w, BubbleWork::countdown);
    if (left > 0) f.set(w, BubbleWork::countdown, left - 1);
    if (left <= 1) {
        const auto step = static_cast<uint32_t>(f.get(w, BubbleWork::step));
        f.set(w, BubbleWork::countdown, Data::kFadeFrames);
        f.set(o, GameObject::frame_id,
              static_cast<uint16_t>(f.rd<uint32_t>(overlay_base() + Data::kFadePictures + 4 * step)));
        f.set(w, BubbleWork::step, static_cast<int32_t>((step + 1) & 3));
    }
    const float grow = overlay_f32(f, Data::kGrowStep);
    for (uint32_t i = 0; i < 2; i++) {
        const float s = f.get(o, GameObject::local_scale[i]) + grow;
        f.set(o, GameObject::local_scale[i], s > 1.0f ? 1.0f : s);
    }
    const uint8_t c = raised(f.get(w, BubbleWork::colour[0]), 3);
    const uint8_t d = raised(f.get(w, BubbleWork::second_colour[0]), 20);
    for (uint32_t i = 0; i < 3; i++) {
        f.set(w, BubbleWork::colour[i], c);
        f.set(w, BubbleWork::second_colour[i], d);
    }
    if (f.get(w, BubbleWork::colour[2]) != 255) return;
    f.set(o, GameObject::target_velocity[1], 5.0f);
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, Data::kRiseStep));
    set_mode(f, o, Data::kRise);
}

// Rise: on meeting the ceiling it drops back a little, takes the ceiling's
// slope as the angle to turn to and joins the contact lists.
GAME_FUNC(0x8067F8F0, 0x150, bubble_state_rise) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = game::player(f);
    if (player == 0) return;
    if (newly_blocked(f, o)) {
        const uint32_t w = work_of(f, o);
        f.set(w, BubbleWork::countdown, 0);
        f.set(w, BubbleWork::step, 0);
        f.set(o, GameObject::velocity[1], -2.0f);
        f.set(w, BubbleWork::side, side_of_player(f, o, player));
        const float target =
            f.call_f<tile_angle_by_code>(uint32_t{f.get(probe_entry(f, o, Data::kCeilingProbe), ProbeEntry::code)}, 0u);
        f.set(w, BubbleWork::target_angle, target);
        // The short way round: slopes past 180 degrees turn backwards.
        f.set(w, BubbleWork::angle_step, (target >= 180.0f ? target - 360.0f : target) / 20.0f);
        f.set(probe_header(f, o), ProbeHeader::want_list1, int16_t{1});
        f.call<object_join_contact_lists>(o);
        f.call<sound_request_effect>(Data::kCeilingSound, pan_args(f, o));
        set_mode(f, o, Data::kTurn);
    }
    step_velocity(f, o, 1);
}

// Turn: to the ceiling's angle while it floats back up; settled when it
// meets the ceiling again.
GAME_FUNC(0x8067FA40, 0xF8, bubble_state_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float target = f.get(w, BubbleWork::target_angle);
    const float angle = f.get(o, GameObject::local_rot[2]);
    if (angle != target) f.set(o, GameObject::local_rot[2], wrap_degrees(angle + f.get(w, BubbleWork::angle_step)));
    if (f.get(o, GameObject::velocity[1]) > 0.0f && newly_blocked(f, o)) {
        f.set(o, GameObject::local_rot[2], target);
        f.call<sound_request_effect>(Data::kCeilingSound, pan_args(f, o));
        set_mode(f, o, Data::kRollStart);
    }
    step_velocity(f, o, 1);
}

// Roll start: the picture cycle of the side it rolls to; the side is taken
// again before the last picture.
GAME_FUNC(0x8067FB38, 0x124, bubble_state_roll_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = game::player(f);
    if (player == 0) return;
    const uint32_t w = work_of(f, o);
    const int32_t left = f.get(w, BubbleWork::countdown);
    if (left > 0) return f.set(w, BubbleWork::countdown, left - 1);
    const auto step = static_cast<uint32_t>(f.get(w, BubbleWork::step));
    const auto side = static_cast<uint32_t>(f.get(w, BubbleWork::side));
    f.set(w, BubbleWork::countdown, f.rd<int32_t>(overlay_base() + Data::kRollDurations + 4 * step));
    f.set(o, GameObject::frame_id,
          static_cast<uint16_t>(
              f.rd<uint32_t>(overlay_base() + Data::kRollPictures + 4 * step + Data::kRollPictureRow * side)));
    const uint32_t next = step + 1;
    f.set(w, BubbleWork::step, static_cast<int32_t>(next));
    if (next == Data::kRollSteps) f.set(w, BubbleWork::side, side_of_player(f, o, player));
    if (next <= Data::kRollSteps) return;
    f.set(w, BubbleWork::step, 0);
    f.set(o, GameObject::velocity_step[0], overlay_f32(f, Data::kRollStep));
    f.set(o, GameObject::target_velocity[0], f.get(w, BubbleWork::side) != 0 ? Data::kRollSpeed : -Data::kRollSpeed);
    set_mode(f, o, Data::kRoll);
}

// Roll: turning with its speed along the ceiling, back from walls, until
// its time is over and it bursts.
GAME_FUNC(0x8067FC5C, 0x208, bubble_state_roll) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = game::player(f);
    if (player == 0) return;
    const uint32_t w = work_of(f, o);
    const int32_t time = f.get(w, BubbleWork::roll_time) - 1;
    f.set(w, BubbleWork::roll_time, time);
    if (time <= 0) {
        f.call<object_release>(o);
        f.call<bubble_burst_effect>(o);
        f.call<sound_request_effect>(Data::kBurstSound, pan_args(f, o));
        return;
    }
    float speed = f.get(o, GameObject::velocity[0]);
    f.set(o, GameObject::local_rot[2], wrap_degrees(f.get(o, GameObject::local_rot[2]) - speed * 10.0f));
    f.set(o, GameObject::frame_id, static_cast<uint16_t>(side_of_player(f, o, player) != 0 ? 4 : 3));
    // A wall met this frame turns it round; one still touched does not turn
    // it again.
    for (const uint32_t probe : Data::kWallProbes) {
        const uint32_t e = probe_entry(f, o, probe);
        if (f.get(e, ProbeEntry::valid) == 0 || f.get(e, ProbeEntry::valid_before) != 0) continue;
        speed *= -1.0f;
        f.set(o, GameObject::velocity[0], speed);
        f.set(o, GameObject::target_velocity[0],
              f.get(o, GameObject::target_velocity[0]) > 0.0f ? -Data::kRollSpeed : Data::kRollSpeed);
        break;
    }
    step_velocity(f, o, 0);
    step_velocity(f, o, 1);
    f.call<bubble_sound_update>(o);
}

// Spawner: a bubble every 300 frames while the player is in reach and the
// object list has room.
GAME_FUNC(0x8067FE64, 0xE0, bubble_state_spawn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = game::player(f);
    if (player == 0) return;
    const uint32_t w = work_of(f, o);
    const int32_t left = f.get(w, BubbleWork::countdown);
    if (left != 0) {
        f.set(w, BubbleWork::countdown, left - 1);
        if (left - 1 != 0) return;
    }
    const float dx = f.get(o, GameObject::world_pos[0]) - f.get(player, GameObject::world_pos[0]);
    if (f.call_f<float_absolute>(dx) > Data::kSpawnReach) return;
    f.set(w, BubbleWork::countdown, Data::kSpawnInterval);
    const uint32_t list = f.get(game::ObjListSet::kAddress, game::ObjListSet::current);
    if (f.get(list, game::ObjList::count) >= Data::kMaxLive) return;
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{Data::kBubbleKind}));
    if (instance == game::ObjId::kNoInstance) return;
    const uint32_t id = static_cast<uint32_t>(Data::kBubbleKind) << 16 | instance;
    const auto bubble =
        static_cast<uint32_t>(f.call<object_create>(id, std::bit_cast<uint32_t>(f.get(o, GameObject::local_pos[0])),
                                                    std::bit_cast<uint32_t>(f.get(o, GameObject::local_pos[1])),
                                                    std::bit_cast<uint32_t>(f.get(o, GameObject::local_pos[2]))));
    // Only a bubble that was made and kept its work goes on the list.
    if (bubble == 0) return;
    if (f.call<bubble_init>(bubble) == 0) return;
    f.call<object_pending_add>(bubble);
}

// Bubble set-up; r2 = 1, or 0 when it had no work and was destroyed.
GAME_FUNC(0x8067FF44, 0x1B8, bubble_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<object_work_alloc>(o, BubbleWork::kSize) == 0) {
        f.set(o, GameObject::work, 0u);
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    const uint32_t w = work_of(f, o), gfx = f.get(o, GameObject::gfx);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(gfx, ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.call<bubble_install_contact>(o);
    f.set(gfx, ObjGfx::draw_b, game::address_of<bubble_draw>());
    f.set(o, GameObject::removal_routine, game::address_of<bubble_release>());
    f.set(o, GameObject::sound_column,
          static_cast<int16_t>(f.call<sound_request_table_start_free>(Data::kSoundRow, pan_args(f, o))));
    f.set(w, BubbleWork::roll_time, Data::kRollTime);
    f.set(w, BubbleWork::side, 0);
    f.set(w, BubbleWork::countdown, 0);
    f.set(w, BubbleWork::step, 0);
    f.set(w, BubbleWork::target_angle, 0.0f);
    f.set(w, BubbleWork::angle_step, 0.0f);
    const float scale = overlay_f32(f, Data::kStartScale);
    f.set(o, GameObject::local_scale[0], scale);
    f.set(o, GameObject::local_scale[1], scale);
    f.set(w, BubbleWork::colour[0], uint8_t{0});
    f.set(w, BubbleWork::colour[1], uint8_t{0});
    for (uint32_t i = 0; i < Data::kWorkBlocksSize; i += 4)
        f.wr<uint32_t>(w + BubbleWork::kBlocks + i, f.rd<uint32_t>(overlay_base() + Data::kWorkBlocks + i));
    f.call<object_leave_contact_lists>(o);
    set_mode(f, o, Data::kFadeIn);
    f.ret(1);
}

// Spawner set-up: undrawn and still, a little to the left of its place.
GAME_FUNC(0x806800FC, 0x98, bubble_spawner_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<object_work_alloc>(o, BubbleWork::kSize) == 0) {
        f.set(o, GameObject::work, 0u);
        return static_cast<void>(f.call<object_destroy>(o));
    }
    const uint32_t w = work_of(f, o);
    f.set(o, GameObject::kind_word, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(w, BubbleWork::side, 0);
    f.set(w, BubbleWork::countdown, 0);
    f.set(w, BubbleWork::step, 0);
    f.set(o, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]) - 8.0f);
    set_mode(f, o, Data::kSpawn);
}

// Set mode: r5 = mode, r6 = sub-state.
GAME_FUNC(0x80680194, 0x4C, bubble_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1));
    const auto sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + Data::kStateTable + Data::kStateRow * mode + 4u * sub));
}
