// The spinning tokens of a timed run. Course tokens wait along the course
// until the player passes them in order, hop and spin, and the last one
// passed is collected into the corner for the reward; row tokens fade in by
// the camera one after another, count the run down and, once the run is
// over, take their turns to be collected. Each carries a second layer that
// spins with it. A token spins by narrowing its width to nothing, turning
// round and widening again.
#define GAME_SECTION_ROM 0xDEDD40u
#define GAME_SECTION_RAM 0x806D15C0u
#include <initializer_list>

#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/flyer.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_work.h"
#include "game/records/spinning_tokens.h"
#include "overlays/kind_routines.h"

using game::address_of;
using game::CameraRecord;
using game::CountRecord;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::work_of;
using Data = game::SpinningTokensOverlay;
using Work = game::SpinningTokenWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr float kRowSpacing = 18.0f, kRowAbove = 70.0f, kRewardOffset = 50.0f;
constexpr int32_t kRunOver = 2;  // the run record's state once the run has been ended

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
float data_f32(const Frame& f, uint32_t offset) { return overlay_f32(f, offset); }

uint32_t run(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::count_record); }
bool run_finished(const Frame& f) { return f.get(run(f), CountRecord::finish) == CountRecord::kFinished; }
uint32_t camera(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::camera); }
float camera_x(const Frame& f) { return f.get(camera(f), CameraRecord::centre[0]); }
float camera_y(const Frame& f) { return f.get(camera(f), CameraRecord::centre[1]); }
bool sixteenth_frame(const Frame& f) { return (f.get(GameGlobals::kAddress, GameGlobals::frame_counter) & 0xF) == 0; }

uint32_t layer(const Frame& f, uint32_t o) { return f.get(work_of(f, o), Work::layer); }
int32_t token_index(const Frame& f, uint32_t o) { return f.get(work_of(f, o), Work::index); }
int32_t timer(const Frame& f, uint32_t o) { return f.get(work_of(f, o), Work::timer); }
void set_timer(const Frame& f, uint32_t o, int32_t t) { f.set(work_of(f, o), Work::timer, t); }

void set_state(const Frame& f, uint32_t o, uint32_t sub) {
    f.call<spinning_token_set_state>(o, uint32_t{Data::kMode}, sub);
}

void sound_at(const Frame& f, uint32_t o, uint32_t sound) {
    f.call<sound_request_effect>(
        sound, U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
}

void effect(const Frame& f, uint32_t o, uint32_t block) {
    game::kinds::call_service(f, Data::kEffectSlot, GameObject::local_pos.at(o), data(block),
                              uint32_t{Data::kEffectKind});
}

// The token and its layer alike.
void set_hidden(const Frame& f, uint32_t o, uint8_t hidden) {
    f.set(o, GameObject::hidden, hidden);
    f.set(layer(f, o), GameObject::hidden, hidden);
}
void set_width(const Frame& f, uint32_t o, float sx) {
    f.set(o, GameObject::local_scale[0], sx);
    f.set(layer(f, o), GameObject::local_scale[0], sx);
}
void turn_round(const Frame& f, uint32_t o) {
    for (const uint32_t x : {o, layer(f, o)}) f.set(x, GameObject::pose, 1 - f.get(x, GameObject::pose));
}
void show_colour(const Frame& f, uint32_t o) {
    const uint32_t w = work_of(f, o);
    const auto brightness = static_cast<uint8_t>(f.get(w, Work::brightness));
    const auto alpha = static_cast<uint8_t>(f.get(w, Work::alpha));
    for (const uint32_t x : {o, layer(f, o)}) {
        const uint32_t g = f.get(x, GameObject::gfx);
        for (uint32_t c = 0; c < 3; c++) f.set(g, ObjGfx::prim_colour[c], brightness);
        f.set(g, ObjGfx::prim_colour[3], alpha);
    }
}
void stop_moving(const Frame& f, uint32_t o) {
    for (uint32_t c = 0; c < 2; c++) {
        f.set(o, GameObject::velocity[c], 0.0f);
        f.set(o, GameObject::target_velocity[c], 0.0f);
    }
}
void approach_y(const Frame& f, uint32_t o) { f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u); }
void hop(const Frame& f, uint32_t o, float step, float speed) {
    f.set(o, GameObject::velocity_step[1], step);
    f.set(o, GameObject::velocity[1], speed);
    f.set(o, GameObject::target_velocity[1], 3.0f);
}

