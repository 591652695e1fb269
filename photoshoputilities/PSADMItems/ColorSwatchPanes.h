#pragma once

// ColorPane: a colour swatch over a dialog item, a framed rectangle drawn
// by a layout colour item that keeps the colour as bytes. A click ("ADM
// User Changed Notifier") opens the host's colour picker; a picked colour
// replaces the swatch's and is announced as a colour message record
// (TPixel, version 2) under the colour id (18250), with the pane's
// listening off. The swatch takes colours announced by other panes under
// the same id. Offset and inflate are answered by the base handling
// (18101, 18102); the ids are kept, copied and renamed nonetheless.
//
// The swatch's colour item lives as long as the pane and owns the colour;
// the pane keeps no copy. Its bounds follow the item (top-left 0, 0, the
// item's local width and height).

#include "DragAndDropADMPane.h"
#include "ItemADMPane.h"
#include "qelTypes.h"

#include <cstdint>
#include <string>

class CLayoutFilterColorItem;
class CProfileInfo;
class CProofingInfo;

// ColorSwatch<Base>: what both swatches share over their pane base: the
// colour item (owned, kept as long as the pane), the layout bounds that
// follow the item after every offset, inflate, move and size, the drawing
// through the pane's offscreen, and the renameable message ids.
template <class Base> class ColorSwatch : public Base {
public:
    static constexpr int32_t kMsgColour = 18250;

    ColorSwatch(qelADMItemSuite& suite, IADMItem item, void* userData);
    ~ColorSwatch() override;

    void DoOffset(int dx, int dy) override;
    void DoInflate(int dw, int dh) override;
    void DoMove(int x, int y) override;
    void DoSize(int width, int height) override;

    virtual void UpdateLayoutBounds();
    virtual void ChangeMessage(int oldID, int newID);

    CLayoutFilterColorItem& ColourItem() { return *_item; }
    bool Initialising() const { return _initialising; }

protected:
    void Draw(IADMDrawer drawer) override;
    // Names the item, frames it in the border colour ("#rrggbb"), scales it
    // and lays it out; the swatch is initialised from then on.
    void InitSwatch(const std::string& borderColour);
    void CopyMessages(const ColorSwatch& other);
    // Takes a colour announced under the colour id (with its inks or not).
    void TakeAnnounced(int32_t message, void* data, bool withInks);
    // Reads the colour as bytes or floats into colour, its space and profile.
    template <class Colour> short ReadColor(Colour* colour, short* space, char* profile, int size);
    int64_t ColourMessage() const { return _msgColour; }

private:
    bool _initialising = true;
    CLayoutFilterColorItem* _item;
    int64_t _msgOffset = ItemPane::kMsgOffset;
    int64_t _msgInflate = ItemPane::kMsgInflate;
    int64_t _msgColour = kMsgColour;
};

class ColorPane : public ColorSwatch<ItemADMPane> {
public:
    ColorPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);

    ItemPane* Clone() override;

    virtual void NotifyPushMessage();
    using ItemADMPane::Copy;
    virtual void Copy(ColorPane* other);
    virtual void SetColor(unsigned char* colour, short space, char* profile, CProfileInfo* profileInfo,
                          CProofingInfo* proofingInfo);
    // The colour as bytes, its space (also the result) and its profile name.
    virtual short GetColor(unsigned char* colour, short* space, char* profile, int size);
    void ListenToMessage(int32_t message, void* data) override;

protected:
    int Init() override;
    void Notify(IADMNotifier notifier) override;
};

// ColorPaneDD: the colour swatch that also drags and takes drops. It keeps
// its colour as floats with ink levels and ink colours and announces it as
// a version 5 record (depth 32, its inks). A click (a button release that
// is not the end of a drag) opens the picker while clicks are enabled and
// no other drag-and-drop swatch has a picker open. A drag carries the 'f'
// colour of the swatch's space and 'fvPf'; a drop takes any colour flavour
// (UColorSwatchFlavors) with the inks beside it and announces the colour.
// A swatch is never offered its own drag. Dragging and dropping are off
// until the owner enables them (EnableDrag, EnableDrop).
class ColorPaneDD : public ColorSwatch<DragAndDropADMPane> {
public:
    ColorPaneDD(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);

    ItemPane* Clone() override;
    int16_t AddFlavors(CDataContainer* object, unsigned short modifiers, Point point, int index, void* data1,
                       void* data2) override;
    bool IsAvailableFlavor(DragAndDropADMPane* source, CDataContainer* object, unsigned short modifiers,
                           Point point) override;
    int16_t ReciveFlavors(DragAndDropADMPane* source, CDataContainer* object, unsigned short modifiers,
                          Point point) override;

    virtual void NotifyPushMessage();
    using DragAndDropADMPane::Copy;
    virtual void Copy(ColorPaneDD* other);
    virtual void SetColor(float* colour, short space, char* profile, CProfileInfo* profileInfo,
                          CProofingInfo* proofingInfo);
    // The colour as floats, its space (also the result) and its profile name.
    virtual short GetColor(float* colour, short* space, char* profile, int size);
    virtual bool IsInkEnable();
    // Null turns the ink display off; levels turn it on.
    virtual void SetInkLevels(qelTypes::TRipInkLevels* levels);
    virtual void GetInkLevels(qelTypes::TRipInkLevels* levels);
    // Null changes nothing.
    virtual void SetInkColors(qelTypes::TRipInkColors* colours);
    virtual void GetInkColors(qelTypes::TRipInkColors* colours);
    virtual void EnableTrack(bool on) { _trackEnabled = on; }
    virtual bool IsEnableTrack() { return _trackEnabled; }
    void ListenToMessage(int32_t message, void* data) override;
    // Whether a drag-and-drop swatch has the picker open.
    static bool PickerOpen() { return sPicking; }

protected:
    int Init() override;
    bool Track(IADMTracker tracker) override;
    void Notify(IADMNotifier notifier) override;

private:
    bool _trackEnabled = true;
    static inline bool sPicking = false;
};
