#include "orva_display_list_dump.h"

#include <cstring>

#include "orva_display_list.h"
#include "orva_gbi_extended.h"
#include "orva_gbi_f3d.h"
#include "orva_gbi_f3dex.h"
#include "orva_gbi_rdp.h"
#include "orva_gbi_s2dex.h"

namespace Orva {

namespace {

// The renderer's own decoder tables: the walk takes a command for what the
// F3DEX decoders make of it, and the record it points to for what the
// S2DEX decoders would read there.
struct Decoders {
    GBI f3dex;
    GBI s2dex;

    Decoders() {
        GBI_RDP::setup(&f3dex, true);
        GBI_F3DEX::setup(&f3dex);
        GBI_RDP::setup(&s2dex, true);
        GBI_S2DEX::setup(&s2dex);
    }
};

const Decoders& decoders() {
    static const Decoders tables;
    return tables;
}

struct NamedDecoder {
    GBIFunction decoder;
    const char* name;
};

// The short names the dump gives the F3DEX decoders; a command decoded by
// none of these has no name.
const NamedDecoder kNames[] = {
    {&GBI_EXTENDED::noOpHook, "SPNOOP"},
    {&GBI_F3D::matrix, "MTX"},
    {&GBI_F3D::moveMem, "MOVEMEM"},
    {&GBI_F3DEX::vertex, "VTX"},
    {&GBI_F3D::runDl, "DL"},
    {&GBI_F3D::sprite2DBase, "SPRITE2D_BASE"},
    {&GBI_F3DEX::loadUCode, "LOAD_UCODE"},
    {&GBI_F3DEX::branchZ, "BRANCH_Z"},
    {&GBI_F3DEX::tri2, "TRI2"},
    {&GBI_F3DEX::modifyVertex, "MODIFYVTX"},
    {&GBI_F3D::rdpHalf2, "RDPHALF_2"},
    {&GBI_F3D::rdpHalf1, "RDPHALF_1"},
    // The quadrangle takes the byte of the line command.
    {&GBI_F3DEX::quad, "LINE3D"},
    {&GBI_F3D::clearGeometryMode, "CLEARGEOMETRYMODE"},
    {&GBI_F3D::setGeometryMode, "SETGEOMETRYMODE"},
    {&GBI_F3D::endDl, "ENDDL"},
    {&GBI_F3D::setOtherModeL, "SETOTHERMODE_L"},
    {&GBI_F3D::setOtherModeH, "SETOTHERMODE_H"},
    {&GBI_F3D::texture, "TEXTURE"},
    {&GBI_F3D::moveWord, "MOVEWORD"},
    {&GBI_F3D::popMatrix, "POPMTX"},
    {&GBI_F3DEX::cullDl, "CULLDL"},
    {&GBI_F3DEX::tri1, "TRI1"},
    {&GBI_RDP::texrect, "TEXRECT"},
    {&GBI_RDP::texrectFlip, "TEXRECTFLIP"},
    {&GBI_RDP::loadSync, "RDPLOADSYNC"},
    {&GBI_RDP::pipeSync, "RDPPIPESYNC"},
    {&GBI_RDP::tileSync, "RDPTILESYNC"},
    {&GBI_RDP::fullSync, "RDPFULLSYNC"},
    {&GBI_RDP::setScissor, "SETSCISSOR"},
    {&GBI_RDP::loadTLUT, "LOADTLUT"},
    {&GBI_RDP::setTileSize, "SETTILESIZE"},
    {&GBI_RDP::loadBlock, "LOADBLOCK"},
    {&GBI_RDP::loadTile, "LOADTILE"},
    {&GBI_RDP::setTile, "SETTILE"},
    {&GBI_RDP::fillRect, "FILLRECT"},
    {&GBI_RDP::setFillColor, "SETFILLCOLOR"},
    {&GBI_RDP::setFogColor, "SETFOGCOLOR"},
    {&GBI_RDP::setBlendColor, "SETBLENDCOLOR"},
    {&GBI_RDP::setPrimColor, "SETPRIMCOLOR"},
    {&GBI_RDP::setEnvColor, "SETENVCOLOR"},
    {&GBI_RDP::setCombine, "SETCOMBINE"},
    {&GBI_F3D::setTextureImage, "SETTIMG"},
    {&GBI_F3D::setDepthImage, "SETZIMG"},
    {&GBI_F3D::setColorImage, "SETCIMG"},
};

constexpr uint32_t kMoveWordSegment = 6;
// Lines shown raw after a microcode load, and fill commands shown per walk.
constexpr int kRawLinesAfterLoad = 24;
constexpr int kFillLines = 8;

// How many words of the record a command points to are shown: the
// two-dimensional object records the S2DEX decoder of the byte reads (the
// background ones whole, in their scaled form).
uint32_t recordWords(uint8_t op, uint32_t w0) {
    using S2DEX = GBI_S2DEX;
    const GBIFunction decoder = decoders().s2dex.table[op];
    if (decoder == &S2DEX::objMoveMem) {
        const uint32_t n = (((w0 >> 16) & 0xFF) + 1) / 4;
        return n >= 1 && n <= 16 ? n : 0;
    }
    if (decoder == &S2DEX::objRectangle || decoder == &S2DEX::objSprite || decoder == &S2DEX::objRectangleR)
        return S2DEX::uObjSprite::kSize / 4;
    if (decoder == &S2DEX::objLoadTxtr) return S2DEX::uObjTxtr::kSize / 4;
    if (decoder == &S2DEX::objLoadTxSprite || decoder == &S2DEX::objLoadTxRect || decoder == &S2DEX::objLoadTxRectR)
        return (S2DEX::uObjTxtr::kSize + S2DEX::uObjSprite::kSize) / 4;
    if (decoder == &S2DEX::bg1Cyc || decoder == &S2DEX::bgCopy) return S2DEX::uObjScaleBg_t::kScaledSize / 4;
    return 0;
}

class Walk {
public:
    Walk(std::FILE* out, const uint8_t* rdram, size_t rdramSize) : out(out), rdram(rdram), rdramSize(rdramSize) {}

