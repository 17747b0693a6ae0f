// A stage's tile grid and tile shapes in console memory, as the collision
// code reads them.
#pragma once

#include <cstdint>
#include <functional>

#include "game/records/probes.h"
#include "game/records/resource_record.h"
#include "zadove_test/game_fixture.h"

namespace zadove::test {

// A tile grid of blocks_wide by blocks_high blocks of 16 by 16 cells (a
// TileMapHeader): block i is chunk i of one tile strip whose rows hold the
// chunks side by side.
class TileGrid {
public:
    TileGrid(uint32_t header, uint32_t blocks, uint32_t tiles, int blocks_wide, int blocks_high)
        : header_(header), blocks_(blocks), tiles_(tiles), blocks_wide_(blocks_wide), blocks_high_(blocks_high) {}

    // The header and the block table; the tiles are left as they are.
    void place() const {
        Record<game::TileMapHeader>(header_)
            .set(game::TileMapHeader::width, blocks_wide_)
            .set(game::TileMapHeader::height, blocks_high_)
            .set(game::TileMapHeader::stride, stride())
            .set(game::TileMapHeader::blocks, blocks_)
            .set(game::TileMapHeader::tiles, tiles_);
        for (int i = 0; i < blocks_wide_ * blocks_high_; i++)
            wr<uint8_t>(rdram(), blocks_ + static_cast<uint32_t>(i), i);
    }
    uint32_t header() const { return header_; }
    int stride() const { return 16 * blocks_wide_ * blocks_high_; }
    int columns() const { return 16 * blocks_wide_; }
    int rows() const { return 16 * blocks_high_; }

    uint32_t tile_addr(int col, int row) const {
        const int chunk = (row >> 4) * blocks_wide_ + (col >> 4);
        return tiles_ + 2u * static_cast<uint32_t>((row & 15) * stride() + chunk * 16 + (col & 15));
    }
    void set(int col, int row, uint16_t code) const { wr<uint16_t>(rdram(), tile_addr(col, row), code); }
    uint16_t at(int col, int row) const { return rd<uint16_t>(rdram(), tile_addr(col, row)); }
    // Cells c0..c1 of a row.
    void row(int row, int c0, int c1, uint16_t code) const {
        for (int c = c0; c <= c1; c++) set(c, row, code);
    }

private:
    static uint8_t* rdram() { return ConsoleArena::get().rdram(); }
    uint32_t header_, blocks_, tiles_;
    int blocks_wide_, blocks_high_;
};

// Tile shape `shape` (the low byte of a tile code): a 16 by 16 bitmap at
// `bitmap`, pixel (c, r) solid where solid(c, r).
inline void place_tile_shape(uint8_t shape, uint32_t bitmap, const std::function<bool(int c, int r)>& solid) {
    uint8_t* rdram = ConsoleArena::get().rdram();
    wr<uint32_t>(rdram, game::ProbeData::kShapes + 4u * shape, bitmap);
    for (int r = 0; r < 16; r++) {
        uint16_t bits = 0;
        for (int c = 0; c < 16; c++)
            if (solid(c, r)) bits |= static_cast<uint16_t>(0x8000 >> c);
        wr<uint16_t>(rdram, bitmap + 2u * static_cast<uint32_t>(r), bits);
    }
}

}  // namespace zadove::test
