# The decision for the VST3 wrapper's run-loop patch (see cmake/TesselJucePatches.cmake), kept apart so that a
# test can run it on copies of the file:
#   cmake -DWRAPPER=<wrapper.cpp> -DPATCH=<file.patch> -DOUTPUT=<patched copy> -P TesselJuceWrapperPatch.cmake
# prints "fixed" or "patched", or stops with an error.
#
# Only what the code does counts, never how it is laid out:
#   - fixed: the wrapper already erases one registration of the run loop (it finds the registration and erases
#     what it found): nothing to do;
#   - faulty: it erases the run loop itself, which forgets every registration: the patch must apply exactly,
#     without fuzz, and its result must then read as fixed;
#   - anything else (the function gone or rewritten), or a faulty wrapper the patch does not fit: configuring
#     stops, since building unpatched would ship the fault unnoticed.

# Sets out_var to the body of the function whose declaration (written without blanks) is given, from its first
# opening brace to the one that closes it, with every blank removed; empty when the source has no such function.
function(tessel_function_body source declaration out_var)
    set(${out_var} "" PARENT_SCOPE)
    string(REGEX REPLACE "[ \t\r\n]+" "" compact "${source}")
    string(FIND "${compact}" "${declaration}" start)

    if(start EQUAL -1)
        return()
    endif()

    string(SUBSTRING "${compact}" ${start} -1 rest)
    string(FIND "${rest}" "{" open)

    if(open EQUAL -1)
        return()
    endif()

    string(LENGTH "${rest}" length)
    set(depth 0)

    foreach(i RANGE ${open} ${length})
        if(i EQUAL length)
            return() # never closed
        endif()

        string(SUBSTRING "${rest}" ${i} 1 c)

        if(c STREQUAL "{")
            math(EXPR depth "${depth} + 1")
        elseif(c STREQUAL "}")
            math(EXPR depth "${depth} - 1")

            if(depth EQUAL 0)
                math(EXPR size "${i} + 1 - ${open}")
                string(SUBSTRING "${rest}" ${open} ${size} body)
                set(${out_var} "${body}" PARENT_SCOPE)
                return()
            endif()
        endif()
    endforeach()
endfunction()

# Sets out_var to "fixed", "faulty" or "unknown" for the wrapper's source text.
function(tessel_run_loop_unregistration_state source out_var)
    tessel_function_body("${source}" "voidunregisterHandlerForFrame(" body)

    string(FIND "${body}" "hostRunLoops.erase(runLoop)" erasesAll)
    string(FIND "${body}" "hostRunLoops.find(runLoop)" findsOne)
    string(FIND "${body}" "hostRunLoops.erase(" erases)

    if(body STREQUAL "")
        set(state unknown)
    elseif(erasesAll EQUAL -1 AND NOT findsOne EQUAL -1 AND NOT erases EQUAL -1)
        set(state fixed)
    elseif(NOT erasesAll EQUAL -1)
        set(state faulty)
    else()
        set(state unknown)
    endif()

    set(${out_var} ${state} PARENT_SCOPE)
endfunction()

# Sets result_var to "fixed" (the wrapper needs no patch; no copy is written) or "patched" (the patched copy is
# at output); stops configuring otherwise.
function(tessel_patch_vst3_wrapper wrapper patch_file output result_var)
    file(READ ${wrapper} source)
    tessel_run_loop_unregistration_state("${source}" state)

    if(state STREQUAL "fixed")
        set(${result_var} fixed PARENT_SCOPE)
        return()
    endif()

    if(state STREQUAL "unknown")
        message(FATAL_ERROR "The framework's VST3 wrapper (${wrapper}) has no unregisterHandlerForFrame that erases "
                            "its run loop either way: neither the fault that ${patch_file} mends nor its fix was found. "
                            "Check by hand whether one editor going still forgets every registration of the "
                            "host's run loop, then update the patch and cmake/TesselJuceWrapperPatch.cmake.")
    endif()

    find_program(TESSEL_PATCH_PROGRAM patch)

    if(NOT TESSEL_PATCH_PROGRAM)
        message(FATAL_ERROR "The program patch is needed to build the VST3 bundles (Debian package patch).")
    endif()

    # Patched into a fresh file first; the copy the build uses changes only when its text does.
    get_filename_component(output_dir ${output} DIRECTORY)
    file(MAKE_DIRECTORY ${output_dir})
    set(fresh ${output}.new)
    file(REMOVE ${fresh})
    execute_process(
        COMMAND ${TESSEL_PATCH_PROGRAM} --quiet --fuzz=0 --no-backup-if-mismatch --reject-file=-
                --output=${fresh} --input=${patch_file} ${wrapper}
        RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)

    if(NOT status EQUAL 0)
        file(REMOVE ${fresh})
        message(FATAL_ERROR "The framework's VST3 wrapper (${wrapper}) still forgets every registration of the host's "
                            "run loop when one editor goes, but ${patch_file} does not apply to it exactly "
                            "(the file was changed around the fault). Update the patch to the file as it is now.\n"
                            "${log}")
    endif()

    file(READ ${fresh} patched)
    tessel_run_loop_unregistration_state("${patched}" state)

    if(NOT state STREQUAL "fixed")
        file(REMOVE ${fresh})
        message(FATAL_ERROR "${patch_file} applied to ${wrapper}, but the result does not erase one registration "
                            "of the run loop: update the patch.")
    endif()

    file(COPY_FILE ${fresh} ${output} ONLY_IF_DIFFERENT)
    file(REMOVE ${fresh})
    set(${result_var} patched PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    tessel_patch_vst3_wrapper(${WRAPPER} ${PATCH} ${OUTPUT} result)
    message("${result}")
endif()
