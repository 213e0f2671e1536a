# Framework files built from a patched copy of Debian's JUCE package, each for a fault that the framework
# version we build still has. Everything else comes from the package unchanged. The patches live in
# cmake/juce-patches; each goes (with its part here) once the framework we build carries the fix itself.
#
# vst3-one-run-loop-registration.patch (JUCE 7.0.5, VST3 client, Linux): the event handler that all instances
# of a plug-in share keeps the host's run loop once for every attached editor, but when one editor goes it
# forgets every registration of that run loop. In a host that gives all plug-in windows one run loop, the
# other editors then get no more events (no timers, repaints, asynchronous updates or clicks) until the host
# builds a new editor. The patch forgets one registration, as later framework versions do.

# Replaces the VST3 client's translation unit of the framework with a copy whose wrapper carries the patch.
# Affects the plug-in targets that link juce::juce_audio_plugin_client_VST3 (every VST3 bundle of the build).
function(tessel_patch_juce_vst3_client)
    set(patch_file ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-patches/vst3-one-run-loop-registration.patch)
    get_target_property(modules juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(client ${modules}/juce_audio_plugin_client)
    set(wrapper ${client}/VST3/juce_VST3_Wrapper.cpp)
    set(unit ${client}/juce_audio_plugin_client_VST3.cpp)
    set(out ${CMAKE_BINARY_DIR}/juce-patched/juce_audio_plugin_client)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patch_file} ${wrapper} ${unit})

    file(READ ${wrapper} source)
    string(FIND "${source}" "refreshAttachedEventLoop ([this, runLoop] { hostRunLoops.erase (runLoop); });" fault)

    if(fault EQUAL -1)
        message(WARNING "The framework's VST3 wrapper (${wrapper}) no longer erases every registration of a run "
                        "loop: it is built unpatched. Remove ${patch_file} and cmake/TesselJucePatches.cmake.")
        return()
    endif()

    find_program(TESSEL_PATCH_PROGRAM patch)

    if(NOT TESSEL_PATCH_PROGRAM)
        message(FATAL_ERROR "The program patch is needed to build the VST3 bundles (Debian package patch).")
    endif()

    file(MAKE_DIRECTORY ${out}/VST3)
    execute_process(
        COMMAND ${TESSEL_PATCH_PROGRAM} --quiet --force --no-backup-if-mismatch
                --output=${out}/VST3/juce_VST3_Wrapper.cpp --input=${patch_file} ${wrapper}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)

    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${patch_file} does not apply to ${wrapper}:\n${output}")
    endif()

    # The translation unit only includes "VST3/juce_VST3_Wrapper.cpp", which now finds the patched copy beside
    # it; the wrapper's own "../utility/..." headers are still found in the package, through -iquote.
    configure_file(${unit} ${out}/juce_audio_plugin_client_VST3.cpp COPYONLY)

    get_target_property(target juce::juce_audio_plugin_client_VST3 ALIASED_TARGET)
    get_target_property(sources ${target} INTERFACE_SOURCES)
    list(FIND sources ${unit} index)

    if(index EQUAL -1)
        message(FATAL_ERROR "${unit} is not among the sources of ${target}: ${sources}")
    endif()

    list(REMOVE_AT sources ${index})
    list(INSERT sources ${index} ${out}/juce_audio_plugin_client_VST3.cpp)
    set_property(TARGET ${target} PROPERTY INTERFACE_SOURCES ${sources})
    target_compile_options(${target} INTERFACE -iquote ${client}/VST3)
endfunction()

tessel_patch_juce_vst3_client()
