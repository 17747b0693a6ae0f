// The sprite turret, the child of every sequence sprite: a rotatable pair
// of palette-textured quads that shows its parent's display frame and fires
// a shot at two frames of the sequence, in a fixed direction, along its own
// slowly turning angle, or aimed at the player, by its parent's kind.
#define GAME_SECTION_ROM 0xDC0A80u
#define GAME_SECTION_RAM 0x8069ACD0u
#include <bit>
#include <cmath>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/particle_request.h"
#include "game/records/sprite_turret.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::SpriteTurretFrame;
using game::Vtx;
using Data = game::SpriteTurretOverlay;
using Work = game::SpriteTurretWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

float image_f(const Frame& f, uint32_t offset) { return f.rd<float>(overlay_base() + offset); }
uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }
int32_t frame_pose(const Frame& f, uint32_t w) {
    return f.rd<int32_t>(overlay_base() + Data::kFramePoses + 4 * static_cast<uint32_t>(f.get(w, Work::frame)));
}
void show_frame_pose(const Frame& f, uint32_t o) {
    f.set(o, GameObject::frame_id, static_cast<uint16_t>(frame_pose(f, game::work_of(f, o))));
}
// Turning happens at frame 0 of the sequence, between shots.
bool turn_moment(const Frame& f, uint32_t w) { return f.get(w, Work::frame) == 0 && f.get(w, Work::cooldown) == 0; }
float wrapped(float a) {
    if (a >= 360.0f) return a - 360.0f;
    if (a < 0.0f) return a + 360.0f;
    return a;
}
// The turret's kind by its parent's: the firing mode, the angle, the state.
struct Start {
    int32_t mode;
    uint8_t sub;
};

}  // namespace

// Entry: the one init, whatever the kind code.
GAME_FUNC(0x8069ACD0, 0x10, sprite_turret_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<sprite_turret_init>());
}

