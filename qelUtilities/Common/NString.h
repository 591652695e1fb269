#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "NBaseObject.h"
#include "qelTypes.h"

#ifdef __APPLE__
#include <CoreFoundation/CoreFoundation.h>
#endif

// The string of the whole system: a byte string together with a tag that names
// the encoding of its bytes.
//
// Tags: 0 Mac Roman, 1 ASCII, 2 Windows Latin-1 (code page 1252), 3 bytes of no
// known encoding, 4 UTF-8, 5 UTF-16 (little-endian code units). A tag outside
// 0 to 5 behaves as 3: nothing converts to or from it.
//
// Bytes that arrive without a tag and without a byte-order mark are Mac Roman;
// a leading EF BB BF makes them UTF-8, a leading FF FE UTF-16. Every operation
// between two strings (append, equality, comparison) first brings the second
// one into the first one's encoding; a conversion that fails goes on with the
// unconverted bytes and reports nothing.
//
// "Length-prefixed" strings are one length byte followed by the bytes. Wide
// strings hold 32-bit elements; see WData for the form this class hands out.
//
// Not safe for use from two threads at once, not even for reading: Data and
// CStr with a tag and DataBOM write a conversion buffer of a constant string.
class NString : public NBaseObject {
public:
    static constexpr int32_t kEncodingMacRoman = 0;
    static constexpr int32_t kEncodingASCII = 1;
    static constexpr int32_t kEncodingWindowsLatin1 = 2;
    static constexpr int32_t kEncodingNone = 3;
    static constexpr int32_t kEncodingUTF8 = 4;
    static constexpr int32_t kEncodingUTF16 = 5;

    // Returned by Find when there is no occurrence.
    static constexpr size_t npos = std::string::npos;

    // --- Construction -----------------------------------------------------
    // Every constructor but the one taking bytes and a tag removes a leading
    // byte-order mark; UTF-16 and wide input is converted to UTF-8 (tag 4), and
    // input that does not convert gives an empty UTF-8 text.

    NString();
    // Empty text with the given tag.
    explicit NString(int32_t encoding);
    // Tag 4 after EF BB BF, 5 after FF FE (the bytes after the mark are kept as
    // UTF-16), otherwise 0.
    NString(const std::string& bytes);
    // The bytes exactly as given, marks included.
    NString(const std::string& bytes, int32_t encoding);
    // Up to the first zero byte. After FF FE the UTF-16LE units up to the first
    // zero unit, converted to UTF-8 (tag 4). Null gives an empty text.
    NString(const char* text);
    // Tag 5: the UTF-16LE units up to the first zero unit, converted to UTF-8
    // (tag 4). Other tags: the bytes up to the first zero byte less a leading
    // mark, with the tag given.
    NString(const char* text, int32_t encoding);
    // Tag 5: count UTF-16LE units converted to UTF-8 (tag 4). Other tags: count
    // bytes less a leading mark, with the tag given.
    NString(const char* chars, size_t count, int32_t encoding);
    // The bytes up to the length byte or the first zero byte, whichever comes
    // first, less a leading mark; tagged as the byte-string constructor does.
    NString(const unsigned char* pascal);
    NString(const unsigned char* pascal, int32_t encoding);
    // Wide text (see wstrtostr) without a leading 0xFFFE element, as UTF-8.
    NString(const std::wstring& wide);
    // Wide elements up to the first zero element, as UTF-8.
    NString(const wchar_t* wide);
    // Copies text and tag only.
    NString(const NString& other);
    NString(NString&& other) noexcept;
    NString& operator=(NString&& other) noexcept;

    ~NString() override;

    // --- Equality: the argument (read as the matching constructor reads it)
    // converted to this string's encoding, then compared byte for byte. --------
    virtual bool operator==(const char* text) const;
    virtual bool operator==(const unsigned char* pascal) const;
    virtual bool operator==(const std::string& bytes) const;
    virtual bool operator==(const NString& other) const;

    // --- Assignment. The untagged forms read their argument as the matching
    // constructor does and replace text and tag; all empty the conversion
    // buffer and return the string. ------------------------------------------
    virtual NString& operator=(const char* text);
    virtual NString& operator=(const unsigned char* pascal);
    virtual NString& operator=(const std::string& bytes);
    virtual NString& operator=(const NString& other);

