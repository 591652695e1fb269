/*
 * Asks the user to settle a name clash between two colorations and leaves the answer in the end
 * code and the public result fields. Init clears those fields, fills the items and builds one
 * preview per coloration, each with its own filter chain. Notify turns button clicks into the end
 * code and keeps applyToAll in step with the box. Destroy saves the previews' zooms before it
 * takes the panes and chains down.
 */
#include "ColorationsDuplicateDialog.h"

#include "CNewDataController.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerNColoration.h"
#include "CPILayerReader.h"
#include "CStDraw.h"
#include "GlobalsADMItem.h"
#include "NColoration.h"
#include "PreviewPane.h"
#include "PushButtonPanes.h"
#include "TogglePanes.h"

#include <qelsdk/PIUSuites.h>

#include <algorithm>

namespace {
constexpr ADMJustify kCentred = 1;
} // namespace

// Everything one preview needs to live. The chain is given raw pointers to the reader and the
// layer, and the pane gets the chain and the address of viewMap, so the struct stays in one heap
// block while its owning pointer is moved.
struct ColorationsDuplicateDialog::Preview {
    std::unique_ptr<CPILayerFilterCTNR> chain;
    std::unique_ptr<CPILayerReader> reader;
    std::unique_ptr<CPILayerNColoration> layer;
    std::unique_ptr<PreviewPane> pane;
    qelTypes::TChannelMap viewMap{};
};

ColorationsDuplicateDialog::ColorationsDuplicateDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items)
    : ColorationsDialogFrame(dialogs, items)
{
}

// Defaulted here and not in the header, because the unique_ptr members need the complete types,
// Preview among them, to delete what they hold.
ColorationsDuplicateDialog::~ColorationsDuplicateDialog() = default;

// A 200 by 100 item and a 400 by 300 tile give 0.5 and 0.333, so the zoom is 0.333; a small tile
// stays at 1. A tile side of 0 or less is skipped, which also avoids dividing by zero.
double ColorationsDuplicateDialog::FitZoom(long itemWidth, long itemHeight, long tileWidth, long tileHeight)
{
    double zoom = 1.0;
    if (tileWidth > 0)
        zoom = std::min(zoom, double(itemWidth) / double(tileWidth));
    if (tileHeight > 0)
        zoom = std::min(zoom, double(itemHeight) / double(tileHeight));
    return zoom;
}

long ColorationsDuplicateDialog::LocationString(const NColoration& coloration)
{
    // The stored text is taken as UTF-8 and freed of its byte order mark before it is parsed into
    // a location number.
    NString location;
    coloration.AttributeForKey("Location", location);
    switch (
        NColoration::LocationFromString(NString::RemoveBOMEncoding(location.Data(NString::kEncodingUTF8)))) {
    case 1:
        return 16231;
    case 2:
        return 16232;
    default:
        // Embedded, and the older binary colorations, which were embedded too.
        return 16230;
    }
}

std::unique_ptr<ColorationsDuplicateDialog::Preview>
ColorationsDuplicateDialog::_makePreview(long item, NColoration* coloration)
{
    // Without the item or one of these inputs there is no preview, and the dialog works on without
    // it. The repeat is optional and is tested separately below.
    wxControl* control = Item(item);
    if (!control || !previewDraw || !channelMap || !rapport || !documentInfo || !coloration)
        return nullptr;
    auto* ports = const_cast<PSChannelPortsSuite1*>(sPSChannelPorts.get());
    auto preview = std::make_unique<Preview>();
    preview->chain = std::make_unique<CPILayerFilterCTNR>(ports, _memory.get(), channelMap, layerSource);
    preview->reader = std::make_unique<CPILayerReader>(ports, _memory.get());
    preview->reader->SetRapportInfo(rapport);
    if (repeat)
        preview->reader->SetRepeatInfo(repeat);
    // The reader joins the chain before the coloration layer, and each filter is enabled with the
    // value AddFilter returned for it.
    preview->chain->EnableFilter(1, preview->chain->AddFilter(preview->reader.get()));
    preview->layer =
        std::make_unique<CPILayerNColoration>(ports, _memory.get(), nullptr, nullptr, documentInfo->width,
                                              documentInfo->height, documentInfo->resolution);
    preview->layer->SetColoration(coloration);
    preview->chain->EnableFilter(1, preview->chain->AddFilter(preview->layer.get()));

    const qelTypes::VRect& tile = rapport->rapportRect;
    const long width = tile.right - tile.left, height = tile.bottom - tile.top;
    preview->viewMap.mode = 3;
    preview->viewMap.composite = 7;
    // VRect takes bottom before right, so the height is passed before the width.
    preview->pane = std::make_unique<PreviewPane>(
        Items(), control, qelTypes::VRect{0, 0, int32(height), int32(width)}, &preview->viewMap, 3, "",
        documentInfo->width, documentInfo->height, documentInfo->resolution, channelMap, previewDraw,
        preview->chain.get(), nullptr);
    ADMRect bounds{};
    Items().GetLocalRect(control, &bounds);
    double zoom = FitZoom(bounds.right - bounds.left, bounds.bottom - bounds.top, width, height);
    // The pane's message handler is called directly, with the zoom passed by address, to set the
    // starting rate.
    preview->pane->ListenToMessage(PreviewPane::kMsgRate, &zoom);
    return preview;
}

