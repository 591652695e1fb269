// The ink schemes of one folder and all its sub-folders, read from every
// file whose extension is "xml" in any case and kept when they hold inks, in
// the order of the walk (NInkSchemeList::WalkFolder: no link below the
// folder followed, each file read through the descriptor it was opened on),
// then of appending. The folder owns its schemes;
// addresses it hands out stay valid while the scheme stays in it.
#pragma once

#include "NBaseObject.h"
#include "NInkScheme.h"
#include "NPath.h"

#include <cstdint>
#include <string>
#include <vector>


class NInkSchemeFolder : public NBaseObject {
    NDECLARE_DYNAMIC(NInkSchemeFolder)

public:
    using TSchemes = std::vector<NInkScheme*>;

    NInkSchemeFolder();
    // Loads the folder (an empty path: none), a byte string: UTF-8 after its
    // byte-order mark, Mac Roman without. A failure while loading keeps what
    // was loaded before it.
    NInkSchemeFolder(const std::string& folder, int32_t number);
    ~NInkSchemeFolder() override;
    NInkSchemeFolder(const NInkSchemeFolder&) = delete;
    NInkSchemeFolder& operator=(const NInkSchemeFolder&) = delete;

    // Deletes the schemes, then loads the folder's.
    void SetFolder(const std::string& folder);
    // UTF-8 led by the mark.
    void Folder(std::string& out) const;
    size_t Size() const { return _schemes.size(); }
    void Clear();
    // The folder takes the scheme over.
    void PushBack(NInkScheme* scheme);
    // Null outside the list.
    NInkScheme* GetAt(size_t index) const;
    // A copy; an empty scheme outside the list.
    NInkScheme operator[](size_t index) const;
    // The first scheme whose "Name" equals the name without regard to case,
    // or null. The flag changes nothing.
    NInkScheme* GetAsName(const std::string& name, bool flag = false) const;
    TSchemes::const_iterator Begin() const { return _schemes.begin(); }
    TSchemes::const_iterator End() const { return _schemes.end(); }

private:
    int32_t _number = 0;
    NPath _folder;
    TSchemes _schemes;
};
