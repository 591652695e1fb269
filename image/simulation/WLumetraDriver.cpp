/*
 * Loads a model of panels from an XML file or from an image's resources, and renders the panels
 * onto images with one filter per panel. WLumetraData owns the model, while WLumetraSimulation
 * only points to it and keeps one entry per panel with the filter, its record and the image blocks
 * it refers to. The steps depend on each other: SetModel creates the entries, DoParameters fills
 * the records and marks entries active, DoPrepare sets texture resolutions, DoPrefilter attaches
 * the image blocks, and DoFilter renders. The C functions at the end pass handles straight through
 * to these classes.
 */
#include "WLumetraDriver.h"

#include "NUnitConvert.h"
#include "NXML.h"
#include "QelSampleOps.h"
#include "ULumetraStream.h"
#include "WPSRsrcController.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <new>
#include <sstream>

using qelTypes::TImageRect;
using qelTypes::VRect;

namespace {

// Packs the first character into the highest byte, so "8BIM" gives 0x3842494D. The array type
// admits only four characters plus the terminator, and the uint8_t casts keep characters above 127
// from spreading their sign bit.
constexpr long FourCC(const char (&code)[5])
{
    return long(uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
                uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3])));
}

constexpr double kDegreesPerRadian = 57.29577951308;

// A dot before the last slash belongs to a folder name, so "/jobs.xlm/plan" has no extension. Case
// does not matter.
bool hasSimulationExtension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return ext == "XLM";
}

// Turns an exception while parsing into a plain false, so callers have one kind of failure to
// handle. The bytes need no terminator, since the string is built from the length.
bool parseXML(const char* bytes, size_t length, NXML& xml)
{
    try {
        std::istringstream stream(std::string(bytes, length));
        return xml.LoadFromStream(stream);
    } catch (...) {
        return false;
    }
}

// Binds masks and shadows to the bands named by the alpha channel names.
void bindChannelNames(WPSRsrcController& resources, VipsImage* image, NLumetraData& model)
{
    unsigned long size = 0;
    void* data = nullptr;
    if (resources.GetResource(FourCC("8BIM"), 1006, &size, &data) != 0 || !data)
        return;
    const auto* bytes = static_cast<const unsigned char*>(data);
    unsigned long at = 0;
    // The resource is a run of names, each a length byte followed by its text, and the first name
    // belongs to the first band after the colour channels. A 3-letter name at offset 0 puts the
    // next one at offset 4.
    for (int band = qelvips::ColourChannelsOf(vips_image_get_interpretation(image)); band < image->Bands && at < size; ++band) {
        const unsigned long length = bytes[at];
        // A name that claims more bytes than are left ends the list. The subtraction cannot wrap,
        // because the loop condition keeps `at` below `size`.
        if (length > size - at - 1)
            break;
        const NString name(std::string(reinterpret_cast<const char*>(bytes + at + 1), length));
        at += 1 + length;
        for (unsigned p = 0; p < model.Size(); ++p) {
            // Names need not be unique: each panel asking for this name gets the band, and a later
            // band of the same name sets the index again.
            NLumetraPanel* panel = model.GetAt(p);
            NString value;
            if (panel->AttributeForKey("MaskName", value) && value == name)
                panel->SetAttributeForKey("MaskIndex", band);
            if (panel->AttributeForKey("ShadowsName", value) && value == name)
                panel->SetAttributeForKey("ShadowsIndex", band);
        }
    }
}

double imageResolution(VipsImage* image)
{
    // libvips keeps the resolution in pixels per millimetre, while the model counts per inch.
    return image->Xres * 25.4;
}

