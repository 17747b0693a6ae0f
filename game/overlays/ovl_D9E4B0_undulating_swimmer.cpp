// The undulating swimmer (kind 0x4564): a long body drawn as a two-coloured
// shaded ribbon of 31 quads whose wave runs from head to tail. It drifts the
// way it faces, follows its wave up and down, keeps to the tiles it swims in,
// changes its tendency toward or away from the player's height now and then,
// plays a looping sound and hurts the player near its middle. Two end pieces
// (kinds 0x4562, 0x4563) ride its first and last columns. Other code launches
// swimmers through the service its entry offers, from the overlay's pool of
// three.
#define GAME_SECTION_ROM 0xD9E4B0u
#define GAME_SECTION_RAM 0x80677F70u

#include "game/console_args.h"
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/undulating_swimmer.h"
#include "gfx/display_list.h"
#include "gfx/record_drawing.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = UndulatingSwimmerOverlay;
using W = UndulatingSwimmerWork;

GAME_OVERLAY_SECTION(UndulatingSwimmerOverlay::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
float data_f32(const Frame& f, uint32_t offset) { return f.rd<float>(data(offset)); }
int32_t trunc(float v) { return console_args::to_s32(v); }

// Column c of buffer b: the two values of its x and of its y pair.
struct Column {
    float xa, xb, ya, yb;
};
Column column(const Frame& f, uint32_t w, uint32_t b, uint32_t c) {
    return {static_cast<float>(f.rd<int16_t>(W::x_pair(w, b, c))),
            static_cast<float>(f.rd<int16_t>(W::x_pair(w, b, c) + 2)),
            static_cast<float>(f.rd<int16_t>(W::y_pair(w, b, c))),
            static_cast<float>(f.rd<int16_t>(W::y_pair(w, b, c) + 2))};
}

float ring(const Frame& f, uint32_t w, int32_t i) { return f.get(w, W::ring[static_cast<uint32_t>(i & 63)]); }

uint32_t tile_at(const Frame& f, float x, float y) {
    return static_cast<uint32_t>(f.call<tile_map_read_point>(x, y)) & 0xFFFF;
}
bool swimmable(uint32_t tile) { return tile != 0xFFFF && ((tile >> 8) & 0xF8) == D::kTileClass; }

}  // namespace

// Entry: the pool and the launch service set up once; r2 = the init, for
// every kind code.
GAME_FUNC(0x80677F70, 0x80, wave_swimmer_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (kind == D::kKind && f.rd<uint32_t>(data(D::kPoolReady)) == 0) {
        f.call<pool_init>(data(D::kPool), data(D::kPoolStorage), D::kPoolElements);
        f.call<pointer_list_put>(f.get(GameGlobals::kAddress, GameGlobals::service_registry), D::kServiceSlot,
                                 address_of<wave_swimmer_launch>());
        f.wr<uint32_t>(data(D::kPoolReady), 1u);
    }
    f.ret(address_of<wave_swimmer_init>());
}

// wave_swimmer_sound_stop(object): the looping sound stopped while it plays.
GAME_FUNC(0x80677FF0, 0x58, wave_swimmer_sound_stop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t c = f.get(o, GameObject::sound_column);
    if (c == D::kNoColumn) return;
    const auto column_word = static_cast<uint32_t>(static_cast<int32_t>(c));
    if (f.call<sound_request_table_busy>(D::kSoundRow, column_word) != 0)
        f.call<sound_request_table_stop>(D::kSoundRow, column_word);
    f.set(o, GameObject::sound_column, D::kNoColumn);
}

// wave_swimmer_sound_keep(object): the looping sound started in a free
// column, or its pan followed in the one held.
GAME_FUNC(0x80678048, 0x6C, wave_swimmer_sound_keep) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t pan = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    const int16_t c = f.get(o, GameObject::sound_column);
    if (c == D::kNoColumn) {
        f.set(o, GameObject::sound_column,
              static_cast<int16_t>(f.call<sound_request_table_start_free>(D::kSoundRow, pan)));
    } else {
        f.call<sound_request_table_update>(D::kSoundRow, static_cast<uint32_t>(static_cast<int32_t>(c)), pan);
    }
}

// wave_swimmer_draw_render_state(list holder): shaded, untextured, no depth.
GAME_FUNC(0x806780B4, 0xFC, wave_swimmer_draw_render_state) {
    Frame f(rdram, ctx);
    game::kinds::put_shaded_strip_state(rdram, f.arg_u32(0));
}

