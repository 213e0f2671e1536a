# The JUCE configuration every JUCE target of this project shares.
set(TESSEL_JUCE_DEFINITIONS
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_FORCE_USE_LEGACY_PARAM_IDS=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

function(tessel_juce_config target scope)
    target_compile_definitions(${target} ${scope} ${TESSEL_JUCE_DEFINITIONS})
endfunction()

# A static library that compiles the given JUCE modules once and hands their headers and settings on to
# whoever links it.
function(tessel_add_juce_library name)
    cmake_parse_arguments(ARG "" "" "MODULES;DEFINITIONS" ${ARGN})
    add_library(${name} STATIC)
    target_link_libraries(${name}
        PRIVATE ${ARG_MODULES}
        PUBLIC juce::juce_recommended_config_flags
               juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    tessel_juce_config(${name} PUBLIC)
    target_compile_definitions(${name} PUBLIC ${ARG_DEFINITIONS})
    target_compile_definitions(${name} INTERFACE $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
    target_include_directories(${name} INTERFACE $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE TRUE VISIBILITY_INLINES_HIDDEN TRUE)
    # GCC makes function-local statics of inline functions process-wide "unique" symbols, so a plug-in's
    # JUCE and a JUCE-based host's would share (and both destroy) objects such as the cursor cache.
    target_compile_options(${name} PUBLIC $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
endfunction()

# JUCE for the shipped code, the tests and the benchmarks. It leaves JUCE_STANDALONE_APPLICATION alone: the
# plug-in targets that link it define that macro themselves, and a second definition would be one warning
# for every plug-in source.
tessel_add_juce_library(tessel_juce
    MODULES juce::juce_audio_utils juce::juce_audio_processors juce::juce_audio_devices
            juce::juce_gui_extra juce::juce_gui_basics juce::juce_graphics juce::juce_data_structures
            juce::juce_events juce::juce_core juce::juce_audio_basics
    DEFINITIONS JUCE_PLUGINHOST_VST3=0)
