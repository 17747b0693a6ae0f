// A stage tile map of 4 by 4 blocks (64 by 64 cells) reached the way the game
// reaches it, and an object with a probe set.
#pragma once

#include <map>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/layer_canvas.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/tile_grid.h"
#include "zadove_test/game_fixture.h"
#include "zadove_test/tile_grid.h"

namespace tile_map_test {

using game::GameObject;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using zadove::test::FakeFunction;

// Records sit far enough apart that none runs into the next. The tiles need the most room: 4 by 4
// blocks make a strip 256 cells wide and 16 rows high, 2 bytes a cell, so they fill 0x80201000 up
// to 0x80203000. A larger kBlocksWide has to be checked against kTiles and kObj.
constexpr uint32_t kList = 0x80200000, kSlots = 0x80200100, kMapObj = 0x80200200, kGfx = 0x80200400,
                   kHolder = 0x80200600, kTileMap = 0x80200700, kBlocks = 0x80200800, kTiles = 0x80201000;
constexpr int kBlocksWide = 4;
constexpr uint32_t kObj = 0x80300000, kSet = 0x80300400, kHeader = 0x80300500, kEntries = 0x80300600,
                   kWork = 0x80300A00, kXOffs = 0x80300C00, kYOffs = 0x80300D00, kWorld = 0x80300E00;

struct Push {
    float x, y;
    bool valid;
};

class TileMapFixture : public zadove::test::GameTest {
protected:
    TileMapFixture() {
        // Each put stores the address of the next record, so the chain runs from the play list set
        // to the current list, its slots, the object in the map slot, its gfx, the holder and the
        // tile map. One link left out and a lookup that starts at the globals no longer arrives at
        // the grid.
        put(game::GameGlobals::play_lists.at(game::GameGlobals::kAddress), game::ObjListSet::current, kList);
        put(kList, game::ObjList::slots, kSlots);
        setw(kSlots + 4 * game::ObjListSet::kMapSlot, kMapObj);
        put(kMapObj, GameObject::mode, 1);
        put(kMapObj, GameObject::gfx, kGfx);
        put(kGfx, game::LayerGfx::holder, kHolder);
        put(kHolder, game::MapLayer::tile_map, kTileMap);
        // Writes the header and block table only; a test sets the tile codes it relies on with
        // set_tile.
        grid.place();
        // The object: not mirrored (draw type 7), with five probes.
        put(kObj, GameObject::draw_type, GameObject::kDrawOwnRoutine);
        put(kObj, GameObject::id, 0x40030000u);
        put(kObj, GameObject::probe_set, kSet);
        put(kObj, GameObject::work, kWork);
        put(kSet, ObjProbeSet::header, kHeader);
        put(kHeader, ProbeHeader::entries, kEntries);
        put(kHeader, ProbeHeader::count, 5u);
    }
    // Though declared below the constructor, this member is built before the constructor's body
    // runs, which is why the body can call grid.place().
    const zadove::test::TileGrid grid{kTileMap, kBlocks, kTiles, kBlocksWide, kBlocksWide};

    void setw(uint32_t a, uint32_t v) { mem().write<uint32_t>(a, v); }
    uint32_t w(uint32_t a) { return mem().read<uint32_t>(a); }
    void setf(uint32_t a, float v) { mem().write<float>(a, v); }
    float f(uint32_t a) { return mem().read<float>(a); }
    static uint32_t bits(float v) { return zadove_float_to_bits(v); }

    // Cell (20, 18) lies in chunk 1 * 4 + 1 = 5, at row 2 and column 4 of it: 2 * 256 + 5 * 16 + 4
    // = 596 cells into the strip, so at 0x802014A8.
    uint32_t tile_addr(int col, int row) { return grid.tile_addr(col, row); }
    void set_tile(int col, int row, uint16_t code) { grid.set(col, row, code); }
    uint16_t tile(int col, int row) { return grid.at(col, row); }

    uint32_t entry(int i) { return kEntries + ProbeEntry::kSize * static_cast<uint32_t>(i); }
    // Overwrites the whole push-out as well as the code, so a call without `p` also clears a
    // push-out set earlier.
    void set_probe(int i, uint16_t code, Push p = {0, 0, false}) {
        record<ProbeEntry>(entry(i))
            .set(ProbeEntry::code, code)
            .set(ProbeEntry::push_x, p.x)
            .set(ProbeEntry::push_y, p.y)
            .set(ProbeEntry::valid, p.valid);
    }
    uint16_t probe_tile(int i) { return get(entry(i), ProbeEntry::code); }
    bool probe_valid(int i) { return get(entry(i), ProbeEntry::valid) != 0; }
    void set_layer(uint8_t layer) { put(kSet, ObjProbeSet::layer, layer); }
    void set_mode(uint8_t mode) { put(kObj, GameObject::mode, mode); }
    void set_flags(uint16_t flags) { put(kHeader, ProbeHeader::kind_bits, flags); }
    uint32_t contacts() { return get(kSet, ObjProbeSet::contact); }

    // The facing stands in: the steps resolve the probes by side.
    FakeFunction& mirror(bool on) { return replace<object_mirror_flag>("mirror").returns(on ? 1 : 0); }
    // A push-out routine that leaves the given push-out in the probe's entry
    // (probes not listed get none); the resolvers are tested on what the
    // push-outs give, not on tile shapes.
    FakeFunction& pushes(uint32_t addr, std::map<int, Push> result) {
        // The map is captured by value, so it outlives the call to pushes(). The probe's index
        // comes from r5, the second argument register of the MIPS calling convention. The entry's
        // tile code is left as it was.
        return replace(addr, "push-out").does([this, result](uint8_t*, zadove_context* ctx) {
            const int i = static_cast<int>(ctx->r5);
            auto it = result.find(i);
            const Push p = it != result.end() ? it->second : Push{0, 0, false};
            setf(ProbeEntry::push_x.at(entry(i)), p.x);
            setf(ProbeEntry::push_y.at(entry(i)), p.y);
            put(entry(i), ProbeEntry::valid, p.valid);
        });
    }
};

}  // namespace tile_map_test