// The corner where collected tokens end and rewards are handed out.
void move_to_corner(const Frame& f, uint32_t o) {
    f.set(o, GameObject::local_pos[0], camera_x(f));
    f.set(o, GameObject::local_pos[1], camera_y(f) - kRowAbove);
}
void place_in_row(const Frame& f, uint32_t o, uint32_t offset) {
    const auto column = static_cast<float>(static_cast<int32_t>(f.get(o, GameObject::kind_code)) - Data::kRowBase);
    f.set(o, GameObject::local_pos[0], column * kRowSpacing + camera_x(f) - data_f32(f, offset));
}

// The narrowing and widening of a spin; r = the step it moved by.
float spin(const Frame& f, uint32_t o, uint32_t grow, uint32_t shrink) {
    const uint32_t w = work_of(f, o);
    float sx = f.get(o, GameObject::local_scale[0]);
    float step = 0.0f;
    if (f.get(w, Work::growing) != 0) {
        step = data_f32(f, grow);
        sx += step;
        if (sx > 1.0f) {
            sx = 1.0f;
            f.set(w, Work::growing, 0);
        }
    } else {
        step = data_f32(f, shrink);
        sx -= step;
        if (sx < 0.0f) {
            turn_round(f, o);
            f.set(w, Work::growing, 1);
            sx = 0.0f;
        }
    }
    set_width(f, o, sx);
    return step;
}

// The spin of a collected token: half its width a frame, the width growing
// by `growth` at each turn until it is 2.0; once as wide as that and facing
// forward it goes on to `next`.
void wide_spin(const Frame& f, uint32_t o, uint32_t growth, uint32_t next) {
    const uint32_t w = work_of(f, o);
    const float sx = f.get(o, GameObject::local_scale[0]), width = f.get(w, Work::width);
    float now = sx;
    if (f.get(w, Work::growing) != 0) {
        now = sx + 0.5f * width;
        if (width < now) {
            f.set(w, Work::growing, 0);
            now = width;
            if (sx >= 2.0f && f.get(o, GameObject::pose) == 0) {
                set_timer(f, o, Data::kTurnTimer);
                set_state(f, o, next);
                now = sx;
            }
        }
    } else {
        now = sx - 0.5f * width;
        if (now < 0.0f) {
            turn_round(f, o);
            f.set(w, Work::growing, 1);
            if (width < 2.0f) {
                const float c = data_f32(f, growth);
                f.set(w, Work::width, width + c);
                for (const uint32_t x : {o, layer(f, o)})
                    f.set(x, GameObject::local_scale[1], f.get(x, GameObject::local_scale[1]) + c);
            }
            now = 0.0f;
        }
    }
    set_width(f, o, now);
}

void spin_effect(const Frame& f, uint32_t o, uint32_t block) {
    if (!sixteenth_frame(f)) return;
    const float width = f.get(work_of(f, o), Work::width);
    f.wr<float>(data(block), width);
    f.wr<float>(data(block) + 4, width);
    effect(f, o, block);
}

// The timer of a finished token counts down; true once it has run out.
bool waited(const Frame& f, uint32_t o) {
    if (timer(f, o) == 0) return true;
    set_timer(f, o, timer(f, o) - 1);
    return false;
}

