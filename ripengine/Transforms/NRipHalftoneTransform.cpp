/*
 * Screens an image band by band with settings read from the refactored data, then optionally
 * encodes the screened levels to 8 bits. _link drives the work: _params reads the element and its
 * children through _setData, each child starting from the element's values, and the results become
 * one engine record per band. Curves are loaded by _curveTable and handed over as tables. The
 * records point into settings, tables and arrays local to the link, so these must outlive the
 * halftone call.
 */
#include "NRipHalftoneTransform.h"

#include "NErrorHandler.h"
#include "NRUrl.h"
#include "NRipLinkGuard.h"
#include "NRipTicketFile.h"
#include "NRipTransformManager.h"
#include "QelHalftone.h"
#include "QelRipEngineExceptions.h"
#include "qelGE.h"

#include <cfloat>
#include <map>
#include <memory>

namespace {

const QelOutOfRangeException kRange(QelOutOfRangeException::eCode);
const QelArgumentNotValidException kInvalid(QelArgumentNotValidException::eCode);

const char* const kTypeWords[] = {"AM", "FM", nullptr};
const char* const kShapeWords[] = {"round",
                                   "line",
                                   "diamond",
                                   "euclidean",
                                   "cross",
                                   "lineX",
                                   "lineY",
                                   "double",
                                   "cosineDot",
                                   "doubleDot",
                                   "invertedDouble",
                                   "invertedDoubleDot",
                                   "invertedSimpleDot",
                                   "rhomboid",
                                   "square",
                                   "psDiamond",
                                   nullptr};
const char* const kVariantWords[] = {"matrix",   "matrix2",     "matrix3",    "matrix4",
                                     "randomFM", "mixedMatrix", "accumatrix", nullptr};

constexpr int32_t kCommon = NRipValidator::kFlagCommon;
constexpr int32_t kMaxInt = 2147483647;

// The checks of the element and, but for "type" and "levels", of its first
// "Ink" child.
#define QEL_HALFTONE_CHECKS(KEY)                                                                             \
    {KEY, "shape", kCommon, kShapeWords, kInvalid}, {KEY, "variant", kCommon, kVariantWords, kInvalid},      \
        {KEY, "frecuency", kCommon, 0.0, DBL_MAX, kRange}, {KEY, "angle", kCommon, 0.0, 360.0, kRange},      \
        {KEY, "cell", kCommon, 0.0, DBL_MAX, kRange},                                                        \
        {KEY, "seamless", kCommon, NRipTransform::kSwitchWords, kInvalid},                                   \
        {KEY, "normalized", kCommon, NRipTransform::kSwitchWords, kInvalid},                                 \
        {KEY, "encoded", kCommon, NRipTransform::kSwitchWords, kInvalid},                                    \
        {KEY, "mtxHoles", kCommon, 0.0, 50.0, kRange},                                                       \
        {KEY, "smoothness", kCommon, int32_t(0), kMaxInt, kRange},                                           \
        {KEY, "dotgainFM", kCommon, 0.0, DBL_MAX, kRange},                                                   \
        {KEY, "flagsFM", kCommon, int32_t(0), kMaxInt, kRange},                                              \
        {KEY, "mtxFlags", kCommon, int32_t(0), kMaxInt, kRange},                                             \
        {KEY, "mtxOffsetX", kCommon, -DBL_MAX, DBL_MAX, kRange},                                             \
        {KEY, "mtxOffsetY", kCommon, -DBL_MAX, DBL_MAX, kRange},                                             \
        {KEY, "curveID", kCommon, int32_t(0), kMaxInt, kRange},                                              \
        {KEY, "curveIndex", kCommon, int32_t(0), kMaxInt, kRange},                                           \
    {                                                                                                        \
        KEY, "curve", kCommon | NRipValidator::kFlagNotEmpty | NRipValidator::kFlagFileExists, NFile(),      \
            kInvalid                                                                                         \
    }

// Type and levels are required of the element alone. A child may leave them out, because its
// settings start as a copy of the element's. The empty entry closes the table.
const NRipValidationManager kTable[] = {
    {"Halftone", "type", kCommon | NRipValidator::kFlagRequired, kTypeWords, kInvalid},
    {"Halftone", "levels", kCommon | NRipValidator::kFlagRequired, int32_t(2), int32_t(256), kRange},
    QEL_HALFTONE_CHECKS("Halftone"),
    QEL_HALFTONE_CHECKS("Halftone.Ink"),
    {},
};

#undef QEL_HALFTONE_CHECKS

// Tells the halftone operation whether the input carries one of these three RGB tags. Every other
// interpretation, CMYK or grey for instance, answers false.
bool rgbLike(int interpretation)
{
    return interpretation == VIPS_INTERPRETATION_RGB || interpretation == VIPS_INTERPRETATION_sRGB ||
           interpretation == VIPS_INTERPRETATION_RGB16;
}

} // namespace

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipHalftoneTransform, NRipTransform, "Halftone", kTable)

