#pragma once

// A reader of zip archives over minizip and zlib: lists entries, tells
// whether a name is in the archive and extracts one entry or all of them
// into a destination folder.
//
// Entry names come from outside files, so every entry is checked before
// anything is written: its name must be UTF-8 (normalised to NFC) and
// relative, without NUL, "\\", a drive letter, an empty, "." or ".."
// component or a component beginning with "~"; symbolic-link entries are
// refused; the entry count and the archive's unpacked bytes have caps
// (Limits). The unpacked bytes of the whole archive, however its entries
// are cut, may not pass maxTotalBytes nor maxRatio bytes for each byte of the
// archive file plus floorBytes. The caps are checked against the sizes the
// directory declares before anything is written and again against the bytes
// actually written, so sizes in headers that lie gain nothing. A refused
// entry fails the extraction with kRefusedEntry, a cap with kLimitExceeded
// (reported with the archive's path and the cap), before any file is written
// when the declared sizes tell (Extract checks the whole archive first),
// else as the bytes pass the cap, with what was written taken back.
//
// The caps hold for the archive as a whole on the single-entry path too: the
// first ExtractOne walks the central directory once, checks the entry count
// and the declared total against the caps (a cap exceeded refuses
// that call and every later one, with nothing written) and keeps an index of
// the entries' places, so later calls go straight to their entry; the bytes
// written by all ExtractOne calls of the object count against the total cap
// together. Extracting every entry one by one thus costs what one Extract
// costs, linear in the entries. ExtractOne checks the name and kind of the
// entry it extracts only, so a refused entry elsewhere does not stop it.
//
// Output stays inside the destination: folders are walked one component at
// a time from the destination's descriptor without following links, and
// each file is written into a temporary file beside its target and renamed
// over it once its checksum has passed, so a failed entry leaves no partial
// file and an existing file is either kept whole or replaced whole. A call
// that fails takes back what it made: the files it added, then the folders
// it made (the destination included) once they are empty again, so nothing
// of a failed extraction is left; a file it replaced whole stays replaced.
// The
// working folder of the process is never changed, so readers may run at once
// on several threads (one object per thread).
//
// Enciphered entries (the traditional zip cipher, flag bit 0), stored or
// deflated, are read with the password given at construction: minizip as
// Debian builds it cannot decipher, so their raw bytes are deciphered
// (NUnzipFileCipher) and inflated here and their CRC-32 checked here. The
// entry's data is opened, and its header checked, before any folder or file
// of it is made: an empty or wrong password fails with -105 and writes
// nothing; another method fails with -103. Plain entries ignore the password.
//
// An archive without entries (as the writer makes from an empty folder)
// lists nothing, holds no name and extracts into the folder with 0.
//
// Codes: 0 success; minizip's own (negative: -102 bad handle, -103 bad
// archive, -105 checksum mismatch or wrong password; -3 enciphered data that
// does not inflate); -1 an entry could not be written;
// -36 something was raised inside; -104 no read buffer; 2 the entry asked
// for is not in the archive; kRefusedEntry; kLimitExceeded. Refusals and
// write failures are also reported to the error handler with the entry's
// name. Nothing throws to the caller.

#include "NBaseObject.h"
#include "NString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NUnzipFile : public NBaseObject {
public:
    static constexpr int32_t kRefusedEntry = -150;
    static constexpr int32_t kLimitExceeded = -151;
    static constexpr size_t kDefaultBufferSize = 4194304;

    // The archive is extracted into the temporary folder, often a small
    // partition or memory: 4 GiB holds the largest print job containers
    // while leaving the disk to others. Job containers hold images that are
    // compressed already (JPEG, LZW or ZIP TIFF, PDF), which deflate far
    // less than 100 to 1; flat art that deflates better is covered by the
    // floor of 16 MiB any archive may unpack, however small.
    struct Limits {
        uint64_t maxEntries = 100000;
        uint64_t maxTotalBytes = uint64_t(4) << 30;
        // Unpacked bytes of the whole archive per byte of the archive file.
        double maxRatio = 100;
        // Unpacked bytes allowed on top of the ratio's.
        uint64_t floorBytes = uint64_t(16) << 20;
    };

    // `shown`, when given, names the archive in reports instead of the path
    // it is opened by (a descriptor's path for an archive opened once
    // elsewhere).
    NUnzipFile(const NString& archive, const NString& password, const std::string& shown = std::string());
    ~NUnzipFile() override;
    NUnzipFile(const NUnzipFile&) = delete;
    NUnzipFile& operator=(const NUnzipFile&) = delete;

    void SetLimits(const Limits& limits) { _limits = limits; }
    const Limits& GetLimits() const { return _limits; }
    size_t BufferSize() const { return _bufferSize; }

    // Appends the entries' names in archive order: "/"-separated UTF-8
    // texts. 0, also when something was raised (the list then ends there).
    virtual int32_t Content(std::vector<NString>& names);
    // True when the name is an entry (letter case aside), or a folder path
    // whose folders all lead to a deeper entry (case counts there).
    virtual bool ExistFile(const NString& name);
    // Extracts one entry, found without regard to the case of A to Z;
    // without path the file goes into the folder itself under its last name.
    virtual int32_t ExtractOne(const NString& entryName, const NString& folder, bool overwrite,
                               bool withoutPath);
    // Extracts every entry in archive order; the first failure ends it.
    virtual int32_t Extract(const NString& folder, bool overwrite);

    // The reads of the archive file asked for so far, the central directory's
    // records and the entries' data alike: the measure of the work done.
    uint64_t ArchiveReads() const;

private:
    struct CountingIo;
    struct Index;
    // What one call made below its destination, taken back when it fails.
    struct Made;

    int32_t _content(std::vector<NString>& names);
    // Checks every entry (names, kinds, caps) before anything is written.
    int32_t _check_all();
    // Checks the current entry; `total` gathers the unpacked sizes.
    int32_t _check_current(uint64_t& total, std::string& name);
    // Walks the directory once (the first time only): the caps of the whole
    // archive, and the index of the entries' places by name, A to Z folded.
    int32_t _build_index();
    int32_t _extract(int folderFd, bool withoutPath, bool overwrite, Made& made);
    int32_t _extract_currentfile(int folderFd, bool withoutPath, bool overwrite, uint64_t& written,
                                 Made& made);
    int32_t _info_currentfile(std::string& name);
    // The destination folder created when missing and opened; -1 on failure.
    // `made` gathers the folders of its path that were made, outermost first.
    static int _open_destination(const std::string& folder, std::vector<std::string>& made);
    // Opens the destination and answers `step(descriptor, made)`, closing it
    // after; a missing handle or buffer, a destination that cannot be opened
    // or something raised inside answers its code (see above). A step that
    // does not answer 0 has what it made taken back.
    template <class Step> int32_t _into_destination(const NString& folder, Step step);

    // The unpacked bytes the archive may give: the smaller of the total cap
    // and its ratio allowance.
    uint64_t _cap() const;

    std::unique_ptr<CountingIo> _io; // minizip's file functions, counted
    std::string _archive;            // the archive's path, for reports
    uint64_t _archiveBytes = 0;      // the archive file's size
    void* _handle = nullptr;         // the minizip reader
    std::unique_ptr<Index> _index;   // null until the first ExtractOne's walk passed
    uint64_t _lazyWritten = 0;       // bytes written by ExtractOne so far
    // An archive without entries, which minizip does not open: it lists
    // nothing, extracts nothing and answers 0.
    bool _withoutEntries = false;
    std::string _password;
    std::unique_ptr<unsigned char[]> _buffer;
    size_t _bufferSize = 0;
    Limits _limits;
};
