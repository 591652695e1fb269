// The print schemes of one folder and its sub-folders: every file whose
// extension is "xml" in any case that reads as a scheme and whose output
// profile opens, in the order of the walk: from descriptors
// (qelfolders::WalkFolderWithoutLinks), no link below the folder followed
// and each file read, at most 16 MiB, through the descriptor it was opened
// and checked on. The folder owns its schemes;
// each starts as a copy of the template, when one is given, before its file
// is read. The list holds the schemes' addresses.
#pragma once

#include "CRipSettings.h"
#include "NPath.h"

#include <cstdint>
#include <string>

class CList;
class CNewDataController;
class NFile;

class CRipSettingsFolder {
public:
    explicit CRipSettingsFolder(const char* folder);
    virtual ~CRipSettingsFolder();
    CRipSettingsFolder(const CRipSettingsFolder&) = delete;
    CRipSettingsFolder& operator=(const CRipSettingsFolder&) = delete;

    virtual int16_t LoadSettingsFile(NFile& file, CRipSettings& settings);
    virtual int16_t SaveSettingsFile(NFile& file, const CRipSettings& settings);
    // Into the folder as the scheme's name with the extension "xml"; a name
    // is made a plain file name first ("/" and the like become "_"), so no
    // name reaches outside the folder.
    virtual int16_t SaveSettingsToFolder(const CRipSettings& settings);
    // Replaces the list by the folder's schemes; an empty path leaves it
    // empty. The template stays the caller's.
    virtual void SetFolder(const char* folder, const CRipSettings* templ);
    virtual bool GetFolder(std::string& out) const;
    virtual CList* GetList() { return _list; }
    // The first scheme whose name equals the name without regard to case,
    // trying the generic RGB and CMYK schemes first when asked; null when
    // none. The scheme stays its owner's.
    virtual CRipSettings* SearchByName(const char* name, bool withGenerics);
    virtual void ClearList();

    int CountSettings();
    CRipSettings* GetSettings(int index);

private:
    // Appends the scheme read from `bytes`, the file at `path`, when it reads
    // and its output profile opens.
    void _readFile(const std::string& path, const std::string& bytes);

    NPath _folder;
    CNewDataController* _memory = nullptr;
    CList* _list = nullptr;
    const CRipSettings* _template = nullptr;
};
