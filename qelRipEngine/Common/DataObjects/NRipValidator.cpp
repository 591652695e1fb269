#include "NRipValidator.h"

#include "NErrorHandler.h"
#include "NRipTicketFile.h"
#include "NString.h"
#include "NUnitConvert.h"
#include "NXML.h"
#include "QelRipEngineExceptions.h"

#include <Poco/NumberParser.h>
#include <Poco/String.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cstdio>

NIMPLEMENT_DYNAMIC(NRipValidator, NBaseObject)
NIMPLEMENT_DYNAMIC(NRipValidatorInt, NRipValidator)
NIMPLEMENT_DYNAMIC(NRipValidatorDouble, NRipValidator)
NIMPLEMENT_DYNAMIC(NRipValidatorString, NRipValidator)
NIMPLEMENT_DYNAMIC(NRipValidatorVectorString, NRipValidator)
NIMPLEMENT_DYNAMIC(NRipValidatorVectorInt, NRipValidator)
NIMPLEMENT_DYNAMIC(NRipValidatorVectorDouble, NRipValidator)
NIMPLEMENT_DYNAMIC(NRipValidatorFileName, NRipValidator)
NIMPLEMENT_DYNAMIC(NRipValidationManager, NBaseObject)

namespace {

std::string format(const char* pattern, const std::string& a, const std::string& b)
{
    const int size = std::snprintf(nullptr, 0, pattern, a.c_str(), b.c_str());
    std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
    std::snprintf(out.data(), out.size() + 1, pattern, a.c_str(), b.c_str());
    return out;
}

std::string numbers(const char* pattern, double first, double second)
{
    char text[128];
    std::snprintf(text, sizeof text, pattern, first, second);
    return text;
}

// The whole text as one integer ("," groups thousands); false when any of it
// is not part of the number. The empty text is 0.
bool readWhole(const std::string& text, int32_t& value)
{
    const std::string trimmed = Poco::trim(text);
    if (trimmed.empty()) {
        value = 0;
        return true;
    }
    int parsed = 0;
    if (!Poco::NumberParser::tryParse(trimmed, parsed, ','))
        return false;
    value = parsed;
    return true;
}

// The whole text as one real ("." decimal point, "," groups thousands).
bool readWhole(const std::string& text, double& value)
{
    const std::string trimmed = Poco::trim(text);
    if (trimmed.empty()) {
        value = 0;
        return true;
    }
    return Poco::NumberParser::tryParseFloat(trimmed, value, '.', ',');
}

// The number part of a value that may carry a unit, read whole; false when
// it is no number. An unknown unit name raises QelInvalidUnitsException.
template <class Number> bool readNumber(const NRipValidator& v, const std::string& value, Number& number)
{
    std::string digits = value;
    if (v.Flags() & NRipValidator::kFlagUnits) {
        if (NUnitConvert::seeUnits(value) == -2)
            throw QelInvalidUnitsException(NRipValidator::InvalidUnitsText(v.Place(), value),
                                           QelInvalidUnitsException::eCode);
        digits = NUnitConvert::getValue(value);
        // A unit without a number is no number: "mm" never reads as 0.
        if (Poco::trim(digits).empty() && !Poco::trim(value).empty())
            return false;
    } else if (!NRipValidator::isNumeric(value)) {
        return false;
    }
    return readWhole(digits, number);
}

// A range as reports list it: integers as written, reals in exponent form.
std::string rangeText(int32_t minimum, int32_t maximum)
{
    return std::to_string(minimum) + ", " + std::to_string(maximum);
}

// A real as a reader writes it: the shortest text that reads back as it,
// in any locale ("0", "100", "99999999.99").
std::string realText(double value)
{
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : numbers("%g", value, 0);
}

// A real range in words: an open end (the largest real) is not listed.
std::string rangeText(double minimum, double maximum)
{
    const bool low = minimum > -DBL_MAX, high = maximum < DBL_MAX;
    if (low && high)
        return "from " + realText(minimum) + " to " + realText(maximum);
    if (low)
        return "at least " + realText(minimum);
    return high ? "at most " + realText(maximum) : "any number";
}

// One listed number as reports list it: reals with two decimals.
std::string listedText(int32_t value)
{
    return std::to_string(value);
}

std::string listedText(double value)
{
    NString text;
    text.InitWithDouble(value, 2);
    return text.Data();
}

} // namespace

