#pragma once

#include <juce_core/juce_core.h>

/**
    A virtual X display of a chosen size with a window manager on it, for as long as the object lives: an
    Xvfb server on a display number it picks itself, and openbox. Tests run a child process on it to see
    how the plug-ins behave on a screen of that size.
*/
class VirtualDisplay
{
public:
    VirtualDisplay (int width, int height)
    {
        const juce::StringArray serverArgs { "Xvfb", "-displayfd", "1", "-screen", "0",
                                             juce::String (width) + "x" + juce::String (height) + "x24",
                                             "-nolisten", "tcp" };

        if (! server.start (serverArgs, juce::ChildProcess::wantStdOut))
            return;

        // The server writes its display number and a line feed once it accepts connections.
        juce::String number;
        char c = 0;

        while (server.readProcessOutput (&c, 1) == 1 && c != '\n')
            number << c;

        if (number.trim().isEmpty() || ! number.trim().containsOnly ("0123456789"))
            return;

        name = ":" + number.trim();

        if (! windowManager.start (juce::StringArray { "env", "DISPLAY=" + name, "openbox" }, 0))
            return;

        // Windows may be put on the display once the window manager has announced itself on the root
        // window (without one, the framework stops on the first window it shows).
        for (int attempt = 0; attempt < 200 && ! ready; ++attempt)
        {
            juce::ChildProcess query;

            if (query.start (juce::StringArray { "xprop", "-display", name, "-root", "_NET_SUPPORTING_WM_CHECK" }))
                ready = query.readAllProcessOutput().contains ("window id");

            if (! ready)
                juce::Thread::sleep (25);
        }
    }

    ~VirtualDisplay()
    {
        // Killed, then waited for, so that neither is left behind as a zombie.
        windowManager.kill();
        windowManager.waitForProcessToFinish (2000);
        server.kill();
        server.waitForProcessToFinish (2000);
    }

    /** True once the server runs and its window manager has started. */
    bool isReady() const noexcept { return ready; }

    /** The display's name, such as ":93". */
    juce::String getName() const { return name; }

private:
    juce::ChildProcess server, windowManager;
    juce::String name;
    bool ready = false;

    JUCE_DECLARE_NON_COPYABLE (VirtualDisplay)
};
