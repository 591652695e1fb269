/*
 * Colours a layer through an NColorationFilter, or through the _fill filter when no coloration is
 * set. DoParameters prepares the coloration filter and fills a record in _textures for the
 * channels that carry a texture. The member _filter selects the path: while it is set, the base
 * class does the tiles, and when it is null _filterTile sends them to _qelColor_DoFilterHandler
 * with _handler as its data. DoFilter fills _handler before the tiles run, and DoFinish gives back
 * the shared images that DoParameters took, so the calls belong in that order.
 */
#include "CPILayerNColoration.h"

#include "CCMMWorld.h"
#include "CPIFileSharedList.h"
#include "CPIImageRectSharedList.h"
#include "CPILayerConvertColorProfile.h"
#include "CPILayerFileSharedReader.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerNColorationPreProfile.h"
#include "CPILayerPort.h"
#include "CPSCMMConvertColor.h"
#include "CPILayerView.h"
#include "CStRipSettings.h"
#include "NChecksum.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorations.h"
#include "NInkSchemeFolder.h"
#include "NPath.h"
#include "NTexture.h"
#include "NUnitConvert.h"
#include "UColorationMessages.h"
#include "UColorationSource.h"
#include "UPSLayerProcs.h"
#include "UScale.h"
#include "UTexturePixel.h"
#include "UUnitConvert.h"
#include "qelCMM.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Channel words of a map: merged composite and alpha.
constexpr int kAlpha = 5;
// The host's Lab colour space.
constexpr int kHostLab = 3;
constexpr int kTextureNameSize = 256;
// The tiles of a texture chain when the filter has no tile size yet.
constexpr qelTypes::VPoint kTextureTile{256, 256};

// The host colour space of a file's image mode.
int16_t SpaceOfFileMode(int32_t mode)
{
    switch (mode) {
    case 1:
        return 4;
    case 3:
        return 0;
    case 4:
        return 2;
    case 5:
        return 5;
    case 6:
        return 1;
    case 9:
        return 3;
    default:
        return -1;
    }
}

// Saves every item's "Method", sets "Disable" on the items the user switched
// off, and puts the saved methods back when it goes.
class MethodsHeld {
public:
    // Children of the coloration that are not an NColorationItem are skipped and stay as they are.
    explicit MethodsHeld(NColoration& coloration)
    {
        for (auto it = coloration.Begin(); it != coloration.End(); ++it) {
            auto* item = dynamic_cast<NColorationItem*>(*it);
            if (!item)
                continue;
            NString method;
            const bool had = item->AttributeForKey("Method", method);
            _saved.push_back({item, method, had});
            if (item->UserMark() & CPILayerNColoration::kUserDisabledMark)
                item->SetAttributeForKey("Method", NString("Disable"));
        }
    }
    ~MethodsHeld()
    {
        for (Saved& s : _saved)
            if (s.had)
                s.item->SetAttributeForKey("Method", s.method);
    }
    // A copy would write the saved methods back a second time, over anything set in between.
    MethodsHeld(const MethodsHeld&) = delete;
    MethodsHeld& operator=(const MethodsHeld&) = delete;

private:
    struct Saved {
        // A plain pointer into the coloration, so the items must outlive this object.
        NColorationItem* item;
        NString method;
        bool had;
    };
    std::vector<Saved> _saved;
};

// The description of the profile embedded in a texture file, or empty.
NString EmbeddedProfileName(CPILayerFileSharedReader& reader)
{
    void* bytes = nullptr;
    uint32_t size = 0;
    // A read error, a missing profile and a zero size all give an empty name, which the caller
    // passes on as the source profile name.
    if (reader.GetFileColorProfile(&bytes, &size) != 0 || !bytes || size == 0)
        return NString();
    qelCMM_Profile profile = qelCMM_LoadProfileFromBuffer(bytes, size);
    if (!profile)
        return NString();
    char text[kTextureNameSize] = {};
    NString name;
    if (qelCMM_GetProfileInformation(profile, qelCMM_InfoDescription, text, sizeof text) == 0) {
        // Ends the text even if the description filled the whole buffer.
        text[sizeof text - 1] = '\0';
        name = NString(text);
    }
    // Reached whether or not the description could be read, so a loaded profile is closed on both
    // paths.
    qelCMM_CloseProfile(&profile);
    return name;
}

