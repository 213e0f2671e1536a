/*
 * Checks the three built-in banks of 128 programs each against the layout, value ranges and
 * musical expectations the editor relies on. factorySound cuts one 256-byte record out of
 * FactoryBankData::getBank, and forEverySound walks all 384 records, passing a label such as "F2
 * 17" (bank counted from 1, program from 0) that each failing expectation prints. The tests read
 * bytes through byteOf and compare them with ParameterTables maxima, ParDes texts,
 * ProgramCategoryNames and a SysEx dump round trip through DRD_Program. The last test pins a hash
 * of the whole blob, so any change to the generated bytes is noticed.
 */
#include <gtest/gtest.h>

#include "model/DRD_Program.h"
#include "model/FactoryBankData.h"
#include "model/ParDes.h"
#include "model/ParameterTables.h"
#include "model/ProgramCategoryNames.h"

#include <set>

namespace
{
constexpr int numSounds = 3 * 128;

ProgramRecord factorySound (int bank, int program)
{
    // Bank b begins 32768 bytes after bank b-1 and each record is 256 bytes, so program 5 starts
    // 1280 bytes into its bank; bank must be 0-2, because getBank answers nullptr outside that
    // range.
    return ProgramRecord::fromBytes (FactoryBankData::getBank (bank) + program * 256, 256);
}

int byteOf (const ProgramRecord& r, int parameter)
{
    // Callers pass record indices 0-255; the size_t cast would turn a negative index into a huge
    // one.
    return r.bytes[(size_t) parameter];
}

template <typename Check>
void forEverySound (Check&& check)
{
    for (int b = 0; b < 3; ++b)
        for (int p = 0; p < 128; ++p)
            check (factorySound (b, p), "F" + std::to_string (b + 1) + " " + std::to_string (p));
}

TEST (FactoryBankData, HasItsLayout)
{
    // 98330 is a 13-byte leading marker, three banks of 128 × 256 = 32768 bytes, and a 13-byte
    // trailing marker: 13 + 98304 + 13.
    ASSERT_EQ (FactoryBankData::getSize(), 98330);
    const auto* data = reinterpret_cast<const char*> (FactoryBankData::getData());
    EXPECT_EQ (std::string (data, 13), "Dirad  Data >");
    // The trailing marker starts at 13 + 3 × 32768 = 98317 and mirrors the leading one.
    EXPECT_EQ (std::string (data + 98317, 13), "< Dirad  Data");

    for (int b = 0; b < 3; ++b)
        EXPECT_EQ (FactoryBankData::getBank (b), FactoryBankData::getData() + 13 + b * 32768);

    EXPECT_EQ (FactoryBankData::getBank (3), nullptr);
    EXPECT_EQ (FactoryBankData::getBank (-1), nullptr);
}

TEST (FactoryBankData, EveryParameterByteIsWithinItsLargestValue)
{
    ParameterTables tables;
    tables.buildAll();

    forEverySound ([&] (const ProgramRecord& r, const std::string& where)
    {
        for (int p = 0; p < ProgramRecord::numParameters; ++p)
            EXPECT_LE (byteOf (r, p), tables.maxValue (p)) << where << " parameter " << p;

        // Value lists show a real entry, not the "no meaning" mark.
        for (int p : { 13, 43, 48, 53, 58, 71, 74, 77, 80, 93, 94, 98, 102, 103, 105 })
            EXPECT_NE (ParDes::valueText (tables.displayType (p), byteOf (r, p)), ParDes::noMeaningText)
                << where << " parameter " << p;
    });
}

TEST (FactoryBankData, NamesAreDistinctPrintableAndCategoriesKnown)
{
    std::set<juce::String> names;

    forEverySound ([&] (const ProgramRecord& r, const std::string& where)
    {
        // Bytes 184-199 hold the 16-character name; each must be printable ASCII, 32-126, so a
        // control byte or a value above 127 fails even where trimming would hide it.
        for (int i = 184; i < 200; ++i)
            EXPECT_TRUE (r.bytes[(size_t) i] >= 32 && r.bytes[(size_t) i] <= 126) << where << " name byte " << i;

        const auto name = r.getName().trimEnd();
        EXPECT_TRUE (name.isNotEmpty() && ! name.startsWithChar (' ')) << where;
        // Names are compared lowercased, so "Bass" and "BASS" count as a repeat; set::insert
        // reports false for the second one.
        EXPECT_TRUE (names.insert (name.toLowerCase()).second) << where << " repeats the name " << name;

        EXPECT_TRUE (juce::isPositiveAndBelow (r.getCategory(), ProgramCategoryNames::count)) << where;
    });

    EXPECT_EQ ((int) names.size(), numSounds);
}

TEST (FactoryBankData, CategoriesFollowTheBanksPlan)
{
    EXPECT_EQ (factorySound (0, 0).getCategory(), 9);
    EXPECT_EQ (factorySound (0, 1).getCategory(), 0);
    EXPECT_EQ (factorySound (0, 2).getCategory(), 15);

    int assigned[3] = {};

    for (int b = 0; b < 3; ++b)
        for (int p = 0; p < 128; ++p)
            if (factorySound (b, p).getCategory() != 0)
                ++assigned[b];

    // Program 1 of F1, checked above to be category 0, is the bank's only unassigned sound, so 127
    // of 128 count.
    EXPECT_EQ (assigned[0], 127) << "bank F1 carries categories throughout, but for its second program";
    EXPECT_EQ (assigned[1], 0) << "bank F2 carries none";
    EXPECT_GT (assigned[2], 0);
    EXPECT_LE (assigned[2], 8) << "bank F3 carries almost none";
}

TEST (FactoryBankData, EverySoundIsPlayable)
{
    forEverySound ([&] (const ProgramRecord& r, const std::string& where)
    {
        const bool oscillatorSounds = byteOf (r, 2) != 0 || byteOf (r, 8) != 0 || byteOf (r, 17) > 0;
        EXPECT_TRUE (oscillatorSounds) << where << ": nothing makes a sound";
        EXPECT_TRUE (byteOf (r, 33) > 0 || byteOf (r, 32) > 0) << where << ": the amplifier never opens";
        EXPECT_GT (byteOf (r, 41), 80) << where << ": program volume";
        EXPECT_EQ (byteOf (r, 4), 1) << where << ": oscillator 1 follows the keyboard";

        const int category = r.getCategory();

        if (category >= 8 && category <= 11) // basses: low, shaped by the filter envelope
        {
            // Parameter 0 is shown as a note name counting from C0, so 24 is C2.
            EXPECT_LE (byteOf (r, 0), 24) << where;
            // Parameter 25 is shown as its value minus 127, so a byte above 127 is a positive
            // filter envelope amount.
            EXPECT_GT (byteOf (r, 25), 127) << where;
        }

        if (category == 24 || category == 3) // pads and strings swell in
            EXPECT_GE (byteOf (r, 36), 40) << where;

        if (byteOf (r, 106) == 1) // a running sequence plays on all four tracks
        {
            for (int track = 0; track < 4; ++track)
            {
                int moving = 0;

                // Step bytes sit at 120 + 16 × track + step, so track 2 step 0 is byte 152; a
                // track passes when any of its 16 steps is non-zero.
                for (int step = 0; step < 16; ++step)
                    moving += byteOf (r, 120 + 16 * track + step) != 0 ? 1 : 0;

                EXPECT_GT (moving, 0) << where << " track " << track;
                EXPECT_NE (byteOf (r, 107 + track), 0) << where << " track " << track << " has a destination";
            }
        }
    });
}

TEST (FactoryBankData, TheBanksHoldEveryKindOfSound)
{
    int sequences = 0, arpeggios = 0, slowAttacks = 0, lowBasses = 0;

    forEverySound ([&] (const ProgramRecord& r, const std::string&)
    {
        // Byte 106 has a maximum of 1, so the sum counts the sounds with a running sequence.
        sequences += byteOf (r, 106);
        arpeggios += byteOf (r, 104);
        slowAttacks += byteOf (r, 36) >= 60 ? 1 : 0;
        lowBasses += byteOf (r, 0) <= 12 ? 1 : 0;
    });

    EXPECT_GE (sequences, 10);
    EXPECT_GE (arpeggios, 10);
    EXPECT_GE (slowAttacks, 20);
    EXPECT_GE (lowBasses, 20);

    std::set<int> categories;

    for (int p = 0; p < 128; ++p)
        categories.insert (factorySound (0, p).getCategory());

    // Categories 0-25 each have a name, so 26 distinct values means F1 uses every one, "Not
    // Assigned" included.
    EXPECT_EQ ((int) categories.size(), 26) << "bank F1 shows every category";
}

TEST (FactoryBankData, EverySoundSurvivesADumpAndItsReturn)
{
    forEverySound ([&] (const ProgramRecord& r, const std::string& where)
    {
        const auto dump = DRD_Program::buildEditBufferDump (r.bytes.data(), 256);

        // The loop skips the first and last bytes, the SysEx start and end markers; every byte
        // between must be a 7-bit data byte, and ASSERT stops at the first bad one so one record
        // cannot flood the log.
        for (size_t i = 1; i + 1 < dump.size(); ++i)
            ASSERT_LT (dump[i], 0x80) << where;

        DRD_Program program;
        ASSERT_TRUE (program.loadFromSysex (dump.data(), (int) dump.size()));
        // Comparing the whole record shows that bytes above 127, such as filter amounts, come back
        // unchanged through the 7-bit packing.
        EXPECT_EQ (program.getRecord(), r) << where;
        EXPECT_EQ (program.name, r.getName()) << where;
    });
}

/** 64-bit FNV-1a: enough to notice any changed byte; nothing here needs a cryptographic digest. */
juce::uint64 digestOf (const juce::uint8* data, int size)
{
    juce::uint64 hash = 0xcbf29ce484222325ULL;

    for (int i = 0; i < size; ++i)
    {
        hash ^= data[i];
        // Unsigned 64-bit multiplication wraps modulo 2^64, so the result is the same on every
        // compiler and platform, which the pinned value below depends on.
        hash *= 0x100000001b3ULL;
    }

    return hash;
}

TEST (FactoryBankData, TheSameSourcesBuildTheSameSounds)
{
    // The sounds are designed at build time. Every compiler that builds this test (gcc for the release
    // build, clang for the sanitizer builds) must have designed exactly these bytes; a deliberate change to
    // the sound designer or its voice table changes this value with it.
    EXPECT_EQ (digestOf (FactoryBankData::getData(), FactoryBankData::getSize()), 0xe5f7309ed2eaa87bULL);
}
} // namespace