// --- NRipValidator --------------------------------------------------------------

NRipValidator::NRipValidator() = default;

NRipValidator::NRipValidator(const char* key, const char* attribute, int32_t flags,
                             const NException* exception)
    : _key(key ? key : ""), _attribute(attribute ? attribute : ""), _flags(flags),
      _exception(exception ? exception->clone() : nullptr)
{
}

NRipValidator::~NRipValidator() = default;

int32_t NRipValidator::Validate(NDataContainer&) const
{
    return 0;
}

int32_t NRipValidator::Validate(NDataContainer& container, const NBaseObject*) const
{
    return Validate(container);
}

bool NRipValidator::_sameName(const std::string& name) const
{
    if (name.size() != _attribute.size())
        return false;
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c); };
    for (size_t i = 0; i < name.size(); ++i)
        if (lower(static_cast<unsigned char>(name[i])) != lower(static_cast<unsigned char>(_attribute[i])))
            return false;
    return true;
}

bool NRipValidator::isNumeric(const std::string& text)
{
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || c == '+' || c == ',' || c == '-' || c == '.'))
            return false;
    return true;
}

int32_t NRipValidator::evaluate(NDataContainer& container, std::string& value, bool& present) const
{
    try {
        return _evaluate(container, value, present);
    } catch (const NException& e) {
        NErrorHandler::handle(e);
        return -1;
    } catch (const std::exception& e) {
        NErrorHandler::handle(e);
        return -1;
    } catch (...) {
        NErrorHandler::handle();
        return -1;
    }
}

int32_t NRipValidator::_evaluate(NDataContainer& container, std::string& value, bool& present) const
{
    // An attribute of an element that has attributes is read in place: a
    // copy of the element, as below, costs a document of its own for every
    // value of every object checked. The name is matched as the copy's
    // look-up matches it (the first attribute equal to it but for the case
    // of ASCII letters); an element without attributes, or none at the key,
    // takes the way below, which tells the two apart.
    NDataContainerAttributesList attributes;
    if (!_attribute.empty() && dynamic_cast<NXML*>(&container) &&
        container.GetAttributesForKey(_key, attributes)) {
        const auto named = std::find_if(attributes.begin(), attributes.end(),
                                        [&](const NDataContainerAttributes& a) { return _sameName(a.name); });
        if (named == attributes.end()) {
            value.clear();
            if (_flags & kFlagRequired)
                throw QelArgumentRequiredException(_attribute, QelArgumentRequiredException::eCode);
            present = false;
        } else {
            value = named->value;
        }
        if (value.find("${") != std::string::npos)
            present = false;
        return 0;
    }
    const NRuntimeClass* kind = container.GetRuntimeClass();
    std::unique_ptr<NBaseObject> made(kind ? kind->CreateObject() : nullptr);
    auto* element = dynamic_cast<NDataContainer*>(made.get());
    if (!element)
        throw QelInvalidObjectException("validator container of class " +
                                            std::string(kind ? kind->_className : "?"),
                                        QelInvalidObjectException::eCode);
    const bool found = container.GetObjectForKey(_key, *element, -1);
    if (_attribute.empty()) {
        if (!found) {
            if (_flags & kFlagRequired)
                throw QelArgumentRequiredException(_key, QelArgumentRequiredException::eCode);
            present = false;
            return 0;
        }
        value = element->GetMainValue();
        return 0;
    }
    if (!found) {
        present = false;
        return -1;
    }
    if (!element->GetMainAttributeByName(_attribute, value)) {
        if (_flags & kFlagRequired)
            throw QelArgumentRequiredException(_attribute, QelArgumentRequiredException::eCode);
        present = false;
    }
    if (value.find("${") != std::string::npos)
        present = false;
    return 0;
}

