// The page objects of a card job: one Object a filter rectangle or layout,
// with its place in points and its transformations (the coloration, then
// its "special" variant when the coloration's ink setting is enabled).
#include "UXmlCardJob.h"

#include "CLayoutEnvelopItem.h"
#include "CLayoutFilterRectItem.h"
#include "NColoration.h"
#include "NColorations.h"
#include "NInkSetting.h"
#include "UXmlCardJobText.h"

#include <algorithm>
#include <memory>

using namespace xmlcardjob;

namespace {

using TAttributes = NDataContainerAttributesList;

// Makes a node with one key and its attributes. The unique_ptr owns the node until a caller gives
// it up with release(), because NDataContainerArray is filled with raw pointers.
std::unique_ptr<NXML> element(const std::string& name, const TAttributes& attributes)
{
    auto xml = std::make_unique<NXML>();
    xml->Create(name);
    xml->SetAttributesForKey(name, attributes);
    return xml;
}

// An id of -1 stands for an absent source: the attribute is left out altogether, not written as
// "-1". Attributes keep the order in which they are pushed, so the callers place this call exactly
// where the id belongs in the list.
void addId(TAttributes& attributes, const char* name, int id)
{
    if (id != -1)
        attributes.push_back({name, std::to_string(id)});
}

NColoration* colorationOf(NColorations* job, int index)
{
    // The test for a negative index has to come before the cast, which would turn -1 into a huge
    // unsigned position. With three colorations, 0 to 2 give a pointer; 3, -1 or a null job give
    // null.
    return job && index >= 0 && index < job->Size() ? job->GetAt(unsigned(index)) : nullptr;
}

// The Object with its transformations; the place attributes follow.
void objectWith(NXML& object, NDataContainerArray& transformations)
{
    // Create names the node, so this runs before a writer sets the attributes of Object or inserts
    // further children into it.
    object.Create("Object");
    object.SetValueForKey("Object.Transformations", "");
    object.InsertObjectsIntoKey("Object.Transformations", transformations);
}

const char* yesNo(bool value)
{
    return value ? "Y" : "N";
}

// What both writers do around their own part: no object for an item
// without a coloration, -109 for a missing one, the failure logged under
// the writer's name; `build` fills the Object for the item's index and
// whether the coloration's ink setting is enabled.
template <class Build>
int16_t writeObject(CLayoutElement* item, NColorations* job, const char* name, NXML& object, bool& written,
                    Build build)
{
    // Cleared first, so that each early return and each failure leaves it false. A caller needs it
    // beside the result, since 0 is also returned for an item that has no object.
    written = false;
    try {
        const int dataIndex = item->GetDataIndex();
        if (dataIndex == -1)
            return 0;
        // The item's index must already be a position in the job. XmlSources renumbers the card's
        // items that way, so it has to run before the objects are written.
        NColoration* coloration = colorationOf(job, dataIndex);
        if (!coloration)
            return Fail(name, -109);
        // The Object is built in a local and assigned only when complete. If the build step
        // throws, the caller's object keeps its former content and written stays false.
        NXML built;
        build(built, dataIndex, coloration->InkSettingAddr()->IsEnable());
        object = built;
        written = true;
        return 0;
    } catch (const std::exception&) {
        // A standard exception from reading the item or building the node ends here as -36, logged
        // under the writer's name.
        return Fail(name, -36);
    }
}

} // namespace

