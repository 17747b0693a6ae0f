# The shader library's own programs and those of the render targets.
zadove_add_shaders(orva_gpu DIRECTORY ${CMAKE_CURRENT_LIST_DIR} STAGE_ENTRY_POINTS
    SHADERS
        IdleCS=idle.comp)
