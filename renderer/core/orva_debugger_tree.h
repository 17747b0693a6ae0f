// What the draw-call debugger's tree shows of a frame: the lines of its
// framebuffer pairs, operations, projections and calls as plain text, built
// apart from the GUI so that every text can be read back; the blender
// analysis behind the other-mode lines; the rule that turns a chosen image
// into a texture-pack path; and the services of the GPU side (texture pack,
// TMEM, shader text) that the panels reach through one interface.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "orva_interop.h"
#include "orva_shader_common.h"

namespace Orva {

struct DrawCall;
struct DrawCallTile;
struct DrawData;
struct FramebufferOperation;
struct FramebufferPair;
struct LoadOperation;
struct LoadTile;
struct Projection;
struct TransformGroup;

// One line of a panel: its indent in levels, its text, and a text drawn
// behind it on the same line (a label's name).
struct DebuggerLine {
    int indent = 0;
    std::string text;
    std::string sameLine;

    bool operator==(const DebuggerLine&) const = default;
};
using DebuggerLines = std::vector<DebuggerLine>;

// The blender as the raster shaders emulate it (other-mode low and high).
struct BlenderAnalysis {
    struct Cycle {
        uint32_t p = 0, a = 0, m = 0, b = 0;
        bool passthrough = false;
        bool numeratorCanOverflow = false;
        bool usesFramebufferColor = false;
    };
    int cyclesUsed = 0;
    int cyclesComputed = 0;
    bool simpleEmulation = true;
    int approximation = 0;
    Cycle cycles[2];

    static BlenderAnalysis of(uint32_t omL, uint32_t omH);
};

// A replacement of the loaded texture pack.
struct DebuggerReplacement {
    std::string path;
    uint32_t shift = 0;
    uint32_t operation = 0;
};

// What the debugger's panels ask of the GPU side. The defaults answer as a
// renderer without a texture pack or shader compiler would.
class DebuggerServices {
public:
    virtual ~DebuggerServices() = default;
    // Whether the replacements come from exactly one folder.
    virtual bool singleReplacementDirectory() const { return false; }
    virtual uint32_t replacementHashVersion() const { return 0; }
    virtual std::filesystem::path replacementDirectory() const { return {}; }
    // The recorded replacement of a hash, the most recently loaded pack first.
    virtual std::optional<DebuggerReplacement> findReplacement(uint64_t) const { return std::nullopt; }
    virtual void addReplacement(uint64_t, const std::string&, uint32_t) {}
    virtual void setReplacementShift(uint64_t, uint32_t) {}
    virtual void setReplacementOperation(uint64_t, uint32_t) {}
    // The stored TMEM bytes of the texture of a hash, marked used by the
    // workload; false when the cache holds none.
    virtual bool textureTMEM(uint64_t, uint64_t, std::vector<uint8_t>&) { return false; }
    // (pixel, vertex) text of a call's raster shader; empty without a compiler.
    virtual std::pair<std::string, std::string> shaderText(const ShaderDescription&) { return {}; }
};

namespace DebuggerText {

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string colorFormatName(uint32_t fmt);
std::string pixelSizeName(uint32_t siz);
std::string addressingName(uint32_t cm);
// Sixteen lower-case hexadecimal digits, no prefix.
std::string hashText(uint64_t hash);
std::string groupLine(const TransformGroup& group);

DebuggerLines pairLines(const FramebufferPair& pair);
// The type name first, then the fields.
DebuggerLines operationLines(const FramebufferOperation& operation);
// The scissor and, for viewport projections, the viewport, matrix group
// and the three transforms.
DebuggerLines projectionLines(const DrawData& drawData, const Projection& projection);
// The viewport rectangle in quarter pixels: left, top, right, bottom.
std::array<int32_t, 4> viewportRect(const interop::RSPViewport& viewport, const int16_t clipRatios[4]);

// Rectangle (rectangle projections only) and triangle count.
DebuggerLines callGeometryLines(const DrawCall& call, bool rectangle);
// Face index `i` of the frame (a call's first index plus its count may
// pass 2^32, which no frame holds): its vertex and everything stored for it.
std::string vertexLine(const DrawData& drawData, uint64_t i);
// Raw (RDP) vertex `i` of the frame.
std::string rawVertexLine(const DrawData& drawData, uint64_t i);
// The items of one of the call's model matrices ("Min" or "Max").
DebuggerLines modelMatrixLines(const DrawData& drawData, uint32_t matrixIndex, const char* which);
DebuggerLines loadOperationLines(const LoadOperation& operation);
DebuggerLines tileDescriptorLines(const LoadTile& tile, int indent);
DebuggerLines callTileLines(const DrawCallTile& tile);

DebuggerLines combineLines(uint32_t ccL, uint32_t ccH);
DebuggerLines otherModeLowLines(uint32_t omL);
DebuggerLines blenderLines(uint32_t omL, uint32_t omH);
DebuggerLines otherModeHighLines(uint32_t omH);
DebuggerLines geometryModeLines(uint32_t geometryMode, uint32_t cullMask, uint32_t smoothMask);
// The constant colours and RDP values; `colorSiz` is the pair's colour
// image pixel size.
DebuggerLines constantLines(const DrawCall& call, uint32_t colorSiz);

}  // namespace DebuggerText

// A chosen image as a path inside the texture pack's folder, '/'-separated;
// nullopt with `error` set when it lies outside (or is the folder itself).
std::optional<std::string> replacementRelativePath(const std::filesystem::path& packDirectory,
                                                   const std::filesystem::path& chosen, std::string& error);

}  // namespace Orva
