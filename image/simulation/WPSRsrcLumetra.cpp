// The resource controller's simulation functions: the panels stored with an
// image (the 'XLM ' model text, or the older binary 'ISPn' panel records)
// listed, converted to the text, handed out as a model or as text, and a
// panel's texture point.

#include "NXML.h"
#include "WLumetraDriver.h"
#include "WPSRsrcController.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>

namespace {

// The four characters of each resource type packed into one number, the first in the highest byte:
// 0x58, 0x4C, 0x4D, 0x20 for 'XLM '.
constexpr long kXLM = 0x584C4D20, kISPn = 0x4953506E;
// A listed panel takes 260 bytes: a 256-byte name field, then the 32-bit group id.
constexpr size_t kPanelRecord = 260, kPanelName = 256;
constexpr uint64_t kAllWriterOptions = 0xFFFFFFFFu;

WPSRsrcController* controller(void* handle)
{
    return static_cast<WPSRsrcController*>(handle);
}

// The model of the image's resources; its loader's result.
int loadModel(void* handle, std::unique_ptr<NLumetraData>& model, int* kind)
{
    // The model is made before loading, so callers can use it whatever the result. Passing false
    // for keepShort drops a record that ended early, so panel indices may then differ from the
    // records' ordinals.
    model = std::make_unique<NLumetraData>(0, 0, 72);
    return qel_LumetraFromResources(*controller(handle), *model, kind, false);
}

// Sets text on success alone; a failed save leaves the caller's string as it was.
bool modelText(NLumetraData& model, std::string& text)
{
    NXML xml = model.Data();
    std::ostringstream out;
    if (!xml.SaveToStream(out, kAllWriterOptions))
        return false;
    text = out.str();
    return true;
}

// Keeps exceptions from crossing the extern "C" functions. A thrown short needs its own handler,
// because catch (int) does not convert it; anything else, such as std::bad_alloc, becomes -999.
template <class Body> int guarded(Body body)
{
    try {
        return body();
    } catch (int code) {
        return code;
    } catch (short code) {
        return code;
    } catch (...) {
        return -999;
    }
}

// Writes the value in host byte order; memcpy works whatever the alignment of the address.
void put32(unsigned char* at, int32_t value)
{
    std::memcpy(at, &value, 4);
}

} // namespace

