#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NBaseObject.h"
#include "NPath.h"
#include "NString.h"
#include "NTimestamp.h"

// A file or folder named by a path. Every operation hands the file library the
// path in UTF-8.
//
// Questions never raise: on any failure they answer false, 0 or a timestamp
// of value 0, and an empty path answers false. Attribute setters swallow their
// failures. CopyTo, MoveTo, RenameTo, Remove and CreateFolders raise the
// family's file exceptions (code 0), translated from those of Poco's file
// classes:
//
// | caught                            | raised                         |
// |-----------------------------------|--------------------------------|
// | Poco::FileAccessDeniedException   | QelFileAccessDeniedException   |
// | Poco::FileNotFoundException       | QelFileNotFoundException       |
// | Poco::OpenFileException           | QelOpenFileException           |
// | Poco::FileReadOnlyException       | QelFileReadOnlyException       |
// | Poco::FileExistsException         | QelFileExistsException         |
// | any other Poco::FileException     | QelFileException               |
// | Poco::PathSyntaxException         | QelPathSyntaxException         |
// | any other standard exception      | QelRuntimeException (its what) |
// | anything else                     | QelRuntimeException "Unkwnown exception" |
//
// The message is the library's message text (as a rule the path concerned).
class NFile : public NBaseObject {
public:
    NFile();
    NFile(const std::string& bytes);
    NFile(const std::string& bytes, int32_t encoding);
    NFile(const char* text);
    NFile(const char* text, int32_t encoding);
    NFile(const unsigned char* pascal);
    NFile(const unsigned char* pascal, int32_t encoding);
    NFile(const NString& path);
    NFile(const NFile& other);
    ~NFile() override;

    NFile& operator=(const NFile& other);
    NFile& operator=(const NPath& path);
    NFile& operator=(const std::string& bytes);
    NFile& operator=(const char* text);
    NFile& operator=(const unsigned char* pascal);
    void Swap(NFile& other);

    // The path's bytes in its tag; PathBOM with the tag's byte-order mark in front.
    std::string Path();
    std::string PathBOM() const;
    const NPath& Path() const { return _path; }

    // --- Questions ---------------------------------------------------------
    bool Exists() const;
    bool CanRead() const;
    bool CanWrite() const;
    bool CanExecute() const;
    bool IsFile() const;
    bool IsLink() const;
    bool IsDirectory() const;
    bool IsHidden() const;
    // Linux has no Finder aliases: always false there.
    bool IsAlias() const;
    uint64_t GetSize() const;
    NTimestamp Created() const;
    NTimestamp GetLastModified() const;
    // Whether the file looks complete and free for use: something is there,
    // no other process holds a lock on it, it is not immutable and it does not
    // carry the platform's being-copied marker. With `nonEmpty`, it must also
    // have data. The second flag has no effect.
    bool IsAvailable(bool nonEmpty = false, bool reserved = false) const;

    // --- Attribute setters (failures swallowed) --------------------------------
    void SetLastModified(const NTimestamp& timestamp);
    void SetSize(uint64_t size);
    void SetWriteable(bool flag = true);
    void SetReadOnly(bool flag = true);
    void SetExecutable(bool flag = true);
    // chmod; true on success.
    bool SetPermisions(int32_t mode);

    // --- Creation ------------------------------------------------------------
    // True when a new empty file was made; false when something was there or
    // it failed.
    bool CreateFiles();
    // True when the folder was made; false when it existed or failed (the
    // parent must exist).
    bool CreateFolder();
    // The folder and every missing parent; raises.
    void CreateFolders();
    // A new, empty, uniquely named file "qelTmp-XXXXXX[.extension]" in the
    // folder (the six X replaced). QelRuntimeException "Temporary file
    // creation exception" when it cannot be made, also when the path is too
    // long for the name template.
    static NPath TempFile(const NPath& folder, const NString& extension);
    static NPath TempFile(const NPath& folder);

    // --- Changes that raise --------------------------------------------------
    // Copies data, mode, times and extended attributes (with the access
    // lists), a folder path with its whole tree. A file copied to a folder
    // path keeps its name there: "/a/f.txt" to "/b/" writes "/b/f.txt". An
    // existing destination file is replaced.
    void CopyTo(const NString& destination) const;
    void CopyTo(const std::string& destination) const { CopyTo(NString(destination)); }
    void CopyTo(const char* destination) const { CopyTo(NString(destination)); }
    // This object keeps naming the old path.
    void MoveTo(const NString& destination);
    void MoveTo(const std::string& destination) { MoveTo(NString(destination)); }
    void MoveTo(const char* destination) { MoveTo(NString(destination)); }
    void RenameTo(const NString& destination);
    void RenameTo(const std::string& destination) { RenameTo(NString(destination)); }
    void RenameTo(const char* destination) { RenameTo(NString(destination)); }
    // Nothing for an empty path; `recursive` removes a folder with its contents.
    void Remove(bool recursive = false);

    // The names (not paths) of the folder's entries; failures swallowed.
    void List(std::vector<std::string>& names) const;

    // Copies the bytes (nothing else) between advisory locks: a shared lock on
    // the source and an exclusive one on an existing destination, each tried
    // `retries` more times one second apart while another process holds the
    // file; volumes that cannot lock (SMB) are not locked. The bytes go into
    // a temporary file beside the destination that replaces it once complete
    // (qelfolders::PendingSave), so the destination ends with exactly the
    // source's bytes, or stays as it was when the copy fails; a replaced file
    // keeps its mode, a new one gets the source's permission bits. Every
    // failure raises QelRuntimeException "Unkwnown exception", after a note on
    // a refused lock on the standard output.
    void CopyFileSecureTo(const NString& destination, int32_t retries) const;
    void CopyFileSecureTo(const std::string& destination, int32_t retries) const
    {
        CopyFileSecureTo(NString(destination), retries);
    }
    void CopyFileSecureTo(const char* destination, int32_t retries) const
    {
        CopyFileSecureTo(NString(destination), retries);
    }

private:
    // The path in UTF-8.
    std::string _utf8() const;

    NPath _path;
};

// Walks a folder and calls a function for each entry.
class NDirectoryIterator {
public:
    // Answers non-zero to stop the walk.
    using Callback = int32_t (*)(const NFile& entry, void* data);

    explicit NDirectoryIterator(bool folders);
    NDirectoryIterator(Callback callback, bool folders);
    virtual ~NDirectoryIterator();

    // Calls back for each file of the folder, and for each sub-folder when
    // the folders flag is set; with `recursive` and a depth other than 0 it
    // walks sub-folders too, with depth - 1 (a negative depth has no limit),
    // and the walk's answer replaces the callback's for that folder. No
    // folder is walked twice, so links that lead back up end. Answers the
    // last answer (non-zero stops the walk), 0 for an empty path or without a
    // callback, -1 when the walk throws (a folder that cannot be read).
    int32_t Iterate(const NFile& folder, bool recursive, void* data, int32_t depth);
    // With `inside`, a symbolic link whose target (links followed) lies
    // outside the folder the walk begins in is passed over: neither called
    // back nor walked. A watched folder then never reaches beyond itself.
    void SetLinksStayInside(bool inside) { _linksStayInside = inside; }

private:
    bool _folders;
    bool _linksStayInside = false;
    Callback _callback = nullptr;
};
