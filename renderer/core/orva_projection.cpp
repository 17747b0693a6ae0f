#include "orva_projection.h"

namespace Orva {

namespace {

// Arrays of calls and lights keep their storage from frame to frame; when
// one runs short it grows to twice what is needed, so a frame like the last
// one allocates nothing.
template <typename T>
T& appendLive(std::vector<T>& array, uint32_t& count) {
    count++;
    if (array.size() < count) array.resize(size_t(count) * 2);
    return array[count - 1];
}

}  // namespace

void Projection::reset() {
    type = None;
    transformsIndex = 0;
    gameCallCount = 0;
    pointLightCount = 0;
    scissorRect.reset();
    lightManager.reset();
    flags = 0;
}

void Projection::addGameCall(const GameCall& call) {
    appendLive(gameCalls, gameCallCount) = call;
    if (!call.callDesc.scissor.isNull()) scissorRect.merge(call.callDesc.scissor);
}

void Projection::addPointLight(const interop::PointLight& light) { appendLive(pointLights, pointLightCount) = light; }

}  // namespace Orva
