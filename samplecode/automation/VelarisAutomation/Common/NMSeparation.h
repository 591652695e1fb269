#pragma once

// NMSeparation: a mask separation: the global settings of the mask
// operation (colour distance, target difference, overprint limits, quality,
// RGB export and its subtraction) and the ordered list of its items (mask
// colours), owned. It is stored as the XML of a root "Separation" whose
// attributes are the settings (the misspelt names, "substract...", are the
// format's) followed by one "SeparationItem" child an item; other children
// and unknown attributes of a loaded document are written back ahead of the
// items.
//
// A separation holds at most kMaxItems items when loaded: a document with
// more is refused at the first one too many (kTooManyItems), the earlier
// items and the settings kept. A document with an item that does not load is
// refused whole: the separation stays as it was. Item positions are their
// colorID after every load and UpdateIDs.

#include "NMBaseXML.h"
#include "NMSeparationItem.h"
#include "NPath.h"

#include <cstdint>
#include <vector>

struct VLRSOptions;
struct ColorationOptions;

class NMSeparation : public NMBaseXML {
    NDECLARE_DYNAMIC(NMSeparation)
public:
    using Items = std::vector<NMSeparationItem*>;

    // The mask operation's most colours.
    static constexpr unsigned kMaxItems = 56;
    // A document with more items than kMaxItems.
    static constexpr int kTooManyItems = -56;
    // A document whose root is not "Separation".
    static constexpr int kNotASeparation = -1;
    // A file that cannot be read or parsed.
    static constexpr int kFileNotRead = -39;

    explicit NMSeparation(void* parent = nullptr);
    NMSeparation(NXML& data, void* parent);
    NMSeparation(const char* text, unsigned length, void* parent);
    NMSeparation(const NMSeparation& other, void* parent);
    NMSeparation(const NMSeparation& other);
    ~NMSeparation() override;
    NMSeparation& operator=(const NMSeparation& other);
    NMBaseXML& operator=(const NMBaseXML& other) override;

    std::string MainKey() const override { return "Separation"; }
    using NMBaseXML::Data;
    // 0, kNotASeparation, kTooManyItems or the first failing item's result.
    int SetData(NXML& data) override;
    // Writes the document to the file (path as UTF-8): 0, or -1.
    virtual int Data(NPath& file);
    // kFileNotRead, else the load's result.
    virtual int SetData(NPath& file);

    int Quality() const;
    void SetQuality(int quality);
    bool ExportDeltaE() const;
    void SetExportDeltaE(bool on);
    // 0 off; 1, 2, 3 for "NoSubstraction", "DivideRGB", "RemoveRGB".
    int ExportRGB() const;
    void SetExportRGB(int mode);
    bool AllowOverprint2Colors() const;
    void SetAllowOverprint2Colors(bool allow);
    bool AllowOverprint3Colors() const;
    void SetAllowOverprint3Colors(bool allow);
    int MaxGroup() const;
    int MaxSeparations() const;

    unsigned Size() const { return unsigned(_items.size()); }
    void Clear();
    void PushBack(NMSeparationItem* item, bool copy);
    // std::out_of_range for an index at or beyond Size.
    void Erase(unsigned index);
    void Erase(NMSeparationItem* item);
    // std::out_of_range for from at or beyond Size, or to beyond Size - 1.
    void Move(unsigned from, unsigned to);
    NMSeparationItem* GetAt(unsigned index) const;
    NMSeparationItem operator[](unsigned index) const;
    int GetPosition(const NMSeparationItem* item) const;
    NMSeparationItem* Previous(const NMSeparationItem* item) const;
    NMSeparationItem* Next(const NMSeparationItem* item) const;
    NMSeparationItem* Previous(int* cursor) const;
    NMSeparationItem* Next(int* cursor) const;
    Items::iterator Begin() { return _items.begin(); }
    Items::iterator End() { return _items.end(); }
    Items::reverse_iterator RBegin() { return _items.rbegin(); }
    Items::reverse_iterator REnd() { return _items.rend(); }
    Items* VectorAddr() { return &_items; }
    void UpdateIDs();
    void SortByID();

    void UpdateChecksum(NChecksum* checksum) const override;
    uint32_t Checksum() const;
    bool operator==(const NMSeparation& other) const;
    bool operator!=(const NMSeparation& other) const { return !(*this == other); }

    void* Parent() const { return _parent; }
    void SetParent(void* parent) { _parent = parent; }
    void* UserData() const { return _userData; }
    void SetUserData(void* data) { _userData = data; }
    int32_t UserMark() const { return _userMark; }
    void SetUserMark(int32_t mark) { _userMark = mark; }

    // The mask operation's options for this separation (a fresh record
    // filled from the settings and the items, copied into out).
    void SeparationFilterData(VLRSOptions* out) const;
    // The items' coloration colours and visibility (an unreadable Visible
    // counts as visible), in item order; replaces out's content.
    void ColorationFilterData(ColorationOptions* out) const;

protected:
    void _save(NXML& out) const override;
    int _load(NXML& in) override;

private:
    void _initSeparation(void* parent);
    void _copyItems(const NMSeparation& other);
    int _intAttribute(const char* name, int fallback) const;
    // The data document without its items: the root's attributes and its
    // other child elements.
    void _keepOnlyOthers(const std::string& root, NDataContainerArray& children);

    Items _items;
    void* _parent = nullptr;
    void* _userData = nullptr;
    int32_t _userMark = 0;
};
