#pragma once

// A ticket whose entities expand far beyond its own size: an entity of 256
// bytes declared before the root and used `uses` times in front of the
// output's file name, a value the engine reads and so holds. Each use of 3
// bytes makes 256, so the text the ticket makes is some 86 times what it
// holds: below libexpat's own bound (100 times), far above the engine's (20
// times its size and 64 MiB). What qelRipTicket and the queue monitor must
// refuse, not hold.

#include <cstdint>
#include <string>

namespace qeltest {

inline std::string WithEntityBomb(const std::string& ticket, int uses)
{
    std::string text = ticket;
    const size_t declaration = text.rfind("?>", text.find("<Job"));
    const size_t root = declaration == std::string::npos ? 0 : declaration + 2;
    text.insert(root, "<!DOCTYPE Job [<!ENTITY k \"" + std::string(256, 'x') + "\">]>");
    std::string references;
    references.reserve(size_t(uses) * 3);
    for (int i = 0; i < uses; ++i)
        references += "&k;";
    const std::string name = "<OutputFileName>";
    text.insert(text.find(name) + name.size(), references);
    return text;
}

// The most a run refusing such a ticket may hold above one that refused a
// ticket at its first bytes, in KiB: what the engine lets a ticket make (20
// times its size and 64 MiB), each byte of it held a few times over at most
// (the document's text, a reader's copy, the allocator's growth).
inline long EntityBombBoundKiB(size_t ticketBytes)
{
    return 4 * long((20 * uint64_t(ticketBytes) + (uint64_t(64) << 20)) / 1024);
}

} // namespace qeltest
