# Instrumented builds for the tests: every target of the tree, JUCE included, gets the same flags.
if(TESSEL_SANITIZE STREQUAL "address")
    # Every finding stops the run. The framework's own findings are left out at compile time, by source file
    # (tests/sanitizers/ubsan-ignore.txt), not passed over at run time: a run-time suppression must symbolize the
    # finding first, which a test acting as another user cannot always do.
    set(_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
             -fsanitize-ignorelist=${CMAKE_SOURCE_DIR}/tests/sanitizers/ubsan-ignore.txt)
    if(TESSEL_BUILD_FUZZERS)
        list(APPEND _san -fsanitize=fuzzer-no-link)
    endif()
elseif(TESSEL_SANITIZE STREQUAL "thread")
    set(_san -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT TESSEL_SANITIZE STREQUAL "")
    message(FATAL_ERROR "TESSEL_SANITIZE must be empty, address or thread")
endif()
if(DEFINED _san)
    # Line tables are all a sanitizer's report needs; the framework's full debug information would make every
    # compile and link of these builds much slower.
    list(APPEND _san -gline-tables-only)
    add_compile_options(${_san})
    add_link_options(${_san})
endif()
