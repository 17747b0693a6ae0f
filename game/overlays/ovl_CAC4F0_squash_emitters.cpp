// Emitters that squash out one pooled mover each cycle of their animation,
// upward or (mirrored) downward, hidden emitters that put out a trampoline
// every 100 frames, and the receivers that catch what they emit with a
// squash of their own. The emitted objects come from the pooled-kind
// service of the movers' overlay; this overlay makes none itself.
#define GAME_SECTION_ROM 0xCAC4F0u
#define GAME_SECTION_RAM 0x80566550u
#include <initializer_list>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/particle_request.h"
#include "game/records/pooled_movers.h"
#include "game/records/probes.h"
#include "game/records/squash_emitters.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using game::ColourParticleRequest;
using game::GameObject;
using game::MoverWork;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ObjStateEntry;
using game::ParticleRequest;
using game::PoolSpawnRecord;
using game::ProbeHeader;
using D = game::SquashEmitterOverlay;
using W = game::SquashEmitterWork;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

uint32_t work(const Frame& f, uint32_t o) { return game::work_of(f, o); }
void set_mode(const Frame& f, uint32_t o, uint8_t mode) { f.call<emitter_set_mode>(o, mode); }
void run_step(const Frame& f, uint32_t o) { f.call<emitter_run_step>(o); }

// One step of a squash animation of the tables at `scales` and `times`;
// `factor` scales every value but an exact 1.0. A cycle past its ninth step
// pauses 50 frames and may fire again.
void squash_step(const Frame& f, uint32_t o, uint32_t scales, uint32_t times, float factor) {
    const uint32_t w = work(f, o);
    int32_t left = f.get(w, W::step_left);
    if (left != 0) {
        f.set(w, W::step_left, --left);
        if (left != 0) return;
    }
    const auto d = static_cast<uint32_t>(f.get(w, W::step));
    f.set(w, W::step_left, f.rd<int32_t>(overlay_base() + times + 4 * d));
    for (uint32_t i = 0; i < 2; i++) {
        const float v = f.rd<float>(overlay_base() + scales + 8 * d + 4 * i);
        f.set(o, GameObject::local_scale[i], v == 1.0f ? v : v * factor);
    }
    if (d + 1 >= D::kSteps) {
        f.set(w, W::countdown, D::kPause);
        f.set(w, W::step, 0);
        f.set(w, W::emitted, 0);
    } else {
        f.set(w, W::step, static_cast<int32_t>(d + 1));
    }
}

// An emitter's frame: after its pause, the squash; at the fourth step the
// kind its own kind names comes out once, `offset` above it, with a puff
// `puff` above it.
void emit(const Frame& f, uint32_t o, const uint16_t (&emitters)[3], const uint16_t (&emitted)[3], float offset,
          float puff) {
    const uint32_t w = work(f, o);
    int32_t pause = f.get(w, W::countdown);
    if (pause != 0) f.set(w, W::countdown, --pause);
    if (pause == 0) {
        f.call<emitter_squash_a>(o);
        if (f.get(w, W::step) == D::kFireStep && f.get(w, W::emitted) == 0) {
            const uint16_t kind = f.get(o, GameObject::kind_code);
            for (uint32_t i = 0; i < 3; i++) {
                if (kind != emitters[i]) continue;
                f.call<emitter_spawn>(o, zadove_float_to_bits(offset), emitted[i]);
                break;
            }
            f.call<emitter_puff>(o, zadove_float_to_bits(puff));
            f.set(w, W::emitted, 1);
        }
    }
    run_step(f, o);
}

// A hidden emitter's frame: its kind at once, then every 100 frames.
void emit_every(const Frame& f, uint32_t o, uint16_t kind) {
    const uint32_t w = work(f, o);
    int32_t left = f.get(w, W::countdown);
    if (left != 0) f.set(w, W::countdown, --left);
    if (left == 0) {
        f.call<emitter_spawn>(o, zadove_float_to_bits(D::kSpawnOffset), kind);
        f.set(w, W::countdown, D::kHiddenInterval);
    }
    run_step(f, o);
}

