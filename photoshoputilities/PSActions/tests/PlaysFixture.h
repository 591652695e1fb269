#pragma once

// The fixture of the golden journal spans: the plays the host journaled
// while a command ran, with the codes of string identifiers shown by their
// strings ("<layerLocking>"), and a table of commands with the span each
// must leave.

#include "HostFixture.h"

#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace qelhost::testing {

class PlaysFixture : public HostFixture {
protected:
    // The plays journaled while the command ran.
    std::string plays(const std::function<int32_t()>& command, int32_t* result = nullptr)
    {
        const size_t mark = host().journal().mark();
        const int32_t r = command();
        if (result)
            *result = r;
        std::istringstream in(named(journalSince(mark)));
        std::string line, out;
        while (std::getline(in, line))
            if (line.rfind("play ", 0) == 0)
                out += line + "\n";
        return out;
    }
    // Codes of string identifiers shown by their strings: "<layerLocking>".
    std::string named(std::string text)
    {
        static const std::regex code("0x[0-9a-f]{8}");
        std::string out;
        std::sregex_iterator it(text.begin(), text.end(), code), end;
        size_t at = 0;
        for (; it != end; ++it) {
            out += text.substr(at, size_t(it->position()) - at);
            const auto name = host().strings().text(uint32_t(std::stoul(it->str(), nullptr, 16)));
            out += name ? "<" + *name + ">" : it->str();
            at = size_t(it->position() + it->length());
        }
        return out + text.substr(at);
    }
    // A file alias of the host's form for a UTF-8 path, as the journal
    // writes it (bytes outside printable ASCII as \xHH).
    static std::string aliasText(const std::string& path)
    {
        return toText(Item::alias(std::string("QALS") + char(1) + path));
    }
    struct Case {
        const char* what;
        std::function<int32_t()> command;
        std::string journal;
    };
    void check(const std::vector<Case>& cases)
    {
        for (const Case& c : cases)
            EXPECT_EQ(plays(c.command), c.journal) << c.what;
    }
};

} // namespace qelhost::testing
