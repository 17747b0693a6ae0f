# The texture cache's program: TMEM contents decoded into RGBA textures.
zadove_add_shaders(orva_gpu DIRECTORY ${CMAKE_CURRENT_LIST_DIR} STAGE_ENTRY_POINTS
    SHADERS
        TextureDecodeCS=texture_decode.comp)
