# How a folder becomes a target.

# vora_sources(<variable> [RECURSE] <pattern>...): the source files that match, looked up at every build.
function(vora_sources variable)
    cmake_parse_arguments(PARSE_ARGV 1 arg "RECURSE" "" "")
    if(arg_RECURSE)
        file(GLOB_RECURSE files CONFIGURE_DEPENDS ${arg_UNPARSED_ARGUMENTS})
    else()
        file(GLOB files CONFIGURE_DEPENDS ${arg_UNPARSED_ARGUMENTS})
    endif()
    set(${variable} ${files} PARENT_SCOPE)
endfunction()

# vora_add_floor(<name> <STATIC|OBJECT> SOURCES <file>... [BELOW <target>...]): one floor of src/.
function(vora_add_floor name kind)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES;BELOW")
    add_library(${name} ${kind} ${arg_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${arg_BELOW} PRIVATE vora_boost vora_warnings)
    # A change of precision changes results, so it is always written out.
    target_compile_options(${name} PRIVATE -Wdouble-promotion -Wfloat-conversion)
endfunction()
