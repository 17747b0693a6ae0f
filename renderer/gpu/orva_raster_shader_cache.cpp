#include "orva_raster_shader_cache.h"
#include "orva_thread.h"
#include "thread_start/thread_start.h"

#include <pthread.h>

namespace Orva {

RasterShaderCache::CompilationThread::CompilationThread(RasterShaderCache* cache_) : cache(cache_) {
    // Running before the thread starts: set by the thread itself, it could
    // overwrite a stop that came first and the thread would wait for good.
    threadRunning = true;
    thread = thread_start::start("renderer's shader compilation", threadRefusals(), &CompilationThread::loop, this);
}

RasterShaderCache::CompilationThread::~CompilationThread() {
    {
        // Under the waiting thread's mutex: a thread between its check and
        // its wait would otherwise miss the wake-up and never end.
        std::lock_guard lock(cache->queueMutex);
        threadRunning = false;
    }
    cache->queueCondition.notify_all();
    if (thread.joinable()) thread.join();
}

void RasterShaderCache::CompilationThread::loop() {
    pthread_setname_np(pthread_self(), "Orva Shader");
    while (true) {
        ShaderDescription desc;
        // What setup gave, read under the queue's lock: a description
        // submitted before the first setup may be taken while it runs.
        kiln::RenderDevice* device = nullptr;
        const kiln::RenderPipelineLayout* pipelineLayout = nullptr;
        kiln::RenderShaderFormat shaderFormat = kiln::RenderShaderFormat::UNKNOWN;
        kiln::RenderMultisampling multisampling;
        {
            std::unique_lock lock(cache->queueMutex);
            cache->activeThreadCount--;
            cache->queueCondition.wait(lock, [this] { return !threadRunning || !cache->descriptionQueue.empty(); });
            cache->activeThreadCount++;
            if (cache->descriptionQueue.empty()) return;
            desc = cache->descriptionQueue.front();
            cache->descriptionQueue.pop_front();
            device = cache->device;
            if (cache->shaderUber != nullptr) pipelineLayout = cache->shaderUber->pipelineLayout.get();
            shaderFormat = cache->shaderFormat;
            multisampling = cache->multisampling;
        }
        // Before the first setup there is nothing to build with: the
        // description stays submitted and uncompiled, like a failed one.
        if (device != nullptr && pipelineLayout != nullptr) {
            auto shader = std::make_unique<RasterShader>(device, desc, pipelineLayout, shaderFormat, multisampling,
                                                         cache->optimizerCache);
            if (shader->valid()) {
                std::lock_guard lock(cache->shaderMutex);
                cache->shaders[desc.hash()] = std::move(shader);
            }
        }
        if (!threadRunning) return;
    }
}

RasterShaderCache::RasterShaderCache(uint32_t threadCount_, uint32_t threadsForUber_)
    : activeThreadCount(int32_t(threadCount_)), threadCount(threadCount_), threadsForUber(threadsForUber_) {
    for (uint32_t i = 0; i < threadCount; i++) compilationThreads.push_back(std::make_unique<CompilationThread>(this));
}

RasterShaderCache::~RasterShaderCache() {
    compilationThreads.clear();
    shaders.clear();
    descriptionQueue.clear();
    optimizerCache = OptimizerCacheSPIRV();
    shaderUber.reset();
}

void RasterShaderCache::setup(kiln::RenderDevice* device_, kiln::RenderShaderFormat shaderFormat_,
                              const ShaderLibrary* library, const kiln::RenderMultisampling& multisampling_) {
    // Built before it is published: a compilation thread holding an early
    // description sees either nothing to build with or all of it.
    if (shaderFormat_ == kiln::RenderShaderFormat::SPIRV) optimizerCache.initialize();
    usesHDR = library != nullptr && library->usesHDR;
    auto uber = std::make_unique<RasterShaderUber>(device_, shaderFormat_, multisampling_, library, threadsForUber,
                                                   uberOnDemand, uberListener);
    {
        std::lock_guard lock(queueMutex);
        device = device_;
        shaderFormat = shaderFormat_;
        multisampling = multisampling_;
        std::swap(shaderUber, uber);
    }
}

void RasterShaderCache::setUberListener(RasterShaderUber::PipelineListener listener) {
    uberListener = listener;
    if (shaderUber != nullptr) shaderUber->setPipelineListener(std::move(listener));
}

void RasterShaderCache::submit(const ShaderDescription& desc) {
    {
        std::lock_guard lock(submissionMutex);
        if (!submittedHashes.insert(desc.hash()).second) return;
    }
    {
        std::lock_guard lock(queueMutex);
        descriptionQueue.push_back(desc);
    }
    queueCondition.notify_all();
}

RasterShader* RasterShaderCache::getGPUShader(const ShaderDescription& desc) {
    const uint64_t hash = desc.hash();
    std::lock_guard lock(shaderMutex);
    const auto it = shaders.find(hash);
    return it != shaders.end() ? it->second.get() : nullptr;
}

uint32_t RasterShaderCache::shaderCount() {
    std::lock_guard lock(shaderMutex);
    return uint32_t(shaders.size());
}

void RasterShaderCache::waitForAll() {
    {
        std::lock_guard lock(queueMutex);
        descriptionQueue.clear();
    }
    while (true) {
        std::lock_guard lock(queueMutex);
        if (activeThreadCount <= 0) return;
    }
}

void RasterShaderCache::destroyAll() {
    {
        std::lock_guard lock(shaderMutex);
        shaders.clear();
    }
    std::lock_guard lock(submissionMutex);
    submittedHashes.clear();
}

}  // namespace Orva
