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

bool inkEnabled(NColoration* coloration, NColorationItem& item)
{
    NString name;
    return coloration && coloration->InkSettingAddr()->AttributeForKey("Name", name) &&
           !name.Data().empty() && !item.InkLevelsAddr()->Empty();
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

bool assign(NColorationItem* item, NGradient& gradient, const NString& profile)
{
    if (!profile.Data().empty())
        gradient.Assign(profile);
    item->SetGradient(gradient);
    item->SetInkLevels(NInkLevels());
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
    if (!item)
        return false;
    const std::unique_ptr<NInkScheme> scheme = GetColorationItemInkScheme(item);
    if (!scheme)
        return false;
    NInkLevels levels(&table);
    levels.SyncLevels(*scheme);
    if (mix) {
        NColor mixed;
        if (scheme->MixLevels(mixed, levels, 0) != 0)
            return false;
        NString profile;
        item->Gradient().Profile().AttributeForKey("ProfileName", profile);
        NGradient gradient(kSteps, mixed, false, nullptr);
        if (!profile.Data().empty())
            gradient.Assign(profile);
        item->SetGradient(gradient);
    }
    item->SetInkLevels(levels);
    return true;
}

std::unique_ptr<NInkScheme> UNColoration::GetColorationItemInkScheme(NColorationItem* item)
{
    NColoration* coloration = item ? colorationOf(*item) : nullptr;
    NString name;
    if (!coloration || !coloration->InkSettingAddr()->AttributeForKey("Name", name) || name.Data().empty())
        return nullptr;
    return std::unique_ptr<NInkScheme>(NInkSchemeList::CopyByName(name));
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
