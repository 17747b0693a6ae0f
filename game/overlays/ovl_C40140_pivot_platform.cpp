// Swinging platforms that turn about a pivot between two limits, sprung
// toward a rest angle and pushed down by whoever stands on them; the arms
// they hold, which follow their angle; and two pieces that stamp a pattern
// of tiles into the stage's map once and then stay still.
#define GAME_SECTION_ROM 0xC40140u
#define GAME_SECTION_RAM 0x804F3330u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/step_block.h"
#include "game/records/swinging_platform.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ObjGfx;
using game::ObjStepBlock;
using Data = game::SwingingPlatformOverlay;
using Work = game::SwingingPlatformWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

float angle_of(const game::Frame& f, uint32_t o) { return GameObject::local_rot.get(f.rdram, o, 2); }
void set_angle(const game::Frame& f, uint32_t o, float a) { GameObject::local_rot.set(f.rdram, o, 2, a); }
float cos_deg(const game::Frame& f, float a) { return f.call_f<angle_cosine>(a); }
float sin_deg(const game::Frame& f, float a) { return f.call_f<angle_sine>(a); }

// (position x, y): the pattern's 14 tiles written around the position,
// each keeping the kind of the tile it replaces. Tiles whose cell could not
// be read are left alone.
void stamp(const game::Frame& f, float offset_x, float offset_y, uint32_t pattern) {
    const uint32_t position = f.arg_u32(0);
    constexpr uint32_t kCells = Data::kStampColumns * Data::kStampRows;
    ZadoveStackFrame locals(f.ctx, 2 * kCells);
    const uint32_t buffer = locals.addr(0);
    for (uint32_t i = 0; i < kCells; i++) f.wr<uint16_t>(buffer + 2 * i, Data::kUnread);
    const float x = f.rd<float>(position) - offset_x, y = f.rd<float>(position + 4) - offset_y;
    f.wr<float>(position, x);
    f.wr<float>(position + 4, y);
    const auto cell = [&](float v) {
        const auto s = static_cast<int16_t>(static_cast<int32_t>(v));
        return static_cast<int16_t>(f.call<tile_cell_of>(static_cast<uint32_t>(static_cast<int32_t>(s))));
    };
    const int16_t column = cell(x), row = cell(y);
    f.call<stage_tiles_read_rect>(buffer, static_cast<uint32_t>(static_cast<int32_t>(column)),
                                  static_cast<uint32_t>(static_cast<int32_t>(row)), Data::kStampColumns,
                                  Data::kStampRows);
    for (uint32_t e = 0; e < Data::kPatternEntries; e++) {
        const uint32_t entry = overlay_base() + pattern + 4 * e;
        const uint16_t where = f.rd<uint16_t>(entry), low = f.rd<uint16_t>(entry + 2);
        const uint16_t old = f.rd<uint16_t>(buffer + 2u * (where & 0xFF));
        if (old == Data::kUnread) continue;
        const uint16_t kind = old < 0x800 ? Data::kPlainKind : static_cast<uint16_t>(old & Data::kKindMask);
        const auto c = static_cast<int16_t>(column + (where >> 12)),
                   r = static_cast<int16_t>(row + ((where >> 8) & 0xF));
        f.call<stage_tile_write>(static_cast<uint32_t>(static_cast<int32_t>(c)),
                                 static_cast<uint32_t>(static_cast<int32_t>(r)), static_cast<uint32_t>(kind | low));
    }
}

// The mesh's buffers flipped and recoloured, when it has one.
void refresh_mesh(const game::Frame& f, uint32_t o) { f.call<grid_mesh_update_held>(f.get(o, GameObject::work)); }

uint32_t make_work(const game::Frame& f, uint32_t o) {
    const auto w = static_cast<uint32_t>(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work_release, game::address_of<pivot_platform_work_release>());
    return w;
}

}  // namespace

