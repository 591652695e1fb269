// A nested job's ticket comes from outside: any bytes are written as the
// inner ticket "inner.xml" in a temporary folder (beside a small TIFF and a
// second ticket that names the first) and used as a source of an outer job.
// Loading, stacking the inner pages, resizing and copying the inner job's
// XML must hold whatever the ticket holds, a ticket that names itself or
// reaches itself through the other one included.
#include "FuzzSupport.h"
#include "NRJob.h"
#include "NRipCache.h"
#include "NRipJob.h"
#include "NXML.h"

#include <vips/vips.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

void fill(const std::string& folder)
{
    VipsImage* image = nullptr;
    if (vips_black(&image, 4, 4, "bands", 3, nullptr) != 0)
        std::abort();
    vips_image_write_to_file(image, (folder + "/black.tif").c_str(), nullptr);
    g_object_unref(image);
    std::ofstream(folder + "/other.xml")
        << R"(<Job><Sources><Source Id="1" URL="inner.xml"/></Sources><Layout><Page Id="1" width="4" height="4"/></Layout></Job>)";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = VIPS_INIT("fuzz") == 0;
    if (!started)
        std::abort();
    static const qelfuzz::TFolder kept("nested");
    static const bool filled [[maybe_unused]] = (fill(kept.path), true);
    const std::string& folder = kept.path;
    qelfuzz::SilenceErrorHandler();
    {
        std::ofstream inner(folder + "/inner.xml", std::ios::binary | std::ios::trunc);
        inner.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    NXML ticket;
    if (!ticket.SetAsString(
            R"(<Job><Sources><Source Id="1" URL="inner.xml" SetID="1"/><Source Id="2" URL="other.xml"/>)"
            R"(</Sources><Output><ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY></Output>)"
            R"(<Layout><Page Id="1" width="4" height="4"/></Layout></Job>)"))
        std::abort();
    NRipJob job(NPath(folder + "/", kUTF8), nullptr, nullptr, nullptr);
    if (job.SetData(&ticket) != 0 || job.Refactor(0, nullptr) != 0)
        return 0;
    for (const char* id : {"1", "2"}) {
        auto* nested = dynamic_cast<NRJob*>(job.CacheAddr()->ObjectCacheByID(NString(id)));
        if (!nested)
            std::abort(); // every ticket source gets its nested-job resource
        if (QelVImage* image = nested->GetImage(nullptr); image && !image->isValid())
            std::abort();
        std::unique_ptr<NDataContainer> copy(nested->GetData());
        if (copy && !nested->GetJob())
            std::abort();
        nested->Resize(NString("50%"), NString("2pt"), 1);
        nested->GetImage(nullptr);
    }
    return 0;
}
