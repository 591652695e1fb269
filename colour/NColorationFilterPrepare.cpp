// Preparation of a coloration filter: the output space's stages, the
// coloration's settings and profiles, the channel and ink filters and the
// composition functions.
#include "ChromundEngines.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationFilter.h"
#include "NColorationItem.h"
#include "NInkScheme.h"
#include "NProfile.h"
#include "UProfileRef.h"
#include "qelCMM.h"

#include <algorithm>
#include <memory>

namespace {

// An attribute that is absent answers false whatever value is asked for, so a setting keeps its
// default until the XML names another one. Case is ignored: "production" selects the same mode as
// "Production".
bool AttributeIs(const NColorBaseXML& object, const char* name, const char* value)
{
    NString text;
    return object.AttributeForKey(name, text) && text.CompareNoCase(value) == 0;
}

// A built-in profile named by its alias, with the given intent and black point.
std::unique_ptr<NProfile> BuiltIn(const char* alias, const char* blackPoint, const char* intent,
                                  const char* space, int cmFlags)
{
    // The attributes are written before UpdateFromXML runs, so one set after it would not be part
    // of that update. The caller owns the result: _prepareColoration keeps some of these profiles
    // in locals and releases one into _proofing.
    auto profile = std::make_unique<NProfile>(cmFlags, nullptr);
    profile->SetAttributeForKey("Alias", alias);
    profile->SetAttributeForKey("BlackPoint", blackPoint);
    profile->SetAttributeForKey("Intent", intent);
    profile->SetAttributeForKey("PreserveColors", "N");
    profile->SetAttributeForKey("Space", space);
    profile->UpdateFromXML();
    return profile;
}

// A transform from the built-in profile to the coloration's, absolute
// colorimetric without black-point compensation; null when none is made.
void* TransformTo(const char* builtIn, void* target, int cmFlags)
{
    // The source profile is held here by UProfileRef, while target is borrowed from the
    // coloration's profile and must stay open during the call. The transform passes to the caller,
    // which turns a null into kErrFailed.
    UProfileRef source(qelCMM_LoadProfileFromFile(builtIn));
    if (!source.get() || !target)
        return nullptr;
    void* profiles[2] = {source.get(), target};
    return qelCMM_CreateProfileColorTransEx(profiles, qelCMM_IntentAbsolute, 2, 0, cmFlags);
}

} // namespace

// Drops the earlier state, records which stages the space supports, then prepares those the caller
// also asked for: separation, ink filters, coloration. The first step that fails ends the call
// with its code, and what earlier steps stored stays in the members.
int32_t NColorationFilter::_prepare(NColoration* coloration, NInkScheme* scheme, uint32_t space,
                                    uint16_t depth, int cmFlags, uint32_t stages)
{
    _dispose();
    _stages = stages & kStageCallerBits;
    uint32_t allowed = 0;
    _channels = 0;
    if (space == NColor::kSpaceRGB || space == NColor::kSpaceLab) {
        allowed = kStageColoration;
        _channels = 3;
    } else if (space == NColor::kSpaceCMYK) {
        allowed = kStageColoration;
        _channels = 4;
    } else if (space == NColor::kSpaceMultichannel) {
        allowed = kStageColoration | kStageChromund | kStageInk | kStageMultichannel;
        // The channel count of a multichannel space comes from the scheme, so this branch cannot
        // go on without one. The other spaces take their count from the space itself and accept a
        // null scheme here.
        if (!scheme)
            return kErrNoInkScheme;
        _channels = static_cast<uint16_t>(scheme->Size());
    } else if (space >= NColor::kSpaceNCHA5 && space <= NColor::kSpaceNCHA12) {
        allowed = kStageColoration;
        // The space constants must be consecutive for this to hold: kSpaceNCHA5 + 2 gives 7
        // channels, and kSpaceNCHA12 gives 12.
        _channels = static_cast<uint16_t>(space - NColor::kSpaceNCHA5 + 5);
    }
    // The space's stages are recorded even when the caller did not request them. What gets
    // prepared is decided below by the bits common to allowed and stages.
    _stages |= allowed;
    _space = space;
    _depth = depth;
    // A space that none of the branches takes leaves allowed and _channels at 0, and the call then
    // ends with 0 and nothing prepared. The coloration is needed even so, because its callback is
    // read next.
    if (!coloration)
        return kErrOther;
    // Both must be in place before _prepareColoration, which looks at _callback to choose between
    // converting the source and copying it.
    _callback = coloration->SubstitutionCallback();
    _callbackData = coloration->SubstitutionData();

    if ((allowed & stages & kStageChromund))
        if (int32_t result = _prepareChromund(*coloration, scheme, space, depth, cmFlags))
            return result;
    if ((allowed & stages & kStageInk))
        if (int32_t result = _prepareInk(*coloration, scheme, depth, cmFlags))
            return result;
    if ((allowed & stages & kStageColoration))
        if (int32_t result = _prepareColoration(*coloration, depth, cmFlags))
            return result;
    return 0;
}

