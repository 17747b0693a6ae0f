# The list of game functions read off the definition lines: what it
# declares, in which header (the main segment's, or an overlay's own), and
# the definition lines it refuses.
cmake_minimum_required(VERSION 3.25)
set(dir "${CMAKE_CURRENT_LIST_DIR}/generator")
set(out_dir "${WORK}/out")
set(out "${out_dir}/functions.h")
set(overlay_out "${out_dir}/overlay_functions/ovl_C69E90.h")
function(run expect_ok sources)
    string(REPLACE ";" "\n" text "${sources}")
    file(WRITE "${WORK}/sources.txt" "${text}\n")
    file(REMOVE_RECURSE "${out_dir}")
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCES_LIST=${WORK}/sources.txt -DOUT_DIR=${out_dir} -P ${SCRIPT}
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(expect_ok AND NOT rc EQUAL 0)
        message(FATAL_ERROR "refused a good list: ${err}")
    elseif(NOT expect_ok AND rc EQUAL 0)
        message(FATAL_ERROR "accepted a bad list: ${sources}")
    endif()
    set(err "${err}" PARENT_SCOPE)
endfunction()

run(TRUE "${dir}/good.cpp;${dir}/ovl_C69E90_sample.cpp")
file(READ "${out}" header)
foreach(want
        "#define GAME_NAME_0x80001000 func_80001000"
        "extern \"C\" void func_80001000(uint8_t* rdram, zadove_context* ctx);"
        "function_address<&func_80001000> = 0x80001000u;"
        "inline constexpr zadove_func_ptr first_step = func_80001000;"
        "inline constexpr zadove_func_ptr second_step = func_80001080;"
        "#define GAME_SYMBOL_first_step func_80001000"
        "function_address<&func_80001080> = 0x80001080u;"
        "function_address<&named_one> = 0x80001040u;"
        "function_address<&entry_one> = 0x8E000010u;"
        "extern \"C\" void routine_one(uint8_t* rdram, zadove_context* ctx);"
        "function_address<&alias_one> = function_address<&named_one>;")
    string(FIND "${header}" "${want}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "missing from the list: ${want}")
    endif()
endforeach()
string(FIND "${header}" "function_address<&routine_one>" at)
if(NOT at EQUAL -1)
    message(FATAL_ERROR "a routine without an address was given one")
endif()

# An overlay's functions go to its own header, with the section they lie
# in; the header that includes every one names both.
string(FIND "${header}" "sample_entry" at)
if(NOT at EQUAL -1)
    message(FATAL_ERROR "an overlay's function is in the main segment's header")
endif()
file(READ "${overlay_out}" overlay_header)
foreach(want
        "#include \"game/function.h\""
        "extern \"C\" void func_80521E40(uint8_t* rdram, zadove_context* ctx);"
        "inline constexpr zadove_func_ptr sample_entry = func_80521E40;"
        "function_section<&func_80521E40> = SectionSite{0xC69E90u, 0x80521E40u};")
    string(FIND "${overlay_header}" "${want}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "missing from the overlay's list: ${want}")
    endif()
endforeach()
file(READ "${out_dir}/all_functions.h" all)
foreach(want "#include \"game/functions.h\"" "#include \"game/overlay_functions/ovl_C69E90.h\"")
    string(FIND "${all}" "${want}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "missing from the list of every header: ${want}")
    endif()
endforeach()
run(FALSE "${dir}/misplaced_overlay.cpp")
if(NOT err MATCHES "lies[ \t\r\n]+in[ \t\r\n]+a[ \t\r\n]+file[ \t\r\n]+or[ \t\r\n]+folder[ \t\r\n]+named[ \t\r\n]+ovl_C69E90")
    message(FATAL_ERROR "an overlay's file outside its named place refused without saying why: ${err}")
endif()

run(FALSE "${dir}/lower_case.cpp")
if(NOT err MATCHES "upper[ \t\r\n]+case")
    message(FATAL_ERROR "lower-case address refused without saying why: ${err}")
endif()
run(FALSE "${dir}/good.cpp;${dir}/twice.cpp")
if(NOT err MATCHES "defined[ \t\r\n]+twice")
    message(FATAL_ERROR "a second definition refused without saying why: ${err}")
endif()
run(FALSE "${dir}/unnamed.cpp")
if(NOT err MATCHES "names[ \t\r\n]+the[ \t\r\n]+function")
    message(FATAL_ERROR "a function without a name refused without saying why: ${err}")
endif()
run(FALSE "${dir}/good.cpp;${dir}/name_twice.cpp")
if(NOT err MATCHES "first_step[ \t\r\n]+of[ \t\r\n]+func_80002000[ \t\r\n]+is[ \t\r\n]+taken")
    message(FATAL_ERROR "a name given twice refused without saying why: ${err}")
endif()
