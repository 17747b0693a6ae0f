// The scrolling mover: a self-drawn textured strip that carries two pose
// cyclers above and below it, moves toward an offset from its home that a
// shared selector word chooses, scrolls its texture, keeps a looping sound
// and sends the player it touches into a contact state.
#define GAME_SECTION_ROM 0xE65FC0u
#define GAME_SECTION_RAM 0x8075ED50u
#include <bit>
#include <cmath>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/scrolling_mover.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjId;
using game::ObjProbeSet;
using game::ObjWork;
using game::ProbeHeader;
using game::Vtx;
using Data = game::ScrollingMoverOverlay;
using Work = game::ScrollingMoverWork;
namespace gbi = game::gfx::gbi;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

// The shared selector: the word the step clock publishes; 0 while no clock
// has published one.
uint32_t selector(const game::Frame& f) {
    const uint32_t at = f.get(GameGlobals::kAddress, GameGlobals::step_clock);
    return at == 0 ? 0u : f.rd<uint32_t>(at);
}

// The sixteen vertices of the data into `to`, texture coordinates scaled by
// the pair of factors at `scales`.
void copy_vertices(const game::Frame& f, uint32_t to, uint32_t scales) {
    const float ss = f.rd<float>(scales), ts = f.rd<float>(scales + 4);
    for (uint32_t i = 0; i < Work::kVertices; i++) {
        const uint32_t from = overlay_base() + Data::kVertexData + Vtx::kSize * i, v = to + Vtx::kSize * i;
        for (uint32_t k = 0; k < Vtx::kSize; k += 4) f.wr<uint32_t>(v + k, f.rd<uint32_t>(from + k));
        f.set(v, Vtx::s, static_cast<int16_t>(static_cast<int32_t>(static_cast<float>(f.get(v, Vtx::s)) * ss)));
        f.set(v, Vtx::t, static_cast<int16_t>(static_cast<int32_t>(static_cast<float>(f.get(v, Vtx::t)) * ts)));
    }
}

// One cycler at (0, y, z), attached; 0 when it cannot be made (also with
// the "no instance" number).
uint32_t make_child(const game::Frame& f, uint32_t o, float y, float z) {
    const uint32_t instance = static_cast<uint32_t>(f.call<kind_free_instance_number>(uint32_t{Data::kChildKind}));
    if (instance == ObjId::kNoInstance) return 0;
    const uint32_t c = static_cast<uint32_t>(f.call<object_create>(
        uint32_t{Data::kChildKind} << 16 | instance, 0u, std::bit_cast<uint32_t>(y), std::bit_cast<uint32_t>(z)));
    if (c == 0) return 0;
    f.call<object_child_attach>(o, c);
    f.set(c, GameObject::attach_mode, uint8_t{2});
    return c;
}

}  // namespace

// Entry: the one init, whatever the kind code.
GAME_FUNC(0x8075ED50, 0x10, scrolling_mover_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<scrolling_mover_init>());
}

// Draw hook (graphics buffer, object): the kind's texture, then its
// vertices with the texture scrolled sideways by the scroll value, and the
// list of their triangles.
GAME_FUNC(0x8075ED60, 0x398, scrolling_mover_draw) {
    Frame f(rdram, ctx);
    const uint32_t holder = game::GfxBuffer::cursor.at(f.arg_u32(0)), o = f.arg_u32(1);
    const uint32_t w = game::work_of(f, o);
    game::kinds::load_kind_texture(f, holder, o);
    const auto shift = static_cast<int32_t>(f.get(w, Work::scroll) * Data::kScrollTexels);
    for (uint32_t i = 0; i < Work::kVertices; i++) {
        const uint32_t from = w + Work::kBaseVertices + Vtx::kSize * i, v = w + Work::kDrawnVertices + Vtx::kSize * i;
        for (uint32_t k = 0; k < Vtx::kSize; k += 4) f.wr<uint32_t>(v + k, f.rd<uint32_t>(from + k));
        f.set(v, Vtx::s, static_cast<int16_t>(f.get(from, Vtx::s) + shift));
    }
    game::gfx::DisplayList l(rdram, holder);
    l.put(gbi::vtx(Work::kVertices, 0, w + Work::kDrawnVertices));
    l.call(overlay_base() + Data::kList);
    l.store();
}

