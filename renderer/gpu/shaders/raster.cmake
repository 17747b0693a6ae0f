# The raster programs: the specialisation-constant variants folded per shader
# description (inlined whole, so the specialiser can fold across what were
# functions), the ubershader's dynamic variants (which carry the flat colour
# and choose at run time), and the post-blend dither programs.
zadove_add_shaders(orva_gpu DIRECTORY ${CMAKE_CURRENT_LIST_DIR} STAGE_ENTRY_POINTS INLINE
    SHADERS
        RasterVSSpecConstant=raster.vert,SPEC_CONSTANTS
        RasterVSSpecConstantFlat=raster.vert,SPEC_CONSTANTS,FLAT
        RasterPSSpecConstant=raster.frag,SPEC_CONSTANTS
        RasterPSSpecConstantMS=raster.frag,SPEC_CONSTANTS,MULTISAMPLE
        RasterPSSpecConstantFlat=raster.frag,SPEC_CONSTANTS,FLAT
        RasterPSSpecConstantFlatMS=raster.frag,SPEC_CONSTANTS,FLAT,MULTISAMPLE)
zadove_add_shaders(orva_gpu DIRECTORY ${CMAKE_CURRENT_LIST_DIR} STAGE_ENTRY_POINTS
    SHADERS
        RasterVSDynamic=raster.vert,FLAT
        RasterPSDynamic=raster.frag,FLAT
        RasterPSDynamicMS=raster.frag,FLAT,MULTISAMPLE
        PostBlendDitherNoiseAddPS=post_blend_dither.frag,ADD
        PostBlendDitherNoiseSubPS=post_blend_dither.frag,SUB
        PostBlendDitherNoiseSubNegativePS=post_blend_dither.frag,SUB_NEGATIVE)