// A length attribute of the texture in pixels at the resolution; 0 when
// absent.
double OriginPixels(const NTexture& texture, const char* key, double resolution, double reference)
{
    NString text;
    if (!texture.AttributeForKey(key, text) || text.Empty())
        return 0.0;
    // The text carries its own unit, so it is first brought to points, the unit that Convert is
    // told to expect.
    const double points = NUnitConvert::unit2eps(text, NUnitConvert::kPoint);
    return UUnitConvert::Convert(points, resolution, reference, UUnitConvert::kPoints, UUnitConvert::kPixels);
}

// The coloration profile's space as a host colour space.
int16_t HostSpace(NColoration& coloration)
{
    return int16_t(NColor::SpaceNative2PS(coloration.ProfileAddr()->Space()));
}

// Re-encodes the channels of one pixel for the host.
template <typename T> void Reencode(uint8_t* pixel, int64_t planeBytes, int channels, int from, int to)
{
    // Room for four channels, the largest count the handler passes; a larger count would run past
    // the array.
    T samples[4];
    // The samples of one pixel lie planeBytes apart, and memcpy reads them without asking for
    // aligned addresses.
    for (int c = 0; c < channels; ++c)
        std::memcpy(&samples[c], pixel + c * planeBytes, sizeof(T));
    // The conversion runs in place on the local copy, so a failure leaves the pixel's own bytes
    // unchanged.
    if (qelCMM_ConvertPS(samples, from, samples, to, 1) != 0)
        return;
    for (int c = 0; c < channels; ++c)
        std::memcpy(pixel + c * planeBytes, &samples[c], sizeof(T));
}

// Describes a rectangle of a tile buffer to the colour framework.
qelColor_IMAGERECT Describe(const qelTypes::TImageRect& image, const qelTypes::VRect& rect, uint32_t kind)
{
    qelColor_IMAGERECT r{};
    qelColor_InitImageRect(&r);
    r.version = kind;
    // rect counts from the start of the buffer, while left and top include the bounds. With
    // bounds.left 100 and rect.left 8, left becomes 108 and data moves on by 8 * colBytes.
    r.left = image.bounds.left + rect.left;
    r.top = image.bounds.top + rect.top;
    // An inverted rectangle gives 0 here; cast directly to unsigned, a negative width would become
    // a huge one.
    r.width = uint32_t(std::max(0, rect.right - rect.left));
    r.height = uint32_t(std::max(0, rect.bottom - rect.top));
    r.depth = uint16_t(image.Depth());
    // hiPlane is inclusive, so planes 0 to 3 count as 4.
    r.planes = uint16_t(image.hiPlane - image.loPlane + 1);
    r.colBytes = uint32_t(image.colBytes);
    r.rowBytes = uint32_t(image.rowBytes);
    r.planeBytes = uint32_t(image.planeBytes);
    r.data = static_cast<uint8_t*>(image.data) + rect.top * image.rowBytes + rect.left * image.colBytes;
    // A placeholder space; the handler overwrites it for the source and leaves it for the
    // destination.
    r.space = 0xFFFF;
    return r;
}

void DeleteChain(CPILayerFilterCTNR*& chain)
{
    if (!chain)
        return;
    // The pointers are collected first because the container cannot be asked once it is deleted.
    // The filters go after it, so the container never holds pointers to deleted filters.
    std::vector<CPILayerFilter*> filters;
    for (int i = 0; i < chain->CountFilters(); ++i)
        filters.push_back(chain->GetFilter(i));
    delete chain;
    chain = nullptr;
    for (CPILayerFilter* f : filters)
        delete f;
}

} // namespace

// The inverse of SpaceOfFileMode: space 2 gives mode 4, and mode 4 gives space 2 there. Both
// answer -1 for a value they do not list, so the two tables have to change together.
int16_t CPILayerNColoration::ImageModeOfSpace(int16_t space)
{
    switch (space) {
    case 0:
        return 3;
    case 1:
        return 6;
    case 2:
        return 4;
    case 3:
        return 9;
    case 4:
        return 1;
    case 5:
        return 5;
    default:
        return -1;
    }
}

