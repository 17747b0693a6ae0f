// Back-references (a word outside the object that learns of its end),
// removal of objects that left the screen, spawn-record links and the
// stage's one-shot triggers with their looping sounds.
#include "game/function.h"
#include "game/records/back_references.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/save_data.h"
#include "objects/object_core.h"

using namespace game;

namespace game::objects {
namespace {

constexpr uint32_t kGlobals = GameGlobals::kAddress;

uint32_t holder(const Frame& f, uint32_t o) { return f.get(o, GameObject::holder); }

void walk(const Frame& f, uint32_t o, uint32_t routine) { f.call<object_tree_walk_pre>(o, routine); }

void stop_sound(const Frame& f, int32_t sound, Global<int16_t> handle) {
    const int16_t h = f.get(handle);
    if (h == StageTriggers::kNoSound) return;
    f.call<sound_request_table_stop>(sound, h);
    f.set(handle, StageTriggers::kNoSound);
}

void keep_sound(const Frame& f, int32_t sound, Global<int16_t> handle) {
    if (f.get(handle) != StageTriggers::kNoSound) return;
    const int16_t h = static_cast<int16_t>(f.call<sound_request_table_start_free>(sound, 0));
    f.set(handle, h);
    f.call<sound_request_table_update>(sound, h, 0);
}

// A one-shot trigger: offered while its flag is clear and its condition
// holds, spent once the hook accepts it.
void one_shot(const Frame& f, uint32_t flag, bool condition, int32_t code) {
    if (f.rd<uint8_t>(flag) != 0 || !condition) return;
    if (f.call<stage_trigger_hook_call>(code) != 0) f.wr<uint8_t>(flag, 1);
}

bool trigger_condition(const Frame& f) { return f.call<stage_trigger_allowed>() != 0; }
bool mode_is_off(const Frame& f) { return f.get(kGlobals, GameGlobals::game_mode) == StageTriggers::kModeTriggersOff; }

}  // namespace
}  // namespace game::objects

using namespace game::objects;

// ---------------------------------------------------------------------------
// Back-references
// ---------------------------------------------------------------------------

// object_holder_note(object, holder): destruction puts back what the holder holds now.
GAME_FUNC(0x80048BD8, 0x10, object_holder_note) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), h = f.arg_u32(1);
    f.set(o, GameObject::holder, h);
    f.set(o, GameObject::holder_value, f.rd<uint32_t>(h));
}

// object_holder_set_value: object_holder_set_value(object, holder, value).
GAME_FUNC(0x80048BE8, 0x18, object_holder_set_value) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::holder, f.arg_u32(1));
    f.set(o, GameObject::holder_value, f.arg_u32(2));
}

// object_holder_take_over(object, other): takes over the other's holder, which then
// receives the object's id.
GAME_FUNC(0x80048C00, 0x18, object_holder_take_over) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    f.set(o, GameObject::holder, holder(f, other));
    f.set(o, GameObject::holder_value, f.get(o, GameObject::id));
    f.set(other, GameObject::holder, 0);
}

// holder_words_set: holder_words_set(holder, x word, y word).
GAME_FUNC(0x80048C18, 0x14, holder_words_set) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    f.wr<uint32_t>(rec + BackReferences::kHolderX, f.arg_u32(1));
    f.wr<uint32_t>(rec + BackReferences::kHolderY, f.arg_u32(2));
}

// object_holder_note_with_words: object_holder_note_with_words(object, holder, word 1, word 2).
GAME_FUNC(0x80048C2C, 0x38, object_holder_note_with_words) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), h = f.arg_u32(1), w1 = f.arg_u32(2), w2 = f.arg_u32(3);
    f.call<object_holder_note>(o, h);
    f.call<holder_words_set>(h, w1, w2);
}

// object_holder_restore(object): writes the noted value into the holder.
GAME_FUNC(0x80048CA4, 0x1C, object_holder_restore) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), h = holder(f, o);
    if (h != 0) f.wr<uint32_t>(h, f.get(o, GameObject::holder_value));
}

// object_holder_restore_position(object): as object_holder_restore, with the world x, y behind it.
GAME_FUNC(0x80048C64, 0x40, object_holder_restore_position) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), h = holder(f, o);
    if (h == 0) return;
    f.wr<uint32_t>(h, f.get(o, GameObject::holder_value));
    f.wr<uint32_t>(h + BackReferences::kHolderX, f.rd<uint32_t>(GameObject::world_pos.at(o, 0)));
    f.wr<uint32_t>(h + BackReferences::kHolderY, f.rd<uint32_t>(GameObject::world_pos.at(o, 1)));
}

// object_tree_holders_restore(object): restores the subtree's back-references, parents first.
GAME_FUNC(0x80048CC0, 0x38, object_tree_holders_restore) {
    Frame f(rdram, ctx);
    walk(f, f.arg_u32(0), function_address<object_holder_restore>);
}

