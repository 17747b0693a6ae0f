# The programs that draw the VI picture into the window.
zadove_add_shaders(orva_gpu DIRECTORY ${CMAKE_CURRENT_LIST_DIR} STAGE_ENTRY_POINTS
    SHADERS
        VideoInterfacePSRegular=video_interface.frag
        VideoInterfacePSPixel=video_interface.frag,PIXEL_SCALING=1)
