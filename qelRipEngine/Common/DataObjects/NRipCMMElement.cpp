// The element "RipCMM": see NRipCMM.h.

#include "NRipCMM.h"

#include "NLog.h"
#include "NOutputRipNSCmm.h"
#include "NRipBasePtr.h"
#include "NRipErrorBoundary.h"
#include "NRipOutput.h"
#include "NRipTransform.h"
#include "NRipTransformManager.h"
#include "NRipVariableProvider.h"
#include "NString.h"
#include "NXML.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

NIMPLEMENT_DYNAMIC(NRipCMM, NRipBaseObject)

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// With a point whatever the process's locale: other programs read it.
std::string sixDecimals(double value)
{
    return NString::StringWithDouble(value, 6);
}

// The root is created under `name` and the attributes are set for that same key, so they land on
// the root itself. The caller owns the result until it releases it into an array.
std::unique_ptr<NXML> element(const std::string& name, const NDataContainerAttributesList& attributes)
{
    auto xml = std::make_unique<NXML>();
    xml->Create(name);
    xml->SetAttributesForKey(name, attributes);
    return xml;
}

// Writes the output's value `name` into its refactored table.
void setOutputValue(NRipOutput& output, const std::string& name, const std::string& value)
{
    output.SetValueForKey(name, NString(value, kUTF8), NRipBaseObject::kRefactored);
}

// The output's refactored ink set (refactored before the RipCMM) says how
// many channels the module writes.
void setInkChannels(NRipOutput& output, int32_t channels)
{
    output.InksetAddr()->SetAttributeForKey("NumChannels", channels, NRipBaseObject::kRefactored);
}

} // namespace

NRipCMM::NRipCMM() : NRipBaseObject("RipCMM", nullptr) {}

NRipCMM::NRipCMM(NDataContainer* container, NBaseObject* parent) : NRipBaseObject("RipCMM", container, parent) {}

NRipCMM::NRipCMM(const NRipCMM& other, NBaseObject* parent) : NRipBaseObject("RipCMM", other, parent) {}

NRipCMM::~NRipCMM() = default;

bool NRipCMM::Active()
{
    NString engine, filename, flags;
    // Reads the loaded attributes, not the refactored copy that _refactor writes its
    // transformations to.
    if (!AttributeForKey("engine", engine, kLoaded) || !AttributeForKey("filename", filename, kLoaded) ||
        engine.CompareNoCase("tarvena") != 0)
        return false;
    if (!AttributeForKey("flags", flags, kLoaded))
        return true;
    // Compares the whole number, whereas _refactor tests bit 0: with "flags" of "3" the element is
    // active, yet its refactor leaves the output's space, bits and channel count alone. Text
    // without a leading number reads as 0, which is active.
    return std::strtoul(flags.Data(kUTF8).c_str(), nullptr, 10) != 1;
}

int32_t NRipCMM::Refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    return _refactorOnce(flags, providers);
}

