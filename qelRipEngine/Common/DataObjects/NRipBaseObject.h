#pragma once

// The base of every element of a RIP job ticket. An element keeps the XML of
// its ticket element twice: copy 0 as loaded, copy 1 as refactored (variables
// replaced, values resolved). Copy 1 exists only between a Refactor and the
// next Unrefactor, SetData or Clear; queries of resolved values read it. Any
// index other than 0 and 1 addresses no copy: look-ups answer false, getters
// null, and nothing fails.
//
// An empty copy (a new element's, a cleared one's, or the refactored copy of
// an empty element) is only a mark until something needs its document: it
// answers as the empty element it stands for (no attributes, Empty, nothing
// to replace, an empty element when saved), and the document is made on the
// first write or other use. Most members of a page's objects stay empty, and
// each document would cost far more than the element holds. A subclass may
// give an unmade copy a completed form of its own (the repeat record's
// defaults), which it then reads and makes (_unmadeAttribute, _makeUnmade).
//
// A copy whose root holds only attributes (an object's, once loaded or
// refactored) may be held flat instead (_flatten): its root's name and
// attributes in one block, a few dozen bytes where its document takes a
// kilobyte or more. Attribute look-ups and Empty read the block; saving
// (GetData, GetAsString) writes the same element from it, leaving it flat;
// any other use makes the document again first.
//
// Keys. Own look-ups take the key literally ("Output.Split" is an attribute
// of that name, dots included); names compare without regard to case. Keys
// handed down a tree read "attribute", "Element.attribute",
// "Element@n.attribute" or "Outer.Inner.attribute": DecomposeKey splits one
// level at a time and the receiving element decides what n selects.
//
// Words. The bool look-ups read "yes", "y", "true", "1" as true and "no",
// "n", "false", "0" as false; any other text is not found. The output-setting
// bool queries use another list: true exactly for "yes", "true", "on",
// "enabled", "1", "y", anything else found is false.
//
// Variables: "${name}", names may nest ("${Variables.${Page.index}}",
// "${a${b${c}}}"): a reference ends at the "}" that balances its "${", and
// the references inside a name are replaced before it, innermost first. A
// name that does not resolve stays in the text as it stands, with what was
// replaced inside it; a "${" without its "}" is text, and the replacement
// then answers -1. An element resolves names through its ReplaceValue
// (providers override it); the base resolves every name to the empty text.
// A value that is put in is not scanned again, so a value holding its own
// reference cannot expand forever; resolved variables are gathered without
// moving the text, in time linear in its size. A replacement stops with -1
// when the text would grow beyond kMaxReplacedText bytes, or names nest more
// than kMaxNesting deep, or reading nested names would take more than
// kMaxNestedSteps steps or copy more than kMaxNestedWork bytes.
//
// Refactoring happens once: a subclass's Refactor goes through _refactorOnce,
// which answers 0 at once while copy 1 exists and, when the element's own
// _refactor fails, drops copy 1 again, so that a retry does the work again
// and fails again instead of answering 0.
//
// Result codes: 0 success, -1 failure (the exception has gone to the error
// handler), -39 a file that the element names was not found (after one log
// record at level FATAL).
//
// Elements take no locks; a job is refactored under one process-wide mutex.

#include "NBaseObject.h"
#include "NDataContainer.h"
#include "NPath.h"
#include "NString.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class NRipBasePtrArray;
class QelVImage;

// One ink's display colour as the output reports it: colour space (0 RGB,
// 7 Lab, 1 HSB, 2 CMYK, 8 gray), four components, opacity and kind.
struct _DisplayInfo {
    int16_t space = 0;
    uint16_t components[4] = {0, 0, 0, 0};
    uint16_t opacity = 0;
    uint16_t kind = 0;
};

