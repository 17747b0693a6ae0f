// A headless renderer over synthetic console memory: the State with its RSP
// and RDP, the interpreter and the workload ring, no GPU.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "orva_interpreter.h"
#include "orva_state.h"

namespace zadove::test {

// Console memory as the host keeps it: 32-bit words in host order, so a
// halfword at console address a lies at a ^ 2 and a byte at a ^ 3.
class ConsoleImage {
public:
    explicit ConsoleImage(size_t size = 8u << 20) : bytes(size, 0) {}

    uint8_t* data() { return bytes.data(); }
    size_t size() const { return bytes.size(); }

    void write32(uint32_t address, uint32_t value) { std::memcpy(&bytes[address], &value, 4); }
    void write16(uint32_t address, uint16_t value) { std::memcpy(&bytes[address ^ 2], &value, 2); }
    void write8(uint32_t address, uint8_t value) { bytes[address ^ 3] = value; }
    void writeFloat(uint32_t address, float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        write32(address, bits);
    }
    uint32_t read32(uint32_t address) const {
        uint32_t value;
        std::memcpy(&value, &bytes[address], 4);
        return value;
    }
    uint16_t read16(uint32_t address) const {
        uint16_t value;
        std::memcpy(&value, &bytes[address ^ 2], 2);
        return value;
    }
    uint8_t read8(uint32_t address) const { return bytes[address ^ 3]; }
    // Bytes in console order, as a microcode image or a texture lies there.
    void writeBytes(uint32_t address, const std::vector<uint8_t>& data) {
        for (size_t i = 0; i < data.size(); i++) write8(address + uint32_t(i), data[i]);
    }

private:
    std::vector<uint8_t> bytes;
};

// Binds a State to its interpreter, workload ring and configuration as the
// renderer's set-up does, without the GPU side, and begins the first frame.
inline void connectHeadless(Orva::State& state, Orva::Interpreter& interpreter, Orva::WorkloadQueue& workloadQueue,
                            Orva::EmulatorConfiguration& emulatorConfig,
                            Orva::EnhancementConfiguration& enhancementConfig, Orva::UserConfiguration& userConfig) {
    Orva::State::External ext;
    ext.interpreter = &interpreter;
    ext.workloadQueue = &workloadQueue;
    ext.emulatorConfig = &emulatorConfig;
    ext.enhancementConfig = &enhancementConfig;
    ext.userConfig = &userConfig;
    state.ext = ext;
    interpreter.setup(&state);
    workloadQueue.current().begin(1);
}

class RendererTest : public ::testing::Test {
protected:
    RendererTest() {
        state = std::make_unique<Orva::State>(rdram.data(), rdram.size(), &miInterrupt, nullptr);
        connectHeadless(*state, interpreter, workloadQueue, emulatorConfig, enhancementConfig, userConfig);
    }

    Orva::Workload& workload() { return workloadQueue.current(); }
    Orva::DrawData& drawData() { return workload().drawData; }
    Orva::RSP& rsp() { return *state->rsp; }
    Orva::RDP& rdp() { return *state->rdp; }
    Orva::DisplayList* at(uint32_t address) { return reinterpret_cast<Orva::DisplayList*>(rdram.data() + address); }

    ConsoleImage rdram;
    uint32_t miInterrupt = 0;
    Orva::EmulatorConfiguration emulatorConfig;
    Orva::EnhancementConfiguration enhancementConfig;
    Orva::UserConfiguration userConfig;
    Orva::WorkloadQueue workloadQueue;
    Orva::Interpreter interpreter;
    std::unique_ptr<Orva::State> state;
};

}  // namespace zadove::test
