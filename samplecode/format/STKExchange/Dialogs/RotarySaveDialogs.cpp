#include "RotarySaveDialogs.h"

#include "CPUB_Header.h"
#include "CSTK_SEP_Header.h"
#include "PushButtonPanes.h"
#include "StorkEngraverDialog.h"
#include "StorkOutputDialog.h"
#include "StorkPlotterDialog.h"
#include "StorkPopupPanes.h"
#include "TogglePanes.h"
#include "qelADMList.h"

#include <wx/choice.h>

namespace {
constexpr uint16_t kRgb15 = 0, kRgb32 = 4;

} // namespace

RotaryPubDialog::RotaryPubDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin,
                                 CPUB_Header& header, CPUB_Outputdata& output)
    : StorkDialog(dialogs, items, plugin, kDialogID, nullptr), _header(header), _output(output)
{
}

int RotaryPubDialog::Init()
{
    InitItems({7}, {}, {}, {});
    ShowBanner();
    const uint16_t type = _header.FileType();
    _rgb = type == kRgb32;
    FillPopup(5, storkstrings::kFileTypes, storkstrings::kFileTypeCount,
              type < storkstrings::kFileTypeCount ? type : 0);
    if (wxControl* popup = Item(5)) {
        if (_rgb) {
            // Only the two RGB types can hold an RGB document.
            if (qelADMList* list = Items().GetList(popup))
                for (int32 i = 1; i <= 3; ++i)
                    if (qelADMEntry* entry = list->IndexEntry(i))
                        entry->Enable(false);
        } else {
            Items().Enable(popup, false);
        }
        AddPane(std::make_unique<PopupPane>(Items(), popup, -1));
    }
    for (long id : {1L, 2L, 6L})
        if (wxControl* button = Item(id))
            AddPane(std::make_unique<PushButtonPane>(Items(), button));
    FinishInit({});
    return 0;
}

void RotaryPubDialog::ItemChanged(long id)
{
    if (id == 5) {
        const int position = PopupChoice(5);
        if (_rgb && position != kRgb15 && position != kRgb32) {
            SelectPopup(5, _header.FileType());
            return;
        }
        if (position >= 0)
            _header.SetFileType(uint16_t(position));
    } else if (id == 6) {
        StorkOutputDialog output(Suite(), Items(), Plugin(), GetDialogRef(), _output);
        output.Run();
    }
}

RotaryGrtDialog::RotaryGrtDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin,
                                 CSTK_SEP_Header& record, CGRT_Rasterdata* raster)
    : StorkDialog(dialogs, items, plugin, kDialogID, nullptr), _record(record), _raster(raster)
{
}

int RotaryGrtDialog::Init()
{
    InitItems({}, {}, {}, {});
    ShowBanner();
    if (wxControl* unused = Item(7))
        Items().Show(unused, false);
    for (long id : {1L, 2L, 5L, 6L})
        if (wxControl* button = Item(id))
            AddPane(std::make_unique<PushButtonPane>(Items(), button));
    FinishInit({});
    return 0;
}

void RotaryGrtDialog::ItemChanged(long id)
{
    if (id == 5) {
        StorkEngraverDialog engraver(Suite(), Items(), Plugin(), GetDialogRef(), _record, _raster);
        engraver.Run();
    } else if (id == 6) {
        StorkPlotterDialog plotter(Suite(), Items(), Plugin(), GetDialogRef(), _record, _raster);
        plotter.Run();
    }
}

RotarySepDialog::RotarySepDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin,
                                 CSTK_SEP_Header& record)
    : RotaryGrtDialog(dialogs, items, plugin, record, nullptr)
{
}

int RotarySepDialog::Init()
{
    InitItems({}, {}, {}, {});
    ShowBanner();
    _compressed = _record.Compressed();
    _preview = _record.HasPreview();
    for (long id : {1L, 2L, 5L, 6L})
        if (wxControl* button = Item(id))
            AddPane(std::make_unique<PushButtonPane>(Items(), button));
    if (wxControl* box = Item(7)) {
        AddPane(std::make_unique<CheckBoxPane>(Items(), box, _compressed));
        Items().SetBooleanValue(box, _compressed);
    }
    if (wxControl* box = Item(8)) {
        AddPane(std::make_unique<CheckBoxPane>(Items(), box, _preview));
        Items().SetBooleanValue(box, _preview);
    }
    FinishInit({});
    return 0;
}

void RotarySepDialog::ItemChanged(long id)
{
    if (id == 7)
        Items().SetBooleanValue(Item(7), _compressed = !_compressed);
    else if (id == 8)
        Items().SetBooleanValue(Item(8), _preview = !_preview);
    else
        RotaryGrtDialog::ItemChanged(id);
}

void RotarySepDialog::Accept()
{
    _record.SetCompressed(_compressed);
    _record.SetPreview(_preview);
}
