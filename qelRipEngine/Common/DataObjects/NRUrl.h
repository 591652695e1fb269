#pragma once

// NRUrl: a resource backed by one file that the engine does not open itself
// (layouts, preferences, curves, identifiers), and the base of the file
// resources. The file name is the source's absolute UTF-8 path, or a name
// beginning with "@" or "$" kept unchanged. Its checksum is the CRC-32 of
// the file name's UTF-8 bytes; it answers the key "Source.URL" (any case)
// with the file's base name. Nothing is ever loaded: Load answers 0.
//
// The file is opened once for the resource (NRipTicketFile), by the cache
// when it prepares the source or on first use, and held open while the
// resource lives: whatever reads the source reads that descriptor, however
// the file's name changes meanwhile. A new file name drops it.

#include "NRObject.h"
#include "NRipTicketFile.h"

class NRUrl : public NRObject {
    NDECLARE_DYNAMIC(NRUrl)
public:
    NRUrl();
    NRUrl(const NRUrl& other);
    ~NRUrl() override;
    using NRObject::operator=;
    using NRObject::Clone;

    void UpdateChecksum() override;
    int32_t DataProvider(const char* key, char* buffer, unsigned long* size) override;

    virtual NRUrl& operator=(const NRUrl& other);
    virtual void Clone(const NRUrl& other);
    // Closes what is loaded, stores the path and updates the checksum.
    virtual void SetFileName(const NPath& path);
    virtual NPath GetFileName() const;
    virtual int32_t Load();
    // SetFileName then Load: Load's answer, or -1 when either throws.
    virtual int32_t LoadFromFile(const NPath& path);
    virtual int32_t Close();
    virtual int32_t Kill();
    virtual bool IsOpen() const;

    // The source's file, opened on first use when the cache gave none;
    // raises as NRipTicketFile::OpenAnew (with `missingIsNull` a missing
    // file gives null). Names kept as they are ("@logo") name no file and
    // raise QelNotFoundFileException.
    NRipTicketFile::TFile OpenedFile(bool missingIsNull = false);
    // The file as the cache opened it for this resource's file name.
    void SetOpenedFile(NRipTicketFile::TFile file) { _opened = std::move(file); }
    // The file opened for it so far, opening nothing; null when none is.
    const NRipTicketFile::TFile& HeldFile() const { return _opened; }

protected:
    NPath _fileName;
    NRipTicketFile::TFile _opened;
};
