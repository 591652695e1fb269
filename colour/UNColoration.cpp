#include "UNColoration.h"

#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NGradient.h"
#include "NInkLevels.h"
#include "NInkScheme.h"
#include "NInkSchemeList.h"
#include "NInkSetting.h"
#include "NProfile.h"

#include <algorithm>
#include <memory>

namespace {

constexpr unsigned kSteps = 256;

NColoration* colorationOf(NColorationItem& item)
{
    return dynamic_cast<NColoration*>(item.Parent());
}

// Without a coloration only the levels count.
bool inkEnabled(NColoration* coloration, NColorationItem& item)
{
    NString name;
    if (coloration && (!coloration->InkSettingAddr()->AttributeForKey("Name", name) || name.Data().empty()))
        return false;
    return !item.InkLevelsAddr()->Empty();
}

std::unique_ptr<NInkScheme> schemeOf(NColoration* coloration)
{
    NString name;
    if (!coloration || !coloration->InkSettingAddr()->AttributeForKey("Name", name) || name.Data().empty())
        return nullptr;
    return std::unique_ptr<NInkScheme>(NInkSchemeList::CopyByName(name));
}

// The step a single colour is read at.
unsigned stepOf(NColorationItem& item, bool applyOpacity)
{
    if (!applyOpacity)
        return 0;
    int opacity = 255;
    item.AttributeForKey("Opacity", &opacity);
    return item.GradientAddr()->OpacityIndex((255.0 - opacity) / 255.0);
}

// The other coloration's profile names the colour when it preserves
// colours of the space returned.
void profileOfOther(NColoration* other, int16_t space, NString* profile)
{
    if (!other || !profile)
        return;
    NProfile& theirs = *other->ProfileAddr();
    if (theirs.PreserveColors() && NColor::SpaceNative2PS(theirs.Space()) == space)
        theirs.ProfileName(*profile);
}

void finish(NColorationItem& item, NGradient& gradient, unsigned depth)
{
    gradient.SetDepth(depth);
    gradient.SetHSB2LCH(UNColoration::sGradientsHSL2LCH);
    item.SetInkLevels(NInkLevels());
}

template <typename T>
bool table(NColoration* coloration, NColorationItem* item, qelTypes::TGradientType<T>& out, int16_t* space,
           NString* profile, bool* inks, bool applyOpacity)
{
    if (!item)
        return false;
    // The weakened gradient starts at the item's colour at its opacity; a
    // single colour is its first step.
    NGradient gradient = applyOpacity ? item->GradientWithOpacity() : item->Gradient();
    if (gradient.GetAsTGradient(out) != 0)
        return false;
    if (space)
        *space = int16_t(NColor::SpaceNative2PS(gradient.Space()));
    if (profile) {
        *profile = NString();
        gradient.Profile().AttributeForKey("ProfileName", *profile);
    }
    if (inks)
        *inks = inkEnabled(coloration, *item);
    return true;
}

template <typename T>
bool colour(NColoration* coloration, NColorationItem* item, T* out, int16_t* space, NString* profile,
            bool* inks, bool applyOpacity)
{
    auto ramp = std::make_unique<qelTypes::TGradientType<T>>();
    if (!out || !table(coloration, item, *ramp, space, profile, inks, applyOpacity))
        return false;
    std::copy_n(ramp->colors[0], 4, out);
    return true;
}

// Float forms: depth 32.
bool assign(NColorationItem* item, NGradient& gradient, const NString& profile)
{
    if (!profile.Data().empty())
        gradient.Assign(profile);
    finish(*item, gradient, 32);
    item->SetGradient(gradient);
    return true;
}

} // namespace

bool UNColoration::GetChannelTGradient(NColoration* coloration, NColorationItem* item,
                                       qelTypes::TGradientType32& out, int16_t* space, NString* profile,
                                       bool* inks, bool applyOpacity)
{
    return table(coloration, item, out, space, profile, inks, applyOpacity);
}

bool UNColoration::GetChannelTGradient(NColoration* coloration, NColorationItem* item,
                                       qelTypes::TGradientType8& out, int16_t* space, NString* profile,
                                       bool* inks, bool applyOpacity)
{
    return table(coloration, item, out, space, profile, inks, applyOpacity);
}

bool UNColoration::GetChannelColor(NColoration* coloration, NColorationItem* item, float* out, int16_t* space,
                                   NString* profile, bool* inks, bool applyOpacity)
{
    return colour(coloration, item, out, space, profile, inks, applyOpacity);
}

bool UNColoration::GetChannelColor(NColoration* coloration, NColorationItem* item, unsigned char* out,
                                   int16_t* space, NString* profile, bool* inks, bool applyOpacity)
{
    return colour(coloration, item, out, space, profile, inks, applyOpacity);
}

