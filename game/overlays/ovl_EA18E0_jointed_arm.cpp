// The jointed arm and its tip. The arm lies coiled below its rest place
// until the player comes near; then it rises and uncoils, curls back a
// little and sways, its tip turning toward the player and playing its
// poses. A strike on the tip straightens it and it falls apart. The strip
// is drawn from 34 vertices built each frame from its 16 segment angles;
// the tip rides at the end of the chain.
#define GAME_SECTION_ROM 0xEA18E0u
#define GAME_SECTION_RAM 0x807A9C40u
#include <algorithm>
#include <cmath>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/jointed_arm.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "gfx/display_list.h"
#include "gfx/record_drawing.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = JointedArmOverlay;
using W = JointedArmWork;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

uint32_t probe_header(const Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}

void set_arm_state(const Frame& f, uint32_t o, uint8_t sub) {
    f.call<jointed_arm_set_state>(o, uint32_t{D::kState}, uint32_t{sub}, U32(f.get(o, GameObject::pose)));
}

// The progress moved on by `step` and held at 1.0 once within the
// tolerance of it; true when it is held there.
bool advance_level(const Frame& f, uint32_t w, float step, float tolerance) {
    const float level = f.get(w, W::level) + step;
    f.set(w, W::level, level);
    if (level - tolerance > 1.0f || level + tolerance >= 1.0f) {
        f.set(w, W::level, 1.0f);
        return true;
    }
    return false;
}

// Counts the timer down; true while it was still running.
bool timer_running(const Frame& f, uint32_t w) {
    const int32_t t = f.get(w, W::timer);
    if (t == 0) return false;
    f.set(w, W::timer, t - 1);
    return true;
}

// The angles and the tip, the tip turned as the last segment.
void follow_segments(const Frame& f, uint32_t o, uint32_t w, Field<float> tip_field) {
    f.call<jointed_arm_segment_angles>(w);
    f.set(w, tip_field, f.get(o, GameObject::local_rot[2]) + f.get(w, W::last_angle));
}

void place_tip(const Frame& f, uint32_t o, uint32_t w) {
    f.call<jointed_arm_place_tip>(w, zadove_float_to_bits(f.get(o, GameObject::local_rot[2])));
}

}  // namespace

// Entry: the arm's init or the tip's; 0 for other kinds.
GAME_FUNC(0x807A9C40, 0x40, jointed_arm_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    f.ret(kind == D::kArmKind   ? address_of<jointed_arm_init>()
          : kind == D::kTipKind ? address_of<jointed_arm_tip_init>()
                                : 0u);
}

// The arm's contact routine in its probe header.
GAME_FUNC(0x807A9C80, 0x18, jointed_arm_set_contact) {
    Frame f(rdram, ctx);
    f.set(probe_header(f, f.arg_u32(0)), ProbeHeader::contact_routine, address_of<jointed_arm_contact>());
}

// Arm init: its work, motion, display data and start pose, state (1, 1),
// its draw and contact routines, then the tip. Without work or without a
// tip the arm goes.
GAME_FUNC(0x807A9C98, 0xB4, jointed_arm_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<jointed_arm_work_alloc>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, ObjGfx::frame_flags, overlay_base() + D::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<jointed_arm_work_set_up>(o);
    set_arm_state(f, o, D::kRise);
    f.set(gfx, ObjGfx::draw_b, address_of<jointed_arm_draw>());
    f.call<jointed_arm_set_contact>(o);
    const uint32_t tip = U32(f.call<jointed_arm_tip_create>(o));
    f.set(work_of(f, o), W::tip, tip);
    if (tip == 0) f.call<object_destroy>(o);
}

// r2 = 1 with the arm's work record; 0, the record word cleared, without.
GAME_FUNC(0x807A9D4C, 0x38, jointed_arm_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(kinds::make_work(f, o, W::kSize) != 0 ? 1 : 0);
}

// (work): the segment angles of a symmetric bend, 0 at both ends and
// deepest in the middle.
GAME_FUNC(0x807A9D84, 0x7C, jointed_arm_segment_angles) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const float g = f.get(w, W::bend);
    for (uint32_t i = 0; i < D::kSegments; i++) {
        const uint32_t n = i < 8 ? i : 15 - i;
        W::angles.set(f.rdram, w, i, -static_cast<float>(n) * g);
    }
}

