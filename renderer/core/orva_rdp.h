// The state of the console's raster processor as the display lists set it:
// TMEM, images, tiles, colours, modes, scissor; its TMEM loads and its draws.
#pragma once

#include <cstdint>
#include <vector>

#include <hlslpp/hlslpp.h>

#include "orva_command_warning.h"
#include "orva_display_list.h"
#include "orva_framebuffer_manager.h"
#include "orva_math.h"
#include "orva_records.h"

namespace Orva {

struct State;

struct RDP {
    // The stacks below share this capacity. A push at depth 16 has no slot left, so the depths in
    // stackSize have to stay within 1 to 16.
    static constexpr int32_t kStackCapacity = 16;
    static constexpr uint32_t kTMEMBytes = 4096;

    // None is the one listed value, but the fixed 32-bit underlying type lets any other reason
    // number be held through a cast.
    enum class CrashReason : uint32_t { None = 0 };

    struct ColorImage {
        uint32_t address = 0;
        uint8_t fmt = 0;
        uint8_t siz = 0;
        uint16_t width = 0;
        bool changed = false;
    };

    struct DepthImage {
        uint32_t address = 0;
        bool changed = false;
    };

    struct OtherMode {
        uint32_t L = 0;
        uint32_t H = 0;
    };

    // These number the depth counters in stackSize, not the value arrays. primLODStack,
    // scissorModeStack and the two scissor origin arrays have no counter of their own and can only
    // follow a neighbour's depth. A new entry before StackCount also needs its own 1 in the
    // stackSize initialiser, since an element left out of it starts at 0.
    enum StackIndex : uint32_t {
        CombineStack = 0,
        EnvColorStack,
        PrimColorStack,
        PrimDepthStack,
        BlendColorStack,
        FogColorStack,
        FillColorStack,
        ScissorStack,
        StackCount,
    };

    uint8_t TMEM[kTMEMBytes] = {};
    // Later commands overwrite this and tiles[], which is why a LoadOperation carries its own
    // copies of both to the replay.
    LoadTexture texture;
    // A tile number is a uint8_t and could hold up to 255, so whoever indexes this array or
    // tileReplacementHashes needs it within 0 to 7.
    LoadTile tiles[8];
    uint64_t tileReplacementHashes[8] = {};
    ColorImage colorImage;
    DepthImage depthImage;
    // A default alignment leaves coordinates where they are: its origins of 0x800 lie above 0x7FF
    // and anchor nothing, its offsets are zero and its limits are the ends of int32_t.
    ExtendedAlignment rectAlign;
    ExtendedAlignment scissorAlign;
    uint8_t rectAspect = 0;
    uint16_t scissorLeftOrigins[kStackCapacity] = {};
    uint16_t scissorRightOrigins[kStackCapacity] = {};
    uint32_t extendedFlags = 0;
    // A plain pointer, as state is. RDP declares no destructor, so neither object is freed with it
    // and both have to outlive its use of them.
    GBI* rdpGBI = nullptr;
    uint8_t commandWordLengths[256] = {};
    State* state = nullptr;
    OtherMode otherMode;
    uint64_t combineStack[kStackCapacity] = {};
    hlslpp::float4 envColorStack[kStackCapacity];
    hlslpp::float4 primColorStack[kStackCapacity];
    hlslpp::float4 primLODStack[kStackCapacity];
    hlslpp::float4 primDepthStack[kStackCapacity];
    hlslpp::float4 blendColorStack[kStackCapacity];
    hlslpp::float4 fogColorStack[kStackCapacity];
    // Kept as the raw word, unlike the float4 colours: on this hardware a fill colour is a bit
    // pattern of two 16-bit pixels or one 32-bit pixel, so its meaning depends on the pixel size
    // of the colour image being filled.
    uint32_t fillColorStack[kStackCapacity] = {};
    FixedRect scissorRectStack[kStackCapacity];
    uint8_t scissorModeStack[kStackCapacity] = {};
    // Depths, not top indices. Each starts at 1 because entry 0 is the current value before
    // anything is pushed, and combine() and scissorRect() read entry size - 1. A depth of 0 would
    // make them read entry -1.
    int32_t stackSize[StackCount] = {1, 1, 1, 1, 1, 1, 1, 1};
    int32_t convertK[6] = {};
    hlslpp::float4 keyCenter;
    hlslpp::float4 keyScale;
    uint32_t pendingCommandBytes = 0;
    uint32_t pendingCommandMissingBytes = 0;
    uint8_t pendingCommand[256] = {};
    std::vector<float> trianglePositions;
    std::vector<float> triangleTexcoords;
    std::vector<float> triangleColors;
    std::vector<float> triangleScratch;
    bool crashed = false;
    CrashReason crashReason = CrashReason::None;
    std::vector<FramebufferManager::RegionIterator> regionIterators;
    // Source words and palette entries the replayed loads have written, in
    // all: the work of the full sync's replay.
    uint64_t tmemUnitsReplayed = 0;
    bool tileCopyCapPrinted = false;

