# Framework files built from a patched copy of Debian's JUCE package, each for a fault that the framework
# version we build still has. Everything else comes from the package unchanged. The patches live in
# cmake/juce-patches; each goes (with its part here) once the framework we build carries the fix itself.
#
# vst3-one-run-loop-registration.patch (JUCE 7.0.5, VST3 client, Linux): the event handler that all instances
# of a plug-in share keeps the host's run loop once for every attached editor, but when one editor goes it
# forgets every registration of that run loop. In a host that gives all plug-in windows one run loop, the
# other editors then get no more events (no timers, repaints, asynchronous updates or clicks) until the host
# builds a new editor. The patch forgets one registration, as later framework versions do.

include(${CMAKE_CURRENT_LIST_DIR}/TesselJuceWrapperPatch.cmake)

# Replaces the VST3 client's translation unit of the framework with a copy whose wrapper carries the patch.
# Affects the plug-in targets that link juce::juce_audio_plugin_client_VST3 (every VST3 bundle of the build).
function(tessel_patch_juce_vst3_client)
    set(patch_file ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-patches/vst3-one-run-loop-registration.patch)
    get_target_property(modules juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(client ${modules}/juce_audio_plugin_client)
    set(wrapper ${client}/VST3/juce_VST3_Wrapper.cpp)
    set(unit ${client}/juce_audio_plugin_client_VST3.cpp)
    set(out ${CMAKE_BINARY_DIR}/juce-patched/juce_audio_plugin_client)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patch_file} ${wrapper} ${unit}
                 ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/TesselJuceWrapperPatch.cmake)

    # Patched exactly, or left alone when the package carries the fix itself; anything else stops here.
    tessel_patch_vst3_wrapper(${wrapper} ${patch_file} ${out}/VST3/juce_VST3_Wrapper.cpp result)

    if(result STREQUAL "fixed")
        message(STATUS "The framework's VST3 wrapper already erases one registration of a run loop: built "
                       "unpatched. ${patch_file} and its part in cmake/TesselJucePatches.cmake can go.")
        return()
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
