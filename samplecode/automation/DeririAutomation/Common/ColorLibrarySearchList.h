#pragma once

// The library list of the search bar's 17417 and 17418: a count followed by
// the libraries of every view group (the active one first, each possibly
// null), at most 64.

#include <cstdint>

class CVDBMarked;

struct TColorLibrarySearchList {
    int32_t count;
    CVDBMarked** libraries;
};

// The list's first library, or null for an empty or missing list.
inline CVDBMarked* FirstSearchLibrary(const void* data)
{
    const auto* list = static_cast<const TColorLibrarySearchList*>(data);
    return list && list->count > 0 && list->libraries ? list->libraries[0] : nullptr;
}
