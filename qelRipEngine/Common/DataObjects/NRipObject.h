#pragma once

// The element "Object" of a job page: one picture placed from one source
// ("SourceID", an id of the job's sources). It holds three members read from
// its children of the same names: the source size ("SourceSize"), the source
// offset ("SourceOffset") and the repeat information ("RapportInfo"); its
// transform list ("Transformations") lives in the transform managers. The
// loaded copy keeps only the other attributes and children; saving writes
// them first, then "Transformations" (when there are transforms) and the
// members that are not empty.
//
// Attributes, validated at load (a value holding "${" waits for the refactor
// that resolves it) and again on the refactored copy:
//   "Id" (required) and "SourceID"      whole numbers 0..2147483647
//   "left", "top", "width", "height"    lengths of at least 0
//   "insideLeft", "insideTop"           lengths of any sign
//   "insideWidth", "insideHeight"       lengths of at least 0
//   "rotation" 0..360 degrees, "alpha" 0..100 percent
//   "MaintainAspectRatio" yes|no|true|false, "fitMode" none|auto,
//   "blendMode" normal|multiply|screen, "interpolationMethod"
//   default|nearest|bilinear|bicubic, "scale" after|before|clip,
//   "repeat" none|rapport, "autoResizeMethod" none|auto, "autoResizeMask"
//   left|top|right|bottom|width|height joined by "|".
// Lengths are a number with an optional unit word (points without one).
//
// The typed queries read the refactored copy, so before a refactor each one
// answers its default; they never fail. Words compare without regard to
// case. "enable" disables only for "no", "false", "off", "disabled", "0",
// "N"; the flags ("fullRapport", "MaintainAspectRatio") are true only for
// "yes", "true", "on", "enabled", "1", "Y". "rotation" and "alpha" are read
// as numbers and truncated toward zero.
//
// GetBounds answers points; a length in pixels, repeats or percent is taken
// against the source image of "SourceID" (its resolution at single
// precision), and stays its bare number when that image cannot be had.
//
// Refactoring resolves the geometry (NRipObjectGeometry.cpp): variables
// through the provider list, an object whose source cannot be used switched
// off ("enable" "no", result 0), every length written as a number followed
// by " points", the transforms the job's output needs added and sorted, the
// placement matrix made the local and original local matrix, and the
// refactored copy validated.
//
// The image (NRipObjectImage.cpp) is the source's resource, or a blank one
// pixel resource in the output's space, run through manager 1 with the
// local matrix scaled by the page's scale. Objects of one job that would
// make the same image share it (NRipPlacedImages): a motif placed many
// times is made once. The placement matrix scales the
// inside rectangle (pixels of the image) to the object's size (pixels of
// the output), shifts it by the inside offset, turns it by 360 minus the
// rotation about the image's centre and, for repeats, takes the shift back.
// A matrix that cannot be computed (no image, a zero size or resolution)
// raises "Can not calculate object matrix" before anything is divided.
//
// Notifications (a centre reached through the parents): "PageMatrixChanged"
// makes the page's matrix the global one (and, under job flag 0x800, sets
// the tile cache's "Tiles" by its scale), "RestoreDefaultMatrix" puts the
// original local matrix back, "LocalMatrixChanged" does nothing.

#include "NRipChildRead.h"
#include "NRipRapportInfo.h"
#include "NRipSourceOffset.h"
#include "NRipSourceSize.h"
#include "NRipTransformable.h"
#include "QelCallback.h"
#include "QelVTransform.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class NRipJob;
class NRipTransform;

class NRipObject : public NRipTransformable {
    NDECLARE_DYNAMIC(NRipObject)
public:
    enum ScaleMode : int32_t { kScaleBefore = 0, kScaleAfter = 1, kScaleClip = 2, kScaleDefault = -1 };
    // The caller's provider of a callback source's pixels.
    using SourceProvider = QelCallbackProvider;
    // The first "Transformations", "SourceSize", "SourceOffset" and
    // "RapportInfo" are read (every one of those names leaves the kept
    // copy); any other child is kept, unread.
    static NRipChildRead ReadsElement(const std::string& name);
    // The words of "blendMode", the modes the page draws, ending in a null.
    static const char* const kBlendWords[];

