// Specialised raster pipelines compiled in the background: the full sync
// submits each draw's description, compilation threads build each distinct
// one once, and the render thread draws with the ubershader until its
// pipeline is there.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "orva_raster_shader.h"
#include "orva_render_flags.h"

namespace Orva {

class RasterShaderCache : public ShaderSubmission {
public:
    struct CompilationThread {
        RasterShaderCache* cache = nullptr;
        std::thread thread;
        std::atomic<bool> threadRunning{false};

        explicit CompilationThread(RasterShaderCache* cache);
        ~CompilationThread();
        void loop();
    };

    kiln::RenderDevice* device = nullptr;
    std::unique_ptr<RasterShaderUber> shaderUber;
    OptimizerCacheSPIRV optimizerCache;
    std::mutex submissionMutex;
    std::unordered_set<uint64_t> submittedHashes;
    std::deque<ShaderDescription> descriptionQueue;
    std::mutex queueMutex;
    int32_t activeThreadCount = 0;
    std::condition_variable queueCondition;
    std::mutex shaderMutex;
    std::unordered_map<uint64_t, std::unique_ptr<RasterShader>> shaders;
    std::vector<std::unique_ptr<CompilationThread>> compilationThreads;
    uint32_t threadCount = 1;
    uint32_t threadsForUber = 1;
    // The ubershader builds only the pipelines draws ask for.
    bool uberOnDemand = false;
    // Given to every ubershader set up from now on, and to the one there is.
    RasterShaderUber::PipelineListener uberListener;
    kiln::RenderShaderFormat shaderFormat = kiln::RenderShaderFormat::UNKNOWN;
    kiln::RenderMultisampling multisampling;
    bool usesHDR = false;

    RasterShaderCache(uint32_t threadCount, uint32_t threadsForUber);
    ~RasterShaderCache() override;
    RasterShaderCache(const RasterShaderCache&) = delete;
    RasterShaderCache& operator=(const RasterShaderCache&) = delete;

    // Only while no compilation is in flight (after waitForAll).
    void setup(kiln::RenderDevice* device, kiln::RenderShaderFormat shaderFormat, const ShaderLibrary* library,
               const kiln::RenderMultisampling& multisampling);
    void submit(const ShaderDescription& desc) override;
    // Null until the description's pipeline was built; a description whose
    // pipeline could not be built stays null, so its draws keep the
    // ubershader.
    RasterShader* getGPUShader(const ShaderDescription& desc);
    RasterShaderUber* getGPUShaderUber() const { return shaderUber.get(); }
    // Only while no set-up runs; once it returns the old listener is not
    // called any more.
    void setUberListener(RasterShaderUber::PipelineListener listener);
    uint32_t shaderCount();
    void waitForAll();
    void destroyAll();
};

}  // namespace Orva
