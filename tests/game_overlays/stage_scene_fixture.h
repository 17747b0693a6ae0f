// What the tests of the stage controller's scenes, menus and stage runs
// share: its overlay loaded at the parameter's address over a synthetic
// image, a controller object with its zeroed work record, a pad, and
// stand-ins for the controller's routines these scenes call, which log
// their calls in order (they may be translated on another branch: a
// translation is replaced, an empty address faked).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/pad.h"
#include "game/records/save_data.h"
#include "game/records/stage.h"
#include "game/records/stage_controller.h"
#include "zadove_test/game_fixture.h"

namespace stage_scene_test {

using namespace game;

struct Neighbour {
    const char* name;
    uint32_t link;
};
// The controller's routines the scenes reach, by link address.
inline constexpr Neighbour kNeighbours[] = {
    {"clear_view_words", 0x804444B0},
    {"empty_hook", 0x804444FC},
    {"load_saved_game", 0x8044459C},
    {"clear_stage_flags", 0x80444840},
    {"clear_one_shots", 0x80444890},
    {"set_exit_flagb", 0x804448AC},
    {"clear_exit_flag", 0x804448BC},
    {"set_exit_flag", 0x804448C8},
    {"create_fade", 0x804449C0},
    {"create_cue", 0x80444B28},
    {"create_lane_child", 0x80444C94},
    {"remove_fade", 0x80445730},
    {"remove_cursor", 0x80445760},
    {"remove_marker", 0x80445790},
    {"remove_cue", 0x804457C0},
    {"remove_final_child", 0x8044580C},
    {"create_scene_cue", 0x80445858},
    {"music_cue", 0x80445904},
    {"sound552", 0x80445930},
    {"sound551", 0x80445954},
    {"sound515", 0x804459A4},
    {"sound516", 0x804459C8},
    {"sound514", 0x804459EC},
    {"sound590", 0x80445A10},
    {"sound_event22", 0x80445A34},
    {"sound_scene41", 0x80445B14},
    {"sound_scene49", 0x80445B34},
    {"sound_scene50", 0x80445B54},
    {"grade_sound", 0x80445B74},
    {"sound_event23", 0x80445B9C},
    {"rumble", 0x80445BDC},
    {"confirm_rumble", 0x80445C04},
    {"menu_rumble", 0x80445C24},
    {"menu_cursor_moved", 0x80445C4C},
    {"menu_cursor_sound", 0x80445C54},
    {"leave_rumble", 0x80445C74},
    {"note_sound", 0x80445C9C},
    {"create_figure", 0x80445DF0},
    {"notify_figure", 0x80445E2C},
    {"lane_routine2", 0x80446CD0},
    {"lane_frame_value", 0x80446D70},
    {"lane7_first_ladder", 0x80448C78},
    {"clear_child_word", 0x8044B67C},
    {"menu_choice", 0x8044B6D8},
    {"store_view", 0x8044DED8},
    {"view_step", 0x8044E2E4},
    {"lane_view", 0x8044E684},
    {"fixed_view", 0x8044E87C},
    {"intro_view", 0x8044E8B0},
    {"camera_at_step", 0x8044E964},
    {"camera_path", 0x8044E9C0},
    {"scenery_list", 0x8044ED68},
    {"slot_routines", 0x8044EDC4},
    {"lane_state_routine", 0x8044EEF8},
    {"load_lane", 0x8044EFA0},
    {"release_scheduling", 0x8044F178},
    {"delayed_release", 0x8044F384},
    {"colour_step", 0x8044FD5C},
    {"lane_child_code", 0x8044FE40},
    {"lane_child_state", 0x8044FE64},
    {"lane_child_sub_state", 0x8044FEC4},
    {"fade_hold_child", 0x8044FEF4},
    {"backdrop_step", 0x8044FFC0},
    {"play_delay_step", 0x8045012C},
    {"delay_step", 0x80450220},
    {"final_child_state", 0x8045030C},
    {"create_last_child", 0x80450350},
    {"last_child_state", 0x80450384},
    {"lane_leave_routine", 0x804503F8},
    {"fade_level", 0x80450490},
    {"rest_view", 0x80450568},
    {"skip_fade", 0x804506FC},
    {"fade_start", 0x80450760},
    {"stretch_to_lane0", 0x80450818},
    {"stretch_to_lane7", 0x8045089C},
    {"place_cursor", 0x80450A74},
    {"send_cue", 0x80450B18},
    {"intro_end", 0x80450B48},
    {"leave_lane", 0x80450F20},
    {"frame_step", 0x8045111C},
    {"rebuild_list", 0x8045310C},
    {"unpack_progress", 0x80453C6C},
    {"menu_cursor_step", 0x80453DC4},
    {"set_state", 0x80457164},
};

class StageSceneTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // All three lie below the link addresses of kNeighbours and below the second load address,
    // 0x80600000.
    static constexpr uint32_t kObject = 0x80180000, kWork = 0x80200000, kPad = 0x80190000;