// A receiver's catch: its squash, then back to `wait` once the cycle ends.
void catch_frame(const Frame& f, uint32_t o, uint8_t wait) {
    f.call<emitter_squash_b>(o);
    run_step(f, o);
    if (f.get(work(f, o), W::step) == 0) set_mode(f, o, wait);
}

// The inits: the common part, then facing, contact, hiding and the mode.
void init_kind(const Frame& f, uint8_t mode, bool mirrored, bool receiver, bool hidden) {
    const uint32_t o = f.arg_u32(0);
    f.call<emitter_common_init>(o);
    if (work(f, o) == 0) return;
    if (receiver) f.call<emitter_contact_install>(o);
    if (mirrored) f.set(o, GameObject::pose, 1);
    if (hidden) f.set(o, GameObject::hidden, uint8_t{1});
    set_mode(f, o, mode);
}

bool one_of(uint16_t kind, const uint16_t (&kinds)[3]) {
    return kind == kinds[0] || kind == kinds[1] || kind == kinds[2];
}

}  // namespace

// Entry: every kind's init.
GAME_FUNC(0x80566550, 0x10, emitter_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<emitter_init>());
}

// Init by kind; codes of no kind here are left as they are.
GAME_FUNC(0x80566560, 0x114, emitter_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (one_of(kind, D::kEmitters)) return (void)f.call<emitter_init_up>(o);
    if (one_of(kind, D::kMirroredEmitters)) return (void)f.call<emitter_init_down>(o);
    switch (kind) {
        case D::kMirroredReceiver:
            f.call<emitter_init_receiver_mirrored>(o);
            break;
        case D::kReceiver:
            f.call<emitter_init_receiver>(o);
            break;
        case D::kHiddenEmitterUp:
            f.call<emitter_init_hidden_up>(o);
            break;
        case D::kHiddenEmitterDown:
            f.call<emitter_init_hidden_down>(o);
            break;
        case D::kHiddenReceiver:
            f.call<emitter_init_hidden_receiver>(o);
            break;
        case D::kHiddenReceiverB:
            f.call<emitter_init_hidden_receiver_b>(o);
            break;
        default:
            break;
    }
}

// Frame sequence: the step routine, when there is one, and its pose.
GAME_FUNC(0x80566674, 0x54, emitter_run_step) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}

// Contact of the receivers (receiver, other): an emitted platform is
// caught (the first touch of a catch sounds), a trampoline caught in
// silence; anything else passes.
GAME_FUNC(0x805666C8, 0xE0, emitter_receiver_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    const uint16_t kind = f.get(other, GameObject::kind_code);
    const bool platform = one_of(kind, D::kEmitted) || one_of(kind, D::kMirroredEmitted);
    if (!platform && kind != D::kTrampolineUp && kind != D::kTrampolineDown) return;
    // An object without work has no flag to mark.
    const uint32_t w = work(f, other);
    if (w != 0) f.set(w, MoverWork::caught, 1);
    if (!platform) return set_mode(f, o, D::kModeHiddenCatch);
    if (f.get(o, GameObject::mode) != D::kModeCatch)
        f.call<sound_request_effect>(
            D::kCatchSound, f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    set_mode(f, o, D::kModeCatch);
}

GAME_FUNC(0x805667A8, 0x84, emitter_squash_a) {
    Frame f(rdram, ctx);
    squash_step(f, f.arg_u32(0), D::kSquashScales, D::kSquashTimes, 1.0f);
}

GAME_FUNC(0x8056682C, 0xD4, emitter_squash_b) {
    Frame f(rdram, ctx);
    squash_step(f, f.arg_u32(0), D::kCatchScales, D::kCatchTimes, D::kCatchFactor);
}

// Emission puff (object, y offset as f32 bits) of the stage's effect
// service.
GAME_FUNC(0x80566900, 0x8C, emitter_puff) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float offset = f.arg_word_f(1);
    ZadoveStackFrame locals(f.ctx, ColourParticleRequest::kSize);
    const uint32_t r = locals.addr(0), m = ColourParticleRequest::motion.at(r);
    f.set(r, ColourParticleRequest::colour_index, 0);
    f.set(m, ParticleRequest::position[0], f.get(o, GameObject::local_pos[0]));
    f.set(m, ParticleRequest::position[1], f.get(o, GameObject::local_pos[1]) - offset);
    f.set(m, ParticleRequest::position[2], f.get(o, GameObject::local_pos[2]) - overlay_f32(f, D::kPuffDepth));
    for (uint32_t i = 0; i < 2; i++) {
        f.set(m, ParticleRequest::scale[i], 3.0f);
        f.set(m, ParticleRequest::speed[i], 0.0f);
        f.set(m, ParticleRequest::steps[i], 0.0f);
    }
    game::kinds::call_service(f, D::kEffectSlot, r);
}

