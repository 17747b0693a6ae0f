// The textured launcher: a self-drawn object that launches the player once
// on contact (with a rumble) and, as a falling piece, steps its speeds
// toward their targets until it has run its count of steps.
#define GAME_SECTION_ROM 0xE433D0u
#define GAME_SECTION_RAM 0x8073C160u
#include <bit>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/textured_launcher.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeHeader;
using Data = game::TexturedLauncherOverlay;
using Work = game::TexturedLauncherWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

// Entry: the one init, whatever the kind code.
GAME_FUNC(0x8073C160, 0x10, textured_launcher_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<textured_launcher_init>());
}

// Draw hook (graphics buffer, object): the render state and palette, the
// kind's colour-indexed frame loaded as one block, then the prebuilt list.
GAME_FUNC(0x8073C170, 0x464, textured_launcher_draw) {
    Frame f(rdram, ctx);
    const uint32_t holder = game::GfxBuffer::cursor.at(f.arg_u32(0)), o = f.arg_u32(1);
    game::kinds::load_kind_texture(f, holder, o);
    game::gfx::DisplayList l(rdram, holder);
    l.call(overlay_base() + Data::kList);
    l.store();
}

// Contact (object, other): the player alone, and once: the launch from the
// side it touches, and the rumble.
GAME_FUNC(0x8073C5D4, 0xF4, textured_launcher_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != Data::kPlayerKind) return;
    const uint32_t w = game::work_of(f, o);
    if (f.get(w, Work::launched) != 0) return;
    f.set(w, Work::launched_player, other);
    const uint32_t side = f.get(other, GameObject::local_pos[0]) < f.get(o, GameObject::local_pos[0]) ? 0u : 1u;
    const uint32_t speeds = overlay_base() + Data::kLaunchSpeeds;
    f.call<shared_state_request_knock_away>(other, f.rd<uint32_t>(overlay_base() + Data::kLaunchSpeedsX + 4 * side),
                                            f.rd<uint32_t>(speeds + 4), f.rd<uint32_t>(speeds + 8));
    game::Rumble::strength.set(rdram, 0, Data::kRumbleStrength);
    game::Rumble::hold.set(rdram, 0, Data::kRumbleHold);
    game::Rumble::decay.set(rdram, 0, Data::kRumbleDecay);
    f.set(w, Work::launched, 1u);
}

// The contact routine into both words of the probe header.
GAME_FUNC(0x8073C6C8, 0x24, textured_launcher_install_contact) {
    Frame f(rdram, ctx);
    const uint32_t header = f.get(f.get(f.arg_u32(0), GameObject::probe_set), ObjProbeSet::header);
    f.set(header, ProbeHeader::contact_routine, game::address_of<textured_launcher_contact>());
    f.set(header, ProbeHeader::contact_routine_a, game::address_of<textured_launcher_contact>());
}

// Per-frame: notes coming down near its start height, counts its steps of
// two frames (released after the last) and eases x and y speed.
GAME_FUNC(0x8073C6EC, 0xF8, textured_launcher_state_fall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    if (f.get(o, GameObject::local_pos[1]) < f.get(w, Work::reference_y) + Data::kLowMargin &&
        f.get(w, Work::low_noted) == 0)
        f.set(w, Work::low_noted, 1u);
    int32_t left = f.get(w, Work::countdown);
    if (left != 0) f.set(w, Work::countdown, --left);
    if (left == 0) {
        f.set(w, Work::countdown, Data::kStepFrames);
        const int32_t steps = f.get(w, Work::steps) + 1;
        f.set(w, Work::steps, steps);
        if (steps > Data::kLastStep) {
            f.call<object_release>(o);
            return;
        }
    }
    const uint32_t v = GameObject::velocity.at(o);
    f.call<velocity_component_approach>(v, 0u);
    f.call<velocity_component_approach>(v, 1u);
}

// Init: the work (or, without it, the object goes), seeded from the data;
// its display and contact routines, mode 1.
GAME_FUNC(0x8073C7E4, 0x1A4, textured_launcher_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = static_cast<uint32_t>(f.call<object_work_alloc>(o, Work::kSize));
    if (w == 0) {
        f.set(o, GameObject::work, 0u);
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::work, w);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(o, GameObject::local_scale[1], 0.5f);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(w, Work::home_x, std::bit_cast<uint32_t>(f.get(o, GameObject::local_pos[0])));
    f.set(w, Work::reference_y, f.get(o, GameObject::local_pos[1]));
    f.set(w, Work::launched, 0u);
    f.set(w, Work::low_noted, 0u);
    f.set(w, Work::countdown, 0);
    f.set(w, Work::steps, 0);
    for (uint32_t i = 0; i < Work::kSeededSize; i += 4)
        f.wr<uint32_t>(w + Work::kSeeded + i, f.rd<uint32_t>(overlay_base() + Data::kSeed + i));
    f.set(gfx, ObjGfx::draw_b, game::address_of<textured_launcher_draw>());
    f.call<textured_launcher_install_contact>(o);
    f.call<textured_launcher_set_state>(o, 1u, 0u);
}

// (object, mode, sub-state): one table word per mode + sub-state.
GAME_FUNC(0x8073C988, 0x38, textured_launcher_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state(f, overlay_base() + Data::kStateTable);
}
