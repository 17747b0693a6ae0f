// Where a raster program takes its draw's description from: the five words
// folded in as specialisation constants, or the draw's entry of the
// RenderParams buffer in the ubershader.

#ifdef SPEC_CONSTANTS
layout(constant_id = 0) const uint SC_OML = 0u;
layout(constant_id = 1) const uint SC_OMH = 0u;
layout(constant_id = 2) const uint SC_CCL = 0u;
layout(constant_id = 3) const uint SC_CCH = 0u;
layout(constant_id = 4) const uint SC_FLAGS = 0u;

RenderParams getRenderParams() { return RenderParams(SC_CCL, SC_CCH, SC_OML, SC_OMH, SC_FLAGS); }
#else
RenderParams getRenderParams() { return gRenderParams[gRaster.renderIndex]; }
#endif