    // --- Append: the argument converted to this string's encoding (unchanged
    // when that fails). A character is one Mac Roman character; 0 appends
    // nothing. ------------------------------------------------------------------
    virtual NString& operator+=(char c);
    virtual NString& operator+=(const char* text);
    virtual NString& operator+=(const unsigned char* pascal);
    virtual NString& operator+=(const std::string& bytes);
    virtual NString& operator+=(const NString& other);

    virtual NString& Assign(const std::string& bytes);
    virtual NString& Assign(const std::wstring& wide);
    virtual NString& Assign(const char* text);
    // Exactly count bytes, then read as the byte-string constructor does.
    virtual NString& Assignn(const char* chars, size_t count);
    virtual NString& Assign(const wchar_t* wide);
    // Exactly count wide elements, then read as the wide-string constructor does.
    virtual NString& Assignn(const wchar_t* wide, size_t count);
    virtual NString& Assign(const unsigned char* pascal);
    // Tagged forms: the bytes as they are (a zero-terminated string up to its
    // first zero byte, Assignn exactly count bytes), no mark handling.
    virtual NString& Assign(const std::string& bytes, int32_t encoding);
    virtual NString& Assign(const char* text, int32_t encoding);
    virtual NString& Assignn(const char* chars, size_t count, int32_t encoding);
    // As the constructor with a length-prefixed string and a tag.
    virtual NString& Assign(const unsigned char* pascal, int32_t encoding);

    // --- Editing in place -----------------------------------------------------

    // Brings the text into another encoding. True on success or when the tag
    // is already the string's; false, with text and tag unchanged, when a byte
    // is not valid in the source encoding or a character has no form in the
    // target (nothing is substituted). A UTF-16 result holds the code units
    // followed by one zero byte.
    virtual bool Convert(int32_t encoding);
    // Tag 5 only: swaps the bytes of every 16-bit unit (an odd final byte is
    // paired with a zero byte).
    virtual void FlipBytes();
    // Unicode normalisation (see macTextNormalize for the forms).
    virtual void Normalize(int32_t form);
    // Keeps only '0' to '9', '+', '-' and '.'.
    virtual void Numeric();
    // Bytes up to the first zero byte through the C library's case mapping of
    // the current locale; bytes from 0x80 up stay as they are.
    virtual void Uppercase();
    virtual void Lowercase();
    // First byte upper case, the following ones lower case.
    virtual void Capitalize();
    virtual void Trim(char c = ' ');
    virtual void LTrim(char c = ' ');
    virtual void RTrim(char c = ' ');

    // Up to count bytes from pos. Throws std::out_of_range when pos is past the
    // end.
    virtual std::string Substr(size_t pos, size_t count = npos) const;
    // Byte position of the first occurrence at or after start, or npos. An
    // empty needle is found at start (when start is not past the end).
    virtual size_t Find(const std::string& needle, size_t start = 0) const;
    virtual size_t Find(const char* needle, size_t start = 0) const;
    // Replaces count bytes at pos and returns a copy of the new text. Throws
    // std::out_of_range when pos is past the end.
    virtual std::string Replace(size_t pos, size_t count, const std::string& bytes);
    virtual std::string Replace(size_t pos, size_t count, const char* bytes);
    // Replaces the first occurrence, searches again from the start and repeats
    // until the searched text no longer occurs (so "aab" with "ab" -> "b" gives
    // "b"). When the replacement itself contains the searched text, one
    // left-to-right pass is made instead, and an empty searched text leaves the
    // text unchanged: restarting would never end. Bytes are taken as they are,
    // without conversion. Returns a copy of the new text.
    virtual std::string ReplacingOccurrences(const std::string& searched, const std::string& replacement);
    virtual std::string ReplacingOccurrences(const NString& searched, const NString& replacement);
    virtual std::string ReplacingOccurrences(const char* searched, const char* replacement);
    // Percent-encodes the text (no reserved characters beyond the URI
    // encoder's own) / decodes it ('+' stays '+'; Poco::SyntaxException on a
    // '%' without two hexadecimal digits). Both edit in place and return a
    // copy of the new text.
    virtual std::string ReplacingEscapes();
    virtual std::string ReplacingUnescapes();

