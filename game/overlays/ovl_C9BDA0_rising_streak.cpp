// The rising streak (kinds 0x41C8, 0x45DD): it rises to the ceiling and
// runs along it downhill, trailing a textured ribbon through its last 60
// places, with a looping sound while it lives. The player touching the
// ribbon is shoved (0x41C8) or hurt (0x45DD). Other code makes streaks
// through the service its entry offers, from the overlay's pool of six.
#define GAME_SECTION_ROM 0xC9BDA0u
#define GAME_SECTION_RAM 0x80554EF0u

#include <cmath>

#include "game/console_args.h"
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/probes.h"
#include "game/records/rising_streak.h"
#include "game/records/rumble.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

using namespace game;
using D = RisingStreakOverlay;
using W = RisingStreakWork;

GAME_OVERLAY_SECTION(RisingStreakOverlay::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
float data_f32(const Frame& f, uint32_t offset) { return f.rd<float>(data(offset)); }

uint32_t ring_entry(uint32_t w, int32_t i) { return w + W::kRing + W::kEntrySize * static_cast<uint32_t>(i); }
uint32_t sample(uint32_t w, uint32_t i) { return w + W::kSampleTable + W::kEntrySize * i; }
uint32_t vertex(uint32_t w, uint32_t i) { return w + W::kVertexTable + Vtx::kSize * i; }

uint32_t pan_of(const Frame& f, uint32_t o) {
    return U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
}

// The player's probe box in the world: its corner and its half sizes.
struct PlayerBox {
    uint32_t player;
    float x, y, half_x, half_y;
};
bool player_box(const Frame& f, PlayerBox& box) {
    box.player = player(f);
    if (box.player == 0) return false;
    const uint32_t set = f.get(box.player, GameObject::probe_set);
    const uint32_t header = set != 0 ? f.get(set, ObjProbeSet::header) : 0;
    // A player without its probes has no box to touch.
    if (header == 0) return false;
    const uint32_t scale = f.get(header, ProbeHeader::scale);
    const float sx = f.get(scale, ProbeScale::x), sy = f.get(scale, ProbeScale::y);
    box.x = static_cast<float>(f.get(header, ProbeHeader::box_centre[0])) * sx +
            f.get(box.player, GameObject::world_pos[0]);
    box.y = static_cast<float>(f.get(header, ProbeHeader::box_centre[1])) * sy +
            f.get(box.player, GameObject::world_pos[1]);
    box.half_x = static_cast<float>(f.get(header, ProbeHeader::box_half[0])) * sx;
    box.half_y = static_cast<float>(f.get(header, ProbeHeader::box_half[1])) * sy;
    return true;
}

// The first of the ribbon's points 1-8 in the box grown by the margin, as
// (dx, dy) into `out`; false when none is.
bool ribbon_touches(const Frame& f, uint32_t w, const PlayerBox& box, int32_t margin, uint32_t out) {
    const auto m = static_cast<float>(margin);
    for (uint32_t i = 1; i <= 8; i++) {
        const float dx = f.rd<float>(sample(w, i)) - box.x, dy = f.rd<float>(sample(w, i) + 4) - box.y;
        if (std::fabs(dx) < box.half_x + m && std::fabs(dy) < box.half_y + m) {
            f.wr<float>(out, dx);
            f.wr<float>(out + 4, dy);
            return true;
        }
    }
    return false;
}

// The frame of both kinds; the slow one also trails its effect now and then.
void streak_frame(const Frame& f, uint32_t o, bool slow) {
    const uint32_t w = work_of(f, o);
    const int32_t margin = console_args::to_s32(f.get(o, GameObject::local_scale[0]) * 8.0f);
    if (slow) {
        f.call<rising_streak_hurt_contact>(o, w, static_cast<uint32_t>(margin));
    } else {
        f.call<rising_streak_shove_contact>(o, w, static_cast<uint32_t>(margin));
    }
    if (f.get(o, GameObject::velocity[0]) != 0.0f || f.get(o, GameObject::velocity[1]) != 0.0f)
        f.call<rising_streak_record>(o, w);
    const uint32_t v = GameObject::velocity.at(o);
    f.call<velocity_component_approach>(v, 0u);
    f.call<velocity_component_approach>(v, 1u);
    if (slow && (f.call<random_next>() & 0x1F) == 0) {
        ZadoveStackFrame locals(f.ctx, 16);
        const uint32_t at = locals.addr(0);
        f.wr<float>(at, f.get(o, GameObject::local_pos[0]));
        f.wr<float>(at + 4, f.get(o, GameObject::local_pos[1]));
        f.wr<float>(at + 8, f.get(o, GameObject::local_pos[2]) - data_f32(f, D::kTrailDepth));
        const auto size = static_cast<uint32_t>(static_cast<int32_t>(f.call<random_next>()) % 48);
        kinds::call_service(f, D::kEffectSlot, at, GameObject::local_scale.at(o), size, uint32_t{D::kSlowEffect});
    }
    f.call<rising_streak_keep_sound>(o, w);
}

}  // namespace

