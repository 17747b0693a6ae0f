// Synthetic scenery for the stage controller's renderer: a work record at
// a fixed address, StagePartModels with node trees and constant tracks,
// and a draw hook that appends a call of a list tagged with its index.
#pragma once

#include <cstdint>
#include <vector>

#include "stage_controller_fixture.h"

namespace stage_test {

class SceneryTest : public StageControllerTest {
protected:
    static constexpr uint32_t kWork = 0x80500000;
    static constexpr uint32_t kModels = 0x80420000;   // models and their tables, bump-allocated
    static constexpr uint32_t kHookTag = 0x0A000000;  // the hook's list: kHookTag | model index << 12 | list index

    struct Node {
        int16_t list_index, sibling, first_child;
    };

    SceneryTest() {
        put(kObject, GameObject::work, kWork);
        put(kWork, StageCtlWork::stage_data_tables, at(StageCtlOverlay::stage_data_tables));
        put(kWork, StageCtlWork::current_lane, -1);
        put(kWork, StageCtlWork::previous_lane, -100);
        put(kWork, StageCtlWork::next_lane, -100);
        for (uint32_t i = 0; i < 3; i++) put(kWork, StageCtlWork::stage_translation[i], 0.0f);
        for (uint32_t i = 0; i < 3; i++) mem().write<float>(at(StageCtlOverlay::root_scale) + 4 * i, 1.0f);
        draw_hook = &routine("draw hook");
        draw_hook->does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t holder = game::arg_u32(rdram, ctx, 0), model = game::arg_u32(rdram, ctx, 1);
            const uint32_t index = game::arg_u32(rdram, ctx, 2);
            for (uint32_t i = 0; i < hook_commands; i++) {
                const uint32_t cursor = rd<uint32_t>(rdram, holder);
                wr<uint32_t>(rdram, cursor, 0x06000000u);
                wr<uint32_t>(rdram, cursor + 4, kHookTag | model_index(model) << 12 | index);
                wr<uint32_t>(rdram, holder, cursor + 8);
            }
        });
    }

    uint32_t alloc(uint32_t bytes) {
        const uint32_t a = next_;
        next_ += (bytes + 15) & ~15u;
        return a;
    }
    // A model whose nodes all sample to the identity; node i's draw hooks
    // are the fake, its scale hook none.
    uint32_t model(const std::vector<Node>& nodes) {
        const uint32_t n = static_cast<uint32_t>(nodes.size());
        const uint32_t m = alloc(0x20), pool = alloc(2), tracks = alloc(NodeTrack::kSize * n), table = alloc(4 * n),
                       hooks = alloc(4 * n), scales = alloc(4 * n), records = alloc(6 * n);
        mem().write<int16_t>(pool, 0);
        put(m, StagePartModel::node_count, static_cast<int16_t>(n));
        put(m, StagePartModel::value_pool, pool);
        put(m, StagePartModel::tracks, tracks);
        put(m, StagePartModel::nodes, table);
        put(m, StagePartModel::draw_hooks, hooks);
        put(m, StagePartModel::scale_hooks, scales);
        for (uint32_t i = 0; i < n; i++) {
            for (uint32_t c = 0; c < 6; c++) mem().write<uint32_t>(tracks + NodeTrack::kSize * i + 4 * c, 0);
            const uint32_t node = records + 6 * i;
            put(node, PartNode::list_index, nodes[i].list_index);
            put(node, PartNode::sibling, nodes[i].sibling);
            put(node, PartNode::first_child, nodes[i].first_child);
            mem().write<uint32_t>(table + 4 * i, node);
            mem().write<uint32_t>(hooks + 4 * i, draw_hook->addr());
            mem().write<uint32_t>(scales + 4 * i, 0);
        }
        models_.push_back(m);
        return m;
    }
    // n nodes side by side (node i's sibling is i + 1), each drawing list i.
    uint32_t row(int n) {
        std::vector<Node> nodes;
        for (int i = 0; i < n; i++)
            nodes.push_back({static_cast<int16_t>(i), static_cast<int16_t>(i + 1 < n ? i + 1 : -1), -1});
        return model(nodes);
    }
    // n nodes each the child of the one before.
    uint32_t chain(int n) {
        std::vector<Node> nodes;
        for (int i = 0; i < n; i++)
            nodes.push_back({static_cast<int16_t>(i), -1, static_cast<int16_t>(i + 1 < n ? i + 1 : -1)});
        return model(nodes);
    }
    uint32_t model_index(uint32_t m) const {
        for (uint32_t i = 0; i < models_.size(); i++) {
            if (models_[i] == m) return i;
        }
        return 0xFFF;
    }
    void set_slot(uint32_t slot, uint32_t value) {
        mem().write<uint32_t>(at(StageCtlOverlay::stage_data_tables) + 4 * slot, value);
    }

    // The commands of the list from `start` to its end command (included).
    std::vector<std::pair<uint32_t, uint32_t>> list_from(uint32_t start, uint32_t max = 4000) const {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (uint32_t a = start, i = 0; i < max; a += 8, i++) {
            out.emplace_back(rd<uint32_t>(rdram(), a), rd<uint32_t>(rdram(), a + 4));
            if (out.back().first == 0xB8000000u) break;
        }
        return out;
    }

    zadove::test::FakeFunction* draw_hook = nullptr;
    uint32_t hook_commands = 1;

private:
    uint32_t next_ = kModels;
    std::vector<uint32_t> models_;
};

}  // namespace stage_test