// (draw record, object): as the sequence sprite's draw, the quads turned by
// the frame's angle (none along its own angle) and scaled by the scale
// table, the image of the strip by the frame.
GAME_FUNC(0x8069ACE0, 0x600, sprite_turret_draw) {
    Frame f(rdram, ctx);
    namespace gbi = game::gfx::gbi;
    const uint32_t context = f.arg_u32(0), o = f.arg_u32(1), w = game::work_of(f, o);
    const uint32_t record =
        overlay_base() + Data::kFrames + SpriteTurretFrame::kSize * static_cast<uint32_t>(f.get(w, Work::frame));
    const auto width = static_cast<uint32_t>(f.call<object_kind_value>(o, 0u));
    const auto height = static_cast<uint32_t>(f.call<object_kind_value>(o, 1u));
    const uint32_t desc = f.get(o, GameObject::kind_desc);
    const uint32_t texture =
        f.get(desc, game::ObjKindDesc::images) + Data::kImageBytes * static_cast<uint32_t>(frame_pose(f, w));
    const uint32_t palette = f.get(desc, game::ObjKindDesc::image_data);
    ZadoveStackFrame locals(ctx, 8);
    const uint32_t holder = locals.addr(0);
    f.wr<uint32_t>(holder, f.get(context, game::GfxBuffer::cursor));
    f.call<render_state_entry_second_half>(holder, gbi::kTlutRgba16, 0u);
    game::gfx::DisplayList l(rdram, holder);
    l.put(gbi::kSetOtherModeH | 0x18, 0x0008ACB0u);
    l.put(gbi::kSetOtherModeL | 0x03, 0x00553048u);
    l.put(gbi::kSetOtherModeL | 0x31D, 0x00553048u);
    l.hand_over([&] { f.call<palette_load_for_ci>(holder, gbi::kFmtCi, 1u, palette); });
    const bool own_angle = f.get(w, Work::fire_mode) == Data::kOwnAngle;
    const float y_scale = image_f(f, Data::kScales + 4 * static_cast<uint32_t>(f.get(w, Work::y_scale_index)));
    for (uint32_t half = 0; half < 2; half++) {
        const uint32_t h = record + SpriteTurretFrame::kHalfSize * half;
        const float theta = own_angle ? 0.0f : f.get(h, SpriteTurretFrame::angle);
        const float c = f.call_f<angle_cosine>(theta), s = f.call_f<angle_sine>(theta);
        const float x_scale =
            f.get(h, SpriteTurretFrame::x_scale) *
            image_f(f, Data::kScales + 4 * static_cast<uint32_t>(f.get(h, SpriteTurretFrame::x_scale_index)));
        const float lift = half == 0 ? 1.0f : 0.0f;
        const float drop = own_angle ? f.get(o, GameObject::local_pos[1]) + Data::kLowShotDrop
                                     : static_cast<float>(f.get(h, SpriteTurretFrame::y_origin));
        for (uint32_t k = 0; k < Data::kCornerCount; k++) {
            const float sx = image_f(f, Data::kCorners + 8 * k) * x_scale;
            const float sy = image_f(f, Data::kCorners + 8 * k + 4) * f.get(h, SpriteTurretFrame::y_scale) * y_scale;
            const float vx = static_cast<float>(f.get(h, SpriteTurretFrame::x_origin)) + sx * c - sy * s;
            const float vy = sy * c + sx * s + lift - drop;
            const uint32_t v = w + Work::kVertices + Vtx::kSize * (k + 4 * half);
            f.set(v, Vtx::x, static_cast<int16_t>(static_cast<int32_t>(vx)));
            f.set(v, Vtx::y, static_cast<int16_t>(static_cast<int32_t>(vy)));
        }
    }
    l.put(gbi::vtx(Work::kVertexCount, 0, w + Work::kVertices));
    l.put(gbi::kSetTImg | gbi::image_bits(gbi::kFmtCi, gbi::kSiz16b), texture);
    l.put(gbi::kSetTile | gbi::image_bits(gbi::kFmtCi, gbi::kSiz16b), 0x07000000u);
    l.load_sync();
    l.put(gbi::kLoadBlock, game::kinds::ribbon_load_block_word(width, height));
    l.pipe_sync();
    l.put(gbi::kSetTile | gbi::image_bits(gbi::kFmtCi, gbi::kSiz8b) | (((width + 7) >> 3) & 0x1FF) << 9, 0u);
    l.put(gbi::kSetTileSize, (((width - 1) << 14) & 0xFFC000) | ((height * 4 - 4) & 0xFFF));
    l.call(overlay_base() + Data::kTailList);
    f.set(context, game::GfxBuffer::cursor, l.here());
}

// (turret, angle, z offset, size, x speed, y speed; floats as raw bits): the
// muzzle effect 30 along the angle from the turret, through the effect slot.
GAME_FUNC(0x8069B2E0, 0x114, sprite_turret_muzzle_effect) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float angle = f.arg_word_f(1), dz = f.arg_word_f(2), size = f.arg_word_f(3);
    const float vx = f.arg_word_f(4), vy = f.arg_word_f(5);
    const int32_t mode = f.get(game::work_of(f, o), Work::fire_mode);
    const uint32_t index = mode == Data::kOwnAngle ? Data::kOwnAngleMuzzle : static_cast<uint32_t>(mode);
    using Request = game::ColourParticleRequest;
    using Motion = game::ParticleRequest;
    ZadoveStackFrame locals(ctx, Request::kSize);
    const uint32_t block = locals.addr(0), m = Request::motion.at(block);
    f.set(block, Request::colour_index, 0);
    const float c = f.call_f<angle_cosine>(angle), s = f.call_f<angle_sine>(angle);
    f.set(m, Motion::position[0], f.get(o, GameObject::world_pos[0]) - Data::kMuzzleReach * c);
    f.set(m, Motion::position[1],
          f.get(o, GameObject::world_pos[1]) + Data::kMuzzleReach * s + image_f(f, Data::kMuzzleHeights + 4 * index));
    f.set(m, Motion::position[2], f.get(o, GameObject::world_pos[2]) + dz);
    f.set(m, Motion::scale[0], size);
    f.set(m, Motion::scale[1], size);
    f.set(m, Motion::speed[0], vx);
    f.set(m, Motion::speed[1], vy);
    f.set(m, Motion::steps[0], image_f(f, Data::kMuzzleSteps));
    f.set(m, Motion::steps[1], image_f(f, Data::kMuzzleSteps));
    game::kinds::call_service(f, Data::kEffectSlot, block);
}

