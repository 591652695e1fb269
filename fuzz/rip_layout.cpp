// A job's "Layout" comes from outside in job tickets: any bytes that read as
// XML become the layout of a job over a temporary folder (a small TIFF
// source, an RGB output at 72 dpi) and the whole job is refactored: pages,
// objects, conditionals and repetitions resolve, save both copies, answer
// their walks and pages by number, unrefactor and refactor again.
#include "FuzzSupport.h"
#include "NRipJob.h"
#include "NRipLayout.h"
#include "NRipPage.h"
#include "NXML.h"

#include <vips/vips.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// Fills the target's folder.
void fill(const std::string& folder)
{
    VipsImage* black = nullptr;
    VipsImage* image = nullptr;
    if (vips_black(&black, 8, 4, "bands", 3, nullptr) != 0 ||
        vips_copy(black, &image, "interpretation", VIPS_INTERPRETATION_sRGB, "xres", 5.0, "yres", 5.0, nullptr) != 0)
        std::abort();
    vips_image_write_to_file(image, (folder + "/a.tif").c_str(), nullptr);
    g_object_unref(image);
    g_object_unref(black);
}

const char* const kTicket =
    "<Job><Sources><Source Id=\"1\" URL=\"a.tif\"/><Source Id=\"2\"/></Sources>"
    "<Output><ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY><ResolutionUnits>dpi</ResolutionUnits>"
    "<Space>RGB</Space><BitsPerComponent>8</BitsPerComponent></Output>"
    "<Variables><Variable name=\"v\" value=\"yes\"/><Variable name=\"L\" Count=\"3\"/></Variables></Job>";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = VIPS_INIT("fuzz") == 0;
    if (!started)
        std::abort();
    static const qelfuzz::TFolder kept("layout");
    static const bool filled [[maybe_unused]] = (fill(kept.path), true);
    qelfuzz::SilenceErrorHandler();
    NXML layoutXml;
    if (!layoutXml.SetAsString(std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    NXML ticket;
    if (!ticket.SetAsString(kTicket))
        std::abort();
    NRipJob job(NPath(kept.path + "/", kUTF8), nullptr, nullptr, nullptr);
    if (job.SetData(&ticket) != 0)
        std::abort();
    NRipLayout& layout = *job.LayoutAddr();
    if (layout.SetData(&layoutXml) != 0)
        return 0;
    job.Refactor(0, nullptr);
    for (int32_t kind : {0, 1}) {
        delete layout.GetData(kind);
        std::vector<NRipPage*> pages;
        layout.PagesAddr(pages, kind);
        for (NRipPage* page : pages) {
            delete page->GetData(kind);
            std::vector<NRipObject*> objects;
            page->ObjectsAddr(&objects, kind);
        }
        layout.PageAddr(1, kind);
    }
    layout.Unrefactor(NRipBaseObject::kUnrefactorMembers);
    job.Unrefactor(0);
    job.Refactor(0, nullptr);
    NRipLayout copy(layout, nullptr);
    delete copy.GetData(0);
    return 0;
}
