/*
 * Draws a sheet, or a per-item mask of it, into whichever block of pixels the caller passes.
 * DoParameters comes first: it works out the grid and the sheet, header, rules and body rectangles
 * in sheet pixels, and both DoFilter and DoMask read these from the object. DoFilter fills the
 * block white, copies in small RGB bitmaps of the parts that meet it, converts the block to the
 * sheet's space and then lets the layout filter write the fields. DoMask runs the same layout
 * filter once per item, steering it through the hidden marks of the shared coloration. The C
 * functions at the end pass calls on and turn a null filter into a result code.
 */
#include "WColorLayoutFilter.h"

#include "CConvertColorProfileIF.h"
#include "CFillColorIF.h"
#include "CLayout.h"
#include "CLayoutFillFromNColoration.h"
#include "CLayoutIF.h"
#include "CLytNDrawer.h"
#include "CStPrefColorSettings.h"
#include "CStProperties.h"
#include "CStRipSettings.h"
#include "CSystemProperties.h"
#include "CVipsImageProperties.h"
#include "NColoration.h"
#include "NColorationMarked.h"
#include "NInkScheme.h"
#include "NOffscreen.h"
#include "WColorLayoutFillFromColoration.h"
#include "qelCMM.h"
#include "qelColor.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The result when drawing throws something that carries no numeric code, std::bad_alloc among
// others.
constexpr int16_t kNoRoom = -108;
// The bitmaps are made at this fixed value whatever resolution DoParameters was given, because
// their rectangles are already in sheet pixels.
constexpr float kPartResolution = 72.0f;
const NRGBColor kWhite{65535, 65535, 65535};
const NRGBColor kBlack{0, 0, 0};

bool present(const qelTypes::VRect& r)
{
    return r.top < r.bottom && r.left < r.right;
}

// Rectangles that do not meet would give inverted edges: rows 0 to 10 and 20 to 30 give top 20 and
// bottom 10. These become all zeros, so present() is false for them and their sizes are 0, not
// negative.
qelTypes::VRect intersection(const qelTypes::VRect& a, const qelTypes::VRect& b)
{
    qelTypes::VRect r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                      std::min(a.right, b.right)};
    if (!present(r))
        r = qelTypes::VRect{0, 0, 0, 0};
    return r;
}

// The rectangle moved so that the corner of `part` is its origin.
qelTypes::VRect relativeTo(const qelTypes::VRect& r, const qelTypes::VRect& part)
{
    // With a body whose top is 40, sheet rows 100 to 164 become body rows 60 to 124.
    return qelTypes::VRect{r.top - part.top, r.left - part.left, r.bottom - part.top, r.right - part.left};
}

NRect<long> drawerRect(const qelTypes::VRect& r)
{
    return NRect<long>{long(r.top), long(r.left), long(r.bottom), long(r.right)};
}

// The block's own rectangle: (0, 0) to its size.
qelTypes::VRect ownRect(const qelTypes::TImageRect& rect)
{
    return qelTypes::VRect{0, 0, rect.bounds.bottom - rect.bounds.top, rect.bounds.right - rect.bounds.left};
}

// A space without a mode gives -1. DoParameters then leaves the caller's value untouched, while
// DoFilter hands the -1 on to the layout filter.
int16_t hostMode(int16_t space)
{
    switch (space) {
    case 0: return 3;
    case 2: return 4;
    case 3: return 9;
    default: return -1;
    }
}

// Holds the current properties and user data for one drawing, and always
// clears the current properties.
class PropertiesScope {
public:
    PropertiesScope(CVipsImageProperties* document, CSystemProperties* system)
    {
        // The scope must stay alive for as long as the header, rules and body are drawn, since the
        // pointers set here are global and not passed to the drawers.
        CStProperties::SetProperties(document);
        void* data = nullptr;
        document->GetIData(&data);
        CStProperties::SetIDataUserDoc(static_cast<CDataContainer*>(data));
        CStProperties::SetIDataUserSys(system->GetIData());
    }
    ~PropertiesScope() { CStProperties::SetProperties(nullptr); }
};

