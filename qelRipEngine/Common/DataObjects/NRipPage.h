#pragma once

// One "Page" of a job ticket: its placed elements (objects, conditionals and
// repetitions, owned, each with the page as parent), its repeat record
// ("RapportInfo"), the transformations of the whole page image (manager 0 as
// loaded) and the page matrix that the engine sets for zooming.
//
// The page keeps the element it was loaded from, minus "Objects",
// "RapportInfo" and "Transformations", which it owns; everything else
// survives a load and a save. It writes what it kept, then "Objects" (each
// element's own form, a container's group flattened), then the main list of
// "Transformations" (each in its loaded form), then "RapportInfo". Children
// of "Objects" are matched by name without regard to case; others are
// dropped.
//
// Validation: "Id" an integer 0 to 999999, "width" and "height" reals with
// units, 0 or more; a failure fails the load with its report.
//
// Notifications (when a centre is reached through the parents): the page
// observes "Zoom", "RestoreDefaults", "RestoreDefaultMatrix" and, only when
// it belongs to a top-level job (not to a job nested in another),
// "ProofingProfile"; it posts "PageMatrixChanged" with the address of its
// matrix when that is set. Observers are installed at most once.

#include "NRipChildRead.h"
#include "NRipObject.h"
#include "NRipRapportInfo.h"
#include "NRipTransformable.h"
#include "QelVTransform.h"

#include <cstdint>
#include <memory>
#include <vector>

class NNotificationCenter;

// Test seams, null in use: called when a page starts composing its objects
// (CreateImage), once the images it and they made before are let go; and
// with the size of each page image composed with its objects, before it is
// returned.
extern void (*gPageComposingForTests)();
extern void (*gPageComposedForTests)(int width, int height);

class NRipPage : public NRipTransformable {
    NDECLARE_DYNAMIC(NRipPage)
public:
    // The children the page owns: the first of each name is read (and every
    // one of the name leaves the kept copy); any other child is kept, unread.
    static const char* const kOwnedElements[3];
    static NRipChildRead ReadsElement(const std::string& name);

    NRipPage();
    NRipPage(NDataContainer* data, NBaseObject* parent);
    NRipPage(const NRipPage& other, NBaseObject* parent);
    ~NRipPage() override;
    using NRipBaseObject::ChildAttributeForKey;

    void Clone(NRipBaseObject& other) override;
    NRipPage& operator=(const NRipBaseObject& other) override;
    NRipPage& operator=(const NRipPage& other);
    int32_t SetData(NDataContainer* data) override;
    // As SetData, the page keeping `data` itself (its layout's copy of the
    // element) as its loaded copy instead of a clone of it; -1 for a null one.
    int32_t SetDataTaken(std::unique_ptr<NDataContainer> data);
    NDataContainer* GetData(int32_t index) override;
    // A bare key, or "RapportInfo.key", is an attribute of the repeat record.
    bool ChildAttributeForKey(const std::string& key, NString& value, int32_t index) override;
    void AddObservers() override;
    void RemoveObservers() override;
    void Clear() override;
    bool Empty(int32_t index) override;
    int32_t IterateObjects(const std::string& name, IterateCallback callback, int32_t index,
                           void* data) override;