// Two numbers must not be mixed up here: the parameter index becomes the Id of the Object, while
// the index attribute of each transformation is the item's coloration position in the job.
// SourceID and the ids in the transformations refer to Source entries.
int16_t UXmlCardJob::XmlLayoutFilterRectItem(CLayoutFilterRectItem* item, NColorations* job, int index,
                                             int documentId, int colorationsId, int infoLayoutId, NXML& object,
                                             bool& written)
{
    return writeObject(item, job, "XmlLayoutFilterRectItem", object, written,
                       [&](NXML& built, int dataIndex, bool special) {
        NDataContainerArray transformations;
        TAttributes main{{"coloID", std::to_string(colorationsId)}};
        addId(main, "idatID", infoLayoutId);
        main.push_back({"specialcolor", "0"});
        main.push_back({"index", std::to_string(dataIndex)});
        transformations.push_back(element("Coloration", main).release());
        if (special) {
            // The variant names the document as originalID and carries no specialcolor, so it is
            // built anew and not copied from the main attributes.
            TAttributes variant{{"coloID", std::to_string(colorationsId)}};
            addId(variant, "idatID", infoLayoutId);
            variant.push_back({"originalID", std::to_string(documentId)});
            variant.push_back({"index", std::to_string(dataIndex)});
            transformations.push_back(element("Colorspecial", variant).release());
        }
        objectWith(built, transformations);
        // Only top is held at zero here: a top of -2.5 is written as 0, while a negative left is
        // passed on as it is.
        built.SetAttributesForKey("Object", {{"Id", std::to_string(index)},
                                             {"SourceID", std::to_string(documentId)},
                                             {"top", Points(std::max(0.0, item->GetTopPt(1.0)))},
                                             {"left", Points(item->GetLeftPt(1.0))},
                                             {"width", Points(item->GetWidthPt(1.0))},
                                             {"height", Points(item->GetHeightPt(1.0))},
                                             {"iccID", "0"}});
        // The source rectangle is written as an offset and a size. Left 10, top 20, right 110 and
        // bottom 70 give x 10, y 20, h 100 and v 50, so h is the horizontal extent and v the
        // vertical one.
        const qelTypes::DRect source = item->GetFilterSourceRectPt();
        NDataContainerArray place;
        place.push_back(
            element("SourceOffset", {{"x", Points2(source.left)}, {"y", Points2(source.top)}}).release());
        place.push_back(element("SourceSize", {{"h", Points(source.right - source.left)},
                                               {"v", Points(source.bottom - source.top)}})
                            .release());
        built.InsertObjectsIntoKey("Object", place);
    });
}

// Works like the filter rectangle writer, but with the layout's own file named by lytID and
// without a source rectangle. SourceID is still the document.
int16_t UXmlCardJob::XmlLayoutEnvelopItemItem(CLayoutEnvelopItem* item, NColorations* job, int index,
                                              int documentId, int colorationsId, int infoLayoutId,
                                              int systemInfoId, int layoutId, double resolution, NXML& object,
                                              bool& written)
{
    return writeObject(item, job, "XmlLayoutEnvelopItemItem", object, written,
                       [&](NXML& built, int dataIndex, bool special) {
        // What both transformations of a layout say after their ids.
        const TAttributes body{{"lytID", std::to_string(layoutId)},
                               {"index", std::to_string(dataIndex)},
                               {"factor", Number(item->GetRate() * 100.0)},
                               {"header", yesNo(item->IsExportHeader())},
                               {"bodyDir", item->IsHorizontal() ? "H" : "V"},
                               {"bodyCompact", yesNo(item->IsCompact())},
                               {"bodyHideBack", yesNo(item->IsHideBackground())},
                               {"resolution", Number(resolution)}};
        // The shared attributes above hold the rate as a percentage, so a rate of 0.75 becomes a
        // factor of 75.
        NDataContainerArray transformations;
        TAttributes main{{"coloID", std::to_string(colorationsId)}};
        addId(main, "idatID", infoLayoutId);
        main.push_back({"specialcolor", "0"});
        addId(main, "sysID", systemInfoId);
        // The shared attributes follow the ids, and sysID is the last id before them. A new
        // attribute meant for both transformations belongs in body, one for a single
        // transformation in its own list.
        main.insert(main.end(), body.begin(), body.end());
        transformations.push_back(element("Colorlayout", main).release());
        if (special) {
            // The variant has neither specialcolor nor sysID; apart from those two it says the
            // same as the main transformation.
            TAttributes variant{{"coloID", std::to_string(colorationsId)}};
            addId(variant, "idatID", infoLayoutId);
            variant.insert(variant.end(), body.begin(), body.end());
            transformations.push_back(element("Layoutspecial", variant).release());
        }
        objectWith(built, transformations);
        // Both top and left are held at zero here, and the size is not reduced to match: a left of
        // -5 with a width of 100 is written as 0 and 100.
        built.SetAttributesForKey("Object", {{"Id", std::to_string(index)},
                                             {"SourceID", std::to_string(documentId)},
                                             {"top", Points(std::max(0.0, item->GetTopPt(1.0)))},
                                             {"left", Points(std::max(0.0, item->GetLeftPt(1.0)))},
                                             {"width", Points(item->GetWidthPt(1.0))},
                                             {"height", Points(item->GetHeightPt(1.0))}});
    });
}