bool UNColoration::SetChannelColor(NColorationItem* item, const float* value, int16_t space,
                                   const NString& profile, int, bool)
{
    if (!item || !value)
        return false;
    const unsigned native = NColor::SpacePS2Native(space);
    float components[4] = {value[0], value[1], value[2], value[3]};
    if (native == NColor::kSpaceCMYK)
        for (float& c : components)
            c = 1.0f - c;
    const unsigned count = std::min(NColor::ComponentsBySpace(native), 4u);
    NGradient gradient(kSteps, NColor(native, count, components), false, nullptr);
    return assign(item, gradient, profile);
}

bool UNColoration::SetChannelTGradient(NColorationItem* item, const qelTypes::TGradientType32& value,
                                       int16_t space, const NString& profile, bool)
{
    if (!item)
        return false;
    NGradient gradient(kSteps, NColor::SpacePS2Native(space), value, false, nullptr);
    return assign(item, gradient, profile);
}

bool UNColoration::SetChannelNGradient(NColorationItem* item, const NGradient& gradient, bool)
{
    if (!item)
        return false;
    item->SetGradient(gradient);
    item->SetInkLevels(NInkLevels());
    return true;
}

bool UNColoration::SetChannelColor(NColorationItem* item, const qelTypes::TRipInkLevels& table, bool mix)
{
    const NInkLevels levels(&table);
    return SetChannelNInkLevels(item, &levels, mix);
}

bool UNColoration::SetChannelNInkLevels(NColorationItem* item, const NInkLevels* given, bool mix)
{
    if (!item || !given)
        return false;
    const std::unique_ptr<NInkScheme> scheme = GetColorationItemInkScheme(item);
    if (!scheme)
        return false;
    NInkLevels levels(*given);
    levels.SyncLevels(*scheme);
    if (mix) {
        NColor mixed;
        if (scheme->MixLevels(mixed, levels, 0) != 0)
            return false;
        NGradient gradient(kSteps, mixed, true, nullptr);
        gradient.SetUseProfile(true);
        gradient.SetHSB2LCH(sGradientsHSL2LCH);
        item->SetGradient(gradient);
    }
    item->SetInkLevels(levels);
    return true;
}

std::unique_ptr<NInkScheme> UNColoration::GetColorationItemInkScheme(NColorationItem* item)
{
    return item ? schemeOf(colorationOf(*item)) : nullptr;
}

bool UNColoration::GetColorationItemInkColors(NColorationItem* item, qelTypes::TRipInkColors& colors)
{
    const std::unique_ptr<NInkScheme> scheme = GetColorationItemInkScheme(item);
    if (!scheme)
        return false;
    scheme->InkColors(&colors);
    return true;
}

bool UNColoration::InkEnabled(NColorationItem* item)
{
    return item && inkEnabled(colorationOf(*item), *item);
}

// --- The rest of the family -----------------------------------------------------------------

bool UNColoration::sGradientsHSL2LCH = false;

bool UNColoration::SetChannelColor(NColorationItem* item, const unsigned char* value, int16_t space,
                                   const NString& profile, int engine, bool useProfile)
{
    if (!item || !value)
        return false;
    const unsigned native = NColor::SpacePS2Native(space);
    NColor colour(native);
    colour.SetValue(std::min(NColor::ComponentsBySpace(native), 4u), value);
    if (!profile.Data().empty())
        colour.Assign(profile);
    if (native == NColor::kSpaceCMYK)
        colour.InvertComponents();
    NGradient* gradient = item->GradientAddr();
    gradient->Reset(colour, engine, useProfile);
    finish(*item, *gradient, 8);
    return true;
}

bool UNColoration::SetChannelNColor(NColorationItem* item, const NColor* colour, int engine, bool useProfile)
{
    if (!item || !colour)
        return false;
    NGradient* gradient = item->GradientAddr();
    const unsigned depth = gradient->Depth();
    gradient->Reset(*colour, engine, useProfile);
    finish(*item, *gradient, depth);
    return true;
}

bool UNColoration::SetChannelTGradient(NColorationItem* item, const qelTypes::TGradientType8& table, int16_t space,
                                       const NString& profile, bool useProfile)
{
    if (!item)
        return false;
    NGradient gradient(kSteps, NColor::SpacePS2Native(space), table, false, nullptr);
    if (!profile.Data().empty())
        gradient.Assign(profile);
    gradient.SetUseProfile(useProfile);
    finish(*item, gradient, 8);
    item->SetGradient(gradient);
    return true;
}

