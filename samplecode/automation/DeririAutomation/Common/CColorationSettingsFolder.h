#pragma once

// The older coloration settings records of a folder, one older settings
// file each (every file of the folder and its sub-folders whose extension
// is "xml" in any case), and a default record kept in a file of its own.
// Reading the folder stops at the first file that is not a settings file;
// the records read before it stay listed. Records are owned: the list and
// the default record lend theirs.

#include "CList.h"
#include "CNewDataController.h"
#include "NPath.h"

#include <memory>
#include <string>

class CColorationSettings;

class CColorationSettingsFolder {
public:
    CColorationSettingsFolder(const std::string& folder, const std::string& defaultFile);
    virtual ~CColorationSettingsFolder();
    CColorationSettingsFolder(const CColorationSettingsFolder&) = delete;
    CColorationSettingsFolder& operator=(const CColorationSettingsFolder&) = delete;

    // UXmlColorationSettings' result.
    virtual int16_t LoadSettingsFile(const std::string& path, CColorationSettings& settings);
    // Replaces the file whole; UXmlColorationSettings' result.
    virtual int16_t SaveSettingsFile(const std::string& path, CColorationSettings& settings);
    // As the file of its name in the folder, named as the newer settings
    // folder names its files; the folder is not made.
    virtual int16_t SaveSettingsToFolder(CColorationSettings& settings);
    // 0 without a default file.
    virtual int16_t SaveDefaultSettings();
    // Clears the list, then reads the folder (nothing for an empty text).
    virtual void SetFolder(const std::string& folder);
    // The folder's text led by its byte-order mark.
    virtual std::string GetFolder() const;
    virtual CColorationSettings* GetDefaultSettings() { return _default.get(); }
    // Items are CColorationSettings pointers.
    virtual CList* GetList() { return _list.get(); }
    virtual void ClearList();

    int CountSettings();
    CColorationSettings* GetSettings(int index);
    // The file a record of that name is saved as: one file name of the
    // folder, as the newer settings folder makes it. False for a name that
    // makes none or a folder that is not set.
    bool SettingsFilePath(const std::string& name, std::string& path) const;

private:
    static int32_t _visit(const class NFile& file, void* data);

    NPath _folder;
    NPath _defaultFile;
    std::unique_ptr<CNewDataController> _memory;
    std::unique_ptr<CList> _list;
    std::unique_ptr<CColorationSettings> _default;
};