// One shot, unless the list is full or no instance or object can be had:
// from the turret, a little raised or lowered by its mode, at 2 a frame
// along its angle, with its sound and muzzle effect.
GAME_FUNC(0x8069B3F4, 0x194, sprite_turret_fire) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (game::kinds::current_list_full(f)) return;
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(Data::kShotKind));
    if (instance == game::ObjId::kNoInstance) return;
    const int32_t mode = f.get(game::work_of(f, o), Work::fire_mode);
    float y = f.get(o, GameObject::world_pos[1]);
    if (mode == 3) {
        y += Data::kHighShotRaise;
    } else if (mode != Data::kOwnAngle) {
        y -= Data::kLowShotDrop;
    }
    const float z = f.get(o, GameObject::world_pos[2]) + image_f(f, Data::kShotDepth);
    const auto shot = static_cast<uint32_t>(f.call<object_create>(
        uint32_t{Data::kShotKind} << 16 | instance, bits(f.get(o, GameObject::world_pos[0])), bits(y), bits(z)));
    if (shot == 0) return;
    f.call<object_pending_add>(shot);
    f.call<sound_request_effect>(
        Data::kShotSound,
        static_cast<uint32_t>(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
    const float angle = mode == Data::kOwnAngle ? f.get(o, GameObject::local_rot[2])
                                                : image_f(f, Data::kShotAngles + 4 * static_cast<uint32_t>(mode));
    f.set(shot, GameObject::local_rot[2], angle);
    const float vx = -Data::kShotSpeed * f.call_f<angle_cosine>(angle);
    const float vy = Data::kShotSpeed * f.call_f<angle_sine>(angle);
    f.set(shot, GameObject::velocity[0], vx);
    f.set(shot, GameObject::velocity[1], vy);
    f.call<sprite_turret_muzzle_effect>(o, bits(angle), bits(Data::kMuzzleDepth), bits(Data::kMuzzleSize),
                                        bits(vx / 3.0f), bits(vy / 3.0f));
}

// The cooldown runs down; frames 13 and 32 fire when it has run out.
GAME_FUNC(0x8069B588, 0x5C, sprite_turret_fire_check) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    int32_t cooldown = f.get(w, Work::cooldown);
    if (cooldown != 0) f.set(w, Work::cooldown, --cooldown);
    const int32_t frame = f.get(w, Work::frame);
    if ((frame == Data::kFireFrameA || frame == Data::kFireFrameB) && cooldown == 0) {
        f.set(w, Work::cooldown, Data::kCooldown);
        f.call<sprite_turret_fire>(o);
    }
}

GAME_FUNC(0x8069B5E4, 0x38, sprite_turret_state_fixed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    show_frame_pose(f, o);
    f.call<sprite_turret_fire_check>(o);
}

// Aiming: at each frame-0 moment it takes the player's direction as its
// target and turns toward it the short way, 2 degrees a moment, settling
// within 2 degrees. Nothing without a player.
GAME_FUNC(0x8069B61C, 0x200, sprite_turret_state_aim) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const uint32_t p = game::player(f);
    if (p == 0) return;
    show_frame_pose(f, o);
    if (turn_moment(f, w)) {
        ZadoveStackFrame locals(ctx, 16);
        const uint32_t at = locals.addr(0);
        f.call<object_world_position>(at, o);
        const float a = f.call_f<vector_angle_degrees>(f.rd<float>(at) - f.get(p, GameObject::world_pos[0]),
                                                       f.rd<float>(at + 4) - f.get(p, GameObject::world_pos[1]));
        const float target = wrapped(180.0f - a);
        float step = f.get(w, Work::turn_step);
        const float angle = f.get(o, GameObject::local_rot[2]);
        if (step != 0.0f) {
            if (std::fabs(angle - f.get(w, Work::aim_target)) < Data::kAimClose) {
                step = 0.0f;
                f.set(w, Work::turn_step, step);
            } else {
                f.set(o, GameObject::local_rot[2], wrapped(angle + step));
            }
        }
        if (step == 0.0f) {
            const float c = f.get(o, GameObject::local_rot[2]);
            if (c < target) {
                step = target - c < 180.0f ? Data::kAimStep : -Data::kAimStep;
            } else {
                step = std::fabs(target - c) < 180.0f ? -Data::kAimStep : Data::kAimStep;
            }
            f.set(w, Work::turn_step, step);
            f.set(w, Work::aim_target, target);
        }
    }
    f.call<sprite_turret_fire_check>(o);
}