// Moves the layouts' global filter origin onto the body for one run and
// puts it back.
class OriginScope {
public:
    // The old origin is read in the initialiser list, before the body of the constructor moves it.
    // It is read with factor 1, so the destructor also puts it back with 1 and not with the
    // sheet's factor.
    OriginScope(double res, float factor, const qelTypes::VRect& body)
        : _res(res), _h(CLayoutElement::GetGlobalFilterOriginHPix(res, 1)),
          _v(CLayoutElement::GetGlobalFilterOriginVPix(res, 1))
    {
        CLayoutElement::SetGlobalFilterOriginPix(res, _h + body.left, _v + body.top, factor);
    }
    ~OriginScope() { CLayoutElement::SetGlobalFilterOriginPix(_res, _h, _v, 1); }

private:
    double _res;
    long _h;
    long _v;
};

} // namespace

// A virtual call made while constructing or destroying runs this class's version, so an override
// of InitLayoutFilter or DisposeLayoutFilter in a derived class does not take part here.
WColorLayoutFilter::WColorLayoutFilter()
{
    InitLayoutFilter();
}

WColorLayoutFilter::~WColorLayoutFilter()
{
    DisposeLayoutFilter();
}

// Overwrites the pointers without deleting what they held, so on a live object DisposeLayoutFilter
// has to come first. The empty rectangles mean that nothing but the white fill and the conversion
// can happen until DoParameters has run.
void WColorLayoutFilter::InitLayoutFilter()
{
    _layout = nullptr;
    _coloration = new WColorLayoutFillFromColoration();
    _fillFilter = new CFillColorIF();
    _profileFilter = new CConvertColorProfileIF();
    _layoutFilter = new CLayoutIF();
    _system = new CSystemProperties();
    _document = new CVipsImageProperties(nullptr, nullptr);
    _ripSettings = new CStRipSettings();
    _sheet = _header = _rules = _body = VRect{0, 0, 0, 0};
    _drawHeader = 1;
    _factor = 1.0f;
    _resolution = 72.0f;
    _rows = -1;
    _columns = 1;
    _horizontal = 0;
    _activeOnly = 0;
    _hideBackground = 0;
    _page = 1;
}

// Deletes in the reverse order of creation and sets each pointer to null, so a second call, such
// as the destructor's after an explicit one, does nothing. The layout belongs to the caller and is
// left alone.
void WColorLayoutFilter::DisposeLayoutFilter()
{
    delete _ripSettings;
    _ripSettings = nullptr;
    delete _document;
    _document = nullptr;
    delete _system;
    _system = nullptr;
    delete _layoutFilter;
    _layoutFilter = nullptr;
    delete _profileFilter;
    _profileFilter = nullptr;
    delete _fillFilter;
    _fillFilter = nullptr;
    delete _coloration;
    _coloration = nullptr;
}

// Besides handing the coloration to the wrapper, this looks up the ink scheme named by its ink
// setting and adds it to the rip settings. A missing or empty name, or one without a scheme, is
// passed over, and the result is still 0.
int16_t WColorLayoutFilter::SetColoration(NColoration* coloration)
{
    _coloration->SetColoration(coloration);
    if (coloration) {
        NString name;
        if (coloration->InkSettingAddr()->AttributeForKey("Name", name) && !name.Data().empty()) {
            if (void* scheme = qelColor_GetInkSchemeByName(name.CStr(NString::kEncodingUTF8)))
                CStRipSettings::AppendSettings(static_cast<NInkScheme*>(scheme));
        }
    }
    return 0;
}

// Keeps the bare pointer, so the layout must outlive its use here. The rectangles still come from
// the former layout until DoParameters runs again.
int16_t WColorLayoutFilter::SetLayout(CLayout* layout)
{
    _layout = layout;
    return 0;
}

// The image and name are stored in the filter's own properties object; they become the current
// document only while DoFilter runs.
int16_t WColorLayoutFilter::SetPropertiesDOC(_VipsImage* image, const char* name)
{
    _document->SetImage(image, name);
    return 0;
}

