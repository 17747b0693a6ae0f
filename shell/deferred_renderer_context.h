// A renderer context whose set-up runs on a thread of its own: the runtime
// gets it at once and starts the game, which boots while the device, its
// programs and pipelines are made. Every call that needs the renderer first
// waits for the set-up; one that failed is reported then, through the given
// failure action, with the set-up result the runtime would have read.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "didurarizod/renderer.h"

class DeferredRendererContext final : public didurarizod::renderer::RendererContext {
public:
    using Factory = std::function<std::unique_ptr<didurarizod::renderer::RendererContext>()>;
    // Called once, on the thread that first needed the renderer, with the
    // failed context's set-up result; it may end the program.
    using Failure = std::function<void(didurarizod::renderer::SetupResult setup_result)>;
    // Called once on the set-up thread when the context is ready and valid.
    using Ready = std::function<void(didurarizod::renderer::RendererContext&)>;

    DeferredRendererContext(Factory factory, Failure failure, Ready ready = {});
    ~DeferredRendererContext() override;

    // True until a finished set-up says otherwise: the runtime asks at once.
    bool valid() override;
    bool update_config(const didurarizod::renderer::GraphicsConfig& old_config,
                       const didurarizod::renderer::GraphicsConfig& new_config) override;
    void enable_instant_present() override;
    void send_dl(const OSTask* task) override;
    void send_dummy_workload(uint32_t fb_address) override;
    void update_screen() override;
    void shutdown() override;
    uint32_t get_display_framerate() const override;
    float get_resolution_scale() const override;

    // Whether the set-up has finished, either way.
    bool settled() const { return settled_.load(); }

private:
    // The context once set up and valid, null otherwise; reports a failure once.
    didurarizod::renderer::RendererContext* wait();

    Failure failure_;
    std::unique_ptr<didurarizod::renderer::RendererContext> context_;
    std::atomic<bool> settled_{false};
    std::atomic<bool> failed_{false};
    std::once_flag join_;
    std::once_flag reported_;
    std::thread thread_;
};
