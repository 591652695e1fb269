/*
 * Maps an image through 16-bit look-up tables rasterised from a curve file. Refactoring settles
 * the curve file's path in the refactored attributes; a link then has _params read them, load the
 * curves and fill the band table, and tableImage turns that record into the table image that the
 * pixels are mapped through. _params therefore depends on a refactored record being there, and the
 * record it fills is local to one link.
 */
#include "NRipMapLutTransform.h"

#include "NErrorHandler.h"
#include "NRipBandChange.h"
#include "NRipJob.h"
#include "NRipLinkGuard.h"
#include "NRipTicketFile.h"
#include "NRipTransformManager.h"
#include "QelRipEngineExceptions.h"
#include "qelGE.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

// One entry for each value a 16-bit sample can take, so no sample falls outside the table.
constexpr int32_t kTableLength = 65536;

const QelOutOfRangeException kRange(QelOutOfRangeException::eCode);

const NRipValidationManager kTable[] = {
    {"MapLut", "Id", NRipValidator::kFlagCommon, int32_t(0), int32_t(2147483647), kRange},
    {"MapLut", "channel", NRipValidator::kFlagCommon, int32_t(0), int32_t(2147483647), kRange},
    {"MapLut", "curveIndex", NRipValidator::kFlagCommon, int32_t(0), int32_t(2147483647), kRange},
    {"MapLut", "Filename",
     NRipValidator::kFlagCommon | NRipValidator::kFlagNotEmpty | NRipValidator::kFlagFileExists, NFile(),
     kRange},
    {},
};

std::string utf8(const NString& text)
{
    return text.Data(NString::kEncodingUTF8);
}

// Passed to the band table as its Report: the text goes to the error handler rather than being
// thrown from here, since an ignored band need not end the link.
void report(const std::string& text)
{
    NErrorHandler::handle(NRipMapLutTransformException(text));
}

// The table image of the bands: band b's table holds the low 16 bits of its
// curve rasterised over 0..65535, or the identity. Each curve is read once a
// run however many bands share it. Empty when the tables cannot be allocated.
QelVImage tableImage(const TRipMapLutTParams& params, int32_t bands, const std::string& file)
{
    // At the limit of 128 bands this is 8,388,608 samples, or 16 MiB.
    const size_t samples = size_t(kTableLength) * size_t(bands);
    auto* tables = static_cast<uint16_t*>(std::malloc(samples * sizeof(uint16_t)));
    if (!tables)
        return QelVImage();
    // The image frees the tables when it closes: they live as long as the
    // lazy result that reads them.
    QelVImage lut(tables, kTableLength, 1, bands, vips::VImage::FMTUSHORT, 1);
    // The buffer already belongs to the image while it is being filled, so a throw from the curve
    // reading below does not leak it.
    lut.image()->Type = VIPS_INTERPRETATION_HISTOGRAM;
    std::map<int32_t, std::vector<int32_t>> curves;
    for (int32_t b = 0; b < bands; ++b) {
        const int32_t p = params.table.CurveOf(b, params.curveCount);
        if (p < 0) {
            // Samples are interleaved by band: with 4 bands, value 10 of band 2 sits at index 10 *
            // 4 + 2 = 42.
            for (int32_t v = 0; v < kTableLength; ++v)
                tables[size_t(v) * bands + b] = uint16_t(v);
            continue;
        }
        auto found = curves.find(p);
        if (found == curves.end()) {
            std::vector<int32_t> raster(kTableLength);
            uint64_t size = raster.size();
            // A curve that cannot be rasterised ends the link; a partly filled table image is
            // never returned.
            if (qelGE_RasterCurve(params.curves->map, p, 16, raster.data(), &size) != 0)
                throw NRipMapLutTransformException(
                    NString::StringWithFormat("Can not read curve file %s", file.c_str()));
            found = curves.emplace(p, std::move(raster)).first;
        }
        // The mask wraps and does not clamp: a raster value of 65537 would be stored as 1.
        for (int32_t v = 0; v < kTableLength; ++v)
            tables[size_t(v) * bands + b] = uint16_t(found->second[size_t(v)] & 0xFFFF);
    }
    return lut;
}

} // namespace

