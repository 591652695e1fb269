// Our rip-CMM engine module: an engine object is the settings file it was
// made from, read once. Settings (root "RipCmmSettings"):
//   <Resolution X="720" Y="360"/>   output dots per inch
//   <Space>3</Space>                the record's space code
//   <BitsPerComponent>8</BitsPerComponent>
//   <Profile>name.icc</Profile>     output profile name
//   <Channels><Channel Color="0" Name="Cyan"/>...</Channels>
//   <Inkset>...</Inkset>            ink elements of the job ticket
//   <PreOutputTransformations>...</PreOutputTransformations>
//   <OutputTransformations>...</OutputTransformations>
// The texts handed out are a root "RipCMM" holding "Inkset" or
// "Transformations" with the settings' children. A file that does not read
// gives no engine object; halftoning is not offered (null, -1).
//
// Pixels (_qelRCMM_ProcessMC): one line of `width` 8-bit RGB pixels becomes
// `width` pixels of the settings' channel count, 8 bits each: channel c < 3
// is 255 minus input sample c (cyan, magenta, yellow of a plain separation),
// every further channel 0. An engine without channels converts nothing (-1).

#include "qelRCMM.h"

#include "NString.h"
#include "NXML.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#define QEL_RCMM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct TEngine {
    double dpiX = 0, dpiY = 0;
    int32_t space = 0, bits = 0;
    std::string profile;
    std::vector<std::pair<int32_t, std::string>> channels;
    std::string inkset, preOutput, output;
};

std::string childText(NXML& xml, const std::string& key)
{
    NXML child;
    if (!xml.GetObjectForKey(xml.GetMainKey() + "." + key, child, -1))
        return {};
    return child.GetMainValue();
}

int32_t number(const std::string& text)
{
    return int32_t(std::strtol(text.c_str(), nullptr, 10));
}

// The children of `element` under a root "RipCMM" holding `name`.
std::string document(NXML& xml, const std::string& element, const std::string& name)
{
    NDataContainerArray children;
    if (!xml.GetObjectsForKey(xml.GetMainKey() + "." + element, children))
        return {};
    NXML out;
    out.Create("RipCMM");
    NXML holder;
    holder.Create(name);
    if (!children.empty())
        holder.InsertObjectsIntoKey(name, children);
    out.SetObjectForKey("RipCMM." + name, holder);
    return out.GetAsString(0);
}

TEngine* load(const char* path)
{
    if (!path)
        return nullptr;
    std::string file = path;
    if (file.rfind("\xEF\xBB\xBF", 0) == 0)
        file.erase(0, 3);
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return nullptr;
    std::stringstream text;
    text << in.rdbuf();
    NXML xml;
    if (!xml.SetAsString(text.str()) || xml.GetMainKey() != "RipCmmSettings")
        return nullptr;
    auto engine = std::make_unique<TEngine>();
    NXML resolution;
    if (xml.GetObjectForKey("RipCmmSettings.Resolution", resolution, -1)) {
        std::string x, y;
        resolution.GetMainAttributeByName("X", x);
        resolution.GetMainAttributeByName("Y", y);
        // With its point in the user's locale of a decimal comma too.
        engine->dpiX = NString::DoubleValue(x);
        engine->dpiY = NString::DoubleValue(y);
    }
    engine->space = number(childText(xml, "Space"));
    engine->bits = number(childText(xml, "BitsPerComponent"));
    engine->profile = childText(xml, "Profile");
    NDataContainerArray channels;
    xml.GetObjectsForKey("RipCmmSettings.Channels", channels);
    for (NDataContainer* channel : channels) {
        std::string colour, name;
        channel->GetMainAttributeByName("Color", colour);
        channel->GetMainAttributeByName("Name", name);
        engine->channels.emplace_back(number(colour), name);
    }
    engine->inkset = document(xml, "Inkset", "Inkset");
    engine->preOutput = document(xml, "PreOutputTransformations", "Transformations");
    engine->output = document(xml, "OutputTransformations", "Transformations");
    return engine.release();
}

int32_t text(const std::string& value, char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return int32_t(value.size());
    const size_t n = std::min(value.size(), size_t(size) - 1);
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return int32_t(n);
}

void putInt(unsigned char* record, size_t offset, int32_t value)
{
    std::memcpy(record + offset, &value, sizeof value);
}

} // namespace

QEL_RCMM_EXPORT void* _qelRCMM_CreateCMMObj(const char* settingsPath, uint64_t, void*)
{
    try {
        return load(settingsPath);
    } catch (...) {
        return nullptr;
    }
}

