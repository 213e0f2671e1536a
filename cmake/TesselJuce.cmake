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

# JUCE, compiled once per build tree and linked by everything: the two plug-ins, the test host, the build-time
# generators, the tests and the benchmarks. VST3 hosting is compiled in because the test host needs it; the
# plug-ins' VST3 wrapper then takes the SDK's implementation from here instead of compiling its own (the
# framework supports plug-ins that host), and they never create a hosting format. LADSPA and LV2 hosting stay out.
add_library(tessel_juce STATIC)
target_link_libraries(tessel_juce
    PRIVATE juce::juce_audio_utils juce::juce_audio_processors juce::juce_audio_devices
            juce::juce_gui_extra juce::juce_gui_basics juce::juce_graphics juce::juce_data_structures
            juce::juce_events juce::juce_core juce::juce_audio_basics
    PUBLIC juce::juce_recommended_config_flags
           juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
tessel_juce_config(tessel_juce PUBLIC)
target_compile_definitions(tessel_juce PUBLIC
    JUCE_PLUGINHOST_VST3=1 JUCE_PLUGINHOST_LADSPA=0 JUCE_PLUGINHOST_LV2=0)
target_compile_definitions(tessel_juce INTERFACE $<TARGET_PROPERTY:tessel_juce,COMPILE_DEFINITIONS>)
target_include_directories(tessel_juce INTERFACE $<TARGET_PROPERTY:tessel_juce,INCLUDE_DIRECTORIES>)
# GCC makes function-local statics of inline functions process-wide "unique" symbols, so a plug-in's
# JUCE and a JUCE-based host's would share (and both destroy) objects such as the cursor cache.
target_compile_options(tessel_juce PUBLIC $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
# The test host reaches into the VST3 SDK that comes with the framework.
get_target_property(TESSEL_JUCE_MODULES_DIR juce::juce_audio_processors INTERFACE_JUCE_MODULE_PATH)
set(TESSEL_VST3_SDK_DIR ${TESSEL_JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK)

# Precompiled framework headers. Every translation unit of the tree is compiled with the same flags (position-
# independent code in executables too, see the root CMakeLists.txt), so one precompiled header serves many
# targets: tessel_core's (the framework) is reused by the edition libraries, the test support library's (the
# framework, GoogleTest and GoogleMock) by every test program, fuzz target and the benchmarks. A target can reuse
# only a header made with the same definitions as its own (a superset is fine), so the test host, which does not
# link the core, makes its own.
set(TESSEL_JUCE_PCH_HEADERS
    <juce_core/juce_core.h> <juce_events/juce_events.h> <juce_data_structures/juce_data_structures.h>
    <juce_graphics/juce_graphics.h> <juce_gui_basics/juce_gui_basics.h> <juce_gui_extra/juce_gui_extra.h>
    <juce_audio_basics/juce_audio_basics.h> <juce_audio_devices/juce_audio_devices.h>
    <juce_audio_processors/juce_audio_processors.h>)
