# Instrumented builds for the tests: every target of the tree, JUCE included, gets the same flags.
if(TESSEL_SANITIZE STREQUAL "address")
    # Bounds findings stay recoverable only so that the suppressions file can pass over the framework's own;
    # with halt_on_error every other finding still stops the run.
    set(_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
             -fsanitize-recover=bounds)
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
