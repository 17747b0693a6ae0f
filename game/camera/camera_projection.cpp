// The view routines: eye-distance steps (zoom, creep, two-object framing)
// and the builders of the frame's projection-and-view matrix.
#include "game/function.h"
#include <cmath>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/view.h"

using namespace game;

namespace game::camera {
namespace {

uint32_t bits(float f) { return zadove_float_to_bits(f); }
uint32_t current_view(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::view); }
uint8_t freeze_level(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::freeze_level); }

// Perspective into m with the current record's field of view; the
// normaliser goes to the console stack word at norm.
void perspective(const Frame& f, uint32_t m, uint32_t norm, Global<float> far_plane) {
    const uint32_t vr = current_view(f);
    f.call<guPerspective>(m, norm, bits(f.get(vr, ViewRecord::field_of_view)), ProjectionScratch::kAspect,
                          bits(ProjectionScratch::kNear), f.rd<uint32_t>(far_plane.addr),
                          bits(ProjectionScratch::kScale));
}

// Moves the eye back to where 240 units of height fill the field of view.
void back_step(const Frame& f, uint32_t m) {
    const float d = -120.0f / f.get(current_view(f), ViewRecord::tan_half_fov);
    f.call<mtx_translate_pre>(m, bits(0.0f), bits(0.0f), bits(d));
}

// The frame's projection and normaliser into the graphics context.
void finish(const Frame& f, uint32_t m, uint32_t norm) {
    const uint32_t gfx = f.get(FrameBuild::context);
    copy_words(f.rdram, gfx + GfxContext::kProjection, m, words_covering(GfxContext::kProjectionBytes));
    f.set(gfx, GfxContext::persp_norm, f.rd<uint16_t>(norm));
}

void look_at(const Frame& f, uint32_t m, const float* eye, const float* target, const float* up) {
    f.call<guLookAt>(m, bits(eye[0]), bits(eye[1]), bits(-eye[2]), bits(target[0]), bits(target[1]), bits(-target[2]),
                     bits(up[0]), bits(up[1]), bits(up[2]));
}

uint32_t player(const Frame& f) { return static_cast<uint32_t>(f.call<player_find>()); }

}  // namespace
}  // namespace game::camera

using namespace game::camera;

// view_stub_empty: Stand-ins that do nothing; the second leaves r4 in its caller's argument
// slot as the console routine did.
GAME_FUNC(0x8006BF50, 0x10, view_stub_empty) {}
GAME_FUNC(0x8006BF60, 0xC, view_stub_zero_1) {
    Frame f(rdram, ctx);
    f.wr<uint32_t>(static_cast<uint32_t>(ctx->r29), f.arg_u32(0));
    f.ret(0);
}
GAME_FUNC(0x8006BF6C, 0x14, view_stub_zero_2) {
    Frame f(rdram, ctx);
    f.ret(0);
}
GAME_FUNC(0x8006C4C8, 0x8, view_stub_zero_3) {
    Frame f(rdram, ctx);
    f.ret(0);
}

// view_matrix_build_rotated(x, y, z, rotation x, y, z): perspective, back-step,
// rotations in degrees, then the translation.
GAME_FUNC(0x8006BF80, 0x174, view_matrix_build_rotated) {
    Frame f(rdram, ctx);
    const float x = f.arg_f(0), y = f.arg_f(1);
    const uint32_t z = f.arg_u32(2);
    const float rx = f.arg_word_f(3), ry = f.arg_word_f(4), rz = f.arg_word_f(5);
    ZadoveStackFrame frame(ctx, 8);
    const uint32_t m = ProjectionScratch::kRotation, norm = frame.addr(0);
    perspective(f, m, norm, ProjectionData::far_rotation);
    back_step(f, m);
    f.call<mtx_rotate_x_pre>(m, bits(rx * f.get(ProjectionData::rotation_x_scale)));
    f.call<mtx_rotate_y_pre>(m, bits(ry * f.get(ProjectionData::rotation_y_scale)));
    f.call<mtx_rotate_z_pre>(m, bits(rz * f.get(ProjectionData::rotation_z_scale)));
    f.call<mtx_translate_pre>(m, bits(x), bits(y), z);
    finish(f, m, norm);
}

// view_matrix_build_stepped_look_at(eye x, y, z, target x, y, z): perspective, back-step and a
// look-at with up (0, 1, 0).
GAME_FUNC(0x8006C0F4, 0x164, view_matrix_build_stepped_look_at) {
    Frame f(rdram, ctx);
    const float eye[3] = {f.arg_f(0), f.arg_f(1), f.arg_word_f(2)};
    const float target[3] = {f.arg_word_f(3), f.arg_word_f(4), f.arg_word_f(5)};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    ZadoveStackFrame frame(ctx, 8);
    const uint32_t norm = frame.addr(0);
    perspective(f, ProjectionScratch::kBackStepPerspective, norm, ProjectionData::far_back_step);
    back_step(f, ProjectionScratch::kBackStepPerspective);
    look_at(f, ProjectionScratch::kBackStepLookAt, eye, target, up);
    f.call<mtx_multiply_pre>(ProjectionScratch::kBackStepPerspective, ProjectionScratch::kBackStepLookAt);
    finish(f, ProjectionScratch::kBackStepPerspective, norm);
}

