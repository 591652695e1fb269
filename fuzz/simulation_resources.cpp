// Simulation models are read from the resources stored with an image, which
// other programs write. The first byte picks how the rest reaches the
// reader: 0 as the whole resource blob, 1 as the 'XLM ' model text, 2 as
// one 'ISPn' panel record, 3 as the '8BIM' 1006 channel names (beside a
// fixed model). Any bytes must load or be refused without harm, by the
// driver and by the resource controller's panel functions.
#include "WLumetraDriver.h"
#include "WPSRsrcController.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr long kXLM = 0x584C4D20, kISPn = 0x4953506E, k8BIM = 0x3842494D;

const char kModel[] = R"(<LumetraModel Resolution="72"><Panel MaskName="a" ShadowsName="b"/>)"
                      R"(<Panel MaskName="b"/></LumetraModel>)";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const std::vector<uint8_t> pixels(8 * 8 * 6, 0);
    VipsImage* image = vips_image_new_from_memory(pixels.data(), pixels.size(), 8, 8, 6, VIPS_FORMAT_UCHAR);
    if (!image)
        return 0;
    image->Type = VIPS_INTERPRETATION_sRGB;
    void* bytes = const_cast<uint8_t*>(data + 1);
    const unsigned long length = size - 1;
    {
        WPSRsrcController resources(image);
        switch (data[0] & 3) {
        case 0:
            resources._updateImage(length ? bytes : nullptr, length);
            break;
        case 1:
            resources.AddResource(kXLM, 1, length, bytes);
            break;
        case 2:
            resources.AddResource(kISPn, 1, length, bytes);
            resources.AddResource(k8BIM, 1006, 4, const_cast<char*>("\x01" "a\x01" "b"));
            break;
        default:
            resources.AddResource(kXLM, 1, sizeof kModel - 1, const_cast<char*>(kModel));
            resources.AddResource(k8BIM, 1006, length, bytes);
            break;
        }
    }
    WLumetraData model;
    model.LoadRsrc(image, 0, 0, 0);
    for (int k = 0; k < model.CountPanels() && k < 4; ++k) {
        model.GetModel()->GetAt(unsigned(k))->MaskNo();
        model.GetModel()->GetAt(unsigned(k))->ShadowsNo();
    }
    // The resource controller's own readers of the same panels.
    void* handle = qel_RsrcCtrl_Init(image);
    unsigned long infoSize = 0;
    if (qel_RsrcCtrl_GetVirtualPanelInfo(handle, &infoSize, nullptr) == 0 && infoSize < (1u << 20)) {
        std::vector<char> list(infoSize);
        qel_RsrcCtrl_GetVirtualPanelInfo(handle, &infoSize, list.data());
    }
    qel_RsrcCtrl_GetLumetra(handle, &infoSize, nullptr);
    long h = 0, v = 0;
    qel_RsrcCtrl_CalculateVirtualTexturePt(handle, 0, 2, 2, &h, &v, 0);
    int updated = 0;
    qel_RsrcCtrl_UpdateVirtualPanelInfo(handle, 8, 8, &updated, 72);
    qel_RsrcCtrl_Dispose(handle);
    g_object_unref(image);
    return 0;
}