    // --- Comparison: this text against the argument's text in this string's
    // encoding, as zero-terminated byte strings. Negative, 0 or positive. The N
    // forms compare at most count bytes; the NoCase forms fold ASCII letters. --
    virtual int Compare(const NString& other) const;
    virtual int Compare(const std::string& bytes) const;
    virtual int Compare(const std::string& bytes, int32_t encoding) const;
    virtual int Compare(const char* text) const;
    virtual int Compare(const char* text, int32_t encoding) const;
    virtual int CompareN(const NString& other, size_t count) const;
    virtual int CompareN(const std::string& bytes, size_t count) const;
    virtual int CompareN(const std::string& bytes, int32_t encoding, size_t count) const;
    virtual int CompareN(const char* text, size_t count) const;
    virtual int CompareN(const char* text, int32_t encoding, size_t count) const;
    virtual int CompareNoCase(const NString& other) const;
    virtual int CompareNoCase(const std::string& bytes) const;
    virtual int CompareNoCase(const std::string& bytes, int32_t encoding) const;
    virtual int CompareNoCase(const char* text) const;
    virtual int CompareNoCase(const char* text, int32_t encoding) const;
    virtual int CompareNoCaseN(const NString& other, size_t count) const;
    virtual int CompareNoCaseN(const std::string& bytes, size_t count) const;
    virtual int CompareNoCaseN(const std::string& bytes, int32_t encoding, size_t count) const;
    virtual int CompareNoCaseN(const char* text, size_t count) const;
    virtual int CompareNoCaseN(const char* text, int32_t encoding, size_t count) const;

    // --- Values written. Each replaces the text and sets the tag to 0, but
    // InitWithFilterColor, which keeps the tag. ----------------------------------

    // Shortest text that reads back as the value (plain notation for decimal
    // exponents -15 to 15, -6 to 6 for floats).
    virtual void InitWithDoubleFP(double value);
    // Fixed notation with that many decimals.
    virtual void InitWithDouble(double value, int32_t decimals);
    virtual void InitWithFloatFP(float value);
    virtual void InitWithFloat(float value, int32_t decimals);
    virtual void InitWithInt(int32_t value);
    virtual void InitWithUInt(uint32_t value);
    virtual void InitWithLong(long value);
    virtual void InitWithULong(unsigned long value);
    virtual void InitWithInt64(int64_t value);
    virtual void InitWithUInt64(uint64_t value);
    // The code's four bytes, most significant first, up to the first zero byte.
    virtual void InitWithOSType(uint32_t code);
    // "major.minor" or "major.minor.bugfix" (bits 16 and up, 8-15, 0-7); the
    // bugfix number only when it is not 0.
    virtual void InitWithVersion(uint32_t version);
    // Unsigned hexadecimal, upper-case digits, no padding (-1 gives FFFFFFFF).
    virtual void InitWithHex(int32_t value);
    // Four bytes, two upper-case digits each.
    virtual void InitWithHex(const unsigned char* fourBytes);
    virtual void InitWithHex(const unsigned char* bytes, size_t count);
    // The address as an unsigned decimal number.
    virtual void InitWithAddr(const void* address);
    // "first,second".
    virtual void InitWithPoint(int32_t first, int32_t second);
    // "h,v".
    virtual void InitWithPoint(const Point& point);
    virtual void InitWithVPoint(const qelTypes::VPoint& point);

    // --- Values read; the text is not changed. -----------------------------------

    // '.' decimal separator, ',' thousands separator; 0 when not a number.
    virtual double DoubleValue() const;
    virtual float FloatValue() const;
    // ',' thousands separator; 0 when not a whole number.
    virtual int32_t IntValue() const;
    // The first four bytes, the first most significant; missing bytes read 0.
    virtual uint32_t OSTypeValue() const;
    // The inverse of InitWithVersion: up to three '.'-separated numbers into
    // bits 16 and up, 8-15 and 0-7; a part that is no number counts 0.
    virtual uint32_t VersionValue() const;
    // 0 when not a hexadecimal number.
    virtual uint32_t HexValue() const;
    // The two hexadecimal digits at bytes 2i and 2i+1; a lone last digit reads
    // as the high digit (A gives 0xA0), a position exactly at the end gives 0.
    // Throws std::out_of_range past the end and Poco::SyntaxException on a
    // byte that is no hexadecimal digit.
    virtual int32_t HexValueByPosition(int32_t i) const;
    // Decodes the text as pairs of hexadecimal digits, one byte a pair: 0 on
    // success, -1 for an odd length, -2 when capacity is less than half the
    // length (writing nothing in both cases). Poco::SyntaxException on a byte
    // that is no hexadecimal digit (the bytes before it are written).
    virtual int32_t HexData(unsigned char* output, size_t capacity) const;
    // Null when not a number.
    virtual void* AddrValue() const;
    // "h,v" into a Point; 0 without a comma or when h is no number, v = 0 when
    // only v is no number.
    virtual Point PointValue() const;
    virtual qelTypes::VPoint VPointValue() const;
    // "first,second": stores both numbers; without a comma nothing is stored,
    // when the first is no number nothing is stored, when only the second is
    // no number only the first is stored. A null pointer is skipped.
    void PointValue(int32_t* first, int32_t* second) const;

