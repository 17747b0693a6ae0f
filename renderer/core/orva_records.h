// Plain records of the RDP's texture state and of the transform groups,
// shared by the RDP, the RSP and the workload's draw data.
#pragma once

#include <climits>
#include <cstdint>

namespace Orva {

// The texture image.
struct LoadTexture {
    uint32_t address = 0;
    uint8_t fmt = 0;
    uint8_t siz = 0;
    uint16_t width = 0;
};

// One tile descriptor; uls..lrt are the tile size in 10.2 fixed point (for a
// block load lrt holds dxt).
struct LoadTile {
    uint8_t fmt = 0;
    uint8_t siz = 0;
    uint16_t line = 0;
    uint16_t tmem = 0;
    uint8_t palette = 0;
    uint8_t cms = 0;
    uint8_t cmt = 0;
    uint8_t masks = 0;
    uint8_t maskt = 0;
    uint8_t shifts = 0;
    uint8_t shiftt = 0;
    uint16_t uls = 0;
    uint16_t ult = 0;
    uint16_t lrs = 0;
    uint16_t lrt = 0;
};

// How a rectangle or scissor is placed relative to the colour image: edges
// anchored at a fraction of its width (1/1024 units; above 0x7FF none).
struct ExtendedAlignment {
    uint16_t leftOrigin = 0x800;
    uint16_t rightOrigin = 0x800;
    int32_t ulxOffset = 0;
    int32_t ulyOffset = 0;
    int32_t lrxOffset = 0;
    int32_t lryOffset = 0;
    int32_t minX = INT32_MIN;
    int32_t minY = INT32_MIN;
    int32_t maxX = INT32_MAX;
    int32_t maxY = INT32_MAX;
};

// One recorded TMEM load, replayed at the full sync.
struct LoadOperation {
    enum class Type : uint32_t { Tile = 0, Block = 1, TLUT = 2 };

    Type type = Type::Tile;
    LoadTile tile;
    LoadTexture texture;
    uint8_t commandTile = 0;
    uint16_t commandUls = 0;
    uint16_t commandUlt = 0;
    uint16_t commandLrs = 0;
    uint16_t commandLrt = 0;
};

// A matrix group of the extended commands: how frame interpolation treats
// the transforms that carry it.
struct TransformGroup {
    uint32_t groupId = 0xFFFFFFFF;
    uint8_t flag = 1;
    uint8_t position = 2;
    uint8_t rotation = 2;
    uint8_t scale = 2;
    uint8_t skew = 2;
    uint8_t perspective = 2;
    uint8_t vertices = 0;
    uint8_t texcoords = 0;
    uint8_t tile = 2;
    uint8_t lookAt = 2;
    uint8_t ordering = 1;
    uint8_t aspect = 0;
    uint8_t editable = 0;
    uint8_t padding[7] = {};
};
static_assert(sizeof(TransformGroup) == 24);

// One tile a draw call samples.
struct DrawCallTile {
    LoadTile loadTile;
    uint64_t tmemHashOrId = 0;
    uint16_t sampleWidth = 0;
    uint16_t sampleHeight = 0;
    uint32_t tlut = 0;
    int32_t minTexcoord[2] = {0, 0};
    int32_t maxTexcoord[2] = {0, 0};
    bool syncRequired = false;
    bool tileCopyUsed = false;
    uint16_t tileCopyWidth = 0;
    uint16_t tileCopyHeight = 0;
    bool reinterpret = false;
    uint8_t reinterpretSiz = 0;
    uint8_t reinterpretFmt = 0;
    bool rawTMEM = false;
    bool valid = false;
};

}  // namespace Orva
