#pragma once

// ColorationsDuplicateDialog (resource 16028): what to do with a coloration
// being added whose name a coloration already there has. Both are shown
// side by side: name, origin (strings 16230 embedded, 16231 local, 16232
// remote; "Binary" shows the embedded text) and a preview of the repeat
// tile coloured by each. Ends with 1 (both stay), 4 (replace the existing
// one) or 7 (skip the incoming one); the box 9 gives the answer to every
// later duplicate of the merge. There is no default and no cancel item:
// Return and Escape choose nothing, and the close box ends with 5101, which
// is none of the answers (the caller keeps both). No position is kept.
//
// Items: 1, 4, 7 buttons; 2 the existing coloration's name (centred, font
// 5); 3 and 6 the previews; 5 and 8 the origins (centred); 9 the box; 10
// the group title with separator 11; 11 and 12 separators.
//
// The previews read the document layer through a chain of their own (the
// channel map and layer source, a reader over the repeat tile and the
// repeat, a coloration layer); they are made only when the caller gives a
// drawer. Zoom: the smallest of 1 and the item's width and height over the
// tile's.

#include "ColorationsDialogFrame.h"
#include "TDocumentInfo.h"
#include "TLayerSrcDesc.h"
#include "qelRapport.h"
#include "qelTypes.h"

#include <memory>
#include <string>

class CheckBoxPane;
class CNewDataController;
class CPILayerFilterCTNR;
class CPILayerNColoration;
class CPILayerReader;
class CStDraw;
class NColoration;
class PreviewPane;
class PushButtonPane;

class ColorationsDuplicateDialog : public ColorationsDialogFrame {
public:
    static constexpr long kResourceID = 16028;
    static constexpr long kKeepBoth = 1;
    static constexpr long kReplace = 4;
    static constexpr long kKeepExisting = 7;

    ColorationsDuplicateDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items);
    ~ColorationsDuplicateDialog() override;

    // Inputs (borrowed).
    TDocumentInfo* documentInfo = nullptr;
    qelTypes::TChannelMap* channelMap = nullptr;
    TLayerSrcDesc* layerSource = nullptr;
    qelTypes::TVRapportInfo* rapport = nullptr;
    qelTypes::TRepeatInfo* repeat = nullptr;
    NColoration* existing = nullptr;
    NColoration* incoming = nullptr;
    CStDraw* previewDraw = nullptr;

    // The box's state when the dialog ended (Init clears it).
    bool applyToAll = false;
    // The previews' zoom when the dialog ended (0 without a preview).
    double existingZoom = 0, incomingZoom = 0;

    // The zoom that shows the whole tile in an item of that size.
    static double FitZoom(long itemWidth, long itemHeight, long tileWidth, long tileHeight);
    // The string of a coloration's origin.
    static long LocationString(const NColoration& coloration);

    void Notify(qelADMNotifier* notifier) override;

protected:
    int Init() override;
    void Destroy() override;

private:
    struct Preview;
    std::unique_ptr<Preview> _makePreview(long item, NColoration* coloration);

    std::unique_ptr<PushButtonPane> _keepBoth, _replace, _keepExisting;
    std::unique_ptr<CheckBoxPane> _box;
    std::unique_ptr<CNewDataController> _memory;
    std::unique_ptr<Preview> _existingPreview, _incomingPreview;
};