// wave_swimmer_draw_ribbon(list holder, body): the drawn buffers' columns as
// vertex pairs in the frame's vertex area and a quad between neighbours.
// Without room for the vertices nothing is drawn.
GAME_FUNC(0x806781B0, 0x338, wave_swimmer_draw_ribbon) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t w = work_of(f, o), g = f.get(o, GameObject::gfx);
    const uint32_t upper = data(D::kUpperVertex), lower = data(D::kLowerVertex);
    for (uint32_t i = 0; i < 3; i++) {
        f.set(upper, Vtx::colour[i], f.get(g, ObjGfx::prim_colour[i]));
        f.set(lower, Vtx::colour[i], f.get(g, ObjGfx::env_colour[i]));
    }
    f.set(upper, Vtx::colour[3], f.get(g, ObjGfx::prim_colour[3]));
    f.set(lower, Vtx::colour[3], f.get(g, ObjGfx::prim_colour[3]));
    const uint32_t v = gfx::take_scratch_checked(rdram, D::kVertexBytes);
    if (v == 0) return;
    const auto b = static_cast<uint32_t>(f.get(w, W::drawn));
    for (uint32_t c = 0; c < W::kColumns; c++) {
        const uint32_t top = v + Vtx::kSize * 2 * c, bottom = top + Vtx::kSize;
        for (uint32_t i = 0; i < Vtx::kSize; i += 4) {
            f.wr<uint32_t>(top + i, f.rd<uint32_t>(upper + i));
            f.wr<uint32_t>(bottom + i, f.rd<uint32_t>(lower + i));
        }
        f.set(top, Vtx::x, f.rd<int16_t>(W::x_pair(w, b, c)));
        f.set(top, Vtx::y, f.rd<int16_t>(W::y_pair(w, b, c)));
        f.set(bottom, Vtx::x, f.rd<int16_t>(W::x_pair(w, b, c) + 2));
        f.set(bottom, Vtx::y, f.rd<int16_t>(W::y_pair(w, b, c) + 2));
    }
    gfx::DisplayList l(rdram, holder);
    for (uint32_t q = 0; q + 1 < W::kColumns; q++) {
        l.put(0x0400103Fu, v + 2 * Vtx::kSize * q);
        l.put(0xBF000000u, 0x00000206u);
        l.put(0xBF000000u, 0x00000604u);
    }
    l.store();
}

// wave_swimmer_launch (service): r4 = position (three f32), r5 = facing;
// r2 = the swimmer, or 0. One whose set-up failed is given back to the pool
// rather than left unlisted in it.
GAME_FUNC(0x806784E8, 0xB0, wave_swimmer_launch) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(0), facing = f.arg_u32(1);
    const uint32_t o = U32(f.call<pool_object_create>(data(D::kPool), uint32_t{D::kKind} << 16, f.rd<uint32_t>(at),
                                                      f.rd<uint32_t>(at + 4), f.rd<uint32_t>(at + 8)));
    if (o == 0) return f.ret(0);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{D::kKind}));
    f.set(o, GameObject::id_low, static_cast<uint16_t>((f.get(o, GameObject::id_low) & ObjId::kClassMask) | instance));
    f.call<wave_swimmer_init>(o);
    f.set(o, GameObject::pose, static_cast<int32_t>(facing));
    if (f.get(o, GameObject::kind_word) != 0) {
        // A failed end piece destroyed it already; a failed work record did not.
        if (!game::destroyed(f, o)) f.call<object_destroy>(o);
        return f.ret(0);
    }
    f.call<object_pending_add>(o);
    f.call<probe_header_rebind>(o);
    f.call<object_category_lists_register>(o);
    f.ret(o);
}

// wave_swimmer_draw(draw context, body): the render state and the ribbon,
// then a pipe sync.
GAME_FUNC(0x80678598, 0x60, wave_swimmer_draw) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(1);
    kinds::draw_with_pipe_sync(f, [&](uint32_t holder) {
        f.call<wave_swimmer_draw_render_state>(holder);
        f.call<wave_swimmer_draw_ribbon>(holder, o);
    });
}

// wave_swimmer_buffers_rotate(body): the buffers written last frame are the
// ones drawn; the next of the three is written.
GAME_FUNC(0x806785F8, 0x28, wave_swimmer_buffers_rotate) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const int32_t n = f.get(w, W::written);
    f.set(w, W::drawn, n);
    f.set(w, W::written, n + 1 > 2 ? 0 : n + 1);
}

