#pragma once

namespace tessel::test
{
/** The framework loads its X11 extension libraries at run time and unloads them at shut-down, while the
    records they keep for the open display are still in their lists. Keeping the libraries mapped for the
    life of the process leaves those records reachable, so the leak checker reports only our own leaks. */
void keepWindowSystemLibrariesLoaded();

/** A host keeps an X error handler of its own; the framework installs one only in a standalone application.
    Without one, Xlib's default handler ends the process on the first error, such as the window manager
    destroying a frame between a window's move and the framework's look at its parents. Like a host, test and
    benchmark programs let such errors pass. */
void ignoreWindowSystemErrorsAsAHostDoes();
} // namespace tessel::test
