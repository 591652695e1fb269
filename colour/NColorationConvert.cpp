// NColoration and NColorations: conversion of every item's colours to a
// profile or an ink scheme, the working profiles given to colours without a
// named profile, hue, saturation and lightness edits, and colour substitution
// through a caller's callback.

#include "NColoration.h"
#include "NColorations.h"
#include "NException.h"
#include "NInkScheme.h"
#include "UProfileRef.h"
#include "USubstitutionRecord.h"
#include "qelCMM.h"

#include <exception>
#include <new>
#include <vector>

namespace {

// Whether the object names a profile by "ProfileName" or "Alias".
bool namesProfile(const NColorBaseXML& object)
{
    // Both strings start empty and the results of the reads are ignored, so an attribute that
    // can't be read counts the same as an empty one. One non-empty attribute is enough.
    NString name, alias;
    object.AttributeForKey("ProfileName", name);
    object.AttributeForKey("Alias", alias);
    return !name.Empty() || !alias.Empty();
}

// The counterpart of the two writes at the end of the scheme conversion, which store the scheme's
// name and "Y".
void switchOffInkSetting(NInkSetting& setting)
{
    setting.SetAttributeForKey("Name", "");
    setting.SetAttributeForKey("Enable", "N");
}

// The format that an answer to the profile question asks for: 16 and 32 bits
// as they are, any other depth but 0 as 8 bits; 0 keeps the format.
int answeredFormat(int32_t model, int32_t channels, int32_t depth, int current)
{
    if (depth == 0)
        return current;
    // A depth of 16 or 32 is passed on as it is, while 24 becomes 8.
    const int format = USubstitutionRecord::Format(model, channels, depth == 16 || depth == 32 ? depth : 8);
    // A model and channel count that have no format give 0 here. The current format then stays, so
    // an answer can't turn a usable format into none.
    return format ? format : current;
}

// The code of an exception that stopped passing on the working profiles:
// memory that could not be had is -108, a framework exception answers its
// own code (-1 when it has none), anything else -1.
int32_t propagationError(const std::exception_ptr& raised)
{
    // Rethrowing lets the handlers sort the stored exception by type. A plain int32_t code would
    // end in the last handler as -1, which is why the callers catch that type themselves first.
    try {
        std::rethrow_exception(raised);
    } catch (const std::bad_alloc&) {
        return -108;
    } catch (const NException& e) {
        // Code 0 would read as success to the caller, so it is replaced by -1.
        return e.code() != 0 ? e.code() : -1;
    } catch (...) {
        return -1;
    }
}

} // namespace

// --- Conversion to a profile or an ink scheme ---------------------------------------------------------

int32_t NColoration::ConvertColoration(NProfile* target, bool assign, int engine, void** transform,
                                       bool force)
{
    try {
        // Every item is converted; the first failure is what the caller hears.
        int32_t first = 0;
        for (NBaseObject* entry : _items) {
            NColorationItem* item = _item(entry);
            if (!item)
                continue;
            const int32_t result = item->ConvertColoration(target, assign, engine, transform, force);
            if (result != 0 && first == 0)
                first = result;
            // The levels go even when the item's conversion failed. Code that needs them, such as
            // the mixing in the scheme overload, has to read them before this method runs.
            item->InkLevelsAddr()->Clear();
        }
        // Without a target the coloration keeps its present profile. The copy has no parent.
        if (target)
            _takeProfile(NProfile(*target, nullptr));
        // This also runs when an item answered an error, so a caller that wants the ink setting to
        // name a scheme has to write it after this call.
        switchOffInkSetting(_inkSetting);
        return first;
    } catch (int32_t code) {
        return code;
    } catch (...) {
        return -1;
    }
}

// Runs the full conversion with assign set and force off, so the ink levels are cleared and the
// ink setting is switched off here too.
int32_t NColoration::AssignProfile(NProfile* target, int engine, void** transform)
{
    return ConvertColoration(target, true, engine, transform, false);
}