// Reads the ink positions, ink names and settings from the scheme, creates the engine, then
// settles one order function for each ink, which _filterChromund calls for every pixel. The engine
// has to exist before the positions can be checked, since the number of its output channels is
// learnt from it.
int32_t NColorationFilter::_prepareChromund(NColoration&, NInkScheme* scheme, uint32_t, uint16_t depth, int)
{
    if (!scheme)
        return kErrNoInkScheme;
    // The arrays run in parallel: entry k of _positions, _inkNames and later _order belongs to ink
    // k of the scheme, which becomes sample k of the separated pixel.
    if (scheme->ChromundPosition(_positions, kMaxInks) != 0)
        return kErrPositions;
    if (scheme->Names(_inkNames, kMaxInks, true) != 0)
        return kErrInkNames;
    const NChromundCfg config = scheme->ChromundCfg();
    _engineVersion = config.Version();
    const unsigned inks = scheme->Size();
    switch (_engineVersion) {
    case 1: {
        NString base, extra;
        if (!config.AttributeForKey("BaseConfig", base))
            return kErrNoBaseConfig;
        if (!config.AttributeForKey("ExtraParams", extra))
            return kErrNoExtraParams;
        // The strings are kept in members because _createEngine takes its settings from
        // _engineConfig and not from arguments. They must be final before it is called.
        _engineConfig[0] = base.Data(NString::kEncodingUTF8);
        _engineConfig[1] = extra.Data(NString::kEncodingUTF8);
        // A settings file (a name with an extension) is a plain file name
        // beside the scheme or in the engine's folder, as the workflow files
        // of the second generation; a built-in name stays as it is.
        if (!NPath(base).GetExtension().Empty()) {
            NPath file;
            if (!NChromundCfg::WorkflowFile(_engineConfig[0], scheme->Path(), file))
                return kErrNoBaseConfig;
            _engineConfig[0] = file.Data(NString::kEncodingUTF8);
        }
        if (int32_t result = _createEngine())
            return result;
        // The first generation separates 16-bit RGB into 16-bit values,
        // whatever the preparation depth: the depth changes of the chain
        // bring the pixels to it and back.
        _engineInDepth = _engineOutDepth = 16;
        _engineInChannels = 3;
        // _filterChromund refuses a destination of another depth than this one, so the rectangle
        // that receives the inks has to be 16 bits for the first generation.
        _separatedDepth = 16;
        break;
    }
    case 2: {
        NString configuration, variables;
        if (!config.AttributeForKey("Configuration", configuration))
            return kErrNoConfiguration;
        if (!config.AttributeForKey("Variables", variables))
            return kErrNoVariables;
        // Both names are resolved as files here, with or without an extension, unlike the first
        // generation, where only the base settings can name a file. A name that does not resolve
        // ends with the error of its own attribute.
        NPath configurationFile, variablesFile;
        if (!NChromundCfg::WorkflowFile(configuration.Data(NString::kEncodingUTF8), scheme->Path(),
                                        configurationFile))
            return kErrNoConfiguration;
        if (!NChromundCfg::WorkflowFile(variables.Data(NString::kEncodingUTF8), scheme->Path(), variablesFile))
            return kErrNoVariables;
        _engineConfig[0] = configurationFile.Data(NString::kEncodingUTF8);
        _engineConfig[1] = variablesFile.Data(NString::kEncodingUTF8);
        if (int32_t result = _createEngine())
            return result;
        // The second generation reports its own depths and input channels, so these reads can only
        // follow a successful _createEngine. The output channel count has already been stored
        // there.
        _engineInDepth = static_cast<uint16_t>(chrGetInBPC(_engineTransform));
        _engineInChannels = static_cast<uint16_t>(chrGetInChannels(_engineTransform));
        _engineOutDepth = static_cast<uint16_t>(chrGetOutBPC(_engineTransform));
        // Only 8 and 16 bits have order functions to place the inks with,
        // and the engine reads RGB or CMYK.
        if ((_engineOutDepth != 8 && _engineOutDepth != 16) || (_engineInDepth != 8 && _engineInDepth != 16) ||
            (_engineInChannels != 3 && _engineInChannels != 4))
            return kErrDepth;
        // The inks keep the depth the engine writes, so no depth change takes place between the
        // engine's pixel and the separated one. An 8-bit engine therefore needs an 8-bit
        // destination.
        _separatedDepth = _engineOutDepth;
        break;
    }
    default:
        return kErrEngineVersion;
    }
    // The number of inks comes from the scheme and may differ from the engine's output channels.
    // With 6 engine channels the check below accepts positions -1 to 5 and refuses 6.
    _separatedCount = static_cast<uint16_t>(inks);
    // An ink whose engine position lies outside the engine's output would be
    // read past the engine's pixel.
    for (unsigned k = 0; k < inks; ++k)
        if (_positions[k] < -1 || _positions[k] >= static_cast<int>(_engineOutChannels))
            return kErrPositions;
    const bool deep = _separatedDepth == 16;
    for (unsigned k = 0; k < inks; ++k) {
        // Decides whether an ink is taken over as the engine wrote it or inverted. The first
        // generation is direct throughout. In the second, only an engine reading CMYK has direct
        // inks: those without a name or whose name is a piece of "CMYK", such as "K". An ink named
        // "Orange" is inverted, and with RGB input all placed inks are.
        const bool direct = _engineVersion == 1 ||
                            (_engineInChannels == 4 && (_inkNames[k].empty() ||
                                                        std::string("CMYK").find(_inkNames[k]) != std::string::npos));
        // Position -1 means that the engine has no channel for this ink. It gets the white
        // function, chosen before the direct or inverted ones so that those are not given a
        // negative position.
        if (_positions[k] == -1)
            _order[k] = deep ? UCompositionPixel::_atomicFilter_White_ORDER16_FN
                             : UCompositionPixel::_atomicFilter_White_ORDER8_FN;
        else if (direct)
            _order[k] = deep ? UCompositionPixel::_atomicFilter_Direct_ORDER16_FN
                             : UCompositionPixel::_atomicFilter_Direct_ORDER8_FN;
        else
            _order[k] = deep ? UCompositionPixel::_atomicFilter_Invert_ORDER16_FN
                             : UCompositionPixel::_atomicFilter_Invert_ORDER8_FN;
    }
    (void)depth;
    return 0;
}

