// Placed objects come from outside in job tickets: any bytes that read as an
// "Object" load under a job (or fail their validation), answer their typed
// queries, resolve their bounds against the job's source image (pixels,
// repeats and percent included), save and copy; a ticket ("Job") has its
// objects scanned for a PDF source's render settings, whose page index and
// source id must stay in bounds.
#include "FuzzSupport.h"
#include "NRImagePDF.h"
#include "NRipJob.h"
#include "NRipObject.h"
#include "NRipTransform.h"
#include "NXML.h"
#include "QelVImage.h"

#include <vips/vips.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// A job whose every source is a small image in memory.
class TFuzzJob : public NRipJob {
public:
    TFuzzJob() : NRipJob("Job", nullptr) {}
    int32_t SourceImagebyID(const NString&, QelVImage& image, NRipBasePtrArray*) override
    {
        image = QelVImage().qelWhiteRgb(40, 20, 3, 300 / 25.4, 150 / 25.4, 8);
        return 0;
    }
};

void exerciseObject(NXML& xml, TFuzzJob& job)
{
    NRipObject object(&job);
    object.SetData(&xml);
    object.Refactor(0, nullptr);
    double t = 0, l = 0, w = 0, h = 0;
    int32_t it = 0, il = 0, iw = 0, ih = 0;
    for (int32_t index : {0, 1}) {
        object.GetBounds(&t, &l, &w, &h, index);
        object.GetBounds(&it, &il, &iw, &ih, 300, 150, index);
        delete object.GetData(index);
        object.TransformAddr(0, index);
    }
    object.IsEnabled();
    object.GetAlpha();
    object.GetRotation();
    object.GetScaleMode();
    object.GetInterpolationMethod();
    object.GetInsideLeft();
    object.GetInsideWidth();
    object.OutputProfileFilename();
    NString a, b, c, d, e;
    object.GetRapportInfo(a, b, c, d, e);
    for (const char* key : {"h", "SourceOffset.x", "RapportInfo@2.direction", "left", "x.y.z"})
        object.ChildAttributeForKey(key, a, 1);
    NRipObject copy(object, &job);
    delete copy.GetData(0);
    object.Unrefactor(0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = VIPS_INIT("fuzz") == 0;
    if (!started)
        std::abort();
    qelfuzz::SilenceErrorHandler();
    NXML xml;
    if (!xml.SetAsString(std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    TFuzzJob job;
    if (xml.GetMainKey() == "Job") {
        NRImagePDF pdf;
        pdf.SetParent(&job);
        for (const char* id : {"0", "1", "5"}) {
            NString source(id, kUTF8);
            pdf.SetData(&xml, source);
            const std::string options = pdf.GetExtraData().Data(kUTF8);
            if (!options.empty() && std::strtol(options.c_str(), nullptr, 10) > NRImagePDF::kMaxPageIndex)
                std::abort();
        }
        return 0;
    }
    exerciseObject(xml, job);
    vips_error_clear();
    return 0;
}
