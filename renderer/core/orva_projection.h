// The calls drawn with one transform set and one projection type.
#pragma once

#include <cstdint>
#include <vector>

#include "orva_draw_call.h"
#include "orva_light_manager.h"

namespace Orva {

// Gathers game calls and point lights and is emptied for reuse by reset(). The two counts, not the
// vectors' sizes, say how many entries are live, since the vectors keep stale entries and spare
// room beyond them.
struct Projection {
    enum Type : uint32_t { None = 0, Perspective = 1, Orthographic = 2, Rectangle = 3, Triangle = 4 };

    Type type = None;
    uint32_t transformsIndex = 0;
    std::vector<GameCall> gameCalls;
    uint32_t gameCallCount = 0;
    LightManager lightManager;
    std::vector<interop::PointLight> pointLights;
    uint32_t pointLightCount = 0;
    FixedRect scissorRect;
    uint8_t flags = 0;

    void reset();
    bool usesViewport() const { return type == Perspective || type == Orthographic; }
    void addGameCall(const GameCall& call);
    void addPointLight(const interop::PointLight& light);
};

}  // namespace Orva
