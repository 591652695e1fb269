/*
 * Changes one channel's colour or texture straight from user input. PickColor copies the
 * coloration, runs the picker or the measuring device and lets ChangeChannelColor write the item;
 * live picker colours reach the same method through ListenToMessage. Every write is announced
 * through UpdatePreview, as is the restoring of the copy when the pick fails. The texture class
 * only replaces the stored path. In both, _coloration and _item must be set before the pick,
 * otherwise it answers -50.
 */
#include "ChannelChangeColor.h"

#include "CPSCMMConvertColor.h"
#include "ChannelColorItems.h"
#include "ChannelColorServices.h"
#include "ColorPixel.h"
#include "ColorationsDialogFrame.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorations.h"
#include "NGradient.h"
#include "NInkLevels.h"
#include "NPath.h"
#include "NTexture.h"
#include "UNColoration.h"
#include "UNavigationDialogs.h"

#include <algorithm>

ChannelChangeColor::ChannelChangeColor()
    : CBroadcaster(ColorationsDialogFrame::Memory()), CListener(ColorationsDialogFrame::Memory())
{
}

ChannelChangeColor::~ChannelChangeColor() = default;

void ChannelChangeColor::UpdatePreview()
{
    BroadcastMessage(kMsgColorationChanged, _coloration);
}

int ChannelChangeColor::PickColor(SPPluginRef plugin, uint16_t modifiers)
{
    if (!_coloration || !_item)
        return -50;
    IChannelColorServices& services = ChannelColorServices::Get();
    const bool ready = services.SpectroStatus() == 1;
    void* libraryItem = nullptr;
    bool libraryStopped = false;
    // The library timer rests while the picker or the device runs. Its item is kept so that the
    // same timer can start again at the end, on success and failure alike, but only if it was
    // stopped here.
    if (ready && services.LibraryTimerInUse()) {
        libraryItem = services.LibraryTimerItem();
        services.LibraryTimerStop();
        libraryStopped = true;
    }
    // The copy must exist before the picker can send its first live colour.
    _savedColoration = std::make_unique<NColoration>(*_coloration, _coloration->Parent());
    _changed = false;

    TPickColorRequest request;
    ChannelColorItems::PreparePicker(request, _coloration, _item, _savedColoration.get());
    int result = 0;
    if ((modifiers & kModifierOption) && ready) {
        result = ChannelColorItems::Measure(plugin, request, false);
    } else {
        request.listener = this;
        result = services.PickColor(plugin, request);
    }
    if (result != 0) {
        // Undo what the live colours changed: every item from its copy.
        auto from = _savedColoration->Begin();
        for (auto it = _coloration->Begin(); it != _coloration->End() && from != _savedColoration->End();
             ++it, ++from) {
            // Contents are assigned into the existing items, so _item and other pointers to them
            // stay valid.
            auto* target = dynamic_cast<NColorationItem*>(*it);
            auto* source = dynamic_cast<NColorationItem*>(*from);
            if (target && source)
                *target = *source;
        }
        UpdatePreview();
    } else if (!ChangeChannelColor(request.colour, request.space, request.profile, request.inkLevels,
                                   request.inkLevelsFlag) &&
               !_changed) {
        // The colour chosen is the one the channel had: nothing changed.
        result = 1;
    }
    _savedColoration.reset();
    if (libraryStopped)
        services.LibraryTimerStart(libraryItem);
    return result;
}

void ChannelChangeColor::ListenToMessage(int32_t message, void* data)
{
    if (message != kMsgPickedColor || !data)
        return;
    const TPixel& pixel = *static_cast<const TPixel*>(data);
    float colour[4] = {};
    NString profile;
    qelTypes::TRipInkLevels levels{};
    bool hasLevels = false;
    ChannelColorItems::DecodePickedColor(pixel, colour, profile, levels, hasLevels);
    // When the final colour equals the last live one, ChangeChannelColor answers false in
    // PickColor, and only this flag shows that the item did change.
    if (ChangeChannelColor(colour, pixel.space, profile, levels, hasLevels))
        _changed = true;
}

bool ChannelChangeColor::ChangeChannelColor(const float* colour, int16_t space, const NString& profile,
                                            const qelTypes::TRipInkLevels& levels, bool hasLevels)
{
    float current[4] = {};
    int16_t currentSpace = 0;
    NString currentProfile;
    bool currentInk = false;
    UNColoration::GetChannelColor(_coloration, _item, current, &currentSpace, &currentProfile, &currentInk,
                                  true);
    int16_t ownSpace = 0;
    NString ownProfile;
    UNColoration::GetColorationSpace(_coloration, ownSpace, ownProfile);
    // Only the components the space uses are compared: the first for space 4, four for space 2,
    // three for the others, so leftover values in unused places are no change. Spaces above 6 skip
    // the test and are written each time.
    if (space == currentSpace && space <= 6) {
        const int count = space == 2 ? 4 : space == 4 ? 1 : 3;
        if (std::equal(colour, colour + count, current) && profile.Compare(currentProfile) == 0 &&
            hasLevels == currentInk)
            return false;
    }
    const bool sameSpace = space == currentSpace;
    const NString used = sameSpace ? currentProfile : profile;
    const int engine =
        sameSpace ? (_item->GradientAddr()->UseProfile() ? 1 : 0) : CPSCMMConvertColor::GetCurrentEngine();
    UNColoration::SetChannelColor(_item, colour, space, used, engine, true);
    _item->GradientAddr()->SetUseProfile(true);
    if (space == ownSpace && profile.Compare(ownProfile) == 0)
        _item->GradientAddr()->SetUseProfile(false);
    if (hasLevels)
        *_item->InkLevelsAddr() = NInkLevels(&levels);
    else
        _item->InkLevelsAddr()->Clear();
    _item->InformationAddr()->Clear();
    // PreparePicker scales the ink levels by the opacity before handing them out, so an old
    // opacity left here would scale them twice: level 200 at opacity 128 goes out as 100, and next
    // time would go out as 50.
    _item->SetAttributeForKey("Opacity", NString("255"));
    UpdatePreview();
    return true;
}

ChannelChangeTexture::ChannelChangeTexture() : CBroadcaster(ColorationsDialogFrame::Memory()) {}

ChannelChangeTexture::~ChannelChangeTexture() = default;

void ChannelChangeTexture::UpdatePreview()
{
    BroadcastMessage(kMsgColorationChanged, _coloration);
}

int ChannelChangeTexture::PickFile(SPPluginRef, wxDialog* dialog, uint16_t)
{
    if (!_coloration || !_item)
        return -50;
    std::string chosen;
    if (const int result =
            CustomGetFileExtDlg(dialog, chosen, &ChannelColorItems::SourceFileFormatTypes(), "", "", "");
        result != 0)
        return result;
    NString current;
    _item->TextureAddr()->AttributeForKey("Path", current);
    NPath path(NString(chosen.c_str(), NString::kEncodingUTF8));
    auto* document = dynamic_cast<NColorations*>(_coloration->Parent());
    // The new path is made relative only if the old one was. An empty old path does not count as
    // relative, so a channel's first texture keeps the path as the file dialog gave it.
    if (!current.Data(NString::kEncodingUTF8).empty() && NPath(current).IsRelative() && document)
        document->MakeRelativePath(path);
    _item->TextureAddr()->SetAttributeForKey(
        "Path", NString(path.Data(NString::kEncodingUTF8).c_str(), NString::kEncodingUTF8));
    UpdatePreview();
    return 0;
}