// wave_swimmer_wave_step(body): the ring's head moves back and starts flat;
// the whole ring takes the sine of the phase, leant toward (tendency 2) or
// away from (tendency 3) the player's height when outside its band.
GAME_FUNC(0x80678620, 0x248, wave_swimmer_wave_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const int16_t h0 = f.get(w, W::head);
    const int16_t h = h0 <= 0 ? int16_t{63} : static_cast<int16_t>(h0 - 1);
    f.set(w, W::head, h);
    float phase = f.get(w, W::phase) + 10.0f;
    if (phase >= 360.0f) phase -= 360.0f;
    f.set(w, W::phase, phase);
    f.set(w, W::ring[static_cast<uint32_t>(h)], 0.0f);
    float v = f.call_f<angle_sine>(phase);
    const uint32_t p = player(f);
    if (p != 0) {
        const float band = f.get(p, GameObject::world_pos[1]), y = f.get(o, GameObject::world_pos[1]);
        const uint8_t tendency = f.get(o, GameObject::sub_state);
        if (tendency == 2) {
            if (y < band - 10.0f) v += data_f32(f, D::kRiseBiasBelow);
            if (y > band + 10.0f) v -= data_f32(f, D::kRiseBiasAbove);
        } else if (tendency == 3) {
            if (y < band - 10.0f) v -= data_f32(f, D::kSinkBiasBelow);
            if (y > band + 10.0f) v += data_f32(f, D::kSinkBiasAbove);
        }
    }
    for (uint32_t i = 0; i < W::kRing; i++) f.set(w, W::ring[i], f.get(w, W::ring[i]) + v);
}

// wave_swimmer_vertices_write(body, buffer): the 32 columns from the ring,
// every second entry from the head, tapering toward the tail; buffer -1 is
// the one to write this frame.
GAME_FUNC(0x80678868, 0x164, wave_swimmer_vertices_write) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const int32_t which = f.arg_s32(1);
    const auto b = static_cast<uint32_t>(which == -1 ? f.get(w, W::written) : which);
    const int32_t h = f.get(w, W::head);
    const float half = f.get(w, W::half_height), step = 50.0f * f.get(w, W::spacing);
    float x = 50.0f * f.get(w, W::first_x), taper = 1.0f;
    for (uint32_t c = 0; c < W::kColumns; c++) {
        const float e = ring(f, w, h + 2 * static_cast<int32_t>(c));
        const auto xs = static_cast<int16_t>(trunc(x));
        f.wr<int16_t>(W::x_pair(w, b, c), xs);
        f.wr<int16_t>(W::x_pair(w, b, c) + 2, xs);
        f.wr<int16_t>(W::y_pair(w, b, c), static_cast<int16_t>(trunc((e + half) * 50.0f * taper)));
        f.wr<int16_t>(W::y_pair(w, b, c) + 2, static_cast<int16_t>(trunc((e - half) * 50.0f * taper)));
        x += step;
        taper -= 0.015625f;
    }
}

// wave_swimmer_move(body): half a spacing the way it faces, and up or down
// with the wave at its head.
GAME_FUNC(0x806789CC, 0xD0, wave_swimmer_move) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float dx = f.get(w, W::spacing) * 0.5f;
    const bool mirrored = f.call<object_mirror_flag>(o) != 0;
    f.set(o, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]) + (mirrored ? dx : -dx));
    const int32_t h = f.get(w, W::head);
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) - (ring(f, w, h) - ring(f, w, h + 1)));
}

// wave_swimmer_ends_place(body): the end pieces on the drawn first and last
// columns, turned along the ribbon there.
GAME_FUNC(0x80678A9C, 0x1EC, wave_swimmer_ends_place) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const auto b = static_cast<uint32_t>(f.get(w, W::drawn));
    const float m = f.call<object_mirror_flag>(o) != 0 ? -1.0f : 1.0f;
    const float k = f.get(o, GameObject::local_scale[0]), j = f.get(o, GameObject::local_scale[1]);
    const uint32_t head = f.get(w, W::head_end), tail = f.get(w, W::tail_end);
    if (head != 0) {
        const Column c0 = column(f, w, b, 0), c1 = column(f, w, b, 1);
        const float a = f.call_f<vector_angle_degrees>(-(c0.xa - c1.xa), c0.ya - c1.ya);
        f.set(head, GameObject::local_rot[2], -a * m);
        f.set(head, GameObject::local_pos[0], (2.0f * f.call_f<angle_sine>(a) + c1.xa * k) * m);
        f.set(head, GameObject::local_pos[1], -0.5f * j * (c1.ya + c1.yb) - 2.0f * f.call_f<angle_cosine>(a));
    }
    if (tail != 0) {
        const Column c30 = column(f, w, b, 30), c31 = column(f, w, b, 31);
        f.set(tail, GameObject::local_pos[0], c31.xa * k * m);
        f.set(tail, GameObject::local_pos[1], -0.5f * j * (c31.ya + c31.yb));
        const float a = f.call_f<vector_angle_degrees>(-(c30.xa - c31.xa), c30.ya - c31.ya);
        f.set(tail, GameObject::local_rot[2], -a * m);
    }
}