int16_t WColorLayoutFilter::SetPropertiesSYS(const char* path)
{
    _system->SetFilePath(path);
    return 0;
}

// Stores everything the drawing calls depend on, so it has to be repeated after a change of
// layout, coloration or options. Each output pointer may be null when the caller does not want
// that value.
int16_t WColorLayoutFilter::DoParameters(int specialColor, int allItems, double factor, double resolution,
                                         int header, int horizontal, int activeOnly, int hideBackground,
                                         int16_t* mode, int* width, int* height, int* count, void** profile,
                                         unsigned long* profileSize)
{
    // This test comes before any member is written, so a refused call leaves the former set-up as
    // it was.
    if (!_coloration->GetContainer() || !_layout)
        return -1;
    const int16_t space = _coloration->GetColorSpace();
    _layout->SetResolution(resolution);
    _factor = float(factor);
    _resolution = float(resolution);
    _drawHeader = uint8_t(header != 0);
    _horizontal = uint8_t(horizontal != 0);
    _activeOnly = uint8_t(activeOnly != 0);
    // Without a background the request is dropped, since the counting takes item 0 for the
    // background and an ordinary item would be left out. The stored flag, not the argument, goes
    // to the grid and the drawers, so they agree.
    _hideBackground = uint8_t(hideBackground != 0 && _coloration->HaveBackground());
    // For the mask the count covers every item whatever the flags say, which matches the planes
    // DoMask fills. The rows and columns below still follow the flags, because the mask has the
    // same arrangement as the colour sheet.
    int items = _coloration->CountItems(_activeOnly, _hideBackground);
    if (allItems)
        items = _coloration->CountItems(0, 0);
    _rows = _coloration->GetRows(_horizontal, _activeOnly, _hideBackground);
    _columns = _coloration->GetColumns(_horizontal, _activeOnly, _hideBackground);
    // Sets the hidden marks on the coloration itself, and they differ between the colour sheet and
    // the mask. Going from DoFilter to DoMask or back therefore needs a new DoParameters call with
    // the other allItems value.
    _coloration->DoParameters(specialColor, allItems);
    // The three part rectangles share the sheet's coordinates, the same ones a block's bounds are
    // given in, so they can be intersected directly.
    _sheet = _layout->GetBoundsPix(_drawHeader != 0, long(_rows), long(_columns), _resolution, _factor, &_header,
                                   &_rules, &_body);
    if (mode && hostMode(space) != -1)
        *mode = hostMode(space);
    if (width)
        *width = _sheet.right - _sheet.left;
    if (height)
        *height = _sheet.bottom - _sheet.top;
    if (count)
        *count = items;
    void* bytes = nullptr;
    uint64_t size = 0;
    if (auto handle = static_cast<qelCMM_Profile>(_coloration->GetColorProfileAddr())) {
        // Size and address are accepted only together; if either request fails both are cleared,
        // so the caller never gets an address with a size of 0 from a failed request or the
        // reverse.
        if (qelCMM_GetProfileInformation(handle, qelCMM_InfoDataSize, &size, sizeof size) != 0 ||
            qelCMM_GetProfileInformation(handle, qelCMM_InfoDataAddress, &bytes, sizeof bytes) != 0) {
            bytes = nullptr;
            size = 0;
        }
    }
    if (profile)
        *profile = bytes;
    if (profileSize)
        *profileSize = static_cast<unsigned long>(size);
    return 0;
}

// There is nothing to prepare, as DoParameters has already stored what drawing needs.
int16_t WColorLayoutFilter::DoPrepare()
{
    return 0;
}

void WColorLayoutFilter::DoFinish() {}