// Touch (object, toucher, vector): the player goes into the contact state;
// in its special mode only while it lies closer in height than the mover
// has moved from its home.
GAME_FUNC(0x8075F0F8, 0xA0, scrolling_mover_touch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), vector = f.arg_u32(2);
    const uint32_t p = game::player(f);
    if (p == 0 || f.get(other, GameObject::kind_code) != Data::kPlayerKind) return;
    if (f.get(game::work_of(f, p), ObjWork::camera_flag) != 0) {
        const float apart = std::fabs(f.get(p, GameObject::world_pos[1]) - f.get(o, GameObject::world_pos[1]));
        const float moved = std::fabs(f.get(o, GameObject::local_pos[1]) - f.get(game::work_of(f, o), Work::home_y));
        if (!(moved > apart)) return;
    }
    f.call<shared_state_request_contact>(p, o, vector, 0u);
}

// The touch routine into the probe header.
GAME_FUNC(0x8075F198, 0x18, scrolling_mover_install_touch) {
    Frame f(rdram, ctx);
    const uint32_t header = f.get(f.get(f.arg_u32(0), GameObject::probe_set), ObjProbeSet::header);
    f.set(header, ProbeHeader::contact_routine, game::address_of<scrolling_mover_touch>());
}

// The looping sound at the mover's screen place; its column kept. Asked
// again every frame, a start would take a new column each time until all
// ten hold it (and the removal could stop only the last): while its column
// still plays, it is only moved to the new place.
GAME_FUNC(0x8075F1B0, 0x40, scrolling_mover_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t args =
        static_cast<uint32_t>(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column >= 0 && column < Data::kNoColumn &&
        f.call<sound_request_table_busy>(Data::kSoundRow, static_cast<int32_t>(column)) != 0) {
        f.call<sound_request_table_update>(Data::kSoundRow, static_cast<int32_t>(column), args);
        return;
    }
    f.set(o, GameObject::sound_column,
          static_cast<int16_t>(f.call<sound_request_table_start_free>(Data::kSoundRow, args)));
}

// Removal: the looping sound stopped, then the default release.
GAME_FUNC(0x8075F1F0, 0x34, scrolling_mover_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<sound_request_table_stop>(Data::kSoundRow, static_cast<int32_t>(f.get(o, GameObject::sound_column)));
    f.ret(f.call<object_release_hook_default>(o));
}

// A new selector is kept; an even one takes its sound word, and a word
// that is not 0 plays the selector sound with it.
GAME_FUNC(0x8075F224, 0x84, scrolling_mover_selector_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const uint32_t s = selector(f);
    if (s == f.get(w, Work::selector)) return;
    f.set(w, Work::selector, s);
    if ((s & 1) != 0) return;
    const uint32_t param = f.rd<uint32_t>(overlay_base() + Data::kSoundParams + 4 * s);
    f.set(w, Work::sound_param, param);
    if (param == 0) return;
    const uint32_t args = static_cast<uint32_t>(
        f.call<sound_args_pan_param>(param, f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(Data::kSelectorSound, args);
}

// A state routine that does nothing.
GAME_FUNC(0x8075F2A8, 0x8, scrolling_mover_state_idle) {}

// Per-frame: the texture scroll, the selector's offset and step, its
// sound, the looping sound, and the move toward home x plus the offset.
GAME_FUNC(0x8075F2B0, 0x164, scrolling_mover_state_move) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const float speed = f.get(w, Work::scroll_speed);
    if (speed != 0.0f) {
        const float value = f.get(w, Work::scroll), target = f.get(w, Work::scroll_target);
        if (value != target) {
            f.set(w, Work::scroll, value + speed);
        } else if (target != 0.0f) {
            f.set(w, Work::scroll_target, 0.0f);
            f.set(w, Work::scroll_speed, -speed);
        } else {
            f.set(w, Work::scroll_speed, 0.0f);
        }
    } else if ((f.get(GameGlobals::kAddress, GameGlobals::frame_counter) & 15) == 0) {
        f.set(w, Work::scroll, Data::kScrollHigh - f.get(w, Work::scroll));
    }
    const uint32_t entry = overlay_base() + Data::kOffsets + (selector(f) * 4 + f.get(w, Work::row) * 2) * 4;
    const float offset = f.rd<float>(entry), step = f.rd<float>(entry + 4);
    f.call<scrolling_mover_selector_sound>(o);
    f.call<scrolling_mover_sound>(o);
    f.set(w, Work::at_rest, 1u);
    const float goal = f.get(w, Work::home_x) + offset;
    if (step == 0.0f || f.get(o, GameObject::local_pos[0]) == goal) {
        f.set(o, GameObject::local_pos[0], goal);
    } else {
        f.set(o, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]) + step);
        f.set(w, Work::at_rest, 0u);
    }
}