    StageSceneTest() : base(GetParam()) {
        // A fatal assertion cannot be used in a constructor, so a failed load is reported here and
        // the set-up still goes on.
        EXPECT_TRUE(zadove::test::load_game_overlay(StageCtlOverlay::kRom, base));
        make<GameObject>(kObject).set(GameObject::kind_code, StageCtlOverlay::kKindCode);
        // The routines under test are handed only the object's address, so the work record has to
        // be linked here before any of them runs.
        put(kObject, GameObject::work, kWork);
        make<StageCtlWork>(kWork);
        make<PadState>(kPad);
        put(GameGlobals::kAddress, GameGlobals::pad_state, kPad);
        for (const Neighbour& n : kNeighbours) {
            // Moves the link address by the same distance as the image. With base at kLink it
            // comes out as n.link itself; at 0x80600000 the neighbours keep their spacing, such as
            // 0x4C between clear_view_words and empty_hook.
            const uint32_t addr = base + (n.link - StageCtlOverlay::kLink);
            zadove::test::FakeFunction& stand_in =
                zadove::test::game_translation_at(addr) ? replace(addr, n.name) : fake(addr, n.name);
            const std::string name = n.name;
            stand_in.does([this, name](uint8_t* rdram, zadove_context* ctx) {
                log.push_back(name);
                if (auto it = behaviours_.find(name); it != behaviours_.end()) it->second(rdram, ctx);
            });
            // Only the address is kept, so the object returned by replace or fake has to stay
            // where it is for the whole test.
            neighbours_[name] = &stand_in;
        }
        // Arguments 1 and 2 land in the object's mode and sub-state, which lets tests read a state
        // change from the object. A test that gives set_state another behaviour loses this one.
        on("set_state", [](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t object = game::arg_u32(rdram, ctx, 0);
            game::GameObject::mode.set(rdram, object, game::arg_u32(rdram, ctx, 1));
            game::GameObject::sub_state.set(rdram, object, game::arg_u32(rdram, ctx, 2));
        });
        // Replaced by symbol and not through kNeighbours, so its calls never appear in log; tests
        // count them through this pointer.
        state_request = &replace<game_state_change_request>("game-state request");
    }

    // What the stand-in named `name` does besides logging its call.
    void on(const std::string& name, std::function<void(uint8_t*, zadove_context*)> behaviour) {
        // A later call for the same name replaces the earlier behaviour instead of adding to it. A
        // misspelt name is stored without complaint and never runs.
        behaviours_[name] = std::move(behaviour);
    }
    // A name that is not in kNeighbours throws std::out_of_range.
    zadove::test::FakeFunction& neighbour(const std::string& name) { return *neighbours_.at(name); }
    size_t calls(const std::string& name) { return neighbour(name).call_count(); }
    // The log's calls of the names listed, in order.
    std::vector<std::string> logged(const std::vector<std::string>& names) const {
        // Order and repeats come from the log, not from the list: a log of a, b, a filtered by b,
        // a gives a, b, a. A name listed twice would double its entries.
        std::vector<std::string> out;
        for (const std::string& entry : log) {
            for (const std::string& n : names) {
                if (entry == n) out.push_back(entry);
            }
        }
        return out;
    }

    // Takes an offset from the overlay's start, unlike mark, which takes a link address.
    uint32_t at(uint32_t offset) const { return base + offset; }
    template <class T>
    T work(Field<T> field) const {
        return get(kWork, field);
    }
    template <class T, class V>
    void set_work(Field<T> field, V value) {
        put(kWork, field, value);
    }
    // Overwrites the whole word, and nothing here releases it: the buttons count as newly pressed
    // in every later frame until the next press().
    void press(uint16_t buttons) { put(kPad, PadState::pressed, buttons); }
    void stick(int8_t x, int8_t y) {
        put(kPad, PadState::stick_x, x);
        put(kPad, PadState::stick_y, y);
    }
    // The field sits in the top six bits, so option(2) stores 0x08000000; the rest of the word
    // becomes zero.
    void option(uint32_t field) { put(SaveArea::kAddress, SaveArea::option_word, field << 26); }
    // An f32 of the overlay's read-only data, by link address.
    void mark(uint32_t link, float value) { mem().write<float>(base + (link - StageCtlOverlay::kLink), value); }
    void run(zadove_func_ptr fn, int frames = 1) {
        for (int i = 0; i < frames; i++) caller.call(fn, kObject);
    }

    const uint32_t base;
    std::vector<std::string> log;
    zadove::test::FakeFunction* state_request = nullptr;

private:
    std::map<std::string, zadove::test::FakeFunction*> neighbours_;
    std::map<std::string, std::function<void(uint8_t*, zadove_context*)>> behaviours_;
};

// Each test runs once at the link address and once away from it; the second run exposes a routine
// that uses a link address without relocating it.
inline const auto kLoadAddresses = ::testing::Values(StageCtlOverlay::kLink, 0x80600000u);

}  // namespace stage_scene_test