// wave_swimmer_tile_check(body): off the map it goes; out of the tiles it
// swims in it moves 2 back toward them.
GAME_FUNC(0x80678C88, 0x6C, wave_swimmer_tile_check) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t tile = tile_at(f, f.get(o, GameObject::world_pos[0]), f.get(o, GameObject::world_pos[1]));
    if (tile == 0xFFFF) return (void)f.call<object_tree_release>(o);
    if (!swimmable(tile)) f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) + 2.0f);
}

// wave_swimmer_tendency_timer(body): every 61 frames a new tendency at
// random: toward the player's height (2), none (1, twice as likely) or away
// from it (3).
GAME_FUNC(0x80678CF4, 0x84, wave_swimmer_tendency_timer) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t n = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, n);
    if (n <= D::kTendencyFrames) return;
    const uint32_t r = U32(f.call<random_next>()) & 3;
    f.set(o, GameObject::sub_state, static_cast<uint8_t>(r == 0 ? 2 : r == 3 ? 3 : 1));
    f.set(o, GameObject::kind_word, 0);
}

// wave_swimmer_state_running(body): a frame of the swimming body.
GAME_FUNC(0x80678D78, 0x74, wave_swimmer_state_running) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<wave_swimmer_buffers_rotate>(o);
    f.call<wave_swimmer_ends_place>(o);
    f.call<wave_swimmer_wave_step>(o);
    f.call<wave_swimmer_vertices_write>(o, static_cast<uint32_t>(-1));
    f.call<wave_swimmer_move>(o);
    f.call<wave_swimmer_tile_check>(o);
    f.call<wave_swimmer_tendency_timer>(o);
    const uint32_t w = work_of(f, o);
    f.set(w, W::flags, static_cast<uint16_t>(f.get(w, W::flags) & ~W::kRan));
    f.call<wave_swimmer_sound_keep>(o);
}

// wave_swimmer_state_first_frame(body): down in steps of 16 until it stands
// in the tiles it swims in; after 15 misses it goes.
GAME_FUNC(0x80678DEC, 0xD4, wave_swimmer_state_first_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<wave_swimmer_set_mode>(o, 1u, 1u);
    const float x = f.get(o, GameObject::world_pos[0]);
    float y = f.get(o, GameObject::world_pos[1]);
    for (int i = 0; i < D::kSearchSteps; i++) {
        if (swimmable(tile_at(f, x, y))) return;
        f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) + 16.0f);
        y += 16.0f;
    }
    f.call<object_tree_release>(o);
}

// wave_swimmer_end_state(end piece): faces as the body does; the second end
// to run in the body's frame places both.
GAME_FUNC(0x80678EC0, 0x64, wave_swimmer_end_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), body = f.get(o, GameObject::parent);
    if (body == 0) return;
    f.set(o, GameObject::pose, f.get(body, GameObject::pose));
    const uint32_t w = work_of(f, body);
    if ((f.get(w, W::flags) & W::kRan) != 0) {
        f.call<object_category_lists_unregister>(o);
        f.call<wave_swimmer_ends_place>(body);
    }
    f.set(w, W::flags, static_cast<uint16_t>(f.get(w, W::flags) | W::kRan));
}

// wave_swimmer_work_init(body): a flat ring and all three buffers written.
GAME_FUNC(0x80678F24, 0xB4, wave_swimmer_work_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(w, W::drawn, 0);
    f.set(w, W::written, 0);
    for (uint32_t i = 0; i < W::kRing; i++) f.set(w, W::ring[i], 0.0f);
    f.set(w, W::head, int16_t{0});
    f.set(w, W::phase, 0.0f);
    f.set(w, W::half_height, 6.0f);
    f.set(w, W::spacing, 2.0f);
    f.set(w, W::first_x, -32.0f);
    for (uint32_t b = 0; b < W::kBuffers; b++) f.call<wave_swimmer_vertices_write>(o, b);
}