// The value's place in the ticket goes before it, so that the report names
// what to mend: "Output.Space: FOO [...]" for an element's text, "Page Id:
// -1 [...]" for an attribute.
std::string NRipValidator::InvalidUnitsText(const std::string& place, const std::string& value)
{
    // The unit names a number may carry, in the unit converter's order.
    return place + ": " + value +
           " [pixels, px, point, points, pt, millimeter, mm, centimeter, cm, meter, m, inch, in, pica, pc, "
           "repeat, rep, r, rp, %]";
}

int NRipValidator::ListedWord(const std::string& text, const char* const* words)
{
    for (int i = 0; words && words[i]; ++i)
        if (NString(text, NString::kEncodingUTF8).CompareNoCase(words[i], NString::kEncodingUTF8) == 0)
            return i;
    return -1;
}

std::string NRipValidator::Place() const
{
    return _attribute.empty() ? _key : _key + " " + _attribute;
}

void NRipValidator::_reportOutside(const std::string& value, const std::string& allowed) const
{
    const std::string text = Place() + ": " + format("%s [%s]", value, allowed);
    if (_exception) {
        std::unique_ptr<NException> report(_exception->clone());
        report->overwrite(text);
        NErrorHandler::handle(*report);
    } else {
        NErrorHandler::handle(QelValidationException(text, QelValidationException::eCode));
    }
}

void NRipValidator::_reportEmpty() const
{
    NErrorHandler::handle(QelArgumentNotValidException(format("Argument '%s' can't be empty", _attribute, ""),
                                                       QelArgumentNotValidException::eCode));
}

void NRipValidator::_reportNotNumeric(const std::string& value) const
{
    NErrorHandler::handle(QelNotNumericData(Place() + ": " + value, QelNotNumericData::eCode));
}

// Runs a kind's check, reporting whatever it raises; nothing escapes.
template <class Check> static int32_t guarded(Check check)
{
    try {
        return check();
    } catch (const NException& e) {
        NErrorHandler::handle(e);
    } catch (const std::exception& e) {
        NErrorHandler::handle(e);
    } catch (...) {
        NErrorHandler::handle();
    }
    return -1;
}

template <class Check> int32_t NRipValidator::_validateWith(NDataContainer& container, Check check) const
{
    std::string value;
    bool present = true;
    if (evaluate(container, value, present) != 0)
        return -1;
    if (!present)
        return 0;
    return guarded([&]() -> int32_t { return check(value); });
}

bool NRipValidator::_rejectEmpty(const std::string& value) const
{
    if (!value.empty() || !(_flags & kFlagNotEmpty))
        return false;
    _reportEmpty();
    return true;
}

template <class Number>
int32_t NRipValidator::_checkRange(const std::string& value, Number minimum, Number maximum) const
{
    Number number = 0;
    if (!readNumber(*this, value, number)) {
        _reportNotNumeric(value);
        return -1;
    }
    if (number >= minimum && number <= maximum)
        return 0;
    _reportOutside(value, rangeText(minimum, maximum));
    return -1;
}

template <class Number>
int32_t NRipValidator::_checkListed(const std::string& value, const std::vector<Number>& values) const
{
    if (_rejectEmpty(value))
        return -1;
    Number number = 0;
    if (!readWhole(value, number)) {
        _reportNotNumeric(value);
        return -1;
    }
    std::string allowed;
    for (const Number v : values) {
        if (v == number)
            return 0;
        allowed += (allowed.empty() ? "" : ", ") + listedText(v);
    }
    _reportOutside(value, allowed);
    return -1;
}

// --- ranges -----------------------------------------------------------------------

NRipValidatorInt::NRipValidatorInt() = default;
NRipValidatorInt::NRipValidatorInt(const char* key, const char* attribute, int32_t flags, int32_t minimum,
                                   int32_t maximum, const NException* exception)
    : NRipValidator(key, attribute, flags, exception), _min(minimum), _max(maximum)
{
}
NRipValidatorInt::~NRipValidatorInt() = default;

int32_t NRipValidatorInt::Validate(NDataContainer& container) const
{
    return _validateWith(container, [&](const std::string& value) { return _checkRange(value, _min, _max); });
}

