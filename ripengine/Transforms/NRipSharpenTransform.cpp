/*
 * Sharpens an image in Lab and brings CMYK and RGB images back to their own kind of colour
 * afterwards. _link reads the parameters, converts the input through Converted unless it is Lab
 * already, sharpens it, and converts back with the profile cached for the input. That profile
 * travels through a temporary file, whose holder is tied to the result so that the file outlasts
 * _link.
 */
#include "NRipSharpenTransform.h"

#include "NErrorHandler.h"
#include "NFile.h"
#include "NRipImageTags.h"
#include "NRipLayoutServices.h"
#include "NRipLinkReport.h"
#include "NRipTransformManager.h"
#include "QelRipEngineExceptions.h"

#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

const QelOutOfRangeException kRange(QelOutOfRangeException::eCode);

const NRipValidationManager kTable[] = {
    {"Sharpen", "radius", NRipValidator::kFlagCommon, 0.9, 999999.999, kRange},
    {"Sharpen", "frequency", NRipValidator::kFlagCommon, 0.0, 999999.999, kRange},
    {"Sharpen", "min", NRipValidator::kFlagCommon, 0.0, 999999.999, kRange},
    {"Sharpen", "max", NRipValidator::kFlagCommon, 0.0, 999999.999, kRange},
    {"Sharpen", "sharpenMin", NRipValidator::kFlagCommon, 0.0, 999999.999, kRange},
    {"Sharpen", "sharpenMax", NRipValidator::kFlagCommon, 0.0, 999999.999, kRange},
    {},
};

struct SharpenParams {
    int32_t radius = 7;
    double threshold = 1.5;
    double brightening = 30.0;
    double darkening = 50.0;
    double flatSlope = 0.5;
    double jaggySlope = 1.5;
};

// A profile written to a private temporary file in the job's own temporary
// folder, removed with its holder. Without that folder there is none: the
// folder every process shares is never used.
class TTemporaryProfile {
public:
    TTemporaryProfile(const std::vector<uint8_t>& bytes, const NPath& folder)
    {
        if (folder.Empty())
            throw NRipSharpenTransformException("The job has no temporary folder for the profile");
        _path = NFile::TempFile(folder, NString("icc", NString::kEncodingUTF8)).Data(NString::kEncodingUTF8);
        std::FILE* file = std::fopen(_path.c_str(), "wb");
        const bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        // fclose runs even after a short write, so the handle is released. Its result counts as
        // well, because buffered bytes may fail to reach the disk only at this point.
        const bool closed = file && std::fclose(file) == 0;
        // A constructor that throws gets no destructor call, so the file has to be removed here by
        // hand.
        if (!written || !closed) {
            ::unlink(_path.c_str());
            throw NRipSharpenTransformException("Can't write the temporary profile", _path);
        }
    }
    ~TTemporaryProfile() { ::unlink(_path.c_str()); }
    // With two holders of one path, the first to go would remove the file while the other still
    // needs it.
    TTemporaryProfile(const TTemporaryProfile&) = delete;
    TTemporaryProfile& operator=(const TTemporaryProfile&) = delete;
    const std::string& Path() const { return _path; }

private:
    std::string _path;
};

// The input's cached profile in a temporary file of the folder; null
// without one.
std::shared_ptr<TTemporaryProfile> ProfileFileOf(const QelVImage& image, const NPath& folder)
{
    std::vector<uint8_t> bytes;
    if (!NRipImageTags::CachedProfileBytes(image, bytes, nullptr))
        return nullptr;
    return std::make_shared<TTemporaryProfile>(bytes, folder);
}

// The job's own temporary folder. The transform list between the transform
// and its element is no element itself, so the way up goes through it.
NPath JobFolderOf(NRipTransform& transform)
{
    auto* list = dynamic_cast<NRipTransformManager*>(transform.Parent());
    // When the parent is no transform list, or the list has no parent, the transform's own
    // TempCenter is used.
    NRipBaseObject* holder = list ? list->GetParent() : nullptr;
    return holder ? holder->TempCenter() : transform.TempCenter();
}

// Runs a chain of a single profile. The cast is there because the array holds non-const pointers.
// The profile may be null, which is what a CMYK input without a cached profile passes.
QelVImage Converted(QelVImage image, const char* profile, int model)
{
    char* chain[] = {const_cast<char*>(profile)};
    int intents[] = {3};
    int models[] = {model};
    return image.qelProfileCMM(chain, intents, models, 1, 0, 0.0, 0);
}

} // namespace

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipSharpenTransform, NRipTransform, "Sharpen", kTable)

QelVImage NRipSharpenTransform::_link(const QelVImage& input)
{
    _preLink(input);
    QelVImage result = NRipLinkReport::Run(
        [&] {
            if (!_getById(kRefactored))
                throw -1;
            SharpenParams p;
            NString radius;
            if (AttributeForKey("radius", radius, kRefactored))
                p.radius = radius.IntValue();
            // The results of these reads are not looked at: the defaults in SharpenParams hold for
            // absent attributes as long as the call leaves the variable untouched.
            AttributeForKey("frequency", &p.threshold, kRefactored);
            AttributeForKey("min", &p.brightening, kRefactored);
            AttributeForKey("max", &p.darkening, kRefactored);
            AttributeForKey("sharpenMin", &p.flatSlope, kRefactored);
            AttributeForKey("sharpenMax", &p.jaggySlope, kRefactored);

            QelVImage source(input);
            // Taken before any conversion, because the type of the input decides the way back
            // further down.
            const int type = source.Type();
            const bool lab = type == VIPS_INTERPRETATION_LAB || type == VIPS_INTERPRETATION_LABQ ||
                             source.Coding() == VIPS_CODING_LABQ;
            QelVImage work = lab ? source : Converted(source, "@CIELAB", 2);
            QelVImage out =
                work.sharpen(p.radius, p.threshold, p.brightening, p.darkening, p.flatSlope, p.jaggySlope);
            const bool cmyk = type == VIPS_INTERPRETATION_CMYK;
            const bool rgb = type == VIPS_INTERPRETATION_RGB || type == VIPS_INTERPRETATION_sRGB;
            // For a Lab or a grey input neither flag is set, and the sharpened Lab image is
            // returned as it is.
            if (type != out.Type() && (cmyk || rgb)) {
                // The input's own profile leads the way back.
                const std::shared_ptr<TTemporaryProfile> profile = ProfileFileOf(source, JobFolderOf(*this));
                // Points into the holder's own string, so it must not be used after profile is
                // gone.
                const char* own = profile ? profile->Path().c_str() : nullptr;
                out = cmyk ? Converted(out, own, 4) : Converted(out, own ? own : "@sRGB", 0);
                // libvips computes pixels on demand, so the file may still be read after this
                // lambda has returned. Without this call the last shared pointer would go out of
                // scope here and remove the file.
                if (profile)
                    NRipLayoutServices::KeepWith(out, profile);
            }
            return out;
        },
        NRipLinkReport::Marker::kPass);
    _postLink(result);
    return result;
}