int32_t NRipHalftoneTransform::_setData(NDataContainer* container, NRasterType& settings)
{
    // A missing container is a plain -1. Otherwise the attributes are read over what settings
    // already holds, so the caller decides the defaults by what it passes in.
    if (!container)
        return -1;
    try {
        auto* manager = dynamic_cast<NRipTransformManager*>(Parent());
        NRasterType::CurveResolver resolve;
        // Read calls this to turn a source Id into a file path. An unknown Id throws, which the
        // catch below reports and turns into -1. A source that is not an NRUrl answers false and
        // leaves path untouched.
        if (manager)
            resolve = [manager](const std::string& id, std::string& path) {
                NBaseObject* source = manager->GetSourceObjectByID(NString(id, NString::kEncodingUTF8));
                if (!source)
                    throw NRipHalftoneTransformException(
                        NString::StringWithFormat("Can't find the source object %s", id.c_str()));
                if (!source->IsKindOf(NRUrl::GetThisClass()))
                    return false;
                path = static_cast<NRUrl*>(source)->GetFileName().Data(NString::kEncodingUTF8);
                return true;
            };
        if (!manager)
            return -1;
        return settings.Read(*container, resolve) ? 0 : -1;
    } catch (...) {
        riplink::ReportCaught<NRipHalftoneTransformException>("The halftone settings could not be read");
    }
    return -1;
}

// Reads the element first and its children after it, since each child inherits from the finished
// element. With levels 4 and angle 45 on the element, a child with Id 1 and angle 15 gives levels
// 4, angle 15 and id 1. One child that cannot be read fails the whole call, and the output
// arguments may then be partly filled.
int32_t NRipHalftoneTransform::_params(NRasterType& element, std::vector<NRasterType>& children)
{
    NDataContainer* data = _getById(kRefactored);
    if (!data)
        return -1;
    try {
        // Starting from a fresh value keeps a caller's earlier settings out of the result. Kind 0
        // and variant 1 then stand for an element that names neither.
        element = NRasterType{};
        element.kind = 0;
        element.variant = 1; // randomFM
        if (_setData(data, element) != 0)
            return -1;
        children.clear();
        NDataContainerArray childData;
        data->GetObjectsForKey(data->GetMainKey(), childData);
        for (NDataContainer* child : childData) {
            NRasterType settings = element;
            if (_setData(child, settings) != 0)
                return -1;
            std::string id;
            // A child without an Id gets 0, so its settings go to the first band.
            settings.id =
                child->GetMainAttributeByName("Id", id) ? NString(id, NString::kEncodingUTF8).IntValue() : 0;
            children.push_back(std::move(settings));
        }
        // This comes after the children were copied, so their encoded flags stay as read. _link
        // looks at the element's flag when it decides on encoding.
        if (element.kind == 0 && element.variant == 1)
            element.encoded = false;
        return 0;
    } catch (...) {
        riplink::ReportCaught<NRipHalftoneTransformException>(
            "The halftone settings and their inks could not be read");
    }
    return -1;
}

// Wraps ToAttributes so that an exception becomes a reported -1.
int32_t
NRipHalftoneTransform::_fromThisToDataContainer(const NRasterType& settings,
                                                std::vector<std::pair<std::string, std::string>>& attributes)
{
    try {
        attributes = settings.ToAttributes();
        return 0;
    } catch (...) {
        riplink::ReportCaught<NRipHalftoneTransformException>("The halftone settings could not be written");
    }
    return -1;
}

std::vector<int32_t> NRipHalftoneTransform::_curveTable(const NRasterType& settings)
{
    const NPath path(settings.curve);
    // The reader below gets the path of the opened descriptor, so file must stay open until it
    // returns. The curve's type comes from the extension of the original name, as the descriptor's
    // path need not carry it.
    const NRipTicketFile::TFile file =
        NRipTicketFile::Open(this, path, NString(settings.curveID, NString::kEncodingUTF8));
    // One entry for each 16-bit value, 0 to 65535. The reader receives a bare pointer, so the size
    // must be set before the call.
    std::vector<int32_t> table(65536);
    // A curve that cannot be read leaves the band without one, as before.
    if (qelGE_ReadCurveOfType(file->DescriptorPath().c_str(), path.GetExtension().Data().c_str(),
                              settings.curveIndex, table.data()) != 0)
        table.clear();
    return table;
}