TRipCurveMap::~TRipCurveMap()
{
    // The map is null when loading failed or was never tried. Copying is deleted, so two holders
    // cannot release the same map.
    if (map)
        qelGE_DeleteCurveMap(&map);
}

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipMapLutTransform, NRipTransform, "MapLut", kTable)

int32_t NRipMapLutTransform::_refactor(uint64_t flags, NRipBasePtrArray* resolvers)
{
    if (NRipTransform::_refactor(flags, resolvers) != 0)
        return -1;
    try {
        auto* manager = dynamic_cast<NRipTransformManager*>(Parent());
        if (!Parent())
            throw -1;
        NString fileName, id;
        // "Filename" takes precedence: "Id" is read just when "Filename" is absent.
        const bool named = AttributeForKey("Filename", fileName, kRefactored);
        if (!named && !AttributeForKey("Id", id, kRefactored))
            throw NRipMapLutTransformException(NString::StringWithFormat("Source ID %s not found", ""));
        // A file the ticket names is read against its ticket's folder and
        // judged as every file it names is; a source's file is its own.
        NPath path = fileName.Empty() ? NPath() : NRipTicketFile::ResolveAllowed(this, fileName);
        // A parent that is not a transform manager matters only on this path, because a file named
        // directly needs no source lookup.
        if (fileName.Empty() && !id.Empty()) {
            if (!manager || !manager->GetSourceURLbyID(id, path))
                throw NRipMapLutTransformException(NString::StringWithFormat(
                    "Can't find a curve file associated to ID %s", utf8(id).c_str()));
        }
        // Both ways of naming the file end in this one refactored attribute, so _params never has
        // to look at "Id".
        SetAttributeForKey("Filename", path.Data(NString::kEncodingUTF8).c_str(), kRefactored);
        return 0;
    } catch (...) {
        riplink::ReportCaught<NRipMapLutTransformException>("The curve file could not be found");
    }
    return -1;
}