// Gives plane k of the block the 8-bit value values[k], and 0 to planes from count onwards. It
// stops at the first run that fails, leaving the planes of earlier runs filled.
int16_t WColorLayoutFilter::_fill(TImageRect* rect, const uint8_t* values, int count)
{
    // One run of the fill filter holds a limited number of plane values (and
    // a block describes at most kMaxPlanes planes): planes beyond them are
    // filled in further runs over the block moved on.
    const int depth = rect->Depth();
    // At 16 bits a value takes two bytes of the filter's colour buffer, so half as many planes fit
    // in a run.
    const int perRun = std::min(int(qelTypes::kMaxPlanes),
                                depth == 16 ? CFillColorIF::kColourBytes / 2 : CFillColorIF::kColourBytes);
    // hiPlane is inclusive: planes 0 to 4 are five planes. If a run held four, the loop would fill
    // planes 0 to 3 and then plane 4 alone.
    const int planes = rect->hiPlane - rect->loPlane + 1;
    VRect own = ownRect(*rect);
    for (int first = 0; first < planes; first += perRun) {
        const int n = std::min(perRun, planes - first);
        char* data = _fillFilter->GetFilterDataAddr();
        std::memset(data, 0, CFillColorIF::kColourBytes);
        for (int k = 0; k < n; ++k) {
            const uint8_t v = first + k < count ? values[first + k] : 0;
            if (depth == 16) {
                // Multiplying by 257 maps the full 8-bit range onto the full 16-bit range: 255
                // becomes 65535 and 128 becomes 32896.
                const uint16_t wide = uint16_t(v * 257);
                std::memcpy(data + 2 * k, &wide, 2);
            } else {
                data[k] = char(v);
            }
        }
        // The copy describes just this run's planes, renumbered from 0, with its data pointer
        // moved to the first of them. The caller's block description stays unchanged.
        TImageRect part = *rect;
        part.data = static_cast<uint8_t*>(rect->data) + first * rect->planeBytes;
        part.loPlane = 0;
        part.hiPlane = int16_t(n - 1);
        if (const int16_t result = _fillFilter->Filter(nullptr, &part, nullptr, &own))
            return result;
    }
    return 0;
}

// The filler and mode are what tell a colour run from a mask run; grid, page and flags come from
// the last DoParameters. The structure points at the container, layout and filler, so callers keep
// it and them alive until the run has ended.
void WColorLayoutFilter::_filterData(TLayoutFilterData& data, CLayoutFillData* filler, int16_t mode,
                                     const char* profile) const
{
    data.container = _coloration->GetContainer();
    data.layout = _layout;
    data.filler = filler;
    data.rows = int32_t(_rows);
    data.columns = int32_t(_columns);
    data.page = int32_t(_page);
    data.rowMajor = _horizontal;
    data.markedOnly = _activeOnly;
    data.skipBackground = _hideBackground;
    data.hGap = 0;
    data.vGap = 0;
    data.scale = _factor;
    data.mode = mode;
    data.text = NString(profile ? profile : "", NString::kEncodingUTF8);
    data.elementOption1 = 0; // destination preserve colours off
    data.elementOption2 = 2; // destination rendering intent
    data.elementOption3 = 1; // destination black-point compensation on
}

// The caller must already have set the filter data and moved the global origin onto the body. The
// block's own rectangle starts at (0, 0), so the block's place on the sheet is not in it.
int16_t WColorLayoutFilter::_runLayoutFilter(TImageRect* rect)
{
    VRect own = ownRect(*rect);
    return _layoutFilter->Filter(nullptr, rect, nullptr, &own);
}