// pivot_platform_entry: entry (r4 = address of the kind code): platforms and pieces have their
// own inits.
GAME_FUNC(0x804F3330, 0x30, pivot_platform_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    f.ret(kind == Data::kPlatformA || kind == Data::kPlatformB ? game::address_of<pivot_platform_init>()
                                                               : game::address_of<pivot_platform_piece_init>());
}

// pivot_platform_stamp_pattern_a: stamps (r4 = position): pattern A, 32 units left and up of it.
GAME_FUNC(0x804F3360, 0x18C, pivot_platform_stamp_pattern_a) {
    Frame f(rdram, ctx);
    stamp(f, 32.0f, 32.0f, Data::kPatternA);
}

// pivot_platform_stamp_pattern_b: pattern B, 64 left and 32 up.
GAME_FUNC(0x804F34EC, 0x194, pivot_platform_stamp_pattern_b) {
    Frame f(rdram, ctx);
    stamp(f, 64.0f, 32.0f, Data::kPatternB);
}

// pivot_platform_place_riders: the riders placed on top.
GAME_FUNC(0x804F3680, 0x20, pivot_platform_place_riders) {
    Frame f(rdram, ctx);
    f.call<carrier_riders_place_note_angle>(f.arg_u32(0), zadove_float_to_bits(2.0f));
}

GAME_FUNC(0x804F36A0, 0x20, pivot_platform_carry_riders) {
    Frame f(rdram, ctx);
    f.call<pivot_platform_place_riders>(f.arg_u32(0));
}

// pivot_platform_state_stamp: stamping pieces, first update: the stamp at the world position, then
// still.
GAME_FUNC(0x804F36C0, 0x94, pivot_platform_state_stamp) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ZadoveStackFrame locals(f.ctx, 8);
    const uint32_t at = locals.addr(0);
    f.wr<float>(at, GameObject::world_pos.get(rdram, o, 0));
    f.wr<float>(at + 4, GameObject::world_pos.get(rdram, o, 1));
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (kind == Data::kStamperA) {
        f.call<pivot_platform_stamp_pattern_a>(at);
        f.call<pivot_platform_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kStill}, 0u);
    } else if (kind == Data::kStamperB) {
        f.call<pivot_platform_stamp_pattern_b>(at);
        f.call<pivot_platform_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kStill}, 1u);
    }
}

// Platforms: riders placed and counted (each pushes it on), the spring
// toward rest, the limits, damping, then the place on the circle about the
// pivot.
GAME_FUNC(0x804F3754, 0x2BC, pivot_platform_state_swing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.get(o, GameObject::work);
    f.call<pivot_platform_carry_riders>(o);
    float speed = f.get(w, Work::speed);
    const int16_t count = f.get(o, GameObject::child_count);
    int16_t seen = 0;
    for (uint32_t i = 0; i < static_cast<uint32_t>(GameObject::kMaxChildren) && seen < count; i++) {
        const uint32_t child = GameObject::children.get(rdram, o, i);
        if (child == 0) continue;
        seen++;
        const uint32_t probes = f.get(child, GameObject::probe_set);
        if (probes == 0) continue;
        const uint32_t header = f.get(probes, game::ObjProbeSet::header);
        if (header == 0 || f.get(header, game::ProbeHeader::want_list3) == 0) continue;
        if (f.get(child, GameObject::kind_code) == game::ObjId::kPlayerKind) {
            f.set(f.get(child, GameObject::work), game::ObjWork::surface_override, uint8_t{8});
            f.set(game::Rumble::strength[0], 50);
            f.set(game::Rumble::hold[0], 10);
            f.set(game::Rumble::decay[0], 9);
        }
        speed += f.get(w, Work::push);
    }
    float angle = angle_of(f, o);
    speed -= (angle - f.get(w, Work::rest_angle)) * overlay_f32(f, Data::kSpring);
    angle += speed;
    if (angle < f.get(w, Work::min_angle)) {
        angle = f.get(w, Work::min_angle);
        if (speed < 0.0f) speed = -speed;
    }
    if (angle > f.get(w, Work::max_angle)) {
        angle = f.get(w, Work::max_angle);
        if (speed > 0.0f) speed = -speed;
    }
    set_angle(f, o, angle);
    f.set(w, Work::speed, speed * overlay_f32(f, Data::kDamping));
    const float px = Work::pivot.get(rdram, w, 0), py = Work::pivot.get(rdram, w, 1);
    const float c = Data::kRadius * cos_deg(f, angle), s = Data::kRadius * sin_deg(f, angle);
    const bool a = f.get(o, GameObject::kind_code) == Data::kPlatformA;
    GameObject::local_pos.set(rdram, o, 0, a ? px - c : px + c);
    GameObject::local_pos.set(rdram, o, 1, a ? py + s : py - s);
}