    NRipObject();
    explicit NRipObject(NBaseObject* parent);
    NRipObject(NDataContainer* container, NBaseObject* parent);
    NRipObject(const NRipObject& other, NBaseObject* parent);
    // The same under the element name the caller gives (always an "Object").
    NRipObject(const std::string& name, NBaseObject* parent);
    NRipObject(const std::string& name, NDataContainer* container, NBaseObject* parent);
    ~NRipObject() override;
    NRipObject& operator=(const NRipObject& other);
    using NRipTransformable::operator=;

    // --- Data -------------------------------------------------------------------
    void Clone(NRipBaseObject& other) override;
    // 0, -1 (null container, a transform list that does not load, an
    // exception) or a validator's non-zero answer.
    int32_t SetData(NDataContainer* container) override;
    NDataContainer* GetData(int32_t index) override;
    void Clear() override;
    bool ChildAttributeForKey(const std::string& key, NString& value, int32_t index) override;
    using NRipBaseObject::ChildAttributeForKey;
    int32_t IterateObjects(const std::string& name, IterateCallback callback, int32_t index,
                           void* data) override;
    int32_t Refactor(uint64_t flags, NRipBasePtrArray* providers) override;
    void Unrefactor(uint64_t flags) override;
    NString OutputProfileFilename() override;
    // The object's own source is the resource of the page its "index"
    // chooses (NRImage::PageResource); any other source is the job's.
    NBaseObject* GetSourceObjectByID(const NString& id) override;
    int32_t SourceImagebyID(const NString& id, QelVImage& image, NRipBasePtrArray* providers) override;
    using NRipTransformable::Validate;
    // The validators on copy `index`: the first non-zero answer, or 0.
    virtual int32_t Validate(int32_t index);
    // What those validators refuse of an Object of these attributes (as the
    // ticket writes them), in the words its load would report
    // ("Out of range: Object rotation: -30 [from 0 to 360]"); empty when they
    // take them. Reports nothing itself: for the check of a ticket's
    // elements, which knows the line.
    static std::string ValuesRefusal(const std::vector<std::pair<std::string, std::string>>& attributes);
    // Replaces in `text` (an Object element written as XML) the variables
    // that the variables and the sources among `providers` answer, as an
    // object's refactor resolves its values; a name none answers stays.
    static void ReplaceObjectVariables(std::string& text, NRipBasePtrArray& providers);

    // --- Members -------------------------------------------------------------------
    NRipSourceSize SourceSize() const { return NRipSourceSize(_sourceSize, nullptr); }
    NRipSourceOffset SourceOffset() const { return NRipSourceOffset(_sourceOffset, nullptr); }
    NRipRapportInfo RapportInfo() const { return NRipRapportInfo(_rapportInfo, nullptr); }
    NRipSourceSize* SourceSizeAddr() { return &_sourceSize; }
    NRipSourceOffset* SourceOffsetAddr() { return &_sourceOffset; }
    NRipRapportInfo* RapportInfoAddr() { return &_rapportInfo; }
    void SetSourceSize(NRipSourceSize& x) { _sourceSize = x; }
    void SetSourceOffset(NRipSourceOffset& x) { _sourceOffset = x; }
    void SetRapportInfo(NRipRapportInfo& x) { _rapportInfo = x; }
    // Appends the main list of manager `index`; 0, or -1 on a failure.
    int32_t TransformsAddr(std::vector<NRipTransform*>* out, int32_t index);
    // Position `i` of that list; null when there is none.
    NRipTransform* TransformAddr(int32_t i, int32_t index);

    // --- Typed queries (refactored copy) ---------------------------------------------------
    bool IsEnabled();
    NString GetId();
    NString GetSourceId();
    int32_t GetRepeatMode();
    int32_t GetScaleMode();
    int32_t GetInterpolationMethod();
    static int32_t InterpolationMethod(const std::string& name);
    int32_t GetRotation();
    int32_t GetAspectRatio();
    bool GetFullRapport();
    // The blend mode as the image engine's paste takes it: 0 normal (also
    // for absence), 1 multiply, 2 screen.
    int32_t GetBlendMode();
    double GetAlpha();
    double GetInsideLeft();
    double GetInsideTop();
    double GetInsideWidth();
    double GetInsideHeight();

    // --- Source queries: empty without a job or a "SourceID" --------------------------------
    virtual NString GetSourceUrl();
    SourceProvider GetSourceProvider();
    NString GetSourceSetId();

