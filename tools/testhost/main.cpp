// Prints what a VST3 host sees of a bundle: the factory's own report, then JUCE's view of the instance.
//   tessel-testhost <bundle.vst3>
// Or counts the context switches a second of this process while it holds instances and no editor, idle as a
// host's project left alone: in all (every thread, ended ones too) and by thread.
//   tessel-testhost --idle <instances> <seconds> <bundle.vst3>

#include "TestHost.h"
#include "VstFactoryReader.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <thread>

#include <sys/resource.h>

namespace
{
struct ThreadSwitches
{
    std::string name;
    long switches = 0;
};

/** Voluntary and involuntary switches of the whole process so far, and of each living thread by its id. */
long switchesOfProcess (std::map<std::string, ThreadSwitches>& threads)
{
    for (const auto& task : std::filesystem::directory_iterator ("/proc/self/task"))
    {
        auto& thread = threads[task.path().filename().string()];
        std::ifstream comm (task.path() / "comm");
        std::getline (comm, thread.name);
        std::ifstream status (task.path() / "status");

        for (std::string line; std::getline (status, line);)
            if (line.rfind ("voluntary_ctxt_switches:", 0) == 0 || line.rfind ("nonvoluntary_ctxt_switches:", 0) == 0)
                thread.switches += std::stol (line.substr (line.find (':') + 1));
    }

    rusage usage {};
    ::getrusage (RUSAGE_SELF, &usage);
    return usage.ru_nvcsw + usage.ru_nivcsw;
}

int countIdleSwitches (int instances, int seconds, const juce::File& bundle)
{
    std::vector<std::unique_ptr<TestHost>> hosts;

    for (int i = 0; i < instances; ++i)
    {
        hosts.push_back (std::make_unique<TestHost>());

        if (const auto error = hosts.back()->load (bundle); error.isNotEmpty())
        {
            std::cerr << error << "\n";
            return 1;
        }
    }

    // Whatever the instances start settles first (the framework's thread, callbacks posted at creation). The
    // host's own thread then sleeps, as a host's user-interface thread waits in its event loop.
    std::this_thread::sleep_for (std::chrono::seconds (2));

    std::map<std::string, ThreadSwitches> before, after;
    const auto first = switchesOfProcess (before);
    std::this_thread::sleep_for (std::chrono::seconds (seconds));
    const auto last = switchesOfProcess (after);

    std::cout << "idle " << seconds << " s, " << instances << " instance(s), no editor: "
              << (double) (last - first) / seconds << " context switches a second\n";

    for (const auto& [id, thread] : after)
    {
        const auto was = before.count (id) != 0 ? before[id].switches : 0;

        if (thread.switches > was)
            std::cout << "  " << thread.name << " (" << id << "): " << (double) (thread.switches - was) / seconds << "\n";
    }

    hosts.clear();
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2 || (juce::String (argv[1]) == "--idle" && argc < 5))
    {
        std::cerr << "usage: tessel-testhost <bundle.vst3>\n"
                     "       tessel-testhost --idle <instances> <seconds> <bundle.vst3>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;

    if (juce::String (argv[1]) == "--idle")
        return countIdleSwitches (juce::jmax (0, std::atoi (argv[2])), juce::jmax (1, std::atoi (argv[3])),
                                  juce::File::getCurrentWorkingDirectory().getChildFile (argv[4]));
    const juce::File bundle (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    VstFactoryInfo info;
    const auto read = readVstFactory (bundle, info);

    if (read.failed())
    {
        std::cerr << read.getErrorMessage() << "\n";
        return 1;
    }

    std::cout << "factory vendor: " << info.vendor << "\n";

    for (const auto& c : info.classes)
        std::cout << "class \"" << c.name << "\" category \"" << c.category << "\" sub-categories \""
                  << c.subCategories << "\" version \"" << c.version << "\" sdk \"" << c.sdkVersion
                  << "\" id " << c.classIdHex << "\n";

    TestHost host;
    const auto error = host.load (bundle);

    if (error.isNotEmpty())
    {
        std::cerr << error << "\n";
        return 1;
    }

    auto* p = host.getInstance();
    std::cout << "instance: " << p->getName() << ", " << p->getTotalNumInputChannels() << " in, "
              << p->getTotalNumOutputChannels() << " out, " << p->getParameters().size() << " parameters, "
              << p->getNumPrograms() << " programs\n";
    host.unload();
    return 0;
}