QEL_RCMM_EXPORT void* _qelRCMM_GetCMMCallback(void*)
{
    return nullptr;
}

QEL_RCMM_EXPORT void _qelRCMM_DeleteCMMObj(void** handle)
{
    if (!handle)
        return;
    delete static_cast<TEngine*>(*handle);
    *handle = nullptr;
}

QEL_RCMM_EXPORT double _qelRCMM_GetOutputDpiX(void* handle)
{
    return handle ? static_cast<TEngine*>(handle)->dpiX : 0;
}

QEL_RCMM_EXPORT double _qelRCMM_GetOutputDpiY(void* handle)
{
    return handle ? static_cast<TEngine*>(handle)->dpiY : 0;
}

QEL_RCMM_EXPORT int32_t _qelRCMM_GetOutputBPC(void* handle)
{
    return handle ? static_cast<TEngine*>(handle)->bits : 0;
}

QEL_RCMM_EXPORT int32_t _qelRCMM_GetOutputChannels(void* handle)
{
    return handle ? int32_t(static_cast<TEngine*>(handle)->channels.size()) : 0;
}

QEL_RCMM_EXPORT void* _qelRCMM_GetHalftoneObj(void*)
{
    return nullptr;
}

QEL_RCMM_EXPORT int32_t _qelRCMM_GetOutputTransXML(void* handle, char* buffer, int32_t size)
{
    return handle ? text(static_cast<TEngine*>(handle)->output, buffer, size) : 0;
}

QEL_RCMM_EXPORT int32_t _qelRCMM_GetPreOutputTransXML(void* handle, char* buffer, int32_t size)
{
    return handle ? text(static_cast<TEngine*>(handle)->preOutput, buffer, size) : 0;
}

QEL_RCMM_EXPORT int32_t _qelRCMM_HalftoneLine(void*, const void*, void*, int32_t)
{
    return -1;
}

QEL_RCMM_EXPORT void _qelRCMM_DeleteHalftoneObj(void** halftone)
{
    if (halftone)
        *halftone = nullptr;
}

QEL_RCMM_EXPORT int32_t _qelRCMM_GetOutputInkset(void* handle, char* buffer, int32_t size)
{
    return handle ? text(static_cast<TEngine*>(handle)->inkset, buffer, size) : 0;
}

QEL_RCMM_EXPORT int32_t _qelRCMM_GetOutputInfo(void* handle, void* record, uint64_t size)
{
    if (!handle || !record || size < qelrcmm::kInfoSize)
        return -1;
    const auto* engine = static_cast<TEngine*>(handle);
    auto* bytes = static_cast<unsigned char*>(record);
    std::memset(bytes, 0, qelrcmm::kInfoSize);
    const int32_t count = std::min<int32_t>(int32_t(engine->channels.size()), qelrcmm::kMaxChannels);
    putInt(bytes, qelrcmm::kSpaceOffset, engine->space);
    putInt(bytes, qelrcmm::kChannelsOffset, count);
    putInt(bytes, qelrcmm::kBitsOffset, engine->bits);
    for (int32_t i = 0; i < count; ++i) {
        const size_t entry = qelrcmm::kEntriesOffset + qelrcmm::kEntrySize * size_t(i);
        putInt(bytes, entry, engine->channels[size_t(i)].first);
        const std::string& name = engine->channels[size_t(i)].second;
        std::memcpy(bytes + entry + 4, name.data(), std::min(name.size(), qelrcmm::kEntryNameSize - 1));
    }
    std::memcpy(bytes + qelrcmm::kProfileOffset, engine->profile.data(),
                std::min(engine->profile.size(), qelrcmm::kProfileSize - 1));
    return 0;
}

QEL_RCMM_EXPORT int32_t _qelRCMM_ProcessMC(void* handle, const void* in, void* out, int32_t width)
{
    if (!handle || !in || !out || width < 0)
        return -1;
    const size_t channels = static_cast<TEngine*>(handle)->channels.size();
    if (channels == 0)
        return -1;
    const auto* rgb = static_cast<const unsigned char*>(in);
    auto* samples = static_cast<unsigned char*>(out);
    for (size_t x = 0; x < size_t(width); ++x)
        for (size_t c = 0; c < channels; ++c)
            samples[x * channels + c] = c < 3 ? (unsigned char)(255 - rgb[x * 3 + c]) : 0;
    return 0;
}
