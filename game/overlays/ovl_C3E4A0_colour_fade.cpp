// Two pooled kinds of step-animated sprites made through a service slot:
// one keeps the colours it was given, the other blends them toward the
// kind's two colours. Each answers from its frame whether it is off screen
// or its step sequence has ended; what to do then is the caller's.
#define GAME_SECTION_ROM 0xC3E4A0u
#define GAME_SECTION_RAM 0x804E9970u
#include "game/function.h"
#include "game/records/colour_fade_effect.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "overlays/kind_routines.h"

using game::ColourFadeOverlay;
using game::ColourFadeWork;
using game::GameObject;
using game::ObjGfx;

GAME_OVERLAY_SECTION(ColourFadeOverlay::kCodeSize);

namespace {

void common_init(const game::Frame& f, uint32_t o) {
    game::kinds::init_table_kind(f, o, overlay_base() + ColourFadeOverlay::kGraphics);
    f.set(o, GameObject::pose, 0);
}

}  // namespace

// Entry: the pool, the service unless the slot is taken, the common init.
GAME_FUNC(0x804E9970, 0x60, colour_fade_entry) {
    Frame f(rdram, ctx);
    game::kinds::set_up_pooled_service(
        f, overlay_base() + ColourFadeOverlay::kPool, overlay_base() + ColourFadeOverlay::kPoolStorage,
        ColourFadeOverlay::kPoolElements, ColourFadeOverlay::kServiceSlot, game::address_of<colour_fade_service_make>(),
        game::address_of<colour_fade_init>());
}

// Init: the kind's own; another kind code gets none.
GAME_FUNC(0x804E99D0, 0x50, colour_fade_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (kind == ColourFadeOverlay::kKindSteady) {
        f.call<colour_fade_steady_init>(o);
    } else if (kind == ColourFadeOverlay::kKindBlending) {
        f.call<colour_fade_blending_init>(o);
    }
}

GAME_FUNC(0x804E9A20, 0x50, colour_fade_steady_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    common_init(f, o);
    f.call<colour_fade_set_state>(o, ColourFadeOverlay::kModeRunning, ColourFadeOverlay::kSubKindSteady, 0);
}

// colour_fade_blending_init: init of the blending kind: the blend starts from the colours it has now
// (the service's, or the display record's own).
GAME_FUNC(0x804E9A70, 0xB0, colour_fade_blending_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ZadoveStackFrame locals(f.ctx, 0x20);
    const uint32_t targets = locals.addr(0x18);
    for (uint32_t i = 0; i < ColourFadeOverlay::kColourBytes; i++)
        f.wr<uint8_t>(targets + i, f.rd<uint8_t>(overlay_base() + ColourFadeOverlay::kTargetColours + i));
    const uint32_t w = U32(f.call<object_work_alloc>(o, ColourFadeWork::kSize));
    f.set(o, GameObject::work, w);
    f.set(w, ColourFadeWork::parameter, 0.0f);
    f.call<colour_fade_blend_start>(ObjGfx::prim_colour.at(f.get(o, GameObject::gfx)), targets,
                                    ColourFadeWork::start.at(w), ColourFadeWork::difference.at(w));
    common_init(f, o);
    f.call<colour_fade_set_state>(o, ColourFadeOverlay::kModeRunning, ColourFadeOverlay::kSubKindBlending, 0);
}

// Step runner: r2 = the step routine's answer, 0 without one.
GAME_FUNC(0x804E9B20, 0x5C, colour_fade_run_step) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}

// colour_fade_set_motion: (object, n): motion descriptor n of the sub-kind.
GAME_FUNC(0x804E9B7C, 0x5C, colour_fade_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + ColourFadeOverlay::kMotions);
}

// colour_fade_start_entry: the step entry the descriptor names.
GAME_FUNC(0x804E9BD8, 0x78, colour_fade_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_table_entry_and_pose(f, overlay_base() + ColourFadeOverlay::kEntries);
}

// colour_fade_frame_done: (object, step callback): r2 = 1 off screen (no step then) or when the
// callback answers 1, else 0.
GAME_FUNC(0x804E9C50, 0x4C, colour_fade_frame_done) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), callback = f.arg_u32(1);
    if (f.call<object_on_screen_by_size>(o) == 0) return f.ret(1);
    f.ret(static_cast<int32_t>(f.call_addr(callback, o)) == ColourFadeOverlay::kEnded ? 1 : 0);
}