// object_tree_holders_restore_positions(object): the same, with positions when the game asks for them.
GAME_FUNC(0x80048CF8, 0x54, object_tree_holders_restore_positions) {
    Frame f(rdram, ctx);
    const bool with_position = f.get(kGlobals, GameGlobals::restore_position) != 0;
    walk(f, f.arg_u32(0),
         with_position ? function_address<object_holder_restore_position> : function_address<object_holder_restore>);
}

// object_tree_restore_and_release(object): restores the subtree's back-references, then
// releases the subtree at once.
GAME_FUNC(0x80048D4C, 0x28, object_tree_restore_and_release) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<object_tree_holders_restore>(o);
    f.call<object_tree_release>(o);
}

// object_spawn_record_bind(object, spawn record): the player's record is remembered;
// any other becomes the object's holder and is marked in use.
GAME_FUNC(0x80048E9C, 0x40, object_spawn_record_bind) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), rec = f.arg_u32(1);
    if (f.rd<uint16_t>(rec) == BackReferences::kPlayerSpawnKind) {
        f.set(BackReferences::player_spawn_record, rec);
        return;
    }
    f.call<object_holder_note>(o, rec);
    f.call<word_mark_used>(rec);
}

// ---------------------------------------------------------------------------
// Off-screen removal
// ---------------------------------------------------------------------------

// object_offscreen_watch(object, routine): once an object has been seen, the routine
// runs with it on the first frame it is off screen. What the player stands
// on stays.
GAME_FUNC(0x80048D74, 0x74, object_offscreen_watch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), routine = f.arg_u32(1);
    if (f.call<player_rides_on>(o) != 0) return;
    const gpr on_screen =
        f.call<screen_rect_visible>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y),
                                    f.get(o, GameObject::view_half_w), f.get(o, GameObject::view_half_h));
    if (on_screen != 0) {
        f.set(o, GameObject::seen_on_screen, 1);
    } else if (f.get(o, GameObject::seen_on_screen) != 0) {
        f.call_addr(routine, o);
    }
}

GAME_FUNC(0x80048DE8, 0x24, object_offscreen_release) {
    Frame f(rdram, ctx);
    f.call<object_offscreen_watch>(f.arg_u32(0), function_address<object_tree_release>);
}

GAME_FUNC(0x80048E0C, 0x24, object_offscreen_restore_release) {
    Frame f(rdram, ctx);
    f.call<object_offscreen_watch>(f.arg_u32(0), function_address<object_tree_restore_and_release>);
}

// object_outside_area_remove(object): removes the object when its projected world
// position lies outside its area box.
GAME_FUNC(0x80048E30, 0x6C, object_outside_area_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ZadoveStackFrame frame(ctx, 8);
    const uint32_t x = frame.addr(0), y = frame.addr(4);
    f.call<world_to_screen_at_camera_depth>(x, y, f.rd<uint32_t>(GameObject::world_pos.at(o, 0)),
                                            f.rd<uint32_t>(GameObject::world_pos.at(o, 1)),
                                            f.rd<uint32_t>(GameObject::world_pos.at(o, 2)));
    if (f.call<spawn_area_test_by_depth>(x, GameObject::view_half_w.at(o)) != 0) return;
    if (f.call<player_rides_on>(o) != 0) return;
    f.call<object_tree_restore_and_release>(o);
}

// ---------------------------------------------------------------------------
// Stage hook and triggers
// ---------------------------------------------------------------------------

// stage_trigger_hook_call(code): the stage hook with the camera position and the code
// in a 16-byte block (x, y, whole depth, code).
GAME_FUNC(0x800492C0, 0x58, stage_trigger_hook_call) {
    Frame f(rdram, ctx);
    const int32_t code = f.arg_s32(0);
    const uint32_t cam = f.get(kGlobals, GameGlobals::camera);
    ZadoveStackFrame frame(ctx, StageTriggerBlock::kSize);
    const uint32_t block = frame.addr(0);
    f.wr<uint32_t>(StageTriggerBlock::x.at(block), f.rd<uint32_t>(CameraRecord::centre.at(cam, 0)));
    f.wr<uint32_t>(StageTriggerBlock::y.at(block), f.rd<uint32_t>(CameraRecord::centre.at(cam, 1)));
    f.set(block, StageTriggerBlock::depth, static_cast<int32_t>(f.get(cam, CameraRecord::centre[2])));
    f.set(block, StageTriggerBlock::code, code);
    // A stage without a hook (its slot empty or vacated) refuses the
    // trigger, which then stays armed.
    const uint32_t hook = service_routine(f, ServiceRegistry::kStageHookSlot);
    if (hook == ObjList::kEmpty || hook == ObjList::kVacated) return f.ret(0);
    f.ret(f.call_addr(hook, block));
}