// An exception inside the guarded part ends in the drop marker and does not reach the caller from
// there. _postLink therefore also sees the result of a failed screening.
QelVImage NRipHalftoneTransform::_link(const QelVImage& input)
{
    _preLink(input);
    QelVImage result = riplink::Guarded(riplink::kDropMarker, [&] {
        // The records are sized by the input's bands: an image without
        // bands has nothing to size them by.
        if (!input.isValid() || input.Bands() < 1)
            throw NRipHalftoneTransformException("The image to halftone is not valid");
        NRasterType element;
        std::vector<NRasterType> children;
        if (_params(element, children) != 0)
            return QelVImage();
        const int32_t bands = input.Bands();
        // Each band's settings; a child replaces every field of its band but
        // the type, which stays the element's.
        std::vector<const NRasterType*> settings(size_t(bands), &element);
        // settings holds pointers into this vector. The reserve below covers the largest possible
        // number of entries, one per child, so no push_back moves entries that are already pointed
        // to.
        std::vector<NRasterType> own;
        own.reserve(children.size());
        for (const NRasterType& child : children) {
            // With 4 bands the Ids 0 to 3 are accepted, and 4 or -1 is reported and skipped while
            // the other children still apply.
            if (child.id < 0 || child.id >= bands) {
                NErrorHandler::handle(NRipHalftoneTransformException(NString::StringWithFormat(
                    "Ink %d is not a band of the image's %d bands, ignored", child.id, bands)));
                continue;
            }
            NRasterType band = child;
            band.kind = element.kind;
            // An empty curve name falls back to the element's curve, while curveID and curveIndex
            // stay those of the child.
            if (band.curve.empty())
                band.curve = element.curve;
            own.push_back(std::move(band));
            // When two children name the same band, the later one replaces the pointer and wins.
            settings[size_t(child.id)] = &own.back();
        }
        std::vector<htCfgCh> records(static_cast<size_t>(bands));
        std::vector<htCfgCh*> pointers(static_cast<size_t>(bands));
        // Each curve is read once a link, through its source's descriptor;
        // the operation gets the table and never opens the file by name.
        std::map<std::pair<std::string, int32_t>, std::vector<int32_t>> curves;
        for (int32_t b = 0; b < bands; ++b) {
            const NRasterType& s = *settings[size_t(b)];
            // Fill must run before the lines below, which override the curve and array fields of
            // the same record.
            s.Fill(records[size_t(b)], b);
            if (!s.curve.empty()) {
                // The key is the file name plus the index, so two bands on the same curve share
                // one table, and another index in the same file is read separately. Map nodes do
                // not move on insertion, so the table pointers given to earlier records stay valid
                // as later bands add theirs.
                auto found = curves.find({s.curve, s.curveIndex});
                if (found == curves.end())
                    found = curves.emplace(std::make_pair(s.curve, s.curveIndex), _curveTable(s)).first;
                records[size_t(b)].curve[0] = '\0';
                // A curve that could not be read is cached as an empty table, so it is not tried
                // again for the next band, and the record gets a null pointer.
                records[size_t(b)].curveTable = found->second.empty() ? nullptr : found->second.data();
            }
            // The operation copies the arrays; they live in the settings
            // until it has returned.
            auto array = [&](const std::vector<double>& values) {
                // An array is passed just when it has exactly one value per level. With levels 4,
                // three or five values give a null pointer. The cast is there because the record's
                // fields are not const.
                return values.size() == size_t(s.levels) ? const_cast<double*>(values.data()) : nullptr;
            };
            records[size_t(b)].levelStarts = array(s.xLevels);
            records[size_t(b)].levelTops = array(s.yLevels);
            records[size_t(b)].dropSizes = array(s.dropSizes);
            pointers[size_t(b)] = &records[size_t(b)];
        }
        QelVImage screened = QelVImage(input).qelHalftone(pointers.data(), rgbLike(input.Type()));
        // Encoding works on the whole image, so the element's flag and level count decide here,
        // whatever a child set for its own band.
        if (element.encoded)
            screened = screened.qelEncoder(element.levels, 8, nullptr);
        return screened;
    });
    _postLink(result);
    return result;
}