    explicit RDP(State* state);
    void reset();
    void setGBI();
    void crash(CrashReason reason);

    // Addresses.
    uint32_t maskAddress(uint32_t address) const;
    // The origin counts 1/1024 of the colour image's width, so 512 is its middle and 1024 its
    // right edge. Values above 0x7FF stand for no anchor, not for a position.
    int32_t movedFromOrigin(int32_t coordinate, uint16_t origin) const;

    // Images.
    void setColorImage(uint8_t fmt, uint8_t siz, uint16_t width, uint32_t address);
    void setDepthImage(uint32_t address);
    void setTextureImage(uint8_t fmt, uint8_t siz, uint16_t width, uint32_t address);
    void checkFramebufferPair();
    void checkImageOverlap(uint32_t start, uint32_t end);

    // Tiles.
    void setTile(uint8_t tile, uint8_t fmt, uint8_t siz, uint16_t line, uint16_t tmem, uint8_t palette, uint8_t cmt,
                 uint8_t cms, uint8_t maskt, uint8_t masks, uint8_t shiftt, uint8_t shifts);
    // The corners are inclusive and in quarter texels: uls 0 with lrs 124 runs from texel 0 to
    // texel 31, which is 32 texels and not 31.
    void setTileSize(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt);
    void setTileReplacementHash(uint8_t tile, uint64_t hash);
    void clearTileReplacementHash(uint8_t tile);

    // Colours and modes.
    void setCombine(uint64_t combine);
    void setEnvColor(uint32_t color);
    void setPrimColor(uint8_t lodFrac, uint8_t lodMin, uint32_t color);
    void setBlendColor(uint32_t color);
    void setFogColor(uint32_t color);
    void setFillColor(uint32_t color);
    void setOtherMode(uint32_t high, uint32_t low);
    void setPrimDepth(uint16_t z, uint16_t dz);
    void setConvert(int32_t k0, int32_t k1, int32_t k2, int32_t k3, int32_t k4, int32_t k5);
    void setKeyR(uint32_t center, uint32_t scale, uint32_t width);
    void setKeyGB(uint32_t centerG, uint32_t scaleG, uint32_t widthG, uint32_t centerB, uint32_t scaleB,
                  uint32_t widthB);
    void setScissor(uint8_t mode, int32_t ulx, int32_t uly, int32_t lrx, int32_t lry);
    void setScissor(uint8_t mode, int32_t ulx, int32_t uly, int32_t lrx, int32_t lry,
                    const ExtendedAlignment& alignment);
    void pushCombine();
    void popCombine();
    void pushEnvColor();
    void popEnvColor();
    void pushPrimColor();
    void popPrimColor();
    void pushBlendColor();
    void popBlendColor();
    void pushFogColor();
    void popFogColor();
    void pushFillColor();
    void popFillColor();
    void pushScissor();
    void popScissor();
    uint64_t combine() const { return combineStack[stackSize[CombineStack] - 1]; }
    // The reference names one slot of the array, not whatever scissor is current. After a push or
    // a pop it still refers to the old depth, so fetch it again.
    const FixedRect& scissorRect() const { return scissorRectStack[stackSize[ScissorStack] - 1]; }

    // Extensions.
    void setRectAlign(const ExtendedAlignment& alignment);
    void setScissorAlign(const ExtendedAlignment& alignment);
    void setRectAspect(uint8_t aspect);
    void forceUpscale2D(bool force);
    void forceTrueBilerp(uint8_t mode);
    void forceScaleLOD(bool force);
    void clearExtended();

