/*
 * Turns a coloration into the input of the colour sampler filter and looks after the textures it
 * needs. DoParameters picks the filter: the fill filter without a coloration, otherwise the
 * sampler, whose record is filled item by item from the visible items. For an image-file item it
 * also computes a texture through a chain of reader and profile conversion, kept as a referenced
 * rectangle in the shared list. DoFinish gives those references back, so each successful
 * DoParameters has to be followed by it. The chains stay with the layer and serve later passes,
 * and messages about the coloration mark the output dirty.
 */
#include "CPILayerColorSampler.h"

#include "CColoration.h"
#include "CColorationItem.h"
#include "CListIterator.h"
#include "CPIImageRectSharedList.h"
#include "CPILayerConvertColorProfile.h"
#include "CPILayerFileSharedReader.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerPort.h"
#include "NChecksum.h"
#include "NPath.h"
#include "UScale.h"
#include "WColorSampler.h"

#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

using qelTypes::TChannelMap;
using qelTypes::VRect;

// The colour space of a host mode: grey 4, RGB 0, CMYK 2, HSL 5, HSB 1,
// Lab 3; -1 for the modes without one.
int16_t spaceOfMode(int32_t mode)
{
    switch (mode) {
    case 1: return 4;
    case 3: return 0;
    case 4: return 2;
    case 5: return 5;
    case 6: return 1;
    case 9: return 3;
    default: return -1;
    }
}

// The host mode a colour space 0 to 5 is prepared in; -1 otherwise.
int64_t modeOfSpace(int16_t space)
{
    // Indexed by the colour space, and the exact inverse of spaceOfMode: space 2 gives mode 4, and
    // mode 4 gives space 2. A change to one of the two needs the same change in the other.
    static constexpr int64_t kModes[] = {3, 6, 4, 9, 1, 5};
    return space >= 0 && space <= 5 ? kModes[space] : -1;
}

int32_t roundHalfAway(double value)
{
    // Halves move away from zero on both sides, 2.5 to 3 and -2.5 to -3, so origins left of or
    // above the reference round like those on the other side.
    return int32_t(std::lround(value));
}

} // namespace

CPILayerColorSampler::CPILayerColorSampler(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                           CPIFileSharedList* files, CPIImageRectSharedList* rects,
                                           double referenceH, double referenceV, double resolution)
    : CPILayerFilterItem(suite, controller, nullptr),
      _files(files),
      _rects(rects),
      _referenceH(referenceH),
      _referenceV(referenceV),
      _resolution(resolution)
{
    // Sets all bits of the first seven 64-bit values of the fill data, so each reads as -1.
    // DoParameters later renews just the first of them.
    std::memset(_fill.GetFilterDataAddr(), 0xFF, 7 * sizeof(int64_t));
    // The filter pointer refers to a member of this object from the start, so there is a filter to
    // ask for even before the first DoParameters.
    _filter = &_fill;
}

CPILayerColorSampler::~CPILayerColorSampler()
{
    for (TItemTextureFilterData& record : _textures) {
        // The layer owns all three objects. The chain goes first because the other two were added
        // to it. Places that have not met an image-file item hold null pointers, which delete
        // ignores.
        delete record.chain;
        delete record.convert;
        delete record.reader;
    }
}

TChannelMap CPILayerColorSampler::MapOfColorSpace(int16_t space)
{
    TChannelMap map{};
    switch (space) {
    case 0: map.mode = 3, map.composite = 0x7; break;
    case 2: map.mode = 4, map.composite = 0xF; break;
    case 3: map.mode = 9, map.composite = 0x7; break;
    // No composite channels go with mode -1. UpdateItemTextureFilterData recognises this mode and
    // puts in a channel set of its own.
    default: map.mode = -1; break;
    }
    return map;
}

int16_t CPILayerColorSampler::GetColorSpace()
{
    return _coloration ? _coloration->GetColorSpace() : 0;
}

bool CPILayerColorSampler::GetColorProfileName(char* name, int length)
{
    // Without a usable buffer the call just answers whether there is a coloration.
    if (!name || length <= 0)
        return _coloration != nullptr;
    name[0] = '\0';
    if (!_coloration)
        return false;
    // One byte is held back and the terminator is then written in any case, so a buffer of 8 bytes
    // returns at most 7 characters.
    _coloration->GetColorProfileName(name, length - 1);
    name[length - 1] = '\0';
    return true;
}