// The work cleared and the start pose: upright, bent 30 a segment, its rest
// height kept and the arm lowered below it.
GAME_FUNC(0x807A9E00, 0x88, jointed_arm_work_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<memory_fill_halves>(w, W::kSize, 0u);
    f.set(w, W::tip_angle, 90.0f);
    f.set(w, W::tip_target, 90.0f);
    f.set(w, W::bend, 30.0f);
    f.call<jointed_arm_segment_angles>(w);
    f.set(o, GameObject::local_rot[2], 90.0f);
    f.set(w, W::rest_y, f.get(o, GameObject::local_pos[1]));
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) + D::kStartDrop);
}

// (vertex area, work): the base pair, then a pair per segment at the ends
// of its cross line, each segment turned by its angle from the centre the
// last one reached; the centres are kept.
GAME_FUNC(0x807A9E88, 0x20C, jointed_arm_build) {
    Frame f(rdram, ctx);
    const uint32_t area = f.arg_u32(0), w = f.arg_u32(1);
    const auto copy = [&](uint32_t to, uint32_t from) {
        for (uint32_t i = 0; i < Vtx::kSize; i += 4) f.wr<uint32_t>(to + i, f.rd<uint32_t>(from + i));
    };
    copy(area, overlay_base() + D::kBaseVertices);
    copy(area + Vtx::kSize, overlay_base() + D::kBaseVertices + Vtx::kSize);
    float cx = 0.0f, cy = D::kSegmentHalfWidth;
    const float l = D::kSegmentHalfLength, h = D::kSegmentHalfWidth;
    for (uint32_t k = 0; k < D::kSegments; k++) {
        const uint32_t a = area + Vtx::kSize * (2 * k + 2), b = a + Vtx::kSize;
        copy(a, overlay_base() + D::kSegmentVertices);
        copy(b, overlay_base() + D::kSegmentVertices + Vtx::kSize);
        const float angle = W::angles.get(f.rdram, w, k);
        const float s = f.call_f<angle_sine>(angle), c = f.call_f<angle_cosine>(angle);
        f.set(a, Vtx::x, static_cast<int16_t>(static_cast<int32_t>(cx + l * c - h * s)));
        f.set(a, Vtx::y, static_cast<int16_t>(static_cast<int32_t>(cy + l * s + h * c)));
        f.set(b, Vtx::x, static_cast<int16_t>(static_cast<int32_t>(cx - l * c - h * s)));
        f.set(b, Vtx::y, static_cast<int16_t>(static_cast<int32_t>(cy - l * s + h * c)));
        f.wr<float>(W::centre(w, k), cx);
        f.wr<float>(W::centre(w, k) + 4, cy);
        cx -= l * s;
        cy += l * c;
    }
}

// Draw (context, arm): the kind's texture with its palette, the strip's 34
// vertices from frame memory, and the strip's and tip's lists. Nothing is
// drawn without room for the vertices.
GAME_FUNC(0x807AA094, 0x30C, jointed_arm_draw) {
    Frame f(rdram, ctx);
    namespace gbi = gfx::gbi;
    const uint32_t dc = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t width = U32(f.call<object_kind_value>(o, 0u));
    const uint32_t height = U32(f.call<object_kind_value>(o, 1u));
    const uint32_t texture = f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::images);
    const uint32_t area = gfx::take_scratch_checked(f.rdram, D::kVertexArea);
    if (area == 0) return;
    const uint32_t holder = GfxBuffer::cursor.at(dc);
    f.call<render_state_entry_second_half>(holder, gbi::kTlutRgba16, 0u);
    f.call<palette_load_for_ci>(holder, gbi::kFmtCi, 1u, f.get(f.get(o, GameObject::gfx), ObjGfx::palette));
    f.call<jointed_arm_build>(area, work_of(f, o));
    const uint32_t w = width == 0 ? 1 : width, h = height == 0 ? 1 : height;
    gfx::DisplayList l(f.rdram, holder);
    l.put(0xFD500000u, texture);
    l.put(0xF5500000u, 0x07018000u);
    l.load_sync();
    l.put(gbi::kLoadBlock, kinds::ribbon_load_block_word(width, height));
    l.pipe_sync();
    l.put(gbi::set_tile(gbi::kFmtCi, gbi::kSiz8b, width / 8, 0, gbi::kTxRenderTile));
    l.put(gbi::set_tile_size(gbi::kTxRenderTile, 0, 0, (w - 1) << 2, (h - 1) << 2));
    l.put(gbi::vtx(32, 0, area));
    l.put(gbi::display_list(overlay_base() + D::kStripList));
    l.put(gbi::vtx(4, 0, area + Vtx::kSize * 30));
    l.put(gbi::display_list(overlay_base() + D::kTipList));
    l.store();
}

