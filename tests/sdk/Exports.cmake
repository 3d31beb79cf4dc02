# cmake -DLIBRARY=<file> -DNM=<tool> -DOBJDUMP=<tool> -P Exports.cmake
# Checks what a built library offers and what it needs.

# From ordinal 2 on; "-" is an empty place.
set(table TriggerMeasurement GetSpectrum GetTriStimulus GetDensity GetOption SetOption IsChartInserted
    IsConnected GetDensities RegisterDeviceMessageHandler RegisterErrorHandler - TriggerPreScan
    GetSpectralDensity MoveHome - SetWorkingDirectory GetBarcodeText GetNumberOfSamples GetPosition
    GetSerialNumber)

function(expect_same what found expected)
    list(SORT found)
    list(SORT expected)
    if(NOT found STREQUAL expected)
        message(SEND_ERROR "${what} of ${LIBRARY}:\n  found    ${found}\n  expected ${expected}")
    endif()
endfunction()

# find_all(<variable> <pattern> <replacement> <text>): every match, rewritten.
function(find_all variable pattern replacement text)
    string(REGEX MATCHALL "${pattern}" matches "${text}")
    list(TRANSFORM matches REPLACE "${pattern}" "${replacement}")
    set(${variable} ${matches} PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)

set(names)
set(places)
set(place 0)
foreach(name IN LISTS table)
    if(NOT name STREQUAL "-")
        list(APPEND names VORA_${name})
        list(APPEND places "${place} VORA_${name}")
    endif()
    math(EXPR place "${place} + 1")
endforeach()

if(LIBRARY MATCHES "\\.dll$")
    find_all(base "Ordinal Base[ \t]+([0-9]+)" "\\1" "${headers}")
    list(REMOVE_DUPLICATES base)
    expect_same("Ordinal base" "${base}" 2)

    # The address table runs to the last ordinal, and its two empty places hold no function either.
    string(REGEX MATCH "Export Address Table[ \t]+([0-9a-fA-F]+)\n[ \t]*\\[Name Pointer" size "${headers}")
    math(EXPR size "0x${CMAKE_MATCH_1}")
    expect_same("Export address table size" "${size}" 21)
    find_all(ordinals "\\+base\\[ *([0-9]+)\\] [0-9a-f]+ Export RVA" "\\1" "${headers}")
    set(filled)
    foreach(entry IN LISTS places)
        string(REGEX REPLACE " .*" "" place "${entry}")
        math(EXPR ordinal "${place} + 2")
        list(APPEND filled ${ordinal})
    endforeach()
    expect_same("Ordinals with a function" "${ordinals}" "${filled}")

    string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(\t[^\n]*\n)*" name_table "${headers}")
    find_all(exports "\\[ *([0-9]+)\\] ([^\n]+)" "\\1 \\2" "${name_table}")
    expect_same("Exports" "${exports}" "${places}")

    find_all(needed "DLL Name: ([^\n]+)" "\\1" "${headers}")
    list(TRANSFORM needed TOLOWER)
    list(REMOVE_ITEM needed kernel32.dll msvcrt.dll user32.dll)
    expect_same("DLLs needed beyond the system's" "${needed}" "")
else()
    execute_process(COMMAND ${NM} --dynamic --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols
                    COMMAND_ERROR_IS_FATAL ANY)
    find_all(exports "([^ \n]+)\n" "\\1" "${symbols}")
    expect_same("Exports" "${exports}" "${names}")

    find_all(soname "SONAME +([^\n]+)" "\\1" "${headers}")
    expect_same("Soname" "${soname}" libvora.so.2)
endif()
