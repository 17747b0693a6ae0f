// Stage start bookkeeping (per-stage words reset, stage defaults from the
// game's tables, the repeat count of the same stage) and the game-state
// requests that gameplay code makes by code and value.
#include "game/function.h"
#include <initializer_list>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/stage.h"

using namespace game;

namespace game::stage {
namespace {

// Sets up the per-stage globals when a stage starts and turns a code and value into a game state
// request. stage_start_bookkeeping compares the stage number with the last one: a repeat raises a
// count, while a new stage normally goes through stage_words_reset and stage_defaults_load.
// Requests run from game_state_change_request to game_state_request, which has the code and value
// recorded before it arms the transition.
constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint32_t kSlotCounterMax = 8;

uint32_t desc_set() { return GameGlobals::stage_descs.at(G); }

// The camera word of a stage number, into the current camera.
void set_camera_word(const Frame& f, int32_t stage) {
    const int32_t word = StageData::camera_words.get(f.rdram, static_cast<uint32_t>(stage));
    f.set(f.get(G, GameGlobals::camera), CameraRecord::stage_camera_word, word);
}

template <class T, uint32_t N, uint32_t S, class V>
void fill(const Frame& f, ArrayField<T, N, S> field, V value) {
    for (uint32_t i = 0; i < N; i++) field.set(f.rdram, G, i, value);
}

// The byte a request's value goes to: the request byte of its code, with
// the exceptions the game makes for codes 6 and 19 to 22.
uint32_t request_byte(uint32_t code) {
    switch (code) {
        case 6:
            return StageDescSet::kRequestValueOf6;
        case 19:
            return StageDescSet::kRequestValueOf19;
        case 20:
            return StageDescSet::kRequestValueOf20;
        case 21:
            return StageDescSet::kRequestValueOf21;
        case 22:
            return StageDescSet::kRequestValueOf22;
        // The code itself is the index, so code 7 writes byte 7.
        default:
            return code;
    }
}

}  // namespace
}  // namespace game::stage

using namespace game::stage;

// The saved tallies, counter and pickup history are cleared along with the working ones, so both
// copies agree afterwards.
GAME_FUNC(0x8006CFC0, 0x134, stage_words_reset) {
    Frame f(rdram, ctx);
    for (auto hook : {GameGlobals::platform_spawn_hook, GameGlobals::key_spawn_hook, GameGlobals::pooled_spawn_hook,
                      GameGlobals::block_spawn_hook}) {
        f.set(G, hook, 0);
    }
    f.set(G, GameGlobals::opened_door_count, 0);
    fill(f, GameGlobals::stage_marks, 0);
    f.set(G, GameGlobals::reaction_pending, 0);
    f.set(G, GameGlobals::reaction_done, 0);
    fill(f, GameGlobals::stage_marks, -1);
    fill(f, GameGlobals::tallies, 0);
    fill(f, GameGlobals::saved_tallies, 0);
    f.set(G, GameGlobals::last_pickup_category, 5);
    f.set(G, GameGlobals::pickup_streak, 0);
    f.set(G, GameGlobals::stage_counter, 0);
    f.set(G, GameGlobals::saved_stage_counter, 0);
    f.set(G, GameGlobals::streak_bonus_off, 0);
    f.call<memory_fill_halves>(GameGlobals::pickup_history.at(G), decltype(GameGlobals::pickup_history)::count, 0);
    f.call<memory_fill_halves>(GameGlobals::saved_pickup_history.at(G),
                               decltype(GameGlobals::saved_pickup_history)::count, 0);
    f.set(G, GameGlobals::stage_flags, f.get(G, GameGlobals::stage_flags) & ~GameGlobals::kStageResetFlags);
}

GAME_FUNC(0x8006D0F4, 0xCC, stage_defaults_load) {
    Frame f(rdram, ctx);
    const int32_t stage = f.arg_s32(0);
    // The template goes in first, since the loop below then replaces one byte in each record; k
    // picks both the record and the byte of the stage's row, so record 2 gets byte 2.
    f.call<memory_copy_bytes>(GameGlobals::per_stage_records.at(G), StageData::kRecordTemplate,
                              StageData::kRecordTemplateSize);
    for (uint32_t k = 0; k < decltype(GameGlobals::per_stage_records)::count; k++) {
        f.wr<uint8_t>(GameGlobals::per_stage_records.at(G, k) + StageStart::kStageRecordByte,
                      StageRow::record_bytes.get(f.rdram, StageData::rows.at(static_cast<uint32_t>(stage)), k));
    }
    fill(f, GameGlobals::stage_words, 0);
    f.set(G, GameGlobals::pending_entry, 0);
    f.set(G, GameGlobals::repeat_count, 0);
    set_camera_word(f, stage);
}