int32_t NColoration::ConvertColoration(NInkScheme* scheme, bool assign, int engine)
{
    if (!scheme) {
        switchOffInkSetting(_inkSetting);
        return 0;
    }
    try {
        UProfileRef output(scheme->ProfileAddr(true));
        for (NBaseObject* entry : _items) {
            NColorationItem* item = _item(entry);
            if (!item)
                continue;
            NInkLevels* levels = item->InkLevelsAddr();
            // Without levels there is nothing to mix: the item keeps its gradient and is converted
            // from that by the call after the loop.
            if (levels->Empty()) {
                levels->Clear();
                continue;
            }
            // The levels are synchronised with the scheme before the mix, because MixLevels takes
            // its amounts from them.
            levels->SyncLevels(*scheme);
            NColor mixed;
            scheme->MixLevels(mixed, *levels, 0);
            NGradient gradient(256, mixed, true, item);
            gradient.SetUseProfile(true);
            item->SetGradient(gradient);
        }
        NProfile target(output.get(), engine, nullptr);
        // This overload clears the levels just mixed and switches the ink setting off, so it has
        // to stand after the loop and before the two attributes are written. It turns its own
        // exceptions into a result, so the ink setting names the scheme even when an error code is
        // returned.
        const int32_t result = ConvertColoration(&target, assign, engine, nullptr, false);
        NString name;
        scheme->AttributeForKey("Name", name);
        _inkSetting.SetAttributeForKey("Name", name);
        _inkSetting.SetAttributeForKey("Enable", "Y");
        return result;
    } catch (int32_t code) {
        return code;
    } catch (...) {
        return -1;
    }
}

int32_t NColoration::UseEnmbededSRGB()
{
    for (NBaseObject* entry : _items) {
        if (NColorationItem* item = _item(entry)) {
            item->SetGradient(*item->GradientSRGBAddr(false));
            // The flag is set after SetGradient, on the gradient the item now holds; set earlier,
            // it would go to the gradient being replaced.
            item->GradientAddr()->SetUseProfile(false);
        }
    }
    // Only the coloration's profile is switched; no item is converted, since each one already
    // holds its sRGB gradient.
    _profile.SetProfile(NString(), NPath("@sRGB"));
    return 0;
}

int32_t NColoration::ResetUseColorProfile(NInkScheme* scheme)
{
    // A failed conversion is reported, whichever way it went.
    NProfile own(_profile, nullptr);
    // The own profile is passed as a copy, because the conversion replaces _profile while the
    // target is in use.
    const int32_t result = scheme ? ConvertColoration(scheme, true, _engine)
                                  : ConvertColoration(&own, true, _engine, nullptr, false);
    if (result != 0)
        return result;
    // The flags are cleared last, and only after success: the scheme conversion sets UseProfile on
    // the gradients it mixes, which would undo an earlier reset.
    for (NBaseObject* entry : _items)
        if (NColorationItem* item = _item(entry))
            item->GradientAddr()->SetUseProfile(false);
    return 0;
}

// --- Colour edits ---------------------------------------------------------------------------------------

template <typename Edit> int32_t NColoration::_editItems(Edit edit)
{
    // The edit works on each item's gradient in place. When one fails, the items before it keep
    // their change and those after it are untouched.
    for (NBaseObject* entry : _items)
        if (NColorationItem* item = _item(entry))
            if (const int32_t result = edit(*item->GradientAddr()))
                return result;
    return 0;
}

void NColoration::SetHSB2LCH(bool mix)
{
    // The constant 0 keeps the loop going, so every item gets the setting.
    _editItems([mix](NGradient& gradient) {
        gradient.SetHSB2LCH(mix);
        return int32_t(0);
    });
}

int32_t NColoration::ChangeHSL(double hue, double saturation, double lightness)
{
    return _editItems([&](NGradient& gradient) { return gradient.ChangeHSL(hue, saturation, lightness); });
}

int32_t NColoration::ChangeHue(double hue)
{
    return _editItems([&](NGradient& gradient) { return gradient.ChangeHue(hue); });
}

int32_t NColoration::ChangeSaturation(double saturation)
{
    return _editItems([&](NGradient& gradient) { return gradient.ChangeSaturation(saturation); });
}

