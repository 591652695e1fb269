/*
 * Moves values between layout fields and their sources, in both directions, with one walk shared
 * by two coloration models. TWalk holds the logic and takes a model struct as its template
 * argument; the model names the coloration type and forwards to the item fillers that understand
 * it, so the choice is made at compile time. Layout and Data go through a container and descend
 * into repeats, while Item and DataItem handle one field by reading its name, finding the category
 * and calling that category's filler. The public classes at the end only bind their arguments to
 * one of the two instantiations. No state is kept between calls.
 */
#include "ULayoutFiller.h"

#include "CLayoutFieldItem.h"
#include "CLayoutFillData.h"
#include "CLayoutRepeat.h"
#include "NColoration.h"
#include "ULayoutFieldName.h"
#include "ULayoutItemFillerCLR.h"
#include "ULayoutItemFillerDOC.h"
#include "ULayoutItemFillerSTD.h"
#include "ULayoutItemFillerSYS.h"
#include "ULayoutItemFillerUSR.h"

#include "CColoration.h"

namespace {

using namespace ULayoutFieldName;

// What differs between the two coloration models.
struct TOlderModel {
    using Coloration = CColoration;
    static int32_t Count(CColoration* c) { return c->CountItems(); }
    static int16_t Standard(CLayoutFieldItem* e, const char* n, CPSProperties* p, CColoration* c)
    {
        return ULayoutItemFillerSTD::FillLayoutItem(e, n, p, c);
    }
    static int16_t StandardBack(CLayoutFieldItem* e, const char* n, CColoration* c)
    {
        return ULayoutItemFillerSTD::FillDataItem(e, n, c);
    }
    static int16_t Items(CLayoutFieldItem* e, const char* n, CColoration* c)
    {
        return ULayoutItemFillerCLR::FillLayoutItem(e, n, c);
    }
    static int16_t ItemsBack(CLayoutFieldItem* e, const char* n, CColoration* c)
    {
        return ULayoutItemFillerCLR::FillDataItem(e, n, c);
    }
    // In this model the coloration's user fields live in the separate container, so the coloration
    // argument is ignored.
    static int16_t User(CLayoutFieldItem* e, const char* n, CColoration*, CDataContainer* d)
    {
        return ULayoutItemFillerUSR_CLR::FillLayoutItem(e, n, d);
    }
    static int16_t UserBack(CLayoutFieldItem* e, const char* n, CColoration*, CDataContainer* d)
    {
        return ULayoutItemFillerUSR_CLR::FillDataItem(e, n, d);
    }
};

// Must offer the same static functions with the same parameter lists as TOlderModel, because TWalk
// calls them by name on either one.
struct TFrameworkModel {
    using Coloration = NColoration;
    static int32_t Count(NColoration* c) { return c->Size(); }
    static int16_t Standard(CLayoutFieldItem* e, const char* n, CPSProperties* p, NColoration* c)
    {
        return ULayoutItemFillerNSTD::FillLayoutItem(e, n, p, c);
    }
    static int16_t StandardBack(CLayoutFieldItem* e, const char* n, NColoration* c)
    {
        return ULayoutItemFillerNSTD::FillDataItem(e, n, c);
    }
    static int16_t Items(CLayoutFieldItem* e, const char* n, NColoration* c)
    {
        return ULayoutItemFillerNCLR::FillLayoutItem(e, n, c);
    }
    static int16_t ItemsBack(CLayoutFieldItem* e, const char* n, NColoration* c)
    {
        return ULayoutItemFillerNCLR::FillDataItem(e, n, c);
    }
    // Here the user fields are read from the coloration itself and the container is ignored, the
    // reverse of TOlderModel.
    static int16_t User(CLayoutFieldItem* e, const char* n, NColoration* c, CDataContainer*)
    {
        return ULayoutItemFillerUSR_NCLR::FillLayoutItem(e, n, c);
    }
    static int16_t UserBack(CLayoutFieldItem* e, const char* n, NColoration* c, CDataContainer*)
    {
        return ULayoutItemFillerUSR_NCLR::FillDataItem(e, n, c);
    }
};

// Both public classes declare this same value, so the shared walk can take it from either of them.
constexpr int16_t kNoElement = ULayoutFillerIData::kNoElement;

// The body is compiled once per model. A new category needs a case in Item, and also in DataItem
// if its fields can be written back; without one the default skips such fields silently.
template <class Model> struct TWalk {
    using C = typename Model::Coloration;

    // Works out how often a repeat should occur. The error code travels in the same return value
    // as the count, so a negative result means failure and not a number of items.
    static int32_t Count(CLayoutRepeat* repeat, C* coloration)
    {
        if (!repeat)
            return kNoElement;
        // Zeroed first, so the buffer is a valid empty string even before the name is written into
        // it.
        char name[kNameSize] = {};
        repeat->GetFieldName(name, sizeof name);
        DropMark(name);
        // Item passes true because it hands the same buffer on to a filler; here the name is not
        // needed once the category is known.
        switch (Category(name, false)) {
        case kUserDocument:
        case kUserColoration:
        case kUserSystem:
            // Repeats over user data keep the count they already have. Layout then sets that same
            // number again.
            return repeat->GetRepeatCount();
        case kColoration:
            if (coloration)
                return Model::Count(coloration);
            // Without a coloration the repeat still occurs once. With a coloration of five entries
            // the line above gives 5.
            return 1;
        default:
            return 1;
        }
    }

    // Fills one field. An element that is not a field gives 0, not an error, so a caller can pass
    // any element without stopping its own loop.
    static int16_t Item(CLayoutElement* element, CPSProperties* p, C* c, CDataContainer* doc,
                        CDataContainer* clr, CDataContainer* sys)
    {
        if (!element)
            return kNoElement;
        CLayoutFieldItem* field = CLayoutFillData::FieldElement(element);
        if (!field)
            return 0;
        char name[kNameSize] = {};
        field->GetFieldName(name, sizeof name);
        DropMark(name);
        // Has to run before the filler calls below, since they receive the name buffer as Category
        // leaves it.
        switch (Category(name, true)) {
        case kStandard:
            return Model::Standard(field, name, p, c);
        case kDocument:
            return ULayoutItemFillerDOC::FillLayoutItem(field, name, p);
        case kColoration:
            return Model::Items(field, name, c);
        case kSystem:
            return ULayoutItemFillerSYS::FillLayoutItem(field, name);
        case kUserDocument:
            return ULayoutItemFillerUSR_DOC::FillLayoutItem(field, name, doc);
        case kUserColoration:
            return Model::User(field, name, c, clr);
        case kUserSystem:
            return ULayoutItemFillerUSR_SYS::FillLayoutItem(field, name, sys);
        // A name outside the known categories is no failure: the field keeps its content and the
        // walk goes on.
        default:
            return 0;
        }
    }

    // Depth-first walk in item order. The loop condition tests result, so the first error leaves
    // this level, and each enclosing level then stops on the same value.
    static int16_t Layout(CLayoutContainer* container, CPSProperties* p, C* c, CDataContainer* doc,
                          CDataContainer* clr, CDataContainer* sys)
    {
        if (!container)
            return kNoElement;
        int16_t result = 0;
        for (int i = 0, n = container->CountItems(); i < n && result == 0; ++i) {
            CLayoutElement* element = container->GetItem(i);
            if (element && element->GetClassID() == layoutcodes::kRepeat) {
                auto* repeat = static_cast<CLayoutRepeat*>(element);
                // The count is set before descending, so the inner walk sees the repeat at its new
                // size. For a coloration of five entries it is set to 5 and only then are the
                // fields inside it filled.
                result = repeat->SetRepeatCount(Count(repeat, c));
                if (result == 0)
                    result = Layout(repeat, p, c, doc, clr, sys);
                // Resizing and filling a repeat may change how many items this container holds, so
                // the bound is read again instead of trusting the number taken at the start.
                n = container->CountItems();
            } else if (CLayoutFillData::FieldElement(element)) {
                result = Item(element, p, c, doc, clr, sys);
            }
        }
        return result;
    }

    // The counterpart of Item for writing back. It takes no properties, because none of the
    // fillers called here needs them.
    static int16_t DataItem(CLayoutElement* element, C* c, CDataContainer* doc, CDataContainer* clr,
                            CDataContainer* sys)
    {
        if (!element)
            return kNoElement;
        CLayoutFieldItem* field = CLayoutFillData::FieldElement(element);
        if (!field)
            return 0;
        char name[kNameSize] = {};
        field->GetFieldName(name, sizeof name);
        DropMark(name);
        switch (Category(name, true)) {
        case kStandard:
            return Model::StandardBack(field, name, c);
        case kColoration:
            return Model::ItemsBack(field, name, c);
        case kUserDocument:
            return ULayoutItemFillerUSR_DOC::FillDataItem(field, name, doc);
        case kUserColoration:
            return Model::UserBack(field, name, c, clr);
        case kUserSystem:
            return ULayoutItemFillerUSR_SYS::FillDataItem(field, name, sys);
        default: // the document's and the system's fields are never written
            return 0;
        }
    }

    // Follows the same order and error rule as Layout. Since no repeat is resized, the item count
    // read at the start stays in use for the whole loop.
    static int16_t Data(CLayoutContainer* container, C* c, CDataContainer* doc, CDataContainer* clr,
                        CDataContainer* sys)
    {
        if (!container)
            return kNoElement;
        int16_t result = 0;
        for (int i = 0, n = container->CountItems(); i < n && result == 0; ++i) {
            CLayoutElement* element = container->GetItem(i);
            if (element && element->GetClassID() == layoutcodes::kRepeat)
                result = Data(static_cast<CLayoutRepeat*>(element), c, doc, clr, sys);
            else if (CLayoutFillData::FieldElement(element))
                result = DataItem(element, c, doc, clr, sys);
        }
        return result;
    }
};

using TOlder = TWalk<TOlderModel>;
using TFramework = TWalk<TFrameworkModel>;

} // namespace

