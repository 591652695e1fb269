// The transform base class, the element registry and the exception family.
#include "NRipCMMConvertTransform.h"
#include "NRipCMMProofingTransform.h"
#include "NRipColorationExTransform.h"
#include "NRipColorlayoutTransform.h"
#include "NRipColorsamplerExTransform.h"
#include "NRipRuleTransform.h"
#include "NRipTextTransform.h"
#include "NRipTransformRegistry.h"
#include "TransformTestSupport.h"

using namespace transformtest;

// Walks the registry slot by slot and holds each one against a row of the table below. The row
// gives the element name, the class and the base the slot must have, and the object made from the
// slot must be a transform that reports that same record. The base class record and the
// exceptions' names, codes and cloning are checked after the loop.
TEST(TransformRegistry, EveryNameMakesItsClassWithItsBaseAndException)
{
    struct Row {
        const char* element;
        const char* className;
        const char* base;
        const char* error;
    };
    // The rows stand in registry order, because row i is compared with slot i: a new element needs
    // its row at the same position. Two elements may share a class, as ConvertProfiles and
    // ConvertProfile do. Colorsampler and Rule are the rows whose base is itself a concrete
    // transform.
    const Row rows[] = {
        {"Flip", "NRipFlipTransform", "NRipTransform", "Flip transformation error"},
        {"Rotate", "NRipRotateTransform", "NRipTransform", "Rotate transformation error"},
        {"Rapport", "NRipQelRapportTransform", "NRipTransform", "Rapport transformation error"},
        {"Scale", "NRipScaleTransform", "NRipTransform", "Scale transformation error"},
        {"Halftone", "NRipHalftoneTransform", "NRipTransform", "Halftone transformation error"},
        {"Coloration", "NRipColorationExTransform", "NRipTransform", "Coloration transformation error"},
        {"Colorsampler", "NRipColorsamplerExTransform", "NRipColorationExTransform",
         "ColorSampler transformation error"},
        {"Colorspecial", "NRipColorspecialExTransform", "NRipTransform", "ColorSpecial transformation error"},
        {"Colorlayout", "NRipColorlayoutExTransform", "NRipTransform", "ColorLayout transformation error"},
        {"Chromund", "NRipChromundTransform", "NRipTransform", "Chromund transformation error"},
        {"BitsPerComponent", "NRipBitsPerComponentTransform", "NRipTransform",
         "Bits per component transformation error"},
        {"BandAddition", "NRipBandAdditionTransform", "NRipTransform", "Band addition transformation error"},
        {"BandOrder", "NRipBandOrderTransform", "NRipTransform", "Band order transformation error"},
        {"Layoutspecial", "NRipLayoutspecialTransform", "NRipTransform",
         "Layout special transformation error"},
        {"ConvertProfiles", "NRipCMMConvertTransform", "NRipTransform", "CMM convert transformation error"},
        {"ConvertProfile", "NRipCMMConvertTransform", "NRipTransform", "CMM convert transformation error"},
        {"AssignProfile", "NRipCMMAssignTransform", "NRipTransform", "CMM assign transformation error"},
        {"MapLut", "NRipMapLutTransform", "NRipTransform", "Maplut transformation error"},
        {"Gamma", "NRipGammaTransform", "NRipTransform", "Gamma transformation error"},
        {"ChromundCMM", "NRipChromundCMMTransform", "NRipTransform", "ChromundCMM transformation error"},
        {"Sharpen", "NRipSharpenTransform", "NRipTransform", "Sharpen transformation error"},
        {"Texturize", "NRipTexturizeTransform", "NRipTransform", "Texturize transformation error"},
        {"Blur", "NRipBlurTransform", "NRipTransform", "Blur transformation error"},
        {"Lumetra", "NRipLumetraTransform", "NRipTransform", "Lumetra transformation error"},
        {"Text", "NRipTextTransform", "NRipTransform", "Text transformation error"},
        {"Invert", "NRipInvertTransform", "NRipTransform", "Invert transformation error"},
        {"Gradient", "NRipGradientTransform", "NRipTransform", "Gradient transformation error"},
        {"Rule", "NRipRuleTransform", "NRipTextTransform", "Rule transformation error"},
        {"RipCMM", "NRipCMMTransform", "NRipTransform", "RipCMM transformation error"},
        {"Crop", "NRipCropTransform", "NRipTransform", "Crop transformation error"},
        {"HueSaturation", "NRipHSLTransform", "NRipTransform", "HSL transformation error"},
        {"ReplaceColor", "NRipReplaceColorTransform", "NRipTransform", "Replace color transformation error"},
        {"Posterize", "NRipPosterizeTransform", "NRipTransform", "Posterize transformation error"},
        {"Cache", "NRipCacheTransform", "NRipTransform", "Cache transformation error"},
        {"code", "NRipCodeTransform", "NRipTransform", "Code transformation error"},
        {"InkLimit", "NRipInkLimitTransform", "NRipTransform", "Ink limit transformation error"},
        {"BandCount", "NRipBandCountTransform", "NRipTransform", "Band count transformation error"},
        {"Vlrs", "NRipVlrsTransform", "NRipTransform", "Vlrs transformation error"},
        {"Choke", "NRipChokeTransform", "NRipTransform", "Choke transformation error"},
        {"SpecColoration", "NRipSpecColorationTransform", "NRipTransform",
         "Spectral Coloration transformation error"},
        {"EmbedColoration", "NRipEmbedColorationTransform", "NRipTransform",
         "Embed coloration transformation error"},
    };
    // An element added to only one of the two tables stops the build here, which also keeps
    // rows[i] in bounds in the loop.
    static_assert(std::size(rows) == NRipTransformRegistry::kCount);
    const QelVImage input = Rgb(4, 4);
    for (int32_t i = 0; i < NRipTransformRegistry::kCount; ++i) {
        const Row& row = rows[i];
        // Adds the element name to any failure in this pass, since the checks below share their
        // line numbers across all slots.
        SCOPED_TRACE(row.element);
        EXPECT_STREQ(NRipTransformRegistry::kDefaultFiltersStr[i], row.element);
        const NRuntimeClass* record = NRipTransformRegistry::typeObjectsTable()[i];
        // Ends the test on an empty slot, because the next lines read through the pointer.
        ASSERT_NE(record, nullptr);
        EXPECT_STREQ(record->_className, row.className);
        EXPECT_STREQ(record->_pfnGetBaseClass()->_className, row.base);
        EXPECT_EQ(record->_schema, 0xFFFFu);
        // Looks along the whole base chain, so it also holds for Rule, which reaches NRipTransform
        // only through NRipTextTransform.
        EXPECT_TRUE(record->IsDerivedFrom(NRipTransform::GetThisClass()));

        // CreateObject hands back a plain pointer; the unique_ptr deletes the object at the end of
        // each pass, also when an ASSERT leaves the test early.
        std::unique_ptr<NBaseObject> made(record->CreateObject());
        auto* transform = dynamic_cast<NRipTransform*>(made.get());
        ASSERT_NE(transform, nullptr);
        // Compares addresses, not names: a class that inherited GetRuntimeClass from its base
        // instead of supplying its own would return the base's record and fail.
        EXPECT_EQ(transform->GetRuntimeClass(), record);
        if (transformtest::IsBuilt(row.element))
            continue;
        // A transform still to come reports it and never passes the image on.
        TCapturedErrors errors;
        QelVImage output;
        EXPECT_EQ(transform->Link(input, output), 1);
        EXPECT_FALSE(output.isValid());
        ASSERT_EQ(errors.texts.size(), 1u);
        EXPECT_EQ(errors.texts[0].substr(0, errors.texts[0].find(':')), row.error);
        EXPECT_NE(errors.texts[0].find("is not built"), std::string::npos);
        ASSERT_NE(transform->GetPreImage(), nullptr);
        EXPECT_EQ(transform->GetPostImage(), nullptr);
    }
    // The base class can't be made by name: its record has no create function, while every record
    // in the table must make an object.
    EXPECT_EQ(NRipTransform::GetThisClass()->_pfnCreateObject, nullptr);
    EXPECT_EQ(NRipTransform::GetThisClass()->_pfnGetBaseClass(), NRipBaseObject::GetThisClass());

    // The two classes the job makes itself have no element name.
    for (const NRuntimeClass* nameless :
         {NRipColorlayoutTransform::GetThisClass(), NRipCMMProofingTransform::GetThisClass()})
        for (int32_t i = 0; i < NRipTransformRegistry::kCount; ++i)
            EXPECT_NE(NRipTransformRegistry::typeObjectsTable()[i], nameless);
    // These two exceptions belong to classes without a row in the table, so their names are
    // checked on their own.
    EXPECT_STREQ(NRipColorlayoutTransformException().name(), "ColorLayout transformation error");
    EXPECT_STREQ(NRipCMMProofingTransformException().name(), "CMM proofing transformation error");
    // A default-constructed exception carries code 1500; the Rule exception below shows that a
    // code given to the constructor replaces it.
    EXPECT_EQ(NRipFlipTransformException().code(), 1500);
    // The source is a temporary that is gone after this statement, so the clone has to stand on
    // its own. It is held as an NException to show that name and code survive without the static
    // type.
    std::unique_ptr<NException> copy(NRipRuleTransformException("bad", 7).clone());
    EXPECT_STREQ(copy->name(), "Rule transformation error");
    EXPECT_EQ(copy->code(), 7);
    // Rethrowing through the base pointer must raise the derived type; a plain throw of the
    // NException reference would slice it, and handlers for the Rule exception would miss it.
    EXPECT_THROW(copy->rethrow(), NRipRuleTransformException);
}

