#pragma once

// The colorations of one design in the older colorations model: an ordered,
// sortable list of owned colorations (elements are 8-byte addresses) with a
// name (length-prefixed, up to 32 characters), the folder against which the
// colorations' relative paths resolve, and the use-composite-channels
// setting. That setting has a value in force and a value for the next call,
// so that a change takes effect only once the collection is saved and read
// again.
//
// Location filter: a coloration passes a filter of -1 (all bits), one equal
// to its location, or one that shares a bit with it.

#include "CSortableList.h"
#include "NPath.h"
#include "QelFolders.h"

#include <cstdint>
#include <string>

class CColoration;

class CColorations : public CSortableList {
public:
    static constexpr uint32_t kClassID = qelfolders::FourCC('C', 'o', 'l', 's');
    static constexpr long kAllLocations = -1;

    CColorations(CMemoryController* controller, const NPath* relativePath);
    CColorations(CColorations& source, uint8_t copyItems, long locationFilter);
    ~CColorations() override;
    CColorations(const CColorations&) = delete;

    int CompareItems(int i, int j) override;
    uint32_t GetClassID() override { return kClassID; }
    using CList::operator=;
    CColorations& operator=(CColorations& source);
    CColorations& operator+=(CColorations& source);
    using CList::operator==;
    bool operator==(CColorations& other);
    std::string GetRelativePath() const { return _relativePath.DataBOM(); }
    void SetMaskMode(long mode);
    void GetName(unsigned char* destination) const;
    void SetName(const unsigned char* name);
    uint8_t UseCompositeChannels() const { return _useComposite; }
    uint8_t UseCompositeChannelsNextCall() const { return _useCompositeNext; }
    void SetUseCompositeChannels(uint8_t use);
    void SetUseCompositeChannelsNextCall(uint8_t use) { _useCompositeNext = use; }
    // Null for a null source.
    CColoration* NewItem(CColoration* source);
    CColoration* NewItem(int16_t colorSpace, const char* profile);
    void DisposeItem(CColoration* coloration);
    void DisposeAllItems() { DisposeColorations(); }
    CColoration* ItemAt(int index);
    // The first coloration after `previous` (from the start for null or one
    // not in the list) that passes the filter; null when none.
    CColoration* NextItem(CColoration* previous, long locationFilter);
    // The first after `previous` whose length-prefixed name is `name`.
    CColoration* SearchItem(const unsigned char* name, CColoration* previous);
    int32_t GetStreamVersion() const { return _streamVersion; }
    // The collection header: 1028 bytes of version 0x10000 (0 is read as
    // well; other versions are 4 bytes). The reader answers -36 when the
    // header passes the end of the stream.
    static constexpr long kHeaderSize = 1028;
    uint32_t GetStreamSize() override { return kHeaderSize; }
    int16_t SaveToStreamOffset(char* buffer, int* written) override;
    int16_t LoadFromStreamOffset(const char* buffer, long length, int* consumed) override;

    void InitColorations(const NPath* relativePath);
    void DisposeColorations();
    void CopyColorations(CColorations& source, uint8_t copyItems, long locationFilter);
    void ConcatColorations(CColorations& source);
    bool CompColorations(CColorations& other);

    static bool PassesLocation(int32_t location, long filter);

private:
    template <class Test> CColoration* _after(CColoration* previous, Test test);

    unsigned char _name[33] = {};
    uint8_t _useComposite = 0;
    uint8_t _useCompositeNext = 0;
    NPath _relativePath;
    int32_t _streamVersion = 0x10000;
};