// Entry: the pool set up once, the spawn service offered unless its slot
// is taken; r2 = the init.
GAME_FUNC(0x80554EF0, 0x78, rising_streak_entry) {
    Frame f(rdram, ctx);
    if (f.rd<uint32_t>(data(D::kPoolReady)) == 0) {
        f.call<pool_init>(data(D::kPool), data(D::kPoolStorage), D::kPoolElements);
        f.wr<uint32_t>(data(D::kPoolReady), 1u);
    }
    kinds::offer_service(f, D::kServiceSlot, address_of<rising_streak_spawn>());
    f.ret(address_of<rising_streak_init>());
}

// rising_streak_install_probe(object): the ceiling handling as the probe set's handler.
GAME_FUNC(0x80554F68, 0x18, rising_streak_install_probe) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::primary,
          address_of<rising_streak_probe>());
}

// rising_streak_keep_sound(object, work): the looping sound started in a free
// column, or its pan followed in the one held.
GAME_FUNC(0x80554F80, 0x7C, rising_streak_keep_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const uint32_t pan = pan_of(f, o);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == D::kNoColumn) {
        f.set(o, GameObject::sound_column,
              static_cast<int16_t>(f.call<sound_request_table_start_free>(f.get(w, W::sound_row), pan)));
    } else {
        f.call<sound_request_table_update>(f.get(w, W::sound_row), static_cast<uint32_t>(static_cast<int32_t>(column)),
                                           pan);
    }
}

// rising_streak_remove(object): the sound stopped, then the default release.
GAME_FUNC(0x80554FFC, 0x38, rising_streak_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<sound_request_table_stop>(f.get(work_of(f, o), W::sound_row),
                                     static_cast<uint32_t>(static_cast<int32_t>(f.get(o, GameObject::sound_column))));
    f.call<object_release_hook_default>(o);
}

// rising_streak_init(object): init; a kind of neither speed is left without a state.
GAME_FUNC(0x80555034, 0x198, rising_streak_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    f.set(o, GameObject::kind_desc, U32(f.call<resource_set_kind_desc>(uint32_t{kind})));
    if (f.call<rising_streak_work_alloc>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<rising_streak_fill_work>(o);
    const uint32_t w = work_of(f, o), gfx = f.get(o, GameObject::gfx);
    f.call<object_palette_reset>(o);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, 0);
    f.set(gfx, ObjGfx::frame_flags, data(D::kDisplay));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.set(o, GameObject::removal_routine, address_of<rising_streak_remove>());
    f.set(gfx, ObjGfx::draw_b, address_of<rising_streak_draw>());
    f.call<rising_streak_install_probe>(o);
    if (kind == D::kFastKind || kind == D::kSlowKind) {
        const bool fast = kind == D::kFastKind;
        f.call<rising_streak_set_state>(o, 1u, fast ? 1u : 2u);
        const float step = data_f32(f, fast ? D::kFastStep : D::kSlowStep);
        f.set(o, GameObject::velocity[0], 0.0f);
        f.set(o, GameObject::velocity[1], 0.0f);
        f.set(o, GameObject::target_velocity[0], 0.0f);
        f.set(o, GameObject::target_velocity[1], fast ? D::kFastRise : D::kSlowRise);
        f.set(o, GameObject::velocity_step[0], step);
        f.set(o, GameObject::velocity_step[1], step);
        f.set(w, W::base_speed, fast ? D::kFastRise : D::kSlowRise);
        f.set(w, W::sound_row, fast ? D::kFastRow : D::kSlowRow);
    }
    f.set(o, GameObject::sound_column,
          static_cast<int16_t>(f.call<sound_request_table_start_free>(f.get(w, W::sound_row), pan_of(f, o))));
}