int32_t NRipCMM::_refactor(uint64_t, NRipBasePtrArray* providers)
{
    // The failure seen here is that of the copy itself (missing, or not loading again after the
    // replacement). A name that no provider resolves does not give -1, because _askProviders drops
    // the providers' answers.
    if (providers && _replaceProvidedVariables(providers, true) != 0)
        return -1;
    NString engine, filename;
    if (!AttributeForKey("engine", engine, kLoaded) || !AttributeForKey("filename", filename, kLoaded) ||
        engine.CompareNoCase("tarvena") != 0)
        return 0;
    NString flagText, curve;
    const uint64_t flags =
        AttributeForKey("flags", flagText, kLoaded) ? std::strtoull(flagText.Data(kUTF8).c_str(), nullptr, 10) : 0;
    AttributeForKey("curve", curve, kLoaded);

    // The values below are written into the enclosing output, so a "tarvena" element outside one
    // fails before the module is loaded.
    auto* output = dynamic_cast<NRipOutput*>(ParentKindOf(NRipOutput::GetThisClass()));
    if (!output)
        return -1;
    // Comes before the first write to the output, so that a missing module leaves the output's
    // values as they were.
    if (!NOutputRipNSCmm::_load()) {
        NLogMessage log(__FILE__, __LINE__, "Refactor", "FATAL");
        log.messageSave("RipCMM module not available");
        return -1;
    }
    NOutputRipNSCmm cmm(NPath(filename), flags);
    setOutputValue(*output, "ResolutionUnits", "dpi");
    const double x = cmm.GetOutputResolutionX();
    const double y = cmm.GetOutputResolutionY();
    // Bit 0 holds back only these three writes. The units above are written in either case, and
    // the resolutions are read in either case because the "scale" below needs them.
    if (!(flags & 1)) {
        setOutputValue(*output, "Space", cmm.GetOutputSpace() == 6 ? "RGB" : "MULTICHANNEL");
        setOutputValue(*output, "BitsPerComponent", std::to_string(cmm.GetOtputBitsPerComponent()));
        setInkChannels(*output, cmm.GetOutputChannels());
    }

    NDataContainerArray transformations;
    cmm.GetPreOutputTransformationsXML(transformations);
    if (!curve.Empty())
        transformations.push_back(element("MapLut", {{"Filename", curve.Data(kUTF8)}, {"channelMap", "-1"}}).release());
    // The position in the array is the order in which TransformManagerRefactor later adds the
    // transforms, so the scale has to stay after the pre-output steps and the curve, and ahead of
    // the output transformations.
    transformations.push_back(element("scale", {{"ResolutionX", sixDecimals(x)},
                                                {"ResolutionY", sixDecimals(y)},
                                                {"interpolationMethod", "nearest"}})
                                  .release());
    // This asks the element's Flags(), not the local `flags` parsed from the attribute, which
    // governed the writes above.
    if (!(Flags() & 1))
        cmm.GetOutputTransformationsXML(transformations);
    NXML tree;
    tree.Create("Transformations");
    tree.InsertObjectsIntoKey("Transformations", transformations);
    // TransformManagerRefactor looks for this same key in the refactored copy; the two have to
    // change together.
    SetObjectForKey(MainKey() + ".Transformations", tree, kRefactored);
    return 0;
}

int32_t NRipCMM::TransformManagerRefactor(NRipTransformManager* manager, uint64_t flags,
                                          NRipBasePtrArray* providers)
{
    if (!manager)
        return -1;
    return HandledOr<int32_t>(-1, [&] {
        NXML tree;
        // No stored tree is not a failure: a refactor that found another engine or no "filename"
        // stores none, and the manager is left as it is.
        if (!ObjectForKey(MainKey() + ".Transformations", tree, kRefactored))
            return 0;
        // The manager reads "<element>.Transformations" of what it is given.
        std::unique_ptr<NDataContainer> copy(GetData(kRefactored));
        // A temporary manager that turns the XML into transform objects. If SetData fails, its
        // result is returned before anything has been added to the real manager.
        NRipTransformManager loaded(this, nullptr);
        if (const int32_t result = loaded.SetData(copy.get()))
            return result;
        for (NRipTransform* transform : *loaded.GetTransformationsPtr()) {
            auto* made = dynamic_cast<NRipTransform*>(transform->GetRuntimeClass()->CreateObject());
            if (!made)
                continue;
            // Each transform is copied, since `loaded` lasts only for this call. The clone gets
            // its new parent before it is refactored, so that it does so as a child of the real
            // manager. Until release() it is owned here, so an exception frees it, while the
            // transforms already added stay.
            std::unique_ptr<NRipTransform> clone(made);
            clone->Clone(*transform);
            clone->SetParent(manager);
            clone->Refactor(flags, providers);
            manager->AddTransform(clone.release(), -1);
        }
        return 0;
    });
}
