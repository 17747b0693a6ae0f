// An object with a probe set on the game heap, tile shapes in console
// memory, and a tile map of the test's own answering the probe lookup.
#pragma once

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/screen_draw_state.h"
#include "zadove_test/game_fixture.h"
#include "zadove_test/tile_grid.h"

namespace collision_test {

using game::GameObject;
using game::ObjProbeSet;
using game::ProbeData;
using game::ProbeEntry;
using game::ProbeHeader;
using zadove::test::FakeFunction;

constexpr uint32_t kObject = 0x80300000;
constexpr uint32_t kProbeSet = 0x80300400;
constexpr uint32_t kKindData = 0x80300500;
constexpr uint32_t kBitmaps = 0x80310000;
constexpr uint32_t kList = 0x80320000, kSlots = 0x80320100, kMap = 0x80320200;
constexpr uint16_t kKind = 0x4010;

// Shape numbers (low bytes) placed by the fixture.
constexpr uint8_t kFull = 1;       // every pixel solid
constexpr uint8_t kLowRows = 2;    // rows 0-5 solid
constexpr uint8_t kShape4 = 4;     // full, but open for the filtered rightward walk
constexpr uint8_t kRightHalf = 5;  // columns 8-15 solid

class ProbeTest : public zadove::test::GameTest {
protected:
    ProbeTest() {
        caller.call(heap_init);  // the game heap
        shape(kFull, [](int, int) { return true; });
        shape(kLowRows, [](int, int r) { return r <= 5; });
        shape(kShape4, [](int, int) { return true; });
        shape(kRightHalf, [](int c, int) { return c >= 8; });
        // The point lookup stands in for the stage's map: the push-outs are
        // tested on tiles placed by cell, and the lookups they make are
        // counted.
        lookup_ = &replace<tile_map_read_filtered>("tile lookup");
        lookup_->does([this](uint8_t*, zadove_context* ctx) {
            auto cell = std::make_pair(floor16(ctx->f12.fl), floor16(ctx->f14.fl));
            auto it = tiles_.find(cell);
            ctx->r2 = it == tiles_.end() ? 0 : it->second;
        });
        kind_data_ = &replace<kind_probe_records>("kind probe data");
        kind_data_->returns(kKindData);
        // Exact sines and cosines of degrees, so that the expected values
        // are the formulas' own.
        replace<angle_sine>("sin").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::sin(ctx->f12.fl * M_PI / 180.0));
        });
        replace<angle_cosine>("cos").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::cos(ctx->f12.fl * M_PI / 180.0));
        });
        put(kObject, GameObject::kind_code, kKind);
        put(kObject, GameObject::probe_set, kProbeSet);
        record<GameObject>(kObject).set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
    }

    static int floor16(float v) { return static_cast<int>(std::floor(static_cast<int>(v) / 16.0)); }

    template <class F>
    void shape(uint8_t b, F solid) {
        zadove::test::place_tile_shape(b, kBitmaps + 32 * b, solid);
    }
    void tile(int col, int row, uint16_t code) { tiles_[{col, row}] = code; }

    // Kind data of n probes (x, y, third each) and the kind bits; builds the
    // header through the game's own build routine.
    uint32_t build(const std::vector<std::vector<int16_t>>& probes, uint16_t kind_bits, uint16_t flags = 0) {
        uint32_t header = call_u32(heap_alloc, ProbeHeader::kSize);
        make<ProbeHeader>(header)
            .set(ProbeHeader::scale, GameObject::local_scale.at(kObject))
            .set(ProbeHeader::flags, flags);
        put(kProbeSet, ObjProbeSet::header, header);
        uint32_t n = static_cast<uint32_t>(probes.size());
        for (uint32_t i = 0; i < n; i++)
            record<game::ProbeKindPoint>(kKindData + game::ProbeKindPoint::kSize * i)
                .set(game::ProbeKindPoint::x, probes[i][0])
                .set(game::ProbeKindPoint::y, probes[i][1])
                .set(game::ProbeKindPoint::third, probes[i][2]);
        mem().write<uint16_t>(kKindData + game::ProbeKindPoint::kSize * n, kind_bits);
        EXPECT_EQ(caller.call(probe_header_tables_build, kObject, kProbeSet, n), 1);
        return header;
    }
    uint32_t header() { return get(kProbeSet, ObjProbeSet::header); }
    // Table 0 x offsets, 1 y offsets, 2 third values.
    uint32_t table(int t) {
        const game::Field<uint32_t> tables[3] = {ProbeHeader::x_offsets, ProbeHeader::y_offsets, ProbeHeader::thirds};
        return get(header(), tables[t]);
    }
    float offset(int t, int i) { return mem().read<float>(table(t) + 4 * i); }
    uint32_t entry(int i) { return get(header(), ProbeHeader::entries) + ProbeEntry::kSize * i; }
    uint16_t code(int i) { return get(entry(i), ProbeEntry::code); }
    uint8_t valid(int i) { return get(entry(i), ProbeEntry::valid); }
    void set_code(int i, uint16_t c) { put(entry(i), ProbeEntry::code, c); }

    // A probing position; the object's stored position is the same unless set.
    uint32_t position(float x, float y, float z = 0.0f) {
        constexpr uint32_t kPos = 0x80300300;
        record<game::WorldPosition>(kPos)
            .set(game::WorldPosition::x, x)
            .set(game::WorldPosition::y, y)
            .set(game::WorldPosition::z, z);
        stored(x, y);
        return kPos;
    }
    void stored(float x, float y) { record<GameObject>(kObject).set(GameObject::world_pos, {x, y}); }

    std::map<std::pair<int, int>, uint16_t> tiles_;
    FakeFunction* lookup_ = nullptr;
    FakeFunction* kind_data_ = nullptr;
};

}  // namespace collision_test