// files and images may be null; _updateTexture then leaves each record not ready and no texture is
// used. The fill is the active filter until DoParameters chooses.
CPILayerNColoration::CPILayerNColoration(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                         CPIFileSharedList* files, CPIImageRectSharedList* images, double hFactor,
                                         double vFactor, double resolution)
    : CPILayerFilterItem(suite, controller, nullptr), _files(files), _images(images), _hFactor(hFactor),
      _vFactor(vFactor), _resolution(resolution), _fill(std::make_unique<CFillColorIF>()),
      _colorationFilter(std::make_unique<NColorationFilter>())
{
    // Sets seven 8-byte words of the fill data to -1, so that block must be at least 56 bytes
    // long.
    std::memset(_fill->GetFilterDataAddr(), 0xFF, 7 * sizeof(int64_t));
    _filter = _fill.get();
    SetSrcInterlaced(true);
    SetDstInterlaced(true);
}

// The chains stay with their records from one run to the next and go only here. References to
// shared images are given back in DoFinish instead.
CPILayerNColoration::~CPILayerNColoration()
{
    for (TItemNTextureFilterData& record : _textures)
        DeleteChain(record.chain);
}

int16_t CPILayerNColoration::GetColorSpace()
{
    return _coloration ? HostSpace(*_coloration) : 0;
}

// True says that a coloration is set, not that a name was found. name is emptied first so that no
// old value survives.
bool CPILayerNColoration::GetColorProfileName(NString& name)
{
    name = NString();
    if (!_coloration)
        return false;
    _coloration->ProfileAddr()->AttributeForKey("ProfileName", name);
    return true;
}

// The name is never cut short: 12 bytes of text need a length of at least 13 for the closing zero.
// On false the buffer is left untouched.
bool CPILayerNColoration::GetColorProfileName(char* name, int length)
{
    NString text;
    if (!name || length <= 0 || !GetColorProfileName(text))
        return false;
    const std::string& bytes = text.DataBOM(NString::kEncodingUTF8);
    if (bytes.size() + 1 > size_t(length))
        return false;
    std::memcpy(name, bytes.c_str(), bytes.size() + 1);
    return true;
}

void* CPILayerNColoration::GetUserData()
{
    return _coloration;
}

// Only stores the pointer and marks nothing dirty, unlike kMsgColoration in ListenToMessage. The
// destructor does not delete the coloration.
void CPILayerNColoration::SetUserData(void* data)
{
    _coloration = static_cast<NColoration*>(data);
}

// The lowest bit is set in every result; modes 1, 2 and 3 each add one bit of their own in the
// upper half.
uint32_t CPILayerNColoration::PrepareFlags(int conversionMode)
{
    switch (conversionMode) {
    case 1:
        return 0x00010001;
    case 2:
        return 0x00020001;
    case 3:
        return 0x00040001;
    default:
        return 1;
    }
}

void CPILayerNColoration::_changed()
{
    Dirty(1, nullptr);
}

void CPILayerNColoration::ListenToMessage(int32_t message, void* parameter)
{
    if (message == UColorationMessages::kMsgColoration) {
        auto* coloration = static_cast<NColoration*>(parameter);
        // Being sent the same coloration again changes nothing, so this filter and the following
        // ones are not dirtied.
        if (coloration == _coloration)
            return;
        _coloration = coloration;
        _changed();
        UColorationMessages::DirtyFollowing(this);
        return;
    }
    if (UColorationMessages::IsColorationChange(message)) {
        _changed();
        UColorationMessages::DirtyFollowing(this);
        return;
    }
    if (message == UColorationMessages::kMsgEnableFilter) {
        // A missing parameter becomes 2, which matches neither branch below, so the message is
        // dropped. The same happens when the filter is already in the requested state.
        const uint8_t on = parameter ? *static_cast<const uint8_t*>(parameter) : 2;
        if (on == 1 && !IsEnable()) {
            Enable(1);
            _changed();
        } else if (on == 0 && IsEnable()) {
            Enable(0);
        } else {
            return;
        }
        UColorationMessages::DirtyFollowing(this);
        return;
    }
    CPILayerFilterItem::ListenToMessage(message, parameter);
}

