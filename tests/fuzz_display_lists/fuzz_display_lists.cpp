// Any bytes as one graphics task: the first byte names the microcode (by the
// identification text its data segment carries, or none that is known), the
// next eight seed the rest of console memory with noise, and the remainder
// are the task's first list, in the console's byte order. The task runs
// through the microcode identification, the interpreter and the full sync
// that closes its frame, headless, on a renderer made afresh for the input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "orva_configuration.h"
#include "orva_interpreter.h"
#include "orva_rsp.h"
#include "orva_rdp.h"
#include "orva_state.h"
#include "orva_workload.h"

namespace {

constexpr size_t kRDRAMBytes = 1 << 20;
constexpr uint32_t kText = 0x0000;
constexpr uint32_t kData = 0x0800;
constexpr uint32_t kList = 0x1000;

// Identification texts for every family the name alone can tell, and one
// that tells none (the task is then skipped whole).
constexpr const char* kNames[] = {
    "RSP F3D fifo 0.95",       "RSP F3DEX fifo 1.23", "RSP F3DEX fifo 2.08", "RSP F3DLX fifo 1.23",
    "RSP F3DZEX fifo 2.08",    "RSP L3DEX fifo 2.08", "RSP S2DEX fifo 1.06", "RSP S2DEX fifo 2.05",
    "RSP F3DEX NoN fifo 2.08", "RSP unknown",
};

struct Renderer {
    std::vector<uint8_t> rdram = std::vector<uint8_t>(kRDRAMBytes);
    uint32_t miInterrupt = 0;
    Orva::EmulatorConfiguration emulatorConfig;
    Orva::EnhancementConfiguration enhancementConfig;
    Orva::UserConfiguration userConfig;
    Orva::WorkloadQueue workloadQueue;
    Orva::Interpreter interpreter;
    std::unique_ptr<Orva::State> state;

    void connect() {
        state = std::make_unique<Orva::State>(rdram.data(), rdram.size(), &miInterrupt, nullptr);
        Orva::State::External ext;
        ext.interpreter = &interpreter;
        ext.workloadQueue = &workloadQueue;
        ext.emulatorConfig = &emulatorConfig;
        ext.enhancementConfig = &enhancementConfig;
        ext.userConfig = &userConfig;
        state->ext = ext;
        interpreter.setup(state.get());
        workloadQueue.current().begin(1);
        state->rdp->setGBI();
        state->rsp->reset();
    }

    // A console byte at a console address: words are kept in host order.
    void put(uint32_t address, uint8_t value) { rdram[(address ^ 3) % kRDRAMBytes] = value; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9) return 0;
    auto renderer = std::make_unique<Renderer>();
    uint64_t seed = 0;
    std::memcpy(&seed, data + 1, 8);
    seed |= 1;
    for (size_t i = 0; i + 8 <= kRDRAMBytes; i += 8) {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        std::memcpy(renderer->rdram.data() + i, &seed, 8);
    }
    const char* name = kNames[data[0] % (sizeof(kNames) / sizeof(kNames[0]))];
    const size_t nameLength = std::strlen(name);
    for (size_t i = 0; i <= nameLength; i++) renderer->put(kData + uint32_t(i), uint8_t(name[i]));
    const size_t listBytes = std::min(size - 9, kRDRAMBytes - kList);
    for (size_t i = 0; i < listBytes; i++) renderer->put(kList + uint32_t(i), data[9 + i]);
    // The list's end: whatever follows it is noise, as past any real list.

    renderer->connect();
    Orva::Interpreter& interpreter = renderer->interpreter;
    Orva::State& state = *renderer->state;
    interpreter.loadUCodeGBI(kText, kData, true);
    auto* list = reinterpret_cast<Orva::DisplayList*>(renderer->rdram.data() + kList);
    interpreter.processDisplayLists(kList, list);
    state.spInterrupt();
    // A list that never reached its own full sync is closed here, so that
    // the loads it recorded are replayed either way.
    state.fullSync();
    return 0;
}