// Rotating: its angle turns by the image's step at each frame-0 moment.
GAME_FUNC(0x8069B81C, 0xAC, sprite_turret_state_rotate) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    show_frame_pose(f, o);
    if (turn_moment(f, w)) {
        float angle = f.get(o, GameObject::local_rot[2]) + image_f(f, Data::kTurnStep);
        if (angle < 0.0f) {
            angle += 360.0f;
        } else if (angle > 360.0f) {
            angle -= 360.0f;
        }
        f.set(o, GameObject::local_rot[2], angle);
    }
    f.call<sprite_turret_fire_check>(o);
}

// (object, facing): the sub-state's motion descriptor for the facing.
GAME_FUNC(0x8069B8C8, 0x5C, sprite_turret_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), facing = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(facing));
    const uint32_t list = f.rd<uint32_t>(overlay_base() + Data::kMotionTables + 4u * f.get(o, GameObject::sub_state));
    f.call<object_motion_params_load>(o, list + game::MotionDescriptor::kSize * facing);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
}

// Init: the work (or the turret destroyed), still (its parent moves it),
// the vertices and the draw, then the firing mode, angle and state its
// parent's kind gives. A turret without a parent takes the fixed state.
GAME_FUNC(0x8069B924, 0x310, sprite_turret_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto w = static_cast<uint32_t>(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(w, Work::turn_step, 0.0f);
    f.set(w, Work::aim_target, 0.0f);
    f.set(w, Work::frame, 0);
    f.set(w, Work::y_scale_index, 0);
    f.set(w, Work::fire_mode, 0);
    f.set(w, Work::cooldown, 0);
    f.call<bcopy_zadove>(overlay_base() + Data::kVertices, w + Work::kVertices, Work::kVertexBytes);
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::draw_b, game::address_of<sprite_turret_draw>());
    const uint32_t parent = f.get(o, GameObject::parent);
    Start start{0, Data::kFixed};
    float angle = 0.0f;
    bool sets_angle = false;
    switch (parent != 0 ? f.get(parent, GameObject::kind_code) : uint16_t{0}) {
        case 0x4585:
            start = {1, Data::kFixed};
            break;
        case 0x4586:
            start = {2, Data::kFixed};
            break;
        case 0x4587:
            start = {3, Data::kFixed};
            f.set(w, Work::y_scale_index, 1);
            f.set(o, GameObject::pose, 2);
            break;
        case 0x4588:
            start = {Data::kOwnAngle, Data::kFixed}, angle = image_f(f, Data::kStartAngle), sets_angle = true;
            break;
        case 0x4589:
            start = {Data::kOwnAngle, Data::kFixed}, angle = 225.0f, sets_angle = true;
            break;
        case 0x458A:
            start = {Data::kOwnAngle, Data::kFixed}, angle = 45.0f, sets_angle = true;
            break;
        case 0x458B:
            start = {Data::kOwnAngle, Data::kFixed}, angle = 135.0f, sets_angle = true;
            break;
        case 0x458C:
            start = {Data::kOwnAngle, Data::kRotating};
            break;
        case 0x458D:
            start = {Data::kOwnAngle, Data::kAiming};
            break;
        default:
            break;
    }
    if (sets_angle) f.set(o, GameObject::local_rot[2], angle);
    if (start.mode != 0) f.set(w, Work::fire_mode, start.mode);
    f.call<sprite_turret_set_state>(o, Data::kMode, start.sub);
}

// (object, mode, sub-state): the state table's routine, then the motion of
// the sub-state for the facing.
GAME_FUNC(0x8069BC34, 0x5C, sprite_turret_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::set_table_mode(f, overlay_base() + Data::kStateTable, Data::kStateRow);
    f.call<sprite_turret_set_motion>(o, static_cast<uint32_t>(f.get(o, GameObject::pose)));
}