// The requested destination map and mode play no part, which is why those parameters are unnamed.
// The answer depends on the coloration, the layer map, the destination rectangle and the rate.
int16_t CPILayerNColoration::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate,
                                              double* cost, const VRect* dstRect, const TChannelMap*, int,
                                              double dstRate, const TChannelMap* layerMap, int)
{
    // Every source channel of the merged composite, and the layer's alphas.
    const TChannelMap layer = CopyMap(layerMap);
    UColorationSource::Answer(_coloration, layer, kSourceChannels, ChannelWord(layer, kAlpha), srcRect, srcMap,
                              srcMode, srcRate, cost, dstRect, dstRate);
    return kNoErr;
}

// Replaces the caller's map with one built from the mode. Mode 4 gives space 2, and from that a
// map of mode 4 with composite 15, one bit for each of four channels; modes 3 and 9 give composite
// 7 for three. Any other mode passes a cleared map and mode -1 to the base class.
int16_t CPILayerNColoration::DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode,
                                       double rate, const TChannelMap* srcMap, int depth, unsigned char* changed,
                                       int view)
{
    (void)dstMap;
    int space = -1;
    switch (mode) {
    case 4:
        space = 2;
        break;
    case 9:
        space = 3;
        break;
    case 3:
        space = 0;
        break;
    case -1:
        // Mode -1 asks for the coloration's own space, or 0 without one. Only spaces 0, 2 and 3
        // have a map below, so others fall back to -1.
        space = _coloration ? HostSpace(*_coloration) : 0;
        if (space != 2 && space != 3 && space != 0)
            space = -1;
        break;
    default:
        break;
    }
    TChannelMap map{};
    ClearMap(map);
    int outMode = -1;
    if (space == 2)
        map.mode = 4, map.composite = 15, outMode = 4;
    else if (space == 3)
        map.mode = 9, map.composite = 7, outMode = 9;
    else if (space == 0)
        map.mode = 3, map.composite = 7, outMode = 3;
    return CPILayerFilterItem::DoPrepare(filterRect, dstRect, &map, outMode, rate, srcMap, depth, changed, view);
}

// Chooses the path for this run and loads the textures at the view's rate and depth.
int16_t CPILayerNColoration::DoParameters(const TChannelMap*, int view)
{
    CPILayerView* v = _view(view);
    if (!v)
        return kMissingErr;
    const double rate = v->GetViewRate();
    const int depth = v->GetViewDepth();
    if (!_coloration) {
        reinterpret_cast<int64_t*>(_fill->GetFilterDataAddr())[0] = -1;
        _filter = _fill.get();
        return kNoErr;
    }
    // An int16_t thrown in here is taken as an error code and returned as it is; any other
    // exception becomes kFailedErr, so none leaves the method.
    try {
        int32_t prepared = 0;
        {
            // The guard covers Prepare only. It ends with this block, so the saved methods are
            // back before MethodOf reads them in _updateTexture.
            MethodsHeld methods(*_coloration);
            NInkScheme* scheme = nullptr;
            NString inkName;
            NInkSchemeFolder* folder = CStRipSettings::Settings();
            // scheme stays null, and is passed so to Prepare, when there is no folder or the ink
            // setting has no name.
            if (folder && _coloration->InkSettingAddr()->AttributeForKey("Name", inkName) && !inkName.Empty())
                scheme = folder->GetAsName(inkName.Data());
            prepared = _colorationFilter->Prepare(_coloration, scheme, _coloration->ProfileAddr()->Space(),
                                                  uint16_t(depth), CPSCMMConvertColor::GetCurrentEngine(),
                                                  PrepareFlags(CPSCMMConvertColor::GetConversionMode()));
        }
        if (prepared != 0)
            return int16_t(prepared);
        NColorChannelFilter** filters = _colorationFilter->FiltersAddr();
        const uint32_t count = _colorationFilter->FiltersCount();
        // The table bounds the channel filters that carry a texture; the
        // others keep their own operations.
        for (uint32_t i = 0; i < count && i < uint32_t(kTextureRecords); ++i) {
            NColorChannelFilter* channel = filters[i];
            if (!channel)
                continue;
            // Records go by the filter's position, not its channel number; DoFinish walks the same
            // positions.
            TItemNTextureFilterData& record = _textures[i];
            NColorationItem* item = _coloration->GetChannelNo(channel->ChannelNo());
            if (int16_t code = UpdateItemTextureFilterData(item, &record, rate))
                return code;
            // Not an error: a channel without a usable texture keeps the operations it already
            // has.
            if (!record.ready)
                continue;
            const bool background = channel->ChannelNo() == NColorationItem::kBackgroundChannel;
            if (depth == 8 || depth == 16) {
                if (depth == 8)
                    channel->SetGrayFilter(background ? &UTexturePixel::GrayBackground8 : &UTexturePixel::Gray8);
                else
                    channel->SetGrayFilter(background ? &UTexturePixel::GrayBackground16 : &UTexturePixel::Gray16);
                // When ColorFor has no function for this space and depth, the channel's colour
                // operation is left alone.
                if (UChannelPixel::TColorFn color = UTexturePixel::ColorFor(channel->Space(), depth))
                    channel->SetColorFilter(color);
            }
            channel->SetFilterData(&record);
            _colorationFilter->FilterSentinel(false);
        }
    } catch (int16_t code) {
        return code;
    } catch (...) {
        return kFailedErr;
    }
    _filter = nullptr;
    return kNoErr;
}

