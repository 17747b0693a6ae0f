// Identifies a task's microcode from prefix hashes of its text and data and
// hands out one decoder record per microcode family.
#pragma once

#include <array>
#include <cstdint>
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

const char* gbiFamilyName(uint32_t family);

class GBIManager {
public:
    GBIManager();
    ~GBIManager();

    GBI* getGBIForUCode(const uint8_t* rdram, uint32_t textAddress, uint32_t dataAddress);
    GBI* getGBIForRDP();
    GBIFunction getExtendedFunction() const;
    void deduceGBIInformation(const uint8_t* rdram, uint32_t textAddress, uint32_t dataAddress);

    std::array<GBI, GBIFamily::FamilyCount> gbis;
};

}  // namespace Orva