// The order of the steps matters: fill, RGB bitmaps, conversion, fields. A non-zero result can
// leave the block partly drawn.
int16_t WColorLayoutFilter::DoFilter(TImageRect* rect)
{
    if (!rect || !_layout)
        return -1;
    // The parts' offscreens start white so that what they leave undrawn
    // keeps the sheet's white, and the rules' and body's texts are drawn in
    // black on it.
    CLytHeaderNDrawer headerDrawer;
    CLytRulesContainerNDrawer rulesDrawer(&kWhite, &kWhite, &kBlack);
    CLytBodyContainerNDrawer bodyDrawer(&kWhite, &kWhite, &kWhite, &kWhite, &kBlack);
    // The scopes are declared inside the try block, so after an exception they have already
    // restored the global state when a handler returns its code.
    try {
        PropertiesScope properties(_document, _system);
        const int16_t space = _coloration->GetColorSpace();
        // White is written as RGB here even for a Lab sheet, since the conversion comes later. The
        // CMYK table has one more 255 for its fourth colour plane; in both, the plane after the
        // colour planes gets 255 and the rest 0.
        static const uint8_t kFillRGB[] = {255, 255, 255, 255, 0};
        static const uint8_t kFillCMYK[] = {255, 255, 255, 255, 255, 0};
        const bool cmyk = space == 2;
        if (const int16_t result = _fill(rect, cmyk ? kFillCMYK : kFillRGB, cmyk ? 6 : 5))
            return result;

        const VRect& area = rect->bounds;
        if (_drawHeader && present(_header)) {
            // Only the visible piece is drawn. For a header of rows 0 to 30 and a block starting
            // at row 20, the bitmap holds header rows 20 to 30; it is read from its own row 0 and
            // placed at sheet row 20.
            const VRect part = intersection(_header, area);
            if (present(part)) {
                TLytHeaderContext context{_layout, _coloration->GetLayoutFiller(), _factor};
                if (const int16_t result = headerDrawer.UpdateOffscreen(drawerRect(relativeTo(part, _header)),
                                                                        &context, &kWhite, kPartResolution))
                    return result;
                CopyOffscreen(headerDrawer.GetOffscreen(), rect,
                              VRect{0, 0, part.bottom - part.top, part.right - part.left}, part.left, part.top);
            }
        }
        NColorationMarked* container = _coloration->GetContainer();
        // Without a container the block ends up with the white fill and the header alone.
        if (!container)
            return 0;
        std::string profileName = _coloration->GetColorProfileName();
        // A name of 257 bytes or more counts as no name. On an RGB sheet that also skips the
        // conversion below.
        if (profileName.size() >= 257)
            profileName.clear();
        const int intent = _coloration->GetColorRenderingIntent();
        const uint8_t bpc = _coloration->GetColorBPC();

        // An empty rectangle records that the rules were not drawn, and the copying step tests for
        // it; the same goes for bodyPart.
        VRect rulesPart{0, 0, 0, 0};
        if (present(_rules)) {
            rulesPart = relativeTo(intersection(_rules, area), _rules);
            if (present(intersection(_rules, area))) {
                TLytRulesContext context{_layout, 0, 0, _factor, long(_columns)};
                if (const int16_t result =
                        rulesDrawer.UpdateOffscreen(drawerRect(rulesPart), &context, &kWhite, kPartResolution))
                    return result;
            } else {
                rulesPart = VRect{0, 0, 0, 0};
            }
        }
        VRect bodyPart{0, 0, 0, 0};
        if (present(_body)) {
            if (present(intersection(_body, area))) {
                bodyPart = relativeTo(intersection(_body, area), _body);
                TLytBodyContext context{container, _layout, _coloration->GetLayoutFiller(), long(_rows),
                                        long(_columns), long(_page), _horizontal != 0, _activeOnly != 0,
                                        _hideBackground != 0, 0, 0, _factor, false, true};
                if (const int16_t result =
                        bodyDrawer.UpdateOffscreen(drawerRect(bodyPart), &context, &kWhite, kPartResolution))
                    return result;
            }
        }
        // Both bitmaps are complete before either is copied, so a failure in one leaves the block
        // without rules and body. The body goes in second and wins where the two overlap. Adding
        // the part's offset to its corner turns the relative position back into a sheet position.
        if (present(rulesPart))
            CopyOffscreen(rulesDrawer.GetOffscreen(), rect,
                          VRect{0, 0, rulesPart.bottom - rulesPart.top, rulesPart.right - rulesPart.left},
                          _rules.left + rulesPart.left, _rules.top + rulesPart.top);
        if (present(bodyPart))
            CopyOffscreen(bodyDrawer.GetOffscreen(), rect,
                          VRect{0, 0, bodyPart.bottom - bodyPart.top, bodyPart.right - bodyPart.left},
                          _body.left + bodyPart.left, _body.top + bodyPart.top);

        // An RGB sheet without a profile name keeps the bitmaps' values as they are; every other
        // sheet is converted.
        if (space != 0 || !profileName.empty()) {
            TConvertProfileData data;
            // The source is RGB whatever the sheet's space, because that is what the bitmaps hold.
            data.srcSpace = 0;
            data.dstSpace = space;
            // A Lab sheet converts from this fixed profile. For the other spaces the name is
            // handed to the settings, which may put the RGB working profile in its place.
            NString source("ProPhoto RGB", NString::kEncodingUTF8);
            if (space != 3)
                CStPrefColorSettings::GetRGBWorkingProfile(source);
            const std::string sourceName = source.Data(NString::kEncodingUTF8);
            std::strncpy(data.srcProfile, sourceName.c_str(), sizeof data.srcProfile - 1);
            std::strncpy(data.dstProfile, profileName.c_str(), sizeof data.dstProfile - 1);
            data.intent = int16_t(space == 3 ? 3 : intent);
            // Lab uses a fixed 0. Otherwise 255 is passed on as -1, and any other value as 0 or 1.
            data.blackPointComp = space == 3 ? 0 : (bpc == 255 ? -1 : int8_t(bpc != 0));
            _profileFilter->SetFilterData(reinterpret_cast<char*>(&data));
            VRect own = ownRect(*rect);
            // Source and destination are the same block, so the conversion replaces the pixels in
            // place.
            if (const int16_t result = _profileFilter->Filter(rect, rect, &own, &own))
                return result;
        }

        // The fields are written in the sheet's own space, so this must follow the conversion;
        // done earlier, their values would be taken for RGB and converted again.
        if (present(_body)) {
            TLayoutFilterData data;
            _filterData(data, _coloration->GetLayoutFiller(), hostMode(space), profileName.c_str());
            _layoutFilter->SetFilterData(reinterpret_cast<char*>(&data));
            // Has to stay in scope during the run. It goes at the end of this block, also on the
            // early return, and puts the origin back.
            OriginScope origin(_resolution, _factor, _body);
            if (const int16_t result = _runLayoutFilter(rect))
                return result;
        }
        return 0;
    } catch (int16_t code) {
        return code;
    } catch (int code) {
        return int16_t(code);
    } catch (...) {
        return kNoRoom;
    }
}

