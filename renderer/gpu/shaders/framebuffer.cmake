# The programs of the framebuffer paths: RDRAM images decoded into changes
# and drawn into render targets, render targets converted back into native
# images, tile copies cut out of render targets and read as other pixel
# layouts.
zadove_add_shaders(orva_gpu DIRECTORY ${CMAKE_CURRENT_LIST_DIR} STAGE_ENTRY_POINTS
    SHADERS
        FbChangesClearCS=fb_changes_clear.comp
        FbReadAnyChangesCS=fb_read_any.comp,COMPARE
        FbReadAnyFullCS=fb_read_any.comp
        FbWriteColorCS=fb_write.comp
        FbWriteDepthCS=fb_write.comp,DEPTH
        FbWriteDepthCSMS=fb_write.comp,DEPTH,MULTISAMPLED
        FbReinterpretCS=fb_reinterpret.comp
        FbChangesDrawColorPS=fb_changes_draw.frag
        FbChangesDrawDepthPS=fb_changes_draw.frag,DEPTH
        TextureCopyPS=texture_copy.frag)
