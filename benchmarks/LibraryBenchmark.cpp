// What the program library costs the message thread at 1,000, 10,000 and 100,000 records:
//   - reading the default library file and rebuilding the list;
//   - adding one new program, and adding one that is there already (found, selected, nothing added);
//   - showing one category (the filter) and deleting one record;
//   - writing the default library when the page goes away: one record renamed, the file unchanged on disk
//     since it was read, and the same when another instance added a record meanwhile (the merge);
//   - a run of adds one after another into an empty library: 2,000 and 20,000 (linear: about 10 times).

#include <benchmark/benchmark.h>

#include "library/LibraryTestSupport.h"

#include "library/LibraryFile.h"
#include "library/LibraryRecords.h"
#include "library/QhsFile.h"
#include "midi/settings/SettingsFolder.h"
#include "model/ProgramRecord.h"

namespace
{
using tessel::test::blockOf;
using tessel::test::numberedRecord;
using tessel::test::numberedRecords;

juce::File libraryFileWith (int count)
{
    const auto file = SettingsFolder::getFile (LibraryFile::defaultFileName);
    file.getParentDirectory().createDirectory();
    const auto bytes = LibraryFile::build (numberedRecords (0, count));
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

/** A list holding count records read from the default library file, ready for adds. */
std::unique_ptr<QhsFile> listWith (int count)
{
    auto list = std::make_unique<QhsFile>();
    list->readDefaultLibrary (libraryFileWith (count));
    list->addProgram ("Warm Up", blockOf (numberedRecord (count)));
    return list;
}

constexpr int firstAdded = 10000000;
} // namespace

static void LibraryRead (benchmark::State& state)
{
    const auto file = libraryFileWith ((int) state.range (0));

    for (auto _ : state)
    {
        QhsFile list;
        list.readDefaultLibrary (file);
        benchmark::DoNotOptimize (list.rowCount);
    }
}
BENCHMARK (LibraryRead)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond);

static void LibraryAddNew (benchmark::State& state)
{
    auto list = listWith ((int) state.range (0));
    int n = firstAdded;

    for (auto _ : state)
        list->addProgram ("New", blockOf (numberedRecord (n++)));

    state.counters["records at end"] = list->getNumRecords();
}
BENCHMARK (LibraryAddNew)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMicrosecond);

static void LibraryAddDuplicate (benchmark::State& state)
{
    const auto count = (int) state.range (0);
    auto list = listWith (count);
    const auto existing = numberedRecord (count / 2);
    const auto name = existing.getName();

    for (auto _ : state)
        list->addProgram (name, blockOf (existing));

    if (list->getNumRecords() != count + 1)
        state.SkipWithError ("a duplicate was added");
}
BENCHMARK (LibraryAddDuplicate)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMicrosecond);

static void LibraryFilter (benchmark::State& state)
{
    auto list = listWith ((int) state.range (0));
    list->currentCategory = 5;

    for (auto _ : state)
    {
        list->rebuildView (1);
        benchmark::DoNotOptimize (list->rowCount);
    }
}
BENCHMARK (LibraryFilter)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMicrosecond);

static void LibraryDelete (benchmark::State& state)
{
    const auto count = (int) state.range (0);
    auto list = listWith (count);

    for (auto _ : state)
    {
        const auto index = count / 2;
        const juce::MemoryBlock removed (recordAt (list->records, index), (size_t) ProgramRecord::size);
        list->removeRecord (index);

        state.PauseTiming();
        list->records.append (removed.getData(), removed.getSize());
        state.ResumeTiming();
    }
}
BENCHMARK (LibraryDelete)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMicrosecond);

/** Writing after one rename; with merge set, another instance added a record to the file meanwhile. */
static void writeAfterRename (benchmark::State& state, bool merge)
{
    const auto count = (int) state.range (0);
    const auto file = libraryFileWith (count);
    QhsFile list;
    list.readDefaultLibrary (file);
    int other = firstAdded;

    for (auto _ : state)
    {
        state.PauseTiming();

        if (merge)
        {
            auto onDisk = list.records;
            onDisk.append (numberedRecord (other++).bytes.data(), (size_t) ProgramRecord::size);
            const auto bytes = LibraryFile::build (onDisk);
            SettingsFolder::replaceFileWith (file, bytes.getData(), bytes.getSize());
        }

        // A rename of one record, as the page makes it.
        recordAt (list.records, count / 2)[ProgramRecord::nameStart] ^= 1;
        state.ResumeTiming();

        if (! list.writeDefaultLibrary (file))
            state.SkipWithError ("not written");
    }
}

static void LibraryWrite (benchmark::State& state)
{
    writeAfterRename (state, false);
}
BENCHMARK (LibraryWrite)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond);

static void LibraryWriteMerged (benchmark::State& state)
{
    writeAfterRename (state, true);
}
BENCHMARK (LibraryWriteMerged)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond);

static void LibraryAddsInARow (benchmark::State& state)
{
    const auto count = (int) state.range (0);
    std::vector<juce::MemoryBlock> records;

    for (int i = 0; i < count; ++i)
        records.push_back (blockOf (numberedRecord (i)));

    for (auto _ : state)
    {
        QhsFile list;

        for (const auto& record : records)
            list.addProgram ("Added", record);

        benchmark::DoNotOptimize (list.rowCount);
    }
}
BENCHMARK (LibraryAddsInARow)->Arg (2000)->Arg (20000)->Unit (benchmark::kMillisecond);
