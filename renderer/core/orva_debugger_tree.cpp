/*
 * Builds the text that describes one frame's draw data: framebuffer pairs, projections, vertices,
 * matrices, tiles, combiner and blender state. The builders only read the records passed in and
 * return new strings or line lists, each line carrying an indent and an optional second text kept
 * beside the first. Indices found in the frame are checked against the array they point into, and
 * a miss becomes a "not in the frame" line instead of a read. Packed mode words are cut into bit
 * fields that select names from small tables; BlenderAnalysis first works out what the blender
 * does, and blenderLines prints the result. A separate function at the end turns a chosen file
 * into a path relative to a texture pack.
 */
#include "orva_debugger_tree.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "orva_color_combiner_text.h"
#include "orva_color_converter.h"
#include "orva_draw_call.h"
#include "orva_framebuffer_pair.h"
#include "orva_records.h"
#include "orva_workload.h"

namespace Orva {

namespace {

// Shifts the field down to bit 0 and masks it, so bits(0x00100000, 20, 2) gives 1. A count of 32
// would shift by the full width of the type, which is undefined; the callers here ask for one or
// two bits. A two-bit result is at most 3, which is why four-entry name tables are indexed with it
// unchecked.
uint32_t bits(uint32_t word, uint32_t first, uint32_t count) { return (word >> first) & ((1u << count) - 1u); }

// The second text stays a separate field rather than being joined to the first, and is empty
// unless a caller passes one.
void add(DebuggerLines& lines, int indent, std::string text, std::string sameLine = {}) {
    lines.push_back({indent, std::move(text), std::move(sameLine)});
}

void addMatrix(DebuggerLines& lines, int indent, const interop::float4x4& m) {
    for (const auto& row : m.m) add(lines, indent, DebuggerText::format("%f %f %f %f", row[0], row[1], row[2], row[3]));
}

// The transform group of an index into a per-transform group list, when
// both indices lie inside the frame.
const TransformGroup* groupAt(const DrawData& drawData, const std::vector<uint32_t>& groupIndices, uint32_t index) {
    // The first test must come first, as it guards the read of groupIndices in the second. Null
    // tells the caller to print a "not in the frame" line.
    if (index >= groupIndices.size() || groupIndices[index] >= drawData.transformGroups.size()) return nullptr;
    // The pointer refers into the frame's own vector, so it holds only as long as that vector is
    // neither resized nor destroyed.
    return &drawData.transformGroups[groupIndices[index]];
}

// Names for the blender's two-bit selectors: P and M share this table, A and B have one each. The
// entry order is also what BlenderAnalysis relies on when it compares selectors with numbers, such
// as 1 for the framebuffer color or 3 for a zero weight.
const char* const kMuxPM[4] = {"CC_OR_BLENDER", "FRAMEBUFFER_COLOR", "BLEND_COLOR", "FOG_COLOR"};
const char* const kMuxA[4] = {"CC_ALPHA", "FOG_ALPHA", "SHADE_ALPHA", "ZERO"};
const char* const kMuxB[4] = {"ONE_MINUS_A", "FRAMEBUFFER_ALPHA", "ONE", "ZERO"};

}  // namespace

// Tries a stack buffer first and allocates a larger string only when the text does not fit. The
// arguments are variadic, so their types must match the format exactly; callers cast wherever a
// field's own type might differ.
std::string DebuggerText::format(const char* fmt, ...) {
    char buffer[512];
    va_list args;
    va_start(args, fmt);
    const int length = std::vsnprintf(buffer, sizeof(buffer), fmt, args);
    va_end(args);
    // vsnprintf reports an encoding error with a negative count, which would turn into a huge size
    // if it were converted below.
    if (length < 0) return {};
    // The returned length leaves out the terminator, so the comparison is strict: 511 characters
    // fit in the 512 bytes, while 512 would have lost their last one.
    if (size_t(length) < sizeof(buffer)) return std::string(buffer, size_t(length));
    // One extra character gives vsnprintf room for its terminator; the final resize drops it
    // again.
    std::string text(size_t(length) + 1, '\0');
    // The first vsnprintf call used up the argument list, so it has to be started again before the
    // second pass.
    va_start(args, fmt);
    std::vsnprintf(text.data(), text.size(), fmt, args);
    va_end(args);
    text.resize(size_t(length));
    return text;
}

// Value 1 has no name in this switch and comes out as "Unknown (1)", just like values above 4.
std::string DebuggerText::colorFormatName(uint32_t fmt) {
    switch (fmt) {
        case 0:
            return "G_IM_FMT_RGBA";
        case 2:
            return "G_IM_FMT_CI";
        case 3:
            return "G_IM_FMT_IA";
        case 4:
            return "G_IM_FMT_I";
        default:
            return format("Unknown (%d)", int(fmt));
    }
}

std::string DebuggerText::pixelSizeName(uint32_t siz) {
    static const char* const names[4] = {"G_IM_SIZ_4b", "G_IM_SIZ_8b", "G_IM_SIZ_16b", "G_IM_SIZ_32b"};
    // The range test comes before the table read, so a value past the two-bit range prints as a
    // number instead of reading beyond the names.
    return siz < 4 ? names[siz] : format("Unknown (%d)", int(siz));
}

std::string DebuggerText::addressingName(uint32_t cm) {
    static const char* const names[4] = {"G_TX_WRAP", "G_TX_MIRROR", "G_TX_CLAMP", "G_TX_MIRROR | G_TX_CLAMP"};
    return cm < 4 ? names[cm] : format("Unknown (%d)", int(cm));
}

// Pads with zeros to sixteen lower-case digits, so 0xAB becomes "00000000000000ab" and hashes line
// up and compare as text.
std::string DebuggerText::hashText(uint64_t hash) { return format("%016llx", static_cast<unsigned long long>(hash)); }

std::string DebuggerText::groupLine(const TransformGroup& g) {
    return format(
        "0x%08X (POS %u ROT %u SCA %u SKEW %u PERSP %u VERT %u TC %u TILE %u LOOKAT %u ORDER %u ASPECT %u "
        "EDIT %u)",
        g.groupId, g.position, g.rotation, g.scale, g.skew, g.perspective, g.vertices, g.texcoords, g.tile, g.lookAt,
        g.ordering, g.aspect, g.editable);
}

DebuggerLines DebuggerText::pairLines(const FramebufferPair& pair) {
    DebuggerLines lines;
    add(lines, 0, format("Display List Address: 0x%08X", uint32_t(pair.displayListAddress)));
    add(lines, 0, format("Display List Counter: %lu", static_cast<unsigned long>(pair.displayListCounter)));
    add(lines, 0, "Flush Reason:", FramebufferPair::flushReasonText(pair.flushReason));
    add(lines, 0, "");
    add(lines, 0, "Color:");
    add(lines, 1, format("Address: %u / 0x%X", pair.colorImage.address, pair.colorImage.address));
    add(lines, 1, "Color format:", colorFormatName(pair.colorImage.fmt));
    add(lines, 1, "Pixel size:", pixelSizeName(pair.colorImage.siz));
    add(lines, 1, format("Width: %u", uint32_t(pair.colorImage.width)));
    add(lines, 0, "Depth:");
    add(lines, 1, format("Address: %u / 0x%X", pair.depthImage.address, pair.depthImage.address));
    add(lines, 1, format("Read: %d", int(pair.depthRead)));
    add(lines, 1, format("Write: %d", int(pair.depthWrite)));
    const FixedRect& c = pair.drawColorRect;
    const FixedRect& d = pair.drawDepthRect;
    // Both rectangles are printed in their raw fixed-point units, quarters of a pixel, so a right
    // edge of 1280 stands for pixel 320.
    add(lines, 0, format("Draw Color Area: %d %d %d %d", c.ulx, c.uly, c.lrx, c.lry));
    add(lines, 0, format("Draw Depth Area: %d %d %d %d", d.ulx, d.uly, d.lrx, d.lry));
    add(lines, 0, "");
    return lines;
}

// The operation's type decides which of the record's fields are read; an unlisted type yields the
// single line "Unknown" and touches no other field.
DebuggerLines DebuggerText::operationLines(const FramebufferOperation& op) {
    DebuggerLines lines;
    const auto id = [](uint64_t value) { return static_cast<unsigned long>(value); };
    switch (op.type) {
        case FramebufferOperation::Type::WriteChanges:
            add(lines, 0, "WriteChanges");
            add(lines, 0, format("Address: 0x%08X", op.address));
            add(lines, 0, format("Tile ID: %lu", id(op.id)));
            break;
        case FramebufferOperation::Type::TileCopy:
            add(lines, 0, "CreateTileCopy");
            add(lines, 0, format("Address (Operation): 0x%08X", op.address));
            add(lines, 0, format("Tile ID: %lu", id(op.id)));
            add(lines, 0, format("Address (Tile): 0x%08X", op.tile.address));
            add(lines, 0, format("Left: %u", op.tile.left));
            add(lines, 0, format("Top: %u", op.tile.top));
            add(lines, 0, format("Right: %u", op.tile.right));
            add(lines, 0, format("Bottom: %u", op.tile.bottom));
            add(lines, 0, "Pixel Size:", pixelSizeName(op.tile.siz));
            add(lines, 0, "Pixel Format:", colorFormatName(op.tile.fmt));
            break;
        case FramebufferOperation::Type::Reinterpretation:
            add(lines, 0, "ReinterpretTile");
            add(lines, 0, format("Source Tile ID: %lu", id(op.srcTileCopyId)));
            add(lines, 0, "Source Pixel Size:", pixelSizeName(op.srcSiz));
            add(lines, 0, "Source Pixel Format:", colorFormatName(op.srcFmt));
            add(lines, 0, format("Destination Tile ID: %lu", id(op.dstTileCopyId)));
            add(lines, 0, "Destination Pixel Size:", pixelSizeName(op.dstSiz));
            add(lines, 0, "Destination Pixel Format:", colorFormatName(op.dstFmt));
            // The record keeps no T scale: its second flag byte, which the
            // full sync always leaves clear, stands in that place.
            add(lines, 0, format("UL Scale S: %d", int(op.ulScaleS)));
            add(lines, 0, format("UL Scale T: %d", int(op.reinterpretFlag)));
            add(lines, 0, format("Texel Shift: %u %u", op.texelShift[0], op.texelShift[1]));
            add(lines, 0, format("Texel Mask: 0x%X 0x%X", op.texelMask[0], op.texelMask[1]));
            add(lines, 0, format("TLUT Hash: 0x%016lx", id(op.tlutHash)));
            break;
        default:
            add(lines, 0, "Unknown");
            break;
    }
    return lines;
}

// Finds the two corners the clip ratios give around the viewport's centre, in quarter pixels like
// a FixedRect. With translate (160, 120), scale (160, 120) and clip ratios {1, 1, -1, -1}, the
// first corner is 160 - 1 * 160 = 0 and 120 - 120 = 0, the second 320 and 240, so the result is
// {0, 0, 1280, 960}.
std::array<int32_t, 4> DebuggerText::viewportRect(const interop::RSPViewport& v, const int16_t clip[4]) {
    const auto quarter = [](float value) { return int32_t(std::lround(4.0f * value)); };
    const int32_t x1 = quarter(v.translate.x - float(clip[0]) * v.scale.x);
    const int32_t y1 = quarter(v.translate.y - float(clip[1]) * v.scale.y);
    const int32_t x2 = quarter(v.translate.x - float(clip[2]) * v.scale.x);
    const int32_t y2 = quarter(v.translate.y - float(clip[3]) * v.scale.y);
    // A negative scale or swapped ratios exchange the corners: a scale.x of -160 in the same case
    // gives x1 = 1280 and x2 = 0. Sorting keeps the result in left, top, right, bottom order.
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

DebuggerLines DebuggerText::projectionLines(const DrawData& drawData, const Projection& projection) {
    DebuggerLines lines;
    const FixedRect& s = projection.scissorRect;
    add(lines, 0, format("Scissor: %d %d %d %d", s.ulx, s.uly, s.lrx, s.lry));
    add(lines, 0, "");
    // A projection without a viewport ends here with its scissor alone, and its transform index is
    // never looked at.
    if (!projection.usesViewport()) return lines;
    const uint32_t t = projection.transformsIndex;
    // The index is the frame's data: each record it names is shown only
    // when the frame holds it.
    if (t < drawData.rspViewports.size() && 4ull * t + 3 < drawData.rspClipRatios.size()) {
        const interop::RSPViewport& v = drawData.rspViewports[t];
        // Each transform owns four consecutive clip ratios, so index 2 uses entries 8 to 11. The
        // 64-bit factor, here and in the test above, keeps a very large index from wrapping round
        // to a small one that would pass.
        const int16_t* clip = &drawData.rspClipRatios[4ull * t];
        const std::array<int32_t, 4> rect = viewportRect(v, clip);
        add(lines, 0, "");
        add(lines, 0, format("Viewport Scale: %f %f %f", v.scale.x, v.scale.y, v.scale.z));
        add(lines, 0, format("Viewport Translate: %f %f %f", v.translate.x, v.translate.y, v.translate.z));
        add(lines, 0, format("Viewport Clip Ratios: %d %d %d %d", clip[0], clip[1], clip[2], clip[3]));
        add(lines, 0, format("Viewport Rect: %d %d %d %d", rect[0], rect[1], rect[2], rect[3]));
        add(lines, 0, "");
    } else {
        add(lines, 0, format("Viewport #%u: not in the frame", t));
    }
    add(lines, 0, "Matrix group:");
    // The same index goes through viewProjTransformGroups to reach the group, so either step can
    // miss; the fallback line covers both.
    const TransformGroup* group = groupAt(drawData, drawData.viewProjTransformGroups, t);
    add(lines, 1, group != nullptr ? groupLine(*group) : format("Group of transforms #%u: not in the frame", t));
    // The table holds references, so the frame's matrix vectors are not copied; it must not
    // outlive drawData.
    const struct {
        const char* heading;
        const std::vector<interop::float4x4>& matrices;
    } transforms[] = {{"View (estimate):", drawData.viewTransforms},
                      {"Projection (estimate):", drawData.projTransforms},
                      {"Merged projection (RSP):", drawData.viewProjTransforms}};
    for (const auto& transform : transforms) {
        add(lines, 0, transform.heading);
        // Each matrix list is tested on its own, because nothing here ensures that the three have
        // the same length.
        if (t < transform.matrices.size()) {
            addMatrix(lines, 1, transform.matrices[t]);
        } else {
            add(lines, 1, format("Transforms #%u: not in the frame", t));
        }
        add(lines, 0, "");
    }
    add(lines, 0, "");
    return lines;
}

// Rectangle calls get their rectangle and texture steps ahead of the triangle count; for other
// calls those fields are not read.
DebuggerLines DebuggerText::callGeometryLines(const DrawCall& call, bool rectangle) {
    DebuggerLines lines;
    if (rectangle) {
        const FixedRect& r = call.rect;
        add(lines, 0, "");
        add(lines, 0,
            format("Rect: %d %d %d %d (%0.2f %0.2f %0.2f %0.2f)", r.ulx, r.uly, r.lrx, r.lry, r.ulx / 4.0f,
                   r.uly / 4.0f, r.lrx / 4.0f, r.lry / 4.0f));
        // The fraction has ten bits, so a raw step of 1024 shows as 1.000000. The unsigned number
        // shows a negative step as its 32-bit pattern: -1024 prints as 4294966272 beside
        // -1.000000.
        add(lines, 0, format("Dsdx: %u (%0.6f)", uint32_t(int32_t(call.rectDsdx)), call.rectDsdx / 1024.0f));
        add(lines, 0, format("Dtdy: %u (%0.6f)", uint32_t(int32_t(call.rectDtdy)), call.rectDtdy / 1024.0f));
    }
    add(lines, 0, "");
    add(lines, 0, format("Triangle count: %u", call.triangleCount));
    return lines;
}

// Here i is a position in the face index list, not a vertex number; the vertex v is read from that
// list and then used for every per-vertex array.
std::string DebuggerText::vertexLine(const DrawData& d, uint64_t i) {
    const auto n = static_cast<unsigned long long>(i);
    if (i >= d.triangleIndices.size()) return format("#%llu: not in the frame's face indices", n);
    const uint32_t v = d.triangleIndices[i];
    // Offsets of the vertex's first element in the flat arrays: vertex 5 has texcoords at 10 and
    // 11, positions at 15 to 17 and colors at 20 to 23. In 32 bits, doubling 0x80000000 would wrap
    // to 0 and pass the bounds test.
    const uint64_t v2 = 2ull * v, v3 = 3ull * v, v4 = 4ull * v;
    // Covers every array read below, testing the last element needed from the flat ones. An array
    // added to the printed line needs its own term here.
    const bool inside = v3 + 2 < d.positions.size() && v2 + 1 < d.texcoords.size() && v4 + 3 < d.normColors.size() &&
                        v < d.viewProjIndices.size() && v < d.worldIndices.size() && v < d.fogIndices.size() &&
                        v < d.lightIndices.size() && v < d.lightCounts.size() && v < d.lookAtIndices.size() &&
                        v < d.transformedPositions.size() && v < d.screenPositions.size();
    if (!inside) return format("#%llu: INDEX %u not in the frame's vertices", n, v);
    const float* p = &d.positions[v3];
    const float* tc = &d.texcoords[v2];
    const uint8_t* nc = &d.normColors[v4];
    const hlslpp::float4& tf = d.transformedPositions[v];
    const hlslpp::float4& scr = d.screenPositions[v];
    // The hlslpp components are swizzle objects rather than plain floats, so they are cast before
    // they pass through the variadic call.
    return format(
        "#%llu: INDEX %u POS %0.2f %0.2f %0.2f TC %0.2f %0.2f NORM/COL %u %u %u %u VIEWPROJ %u WORLD %u FOG %u "
        "LIGHT %u/%u LOOKAT %u POS_TF %0.2f %0.2f %0.2f %0.2f POS_SCR %0.2f %0.2f %0.4f",
        n, v, p[0], p[1], p[2], tc[0], tc[1], nc[0], nc[1], nc[2], nc[3], d.viewProjIndices[v], d.worldIndices[v],
        d.fogIndices[v], d.lightIndices[v], d.lightCounts[v], d.lookAtIndices[v], float(tf.x), float(tf.y), float(tf.z),
        float(tf.w), float(scr.x), float(scr.y), float(scr.z));
}

// Unlike vertexLine, i names the vertex directly, with no face index list in between.
std::string DebuggerText::rawVertexLine(const DrawData& d, uint64_t i) {
    const auto n = static_cast<unsigned long long>(i);
    // Past any frame's arrays: also keeps the products below from wrapping.
    if (i >= d.rdpPositions.size()) return format("#%llu: not in the frame's raw vertices", n);
    const uint64_t i2 = 2 * i, i4 = 4 * i;
    // Raw positions and colors take four floats for each vertex and texcoords two, so vertex 3
    // needs entries 12 to 15 and 6 to 7.
    if (i4 + 3 >= d.rdpPositions.size() || i2 + 1 >= d.rdpTexcoords.size() || i4 + 3 >= d.rdpColors.size())
        return format("#%llu: not in the frame's raw vertices", n);
    const float* p = &d.rdpPositions[i4];
    const float* tc = &d.rdpTexcoords[i2];
    const float* c = &d.rdpColors[i4];
    return format("#%llu: POS %0.3f %0.3f %0.3f %0.3f TC %0.3f %0.3f COL %0.3f %0.3f %0.3f %0.3f", n, p[0], p[1], p[2],
                  p[3], tc[0], tc[1], c[0], c[1], c[2], c[3]);
}

// The text in which is put at the front of the headings, so lines for several matrices can be told
// apart in one listing.
DebuggerLines DebuggerText::modelMatrixLines(const DrawData& d, uint32_t m, const char* which) {
    DebuggerLines lines;
    // An index outside an address list gives 0, so a missing address prints as 0x00000000 and
    // looks the same as a stored zero; the group and matrix lines below report a miss in words.
    const auto at = [m](const std::vector<uint32_t>& values) { return m < values.size() ? values[m] : 0u; };
    add(lines, 0, format("%s matrix segmented address: 0x%08X", which, at(d.worldTransformSegmentedAddresses)));
    add(lines, 0, format("%s matrix physical address: 0x%08X", which, at(d.worldTransformPhysicalAddresses)));
    add(lines, 0, format("%s matrix group:", which));
    const TransformGroup* group = groupAt(d, d.worldTransformGroups, m);
    add(lines, 1, group != nullptr ? groupLine(*group) : format("Group of matrix #%u: not in the frame", m));
    add(lines, 0, format("%s matrix:", which));
    if (m < d.worldTransforms.size()) {
        addMatrix(lines, 1, d.worldTransforms[m]);
    } else {
        add(lines, 1, format("Matrix #%u: not in the frame", m));
    }
    return lines;
}

// The caller picks the indent: loadOperationLines nests these lines at 1 under its "Tile" heading,
// while callTileLines puts them at 0.
DebuggerLines DebuggerText::tileDescriptorLines(const LoadTile& t, int indent) {
    DebuggerLines lines;
    add(lines, indent, "Addressing S", addressingName(t.cms));
    add(lines, indent, "Addressing T", addressingName(t.cmt));
    add(lines, indent, format("Mask S %u", uint32_t(t.masks)));
    add(lines, indent, format("Mask T %u", uint32_t(t.maskt)));
    add(lines, indent, format("Shift S %u", uint32_t(t.shifts)));
    add(lines, indent, format("Shift T %u", uint32_t(t.shiftt)));
    // Tile corners carry two fraction bits, so a raw 124 is shown as 124 (31.00).
    add(lines, indent, format("Upper left S %u (%0.2f)", uint32_t(t.uls), t.uls / 4.0f));
    add(lines, indent, format("Upper left T %u (%0.2f)", uint32_t(t.ult), t.ult / 4.0f));
    add(lines, indent, format("Lower right S %u (%0.2f)", uint32_t(t.lrs), t.lrs / 4.0f));
    add(lines, indent, format("Lower right T %u (%0.2f)", uint32_t(t.lrt), t.lrt / 4.0f));
    add(lines, indent, "Color format:", colorFormatName(t.fmt));
    add(lines, indent, "Pixel size:", pixelSizeName(t.siz));
    add(lines, indent, format("Line %u", uint32_t(t.line)));
    add(lines, indent, format("TMEM %u", uint32_t(t.tmem)));
    add(lines, indent, format("Palette %u", uint32_t(t.palette)));
    return lines;
}

DebuggerLines DebuggerText::loadOperationLines(const LoadOperation& op) {
    DebuggerLines lines;
    add(lines, 0, "Texture");
    add(lines, 1, format("Address: 0x%08X", op.texture.address));
    add(lines, 1, "Color format:", colorFormatName(op.texture.fmt));
    add(lines, 1, "Pixel size:", pixelSizeName(op.texture.siz));
    add(lines, 1, format("Width: %u", uint32_t(op.texture.width)));
    add(lines, 0, "Tile");
    DebuggerLines tile = tileDescriptorLines(op.tile, 1);
    lines.insert(lines.end(), tile.begin(), tile.end());
    add(lines, 0, "Operation");
    // Prints a command coordinate both raw and divided by four, matching the tile corners above.
    const auto coordinate = [&](const char* label, uint16_t value) {
        add(lines, 1, format("%s %u (%0.2f)", label, uint32_t(value), value / 4.0f));
    };
    switch (op.type) {
        case LoadOperation::Type::Block:
            add(lines, 1, "Type:", "Block");
            add(lines, 1, format("Tile #%u", uint32_t(op.commandTile)));
            coordinate("Upper left S", op.commandUls);
            coordinate("Upper left T", op.commandUlt);
            coordinate("Lower right S", op.commandLrs);
            // For a block load the field that holds the lower right T of the other types carries
            // DXT instead, so it is printed raw and not divided by four.
            add(lines, 1, format("DXT %u", uint32_t(op.commandLrt)));
            break;
        case LoadOperation::Type::TLUT:
        // TLUT and tile loads read their four command coordinates alike and differ only in the
        // type name.
        case LoadOperation::Type::Tile:
            add(lines, 1, "Type:", op.type == LoadOperation::Type::TLUT ? "TLUT" : "Tile");
            add(lines, 1, format("Tile #%u", uint32_t(op.commandTile)));
            coordinate("Upper left S", op.commandUls);
            coordinate("Upper left T", op.commandUlt);
            coordinate("Lower right S", op.commandLrs);
            coordinate("Lower right T", op.commandLrt);
            break;
        default:
            add(lines, 1, "Type:");
            break;
    }
    return lines;
}

DebuggerLines DebuggerText::callTileLines(const DrawCallTile& tile) {
    DebuggerLines lines = tileDescriptorLines(tile.loadTile, 0);
    add(lines, 0, format("Sample Width %u", uint32_t(tile.sampleWidth)));
    add(lines, 0, format("Sample Height %u", uint32_t(tile.sampleHeight)));
    // A range whose minimum exceeds its maximum on either axis holds no coordinates, so both lines
    // are left out.
    if (tile.minTexcoord[0] <= tile.maxTexcoord[0] && tile.minTexcoord[1] <= tile.maxTexcoord[1]) {
        add(lines, 0, format("Min Texcoord: %d %d", tile.minTexcoord[0], tile.minTexcoord[1]));
        add(lines, 0, format("Max Texcoord: %d %d", tile.maxTexcoord[0], tile.maxTexcoord[1]));
    }
    return lines;
}

// Describes both cycles whatever the cycle type is, since that lies in the other mode word, which
// is not passed in. In one-cycle mode the reader has to take this into account.
DebuggerLines DebuggerText::combineLines(uint32_t ccL, uint32_t ccH) {
    DebuggerLines lines;
    const interop::ColorCombiner combiner{ccL, ccH};
    for (uint8_t cycle = 0; cycle < 2; cycle++) {
        add(lines, 0, format("Cycle #%u:", uint32_t(cycle)));
        add(lines, 1, "Color: " + combiner.cycleColorText(cycle));
        add(lines, 1, "Alpha: " + combiner.cycleAlphaText(cycle));
    }
    return lines;
}

// Reads bits 0 to 14 of the low other mode word; the blender selectors in bits 16 to 31 are left
// to BlenderAnalysis. As an example, 0x00000C10 has bit 4 set and 3 in bits 10 and 11, giving "Z
// compare: 1" and "Z mode: ZMODE_DEC".
DebuggerLines DebuggerText::otherModeLowLines(uint32_t omL) {
    static const char* const alphaCompare[4] = {"G_AC_NONE", "G_AC_THRESHOLD", "UNKNOWN", "G_AC_DITHER"};
    static const char* const coverage[4] = {"CVG_DST_CLAMP", "CVG_DST_WRAP", "CVG_DST_FULL", "CVG_DST_SAVE"};
    static const char* const zMode[4] = {"ZMODE_OPA", "ZMODE_INTER", "ZMODE_XLU", "ZMODE_DEC"};
    DebuggerLines lines;
    add(lines, 0, std::string("Alpha compare: ") + alphaCompare[bits(omL, 0, 2)]);
    add(lines, 0, std::string("Coverage destination: ") + coverage[bits(omL, 8, 2)]);
    add(lines, 0, format("Coverage multiply alpha: %d", int(bits(omL, 12, 1))));
    add(lines, 0, format("Alpha coverage select: %d", int(bits(omL, 13, 1))));
    add(lines, 0, format("Color on coverage: %d", int(bits(omL, 7, 1))));
    add(lines, 0, format("Anti-aliasing enabled: %d", int(bits(omL, 3, 1))));
    add(lines, 0, std::string("Z source: ") + (bits(omL, 2, 1) != 0 ? "G_ZS_PRIM" : "G_ZS_PIXEL"));
    add(lines, 0, format("Z compare: %d", int(bits(omL, 4, 1))));
    add(lines, 0, format("Z update: %d", int(bits(omL, 5, 1))));
    add(lines, 0, std::string("Z mode: ") + zMode[bits(omL, 10, 2)]);
    add(lines, 0, format("Force blender: %d", int(bits(omL, 14, 1))));
    return lines;
}

// Works in steps that depend on each other: decode the selectors, count the cycles, classify the
// computed ones, then judge whether simple emulation will do and, if not, which approximation
// fits. Fields that no step sets keep the defaults of the struct.
BlenderAnalysis BlenderAnalysis::of(uint32_t omL, uint32_t omH) {
    BlenderAnalysis r;
    const uint32_t cycleType = bits(omH, 20, 2);
    const bool force = bits(omL, 14, 1) != 0;
    // Selectors are read in the order P, A, M, B, and those of the second cycle lie two bits below
    // those of the first. The braces fill Cycle by position, so reordering its fields would
    // silently mix up the selectors.
    r.cycles[0] = {bits(omL, 30, 2), bits(omL, 26, 2), bits(omL, 22, 2), bits(omL, 18, 2)};
    r.cycles[1] = {bits(omL, 28, 2), bits(omL, 24, 2), bits(omL, 20, 2), bits(omL, 16, 2)};
    // The last cycle in use is computed only with force blend set: one-cycle mode computes 1 or 0,
    // two-cycle mode 2 or 1. Copy and fill modes leave both counts untouched.
    switch (cycleType) {
        case 0:
            r.cyclesUsed = 1;
            r.cyclesComputed = force ? 1 : 0;
            break;
        case 1:
            r.cyclesUsed = 2;
            r.cyclesComputed = force ? 2 : 1;
            break;
        default:
            break;
    }
    for (int c = 0; c < r.cyclesComputed; c++) {
        Cycle& k = r.cycles[c];
        // The blend yields one input unchanged when either weight is zero, or when B is one minus
        // A and both colors are the same, since P * A + P * (1 - A) = P.
        k.passthrough = k.a == 3 || k.b == 3 || (k.b == 0 && k.p == k.m);
        // With B equal to one minus A the weights add up to one. Any other B may push the sum
        // higher: an A of 0.75 with B as ONE gives 1.75.
        k.numeratorCanOverflow = !k.passthrough && k.b != 0;
        k.usesFramebufferColor = k.p == 1 || k.m == 1;
    }
    const Cycle& c0 = r.cycles[0];
    const Cycle& c1 = r.cycles[1];
    if (r.cyclesComputed == 1) {
        // A single computed cycle fails only when both hold: the weights may exceed one and the
        // framebuffer color is an input.
        r.simpleEmulation = !(c0.numeratorCanOverflow && c0.usesFramebufferColor);
    } else if (r.cyclesComputed == 2) {
        // In two cycles the first may not blend with the framebuffer at all unless it passes an
        // input through, even when its weights cannot overflow. The second follows the
        // single-cycle rule.
        r.simpleEmulation =
            !((c0.usesFramebufferColor && !c0.passthrough) || (c1.numeratorCanOverflow && c1.usesFramebufferColor));
    }
    if (!r.simpleEmulation && r.cyclesComputed == 2) {
        // This case is a narrower form of the next one, so it has to be tested first or it would
        // be reported as 2. It needs all selectors of both cycles to be 0 except M, which is the
        // framebuffer color.
        if (c0.p == 0 && c0.m == 1 && c0.a == 0 && c0.b == 0 && c1.p == 0 && c1.a == 0 && c1.m == 1 && c1.b == 0) {
            // For example, P 0, A 0, M 1, B 0 in both cycles fails simple emulation through the
            // first cycle and lands here; changing the first P to 3, the fog color, gives 2
            // instead. A pattern that matches neither test leaves approximation at its default.
            r.approximation = 1;
        } else if (c0.m == 1 && c0.p != 1 && c0.b == 0 && c1.p == 0 && c1.m == 1 && c1.b == 0) {
            r.approximation = 2;
        }
    }
    return r;
}

DebuggerLines DebuggerText::blenderLines(uint32_t omL, uint32_t omH) {
    const BlenderAnalysis r = BlenderAnalysis::of(omL, omH);
    DebuggerLines lines;
    add(lines, 0, format("Blender cycles used: %d", r.cyclesUsed));
    add(lines, 0, format("Blender cycles computed: %d", r.cyclesComputed));
    add(lines, 0, format("Blender simple emulation: %d", int(r.simpleEmulation)));
    if (!r.simpleEmulation) add(lines, 0, format("Blender approximation: %d", r.approximation));
    // Lists both cycles even if fewer are computed; the selectors are decoded in every case, so
    // the names are valid.
    for (int c = 0; c < 2; c++) {
        const BlenderAnalysis::Cycle& k = r.cycles[c];
        add(lines, 0, format("Cycle #%d:", c));
        add(lines, 1, format("P: %s", kMuxPM[k.p]));
        add(lines, 1, format("M: %s", kMuxPM[k.m]));
        add(lines, 1, format("A: %s", kMuxA[k.a]));
        add(lines, 1, format("B: %s", kMuxB[k.b]));
        std::string color = format("Color = (%s * %s + %s * %s)", kMuxPM[k.p], kMuxA[k.a], kMuxPM[k.m], kMuxB[k.b]);
        // Only the last computed cycle shows the division by the sum of the weights: with two
        // computed cycles it is added to cycle #1, and with none it is added to neither.
        if (r.cyclesComputed == c + 1) color += format(" / (%s + %s)", kMuxA[k.a], kMuxB[k.b]);
        add(lines, 1, color);
        // The flags explain why simple emulation was turned down. For a cycle that is not computed
        // they are still the defaults, not a finding.
        if (!r.simpleEmulation) {
            add(lines, 1, format("Passthrough: %d", int(k.passthrough)));
            add(lines, 1, format("Numerator can overflow: %d", int(k.numeratorCanOverflow)));
            add(lines, 1, format("Uses framebuffer color: %d", int(k.usesFramebufferColor)));
        }
    }
    return lines;
}

// Fields are looked up by value, so 0x00102000 has 1 in bits 20 and 21 and 2 in bits 12 and 13,
// giving G_CYC_2CYCLE and G_TF_BILERP. Entries named "Unknown" fill the gaps so that each table
// has four entries.
DebuggerLines DebuggerText::otherModeHighLines(uint32_t omH) {
    static const char* const cycleType[4] = {"G_CYC_1CYCLE", "G_CYC_2CYCLE", "G_CYC_COPY", "G_CYC_FILL"};
    static const char* const filter[4] = {"G_TF_POINT", "Unknown", "G_TF_BILERP", "G_TF_AVERAGE"};
    static const char* const detail[4] = {"G_TD_CLAMP", "G_TD_SHARPEN", "G_TD_DETAIL", "G_TD_SHARPEN | G_TD_DETAIL"};
    static const char* const lut[4] = {"G_TT_NONE", "Unknown", "G_TT_RGBA16", "G_TT_IA16"};
    static const char* const alphaDither[4] = {"G_AD_PATTERN", "G_AD_NOTPATTERN", "G_AD_NOISE", "G_AD_DISABLE"};
    static const char* const rgbDither[4] = {"G_CD_MAGICSQ", "G_CD_BAYER", "G_CD_NOISE", "G_CD_DISABLE"};
    DebuggerLines lines;
    add(lines, 0, "Cycle type:", cycleType[bits(omH, 20, 2)]);
    add(lines, 0, "Texture filtering:", filter[bits(omH, 12, 2)]);
    add(lines, 0, "Texture detail:", detail[bits(omH, 17, 2)]);
    add(lines, 0, "Texture LUT:", lut[bits(omH, 14, 2)]);
    add(lines, 0, "Alpha Dither:", alphaDither[bits(omH, 4, 2)]);
    add(lines, 0, "RGB Dither:", rgbDither[bits(omH, 6, 2)]);
    add(lines, 0, format("Combiner key: %s", bits(omH, 8, 1) != 0 ? "G_CK_KEY" : "G_CK_NONE"));
    add(lines, 0, format("Texture LOD: %s", bits(omH, 16, 1) != 0 ? "G_TL_LOD" : "G_TL_TILE"));
    add(lines, 0, format("Texture perspective: %s", bits(omH, 19, 1) != 0 ? "G_TP_PERSP" : "G_TP_NONE"));
    return lines;
}

// Most flags sit at fixed bits, but the places of the cull and smooth shading bits come from the
// caller, so the masks must match the layout that gm uses.
DebuggerLines DebuggerText::geometryModeLines(uint32_t gm, uint32_t cullMask, uint32_t smoothMask) {
    DebuggerLines lines;
    add(lines, 0, format("Lighting: %d", int(bits(gm, 17, 1))));
    add(lines, 0, format("Point lighting: %d", int(bits(gm, 22, 1))));
    add(lines, 0, format("Texture gen: %d", int(bits(gm, 18, 1))));
    add(lines, 0, format("Texture gen linear: %d", int(bits(gm, 19, 1))));
    add(lines, 0, format("Fog: %d", int(bits(gm, 16, 1))));
    // The cull bits are masked but not shifted down: a mask of 0x3000 with only 0x2000 set prints
    // 8192.
    add(lines, 0, format("Cull flags: %u", gm & cullMask));
    add(lines, 0, format("Shading: %u", bits(gm, 2, 1)));
    add(lines, 0, format("Shading smooth: %u", (gm & smoothMask) != 0 ? 1u : 0u));
    return lines;
}

DebuggerLines DebuggerText::constantLines(const DrawCall& call, uint32_t colorSiz) {
    const interop::RDPParams& p = call.rdpParams;
    const auto color = [](const char* label, const interop::float4& c) {
        return format("%s: %f %f %f %f", label, c.x, c.y, c.z, c.w);
    };
    // A 32-bit color image uses the whole fill word as one color; any other size takes the low
    // half as a 16-bit color, so 0xF801F801 is read as 0xF801, an opaque red. The caller must
    // therefore pass the pixel size of the image being drawn to.
    const hlslpp::float4 fill = colorSiz == 3 ? ColorConverter::RGBA32::toRGBAF(call.fillColor)
                                              : ColorConverter::RGBA16::toRGBAF(uint16_t(call.fillColor & 0xFFFF));
    const interop::float4 fillColor{float(fill.x), float(fill.y), float(fill.z), float(fill.w)};
    const FixedRect& s = call.scissor;
    const int32_t* k = p.convertK;
    DebuggerLines lines;
    add(lines, 0, color("Prim color", p.primColor));
    add(lines, 0, format("Prim LOD (Frac/Min): %f %f", p.primLOD.x, p.primLOD.y));
    add(lines, 0, format("Prim depth (Z/DZ): %f %f", p.primDepth.x, p.primDepth.y));
    add(lines, 0, color("Env color", p.envColor));
    add(lines, 0, color("Fog color", p.fogColor));
    add(lines, 0, color("Fill color", fillColor));
    add(lines, 0, color("Blend color", p.blendColor));
    add(lines, 0, format("Convert K: %d %d %d %d %d %d", k[0], k[1], k[2], k[3], k[4], k[5]));
    add(lines, 0, format("Key center: %f %f %f", p.keyCenter.x, p.keyCenter.y, p.keyCenter.z));
    add(lines, 0, format("Key scale: %f %f %f", p.keyScale.x, p.keyScale.y, p.keyScale.z));
    add(lines, 0, format("Scissor: %d %d %d %d", s.ulx, s.uly, s.lrx, s.lry));
    add(lines, 0, format("Scissor Mode: %u", uint32_t(call.scissorMode)));
    return lines;
}

// Returns the file's path relative to the pack, or nothing, with the reason in error. On success
// error is left as it was, so callers should go by the returned value.
std::optional<std::string> replacementRelativePath(const std::filesystem::path& packDirectory,
                                                   const std::filesystem::path& chosen, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // weakly_canonical resolves links and dots in the part of the path that exists, so both paths
    // are compared in the same form and the file itself need not exist.
    const fs::path directory = fs::weakly_canonical(packDirectory, ec);
    // The empty path is tested separately because resolving it need not report an error.
    if (ec || packDirectory.empty()) {
        error = "The texture pack's directory cannot be resolved.";
        return std::nullopt;
    }
    const fs::path file = fs::weakly_canonical(chosen, ec);
    if (ec) {
        error = "The chosen file cannot be resolved.";
        return std::nullopt;
    }
    // Relating plain paths would turn a file beside the pack into "../x":
    // only a path that stays below the folder names a file of the pack.
    const fs::path relative = file.lexically_relative(directory);
    // With the pack at /packs/a, /packs/a/tex/x.png gives "tex/x.png" and is accepted, while
    // /packs/b/x.png gives "../b/x.png" and is refused. An empty result means no relation exists,
    // as between two Windows drives, and "." is the folder itself. The test compares a whole path
    // component, so a file named "..x" still counts as inside.
    const bool outside = relative.empty() || relative.is_absolute() || relative == "." ||
                         (!relative.empty() && *relative.begin() == "..");
    if (outside) {
        error = "The texture must be relative to the current texture pack's directory.";
        return std::nullopt;
    }
    // The generic form uses forward slashes on every platform, so the stored path does not depend
    // on where it was chosen.
    return relative.generic_string();
}

}  // namespace Orva