NRipValidatorDouble::NRipValidatorDouble() = default;
NRipValidatorDouble::NRipValidatorDouble(const char* key, const char* attribute, int32_t flags,
                                         double minimum, double maximum, const NException* exception)
    : NRipValidator(key, attribute, flags, exception), _min(minimum), _max(maximum)
{
}
NRipValidatorDouble::~NRipValidatorDouble() = default;

int32_t NRipValidatorDouble::Validate(NDataContainer& container) const
{
    return _validateWith(container, [&](const std::string& value) { return _checkRange(value, _min, _max); });
}

// --- words ------------------------------------------------------------------------

NRipValidatorString::NRipValidatorString() = default;
NRipValidatorString::NRipValidatorString(const char* key, const char* attribute, int32_t flags,
                                         const char* expected, const NException* exception)
    : NRipValidator(key, attribute, flags, exception), _expected(expected ? expected : "")
{
}
NRipValidatorString::~NRipValidatorString() = default;

int32_t NRipValidatorString::Validate(NDataContainer& container) const
{
    return _validateWith(container, [&](const std::string& value) -> int32_t {
        if (_rejectEmpty(value))
            return -1;
        const int result =
            NString(value, NString::kEncodingUTF8).CompareNoCase(_expected, NString::kEncodingUTF8);
        if (result == 0)
            return 0;
        _reportOutside(value, _expected);
        return result;
    });
}

NRipValidatorVectorString::NRipValidatorVectorString() = default;
NRipValidatorVectorString::NRipValidatorVectorString(const char* key, const char* attribute, int32_t flags,
                                                     std::vector<std::string> words,
                                                     const NException* exception)
    : NRipValidator(key, attribute, flags, exception), _words(std::move(words))
{
}
NRipValidatorVectorString::~NRipValidatorVectorString() = default;

int32_t NRipValidatorVectorString::Validate(NDataContainer& container) const
{
    return _validateWith(container, [&](const std::string& value) -> int32_t {
        if (_rejectEmpty(value))
            return -1;
        std::string allowed;
        for (const std::string& w : _words)
            allowed += (allowed.empty() ? "" : ", ") + w;
        const auto isAllowed = [&](const std::string& word) {
            const NString text(word, NString::kEncodingUTF8);
            for (const std::string& w : _words)
                if (text.CompareNoCase(w, NString::kEncodingUTF8) == 0)
                    return true;
            return false;
        };
        if (!(Flags() & kFlagMultiWord)) {
            if (isAllowed(value))
                return 0;
            _reportOutside(value, allowed);
            return -1;
        }
        // Pieces between bars, trimmed; empty pieces stay and fail.
        int32_t result = 0;
        size_t begin = 0;
        while (true) {
            const size_t bar = value.find('|', begin);
            const std::string piece =
                Poco::trim(value.substr(begin, bar == std::string::npos ? std::string::npos : bar - begin));
            if (!isAllowed(piece)) {
                _reportOutside(value, allowed);
                result = -1;
            }
            if (bar == std::string::npos)
                break;
            begin = bar + 1;
        }
        return result;
    });
}

// --- number lists -------------------------------------------------------------------

NRipValidatorVectorInt::NRipValidatorVectorInt() = default;
NRipValidatorVectorInt::NRipValidatorVectorInt(const char* key, const char* attribute, int32_t flags,
                                               std::vector<int32_t> values, const NException* exception)
    : NRipValidator(key, attribute, flags, exception), _values(std::move(values))
{
}
NRipValidatorVectorInt::~NRipValidatorVectorInt() = default;

int32_t NRipValidatorVectorInt::Validate(NDataContainer& container) const
{
    return _validateWith(container, [&](const std::string& value) { return _checkListed(value, _values); });
}

NRipValidatorVectorDouble::NRipValidatorVectorDouble() = default;
NRipValidatorVectorDouble::NRipValidatorVectorDouble(const char* key, const char* attribute, int32_t flags,
                                                     std::vector<double> values, const NException* exception)
    : NRipValidator(key, attribute, flags, exception), _values(std::move(values))
{
}
NRipValidatorVectorDouble::~NRipValidatorVectorDouble() = default;

