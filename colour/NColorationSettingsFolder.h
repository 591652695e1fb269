#pragma once

#include "NBaseObject.h"
#include "NColorationSettings.h"
#include "NPath.h"

#include <cstdint>
#include <string>
#include <vector>

class NFile;

// The user's stored coloration settings, one XML file each in a settings
// folder and its sub-folders, and one default settings object kept in a
// file of its own (the forced settings file when the plug-in was given
// one).
//
// The folder owns every listed settings object and the default settings;
// GetAt and DefaultSettings lend pointers that stay valid until the list is
// cleared, the folder is set anew or the folder is destroyed. A file of the
// folder whose extension is "xml" in any case but that does not read is
// skipped and logged; the files after it are still read. Saved settings go
// directly into the folder under a file name made from their "Name" (one
// component, never a path), their extension replaced by "xml".
class NColorationSettingsFolder : public NBaseObject {
    NDECLARE_DYNAMIC(NColorationSettingsFolder)

public:
    using TList = std::vector<NColorationSettings*>;

    // The default file is read when it exists (a missing or broken one
    // leaves the defaults), then the folder. Both are byte strings: UTF-8
    // after its byte-order mark, Mac Roman without.
    explicit NColorationSettingsFolder(const std::string& folder = std::string(),
                                       const std::string& defaultFile = std::string(),
                                       void* parent = nullptr);
    ~NColorationSettingsFolder() override;
    NColorationSettingsFolder(const NColorationSettingsFolder&) = delete;
    NColorationSettingsFolder& operator=(const NColorationSettingsFolder&) = delete;

    // Deletes the listed settings, then reads the folder (an empty text: none).
    void SetFolder(const std::string& folder);
    // UTF-8 led by its byte-order mark; empty when none is set.
    std::string Folder() const;
    size_t Size() const { return _list.size(); }
    // Deletes the listed settings; the folder path and the default stay.
    void Clear();
    // The folder takes the settings over.
    void PushBack(NColorationSettings* settings);
    // Null when the index is not below Size.
    NColorationSettings* GetAt(size_t index) const;
    // A copy without parent; past the end new settings with the defaults.
    NColorationSettings operator[](size_t index) const;
    TList::const_iterator Begin() const { return _list.begin(); }
    TList::const_iterator End() const { return _list.end(); }
    NColorationSettings* DefaultSettings() const { return _default; }
    void* Parent() const { return _parent; }

    // 0 and nothing written without a default path; else the result of Save.
    int32_t SaveDefaultSettings();
    // Writes the settings as a file of the folder, replacing one of that
    // name; the list does not change. The result of Save, or -2 when the
    // name makes no file name.
    int32_t SaveSettingsToFolder(NColorationSettings* settings);

    // The file of the folder that settings of that name are saved as: the
    // text made a file name (see NPath::FileNameFromText; NUL replaced too),
    // its leading dots dropped and its extension replaced by "xml". False,
    // with the output unchanged, for a name that leaves nothing ("", ".",
    // "..") or a folder that is not set.
    bool SettingsFile(const NString& name, std::string& path) const;
    // The same rule for any folder (UTF-8 path, with or without the mark),
    // which the older settings folder shares.
    static bool SettingsFileIn(const NPath& folder, const NString& name, std::string& path);

private:
    static int32_t _fileStep(const NFile& file, void* data);

    NPath _folder;
    NPath _defaultPath;
    TList _list;
    NColorationSettings* _default = nullptr;
    void* _parent = nullptr;
};