// Creates the engine of the generation in _engineVersion from the two settings strings and stores
// its output channel count. When it fails after the handle was obtained, the handle stays in its
// member, where _releaseEngine finds it.
int32_t NColorationFilter::_createEngine()
{
    if (_engineVersion == 1) {
        _engineManager = qel_InitChromund();
        if (!_engineManager)
            return kErrNoEngine;
        qel_SetFlags(_engineManager, 0);
        qel_SetPreferences(_engineManager, _engineConfig[0].c_str(), _engineConfig[1].c_str());
        // Preparation answers 0 whatever happened: an engine without
        // channels is an engine whose settings did not load.
        const int channels = qel_GetChannels(_engineManager);
        // The count is stored in 16 bits, so a larger one is refused and not cut down: 65536 would
        // become 0.
        if (channels <= 0 || channels > 0xFFFF)
            return kErrNoEngine;
        _engineOutChannels = static_cast<uint16_t>(channels);
        return 0;
    }
    if (_engineVersion == 2) {
        _engineTransform = chrCreateTransform(_engineConfig[0].c_str(), _engineConfig[1].c_str());
        if (!_engineTransform)
            return kErrNoEngine;
        const int channels = chrGetOutChannels(_engineTransform);
        if (channels <= 0 || channels > 0xFFFF)
            return kErrNoEngine;
        _engineOutChannels = static_cast<uint16_t>(channels);
        return 0;
    }
    return kErrEngineVersion;
}

