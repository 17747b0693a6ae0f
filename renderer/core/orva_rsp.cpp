// Stand-in definitions until the implementation lands.
#include "orva_rsp.h"
#include "orva_state.h"

#include <type_traits>

namespace Orva {

RSP::RSP(State* state_) : state(state_) {}
void RSP::reset() {}
uint32_t RSP::fromSegmented(uint32_t/*address*/) const { return {}; }
uint32_t RSP::fromSegmentedMasked(uint32_t/*address*/) const { return {}; }
uint32_t RSP::fromSegmentedMaskedPD(uint32_t/*address*/) const { return {}; }
void RSP::setSegment(uint32_t/*index*/, uint32_t/*value*/) {}
void RSP::matrix(uint32_t/*address*/, uint8_t/*params*/) {}
void RSP::matrixFloat(uint32_t/*address*/, uint8_t/*params*/) {}
void RSP::matrixCommon(const hlslpp::float4x4&/*m*/, uint32_t/*address*/, uint8_t/*params*/) {}
void RSP::popMatrix(uint32_t/*count*/) {}
void RSP::pushProjectionMatrix() {}
void RSP::popProjectionMatrix() {}
void RSP::insertMatrix(uint32_t/*offset*/, uint32_t/*value*/) {}
void RSP::forceMatrix(uint32_t/*address*/) {}
void RSP::computeModelViewProj() {}
void RSP::specialComputeModelViewProj() {}
void RSP::setModelViewProjChanged(bool/*changed*/) {}
void RSP::setProjectionMatrixFloat(uint32_t/*address*/) {}
void RSP::setViewMatrixFloat(uint32_t/*address*/) {}
void RSP::setViewport(uint32_t/*address*/) {}
void RSP::setViewport(uint32_t/*address*/, uint16_t/*origin*/, int16_t/*offsetX*/, int16_t/*offsetY*/) {}
void RSP::pushViewport() {}
void RSP::popViewport() {}
void RSP::setClipRatioEdge(uint32_t/*index*/, int16_t/*value*/) {}
void RSP::setClipRatioAll(int16_t/*ratio*/) {}
void RSP::setPerspNorm(uint32_t/*value*/) {}
void RSP::setLight(uint32_t/*index*/, uint32_t/*address*/) {}
void RSP::setLightColor(uint32_t/*index*/, uint32_t/*color*/) {}
void RSP::setLightCount(uint8_t/*count*/) {}
void RSP::setLookAt(uint32_t/*index*/, uint32_t/*address*/) {}
void RSP::setLookAtVectors(interop::float3/*x*/, interop::float3/*y*/) {}
void RSP::setFog(int16_t/*multiplier*/, int16_t/*offset*/) {}
void RSP::setTexture(uint8_t/*tile*/, uint8_t/*level*/, uint8_t/*on*/, uint16_t/*scaleS*/, uint16_t/*scaleT*/) {}
void RSP::setGeometryMode(uint32_t/*bits*/) {}
void RSP::clearGeometryMode(uint32_t/*bits*/) {}
void RSP::modifyGeometryMode(uint32_t/*keepMask*/, uint32_t/*setBits*/) {}
void RSP::pushGeometryMode() {}
void RSP::popGeometryMode() {}
void RSP::setOtherMode(uint32_t/*high*/, uint32_t/*low*/) {}
void RSP::setOtherModeL(uint32_t/*length*/, uint32_t/*shift*/, uint32_t/*data*/) {}
void RSP::setOtherModeH(uint32_t/*length*/, uint32_t/*shift*/, uint32_t/*data*/) {}
void RSP::pushOtherMode() {}
void RSP::popOtherMode() {}
void RSP::setObjRenderMode(uint32_t/*mode*/) {}
void RSP::setColorImage(uint8_t/*fmt*/, uint8_t/*siz*/, uint16_t/*width*/, uint32_t/*address*/) {}
void RSP::setTextureImage(uint8_t/*fmt*/, uint8_t/*siz*/, uint16_t/*width*/, uint32_t/*address*/) {}
void RSP::setDepthImage(uint32_t/*address*/) {}
void RSP::setNoN(bool/*value*/) {}
void RSP::setGBI(const GBI*/*gbi*/) {}
void RSP::branchZ(uint32_t/*address*/, uint32_t/*vertexIndex*/, uint32_t/*zValue*/, DisplayList**/*dl*/) {}
void RSP::branchW(uint32_t/*address*/, uint32_t/*vertexIndex*/, uint32_t/*wValue*/, DisplayList**/*dl*/) {}
void RSP::setVertex(uint32_t/*address*/, uint32_t/*count*/, uint32_t/*destination*/) {}
void RSP::setVertexPD(uint32_t/*address*/, uint32_t/*count*/, uint32_t/*destination*/) {}
void RSP::setVertexEXV1(uint32_t/*address*/, uint32_t/*count*/, uint32_t/*destination*/) {}
void RSP::setVertexColorPD(uint32_t/*address*/) {}
void RSP::setVertexSegmentV1(bool/*enabled*/, uint8_t/*index*/, uint32_t/*address*/, uint32_t/*referenceAddress*/) {}
void RSP::modifyVertex(uint32_t/*slot*/, uint32_t/*where*/, uint32_t/*value*/) {}
Projection::Type RSP::getCurrentProjectionType() const { return {}; }
void RSP::addCurrentProjection(Projection::Type/*type*/) {}
void RSP::drawIndexedTri(uint32_t/*a*/, uint32_t/*b*/, uint32_t/*c*/, bool/*rawIndices*/) {}
void RSP::vertexTestZ(uint32_t/*slot*/) {}
void RSP::endVertexTestZ() {}
void RSP::setViewportAlign(uint16_t/*origin*/, int16_t/*offsetX*/, int16_t/*offsetY*/) {}
void RSP::matrixId(uint32_t/*id*/, bool/*push*/, bool/*projection*/, bool/*flag*/, uint8_t/*position*/, uint8_t/*rotation*/, uint8_t/*scale*/, uint8_t/*skew*/, uint8_t/*perspective*/, uint8_t/*vertices*/, uint8_t/*texcoords*/, uint8_t/*tile*/, uint8_t/*lookAt*/, uint8_t/*ordering*/, uint8_t/*aspect*/, uint8_t/*editable*/, bool/*edit*/, bool/*byAddress*/) {}
void RSP::popMatrixId(uint8_t/*count*/, bool/*projection*/) {}
void RSP::setForceBranch(bool/*value*/) {}
void RSP::clearExtended() {}

}  // namespace Orva