// Spawn request (object, y offset as f32 bits, kind) of the pooled-kind
// service, sized and placed in depth by the kind; the platforms sound.
GAME_FUNC(0x8056698C, 0x17C, emitter_spawn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float offset = f.arg_word_f(1);
    const auto kind = static_cast<uint16_t>(f.arg_u32(2));
    ZadoveStackFrame locals(f.ctx, PoolSpawnRecord::kSize);
    const uint32_t r = locals.addr(0);
    f.set(r, PoolSpawnRecord::kind, kind);
    const float z = f.get(o, GameObject::local_pos[2]);
    f.set(r, PoolSpawnRecord::position[0], f.get(o, GameObject::local_pos[0]));
    f.set(r, PoolSpawnRecord::position[1], f.get(o, GameObject::local_pos[1]) - offset);
    f.set(r, PoolSpawnRecord::position[2], z);
    for (uint32_t i = 0; i < 2; i++) {
        f.set(r, PoolSpawnRecord::scale[i], 1.0f);
        f.set(r, PoolSpawnRecord::speed[i], 0.0f);
        f.set(r, PoolSpawnRecord::steps[i], 0.0f);
    }
    bool sounds = true;
    if (kind == D::kEmitted[0] || kind == D::kMirroredEmitted[0]) {
        f.set(r, PoolSpawnRecord::scale[0], overlay_f32(f, D::kLargeScale));
        f.set(r, PoolSpawnRecord::position[2], z + overlay_f32(f, D::kLargeDepth));
    } else if (kind == D::kEmitted[1] || kind == D::kMirroredEmitted[1]) {
        f.set(r, PoolSpawnRecord::position[2], z + overlay_f32(f, D::kMiddleDepth));
    } else if (kind == D::kEmitted[2] || kind == D::kMirroredEmitted[2]) {
        f.set(r, PoolSpawnRecord::scale[0], overlay_f32(f, D::kSmallScale));
        f.set(r, PoolSpawnRecord::position[2], z + overlay_f32(f, D::kSmallDepth));
    } else {
        sounds = false;
        if (kind == D::kTrampolineUp) f.set(r, PoolSpawnRecord::position[2], overlay_f32(f, D::kTrampolineUpZ));
        if (kind == D::kTrampolineDown) f.set(r, PoolSpawnRecord::position[2], overlay_f32(f, D::kTrampolineDownZ));
    }
    if (sounds)
        f.call<sound_request_effect>(
            D::kEmitSound, f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    game::kinds::call_service(f, D::kSpawnSlot, r);
}

// Mode 1 and 2: the emitters, up and mirrored down.
GAME_FUNC(0x80566B08, 0xDC, emitter_state_emit) {
    Frame f(rdram, ctx);
    emit(f, f.arg_u32(0), D::kEmitters, D::kEmitted, D::kSpawnOffset, D::kPuffOffset);
}

GAME_FUNC(0x80566BE4, 0xDC, emitter_state_emit_mirrored) {
    Frame f(rdram, ctx);
    emit(f, f.arg_u32(0), D::kMirroredEmitters, D::kMirroredEmitted, -D::kSpawnOffset, -D::kPuffOffset);
}

// Waiting: the frame sequence only.
GAME_FUNC(0x80566CC0, 0x20, emitter_state_idle) {
    Frame f(rdram, ctx);
    run_step(f, f.arg_u32(0));
}

// Mode 4: the receiver's catch, back to waiting after its squash.
GAME_FUNC(0x80566CE0, 0x4C, emitter_state_catch) {
    Frame f(rdram, ctx);
    catch_frame(f, f.arg_u32(0), D::kModeWait);
}

// Modes 5 and 6: the hidden emitters of the trampolines.
GAME_FUNC(0x80566D2C, 0x64, emitter_state_hidden_up) {
    Frame f(rdram, ctx);
    emit_every(f, f.arg_u32(0), D::kTrampolineUp);
}

GAME_FUNC(0x80566D90, 0x64, emitter_state_hidden_down) {
    Frame f(rdram, ctx);
    emit_every(f, f.arg_u32(0), D::kTrampolineDown);
}

GAME_FUNC(0x80566DF4, 0x8, emitter_state_nothing) {}

// Mode 8: the hidden receiver's catch.
GAME_FUNC(0x80566DFC, 0x4C, emitter_state_hidden_catch) {
    Frame f(rdram, ctx);
    catch_frame(f, f.arg_u32(0), D::kModeHiddenWait);
}

// Common init: 16 bytes of work, or the object goes; shown, still, the
// work cleared.
GAME_FUNC(0x80566E48, 0x78, emitter_common_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, D::kWorkSize));
    f.set(o, GameObject::work, w);
    if (w == 0) return (void)f.call<object_destroy>(o);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + D::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, 0u);
    for (auto field : {W::step, W::countdown, W::step_left, W::emitted}) f.set(w, field, 0);
}

