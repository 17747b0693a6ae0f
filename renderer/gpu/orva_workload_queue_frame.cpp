#include "orva_gpu_workload_queue.h"

namespace Orva {

// Nothing of a game frame is drawn yet: the render thread only walks the
// frames it would draw.
void GPUWorkloadQueue::threadRenderFrame(GameFrame&, const GameFrame&, const WorkloadConfiguration&, float, float,
                                         float, const RenderTargetKey&, int32_t, RenderTarget*, uint32_t, bool, bool,
                                         bool, bool) {}

}  // namespace Orva