bool UNColoration::GetChannelColor(NColoration* coloration, NColorationItem* item, NColoration* other, float* out,
                                   int16_t* space, NString* profile, bool* inks, bool applyOpacity)
{
    int16_t returned = 0;
    if (!GetChannelColor(coloration, item, out, &returned, profile, inks, applyOpacity))
        return false;
    profileOfOther(other, returned, profile);
    if (space)
        *space = returned;
    return true;
}

bool UNColoration::GetChannelColor(NColoration* coloration, NColorationItem* item, NColoration* other,
                                   unsigned char* out, int16_t* space, NString* profile, bool* inks,
                                   bool applyOpacity)
{
    int16_t returned = 0;
    if (!GetChannelColor(coloration, item, out, &returned, profile, inks, applyOpacity))
        return false;
    profileOfOther(other, returned, profile);
    if (space)
        *space = returned;
    return true;
}

bool UNColoration::GetChannelNColor(NColoration* coloration, NColorationItem* item, NColor* colour, bool* inks,
                                    bool applyOpacity)
{
    if (!item)
        return false;
    if (colour)
        *colour = (*item->GradientAddr())[stepOf(*item, applyOpacity)];
    const bool enabled = inkEnabled(coloration, *item);
    if (inks)
        *inks = enabled;
    return enabled;
}

bool UNColoration::GetChannelLabNColor(NColoration* coloration, NColorationItem* item, NColor* colour,
                                       bool applyOpacity)
{
    if (!item || !colour)
        return false;
    GetChannelNColor(coloration, item, colour, nullptr, applyOpacity);
    if (colour->Space() != NColor::kSpaceLab) {
        if (const int32_t result = colour->Convert(NColor::kSpaceLab); result != 0)
            throw result;
    }
    return true;
}

bool UNColoration::GetChannelLabColor(NColoration* coloration, NColorationItem* item, unsigned char* out,
                                      bool applyOpacity)
{
    NColor colour;
    if (!out || !GetChannelLabNColor(coloration, item, &colour, applyOpacity))
        return false;
    colour.Value(3, out);
    return true;
}

bool UNColoration::GetChannelNGradient(NColoration* coloration, NColorationItem* item, NGradient* gradient,
                                       bool* inks, bool applyOpacity)
{
    if (!item)
        return false;
    if (gradient) {
        int opacity = 255;
        item->AttributeForKey("Opacity", &opacity);
        *gradient = applyOpacity ? NGradient(*item->GradientAddr(), opacity / 255.0, nullptr)
                                 : NGradient(*item->GradientAddr());
    }
    if (inks)
        *inks = inkEnabled(coloration, *item);
    return true;
}

bool UNColoration::GetChannelInkEnable(NColoration* coloration, NColorationItem* item)
{
    return item && inkEnabled(coloration, *item);
}

void UNColoration::GetColorationSpace(NColoration* coloration, int16_t& space, NString& profile)
{
    if (!coloration)
        return;
    NProfile& own = *coloration->ProfileAddr();
    space = int16_t(NColor::SpaceNative2PS(own.Space()));
    own.ProfileName(profile);
}

void UNColoration::GetColorationInkset(NColoration* coloration, bool& enabled, NString& name)
{
    if (!coloration)
        return;
    NInkSetting& setting = *coloration->InkSettingAddr();
    enabled = setting.IsEnable();
    name = NString();
    setting.AttributeForKey("Name", name);
}

std::unique_ptr<NInkScheme> UNColoration::GetColorationInkScheme(NColoration* coloration)
{
    return schemeOf(coloration);
}

bool UNColoration::GetColorationInkColors(NColoration* coloration, qelTypes::TRipInkColors& colors)
{
    const std::unique_ptr<NInkScheme> scheme = schemeOf(coloration);
    if (!scheme)
        return false;
    scheme->InkColors(&colors);
    return true;
}

void UNColoration::GetInkSchemeSpace(NInkScheme* scheme, int16_t& space, NString& profile, int engine)
{
    if (!scheme)
        return;
    NString input;
    scheme->ChromundCfgAddr()->AttributeForKey("InputColorspace", input);
    if (input.CompareNoCase("RGB") == 0)
        space = 0;
    else if (input.CompareNoCase("CMYK") == 0)
        space = 2;
    NProfile output(scheme->ProfileAddr(false), engine, nullptr);
    profile = NString();
    output.ProfileName(profile);
}

int32_t UNColoration::ConvertChannelColor(NColorationItem* item, NProfile* profile, int intent)
{
    if (!item || !profile)
        return NGradient::kErrFailed;
    NProfile target(*profile);
    target.SetIntent(intent);
    NProfile* const chain[] = {&target};
    NGradient* gradient = item->GradientAddr();
    const int32_t result = gradient->Convert(chain, 1, profile->Engine());
    gradient->SetUseProfile(true);
    return result;
}
