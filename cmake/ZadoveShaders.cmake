# GPU programs are GLSL, compiled at build time to SPIR-V 1.5 (Vulkan 1.2:
# no OpExecutionModeId or demote-to-helper, which the SPIR-V specialiser does
# not take), checked with spirv-val and embedded as uint32_t arrays.
#
# zadove_add_shaders(<target>
#     [DIRECTORY <folder of the sources>]
#     [STAGE_ENTRY_POINTS]
#     [INLINE]
#     SHADERS <entry>...)
#
# An entry is "<source>" (the blob is k_<source with '.' as '_'>) or
# "<Name>=<source>[,DEFINE[=value]...]" (the blob is k_<Name>; one source may
# give several blobs through its defines). The stage comes from the source's
# extension (.vert, .frag, .comp). Each blob's header <name>.h lands in a
# folder on the target's include path; shared includes (#include of .glsl
# files) are tracked through glslang's depfile. With STAGE_ENTRY_POINTS the
# GLSL `main` is exported as VSMain, PSMain or CSMain by stage. With INLINE
# every function is inlined into the entry point and the debug instructions
# are dropped (spirv-opt), so that the SPIR-V specialiser, which folds within
# one function, can resolve what specialisation constants decide.
#
# The calls for one target may be spread over several files of the target's
# folder. zadove_shader_table(<target> <stem> <namespace>) then generates
# <stem>.h and <stem>.cpp into the target: `<namespace>::embeddedShaders()`
# lists every blob of every call by name, for code that creates pipelines
# from whatever blobs are registered.
find_program(ZADOVE_GLSLANG glslangValidator REQUIRED)
find_program(ZADOVE_SPIRV_VAL spirv-val REQUIRED)
find_program(ZADOVE_SPIRV_OPT spirv-opt REQUIRED)
set(ZADOVE_SHADER_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_spirv.cmake)

function(zadove_add_shaders target)
    cmake_parse_arguments(ARG "STAGE_ENTRY_POINTS;INLINE" "DIRECTORY" "SHADERS" ${ARGN})
    if(NOT ARG_DIRECTORY)
        set(ARG_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    set(out ${CMAKE_CURRENT_BINARY_DIR}/shaders_${target})
    file(MAKE_DIRECTORY ${out})
    foreach(entry IN LISTS ARG_SHADERS)
        string(REPLACE "," ";" parts "${entry}")
        list(POP_FRONT parts head)
        if(head MATCHES "^([A-Za-z0-9_]+)=(.+)$")
            set(name ${CMAKE_MATCH_1})
            set(source ${CMAKE_MATCH_2})
        else()
            set(source ${head})
            string(REPLACE "." "_" name ${source})
        endif()
        set(flags)
        foreach(define IN LISTS parts)
            list(APPEND flags -D${define})
        endforeach()
        if(ARG_STAGE_ENTRY_POINTS)
            get_filename_component(extension ${source} LAST_EXT)
            if(extension STREQUAL ".vert")
                list(APPEND flags -e VSMain --source-entrypoint main)
            elseif(extension STREQUAL ".frag")
                list(APPEND flags -e PSMain --source-entrypoint main)
            elseif(extension STREQUAL ".comp")
                list(APPEND flags -e CSMain --source-entrypoint main)
            else()
                message(FATAL_ERROR "GPU program ${source}: no stage for the extension ${extension}")
            endif()
        endif()
        set(input ${ARG_DIRECTORY}/${source})
        set(spv ${out}/${name}.spv)
        set(header ${out}/${name}.h)
        set(inline_command)
        if(ARG_INLINE)
            set(inline_command COMMAND ${ZADOVE_SPIRV_OPT} --target-env=vulkan1.2 --merge-return
                --inline-entry-points-exhaustive --eliminate-dead-functions --eliminate-local-single-store
                --eliminate-local-multi-store --ssa-rewrite --simplify-instructions
                --eliminate-dead-code-aggressive --strip-debug -o ${spv} ${spv})
        endif()
        # The blob first: glslang's depfile names it, and ninja reads a
        # depfile as its rule's first output's (naming another, every build
        # would compile the program again).
        add_custom_command(
            OUTPUT ${spv} ${header}
            COMMAND ${ZADOVE_GLSLANG} -V --quiet --target-env vulkan1.2 ${flags} --depfile ${spv}.d -o ${spv} ${input}
            ${inline_command}
            COMMAND ${ZADOVE_SPIRV_VAL} --target-env vulkan1.2 ${spv}
            COMMAND ${CMAKE_COMMAND} -DINPUT=${spv} -DOUTPUT=${header} -DNAME=k_${name} -P ${ZADOVE_SHADER_EMBED_SCRIPT}
            DEPENDS ${input} ${ZADOVE_SHADER_EMBED_SCRIPT}
            DEPFILE ${spv}.d
            COMMENT "Compiling GPU program ${name}"
            VERBATIM)
        # As a source of the target, the header is built before the target's
        # own files are compiled.
        target_sources(${target} PRIVATE ${header})
        set_property(TARGET ${target} APPEND PROPERTY ZADOVE_EMBEDDED_SHADERS ${name})
    endforeach()
    target_include_directories(${target} PRIVATE ${out})
endfunction()

function(zadove_shader_table target stem namespace)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/shaders_${target})
    # Evaluated after every CMakeLists has run, so calls of
    # zadove_add_shaders after this one are listed too.
    set(names "$<TARGET_PROPERTY:${target},ZADOVE_EMBEDDED_SHADERS>")
    file(GENERATE OUTPUT ${out}/${stem}.h CONTENT
"#pragma once
// Generated: the GPU programs embedded in this library.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace ${namespace} {

struct EmbeddedShader {
    std::string_view name;
    const uint32_t* code;
    size_t size;  // in bytes
};

std::span<const EmbeddedShader> embeddedShaders();
// The blob of that name, or nullptr.
const EmbeddedShader* findEmbeddedShader(std::string_view name);

}  // namespace ${namespace}
")
    file(GENERATE OUTPUT ${out}/${stem}.cpp CONTENT
"// Generated from the zadove_add_shaders calls of the target.
#include \"${stem}.h\"

#include \"$<JOIN:${names},.h\"\n#include \">.h\"

#define ZADOVE_EMBEDDED_SHADER(name) {#name, k_##name, sizeof(k_##name)},

namespace ${namespace} {
namespace {
const EmbeddedShader kEmbeddedShaders[] = {
    ZADOVE_EMBEDDED_SHADER($<JOIN:${names},) ZADOVE_EMBEDDED_SHADER(>)
};
}  // namespace

std::span<const EmbeddedShader> embeddedShaders() { return kEmbeddedShaders; }

const EmbeddedShader* findEmbeddedShader(std::string_view name) {
    for (const EmbeddedShader& shader : kEmbeddedShaders)
        if (shader.name == name) return &shader;
    return nullptr;
}

}  // namespace ${namespace}
")
    target_sources(${target} PRIVATE ${out}/${stem}.cpp)
    target_include_directories(${target} PUBLIC ${out})
endfunction()