// Plane i of the block shows item i. An item hidden beforehand keeps a plain white plane, and
// planes beyond the item count are filled with 0.
int16_t WColorLayoutFilter::DoMask(TImageRect* rect)
{
    if (!rect || !_layout)
        return -1;
    try {
        const int n = _coloration->CountItems(0, 0);
        // At least one element is allocated so that data() points at something when there are no
        // items; _fill still gets the true count.
        std::vector<uint8_t> white(size_t(std::max(n, 1)), 255);
        if (const int16_t result = _fill(rect, white.data(), n))
            return result;
        NColorationMarked* container = _coloration->GetContainer();
        if (!container || !present(_body))
            return 0;
        TLayoutFilterData data;
        _filterData(data, _coloration->GetMaskFiller(), 1, "");
        _layoutFilter->SetFilterData(reinterpret_cast<char*>(&data));
        OriginScope origin(_resolution, _factor, _body);
        // The hidden marks as the caller set them, put back after each plane
        // so that every tile sees the same items.
        std::vector<bool> hidden(size_t(n), false);
        // Read before the loop, because the loop itself rewrites these marks on the coloration.
        for (int i = 0; i < n; ++i)
            hidden[size_t(i)] = _coloration->TestItemBit(i, WColorLayoutFillFromColoration::kHiddenMark);
        int16_t result = 0;
        const int planes = rect->hiPlane - rect->loPlane + 1;
        // Ends at the last item, the last plane of the block or the first failing run, whichever
        // comes first.
        for (int i = 0; i < n && i < planes && result == 0; ++i) {
            if (hidden[size_t(i)])
                continue;
            // Describes a single plane: the data pointer moves on by i planes, and hiPlane equals
            // loPlane.
            TImageRect plane = *rect;
            plane.data = static_cast<uint8_t*>(rect->data) + i * rect->planeBytes;
            plane.hiPlane = int16_t(rect->loPlane);
            // Every item is hidden first and then item i shown, so the run draws that item alone.
            // In the other order item i would be hidden too.
            _coloration->MarkItemBit(WColorLayoutFillFromColoration::kAllItems,
                                     WColorLayoutFillFromColoration::kHiddenMark);
            _coloration->UnmarkItemBit(i, WColorLayoutFillFromColoration::kHiddenMark);
            result = _runLayoutFilter(&plane);
            // Runs before the loop tests the result, so a run that returns an error also leaves
            // the marks as they were.
            for (int k = 0; k < n; ++k) {
                if (hidden[size_t(k)])
                    _coloration->MarkItemBit(k, WColorLayoutFillFromColoration::kHiddenMark);
                else
                    _coloration->UnmarkItemBit(k, WColorLayoutFillFromColoration::kHiddenMark);
            }
        }
        return result;
    } catch (int16_t code) {
        return code;
    } catch (int code) {
        return int16_t(code);
    } catch (...) {
        return kNoRoom;
    }
}

