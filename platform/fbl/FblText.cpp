// UTF-16 text, code points, folding at strength 0, collation at the other
// strengths and LIKE matching.
#include "FblImpl.h"
#include "QelText.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

namespace fbl {

std::u16string Utf8ToUtf16(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    // A UTF-8 byte yields at most one UTF-16 unit, so the byte count is room enough, with one more
    // for the terminating NUL: "ä" takes 2 bytes but 1 unit.
    std::u16string out(utf8.size() + 1, u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    // Ill-formed bytes do not fail the call but become U+FFFD.
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length,
                         utf8.data(), static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status))
        return {};
    out.resize(static_cast<size_t>(length));
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16)
{
    if (utf16.empty())
        return {};
    // A single unit needs at most three bytes, and a surrogate pair takes four for its two units,
    // so three per unit plus the NUL is enough.
    std::string out(utf16.size() * 3 + 1, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length,
                       reinterpret_cast<const UChar*>(utf16.data()), static_cast<int32_t>(utf16.size()),
                       0xFFFD, nullptr, &status);
    if (U_FAILURE(status))
        return {};
    out.resize(static_cast<size_t>(length));
    return out;
}

String::String(std::string_view utf8) : _units(Utf8ToUtf16(utf8)) {}

std::string String::utf8() const
{
    return Utf16ToUtf8(_units);
}

namespace detail {

std::u32string CodePoints(std::string_view utf8)
{
    const std::u16string units = Utf8ToUtf16(utf8);
    std::u32string out;
    out.reserve(units.size());
    const UChar* s = reinterpret_cast<const UChar*>(units.data());
    const int32_t n = static_cast<int32_t>(units.size());
    for (int32_t i = 0; i < n;) {
        UChar32 c;
        U16_NEXT(s, i, n, c);
        out.push_back(static_cast<char32_t>(c));
    }
    return out;
}

std::u32string Fold(std::string_view utf8)
{
    return Fold(CodePoints(utf8));
}

// Decomposing comes first so that an accent stands alone and can be dropped: "É" becomes E and
// U+0301, the mark is skipped and E folds to e, the same text that "é" and "e" give.
std::u32string Fold(const std::u32string& text)
{
    const std::u32string decomposed = qeltext::normalize(text, qeltext::NormalizationForm::D);
    std::u32string out;
    out.reserve(decomposed.size());
    for (char32_t c : decomposed) {
        if (u_charType(static_cast<UChar32>(c)) == U_NON_SPACING_MARK)
            continue;
        out.push_back(static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT)));
    }
    return out;
}

Collation::Collation(const std::string& locale, int strength)
{
    UErrorCode status = U_ZERO_ERROR;
    _collator = ucol_open(locale.c_str(), &status);
    if (U_FAILURE(status) || !_collator) {
        // The destructor does not run for an object whose constructor throws, so both failure
        // paths close the collator themselves.
        if (_collator)
            ucol_close(_collator);
        Throw(kErrBadArgument, "no collation for the locale " + locale + ": " + u_errorName(status));
    }
    // Strength 1 weighs letters and accents, 2 adds case and 3 the fourth level; any other number,
    // such as 15, gives the identical level.
    const UColAttributeValue level = strength == 1   ? UCOL_SECONDARY
                                     : strength == 2 ? UCOL_TERTIARY
                                     : strength == 3 ? UCOL_QUATERNARY
                                                     : UCOL_IDENTICAL;
    ucol_setAttribute(_collator, UCOL_STRENGTH, level, &status);
    // ICU calls do nothing when status already holds a failure, so the one check below covers both
    // settings.
    ucol_setAttribute(_collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    if (U_FAILURE(status)) {
        ucol_close(_collator);
        Throw(kErrBadArgument, std::string("collation attributes refused: ") + u_errorName(status));
    }
}

Collation::~Collation()
{
    ucol_close(_collator);
}

int Collation::Compare(std::string_view a, std::string_view b) const
{
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = ucol_strcollUTF8(_collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                                static_cast<int32_t>(b.size()), &status);
    if (U_FAILURE(status))
        Throw(kErrBadArgument, std::string("texts not compared: ") + u_errorName(status));
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

bool Collation::Same(char32_t a, char32_t b) const
{
    if (a == b)
        return true;
    // Two units hold any code point; a value that is none sets error and counts as different.
    UChar x[2], y[2];
    int32_t nx = 0, ny = 0;
    UBool error = false;
    U16_APPEND(x, nx, 2, static_cast<UChar32>(a), error);
    U16_APPEND(y, ny, 2, static_cast<UChar32>(b), error);
    return !error && ucol_strcoll(_collator, x, nx, y, ny) == UCOL_EQUAL;
}

// The pattern is turned into elements first, so escapes are settled before matching starts. A
// match must use up both the text and the elements; without a collation, code points must be
// equal.
bool LikeMatch(const std::u32string& text, const std::u32string& pattern, char32_t escape, bool hasEscape,
               const Collation* collation)
{
    const auto same = [collation](char32_t a, char32_t b) {
        return collation ? collation->Same(a, b) : a == b;
    };
    // Pattern elements: a literal, one character or any run.
    struct Element {
        enum Kind { Literal, One, Any } kind;
        char32_t c;
    };
    std::vector<Element> elements;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char32_t c = pattern[i];
        // An escape at the very end has nothing to protect and is treated as an ordinary pattern
        // character.
        if (hasEscape && c == escape && i + 1 < pattern.size())
            elements.push_back({Element::Literal, pattern[++i]});
        else if (c == U'%')
            elements.push_back({Element::Any, 0});
        else if (c == U'_')
            elements.push_back({Element::One, 0});
        else
            elements.push_back({Element::Literal, c});
    }
    // Greedy matching with a return to the last run.
    size_t t = 0, p = 0, starP = SIZE_MAX, starT = 0;
    // On a mismatch the last run takes one character more and matching resumes behind it. With
    // "aXbYb" and "a%b" the run first takes "X" and b matches, but text is left over; the run then
    // grows to "XbY" and the final b ends both.
    while (t < text.size()) {
        if (p < elements.size() && elements[p].kind != Element::Any &&
            (elements[p].kind == Element::One || same(elements[p].c, text[t]))) {
            ++t;
            ++p;
        } else if (p < elements.size() && elements[p].kind == Element::Any) {
            starP = p++;
            starT = t;
        } else if (starP != SIZE_MAX) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < elements.size() && elements[p].kind == Element::Any)
        ++p;
    return p == elements.size();
}

// Counts the bytes that are not continuation bytes (10xxxxxx) and cuts before the first character
// over the limit, so no sequence is split: "äxyz" cut to 2 keeps 3 bytes, "äx". A limit of 0 gives
// an empty text here; Value calls this just for a nonzero limit.
std::string CutToChars(const std::string& utf8, uint32_t maxChars)
{
    size_t chars = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        if ((b & 0xC0) != 0x80) {
            if (chars == maxChars)
                return utf8.substr(0, i);
            ++chars;
        }
    }
    return utf8;
}

} // namespace detail
} // namespace fbl
