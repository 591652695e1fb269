#pragma once

// The working paths of a print scheme ("WorkingPaths"): each "Path" child
// binds a path variable ("var", written with its "$") to a folder ("URL",
// relative to the ticket's folder, with variables, or the word
// "SystemProfilesFolder" for the colour framework's installed profiles).
//
// A refactor resolves the ticket's paths and appends six automatic ones
// ("auto" = "y", with a "domain"): $JobsFolder, $SourcesFolder,
// $ProfilesFolder twice (installed profiles, then the host's colour folder
// below the application-support folder), $OuputFolder and $WorkingDirectory.
// The automatic paths of an earlier refactor are dropped first, so they never
// pile up, and they are never saved.
//
// Resolve turns a name such as "$ProfilesFolder/x.icc" into an existing
// file: the ticket's paths first, then the automatic ones. It tests for
// existence only; it makes no folder and changes no file. The search of
// sub-folders takes a file at most kMaxSearchDepth levels down, walks no
// folder twice and follows no link (qelfolders::WalkFolderWithoutLinks):
// what it finds lies below the folder by the path it names.

#include "NRipBaseObject.h"

#include <vector>

class NRipWorkingPath : public NRipBaseObject {
    NDECLARE_DYNAMIC(NRipWorkingPath)
public:
    static constexpr const char* kMainKey = "Path";

    NRipWorkingPath();
    NRipWorkingPath(const NPath& parentURL, NBaseObject* parent);
    NRipWorkingPath(NDataContainer* container, const NPath& parentURL, NBaseObject* parent);
    NRipWorkingPath(const NRipWorkingPath& other, NBaseObject* parent);
    ~NRipWorkingPath() override;

    using NRipBaseObject::Clone;
    void Clone(NRipWorkingPath& other);
    NRipWorkingPath& operator=(const NRipWorkingPath& other);

    void SetParentURL(const NPath& parentURL) { _parentURL = parentURL; }
    const NPath& ParentURL() const { return _parentURL; }

    // 0; -39 after a FATAL log record when the folder cannot be resolved.
    int32_t Refactor(uint64_t flags, NRipBasePtrArray* providers) override;

protected:
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* providers) override;

private:
    void _init(const NPath& parentURL) { _parentURL = parentURL; }
    NPath _parentURL;
};

class NRipWorkingPaths : public NRipBaseObject {
    NDECLARE_DYNAMIC(NRipWorkingPaths)
public:
    static constexpr const char* kMainKey = "WorkingPaths";
    static constexpr const char* kSystemProfilesFolder = "SystemProfilesFolder";
    // Resolve flag: search the folder's sub-folders too.
    static constexpr uint64_t kSearchSubfolders = 0x1;
    static constexpr int32_t kMaxSearchDepth = 32;

    NRipWorkingPaths();
    NRipWorkingPaths(const NPath& parentURL, NBaseObject* parent);
    NRipWorkingPaths(NDataContainer* container, const NPath& parentURL, NBaseObject* parent);
    NRipWorkingPaths(const NRipWorkingPaths& other, NBaseObject* parent);
    ~NRipWorkingPaths() override;

    using NRipBaseObject::Clone;
    void Clone(NRipWorkingPaths& other);
    NRipWorkingPaths& operator=(const NRipWorkingPaths& other);

    // Loads the element and makes one path of each child that has attributes
    // or children; the "Path" children are not kept in the loaded copy.
    int32_t SetData(NDataContainer* container) override;
    // The copy with the paths that have no "domain" (the ticket's own).
    NDataContainer* GetData(int32_t index) override;
    void Clear() override;
    // True for no paths; for index 0 also when every path is automatic; false
    // for index 1 once a path exists.
    bool Empty(int32_t index) override;
    int32_t Refactor(uint64_t flags, NRipBasePtrArray* providers) override;
    void Unrefactor(uint64_t flags) override;

    // 0 and `name` the absolute path of an existing file, else -1 and `name`
    // unchanged.
    int32_t Resolve(NString* name, uint64_t flags);
    int32_t Resolve(NDataContainer* container, uint64_t flags);
    // The position of the next path whose refactored "var" is `name` (index
    // -2 from the first, -1 none, else after `index`), -1 when none.
    int32_t GetNextPath(NString name, NRipWorkingPath** path, int32_t index);

    size_t Size() const { return _paths.size(); }
    NRipWorkingPath* operator[](size_t index) const
    {
        return index < _paths.size() ? _paths[index] : nullptr;
    }
    std::vector<NRipWorkingPath*>::const_iterator Begin() const { return _paths.begin(); }
    std::vector<NRipWorkingPath*>::const_iterator End() const { return _paths.end(); }
    // Takes ownership.
    void PushBack(NRipWorkingPath* path);
    // Appends a copy of each of the other list's paths.
    void Merge(NRipWorkingPaths& other);
    void SetParentURL(const NPath& parentURL);
    const NPath& ParentURL() const { return _parentURL; }

protected:
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* providers) override;
    // Deletes every path.
    void _clear();

private:
    void _init(const NPath& parentURL);
    void _copyPaths(const NRipWorkingPaths& other);
    bool _resolveWith(NRipWorkingPath& path, NString& name, uint64_t flags);

    NPath _parentURL;
    std::vector<NRipWorkingPath*> _paths;
};