// An unusable offscreen, mode, depth or source rectangle makes this return without writing and
// without a result. The block must already be filled, since pixels outside the copied area keep
// their values.
void WColorLayoutFilter::CopyOffscreen(NOffscreen* offscreen, TImageRect* rect, const VRect& source, long h,
                                       long v)
{
    if (!offscreen || !rect || !rect->data)
        return;
    const long mode = offscreen->GetMode();
    if (mode < 0 || mode > 3)
        return;
    const int depth = rect->Depth();
    if ((depth != 8 && depth != 16) || source.top >= source.bottom || source.left >= source.right)
        return;
    const long pixelBytes = offscreen->GetBitsPerPixel() / 8;
    // Red, green and blue within a pixel: after the alpha byte (mode 0), in
    // reverse before it (mode 1), from the first byte (mode 2, three bytes a
    // pixel), or in reverse (mode 3).
    static const int kOrder[4][3] = {{1, 2, 3}, {2, 1, 0}, {0, 1, 2}, {2, 1, 0}};
    const int* order = kOrder[mode];
    const long width = offscreen->GetWidth();
    const long height = offscreen->GetHeight();
    const long rowBytes = offscreen->GetByteWidth();
    // At 16 bits an odd plane distance is rounded down to an even one, 4097 to 4096, which keeps
    // the samples on two-byte steps.
    const long planeBytes = depth == 16 ? rect->planeBytes & ~int64_t(1) : rect->planeBytes;
    const long blockWidth = rect->bounds.right - rect->bounds.left;
    const long blockHeight = rect->bounds.bottom - rect->bounds.top;
    // An offscreen supplies three colours, so further planes keep what the fill gave them; a block
    // with fewer planes gets just the first ones.
    const int planes = std::min(3, rect->hiPlane - rect->loPlane + 1);
    const auto* base = static_cast<const uint8_t*>(offscreen->BeginBaseAddressAccess());
    if (base) {
        for (long i = 0; i < source.bottom - source.top; ++i) {
            // Memory rows run bottom-up: the source's last memory row is the
            // drawing's first.
            const long sourceRow = source.bottom - 1 - i;
            // The row within the block. With a source of rows 0 to 10 placed at sheet row 20 and a
            // block starting at row 16, memory row 9 goes to block row 4 and memory row 0 to block
            // row 13.
            const long y = v - rect->bounds.top + i;
            // Rows outside the bitmap or the block are skipped one by one, so the caller need not
            // clip the source first. The column test below does the same.
            if (sourceRow < 0 || sourceRow >= height || y < 0 || y >= blockHeight)
                continue;
            const uint8_t* row = base + sourceRow * rowBytes;
            for (long j = 0; j < source.right - source.left; ++j) {
                const long x = h - rect->bounds.left + j;
                const long sourceColumn = source.left + j;
                if (x < 0 || x >= blockWidth || sourceColumn < 0 || sourceColumn >= width)
                    continue;
                const uint8_t* pixel = row + sourceColumn * pixelBytes;
                uint8_t* out = static_cast<uint8_t*>(rect->data) + y * rect->rowBytes + x * rect->colBytes;
                for (int p = 0; p < planes; ++p) {
                    if (depth == 16) {
                        // Widened by the same factor as in _fill, so a white pixel of the bitmap
                        // equals the white around it.
                        const uint16_t wide = uint16_t(pixel[order[p]] * 257);
                        std::memcpy(out + p * planeBytes, &wide, 2);
                    } else {
                        out[p * planeBytes] = pixel[order[p]];
                    }
                }
            }
        }
    }
    // Closes the access begun above, also when no base address was given.
    offscreen->EndBaseAddressAccess();
}