// Still pieces: only the mesh refreshed.
GAME_FUNC(0x804F3A10, 0x20, pivot_platform_state_still) {
    Frame f(rdram, ctx);
    refresh_mesh(f, f.arg_u32(0));
}

// Arms: the angle of the platform that holds them.
GAME_FUNC(0x804F3A30, 0x90, pivot_platform_state_arm) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    refresh_mesh(f, o);
    const uint32_t parent = f.get(o, GameObject::parent);
    if (parent == 0) return;
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (kind == Data::kArmA)
        set_angle(f, o, angle_of(f, parent) + 90.0f);
    else if (kind == Data::kArmB)
        set_angle(f, o, 90.0f - angle_of(f, parent));
}

// pivot_platform_work_release: work release (r4 = work): the mesh block.
GAME_FUNC(0x804F3AC0, 0x2C, pivot_platform_work_release) {
    Frame f(rdram, ctx);
    const uint32_t mesh = f.get(f.arg_u32(0), Work::mesh);
    if (mesh != 0) f.call<grid_mesh_free_if_set>(mesh);
}

// pivot_platform_piece_init: init of the arms and the stamping pieces: state, pose and angle by kind,
// and a grid mesh where the stage draws them.
GAME_FUNC(0x804F3AEC, 0x234, pivot_platform_piece_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(game::ObjectRun::change_flag, 1);
    const uint32_t w = make_work(f, o);
    struct Setup {
        uint16_t kind;
        uint8_t sub;
        uint32_t motion;
        uint16_t pose;
        float angle, dx, dy;
    };
    static constexpr Setup kSetups[] = {
        {Data::kArmA, Data::kArm, 0, 0, 45.0f, 0.0f, 0.0f},
        {Data::kStamperA, Data::kStamper, 0, 1, -45.0f, 6.0f, 6.0f},
        {Data::kArmB, Data::kArm, 1, 0, 60.0f, 0.0f, 0.0f},
        {Data::kStamperB, Data::kStamper, 1, 1, -45.0f, -7.0f, 6.0f},
    };
    const uint16_t kind = f.get(o, GameObject::kind_code);
    for (const Setup& s : kSetups) {
        if (s.kind != kind) continue;
        f.call<pivot_platform_set_state>(o, uint32_t{Data::kMode}, uint32_t{s.sub}, s.motion);
        f.set(o, GameObject::frame_id, s.pose);
        set_angle(f, o, s.angle);
        GameObject::local_pos.set(rdram, o, 0, GameObject::local_pos.get(rdram, o, 0) + s.dx);
        GameObject::local_pos.set(rdram, o, 1, GameObject::local_pos.get(rdram, o, 1) + s.dy);
    }
    f.set(w, Work::mesh, 0u);
    if (!game::kinds::meshes_enabled(f)) return;
    const auto mesh = static_cast<uint32_t>(f.call<grid_mesh_alloc>());
    if (mesh == 0) return;
    f.set(w, Work::mesh, mesh);
    f.call<object_draw_type_change>(o, 2);
    f.call<grid_mesh_setup>(mesh, 2, 2, 48, 41, 4);
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, game::address_of<grid_mesh_draw_hook>());
}

