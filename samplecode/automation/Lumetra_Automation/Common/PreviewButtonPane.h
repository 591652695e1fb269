#pragma once

// PreviewButtonPane: a push button that shows a small preview of a layer
// port (drawn once into an offscreen by its CPILayerDrawerSwapGW, centred in
// the button), or its caption when it has no port. The preview keeps the
// port's proportions: its longer side fills the button (less a 2-pixel
// inset when framed); a scale above 10 is taken as 1. A user's press
// broadcasts 18056 with the port, its own listening off meanwhile.

#include "CPILayerDrawerSwapGW.h"
#include "ItemADMPane.h"
#include "qelTypes.h"

#include <memory>
#include <string>

class CMemoryController;
class CPILayerPort;
class CStDraw;

class PreviewButtonPane : public ItemADMPane {
public:
    static constexpr int32_t kMsgPush = 18056;
    static constexpr size_t kCaptionChars = 260;
    static constexpr size_t kTextChars = 64;

    PreviewButtonPane(qelADMItemSuite& suite, IADMItem item, PSChannelPortsSuite1* ports, CStDraw* draw,
                      CMemoryController* controller, bool framed, const char* caption, void* userData = nullptr);
    ~PreviewButtonPane() override;

    int Init() override;
    ItemPane* Clone() override;
    using ItemADMPane::Copy;
    virtual void Copy(PreviewButtonPane* source);
    virtual void NotifyPushMessage();
    // The port to show (null: the caption) and the text that goes with its
    // drawing (cut to 64 characters at a character boundary).
    virtual void SetLayerPort(CPILayerPort* port, const char* text);
    // Does nothing: the pane keeps the port.
    virtual void GetLayerPort() {}

    void Draw(IADMDrawer drawer) override;
    void Notify(IADMNotifier notifier) override;

    const qelTypes::VRect& PreviewRect() const { return _previewRect; }
    CPILayerPort* Port() const { return _port; }
    const TLayerPortDrawRecord& DrawRecord() const { return _record; }

    // The scale at which a port's bounds fit the target: its longer side
    // along the target's; above 10, 1.
    static double PreviewScale(const qelTypes::VRect& target, const qelTypes::VRect& bounds);

private:
    bool _firstDraw = true;
    bool _clear = true;
    bool _framed;
    std::string _caption;
    CStDraw* _draw;
    PSChannelPortsSuite1* _ports;
    CMemoryController* _controller;
    std::unique_ptr<CPILayerDrawerSwapGW> _drawer;
    CPILayerPort* _port = nullptr;
    qelTypes::TChannelMap _map{};
    TLayerPortDrawRecord _record{};
    qelTypes::VRect _previewRect{};
    int16_t _inset = 2;
};
