// tessel_sounds: builds the factory sound banks embedded in the plug-ins.
//
//   tessel_sounds <output.bin> [<listing.txt>]
//
// Writes the 98,330 bytes of the three factory banks and, when asked, a text listing of every program
// (name, category, family and its main settings) for review. Stops with an error, writing nothing, when
// any program breaks a rule: a byte above its parameter's largest value, a category outside 0-25, a name
// that is empty, not printable or used twice.

#include <cstdio>
#include <fstream>
#include <string>

#include "tools/sounds/SoundDesigner.h"

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: tessel_sounds <output.bin> [<listing.txt>]\n");
        return 2;
    }

    std::string listing;
    const auto data = sounds::buildFactoryBanks (&listing);
    const auto problems = sounds::checkFactoryBanks (data);

    if (! problems.empty())
    {
        std::fprintf (stderr, "tessel_sounds: the factory banks break their rules:\n%s", problems.c_str());
        return 1;
    }

    // Written beside the target and renamed over it, so an interrupted build never leaves half a file
    // that looks up to date.
    const std::string temporary = std::string (argv[1]) + ".part";
    {
        std::ofstream out (temporary, std::ios::binary | std::ios::trunc);
        out.write (reinterpret_cast<const char*> (data.data()), (std::streamsize) data.size());
        out.close();

        if (! out.good() || std::rename (temporary.c_str(), argv[1]) != 0)
        {
            std::fprintf (stderr, "tessel_sounds: cannot write %s\n", argv[1]);
            std::remove (temporary.c_str());
            return 1;
        }
    }

    if (argc > 2)
    {
        std::ofstream text (argv[2], std::ios::trunc);
        text << listing;
    }

    return 0;
}