    // The first failing validator's result, 0 when all pass.
    using NRipTransformable::Validate;
    virtual int32_t Validate(int32_t index);
    // Once until Unrefactor: the members are refactored in order with the
    // page's providers (the first non-zero answer is the page's), then
    // transform manager 1 becomes refactored copies
    // of the page's own transformations followed by what the Output of the
    // nearest job adds (its transforms, then its RipCMM's); the first
    // non-zero answer fails the refactor.
    int32_t Refactor(uint64_t flags, NRipBasePtrArray* providers) override;
    // "Page.Id", "Page.index" (the Id plus 1); another attribute of "Page"
    // empty with bit 0 of the flags (or the replace mode), else reported
    // and -1; another element -1.
    int32_t ReplaceValue(const std::string& key, NString& value, int32_t index, uint64_t flags) override;
    // Drops the refactored copy (with kUnrefactorMembers the members' too)
    // and unrefactors the parent.
    void Unrefactor(uint64_t flags) override;
    // The page image (see NRipPageImage.cpp): the output's white canvas at
    // the layout's resolution ("pixel/cm" times 2.54) with the enabled
    // objects pasted, cut to their boxes and to the canvas, in one pass
    // unless an object blends (multiply below 100) or carries an alpha band
    // over the canvas's bands; tagged with the output profile and the repeat
    // record, through manager 1. Empty on any failure (reported).
    QelVImage CreateImage(QelVTransform* transform) override;
    // The page image without its objects: the white canvas through the same
    // steps, not kept as the page's image. Its size, bands and format are the
    // page image's (every object is cut to the canvas), so a caller that only
    // measures the page need not compose it. Empty on any failure (reported).
    QelVImage CanvasImage();
    // Iteration callback: sets the state's sequential flag and keeps the
    // image the object made, which the page then places; 0.
    static int _checkBlend(const NBaseObject* object, void* state);
    // Gives the page a new size (texts with units) and moves and stretches
    // its objects by their auto-resize words (NRipPageResize.cpp); with
    // flags 0 a page with a repeat record changes only the record's size.
    // 0, or -1 with nothing changed (reported).
    virtual int32_t Resize(const NString& width, const NString& height, unsigned long flags);
    // Replaces the post transformations of the loaded transformation manager
    // with those of the XML text, then unrefactors the page; nothing without
    // that manager. A text that does not parse raises QelXMLParseErrorException
    // and the page is left as it was, as does a list that does not load whole,
    // after the transformation's own report, with QelRuntimeException
    // (NRipPagePostTransforms.cpp).
    void SetPostTransforms(const NString& xml);
    // The page's proofing steps taken out of its loaded transformations
    // (the caller owns them), and put back in place of whatever proofing the
    // page has then (NRipPagePostTransforms.cpp): a preview proofs to sRGB
    // for itself only.
    std::vector<NRipTransform*> TakeProofing();
    void PutProofing(std::vector<NRipTransform*> saved);
    // A fraction text ("1/4", "3", "1/2/2") as a number; 0 for an empty text.
    static double _fraction2Proportion(const NString& text);
    // The refactored "title", empty when absent.
    virtual NString GetTitle();
    // The page element with its repeat record unless that is the default
    // one, from the refactored copy; null on failure. Owned by the caller.
    NDataContainer* GetPageInfo(uint64_t flags);

    size_t Size() const { return _objects.size(); }
    NRipBaseObject* operator[](size_t index) const;
    // Takes ownership and becomes the parent.
    void PushBack(NRipBaseObject* object);
    // Every "Object" reachable through the page, containers' included.
    int32_t ObjectsAddr(std::vector<NRipObject*>* out, int32_t index);
    NRipBaseObject* ObjectAddr(int32_t position, int32_t index);

    NRipRapportInfo* RapportInfoAddr() { return &_rapportInfo; }
    void SetRapportInfo(NRipRapportInfo& info) { _rapportInfo = info; }
    // The refactored repeat's attributes (a missing one leaves its text);
    // false when the repeat is the default one.
    bool GetRapportInfo(NString& direction, NString& fractionHigh, NString& fractionLow, NString& width,
                        NString& height);

    void SetTransformation(const QelVTransform& matrix);
    QelVTransform GetTransformation() const { return _transformation; }

    // Handlers: (the page, the payload).
    // Payload: two doubles, the horizontal and vertical zoom factors.
    static int OnZoomDocument(void* observer, void* payload);
    static int OnRestoreDefaultMatrix(void* observer, void* payload);
    static int OnRestoreDefaults(void* observer, void* payload);
    // Payload: a TProofingInfo.
    static int OnProofingProfile(void* observer, void* payload);

protected:
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* providers) override;

private:
    // CreateImage's steps, the objects pasted only when `withObjects`.
    QelVImage _compose(bool withObjects);
    // The variables and sources among the providers replace the references
    // of the refactored copy through its text.
    void _replacePageVariables(NRipBasePtrArray& providers);
    // "width" and "height" in points; a missing one from the objects' box
    // measured from the origin. -1 when the objects cannot be collected.
    int32_t _settleSize();
    int32_t _provider(const std::string& key, NString& value, uint64_t flags);
    int32_t _load(NDataContainer* data);
    // What a load does once the loaded copy is held: the members and objects
    // read out of it, the transforms loaded, the copy validated.
    int32_t _loadMembers();
    NDataContainer* _save(int32_t index);
    NDataContainer* _info(int32_t index);
    void _copy(const NRipPage& other);
    void _clear();
    void _dispose();
    void _addObservers();
    void _removeObservers();
    NNotificationCenter* _centre();
    static std::unique_ptr<NRipBaseObject> _makeElement(const std::string& name, NBaseObject* parent);

    std::vector<std::unique_ptr<NRipBaseObject>> _objects;
    QelVTransform _transformation;
    NRipRapportInfo _rapportInfo;
    bool _observing = false;
};
