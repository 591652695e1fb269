#pragma once

// The layer that draws a layout page of colour records into the preview
// (the colorations dialog keeps one, disabled, for its cards and page
// setup). This form keeps what the dialog and the page setup tell it: the
// library container (17800), the layout (17801) and its filler (17802),
// the scale (17803), the body direction (17804), the cells across (17807)
// and down (17808); a change of any marks the layer dirty, and 18220 marks
// it with the byte given. The colour space (0 RGB), profile name and page
// number (from 1) are kept for the drawing, which is the card model's.

#include "CPILayerFilterItem.h"
#include "NString.h"

#include <string>

class CLayout;
class CLayoutFillData;

class CPILayerLayout : public CPILayerFilterItem {
public:
    static constexpr uint32_t kClassID = 0x4C794C79; // 'LyLy'
    static constexpr int32_t kMsgLibrary = 17800;
    static constexpr int32_t kMsgLayout = 17801;
    static constexpr int32_t kMsgFiller = 17802;
    static constexpr int32_t kMsgScale = 17803;
    static constexpr int32_t kMsgDirection = 17804;
    static constexpr int32_t kMsgCellsAcross = 17807;
    static constexpr int32_t kMsgCellsDown = 17808;
    static constexpr int32_t kMsgDirty = 18220;

    CPILayerLayout(PSChannelPortsSuite1* suite, CMemoryController* controller);
    ~CPILayerLayout() override;

    uint32_t GetClassID() const override { return kClassID; }
    int16_t GetColorSpace() override { return _space; }
    void ListenToMessage(int32_t message, void* parameter) override;

    virtual void SetColorSpace(short space) { _space = space; }
    virtual void SetColorProfileName(const NString& name) { _profile = name; }
    virtual void SetPageNumber(int page) { _page = page; }

    void* Library() const { return _library; }
    CLayout* Layout() const { return _layout; }
    CLayoutFillData* Filler() const { return _filler; }
    double Scale() const { return _scale; }
    bool Direction() const { return _direction; }
    int32_t CellsAcross() const { return _across; }
    int32_t CellsDown() const { return _down; }
    int PageNumber() const { return _page; }
    const NString& ProfileName() const { return _profile; }

private:
    void* _library = nullptr;
    CLayout* _layout = nullptr;
    CLayoutFillData* _filler = nullptr;
    double _scale = 1.0;
    bool _direction = false;
    int32_t _across = 1;
    int32_t _down = 1;
    int16_t _space = 0;
    NString _profile;
    int _page = 1;
};