int ColorationsDuplicateDialog::Init()
{
    applyToAll = false;
    existingZoom = incomingZoom = 0;
    qelADMItemSuite& items = Items();
    // Has to exist before _makePreview runs, which hands this controller to the chain, the reader
    // and the layer.
    _memory = std::make_unique<CNewDataController>();

    colorationsdialog::SetTextTitleGroupStyleWithSeparator(items, Item(10), Item(11));
    for (long id : {11L, 12L})
        if (wxControl* separator = Item(id))
            items.SetItemBackgroundColour(separator, *GlobalsADMItem::ColorPart(kSeparatorColorPart));
    if (wxControl* name = Item(2)) {
        NString text;
        if (existing)
            existing->AttributeForKey("Name", text);
        items.SetText(name, text.DataBOM(NString::kEncodingUTF8).c_str());
        items.SetJustify(name, kCentred);
    }
    // Items 5 and 8 are the two origins; a missing coloration leaves its text blank.
    for (const auto& [id, coloration] : {std::pair{5L, existing}, std::pair{8L, incoming}}) {
        if (wxControl* origin = Item(id)) {
            items.SetText(origin, coloration ? String(LocationString(*coloration)).c_str() : "");
            items.SetJustify(origin, kCentred);
        }
    }
    _box = std::make_unique<CheckBoxPane>(items, Item(9), applyToAll);
    items.SetBooleanValue(Item(9), applyToAll);

    _existingPreview = _makePreview(3, existing);
    _incomingPreview = _makePreview(6, incoming);

    _keepBoth = std::make_unique<PushButtonPane>(items, Item(kKeepBoth));
    _replace = std::make_unique<PushButtonPane>(items, Item(kReplace));
    _keepExisting = std::make_unique<PushButtonPane>(items, Item(kKeepExisting));

    FrameOptions frame;
    // The zeros replace the frame's own defaults of 1 and 2. Left at 1, the default item would be
    // the keep-both button.
    frame.defaultID = 0;
    frame.cancelID = 0;
    FrameInit(frame);
    // The name in the larger font, after the frame gave every item font 2.
    if (wxControl* name = Item(2))
        items.SetFont(name, ADMFont(5));
    return 0;
}

void ColorationsDuplicateDialog::Notify(qelADMNotifier* notifier)
{
    if (IsNotifier(notifier, kUserChanged)) {
        const long id = ItemID(notifier->control);
        // The button's item id doubles as the end code, so the ids must stay equal to the answers
        // the caller compares with. By the frame's rule only code 1 validates.
        if (id == kKeepBoth || id == kReplace || id == kKeepExisting)
            End(id);
        else if (id == 9)
            applyToAll = Items().GetBooleanValue(Item(9)) != 0;
    }
    // The frame's handling runs for every notification, including those already dealt with above.
    ColorationsDialogFrame::Notify(notifier);
}

void ColorationsDuplicateDialog::Destroy()
{
    // The rates must be read while the panes still exist; a preview that was never made reports 0.
    existingZoom = _existingPreview && _existingPreview->pane ? _existingPreview->pane->GetRate() : 0;
    incomingZoom = _incomingPreview && _incomingPreview->pane ? _incomingPreview->pane->GetRate() : 0;
    _keepBoth.reset();
    _replace.reset();
    _keepExisting.reset();
    _box.reset();
    // Users go before what they use: the pane draws through the chain, and the chain was given the
    // layer and the reader.
    for (std::unique_ptr<Preview>* preview : {&_existingPreview, &_incomingPreview}) {
        if (*preview) {
            (*preview)->pane.reset();
            (*preview)->chain.reset();
            (*preview)->layer.reset();
            (*preview)->reader.reset();
        }
        preview->reset();
    }
    // Called last, once the panes that wrap the dialog's items are gone.
    FrameDestroy();
}
