// The costliest lists a hostile ROM can hand the renderer, each interpreted
// and closed by its full sync on the display-list thread (headless: the CPU
// side), beside the ordinary 2,000-triangle, 300-call frame of
// synthetic_frame.h in the same run. A frame's work is bounded by its
// commands: loads from the colour image make at most the frame's cap of
// tile copies, each found in constant time; a load of any height replays
// at most TMEM's 512 words; a list that loops is cut at the task's caps of
// commands, loads and vertices.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "orva_framebuffer_manager.h"
#include "orva_rdp.h"
#include "synthetic_frame.h"

namespace {

using namespace synthetic_frame;

constexpr uint32_t kHostileList = 0x200000;
constexpr uint32_t kWidth = 320, kHeight = 240;

uint32_t tileCopiesOf(const Orva::Workload& workload) {
    uint32_t copies = 0;
    for (uint32_t p = 0; p < workload.fbPairCount; p++) {
        for (const Orva::FramebufferOperation& op : workload.fbPairs[p].framebufferOperations) {
            if (op.type == Orva::FramebufferOperation::Type::TileCopy) copies++;
        }
    }
    return copies;
}

const Orva::Workload& lastFrame(const Renderer& renderer) {
    return renderer.workloadQueue.workloads[renderer.workloadQueue.previousWriteCursor()];
}

// What every hostile list starts with: the colour image, a scissor and a
// combiner, as a game's frame does.
void openFrame(DisplayListBuilder& b) {
    gDPSetColorImage(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, kWidth, kColorImage);
    gDPSetScissor(b, 0, 0, 0, kWidth, kHeight);
    gDPSetCombine(b, 0x00FC1263, 0xFFFFF9FC);
}

// A first frame that fills the colour image, so that the framebuffer
// tracking knows it as one from then on.
void drawColourImageOnce(Frame& frame, Renderer& renderer) {
    DisplayListBuilder b(frame.rdram, kHostileList);
    openFrame(b);
    gDPSetOtherMode(b, 3u << 20, 0);
    gDPFillRectangle(b, 0, 0, kWidth - 1, kHeight - 1);
    gDPFullSync(b);
    f3dex2::gSPEndDisplayList(b);
    renderer.interpreter.processDisplayLists(kHostileList,
                                             reinterpret_cast<Orva::DisplayList*>(frame.rdram.data() + kHostileList));
}

// The baseline: an ordinary frame.
void BM_OrdinaryFrame(benchmark::State& bench) {
    Frame frame;
    Renderer renderer(frame);
    auto* list = reinterpret_cast<Orva::DisplayList*>(frame.rdram.data() + kMainList);
    for (auto _ : bench) {
        renderer.interpreter.processDisplayLists(kMainList, list);
        benchmark::ClobberMemory();
    }
    bench.counters["triangles"] = double(lastFrame(renderer).drawData.triangleIndices.size() / 3);
}
BENCHMARK(BM_OrdinaryFrame)->Unit(benchmark::kMillisecond);

// Loads of distinct tiles from the colour image the frame before drew: each
// one a tile copy until the cap.
void BM_LoadsFromTheColourImage(benchmark::State& bench) {
    const uint32_t loads = uint32_t(bench.range(0));
    Frame frame(false);
    Renderer renderer(frame);
    drawColourImageOnce(frame, renderer);
    DisplayListBuilder b(frame.rdram, kHostileList);
    openFrame(b);
    for (uint32_t k = 0; k < loads; k++) {
        // Sixteen by four texels, at a new place each time.
        const uint32_t x = k % 300, y = (k / 300) % 236;
        gDPSetTextureImage(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, kWidth, kColorImage + y * kWidth * 2 + x * 2);
        gDPLoadTile(b, 7, 0, 0, 15 * 4, 3 * 4);
    }
    gDPFullSync(b);
    f3dex2::gSPEndDisplayList(b);
    auto* list = reinterpret_cast<Orva::DisplayList*>(frame.rdram.data() + kHostileList);
    for (auto _ : bench) {
        renderer.interpreter.processDisplayLists(kHostileList, list);
        benchmark::ClobberMemory();
    }
    bench.counters["loads"] = loads;
    bench.counters["tile_copies"] = tileCopiesOf(lastFrame(renderer));
}
BENCHMARK(BM_LoadsFromTheColourImage)
    ->ArgName("loads")
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond);