// view_matrix_build_look_at(eye, target, up): perspective and look-at.
GAME_FUNC(0x8006C258, 0x128, view_matrix_build_look_at) {
    Frame f(rdram, ctx);
    const float eye[3] = {f.arg_f(0), f.arg_f(1), f.arg_word_f(2)};
    const float target[3] = {f.arg_word_f(3), f.arg_word_f(4), f.arg_word_f(5)};
    const float up[3] = {f.arg_word_f(6), f.arg_word_f(7), f.arg_word_f(8)};
    ZadoveStackFrame frame(ctx, 8);
    const uint32_t norm = frame.addr(0);
    perspective(f, ProjectionScratch::kPerspective, norm, ProjectionData::far_look_at);
    look_at(f, ProjectionScratch::kLookAt, eye, target, up);
    f.call<mtx_multiply_pre>(ProjectionScratch::kPerspective, ProjectionScratch::kLookAt);
    finish(f, ProjectionScratch::kPerspective, norm);
}

// view_routine_standard(record): the standard view routine.
GAME_FUNC(0x8006C3F0, 0xD8, view_routine_standard) {
    Frame f(rdram, ctx);
    const uint32_t vr = f.arg_u32(0);
    const float z = f.get(vr, ViewRecord::eye[2]) + f.get(vr, ViewRecord::eye_step[2]);
    // A step that would put the eye behind or too far from the plane is dropped.
    if (z > 0.0f && z < 2000.0f) f.set(vr, ViewRecord::eye[2], z);
    for (uint32_t i = 0; i < 3; i++) {
        float r = f.get(vr, ViewRecord::rotation[i]) + f.get(vr, ViewRecord::rotation_step[i]);
        if (r > 360.0f) r -= 360.0f;
        f.set(vr, ViewRecord::rotation[i], r);
    }
    auto word = [&](uint32_t addr) { return f.rd<uint32_t>(addr); };
    f.call<view_matrix_build_rotated>(f.get(vr, ViewRecord::eye[0]), f.get(vr, ViewRecord::eye[1]),
                                      word(ViewRecord::eye.at(vr, 2)), word(ViewRecord::rotation.at(vr, 0)),
                                      word(ViewRecord::rotation.at(vr, 1)), word(ViewRecord::rotation.at(vr, 2)));
    f.call<view_steps_clear>(vr);
}

// view_routine_look_at(record): the look-at view routine.
GAME_FUNC(0x8006C4D0, 0x60, view_routine_look_at) {
    Frame f(rdram, ctx);
    const uint32_t vr = f.arg_u32(0);
    auto word = [&](uint32_t addr) { return f.rd<uint32_t>(addr); };
    f.call<view_matrix_build_look_at>(
        f.get(vr, ViewRecord::eye[0]), f.get(vr, ViewRecord::eye[1]), word(ViewRecord::eye.at(vr, 2)),
        word(ViewRecord::target.at(vr, 0)), word(ViewRecord::target.at(vr, 1)), word(ViewRecord::target.at(vr, 2)),
        word(ViewRecord::up.at(vr, 0)), word(ViewRecord::up.at(vr, 1)), word(ViewRecord::up.at(vr, 2)));
    f.call<view_steps_clear>(vr);
}

// view_zoom_step(record): one step of a running zoom.
GAME_FUNC(0x8006CB78, 0xAC, view_zoom_step) {
    Frame f(rdram, ctx);
    const uint32_t vr = f.arg_u32(0);
    uint16_t flags = f.get(vr, ViewRecord::flags);
    if (!(flags & ViewRecord::kZooming)) return;
    const float speed = f.get(vr, ViewRecord::zoom_speed), target = f.get(vr, ViewRecord::zoom_target);
    const float z = f.get(vr, ViewRecord::eye[2]) + speed;
    f.set(vr, ViewRecord::eye[2], z);
    const float g = z - target;
    const bool done = (flags & ViewRecord::kZoomUp) ? (g >= 0.0f && g > speed) : (g <= 0.0f && g < speed);
    if (done) {
        f.set(vr, ViewRecord::eye[2], target);
        flags = static_cast<uint16_t>(flags & ~ViewRecord::kZooming);
    }
    f.set(vr, ViewRecord::flags, flags);
}