// The token narrows away; once gone, the reward of `count` in the corner,
// its effect, and the token goes. True when it went.
bool shrink_to_reward(const Frame& f, uint32_t o, uint32_t player, int32_t count, uint32_t block) {
    const float sx = f.get(o, GameObject::local_scale[0]) - 1.0f;
    set_width(f, o, sx);
    if (sx >= 0.0f) return false;
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t at = locals.addr(0);
    f.wr<float>(at, camera_x(f) + kRewardOffset);
    f.wr<float>(at + 4, camera_y(f) - kRewardOffset);
    f.wr<float>(at + 8, f.get(player, GameObject::world_pos[2]));
    // The reward routine belongs to the stage; while none is set there is
    // nothing to hand out.
    const uint32_t hook = f.get(GameGlobals::kAddress, GameGlobals::flyer_hook_block);
    const uint32_t routine = hook != 0 ? f.get(hook, game::FlyerHook::routine) : 0;
    if (routine != 0) f.call_addr(routine, at, count);
    effect(f, o, block);
    f.call<object_tree_release>(o);
    return true;
}

// The player's states in which the row stands still while it is held.
bool holds_the_row(uint8_t sub) {
    for (const uint8_t s : {0, 7, 10, 11, 12, 13, 14, 17, 18, 20, 22, 24, 26, 29, 32})
        if (sub == s) return true;
    return false;
}
bool frozen(const Frame& f, uint32_t o, uint32_t player) {
    if (player == 0 || f.get(player, GameObject::mode) != Data::kPlayerHeldMode) return false;
    const uint32_t w = work_of(f, o);
    if (f.get(w, Work::frozen) == 0 && !holds_the_row(f.get(player, GameObject::sub_state))) return false;
    f.set(w, Work::frozen, 1);
    return true;
}

uint8_t player_byte(const Frame& f, uint32_t player) { return f.get(work_of(f, player), game::ObjWork::camera_flag); }

void collect(const Frame& f, uint32_t o, uint32_t player) {
    move_to_corner(f, o);
    f.call<shared_state_request_mode_5>(player);
    set_state(f, o, Data::kCourseCollected);
}

}  // namespace

// spinning_token_entry: the token's init for every kind code.
GAME_FUNC(0x806D15C0, 0x10, spinning_token_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<spinning_token_init>());
}