// Deals with the handles of both generations, whichever was created. The manager is set to null
// after it is ended, so that a second call does not end it again; the transform is passed by
// address.
void NColorationFilter::_releaseEngine()
{
    if (_engineManager)
        qel_EndChromund(_engineManager);
    _engineManager = nullptr;
    chrCloseTransform(&_engineTransform);
}

// Builds one ink filter for each coloration item that has something to do. _filterInk later runs
// them in the order they are stored, which is the order of the items.
int32_t NColorationFilter::_prepareInk(NColoration& coloration, NInkScheme* scheme, uint16_t depth, int)
{
    if (!scheme)
        return kErrNoInkScheme;
    int ids[kMaxInks];
    if (scheme->ID(ids, kMaxInks) < 0)
        return kErrInkIds;
    const uint32_t count = scheme->Size();
    for (auto it = coloration.Begin(); it != coloration.End(); ++it) {
        // The collection can hold other kinds of objects; those are passed over without an error.
        auto* item = dynamic_cast<NColorationItem*>(*it);
        if (!item)
            continue;
        auto ink = std::make_unique<NInkChannelFilter>(*item, ids, count, depth, _stages);
        // On a failure the unique_ptr deletes the current filter, while the ones stored by earlier
        // turns remain in _inkFilters.
        if (int32_t result = ink->Result())
            return result;
        // Ownership moves from the unique_ptr to the raw pointer in _inkFilters. An empty filter
        // is not released and goes away at the end of the turn.
        if (!ink->Empty())
            _inkFilters.push_back(ink.release());
    }
    _inkDepth = depth;
    _inkCount = static_cast<uint16_t>(count);
    return 0;
}