int32_t NRipMapLutTransform::_params(TRipMapLutTParams& params)
{
    // Without a refactored record there is nothing to read, and the caller gets -1 with no report
    // from here.
    if (!_getById(kRefactored))
        return -1;
    try {
        // Clears the record first, so a reused one carries over no curves or band entries.
        params = TRipMapLutTParams{};
        NString fileName;
        AttributeForKey("Filename", fileName, kRefactored);
        params.fileName = NPath(fileName);
        const bool hasChannel = AttributeForKey("channel", params.channel, kRefactored);
        const bool hasIndex = AttributeForKey("curveIndex", params.curveIndex, kRefactored);
        if (fileName.Empty())
            throw NRipMapLutTransformException("Curve file name is empty");
        // Read once, through the descriptor the file was opened with.
        const NRipTicketFile::TFile file = NRipTicketFile::Open(this, params.fileName, fileName, true);
        if (!file)
            throw NRipMapLutTransformException("Curve file name is empty");
        params.curves = std::make_shared<TRipCurveMap>();
        TRipCurveMap& curves = *params.curves;
        // The file type is taken from the extension of the ticket's file name, while the bytes are
        // read through the descriptor's path.
        curves.map = qelGE_LoadCurveMapFromFileOfType(file->DescriptorPath().c_str(),
                                                      utf8(params.fileName.GetExtension()).c_str());
        if (!curves.map)
            throw NRipMapLutTransformException("Curve file name is empty");
        int32_t ids[TRipMapLutTable::kSize];
        // Slots the engine leaves unwritten stay at -1, which matches neither an ink nor a band.
        std::fill(std::begin(ids), std::end(ids), -1);
        qelGE_GetCurvesID(curves.map, ids, TRipMapLutTable::kSize);
        // The count may exceed the 128 identifiers held in ids; the matching methods stop at the
        // smaller of the two.
        params.curveCount = qelGE_CountCurves(curves.map);
        if (params.curveCount <= 0)
            throw NRipMapLutTransformException("Curves file is empty");

        // Climbs from the manager to its owner and on to the enclosing job, which supplies the
        // output channels and inks. ParentKindOf searches by the job's class, which is what the
        // static_cast relies on.
        auto* manager = dynamic_cast<NRipTransformManager*>(Parent());
        NRipBaseObject* owner = manager ? manager->GetParent() : nullptr;
        auto* job = owner ? static_cast<NRipJob*>(owner->ParentKindOf(NRipJob::GetThisClass())) : nullptr;
        if (!job)
            throw -1;
        const int32_t channels = job->OutputChannels();

        std::optional<int32_t> index, channel;
        // An attribute that is present but empty counts as absent; read as a number it would give
        // 0 and select the first curve.
        if (hasIndex && !params.curveIndex.Empty())
            index = params.curveIndex.IntValue();
        if (hasChannel && !params.channel.Empty())
            channel = params.channel.IntValue();
        // The order sets the precedence: Fill resets the table, identifier matches then replace
        // single entries, and "channelMap" comes last and overrides both. Calling Fill later would
        // wipe the matches.
        params.table.Fill(channels, params.curveCount, index, channel, report);

        NDataContainerArray inks;
        if (job->OutputInkSet(inks)) {
            std::vector<std::optional<int32_t>> inkIds;
            // Every ink adds an entry, even one without an "Id", because the position in the list
            // is the band number. Skipping ink 1 would give ink 2's curve to band 1.
            for (NDataContainer* ink : inks) {
                std::string text;
                inkIds.push_back(
                    ink && ink->GetMainAttributeByName("Id", text)
                        ? std::optional<int32_t>(NString(text, NString::kEncodingUTF8).IntValue())
                        : std::nullopt);
            }
            params.table.MatchInks(inkIds, ids, params.curveCount, report);
        } else {
            params.table.MatchIds(ids, params.curveCount);
        }

        NString channelMap;
        // The map is applied over the matches, so "1,0" swaps the first two curves on bands 0 and
        // 1 and leaves the other bands as matched.
        if (AttributeForKey("channelMap", channelMap, kRefactored) &&
            !params.table.ApplyChannelMap(utf8(channelMap), report))
            throw NRipMapLutTransformException("Curves error");
        return 0;
    } catch (...) {
        riplink::ReportCaught<NRipMapLutTransformException>("The curves could not be read");
    }
    return -1;
}

QelVImage NRipMapLutTransform::_link(const QelVImage& input)
{
    _preLink(input);
    TRipMapLutTParams params;
    // _params has already made its report where one is due, so a bare -1 is thrown without a text.
    if (_params(params) != 0)
        throw -1;
    QelVImage result = riplink::Guarded(riplink::kDropMarker, [&] {
        const int32_t interpretation = input.Type();
        const int32_t bits = NRipBandChange::BitsPerSample(input);
        // Checked before any table is built: CurveOf answers -1 for bands past the table, so they
        // would otherwise pass through unmapped without notice.
        if (input.Bands() > TRipMapLutTable::kSize)
            throw NRipMapLutTransformException(NString::StringWithFormat(
                "Maplut of an image of %d bands: at most %d bands", input.Bands(), TRipMapLutTable::kSize));
        // The table is indexed by 16-bit values; 8-bit samples used directly would reach only its
        // first 256 entries.
        QelVImage working = bits != 16 ? QelVImage(input).qelBpc(16) : input;
        const std::string file = params.fileName.Data(NString::kEncodingUTF8);
        QelVImage lut = tableImage(params, working.Bands(), file);
        // tableImage returns an empty image when its memory cannot be allocated, and the link's
        // result is then empty too.
        if (!lut.isValid())
            return QelVImage();
        QelVImage mapped = working.maplut(lut);
        // The input's interpretation is put back before the depth is compared, so the conversion
        // below starts from it.
        mapped.image()->Type = VipsInterpretation(interpretation);
        // A 16-bit input skips both conversions; an 8-bit one went up to 16 bits above and comes
        // back to 8 here.
        if (NRipBandChange::BitsPerSample(mapped) != bits)
            mapped = mapped.qelBpc(bits);
        return mapped;
    });
    _postLink(result);
    return result;
}
