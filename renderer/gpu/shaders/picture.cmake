# The shader library's programs over whole pictures: the luminance
# measurement (bins, their mean, a set value), the scaling and blur
# filters, the composition of lit layers, the post-processing that brings a
# picture to the screen's range, and the developer tools' depth view.
zadove_add_shaders(orva_gpu DIRECTORY ${CMAKE_CURRENT_LIST_DIR} STAGE_ENTRY_POINTS
    SHADERS
        LuminanceHistogramCS=luminance_histogram.comp
        HistogramClearCS=histogram_clear.comp
        HistogramAverageCS=histogram_average.comp
        HistogramSetCS=histogram_set.comp
        BicubicScalingCS=bicubic_scaling.comp
        GaussianFilterRGB3x3CS=gaussian_filter.comp
        ComposePS=compose.frag
        PostProcessPS=post_process.frag
        DebugPS=debug.frag)
