/*
 * Messages from the view group keep three borrowed pointers current, and a press copies whatever
 * they hold at that moment into one request. The request goes to the installed runner if there is
 * one; otherwise it is recorded and may open the modal dialog. The runner and the recorded request
 * are function-local statics, so all panes in the process share them.
 */
#include "ColorLibraryPlayBtnPaneUI.h"

#include "ColorLibraryPagSetupDialog.h"
#include "ColorationsPanelMessages.h"
#include "UStdAlerts.h"

namespace msg = colorationspanels;

namespace {

TColorLibraryPageSetupRequest& recorded()
{
    static TColorLibraryPageSetupRequest request;
    return request;
}

long recordRequest(const TColorLibraryPageSetupRequest& request)
{
    recorded() = request;
    return 2;
}

ColorLibraryPlayBtnPane::PageSetupRunner& runner()
{
    static ColorLibraryPlayBtnPane::PageSetupRunner installed;
    return installed;
}

} // namespace

ColorLibraryPlayBtnPane::ColorLibraryPlayBtnPane(qelADMItemSuite& suite, IADMItem item, int normalID,
                                                 int pressedID, int disabledID, void* userData)
    : PicturePushButtonPane(suite, item, normalID, pressedID, disabledID, userData, false),
      _normalID(normalID), _pressedID(pressedID), _disabledID(disabledID)
{
}

ColorLibraryPlayBtnPane::~ColorLibraryPlayBtnPane() = default;

// The clone takes over the picture IDs and user data but starts with null library, layout and
// fill, because Copy only forwards to the base class. It learns them from the messages it hears
// itself.
ItemPane* ColorLibraryPlayBtnPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new ColorLibraryPlayBtnPane(Suite(), copy, _normalID, _pressedID, _disabledID, GetUserData());
    pane->Copy(this);
    return pane;
}

void ColorLibraryPlayBtnPane::Copy(ColorLibraryPlayBtnPane* source)
{
    PicturePushButtonPane::Copy(source);
}

void ColorLibraryPlayBtnPane::ListenToMessage(int32_t message, void* data)
{
    // The three library messages stop here, and the base class sees only the others. Null data for
    // the library clears the pointer and disables the button.
    switch (message) {
    case msg::kMsgLibraryContainer:
        _library = static_cast<CContainerMarked*>(data);
        if (GetItemRef())
            Suite().Enable(GetItemRef(), _library != nullptr);
        return;
    case msg::kMsgLibraryLayoutOf:
        _layout = static_cast<CLayout*>(data);
        return;
    case msg::kMsgLibraryFillLayout:
        _fill = static_cast<CLayoutFillData*>(data);
        return;
    default:
        ItemPane::ListenToMessage(message, data);
    }
}

void ColorLibraryPlayBtnPane::NotifyPushMessage()
{
    TColorLibraryPageSetupRequest request;
    request.plugin = GetItemRef() ? Suite().GetPluginRef(GetItemRef()) : nullptr;
    request.resourceID = kPageSetupID;
    request.style = kPageSetupStyle;
    request.options = kPageSetupOptions;
    request.library = _library;
    request.layout = _layout;
    request.fill = _fill;
    // An installed runner returns before the recording, so LastRecordedRequest does not change
    // meanwhile. The runner must cope with null pointers, as they are tested only further down.
    if (runner()) {
        runner()(request);
        return;
    }
    recordRequest(request);
    // The request stays recorded even when no dialog can open. A null fill does not stop the
    // dialog.
    if (!request.library || !request.layout || !sDialogSuite)
        return;
    ColorLibraryPagSetupDialog dialog(*sDialogSuite);
    dialog.mContainer = request.library;
    dialog.mLayoutTemplate = request.layout;
    dialog.mLayoutFillData = request.fill;
    try {
        dialog.Run(request.plugin, request.resourceID);
    } catch (int32_t code) {
        // The dialog does not open without its document (Init's failure).
        AlertErrorStrResCode(request.plugin, 16001, code);
    }
}

ColorLibraryPlayBtnPane::PageSetupRunner ColorLibraryPlayBtnPane::SetPageSetupRunner(PageSetupRunner installed)
{
    // The old runner is handed back so that a caller can reinstall it afterwards.
    PageSetupRunner previous = runner();
    runner() = std::move(installed);
    return previous;
}

const TColorLibraryPageSetupRequest& ColorLibraryPlayBtnPane::LastRecordedRequest()
{
    return recorded();
}
