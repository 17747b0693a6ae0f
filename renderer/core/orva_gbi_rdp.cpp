/*
 * Fills the table of RDP commands for either high-level or raw lists and unpacks their fields into
 * calls on the RDP state. Most handlers only cut bits, and commands with the same layout share a
 * helper. Texture rectangles differ between the two kinds of list in where their operands lie. Raw
 * triangles take a longer path: the edge, shade, texture and depth coefficients are turned back
 * into three vertices, written to buffers held by the RDP and drawn from there.
 */
#include "orva_gbi_rdp.h"

#include <cmath>

#include "orva_state.h"

namespace Orva {

namespace {

int16_t signed16(uint32_t value) { return int16_t(uint16_t(value & 0xFFFF)); }

// A 16.16 value split into an integer word and a fraction word.
double fixed1616(uint32_t integer, uint32_t fraction) {
    // The halves are joined before the sign is applied: 0xFFFF with 0x8000 is 0xFFFF8000, or -0.5.
    // Signing the integer half alone and adding the fraction to it in some other way could break
    // negative values.
    return double(int32_t(((integer & 0xFFFF) << 16) | (fraction & 0xFFFF))) / 65536.0;
}

// Component c (0-3) of a coefficient word that holds four 16-bit values in
// the order w0 high, w0 low, w1 high, w1 low.
uint32_t component(const DisplayList& word, uint32_t c) {
    const uint32_t w = (c < 2) ? word.w0 : word.w1;
    return (c & 1) ? (w & 0xFFFF) : (w >> 16);
}

// The value, x derivative and edge derivative of one attribute of a shade
// or texture block.
struct Coefficients {
    double value, dx, de;
};

Coefficients blockCoefficients(const DisplayList* block, uint32_t c) {
    // A block is eight commands, with integer halves and fractions in separate ones: 0 and 2 hold
    // the value, 1 and 3 the x derivative, 4 and 6 the edge derivative. Commands 5 and 7 are not
    // read.
    return {fixed1616(component(block[0], c), component(block[2], c)),
            fixed1616(component(block[1], c), component(block[3], c)),
            fixed1616(component(block[4], c), component(block[6], c))};
}

void drawTexRectFrom(State* state, const DisplayList& first, int16_t s, int16_t t, int16_t dsdx, int16_t dtdy,
                     bool flip) {
    // A rectangle keeps its lower right corner in w0 and its upper left in w1, so w1 is read
    // first.
    state->rdp->drawTexRect(int32_t(first.p1(12, 12)), int32_t(first.p1(0, 12)), int32_t(first.p0(12, 12)),
                            int32_t(first.p0(0, 12)), uint8_t(first.p1(24, 3)), s, t, dsdx, dtdy, flip);
}

bool commandsInRDRAM(const State* state, const DisplayList* dl, uint32_t count) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(dl);
    // A pointer below RDRAM would give a negative distance, which turns into a huge unsigned
    // offset in the line after.
    if (bytes < state->rdram) return false;
    return state->inRDRAM(uint64_t(bytes - state->rdram), uint64_t(count) * sizeof(DisplayList));
}

// Display lists carry s and t, then dsdx and dtdy, in the second words of
// the two commands that follow the rectangle. A rectangle whose operands
// would lie past the end of RDRAM is not drawn; its operands are still
// consumed, so the list ends there.
void texrectHighLevel(State* state, DisplayList** dl, bool flip) {
    // Kept because the position moves on before the operands are read. It is left on the last
    // operand command, not behind it, like the other handlers that consume trailing data.
    const DisplayList* command = *dl;
    *dl += 2;
    if (!commandsInRDRAM(state, command, 3)) return;
    const DisplayList &first = command[0], &second = command[1], &third = command[2];
    drawTexRectFrom(state, first, signed16(second.w1 >> 16), signed16(second.w1), signed16(third.w1 >> 16),
                    signed16(third.w1), flip);
}

// Raw lists carry them in the second 64-bit word of the same command.
void texrectRaw(State* state, DisplayList** dl, bool flip) {
    const DisplayList& first = (*dl)[0];
    const DisplayList& second = (*dl)[1];
    drawTexRectFrom(state, first, signed16(second.w0 >> 16), signed16(second.w0), signed16(second.w1 >> 16),
                    signed16(second.w1), flip);
}

// The four load and tile-size commands share one layout.
using TileCoordinatesMethod = void (RDP::*)(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt);

// Here w0 holds the upper left corner and w1 the lower right, the reverse of the rectangle
// commands. For loadBlock the last field is not a coordinate but the step per line, dxt.
void tileCoordinates(State* state, const DisplayList& c, TileCoordinatesMethod method) {
    (state->rdp.get()->*method)(uint8_t(c.p1(24, 3)), uint16_t(c.p0(12, 12)), uint16_t(c.p0(0, 12)),
                                uint16_t(c.p1(12, 12)), uint16_t(c.p1(0, 12)));
}

bool isTriangle(uint32_t id) { return id >= 0x08 && id <= 0x0F; }

}  // namespace