class NRipBaseObject : public NBaseObject {
    NDECLARE_DYNAMIC(NRipBaseObject)
public:
    // Replacement flags (also the values of the replace mode).
    static constexpr uint64_t kReplaceEmptyIfUnknown = 0x1;
    static constexpr uint64_t kReplaceFailIfUnknown = 0x2;
    // Unrefactor flag: members unrefactor too.
    static constexpr uint64_t kUnrefactorMembers = 0x1;
    // Copy indexes.
    static constexpr int32_t kLoaded = 0;
    static constexpr int32_t kRefactored = 1;
    // Limits of one ReplaceStringVariables call.
    static constexpr size_t kMaxNestedSteps = 10000;
    static constexpr size_t kMaxReplacedText = 16 * 1024 * 1024;
    static constexpr size_t kMaxNesting = 64;
    static constexpr size_t kMaxNestedWork = 64 * 1024 * 1024;

    using IterateCallback = int32_t (*)(NRipBaseObject* element, void* data);

    // Name "UNKNOW", no parent, an empty loaded copy.
    NRipBaseObject();
    // An empty loaded copy whose root element is `name`.
    NRipBaseObject(const std::string& name, NBaseObject* parent);
    // Loads a clone of `container` (an empty copy when it is null).
    NRipBaseObject(const std::string& name, NDataContainer* container, NBaseObject* parent);
    // The copies, replace mode and flags of `other`.
    NRipBaseObject(const std::string& name, const NRipBaseObject& other, NBaseObject* parent);
    // Copy with `other`'s name under a new parent.
    NRipBaseObject(const NRipBaseObject& other, NBaseObject* parent);
    NRipBaseObject(const NRipBaseObject& other) = delete;
    ~NRipBaseObject() override;

    // --- Copies -------------------------------------------------------------
    virtual std::string MainKey() const;
    // As _copy; a failure goes to the error handler and leaves what was copied.
    using NBaseObject::Clone;
    virtual void Clone(NRipBaseObject& other);
    // -1 for a null container; 0 after both copies were replaced by a loaded
    // clone of it.
    virtual int32_t SetData(NDataContainer* container);
    // A clone of the copy, owned by the caller; null for no copy or a failure.
    virtual NDataContainer* GetData(int32_t index);

    // --- Own look-ups: true and the caller's variable written only when found.
    virtual bool AttributeForKey(const std::string& key, NString& value, int32_t index);
    virtual bool AttributeForKey(const std::string& key, double* value, int32_t index);
    virtual bool AttributeForKey(const std::string& key, float* value, int32_t index);
    virtual bool AttributeForKey(const std::string& key, int32_t* value, int32_t index);
    virtual bool AttributeForKey(const std::string& key, bool* value, int32_t index);
    // Self first, then up the parents.
    virtual bool ParentAttributeForKey(const std::string& key, NString& value, int32_t index);
    virtual bool ParentAttributeForKey(const std::string& key, double* value, int32_t index);
    virtual bool ParentAttributeForKey(const std::string& key, float* value, int32_t index);
    virtual bool ParentAttributeForKey(const std::string& key, int32_t* value, int32_t index);
    virtual bool ParentAttributeForKey(const std::string& key, bool* value, int32_t index);
    // Elements with members override these; the base asks itself.
    virtual bool ChildAttributeForKey(const std::string& key, NString& value, int32_t index);
    virtual bool ChildAttributeForKey(const std::string& key, double* value, int32_t index);
    virtual bool ChildAttributeForKey(const std::string& key, float* value, int32_t index);
    virtual bool ChildAttributeForKey(const std::string& key, int32_t* value, int32_t index);
    virtual bool ChildAttributeForKey(const std::string& key, bool* value, int32_t index);
    // False when the index names no copy (or the name is no XML name).
    virtual bool SetAttributeForKey(const std::string& key, const NString& value, int32_t index);
    virtual bool SetAttributeForKey(const std::string& key, const char* value, int32_t index);
    virtual bool SetAttributeForKey(const std::string& key, double value, int32_t index);
    virtual bool SetAttributeForKey(const std::string& key, float value, int32_t index);
    virtual bool SetAttributeForKey(const std::string& key, int32_t value, int32_t index);
    // The root's text, only when `key` is the root's name.
    virtual bool ValueForKey(const std::string& key, NString& value, int32_t index);
    virtual bool ValueForKey(const std::string& key, double* value, int32_t index);
    virtual bool ValueForKey(const std::string& key, float* value, int32_t index);
    virtual bool ValueForKey(const std::string& key, int32_t* value, int32_t index);
    // The text of the element at the dotted path `key` of the copy.
    virtual bool SetValueForKey(const std::string& key, const NString& value, int32_t index);
    virtual bool SetValueForKey(const std::string& key, const char* value, int32_t index);
    virtual bool SetValueForKey(const std::string& key, double value, int32_t index);
    virtual bool SetValueForKey(const std::string& key, float value, int32_t index);
    virtual bool SetValueForKey(const std::string& key, int32_t value, int32_t index);
    virtual bool ParentValueForKey(const std::string& key, NString& value, int32_t index);
    virtual bool ParentValueForKey(const std::string& key, double* value, int32_t index);
    virtual bool ParentValueForKey(const std::string& key, float* value, int32_t index);
    virtual bool ParentValueForKey(const std::string& key, int32_t* value, int32_t index);
    virtual bool ChildValueForKey(const std::string& key, NString& value, int32_t index);
    virtual bool ChildValueForKey(const std::string& key, double* value, int32_t index);
    virtual bool ChildValueForKey(const std::string& key, float* value, int32_t index);
    virtual bool ChildValueForKey(const std::string& key, int32_t* value, int32_t index);
    // The sub-tree at the dotted path `key` into `container`, or `container`
    // stored there.
    virtual bool ObjectForKey(const std::string& key, NDataContainer& container, int32_t index);
    virtual bool SetObjectForKey(const std::string& key, NDataContainer& container, int32_t index);