TEST(TransformRegistry, NamesMatchWithoutCaseInTableOrder)
{
    EXPECT_EQ(NRipTransformRegistry::IndexOf("FLIP"), 0);
    // ConvertProfile is a prefix of ConvertProfiles and stands after it, so a lookup that compared
    // only the length of the given name would answer 14 for both. The expected 14 and 15 need a
    // match of the whole name.
    EXPECT_EQ(NRipTransformRegistry::IndexOf("convertprofiles"), 14);
    EXPECT_EQ(NRipTransformRegistry::IndexOf("CONVERTPROFILE"), 15);
    EXPECT_EQ(NRipTransformRegistry::typeObjectsTable()[14], NRipCMMConvertTransform::GetThisClass());
    EXPECT_EQ(NRipTransformRegistry::typeObjectsTable()[15], NRipCMMConvertTransform::GetThisClass());
    // The table spells this entry "code" in lower case, so case is ignored on the table's side as
    // well.
    EXPECT_EQ(NRipTransformRegistry::IndexOf("Code"), 34);
    // One letter more than the entry "Colorlayout" is already no match, and a miss gives -1 rather
    // than a slot.
    EXPECT_EQ(NRipTransformRegistry::IndexOf("Colorlayouts"), -1);
    EXPECT_EQ(NRipTransformRegistry::IndexOf(""), -1);
}