extern "C" {

// Meant for two calls: with a null buffer it stores the needed size, with a buffer it fills it.
// The layout is the kind, then one record per panel, so three panels need 4 + 3 x 260 = 784 bytes.
// The size call returns 0 even where the filling call returns a nonzero loader result.
int qel_RsrcCtrl_GetVirtualPanelInfo(void* handle, unsigned long* size, void* buffer)
{
    if (!handle)
        return -1;
    return guarded([&] {
        std::unique_ptr<NLumetraData> model;
        int kind = 0;
        const int result = loadModel(handle, model, &kind);
        // The count decides here, not the result: when the last record ended early (result 1), the
        // panels before it are still listed.
        if (model->Size() == 0)
            return -1;
        const unsigned long needed = 4 + kPanelRecord * model->Size();
        if (!buffer) {
            if (size)
                *size = needed;
            return 0;
        }
        if (!size || *size < needed)
            return -108;
        auto* out = static_cast<unsigned char*>(buffer);
        // The zeros end each name, which is cut to 255 bytes, and clear the rest of its field.
        std::memset(out, 0, needed);
        put32(out, kind);
        for (unsigned k = 0; k < model->Size(); ++k) {
            NLumetraPanel* panel = model->GetAt(k);
            unsigned char* record = out + 4 + kPanelRecord * k;
            const std::string name = panel->Name().DataBOM();
            std::memcpy(record, name.data(), std::min(name.size(), kPanelName - 1));
            put32(record + kPanelName, panel->GroupID());
        }
        return result;
    });
}

// Replaces the binary panel records with one model text. If a text already exists, nothing changes
// and the result is 0 with *updated 0, so calling it again is harmless.
int qel_RsrcCtrl_UpdateVirtualPanelInfo(void* handle, int width, int height, int* updated, double resolution)
{
    if (updated)
        *updated = 0;
    if (!handle)
        return -1;
    WPSRsrcController& resources = *controller(handle);
    unsigned long size = 0;
    void* data = nullptr;
    if (resources.GetResource(kXLM, 1, &size, &data) == 0)
        return 0;
    return guarded([&] {
        auto model = std::make_unique<NLumetraData>(0, 0, 72);
        const bool existed = resources.CountResources(kISPn) > 0;
        const int loaded = qel_LumetraFromResources(resources, *model, nullptr, false);
        // Returning here leaves the records in place when they did not load fully. An image with
        // neither kind of resource goes on and gets the text of a model into which nothing was
        // loaded.
        if (existed && loaded != 0)
            return loaded;
        model->SetResolution(resolution, false);
        model->SetOriginalSize(width, height, false);
        std::string text;
        if (!modelText(*model, text))
            return -1;
        // Deletion starts after the text is built, so a failed save loses nothing. Index 1 is
        // deleted again and again until the count is 0; the guard ends the loop if the count never
        // falls.
        for (int guard = 0; guard < 65536 && resources.CountResources(kXLM) > 0; ++guard)
            if (resources.DeleteResource(kXLM, 1) != 0)
                break;
        for (int guard = 0; guard < 65536 && resources.CountResources(kISPn) > 0; ++guard)
            if (resources.DeleteResource(kISPn, 1) != 0)
                break;
        const int added = resources.AddResource(kXLM, 1, text.size(), text.data());
        if (added == 0 && updated)
            *updated = 1;
        return added;
    });
}

// The caller owns *data afterwards and must delete it, also when the result is nonzero, since the
// model is handed over either way. When an exception ends the load, *data is not written.
int qel_RsrcCtrl_GetLumetraHndl(void* handle, NLumetraData** data, int* kind)
{
    if (kind)
        *kind = 0;
    if (!handle || !data)
        return -1;
    return guarded([&] {
        std::unique_ptr<NLumetraData> model;
        int found = 0;
        const int result = loadModel(handle, model, &found);
        if (kind)
            *kind = found;
        *data = model.release();
        return result;
    });
}

// Stricter than the panel list: any nonzero loader result ends it without text.
int qel_RsrcCtrl_GetLumetra(void* handle, unsigned long* size, void* buffer)
{
    if (!handle)
        return -1;
    return guarded([&] {
        std::unique_ptr<NLumetraData> model;
        const int result = loadModel(handle, model, nullptr);
        if (result != 0)
            return result;
        std::string text;
        if (!modelText(*model, text))
            return -1;
        // The UTF-8 byte order mark goes in before the size is taken, so the reported size
        // includes its three bytes. No terminating zero is counted or copied.
        text.insert(0, "\xEF\xBB\xBF");
        if (!buffer) {
            if (size)
                *size = text.size();
            return 0;
        }
        if (!size || *size < text.size())
            return -108;
        std::memcpy(buffer, text.data(), text.size());
        return 0;
    });
}

// A negative index turns into a huge unsigned one and so counts as out of range. If loading fails,
// the output points stay untouched.
int qel_RsrcCtrl_CalculateVirtualTexturePt(void* handle, int index, long h, long v, long* textureH, long* textureV,
                                           double scale)
{
    if (!handle)
        return -1;
    return guarded([&] {
        std::unique_ptr<NLumetraData> model;
        const int loaded = loadModel(handle, model, nullptr);
        if (loaded != 0)
            return loaded;
        // A default panel (no cells: -1) for an index out of range.
        NLumetraPanel panel = (*model)[unsigned(index)];
        // VPoint takes v before h, the reverse of this function's parameters. The texture point
        // starts at zero and is stored below even when the calculation returns an error.
        qelTypes::VPoint point{int32_t(v), int32_t(h)}, texture{};
        const int result = panel.CalculateTexturePt(point, &texture, scale);
        if (textureH)
            *textureH = texture.h;
        if (textureV)
            *textureV = texture.v;
        return result;
    });
}

} // extern "C"