int32_t NRipValidatorVectorDouble::Validate(NDataContainer& container) const
{
    return _validateWith(container, [&](const std::string& value) { return _checkListed(value, _values); });
}

// --- file names ---------------------------------------------------------------------

NRipValidatorFileName::NRipValidatorFileName() = default;
NRipValidatorFileName::NRipValidatorFileName(const char* key, const char* attribute, int32_t flags,
                                             const NFile& base, const NException* exception)
    : NRipValidator(key, attribute, flags, exception), _base(base)
{
}
NRipValidatorFileName::~NRipValidatorFileName() = default;

int32_t NRipValidatorFileName::Validate(NDataContainer& container) const
{
    return _validateWith(container, [&](const std::string& value) -> int32_t {
        if (_rejectEmpty(value))
            return -1;
        if (value.empty() || !(Flags() & kFlagFileExists))
            return 0;
        const NFile file(NString(value, NString::kEncodingUTF8));
        if (file.Exists())
            return 0;
        NErrorHandler::handle(QelNotFoundFileException(value, QelNotFoundFileException::eCode));
        return -1;
    });
}

int32_t NRipValidatorFileName::Validate(NDataContainer& container, const NBaseObject* asker) const
{
    if (!asker)
        return Validate(container);
    return _validateWith(container, [&](const std::string& value) -> int32_t {
        if (_rejectEmpty(value))
            return -1;
        if (value.empty() || !(Flags() & kFlagFileExists))
            return 0;
        // Raises what a refused or missing file is reported as.
        NRipTicketFile::ResolveAllowed(asker, NString(value, NString::kEncodingUTF8));
        return 0;
    });
}

// --- registration records -----------------------------------------------------------

NRipValidationManager::NRipValidationManager() = default;

NRipValidationManager::NRipValidationManager(const char* key, const char* attribute, int32_t flags,
                                             int32_t minimum, int32_t maximum, const NException& exception)
    : _validator(std::make_unique<NRipValidatorInt>(key, attribute, flags, minimum, maximum, &exception))
{
}

NRipValidationManager::NRipValidationManager(const char* key, const char* attribute, int32_t flags,
                                             double minimum, double maximum, const NException& exception)
    : _validator(std::make_unique<NRipValidatorDouble>(key, attribute, flags, minimum, maximum, &exception))
{
}

namespace {
template <class T> std::vector<T> listOf(const T* const* values)
{
    std::vector<T> out;
    for (; values && *values; ++values)
        out.push_back(**values);
    return out;
}
} // namespace

NRipValidationManager::NRipValidationManager(const char* key, const char* attribute, int32_t flags,
                                             const int32_t* const* values, const NException& exception)
    : _validator(std::make_unique<NRipValidatorVectorInt>(key, attribute, flags, listOf(values), &exception))
{
}

NRipValidationManager::NRipValidationManager(const char* key, const char* attribute, int32_t flags,
                                             const double* const* values, const NException& exception)
    : _validator(
          std::make_unique<NRipValidatorVectorDouble>(key, attribute, flags, listOf(values), &exception))
{
}

NRipValidationManager::NRipValidationManager(const char* key, const char* attribute, int32_t flags,
                                             const char* const* words, const NException& exception)
{
    std::vector<std::string> list;
    for (; words && *words; ++words)
        list.emplace_back(*words);
    _validator =
        std::make_unique<NRipValidatorVectorString>(key, attribute, flags, std::move(list), &exception);
}

NRipValidationManager::NRipValidationManager(const char* key, const char* attribute, int32_t flags,
                                             const NFile& base, const NException& exception)
    : _validator(std::make_unique<NRipValidatorFileName>(key, attribute, flags, base, &exception))
{
}

NRipValidationManager::~NRipValidationManager() = default;

int32_t NRipValidationManager::ValidateTable(const NRipValidationManager* table, NDataContainer& container)
{
    for (; table && table->_validator; ++table)
        if (const int32_t result = table->_validator->Validate(container))
            return result;
    return 0;
}
