#pragma once
// A GPU test with the renderer's shader library and a graphics worker on
// the validating software device.
#include "zadove_test/gpu_fixture.h"

#include <memory>
#include <string>

#include "orva_render_worker.h"
#include "orva_shader_library.h"

namespace kiln::test {

class RendererGpuTest : public GpuTest {
protected:
    // Builds the library for `sampleCount` samples per pixel.
    void setUpLibrary(uint32_t sampleCount, bool usesHDR = false, bool usesHardwareResolve = false) {
        // Records whose programs are not embedded report it on standard error.
        StderrCapture quiet;
        library = std::make_unique<Orva::ShaderLibrary>(usesHDR, usesHardwareResolve);
        library->setupCommonShaders(renderInterface.get(), device.get());
        multisampling = RenderMultisampling{};
        multisampling.sampleCount = sampleCount;
        library->setupMultisamplingShaders(renderInterface.get(), device.get(), multisampling);
        setUpMessages = quiet.take();
        if (worker == nullptr)
            worker = std::make_unique<Orva::RenderWorker>(device.get(), "Test Graphics", RenderCommandListType::DIRECT);
    }
    void TearDown() override {
        worker.reset();
        library.reset();
        GpuTest::TearDown();
    }
    // Records into the worker's list with `record`, then submits and waits.
    template <typename Record>
    void run(Record record) {
        Orva::RenderWorkerExecution execution(worker.get());
        record(worker.get());
    }

    RenderMultisampling multisampling;
    std::string setUpMessages;
    std::unique_ptr<Orva::ShaderLibrary> library;
    std::unique_ptr<Orva::RenderWorker> worker;
};

}  // namespace kiln::test