// Contact (arm, toucher): the toucher's place in the arm's own frame
// (turned back by its angle, divided by its scale) against each segment.
// The player on a segment is hurt; another toucher near a segment's centre
// is struck down, the player's partner only reported through its hook.
GAME_FUNC(0x807AA3A0, 0x3EC, jointed_arm_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    const uint16_t kind = f.get(other, GameObject::kind_code);
    if (kind == D::kIgnoredKind) return;
    const uint32_t w = work_of(f, o);
    const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
    if (sx == 0.0f || sy == 0.0f) return;  // a flat arm has nothing to touch
    const float px = f.get(other, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0]);
    const float py = f.get(other, GameObject::world_pos[1]) - f.get(o, GameObject::world_pos[1]);
    const float angle = f.get(o, GameObject::local_rot[2]);
    const float s = f.call_f<angle_sine>(angle), c = f.call_f<angle_cosine>(angle);
    const float lx = (px * c + py * s) / sx, ly = (py * c - px * s) / sy;
    for (uint32_t k = 0; k < D::kSegments; k++) {
        const float dx = lx - f.rd<float>(W::centre(w, k)), dy = ly - f.rd<float>(W::centre(w, k) + 4);
        if (kind == D::kPlayerKind) {
            if (std::fabs(dx) >= D::kSegmentHalfLength || std::fabs(dy) >= D::kSegmentHalfWidth) continue;
            ZadoveStackFrame locals(f.ctx, 8);
            f.wr<float>(locals.addr(0), px);
            f.wr<float>(locals.addr(4), py);
            f.call<shared_state_request_contact>(other, o, locals.addr(0), 0u);
            return;
        }
        if (dx * dx + dy * dy >= D::kTouchReach * D::kTouchReach) continue;
        if (kind == D::kPartnerKind) {
            const uint32_t hook = f.get(GameGlobals::kAddress, GameGlobals::arrival_hook);
            if (hook != 0) f.call_addr(hook, other);
            return;
        }
        f.call<object_tree_release>(other);
        return;
    }
}

// (work): the tip's aim toward the player, within 0-135, a degree a frame.
GAME_FUNC(0x807AA78C, 0xEC, jointed_arm_aim) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const uint32_t p = player(f);
    if (p == 0) return;
    const uint32_t tip = f.get(w, W::tip);
    const float d =
        f.call_f<vector_angle_degrees>(f.get(p, GameObject::world_pos[0]) - f.get(tip, GameObject::world_pos[0]),
                                       f.get(p, GameObject::world_pos[1]) - f.get(tip, GameObject::world_pos[1]));
    float aim = -d - 90.0f;
    if (d > -90.0f) aim += 360.0f;
    float target = aim;
    if (aim < 0.0f || aim > D::kAimTop) target = aim < overlay_f32(f, D::kAimLimit) ? D::kAimTop : 0.0f;
    f.set(w, W::tip_target, target);
    f.call<angle_step_toward>(W::tip_angle.at(w), zadove_float_to_bits(target), zadove_float_to_bits(D::kAimStep));
}

// (work, arm angle as f32 bits): the tip at the last joint turned by the
// arm's angle, turned as the work says.
GAME_FUNC(0x807AA878, 0x90, jointed_arm_place_tip) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const float angle = f.arg_word_f(1);
    const uint32_t tip = f.get(w, W::tip);
    const float x = f.rd<float>(W::centre(w, D::kSegments - 1)), y = f.rd<float>(W::centre(w, D::kSegments - 1) + 4);
    const float s = f.call_f<angle_sine>(angle), c = f.call_f<angle_cosine>(angle);
    f.set(tip, GameObject::local_pos[0], x * c - y * s);
    f.set(tip, GameObject::local_pos[1], -(x * s + y * c));
    f.set(tip, GameObject::local_rot[2], f.get(w, W::tip_angle));
}

