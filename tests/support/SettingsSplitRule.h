#pragma once

#include <string>
#include <vector>

namespace tessel::test
{
/** The settings files' scan rule as written, searching afresh from i for both markers at every step: the
    slow reference the readers' one-pass split is compared with. */
inline std::vector<std::string> splitByTheRule (const std::string& text)
{
    std::vector<std::string> fields;
    size_t i = 0;

    while (i < text.size())
    {
        const auto s = text.find ("^|", i);
        const auto e = text.find ("|^", i);

        if (s == std::string::npos || e == std::string::npos || e == 0)
            break;

        fields.push_back (e > s + 2 ? text.substr (s + 2, e - s - 2) : std::string());
        i = e + 1;
    }

    return fields;
}
} // namespace tessel::test