// pivot_platform_init: init of the platforms: hidden, no motion routine, the pivot 80 units
// along its starting angle so that it starts where it was placed, its
// limits and push, and its arm.
GAME_FUNC(0x804F3D20, 0x1D0, pivot_platform_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(game::ObjectRun::change_flag, 1);
    f.call<pivot_platform_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kPlatform}, 0u);
    f.set(o, GameObject::frame_id, uint16_t{0});
    const uint32_t w = make_work(f, o);
    f.set(w, Work::speed, 0.0f);
    f.call<object_world_position>(Work::pivot.at(w), o);
    f.set(w, Work::mesh, 0u);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    const bool a = kind == Data::kPlatformA;
    if (!a && kind != Data::kPlatformB) return;
    if (a)
        f.call<child_marker_a_create>(o);
    else
        f.call<child_marker_b_create>(o);
    const float start = a ? -30.0f : 40.0f;
    const float reach = a ? 30.0f : 40.0f;
    set_angle(f, o, start);
    const float dx = Data::kRadius * cos_deg(f, reach), dy = Data::kRadius * sin_deg(f, reach);
    Work::pivot.set(rdram, w, 0, Work::pivot.get(rdram, w, 0) + (a ? dx : -dx));
    Work::pivot.set(rdram, w, 1, Work::pivot.get(rdram, w, 1) + dy);
    f.set(w, Work::min_angle, a ? -45.0f : -10.0f);
    f.set(w, Work::max_angle, a ? 10.0f : 40.0f);
    f.set(w, Work::rest_angle, start);
    f.set(w, Work::push, overlay_f32(f, a ? Data::kPushA : Data::kPushB));
}

// pivot_platform_set_state: (object, mode, sub-kind, motion n): the routine of the table, the motion,
// the step entry.
GAME_FUNC(0x804F3EF0, 0x64, pivot_platform_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + Data::kStateTable + Data::kStateRow * mode + 4u * sub));
    f.call<pivot_platform_set_motion>(o, f.arg_u32(3));
    f.call<pivot_platform_start_entry>(o);
}

// pivot_platform_set_motion: (object, n): motion n of the sub-kind's list, its x target and x step
// scaled with the object.
GAME_FUNC(0x804F3F54, 0x78, pivot_platform_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    f.call<object_motion_params_load>(o, game::kinds::word_for_sub_state(f, overlay_base() + Data::kMotionLists, o) +
                                             game::MotionDescriptor::kSize * n);
    const float sx = GameObject::local_scale.get(rdram, o, 0);
    GameObject::target_velocity.set(rdram, o, 0, GameObject::target_velocity.get(rdram, o, 0) * sx);
    GameObject::velocity_step.set(rdram, o, 0, GameObject::velocity_step.get(rdram, o, 0) * sx);
}

// pivot_platform_start_entry: the step entry of the entry index; its first step is the pose the object
// had, shown through the entry's pose list.
GAME_FUNC(0x804F3FCC, 0x74, pivot_platform_start_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t entry = overlay_base() + Data::kStepEntries +
                           game::ObjStateEntry::kSize * static_cast<uint32_t>(f.get(o, GameObject::entry_variant));
    const uint32_t block = GameObject::step_block.at(o);
    f.set(block, ObjStepBlock::chain, entry);
    const uint32_t start = f.get(entry, game::ObjStateEntry::start_routine);
    if (start != 0) f.call_addr(start, o);
    const auto step = static_cast<int16_t>(f.get(o, GameObject::frame_id));
    f.set(block, ObjStepBlock::step, static_cast<int32_t>(step));
    f.set(o, GameObject::frame_id,
          f.rd<uint16_t>(f.get(entry, game::ObjStateEntry::frame_ids) +
                         2u * static_cast<uint32_t>(static_cast<int32_t>(step))));
}