void GBI_RDP::setup(GBI* gbi, bool highLevel) {
    // High-level lists number the RDP commands from 0xC0 up, so a texture rectangle is 0xE4 there
    // and 0x24 in a raw list.
    const uint32_t base = highLevel ? 0xC0 : 0x00;
    auto& table = gbi->table;
    table[0x00] = &noOp;
    table[base + 0x24] = highLevel ? &texrect : &texrectLLE;
    table[base + 0x25] = highLevel ? &texrectFlip : &texrectFlipLLE;
    table[base + 0x26] = &loadSync;
    table[base + 0x27] = &pipeSync;
    table[base + 0x28] = &tileSync;
    table[base + 0x29] = &fullSync;
    table[base + 0x2A] = &setKeyGB;
    table[base + 0x2B] = &setKeyR;
    table[base + 0x2C] = &setConvert;
    table[base + 0x2D] = &setScissor;
    table[base + 0x2E] = &setPrimDepth;
    table[base + 0x2F] = &setOtherMode;
    table[base + 0x30] = &loadTLUT;
    table[base + 0x32] = &setTileSize;
    table[base + 0x33] = &loadBlock;
    table[base + 0x34] = &loadTile;
    table[base + 0x35] = &setTile;
    table[base + 0x36] = &fillRect;
    table[base + 0x37] = &setFillColor;
    table[base + 0x38] = &setFogColor;
    table[base + 0x39] = &setBlendColor;
    table[base + 0x3A] = &setPrimColor;
    table[base + 0x3B] = &setEnvColor;
    table[base + 0x3C] = &setCombine;
    table[base + 0x3D] = &setTextureImage;
    table[base + 0x3E] = &setDepthImage;
    table[base + 0x3F] = &setColorImage;
    if (!highLevel) {
        // The eight ids are the combinations of shade, texture and depth. High-level tables leave
        // these slots to the microcode's own commands, such as F3DEX2's line at 0x08.
        for (uint32_t id = 0x08; id <= 0x0F; id++) table[id] = &tri;
    }
}

void GBI_RDP::noOp(State*, DisplayList**) {}
void GBI_RDP::loadSync(State*, DisplayList**) {}
void GBI_RDP::pipeSync(State*, DisplayList**) {}
void GBI_RDP::tileSync(State*, DisplayList**) {}

void GBI_RDP::texrect(State* state, DisplayList** dl) { texrectHighLevel(state, dl, false); }
void GBI_RDP::texrectFlip(State* state, DisplayList** dl) { texrectHighLevel(state, dl, true); }
void GBI_RDP::texrectLLE(State* state, DisplayList** dl) { texrectRaw(state, dl, false); }
void GBI_RDP::texrectFlipLLE(State* state, DisplayList** dl) { texrectRaw(state, dl, true); }

void GBI_RDP::fullSync(State* state, DisplayList**) {
    // The work is synchronised before the interrupt is raised, since the interrupt tells the game
    // that the RDP is done.
    state->fullSync();
    state->dpInterrupt();
}

void GBI_RDP::setKeyGB(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    // Green comes first, as centre, scale and width, then blue in the same order. The 8-bit fields
    // are in w1, the 12-bit widths in w0.
    state->rdp->setKeyGB(c.p1(24, 8), c.p1(16, 8), c.p0(12, 12), c.p1(8, 8), c.p1(0, 8), c.p0(0, 12));
}

