// One game frame: the workloads it was drawn in, matched against the frame
// before it so that in-between frames can blend what both show.
#pragma once

#include <cstdint>
#include <vector>

namespace Orva {

class BufferUploader;
struct RenderWorker;
struct WorkloadQueue;

struct GameFrame {
    std::vector<uint32_t> workloads;

    void set(WorkloadQueue* /*queue*/, uint32_t workloadIndex) { workloads.assign(1, workloadIndex); }
    // Nothing is matched yet: every result stays clear.
    void match(RenderWorker* /*worker*/, WorkloadQueue* /*queue*/, const GameFrame& /*previous*/,
               BufferUploader* /*uploader*/, bool& /*transforms*/, bool& /*tiles*/, bool& /*lookAts*/) {}
};

}  // namespace Orva