// (work, frames between poses): the tip's next pose after its wait; r2 = 1
// once the last was already reached, which it keeps.
GAME_FUNC(0x807AA908, 0x64, jointed_arm_tip_pose_step) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), delay = f.arg_u32(1);
    const int32_t wait = f.get(w, W::pose_wait);
    if (wait != 0) {
        f.set(w, W::pose_wait, wait - 1);
        return f.ret(0);
    }
    int32_t step = f.get(w, W::pose_step) + 1;
    uint32_t last = 0;
    if (step > static_cast<int32_t>(D::kTipPoseLast)) {
        step = D::kTipPoseLast;
        last = 1;
    }
    f.set(w, W::pose_step, step);
    f.set(f.get(w, W::tip), GameObject::frame_id,
          f.rd<uint16_t>(overlay_base() + D::kTipPoses + 2u * static_cast<uint32_t>(step)));
    f.set(w, W::pose_wait, static_cast<int32_t>(delay));
    f.ret(last);
}

// (arm, work): a strike on the tip: the sway stops, its bend and angle are
// kept, arm and tip leave the contact lists, and the straightening begins.
GAME_FUNC(0x807AA96C, 0xA8, jointed_arm_break_check) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (f.get(w, W::struck) == 0) return;
    f.set(w, W::level, 0.0f);
    f.set(w, W::kept_bend, f.get(w, W::bend));
    f.set(w, W::kept_angle, f.get(o, GameObject::local_rot[2]));
    for (const uint32_t x : {o, f.get(w, W::tip)}) {
        f.call<object_leave_contact_lists>(x);
        f.set(probe_header(f, x), ProbeHeader::want_list1, int16_t{0});
    }
    kinds::panned_sound(f, o, D::kBreakSound);
    set_arm_state(f, o, D::kStraighten);
}

// Rise: once the player is near, the arm climbs to its rest height while
// it uncoils and straightens up; at full progress and at rest it curls.
GAME_FUNC(0x807AAA14, 0x1E0, jointed_arm_rise) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const uint32_t p = player(f);
    const float y0 = f.get(o, GameObject::local_pos[1]);
    follow_segments(f, o, w, W::tip_angle);
    place_tip(f, o, w);
    if (f.get(w, W::woken) != 0) {
        const float y = std::max(y0 - D::kRiseSpeed, f.get(w, W::rest_y));
        f.set(o, GameObject::local_pos[1], y);
        f.call<jointed_arm_tip_pose_step>(w, 4u);
        if (advance_level(f, w, overlay_f32(f, D::kRiseStep), overlay_f32(f, D::kRiseTolerance)) &&
            f.get(w, W::rest_y) >= y) {
            f.set(w, W::timer, D::kStepFrames);
            f.set(w, W::struck, 0u);
            set_arm_state(f, o, D::kCurl);
        }
        const float level = f.get(w, W::level);
        f.set(w, W::bend, 30.0f - 25.0f * level);
        f.set(o, GameObject::local_rot[2], 90.0f - 75.0f * level);
    }
    if (p != 0 && f.get(w, W::woken) == 0 &&
        std::fabs(f.get(o, GameObject::world_pos[0]) - f.get(p, GameObject::world_pos[0])) < D::kNear) {
        f.set(w, W::woken, 1u);
        kinds::panned_sound(f, f.get(w, W::tip), D::kWakeSound);
    }
}

// Curl: after its wait the arm curls back to rest and starts to sway.
GAME_FUNC(0x807AABF4, 0x12C, jointed_arm_curl) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    follow_segments(f, o, w, W::tip_angle);
    place_tip(f, o, w);
    if (!timer_running(f, w)) {
        const float limit = overlay_f32(f, D::kCurlLimit);
        const float level = f.get(w, W::level) - overlay_f32(f, D::kCurlStep);
        f.set(w, W::level, level);
        if (!(level > limit) || level + limit < 0.0f) {
            f.set(w, W::level, 0.0f);
            f.set(w, W::sway_back, int16_t{0});
            f.set(w, W::timer, D::kStepFrames);
            set_arm_state(f, o, D::kSway);
        }
    }
    const float level = f.get(w, W::level);
    f.set(w, W::bend, 15.0f - 10.0f * level);
    f.set(o, GameObject::local_rot[2], 45.0f - 30.0f * level);
    f.call<jointed_arm_break_check>(o, w);
}

