// Failures a simulated instrument is told to give: for each call name a
// queue of codes, each returned by one later call of that name.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>

namespace qelspectrosim {

class TFailures {
public:
    void inject(const std::string& call, int code) { _codes[call].push_back(code); }
    void clear() { _codes.clear(); }
    // The code the next call of that name gives, taken from its queue.
    std::optional<int> take(const std::string& call)
    {
        const auto it = _codes.find(call);
        if (it == _codes.end() || it->second.empty())
            return std::nullopt;
        const int code = it->second.front();
        it->second.pop_front();
        return code;
    }

private:
    std::map<std::string, std::deque<int>> _codes;
};

} // namespace qelspectrosim