void GBI_RDP::setKeyR(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rdp->setKeyR(c.p1(8, 8), c.p1(0, 8), c.p1(16, 12));
}

void GBI_RDP::setConvert(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    // Six 9-bit coefficients are packed across both words and the third one straddles them: its
    // top 4 bits end w0 and its low 5 bits start w1. With 5 and 3 there it is (5 << 5) | 3 = 163.
    state->rdp->setConvert(int32_t(c.p0(13, 9)), int32_t(c.p0(4, 9)), int32_t((c.p0(0, 4) << 5) | c.p1(27, 5)),
                           int32_t(c.p1(18, 9)), int32_t(c.p1(9, 9)), int32_t(c.p1(0, 9)));
}

void GBI_RDP::setScissor(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    // The upper left corner is in w0 and the lower right in w1, unlike the rectangles.
    state->rdp->setScissor(uint8_t(c.p1(24, 2)), int32_t(c.p0(12, 12)), int32_t(c.p0(0, 12)), int32_t(c.p1(12, 12)),
                           int32_t(c.p1(0, 12)));
}

void GBI_RDP::setPrimDepth(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rdp->setPrimDepth(uint16_t(c.p1(16, 16)), uint16_t(c.p1(0, 16)));
}

void GBI_RDP::setOtherMode(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rdp->setOtherMode(c.p0(0, 24), c.w1);
}

void GBI_RDP::loadTLUT(State* state, DisplayList** dl) { tileCoordinates(state, **dl, &RDP::loadTLUT); }
void GBI_RDP::setTileSize(State* state, DisplayList** dl) { tileCoordinates(state, **dl, &RDP::setTileSize); }
void GBI_RDP::loadBlock(State* state, DisplayList** dl) { tileCoordinates(state, **dl, &RDP::loadBlock); }
void GBI_RDP::loadTile(State* state, DisplayList** dl) { tileCoordinates(state, **dl, &RDP::loadTile); }

void GBI_RDP::setTile(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    // From the clamp and mirror bits on, each pair is passed with t before s: the modes, then the
    // masks, then the shifts. Swapping two of these compiles without complaint, as they share a
    // type.
    state->rdp->setTile(uint8_t(c.p1(24, 3)), uint8_t(c.p0(21, 3)), uint8_t(c.p0(19, 2)), uint16_t(c.p0(9, 9)),
                        uint16_t(c.p0(0, 9)), uint8_t(c.p1(20, 4)), uint8_t(c.p1(18, 2)), uint8_t(c.p1(8, 2)),
                        uint8_t(c.p1(14, 4)), uint8_t(c.p1(4, 4)), uint8_t(c.p1(10, 4)), uint8_t(c.p1(0, 4)));
}

void GBI_RDP::fillRect(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rdp->fillRect(int32_t(c.p1(12, 12)), int32_t(c.p1(0, 12)), int32_t(c.p0(12, 12)), int32_t(c.p0(0, 12)));
}

void GBI_RDP::setFillColor(State* state, DisplayList** dl) { state->rdp->setFillColor((*dl)->w1); }
void GBI_RDP::setFogColor(State* state, DisplayList** dl) { state->rdp->setFogColor((*dl)->w1); }
void GBI_RDP::setBlendColor(State* state, DisplayList** dl) { state->rdp->setBlendColor((*dl)->w1); }
void GBI_RDP::setEnvColor(State* state, DisplayList** dl) { state->rdp->setEnvColor((*dl)->w1); }

void GBI_RDP::setPrimColor(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    // The low byte is the level-of-detail fraction and the five bits above it the minimum level.
    state->rdp->setPrimColor(uint8_t(c.p0(0, 8)), uint8_t(c.p0(8, 5)), c.w1);
}

void GBI_RDP::setCombine(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    // w1 becomes the upper half. w0 goes in whole, so its command byte is still present in bits
    // 24-31 of the key.
    state->rdp->setCombine((uint64_t(c.w1) << 32) | c.w0);
}

void GBI_RDP::setTextureImage(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rdp->setTextureImage(uint8_t(c.p0(21, 3)), uint8_t(c.p0(19, 2)), uint16_t(c.p0(0, 12) + 1), c.w1);
}