// Keeps exceptions from _updateTexture away from the caller by turning them into codes. A null
// record is accepted as nothing to do.
int16_t CPILayerNColoration::UpdateItemTextureFilterData(NColorationItem* item, TItemNTextureFilterData* record,
                                                         double rate)
{
    if (!record)
        return kNoErr;
    try {
        return _updateTexture(item, *record, rate);
    } catch (int16_t code) {
        return code;
    } catch (...) {
        return kFailedErr;
    }
}

// Fills the record for one channel. ready is cleared first and set last, so every early return
// leaves the record unused. kNoErr with ready at 0 means there is no texture to apply, while any
// other code stops DoParameters.
int16_t CPILayerNColoration::_updateTexture(NColorationItem* item, TItemNTextureFilterData& record, double rate)
{
    record.item = item;
    record.ready = 0;
    if (!item || !_files || !_images)
        return kNoErr;
    const int method = NColorChannelFilter::MethodOf(*item);
    record.method = int16_t(method);
    if (method != kTextureMethod)
        return kNoErr;
    int opacity = 255;
    item->AttributeForKey("Opacity", &opacity);
    record.opacity = opacity;

    // The chain is built once per record and then reused. The reader must be added before the
    // converter, because they are fetched below as filters 0 and 1.
    if (!record.chain) {
        auto* chain = new CPILayerFilterCTNR(GetChannelPortsSuite(), GetMemoryController(), nullptr, nullptr);
        record.chain = chain;
        auto* reader = new CPILayerFileSharedReader(GetChannelPortsSuite(), GetMemoryController(), _files);
        chain->EnableFilter(1, chain->AddFilter(reader));
        auto* converter = new CPILayerConvertColorProfile(GetChannelPortsSuite(), GetMemoryController());
        chain->EnableFilter(1, chain->AddFilter(converter));
    }
    auto* reader = dynamic_cast<CPILayerFileSharedReader*>(record.chain->GetFilter(0));
    auto* converter = dynamic_cast<CPILayerConvertColorProfile*>(record.chain->GetFilter(1));
    if (!reader || !converter)
        return kFailedErr;

    const NTexture& texture = *item->TextureAddr();
    NString pathText;
    texture.AttributeForKey("Path", pathText);
    if (pathText.Empty())
        return kNoErr;
    NPath path(pathText);
    // The path is resolved against the coloration's parent document before the file check and the
    // checksum, so both work on the resolved path.
    if (auto* document = dynamic_cast<NColorations*>(_coloration ? _coloration->Parent() : nullptr))
        document->MakeAbsolutePath(path);
    std::error_code error;
    // A missing file is no error, nor is one the reader refuses: the channel simply goes without
    // its texture.
    if (!std::filesystem::is_regular_file(std::filesystem::path(path.Data(NString::kEncodingUTF8)), error))
        return kNoErr;
    if (reader->SetFilePath(path) != kNoErr)
        return kNoErr;

    CPILayerPort* port = reader->GetFileLayerPort();
    if (!port)
        return kFailedErr;
    const int32_t fileResolution = reader->GetFileHResolution();
    // The file's resolution is a 16.16 fixed-point number, hence the division by 65536. For a
    // _resolution of 300 and a stored 9830400, the file has 150 and fileScale is 2. An unknown
    // resolution on either side gives 1.
    const double fileScale =
        _resolution == 0 || fileResolution <= 0 ? 1.0 : _resolution / (double(fileResolution) / 65536.0);
    double textureScale = 1.0;
    double scaleAttribute = 0;
    // Scale is a percentage, so 50 halves the texture; without the attribute it keeps its size.
    if (texture.AttributeForKey("Scale", &scaleAttribute))
        textureScale = scaleAttribute / 100.0;

    const int16_t srcSpace = SpaceOfFileMode(port->GetMode());
    const NString srcName = EmbeddedProfileName(*reader);
    int16_t dstSpace = 0;
    NString dstName;
    int simulation = 0;
    // With simulation type 1 a Lab coloration takes its textures as RGB in ProPhoto RGB; otherwise
    // they are converted to the coloration's own space and profile.
    if (_coloration->AttributeForKey("SimulationType", &simulation) && simulation == 1 &&
        HostSpace(*_coloration) == kHostLab) {
        dstSpace = 0;
        dstName = NString("ProPhoto RGB");
    } else {
        dstSpace = HostSpace(*_coloration);
        _coloration->ProfileAddr()->AttributeForKey("ProfileName", dstName);
    }
    // The converter is set up before the chain goes to GetImageRectItem, as a reused chain still
    // holds the settings of the previous run.
    converter->SetSrcColorSpace(srcSpace);
    converter->SetSrcColorProfileName(srcName);
    converter->SetColorSpace(dstSpace);
    converter->SetColorProfileName(dstName);

    NChecksum checksum(NChecksum::kCRC32);
    checksum.Update(path.DataBOM(NString::kEncodingUTF8));
    // The fields from here to profileName form the key of the shared image.
    // ReleaseItemTextureFilterData builds the key again from the record, so they must not change
    // until the reference is given back.
    record.imageID = checksum.Checksum();
    record.bounds = port->GetBounds();
    record.imageMode = ImageModeOfSpace(dstSpace);
    // With fileScale 2, a view rate of 0.5 and a Scale of 50, the rate is 2 * 0.5 * 0.5 = 0.5.
    record.rate = fileScale * rate * textureScale;
    ClearMap(record.channelMap);
    switch (dstSpace) {
    case 0:
        record.channelMap.mode = 3, record.channelMap.composite = 7;
        break;
    case 2:
        record.channelMap.mode = 4, record.channelMap.composite = 15;
        break;
    case 3:
        record.channelMap.mode = 9, record.channelMap.composite = 7;
        break;
    default:
        // Spaces without a fixed map ask for the kSourceChannels composite with mode -1.
        record.channelMap.mode = -1, record.channelMap.composite = kSourceChannels;
        break;
    }
    // The map built above describes colour channels only, so the transparency is taken from the
    // file's own map.
    if (const TChannelMap* fileMap = reader->GetSrcChannelMap())
        record.channelMap.transparency = fileMap->transparency;
    record.profileName = dstName;

    const TImageRectSharedKey key(record.imageID, record.bounds, record.channelMap, record.imageMode, record.rate,
                                  dstName.Data(NString::kEncodingUTF8).c_str());
    // The reference is taken before the image is asked for, and removed again if that fails, so a
    // failed call leaves no reference behind.
    if (int16_t code = _images->AddImageRectRef(key))
        return code;
    // The texture is computed in tiles of this filter's size.
    record.chain->SetTileSize(_tileSize.h > 0 && _tileSize.v > 0 ? _tileSize : kTextureTile);
    TImageRectSharedItem shared;
    if (int16_t code = _images->GetImageRectItem(key, record.chain, &shared)) {
        _images->RemoveImageRectRef(key);
        return code;
    }
    record.imageRect = shared.imageRect;
    record.transparencyIndex = shared.transparencyPlane;

    // Records are reused, so the repeat data of an earlier texture is cleared in case this file
    // has none.
    record.rapport = TVRapportInfo{};
    if (reader->GetRapportInfo(&record.rapport) == kNoErr) {
        // A drop given in pixels follows the texture's scale.
        if (record.rapport.dropDenominator == 0)
            UScale::ScaleLong(record.rapport.dropNumerator, record.rate);
        // The rectangles and offsets are in the file's pixels, while the shared image was made at
        // record.rate, so they are scaled by the same rate.
        UScale::ScaleVRect(record.rapport.rapportRect, record.rate);
        UScale::ScaleVRect(record.rapport.finalRect, record.rate);
        VPoint offset{record.rapport.offsetVertical, record.rapport.offsetHorizontal};
        UScale::ScaleVPoint(offset, record.rate);
        record.rapport.offsetVertical = offset.v;
        record.rapport.offsetHorizontal = offset.h;
    }

    // Origins follow the view rate but not the texture's Scale. The cast drops the fraction: 10.5
    // pixels at rate 0.5 are 5.25, stored as 5.
    record.originH = int32_t(OriginPixels(texture, "OriginH", _resolution, _hFactor) * rate);
    record.originV = int32_t(OriginPixels(texture, "OriginV", _resolution, _vFactor) * rate);
    NString repeat;
    texture.AttributeForKey("RepeatMode", repeat);
    record.repeatMode = NTexture::RepeatFromString(repeat.Data());
    // Called once imageRect and rapport are complete, since the repeater is given the addresses of
    // both.
    record.repeater.SetImageRect(&record.imageRect, &record.rapport);
    record.ready = 1;
    return kNoErr;
}

