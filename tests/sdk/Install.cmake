# cmake -DBUILD=<folder> -DSCRATCH=<folder> -DVIRTUAL=<library>
#       [-DTOOLCHAIN=<file> -DEMULATOR=<program> -DSUFFIX=.exe] -P Install.cmake
# Installs the library, moves the installed tree, builds the example against it in both ways, and runs it with
# the virtual library in the installed one's place.

function(run)
    execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${ARGN}\nfailed with ${result}:\n${output}")
    endif()
    set(output "${output}" PARENT_SCOPE)
endfunction()

set(prefix ${SCRATCH}/moved)
set(application ${SCRATCH}/application)
file(REMOVE_RECURSE ${SCRATCH})
run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${SCRATCH}/installed)
file(RENAME ${SCRATCH}/installed ${prefix})

run(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/installed -B ${application} -G Ninja
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
run(${CMAKE_COMMAND} --build ${application})

cmake_path(GET VIRTUAL PARENT_PATH virtual_folder)
foreach(program by_package by_pkg_config)
    run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${virtual_folder} WINEPATH=${virtual_folder}
        ${EMULATOR} ${application}/${program}${SUFFIX})
    if(NOT output MATCHES "Instrument 4711.*Row 8 of")
        message(FATAL_ERROR "${program} printed:\n${output}")
    endif()
endforeach()