// spinning_token_pass_sound(token): the chime of a pass, pitched by the
// passes so far.
GAME_FUNC(0x806D15D0, 0x44, spinning_token_pass_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t passes = f.get(run(f), CountRecord::passes);
    f.call<sound_request_effect>(
        Data::kPassSound,
        U32(f.call<sound_args_pan_param>(passes - 1, f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
}

// spinning_token_course_wait(token): passed in its turn while the player
// keeps the run going; the last one is collected at once. A run let go
// fades the tokens not yet passed, or ends at the first.
GAME_FUNC(0x806D1614, 0x1B0, spinning_token_course_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = game::player(f);
    if (player == 0) return;
    if (run_finished(f)) {
        f.call<object_tree_release>(o);
        return;
    }
    const uint32_t r = run(f), w = work_of(f, o);
    const int32_t passes = f.get(r, CountRecord::passes), k = token_index(f, o);
    if (passes == 0) return;
    if (player_byte(f, player) != 0) {
        if (f.get(player, GameObject::world_pos[0]) < f.get(o, GameObject::local_pos[0])) return;
        f.set(r, CountRecord::passes, passes + 1);
        set_timer(f, o, Data::kTurnTimer);
        f.call<spinning_token_pass_sound>(o);
        if (k != Data::kLastIndex) return set_state(f, o, Data::kCourseHop);
        sound_at(f, o, Data::kCollectSound);
        collect(f, o, player);
        return;
    }
    if (k != 0) {
        const int32_t behind = static_cast<int16_t>(f.get(layer(f, o), GameObject::frame_id)) - passes - 1;
        f.set(w, Work::delay, behind > 0 ? Data::kFadePerDelay * behind : Data::kFadePerDelay);
        return set_state(f, o, Data::kCourseFade);
    }
    f.set(r, CountRecord::finish, CountRecord::kFinished);
    f.call<sound_request_event>(Data::kRunEndEvent);
    f.call<shared_state_request_mode_7>(player);
    f.call<object_tree_release>(o);
}

// spinning_token_course_hop(token): passed, it hops and spins; let go, the
// token the run stopped at is collected and the others go; falling back
// onto its rest it lands hidden.
GAME_FUNC(0x806D17C4, 0x32C, spinning_token_course_hop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = game::player(f);
    if (player == 0) return;
    const uint32_t w = work_of(f, o);
    if (player_byte(f, player) == 0) {
        const uint8_t sub = f.get(player, GameObject::sub_state);
        const bool busy = sub == 10 || sub == 11 || sub == 12 || sub == 13 || sub == 17;
        if (f.get(run(f), CountRecord::passes) != token_index(f, o) + 2 || run_finished(f) || busy) {
            f.call<object_tree_release>(o);
            return;
        }
        stop_moving(f, o);
        f.set(o, GameObject::local_pos[2], f.get(player, GameObject::world_pos[2]) + data_f32(f, Data::kCollectDepth));
        if (f.get(o, GameObject::hidden) != 0) set_hidden(f, o, 0);
        collect(f, o, player);
        sound_at(f, o, Data::kCollectSound);
        return;
    }
    if (f.get(w, Work::rest_y) < f.get(o, GameObject::local_pos[1]) && f.get(o, GameObject::velocity[1]) > 0.0f) {
        set_hidden(f, o, 1);
        f.set(o, GameObject::velocity_step[1], 0.0f);
        f.set(o, GameObject::velocity[1], 0.0f);
        f.set(o, GameObject::target_velocity[1], 0.0f);
        set_width(f, o, 1.0f);
        f.set(o, GameObject::local_pos[1], f.get(w, Work::rest_y));
        effect(f, o, Data::kLandEffect);
        return;
    }
    const float step = spin(f, o, Data::kCourseGrow, Data::kCourseShrink);
    if (timer(f, o) > 0) {
        set_timer(f, o, timer(f, o) - 1);
        if (timer(f, o) == 1) hop(f, o, step, -4.0f);
    }
    if (timer(f, o) == 0) approach_y(f, o);
    if (sixteenth_frame(f) && f.get(o, GameObject::hidden) == 0) effect(f, o, Data::kHopEffect);
}

// spinning_token_course_fade(token): after its delay it sinks and fades
// out, then goes.
GAME_FUNC(0x806D1AF0, 0xD8, spinning_token_course_fade) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const int32_t delay = f.get(w, Work::delay);
    if (delay != 0) {
        f.set(w, Work::delay, delay - 1);
        return;
    }
    f.set(o, GameObject::velocity_step[1], data_f32(f, Data::kFallStep));
    f.set(o, GameObject::target_velocity[1], 1.0f);
    f.set(w, Work::brightness, f.get(w, Work::brightness) - 4);
    f.set(w, Work::alpha, f.get(w, Work::alpha) - 4);
    if (f.get(w, Work::alpha) < 0) {
        f.call<object_tree_release>(o);
        return;
    }
    show_colour(f, o);
    approach_y(f, o);
}

// spinning_token_course_collected(token): it spins ever wider in the
// corner.
GAME_FUNC(0x806D1BC8, 0x1D8, spinning_token_course_collected) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (run_finished(f)) {
        f.call<object_tree_release>(o);
        return;
    }
    wide_spin(f, o, Data::kCourseWidthGrowth, Data::kCourseEnd);
    spin_effect(f, o, Data::kCourseSpinEffect);
}

// spinning_token_course_end(token): after its wait it narrows away and
// hands out the reward for the tokens passed; the run is finished.
GAME_FUNC(0x806D1DA0, 0x17C, spinning_token_course_end) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = game::player(f);
    if (player == 0) return;
    if (run_finished(f)) {
        f.call<object_tree_release>(o);
        return;
    }
    if (!waited(f, o)) return;
    const int32_t count = f.get(run(f), CountRecord::passes) - 1;
    if (!shrink_to_reward(f, o, player, count, Data::kCourseEndEffect)) return;
    f.set(run(f), CountRecord::finish, CountRecord::kFinished);
    f.call<sound_request_event>(count < Data::kLargeReward ? Data::kSmallRewardEvent : Data::kLargeRewardEvent);
}

