/*
 * Adds one block of coloration text to the Photoshop resources stored in an image. _link finds the
 * text by way of manager, object and job, copies the current resources out of the image and lets
 * Appended build the longer blob, which is then set on the image it returns. This work runs inside
 * NRipLinkReport::Run, and _postLink follows once Run has returned.
 */
#include "NRipEmbedColorationTransform.h"

#include "NErrorHandler.h"
#include "NRipImageTags.h"
#include "NRipJob.h"
#include "NRipLinkReport.h"
#include "NRipObject.h"
#include "NRipTransformManager.h"
#include "QelPsdLib.h"
#include "QelRipEngineExceptions.h"

#include <cstring>
#include <new>

namespace {

const char* const kResourcesKey = "photoshop-resources-data";
const QelOutOfRangeException kRange(QelOutOfRangeException::eCode);

const NRipValidationManager kTable[] = {
    {"EmbedColoration", "SourceID", NRipValidator::kFlagCommon | NRipValidator::kFlagRequired, int32_t(0),
     int32_t(999999), kRange},
    {},
};

} // namespace

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipEmbedColorationTransform, NRipTransform, "EmbedColoration", kTable)

bool NRipEmbedColoration::Appended(const std::vector<uint8_t>& blob, const std::string& colorations,
                                   std::vector<uint8_t>& output)
{
    // The size _psdGetRsrcSize finds must equal the whole length, so a blob with a rest after its
    // last block is refused before anything is allocated. An empty blob skips the test and starts
    // a new resource list.
    if (!blob.empty() && _psdGetRsrcSize(blob.data(), blob.size()) != blob.size())
        return false;
    // Whole blocks are of even length: an odd blob lacks its last pad byte,
    // which the new block must not overlap.
    const size_t padded = blob.size() + (blob.size() & 1);
    void* bytes = nullptr;
    size_t length = 0;
    if (!blob.empty()) {
        // A blob of 27 bytes gets a buffer of 28, and the memset makes the added byte zero. The
        // buffer's address goes to _psdAddToRsrcPtr, which may change both pointer and length, so
        // they are read again only after that call and released with _psdFree.
        if (!_psdMalloc(&bytes, padded))
            throw std::bad_alloc();
        std::memset(bytes, 0, padded);
        std::memcpy(bytes, blob.data(), blob.size());
        length = padded;
    }
    const int status =
        _psdAddToRsrcPtr(&bytes, &length, QelFourCC("XCM "), 1, colorations.data(), colorations.size());
    if (status == -108) {
        _psdFree(bytes);
        throw std::bad_alloc();
    }
    const auto* begin = static_cast<const uint8_t*>(bytes);
    output.assign(begin, begin + length);
    _psdFree(bytes);
    // By now output has been assigned whatever the status was, so a caller may use it only when
    // this returns true.
    return status == 0;
}

QelVImage NRipEmbedColorationTransform::_link(const QelVImage& input)
{
    _preLink(input);
    QelVImage result = NRipLinkReport::Run(
        [&] {
            if (!_getById(kRefactored))
                throw -1;
            NString id;
            AttributeForKey("SourceID", id, kRefactored);
            if (id.Empty())
                throw NRipEmbedColorationTransformException(
                    "Embed coloration transform error. Empty source ID");
            auto* manager = dynamic_cast<NRipTransformManager*>(Parent());
            NRipBaseObject* owner = manager ? manager->GetParent() : nullptr;
            if (!owner || !owner->IsKindOf(NRipObject::GetThisClass()))
                throw -1;
            // The static_cast relies on ParentKindOf answering with an object of the class asked
            // for, or null.
            auto* job = static_cast<NRipJob*>(owner->ParentKindOf(NRipJob::GetThisClass()));
            if (!job)
                throw -1;
            NString colorations;
            if (!job->GetSourceXCMbyID(id, colorations))
                throw NRipEmbedColorationTransformException(NString::StringWithFormat(
                    "Can't find the sourceID %s", id.Data(NString::kEncodingUTF8).c_str()));

            QelVImage source(input);
            std::vector<uint8_t> blob;
            const void* data = nullptr;
            size_t size = 0;
            // vips_image_get_typeof gives 0 for an absent field, which spares the error
            // vips_image_get_blob would record. The bytes found still belong to the image, hence
            // the copy. A missing or empty field leaves blob empty, and the new block is then the
            // first.
            if (vips_image_get_typeof(source.image(), kResourcesKey) &&
                vips_image_get_blob(source.image(), kResourcesKey, &data, &size) == 0 && data && size) {
                const auto* bytes = static_cast<const uint8_t*>(data);
                blob.assign(bytes, bytes + size);
            }
            std::vector<uint8_t> grown;
            if (!NRipEmbedColoration::Appended(blob, colorations.Data(NString::kEncodingUTF8), grown))
                throw NRipEmbedColorationTransformException(
                    "Embed coloration transform error. Malformed Photoshop resources");
            // The image is tagged with the interpretation it already has; the resources are set on
            // the image this gives, not through source.
            QelVImage out = NRipImageTags::Retagged(source, VipsInterpretation(source.Type()));
            // libvips takes its own copy of the bytes, so grown may be destroyed when the lambda
            // ends.
            vips_image_set_blob_copy(out.image(), kResourcesKey, grown.data(), grown.size());
            return out;
        },
        NRipLinkReport::Marker::kPass);
    _postLink(result);
    return result;
}
