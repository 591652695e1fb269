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

#include "ItemADMPane.h"

#include <cstdint>

class CLayoutFilterColorItem;
class CProfileInfo;
class CProofingInfo;

class ColorPane : public ItemADMPane {
public:
    static constexpr int32_t kMsgColour = 18250;

    ColorPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
    ~ColorPane() override;

    ItemPane* Clone() override;
    void DoOffset(int dx, int dy) override;
    void DoInflate(int dw, int dh) override;
    void DoMove(int x, int y) override;
    void DoSize(int width, int height) override;

    virtual void NotifyPushMessage();
    virtual void UpdateLayoutBounds();
    virtual void Copy(ColorPane* other);
    virtual void SetColor(unsigned char* colour, short space, char* profile, CProfileInfo* profileInfo,
                          CProofingInfo* proofingInfo);
    // The colour as bytes, its space (also the result) and its profile name.
    virtual short GetColor(unsigned char* colour, short* space, char* profile, int size);
    virtual void ChangeMessage(int oldID, int newID);
    void ListenToMessage(int32_t message, void* data) override;

    CLayoutFilterColorItem& ColourItem() { return *_item; }
    bool Initialising() const { return _initialising; }

protected:
    int Init() override;
    void Draw(IADMDrawer drawer) override;
    void Notify(IADMNotifier notifier) override;

private:
    bool _initialising = true;
    CLayoutFilterColorItem* _item;
    int64_t _msgOffset = kMsgOffset;
    int64_t _msgInflate = kMsgInflate;
    int64_t _msgColour = kMsgColour;
};
