#pragma once

// The quick changes of one channel (coloration item) from the colorations
// panel, without the channel options dialog: ChannelChangeColor picks a
// colour in the colour picker (or, Option held with a ready device,
// measures one) and ChannelChangeTexture chooses a texture file. Each is
// made on the caller's stack for one call, with the coloration and the
// item set and the caller's listener added; every change is announced as
// 17123 (data the coloration). The call answers 0 only when the item was
// changed, so that the caller keeps its undo state only then: a colour
// chosen that the channel already has answers 1; a cancel or failure
// answers its code and leaves the coloration as it was (live picker colours
// are undone from the copy taken at the start).

#include "CBroadcaster.h"
#include "CListener.h"
#include "NString.h"
#include "qelTypes.h"

#include <qelsdk/SPBasic.h>

#include <cstdint>
#include <memory>

class NColoration;
class NColorationItem;
class wxDialog;

class ChannelChangeColor : public CBroadcaster, public CListener {
public:
    static constexpr int32_t kMsgColorationChanged = 17123;
    static constexpr int32_t kMsgPickedColor = 18302;
    static constexpr uint16_t kModifierOption = 0x80;

    ChannelChangeColor();
    ~ChannelChangeColor() override;

    NColoration* _coloration = nullptr;
    NColorationItem* _item = nullptr;

    // 0 when a colour was set, else the picker's or the device's result.
    virtual int PickColor(SPPluginRef plugin, uint16_t modifiers);
    void ListenToMessage(int32_t message, void* data) override;
    virtual void UpdatePreview();
    // Sets the colour unless it equals the current one (space, components,
    // profile name and the ink-levels flag; not the levels themselves).
    // True when it changed the item.
    virtual bool ChangeChannelColor(const float* colour, int16_t space, const NString& profile,
                                    const qelTypes::TRipInkLevels& levels, bool hasLevels);

private:
    std::unique_ptr<NColoration> _savedColoration;
    bool _changed = false;
};

class ChannelChangeTexture : public CBroadcaster {
public:
    static constexpr int32_t kMsgColorationChanged = 17123;

    ChannelChangeTexture();
    ~ChannelChangeTexture() override;

    NColoration* _coloration = nullptr;
    NColorationItem* _item = nullptr;

    // 0 when a file was chosen, else the file dialog's result. A relative
    // texture path stays relative to the colorations document.
    virtual int PickFile(SPPluginRef plugin, wxDialog* dialog, uint16_t modifiers);
    virtual void UpdatePreview();
};
