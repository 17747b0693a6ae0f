// What the stage controller's tests share: its overlay loaded at the
// parameter's address with a synthetic image (state table, init list,
// stage-data descriptors and tables at their offsets), a controller object
// with its display record, the heap, and the stage-data loads answered
// with lane 0's real overlay and fakes for the others.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/matrix.h"
#include "game/records/obj_gfx.h"
#include "game/records/stage_controller.h"
#include "game/records/stage_data_overlays.h"
#include "zadove_test/game_fixture.h"

namespace stage_test {

using namespace game;

class StageControllerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    static constexpr uint32_t kObject = 0x80180000, kGfx = 0x80181000;
    static constexpr uint32_t kLane0Base = 0x80700000;  // lane 0's real stage-data overlay
    static constexpr uint32_t kDataBases = 0x80740000;  // fake stage-data images, 0x1000 apart
    static constexpr uint32_t kDataTableOffset = 0x800;
    static constexpr uint32_t kDescRom = 0x01000000;  // descriptor k's ROM start: kDescRom + 0x100 k

    StageControllerTest() : base(GetParam()) {
        EXPECT_TRUE(zadove::test::load_game_overlay(StageCtlOverlay::kRom, base));
        EXPECT_TRUE(zadove::test::load_game_overlay(0xBD4A20, kLane0Base));
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        caller.call(heap_init);
        make<GameObject>(kObject).set(GameObject::kind_code, StageCtlOverlay::kKindCode);
        put(kObject, GameObject::gfx, kGfx);
        for (uint32_t k = 0; k < StageCtlOverlay::kStageDataTables; k++) {
            const uint32_t desc = base + StageCtlOverlay::stage_data_descs + StageCtlOverlay::kStageDataDescSize * k;
            mem().write<uint32_t>(desc, kDescRom + 0x100 * k);
            mem().write<uint32_t>(desc + 4, kDescRom + 0x100 * k + 0x80);
            if (k != 0)
                fake(data_base(k), "stage data entry").returns(static_cast<int32_t>(data_base(k) + kDataTableOffset));
        }
        load = &replace<overlay_load_shared>("overlay load");
        load->does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t k = (rd<uint32_t>(rdram, game::arg_u32(rdram, ctx, 0)) - kDescRom) / 0x100;
            loaded.push_back(k);
            game::ret(ctx, data_base(k));
        });
        release = &replace<load_registry_address_release>("overlay release");
    }

    // Where the fake loader puts descriptor k.
    static uint32_t data_base(uint32_t k) { return k == 0 ? kLane0Base : kDataBases + 0x1000 * k; }
    uint32_t at(uint32_t offset) const { return base + offset; }
    uint32_t work() const { return get(kObject, GameObject::work); }
    uint32_t table_slot(uint32_t slot) {
        return mem().read<uint32_t>(at(StageCtlOverlay::stage_data_tables) + 4 * slot);
    }

    // A fake routine of the overlay's data tables, at a free address.
    zadove::test::FakeFunction& routine(std::string name) {
        return fake(kRoutines + 0x10 * static_cast<uint32_t>(routine_count_++), std::move(name));
    }
    // A routine of the controller's overlay, by link address, stood in for:
    // in place of its translation where it has one.
    zadove::test::FakeFunction& untranslated(uint32_t link, std::string name) {
        const uint32_t addr = base + (link - StageCtlOverlay::kLink);
        if (zadove::test::game_translation_at(addr)) return replace(addr, std::move(name));
        return fake(addr, std::move(name));
    }

    const uint32_t base;
    zadove::test::FakeFunction* load = nullptr;
    zadove::test::FakeFunction* release = nullptr;
    std::vector<uint32_t> loaded;  // descriptors, in load order

private:
    static constexpr uint32_t kRoutines = 0x807F0000;
    int routine_count_ = 0;
};

inline const auto kLoadAddresses = ::testing::Values(StageCtlOverlay::kLink, 0x80600000u);

}  // namespace stage_test