// colour_fade_state_steady: Per-frame of the steady kind.
GAME_FUNC(0x804E9C9C, 0x24, colour_fade_state_steady) {
    Frame f(rdram, ctx);
    f.ret(
        static_cast<uint32_t>(f.call<colour_fade_frame_done>(f.arg_u32(0), game::address_of<colour_fade_run_step>())));
}

// colour_fade_blend_colours: (display record, work): the colours at the blend's parameter.
GAME_FUNC(0x804E9CC0, 0x1BC, colour_fade_blend_colours) {
    Frame f(rdram, ctx);
    const uint32_t gfx = f.arg_u32(0), w = f.arg_u32(1);
    const float t = f.get(w, ColourFadeWork::parameter);
    for (uint32_t i = 0; i < ColourFadeOverlay::kColourBytes; i++) {
        const auto offset = static_cast<int32_t>(static_cast<float>(f.get(w, ColourFadeWork::difference[i])) * t);
        f.wr<uint8_t>(ObjGfx::prim_colour.at(gfx) + i,
                      static_cast<uint8_t>(f.get(w, ColourFadeWork::start[i]) + offset));
    }
}

// colour_fade_state_blending: Per-frame of the blending kind: the blend restarts whenever the frame
// answers 1, and holds at the end once past the limit.
GAME_FUNC(0x804E9E7C, 0x94, colour_fade_state_blending) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = f.get(o, GameObject::work);
    f.call<colour_fade_blend_colours>(f.get(o, GameObject::gfx), w);
    const auto answer =
        static_cast<uint32_t>(f.call<colour_fade_frame_done>(o, game::address_of<colour_fade_run_step>()));
    if (answer == 1) f.set(w, ColourFadeWork::parameter, 0.0f);
    float t = f.get(w, ColourFadeWork::parameter) + overlay_f32(f, ColourFadeOverlay::kBlendStep);
    if (t > overlay_f32(f, ColourFadeOverlay::kBlendLimit)) t = 1.0f;
    f.set(w, ColourFadeWork::parameter, t);
    f.ret(answer);
}

// colour_fade_blend_start: (current colours, target colours, start bytes, difference words).
GAME_FUNC(0x804E9F10, 0x88, colour_fade_blend_start) {
    Frame f(rdram, ctx);
    const uint32_t current = f.arg_u32(0), target = f.arg_u32(1), start = f.arg_u32(2), difference = f.arg_u32(3);
    for (uint32_t i = 0; i < ColourFadeOverlay::kColourBytes; i++) {
        const uint8_t c = f.rd<uint8_t>(current + i);
        f.wr<uint8_t>(start + i, c);
        f.wr<int32_t>(difference + 4 * i, static_cast<int32_t>(f.rd<uint8_t>(target + i)) - c);
    }
}

// Set mode: r5 = mode, r6 = sub-kind, r7 = motion descriptor.
GAME_FUNC(0x804E9F98, 0x6C, colour_fade_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<colour_fade_set_motion, colour_fade_start_entry>(
        f, overlay_base() + ColourFadeOverlay::kStateTable, ColourFadeOverlay::kStateRow);
}

// colour_fade_service_make: service (slot 7): r4 = position (3 x f32), r5 = scale (3 x f32) or 0,
// r6 = kind code, r7 = 8 colour bytes or 0; r2 = the new object, or 0.
GAME_FUNC(0x804EA004, 0xFC, colour_fade_service_make) {
    Frame f(rdram, ctx);
    const uint32_t position = f.arg_u32(0), scale = f.arg_u32(1), colours = f.arg_u32(3);
    const auto kind = static_cast<uint16_t>(f.arg_u32(2));
    const uint32_t o = game::kinds::make_pooled(f, overlay_base() + ColourFadeOverlay::kPool, kind, 0, position);
    if (o == 0) return f.ret(0);
    if (scale != 0) {
        for (uint32_t i = 0; i < 3; i++)
            f.wr<uint32_t>(GameObject::local_scale.at(o, i), f.rd<uint32_t>(scale + 4 * i));
    }
    if (colours != 0) game::kinds::set_gfx_colours(f, f.get(o, GameObject::gfx), colours);
    f.call<object_pending_add>(o);
    f.ret(o);
}