// rising_streak_work_alloc(object): the work record unless it has one; r2 = 1
// when it has.
GAME_FUNC(0x805551CC, 0x48, rising_streak_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::work) == 0) f.call<object_work_alloc>(o, W::kSize);
    f.ret(f.get(o, GameObject::work) != 0 ? 1 : 0);
}

// rising_streak_fill_work(object): cleared; the vertices from the template and
// every history entry at the start place.
GAME_FUNC(0x80555214, 0xD8, rising_streak_fill_work) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<memory_fill_halves>(w, W::kSize, 0u);
    for (uint32_t v = 0; v < static_cast<uint32_t>(W::kVertices); v++)
        for (uint32_t i = 0; i < Vtx::kSize; i += 4)
            f.wr<uint32_t>(vertex(w, v) + i, f.rd<uint32_t>(data(D::kVertexTemplate) + i));
    for (int32_t i = 0; i < W::kHistory; i++) {
        f.wr<float>(ring_entry(w, i), f.get(o, GameObject::local_pos[0]));
        f.wr<float>(ring_entry(w, i) + 4, f.get(o, GameObject::local_pos[1]));
    }
}

// rising_streak_build_ribbon(work, width, height, origin): ten points, every sixth
// of the history from the newest, and the ribbon's 32 vertices round them.
GAME_FUNC(0x805552EC, 0x4D4, rising_streak_build_ribbon) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), origin = f.arg_u32(3);
    const int32_t tw = static_cast<int16_t>(f.arg_u32(1)), th = static_cast<int16_t>(f.arg_u32(2));
    int32_t n = f.get(w, W::newest);
    for (uint32_t i = 0; i < static_cast<uint32_t>(W::kSamples); i++) {
        for (uint32_t k = 0; k < W::kEntrySize; k += 4)
            f.wr<uint32_t>(sample(w, i) + k, f.rd<uint32_t>(ring_entry(w, n) + k));
        n += 6;
        if (n > W::kHistory - 1) n -= W::kHistory;
    }
    const float half = static_cast<float>(th >> 1);
    const float ox = f.rd<float>(origin), oy = f.rd<float>(origin + 4);
    const auto end_s = static_cast<int16_t>((th - 1) * 64 + 1);
    const auto right_t = static_cast<int16_t>((tw - 1) << 6);
    for (uint32_t i = 0; i <= 8; i++) {
        const float x = f.rd<float>(sample(w, i)), y = f.rd<float>(sample(w, i) + 4);
        const float dx = f.rd<float>(sample(w, i + 1)) - x, dy = f.rd<float>(sample(w, i + 1) + 4) - y;
        const auto pair = [&](uint32_t left, int16_t s) {
            kinds::ribbon_edge_pair(f, x, y, dx, dy, half, ox, oy, vertex(w, left), vertex(w, left + 1));
            f.set(vertex(w, left), Vtx::s, s);
            f.set(vertex(w, left + 1), Vtx::s, s);
            f.set(vertex(w, left), Vtx::t, int16_t{0});
            f.set(vertex(w, left + 1), Vtx::t, right_t);
        };
        if (i > 0) pair(4 * i - 2, end_s);
        if (i < 8) pair(4 * i, int16_t{0});
    }
}

