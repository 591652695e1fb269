#pragma once

#include <cstdint>
#include <string>

#include "NString.h"

#ifdef __APPLE__
#include <CoreServices/CoreServices.h>
#endif

namespace Poco {
class Path;
}

// A file-system path: a string whose text is the path and whose tag is the
// encoding of its bytes.
//
// Texts are stored as given until the first structural operation. Each
// structural operation takes the text as UTF-8, parses it with Poco::Path in
// the guess style (a backslash or a leading drive letter makes it a Windows
// path), applies the change, renders the result natively ("/" separators, an
// absolute path begins with "/", a folder path ends in "/") and converts it
// back into the path's own tag, or, where the table in the source says so,
// into the higher of the path's and the argument's tags. Exceptions of
// Poco::Path in a structural operation (a text the guess style rejects,
// PopDirectory without folders) and an index past Depth reach the caller;
// the questions answer a text the guess style rejects without raising.
//
// Special folders come from the platform's folder lookup (see QelFolders.h):
// a folder path ending in "/", tag 4, or an empty path with tag 0 when the
// platform does not know the folder. Only SharedDocuments is made when
// missing.
class NPath : public NString {
public:
    // Styles of ToString and ConvertStyle.
    static constexpr int32_t kStyleUnix = 0;
    static constexpr int32_t kStyleWindows = 1;
    static constexpr int32_t kStyleVMS = 2;
    static constexpr int32_t kStyleNative = 3;
    // Read: the syntax is guessed. Written: native.
    static constexpr int32_t kStyleGuess = 4;

    // Volume kinds of GetVolumeKind.
    static constexpr int32_t kVolumeNone = 0;
    static constexpr int32_t kVolumeOther = 1;
    static constexpr int32_t kVolumeNative = 2;
    static constexpr int32_t kVolumeSMB = 3;
    static constexpr int32_t kVolumeAFP = 4;

    // --- Construction: the text is stored as the matching NString
    // constructor stores it, not parsed. ------------------------------------
    NPath();
    explicit NPath(int32_t encoding);
    NPath(const std::string& bytes);
    NPath(const std::string& bytes, int32_t encoding);
    NPath(const char* text);
    NPath(const char* text, int32_t encoding);
    NPath(const unsigned char* pascal);
    NPath(const unsigned char* pascal, int32_t encoding);
    NPath(const NString& other);
    NPath(const NPath& other);
    NPath(NPath&& other) noexcept;
    // The base made a folder path, then the relative part appended:
    // "/a/b" with "c.txt" is "/a/b/c.txt".
    NPath(const NPath& base, const std::string& relative);
    NPath(const NPath& base, const std::string& relative, int32_t encoding);
    NPath(const NPath& base, const char* relative);
    NPath(const NPath& base, const char* relative, int32_t encoding);
    NPath(const NPath& base, const NPath& relative);
#ifdef __APPLE__
    // The reference's path (tag 4), or an empty path when it has none.
    explicit NPath(const FSRef& ref);
    // The URL's file-system path (tag 4), or an empty path when the platform
    // does not hand it out as UTF-8 directly.
    explicit NPath(CFURLRef url);
#endif
    ~NPath() override;

    using NString::operator=;
    NPath& operator=(const NPath& other);
    NPath& operator=(NPath&& other) noexcept;

    // --- Structural operations; each returns this path unless it returns
    // nothing. ---------------------------------------------------------------

    // The file name becomes the last folder.
    NPath& MakeDirectory();
    // The last folder becomes the file name.
    NPath& MakeFile();
    NPath& MakeParent();
    // Against the current folder, or against the base.
    NPath& MakeAbsolute();
    NPath& MakeAbsolute(const NPath& base);
    // Appends the text (parsed in the guess style); a file path is first made
    // a folder path: "/a/b.txt" with "c" gives "/a/b.txt/c". Higher tag.
    NPath& Append(const NString& text);
    NPath& Append(const std::string& bytes)
    {
        return Append(NString(bytes));
    }
    NPath& Append(const char* text)
    {
        return Append(NString(text));
    }
    // An absolute text replaces the path; a relative one is appended.
    NPath& Resolve(const NString& text);
    NPath& Resolve(const std::string& bytes)
    {
        return Resolve(NString(bytes));
    }
    NPath& Resolve(const char* text)
    {
        return Resolve(NString(text));
    }
    void PopDirectory();
    void PushDirectory(const NString& name);
    void PushDirectory(const std::string& bytes)
    {
        PushDirectory(NString(bytes));
    }
    void PushDirectory(const char* text)
    {
        PushDirectory(NString(text));
    }
    void SetDevice(const NString& device);
    void SetDevice(const std::string& bytes)
    {
        SetDevice(NString(bytes));
    }
    void SetDevice(const char* text)
    {
        SetDevice(NString(text));
    }
    // Higher tag.
    void SetFileName(const NString& name);
    void SetFileName(const std::string& bytes)
    {
        SetFileName(NString(bytes));
    }
    void SetFileName(const char* text)
    {
        SetFileName(NString(text));
    }
    // The extension stays. Higher tag.
    void SetBaseName(const NString& name);
    void SetBaseName(const std::string& bytes)
    {
        SetBaseName(NString(bytes));
    }
    void SetBaseName(const char* text)
    {
        SetBaseName(NString(text));
    }
    // Without the dot; the path's own tag stays.
    void SetExtension(const NString& extension);
    void SetExtension(const std::string& bytes)
    {
        SetExtension(NString(bytes));
    }
    void SetExtension(const char* text)
    {
        SetExtension(NString(text));
    }
    // Replaces the path with the text read in Unix syntax; ParseDirectory
    // then makes it a folder path.
    NPath& Parse(const NString& text);
    NPath& Parse(const std::string& bytes)
    {
        return Parse(NString(bytes));
    }
    NPath& Parse(const char* text)
    {
        return Parse(NString(text));
    }
    NPath& ParseDirectory(const NString& text);
    NPath& ParseDirectory(const std::string& bytes)
    {
        return ParseDirectory(NString(bytes));
    }
    NPath& ParseDirectory(const char* text)
    {
        return ParseDirectory(NString(text));
    }