// A size in pixels at `from` as whole pixels at `to`, snapped to the image's
// size within one pixel.
int rescaledSize(int size, double from, double to, int imageSize)
{
    const double millimetres = NUnitConvert::unit2unit(size, from, NUnitConvert::kPixel, NUnitConvert::kMillimeter);
    const long pixels = std::lround(NUnitConvert::unit2unit(millimetres, to, NUnitConvert::kMillimeter,
                                                            NUnitConvert::kPixel));
    // Absorbs rounding: 1000 pixels at 72 become 2000 at 144, and an image of 1999 pixels then
    // yields 1999.
    return std::abs(pixels - imageSize) <= 1 ? imageSize : int(pixels);
}

void rescaleModel(NLumetraData& model, double to, VipsImage* image)
{
    // Both sizes are worked out from the old resolution, so they must be computed before
    // SetResolution replaces it.
    const double from = model.GetResolution();
    const int x = rescaledSize(model.GetOriginalSizeX(), from, to, image->Xsize);
    const int y = rescaledSize(model.GetOriginalSizeY(), from, to, image->Ysize);
    model.SetResolution(to, true);
    model.SetOriginalSize(x, y, false);
}

} // namespace

// Prefers the single XML resource to the separate panel resources and reports the source in
// `kind`: 2 for XML, 1 for panels, 0 for neither. With neither, the model is left untouched and
// the result is still 0, so a caller who needs the difference must look at `kind`.
int qel_LumetraFromResources(WPSRsrcController& resources, NLumetraData& model, int* kind, bool keepShort)
{
    unsigned long size = 0;
    void* data = nullptr;
    if (kind)
        *kind = 0;
    if (resources.GetResource(FourCC("XLM "), 1, &size, &data) == 0 && data) {
        if (kind)
            *kind = 2;
        // Cleared before parsing, so the failure 147 leaves an empty model and not the previous
        // one.
        model.Clear();
        NXML xml;
        if (!parseXML(static_cast<const char*>(data), size, xml))
            return 147;
        model.SetData(xml);
        return 0;
    }
    // Resource ids are passed as short, so the count is held to the largest short.
    const int count = std::min(resources.CountResources(FourCC("ISPn")), 32767);
    if (count <= 0)
        return 0;
    if (kind)
        *kind = 1;
    model.Clear();
    int result = 0;
    for (int id = 1; id <= count; ++id) {
        if (resources.GetResource(FourCC("ISPn"), short(id), &size, &data) != 0 || !data)
            continue;
        NLumetraPanel panel;
        unsigned long used = 0;
        result = ULumetraPanel::LoadFromStream(static_cast<const char*>(data), size, &panel, &used);
        // With keepShort, a panel whose reading reported an error is kept as far as it was filled.
        if (result == 0 || keepShort)
            model.PushBack(&panel);
    }
    return result;
}

// Builds the table in a fixed order, contrast, then brightness, then light, each working on the
// result of the one before. A setting of 0 skips its step, so three zeros give the identity table.
void qel_LumetraToneTable(int brightness, int contrast, int light, int64_t table[256])
{
    for (int i = 0; i < 256; ++i)
        table[i] = i;
    if (contrast != 0) {
        // Contrast spreads values away from 128 or, when negative, pulls them towards it. Contrast
        // 32 gives f = 2.32 to the power 1, so 100 becomes 128 - 28 x 2.32 = 63.04, stored as 63;
        // contrast -32 gives f = 0.431 and 115.
        const double f = std::pow(std::abs(contrast) * 0.01 + 2, contrast * 0.03125);
        for (int i = 0; i < 256; ++i)
            table[i] = int64_t(std::clamp(128 - (128 - double(table[i])) * f, 0.0, 255.0));
    }
    if (brightness != 0) {
        // Brightness is a percentage of the full range: 20 adds 51 to each entry.
        const int64_t offset = std::llround(brightness * 255 / 100.0);
        for (int i = 0; i < 256; ++i)
            table[i] = std::clamp<int64_t>(table[i] + offset, 0, 255);
    }
    // The amount added grows with the index j, not with the toned value: light 50 adds 100 at j =
    // 200. Entries may pass 255 here, up to 510, so readers of the table must not assume 8-bit
    // values.
    if (light != 0)
        for (int j = 0; j < 256; ++j)
            table[j] = std::clamp<int64_t>(table[j] + std::llround(j * light / 100.0), 0, 510);
}