    // --- Services of the job and the engine, asked of the parent; null (an
    // empty path) without one.
    virtual NBaseObject* FontsCenter();
    virtual NBaseObject* CacheCenter();
    virtual NPath TempCenter();
    virtual NBaseObject* NotificationCenter();
    virtual void AddObservers();
    virtual void RemoveObservers();

    // --- Output settings, asked with index 1 of this element and its
    // ancestors; the defaults when nothing answers. Pixels per inch.
    virtual double OutputResolutionX();
    virtual double OutputResolutionY();
    // 0 MULTICHANNEL, 1 GRAY, 3 LAB, 4 CMYK, 6 RGB, 14 to 17 NCHA5 to NCHA8,
    // -1 anything else or none.
    virtual int32_t OutputSpace();
    virtual int32_t OutputBPC();
    virtual int32_t OutputChannels();
    virtual NString OutputProfileEngine();
    virtual NString OutputProfileFilename();
    virtual NString OutputProfileSpace();
    virtual NString OutputProfileIntent();
    virtual bool OutputProfileBPC();
    virtual bool OutputProfileWPF();
    virtual bool OutputProfileBPF();
    virtual bool OutputProfileHIPC();
    virtual bool OutputProfileLOPC();
    virtual NString OutputProfileQuality();
    virtual bool OutputProfileGamutchk();
    virtual int32_t OutputInkSet(NDataContainerArray& inks);
    virtual int32_t OutputInkNames(std::vector<NString>& names);
    virtual int32_t OutputInkColors(std::vector<_DisplayInfo>& colours);
    virtual NString OutputPath();
    // With OutputFormat as its extension when that is not empty.
    virtual NPath OutputFileName();
    virtual NString OutputFormat();
    virtual NString OutputCompressionType();
    virtual int32_t OutputCompressionValue();
    virtual int32_t OutputEncodingTileWidth();
    virtual int32_t OutputEncodingTileHeight();
    virtual NString OutputByteOrder();
    virtual bool OutputAntialiasing();
    virtual NString OutputRipEngine();
    virtual NString OutputExtraParams();
    virtual int32_t OutputCopies();
    virtual bool OutputCollateCopies();
    virtual bool OutputSplit();
    virtual NPath OutputRipCMMSchema();
    virtual NPath OutputRipSettingsFolder();
    virtual int32_t WorkingCMM();
    virtual NPath WorkingRGBProfile();
    virtual NPath WorkingCMYKProfile();

