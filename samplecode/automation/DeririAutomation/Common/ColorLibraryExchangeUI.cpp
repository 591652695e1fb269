// The colour library list's import of colour lists ("csv", "txt") and
// swatch files ("aco"), always appended after the library's records, and
// its export of the records to a colour list, always with the extension
// "csv". A file of another extension is passed over without a word; a
// forced extension never replaces another file unasked.
#include "ColorLibraryViewContainerPaneUI.h"

#include "ColorationsPanelMessages.h"

#include "CStRipSettings.h"
#include "CVDBColorManagementInfo.h"
#include "CVDBMarked.h"
#include "NFile.h"
#include "NInkScheme.h"
#include "NInkSchemeFolder.h"
#include "U8BCOvsViewDB.h"
#include "UCVSvsViewDB.h"
#include "UNavigationDialogs.h"
#include "UVDBDataBase_v3.h"
#include "UVDBTable_v3.h"
#include "qelADMBasic.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <memory>
#include <vector>

namespace msg = colorationspanels;

namespace {

constexpr const char* kWatch = "Photoshop Cursor Watch";
constexpr const char* kArrow = "Photoshop Cursor Arrow";

enum class TFileKind { kNone, kColorList, kSwatches };

TFileKind kindOf(const NPath& path)
{
    std::string extension = path.GetExtension().Data(NString::kEncodingUTF8);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    const NPath lowered(extension);
    if (lowered == NPath("csv"))
        return TFileKind::kColorList;
    if (lowered == NPath("aco"))
        return TFileKind::kSwatches;
    if (lowered == NPath("txt"))
        return TFileKind::kColorList;
    return TFileKind::kNone;
}

// The ink colours of the library's ink setting, when its inks are on and
// the print-scheme registry has the scheme.
std::unique_ptr<qelTypes::TRipInkColors> inkColors(fbl::smart_ptr<fbl::I_Database> database)
{
    auto* info = static_cast<CVDBColorManagementInfo*>(UVDBDataBase_v3::GetXtra(database));
    NInkSchemeFolder* registry = CStRipSettings::Settings();
    if (!info || !info->IsInkEnable() || !registry)
        return nullptr;
    std::string name = info->GetInkSettingName();
    if (name.empty())
        name = ColorLibraryViewContainerPane::kGenericInkSetting;
    NInkScheme* scheme = registry->GetAsName(name);
    if (!scheme)
        return nullptr;
    auto colours = std::make_unique<qelTypes::TRipInkColors>();
    scheme->InkColors(colours.get());
    return colours;
}

std::string utf8(const NPath& path)
{
    return path.Data(NString::kEncodingUTF8);
}

} // namespace

void ColorLibraryViewContainerPane::_import()
{
    CVDBMarked* marked = _marked();
    auto table = _table();
    std::string chosen;
    const std::vector<std::string> types{"csv", "aco", "txt"};
    if (CustomGetFileExtDlg(GetItemRef(), chosen, &types, "", "", "") != 0)
        return;
    const NPath path(chosen);
    const TFileKind kind = kindOf(path);
    if (kind == TFileKind::kNone)
        return;
    const auto inks = inkColors(_database());
    _cursor(kWatch);
    int16_t error = 0;
    try {
        if (kind == TFileKind::kColorList) {
            // The map holds the code, the name and the colour before the
            // table's own fields: room for every field the table has.
            const int capacity = std::max<int>(UCVSvsViewDB::kMaxColumns, int(table->get_FieldCount()) + 3);
            std::vector<int> map(size_t(capacity), 0);
            std::vector<TVDBFieldDescriptor> descriptors{size_t(capacity)};
            const int count =
                UCVSvsViewDB::SearchFieldsFromColorLib(table, map.data(), descriptors.data(), capacity);
            error = UCVSvsViewDB::ImportFromColorLib(table, utf8(path), 1, map.data(), count, _texts[2],
                                                     inks.get());
        } else {
            int pair[2] = {0, 0};
            U8BCOvsViewDB::SearchFieldsFromColorLib(table, pair);
            error = U8BCOvsViewDB::ImportFromColorLib(table, utf8(path), 1, pair, nullptr);
        }
    } catch (const std::exception&) {
        error = -38; // the reader failed unexpectedly; the alert says so
    } catch (...) {
        error = -38;
    }
    if (error == 0) {
        _rebuildShownSet();
        _current = -1;
        _announce(msg::kMsgRecordAdded, nullptr);
        _announce(msg::kMsgLibraryContainer, marked);
        _announce(msg::kMsgLibraryConverted, nullptr);
        AdjustScrollBars();
        ShowItem(0);
        _redraw();
    }
    _cursor(kArrow);
    if (error != 0)
        _errorAlert(kStrImportError, error);
}

void ColorLibraryViewContainerPane::_export()
{
    NPath proposed = _filePath;
    proposed.SetExtension("csv");
    std::string chosen = proposed.DataBOM(NString::kEncodingUTF8);
    if (CustomPutFileExtDlg(GetItemRef(), chosen, "", "") != 0)
        return;
    const NPath given(chosen);
    NPath path = given;
    path.SetExtension("csv");
    // The user agreed to replace the file named in the dialog, not another
    // one the forced extension happens to name.
    if (!(utf8(path) == utf8(given)) && NFile(utf8(path), NString::kEncodingUTF8).Exists()) {
        qelADMBasicSuite4 basic;
        basic.SetAlertButtonText(nullptr, nullptr, "");
        if (basic.QuestionAlert(_string(kStrReplaceQuestion).c_str()) != 1)
            return;
    }
    _cursor(kWatch);
    const int16_t error = UCVSvsViewDB::ExportToColorLib(_table(), utf8(path), 0, nullptr, 0, _texts[3]);
    _cursor(kArrow);
    if (error != 0)
        _errorAlert(kStrExportError, error);
}
