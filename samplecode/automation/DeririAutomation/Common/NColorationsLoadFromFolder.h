#pragma once

// Loads every coloration file below a folder (all sub-folders, no depth
// limit) into a collection and marks where the colorations came from.
// Files are told apart by their extension in any letter case: "XCM" the
// colorations XML, "XCL" the older binary colorations; every other file is
// left out of both lists. A file that reads without error goes into the
// loaded list, one whose reader reports an error into the failed list
// (paths UTF-8 led by the byte-order mark); what it read is kept either way.
// After the walk every coloration of the collection, those it held before
// too, gets "Location" "Embeded", "Local" or "Remote" (locations 0, 1, 2;
// any other sets none), and with the lock flag every coloration whose
// "LockEdit" is false becomes "LockEdit" "Y" with the loader's password;
// one without "LockEdit" stays as it is. The password is the installation's
// one-way form (UPasswordHash); a text in any other form is never written
// into a coloration (a lock then carries no password, which is logged).
// A folder that cannot be walked loads what was read until then.

#include "NColorations.h"
#include "NString.h"

#include <cstdint>
#include <string>
#include <vector>

class NFile;

class NColorationsLoadFromFolder {
public:
    enum : int32_t { kEmbedded = 0, kLocal = 1, kRemote = 2 };

    NColorationsLoadFromFolder(NColorations* target, int32_t location, bool lock, const NString& password);
    virtual ~NColorationsLoadFromFolder() = default;
    NColorationsLoadFromFolder(const NColorationsLoadFromFolder&) = delete;
    NColorationsLoadFromFolder& operator=(const NColorationsLoadFromFolder&) = delete;

    // Nothing for an empty text.
    virtual void SetFolder(const std::string& folder);

    // The walk's callback: the loader is the user data. Always 0.
    static int32_t ProcessFile(const NFile& file, void* loader);

    const std::vector<std::string>& LoadedFiles() const { return mLoaded; }
    const std::vector<std::string>& FailedFiles() const { return mFailed; }

private:
    void _load(const NFile& file);
    void _mark();

    NColorations* mTarget;
    int32_t mLocation;
    bool mLock;
    NString mPassword;
    std::vector<std::string> mLoaded;
    std::vector<std::string> mFailed;
};