void GBI_RDP::setDepthImage(State* state, DisplayList** dl) { state->rdp->setDepthImage((*dl)->w1); }

void GBI_RDP::setColorImage(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rdp->setColorImage(uint8_t(c.p0(21, 3)), uint8_t(c.p0(19, 2)), uint16_t(c.p0(0, 12) + 1), c.w1);
}

// Triangles.

uint32_t GBI_RDP::triangleWordLength(uint32_t id) {
    // Counts 64-bit words: 4 for the edges, 8 each for shade and texture, 2 for depth. Id 0x08
    // takes 4 and id 0x0F takes 22.
    return 4 + ((id & 4) ? 8 : 0) + ((id & 2) ? 8 : 0) + ((id & 1) ? 2 : 0);
}

// Finds at most one triangle at the head of the list. If there is none, or it does not fit in
// maxWords, pointers stays empty and next equals list; incomplete tells the second case from the
// first.
void GBI_RDP::getTrianglePointers(const DisplayList* list, uint32_t maxWords, const DisplayList*& next,
                                  std::vector<const DisplayList*>& pointers, bool& incomplete) {
    pointers.clear();
    incomplete = false;
    next = list;
    // Tested before the first word is read, so an empty list is not touched.
    if (maxWords == 0) return;
    // The top two bits are masked off, so the id is the same whichever numbering the byte came in.
    const uint32_t id = (list->w0 >> 24) & 0x3F;
    if (!isTriangle(id)) return;
    const uint32_t length = triangleWordLength(id);
    if (length > maxWords) {
        incomplete = true;
        return;
    }
    pointers.push_back(list);
    next = list + length;
}

