/*
 * Loads three preferences into members, shows them in two popups and a cropped path text, and
 * writes them back only when the user accepts. Init reads the stored values and builds the control
 * panes; Notify then updates the members as the user changes items, so the members and not the
 * controls hold the pending state. The path helpers keep the shown form apart from the stored one.
 * Destroy releases the panes before the frame saves the position and stops the notices.
 */
#include "VaricompAutoPreferencesDialog.h"

#include "CStPrefFileXML.h"
#include "GlobalsADMItem.h"
#include "ItemTextFormat.h"
#include "PopupPanes.h"
#include "PushButtonPanes.h"
#include "UNavigationDialogs.h"
#include "UPopupMenu.h"

#include "qelADMList.h"

#include <wx/dialog.h>

#include <algorithm>

using namespace varicompdialogs;

namespace {
constexpr ADMJustify kRightJustify = 2;

// Answers -1 when the popup has no list or no active entry; Notify raises that to 0.
int activeIndex(qelADMItemSuite& items, wxControl* popup)
{
    qelADMList* list = items.GetList(popup);
    qelADMEntry* entry = list ? list->GetActiveEntry() : nullptr;
    return entry ? entry->GetIndex() : -1;
}

constexpr const char* kMark = "\xEF\xBB\xBF";
} // namespace

VaricompAutoPreferencesDialog::VaricompAutoPreferencesDialog(qelADMDialogSuite5& dialogs,
                                                             qelADMItemSuite& items, SPPluginRef plugin)
    : VaricompDialogFrame(dialogs, items, plugin, kPositionKey)
{
}

VaricompAutoPreferencesDialog::~VaricompAutoPreferencesDialog() = default;

long VaricompAutoPreferencesDialog::Run(long resource)
{
    return Modal(_plugin, nullptr, resource);
}

// Entry 1 is the separator, so the filters start at entry 2: 11 gives 2 and 12 gives 3.
// FilterValue turns entry 0 into 9, which is below 11 and so comes back here as entry 0.
int VaricompAutoPreferencesDialog::FilterEntry(int32_t stored)
{
    return stored < kDefaultFilter ? 0 : stored - 9;
}

std::string VaricompAutoPreferencesDialog::ShownPath(const NPath& path)
{
    if (path.Empty())
        return std::string();
    const std::string utf8 = path.Data(NString::kEncodingUTF8);
    const std::string roman = path.Data(NString::kEncodingMacRoman);
    // The Mac Roman text is used only if converting it back gives the same UTF-8, so a name with
    // characters outside that set is not shown damaged.
    if (!roman.empty() && NString(roman, NString::kEncodingMacRoman).Data(NString::kEncodingUTF8) == utf8)
        return roman;
    return kMark + utf8;
}

std::string VaricompAutoPreferencesDialog::StoredPath(const NPath& path)
{
    return path.Empty() ? std::string() : kMark + path.Data(NString::kEncodingUTF8);
}

void VaricompAutoPreferencesDialog::_showPath()
{
    if (wxControl* item = Item(3)) {
        const std::string shown = ShownPath(_path);
        if (shown.empty())
            _items.SetText(item, "");
        else
            SetTextMiddleCrop(_items, item, shown.c_str());
    }
}

