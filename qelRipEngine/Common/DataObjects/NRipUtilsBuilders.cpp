// The parameter documents of the transforms that the job's checks add to an
// object's or a page's list. The transform classes read them back by name,
// so every element and attribute name, the order of the attributes and the
// written form of the values live here and nowhere else.

#include "NRipUtils.h"

#include "NXML.h"

#include <strings.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// Starts every document of these builders. A root that cannot be created ends in an exception, so
// the builders go on without a null check and their callers must expect the throw. The unique
// pointer frees the document if a later step throws; each builder releases it only on return.
std::unique_ptr<NXML> document(const std::string& root)
{
    auto xml = std::make_unique<NXML>();
    if (xml->Create(root) < 0)
        throw std::runtime_error("cannot create " + root);
    return xml;
}

std::string formatted(const char* format, double value)
{
    // With "%f" the value gets six decimals: 12.5 becomes "12.500000", and "12.500000 pt" with the
    // unit. Text beyond 63 characters is cut, never written past the buffer.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string utf8(const NString& text)
{
    return text.Data(kUTF8);
}

// A root element holding only its text.
NDataContainer* textDocument(const std::string& root, int value)
{
    auto xml = document(root);
    xml->SetValueForKey(root, std::to_string(value));
    return xml.release();
}

// Writes the list in the order given. An empty list leaves the bare root element, as for a profile
// whose texts are all empty and whose flags are all off.
NDataContainer* attributeDocument(const std::string& root, const NDataContainerAttributesList& attributes)
{
    auto xml = document(root);
    if (!attributes.empty())
        xml->SetAttributesForKey(root, attributes);
    return xml.release();
}

// `value` is written only when the attribute is there.
bool mainAttribute(NDataContainer* item, const char* name, std::string& value)
{
    // The lookup goes into a local string so that `value` keeps its content when the attribute is
    // missing. The band order relies on this: it passes in its default position and keeps it if
    // the ink has none. A null item counts as having no attribute.
    std::string found;
    if (!item || !item->GetMainAttributeByName(name, found))
        return false;
    value = found;
    return true;
}

bool isFalseWord(const std::string& text)
{
    // The whole word must match, in either letter case: "NO" and "n" are false, while an empty
    // text or "none" is not.
    for (const char* word : {"no", "false", "off", "disabled", "0", "N"})
        if (strcasecmp(word, text.c_str()) == 0)
            return true;
    return false;
}

// Both forms of the band order: positioned inks first, then the rest after
// them. `ownPositions` lets an ink without "ChromundPosition" keep the
// "Position" and "OldPosition" it carries when no ink is positioned.
NDataContainer* bandOrder(const std::vector<NDataContainer*>& inks, bool ownPositions)
{
    auto xml = document("BandOrder");
    // The positioned inks are counted before anything is written, because the numbering of the
    // others starts at that count.
    int positioned = 0;
    std::string value;
    for (NDataContainer* ink : inks)
        if (mainAttribute(ink, "ChromundPosition", value))
            ++positioned;

    NDataContainerArray orders;
    auto add = [&](const std::string& position, const std::string& old) {
        auto order = document("Order");
        order->SetAttributesForKey("Order", {{"Position", position}, {"OldPosition", old}});
        orders.push_back(order.release());
    };
    // "Position" is the ink's index in the list and "OldPosition" its "ChromundPosition", copied
    // as text. With three inks of which only the second has one, "0", this loop writes 1/0 and the
    // next writes 0/1 and 2/2.
    for (size_t i = 0; i < inks.size(); ++i)
        if (mainAttribute(inks[i], "ChromundPosition", value))
            add(std::to_string(i), value);
    int others = 0;
    for (size_t i = 0; i < inks.size(); ++i) {
        if (mainAttribute(inks[i], "ChromundPosition", value))
            continue;
        std::string position = std::to_string(i);
        // The others take the numbers after the positioned inks, in list order. Without positioned
        // inks the old position equals the index, which leaves the order unchanged.
        std::string old = positioned > 0 ? std::to_string(positioned + others) : position;
        // Each attribute replaces its own default separately. The default for the old position was
        // fixed above, so an ink at index 2 that carries only a "Position" of "4" gives 4/2, not
        // 4/4.
        if (positioned == 0 && ownPositions) {
            mainAttribute(inks[i], "Position", position);
            mainAttribute(inks[i], "OldPosition", old);
        }
        add(position, old);
        ++others;
    }
    // No inks leave an empty "BandOrder" element rather than null. Only the array form can get
    // here that way, as the container form returns earlier.
    if (!orders.empty())
        xml->InsertObjectsIntoKey("BandOrder", orders);
    return xml.release();
}

} // namespace