int32_t NColorationFilter::_prepareColoration(NColoration& coloration, uint16_t depth, int cmFlags)
{
    // 1. The coloration's profile and space.
    NProfile profile(coloration.Profile(), &coloration);
    // The handle is borrowed from the local profile object and serves as the target of the post
    // transforms below, so the object has to live until those are created.
    void* colorationHandle = profile.ProfileAddr(false);
    if (!colorationHandle)
        return kErrNoProfile;
    const unsigned colorationSpace = profile.Space();
    const bool lab = colorationSpace == NColor::kSpaceLab;
    const bool rgb = colorationSpace == NColor::kSpaceRGB;

    // 2. Order and simulation.
    _sortMethod = AttributeIs(coloration, "SortMethod", "Light2Dark")   ? 1
                  : AttributeIs(coloration, "SortMethod", "Dark2Light") ? 2
                                                                        : 0;
    // _mode steers the preparation, while _simulationMode and _darkenWord are handed to the pixel
    // functions as the first words of their state. They differ for "Abstract", where _mode is 3
    // and _simulationMode stays 0.
    _mode = 0;
    _simulationMode = 0;
    _darkenWord = 0;
    if (AttributeIs(coloration, "SimulationType", "Production")) {
        _mode = 1;
        _simulationMode = 1;
    } else if (AttributeIs(coloration, "SimulationType", "ProductionDarken")) {
        _mode = 1;
        _simulationMode = 1;
        _darkenWord = 1;
    } else if (AttributeIs(coloration, "SimulationType", "ProductionPigment")) {
        _mode = 2;
        _simulationMode = 2;
        // The pigment simulation has a fixed order, so this must come after the SortMethod
        // attribute has been read, or the attribute would win.
        _sortMethod = 1;
    } else if (AttributeIs(coloration, "SimulationType", "Abstract")) {
        _mode = 3;
    }
    _copySource = false;
    _useSourceProfile = false;

    // 3. Starting from the source.
    if (AttributeIs(coloration, "CopySource", "Y")) {
        _useSourceProfile = AttributeIs(coloration, "UseSourceProfile", "Y");
        // A callback forces the conversion stage even when the source's own profile is to be used,
        // because the callback is called from the pre-profile stage and the pre-copy stage would
        // bypass it.
        if (!_useSourceProfile || _callback) {
            _stages |= kStagePreProfile;
            // LAB colorations in modes 1 and 2 are composed in RGB further down, so the source has
            // to be brought to the same ProPhoto RGB and not to LAB. The filter owns the profile
            // through _proofing.
            if (lab && _mode != 0)
                _proofing = BuiltIn("@ProPhotoRGB", "D", "Default", "RGB", cmFlags).release();
            else
                _proofing = new NProfile(profile, nullptr);
            _preSourceFormat = 0;
        } else {
            _stages |= kStagePreCopy;
            _proofing = new NProfile(profile, nullptr);
            // Tells _filterPreCopy to repack LAB rows through the colour engine, from LabQ at 8
            // bits and LabS at 16. With 0 it copies plane by plane.
            _preSourceFormat = lab ? (depth == 8 ? qelCMM_LabQ : depth == 16 ? qelCMM_LabS : 0) : 0;
        }
        _cmFlags = cmFlags;
        _proofComponents = static_cast<uint16_t>(NColor::ComponentsBySpace(_proofing->Space()));
        // The target format and component count follow the proofing profile and not the
        // coloration's: they are what _filterPreProfile writes and checks the destination's planes
        // against.
        _preTargetFormat = NColor::FormatColorFromSpace(_proofing->Space(), depth);
        _convertedDepth = depth;
        _copySource = true;
    }

    // 4 and 5. Conversions out of the computation space, and the profiles
    // the channel gradients are converted through.
    std::unique_ptr<NProfile> xyz, cielab, prophoto;
    // The vector borrows its pointers; the profiles themselves live in locals until this function
    // returns. Its size is used again in step 11, so both the entries and their number matter.
    std::vector<NProfile*> profiles{&profile};
    unsigned computationSpace = colorationSpace;
    if (_mode == 3 && (rgb || lab)) {
        _stages |= kStagePostProfile;
        _postInDepth = 32;
        _postInPlanes = 3;
        _postInFormat = qelCMM_XYZFloat;
        _postOutDepth = depth;
        _postOutPlanes = 3;
        // Both compose in XYZ: the channel gradients are taken through the
        // XYZ profile for LAB colorations as for RGB ones.
        xyz = BuiltIn("@XYZ", "N", "Absolute", "XYZ", cmFlags);
        profiles = {xyz.get()};
        if (rgb) {
            _postTransform = TransformTo("@XYZ", colorationHandle, cmFlags);
            _postOutFormat = depth == 8 ? qelCMM_RGB8 : qelCMM_RGB16;
        } else {
            // A LAB result needs no second profile, so a direct transform from XYZ floats to LAB
            // is made in place of one between profiles.
            _postTransform = qelCMM_CreateDirectColorTrans(nullptr);
            _postOutFormat = depth == 8 ? qelCMM_LabPS : qelCMM_Lab16;
        }
        if (!_postTransform)
            return kErrFailed;
    } else if (lab && (_mode == 1 || _mode == 2)) {
        cielab = BuiltIn("@CIELAB", "D", "Default", "LAB", cmFlags);
        prophoto = BuiltIn("@ProPhotoRGB", "D", "Absolute", "RGB", cmFlags);
        // The gradients of a LAB coloration pass through two profiles, CIELAB and then ProPhoto
        // RGB, to reach the space the pixels are composed in. The post-profile stage takes the
        // composed RGB back to LAB.
        profiles = {cielab.get(), prophoto.get()};
        _stages |= kStagePostProfile;
        _postInDepth = _postOutDepth = depth;
        _postInPlanes = _postOutPlanes = 3;
        _postTransform = TransformTo("@ProPhotoRGB", colorationHandle, cmFlags);
        if (!_postTransform)
            return kErrFailed;
        _postInFormat = depth == 8 ? qelCMM_RGB8 : qelCMM_RGB16;
        _postOutFormat = depth == 8 ? qelCMM_LabPS : qelCMM_Lab16;
        computationSpace = NColor::kSpaceRGB;
    }

    // 6. Ink limits and the computation depth.
    int maxInk = 2295, supportDensity = 255, darkPredominance = 102;
    // The three limits are given on the 8-bit scale whatever the depth and are multiplied by scale
    // afterwards.
    coloration.AttributeForKey("MaxInk", &maxInk);
    coloration.AttributeForKey("SupportDensity", &supportDensity);
    coloration.AttributeForKey("DarkPredominance", &darkPredominance);
    // In mode 1 the full value 255 is replaced by the default 102; the other modes keep 255.
    if (_mode == 1 && darkPredominance == 255)
        darkPredominance = 102;
    uint32_t scale = 1;
    if (_mode == 3) {
        _compDepth = 32;
        computationSpace = NColor::kSpaceXYZ;
        // 257 takes the 8-bit range exactly onto the 16-bit one: 255 becomes 65535 and 102 becomes
        // 26214. Float composition uses the 16-bit scale for its limits as well.
        scale = 257;
    } else {
        _compDepth = depth;
        if (depth == 16 || depth == 32)
            scale = 257;
        else if (depth != 8)
            return kErrDepth;
    }
    _maxInk = static_cast<uint32_t>(maxInk) * scale;
    _supportDensity = static_cast<uint32_t>(supportDensity) * scale;
    _darkPredominance = static_cast<uint32_t>(darkPredominance) * scale;
    _compSpace = computationSpace;

    // 7. The coloration's tone curve, shared by the channels without one.
    NColorCurve curve = coloration.Curve();
    // A curve that is switched off counts the same as none, and clearing matters because the
    // address of _curve is handed to every channel filter below.
    if (AttributeIs(curve, "Active", "N") || !curve.Exists()) {
        _curve.Clear();
    } else {
        // The table starts as the identity, so that RasterPoints receives a complete curve to work
        // on.
        int32_t* table = _curve.Allocate();
        if (!table)
            return kErrFailed;
        for (size_t i = 0; i < NMap::kEntries; ++i)
            table[i] = static_cast<int32_t>(i);
        if (curve.RasterPoints(table, static_cast<int>(NMap::kEntries), NColorCurve::kInvert) != 0)
            return kErrCurve;
    }

    // 8. A child uses its parent's channel filters.
    if (_child)
        return kErrChild;

    // 9 and 10. One channel filter per item, or the background alone.
    int backgroundMethod = 0;
    // Until they are moved into _filters these raw pointers are owned here, so an early return has
    // to go through release or the filters would leak.
    std::vector<NColorChannelFilter*> kept;
    const auto keep = [&](NColorationItem& item) -> int32_t {
        void* transform = nullptr;
        auto filter = std::make_unique<NColorChannelFilter>(
            item, profiles.data(), static_cast<int>(profiles.size()), _stages, _compDepth, cmFlags,
            &transform, &_curve, &backgroundMethod);
        // The transform is handed to the coloration before the filter's result is looked at, so
        // that it is passed on when the filter fails too.
        coloration.RetainTransform(transform);
        if (int32_t result = filter->Result())
            return result;
        if (!filter->Empty())
            kept.push_back(filter.release());
        return 0;
    };
    const auto release = [&] {
        for (NColorChannelFilter* filter : kept)
            delete filter;
    };
    for (auto it = coloration.Begin(); it != coloration.End(); ++it) {
        auto* item = dynamic_cast<NColorationItem*>(*it);
        if (!item)
            continue;
        if (int32_t result = keep(*item)) {
            release();
            return result;
        }
    }
    // With no usable item the area still needs its background, so one artificial item supplies it.
    // When the source is copied or converted first, that image is the background and no filter is
    // added.
    if (kept.empty() && !(_stages & (kStagePreProfile | kStagePreCopy))) {
        NColorationItem background(0, &coloration);
        background.SetAttributeForKey("ChannelNo", NColorationItem::kBackgroundChannel);
        if (int32_t result = keep(background)) {
            release();
            return result;
        }
    }
    // At least one entry is allocated, and the entries start as null, so _filters is a valid array
    // even with no filter in it. _filtersCount is only incremented below and must have been 0 on
    // entry.
    _filters = new NColorChannelFilter*[std::max<size_t>(1, kept.size())]();
    for (NColorChannelFilter* filter : kept)
        _filters[_filtersCount++] = filter;

    // 11 and 12. Order and composition functions.
    const unsigned sortSpace =
        profiles.size() == 2 ? static_cast<unsigned>(NColor::kSpaceRGB) : colorationSpace;
    // Two profiles mean that the gradients ended up in ProPhoto RGB, so their values are read as
    // RGB for the sort keys although the coloration is LAB.
    if (int32_t result = _sortColoration(_sortMethod, sortSpace, _compDepth))
        return result;
    return _chooseComposition(backgroundMethod);
}