// rising_streak_draw(draw context, object): the ribbon in three images of its
// frame, each with its own list.
GAME_FUNC(0x805557C0, 0x684, rising_streak_draw) {
    Frame f(rdram, ctx);
    const uint32_t context = f.arg_u32(0), o = f.arg_u32(1), w = work_of(f, o);
    namespace gbi = gfx::gbi;
    const uint32_t tw = U32(f.call<object_kind_value>(o, 0u)), th = U32(f.call<object_kind_value>(o, 1u));
    const uint32_t frame = f.get(o, GameObject::texture_frame);
    const uint32_t image0 =
        f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::images) + frame * (tw & 0xFF) * (th & 0xFF);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    ZadoveStackFrame locals(ctx, 8);
    const uint32_t holder = locals.addr(0);
    f.wr<uint32_t>(holder, f.get(context, GfxBuffer::cursor));
    {
        gfx::DisplayList l(rdram, holder);
        l.pipe_sync();
        l.put(0xBA000018u, 0x0008AC80u);
        l.put(0xB9000003u, 0x00505248u);
        l.put(0xB900031Du, 0x00505248u);
        l.store();
    }
    f.call<palette_load_for_ci>(holder, gbi::kFmtCi, 1u, f.get(gfx, ObjGfx::palette));
    gfx::DisplayList l(rdram, holder);
    uint32_t colour = 0;
    for (uint32_t i = 0; i < 4; i++) colour = colour << 8 | f.get(gfx, ObjGfx::prim_colour[i]);
    l.put(gbi::kSetPrimColor, colour);
    l.put(0xFC119623u, 0xFF2FFFFFu);
    f.call<rising_streak_build_ribbon>(w, tw, th, GameObject::world_pos.at(o));
    l.put(gbi::vtx(W::kVertices, 0, w + W::kVertexTable));
    for (uint32_t n = 0; n < 3; n++) {
        l.put(gbi::kSetTImg | gbi::image_bits(gbi::kFmtCi, gbi::kSiz16b), image0 + n * tw * th);
        l.put(gbi::kSetTile | gbi::image_bits(gbi::kFmtCi, gbi::kSiz16b), 0x07000000u);
        l.load_sync();
        l.put(gbi::kLoadBlock, kinds::ribbon_load_block_word(tw, th));
        l.pipe_sync();
        l.put(gbi::kSetTile | gbi::image_bits(gbi::kFmtCi, gbi::kSiz8b) | (((tw + 7) >> 3) & 0x1FF) << 9, 0u);
        l.put(gbi::kSetTileSize, (((tw - 1) * 4) & 0xFFF) << 12 | (((th - 1) * 4) & 0xFFF));
        l.call(data(D::kPartLists[n]));
    }
    f.set(context, GfxBuffer::cursor, l.here());
}

// rising_streak_probe(object): while rising, the ceiling: in the air the run
// speed is kept within its bounds; met, the streak runs along it downhill,
// and on its first frame there it sheds its effect.
GAME_FUNC(0x80555E44, 0x314, rising_streak_probe) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t set = f.get(o, GameObject::probe_set);
    f.call<probe_set_step>(o, set);
    if (!(f.get(o, GameObject::velocity[1]) > 0.0f)) return;
    f.call<probe_solid_callback>(o, 0u, address_of<probe_entry_push_layered_biased>(), zadove_float_to_bits(2.0f));
    const uint32_t entry = f.get(f.get(set, ObjProbeSet::header), ProbeHeader::entries);
    if (f.get(entry, ProbeEntry::valid) == 0) {
        float v = f.get(w, W::run_speed);
        if (v < data_f32(f, D::kAirLow)) {
            v = data_f32(f, D::kAirLowSpeed);
        } else if (v > data_f32(f, D::kAirHigh)) {
            v = data_f32(f, D::kAirHighSpeed);
        }
        f.set(w, W::run_speed, v);
        f.set(o, GameObject::target_velocity[0], v);
        return;
    }
    f.call<probe_solid_callback_push>(o, 0u, address_of<removal_routine_empty>());
    const float slope = f.call_f<tile_angle_by_code>(uint32_t{f.get(entry, ProbeEntry::code)}, 0u);
    if (f.get(entry, ProbeEntry::valid_before) == 0) {
        const float base = f.get(w, W::base_speed), low = data_f32(f, D::kSlopeLow), high = data_f32(f, D::kSlopeHigh);
        float run = f.get(w, W::run_speed);
        if (slope < low) {
            run = base;
        } else if (slope > high) {
            run = -base;
        } else if (run == 0.0f || run < low) {
            run = -base;
        } else if (run > high) {
            run = base;
        }
        f.set(w, W::run_speed, run);
        if (f.get(o, GameObject::velocity[0]) * run < low) f.set(o, GameObject::velocity[0], 0.0f);
        if (f.call<object_on_screen_by_size>(o) != 0) {
            ZadoveStackFrame locals(ctx, 32);
            const uint32_t at = locals.addr(0), size = locals.addr(16);
            f.wr<float>(at, f.get(o, GameObject::local_pos[0]));
            f.wr<float>(at + 4, f.get(o, GameObject::local_pos[1]));
            f.wr<float>(at + 8, f.get(o, GameObject::local_pos[2]) - data_f32(f, D::kContactDepth));
            if (f.get(o, GameObject::kind_code) == D::kFastKind) {
                kinds::call_service(f, D::kEffectSlot, at, GameObject::local_scale.at(o), 36u,
                                    uint32_t{D::kFastEffect});
            } else if (f.get(o, GameObject::kind_code) == D::kSlowKind) {
                f.wr<float>(size, f.get(o, GameObject::local_scale[0]) * 1.5f);
                f.wr<float>(size + 4, f.get(o, GameObject::local_scale[1]) * 1.5f);
                f.wr<float>(size + 8, f.get(o, GameObject::local_scale[2]));
                kinds::call_service(f, D::kEffectSlot, at, size, 4u, uint32_t{D::kSlowEffect});
                f.call<sound_request_effect>(D::kLandingSound, pan_of(f, o));
            }
        }
    }
    f.set(o, GameObject::target_velocity[0],
          f.get(w, W::run_speed) * f.call_f<angle_cosine>(f.call_f<float_absolute>(slope)));
}