// stage_trigger_allowed(): 1 when stage triggers may fire now.
GAME_FUNC(0x80049318, 0x64, stage_trigger_allowed) {
    Frame f(rdram, ctx);
    const uint32_t bit = f.get(kGlobals, GameGlobals::stage_sub_slot) % 32;
    const uint32_t done = f.get(GameGlobals::save_area.at(kGlobals), SaveArea::progress_flags);
    f.ret(f.get(kGlobals, GameGlobals::record_mode) == 0 && !mode_is_off(f) &&
                  f.get(kGlobals, GameGlobals::stage_slot) == 0 && ((done >> bit) & 1) == 0
              ? 1
              : 0);
}

GAME_FUNC(0x8004937C, 0x3C, stage_area_sound_a_stop) {
    Frame f(rdram, ctx);
    stop_sound(f, StageTriggers::kAreaSoundA, StageTriggers::sound_a);
}
GAME_FUNC(0x800493B8, 0x3C, stage_area_sound_b_stop) {
    Frame f(rdram, ctx);
    stop_sound(f, StageTriggers::kAreaSoundB, StageTriggers::sound_b);
}

GAME_FUNC(0x800493F4, 0x28, stage_area_sounds_stop) {
    Frame f(rdram, ctx);
    f.call<stage_area_sound_a_stop>();
    f.call<stage_area_sound_b_stop>();
}

GAME_FUNC(0x8004941C, 0x54, stage_area_sound_a_keep) {
    Frame f(rdram, ctx);
    keep_sound(f, StageTriggers::kAreaSoundA, StageTriggers::sound_a);
}
GAME_FUNC(0x80049470, 0x54, stage_area_sound_b_keep) {
    Frame f(rdram, ctx);
    keep_sound(f, StageTriggers::kAreaSoundB, StageTriggers::sound_b);
}

// stage_area_trigger_a(area code): area 29 calls the hook once per stay, whatever
// it answers, and keeps its sound running.
GAME_FUNC(0x800494C4, 0x60, stage_area_trigger_a) {
    Frame f(rdram, ctx);
    const int32_t code = f.arg_s32(0);
    if (code == 29) {
        if (f.get(StageTriggers::area_flag_a) == 0) {
            f.call<stage_trigger_hook_call>(-154);
            f.set(StageTriggers::area_flag_a, 1);
        }
        f.call<stage_area_sound_a_keep>();
    } else {
        f.call<stage_area_sound_a_stop>();
        f.set(StageTriggers::area_flag_a, 0);
    }
}

// stage_area_trigger_b(area code): area 25 calls the hook once per stay; areas
// 25-28 keep the second sound running.
GAME_FUNC(0x80049524, 0x88, stage_area_trigger_b) {
    Frame f(rdram, ctx);
    const int32_t code = f.arg_s32(0);
    if (code == 25) {
        if (f.get(StageTriggers::area_flag_b) == 0) {
            f.call<stage_trigger_hook_call>(-125);
            f.set(StageTriggers::area_flag_b, 1);
        }
    } else {
        f.set(StageTriggers::area_flag_b, 0);
    }
    if (code >= 25 && code <= 28) {
        f.call<stage_area_sound_b_keep>();
    } else {
        f.call<stage_area_sound_b_stop>();
    }
}

GAME_FUNC(0x800495AC, 0x28, stage_area_triggers_update) {
    Frame f(rdram, ctx);
    const int32_t code = f.arg_s32(0);
    f.call<stage_area_trigger_a>(code);
    f.call<stage_area_trigger_b>(code);
}

GAME_FUNC(0x800495D4, 0x50, stage_one_shot_trigger_121) {
    Frame f(rdram, ctx);
    one_shot(f, StageTriggers::flags.at(0), trigger_condition(f), -121);
}
GAME_FUNC(0x80049624, 0x50, stage_one_shot_trigger_137) {
    Frame f(rdram, ctx);
    one_shot(f, StageTriggers::flags.at(1), trigger_condition(f), -137);
}
GAME_FUNC(0x80049674, 0x60, stage_one_shot_trigger_155) {
    Frame f(rdram, ctx);
    const bool condition = trigger_condition(f) && f.get(kGlobals, GameGlobals::stage_counter) < 29;
    one_shot(f, StageTriggers::flags.at(2), condition, -155);
}
GAME_FUNC(0x800496D4, 0x50, stage_one_shot_trigger_159) {
    Frame f(rdram, ctx);
    one_shot(f, StageTriggers::flags.at(3), trigger_condition(f), -159);
}
GAME_FUNC(0x80049724, 0x58, stage_one_shot_trigger_115) {
    Frame f(rdram, ctx);
    one_shot(f, GameGlobals::one_shot_flags.at(kGlobals, 0), mode_is_off(f), -115);
}
GAME_FUNC(0x8004977C, 0x58, stage_one_shot_trigger_120) {
    Frame f(rdram, ctx);
    one_shot(f, GameGlobals::one_shot_flags.at(kGlobals, 1), mode_is_off(f), -120);
}
GAME_FUNC(0x800497D4, 0x5C, stage_one_shot_trigger_172) {
    Frame f(rdram, ctx);
    one_shot(f, GameGlobals::one_shot_flags.at(kGlobals, 2), mode_is_off(f), -172);
}
