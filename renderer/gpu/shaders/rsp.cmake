# The vertex passes: the console's vertex processing into screen space, the
# game's own screen coordinates for modified vertices, and world space.
zadove_add_shaders(orva_gpu DIRECTORY ${CMAKE_CURRENT_LIST_DIR} STAGE_ENTRY_POINTS
    SHADERS
        RSPProcessCS=rsp_process.comp
        RSPModifyCS=rsp_modify.comp
        RSPWorldCS=rsp_world.comp)