// Sway: the tip aims at the player and plays its poses, a sound each
// round; the arm sways out and back between its limits.
GAME_FUNC(0x807AAD20, 0x1C8, jointed_arm_sway) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<jointed_arm_segment_angles>(w);
    f.call<jointed_arm_aim>(w);
    place_tip(f, o, w);
    if (f.call<jointed_arm_tip_pose_step>(w, 2u) != 0) {
        f.set(w, W::pose_step, 0);
        kinds::panned_sound(f, f.get(w, W::tip), D::kSwaySound);
    }
    if (!timer_running(f, w)) {
        float level = f.get(w, W::level);
        if (f.get(w, W::sway_back) != 0) {
            const float limit = overlay_f32(f, D::kSwayBackLimit);
            level -= overlay_f32(f, D::kSwayBackStep);
            if (!(level > limit) || level + limit < 0.0f) {
                f.set(w, W::sway_back, int16_t{0});
                f.set(w, W::timer, D::kStepFrames);
            }
        } else {
            const float tolerance = overlay_f32(f, D::kSwayOutTolerance);
            level += overlay_f32(f, D::kSwayOutStep);
            if (level - tolerance > 1.0f || level + tolerance >= 1.0f) {
                f.set(w, W::sway_back, int16_t{1});
                f.set(w, W::timer, D::kStepFrames);
            }
        }
        f.set(w, W::level, level);
    }
    const float level = f.get(w, W::level);
    f.set(w, W::bend, 15.0f - 30.0f * level);
    f.set(o, GameObject::local_rot[2], 45.0f - 90.0f * level);
    f.call<jointed_arm_break_check>(o, w);
}

// Straighten: from the bend and angle it had when struck toward a nearly
// straight pose, the tip turning to the end of the chain; then the fall.
GAME_FUNC(0x807AAEE8, 0x144, jointed_arm_straighten) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    follow_segments(f, o, w, W::tip_target);
    f.call<angle_step_toward>(W::tip_angle.at(w), zadove_float_to_bits(f.get(w, W::tip_target)),
                              zadove_float_to_bits(D::kStraightenTurn));
    place_tip(f, o, w);
    advance_level(f, w, overlay_f32(f, D::kStraightenStep), overlay_f32(f, D::kStraightenTolerance));
    const float level = f.get(w, W::level);
    const float bend = f.get(w, W::kept_bend), angle = f.get(w, W::kept_angle);
    f.set(w, W::bend, bend + (12.0f - bend) * level);
    f.set(o, GameObject::local_rot[2], angle + (20.0f - angle) * level);
    if (f.get(w, W::tip_angle) == f.get(w, W::tip_target) && level == 1.0f) {
        f.set(w, W::timer, D::kStraightenedFrames);
        set_arm_state(f, o, D::kFall);
    }
}

