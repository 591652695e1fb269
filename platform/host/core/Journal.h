#pragma once

// What the host was asked to do, one line an entry: plays, gets, history
// steps, notifications, properties, cursors, addresses, misuse and calls the
// host does not offer. Tests take a mark and compare what came after it.

#include <mutex>
#include <string>
#include <vector>

namespace qelhost {

class Journal {
public:
    void add(std::string line);
    size_t mark() const;
    // The entries after the mark, joined by new lines.
    std::string since(size_t mark) const;
    std::vector<std::string> entries() const;
    // Entries that begin with the prefix.
    std::vector<std::string> matching(const std::string& prefix) const;

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
};

} // namespace qelhost