    bool inRDRAM(uint32_t address) const {
        return address >= DisplayListDump::kRDRAMStart && address - DisplayListDump::kRDRAMStart < rdramSize;
    }
    // A word of console memory in host order; 0 outside RDRAM.
    uint32_t word(uint32_t address) const {
        if (!inRDRAM(address) || !inRDRAM(address + 3)) return 0;
        uint32_t value;
        std::memcpy(&value, rdram + (address - DisplayListDump::kRDRAMStart), 4);
        return value;
    }
    DisplayList command(uint32_t address) const { return {word(address), word(address + 4)}; }
    // A top nibble of 8 is a direct console address; anything else is
    // segmented.
    uint32_t resolve(uint32_t w1) const {
        if ((w1 >> 28) == 8) return w1;
        return DisplayListDump::kRDRAMStart | ((w1 + segments[(w1 >> 24) & 0xF]) & 0xFFFFFF);
    }

    void run(uint32_t address, bool verbose) {
        uint32_t pc = address;
        if (!inRDRAM(pc)) {
            std::fprintf(out, "[dl]   bad DL address 0x%08X, stopping\n", pc);
            return;
        }
        while (commands < DisplayListDump::kMaxCommands) {
            const DisplayList dl = command(pc);
            const uint32_t w0 = dl.w0, w1 = dl.w1;
            const uint8_t op = uint8_t(dl.p0(24, 8));
            const GBIFunction decoder = decoders().f3dex.table[op];
            counts[op]++;
            commands++;
            const int indent = depth * 2;
            const uint32_t resolved = resolve(w1);
            const char* name = DisplayListDump::commandName(op);

            if (verbose) {
                std::fprintf(out, "[dl] %08X %*s%08X %08X %s\n", pc, indent, "", w0, w1, name != nullptr ? name : "");
                const uint32_t words = recordWords(op, w0);
                if (words > 0 && inRDRAM(resolved)) {
                    std::fprintf(out, "[dl] %*s  -> %08X:", indent + 9, "", resolved);
                    for (uint32_t i = 0; i < words; i++) std::fprintf(out, " %08X", word(resolved + 4 * i));
                    std::fprintf(out, "\n");
                }
            } else if (rawLines > 0) {
                std::fprintf(out, "[dl]   %*s  raw %08X %08X\n", indent, "", w0, w1);
                rawLines--;
            }

            uint32_t next = pc + 8;
            if (decoder == &GBI_F3D::runDl) {
                // The call's push flag: a branch does not come back.
                const bool branch = dl.p0(16, 8) != 0;
                std::fprintf(out, "[dl]   %*sDL %s 0x%08X -> 0x%08X\n", indent, "", branch ? "branch" : "call", w1,
                             resolved);
                if (!branch && depth == DisplayListDump::kMaxDepth) {
                    std::fprintf(out, "[dl]   DL stack overflow\n");
                    break;
                }
                if (!branch) stack[depth++] = next;
                next = resolved;
            } else if (decoder == &GBI_F3DEX::loadUCode) {
                std::fprintf(out, "[dl]   %*sLOAD_UCODE text=0x%08X data=0x%08X (size 0x%X); next commands raw:\n",
                             indent, "", w1, half1, dl.p0(0, 16) + 1);
                rawLines = kRawLinesAfterLoad;
            } else if (decoder == &GBI_F3D::rdpHalf1) {
                half1 = w1;
            } else if (decoder == &GBI_F3D::endDl) {
                if (depth == 0) break;
                next = stack[--depth];
            } else if (decoder == &GBI_F3D::moveWord) {
                if (dl.p0(0, 8) == kMoveWordSegment) segments[dl.p0(10, 4)] = w1 & 0xFFFFFF;
            } else if (decoder == &GBI_RDP::fillRect || decoder == &GBI_RDP::setFillColor) {
                if (fillLines < kFillLines) {
                    std::fprintf(out, "[dl]   %*s%s %08X %08X\n", indent, "", name, w0, w1);
                    fillLines++;
                }
            }
            if (!inRDRAM(next)) {
                std::fprintf(out, "[dl]   bad DL address 0x%08X, stopping\n", next);
                break;
            }
            pc = next;
        }
    }

