/*
 * Keeps the state shared by separation filters (owner, enable flag, name, mode and mark) and moves
 * all but the owner to and from a fixed-size stream record. SaveToStreamOffset and
 * LoadFromStreamOffset must agree on field order and widths, while WriteName and ReadName handle
 * the 33-byte name field between them. Names from callers and from streams pass through the same
 * decoding, so they follow one set of rules.
 */
#include "CSeparationFilter.h"

#include "CImageFilter.h"
#include "SeparationStream.h"
#include "UFlavorObjects.h"

#include <algorithm>
#include <cstring>
#include <string>

using qelsep::TStreamIn;
using qelsep::TStreamOut;

CSeparationFilter::CSeparationFilter(char* owner) : _owner(owner)
{
    SetMark(2);
}

// The image filter is not taken over from the source: each destructor deletes its own, so a shared
// pointer would be deleted twice.
CSeparationFilter::CSeparationFilter(CSeparationFilter* source, char* owner)
    : CMarker(*source), _owner(owner), _enable(source->_enable), _name(source->_name), _mode(source->_mode)
{
}

CSeparationFilter::~CSeparationFilter()
{
    // A drag that still names this filter names nothing from now on.
    UFlavorObjects::ForgetObject(this);
    delete _imageFilter;
}

uint32_t CSeparationFilter::GetClassID()
{
    return QelFourCC("sStd");
}

void CSeparationFilter::PrepareImageFilter(void*) {}

CImageFilter* CSeparationFilter::GetImageFilter()
{
    return _imageFilter;
}

uint32_t CSeparationFilter::GetStreamSize()
{
    return kBaseStreamSize;
}

void CSeparationFilter::SetEnable(uint8_t enable)
{
    // The flag and bit 2 of the mark hold the same state and have to change together.
    _enable = enable;
    if (enable)
        MarkBit(2);
    else
        UnmarkBit(2);
}

void CSeparationFilter::GetName(char* buffer, int size)
{
    const std::string& bytes = _name.DataBOM();
    // The name is copied whole or not at all: 9 bytes need a size of at least 10 for the closing
    // zero. If it does not fit, the buffer keeps its old contents, so the caller should set it
    // beforehand.
    if (buffer && static_cast<long>(bytes.size()) < size) {
        std::memcpy(buffer, bytes.data(), bytes.size());
        buffer[bytes.size()] = 0;
    }
}

void CSeparationFilter::SetName(const char* name)
{
    _name = CutName(name);
}

void CSeparationFilter::WriteName(const NString& name, char* out33)
{
    // Clearing the whole field first ends a short name with zeros and keeps stray memory out of
    // the stream.
    std::memset(out33, 0, 33);
    const std::string& bytes = name.DataBOM();
    std::memcpy(out33, bytes.data(), std::min<size_t>(bytes.size(), kNameBytes));
}

namespace {

// UTF-8 after its byte-order mark, else Mac Roman: never UTF-16, whose
// zero bytes a stored name could not hold. Bytes at the front that look like
// a further mark are dropped too, as every later write of the name would
// drop them: a name reads back as it is written.
NString nameOf(const char* bytes, size_t n)
{
    std::string text(bytes, n);
    // This has to be decided before the loop, which erases the mark that tells the encoding.
    const bool utf8 = NString::DetectBOMEncoding(text) == NString::kEncodingUTF8;
    while (const int32_t mark = NString::SizeofBOMEncoding(NString::DetectBOMEncoding(text)))
        text.erase(0, size_t(mark));
    return NString(text, utf8 ? NString::kEncodingUTF8 : NString::kEncodingMacRoman);
}

} // namespace

NString CSeparationFilter::ReadName(const char* in33, bool counted)
{
    if (counted) {
        // The count byte comes from the stream, so it is capped before use, and a zero byte still
        // ends the name early: count 3 followed by A, B, 0 reads as AB.
        const size_t n = std::min<size_t>(static_cast<uint8_t>(in33[0]), kNameBytes);
        return nameOf(in33 + 1, strnlen(in33 + 1, n));
    }
    return nameOf(in33, strnlen(in33, 33));
}

// Null gives an empty name; longer text is cut to kNameBytes bytes, not characters.
NString CSeparationFilter::CutName(const char* text)
{
    if (!text)
        return NString();
    return nameOf(text, strnlen(text, kNameBytes));
}

int16_t CSeparationFilter::SaveToStreamOffset(char* destination, int* used)
{
    TStreamOut out(destination);
    out.I32(0x20000);
    out.U8(_enable);
    WriteName(_name, out.Cursor());
    // WriteName fills the field through the cursor without moving it, so the 33 bytes are stepped
    // over here.
    out.Advance(33);
    out.I32(_mode);
    out.I32(GetMark());
    out.Zeros(1016);
    if (used)
        *used = out.Written();
    return 0;
}

int16_t CSeparationFilter::LoadFromStreamOffset(const char* source, long length, int* used)
{
    if (used)
        *used = 0;
    TStreamIn in(source, length);
    if (!in.Has(4))
        return qelsep::kShortStream;
    const int32_t version = in.I32();
    // An unknown version returns 0 like a success, with the fields untouched and only the version
    // counted in used.
    if (version != 0 && version != 0x10000 && version != 0x20000) {
        if (used)
            *used = in.Consumed();
        return 0;
    }
    // The rest of the record is checked in one go before any field is set, so a short stream
    // leaves the filter as it was and used at 0.
    if (!in.Has(kBaseStreamSize - 4))
        return qelsep::kShortStream;
    _enable = in.U8();
    if (_enable)
        SetMark(2);
    char name[33];
    in.Bytes(name, 33);
    // Versions before 0x20000 begin the name with a count byte; 0x20000 stores it ended by zeros,
    // as WriteName does.
    _name = ReadName(name, version < 0x20000);
    _mode = in.I32();
    SetMark(in.I32());
    in.Skip(1016);
    if (used)
        *used = in.Consumed();
    return 0;
}