    // Drops both copies and starts an empty loaded copy.
    virtual void Clear();
    // True for no copy at `index` or an empty one.
    virtual bool Empty(int32_t index);
    virtual NRipBaseObject& operator=(const NRipBaseObject& other);

    // --- Variables ------------------------------------------------------------
    // -1 for a null container; otherwise the result of replacing in its XML
    // text (with escaping), the container reloaded only when that is 0.
    virtual int32_t ReplaceContainerVariables(NDataContainer* container, int32_t index, uint64_t flags);
    // Replaces in place. 0 when the last variable handled was resolved (or a
    // nested one was resolved earlier in the call), a provider's non-zero
    // answer, or -1 for an unterminated "${", a provider's exception or a
    // limit reached; what was replaced before stays.
    virtual int32_t ReplaceStringVariables(std::string& text, int32_t index, uint64_t flags, bool encode);
    // 0 and `value` set when the name is resolved.
    virtual int32_t ReplaceValue(const std::string& name, NString& value, int32_t index, uint64_t flags);
    static bool NeedStringReplace(const std::string& text);
    static bool NeedContainerReplace(NDataContainer* container);

    // `callback` of this element when its name is `name`, else 0.
    virtual int32_t IterateObjects(const std::string& name, IterateCallback callback, int32_t depth,
                                   void* data);
    // Appends the element to the std::vector<NRipBaseObject*> at `data`.
    static int32_t _iterateObjects(NRipBaseObject* element, void* data);

    // --- Refactor protocol ------------------------------------------------------
    // The base makes copy 1 a fresh clone of copy 0 every time: 0, or -1
    // without a loaded copy.
    virtual int32_t Refactor(uint64_t flags, NRipBasePtrArray* providers);
    virtual void Unrefactor(uint64_t flags);
    // The base exports nothing: 0.
    virtual int32_t Export(NPath& folder, NString& name, uint64_t flags, NRipBasePtrArray* providers);

    virtual int32_t SourceImagebyID(const NString& id, QelVImage& image, NRipBasePtrArray* providers);
    virtual NBaseObject* GetSourceObjectByID(const NString& id);
    // An empty image.
    virtual QelVImage CreateImage(bool preview);

    // Writes `value` as the attribute `key` ("value": the element's text)
    // into copy 1, then copy 0: 0 when both were written, -1 otherwise (an
    // element that is not refactored rejects every message).
    virtual int32_t SendMessage(const std::string& target, const std::string& key, const std::string& value);

