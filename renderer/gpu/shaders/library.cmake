# The shader library's own programs and those of the render targets.
zadove_add_shaders(orva_gpu DIRECTORY ${CMAKE_CURRENT_LIST_DIR} STAGE_ENTRY_POINTS
    SHADERS
        FullScreenVS=full_screen.vert
        IdleCS=idle.comp
        BoxFilterCS=box_filter.comp
        TextureResolveSamples2XPS=texture_resolve.frag,SAMPLES=2
        TextureResolveSamples4XPS=texture_resolve.frag,SAMPLES=4
        TextureResolveSamples8XPS=texture_resolve.frag,SAMPLES=8
        RtCopyDepthToColorPS=render_target_copy.frag,SAMPLES=0,TO_DEPTH=0
        RtCopyDepthToColor2XPS=render_target_copy.frag,SAMPLES=2,TO_DEPTH=0
        RtCopyDepthToColor4XPS=render_target_copy.frag,SAMPLES=4,TO_DEPTH=0
        RtCopyDepthToColor8XPS=render_target_copy.frag,SAMPLES=8,TO_DEPTH=0
        RtCopyColorToDepthPS=render_target_copy.frag,SAMPLES=0,TO_DEPTH=1
        RtCopyColorToDepth2XPS=render_target_copy.frag,SAMPLES=2,TO_DEPTH=1
        RtCopyColorToDepth4XPS=render_target_copy.frag,SAMPLES=4,TO_DEPTH=1
        RtCopyColorToDepth8XPS=render_target_copy.frag,SAMPLES=8,TO_DEPTH=1)