// rising_streak_shove_contact(object, work, margin): the ribbon touching the
// player shakes the pad and shoves the player back the way it faces, less
// in the air, not into a wall.
GAME_FUNC(0x80556158, 0x248, rising_streak_shove_contact) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(1);
    PlayerBox box{};
    if (!player_box(f, box)) return;
    ZadoveStackFrame locals(ctx, 8);
    if (!ribbon_touches(f, w, box, f.arg_s32(2), locals.addr(0))) return;
    f.set(Rumble::strength[0], uint8_t{50});
    f.set(Rumble::hold[0], uint8_t{10});
    f.set(Rumble::decay[0], uint8_t{9});
    const uint32_t contact = f.get(f.get(box.player, GameObject::probe_set), ObjProbeSet::contact);
    const bool back_to_minus = f.get(box.player, GameObject::pose) == 0;
    const uint32_t wall = back_to_minus ? 0xF0000000u : 0x0F000000u;
    if ((contact & wall) != 0) return;
    const float push = (contact & 0x00000F00u) != 0 ? D::kPush : D::kPush / 2;
    f.set(box.player, GameObject::displacement[0], back_to_minus ? -push : push);
}

// rising_streak_hurt_contact(object, work, margin): the ribbon touching the
// player hurts it.
GAME_FUNC(0x805563A0, 0x15C, rising_streak_hurt_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    PlayerBox box{};
    if (!player_box(f, box)) return;
    ZadoveStackFrame locals(ctx, 8);
    if (ribbon_touches(f, w, box, f.arg_s32(2), locals.addr(0)))
        f.call<shared_state_request_contact>(box.player, o, locals.addr(0), 0u);
}

// rising_streak_record(object, work): the place and x speed as the newest
// history entry.
GAME_FUNC(0x805564FC, 0x48, rising_streak_record) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    int32_t n = f.get(w, W::newest) - 1;
    if (n < 0) n = W::kHistory - 1;
    f.set(w, W::newest, n);
    f.wr<float>(ring_entry(w, n), f.get(o, GameObject::local_pos[0]));
    f.wr<float>(ring_entry(w, n) + 4, f.get(o, GameObject::local_pos[1]));
    f.wr<float>(ring_entry(w, n) + 8, f.get(o, GameObject::velocity[0]));
}

GAME_FUNC(0x80556544, 0xA8, rising_streak_state_fast) {
    Frame f(rdram, ctx);
    streak_frame(f, f.arg_u32(0), false);
}
GAME_FUNC(0x805565EC, 0x114, rising_streak_state_slow) {
    Frame f(rdram, ctx);
    streak_frame(f, f.arg_u32(0), true);
}

// rising_streak_set_state(object, mode, sub-state).
GAME_FUNC(0x80556700, 0x44, rising_streak_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, data(D::kStateRoutines), D::kStateRow);
}

// rising_streak_spawn(position, vector, kind): a streak from the pool at the
// position, given the vector, and listed; 0 when no instance number or
// element is free.
GAME_FUNC(0x80556744, 0xAC, rising_streak_spawn) {
    Frame f(rdram, ctx);
    const uint32_t position = f.arg_u32(0), vector = f.arg_u32(1);
    const auto kind = static_cast<uint16_t>(f.arg_u32(2));
    const uint32_t o = kinds::make_pooled(f, data(D::kPool), kind, D::kClass, position);
    if (o == 0) return f.ret(0);
    for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::local_scale[i], f.rd<float>(vector + 4 * i));
    f.call<object_pending_add>(o);
    f.ret(o);
}
