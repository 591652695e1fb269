#pragma once

// One "Source" of a job: a document named by "URL" (relative to the job's
// folder, with variables, possibly on a network volume) or held inline in
// its child "Data". Refactoring resolves the URL into an existing absolute
// local path in the refactored copy: variables through the providers (the
// last one asked to fail on unknown names), working paths, the job's folder,
// then the caller's source-provider callback (a negative answer: not found;
// a stored text replaces the path and, with an answer above 0, was
// malloc'ed and is freed here). A name whose last part begins with "@"
// names a built-in and is kept in "Filename" untested; an empty URL, or one
// whose variables stay unresolved, resolves to the empty text. A file that
// does not exist gives one FATAL log record and -39.
//
// A file on a SMB/CIFS or AFP volume (or any file under job flag 0x800000,
// none under 0x400000) is copied into this user's private temporary folder,
// in a sub-folder named by the signed CRC-32 of its folder; "RemoteURL"
// keeps where it came from. A copy is reused only while its size and
// modification time match the source's.

#include "NRipBaseObject.h"
#include "NRipChildRead.h"
#include "NRipPlainElement.h"

#include <cstdint>

class NRipSource : public NRipBaseObject {
    NDECLARE_DYNAMIC(NRipSource)
public:
    static constexpr uint64_t kNeverCopySources = 0x400000;
    static constexpr uint64_t kCopyEverySource = 0x800000;

    // The child that holds an inline document.
    static constexpr const char* kDataElement = "Data";
    // The first "Data" is read; any other child is kept, unread.
    static NRipChildRead ReadsElement(const std::string& name);

    NRipSource();
    NRipSource(const NPath& parentURL, NBaseObject* parent, NRipSourceHandler callback, void* data);
    NRipSource(NDataContainer* container, const NPath& parentURL, NBaseObject* parent, NRipSourceHandler callback,
               void* data);
    NRipSource(const NRipSource& other, NBaseObject* parent);
    ~NRipSource() override;

    void Clone(NRipBaseObject& other) override;
    NRipBaseObject& operator=(const NRipBaseObject& other) override;
    virtual NRipSource& operator=(const NRipSource& other);

    void SetParentURL(const NPath& path) { _parentURL = path; }
    const NPath& ParentURL() const { return _parentURL; }
    // The line of the ticket its element starts on, from 1; 0 when not
    // known (a source made otherwise). The refusals of its URL name it.
    void SetTicketLine(int32_t line) { _ticketLine = line; }
    int32_t TicketLine() const { return _ticketLine; }

    // The inline document as XML text: 0 (text unchanged when "type" is
    // empty) or -1 without a refactored copy or on failure.
    int32_t DataContents(NString& text);
    // Stores an inline document of that type in the loaded copy and clears
    // "URL"; 0, or -1 when the text is not well-formed XML.
    int32_t SetDataContents(const NString& type, const NString& text);

    int32_t Refactor(uint64_t flags, NRipBasePtrArray* providers) override;
    void Unrefactor(uint64_t flags) override;
    int32_t Export(NPath& folder, NString& name, uint64_t flags, NRipBasePtrArray* providers) override;

    // The resolution of the refactored copy: true when resolved.
    bool _checkSource(NRipBasePtrArray* providers);
    // Copies a network file into the temporary folder; 0 or -1.
    int32_t RemoteToLocal();

protected:
    // The volume kind of a path (0 local, 1 NFS and others, 2 SMB/CIFS, 3 AFP).
    virtual int32_t _volumeKind(const NPath& path);

private:
    void _init(const NPath& parentURL, NRipSourceHandler callback, void* data);
    void _copyFields(const NRipSource& other);

    NPath _parentURL;
    NRipSourceHandler _callback = nullptr;
    void* _callbackData = nullptr;
    int32_t _ticketLine = 0;
};
