/*
 * Reads properties of the host application and sends it two commands. The version, unit and name
 * queries fetch the whole application object and pick one item from it, while the interface and
 * colour settings look up a string identifier and fetch just that property. The measure unit and
 * the signature are derived from the plainer unit and name queries, so a change to those reaches
 * them too.
 */
#include "PSApplicationInfo.h"

#include "PSActionsPlay.h"
#include "qelCMM.h"

#include <cstring>
#include <vector>

using namespace psactions;

namespace {

constexpr DescriptorClassID kApplication = FourCC("capp");
// The host's code for an item that is not there.
constexpr int32_t kErrMissing = errAEParamMissed;

// The whole application object; the reply is the caller's.
int32_t getApplication(Desc& reply)
{
    // The reference names the target application and no property, which is what makes the host
    // answer with the entire object. The reply lives in the caller's owner and outlasts the
    // reference.
    const PSActionReferenceProcs* r = sPSActionReference.get();
    Ref ref(r);
    int32_t err = r->Make(ref.put());
    if (!err)
        err = r->PutEnumerated(ref, kApplication, FourCC("Ordn"), FourCC("Trgt"));
    if (!err)
        err = sPSActionControl->Get(reply.put(), ref);
    return err;
}

// The application's property of a string identifier, an object.
int32_t applicationObject(const PSActionControlProcs* control, const char* stringID, Desc& object)
{
    DescriptorTypeID key = 0;
    int32_t err = typeID(control, stringID, &key);
    DescriptorClassID cls = 0;
    if (!err)
        err = PIUGetInfo(kApplication, key, object.put(), &cls);
    // A get that reports success without handing over an object becomes an error here, so callers
    // may use the object whenever the code is 0.
    if (!err && !object)
        err = kErrMissing;
    return err;
}

// Fills the byte string with the item as marked UTF-8: a text, or, for the
// monitor's enumeration value, the description of the monitor's profile.
bool _descriptorKey2String(const PSActionDescriptorProcs* d, const ASZStringSuite* zs, std::string& out,
                           PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorTypeID monitor)
{
    // The item is tried as a text first and as an enumeration only when that fails. `out` is
    // assigned at the very end, so each false return leaves it as it was.
    ZStr text(zs);
    if (d->GetZString(descriptor, key, text.put()) != 0) {
        // After a failed call the handle is dropped, not freed, so the null test below sees no
        // text.
        text.release();
        DescriptorEnumTypeID type = 0;
        DescriptorEnumID value = 0;
        if (d->GetEnumerated(descriptor, key, &type, &value) == 0 && value == monitor) {
            qelCMM_Profile profile = qelCMM_LoadMonitorProfile();
            char description[256];
            if (qelCMM_GetProfileInformation(profile, qelCMM_InfoDescription, description, sizeof description) == 0 &&
                zs->MakeFromCString(description, std::strlen(description), text.put()) != 0)
                text.release();
            qelCMM_CloseProfile(&profile);
        }
    }
    if (!text)
        return false;
    const ASUInt32 length = zs->LengthAsUnicodeCString(text);
    // The extra zeroed unit keeps room for a terminator. If the host's length already counts it,
    // say 4 for "RGB", the buffer has 5 units and the loop below stops at n = 3, so no NUL ends up
    // inside the name.
    std::vector<ASUnicode> units(size_t(length) + 1, 0);
    if (zs->AsUnicodeCString(text, units.data(), length + 1, false) != 0)
        return false;
    // The text ends at its first terminating unit.
    size_t n = 0;
    while (n < length && units[n] != 0)
        ++n;
    out = markedUtf8(units.data(), n);
    return true;
}

bool is(const char* text, const char* what) { return std::strcmp(text, what) == 0; }

} // namespace

int32_t PSApplicationVersion(int32_t* version)
{
    if (!version)
        return kPSErrParam;
    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    Desc app(d);
    int32_t err = getApplication(app);
    Desc object(d);
    DescriptorClassID cls = 0;
    if (!err)
        err = PIUGetSingleItemFromDescriptor(app, FourCC("HstV"), object.put(), &cls);
    if (!err && !object)
        err = kErrMissing;
    // Version 25.3.1 gives 25 x 65536 + 3 x 256 + 1 = 1639169 (0x190301), so versions compare as
    // plain integers while minor and fix stay below 256.
    int32 major = 0, minor = 0, fix = 0;
    if (!err)
        err = d->GetInteger(object, FourCC("VrsM"), &major);
    if (!err)
        err = d->GetInteger(object, FourCC("VrsN"), &minor);
    if (!err)
        err = d->GetInteger(object, FourCC("VrsF"), &fix);
    // Written only when all three parts were read.
    if (!err)
        *version = major * 65536 + minor * 256 + fix;
    return err;
}

int32_t PSApplicationUnits(uint32_t* units)
{
    if (!units)
        return kPSErrParam;
    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    Desc app(d);
    int32_t err = getApplication(app);
    DescriptorEnumTypeID type = 0;
    DescriptorEnumID value = 0;
    if (!err)
        err = d->GetEnumerated(app, FourCC("RlrU"), &type, &value);
    if (!err)
        *units = value;
    return err;
}