GAME_FUNC(0x8006D1CC, 0x114, stage_start_bookkeeping) {
    Frame f(rdram, ctx);
    const int32_t n = f.get(f.get(desc_set(), StageDescSet::current), StageDesc::stage_number);
    // Stage number 0 skips everything, including the steps at the end that repeats and new stages
    // share.
    if (n == 0) return;
    const int32_t last = f.get(G, GameGlobals::last_stage_number);
    if (n == StageStart::kReplayStage || n == last) {
        // stage_defaults_load sets the count to 0, so the first repeat after it gives 1; the
        // result is held between 0 and kMaxRepeat.
        int32_t count = f.get(G, GameGlobals::repeat_count) + 1;
        if (count > StageStart::kMaxRepeat) count = StageStart::kMaxRepeat;
        if (count < 0) count = 0;
        f.set(G, GameGlobals::repeat_count, count);
        // The last number is used because n may be kReplayStage, which this branch does not store
        // in last_stage_number.
        set_camera_word(f, last);
    } else {
        const uint32_t index = f.get(G, GameGlobals::play_index);
        // Under kKeepStateCode the words, defaults and repeat count stay as they are, yet the
        // number is still remembered, so starting the same stage next counts as a repeat.
        if (f.get(desc_set(), StageDescSet::codes[index]) != StageStart::kKeepStateCode) {
            f.call<stage_words_reset>();
            f.call<stage_defaults_load>(n);
        }
        f.set(G, GameGlobals::last_stage_number, n);
    }
    f.set(G, GameGlobals::boost_timer, 0);
    const uint32_t limit = GameGlobals::slot_counters.at(G, f.get(G, GameGlobals::current_slot));
    // The compare is unsigned: 9 becomes 8, and so does a word of 0xFFFFFFFF.
    if (f.rd<uint32_t>(limit) > kSlotCounterMax) f.wr<uint32_t>(limit, kSlotCounterMax);
    f.call<memory_fill_halves>(GameGlobals::input_hook.at(G), GameGlobals::kInputBlockSize, 0);
}

GAME_FUNC(0x8006D2E0, 0x60, stage_words_highest_set) {
    Frame f(rdram, ctx);
    // The last four of the five stage words.
    int32_t found = -1;
    // There is no early exit, so the highest nonzero word wins: with words 1 and 3 set the result
    // is 2, and with none it is -1. Word 0 does not count.
    for (uint32_t i = 0; i < 4; i++) {
        if (f.get(G, GameGlobals::stage_words[1 + i]) != 0) found = static_cast<int32_t>(i);
    }
    f.ret(found);
}

GAME_FUNC(0x8006D34C, 0x14, word_store) {
    Frame f(rdram, ctx);
    f.wr<uint32_t>(f.arg_u32(0), f.arg_u32(1));
}

GAME_FUNC(0x8006DFC4, 0xA8, game_state_request_record) {
    Frame f(rdram, ctx);
    const uint32_t code = f.arg_u32(0) & 0xFF, value = f.arg_u32(1) & 0xFF;
    // One request lands in three places: code 7 with value 3 puts 3 in request byte 7, 7 in
    // requested_mode and 3 in the code entry of the next play index.
    f.wr<uint8_t>(StageDescSet::request_values.at(desc_set(), request_byte(code)), value);
    f.set(G, GameGlobals::requested_mode, code);
    f.set(desc_set(), StageDescSet::codes[f.get(G, GameGlobals::next_play_index)], value);
}

GAME_FUNC(0x8006E06C, 0x90, game_state_request) {
    Frame f(rdram, ctx);
    const uint32_t code = f.arg_u32(0) & 0xFF, value = f.arg_u32(1) & 0xFF;
    f.call<game_state_request_record>(code, value);
    // Codes 5, 7 and 8 pass transition_finish_play as the third routine; other codes pass
    // removal_routine_empty.
    const bool play = code == 5 || code == 7 || code == 8;
    f.call<transition_arm>(function_address<transition_teardown>, function_address<transition_setup>,
                           play ? function_address<transition_finish_play> : function_address<removal_routine_empty>);
    f.ret(1);
}

// The first argument is not read; code and value are the second and third, each cut to a byte.
GAME_FUNC(0x8006E0FC, 0x34, game_state_change_request) {
    Frame f(rdram, ctx);
    f.call<game_state_request>(f.arg_u32(1) & 0xFF, f.arg_u32(2) & 0xFF);
    f.ret(1);
}