// Gives back the one reference that _updateTexture added, found through a key made of the same
// record fields. DoFinish calls it only for records that are ready.
int16_t CPILayerNColoration::ReleaseItemTextureFilterData(TItemNTextureFilterData* record)
{
    if (!record || !_files || !_images)
        return kNoErr;
    const TImageRectSharedKey key(record->imageID, record->bounds, record->channelMap, record->imageMode,
                                  record->rate, record->profileName.Data(NString::kEncodingUTF8).c_str());
    return _images->RemoveImageRectRef(key);
}

int16_t CPILayerNColoration::DoFinish(int)
{
    if (!_coloration)
        return kNoErr;
    int16_t result = kNoErr;
    const uint32_t count = std::min<uint32_t>(_colorationFilter->FiltersCount(), uint32_t(kTextureRecords));
    for (uint32_t i = 0; i < count; ++i) {
        TItemNTextureFilterData& record = _textures[i];
        if (!record.ready)
            continue;
        // A failed release does not stop the loop, so the remaining records are still released;
        // the last error code is the one returned.
        if (int16_t code = ReleaseItemTextureFilterData(&record))
            result = code;
        // Clearing ready keeps a second DoFinish from giving the same reference back twice.
        record.ready = 0;
    }
    _filter = nullptr;
    return result;
}

