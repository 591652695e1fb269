#pragma once

// How the items of a layout read for someone the reader does not trust
// reach the files they name. The layout's bytes may come from a descriptor's
// path (/proc/self/fd/N), which says nothing of where the layout lies: Name
// is the path the layout file was judged under, and an item's relative name
// is read against that path's folder. Open is asked for every file an item
// names (absolute, after that resolution) and opens it the way its owner
// opens every file it was handed: what it gives is the path the image
// reader reads (the opened descriptor's path) and what keeps that
// descriptor open until the read is done. An empty path refuses the file;
// the gate reports why itself, and the item is left without its picture.
//
// A layout without a gate is the user's own and reads its items by name.

#include "NPath.h"

#include <memory>
#include <string>

class CLayoutFileGate {
public:
    struct TOpened {
        std::string path;
        std::shared_ptr<const void> keep;
    };

    CLayoutFileGate() = default;
    CLayoutFileGate(const CLayoutFileGate&) = delete;
    CLayoutFileGate& operator=(const CLayoutFileGate&) = delete;
    virtual ~CLayoutFileGate() = default;

    virtual NPath Name() const = 0;
    virtual TOpened Open(const NPath& file) const = 0;
};