// The number is the text of the root element, not an attribute; the two builders below do the
// same. It is written without a range check, so -1 becomes "-1".
NDataContainer* NRipUtils::_createBandAdditionData(int n)
{
    return textDocument("BandAddition", n);
}

NDataContainer* NRipUtils::_createBandCountData(int n)
{
    return textDocument("BandCount", n);
}

NDataContainer* NRipUtils::_createBitsPerComponentData(int bits)
{
    return textDocument("BitsPerComponent", bits);
}

NDataContainer* NRipUtils::_createRotationData(int degrees)
{
    auto xml = document("rotation");
    xml->SetAttributeForKey("rotation", "degrees", std::to_string(degrees));
    return xml.release();
}

NDataContainer* NRipUtils::_createColorSpecial(int index, int originalID, int coloID)
{
    return attributeDocument("Colorspecial", {{"index", std::to_string(index)},
                                              {"originalID", std::to_string(originalID)},
                                              {"coloID", std::to_string(coloID)}});
}

// Both attributes are passed on even when their text is empty, unlike those of the profile
// builder.
NDataContainer* NRipUtils::_createChromundData(const NString& baseConfig, const NString& extraParams)
{
    return attributeDocument("Chromund", {{"BaseConfig", utf8(baseConfig)}, {"ExtraParams", utf8(extraParams)}});
}

NDataContainer* NRipUtils::_createChromundCMMData(const NString& settings, const NString& variables)
{
    return attributeDocument("ChromundCMM",
                             {{"ChromundCMMSettings", utf8(settings)}, {"ChromundCMMVariables", utf8(variables)}});
}

NDataContainer* NRipUtils::_createLutData(const NPath& file)
{
    // The path goes in as its text is stored, unconverted.
    return attributeDocument("MapLut", {{"Filename", file.Data()}});
}

NDataContainer* NRipUtils::_createInkLimitData(int totalLimit, int lockedChannelIndex)
{
    return attributeDocument("InkLimit", {{"totalLimit", std::to_string(totalLimit)},
                                          {"lockedChannelIndex", std::to_string(lockedChannelIndex)}});
}

NDataContainer* NRipUtils::_createSpaceConversionData(const NString& space)
{
    return attributeDocument("Profile", {{"Space", utf8(space)}});
}

NDataContainer* NRipUtils::_createProfileData(const NString& cmm, const NString& file, const NString& space,
                                              const NString& intent, bool blackPoint, bool whiteProof,
                                              bool blackProof, bool hiResPreCalc, bool loResPreCalc,
                                              const NString& quality, bool gamutCheck)
{
    NDataContainerAttributesList attributes;
    // The two helpers append to one list, so the order of the calls below is the order of the
    // attributes. A flag that is off is left out, so a reader must take a missing flag as false;
    // the proofing document writes "n" instead.
    auto text = [&](const char* name, const NString& value) {
        if (!value.Empty())
            attributes.push_back({name, utf8(value)});
    };
    auto flag = [&](const char* name, bool on) {
        if (on)
            attributes.push_back({name, "true"});
    };
    text("CMM", cmm);
    text("Filename", file);
    text("Space", space);
    text("intent", intent);
    flag("blackPoint", blackPoint);
    flag("whiteProof", whiteProof);
    flag("blackProof", blackProof);
    flag("hiResPreCalc", hiResPreCalc);
    flag("loResPreCalc", loResPreCalc);
    text("quality", quality);
    flag("GamutCheck", gamutCheck);
    return attributeDocument("ConvertProfile", attributes);
}

// The offsets are bare numbers while the distances carry their unit: an offset of 3 is written
// "3.000000", a distance of 3 "3.000000 pt". The remaining values are plain integers.
NDataContainer* NRipUtils::_createRapportData(int direction, int fractionHigh, int fractionLow, double offsetX,
                                              double offsetY, int repX, int repY, int width, int height,
                                              int sourceWidth, int sourceHeight, double distanceX,
                                              double distanceY)
{
    return attributeDocument("Rapport", {{"direction", std::to_string(direction)},
                                         {"fraction_high", std::to_string(fractionHigh)},
                                         {"fraction_low", std::to_string(fractionLow)},
                                         {"offsetX", formatted("%f", offsetX)},
                                         {"offsetY", formatted("%f", offsetY)},
                                         {"repX", std::to_string(repX)},
                                         {"repY", std::to_string(repY)},
                                         {"width", std::to_string(width)},
                                         {"height", std::to_string(height)},
                                         {"sourceWidth", std::to_string(sourceWidth)},
                                         {"sourceHeight", std::to_string(sourceHeight)},
                                         {"distanceX", formatted("%f pt", distanceX)},
                                         {"distanceY", formatted("%f pt", distanceY)}});
}

