/*
 * Keeps a cached set of counts and texts about one colour library and writes them as a single line
 * into a static text item. Messages drive it: ListenToMessage either has _recount rebuild the
 * cache from the container passed along or adjusts the selected count in place, and then _show
 * formats the cache through Line and hands it to the item suite. The container is read only while
 * its message is handled and no pointer to it is kept, so later lines depend entirely on the
 * cached members.
 */
#include "ColorLibraryCountSTextPaneUI.h"

#include "ColorLibraryTableFacts.h"
#include "ColorationsDialogFrame.h"
#include "ColorationsPanelMessages.h"

#include "CVDBColorManagementInfo.h"
#include "CVDBMarked.h"
#include "TProfileDesc.h"

#include "qelADMBasic.h"

#include <cstdio>
#include <cstring>

namespace msg = colorationspanels;
namespace facts = colorlibraryfacts;

namespace {

// N is deduced from the destination array, so the limit follows the buffer: the 32-byte space text
// takes at most 31 bytes plus the terminating zero.
template <size_t N> void copyCut(char (&to)[N], const std::string& text)
{
    const std::string cut = colorationsdialog::CutUTF8(text, N - 1);
    std::memcpy(to, cut.data(), cut.size());
    to[cut.size()] = 0;
}

} // namespace

ColorLibraryCountSTextPane::ColorLibraryCountSTextPane(qelADMItemSuite& suite, IADMItem item, ADMFont font,
                                                       ADMJustify justify, unsigned char truncate,
                                                       SPPluginRef plugin, void* userData)
    : StaticTextPane(suite, item, font, justify, false, userData), _plugin(plugin), _truncate(truncate)
{
}

ColorLibraryCountSTextPane::~ColorLibraryCountSTextPane() = default;

ItemPane* ColorLibraryCountSTextPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new ColorLibraryCountSTextPane(Suite(), copy, Suite().GetFont(GetItemRef()),
                                                Suite().GetJustify(GetItemRef()), _truncate, _plugin,
                                                GetUserData());
    // Only the base class state is copied; the counts and texts of the new pane start at their
    // defaults until it receives a message of its own.
    pane->StaticTextPane::Copy(this);
    return pane;
}

void ColorLibraryCountSTextPane::Copy(ColorLibraryCountSTextPane* other)
{
    StaticTextPane::Copy(other);
}

std::string ColorLibraryCountSTextPane::_string(long id) const
{
    // Zero-filled, so the buffer is still a valid empty string if the lookup writes nothing.
    char buffer[256] = {};
    qelADMBasicSuite4::GetIndexString(_plugin, int32(id), 1, buffer, sizeof buffer);
    return NString::RemoveBOMEncoding(buffer);
}

void ColorLibraryCountSTextPane::ListenToMessage(int32_t message, void* data)
{
    switch (message) {
    case msg::kMsgLibraryContainer:
        _recount(data, true);
        _show();
        break;
    case msg::kMsgShownSetChanged:
        _recount(data, false);
        _show();
        break;
    case msg::kMsgRecordSelectionCount:
        // The change is relative to the last count: 5 selected and a change of -2 give 3. Null
        // data leaves the count as it was.
        if (data)
            _selected += *static_cast<int32_t*>(data);
        _show();
        break;
    default:
        StaticTextPane::ListenToMessage(message, data);
        break;
    }
}

void ColorLibraryCountSTextPane::_recount(void* container, bool readColorInfo)
{
    // Cleared before the table check, so the early return already leaves 0/0/0.
    _records = _shown = _selected = 0;
    auto* library = static_cast<CVDBMarked*>(container);
    auto table = library ? library->GetBaseObject() : nullptr;
    if (!table) {
        _depth = 8;
        _spaceText[0] = _profileText[0] = 0;
        return;
    }
    _records = int32_t(table->get_RecordCount());
    // No shown set means that no filter applies and all records count as shown. With 100 records,
    // 40 shown and 10 selected, 4 of them among the shown, the line starts 100/40/4.
    auto shown = library->GetArraySet();
    _shown = shown ? int32_t(shown->get_Count()) : _records;
    if (auto selection = library->GetSelectionSet())
        _selected = int32_t(shown ? shown->Intersection(*selection).get_Count() : selection->get_Count());
    // Depth and texts keep the values of the last full read here.
    if (!readColorInfo)
        return;

    _depth = UVDBTable_v3::GetColorDepth(table);
    _spaceText[0] = _profileText[0] = 0;
    const int fields = int(table->get_FieldCount());
    // Field numbers start at 1, hence the inclusive bound.
    for (int i = 1; i <= fields; ++i) {
        switch (UVDBTable_v3::GetColorSpace(UVDBTable_v3::GetFieldType(table, i))) {
        case 0:
            copyCut(_spaceText, _string(kStrRGB));
            break;
        case 2:
            copyCut(_spaceText, _string(kStrCMYK));
            break;
        case 3:
            copyCut(_spaceText, _string(kStrLab));
            break;
        default:
            break;
        }
    }
    if (CVDBColorManagementInfo* info = facts::ColorInfoOf(table)) {
        if (TProfileDesc* embedded = info->GetEmbededProfileDesc()) {
            const std::string description = NString::RemoveBOMEncoding(embedded->name.Data(NString::kEncodingUTF8));
            // A longer description is dropped whole, not cut, which leaves the profile text empty
            // for the ink fallback below.
            if (description.size() <= 255)
                copyCut(_profileText, description);
        }
        // Must follow the field loop and the profile lookup: it replaces the space text but fills
        // the profile text only if that is still empty.
        const int ink = facts::InkSettingMode(table);
        if (ink == 0 || ink == 2) {
            copyCut(_spaceText, _string(ink == 0 ? kStrRGBInk : kStrCMYKInk));
            if (!_profileText[0])
                copyCut(_profileText, ink == 0 ? "Generic RGB Inkset" : "Generic CMYK Inkset");
        }
    }
}

std::string ColorLibraryCountSTextPane::Line() const
{
    // Room for the longest line; what is shown is cut to 255 bytes at a
    // character boundary.
    char line[512] = {};
    if (!_profileText[0] && !_spaceText[0])
        std::snprintf(line, sizeof line, "%d/%d/%d", _records, _shown, _selected);
    else if (!_profileText[0])
        std::snprintf(line, sizeof line, "%d/%d/%d - %s/%d", _records, _shown, _selected, _spaceText, _depth);
    else
        std::snprintf(line, sizeof line, "%d/%d/%d - %s/%d (%s)", _records, _shown, _selected, _spaceText, _depth,
                      _profileText);
    return colorationsdialog::CutUTF8(line, 255);
}

void ColorLibraryCountSTextPane::_show()
{
    if (!GetItemRef())
        return;
    // The byte-order mark is added only for the item; Line returns the text without it.
    const std::string text = "\xEF\xBB\xBF" + Line();
    Suite().SetText(GetItemRef(), text.c_str());
    Suite().Invalidate(GetItemRef());
}