int32_t NColoration::ChangeLightness(int lightness)
{
    return _editItems([&](NGradient& gradient) { return gradient.ChangeLightness(lightness); });
}

// --- Working profiles
// ---------------------------------------------------------------------------------------

int32_t NColoration::PropagateWorkingProfiles(NProfile& rgb, NProfile& cmyk)
{
    try {
        for (NBaseObject* entry : _items) {
            NColorationItem* item = _item(entry);
            if (!item)
                continue;
            // A copy is worked on and stored only after Assign succeeded, so an item whose
            // assignment fails keeps its gradient as it was.
            NGradient gradient = item->Gradient();
            bool useProfile = false;
            // A missing "UseProfile" counts as off, and the item is skipped.
            if (!gradient.AttributeForKey("UseProfile", &useProfile) || !useProfile)
                continue;
            const unsigned space = gradient.Space();
            if (namesProfile(gradient) || (space != NColor::kSpaceRGB && space != NColor::kSpaceCMYK))
                continue;
            NProfile& working = space == NColor::kSpaceRGB ? rgb : cmyk;
            UProfileRef handle(working.ProfileAddr(true));
            if (const int32_t result = gradient.Assign(handle.get()))
                return result;
            item->SetGradient(gradient);
        }
        return 0;
    } catch (int32_t code) {
        return code;
    } catch (...) {
        // The items given their profile so far keep it; the caller hears why the rest were not.
        return propagationError(std::current_exception());
    }
}

int32_t NColorations::PropagateWorkingProfiles()
{
    try {
        // Profiles made from the space alone are the fallback for a space that the working list
        // doesn't cover.
        NProfile rgb(unsigned(NColor::kSpaceRGB), _engine, nullptr);
        NProfile cmyk(unsigned(NColor::kSpaceCMYK), _engine, nullptr);
        // The last entry of a space wins: of two RGB profiles in the list, the second is used.
        for (NProfile* profile : _working) {
            if (profile->Space() == NColor::kSpaceRGB)
                rgb = *profile;
            else if (profile->Space() == NColor::kSpaceCMYK)
                cmyk = *profile;
        }
        for (NBaseObject* entry : _colorations) {
            NColoration* coloration = _coloration(entry);
            if (!coloration)
                continue;
            const NProfile own(*coloration->ProfileAddr(), coloration);
            if (!namesProfile(own)) {
                // SetProfile asks a remembered substitution callback first, so such a coloration
                // may end up with the profile the callback answers instead of the working one.
                if (own.Space() == NColor::kSpaceCMYK)
                    coloration->SetProfile(cmyk);
                else if (own.Space() == NColor::kSpaceRGB)
                    coloration->SetProfile(rgb);
            }
            // This runs for colorations with a named profile too, because each gradient is judged
            // by its own names. A failure stops the loop, and the colorations already done keep
            // their profiles.
            if (const int32_t result = coloration->PropagateWorkingProfiles(rgb, cmyk))
                return result;
        }
        return 0;
    } catch (int32_t code) {
        return code;
    } catch (...) {
        return propagationError(std::current_exception());
    }
}

// The transform belongs to the coloration from this call on. A caller must not go on using its
// handle, which may have been closed as a duplicate.
void NColoration::RetainTransform(void* transform)
{
    if (!transform)
        return;
    const uint32_t checksum = qelCMM_ChecksumTransform(transform);
    for (void* held : _transforms) {
        if (qelCMM_ChecksumTransform(held) == checksum) {
            qelCMM_CloseTransform(&transform, nullptr);
            return;
        }
    }
    _transforms.push_back(transform);
}

// --- Colour substitution
// --------------------------------------------------------------------------------------

