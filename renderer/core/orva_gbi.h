// Identifies a task's microcode from prefix hashes of its text and data and
// hands out one decoder record per microcode family.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "orva_display_list.h"

namespace Orva {

struct GBIInstance {
    const char* name = nullptr;
    uint32_t family = GBIFamily::Unknown;
    GBIFlags flags;
    uint8_t pointLighting = 0;
};

struct GBISegment {
    uint32_t size = 0;
    uint64_t hash = 0;
    std::vector<const GBIInstance*> instances;
};

// The process-wide database: prefixes of microcode text and of microcode
// data, each row naming the builds that share it.
struct GBISegmentTables {
    std::vector<GBISegment> textSegments;
    std::vector<GBISegment> dataSegments;
};

// A hash of all ones marks a row whose hash is still to be filled in.
constexpr uint64_t kGBISegmentHashPending = 0xFFFFFFFFFFFFFFFFull;

const char* gbiFamilyName(uint32_t family);
// The short name of a command's decoder ("DL", "MOVEWORD"), or null for a
// decoder that has none.
const char* gbiCommandName(GBIFunction decoder);

class GBIManager {
public:
    GBIManager();
    ~GBIManager();

    // rdramSize bounds every prefix read: a prefix reaching past mapped
    // memory matches nothing.
    GBI* getGBIForUCode(const uint8_t* rdram, size_t rdramSize, uint32_t textAddress, uint32_t dataAddress);
    GBI* getGBIForRDP();
    GBIFunction getExtendedFunction() const;
    void deduceGBIInformation(const uint8_t* rdram, size_t rdramSize, uint32_t textAddress, uint32_t dataAddress);

    // The family a microcode's data-segment name tells, with the build
    // flags the name tells; family Unknown when the name tells none.
    static GBIInstance instanceFromName(const std::string& name);
    // The identification text of a microcode's data: from "RSP" up to the
    // first control byte, within its first 2048 bytes; empty when none.
    static std::string dataSegmentName(const uint8_t* rdram, size_t rdramSize, uint32_t dataAddress);
    // XXH3-64 (seed 0) of size bytes at address of the image as it lies
    // there; what the database rows hold.
    static uint64_t prefixHash(const uint8_t* rdram, uint32_t address, uint32_t size);
    // Fills a decoder record with the table of a microcode family, as the
    // interpreter runs it: the high-level RDP commands under the family's
    // own.
    static void setUpDecoders(GBI& gbi, uint32_t family);

    // Replaces the process-wide database (sorted at once) and returns the
    // one it held, so a caller can put it back.
    static GBISegmentTables replaceSegmentTables(GBISegmentTables tables);
    static const GBISegmentTables& segmentTables();

    std::array<GBI, GBIFamily::FamilyCount> gbis;

private:
    GBI* setUpInstance(const GBIInstance& instance);
};

}  // namespace Orva