// An unreadable unit and a real pixel setting both give kPixels; a caller that must tell them
// apart needs PSApplicationUnits.
UUnitConvert::MeasureUnits PSApplicationMeasureUnits()
{
    uint32_t unit = 0;
    if (PSApplicationUnits(&unit) != 0)
        return UUnitConvert::kPixels;
    // Four-character codes are settled without another host call. Millimetres have no case here
    // and are recognised only by the string "rulerMm" below.
    switch (unit) {
    case FourCC("RrPx"):
        return UUnitConvert::kPixels;
    case FourCC("RrPt"):
        return UUnitConvert::kPoints;
    case FourCC("RrIn"):
        return UUnitConvert::kInches;
    case FourCC("RrCm"):
        return UUnitConvert::kCentimetres;
    case FourCC("RrPi"):
        return UUnitConvert::kPicas;
    case FourCC("RrPr"):
        return UUnitConvert::kRelative;
    default:
        break;
    }
    // Units without a four-character value are known by their string identifier.
    char text[256] = {};
    if (sPSActionControl->TypeIDToStringID(unit, text, sizeof text) != 0)
        return UUnitConvert::kPixels;
    if (is(text, "rulerInches"))
        return UUnitConvert::kInches;
    if (is(text, "rulerCm"))
        return UUnitConvert::kCentimetres;
    if (is(text, "rulerMm"))
        return UUnitConvert::kMillimetres;
    if (is(text, "rulerPoints"))
        return UUnitConvert::kPoints;
    if (is(text, "rulerPicas"))
        return UUnitConvert::kPicas;
    if (is(text, "rulerPercent"))
        return UUnitConvert::kRelative;
    return UUnitConvert::kPixels;
}

int32_t PSApplicationName(char* buffer, uint32_t size)
{
    if (!buffer)
        return kPSErrParam;
    Desc app(sPSActionDescriptor.get());
    int32_t err = getApplication(app);
    if (!err)
        err = PIUGetSingleItemFromDescriptor(app, FourCC("HstN"), buffer, &size);
    return err;
}

int32_t PSApplicationSignature(uint32_t* signature)
{
    if (!signature)
        return kPSErrParam;
    *signature = FourCC("8BIM");
    char name[256] = {};
    if (const int32_t err = PSApplicationName(name, sizeof name))
        return err;
    // Guarantees an end for strstr even if the name fills the buffer. The search is case-sensitive
    // and matches anywhere: "Elements" gives '8ELE', "elements" keeps '8BIM'.
    name[sizeof name - 1] = 0;
    if (std::strstr(name, "Ele"))
        *signature = FourCC("8ELE");
    return 0;
}

int32_t PSApplicationUIBrightnessLevel(char* buffer, uint32_t size)
{
    if (!buffer)
        return kPSErrParam;
    const PSActionControlProcs* control = sPSActionControl.get();
    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    Desc prefs(d);
    // Takes three steps: the preferences object, the level's value inside it, then that value
    // turned back into its string identifier. Only the last one writes to the buffer.
    int32_t err = applicationObject(control, "interfacePrefs", prefs);
    DescriptorTypeID key = 0;
    if (!err)
        err = typeID(control, "kuiBrightnessLevel", &key);
    DescriptorEnumTypeID type = 0;
    DescriptorEnumID level = 0;
    if (!err)
        err = d->GetEnumerated(prefs, key, &type, &level);
    if (!err)
        err = control->TypeIDToStringID(level, buffer, size);
    return err;
}

int32_t PSGetColorSettings(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                           const ASZStringSuite* strings, std::string& rgbProfile, std::string& cmykProfile)
{
    Desc settings(descriptor);
    int32_t err = applicationObject(control, "colorSettings", settings);
    if (err)
        return err;
    // The monitor's value is only compared against: its lookup is not checked.
    DescriptorTypeID monitor = 0;
    typeID(control, "monitorRGB", &monitor);
    DescriptorTypeID key = 0;
    if ((err = typeID(control, "workingRGB", &key)) != 0)
        return err;
    // A name that cannot be read does not fail the call: 0 comes back and only the unchanged
    // string shows it. The RGB name is already stored when the CMYK key is looked up.
    _descriptorKey2String(descriptor, strings, rgbProfile, settings, key, monitor);
    if ((err = typeID(control, "workingCMYK", &key)) != 0)
        return err;
    _descriptorKey2String(descriptor, strings, cmykProfile, settings, key, monitor);
    return 0;
}

int32_t PSResetColors(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                      const PSActionReferenceProcs* reference)
{
    return playOn(control, descriptor, reference, FourCC("Rset"), plugInDialogSilent, [reference](PIActionReference ref) {
        return int32_t(reference->PutProperty(ref, FourCC("Clr "), FourCC("Clrs")));
    });
}

int32_t PSPurgeAll(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor)
{
    // Here 'null' holds an enumeration value, not a reference, so the filler sets it and no namer
    // is given; that is why the reference suite can be null.
    return playOn(control, descriptor, nullptr, FourCC("Prge"), plugInDialogSilent, {}, [&](PIActionDescriptor desc) {
        return int32_t(descriptor->PutEnumerated(desc, FourCC("null"), FourCC("PrgI"), FourCC("Al  ")));
    });
}