// --- older coloration model ------------------------------------------------------------------

int16_t ULayoutFillerIData::FieldSet(char* name, bool strip)
{
    // Unlike the walks, this does not drop the mark first: the caller's buffer goes to Category as
    // it is.
    return Category(name, strip);
}

int16_t ULayoutFillerIData::FillLayout(CLayoutContainer* container, CPSProperties* properties,
                                       CColoration* coloration, CDataContainer* userDoc,
                                       CDataContainer* userColoration, CDataContainer* userSys)
{
    return TOlder::Layout(container, properties, coloration, userDoc, userColoration, userSys);
}

// Only the repeat and the coloration decide the count. The unnamed parameters keep the signature
// in line with the other calls of the class.
int32_t ULayoutFillerIData::CountLayoutRepeatItems(CLayoutRepeat* repeat, CPSProperties*,
                                                   CColoration* coloration, CDataContainer*, CDataContainer*,
                                                   CDataContainer*)
{
    return TOlder::Count(repeat, coloration);
}

// For a single element outside a walk. A repeat passed here is not descended into; FillLayout does
// that.
int16_t ULayoutFillerIData::FillLayoutItem(CLayoutElement* element, CPSProperties* properties,
                                           CColoration* coloration, CDataContainer* userDoc,
                                           CDataContainer* userColoration, CDataContainer* userSys)
{
    return TOlder::Item(element, properties, coloration, userDoc, userColoration, userSys);
}