    // --- Geometry ---------------------------------------------------------------------------
    void GetBounds(double* top, double* left, double* width, double* height, int32_t index);
    void GetBounds(int32_t* top, int32_t* left, int32_t* width, int32_t* height, double resX, double resY,
                   int32_t index);
    // 0 when the repeat is the default one, 1 when its values apply.
    int32_t GetRapportInfo(NString& direction, NString& fractionHigh, NString& fractionLow,
                           NString& distanceX, NString& distanceY);
    // Moves a copy of an object that its refactor placed in a repetition's
    // cell into the cell of `locator`: "left" and "top" of the refactored
    // copy become what the refactor writes for that cell (its lengths before
    // the cell's origin was added, plus the locator's origin), the locator
    // receives the object's width and height, and its new place is
    // validated. So the cells of a motif that depends on nothing of its cell but
    // the place are refactored once. 0; -1 when the copy was not placed
    // through a locator (its refactor must then run for the cell) or fails
    // its validators.
    int32_t MoveToCell(class NRipLocator& locator);
    // Whether the last refactor placed the object in a repetition's cell.
    bool PlacedInCell() const { return _inCell.placed; }
    // The placement matrix for `image`; raises QelInvalidJobException.
    virtual QelVTransform ComputeMatrix(const QelVImage& image);
    // The same for the object's own image, made with the identity.
    QelVTransform ComputeMatrix();

    // --- Image ---------------------------------------------------------------------------------
    using NRipTransformable::CreateImage;
    QelVImage CreateImage(QelVTransform* transform) override;
    // A new object without parent: "Id" 999, the rectangle in points and an
    // inside rectangle of its size, no source; null on failure.
    static NRipObject* WhiteObject(double left, double top, double width, double height);
    // Registers the layout file `path` as a temporary nested-job source of
    // the object's job: a new source ("Temporay" "true") with a new Id,
    // written into `id`, and its nested-job resource in the job's cache.
    // 0, or -1 without a job or on failure (reported).
    int32_t _createLyt2Job(NString& id, const NPath& path);

    // --- Observers ------------------------------------------------------------------------------
    void AddObservers() override;
    void RemoveObservers() override;
    // (the object, the page's QelVTransform).
    static int OnGlobalMatrixChanged(void* observer, void* matrix);
    static int OnLocalMatrixChanged(void* observer, void* data);
    static int OnRestoreDefaultMatrix(void* observer, void* data);

protected:
    void _copy(const NRipObject& other);
    int32_t _load(NDataContainer* container);
    NDataContainer* _save(int32_t index);
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* providers) override;

private:
    void _init();
    void _addObservers();
    void _removeObservers();
    QelVTransform _computeMatrix(const QelVImage* given);
    // The key under which the objects of the job share the image made from
    // the resource `made` names with `matrix` (NRipObjectPlacedImage.cpp);
    // empty when the object is not refactored.
    std::string _placedImageKey(const std::string& made, const QelVTransform& matrix);
    // Whether this object's image may read the source `id` once from the top
    // down: the job's only placement of it, and nothing of the object or its
    // page turns, flips or repeats it (NRipObjectImage.cpp).
    bool _readsSourceOnce(NRipJob& job, const NString& id, const QelVTransform& matrix);
    // The geometry resolution's steps (NRipObjectGeometry.cpp).
    struct TGeometry;
    int32_t _resolve(uint64_t flags, NRipBasePtrArray* providers);
    void _completeOutput(uint64_t flags, NRipBasePtrArray* providers, TGeometry& g);
    // The validators of "top" and "left" alone over the refactored copy, in
    // the order the whole table runs them: 0 or the first refusal.
    int32_t _validatePlace();
    // Step 16 of the refactor: the place in the cell of `locator`.
    void _placeInCell(class NRipLocator& locator);
    std::string _text(const char* attribute);
    double _length(const char* attribute);
    class NRipJob* _job() const;
    // The key of the object's values and line in the job's tables
    // (ObjectValuesKey): its page's Id and its own, as loaded.
    std::string _valuesKey();
    // "line N: " of the object's element in its ticket, empty when not known.
    std::string _linePrefix();
    NRipBaseObject* _member(const std::string& name);

    NRipSourceSize _sourceSize;
    NRipSourceOffset _sourceOffset;
    NRipRapportInfo _rapportInfo;
    // Where the last refactor found a locator: the refactored "left" and
    // "top" in points before the cell's origin was added.
    struct TInCell {
        bool placed = false;
        double left = 0, top = 0;
    } _inCell;
    bool _observing = false;
};