// Turns space, depth and mode into one pixel format, and that into the codes and functions for
// base, simulation and background. A 16-bit LAB coloration in mode 1 arrives here as RGB, gets
// kRGB16 and simulates with the codes.dark entry.
int32_t NColorationFilter::_chooseComposition(int backgroundMethod)
{
    using U = UCompositionPixel;
    // Colorations of 5 to 12 channels have a format at 16 bits only; at 8 bits format stays -1 and
    // the result is kErrSpace.
    const bool ncha = _compSpace >= NColor::kSpaceNCHA5 && _compSpace <= NColor::kSpaceNCHA12;
    int format = -1;
    if (_compDepth == 8) {
        format = _compSpace == NColor::kSpaceRGB    ? U::kRGB8
                 : _compSpace == NColor::kSpaceCMYK ? U::kCMYK8
                 : _compSpace == NColor::kSpaceLab  ? U::kLAB8
                                                    : -1;
    } else if (_compDepth == 16) {
        format = _compSpace == NColor::kSpaceRGB    ? U::kRGB16
                 : _compSpace == NColor::kSpaceCMYK ? U::kCMYK16
                 : _compSpace == NColor::kSpaceLab  ? U::kLAB16
                 : ncha                             ? U::kNCHA16
                                                    : -1;
    } else if (_compDepth == 32) {
        format = _compSpace == NColor::kSpaceXYZ ? U::kXYZ32 : -1;
    } else {
        return kErrDepth;
    }
    if (format < 0)
        return kErrSpace;
    const U::TCodes& codes = U::Codes(static_cast<U::TFormat>(format));
    // The base is either the source's pixel or white. _copySource also makes _filterColoration
    // demand a source with the same depth and enough components.
    _baseCode = _copySource ? codes.copy : codes.white;
    if (format == U::kXYZ32)
        _simulationCode = U::kSimulationDecompensate;
    else if (format == U::kNCHA16)
        _simulationCode = _mode == 1 ? U::kSimulationDarkInvert : U::kSimulationInvert;
    else if (format == U::kLAB8 || format == U::kLAB16)
        _simulationCode = U::kSimulationNone;
    else
        _simulationCode = _mode == 1 ? codes.dark : _mode == 2 ? codes.pigment : U::kSimulationNone;
    // backgroundMethod was filled in by the channel filters while they were built, so this choice
    // cannot be made before they exist.
    _backCode = backgroundMethod == NColorChannelFilter::kMethodPigment     ? codes.backPigment
                : backgroundMethod == NColorChannelFilter::kMethodCorrosion ? codes.backCorrosion
                                                                            : U::kBackNone;
    _compComponents = static_cast<uint16_t>(_compSpace == NColor::kSpaceCMYK ? 4
                                            : ncha ? NColor::ComponentsBySpace(_compSpace)
                                                   : 3);
    _base = U::BaseFunction(_baseCode);
    _simulation = U::SimulationFunction(_simulationCode);
    _back = U::BackFunction(_backCode);
    // The pixel loop calls the three functions without testing them, so one that is absent has to
    // end the preparation here.
    return _base && _simulation && _back ? 0 : kErrOther;
}

