#include "CDummyStreamBuffer.h"

#include "CDummyBuffer.h"

#include <cstring>

CDummyStreamBuffer::CDummyStreamBuffer(CDummyBuffer* buffer)
    : _buffer(buffer), _cursor(buffer->GetPtr()), _remaining(buffer->GetPtr() ? buffer->GetSize() : 0),
      _serializer(new CSerializer(&_cursor))
{
}

CDummyStreamBuffer::~CDummyStreamBuffer()
{
    delete _serializer;
}

bool CDummyStreamBuffer::_fits(uint32_t length) const
{
    return _remaining >= kRecordHeaderSize && length <= _remaining - kRecordHeaderSize;
}

int16_t CDummyStreamBuffer::Write(int value, uint32_t length, uint32_t tag)
{
    if (!_fits(length) || length < sizeof(int32_t))
        return kNoRoom;
    *_serializer << tag << length << value;
    std::memset(_cursor, 0, length - sizeof(int32_t));
    *_serializer += static_cast<int>(length - sizeof(int32_t));
    _remaining -= length + kRecordHeaderSize;
    return 0;
}

int16_t CDummyStreamBuffer::Write(const void* bytes, uint32_t length, uint32_t tag)
{
    char* payload = WritePtr(length, tag);
    if (!payload)
        return kNoRoom;
    if (length)
        std::memcpy(payload, bytes, length);
    return 0;
}

char* CDummyStreamBuffer::WritePtr(uint32_t length, uint32_t tag)
{
    if (!_fits(length))
        return nullptr;
    *_serializer << tag << length;
    char* payload = _cursor;
    // The buffer's bytes are undefined until written, and callers may
    // reserve more than they fill (an item reserves eight bytes past its
    // stream): what they leave must be zeros in the file, never old memory.
    if (length)
        std::memset(payload, 0, length);
    _cursor += length;
    _remaining -= length + kRecordHeaderSize;
    return payload;
}

char* CDummyStreamBuffer::_nextRecord(uint32_t* length, uint32_t* tag)
{
    if (_remaining < kRecordHeaderSize) {
        _remaining = 0;
        return nullptr;
    }
    char* p = _cursor;
    CSerializer peek(&p);
    uint32_t recordTag, recordLength;
    peek >> recordTag >> recordLength;
    if (recordLength > _remaining - kRecordHeaderSize) {
        _remaining = 0;
        return nullptr;
    }
    *tag = recordTag;
    *length = recordLength;
    return _cursor;
}

char* CDummyStreamBuffer::ReadPtr(uint32_t* length, uint32_t* tag)
{
    if (!_nextRecord(length, tag))
        return nullptr;
    char* payload = _cursor + kRecordHeaderSize;
    _cursor = payload + *length;
    _remaining -= *length + kRecordHeaderSize;
    return payload;
}

int16_t CDummyStreamBuffer::Read(void* bytes, uint32_t* length, uint32_t* tag)
{
    const char* payload = ReadPtr(length, tag);
    if (!payload)
        return kNoRoom;
    if (*length)
        std::memcpy(bytes, payload, *length);
    return 0;
}

int16_t CDummyStreamBuffer::Read(int* value, uint32_t* length, uint32_t* tag)
{
    uint32_t recordLength, recordTag;
    if (!_nextRecord(&recordLength, &recordTag))
        return kNoRoom;
    if (recordLength < sizeof(int32_t)) {
        _remaining = 0;
        return kNoRoom;
    }
    char* p = _cursor + kRecordHeaderSize;
    CSerializer(&p) >> *value;
    *length = recordLength;
    *tag = recordTag;
    _cursor += kRecordHeaderSize + recordLength;
    _remaining -= recordLength + kRecordHeaderSize;
    return 0;
}