extern "C" {

WColorLayoutFilter* qel_InitColorLayoutFilter()
{
    // Exceptions are stopped here so that a C caller sees null when construction fails.
    try {
        return new WColorLayoutFilter();
    } catch (...) {
        return nullptr;
    }
}

int16_t qel_SetColorationColorLayoutFilter(WColorLayoutFilter* filter, void* coloration)
{
    // The cast is unchecked: the pointer must have been an NColoration pointer when it became
    // void*.
    return filter ? filter->SetColoration(static_cast<NColoration*>(coloration)) : -1;
}

int16_t qel_SetLayoutColorLayoutFilter(WColorLayoutFilter* filter, CLayout* layout)
{
    return filter ? filter->SetLayout(layout) : -1;
}

int16_t qel_SetPropertiesDOCColorLayoutFilter(WColorLayoutFilter* filter, _VipsImage* image, const char* name)
{
    return filter ? filter->SetPropertiesDOC(image, name) : -1;
}

int16_t qel_SetPropertiesSYSColorLayoutFilter(WColorLayoutFilter* filter, const char* path)
{
    return filter ? filter->SetPropertiesSYS(path) : -1;
}

int16_t qel_DoParametersColorLayoutFilter(WColorLayoutFilter* filter, int specialColor, int allItems,
                                          double* factor, double* resolution, int* header, int* horizontal,
                                          int* activeOnly, int* hideBackground, int16_t* mode, int* width,
                                          int* height, int* count, void** profile, unsigned long* profileSize)
{
    // The options arrive by pointer and are all required. The output pointers are not tested, as
    // DoParameters accepts null for them.
    if (!filter || !factor || !resolution || !header || !horizontal || !activeOnly || !hideBackground)
        return -1;
    try {
        return filter->DoParameters(specialColor, allItems, *factor, *resolution, *header, *horizontal,
                                    *activeOnly, *hideBackground, mode, width, height, count, profile,
                                    profileSize);
    } catch (...) {
        // The same value as kNoRoom, here for any exception, including one that carries a code.
        return -108;
    }
}

int16_t qel_DoPrepareColorLayoutFilter(WColorLayoutFilter* filter)
{
    return filter ? filter->DoPrepare() : -1;
}

int16_t qel_DoFilterColorLayoutFilter(WColorLayoutFilter* filter, qelTypes::TImageRect* rect)
{
    // A null rect is passed on and answered with -1 by DoFilter; DoMask does the same.
    return filter ? filter->DoFilter(rect) : -1;
}

int16_t qel_DoMaskColorLayoutFilter(WColorLayoutFilter* filter, qelTypes::TImageRect* rect)
{
    return filter ? filter->DoMask(rect) : -1;
}

void qel_DoFinishColorLayoutFilter(WColorLayoutFilter* filter)
{
    if (filter)
        filter->DoFinish();
}

int16_t qel_EndColorLayoutFilter(WColorLayoutFilter* filter)
{
    // The filter's helpers go with it, and so do the profile bytes handed out by DoParameters.
    delete filter;
    return 0;
}

} // extern "C"
