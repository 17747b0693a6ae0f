// A behaviour object on a stage tile map: the object record, its twelve
// collision probes and the player-sized work record, on the map the
// collision tests use, with tile shapes placed so that the real push-outs
// run.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "zadove_test/tile_map_fixture.h"
#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"

namespace behaviour_test {

using game::GameObject;
using game::ObjProbeSet;
using game::ObjWork;
using game::ProbeEntry;
using game::ProbeHeader;
using tile_map_test::kHeader;
using tile_map_test::kObj;
using tile_map_test::kSet;
using zadove::test::FakeFunction;

constexpr uint32_t kProbes = 12;
constexpr uint32_t kBehaviourWork = 0x80340000;  // 0x1550 bytes
constexpr uint32_t kOffsets = 0x80338000, kShapeBitmaps = 0x80339000;
constexpr uint8_t kFullShape = 1;
// A full tile, solid for every walk; its kind class 0 is surface class 1.
constexpr uint16_t kFloor = 0x0301;

// Probe points of a 16-pixel-wide object whose feet are 8 below its
// position: 0 centre, 1-2 head, 3-5 feet, 6-8 front, 9-11 back.
struct ProbePoint {
    float x, y;
};
inline const std::vector<ProbePoint>& standard_probes() {
    static const std::vector<ProbePoint> points = {{0, 0},  {-3, -8}, {3, -8}, {-4, 8},  {0, 8},  {4, 8},
                                                   {8, -4}, {8, 0},   {8, 4},  {-8, -4}, {-8, 0}, {-8, 4}};
    return points;
}

class BehaviourFixture : public tile_map_test::TileMapFixture {
protected:
    BehaviourFixture() {
        put(kObj, GameObject::work, kBehaviourWork);
        for (uint32_t i = 0; i < 0x1550; i += 4) mem().write<uint32_t>(kBehaviourWork + i, 0);
        put(kBehaviourWork, ObjWork::surface_override, ObjWork::kNoSurfaceOverride);
        put(kHeader, ProbeHeader::count, kProbes);
        put(kHeader, ProbeHeader::x_offsets, kOffsets);
        put(kHeader, ProbeHeader::y_offsets, kOffsets + 0x40);
        put(kHeader, ProbeHeader::thirds, kOffsets + 0x80);
        place_probes(standard_probes());
        for (uint32_t i = 0; i < kProbes; i++) set_probe(static_cast<int>(i), 0);
        // A full shape.
        zadove::test::place_tile_shape(kFullShape, kShapeBitmaps, [](int, int) { return true; });
        record<GameObject>(kObj).set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
        record<GameObject>(kObj).set(GameObject::velocity_factor, {1.0f, 1.0f, 1.0f});
        // The ground resolution's windows: every push of a pixel or more
        // moves the object.
        setf(game::ContactData::upper_low.addr, -0.5f);
        setf(game::ContactData::upper_high.addr, -0.25f);
        setf(game::ContactData::lower_low.addr, -0.5f);
        setf(game::ContactData::lower_high.addr, -0.25f);
        for (uint32_t i = 0; i < 3; i++) {
            mem().write<uint32_t>(game::ObjectStepData::front_probes.at(i), 6 + i);
            mem().write<uint32_t>(game::ObjectStepData::back_probes.at(i), 9 + i);
        }
        // The ground resolver visits the feet centre, left, right: the
        // number of the probe that wins, by slot (3 for none).
        mem().write_bytes(game::ContactData::winner_codes.addr, {4, 3, 5, 3});
        // Exact cosines of degrees.
        replace<angle_cosine>("cos").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::cos(ctx->f12.fl * M_PI / 180.0));
        });
    }

    void place_probes(const std::vector<ProbePoint>& points) {
        for (uint32_t i = 0; i < points.size(); i++) {
            setf(kOffsets + 4 * i, points[i].x);
            setf(kOffsets + 0x40 + 4 * i, points[i].y);
        }
    }
    // Places the object (no parent: its world position is its local one)
    // and keeps the previous position beside it, as the object pass does.
    void place(float x, float y) {
        record<GameObject>(kObj).set(GameObject::local_pos, {x, y, 0.0f});
        record<GameObject>(kObj).set(GameObject::world_pos, {x, y, 0.0f});
        record<GameObject>(kObj).set(GameObject::prev_world_pos, {x, y, 0.0f});
    }
    void world_from_local() {
        for (uint32_t i = 0; i < 2; i++) {
            put(kObj, GameObject::prev_world_pos[i], get(kObj, GameObject::world_pos[i]));
            put(kObj, GameObject::world_pos[i], get(kObj, GameObject::local_pos[i]));
        }
    }
    float x() { return get(kObj, GameObject::local_pos[0]); }
    float y() { return get(kObj, GameObject::local_pos[1]); }
    // A row of floor cells from column c0 to c1.
    void floor_row(int row, int c0, int c1, uint16_t code = kFloor) {
        for (int c = c0; c <= c1; c++) set_tile(c, row, code);
    }
    uint32_t work_word(game::Field<uint32_t> field) { return get(kBehaviourWork, field); }
    uint32_t mask() { return get(kSet, ObjProbeSet::contact); }
};

}  // namespace behaviour_test
