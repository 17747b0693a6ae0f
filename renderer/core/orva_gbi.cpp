#include "orva_gbi.h"

#include <xxhash.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>

#include "orva_gbi_extended.h"
#include "orva_gbi_f3d.h"
#include "orva_gbi_f3dex.h"
#include "orva_gbi_f3dex2.h"
#include "orva_gbi_f3dmire.h"
#include "orva_gbi_f3dqv.h"
#include "orva_gbi_f3dtarn.h"
#include "orva_gbi_f3dzex2.h"
#include "orva_gbi_l3dex2.h"
#include "orva_gbi_rdp.h"
#include "orva_gbi_s2dex.h"
#include "orva_gbi_s2dex2.h"

namespace Orva {

namespace {

constexpr const char* kFamilyNames[GBIFamily::FamilyCount] = {
    "Unknown", "RDP", "F3D", "F3DTARN", "F3DQV", "F3DMIRE", "F3DEX", "F3DEX2", "F3DZEX2", "S2DEX", "S2DEX2", "L3DEX2",
};

// The builds of the shipped rows. The 0x1400 text prefix is shared by three
// builds; they are taken to be the F3D build and its two closest relatives,
// whose tables start from F3D's and differ in a few entries, so that only the
// data segment tells them apart.
const GBIInstance kF3DBuild{"F3D", GBIFamily::F3D, {}, 0};
const GBIInstance kF3DSharedBuild{"F3D (shared text)", GBIFamily::F3D, {}, 0};
const GBIInstance kF3DTARNSharedBuild{"F3DTARN (shared text)", GBIFamily::F3DTARN, {}, 0};
const GBIInstance kF3DQVSharedBuild{"F3DQV (shared text)", GBIFamily::F3DQV, {}, 0};

GBISegmentTables shippedTables() {
    GBISegmentTables tables;
    tables.textSegments = {
        {0x1408, 0x9C0926F5E466BE70ull, {&kF3DBuild}},
        {0x1400, 0x34EAA6E921BCF1B2ull, {&kF3DSharedBuild, &kF3DTARNSharedBuild, &kF3DQVSharedBuild}},
    };
    return tables;
}

GBISegmentTables& database() {
    static GBISegmentTables tables = shippedTables();
    return tables;
}

bool databaseSorted = false;

// Stable, so that rows of one size keep their listed order: the later of two
// matching rows wins, and the list says which that is.
void sortDatabase() {
    auto bySize = [](const GBISegment& a, const GBISegment& b) { return a.size < b.size; };
    std::stable_sort(database().textSegments.begin(), database().textSegments.end(), bySize);
    std::stable_sort(database().dataSegments.begin(), database().dataSegments.end(), bySize);
    databaseSorted = true;
}

bool inImage(size_t rdramSize, uint64_t address, uint64_t size) {
    return address <= rdramSize && size <= rdramSize - address;
}

// The index of the last row whose prefix hash matches the image at address,
// or -1. Rows are sorted by size, so each prefix only feeds the bytes beyond
// the previous one.
int matchSegments(const std::vector<GBISegment>& segments, const uint8_t* rdram, size_t rdramSize, uint32_t address) {
    std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> hashState(XXH3_createState(), &XXH3_freeState);
    XXH3_64bits_reset(hashState.get());
    uint32_t hashed = 0;
    uint64_t digest = 0;
    int match = -1;
    for (size_t i = 0; i < segments.size(); i++) {
        const GBISegment& segment = segments[i];
        if (segment.size > hashed) {
            // Every later prefix is longer still: none of them can match.
            if (!inImage(rdramSize, address, segment.size)) break;
            XXH3_64bits_update(hashState.get(), rdram + address + hashed, segment.size - hashed);
            hashed = segment.size;
            digest = XXH3_64bits_digest(hashState.get());
        }
        if (segment.hash == kGBISegmentHashPending) {
            std::printf("HASH: 0x%016" PRIX64 "ULL SIZE: 0x%X\n", digest, hashed);
        }
        if (digest == segment.hash) match = int(i);
    }
    return match;
}

constexpr uint32_t kDataNameWindow = 2048;

struct NamedDecoder {
    GBIFunction decoder;
    const char* name;
};

// The short name of every decoder the families' tables hold, in the
// microcodes' own words: the one list a new decoder joins (a test holds
// every table to it), read by the display-list dump.
const NamedDecoder kCommandNames[] = {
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
    {&GBI_RDP::noOp, "NOOP"},
    {&GBI_RDP::setKeyGB, "SETKEYGB"},
    {&GBI_RDP::setKeyR, "SETKEYR"},
    {&GBI_RDP::setConvert, "SETCONVERT"},
    {&GBI_RDP::setScissor, "SETSCISSOR"},
    {&GBI_RDP::setPrimDepth, "SETPRIMDEPTH"},
    {&GBI_RDP::setOtherMode, "RDPSETOTHERMODE"},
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
    // F3D and its relatives where F3DEX replaces them.
    {&GBI_F3D::vertex, "VTX"},
    {&GBI_F3D::quad, "LINE3D"},
    {&GBI_F3D::cullDl, "CULLDL"},
    {&GBI_F3D::tri1, "TRI1"},
    {&GBI_F3DTARN::triX, "TRI4"},
    {&GBI_F3DQV::vertex, "VTX"},
    {&GBI_F3DQV::vertexColor, "VTXCOLOR"},
    {&GBI_F3DMIRE::vertex, "VTX"},
    {&GBI_F3DMIRE::tri1, "TRI1"},
    {&GBI_F3DMIRE::tri2, "TRI2"},
    {&GBI_F3DMIRE::quad, "LINE3D"},
    // The F3DEX2 numbering.
    {&GBI_F3DEX2::vertex, "VTX"},
    {&GBI_F3DEX2::tri1, "TRI1"},
    {&GBI_F3DEX2::tri2, "TRI2"},
    {&GBI_F3DEX2::quad, "QUAD"},
    {&GBI_F3DEX2::line3D, "LINE3D"},
    {&GBI_F3DEX2::special1, "SPECIAL_1"},
    {&GBI_F3DEX2::dmaIO, "DMA_IO"},
    {&GBI_F3DEX2::texture, "TEXTURE"},
    {&GBI_F3DEX2::popMatrix, "POPMTX"},
    {&GBI_F3DEX2::geometryMode, "GEOMETRYMODE"},
    {&GBI_F3DEX2::matrix, "MTX"},
    {&GBI_F3DEX2::moveWord, "MOVEWORD"},
    {&GBI_F3DEX2::moveMem, "MOVEMEM"},
    {&GBI_F3DEX2::setOtherModeL, "SETOTHERMODE_L"},
    {&GBI_F3DEX2::setOtherModeH, "SETOTHERMODE_H"},
    {&GBI_F3DEX2::setOtherMode, "RDPSETOTHERMODE"},
    {&GBI_F3DZEX2::branchW, "BRANCH_W"},
    {&GBI_L3DEX2::line3D, "LINE3D"},
    // The sprite microcode in both numberings.
    {&GBI_S2DEX::bg1Cyc, "BG_1CYC"},
    {&GBI_S2DEX::bgCopy, "BG_COPY"},
    {&GBI_S2DEX::objRectangle, "OBJ_RECTANGLE"},
    {&GBI_S2DEX::objSprite, "OBJ_SPRITE"},
    {&GBI_S2DEX::objMoveMem, "OBJ_MOVEMEM"},
    {&GBI_S2DEX::objRenderMode, "OBJ_RENDERMODE"},
    {&GBI_S2DEX::objRectangleR, "OBJ_RECTANGLE_R"},
    {&GBI_S2DEX::moveWord, "MOVEWORD"},
    {&GBI_S2DEX::objLoadTxtr, "OBJ_LOADTXTR"},
    {&GBI_S2DEX::objLoadTxSprite, "OBJ_LDTX_SPRITE"},
    {&GBI_S2DEX::objLoadTxRect, "OBJ_LDTX_RECT"},
    {&GBI_S2DEX::objLoadTxRectR, "OBJ_LDTX_RECT_R"},
    {&GBI_S2DEX::rdpHalf0, "RDPHALF_0"},
    {&GBI_S2DEX2::moveWord, "MOVEWORD"},
    {&GBI_S2DEX2::rdpHalf0, "RDPHALF_0"},
};

}  // namespace

const char* gbiFamilyName(uint32_t family) {
    return family < GBIFamily::FamilyCount ? kFamilyNames[family] : kFamilyNames[GBIFamily::Unknown];
}

const char* gbiCommandName(GBIFunction decoder) {
    if (decoder == nullptr) return nullptr;
    for (const NamedDecoder& named : kCommandNames) {
        if (named.decoder == decoder) return named.name;
    }
    return nullptr;
}

GBIManager::GBIManager() {
    GBI_EXTENDED::initialize();
    if (!databaseSorted) sortDatabase();
}

GBIManager::~GBIManager() = default;

GBISegmentTables GBIManager::replaceSegmentTables(GBISegmentTables tables) {
    GBISegmentTables previous = std::move(database());
    database() = std::move(tables);
    sortDatabase();
    return previous;
}

const GBISegmentTables& GBIManager::segmentTables() { return database(); }

uint64_t GBIManager::prefixHash(const uint8_t* rdram, uint32_t address, uint32_t size) {
    return XXH3_64bits(rdram + address, size);
}

GBI* GBIManager::getGBIForUCode(const uint8_t* rdram, size_t rdramSize, uint32_t textAddress, uint32_t dataAddress) {
    const GBISegmentTables& tables = database();
    const int textMatch = matchSegments(tables.textSegments, rdram, rdramSize, textAddress);
    const int dataMatch = matchSegments(tables.dataSegments, rdram, rdramSize, dataAddress);
    if (textMatch < 0 || dataMatch < 0) {
        // The database cannot know every build; the name every build keeps in
        // its data still tells the family, which is enough to run its lists.
        // Only a microcode of no known family is reported as unsupported.
        const std::string name = dataSegmentName(rdram, rdramSize, dataAddress);
        const GBIInstance deduced = instanceFromName(name);
        if (deduced.family == GBIFamily::Unknown) {
            std::fprintf(stderr,
                         "Unable to find a matching GBI in the current database. This game is not supported in HLE.\n");
            deduceGBIInformation(rdram, rdramSize, textAddress, dataAddress);
            return nullptr;
        }
        std::printf("[dl] Microcode identified from its data segment as %s: %s\n", gbiFamilyName(deduced.family),
                    name.c_str());
        return setUpInstance(deduced);
    }

    const std::vector<const GBIInstance*>& textInstances = tables.textSegments[size_t(textMatch)].instances;
    const std::vector<const GBIInstance*>& dataInstances = tables.dataSegments[size_t(dataMatch)].instances;
    const GBIInstance* chosen = nullptr;
    for (const GBIInstance* instance : textInstances) {
        if (std::find(dataInstances.begin(), dataInstances.end(), instance) != dataInstances.end()) chosen = instance;
    }
    if (chosen == nullptr || chosen->family >= GBIFamily::FamilyCount) {
        std::fprintf(stderr,
                     "Unable to find a GBI that is shared between the text and data segment. Is the GBI database "
                     "configured incorrectly?\n");
        return nullptr;
    }
    return setUpInstance(*chosen);
}

void GBIManager::setUpDecoders(GBI& gbi, uint32_t family) {
    gbi.family = family;
    GBI_RDP::setup(&gbi, true);
    switch (family) {
        case GBIFamily::F3D:
            GBI_F3D::setup(&gbi);
            break;
        case GBIFamily::F3DTARN:
            GBI_F3DTARN::setup(&gbi);
            break;
        case GBIFamily::F3DQV:
            GBI_F3DQV::setup(&gbi);
            break;
        case GBIFamily::F3DMIRE:
            GBI_F3DMIRE::setup(&gbi);
            break;
        case GBIFamily::F3DEX:
            GBI_F3DEX::setup(&gbi);
            break;
        case GBIFamily::F3DEX2:
            GBI_F3DEX2::setup(&gbi);
            break;
        case GBIFamily::F3DZEX2:
            GBI_F3DZEX2::setup(&gbi);
            break;
        case GBIFamily::L3DEX2:
            GBI_L3DEX2::setup(&gbi);
            break;
        case GBIFamily::S2DEX:
            GBI_S2DEX::setup(&gbi);
            break;
        case GBIFamily::S2DEX2:
            GBI_S2DEX2::setup(&gbi);
            break;
        default:
            break;
    }
}

GBI* GBIManager::setUpInstance(const GBIInstance& instance) {
    GBI* gbi = &gbis[instance.family];
    if (gbi->family == GBIFamily::Unknown) setUpDecoders(*gbi, instance.family);
    // Builds of one family share the table but not their flags.
    gbi->flags = instance.flags;
    gbi->pointLighting = instance.pointLighting;
    return gbi;
}

GBI* GBIManager::getGBIForRDP() {
    GBI* gbi = &gbis[GBIFamily::RDP];
    if (gbi->family == GBIFamily::Unknown) {
        gbi->family = GBIFamily::RDP;
        GBI_RDP::setup(gbi, false);
    }
    return gbi;
}

GBIFunction GBIManager::getExtendedFunction() const { return &GBI_EXTENDED::extendedOp; }

std::string GBIManager::dataSegmentName(const uint8_t* rdram, size_t rdramSize, uint32_t dataAddress) {
    if (dataAddress > rdramSize) return {};
    const uint32_t available = uint32_t(std::min<uint64_t>(kDataNameWindow, rdramSize - dataAddress));
    std::string bytes(available, '\0');
    for (uint32_t i = 0; i < available; i++) {
        const uint64_t offset = (uint64_t(dataAddress) + i) ^ 3u;
        bytes[i] = offset < rdramSize ? char(rdram[offset]) : '\0';
    }
    const size_t start = bytes.find("RSP");
    if (start == std::string::npos) return {};
    size_t end = start;
    while (end < bytes.size() && uint8_t(bytes[end]) > 0x0A) end++;
    return bytes.substr(start, end - start);
}

GBIInstance GBIManager::instanceFromName(const std::string& name) {
    auto has = [&name](const char* part) { return name.find(part) != std::string::npos; };
    const bool version2 = has("2.");
    // F3DLX and F3DLP are the light and low-precision builds of F3DEX: their
    // names do not say F3DEX, but their commands are F3DEX's.
    const bool light = has("F3DLX") || has("F3DLP");
    GBIInstance instance;
    if (has("F3DZEX")) {
        instance.family = GBIFamily::F3DZEX2;
    } else if (has("F3DEX") || light) {
        instance.family = version2 ? GBIFamily::F3DEX2 : GBIFamily::F3DEX;
    } else if (has("L3DEX")) {
        // Only the second generation of the line microcode has a table here.
        instance.family = version2 ? GBIFamily::L3DEX2 : GBIFamily::Unknown;
    } else if (has("S2DEX")) {
        instance.family = version2 ? GBIFamily::S2DEX2 : GBIFamily::S2DEX;
    } else if (has("F3D")) {
        instance.family = GBIFamily::F3D;
    }
    // The rest of the flags (hVariant, point lighting) are not in the name;
    // such builds need a database row.
    instance.flags.lxVariant = light ? 1 : 0;
    instance.flags.noNearClip = has("NoN") ? 1 : 0;
    instance.flags.rejVariant = has("Rej") ? 1 : 0;
    return instance;
}

void GBIManager::deduceGBIInformation(const uint8_t* rdram, size_t rdramSize, uint32_t /*textAddress*/,
                                      uint32_t dataAddress) {
    const std::string name = dataSegmentName(rdram, rdramSize, dataAddress);
    if (name.empty()) return;
    std::fprintf(stderr, "Detected name in data: %.*s\n", int(name.size()), name.c_str());

    // The size fields lie inside the name's window; a window cut short by the
    // end of RDRAM prints none of them.
    if (!inImage(rdramSize, dataAddress, kDataNameWindow)) return;
    auto word = [&](uint32_t offset) {
        uint32_t value;
        std::memcpy(&value, rdram + dataAddress + offset, 4);
        return value;
    };
    auto half = [&](uint32_t offset) {
        uint16_t value;
        std::memcpy(&value, rdram + ((dataAddress + offset) ^ 2u), 2);
        return uint32_t(value);
    };
    auto has = [&name](const char* part) { return name.find(part) != std::string::npos; };
    if (has("F3DEX") && has("2.")) {
        std::fprintf(stderr, "Detected text size is 0x%X\n", word(0x410) + half(0x414) + 1);
        std::fprintf(stderr, "Estimated data size is 0x%X\n", half(0x380));
    }
    if (has("2.") && has("S2DEX")) {
        std::fprintf(stderr, "Detected text size is 0x%X\n", word(0x31C) + half(0x320) + 1);
    }
}

}  // namespace Orva
