// Stand-in definitions until the implementation lands.
#include "orva_framebuffer_manager.h"

#include <type_traits>

namespace Orva {

uint64_t FramebufferTile::hash(const FramebufferTile&/*tile*/) { return {}; }
Framebuffer* FramebufferManager::get(uint32_t/*address*/, uint8_t/*siz*/, uint32_t/*width*/, uint32_t/*height*/) { return {}; }
Framebuffer* FramebufferManager::find(uint32_t/*address*/) { return {}; }
Framebuffer* FramebufferManager::findMostRecentContaining(uint32_t/*start*/, uint32_t/*end*/) { return {}; }
void FramebufferManager::storeRAM(FramebufferStorage&/*storage*/, const uint8_t*/*rdram*/, uint64_t/*id*/) {}
void FramebufferManager::checkRAM(const uint8_t*/*rdram*/, std::vector<Framebuffer*>&/*changed*/, bool/*updateHash*/) {}
void FramebufferManager::performDiscards(const std::vector<uint32_t>&/*addresses*/) {}
void FramebufferManager::insertRegionsTMEM(uint32_t/*address*/, uint32_t/*tmemStart*/, uint32_t/*size*/, uint32_t/*mask*/, bool/*upperHalf*/, bool/*pendingSync*/, std::vector<RegionIterator>*/*out*/) {}
void FramebufferManager::discardRegionsTMEM(uint32_t/*tmemStart*/, uint32_t/*size*/, uint32_t/*mask*/) {}
FramebufferManager::CheckRegionsResult FramebufferManager::checkRegionsTMEM(uint32_t/*tmemStart*/, uint32_t/*tmemEnd*/, uint32_t/*lineWidth*/, uint8_t/*siz*/, uint8_t/*fmt*/, uint16_t/*unused*/, bool/*checkPending*/, uint8_t/*palette*/) { return {}; }
bool FramebufferManager::makeFramebufferTile(const Framebuffer*/*framebuffer*/, uint32_t/*start*/, uint32_t/*end*/, uint32_t/*lineWidth*/, uint32_t/*tileHeight*/, FramebufferTile&/*tile*/, bool/*rgba32*/) { return {}; }
uint64_t FramebufferManager::findTileCopyId(uint32_t/*width*/, uint32_t/*height*/) { return {}; }
FramebufferOperation FramebufferManager::makeTileCopyTMEM(uint64_t/*id*/, const FramebufferTile&/*tile*/) { return {}; }

}  // namespace Orva