    // --- Plain members ------------------------------------------------------------
    static void DecomposeKey(const std::string& key, std::string& element, std::string& rest, int32_t& n);
    NBaseObject* Parent() const { return _parent; }
    void SetParent(NBaseObject* parent) { _parent = parent; }
    // The nearest ancestor (not the element) of that class or one derived from it.
    NBaseObject* ParentKindOf(const NRuntimeClass* runtimeClass) const;
    int32_t ReplaceMode() const { return _replaceMode; }
    void SetReplaceMode(int32_t mode) { _replaceMode = mode; }
    uint64_t Flags() const { return _flags; }
    void SetFlags(uint64_t flags) { _flags = flags; }
    bool ObserversAdded() const { return _observersAdded; }
    // Text of the copy ("" for none), or the copy replaced from text.
    std::string GetAsString(int32_t index, uint64_t flags);
    bool SetAsString(int32_t index, const std::string& text);

protected:
    // Deletes both copies, then clones each copy of `other` and takes its
    // replace mode and flags; name and parent stay. Raises what cloning raises.
    void _copy(const NRipBaseObject& other);
    int32_t _load(NDataContainer* container);
    // As _load, keeping `container` itself (owned from here, whatever the
    // outcome) as the loaded copy instead of a clone of it.
    int32_t _loadTaken(std::unique_ptr<NDataContainer> container);
    NDataContainer* _save(int32_t index);
    void _clear();
    // The copy, its document made first when it is an empty one not made
    // yet; null for no copy.
    NDataContainer* _getById(int32_t index) const;
    // Whether there is a copy at `index`, made or not; makes nothing.
    bool _has(int32_t index) const;
    // Whether the copy at `index` is an empty one whose document is not made.
    bool _unmade(int32_t index) const;
    // Holds the copy at `index` flat when its root holds nothing but
    // attributes (NXML::GetFlatRoot), dropping its document; changes nothing
    // otherwise. No pointer to that copy may be kept across the call.
    void _flatten(int32_t index);
    // Whether the copy at `index` is held flat.
    bool _flat(int32_t index) const { return (index == kLoaded || index == kRefactored) && _flats[index]; }
    // Marks the unmade copy at `index` as standing for the subclass's
    // completed form of the empty element (nothing without one), and whether
    // it does; a write or any other use makes it through _makeUnmade.
    void _markUnmadeCompleted(int32_t index);
    bool _unmadeCompleted(int32_t index) const;
    // The document of the unmade copy at `index`: the empty element here.
    virtual NDataContainer* _makeUnmade(int32_t index) const;
    // An attribute of the unmade copy at `index` (none here) and whether it
    // holds nothing (true here).
    virtual bool _unmadeAttribute(int32_t index, const std::string& key, NString& value) const;
    virtual bool _unmadeEmpty(int32_t index) const;
    void _deleteById(int32_t index);
    void _dispose();
    // The refactor of a subclass: 0 at once while copy 1 exists; else the base
    // Refactor and then _refactor, copy 1 dropped again when that fails.
    int32_t _refactorOnce(uint64_t flags, NRipBasePtrArray* providers);
    // The element's own resolution of copy 1; the base has none (0).
    virtual int32_t _refactor(uint64_t flags, NRipBasePtrArray* providers);
    // Replaces the variables of copy 1 through the providers that are variable
    // providers, in list order, and reloads copy 1 from the result. The last
    // provider is asked with kReplaceFailIfUnknown when `failOnLast`, every
    // other with 0. -1 without copy 1; 0 otherwise (also without providers).
    int32_t _replaceProvidedVariables(NRipBasePtrArray* providers, bool failOnLast);
    // The replacement flags a provider is asked with, by the provider and
    // whether it is the last entry of the list.
    using TProviderFlags = std::function<uint64_t(NBaseObject& provider, bool last)>;
    // The same pass with the flags of each provider given by `flagsOf`.
    int32_t _replaceProvidedVariables(NRipBasePtrArray* providers, const TProviderFlags& flagsOf);
    // One bool word of the look-ups: 1 true, 0 false, -1 no such word.
    static int32_t _resolveAttributeBool(const std::string& text);
    // One word of the output-setting bool queries.
    static bool _isTrueWord(const NString& text);
    // The output file name with `format` as its extension when that is not empty.
    static NPath _outputFileName(const NString& name, const NString& format);
    // The empty loaded copy of this element.
    NDataContainer* _newEmpty() const;

private:
    // A new container of the flat copy at `index`; the copy stays flat.
    NDataContainer* _madeFlat(int32_t index) const;
    // The document the names of a new copy of this element are best kept
    // beside: the nearest made loaded copy of the element's ancestors.
    const class NXML* _poolDonor() const;
    void _askProviders(NRipBasePtrArray& providers, std::string& text, const TProviderFlags& flagsOf);
    struct TReplaceBudget;
    int32_t _replaceStringVariables(std::string& text, int32_t index, uint64_t flags, bool encode,
                                    TReplaceBudget& budget, size_t depth);
    std::string _name;
    NBaseObject* _parent = nullptr;
    // Made on use (see _getById), hence mutable; bit i marks copy i as an
    // empty one not made yet (its pointer is then null), bit i + 2 that copy
    // as the subclass's completed form.
    mutable NDataContainer* _copies[2] = {nullptr, nullptr};
    // The flat copies (their pointers in _copies are then null): the root's
    // name, then each attribute's name and value, each ended by a NUL, and
    // one NUL more.
    mutable std::unique_ptr<char[]> _flats[2];
    mutable uint8_t _emptyUnmade = 0;
    int32_t _replaceMode = 0;
    bool _observersAdded = false;
    uint64_t _flags = 0;
};