// view_creep_step(record): creeps the eye closer while a player is about.
GAME_FUNC(0x8006CC24, 0x68, view_creep_step) {
    Frame f(rdram, ctx);
    const uint32_t vr = f.arg_u32(0);
    if (freeze_level(f) != 0) return;
    if (player(f) == 0) return;
    const float z = f.get(vr, ViewRecord::eye[2]);
    if (z > f.get(ViewData::creep_limit)) f.set(vr, ViewRecord::eye[2], z - 1.0f);
}

// view_ease_for_object(record, object): eases the eye distance for one object.
GAME_FUNC(0x8006CC8C, 0x28, view_ease_for_object) {
    Frame f(rdram, ctx);
    const uint32_t vr = f.arg_u32(0);
    f.set(vr, ViewRecord::eye[2], f.get(vr, ViewRecord::eye[2]) * f.get(ViewData::follow_factor) + 5.0f);
}

// view_fit_two_objects(record, A, B): moves the eye distance toward the one that
// keeps both objects in view.
GAME_FUNC(0x8006CCB4, 0x140, view_fit_two_objects) {
    Frame f(rdram, ctx);
    const uint32_t vr = f.arg_u32(0), a = f.arg_u32(1), b = f.arg_u32(2);
    const float dx = std::fabs(f.get(a, GameObject::world_pos[0]) - f.get(b, GameObject::world_pos[0]));
    const float dy = std::fabs(f.get(a, GameObject::world_pos[1]) - f.get(b, GameObject::world_pos[1])) + 60.0f;
    const float m = dy > dx ? dy : dx;
    float desired = 800.0f - m * f.get(ViewData::fit_scale);
    const float nearest = f.get(vr, ViewRecord::nearest), farthest = f.get(vr, ViewRecord::farthest);
    if (desired < nearest) desired = nearest;
    if (desired > farthest) desired = farthest;
    const float z = f.get(vr, ViewRecord::eye[2]);
    const float diff = desired - z;
    if (std::fabs(diff) < 3.0f) {
        f.set(vr, ViewRecord::eye[2], desired);
    } else {
        f.set(vr, ViewRecord::eye[2], diff * f.get(ViewData::fit_sign) >= 0.0f ? z + 3.0f : z - 3.0f);
    }
}

// view_frame_player_and_second(record): frames the player and the second object, dropping
// the second one when the player has fallen out of the screen.
GAME_FUNC(0x8006CDF4, 0x110, view_frame_player_and_second) {
    Frame f(rdram, ctx);
    const uint32_t vr = f.arg_u32(0);
    const uint32_t p = player(f);
    uint32_t second = f.get(vr, ViewRecord::second_object);
    if (p != 0 && !(f.get(p, GameObject::mode) >= 10 && f.get(p, GameObject::sub_state) == 12)) {
        const int32_t limit = f.get(p, GameObject::height) + 240;
        const bool fell = f.call<object_bottom_edge_test>(p, GameObject::velocity.at(p), limit) != 0;
        if (fell && f.get(GameGlobals::kAddress, GameGlobals::framing_mode) == 2 && second != 0) {
            f.call<sound_request_event>(2);
            f.call<shared_state_request_fly_off>(p);
            second = 0;
            f.set(vr, ViewRecord::second_object, 0);
        }
    }
    if (freeze_level(f) != 0) return;
    if (p != 0 && second != 0) {
        f.call<view_fit_two_objects>(vr, p, second);
    } else if (p != 0) {
        f.call<view_ease_for_object>(vr, p);
    } else if (second != 0) {
        f.call<view_ease_for_object>(vr, second);
    }
}

// view_routine_zoom(record): zoom step unless the game is frozen at level 2,
// then the standard routine.
GAME_FUNC(0x8006CF04, 0x3C, view_routine_zoom) {
    Frame f(rdram, ctx);
    const uint32_t vr = f.arg_u32(0);
    if (freeze_level(f) != 2) f.call<view_zoom_step>(vr);
    f.call<view_routine_standard>(vr);
}

// view_routine_framing(record): with the lock set, framing in place of the zoom.
GAME_FUNC(0x8006CF40, 0x54, view_routine_framing) {
    Frame f(rdram, ctx);
    const uint32_t vr = f.arg_u32(0);
    if (f.get(vr, ViewRecord::flags) & ViewRecord::kLock) {
        f.call<view_frame_player_and_second>(vr);
    } else {
        f.call<view_zoom_step>(vr);
    }
    f.call<view_routine_standard>(vr);
}

// view_routine_creep(record): creep, then the standard routine.
GAME_FUNC(0x8006CF94, 0x2C, view_routine_creep) {
    Frame f(rdram, ctx);
    const uint32_t vr = f.arg_u32(0);
    f.call<view_creep_step>(vr);
    f.call<view_routine_standard>(vr);
}
