#pragma once

// VaricompAutoPreferencesDialog (resource 16002): the separation plug-in's
// three preferences, "ColorPicker.PickerType" (0 or 1), "Default.Filter"
// (the item list's command a picked separation starts with) and
// "Production.Curve.Path" (an "amp" curve file, stored as UTF-8 with its
// byte-order mark). Items: 1 OK, 2 Cancel, 3 the path cropped in the
// middle, 7 choose the curve file, 9 the picker popup (strings 16916,
// 16915), 10 the default filter popup (16200, a separator, 16045, 16037 to
// 16044). Popup entry i of item 10 stores i + 9; a stored value below 11
// shows entry 0. OK writes the three keys, Cancel writes nothing.

#include "VaricompDialogFrame.h"

#include "NPath.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PopupPane;
class PushButtonPane;

class VaricompAutoPreferencesDialog : public VaricompDialogFrame {
public:
    static constexpr long kDialogID = 16002;
    static constexpr const char* kPositionKey = "Interface.Preferences.PositionDLOG";
    static constexpr const char* kPickerKey = "ColorPicker.PickerType";
    static constexpr const char* kFilterKey = "Default.Filter";
    static constexpr const char* kCurveKey = "Production.Curve.Path";
    static constexpr int32_t kDefaultFilter = 11;

    VaricompAutoPreferencesDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin);
    ~VaricompAutoPreferencesDialog() override;

    long Run(long resource = kDialogID);
    // The popup entry of a stored default filter, and the value of an entry.
    static int FilterEntry(int32_t stored);
    static int32_t FilterValue(int entry) { return entry + 9; }
    // The path as item 3 shows it before cropping: Mac Roman when it has a
    // Mac Roman form, else its UTF-8 text with the byte-order mark.
    static std::string ShownPath(const NPath& path);
    // The path as the preference stores it and the preferences button
    // broadcasts it: UTF-8 with the byte-order mark (empty for no path).
    static std::string StoredPath(const NPath& path);

    const NPath& CurvePath() const { return _path; }
    void SetCurvePath(const NPath& path) { _path = path; }
    int32_t PickerKind() const { return _picker; }
    int32_t DefaultFilter() const { return _filter; }

protected:
    int Init() override;
    void Destroy() override;
    void Notify(qelADMNotifier* notifier) override;
    // The file panel for an "amp" file; false when none was chosen.
    virtual bool ChooseCurve(std::string& path);
    // Stores the dialog's keys (OK).
    virtual void WritePreferences();

private:
    void _showPath();

    std::vector<std::unique_ptr<PushButtonPane>> _buttons;
    std::unique_ptr<PopupPane> _pickerPopup, _filterPopup;
    NPath _path;
    int32_t _picker = 0;
    int32_t _filter = kDefaultFilter;
};
