#include "PSLayerSection.h"

#include "PSChannelCommands.h"
#include "PSDocumentInfo.h"
#include "PSLayerCommands.h"

namespace {

constexpr DescriptorClassID kLayer = FourCC("Lyr ");

struct Suites {
    PSControl c = sPSActionControl.get();
    PSDescriptor d = sPSActionDescriptor.get();
    PSReference r = sPSActionReference.get();
    PSList l = sPSActionList.get();
};

int32_t sectionCodes(DescriptorTypeID* section, DescriptorTypeID* content)
{
    int32_t err = sPSActionControl->StringIDToTypeID("layerSection", section);
    if (!err)
        err = sPSActionControl->StringIDToTypeID("layerSectionContent", content);
    return err;
}

int32_t selectAloneAndShow(const Suites& s, uint32_t layerID)
{
    int32_t err = PSLayerSelectByID(s.c, s.d, s.r, layerID, false);
    if (!err)
        err = PSSetLayerVisible(s.c, s.d, s.r, s.l, layerID, true);
    return err;
}

// Visibility and selection of the channels; `selected` tells whether
// something was selected before in this call.
int32_t restoreChannels(const Suites& s, int32_t layerCount, const std::vector<TChannelInfo>& channels, bool selected)
{
    for (const TChannelInfo& ch : channels) {
        int32_t err = PSSetChannelVisible(s.c, s.d, s.r, s.l, ch.itemIndex, ch.visible != 0);
        if (err)
            return err;
        if (ch.visible && (layerCount == 0 || !selected || ch.hasOptions == 0)) {
            err = PSClassSelectByIndex(s.c, s.d, s.r, FourCC("Chnl"), uint32_t(ch.itemIndex), selected);
            if (err)
                return err;
            selected = true;
        }
    }
    return 0;
}

} // namespace

int32_t PSIsGroupSection(uint8_t* isGroup)
{
    if (!isGroup)
        return kPSErrParam;
    DescriptorTypeID section = 0, content = 0;
    int32_t err = sectionCodes(&section, &content);
    DescriptorEnumID value = 0;
    DescriptorEnumTypeID type = 0;
    if (!err)
        err = PIUGetInfo(kLayer, section, &value, &type);
    if (!err)
        *isGroup = value != content ? 1 : 0;
    return err;
}

int32_t PSIsGroupSelection(bool* isGroup, bool selectContent)
{
    if (!isGroup)
        return kPSErrParam;
    int32_t count = 0;
    if (const int32_t e = PSGetDocumentLayersCount(&count))
        throw int32_t(e);
    DescriptorTypeID section = 0, content = 0;
    int32_t err = sectionCodes(&section, &content);
    DescriptorEnumID value = 0;
    DescriptorEnumTypeID type = 0;
    if (!err)
        err = PIUGetInfo(kLayer, section, &value, &type);
    if (err)
        return err;
    if (value == content) {
        *isGroup = false;
        return 0;
    }
    *isGroup = true;
    if (!selectContent)
        return 0;
    for (int32_t i = 1; i <= count; ++i) {
        int32_t layerID = 0;
        err = PIUGetInfoByIndex(uint32_t(i), kLayer, FourCC("LyrI"), &layerID, nullptr);
        if (!err)
            err = PIUGetInfoByIndex(uint32_t(i), kLayer, section, &value, &type);
        if (err)
            return err;
        if (value == content)
            return selectAloneAndShow(Suites{}, uint32_t(layerID));
    }
    return 0;
}

int32_t PSIsValidLayerSection(int32_t layerID, const std::vector<TLayerInfo>& layers, uint8_t* valid)
{
    if (!valid)
        return kPSErrParam;
    *valid = 0;
    for (const TLayerInfo& l : layers)
        if (l.layerID == layerID) {
            *valid = l.unsupported ? 0 : 1;
            break;
        }
    return 0;
}

int32_t PSUnicLayerSelection(uint32_t* layerIDs, uint32_t* capacity)
{
    if (!layerIDs || !capacity)
        return kPSErrParam;
    const Suites s;
    DescriptorTypeID section = 0, content = 0;
    int32_t err = sectionCodes(&section, &content);
    int32_t background = 0;
    if (!err)
        err = PSGetBackgroundLayerID(&background);
    uint32_t written = 0;
    bool havePrevious = false, haveContent = false;
    int32_t previous = 0, contentID = 0;
    while (!err) {
        int32_t layerID = 0;
        DescriptorEnumID value = 0;
        DescriptorEnumTypeID type = 0;
        err = PIUGetInfo(kLayer, FourCC("LyrI"), &layerID, nullptr);
        if (!err)
            err = PIUGetInfo(kLayer, section, &value, &type);
        if (err)
            break;
        if (value == content && !haveContent) {
            haveContent = true;
            contentID = layerID;
        }
        if (havePrevious && layerID == previous)
            break;
        // An array without room is full before anything is written into it.
        if (written >= *capacity)
            return kPSErrBufferFull;
        layerIDs[written++] = uint32_t(layerID);
        if (written >= *capacity)
            return kPSErrBufferFull;
        if (layerID != background)
            err = PSLayerDeselectByID(s.c, s.d, s.r, uint32_t(layerID));
        previous = layerID;
        havePrevious = true;
    }
    if (err)
        return err;
    bool isGroup = false;
    if ((err = PSIsGroupSelection(&isGroup, true)) != 0)
        return err;
    if (haveContent && !isGroup && (err = selectAloneAndShow(s, uint32_t(contentID))) != 0)
        return err;
    *capacity = written;
    return 0;
}

