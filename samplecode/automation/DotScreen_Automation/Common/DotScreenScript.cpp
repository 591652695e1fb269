/*
 * Carries DotScreenSettings to and from two stores, a script descriptor and the preference file.
 * Both readers overlay what they find on the settings passed in, then test the curves file on
 * disk, so a path that has vanished cannot leave the curve switched on. Each writer must use the
 * same keys as its reader, or the values would not be found again.
 */
#include "DotScreenScript.h"

#include "CStPrefFileXML.h"
#include "PSAliases.h"

#include "qelsdk/PIUSuites.h"

#include <sys/stat.h>

namespace dotscreen {

namespace {

constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

// An empty path is refused without asking the system. Anything stat can reach counts, a folder
// included.
bool exists(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

std::string unmarked(std::string s)
{
    if (s.compare(0, 3, "\xEF\xBB\xBF") == 0)
        s.erase(0, 3);
    return s;
}

} // namespace

void ReadScriptSettings(PIActionDescriptor descriptor, DotScreenSettings& s)
{
    // Without the suite or a descriptor the settings stay untouched, so a run without script
    // parameters keeps its defaults.
    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    if (!d || !descriptor)
        return;
    auto has = [&](uint32_t key) {
        Boolean present = false;
        return d->HasKey(descriptor, key, &present) == 0 && present;
    };
    // Accepts a plain number or one with a unit. The unit is dropped and the number taken as it
    // is, so 40 is stored as 40 whatever unit came with it.
    auto real = [&](uint32_t key, double& value) {
        double v = 0;
        DescriptorUnitID unit = 0;
        if (has(key) && (d->GetFloat(descriptor, key, &v) == 0 || d->GetUnitFloat(descriptor, key, &unit, &v) == 0))
            value = v;
    };
    auto boolean = [&](uint32_t key, bool& value) {
        Boolean v = false;
        if (has(key) && d->GetBoolean(descriptor, key, &v) == 0)
            value = v;
    };
    auto enumerated = [&](uint32_t key, uint32_t& value) {
        DescriptorEnumTypeID type = 0;
        DescriptorEnumID v = 0;
        if (has(key) && d->GetEnumerated(descriptor, key, &type, &v) == 0)
            value = v;
    };
    real(K("BMRs"), s.bitmapResolution);
    enumerated(K("BMMt"), s.bitmapMethod);
    boolean(K("HtAp"), s.applyBitmap);
    real(K("HtFr"), s.frequency);
    real(K("HtAn"), s.angle);
    enumerated(K("HtSh"), s.shape);
    boolean(K("CVAp"), s.applyCurve);
    // Handled after 'CVAp' because it may overrule it: a missing file turns off a curve the script
    // asked for. If the alias cannot be read, path stays empty and ends the same way.
    if (has(K("CVAl"))) {
        Handle alias = nullptr;
        char path[2048] = {};
        if (d->GetAlias(descriptor, K("CVAl"), &alias) == 0 && alias) {
            MacAliasToFullPath(alias, path, sizeof path);
            if (sPSHandle.get())
                sPSHandle->Dispose(alias);
        }
        // With the mark left on, stat would look for a name that begins with those three bytes.
        s.curvePath = unmarked(path);
        if (!exists(s.curvePath)) {
            s.curvePath.clear();
            s.applyCurve = false;
        }
    }
}

PIActionDescriptor WriteScriptSettings(const DotScreenSettings& s)
{
    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    PIActionDescriptor out = nullptr;
    if (!d || d->Make(&out) != 0)
        return nullptr;
    // The results of the Put calls are ignored, so one refused value does not lose the others.
    d->PutFloat(out, K("BMRs"), s.bitmapResolution);
    d->PutEnumerated(out, K("BMMt"), K("TpMt"), s.bitmapMethod);
    d->PutBoolean(out, K("HtAp"), s.applyBitmap);
    d->PutFloat(out, K("HtFr"), s.frequency);
    d->PutFloat(out, K("HtAn"), s.angle);
    d->PutEnumerated(out, K("HtSh"), K("TpSh"), s.shape);
    d->PutBoolean(out, K("CVAp"), s.applyCurve);
    if (!s.curvePath.empty()) {
        Handle alias = nullptr;
        if (MacFullPathToAlias(s.curvePath.c_str(), &alias) == 0 && alias) {
            d->PutAlias(out, K("CVAl"), alias);
            if (sPSHandle.get())
                sPSHandle->Dispose(alias);
        }
    }
    return out;
}

void LoadPreferenceSettings(DotScreenSettings& s, double documentResolution)
{
    double v = 0;
    // v is read only when the call succeeds, so the value left by one key never reaches another
    // setting.
    s.bitmapResolution = CStPrefFileXML::GetDouble("Bitmap.Resolution", &v) ? v : documentResolution;
    uint32_t code = 0;
    if (CStPrefFileXML::GetUInt32("Bitmap.Method", &code))
        s.bitmapMethod = code;
    bool flag = false;
    if (CStPrefFileXML::GetBool("Bitmap.Apply", &flag))
        s.applyBitmap = flag;
    // The spelling of this key is shared with StorePreferenceSettings; changing it in one place
    // would lose the stored frequency.
    if (CStPrefFileXML::GetDouble("Bitmap.Frecuency", &v))
        s.frequency = v;
    if (CStPrefFileXML::GetDouble("Bitmap.Angle", &v))
        s.angle = v;
    if (CStPrefFileXML::GetUInt32("Bitmap.Shape", &code))
        s.shape = code;
    if (CStPrefFileXML::GetBool("Curve.Apply", &flag))
        s.applyCurve = flag;
    std::string path;
    s.curvePath = CStPrefFileXML::GetString("Curve.Path", path) ? unmarked(path) : std::string();
    // Comes after "Curve.Apply" is read, so a stored true does not survive a missing file.
    if (!exists(s.curvePath)) {
        s.curvePath.clear();
        s.applyCurve = false;
    }
}

void StorePreferenceSettings(const DotScreenSettings& s)
{
    CStPrefFileXML::SetDouble("Bitmap.Resolution", s.bitmapResolution);
    CStPrefFileXML::SetUInt32("Bitmap.Method", s.bitmapMethod);
    CStPrefFileXML::SetBool("Bitmap.Apply", s.applyBitmap);
    CStPrefFileXML::SetDouble("Bitmap.Frecuency", s.frequency);
    CStPrefFileXML::SetDouble("Bitmap.Angle", s.angle);
    CStPrefFileXML::SetUInt32("Bitmap.Shape", s.shape);
    CStPrefFileXML::SetBool("Curve.Apply", s.applyCurve);
    // The mark is written even with no curves file; loading strips it, which gives an empty path
    // again.
    CStPrefFileXML::SetString("Curve.Path", std::string("\xEF\xBB\xBF") + s.curvePath);
}

} // namespace dotscreen
