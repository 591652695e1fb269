// Small conversions of slash-separated paths, component by component (empty
// components are dropped): relative and absolute forms against a base
// folder, the folder of a path and its file name.
//
// Results come as strings; the buffer forms write into the caller's buffer
// of `size` bytes only when the result and its zero fit, and otherwise
// leave an empty text there and answer null.
#pragma once

#include <cstddef>
#include <string>

class UPathConversion {
public:
    // The path relative to the base: "/a/b/c/f" against "/a/b/d" is "../c/f";
    // equal paths give an empty text.
    static std::string Abs2Rel(const std::string& path, const std::string& base);
    // The relative path resolved against the base: ".." drops a component.
    static std::string Rel2Abs(const std::string& relative, const std::string& base);
    // "/" and every component but the last; empty for one component or none.
    static std::string RemoveLevel(const std::string& path);

    static char* Abs2Rel(const char* path, char* out, size_t size, const char* base);
    static char* Rel2Abs(const char* relative, char* out, size_t size, const char* base);
    static char* RemoveLevel(const char* path, char* out, size_t size);
    // The text after the last "/", or the whole path without one.
    static const char* FileNameAddr(const char* path);
};