// spinning_token_row_count(token): it fades in after its delay and counts
// the run down; a run ended in time gives it its turn to wait for, a run
// out of time ends it (the first token ends the player's run) and the row
// bursts away.
GAME_FUNC(0x806D1F1C, 0x360, spinning_token_row_count) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = game::player(f);
    if (player == 0 || frozen(f, o, player)) return;
    const uint32_t w = work_of(f, o);
    if (f.get(w, Work::time_left) != 0) f.set(w, Work::time_left, f.get(w, Work::time_left) - 1);
    if (f.get(w, Work::fade_delay) != 0) f.set(w, Work::fade_delay, f.get(w, Work::fade_delay) - 1);
    if (f.get(w, Work::fade_delay) == 0) {
        f.set(w, Work::brightness, f.get(w, Work::brightness) + 4);
        f.set(w, Work::alpha, f.get(w, Work::alpha) + 4);
        if (f.get(w, Work::brightness) > 255) {
            f.set(w, Work::brightness, 255);
            f.set(w, Work::alpha, 255);
        }
        show_colour(f, o);
    }
    const uint32_t r = run(f);
    if (f.get(w, Work::time_left) != 0) {
        if (f.get(r, CountRecord::state) == kRunOver) {
            f.set(r, CountRecord::rows, f.get(r, CountRecord::rows) + 1);
            set_timer(f, o, Data::kTurnTimer);
            f.set(w, Work::brightness, 255);
            f.set(w, Work::alpha, 255);
            show_colour(f, o);
            set_state(f, o, Data::kRowWait);
        }
    } else {
        if (token_index(f, o) == 0) {
            f.call<sound_request_event>(Data::kRunEndEvent);
            f.call<shared_state_request_mode_7>(player);
            f.set(r, CountRecord::state, kRunOver);
        }
        ZadoveStackFrame locals(f.ctx, 16);
        const uint32_t block = locals.addr(0);
        for (uint32_t i = 0; i < 12; i += 4) f.wr<uint32_t>(block + i, f.rd<uint32_t>(data(Data::kTimeUpEffect) + i));
        game::kinds::call_service(f, Data::kEffectSlot, GameObject::local_pos.at(o), block,
                                  uint32_t{Data::kEffectKind});
        sound_at(f, o, Data::kTimeUpSound);
        f.call<object_tree_release>(o);
        return;
    }
    place_in_row(f, o, Data::kRowOffset);
    f.set(o, GameObject::local_pos[1], camera_y(f) - kRowAbove);
    if (f.get(o, GameObject::hidden) != 0) f.set(o, GameObject::hidden, uint8_t{0});
}

// spinning_token_row_wait(token): it hops and spins until its turn comes;
// the tokens past the count drop away.
GAME_FUNC(0x806D227C, 0x3E8, spinning_token_row_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (frozen(f, o, game::player(f))) return;
    const int32_t k = token_index(f, o), rows = f.get(run(f), CountRecord::rows);
    if (rows == k + 1) {
        stop_moving(f, o);
        f.set(o, GameObject::local_pos[2], f.get(o, GameObject::local_pos[2]) + data_f32(f, Data::kTurnDepth));
        sound_at(f, o, Data::kCollectSound);
        if (k != 0) sound_at(f, o, Data::kTurnSound);
        set_state(f, o, Data::kRowTurn);
        return;
    }
    if (f.get(o, GameObject::local_pos[1]) > camera_y(f) - kRowAbove && f.get(o, GameObject::velocity[1]) > 0.0f) {
        effect(f, o, Data::kRowDropEffect);
        f.call<object_tree_release>(o);
        return;
    }
    const float step = spin(f, o, Data::kRowGrow, Data::kRowShrink);
    if (timer(f, o) > 0) set_timer(f, o, timer(f, o) - 1);
    if (timer(f, o) == 0 && f.get(o, GameObject::target_velocity[1]) == 0.0f) hop(f, o, step, -2.0f);
    if (k < rows || k == Data::kLastIndex) approach_y(f, o);
    if (sixteenth_frame(f)) effect(f, o, Data::kRowHopEffect);
    place_in_row(f, o, Data::kWaitingRowOffset);
}