// Init: its work (or, without it, the object goes) with the vertices, its
// draw and removal routines, the looping sound, the touch routine and the
// two cyclers; without either cycler the mover destroys itself.
GAME_FUNC(0x8075F414, 0x2E4, scrolling_mover_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), gfx = f.get(o, GameObject::gfx);
    f.set(gfx, ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(gfx, ObjGfx::draw_b, game::address_of<scrolling_mover_draw>());
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    const uint32_t w = static_cast<uint32_t>(f.call<object_work_alloc>(o, Work::kSize));
    if (w == 0) {
        f.set(o, GameObject::work, 0u);
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::work, w);
    f.set(w, Work::row,
          f.get(o, GameObject::kind_code) == Data::kOwnKind ? 1u : static_cast<uint32_t>(f.get(o, GameObject::pose)));
    f.set(w, Work::home_y, f.get(o, GameObject::local_pos[1]));
    f.set(w, Work::home_x, f.get(o, GameObject::local_pos[0]));
    for (const auto field : {Work::scroll, Work::scroll_speed, Work::scroll_target}) f.set(w, field, 0.0f);
    for (uint32_t i = 0; i < 2; i++) Work::spare.set(rdram, w, i, 0.0f);
    f.set(w, Work::at_rest, 0u);
    f.set(w, Work::sound_param, 0u);
    f.set(w, Work::selector, 0u);
    copy_vertices(f, w + Work::kBaseVertices, overlay_base() + Data::kTextureScales);
    copy_vertices(f, w + Work::kDrawnVertices, overlay_base() + Data::kTextureScales + 8);
    f.set(o, GameObject::removal_routine, game::address_of<scrolling_mover_remove>());
    f.set(o, GameObject::sound_column, Data::kNoColumn);
    f.call<scrolling_mover_sound>(o);
    f.call<scrolling_mover_install_touch>(o);
    const uint32_t upper = make_child(f, o, Data::kUpperY, Data::kUpperZ);
    Work::children.set(rdram, w, 0, upper);
    if (upper == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(upper, GameObject::pose, 0);
    const uint32_t lower = make_child(f, o, Data::kLowerY, Data::kLowerZ);
    Work::children.set(rdram, w, 1, lower);
    if (lower == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(lower, GameObject::pose, 1);
    f.set(lower, GameObject::frame_id, Data::kLowerPose);
    f.call<scrolling_mover_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kSub});
}

// (object, mode, sub-state): two routine words per mode; the sub-state
// indexes in full, only its low byte is kept.
GAME_FUNC(0x8075F6F8, 0x38, scrolling_mover_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1));
    const uint32_t sub = f.arg_u32(2);
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, static_cast<uint8_t>(sub));
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + Data::kStateTable + Data::kStateRow * mode + 4u * sub));
}
