// One GUI frame of the draw-call debugger with its tree open on a frame of
// 2,000 calls (the pair and projection open, one call's details shown, the
// controls and lists above), beside an empty GUI frame of the same context.
// The goal is a tree frame under 2 ms.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <memory>

#include "orva_debugger_inspector.h"
#include "orva_framebuffer_manager.h"
#include "orva_preset_draw_call.h"
#include "orva_vi.h"
#include "orva_workload.h"

namespace {

// Sizes the built frame, places the selected call in its middle and scales the item count, so the
// three stay in step.
constexpr uint32_t kCalls = 2000;

// An ImGui context that runs without a window or renderer backend. The member initializer creates
// the context before the constructor body runs, which GetIO relies on.
struct Gui {
    ImGuiContext* context = ImGui::CreateContext();
    Gui() {
        ImGuiIO& io = ImGui::GetIO();
        // A null name stops ImGui from reading or writing its settings file, so no layout saved by
        // an earlier run changes the frame.
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1280.0f, 720.0f);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        // Called for its side effect of building the font atlas, which a renderer backend would
        // otherwise see to; the pixels are not used.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ~Gui() { ImGui::DestroyContext(context); }

    template <typename Body>
    void frame(Body&& body) {
        ImGui::NewFrame();
        // Position and size apply to the next Begin, so they must be set ahead of it. The window
        // fills the whole display.
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(1280.0f, 720.0f));
        ImGui::Begin("Game editor");
        body();
        ImGui::End();
        ImGui::Render();
    }
};

// Builds the workload by hand: one framebuffer pair with one projection that holds every call. The
// counts are stored apart from the vectors, so each is set to match what was filled in.
std::unique_ptr<Orva::Workload> treeFrame() {
    auto workload = std::make_unique<Orva::Workload>();
    workload->fbPairs.resize(1);
    workload->fbPairCount = 1;
    Orva::FramebufferPair& pair = workload->fbPairs[0];
    pair.projections.resize(1);
    pair.projectionCount = 1;
    Orva::Projection& projection = pair.projections[0];
    projection.type = Orva::Projection::Perspective;
    Orva::DrawData& d = workload->drawData;
    d.viewTransforms.resize(1);
    d.projTransforms.resize(1);
    d.viewProjTransforms.resize(1);
    d.rspViewports.resize(1);
    d.rspClipRatios.resize(4);
    d.viewProjTransformGroups = {0};
    d.transformGroups.resize(1);
    for (uint32_t c = 0; c < kCalls; c++) {
        Orva::GameCall call;
        call.callDesc.triangleCount = 2;
        // Read before the tile is appended, so it is the index of the tile about to be added: call
        // 0 gets tile 0 and call 1999 gets tile 1999.
        call.callDesc.tileIndex = uint32_t(d.callTiles.size());
        call.callDesc.tileCount = 1;
        d.callTiles.emplace_back();
        projection.gameCalls.push_back(call);
    }
    projection.gameCallCount = kCalls;
    workload->gameCallCount = kCalls;
    return workload;
}

void BM_DebuggerTreeFrame(benchmark::State& state) {
    Gui gui;
    const std::unique_ptr<Orva::Workload> workload = treeFrame();
    Orva::DebuggerView view;
    Orva::DebuggerInspector debugger{view};
    Orva::FramebufferManager framebufferManager;
    Orva::VI vi;
    Orva::DrawCallKey key;
    bool createPreset = false;
    const auto inspect = [&] {
        debugger.inspect(nullptr, vi, *workload, framebufferManager, nullptr, key, createPreset, nullptr);
    };
    // Selects pair 0, projection 0, call 1000, halfway down the list.
    debugger.selectedCall = {0, 0, kCalls / 2};
    debugger.openSelection = true;
    // One untimed frame, so that ImGui's creation of the window on its first Begin stays out of
    // the measurement.
    gui.frame(inspect);
    for (auto _ : state) gui.frame(inspect);
    // Counts calls, not frames: a frame of 2 ms comes to 1 µs per call.
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_DebuggerTreeFrame)->Unit(benchmark::kMicrosecond);

// Runs the same context setup and window with an empty body, so the difference from the tree frame
// is the cost of inspect.
void BM_EmptyGuiFrame(benchmark::State& state) {
    Gui gui;
    for (auto _ : state) gui.frame([] {});
}
BENCHMARK(BM_EmptyGuiFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
