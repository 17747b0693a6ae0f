// Stand-in definitions until the implementation lands.
#include "orva_state.h"

#include <type_traits>

namespace Orva {

State::State(uint8_t* rdram_, size_t rdramSize_, uint32_t* miInterrupt_, CheckInterruptsFunction checkInterrupts_)
    : rdram(rdram_), rdramSize(rdramSize_), miInterrupt(miInterrupt_), checkInterrupts(checkInterrupts_) {
    rsp = std::make_unique<RSP>(this);
    rdp = std::make_unique<RDP>(this);
}
State::~State() = default;
void State::setup(const External&/*external*/) {}
void State::reset() {}
void State::resetDrawCall() {}
bool State::checkDrawState() { return {}; }
void State::flush() {}
void State::loadDrawState() {}
void State::checkRDRAM() {}
void State::submitFramebufferPair(FramebufferPair::FlushReason/*reason*/) {}
void State::flushFramebufferOperations(FramebufferPair&/*pair*/) {}
bool State::hasFramebufferOperationsPending() const { return {}; }
void State::fullSync() {}
void State::pushReturnAddress(DisplayList*/*dl*/) {}
DisplayList* State::popReturnAddress() { return {}; }
void State::enableExtendedGBI(uint8_t/*opcode*/) {}
void State::disableExtendedGBI() {}
void State::spInterrupt() {}
void State::dpInterrupt() {}
void State::setRefreshRate(uint16_t/*rate*/) {}
void State::setRenderToRAM(uint8_t/*value*/) {}
void State::setDitherNoiseStrength(float/*strength*/) {}
void State::setExtendedRDRAM(bool/*value*/) {}
void State::setTexcoordWrapPoint(int16_t/*s*/, int16_t/*t*/) {}
void State::clearExtended() {}
void State::startSpriteCommand(uint64_t/*command*/) {}
void State::endSpriteCommand() {}
void State::dumpRDRAM(const char*/*path*/) const {}
const EmulatorConfiguration& State::emulatorConfig() const { static std::remove_reference_t<const EmulatorConfiguration&> value; return value; }
const EnhancementConfiguration& State::enhancementConfig() const { static std::remove_reference_t<const EnhancementConfiguration&> value; return value; }
const UserConfiguration& State::userConfig() const { static std::remove_reference_t<const UserConfiguration&> value; return value; }

}  // namespace Orva