// Describes the input of the coloration from the nearest enabled filter before this one. Without
// such a filter, or outside a container, the handler keeps its default space, profile and offset.
void CPILayerNColoration::_setUpHandler()
{
    _handler = THandlerData{};
    _handler.filter = _colorationFilter.get();
    auto* container = static_cast<CPILayerFilterCTNR*>(GetFilterContainer());
    CPILayerFilter* before = container ? container->GetPreviousFilter(this) : nullptr;
    // Disabled filters are stepped over, so the description comes from the closest one that is
    // switched on.
    while (before && !before->IsEnable())
        before = container->GetPreviousFilter(before);
    if (!before)
        return;
    _handler.colorSpace = CCMMWorld::PS2CMMColorSpace(before->GetColorSpace());
    if (auto* item = dynamic_cast<CPILayerFilterItem*>(before))
        _handler.profile = item->GetColorProfileHndl();
    // The offset differs from its default only when that filter is a
    // CPILayerNColorationPreProfile.
    if (auto* pre = dynamic_cast<CPILayerNColorationPreProfile*>(before))
        _handler.channelOffset = pre->GetChannelOffset();
}

// A null _filter is a working state here, with _filterTile using the handler instead, so the
// answer does not depend on it.
bool CPILayerNColoration::_canFilter() const
{
    return true;
}