// Loads of 1,024 rows with a line of 0, every row onto the same TMEM words,
// each sampled by a rectangle so that the full sync replays it.
void BM_TallLoadsWithALineOfZero(benchmark::State& bench) {
    const uint32_t loads = uint32_t(bench.range(0));
    Frame frame(false);
    Renderer renderer(frame);
    DisplayListBuilder b(frame.rdram, kHostileList);
    openFrame(b);
    gDPSetOtherMode(b, 0, 0);
    for (uint32_t k = 0; k < loads; k++) {
        gDPSetTextureImage(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, 1024, kTexture + 2 * k);
        gDPSetTile(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0);
        gDPLoadTile(b, 7, 0, 0, 255 * 4, 1023 * 4);
        gDPSetTile(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        gSPTextureRectangleWith(b, rdp::G_TEXRECT, 0, 0, 64 * 4, 4 * 4, 0, 0, 0, 1024, 1024, 0xE1, 0xF1);
    }
    gDPFullSync(b);
    f3dex2::gSPEndDisplayList(b);
    auto* list = reinterpret_cast<Orva::DisplayList*>(frame.rdram.data() + kHostileList);
    uint64_t replayed = 0;
    for (auto _ : bench) {
        const uint64_t before = renderer.state.rdp->tmemUnitsReplayed;
        renderer.interpreter.processDisplayLists(kHostileList, list);
        replayed = renderer.state.rdp->tmemUnitsReplayed - before;
        benchmark::ClobberMemory();
    }
    bench.counters["loads"] = loads;
    // A byte loop writes 1,024 rows of 64 words for each load.
    bench.counters["words_replayed_per_load"] = double(replayed) / loads;
}
BENCHMARK(BM_TallLoadsWithALineOfZero)->ArgName("loads")->Arg(100)->Unit(benchmark::kMillisecond);

// A list that loads from the colour image and branches back to itself: it
// runs until the task's cap of loads cuts it, and the frame is closed after
// it.
void BM_LoopingList(benchmark::State& bench) {
    Frame frame(false);
    Renderer renderer(frame);
    drawColourImageOnce(frame, renderer);
    DisplayListBuilder b(frame.rdram, kHostileList);
    openFrame(b);
    const uint32_t loop = b.here();
    gDPSetTextureImage(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, kWidth, kColorImage);
    gDPSetTile(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, 4, 0, 7, 0, 0, 0, 0, 0, 0, 0);
    gDPLoadTile(b, 7, 0, 0, 15 * 4, 3 * 4);
    f3dex2::gSPBranchList(b, loop);
    auto* list = reinterpret_cast<Orva::DisplayList*>(frame.rdram.data() + kHostileList);
    for (auto _ : bench) {
        renderer.interpreter.processDisplayLists(kHostileList, list);
        renderer.state.fullSync();
        benchmark::ClobberMemory();
    }
    bench.counters["loads"] = double(renderer.state.loadsInTask);
    bench.counters["tile_copies"] = tileCopiesOf(lastFrame(renderer));
}
BENCHMARK(BM_LoopingList)->Unit(benchmark::kMillisecond);

// A list that loads vertices and branches back to itself: it runs until
// the task's cap of vertices cuts it.
void BM_LoopingVertexLoads(benchmark::State& bench) {
    Frame frame(false);
    Renderer renderer(frame);
    DisplayListBuilder b(frame.rdram, kHostileList);
    openFrame(b);
    f3dex2::gSPMatrix(b, kMatrices, 0x02 | 0x04);
    f3dex2::gSPViewport(b, kViewport);
    const uint32_t loop = b.here();
    f3dex2::gSPVertex(b, kVertices, 32, 0);
    f3dex2::gSPBranchList(b, loop);
    auto* list = reinterpret_cast<Orva::DisplayList*>(frame.rdram.data() + kHostileList);
    for (auto _ : bench) {
        renderer.interpreter.processDisplayLists(kHostileList, list);
        renderer.state.fullSync();
        benchmark::ClobberMemory();
    }
    bench.counters["vertices"] = double(renderer.state.verticesInTask);
}
BENCHMARK(BM_LoopingVertexLoads)->Unit(benchmark::kMillisecond);

}  // namespace