// First computes a lightness, chroma and hue key for each filter, then sorts if asked. The keys
// are needed without sorting as well, since the composition passes them to the colour functions.
int32_t NColorationFilter::_sortColoration(int sort, uint32_t space, uint16_t depth)
{
    const unsigned components = space == NColor::kSpaceCMYK                                ? 4
                                : space == NColor::kSpaceLab || space == NColor::kSpaceRGB ? 3
                                                                                           : 0;
    for (uint32_t i = 0; i < _filtersCount; ++i) {
        NColorChannelFilter* filter = _filters[i];
        // Textures, filters without data and spaces other than RGB, LAB and CMYK get no key here;
        // they keep the one they had.
        if (filter->Method() == NColorChannelFilter::kMethodTexture || !filter->FilterData() || !components)
            continue;
        if (depth != 8 && depth != 16 && depth != 32)
            return kErrDepth;
        // A float table holds the gradient's values, 3 a colour, as the float
        // composition reads them; its keys are on the 16-bit scale, so that
        // the float composition of some colours sorts as the 16-bit one.
        float values[3] = {};
        if (depth == 32 && (components != 3 || !filter->FirstValues32(values)))
            continue;
        NColor color =
            depth == 32 ? NColor(space, components, values)
            : depth == 16
                ? NColor(space, components, static_cast<const unsigned short*>(filter->FilterData()))
                : NColor(space, components, static_cast<const unsigned char*>(filter->FilterData()));
        color.Convert(NColor::kSpaceLCH);
        // The keys are on the scale of the depth, so they compare only with keys made at the same
        // one. Float gradients use the 16-bit scale.
        if (depth == 16 || depth == 32)
            filter->SetSortKey(color.Component16(0), color.Component16(1), color.Component16(2));
        else
            filter->SetSortKey(color.Component8(0), color.Component8(1), color.Component8(2));
    }
    if (sort != 1 && sort != 2)
        return 0;
    const int wanted = sort == 1 ? 1 : -1;
    std::sort(_filters, _filters + _filtersCount,
              [wanted](const NColorChannelFilter* a, const NColorChannelFilter* b) {
                  const bool aPigment = a->Method() == NColorChannelFilter::kMethodPigment;
                  const bool bPigment = b->Method() == NColorChannelFilter::kMethodPigment;
                  // Pigment filters go behind all others whatever their keys. Two of them compare
                  // as equal, because answering true in both directions would break the strict
                  // ordering std::sort demands. Pigment P among A and B therefore ends last, and
                  // only A and B are compared by key.
                  if (aPigment)
                      return false;
                  return bPigment || a->Compare(*b) == wanted;
              });
    return 0;
}
