# The vertex passes: the console's vertex processing into screen space, the
# game's own screen coordinates for modified vertices, world space, and the
# depth test that decides whether a group of draws shows, and smooth
# normals over a draw's triangles.
zadove_add_shaders(orva_gpu DIRECTORY ${CMAKE_CURRENT_LIST_DIR} STAGE_ENTRY_POINTS
    SHADERS
        RSPProcessCS=rsp_process.comp
        RSPModifyCS=rsp_modify.comp
        RSPWorldCS=rsp_world.comp
        RSPVertexTestZCS=rsp_vertex_test_z.comp
        RSPVertexTestZCSMS=rsp_vertex_test_z.comp,MULTISAMPLED
        RSPSmoothNormalCS=rsp_smooth_normal.comp)
