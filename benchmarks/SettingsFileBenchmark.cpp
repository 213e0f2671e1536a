// What a host pays for the editor-settings file when the plug-in loads, with a damaged file in the folder:
//   - splitting a damaged text of one megabyte (every field ends before the one start marker at its very
//     end, the worst order for a scan that searches afresh at each field);
//   - reading a damaged file of one megabyte, which is refused by its size;
//   - reading a damaged file just under the size limit, which is split.

#include <benchmark/benchmark.h>

#include "midi/settings/EditorSettingsFile.h"
#include "support/TempHome.h"

namespace
{
juce::String damagedText (size_t bytes)
{
    juce::String text (juce::String::repeatedString ("a|^", (int) (bytes / 3)));
    return text + "^|";
}
} // namespace

static void SplitDamagedMegabyte (benchmark::State& state)
{
    const auto text = damagedText (1 << 20);

    for (auto _ : state)
        benchmark::DoNotOptimize (EditorSettingsFile::splitFields (text));
}
BENCHMARK (SplitDamagedMegabyte)->Unit (benchmark::kMillisecond);

static void ReadDamagedFile (benchmark::State& state)
{
    const tessel::test::TempHome home;
    const auto file = EditorSettingsFile::getFile();
    file.getParentDirectory().createDirectory();
    file.replaceWithText (damagedText ((size_t) state.range (0)));

    for (auto _ : state)
    {
        juce::StringArray elements;
        benchmark::DoNotOptimize (EditorSettingsFile::readFile (elements));
    }
}
BENCHMARK (ReadDamagedFile)->Arg (1 << 20)->Arg ((int) EditorSettingsFile::maxFileSize - 8)->Unit (benchmark::kMicrosecond);