int VaricompAutoPreferencesDialog::Init()
{
    if (!CStPrefFileXML::GetInt32(kPickerKey, &_picker))
        _picker = 0;
    if (!CStPrefFileXML::GetInt32(kFilterKey, &_filter))
        _filter = kDefaultFilter;
    std::string stored;
    // With no stored path _path is left alone, so one given earlier through SetCurvePath stays.
    if (CStPrefFileXML::GetString(kCurveKey, stored) && !stored.empty())
        _path = NPath(NString(stored));
    SkinItems();
    for (long id : {11L, 12L, 4L})
        if (wxControl* label = Item(id))
            _items.SetJustify(label, kRightJustify);
    const ADMRGBColor line = *GlobalsADMItem::ColorPart(11);
    for (long id : {14L, 6L, 8L})
        if (wxControl* separator = Item(id))
            _items.SetItemBackgroundColour(separator, line);
    for (auto [title, separator] : {std::pair{13L, 14L}, std::pair{5L, 6L}})
        if (Item(title) && Item(separator))
            SetTextTitleGroupStyleWithSeparator(_items, Item(title), Item(separator));
    if (wxControl* popup = Item(9)) {
        EmptyPopup(_items, popup);
        AddStrResItemPopup(_items, popup, 16916, -1);
        AddStrResItemPopup(_items, popup, 16915, -1);
        // Any stored kind but 1 shows entry 0. The same index goes to the pane, so the popup and
        // its pane start out agreeing.
        SelectItemPopup(_items, popup, _picker == 1 ? 1 : 0);
        _pickerPopup = std::make_unique<PopupPane>(_items, popup, _picker == 1 ? 1 : 0);
    }
    if (wxControl* popup = Item(10)) {
        EmptyPopup(_items, popup);
        AddStrResItemPopup(_items, popup, 16200, -1);
        AddSeparatorPopup(_items, popup, -1);
        // The order of these strings fixes the stored values: the first is entry 2 and stores 11,
        // the last is entry 10 and stores 19. Reordering them would change what existing
        // preferences mean.
        for (int id : {16045, 16037, 16038, 16039, 16040, 16041, 16042, 16043, 16044})
            AddStrResItemPopup(_items, popup, id, -1);
        SelectItemPopup(_items, popup, FilterEntry(_filter));
        _filterPopup = std::make_unique<PopupPane>(_items, popup, FilterEntry(_filter));
    }
    for (long id : {7L, 1L, 2L})
        if (wxControl* button = Item(id))
            _buttons.push_back(std::make_unique<PushButtonPane>(_items, button));
    _showPath();
    Suite().SetDefaultItemID(GetDialogRef(), 1);
    Suite().SetCancelItemID(GetDialogRef(), 2);
    // Comes last because it turns on the notices; filling and selecting the popups above must not
    // reach Notify as user changes.
    FinishInit();
    return 0;
}

void VaricompAutoPreferencesDialog::Destroy()
{
    _buttons.clear();
    _pickerPopup.reset();
    _filterPopup.reset();
    SaveAndStop();
}

void VaricompAutoPreferencesDialog::WritePreferences()
{
    CStPrefFileXML::SetInt32(kPickerKey, _picker);
    CStPrefFileXML::SetInt32(kFilterKey, _filter);
    CStPrefFileXML::SetString(kCurveKey, StoredPath(_path));
}

bool VaricompAutoPreferencesDialog::ChooseCurve(std::string& path)
{
    static const std::vector<std::string> kTypes{"amp"};
    std::string chosen = _path.Data(NString::kEncodingUTF8);
    // The current path is passed in as the starting choice. The caller's path is written only when
    // the panel returns 0.
    if (CustomGetFileExtDlg(GetDialogRef(), chosen, &kTypes, "", "", chosen) != 0)
        return false;
    path = chosen;
    return true;
}

void VaricompAutoPreferencesDialog::Notify(qelADMNotifier* notifier)
{
    // Other notifier types are dropped, so only completed user changes reach the switch.
    if (!notifier || !notifier->control || !IsNotifier(notifier, kUserChanged))
        return;
    const long id = _items.GetID(notifier->control);
    switch (id) {
    case 1:
        // Written before the dialog ends; Cancel skips this, and the changed members are then not
        // stored.
        WritePreferences();
        Suite().EndModal(GetDialogRef(), 1, 0);
        break;
    case 2:
        Suite().EndModal(GetDialogRef(), 2, 1);
        break;
    case 7: {
        std::string chosen;
        if (ChooseCurve(chosen)) {
            // The file panel answers a file system path, UTF-8.
            _path = NPath(NString(chosen, NString::kEncodingUTF8));
            _showPath();
        }
        break;
    }
    case 9:
        _picker = std::max(0, activeIndex(_items, notifier->control));
        break;
    case 10:
        // With no active entry the index -1 becomes 0, so 9 is kept.
        _filter = FilterValue(std::max(0, activeIndex(_items, notifier->control)));
        break;
    default:
        break;
    }
}