int32_t PSTargetLayerSelection()
{
    const Suites s;
    int32_t background = 0, target = 0;
    int32_t err = PSGetBackgroundLayerID(&background);
    if (!err)
        err = PIUGetInfo(kLayer, FourCC("LyrI"), &target, nullptr);
    if (!err && background != target)
        err = PSLayerDeselectByID(s.c, s.d, s.r, uint32_t(target));
    if (!err)
        err = PSLayerSelectByID(s.c, s.d, s.r, uint32_t(target), false);
    return err;
}

int32_t PSBackgroundLayerSection(const std::vector<TLayerInfo>& layers)
{
    const Suites s;
    for (const TLayerInfo& l : layers) {
        const int32_t err = l.isBackground ? PSLayerSelectByID(s.c, s.d, s.r, uint32_t(l.layerID), true)
                                           : PSLayerDeselectByID(s.c, s.d, s.r, uint32_t(l.layerID));
        if (err)
            return err;
    }
    return 0;
}

int32_t PSSingleLayerSelection(const std::vector<TLayerInfo>& layers)
{
    if (layers.size() < 2)
        return 0;
    const TLayerInfo* chosen = nullptr;
    for (const TLayerInfo& l : layers)
        if (l.visible && (l.sectionKind == 1 || l.isBackground)) {
            chosen = &l;
            break;
        }
    if (!chosen)
        for (const TLayerInfo& l : layers)
            if (l.visible) {
                chosen = &l;
                break;
            }
    return chosen ? selectAloneAndShow(Suites{}, uint32_t(chosen->layerID)) : 0;
}

int32_t PSPrepareLayerSection(const std::vector<TLayerInfo>& layers)
{
    const Suites s;
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        if (!(it->protectTransparency || it->protectPosition || it->protectComposite || it->protectAll))
            continue;
        int32_t err = PSLayerSelectByID(s.c, s.d, s.r, uint32_t(it->layerID), false);
        if (!err)
            err = PSSetLayerUnlocking(s.c, s.d, s.r, uint32_t(it->layerID));
        if (err)
            return err;
    }
    return PSSingleLayerSelection(layers);
}

int32_t PSRestoreLayerSection(const std::vector<TLayerInfo>& layers)
{
    if (layers.empty())
        return 0;
    const Suites s;
    for (const TLayerInfo& l : layers) {
        const uint32_t id = uint32_t(l.layerID);
        int32_t err = PSLayerSelectByID(s.c, s.d, s.r, id, false);
        const std::pair<uint8_t, const char*> locks[] = {{l.protectTransparency, "protectTransparency"},
                                                         {l.protectPosition, "protectPosition"},
                                                         {l.protectComposite, "protectComposite"},
                                                         {l.protectAll, "protectAll"}};
        for (const auto& [set, lock] : locks)
            if (!err && set)
                err = PSSetLayerLocking(s.c, s.d, s.r, id, true, lock);
        if (err)
            return err;
    }
    // The first pass leaves the last record selected alone: the first
    // selected record starts the selection anew, the later ones extend it,
    // so that exactly the recorded selection comes back.
    bool first = true;
    for (const TLayerInfo& l : layers) {
        const uint32_t id = uint32_t(l.layerID);
        int32_t err = 0;
        if (l.selected) {
            err = PSLayerSelectByID(s.c, s.d, s.r, id, !first);
            first = false;
        }
        if (!err)
            err = PSSetLayerVisible(s.c, s.d, s.r, s.l, id, l.visible != 0);
        if (err)
            return err;
    }
    return 0;
}

int32_t PSRestoreChannelSection(int32_t layerCount, const std::vector<TChannelInfo>& channels)
{
    return restoreChannels(Suites{}, layerCount, channels, false);
}

int32_t PSSetDocumentVisible(int32_t layerCount, const std::vector<TLayerInfo>& layers,
                             const std::vector<TChannelInfo>& channels)
{
    return PSSetDocumentVisible(layerCount, false, layers, channels);
}

int32_t PSSetDocumentVisible(int32_t layerCount, bool force, const std::vector<TLayerInfo>& layers,
                             const std::vector<TChannelInfo>& channels)
{
    const Suites s;
    bool selected = false;
    if ((layerCount >= 2 || (layerCount == 1 && force)) && !layers.empty()) {
        for (const TLayerInfo& l : layers) {
            int32_t err = PSSetLayerVisible(s.c, s.d, s.r, s.l, uint32_t(l.layerID), l.visible != 0);
            if (!err && l.selected) {
                err = PSClassSelectByID(s.c, s.d, s.r, kLayer, uint32_t(l.layerID), false);
                selected = true;
            }
            if (err)
                return err;
        }
    }
    return restoreChannels(s, layerCount, channels, selected);
}
