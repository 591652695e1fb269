#include "UPathConversion.h"

#include <cstring>
#include <vector>

namespace {

using TComponents = std::vector<std::string>;

TComponents components(const std::string& path)
{
    TComponents parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return parts;
}

std::string absolute(const TComponents& parts)
{
    if (parts.empty())
        return std::string();
    std::string text;
    for (const std::string& part : parts)
        text += "/" + part;
    return text;
}

char* deliver(const std::string& text, char* out, size_t size)
{
    if (!out || size == 0)
        return nullptr;
    if (text.size() >= size) {
        out[0] = '\0';
        return nullptr;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

std::string given(const char* text)
{
    return text ? std::string(text) : std::string();
}

} // namespace

std::string UPathConversion::Abs2Rel(const std::string& path, const std::string& base)
{
    TComponents p = components(path), b = components(base);
    std::string text;
    while (b.size() > p.size()) {
        text += "../";
        b.pop_back();
    }
    TComponents stack;
    while (p.size() > b.size()) {
        stack.push_back(p.back());
        p.pop_back();
    }
    TComponents held;
    while (!p.empty() && !b.empty()) {
        if (p.back() != b.back()) {
            stack.insert(stack.end(), held.begin(), held.end());
            held.clear();
            stack.push_back(p.back());
            text += "../";
        } else {
            held.push_back(p.back());
        }
        p.pop_back();
        b.pop_back();
    }
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        text += *it + "/";
    if (!text.empty())
        text.pop_back();
    return text;
}

std::string UPathConversion::Rel2Abs(const std::string& relative, const std::string& base)
{
    TComponents parts = components(base);
    for (const std::string& part : components(relative)) {
        if (part != "..")
            parts.push_back(part);
        else if (!parts.empty())
            parts.pop_back();
    }
    return absolute(parts);
}

std::string UPathConversion::RemoveLevel(const std::string& path)
{
    TComponents parts = components(path);
    if (parts.size() < 2)
        return std::string();
    parts.pop_back();
    return absolute(parts);
}

char* UPathConversion::Abs2Rel(const char* path, char* out, size_t size, const char* base)
{
    return deliver(Abs2Rel(given(path), given(base)), out, size);
}

char* UPathConversion::Rel2Abs(const char* relative, char* out, size_t size, const char* base)
{
    return deliver(Rel2Abs(given(relative), given(base)), out, size);
}

char* UPathConversion::RemoveLevel(const char* path, char* out, size_t size)
{
    return deliver(RemoveLevel(given(path)), out, size);
}

const char* UPathConversion::FileNameAddr(const char* path)
{
    if (!path)
        return nullptr;
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}
