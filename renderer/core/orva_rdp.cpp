// Stand-in definitions until the implementation lands.
#include "orva_rdp.h"
#include "orva_state.h"

#include <type_traits>

namespace Orva {

RDP::RDP(State* state_) : state(state_) {}
void RDP::reset() {}
void RDP::setGBI() {}
void RDP::crash(CrashReason/*reason*/) {}
uint32_t RDP::maskAddress(uint32_t/*address*/) const { return {}; }
int32_t RDP::movedFromOrigin(int32_t/*coordinate*/, uint16_t/*origin*/) const { return {}; }
void RDP::setColorImage(uint8_t/*fmt*/, uint8_t/*siz*/, uint16_t/*width*/, uint32_t/*address*/) {}
void RDP::setDepthImage(uint32_t/*address*/) {}
void RDP::setTextureImage(uint8_t/*fmt*/, uint8_t/*siz*/, uint16_t/*width*/, uint32_t/*address*/) {}
void RDP::checkFramebufferPair() {}
void RDP::checkImageOverlap(uint32_t/*start*/, uint32_t/*end*/) {}
void RDP::setTile(uint8_t/*tile*/, uint8_t/*fmt*/, uint8_t/*siz*/, uint16_t/*line*/, uint16_t/*tmem*/, uint8_t/*palette*/, uint8_t/*cmt*/, uint8_t/*cms*/, uint8_t/*maskt*/, uint8_t/*masks*/, uint8_t/*shiftt*/, uint8_t/*shifts*/) {}
void RDP::setTileSize(uint8_t/*tile*/, uint16_t/*uls*/, uint16_t/*ult*/, uint16_t/*lrs*/, uint16_t/*lrt*/) {}
void RDP::setTileReplacementHash(uint8_t/*tile*/, uint64_t/*hash*/) {}
void RDP::clearTileReplacementHash(uint8_t/*tile*/) {}
void RDP::setCombine(uint64_t/*combine*/) {}
void RDP::setEnvColor(uint32_t/*color*/) {}
void RDP::setPrimColor(uint8_t/*lodFrac*/, uint8_t/*lodMin*/, uint32_t/*color*/) {}
void RDP::setBlendColor(uint32_t/*color*/) {}
void RDP::setFogColor(uint32_t/*color*/) {}
void RDP::setFillColor(uint32_t/*color*/) {}
void RDP::setOtherMode(uint32_t/*high*/, uint32_t/*low*/) {}
void RDP::setPrimDepth(uint16_t/*z*/, uint16_t/*dz*/) {}
void RDP::setConvert(int32_t/*k0*/, int32_t/*k1*/, int32_t/*k2*/, int32_t/*k3*/, int32_t/*k4*/, int32_t/*k5*/) {}
void RDP::setKeyR(uint32_t/*center*/, uint32_t/*scale*/, uint32_t/*width*/) {}
void RDP::setKeyGB(uint32_t/*centerG*/, uint32_t/*scaleG*/, uint32_t/*widthG*/, uint32_t/*centerB*/, uint32_t/*scaleB*/, uint32_t/*widthB*/) {}
void RDP::setScissor(uint8_t/*mode*/, int32_t/*ulx*/, int32_t/*uly*/, int32_t/*lrx*/, int32_t/*lry*/) {}
void RDP::setScissor(uint8_t/*mode*/, int32_t/*ulx*/, int32_t/*uly*/, int32_t/*lrx*/, int32_t/*lry*/, const ExtendedAlignment&/*alignment*/) {}
void RDP::pushCombine() {}
void RDP::popCombine() {}
void RDP::pushEnvColor() {}
void RDP::popEnvColor() {}
void RDP::pushPrimColor() {}
void RDP::popPrimColor() {}
void RDP::pushBlendColor() {}
void RDP::popBlendColor() {}
void RDP::pushFogColor() {}
void RDP::popFogColor() {}
void RDP::pushFillColor() {}
void RDP::popFillColor() {}
void RDP::pushScissor() {}
void RDP::popScissor() {}
void RDP::setRectAlign(const ExtendedAlignment&/*alignment*/) {}
void RDP::setScissorAlign(const ExtendedAlignment&/*alignment*/) {}
void RDP::setRectAspect(uint8_t/*aspect*/) {}
void RDP::forceUpscale2D(bool/*force*/) {}
void RDP::forceTrueBilerp(uint8_t/*mode*/) {}
void RDP::forceScaleLOD(bool/*force*/) {}
void RDP::clearExtended() {}
void RDP::loadTile(uint8_t/*tile*/, uint16_t/*uls*/, uint16_t/*ult*/, uint16_t/*lrs*/, uint16_t/*lrt*/) {}
void RDP::loadBlock(uint8_t/*tile*/, uint16_t/*uls*/, uint16_t/*ult*/, uint16_t/*lrs*/, uint16_t/*dxt*/) {}
void RDP::loadTLUT(uint8_t/*tile*/, uint16_t/*uls*/, uint16_t/*ult*/, uint16_t/*lrs*/, uint16_t/*lrt*/) {}
void RDP::loadTileOperation(const LoadTile&/*tile*/, const LoadTexture&/*texture*/, bool/*bookkeeping*/) {}
void RDP::loadBlockOperation(const LoadTile&/*tile*/, const LoadTexture&/*texture*/, bool/*bookkeeping*/) {}
void RDP::loadTLUTOperation(const LoadTile&/*tile*/, const LoadTexture&/*texture*/, bool/*bookkeeping*/) {}
bool RDP::loadTileCopyCheck(uint8_t/*tile*/, uint16_t/*uls*/, uint16_t/*ult*/, uint16_t/*lrs*/, uint16_t/*lrt*/) { return {}; }
bool RDP::loadTileReplacementCheck(uint8_t/*tile*/, uint16_t/*uls*/, uint16_t/*ult*/, uint16_t/*lrs*/, uint16_t/*lrt*/, uint8_t/*imageSiz*/, uint8_t/*imageFmt*/, uint16_t/*imageLoad*/, uint16_t/*imagePalette*/, uint64_t&/*hash*/) { return {}; }
void RDP::drawTris(uint32_t/*count*/, const float*/*positions*/, const float*/*texcoords*/, const float*/*colors*/, uint8_t/*tile*/, uint8_t/*levels*/) {}
void RDP::drawRect(int32_t/*ulx*/, int32_t/*uly*/, int32_t/*lrx*/, int32_t/*lry*/, int16_t/*s*/, int16_t/*t*/, int16_t/*dsdx*/, int16_t/*dtdy*/, bool/*flip*/) {}
void RDP::drawRect(int32_t/*ulx*/, int32_t/*uly*/, int32_t/*lrx*/, int32_t/*lry*/, int16_t/*s*/, int16_t/*t*/, int16_t/*dsdx*/, int16_t/*dtdy*/, bool/*flip*/, const ExtendedAlignment&/*alignment*/) {}
void RDP::fillRect(int32_t/*ulx*/, int32_t/*uly*/, int32_t/*lrx*/, int32_t/*lry*/) {}
void RDP::fillRect(int32_t/*ulx*/, int32_t/*uly*/, int32_t/*lrx*/, int32_t/*lry*/, const ExtendedAlignment&/*alignment*/) {}
void RDP::drawTexRect(int32_t/*ulx*/, int32_t/*uly*/, int32_t/*lrx*/, int32_t/*lry*/, uint8_t/*tile*/, int16_t/*s*/, int16_t/*t*/, int16_t/*dsdx*/, int16_t/*dtdy*/, bool/*flip*/) {}
void RDP::drawTexRect(int32_t/*ulx*/, int32_t/*uly*/, int32_t/*lrx*/, int32_t/*lry*/, uint8_t/*tile*/, int16_t/*s*/, int16_t/*t*/, int16_t/*dsdx*/, int16_t/*dtdy*/, bool/*flip*/, const ExtendedAlignment&/*alignment*/) {}
void RDP::drawTexQuad(const int32_t/*xs*/[4], const int32_t/*ys*/[4], const float/*ss*/[4], const float/*ts*/[4], uint8_t/*tile*/) {}
void RDP::updateCallTexcoords(float/*s*/, float/*t*/) {}
void RDP::checkFramebufferOverlap(uint32_t/*tmemStart*/, uint32_t/*tmemSize*/, uint32_t/*tmemMask*/, uint32_t/*start*/, uint32_t/*end*/, uint32_t/*lineWidth*/, uint32_t/*height*/, bool/*rgba32*/, bool/*makeTile*/) {}

}  // namespace Orva