void CPILayerColorSampler::_dirty()
{
    Dirty(1, static_cast<const VRect*>(nullptr));
    // The layer may stand outside a container; then there are no later filters to mark.
    if (auto* container = static_cast<CPILayerFilterCTNR*>(GetFilterContainer()))
        container->DirtyNextFilter(1, this, static_cast<const VRect*>(nullptr));
}

void CPILayerColorSampler::ListenToMessage(int32_t message, void* parameter)
{
    switch (message) {
    case kMsgColoration:
        // A message with the coloration already in use changes nothing and costs no new
        // computation. A null pointer takes the coloration away, and the next DoParameters goes
        // back to the fill filter.
        if (static_cast<CColoration*>(parameter) != _coloration) {
            SetColoration(static_cast<CColoration*>(parameter));
            _dirty();
        }
        return;
    case kMsgColorationChanged:
    case kMsgColorationItems:
    case kMsgColorationColors:
    case kMsgColorationTextures: _dirty(); return;
    case kMsgEnable: {
        // A null parameter counts as a zero byte, that is, as a request to disable.
        const bool on = parameter && *static_cast<const unsigned char*>(parameter) != 0;
        if (on && !IsEnable()) {
            Enable(1);
            _dirty();
        } else if (!on && IsEnable()) {
            // This filter's own output is not marked here. The enabling branch does that, so
            // changes made while it was disabled are picked up when it comes back.
            Enable(0);
            // What follows now reads the filter before this one.
            if (auto* container = static_cast<CPILayerFilterCTNR*>(GetFilterContainer()))
                container->DirtyNextFilter(1, this, static_cast<const VRect*>(nullptr));
        }
        return;
    }
    default: CPILayerFilterItem::ListenToMessage(message, parameter); return;
    }
}

int16_t CPILayerColorSampler::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                               double* srcRate, double* cost, const VRect* dstRect,
                                               const TChannelMap* dstMap, int, double dstRate,
                                               const TChannelMap* layerMap, int)
{
    const VRect dst = dstRect ? *dstRect : VRect{};
    // Without a coloration the results below keep their starting values, an empty rectangle, a
    // cleared map and mode -1, so no source is asked for. The output pointers are optional, and a
    // null destination counts as an empty rectangle.
    const TChannelMap wanted = SourceMapOf(dstMap, layerMap);
    TChannelMap map{};
    ClearMap(map);
    int mode = -1;
    VRect source{};
    if (_coloration) {
        if (_coloration->UseCompositeChannels()) {
            map.composite = wanted.composite;
            mode = wanted.mode;
        }
        // When neither composite nor extra channels are wanted, the first extra channel is
        // requested in their place. Wanted composite 0x7 with extra 0 gives 0; both at 0 give 1.
        map.extra = wanted.composite || wanted.extra ? wanted.extra : 1;
        source = dst;
    }
    if (srcRect)
        *srcRect = source;
    if (srcMap)
        *srcMap = map;
    if (srcMode)
        *srcMode = mode;
    if (srcRate)
        *srcRate = dstRate;
    // The cost is the destination's area, so 8 rows by 9 columns cost 72 whatever the rate. Empty
    // rectangles are caught first, which keeps the product from going negative.
    if (cost)
        *cost = EmptyRect(dst) ? 0.0 : double(dst.right - dst.left) * double(dst.bottom - dst.top);
    return kNoErr;
}

int16_t CPILayerColorSampler::DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap*, int mode,
                                        double rate, const TChannelMap* srcMap, int depth, unsigned char* changed,
                                        int view)
{
    // The caller's destination map is ignored and one is built from the mode: mode 4 gives space 2
    // and so a map of mode 4 with composite 0xF. Modes not listed keep -1 and get the empty map.
    int16_t space = -1;
    switch (mode) {
    case 4: space = 2; break;
    case 9: space = 3; break;
    case 3: space = 0; break;
    case -1: {
        // Mode -1 leaves the choice to the coloration, whose space counts if MapOfColorSpace has a
        // map for it: 0, 2 or 3.
        const int16_t own = _coloration ? _coloration->GetColorSpace() : 0;
        space = own == 0 || own == 2 || own == 3 ? own : -1;
        break;
    }
    default: break;
    }
    const TChannelMap map = MapOfColorSpace(space);
    return CPILayerFilterItem::DoPrepare(filterRect, dstRect, &map, mode, rate, srcMap, depth, changed, view);
}