// This form honours the "Position" and "OldPosition" an ink carries when none has a
// "ChromundPosition"; the container form ignores them and numbers by index.
NDataContainer* NRipUtils::_createBandOrderData(const NDataContainerArray& inks)
{
    return bandOrder(std::vector<NDataContainer*>(inks.begin(), inks.end()), true);
}

NDataContainer* NRipUtils::_createBandOrderData(NDataContainer* container)
{
    if (!container)
        return nullptr;
    NDataContainerArray inks;
    // The key depends on where the inks sit: a container that is itself an "InkSet" is asked for
    // its own name, and one with the main key "Job" for "Job.InkSet".
    const std::string key = container->GetMainKey() == "InkSet" ? "InkSet" : container->GetMainKey() + ".InkSet";
    if (!container->GetObjectsForKey(key, inks) || inks.empty())
        return nullptr;
    return bandOrder(std::vector<NDataContainer*>(inks.begin(), inks.end()), false);
}

NDataContainer* NRipUtils::_createColorSamplerData(const NDataContainerArray& samples)
{
    if (samples.empty())
        return nullptr;
    auto xml = document("Colorations");
    xml->SetAttributesForKey("Colorations", {{"Name", "Preview"}, {"UseCompositeChannels", "Y"}});

    auto coloration = document("Coloration");
    coloration->SetAttributesForKey("Coloration", {{"BackPredominance", "255"},
                                                   {"DarkMode", "0"},
                                                   {"DarkPredominance", "255"},
                                                   {"ForePredominance", "255"},
                                                   {"Location", "Embeded"},
                                                   {"MaxInk", "2295"},
                                                   {"Name", "Colorido"},
                                                   {"SimulationType", "Methods"},
                                                   {"SupportDensity", "209"}});

    NDataContainerArray items;
    // Each entry, background or sample, is built here with the same attributes, so only the
    // channel, numbering, method, visibility and gradient text can differ.
    auto item = [&](const std::string& channel, const std::string& number, const std::string& id,
                    const char* method, const char* visible, const std::string& gradientText) {
        auto entry = document("ColorationItem");
        entry->SetAttributesForKey("ColorationItem", {{"ChannelName", channel},
                                                      {"ChannelNo", number},
                                                      {"ID", id},
                                                      {"Method", method},
                                                      {"Opacity", "255"},
                                                      {"Transparency", "255"},
                                                      {"Visible", visible}});
        auto gradient = document("Gradient");
        gradient->SetAttributesForKey("Gradient", {{"Space", "RGB"}, {"UseProfile", "N"}});
        gradient->SetValueForKey("Gradient", gradientText);
        entry->SetObjectForKey("ColorationItem.Gradient", *gradient);
        items.push_back(entry.release());
    };
    // The background entry comes first and takes ID 0, which is why the samples' IDs start at 1
    // while their channel numbers start at 0: the third sample has channel 2 and ID 3.
    item("Fondo", "-2", "0", "Disable", "Y", "255,255,255@0;255,255,255@255");
    int channel = 0;
    for (NDataContainer* sample : samples) {
        // Declared inside the loop so that a sample without a name or colour gets an empty text,
        // not the one of the sample before it.
        std::string name, rgb, visible;
        mainAttribute(sample, "LongName", name);
        mainAttribute(sample, "RGB", rgb);
        // A sample is hidden only by an explicit false word; a missing, empty or unknown "Visible"
        // leaves it shown. The "RGB" text goes into the gradient as it stands, without a check of
        // its form.
        const bool hidden = mainAttribute(sample, "Visible", visible) && isFalseWord(visible);
        item(name, std::to_string(channel), std::to_string(channel + 1), "Multiply", hidden ? "N" : "Y", rgb);
        ++channel;
    }
    // The entries go into the coloration before the coloration goes into the root, so what is set
    // there is already complete.
    coloration->InsertObjectsIntoKey("Coloration", items);
    xml->SetObjectForKey("Colorations.Coloration", *coloration);
    return xml.release();
}
