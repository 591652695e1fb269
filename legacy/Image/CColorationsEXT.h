#pragma once

#include "CColorationEXT.h"
#include "CList.h"
#include "NPath.h"
#include "QelFolders.h"

#include <cstdint>
#include <string>

// The coloration extensions of one collection, as the binary colorations
// file holds them: a name (length-prefixed, up to 32 characters), the folder
// the collection's relative paths are resolved against, the folder it was
// written from, and an owning list of pointers to coloration extensions.
class CColorationsEXT : public CList {
public:
    static constexpr uint32_t kClassID = qelfolders::FourCC('C', 'l', 'x', 's');

    CColorationsEXT(CMemoryController* controller, const NPath* relativePath);
    ~CColorationsEXT() override;
    CColorationsEXT(const CColorationsEXT&) = delete;
    CColorationsEXT& operator=(const CColorationsEXT&) = delete;

    uint32_t GetClassID() const { return kClassID; }
    std::string GetRelativePath() const { return _relativePath.DataBOM(); }
    std::string GetOldRelativePath() const { return _oldRelativePath.DataBOM(); }
    void GetName(unsigned char* destination) const;
    void SetName(const unsigned char* name);

    // Null for null; else a copy owned by this collection.
    CColorationEXT* NewItem(CColorationEXT* source);
    CColorationEXT* NewItem(int16_t colorSpace, const char* profile);
    void DisposeItem(CColorationEXT* item);
    void DisposeAllItems() { DisposeColorationsEXT(); }
    // The first extension behind `previous` (from the start when it is null or
    // not in the list) whose length-prefixed name equals `name` byte for byte.
    CColorationEXT* SearchItem(const unsigned char* name, CColorationEXT* previous);
    CColorationEXT* ItemAt(int index);

    // The collection extension header: 1061 bytes of version 0x10000; other
    // versions are 4 bytes. The reader answers -36 when the header passes the
    // end of the stream.
    static constexpr long kHeaderSize = 1061;
    uint32_t GetStreamSize() override { return kHeaderSize; }
    int16_t SaveToStreamOffset(char* buffer, int* written) override;
    int16_t LoadFromStreamOffset(const char* buffer, long length, int* consumed) override;

    void InitColorationsEXT(const NPath* relativePath);
    void DisposeColorationsEXT();

private:
    unsigned char _name[33] = {};
    NPath _relativePath;
    NPath _oldRelativePath;
    int32_t _streamVersion = 0x10000;
};
