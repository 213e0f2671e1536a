#pragma once

#include <functional>

/**
    The facts about its surroundings that the processor reads once while it is built: the usable width of
    the main display (for the first editor size) and whether the host is Logic (for the latency mode).
    Production takes them from the framework; tests give their own.

    Threads: read on the thread that builds the processor.
*/
struct ProcessorHostFacts
{
    /** The usable width of the main display in pixels; 0 when no display is marked as the main one. */
    std::function<int()> mainDisplayUsableWidth;

    /** True when the host is Logic. */
    std::function<bool()> hostIsLogic;

    /** The facts as the framework reports them. */
    static ProcessorHostFacts fromSystem();
};