// Groups from 1 up cycle through six colours, so group 8 takes the same entry as group 2; anything
// below 1 gets yellow.
void qel_LumetraGroupColor(int group, uint8_t color[4])
{
    static const uint8_t kGroups[6][4] = {{0, 255, 255, 255}, {255, 0, 255, 255}, {255, 128, 0, 255},
                                          {255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255}};
    static const uint8_t kYellow[4] = {255, 255, 0, 255};
    std::memcpy(color, group >= 1 ? kGroups[(group - 1) % 6] : kYellow, 4);
}

// --- WLumetraData -----------------------------------------------------------

WLumetraData::WLumetraData()
{
    WLumetraData::InitModel();
}

WLumetraData::~WLumetraData()
{
    WLumetraData::DisposeModel();
}

// Replacing the model releases the earlier one, so a simulation that was set to it must not be
// used afterwards.
void WLumetraData::InitModel()
{
    _lastPath.clear();
    _model = std::make_unique<NLumetraData>(0, 0, 72);
}

void WLumetraData::DisposeModel()
{
    _model.reset();
}

// Loading the path that was last loaded successfully does nothing, even if the file has changed
// since. The path is recorded only at the very end, so a failed load is tried again next time. A
// null path counts as empty and fails with -43 like any name without the extension; a file that
// cannot be loaded gives -36.
int WLumetraData::LoadFile(const char* path)
{
    const std::string wanted = path ? path : "";
    if (!_model)
        InitModel();
    if (!wanted.empty() && wanted == _lastPath)
        return 0;
    // From here on the old content is gone, so a failure leaves an empty model.
    _lastPath.clear();
    _model->Clear();
    if (!hasSimulationExtension(wanted))
        return -43;
    NXML xml;
    if (!xml.LoadFromFile(wanted, true))
        return -36;
    _model->SetData(xml);
    _lastPath = wanted;
    return 0;
}

int WLumetraData::LoadRsrc(VipsImage* image, double resolution, int sizeX, int sizeY)
{
    if (!_model)
        InitModel();
    // The model is about to come from an image, so the remembered path no longer describes it;
    // keeping it would make LoadFile skip a load that is needed.
    _lastPath.clear();
    if (!image)
        return -1;
    WPSRsrcController resources(image);
    int kind = 0;
    const int loaded = qel_LumetraFromResources(resources, *_model, &kind, true);
    // A model from XML keeps the resolution and size it was loaded with. Otherwise the arguments
    // are used, with 0 standing for the image's own resolution, and the image's size is taken
    // unless both sizes are given.
    if (kind != 2) {
        _model->SetResolution(resolution != 0 ? resolution : imageResolution(image), false);
        if (sizeX != 0 && sizeY != 0)
            _model->SetOriginalSize(sizeX, sizeY, false);
        else
            _model->SetOriginalSize(image->Xsize, image->Ysize, false);
    }
    // Only XML that fails to parse counts as an error. Trouble with single panels is passed over,
    // since keepShort has kept them.
    const int result = kind == 2 && loaded != 0 ? -1 : 0;
    // Runs after loading because it writes band numbers into the loaded panels.
    bindChannelNames(resources, image, *_model);
    return result;
}

// --- WLumetraSimulation -----------------------------------------------------

WLumetraSimulation::~WLumetraSimulation()
{
    WLumetraSimulation::DisposeSimulation();
}

// Destroys the entries from last to first. The model is not touched, as it belongs to someone
// else.
void WLumetraSimulation::DisposeSimulation()
{
    while (!_panels.empty())
        _panels.pop_back();
}

