#pragma once

// What the host was asked to do, one line an entry: plays, gets, history
// steps, notifications, properties, cursors, addresses, misuse and calls the
// host does not offer. Tests take a mark and compare what came after it.

#include <functional>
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
    // Called with each entry as it is added, on the thread that adds it,
    // for tests that look at a plug-in's state at that moment.
    std::function<void(const std::string&)> onAdd;

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
};

} // namespace qelhost
