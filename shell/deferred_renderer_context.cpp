/*
 * Runs the factory on a thread that the constructor starts, and forwards renderer calls to the
 * context it made. Forwarding goes through wait(), which joins that thread first, so the context
 * is used only once it is complete. The const getters do not join: they read the two atomic flags
 * and fall back to fixed values.
 */
#include "deferred_renderer_context.h"

#include <utility>

#include "didurarizod/program_threads.h"

namespace renderer = didurarizod::renderer;

DeferredRendererContext::DeferredRendererContext(Factory factory, Failure failure, Ready ready)
    : failure_(std::move(failure)) {
    chosen_api = 2;
    thread_ = didurarizod::program_threads::start_thread(
        "renderer set-up", [this, factory = std::move(factory), ready = std::move(ready)] {
            context_ = factory();
            const bool ok = context_ != nullptr && context_->valid();
            if (ok && ready) ready(*context_);
            // Stored before settled_, so whoever sees settled_ true also reads the final verdict
            // and a finished context_.
            failed_.store(!ok);
            settled_.store(true);
        });
}

DeferredRendererContext::~DeferredRendererContext() {
    // Shares join_ with wait(), since joining a thread twice throws; after an earlier wait() this
    // does nothing.
    std::call_once(join_, [this] { thread_.join(); });
}

renderer::RendererContext* DeferredRendererContext::wait() {
    std::call_once(join_, [this] { thread_.join(); });
    if (!failed_.load()) return context_.get();
    std::call_once(reported_, [this] {
        // A context that was never made, or failed without saying why, had
        // no device.
        setup_result = context_ != nullptr ? context_->get_setup_result() : renderer::SetupResult::NoDevice;
        // A context can be invalid and still hold Success; the failure action must not be given
        // that.
        if (setup_result == renderer::SetupResult::Success) setup_result = renderer::SetupResult::NoDevice;
        if (failure_) failure_(setup_result);
    });
    return nullptr;
}

bool DeferredRendererContext::valid() {
    // Answers without joining, so the asker is not held up by a set-up still running.
    if (!settled_.load()) return !failed_.load();
    return wait() != nullptr && context_->valid();
}

bool DeferredRendererContext::update_config(const renderer::GraphicsConfig& old_config,
                                            const renderer::GraphicsConfig& new_config) {
    renderer::RendererContext* c = wait();
    return c != nullptr && c->update_config(old_config, new_config);
}

void DeferredRendererContext::enable_instant_present() {
    if (renderer::RendererContext* c = wait()) c->enable_instant_present();
}

void DeferredRendererContext::send_dl(const OSTask* task) {
    if (renderer::RendererContext* c = wait()) c->send_dl(task);
}

void DeferredRendererContext::send_dummy_workload(uint32_t fb_address) {
    if (renderer::RendererContext* c = wait()) c->send_dummy_workload(fb_address);
}

void DeferredRendererContext::update_screen() {
    if (renderer::RendererContext* c = wait()) c->update_screen();
}

void DeferredRendererContext::shutdown() {
    if (renderer::RendererContext* c = wait()) c->shutdown();
}

// Until the set-up is done the console's own rate and scale stand.
uint32_t DeferredRendererContext::get_display_framerate() const {
    // settled_ is tested first: until it is true the set-up thread may still be writing context_.
    return settled_.load() && !failed_.load() ? context_->get_display_framerate() : 60;
}

float DeferredRendererContext::get_resolution_scale() const {
    return settled_.load() && !failed_.load() ? context_->get_resolution_scale() : 1.0f;
}