// Answers null for an index outside the entries, negative ones included; callers turn that into a
// skip or an error code.
WLumetraSimulationPanel* WLumetraSimulation::Panel(int index)
{
    return index >= 0 && size_t(index) < _panels.size() ? _panels[size_t(index)].get() : nullptr;
}

// Gives an independent set of panel entries that still points to the same model, so that model
// must outlive the fork too. Running out of memory yields null instead of an exception.
std::unique_ptr<WLumetraSimulation> WLumetraSimulation::Fork() const
{
    try {
        auto fork = std::make_unique<WLumetraSimulation>();
        fork->_model = _model;
        fork->_panels.reserve(_panels.size());
        for (const auto& p : _panels) {
            auto copy = std::make_unique<WLumetraSimulationPanel>(*p);
            // The filter's record points into its own panel entry.
            TLumetraFilterData& d = *copy->filter.GetFilterDataAddr();
            // The plain copy still points into the source entry, which may change or be destroyed.
            // Pointers that are null stay null, since they mean that there is no such image.
            if (d.panel)
                d.panel = &copy->panel;
            if (d.textureImage)
                d.textureImage = &copy->textureBlock;
            if (d.maskImage)
                d.maskImage = &copy->maskBlock;
            if (d.shadowsImage)
                d.shadowsImage = &copy->shadowsBlock;
            fork->_panels.push_back(std::move(copy));
        }
        return fork;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Creates as many entries as the model has panels at this moment, so the model must be loaded
// first. Entries and panels are matched by index from then on.
int WLumetraSimulation::SetModel(NLumetraData* model)
{
    _model = model;
    if (model)
        for (unsigned i = 0; i < model->Size(); ++i)
            _panels.push_back(std::make_unique<WLumetraSimulationPanel>());
    return 0;
}

int WLumetraSimulation::DoParameters(VipsImage* image, lmTxtrPrms* params, int count, double scale,
                                     double offsetX, double offsetY, int flags)
{
    // Nothing thrown gets past this point: a thrown short becomes the result itself, anything else
    // becomes -108.
    try {
        return _doParameters(image, params, count, scale, offsetX, offsetY, flags);
    } catch (short code) {
        return code;
    } catch (...) {
        return -108;
    }
}

int WLumetraSimulation::_doParameters(VipsImage* image, lmTxtrPrms* params, int count, double scale,
                                      double offsetX, double offsetY, int flags)
{
    if (!_model)
        return 0;
    if (!image)
        return -50;
    // A model without a resolution is taken as 72, because both rescalings below convert from this
    // value.
    double r = _model->GetResolution();
    if (r == 0) {
        _model->SetResolution(72, false);
        r = 72;
    }
    // Scale 2 on a model at 72 brings it to 144, and the next step then takes it to the image's
    // own resolution if that is known. These changes are made in the model itself, so forks see
    // them as well.
    if (scale * r != r)
        rescaleModel(*_model, scale * r, image);
    if (_model->GetResolution() != imageResolution(image) && imageResolution(image) > 0)
        rescaleModel(*_model, imageResolution(image), image);
    if (offsetX != 0 || offsetY != 0)
        _model->ApplyOffset(int(offsetX), int(offsetY));

    const VipsInterpretation kind = vips_image_get_interpretation(image);
    const int16_t channels = kind == VIPS_INTERPRETATION_CMYK                                       ? 4
                             : kind == VIPS_INTERPRETATION_sRGB || kind == VIPS_INTERPRETATION_RGB ? 3
                                                                                                    : 1;
    // Panels without a usable record in this call stay inactive, and the later steps pass over
    // them.
    for (auto& p : _panels)
        p->active = 0;
    const int bands = image->Bands;
    for (int k = 0; k < count && params; ++k) {
        const lmTxtrPrms& record = params[k];
        WLumetraSimulationPanel* p = Panel(record.id);
        // The second test covers a model that has become smaller than the set of entries since
        // SetModel.
        if (!p || unsigned(record.id) >= _model->Size())
            continue;
        p->panel = *_model->GetAt(unsigned(record.id));
        TLumetraFilterData& d = *p->filter.GetFilterDataAddr();
        if (record.mode == 1) {
            p->texture = 1;
            p->active = 1;
            d.repeatOn = record.repeats;
        } else if (record.mode == 2) {
            // Colours in space 2 are stored inverted, so 0 becomes 255.
            for (int c = 0; c < 4; ++c)
                d.fillColor[c] = record.space == 2 ? uint8_t(255 - record.color[c]) : record.color[c];
            d.fillColorSpace = int16_t(record.space);
            p->active = 1;
        } else {
            continue;
        }
        d.panel = &p->panel;
        // The simulate flag wins over the checker flag. DoPrefilter reads this value to choose
        // between checker size and texture.
        d.renderKind = (flags & kLumetraChecker) && !(flags & kLumetraSimulate) ? 1 : 2;
        d.dither = (flags & kLumetraPoint) ? 0 : 1;
        d.blendOnDestination = 1;
        d.brightness = int16_t(p->panel.Brightness());
        d.contrast = int16_t(p->panel.Contrast());
        d.light = int16_t(p->panel.Light());
        d.textureScale = record.scale;
        d.textureAngle = p->panel.TextureAngle();
        // Blocks from an earlier run no longer apply; DoPrefilter sets these pointers again.
        d.textureImage = d.maskImage = d.shadowsImage = nullptr;
        // Bands outside the image, or below the codes for none, count as none.
        const int mask = p->panel.MaskNo();
        p->maskBand = mask < 0 || mask >= bands ? -1 : mask;
        const int shadows = p->panel.ShadowsNo();
        // Here -2 stands for none, while -1 is kept as a value of its own: it reaches the filter
        // through shadowsChannel, but DoPrefilter attaches no image for it.
        p->shadowsBand = (flags & kLumetraNoShading) || shadows < -1 || shadows >= bands ? -2 : shadows;
        d.extraRotation = -record.rotation;
        d.modelScale = 1.0;
        d.destinationChannels = channels;
        d.panelKind = int16_t(record.mode);
        d.shadowsChannel = int16_t(p->shadowsBand);
        qel_LumetraToneTable(p->panel.Brightness(), p->panel.Contrast(), p->panel.Light(), d.toneTable);
        d.rotation = p->panel.TextureAngle() - record.rotation;
        // Brings the angle below 360 and forms its opposite: 450 gives a = 90 and back = 270. A
        // negative angle is left as it is, so -15 gives back = 375, reduced to 15; sine and cosine
        // repeat every 360 degrees, so both remain correct.
        double a = d.rotation;
        while (a >= 360)
            a -= 360;
        double back = 360 - a;
        while (back >= 360)
            back -= 360;
        d.rotationSin = std::sin(a / kDegreesPerRadian);
        d.rotationCos = std::cos(a / kDegreesPerRadian);
        d.backSin = std::sin(back / kDegreesPerRadian);
        d.backCos = std::cos(back / kDegreesPerRadian);
        qel_LumetraGroupColor(p->panel.GroupID(), d.checkerColorA);
        std::memset(d.checkerColorB, 255, 4);
    }
    return 0;
}

int WLumetraSimulation::DoPrepare(VipsImage** textures, lmTxtrPrms* params, int count, int flags)
{
    try {
        return _doPrepare(textures, params, count, flags);
    } catch (short code) {
        return code;
    } catch (...) {
        return -108;
    }
}

// Must follow DoParameters, which decides which entries are active. `textures` runs parallel to
// `params`, so it is indexed by k and not by the panel id.
int WLumetraSimulation::_doPrepare(VipsImage** textures, lmTxtrPrms* params, int count, int flags)
{
    if (!_model || count <= 0 || !params)
        return 0;
    const bool checker = (flags & kLumetraChecker) && !(flags & kLumetraSimulate);
    for (int k = 0; k < count; ++k) {
        const lmTxtrPrms& record = params[k];
        WLumetraSimulationPanel* p = Panel(record.id);
        if (!p || unsigned(record.id) >= _model->Size())
            continue;
        // Starts again from the model's panel, so that calling this twice does not add the texture
        // offset twice.
        p->panel = *_model->GetAt(unsigned(record.id));
        if (!p->active)
            continue;
        if (checker) {
            // The checker needs no texture image; DoPrefilter derives its square size from this
            // fixed resolution.
            p->panel.SetTextureRes(72, true);
        } else if (p->texture && textures && textures[k]) {
            const double resolution = imageResolution(textures[k]);
            if (record.textureOffsetX != 0 || record.textureOffsetY != 0)
                p->panel.ApplyTextureOffset(resolution, record.textureOffsetX, record.textureOffsetY);
            p->panel.SetTextureRes(resolution, true);
        }
    }
    return 0;
}

// Attaches the image blocks for one panel just before DoFilter. The mask and shadow blocks point
// into the caller's source pixels, so these must stay alive until the filter has run. An inactive
// panel is a success with nothing done, an unknown one gives -887, and the float argument is
// ignored.
int WLumetraSimulation::DoPrefilter(int panel, TImageRect* source, TImageRect* texture, int textureMode, float,
                                    int direction, int fractionHigh, int fractionLow)
{
    WLumetraSimulationPanel* p = Panel(panel);
    if (!p)
        return -887;
    if (!p->active)
        return 0;
    TLumetraFilterData& d = *p->filter.GetFilterDataAddr();
    d.textureImage = nullptr;
    d.checkerSize = 1;
    if (d.renderKind == 1) {
        d.textureAlpha = -1;
        // Ten centimetres at resolution 72 are 283.46 pixels, stored as 283. The clamp keeps the
        // value within 16 bits.
        d.checkerSize = int16_t(std::clamp(
            NUnitConvert::unit2unit(10, p->panel.TextureRes(), NUnitConvert::kCentimeter, NUnitConvert::kPixel),
            0.0, 32767.0));
    } else {
        if (p->texture && texture) {
            p->textureBlock = *texture;
            const auto* alpha = static_cast<void* const*>(texture->masks);
            // Held as the byte distance from the texture's data to the second mask pointer, with
            // -1 for a texture without masks.
            d.textureAlpha = alpha ? int16_t(static_cast<const char*>(alpha[1]) - static_cast<const char*>(texture->data))
                                   : int16_t(-1);
            // A direction other than 0 shifts row bands across, 0 drops column bands. Fraction 1
            // over 2 on a tile 100 wide shifts each band by 50 more than the last.
            d.repeat.horizontal = uint8_t(direction != 0 ? 1 : 0);
            d.repeat.dropNumerator = int16_t(fractionHigh);
            d.repeat.dropDenominator = int16_t(fractionLow);
            d.repeat.rapportRect[0] = d.repeat.rapportRect[1] = 0;
            // The tile is described from 0, 0 whatever its bounds: top 10 and bottom 110 give a
            // height of 100.
            d.repeat.rapportRect[2] = int16_t(texture->bounds.bottom - texture->bounds.top);
            d.repeat.rapportRect[3] = int16_t(texture->bounds.right - texture->bounds.left);
            d.textureImage = &p->textureBlock;
        }
        d.textureMode = int16_t(textureMode);
    }
    d.maskImage = d.shadowsImage = nullptr;
    if (p->maskBand != -1 && source) {
        // The block is copied first so that moving its data pointer leaves the caller's source as
        // it was. Bands lie one after another, planeBytes apart, so band 4 starts 4 x planeBytes
        // after the first.
        p->maskBlock = *source;
        p->maskBlock.data = static_cast<char*>(source->data) + p->maskBand * source->planeBytes;
        d.maskImage = &p->maskBlock;
    }
    if (p->shadowsBand >= 0 && source) {
        p->shadowsBlock = *source;
        p->shadowsBlock.data = static_cast<char*>(source->data) + p->shadowsBand * source->planeBytes;
        d.shadowsImage = &p->shadowsBlock;
    }
    d.panel = &p->panel;
    return 0;
}

int WLumetraSimulation::DoFilter(int panel, TImageRect* source, TImageRect* destination)
{
    WLumetraSimulationPanel* p = Panel(panel);
    if (!p)
        return -888;
    if (!p->active)
        return 0;
    if (!source || !destination)
        return -1;
    // Only the sizes have to agree, not the positions: rows 100 to 150 and rows 0 to 50 both
    // become 0 to 50 and match.
    auto atOrigin = [](const VRect& r) { return VRect{0, 0, r.bottom - r.top, r.right - r.left}; };
    VRect s = atOrigin(source->bounds), d = atOrigin(destination->bounds);
    if (s.bottom != d.bottom || s.right != d.right)
        return -1;
    return int16_t(p->filter.Filter(source, destination, &s, &d));
}

// --- C functions --------------------------------------------------------------

WLumetraData* qel_InitLumetraData()
{
    // The caller owns the handle and gives it back through qel_EndLumetraData. The functions that
    // take a handle use it unchecked, so it must not be null, except for the two End functions,
    // where delete accepts null.
    return new WLumetraData();
}
int qel_LoadLumetraData(WLumetraData* data, const char* path)
{
    return data->LoadFile(path);
}
int qel_RsrcLumetraData(WLumetraData* data, VipsImage* image, double resolution, int sizeX, int sizeY)
{
    return data->LoadRsrc(image, resolution, sizeX, sizeY);
}
NLumetraData* qel_GetModelLumetraData(WLumetraData* data)
{
    // The model still belongs to `data`, so the caller must not delete it.
    return data->GetModel();
}
int qel_CountPanelsLumetraData(WLumetraData* data)
{
    return data->CountPanels();
}
int qel_EndLumetraData(WLumetraData* data)
{
    // Takes the model with it, so a simulation set to that model may afterwards only be ended,
    // which does not touch the model.
    delete data;
    return 0;
}
WLumetraSimulation* qel_InitLumetraSimulation()
{
    return new WLumetraSimulation();
}
int qel_SetModelLumetraSimulation(WLumetraSimulation* s, NLumetraData* model)
{
    return s->SetModel(model);
}
int qel_DoParametersLumetraSimulation(WLumetraSimulation* s, VipsImage* image, lmTxtrPrms* params, int count,
                                      double scale, double offsetX, double offsetY, int flags)
{
    return s->DoParameters(image, params, count, scale, offsetX, offsetY, flags);
}
int qel_DoPrepareLumetraSimulation(WLumetraSimulation* s, VipsImage** textures, lmTxtrPrms* params, int count,
                                   int flags)
{
    return s->DoPrepare(textures, params, count, flags);
}
int qel_DoPrefilterLumetraSimulation(WLumetraSimulation* s, int panel, TImageRect* source, TImageRect* texture,
                                     int textureMode, float resolution, int direction, int fractionHigh,
                                     int fractionLow)
{
    return s->DoPrefilter(panel, source, texture, textureMode, resolution, direction, fractionHigh, fractionLow);
}
int qel_DoFilterLumetraSimulation(WLumetraSimulation* s, int panel, TImageRect* source, TImageRect* destination)
{
    return s->DoFilter(panel, source, destination);
}
int qel_DoFinishLumetraSimulation(WLumetraSimulation* s)
{
    return s->DoFinish();
}
int qel_EndLumetraSimulation(WLumetraSimulation* s)
{
    // Forks are unaffected, since their records point into their own entries.
    delete s;
    return 0;
}
