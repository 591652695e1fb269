// What the transform tests share: the engine world, small images made in
// memory, an error handler that keeps the engine's report texts, a job with
// one object whose "Transformations" list is under test, and a transform that
// does real image work (an inverter) so that lists can run.
#pragma once

#include "NErrorHandler.h"
#include "NRImage.h"
#include "NRipJob.h"
#include "NRipObject.h"
#include "NRipRotateTransform.h"
#include "NRipTransformClass.h"
#include "NRipTransformManager.h"
#include "NXML.h"
#include "QelVips.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace transformtest {

class WorldEnvironment : public ::testing::Environment {
public:
    void SetUp() override { QelVips::InitWorld(1024, 0x20000000, 0); }
    void TearDown() override { QelVips::Terminate(); }
};

// Keeps "<name()>: <message>" of every report, as the engine's handler
// words it.
class TCapturedErrors : public NErrorHandler {
public:
    TCapturedErrors() : _previous(NErrorHandler::set(this)) {}
    ~TCapturedErrors() override { NErrorHandler::set(_previous); }
    void exception(const NException& exc) override
    {
        texts.push_back(std::string(exc.name()) + ": " + exc.message());
    }
    void exception(const std::exception& exc) override { texts.push_back(exc.what()); }
    void exception() override { texts.push_back("unknown exception"); }
    std::vector<std::string> texts;

private:
    NErrorHandler* _previous;
};

inline std::unique_ptr<NXML> Xml(const std::string& text)
{
    auto xml = std::make_unique<NXML>();
    EXPECT_TRUE(xml->SetAsString(text)) << text;
    return xml;
}

// A width x height RGB image whose samples count up from `start`, with
// `ppm` pixels per millimetre.
inline QelVImage Rgb(int width, int height, uint8_t start = 0, double ppm = 1)
{
    const size_t n = size_t(width) * size_t(height) * 3;
    auto* pixels = static_cast<uint8_t*>(std::malloc(n));
    for (size_t i = 0; i < n; ++i)
        pixels[i] = uint8_t(start + i);
    QelVImage image(pixels, width, height, 3, vips::VImage::FMTUCHAR, 1);
    image.image()->Type = VIPS_INTERPRETATION_sRGB;
    image.image()->Xres = image.image()->Yres = ppm;
    return image;
}

inline std::vector<uint8_t> Bytes(QelVImage image)
{
    QelVImage memory = image.write();
    std::vector<uint8_t> bytes(size_t(memory.copy2mem(nullptr, 0)));
    memory.copy2mem(reinterpret_cast<char*>(bytes.data()), bytes.size());
    return bytes;
}

inline std::vector<uint8_t> Inverted(std::vector<uint8_t> bytes)
{
    for (uint8_t& b : bytes)
        b = uint8_t(255 - b);
    return bytes;
}

// The element names whose classes do their image work; the others still
// report that they are not built. Extend it as classes land.
inline bool IsBuilt(const std::string& element)
{
    for (const char* name : {"ConvertProfiles", "ConvertProfile", "Colorlayout", "Layoutspecial", "Flip", "Rotate",
                             "Rapport", "Scale", "Coloration", "Colorsampler", "Blur", "Crop", "Cache",
                             "BandAddition", "BandCount", "BandOrder", "MapLut", "Halftone", "Lumetra", "Text",
                             "Rule", "code", "Gradient"})
        if (element == name)
            return true;
    for (const char* name : {"Sharpen", "Texturize", "Choke", "SpecColoration", "EmbedColoration", "Colorspecial",
                             "HueSaturation", "ReplaceColor", "Gamma", "Posterize", "Invert", "InkLimit",
                             "BitsPerComponent", "AssignProfile", "RipCMM", "Chromund", "ChromundCMM", "Vlrs"})
        if (element == name)
            return true;
    return false;
}

// A job ("Output", "Sources") with one object, loaded from the object's XML;
// `list` is the body of its "Transformations".
struct TJobFixture {
    explicit TJobFixture(const std::string& list, const std::string& objectAttributes = "SourceID=\"s1\"")
    {
        ticket =
            Xml("<Job><Output ResolutionX=\"72\" ResolutionY=\"72\"/><Sources><Image Id=\"s1\"/></Sources>"
                "<Object " +
                objectAttributes + "><Transformations>" + list + "</Transformations></Object></Job>");
        objectXml = std::make_unique<NXML>();
        EXPECT_TRUE(ticket->GetObjectForKey("Job.Object", *objectXml, -1));
        job = std::make_unique<NRipJob>("Job", ticket.get(), nullptr);
        // The object without its list: the manager under test loads it.
        bareObject = std::make_unique<NXML>(*objectXml);
        bareObject->RemoveObjectForKey("Object.Transformations", -1);
        object = std::make_unique<NRipObject>("Object", bareObject.get(), job.get());
        // The refactored copy as written, with its members: what the
        // transforms under test read. The object's own geometry resolution
        // (which needs an output and a source) has tests of its own.
        EXPECT_EQ(object->NRipBaseObject::Refactor(0, nullptr), 0);
        for (NRipBaseObject* member : std::initializer_list<NRipBaseObject*>{
                 object->SourceSizeAddr(), object->SourceOffsetAddr(), object->RapportInfoAddr()})
            EXPECT_EQ(member->Refactor(0, nullptr), 0);
        manager = std::make_unique<NRipTransformManager>();
        manager->SetParent(object.get());
    }
    // Loads the list; refactors every transform of the manager when asked.
    int32_t Load(bool refactor = true)
    {
        const int32_t result = manager->SetData(objectXml.get());
        if (refactor) {
            for (NRipTransform* t : *manager->GetTransformationsPtr()) {
                EXPECT_EQ(t->Refactor(0, nullptr), 0);
            }
        }
        return result;
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (NRipTransform* t : *manager->GetTransformationsPtr())
            names.push_back(t->MainKey());
        return names;
    }

    std::unique_ptr<NXML> ticket;
    std::unique_ptr<NXML> objectXml;
    std::unique_ptr<NXML> bareObject;
    std::unique_ptr<NRipJob> job;
    std::unique_ptr<NRipObject> object;
    std::unique_ptr<NRipTransformManager> manager;
};

} // namespace transformtest

// Inverts every sample; reads its "enable" like any transform and fails
// without a refactored copy, as the transforms' parameter readers do.
QEL_DECLARE_TRANSFORM_CLASS(TInvertTestTransform, NRipTransform)

// Checks "angle" (a real from 0 to 360, reported as a Rotate error), "enable"
// (the switch words) and the "name" of its first "Ink" child (required).
QEL_DECLARE_TRANSFORM_CLASS(TCheckedTestTransform, NRipTransform)

// Asks for its job while it validates, refactors and links.
QEL_DECLARE_TRANSFORM_CLASS(TJobAskingTestTransform, NRipTransform)

// A "Rotate" element whose "angle" must lie from 0 to 360.
QEL_DECLARE_TRANSFORM_CLASS(TRotateCheckedTestTransform, NRipTransform)
