/*
 * Makes and releases what an open library record holds, and derives its ID and its bounded search
 * texts. The destructor deletes none of the raw pointers, so ReleaseOwned has to run before it.
 */
#include "CColorLibraryViewData.h"

#include "CLayout.h"
#include "CLayoutFillFromVDB.h"
#include "CVDBMarked.h"
#include "ColorationsDialogFrame.h"
#include "NChecksum.h"

#include <cstring>

CColorLibraryViewData::CColorLibraryViewData(CMemoryController* controller)
{
    if (controller)
        layout = new CLayout(controller, nullptr);
}

CColorLibraryViewData::~CColorLibraryViewData()
{
    openReference = nullptr;
    database = nullptr;
}

void CColorLibraryViewData::ReleaseOwned()
{
    // Each pointer is cleared after its delete, so a second call does nothing; `database` stays
    // held.
    delete layoutFill;
    layoutFill = nullptr;
    delete marked;
    marked = nullptr;
    delete layout;
    layout = nullptr;
    openReference = nullptr;
    isOpen = false;
    libraryID = 0;
}

uint32_t CColorLibraryViewData::LibraryIDOf(const NPath& path)
{
    const std::string text = NString::RemoveBOMEncoding(path.Data(NString::kEncodingUTF8));
    NChecksum crc(NChecksum::kCRC32);
    crc.Update(text);
    return crc.Checksum();
}

void CColorLibraryViewData::CopyFindText(char (&field)[256], const char* text)
{
    // Cutting at 255 leaves field[255] free for the zero; null gives an empty text.
    const std::string cut = colorationsdialog::CutUTF8(text ? std::string(text) : std::string(), 255);
    std::memcpy(field, cut.data(), cut.size());
    field[cut.size()] = 0;
}