// wave_swimmer_common_set_up(object): what the body and its ends share.
GAME_FUNC(0x80678FD8, 0x50, wave_swimmer_common_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kDisplay));
    f.set(o, GameObject::hidden, 0);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::sound_column, D::kNoColumn);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(ObjectRun::change_flag, 1);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
}

// wave_swimmer_ends_make(body): both end pieces made and attached; r2 = 1
// when both exist, else the body is destroyed.
GAME_FUNC(0x80679028, 0x1A4, wave_swimmer_ends_make) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint16_t kinds[2] = {D::kHeadKind, D::kTailKind};
    for (uint32_t i = 0; i < 2; i++) {
        const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{kinds[i]}));
        const uint32_t end = instance == ObjId::kNoInstance
                                 ? 0
                                 : U32(f.call<object_create>(uint32_t{kinds[i]} << 16 | D::kEndClass | instance, 0u, 0u,
                                                             zadove_float_to_bits(-0.001f)));
        if (end == 0) {
            f.call<object_destroy>(o);
            return f.ret(0);
        }
        f.set(end, GameObject::id_low,
              static_cast<uint16_t>((f.get(end, GameObject::id_low) & ObjId::kClassMask) | instance));
        f.call<object_child_attach>(o, end);
        f.set(end, GameObject::attach_mode, uint8_t{2});
        f.set(w, i == 0 ? W::head_end : W::tail_end, end);
        f.call<wave_swimmer_common_set_up>(end);
        f.set(end, GameObject::state_routine, address_of<wave_swimmer_end_state>());
        f.set(end, GameObject::entry_variant, 0);
        f.set(end, GameObject::frame_id, static_cast<uint16_t>(i));
        f.call<object_category_lists_register>(end);
    }
    f.ret(1);
}

// wave_swimmer_contact(body, other, offset): the player near the middle of
// the body is hurt.
GAME_FUNC(0x806791CC, 0xA0, wave_swimmer_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), offset = f.arg_u32(2);
    if (f.get(other, GameObject::kind_code) != ObjId::kPlayerKind) return;
    const uint32_t w = work_of(f, o);
    const auto e = static_cast<float>(f.rd<int16_t>(W::y_pair(w, static_cast<uint32_t>(f.get(w, W::written)), 16)));
    const float d1 = f.rd<float>(offset + 4) - e * data_f32(f, D::kContactHeightScale);
    const float d0 = f.rd<float>(offset);
    if (d0 * d0 + d1 * d1 < 400.0f) f.call<shared_state_request_contact>(other, o, offset, 0u);
}

// wave_swimmer_contact_install(body): the contact as the probe header's.
GAME_FUNC(0x8067926C, 0x18, wave_swimmer_contact_install) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::contact_routine,
          address_of<wave_swimmer_contact>());
}

// wave_swimmer_remove(body): the sound stopped, then the default release.
GAME_FUNC(0x80679284, 0x28, wave_swimmer_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<wave_swimmer_sound_stop>(o);
    f.call<object_release_hook_default>(o);
}

// wave_swimmer_init(body): the work record, the ribbon, both ends; a failure
// leaves 1 in the kind word.
GAME_FUNC(0x806792AC, 0xB8, wave_swimmer_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<wave_swimmer_common_set_up>(o);
    if (f.get(o, GameObject::work) == 0 && f.call<object_work_alloc>(o, W::kSize) == 0) {
        f.set(o, GameObject::kind_word, 1);
        return;
    }
    const uint32_t w = work_of(f, o);
    f.set(w, W::flags, uint16_t{0});
    f.set(o, GameObject::entry_variant, 0);
    f.set(o, GameObject::pose, 0);
    f.call<wave_swimmer_work_init>(o);
    f.call<wave_swimmer_set_mode>(o, 1u, 0u);
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, address_of<wave_swimmer_draw>());
    if (f.call<wave_swimmer_ends_make>(o) == 0) {
        f.set(o, GameObject::kind_word, 1);
        return;
    }
    f.call<wave_swimmer_contact_install>(o);
    f.set(o, GameObject::removal_routine, address_of<wave_swimmer_remove>());
}

// Set mode: r5 = mode, r6 = sub-state; the state table has one word per
// sub-state, whatever the mode.
GAME_FUNC(0x80679364, 0x2C, wave_swimmer_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, static_cast<uint8_t>(f.arg_u32(1)));
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(data(D::kStateTable) + 4u * sub));
}
