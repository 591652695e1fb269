#pragma once

// NRObject: the base of the job's resources, one per source, made by the
// job's cache and shared through NSharedPtr between sources whose checksums
// are equal. It keeps its owner (not owned), the folder of its relative
// references, whether its observers are added and the checksum that
// identifies its contents (0 until a subclass computes one).
//
// DataProvider answers a job variable's key (such as "Source.URL"): 0 with
// the answer as NUL-terminated UTF-8 in the buffer and its length in *size
// when the answer is strictly shorter than the incoming *size; -1, buffer
// and size untouched, for a key it does not answer. Overrides try their own
// keys first and then their base's, so the most derived class wins.

#include "NBaseObject.h"
#include "NPath.h"

#include <cstdint>
#include <string>

class NRipBasePtrArray;

class NRObject : public NBaseObject {
    NDECLARE_DYNAMIC(NRObject)
public:
    NRObject();
    NRObject(const NRObject& other);
    ~NRObject() override;

    virtual NRObject& operator=(const NRObject& other);
    using NBaseObject::Clone;
    virtual void Clone(const NRObject& other);
    virtual void SetParent(NBaseObject* parent);
    virtual NBaseObject* GetParent() const;
    virtual uint32_t Checksum() const;
    virtual void UpdateChecksum();
    virtual void Resize(const NString& width, const NString& height, unsigned long flags);
    virtual int32_t Export(NPath& folder, NString& name, unsigned long flags, NRipBasePtrArray* providers);
    virtual int32_t DataProvider(const char* key, char* buffer, unsigned long* size);
    virtual void AddObservers();
    virtual void RemoveObservers();
    virtual void Notifications(const std::string& name, void* data, NBaseObject* sender);

    void SetParentURL(const NPath& url);
    const NPath& GetParentURL() const { return _parentURL; }
    bool ObserversAdded() const { return _observersAdded; }

protected:
    void _copy(const NRObject& other);
    // Writes an answer by the DataProvider rule; 0, or -1 when it does not fit.
    static int32_t _answer(const std::string& text, char* buffer, unsigned long* size);
    // The key split at its first '.'; no '.' leaves the tail empty.
    static void _splitKey(const char* key, std::string& head, std::string& tail);

    uint32_t _checksum = 0;

private:
    NBaseObject* _parent = nullptr;
    NPath _parentURL;
    bool _observersAdded = false;
};