    // --- Questions on the parsed text; the path is not changed. Texts come
    // in the path's tag. A text the guess style rejects (outside files carry
    // such) raises nothing here: it answers false, 0, an empty text or an
    // empty path. ---------------------------------------------------------

    // Whether the guess style accepts the text; the structural operations
    // raise on a text that is not.
    bool IsWellFormed() const;

    // Syntax only: "/tmp" is a file path, "/tmp/" a folder path.
    bool IsDirectory() const;
    bool IsFile() const;
    bool IsAbsolute() const;
    bool IsRelative() const;
    // The number of folder components: "/a/b/c.txt" has 2.
    int32_t Depth() const;
    // Folder component `index` from 0; the file name for index Depth.
    NString operator[](int32_t index) const;
    NString Directory(int32_t index) const;
    NString GetDevice() const;
    NString GetFileName() const;
    NString GetBaseName() const;
    // Without the dot.
    NString GetExtension() const;
    // Rendered in a style (kStyle...).
    std::string ToString(int32_t style) const;
    NPath Parent() const;
    NPath Absolute() const;
    NPath Absolute(const NPath& base) const;

    // --- Other operations --------------------------------------------------

    // The stored text, unchanged.
    std::string ToString() const;
    // Replaces the stored bytes with ToString(style); the tag stays. A text
    // the guess style rejects raises, as in a structural operation.
    void ConvertStyle(int32_t style);
    // Exchanges text and tag.
    void Swap(NPath& other);
    using NString::operator==;
    // Compare answers 0: equality on bytes, "/a/b" and "/a/b/" differ.
    bool operator==(const NPath& other) const;
    // Replaces each of ! " * / : < > ? \ | in the file name by '_'. True when
    // the name was already valid (nothing changed), false when it was mended.
    bool ValidateFileName();
    // A file name made of a text that is no path (a title, a description):
    // the whole text with the characters above replaced, "/" included, in
    // the text's tag.
    static NPath FileNameFromText(const NString& text);
    // The kind of volume that holds the path: kVolumeNone when nothing is
    // there, kVolumeNative for the platform's own local file systems,
    // kVolumeSMB, kVolumeAFP, kVolumeOther for anything else.
    int32_t GetVolumeKind() const;
    // This path, a folder path, with one folder taken off for each trailing
    // folder of `other` that matches this path's folder at the same place
    // from the end, or that is "..": "/a/b/c/" with "b/c/" is "/a/".
    NPath ParentOf(const NPath& other) const;
    // This path relative to the base folder: "/a/b/c/f.txt" against "/a/x/"
    // is "../b/c/f.txt"; a file name of the base is left out, so a file's
    // path serves as the base of its own folder. On another device the path
    // itself. Like ParentOf, an empty path when either text is malformed.
    NPath Relative(const NPath& base) const;
    // Resolves Finder aliases in each leading part of the path. Linux has
    // none: the path stays as it is.
    NPath& ResolveAlias();
#ifdef __APPLE__
    // A file reference of the path; with `create` an empty file is made
    // first when nothing is there. Never throws.
    FSRef ToFSRef(bool create) const;
    // A URL of the path that the caller releases, or null. Never throws.
    CFURLRef ToCFURLRef(bool create) const;
#endif

    // --- Static paths --------------------------------------------------------

    // Folder paths ending in "/", tag 4.
    static NPath Current();
    static NPath Home();
    static NPath Temp();
    // The null device, tag 4.
    static NPath Null();
    static char Separator();
    // The separator of path lists.
    static char PathSeparator();

    static NPath Documents();
    static NPath Desktop();
    static NPath Preferences();
    static NPath Logs();
    static NPath SystemFonts();
    static NPath UserFonts();
    // The shared documents of all users; made when missing.
    static NPath SharedDocuments();
    static NPath ApplicationSupport();

private:
    static int _NStyle2PocoStyle(int32_t style);
    static int32_t _PocoStyle2NStyle(int style);

    // The text as UTF-8, parsed in the guess style.
    Poco::Path _parsed() const;
    // Stores the native rendering of `path`, converted into `encoding`.
    void _store(const Poco::Path& path, int32_t encoding);
    // A UTF-8 text of Poco::Path in the path's tag.
    NString _inOwnTag(const std::string& utf8) const;
    // `path` rendered in a style (kStyle...), in the path's tag.
    std::string _rendered(const Poco::Path& path, int32_t style) const;
};

#ifdef __APPLE__
// The target of the bookmark data of the file at the URL, resolved with the
// options, for the caller to release; null when the file has no bookmark data
// or it does not resolve. Error objects of the platform are released.
CFURLRef qelResolveBookmark(CFURLRef url, CFURLBookmarkResolutionOptions options);
#endif