    void summary() const {
        std::fprintf(out, "[dl]   %d commands:", commands);
        for (int op = 0; op < 256; op++) {
            if (counts[op] == 0) continue;
            const char* name = DisplayListDump::commandName(uint8_t(op));
            if (name != nullptr) {
                std::fprintf(out, " %s=%u", name, counts[op]);
            } else {
                std::fprintf(out, " op%02X=%u", op, counts[op]);
            }
        }
        std::fprintf(out, "\n");
        std::fflush(out);
    }

private:
    std::FILE* out;
    const uint8_t* rdram;
    size_t rdramSize;
    uint32_t counts[256] = {};
    uint32_t segments[16] = {};
    uint32_t stack[DisplayListDump::kMaxDepth] = {};
    int depth = 0;
    int rawLines = 0;
    int fillLines = 0;
    int commands = 0;
    // The operand of the last RDPHALF_1: a microcode load's data address.
    uint32_t half1 = 0;
};

}  // namespace

const char* DisplayListDump::commandName(uint8_t command) {
    const GBIFunction decoder = decoders().f3dex.table[command];
    if (decoder == nullptr) return nullptr;
    for (const NamedDecoder& named : kNames) {
        if (named.decoder == decoder) return named.name;
    }
    return nullptr;
}

void DisplayListDump::print(std::FILE* out, const uint8_t* rdram, size_t rdramSize, uint32_t address, int frame,
                            bool verbose) {
    std::fprintf(out, "[dl] frame %d: walking DL 0x%08X\n", frame, address);
    Walk walk(out, rdram, rdramSize);
    walk.run(address, verbose);
    walk.summary();
}

}  // namespace Orva