// spinning_token_row_turn(token): collected, it spins ever wider in the
// corner.
GAME_FUNC(0x806D2664, 0x1E0, spinning_token_row_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    wide_spin(f, o, Data::kRowWidthGrowth, Data::kRowEnd);
    spin_effect(f, o, Data::kRowSpinEffect);
    move_to_corner(f, o);
}

// spinning_token_row_end(token): after its wait it narrows away and hands
// out the reward for the row's count.
GAME_FUNC(0x806D2844, 0x150, spinning_token_row_end) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = game::player(f);
    if (player == 0) return;
    move_to_corner(f, o);
    if (!waited(f, o)) return;
    shrink_to_reward(f, o, player, f.get(run(f), CountRecord::rows), Data::kRowEndEffect);
}

// spinning_token_init(token): its work, its group and index from its kind
// code, and its second layer. Without work or a layer (no instance number
// or record for it) the token goes at once.
GAME_FUNC(0x806D2994, 0x238, spinning_token_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    uint32_t w = f.get(o, GameObject::work);
    if (w == 0) {
        w = U32(f.call<object_work_alloc>(o, Work::kSize));
        f.set(o, GameObject::work, w);
        if (w == 0) {
            f.call<object_destroy>(o);
            return;
        }
    }
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(Data::kDisplay));
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    const int32_t code = f.get(o, GameObject::kind_code);
    f.set(w, Work::spare, 0.0f);
    f.set(w, Work::rest_y, f.get(o, GameObject::local_pos[1]) - 20.0f);
    f.set(w, Work::width, f.get(o, GameObject::local_scale[0]));
    f.set(w, Work::fade_delay, 0);
    f.set(w, Work::brightness, 255);
    f.set(w, Work::alpha, 255);
    f.set(w, Work::index, code - Data::kCourseBase);
    const bool row = code - Data::kCourseBase > Data::kGroupSplit;
    if (row) {
        f.set(o, GameObject::hidden, uint8_t{1});
        f.set(w, Work::index, code - Data::kRowBase);
        f.set(w, Work::brightness, 0);
        f.set(w, Work::alpha, 0);
        f.set(w, Work::fade_delay, Data::kFadeDelayPerIndex * (code - Data::kRowBase));
    }
    f.set(o, GameObject::local_pos[2], f.get(o, GameObject::local_pos[2]) - 5.0f);
    if (f.get(w, Work::index) > Data::kLastIndex) f.set(w, Work::index, 0);
    const int32_t k = f.get(w, Work::index);
    f.set(w, Work::time_left, Data::kRunTime - Data::kRunTimePerIndex * k);
    for (const auto field : {Work::delay, Work::timer, Work::growing, Work::frozen}) f.set(w, field, 0);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{Data::kLayerKind}));
    const uint32_t child =
        instance == game::ObjId::kNoInstance
            ? 0u
            : U32(f.call<object_create>(uint32_t{Data::kLayerKind} << 16 | Data::kLayerClass | instance, -2.0f, 2.0f,
                                        -0.01f));
    f.set(w, Work::layer, child);
    if (child == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<object_child_attach>(o, child);
    f.set(child, GameObject::attach_mode, GameObject::kAttachRotate);
    f.set(child, GameObject::local_rot[2], static_cast<float>(k));
    f.set(child, GameObject::hidden, uint8_t{1});
    if (!row) return set_state(f, o, Data::kCourseWait);
    const float scale = data_f32(f, Data::kRowScale);
    for (const uint32_t x : {o, child}) {
        f.set(x, GameObject::local_scale[0], scale);
        f.set(x, GameObject::local_scale[1], scale);
    }
    set_state(f, o, Data::kRowCount);
}

// spinning_token_set_state(token, mode, sub-state): both bytes and the
// state table's routine for them.
GAME_FUNC(0x806D2BCC, 0x44, spinning_token_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(data(Data::kStateTable) + Data::kStateRow * mode + 4u * sub));
}