// Fields are written in item order until one fails. Values written before the failure stay
// written, as nothing is rolled back.
int16_t ULayoutFillerIData::FillData(CLayoutContainer* container, CColoration* coloration,
                                     CDataContainer* userDoc, CDataContainer* userColoration,
                                     CDataContainer* userSys)
{
    return TOlder::Data(container, coloration, userDoc, userColoration, userSys);
}

int16_t ULayoutFillerIData::FillDataItem(CLayoutElement* element, CColoration* coloration,
                                         CDataContainer* userDoc, CDataContainer* userColoration,
                                         CDataContainer* userSys)
{
    return TOlder::DataItem(element, coloration, userDoc, userColoration, userSys);
}

// --- colour framework colorations ------------------------------------------------------------

int16_t ULayoutFillerNInformation::FieldSet(char* name, bool strip)
{
    return Category(name, strip);
}

// The three containers have the same type, so the compiler cannot catch a swap: the order is
// document, coloration, system throughout.
int16_t ULayoutFillerNInformation::FillLayout(CLayoutContainer* container, CPSProperties* properties,
                                              NColoration* coloration, CDataContainer* userDoc,
                                              CDataContainer* userColoration, CDataContainer* userSys)
{
    return TFramework::Layout(container, properties, coloration, userDoc, userColoration, userSys);
}

// Follows the same rules as the older model, but the number of entries comes from the framework
// coloration's Size.
int32_t ULayoutFillerNInformation::CountLayoutRepeatItems(CLayoutRepeat* repeat, CPSProperties*,
                                                          NColoration* coloration, CDataContainer*,
                                                          CDataContainer*, CDataContainer*)
{
    return TFramework::Count(repeat, coloration);
}

int16_t ULayoutFillerNInformation::FillLayoutItem(CLayoutElement* element, CPSProperties* properties,
                                                  NColoration* coloration, CDataContainer* userDoc,
                                                  CDataContainer* userColoration, CDataContainer* userSys)
{
    return TFramework::Item(element, properties, coloration, userDoc, userColoration, userSys);
}

// userColoration is passed along only because the shared walk expects it; the user values go into
// the coloration.
int16_t ULayoutFillerNInformation::FillData(CLayoutContainer* container, NColoration* coloration,
                                            CDataContainer* userDoc, CDataContainer* userColoration,
                                            CDataContainer* userSys)
{
    return TFramework::Data(container, coloration, userDoc, userColoration, userSys);
}

int16_t ULayoutFillerNInformation::FillDataItem(CLayoutElement* element, NColoration* coloration,
                                                CDataContainer* userDoc, CDataContainer* userColoration,
                                                CDataContainer* userSys)
{
    return TFramework::DataItem(element, coloration, userDoc, userColoration, userSys);
}