// Fall: a shake when its wait ends, then the arm tips over faster and
// faster, shedding shards along itself with a sound, and goes once past
// -50 degrees.
GAME_FUNC(0x807AB02C, 0x24C, jointed_arm_fall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<jointed_arm_segment_angles>(w);
    place_tip(f, o, w);
    if (timer_running(f, w)) {
        if (f.get(w, W::timer) == 0) {
            f.set(Rumble::strength[0], D::kShakeStrength);
            f.set(Rumble::hold[0], D::kShakeHold);
            f.set(Rumble::decay[0], D::kShakeDecay);
        }
        return;
    }
    const float speed = std::max(f.get(w, W::fall_speed) - overlay_f32(f, D::kFallStep), D::kFallSpeedLowest);
    f.set(w, W::fall_speed, speed);
    const float angle = f.get(o, GameObject::local_rot[2]) + speed;
    f.set(o, GameObject::local_rot[2], angle);
    if (angle < D::kFallAngleEnd) {
        f.call<object_tree_release>(o);
        return;
    }
    int32_t count = f.get(o, GameObject::kind_word);
    if (count > 0) count--;
    f.set(o, GameObject::kind_word, count);
    if (count != 0) return;
    kinds::panned_sound(f, o, D::kDebrisSound);
    f.set(o, GameObject::kind_word, D::kDebrisFrames);
    const auto range = static_cast<uint32_t>(std::fabs((angle - 20.0f) / 10.0f)) + 6;
    const uint32_t shards = U32(f.call<random_next>()) % range;
    const float s = f.call_f<angle_sine>(angle), c = f.call_f<angle_cosine>(angle);
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t at = locals.addr(0);
    for (uint32_t j = 0; j < shards; j++) {
        const float along = D::kDebrisFirst + D::kDebrisApart * static_cast<float>(j);
        f.wr<float>(at, f.get(o, GameObject::world_pos[0]) - along * s);
        f.wr<float>(at + 4, f.get(o, GameObject::world_pos[1]) - along * c);
        f.wr<float>(at + 8, f.get(o, GameObject::world_pos[2]));
        kinds::call_service(f, D::kEffectByKindSlot, at, 0u, D::kHitEffectKind);
    }
}

// (arm, state, sub-state, facing): six table words per state.
GAME_FUNC(0x807AB278, 0x44, jointed_arm_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, overlay_base() + D::kArmStateTable, 24);
}

// The tip's contact routine, and the tip in the contact lists.
GAME_FUNC(0x807AB2BC, 0x30, jointed_arm_tip_set_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(probe_header(f, o), ProbeHeader::contact_routine, address_of<jointed_arm_tip_contact>());
    f.call<object_join_contact_lists>(o);
}

// Tip init: still, turning about a point 16 along, the display data, state
// (1, 1), in the contact lists.
GAME_FUNC(0x807AB2EC, 0x60, jointed_arm_tip_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    kinds::init_still_part(f, o, overlay_base() + D::kGraphics, 0);
    f.set(o, GameObject::pivot[1], D::kTipPivot);
    f.call<jointed_arm_tip_set_state>(o, 1u, 1u, 0u);
    f.call<jointed_arm_tip_set_contact>(o);
}

// Tip contact (tip, toucher): a striking toucher breaks the arm, with the
// hit effect at its place, and goes.
GAME_FUNC(0x807AB34C, 0x98, jointed_arm_tip_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::mode) != D::kHittingMode) return;
    const uint32_t arm = f.get(o, GameObject::parent);
    if (arm != 0) f.set(work_of(f, arm), W::struck, 1u);
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t at = locals.addr(0);
    f.wr<float>(at, f.get(other, GameObject::local_pos[0]));
    f.wr<float>(at + 4, f.get(other, GameObject::local_pos[1]));
    f.wr<float>(at + 8, overlay_f32(f, D::kHitDepth));
    kinds::call_service(f, D::kEffectByKindSlot, at, 0u, D::kHitEffectKind);
    f.call<object_tree_release>(other);
}

// The tip's one state: it is placed by the arm.
GAME_FUNC(0x807AB3E4, 0x8, jointed_arm_tip_state) {}

// (tip, state, sub-state, unused): two table words per state.
GAME_FUNC(0x807AB3EC, 0x3C, jointed_arm_tip_set_state) {
    Frame f(rdram, ctx);
    kinds::set_paired_table_state(f, overlay_base() + D::kTipStateTable);
}

// (arm): the tip, attached and set up; r2 = the tip, or 0 without a number
// or a record.
GAME_FUNC(0x807AB428, 0x88, jointed_arm_tip_create) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t n = U32(f.call<kind_free_instance_number>(uint32_t{D::kTipKind}));
    if (n == ObjId::kNoInstance) return f.ret(0);
    const uint32_t tip = U32(
        f.call<object_create>(uint32_t{D::kTipKind} << 16 | D::kTipIdLow | n, 0u, 0u, zadove_float_to_bits(D::kTipZ)));
    if (tip == 0) return f.ret(0);
    f.call<object_child_attach>(o, tip);
    f.call<jointed_arm_tip_init>(tip);
    f.ret(tip);
}