const DisplayList* GBI_RDP::decodeTriangles(State* state, const DisplayList* list, uint32_t maxWords) {
    // Kept between calls, one per thread, so its storage is reused; getTrianglePointers clears it
    // first.
    static thread_local std::vector<const DisplayList*> pointers;
    const DisplayList* next = list;
    bool incomplete = false;
    getTrianglePointers(list, maxWords, next, pointers, incomplete);
    // next is still list here, which shows the caller that nothing was consumed.
    if (pointers.empty()) return next;

    RDP& rdp = *state->rdp;
    const size_t vertexCount = pointers.size() * 3;
    const auto grow = [vertexCount](std::vector<float>& v, size_t perVertex) {
        // Buffers only grow, by half more than needed: 3 vertices of 4 floats ask for 12 and get
        // 18. This must happen before the pointers into them are taken below, because a resize can
        // move the data.
        if (v.size() < vertexCount * perVertex) v.resize(vertexCount * perVertex * 3 / 2);
    };
    grow(rdp.trianglePositions, 4);
    grow(rdp.triangleTexcoords, 2);
    grow(rdp.triangleColors, 4);

    // Bit 19 of the high mode word turns on perspective correction for textures.
    const bool perspective = (rdp.otherMode.H & (1u << 19)) != 0;
    uint8_t tile = 0, level = 0;
    for (size_t triangle = 0; triangle < pointers.size(); triangle++) {
        const DisplayList* p = pointers[triangle];
        const uint32_t id = (p[0].w0 >> 24) & 0x3F;
        const bool shade = id & 4, textured = id & 2, depth = id & 1;
        level = uint8_t(p[0].p0(19, 3));
        tile = uint8_t(p[0].p0(16, 3));
        // The y values are signed with two fraction bits, so a stored 42 is 10.5. YH is the top,
        // YM the middle and YL the bottom.
        const double yl = signed16(p[0].w0) / 4.0, ym = signed16(p[0].w1 >> 16) / 4.0, yh = signed16(p[0].w1) / 4.0;
        const double xl = int32_t(p[1].w0) / 65536.0;
        const double xh = int32_t(p[2].w0) / 65536.0, dxhdy = int32_t(p[2].w1) / 65536.0;
        // XH and the attribute values are taken at the top of the scanline that holds YH, so
        // distances along the edge start from there. With yh = 10.25 the first vertex is already
        // 0.25 down.
        const double y0 = std::floor(yh);
        const auto majorX = [&](double y) { return xh + dxhdy * (y - y0); };

        // Vertices 0 and 1 are the top and bottom ends of the major edge. Vertex 2 is the middle
        // corner, where the lower minor edge starts at XL.
        const double xs[3] = {majorX(yh), majorX(yl), xl};
        const double ys[3] = {yh, yl, ym};
        // V2 lies off the major edge: attributes step along x by this much.
        const double dx = xl - majorX(ym);
        const double dy[3] = {yh - y0, yl - y0, ym - y0};
        const auto interpolate = [&](const Coefficients& c, int vertex) {
            // All three vertices follow the edge derivative down to their own y; vertex 2 then
            // also moves sideways by dx.
            return c.value + c.de * dy[vertex] + (vertex == 2 ? c.dx * dx : 0.0);
        };

        float* positions = &rdp.trianglePositions[triangle * 12];
        float* texcoords = &rdp.triangleTexcoords[triangle * 6];
        float* colors = &rdp.triangleColors[triangle * 12];
        // The optional blocks follow the four edge commands in the order shade, texture, depth.
        // Each of the first two moves this pointer on only when present, so the order of the tests
        // below matters.
        const DisplayList* block = p + 4;
        // Writes defaults first, because the buffers are reused and a triangle without one of the
        // blocks would otherwise show values of an earlier draw.
        for (int v = 0; v < 3; v++) {
            positions[v * 4 + 0] = float(xs[v]);
            positions[v * 4 + 1] = float(ys[v]);
            positions[v * 4 + 2] = 0.0f;
            positions[v * 4 + 3] = 1.0f;
            for (int c = 0; c < 4; c++) colors[v * 4 + c] = 0.0f;
            texcoords[v * 2 + 0] = 0.0f;
            texcoords[v * 2 + 1] = 0.0f;
        }
        if (shade) {
            for (uint32_t c = 0; c < 4; c++) {
                const Coefficients k = blockCoefficients(block, c);
                // Colours are interpolated on a scale of 0 to 255 and leave here as 0 to 1.
                for (int v = 0; v < 3; v++) colors[v * 4 + c] = float(interpolate(k, v) / 255.0);
            }
            block += 8;
        }
        if (textured) {
            const Coefficients ks = blockCoefficients(block, 0), kt = blockCoefficients(block, 1),
                               kw = blockCoefficients(block, 2);
            for (int v = 0; v < 3; v++) {
                const double s = interpolate(ks, v), t = interpolate(kt, v), w = interpolate(kw, v);
                if (perspective) {
                    // s and t are stored already multiplied by the inverse depth, so they are
                    // divided by it at each vertex.
                    texcoords[v * 2 + 0] = float(s / w * 1024.0);
                    texcoords[v * 2 + 1] = float(t / w * 1024.0);
                    // The W coefficient grows towards the viewer, so the position's w is taken
                    // from its reciprocal. It is set only with perspective on; otherwise it stays
                    // 1.
                    positions[v * 4 + 3] = float(65536000.0 / w);
                } else {
                    texcoords[v * 2 + 0] = float(s / 16.0);
                    texcoords[v * 2 + 1] = float(t / 16.0);
                }
            }
            block += 8;
        }
        if (depth) {
            // Depth values are whole 32-bit words, not split into halves like the other
            // attributes. The scale is 1 / 2^31, so 0x40000000 becomes 0.5.
            constexpr double kScale = 1.0 / 2147483648.0;
            const double z = int32_t(block[0].w0) * kScale, dzdx = int32_t(block[0].w1) * kScale;
            const double dzde = int32_t(block[1].w0) * kScale;
            for (int v = 0; v < 3; v++) {
                positions[v * 4 + 2] = float(z + dzde * dy[v] + (v == 2 ? dzdx * dx : 0.0));
            }
        }
    }
    // The batch takes one tile and one level, those of the last triangle decoded; with one
    // triangle per call they are its own.
    rdp.drawTris(uint32_t(pointers.size()), rdp.trianglePositions.data(), rdp.triangleTexcoords.data(),
                 rdp.triangleColors.data(), tile, level);
    return next;
}

void GBI_RDP::tri(State* state, DisplayList** dl) { *dl = const_cast<DisplayList*>(decodeTriangles(state, *dl, 256)); }

}  // namespace Orva