    // --- Comma-separated colour components ------------------------------------

    // The values in decimal joined by ','; floats as InitWithFloatFP writes
    // them; count 0 gives an empty text. The tag stays.
    virtual void InitWithFilterColor(const unsigned char* values, size_t count);
    virtual void InitWithFilterColor(const int16_t* values, size_t count);
    virtual void InitWithFilterColor(const uint16_t* values, size_t count);
    virtual void InitWithFilterColor(const float* values, size_t count);
    // Splits the text at every comma and stores the pieces in order, never
    // more than capacity of them; integers keep their low bits. Returns the
    // number of values stored. A piece that is no number (an empty one
    // included) throws Poco::SyntaxException; the values before it stay stored.
    virtual int32_t FilterColorValue(unsigned char* output, size_t capacity) const;
    virtual int32_t FilterColorValue(int16_t* output, size_t capacity) const;
    virtual int32_t FilterColorValue(float* output, size_t capacity) const;
    int32_t FilterColorValue(uint16_t* output, size_t capacity) const;
    // The same pieces as 32-bit integers.
    virtual std::vector<int32_t> FilterIntValues() const;

    // --- Formatting, more values, Base64 ----------------------------------------

    // A new string (byte-string constructor) holding the printf-style text;
    // this string is not changed.
    virtual NString Format(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    virtual uint32_t UIntValue() const;
    virtual uint64_t UInt64Value() const;
    // Replaces the text with its Base64 form on one line ('=' padding); the tag
    // stays.
    virtual void Base64Encode();
    // Replaces the text with the Base64 form of the given bytes.
    virtual void Base64Encode(const unsigned char* bytes, size_t count);
    // Replaces the text with the decoded bytes; the tag stays.
    // Poco::DataFormatException on a character outside the alphabet.
    virtual void Base64Decode();
    // Decodes the text into output and sets count to the number of bytes; with
    // a null output it only counts. The output must have room for every byte:
    // count first, then decode into a buffer of that size.
    virtual void Base64Decode(unsigned char* output, size_t& count) const;

    // --- Static twins of the value operations ------------------------------------

    static std::string StringWithDoubleFP(double value);
    static std::string StringWithDouble(double value, int32_t decimals);
    static std::string StringWithFloatFP(float value);
    static std::string StringWithFloat(float value, int32_t decimals);
    static std::string StringWithInt(int32_t value);
    static std::string StringWithUInt(uint32_t value);
    static std::string StringWithLong(long value);
    static std::string StringWithULong(unsigned long value);
    static std::string StringWithInt64(int64_t value);
    static std::string StringWithUInt64(uint64_t value);
    static std::string StringWithOSType(uint32_t code);
    static std::string StringWithVersion(uint32_t version);
    static std::string StringWithHex(int32_t value);
    static std::string StringWithHex(const unsigned char* fourBytes);
    static std::string StringWithHex(const unsigned char* bytes, size_t count);
    static std::string StringWithAddr(const void* address);
    static std::string StringWithPoint(int32_t first, int32_t second);
    static std::string StringWithPoint(const Point& point);
    static std::string StringWithVPoint(const qelTypes::VPoint& point);

    // Each reads the bytes with the byte-string constructor and asks the member.
    static double DoubleValue(const std::string& bytes);
    static float FloatValue(const std::string& bytes);
    static int32_t IntValue(const std::string& bytes);
    static uint32_t UIntValue(const std::string& bytes);
    static uint64_t UInt64Value(const std::string& bytes);
    static uint32_t OSTypeValue(const std::string& bytes);
    static uint32_t VersionValue(const std::string& bytes);
    static uint32_t HexValue(const std::string& bytes);
    static int32_t HexValueByPosition(const std::string& bytes, int32_t i);
    static void* AddrValue(const std::string& bytes);
    static Point PointValue(const std::string& bytes);
    static qelTypes::VPoint VPointValue(const std::string& bytes);

    // The printf-style text at any length.
    static std::string StringWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // The same with an argument list; a null format gives an empty text.
    static std::string format_arg_list(const char* format, va_list args);

    // --- Conversion and views ---------------------------------------------------

    int32_t Encoding() const { return _encoding; }
    // The text as stored.
    const std::string& Data() const { return _text; }
    // A copy converted to the tag (the unconverted bytes when that fails), kept
    // in the conversion buffer until the next such call or change.
    const std::string& Data(int32_t encoding) const;
    // The text, zero-terminated, valid until the text changes.
    const char* CStr() const { return _text.c_str(); }
    // As Data with a tag.
    const char* CStr(int32_t encoding) const;
    // The text without any leading mark, with its tag's mark in front (EF BB BF
    // for 4, FF FE for 5, none otherwise), kept in the conversion buffer.
    const std::string& DataBOM() const;
    // The same for Data with that tag.
    const std::string& DataBOM(int32_t encoding) const;
    // The text as UTF-16: one element per code unit, the units packed two to
    // an element (little-endian) in the first 2×n bytes of the storage, which
    // callers read as 16-bit units; a zero unit follows them. Text that is not
    // valid UTF-8 (after conversion) gives one zero element.
    std::wstring WData() const;
    // WData with one element 0xFFFE in front.
    std::wstring WDataBOM() const;
    size_t Length() const { return _text.size(); }
    bool Empty() const { return _text.empty(); }
    // Empties the text and the conversion buffer; the tag stays.
    void Clear();
    // The byte at the index; the index is not checked.
    char& operator[](size_t index) { return _text[index]; }
    char operator[](size_t index) const { return _text[index]; }
    // The length-prefixed form of at most 255 leading bytes (no terminator),
    // valid until the next PascalStr or C2PStr.
    unsigned char* PascalStr() const;
    // Assign, then PascalStr.
    unsigned char* C2PStr(const char* text);
    // Assign, then CStr.
    const char* P2CStr(const unsigned char* pascal);

    // --- Byte-order marks and wide text ----------------------------------------

    // 5 for FF FE, 4 for EF BB BF, else 0.
    static int32_t DetectBOMEncoding(const char* text);
    static int32_t DetectBOMEncoding(const std::string& bytes);
    static std::string RemoveBOMEncoding(const std::string& bytes);
    // Without its mark, then the tag's mark in front (4 and 5 only).
    static std::string AddBOMEncoding(const std::string& bytes, int32_t encoding);
    // 3 for 4, 2 for 5, else 0.
    static int32_t SizeofBOMEncoding(int32_t encoding);
    // The UTF-8 bytes of wide text: read as UTF-32, or, when that is not valid,
    // as UTF-16 units packed two to an element (the WData form), as many units
    // as there are elements. Empty when neither converts.
    static std::string wstrtostr(const std::wstring& wide);
    // The WData form of UTF-8 bytes.
    static std::wstring strtowstr(const std::string& utf8);

private:
    // Replaces text and tag and empties the conversion buffer.
    void _set(std::string text, int32_t encoding);
    // This string's view of another text: converted to this tag, or as it is
    // when that fails.
    std::string _inMyEncoding(const NString& other) const;

    std::string _text;
    mutable std::string _buffer;
    int32_t _encoding = kEncodingMacRoman;
    mutable unsigned char _pascal[256] = {};
};

// Normalises bytes in the given encoding in place: form 1 compatibility
// decomposition (KD), 2 canonical composition (C), 3 compatibility composition
// (KC), any other value canonical decomposition (D). The part before the first
// zero character is normalised and the rest kept; the bytes stay as they are
// when they are not valid in the encoding or the result has no form in it.
// Tags 3 and outside 0 to 5 do nothing; tag 2 is read as ISO Latin-1 here.
void macTextNormalize(std::string& bytes, int32_t encoding, int32_t form);

#ifdef __APPLE__
// The platform string as UTF-8 (tag 4); the destination is unchanged when the
// string does not convert.
void macCFStringRef2NString(NString& destination, CFStringRef string);
#endif
