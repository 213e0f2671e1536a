# The configure-time decision for the framework's VST3 wrapper patch, on copies of the wrapper's text:
#   cmake -DSOURCE_DIR=<checkout> -DWORK_DIR=<scratch folder> -P WrapperPatchTest.cmake
# Each case runs the decision as configuring does (a cmake child process) and checks its outcome.

set(decide ${SOURCE_DIR}/cmake/TesselJuceWrapperPatch.cmake)
set(patch ${SOURCE_DIR}/cmake/juce-patches/vst3-one-run-loop-registration.patch)
set(fixtures ${CMAKE_CURRENT_LIST_DIR})
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(failures 0)

# Runs the decision on the wrapper text; sets outcome (the last line printed, or "error") and log in the caller.
function(decide name wrapper)
    execute_process(COMMAND ${CMAKE_COMMAND} -DWRAPPER=${wrapper} -DPATCH=${patch}
                            -DOUTPUT=${WORK_DIR}/${name}/juce_VST3_Wrapper.cpp -P ${decide}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    string(STRIP "${out}${err}" log)

    if(status EQUAL 0)
        string(REGEX REPLACE ".*\n" "" last "${log}")
        set(outcome "${last}" PARENT_SCOPE)
    else()
        set(outcome error PARENT_SCOPE)
    endif()

    set(log "${log}" PARENT_SCOPE)
endfunction()

# One case: the wrapper text, the outcome expected and, for an error, a part of its message.
function(expect name wrapper expected)
    decide(${name} ${wrapper})
    # CMake wraps its messages: the words are compared with every run of blanks made one space.
    string(REGEX REPLACE "[ \t\r\n]+" " " words "${log}")

    if(NOT outcome STREQUAL expected)
        message(SEND_ERROR "${name}: expected ${expected}, got ${outcome}:\n${log}")
    elseif(ARGC GREATER 3 AND NOT words MATCHES "${ARGV3}")
        message(SEND_ERROR "${name}: the message does not say \"${ARGV3}\":\n${log}")
    else()
        message(STATUS "${name}: ${outcome}")
    endif()

    if(expected STREQUAL "patched" AND NOT EXISTS ${WORK_DIR}/${name}/juce_VST3_Wrapper.cpp)
        message(SEND_ERROR "${name}: patched, but no patched copy was written")
    endif()

    if(NOT expected STREQUAL "patched" AND EXISTS ${WORK_DIR}/${name}/juce_VST3_Wrapper.cpp)
        message(SEND_ERROR "${name}: ${outcome}, yet a patched copy was written")
    endif()
endfunction()

# The function rewritten out of recognition: neither fault nor fix is seen.
file(READ ${fixtures}/faulty.cpp faulty)
string(REPLACE "hostRunLoops.erase (runLoop)" "forgetRunLoop (runLoop)" unknown "${faulty}")
file(WRITE ${WORK_DIR}/unknown.cpp "${unknown}")

expect(faulty ${fixtures}/faulty.cpp patched)
expect(fixed ${fixtures}/fixed.cpp fixed)
expect(reformatted-faulty ${fixtures}/reformatted-faulty.cpp error "does not apply to it exactly")
# A line of the patch's context changed, where the patch would apply with fuzz: refused, not patched loosely.
expect(fuzzy-faulty ${fixtures}/fuzzy-faulty.cpp error "does not apply to it exactly")
expect(unknown ${WORK_DIR}/unknown.cpp error "neither the fault")

# The patch's own result reads as the fix, so a package that took our patch as it is builds unpatched.
expect(patched-again ${WORK_DIR}/faulty/juce_VST3_Wrapper.cpp fixed)
