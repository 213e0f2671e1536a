/*
 * Implements the two window-system set-ups declared in the header, each only on Linux, where both
 * reach the X libraries through dlopen.
 */
#include "support/WindowSystemAsHost.h"

#include <juce_core/juce_core.h>

#if JUCE_LINUX
 #include <dlfcn.h>
#endif

namespace tessel::test
{
void keepWindowSystemLibrariesLoaded()
{
   #if JUCE_LINUX
    // RTLD_NODELETE keeps each library mapped after the framework's later dlclose; a library that
    // fails to open is skipped.
    for (const auto* name : { "libX11.so.6", "libXext.so.6", "libXrender.so.1", "libXcursor.so.1",
                              "libXinerama.so.1", "libXrandr.so.2" })
        dlopen (name, RTLD_LAZY | RTLD_NODELETE);
   #endif
}

void ignoreWindowSystemErrorsAsAHostDoes()
{
   #if JUCE_LINUX
    using ErrorHandler = int (*) (void*, void*);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

    // A capture-free lambda converts to the plain function pointer XSetErrorHandler takes. Without
    // libX11 or the symbol, no handler is set.
    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NODELETE))
        if (auto* set = reinterpret_cast<SetErrorHandler> (dlsym (x11, "XSetErrorHandler")))
            set ([] (void*, void*) { return 0; });
   #endif
}
} // namespace tessel::test
