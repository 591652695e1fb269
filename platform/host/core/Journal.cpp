/*
 * Keeps a growing list of lines that add() appends and the readers copy out, under one mutex. A
 * mark is the list's length when taken, so since() starts at the first entry added later.
 */
#include "Journal.h"

namespace qelhost {

void Journal::add(std::string line)
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _lines.push_back(line);
    }
    // Runs after the mutex is released: it is not recursive, so an onAdd that reads the journal
    // would otherwise deadlock.
    if (onAdd)
        onAdd(line);
}

size_t Journal::mark() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _lines.size();
}

std::string Journal::since(size_t mark) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    std::string out;
    for (size_t i = mark; i < _lines.size(); ++i) {
        if (!out.empty())
            out += '\n';
        out += _lines[i];
    }
    return out;
}

std::vector<std::string> Journal::entries() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _lines;
}

std::vector<std::string> Journal::matching(const std::string& prefix) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<std::string> out;
    for (const auto& l : _lines)
        if (l.compare(0, prefix.size(), prefix) == 0)
            out.push_back(l);
    return out;
}

} // namespace qelhost