int16_t CPILayerColorSampler::DoParameters(const TChannelMap* layerMap, int view)
{
    CPILayerView* v = _view(view);
    if (!v)
        return kMissingErr;
    const double rate = v->GetViewRate();
    if (!_coloration) {
        _filter = &_fill;
        // Without a coloration no texture is prepared, and DoFinish returns at once in the same
        // case.
        std::memset(_fill.GetFilterDataAddr(), 0xFF, sizeof(int64_t));
        return kNoErr;
    }
    _filter = &_sampler;
    const TChannelMap viewMap = v->GetViewMap();
    int16_t code = kNoErr;
    // Called code may throw result codes as int16_t. They are turned into return values here so
    // that the clean-up below runs for them too.
    try {
        code = _fillRecord(layerMap ? layerMap : &viewMap, rate);
    } catch (int16_t raised) {
        code = raised;
    } catch (...) {
        code = kFailedErr;
    }
    // A refused pass keeps no texture reference: DoFinish will not come.
    if (code != kNoErr)
        for (TItemTextureFilterData& texture : _textures)
            if (texture.ready) {
                // The flag is cleared before the release, so the same reference cannot be given
                // back twice. The release's own code is dropped in favour of the error that ended
                // the pass. All places are searched because the record's count is not yet set when
                // filling stops early.
                texture.ready = 0;
                ReleaseItemTextureFilterData(texture);
            }
    return code;
}

int16_t CPILayerColorSampler::_fillRecord(const TChannelMap* layerMap, double rate)
{
    auto& record = *reinterpret_cast<TColorSamplerData*>(_sampler.GetFilterDataAddr());
    const int16_t space = _coloration->GetColorSpace();
    char profile[257] = {};
    _coloration->GetColorProfileName(profile, sizeof profile - 1);
    const uint8_t preserve = _coloration->GetPreserveColors() ? 1 : 0;
    const int16_t intent = int16_t(_coloration->GetColorProfileIntent());
    const char blackPoint = char(_coloration->GetColorProfileBlackPointCompensation());
    const bool composites = _coloration->UseCompositeChannels() != 0;
    const int compositeCount = TChannelMap::CompositeChannels(layerMap->mode);

    record.version = 2;
    record.colorSpace = space;
    record.convertToLab = 1;
    record.rgbProfileName[0] = '\0';
    // The iterator locks the coloration as it is built, hence the check after it and not before.
    // The lock lasts until this function returns.
    CLockedListIterator items(_coloration, CListIterator::kBeforeFirst);
    if (!_coloration->IsLocked())
        return kFailedErr;
    int j = 0;
    CColorationItem* item = nullptr;
    // Hidden items take no place: with the second of three items hidden, the third is stored at
    // index 1. The same index is used for the record and for _textures, and DoFinish relies on
    // that.
    while (items.Next(&item)) {
        if (!item || !item->GetVisible())
            continue;
        // The record has a place for each of kItems items and no more.
        if (j >= kItems)
            return kTooManyItems;
        record.channelGradientRGB[j] = nullptr;
        switch (space) {
        case 3:
            // The record stores the pointers the item returns and copies no colours, so they have
            // to remain valid until the sampler has run.
            record.channelGradient[j] = const_cast<unsigned char*>(
                item->GetColorColorationLabOpacityPart(profile, preserve, intent, blackPoint));
            std::strncpy(record.rgbProfileName, kLabWorkingRGB, sizeof record.rgbProfileName - 1);
            // Lab is the one space with a second set of colours, in RGB under the working profile
            // named in the record. For the other spaces this pointer stays null and the name
            // empty.
            record.channelGradientRGB[j] = const_cast<unsigned char*>(
                item->GetColorColorationRGBFromLabOpacityPart(kLabWorkingRGB, preserve, intent, blackPoint));
            break;
        case 2:
            record.channelGradient[j] = const_cast<unsigned char*>(
                item->GetColorColorationCMYKOpacityPart(profile, preserve, intent, blackPoint));
            break;
        default:
            // Spaces other than Lab and CMYK, including those without a channel map, take the RGB
            // colours.
            record.channelGradient[j] = const_cast<unsigned char*>(
                item->GetColorColorationRGBOpacityPart(profile, preserve, intent, blackPoint));
            break;
        }
        int32_t channel = item->GetChannelNo();
        // With the composites left out of the source, the extra channels begin at 0. In a mode
        // with three composite channels, item channel 4 becomes 1. Negative numbers are kept as
        // they are.
        if (!composites && channel >= 0)
            channel -= compositeCount;
        record.channelNo[j] = channel;
        record.transparency[j] = int32_t(item->GetTransparency());
        record.channelMethod[j] = item->GetChannelMethod();
        record.channelCurve[j] = nullptr;

        TItemTextureFilterData& texture = _textures[j];
        if (const int16_t code = UpdateItemTextureFilterData(item, texture, rate))
            return code;
        if (texture.ready) {
            // These point into _textures, a fixed array of this object, so they hold after the
            // loop; they are meant for use until DoFinish releases the rectangle.
            record.textureRect[j] = &texture.rect;
            record.textureValue[j] = texture.transparencyPlane;
            record.textureRepeat[j] = &texture.rapport;
            record.textureOriginH[j] = texture.originH;
            record.textureOriginV[j] = texture.originV;
            record.textureRepeatMode[j] = texture.repeatMode;
        } else {
            // The record outlives the pass, so a place without a texture must be cleared or it
            // would still show the one from an earlier pass.
            record.textureRect[j] = nullptr;
            record.textureValue[j] = -1;
            record.textureRepeat[j] = nullptr;
            record.textureOriginH[j] = 0;
            record.textureOriginV[j] = 0;
            record.textureRepeatMode[j] = 0;
            // Without its texture an image-file item shows its flat colour.
            if (record.channelMethod[j] == kImageFileMethod)
                record.channelMethod[j] = 1;
        }
        ++j;
    }
    // Set after the last item has succeeded; DoFinish uses it as the end of its walk.
    record.channelCount = j;
    WColorSampler::SetSimulation(record, *_coloration);
    return kNoErr;
}