GAME_FUNC(0x80566EC0, 0x2C, emitter_init_up) {
    Frame f(rdram, ctx);
    init_kind(f, D::kModeEmit, false, false, false);
}

GAME_FUNC(0x80566EEC, 0x34, emitter_init_down) {
    Frame f(rdram, ctx);
    init_kind(f, D::kModeEmitMirrored, true, false, false);
}

GAME_FUNC(0x80566F20, 0x34, emitter_init_hidden_up) {
    Frame f(rdram, ctx);
    init_kind(f, D::kModeHiddenUp, false, false, true);
}

GAME_FUNC(0x80566F54, 0x34, emitter_init_hidden_down) {
    Frame f(rdram, ctx);
    init_kind(f, D::kModeHiddenDown, false, false, true);
}

// The receivers' contact routine into their probe header, as the touched
// side of a link.
GAME_FUNC(0x80566F88, 0x18, emitter_contact_install) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::contact_routine_a,
          game::address_of<emitter_receiver_contact>());
}

GAME_FUNC(0x80566FA0, 0x34, emitter_init_receiver) {
    Frame f(rdram, ctx);
    init_kind(f, D::kModeWait, false, true, false);
}

GAME_FUNC(0x80566FD4, 0x3C, emitter_init_receiver_mirrored) {
    Frame f(rdram, ctx);
    init_kind(f, D::kModeWait, true, true, false);
}

GAME_FUNC(0x80567010, 0x3C, emitter_init_hidden_receiver) {
    Frame f(rdram, ctx);
    init_kind(f, D::kModeHiddenWait, false, true, true);
}
GAME_FUNC_SAME(0x8056704C, 0x3C, emitter_init_hidden_receiver_b, emitter_init_hidden_receiver);

// The kinds' one step entry started, with its pose.
GAME_FUNC(0x80567088, 0x6C, emitter_start_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::start_entry_and_pose(
        f, o,
        overlay_base() + D::kEntries +
            ObjStateEntry::kSize * static_cast<uint32_t>(f.get(o, GameObject::entry_variant)));
}

// Set the mode (object, mode): its routine, the entry started again.
GAME_FUNC(0x805670F4, 0x3C, emitter_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::set_mode_routine(f, o, f.arg_u32(1), overlay_base() + D::kStateTable);
    f.call<emitter_start_entry>(o);
}
