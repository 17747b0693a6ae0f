// The stage-data overlays under test, loaded at their link address or
// shifted by the test parameter, with a stage-controller object and its
// work record, a model with a display-list table, and the degree routines'
// tables.
#pragma once

#include <cstdint>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/stage_controller.h"
#include "game/records/stage_data_overlays.h"
#include "zadove_test/game_fixture.h"

namespace scenery_test {

constexpr uint32_t kController = 0x80200000;
constexpr uint32_t kWork = 0x80210000;
constexpr uint32_t kModel = 0x80230000;
constexpr uint32_t kLists = 0x80230100;   // the model's display-list table
constexpr uint32_t kHolder = 0x80231000;  // the display-list pointer
constexpr uint32_t kList = 0x80240000;
constexpr uint32_t kVector = 0x80232000;
constexpr uint32_t kTable = 0x80233000;  // key and value tables of curve tests

// Display list i of the model's table lies at this address.
constexpr uint32_t list_address(int32_t i) { return 0x80160000u + 0x100u * static_cast<uint32_t>(i); }

class SceneryTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SceneryTest() {
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        put(kController, game::GameObject::work, kWork);
        put(kModel, game::StagePartModel::display_lists, kLists);
        for (int32_t i = 0; i < 64; i++) mem().write<uint32_t>(kLists + 4 * static_cast<uint32_t>(i), list_address(i));
        mem().write<uint32_t>(kHolder, kList);
    }
    // Loads the overlay of `rom` linked at `link` where this run puts it.
    uint32_t load(uint32_t rom, uint32_t link) {
        const uint32_t base = link + GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(rom, base));
        return base;
    }
    // A routine of an overlay by its link address, where it lies now.
    static uint32_t at(uint32_t link) { return link + GetParam(); }

    // A curve routine of an overlay by its link address, where it lies now.
    template <class... Args>
    float curve(uint32_t link, Args... args) {
        return caller.call_f(get_function(static_cast<int32_t>(at(link))), args...);
    }
    std::vector<float> scale() {
        return {mem().read<float>(kVector), mem().read<float>(kVector + 4), mem().read<float>(kVector + 8)};
    }
    // Calls a scale hook at time t with a vector that held other values.
    std::vector<float> scale_at(uint32_t hook, int32_t t) {
        for (uint32_t i = 0; i < 3; i++) mem().write<float>(kVector + 4 * i, -7.0f);
        caller.call_addr(at(hook), kVector, kModel, t, kController);
        return scale();
    }
    // The commands a draw hook appended since the list began.
    std::vector<std::pair<uint32_t, uint32_t>> drawn() { return display_list(kList, mem().read<uint32_t>(kHolder)); }
    std::vector<std::pair<uint32_t, uint32_t>> draw(uint32_t hook, int32_t index) {
        mem().write<uint32_t>(kHolder, kList);
        caller.call_addr(at(hook), kHolder, kModel, index, kController);
        return drawn();
    }
    template <class T, class V>
    void work(game::Field<T> field, V value) {
        put(kWork, field, value);
    }
};

using Commands = std::vector<std::pair<uint32_t, uint32_t>>;
inline Commands call_of(int32_t i) { return {{0x06000000u, list_address(i)}}; }

// The link address and a shift that no overlay's link address survives.
inline const auto kLoadShifts = ::testing::Values(0u, 0x00011000u);

}  // namespace scenery_test