int16_t CPILayerColorSampler::UpdateItemTextureFilterData(CColorationItem* item, TItemTextureFilterData& record,
                                                          double rate)
{
    try {
        // A record still holding a rectangle gives it back first.
        if (record.ready) {
            // From here until the last step the flag stays 0. A return of kNoErr with the flag at
            // 0 means that the item has no texture and is drawn flat, while other codes end the
            // whole pass.
            record.ready = 0;
            if (const int16_t code = ReleaseItemTextureFilterData(record))
                return code;
        }
        record.item = item;
        if (!_files || !_rects || !item)
            return kNoErr;
        record.channelMethod = item->GetChannelMethod();
        if (record.channelMethod != kImageFileMethod)
            return kNoErr;
        // Built when this place first meets an image-file item and then reused, even if another
        // item takes the place later. The reader is added before the conversion, which works on
        // what the reader delivers.
        if (!record.chain) {
            record.chain = new CPILayerFilterCTNR(GetChannelPortsSuite(), GetMemoryController(), nullptr, nullptr);
            record.reader = new CPILayerFileSharedReader(GetChannelPortsSuite(), GetMemoryController(), _files);
            record.convert = new CPILayerConvertColorProfile(GetChannelPortsSuite(), GetMemoryController());
            record.chain->EnableFilter(1, record.chain->AddFilter(record.reader));
            record.chain->EnableFilter(1, record.chain->AddFilter(record.convert));
            // The texture is computed in tiles of the sampler's own grid.
            const VPoint tile = GetTileSize();
            record.chain->SetTileSize(tile.h > 0 && tile.v > 0 ? tile : VPoint{128, 128});
        }
        if (!item->HaveImageFile())
            return kNoErr;
        NString path;
        if (item->GetImageFile(path) != 0)
            return kNoErr;
        std::error_code error;
        const std::string file = path.Data(NString::kEncodingUTF8);
        // The form with an error code does not throw, so an unreachable path is treated like a
        // missing file. Directories are turned away as well.
        if (file.empty() || !std::filesystem::is_regular_file(file, error))
            return kNoErr;
        if (record.reader->SetFilePath(path) != 0)
            return kNoErr;
        CPILayerPort* port = record.reader->GetFileLayerPort();
        if (!port)
            return kFailedErr;

        // A file without a resolution is taken at the document's.
        const double fileResolution = double(record.reader->GetFileHResolution()) / 65536.0;
        // The file's resolution is 16.16 fixed point. A file at 150 in a document at 300 gives a
        // factor of 2; without a resolution on either side the factor is 1.
        const double factor = _resolution != 0 && fileResolution > 0 ? _resolution / fileResolution : 1.0;

        int16_t target = _coloration ? _coloration->GetColorSpace() : 0;
        char profile[TImageRectSharedKey::kNameSize] = {};
        if (_coloration)
            _coloration->GetColorProfileName(profile, sizeof profile - 1);
        // For this simulation type a Lab coloration gets its textures in RGB under the working
        // profile. The copy pads the rest of the buffer with zeros, so nothing of a longer earlier
        // name remains, and the last byte is left as terminator.
        if (target == 3 && _coloration && _coloration->GetSimulationType() == 1) {
            target = 0;
            std::strncpy(profile, kLabWorkingRGB, sizeof profile - 1);
        }
        record.convert->SetSrcColorSpace(spaceOfMode(port->GetMode()));
        record.convert->SetColorSpace(target);
        record.convert->SetColorProfileName(NString(profile));

        TChannelMap map = MapOfColorSpace(target);
        // Without a map for the space, the low 57 bits are set. The shift is done in 64 bits
        // because 57 is more than an int can take.
        if (map.mode == -1)
            map.composite = (uint64_t(1) << kItems) - 1;
        map.transparency = port->GetChannelMap().transparency;
        NChecksum checksum;
        // The path is made absolute first, so that a relative and an absolute spelling of it lead
        // to the same shared rectangle.
        checksum.Update(NPath(path).Absolute().DataBOM(NString::kEncodingUTF8));
        // With a factor of 2, a view rate of 0.5 and an item rate of 1 the key's rate is 1. It
        // belongs to the key, so each zoom level has its own rectangle, while the bounds in the
        // key stay in the file's pixels.
        const double keyRate = factor * rate * item->GetRateImageFile();
        record.key = TImageRectSharedKey(checksum.Checksum(), port->GetBounds(), map, modeOfSpace(target), keyRate,
                                         profile);

        // The reference has to come first, because the list returns pixels just for keys it
        // already holds.
        if (const int16_t code = _rects->AddImageRectRef(record.key))
            return code;
        TImageRectSharedItem shared;
        if (const int16_t code = _rects->GetImageRectItem(record.key, record.chain, &shared)) {
            // The ready flag is still 0, so no later step would give this reference back.
            _rects->RemoveImageRectRef(record.key);
            return code;
        }
        record.rect = shared.imageRect;
        record.transparencyPlane = shared.transparencyPlane;
        // Starts from empty values so that nothing of the place's previous texture is carried
        // over.
        record.rapport = qelTypes::TVRapportInfo{};
        record.reader->GetRapportInfo(&record.rapport);
        // With a denominator the drop is a fraction, which is the same at every size. With 0 the
        // numerator stands alone and is scaled like the other lengths.
        if (record.rapport.dropDenominator == 0)
            UScale::ScaleLong(record.rapport.dropNumerator, keyRate);
        // The repeat is measured in the file's pixels and must follow the rectangle, so it takes
        // the full key rate and not just the view's.
        UScale::ScaleVRect(record.rapport.rapportRect, keyRate);
        UScale::ScaleVRect(record.rapport.finalRect, keyRate);
        UScale::ScaleLong(record.rapport.offsetVertical, keyRate);
        UScale::ScaleLong(record.rapport.offsetHorizontal, keyRate);
        // The item already works out its origin for the document's resolution, so only the view
        // rate is left to apply: 10.5 at rate 0.5 is 5.25 and becomes 5.
        record.originH = roundHalfAway(item->GetOriginHPixImageFile(_resolution, _referenceH) * rate);
        record.originV = roundHalfAway(item->GetOriginVPixImageFile(_resolution, _referenceV) * rate);
        record.repeatMode = item->GetRepeatModeImageFile();
        // Set last, when the reference is held and the fields the sampler record points to are
        // complete.
        record.ready = 1;
        return kNoErr;
    } catch (int16_t code) {
        return code;
    } catch (...) {
        return kFailedErr;
    }
}

int16_t CPILayerColorSampler::ReleaseItemTextureFilterData(TItemTextureFilterData& record)
{
    if (!_files || !_rects)
        return kNoErr;
    try {
        // Drops the reference but not the pixels: the list keeps an unused rectangle for a while,
        // so a next pass with the same key need not compute it again. The ready flag is left to
        // the callers, which clear it before they call.
        return _rects->RemoveImageRectRef(record.key);
    } catch (int16_t code) {
        return code;
    } catch (...) {
        return kFailedErr;
    }
}

int16_t CPILayerColorSampler::DoFinish(int)
{
    if (!_coloration)
        return kNoErr;
    _filter = &_sampler;
    const auto& record = *reinterpret_cast<const TColorSamplerData*>(_sampler.GetFilterDataAddr());
    // Covers the places filled by the last complete DoParameters. A second call finds the flags
    // cleared and releases nothing more.
    for (int j = 0; j < record.channelCount && j < kItems; ++j) {
        TItemTextureFilterData& texture = _textures[j];
        if (!texture.ready)
            continue;
        // Released once: the rectangle's pixels are no longer the record's.
        texture.ready = 0;
        if (const int16_t code = ReleaseItemTextureFilterData(texture))
            return code;
    }
    return kNoErr;
}