    // TMEM loads: recorded while interpreting, replayed into TMEM at the
    // full sync (bookkeeping false).
    void loadTile(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt);
    // dxt takes the place of lrt and is a step per 64-bit word in 1/2048 of a row. A row of 8
    // words has 2048 / 8 = 256, and the row advances when the sum reaches 2048.
    void loadBlock(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t dxt);
    // A 16-bit palette entry fills a whole 64-bit word of TMEM, repeated four times, so 256
    // entries take 2048 bytes, half of TMEM.
    void loadTLUT(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt);
    // The tile and image come as arguments so that one function can serve both passes: at the
    // replay they have to be the recorded copies, not the members, which may already describe
    // later commands.
    void loadTileOperation(const LoadTile& tile, const LoadTexture& texture, bool bookkeeping);
    void loadBlockOperation(const LoadTile& tile, const LoadTexture& texture, bool bookkeeping);
    void loadTLUTOperation(const LoadTile& tile, const LoadTexture& texture, bool bookkeeping);
    bool loadTileCopyCheck(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt);
    bool loadTileReplacementCheck(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt,
                                  uint8_t imageSiz, uint8_t imageFmt, uint16_t imageLoad, uint16_t imagePalette,
                                  uint64_t& hash);

    // Drawing.
    void drawTris(uint32_t count, const float* positions, const float* texcoords, const float* colors, uint8_t tile,
                  uint8_t levels);
    // The steps have ten fraction bits: 1024 moves one texel per pixel and 512 stretches the
    // texture to twice its size.
    void drawRect(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, int16_t s, int16_t t, int16_t dsdx, int16_t dtdy,
                  bool flip);
    void drawRect(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, int16_t s, int16_t t, int16_t dsdx, int16_t dtdy,
                  bool flip, const ExtendedAlignment& alignment);
    void fillRect(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry);
    void fillRect(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, const ExtendedAlignment& alignment);
    void drawTexRect(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, uint8_t tile, int16_t s, int16_t t,
                     int16_t dsdx, int16_t dtdy, bool flip);
    void drawTexRect(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, uint8_t tile, int16_t s, int16_t t,
                     int16_t dsdx, int16_t dtdy, bool flip, const ExtendedAlignment& alignment);
    // Array parameters are plain pointers to the compiler, so the four lengths go unchecked and
    // the caller has to supply four elements in each.
    void drawTexQuad(const int32_t xs[4], const int32_t ys[4], const float ss[4], const float ts[4], uint8_t tile);
    void updateCallTexcoords(float s, float t);
    void checkFramebufferOverlap(uint32_t tmemStart, uint32_t tmemSize, uint32_t tmemMask, uint32_t start, uint32_t end,
                                 uint32_t lineWidth, uint32_t height, bool rgba32, bool makeTile);

private:
    // Shared steps of the draws and loads.
    void setTextureSettings(uint8_t tile, uint8_t levels);
    void accountDrawnRect(const FixedRect& rect);
    void captureRectDrawCall(const FixedRect& rect, int16_t dsdx, int16_t dtdy, uint16_t leftOrigin,
                             uint16_t rightOrigin);
    // The last argument is dxt for a block load, since LoadOperation has the same four command
    // fields for the three types.
    void appendLoadOperation(LoadOperation::Type type, uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs,
                             uint16_t lrt);
    void addLoadWarning(const CommandWarning& warning);
    void warnPixelSizeMismatch(const char* command, uint8_t tile);
    void warnTileCopyCap();
    // The 64-bit address lets a start plus a large row offset pass 4 GiB without wrapping round to
    // low memory.
    bool readRDRAMByte(uint64_t address, uint8_t& value) const;
    struct TMEMReplay;
    // A 32-bit texel does not stay together in TMEM: red and green go to the lower half, blue and
    // alpha to the same place in the upper half.
    void replayUnit(uint64_t source, uint32_t tmemAddress, uint32_t swap, bool rgba32, bool paletteEntry, bool checked,
                    TMEMReplay* replay);
    // The two row strides are separate because the image's width in memory and the tile's line in
    // TMEM are set by different commands.
    void copyRowsToTMEM(const LoadTile& tile, uint64_t source, uint64_t sourceRowBytes, uint32_t rows, uint32_t units,
                        uint32_t tmemRowBytes, bool paletteEntries);
    void loadBookkeeping(const LoadTile& tile, uint64_t start, uint64_t end, uint32_t tmemBytes, uint32_t lineWidth,
                         uint32_t height, bool makeTile);
};

}  // namespace Orva