// Uses the base class while _filter is set. Otherwise the tile goes to the handler, in the form
// without a source port when srcRect is empty.
int16_t CPILayerNColoration::_filterTile(CPILayerPort* srcPort, const TChannelMap& srcMap, const VRect& srcRect,
                                         CPILayerPort* port, const TChannelMap& viewMap, const VRect& tile)
{
    if (_filter)
        return CPILayerFilterItem::_filterTile(srcPort, srcMap, srcRect, port, viewMap, tile);
    if (EmptyRect(srcRect))
        return UPSLayerProcs::PSFilterPixels(GetChannelPortsSuite(), GetMemoryController(), port, viewMap, tile,
                                             true, &_qelColor_DoFilterHandler, &_handler, false);
    return UPSLayerProcs::PSFilterPixels(GetChannelPortsSuite(), GetMemoryController(), srcPort, srcMap, port,
                                         viewMap, srcRect, tile.left, tile.top, true, true,
                                         &_qelColor_DoFilterHandler, &_handler, false);
}

int16_t CPILayerNColoration::DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap* layerMap,
                                      unsigned char* changed, double* done, double* total, int view)
{
    if (changed)
        *changed = 0;
    CPILayerView* v = _view(view);
    if (!v)
        return kMissingErr;
    // An empty view rectangle is refused before any handler data is built.
    if (EmptyRect(v->GetViewRect()))
        return kParamErr;
    // Built again on each call, so a change among the preceding filters is picked up. The fill
    // path does not need it.
    if (!_filter)
        _setUpHandler();
    return CPILayerFilterItem::DoFilter(srcPort, dstRect, layerMap, changed, done, total, view);
}

// Static because it is passed as a plain callback; data is the _handler that DoFilter filled.
int CPILayerNColoration::_qelColor_DoFilterHandler(TImageRect* src, TImageRect* dst, VRect* srcRect,
                                                   VRect* dstRect, void* data)
{
    auto* handler = static_cast<THandlerData*>(data);
    if (!handler || !handler->filter || !dst || !dstRect)
        return -1;
    // Without a source the destination's own pixels are read and coloured in place.
    TImageRect* from = src ? src : dst;
    const VRect& fromRect = src && srcRect ? *srcRect : *dstRect;
    qelColor_IMAGERECT source = Describe(*from, fromRect, 2);
    source.space = uint16_t(handler->colorSpace);
    source.profile = handler->profile;
    // Tells the colour filter how far the source's channels are shifted, as found by
    // _setUpHandler.
    source.planeShift = int16_t(handler->channelOffset);
    qelColor_IMAGERECT destination = Describe(*dst, *dstRect, 1);
    const int32_t result = handler->filter->Filter(&source, &destination);

    // The host reads its own encodings of 16-bit colours and of CMYK.
    const uint32_t space = handler->filter->Space();
    // channels stays 0 for combinations that need no second encoding, 8-bit RGB for example. A
    // 16-bit CMYK tile sets it to 4 and is converted pixel by pixel below.
    int from16 = 0, to16 = 0, channels = 0;
    const bool wide = destination.depth == 16;
    if (wide && space == NColor::kSpaceCMYK)
        from16 = qelCMM_CMYK16, to16 = qelCMM_HostCMYK16, channels = 4;
    else if (wide && space == NColor::kSpaceLab)
        from16 = qelCMM_Lab16, to16 = qelCMM_HostLab16, channels = 3;
    else if (wide && space == NColor::kSpaceRGB)
        from16 = qelCMM_RGB16, to16 = qelCMM_HostRGB16, channels = 3;
    else if (destination.depth == 8 && space == NColor::kSpaceCMYK)
        from16 = qelCMM_CMYK8, to16 = qelCMM_HostCMYK8, channels = 4;
    // A buffer with fewer planes than the space has channels is skipped too, as the loop would
    // otherwise touch memory beyond its planes.
    if (channels == 0 || channels > destination.planes)
        return result;
    auto* row = static_cast<uint8_t*>(destination.data);
    for (uint32_t y = 0; y < destination.height; ++y, row += destination.rowBytes) {
        uint8_t* pixel = row;
        for (uint32_t x = 0; x < destination.width; ++x, pixel += destination.colBytes) {
            if (wide)
                Reencode<uint16_t>(pixel, destination.planeBytes, channels, from16, to16);
            else
                Reencode<uint8_t>(pixel, destination.planeBytes, channels, from16, to16);
        }
    }
    return result;
}