int32_t NColoration::ColorSubstitution(TSubstitutionProc callback, void* user)
{
    if (!callback)
        return kErrNoSubstitution;
    UProfileRef profile(_profile.ProfileAddr(true));
    // Without a profile handle of its own, the coloration asks its parent for the working profile
    // of the same space; with no parent that is null too, and kErrNoProfile follows.
    if (!profile.get())
        profile.reset(WorkingProfileBySpace(_profile.Space()));
    if (!profile.get())
        return kErrNoProfile;

    int format = NColor::FormatColorFromSpace(NColor::SpaceFromProfile(profile.get()), 8);
    char ownPath[TSubstitution::kPathSize] = {};
    if (const int answer =
            qelCMM_GetProfileInformation(profile.get(), qelCMM_InfoPath, ownPath, sizeof ownPath))
        return answer;
    if (format == 0)
        return kErrNoFormat;

    // The profile question: the record is cleared, so that fields the
    // callback leaves alone read as "no change".
    std::string path = ownPath;
    std::vector<unsigned char> record(TSubstitution::kSize, 0);
    // Only 0 counts as an answer here; any other value keeps the path and the 8-bit format found
    // above.
    if (callback(TSubstitution::kProfile, record.data(), user) == 0) {
        std::string answered;
        // A path that does not end inside its field is no answer.
        if (USubstitutionRecord::GetText(record, TSubstitution::kPath, TSubstitution::kPathSize, answered))
            path = answered;
        format = answeredFormat(USubstitutionRecord::GetInt(record, TSubstitution::kModel),
                                USubstitutionRecord::GetInt(record, TSubstitution::kChannels),
                                USubstitutionRecord::GetInt(record, TSubstitution::kDepth), format);
    }
    // Paths that differ only in case count as the same, and the profile stays. A new path changes
    // the coloration's profile only; the items' colours change in the loop below.
    if (NString(path).CompareNoCase(NString(std::string(ownPath))) != 0)
        _takeProfile(NProfile(NPath(NString(path)), _engine, nullptr));

    int32_t last = 0;
    try {
        for (NBaseObject* entry : _items) {
            NColorationItem* item = _item(entry);
            bool visible = false;
            if (!item || !item->AttributeForKey("Visible", &visible) || !visible || item->IsDisabled())
                continue;
            NString libraryName;
            item->InformationAddr()->ValueForKey("Name", libraryName, nullptr);
            // The buffer still holds the profile question and its answer, and the fields overlap:
            // the name starts at byte 0, where the model was. Without clearing, old bytes would
            // mix into the item's question.
            std::fill(record.begin(), record.end(), 0);
            USubstitutionRecord::PutText(record, TSubstitution::kName, TSubstitution::kNameSize, libraryName);
            USubstitutionRecord::PutFloat(record, TSubstitution::kWeight, 1.0f);
            // The name as the callback saw it, cut to its field.
            std::string sent;
            USubstitutionRecord::GetText(record, TSubstitution::kName, TSubstitution::kNameSize, sent);
            NGradient gradient = item->Gradient();
            // Unlike the profile question, 0 and positive values both mean go on here; a negative
            // one leaves this item unchanged.
            if (callback(TSubstitution::kItem, record.data(), user) < 0)
                continue;
            // Only bit 0 is passed on: an answer of 5 gives 1, an answer of 4 gives 0.
            const unsigned long options = USubstitutionRecord::GetInt(record, TSubstitution::kOptions) & 1;
            last = gradient.ColorSubstitution(NString(sent), format, NPath(NString(path)), callback, user,
                                              _engine, options);
            item->SetGradient(gradient);
        }
    } catch (int32_t code) {
        return code;
    } catch (...) {
        return last;
    }
    // Remembered only when the loop ran to its end; after an exception the earlier registration
    // stays. SetProfile and Clear call the callback later, so it and its user data must stay valid
    // until Clear has forgotten them.
    _callback = callback;
    _callbackData = user;
    return last;
}

int32_t NColorations::ColorSubstitution(TSubstitutionProc callback, void* user)
{
    if (!callback)
        return kErrNoSubstitution;
    // The first non-zero result ends the loop. Colorations handled before it keep their new
    // colours and stay registered with the callback.
    for (NBaseObject* entry : _colorations)
        if (NColoration* coloration = _coloration(entry))
            if (const int32_t result = coloration->ColorSubstitution(callback, user))
                return result;
    return 0;
}
