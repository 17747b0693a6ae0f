#include "orva_display_list_dump.h"

#include <array>
#include <cstring>

#include "orva_display_list.h"
#include "orva_gbi.h"
#include "orva_gbi_f3d.h"
#include "orva_gbi_f3dex.h"
#include "orva_gbi_f3dex2.h"
#include "orva_gbi_f3dzex2.h"
#include "orva_gbi_rdp.h"
#include "orva_gbi_s2dex.h"
#include "orva_gbi_s2dex2.h"
#include "orva_rsp.h"

namespace Orva {

namespace {

// The renderer's own decoder tables, one per microcode family, built as the
// interpreter builds them.
struct Decoders {
    std::array<GBI, GBIFamily::FamilyCount> families;

    Decoders() {
        for (uint32_t family = 0; family < GBIFamily::FamilyCount; family++) {
            GBIManager::setUpDecoders(families[family], family);
        }
    }
};

const Decoders& decoders() {
    static const Decoders tables;
    return tables;
}

// Unknown and RDP have no display-list commands: there is no list end to
// find in them.
bool hasListDecoders(uint32_t family) { return family > GBIFamily::RDP && family < GBIFamily::FamilyCount; }

// The sprite microcode of the family's numbering: a list loads it in the
// middle to draw its backgrounds, and the dump shows the records its
// commands would read.
const GBI& spriteDecoders(uint32_t family) {
    switch (family) {
        case GBIFamily::F3DEX2:
        case GBIFamily::F3DZEX2:
        case GBIFamily::L3DEX2:
        case GBIFamily::S2DEX2:
            return decoders().families[GBIFamily::S2DEX2];
        default:
            return decoders().families[GBIFamily::S2DEX];
    }
}

// Lines shown raw after a microcode load, and fill commands shown per walk.
constexpr int kRawLinesAfterLoad = 24;
constexpr int kFillLines = 8;

// How many words of the record a command points to are shown: the
// two-dimensional object records the sprite decoder of the byte reads (the
// background ones whole, in their scaled form).
uint32_t recordWords(const GBI& sprites, uint8_t op, const DisplayList& dl) {
    using S2DEX = GBI_S2DEX;
    const GBIFunction decoder = sprites.table[op];
    if (decoder == &S2DEX::objMoveMem) {
        const uint32_t n = S2DEX::objMoveMemLength(dl) / 4;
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

// A move-word command's segment index, read by the decoders of its layout;
// -1 when the command sets no segment.
int movedSegment(GBIFunction decoder, const DisplayList& dl) {
    if (decoder == &GBI_F3D::moveWord || decoder == &GBI_S2DEX::moveWord) return GBI_F3D::movedSegment(dl);
    if (decoder == &GBI_F3DEX2::moveWord || decoder == &GBI_S2DEX2::moveWord) return GBI_F3DEX2::movedSegment(dl);
    return -1;
}

class Walk {
public:
    Walk(std::FILE* out, const uint8_t* rdram, size_t rdramSize, uint32_t family, bool extendedRDRAM)
        : out(out),
          rdram(rdram),
          rdramSize(rdramSize),
          family(family),
          extendedRDRAM(extendedRDRAM),
          gbi(decoders().families[hasListDecoders(family) ? family : GBIFamily::Unknown]),
          sprites(spriteDecoders(family)) {}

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
    // The console address of a command's segmented address, as the
    // commands translate it.
    uint32_t resolve(uint32_t w1) const {
        return DisplayListDump::kRDRAMStart + RSP::fromSegmentedMasked(segments, extendedRDRAM, w1);
    }

    void run(uint32_t address, bool verbose) {
        if (!hasListDecoders(family)) {
            stop(address, "the task's microcode was not identified, so its commands have no decoder");
            return;
        }
        uint32_t pc = address;
        if (!inRDRAM(pc)) {
            stop(pc, "the list lies outside RDRAM");
            return;
        }
        while (true) {
            if (commands == DisplayListDump::kMaxCommands) {
                char why[48];
                std::snprintf(why, sizeof(why), "the dump's limit of %d commands", DisplayListDump::kMaxCommands);
                stop(pc, why);
                return;
            }
            const DisplayList dl = command(pc);
            const uint32_t w0 = dl.w0, w1 = dl.w1;
            const uint8_t op = uint8_t(dl.p0(24, 8));
            const GBIFunction decoder = gbi.table[op];
            counts[op]++;
            commands++;
            const int indent = depth * 2;
            const uint32_t resolved = resolve(w1);
            const char* name = DisplayListDump::commandName(family, op);

            if (verbose) {
                std::fprintf(out, "[dl] %08X %*s%08X %08X %s\n", pc, indent, "", w0, w1, name != nullptr ? name : "");
                const uint32_t words = recordWords(sprites, op, dl);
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
                // The call's push flag, as the decoder reads it: a branch
                // does not come back, its list's end returns to the caller's.
                const bool branch = !GBI_F3D::callPushes(dl);
                std::fprintf(out, "[dl]   %*sDL %s 0x%08X -> 0x%08X\n", indent, "", branch ? "branch" : "call", w1,
                             resolved);
                if (!branch && depth == DisplayListDump::kMaxDepth) {
                    char why[48];
                    std::snprintf(why, sizeof(why), "calls nest deeper than %d lists", DisplayListDump::kMaxDepth);
                    stop(pc, why);
                    return;
                }
                if (!branch) stack[depth++] = next;
                next = resolved;
            } else if (decoder == &GBI_F3DEX::branchZ || decoder == &GBI_F3DZEX2::branchW) {
                // Taken or not by the depth of a vertex the dump does not
                // transform: the walk follows the list on.
                std::fprintf(out, "[dl]   %*s%s 0x%08X -> 0x%08X if the vertex test passes, not followed\n", indent, "",
                             name, half1, resolve(half1));
            } else if (decoder == &GBI_F3DEX::loadUCode) {
                // What the load brings is not identified here: the walk keeps
                // the task's decoders, and shows the commands behind it raw.
                std::fprintf(out, "[dl]   %*sLOAD_UCODE text=0x%08X data=0x%08X (size 0x%X); next commands raw:\n",
                             indent, "", w1, half1, dl.p0(0, 16) + 1);
                rawLines = kRawLinesAfterLoad;
            } else if (decoder == &GBI_F3D::rdpHalf1) {
                half1 = w1;
            } else if (decoder == &GBI_F3D::endDl) {
                if (depth == 0) {
                    stop(pc, "the end of the list");
                    return;
                }
                next = stack[--depth];
            } else if (decoder == &GBI_RDP::fillRect || decoder == &GBI_RDP::setFillColor) {
                if (fillLines < kFillLines) {
                    std::fprintf(out, "[dl]   %*s%s %08X %08X\n", indent, "", name, w0, w1);
                    fillLines++;
                }
            } else if (const int segment = movedSegment(decoder, dl); segment >= 0) {
                segments[segment] = w1;
            }
            if (!inRDRAM(next)) {
                stop(next, "the next command lies outside RDRAM");
                return;
            }
            pc = next;
        }
    }

    void summary() const {
        std::fprintf(out, "[dl]   %d commands:", commands);
        for (int op = 0; op < 256; op++) {
            if (counts[op] == 0) continue;
            const char* name = DisplayListDump::commandName(family, uint8_t(op));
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
    // Where the walk ended and why: the last line before the summary.
    void stop(uint32_t at, const char* why) { std::fprintf(out, "[dl]   stopped at 0x%08X: %s\n", at, why); }

    std::FILE* out;
    const uint8_t* rdram;
    size_t rdramSize;
    uint32_t family;
    bool extendedRDRAM;
    const GBI& gbi;
    const GBI& sprites;
    uint32_t counts[256] = {};
    uint32_t segments[16] = {};
    uint32_t stack[DisplayListDump::kMaxDepth] = {};
    int depth = 0;
    int rawLines = 0;
    int fillLines = 0;
    int commands = 0;
    // The operand of the last RDPHALF_1: a microcode load's data address, a
    // depth branch's target.
    uint32_t half1 = 0;
};

}  // namespace

const char* DisplayListDump::commandName(uint32_t family, uint8_t command) {
    if (!hasListDecoders(family)) return nullptr;
    return gbiCommandName(decoders().families[family].table[command]);
}

void DisplayListDump::print(std::FILE* out, const uint8_t* rdram, size_t rdramSize, uint32_t family, uint32_t address,
                            int frame, bool verbose, bool extendedRDRAM) {
    std::fprintf(out, "[dl] frame %d: walking DL 0x%08X as %s\n", frame, address, gbiFamilyName(family));
    Walk walk(out, rdram, rdramSize, family, extendedRDRAM);
    walk.run(address, verbose);
    walk.summary();
}

}  // namespace Orva
