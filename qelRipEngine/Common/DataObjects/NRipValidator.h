#pragma once

// Validators of a job element's attributes (or of an element's own text).
// Each kind checks the value that its element key and attribute select in an
// element's XML against its allowed values (an inclusive range, a list of
// words or numbers, a file name). A failure is reported through
// NErrorHandler::handle, never thrown, and Validate answers -1 (the word
// kind answers its comparison's non-zero result).
//
// Flag bits: 0x02 carried by most registrations, read by no step; 0x04
// several words separated by "|", each allowed; 0x08 the number may carry a
// unit name; 0x10 the value must not be empty; 0x20 the named file must
// exist; 0x40 the element (and attribute) must be present.
//
// A value holding a variable reference ("${") counts as absent until the
// variables are resolved. Numbers are read whole: a text that is not one
// number (letters, "12mm" without units allowed, "1-2") is "Numeric data
// expected", never read as 0; only the empty text reads as 0. Every report
// names the value's place before it ("Page width: 12 furlongs [...]").

#include "NBaseObject.h"
#include "NDataContainer.h"
#include "NException.h"
#include "NFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NRipValidator : public NBaseObject {
    NDECLARE_DYNAMIC(NRipValidator)
public:
    enum : int32_t {
        kFlagCommon = 0x02,
        kFlagMultiWord = 0x04,
        kFlagUnits = 0x08,
        kFlagNotEmpty = 0x10,
        kFlagFileExists = 0x20,
        kFlagRequired = 0x40,
    };

    NRipValidator();
    // A null attribute validates the element's own text; the exception (or
    // none) is cloned.
    NRipValidator(const char* key, const char* attribute, int32_t flags, const NException* exception);
    ~NRipValidator() override;
    NRipValidator(const NRipValidator&) = delete;
    NRipValidator& operator=(const NRipValidator&) = delete;

    // 0 when the value is valid or absent; the base class accepts everything.
    virtual int32_t Validate(NDataContainer& container) const;
    // The same for the values of `asker`, an element of a job: a file name
    // is then read and judged as its ticket's (NRipTicketFile). The others
    // validate as above.
    virtual int32_t Validate(NDataContainer& container, const NBaseObject* asker) const;

    // Reads the value into `value`; sets `present` false when it is absent or
    // holds a variable reference (the caller sets it true before). 0, or -1
    // when the reading failed (reported, except for a missing element).
    int32_t evaluate(NDataContainer& container, std::string& value, bool& present) const;
    // Every character a digit or one of "+,-."; true for the empty text.
    static bool isNumeric(const std::string& text);

    // Where the value stands, as reports name it: "Page width" for an
    // attribute, "Output.ResolutionX" for an element's text.
    std::string Place() const;
    // "<place>: <value> [<the unit names>]", what an "Invalid units" report
    // says of a number whose unit is none.
    static std::string InvalidUnitsText(const std::string& place, const std::string& value);
    // The one rule for a ticket's words of a list (a space, a format): the
    // word of `words` (null-ended) that `text` is, its case aside; -1 for
    // none. Blanks around a word are no part of any: " RGB " is none.
    static int ListedWord(const std::string& text, const char* const* words);
    const std::string& Key() const { return _key; }
    const std::string& Attribute() const { return _attribute; }
    int32_t Flags() const { return _flags; }
    const NException* Exception() const { return _exception.get(); }

protected:
    // Reads the value and, when it is present, answers `check(value)`; what
    // the check raises is reported and answers -1. A reading failure answers
    // -1, an absent value 0.
    template <class Check> int32_t _validateWith(NDataContainer& container, Check check) const;
    // True (and reported) when the value is empty and 0x10 forbids that.
    bool _rejectEmpty(const std::string& value) const;
    // The integer and real kinds' checks: a number in [minimum, maximum]
    // (units allowed with 0x08), or one of `values` (no units).
    template <class Number>
    int32_t _checkRange(const std::string& value, Number minimum, Number maximum) const;
    template <class Number>
    int32_t _checkListed(const std::string& value, const std::vector<Number>& values) const;

    // Reports "value [allowed]" under the registered exception's class and
    // code, or as a QelValidationException (112) without one.
    void _reportOutside(const std::string& value, const std::string& allowed) const;
    // Reports "Argument '<attribute>' can't be empty" (116).
    void _reportEmpty() const;
    // Reports "<attribute>:<value>" as QelNotNumericData (136).
    void _reportNotNumeric(const std::string& value) const;

private:
    int32_t _evaluate(NDataContainer& container, std::string& value, bool& present) const;
    // Whether `name` is the attribute's, but for the case of ASCII letters.
    bool _sameName(const std::string& name) const;

    std::string _key;
    std::string _attribute;
    int32_t _flags = 0;
    std::unique_ptr<NException> _exception;
};

// An integer in [minimum, maximum], units allowed with 0x08 (the number is
// compared as written, not converted).
class NRipValidatorInt : public NRipValidator {
    NDECLARE_DYNAMIC(NRipValidatorInt)
public:
    NRipValidatorInt();
    NRipValidatorInt(const char* key, const char* attribute, int32_t flags, int32_t minimum, int32_t maximum,
                     const NException* exception);
    ~NRipValidatorInt() override;
    int32_t Validate(NDataContainer& container) const override;

private:
    int32_t _min = 0;
    int32_t _max = 0;
};

// A real in [minimum, maximum], as the integer kind.
class NRipValidatorDouble : public NRipValidator {
    NDECLARE_DYNAMIC(NRipValidatorDouble)
public:
    NRipValidatorDouble();
    NRipValidatorDouble(const char* key, const char* attribute, int32_t flags, double minimum, double maximum,
                        const NException* exception);
    ~NRipValidatorDouble() override;
    int32_t Validate(NDataContainer& container) const override;

private:
    double _min = 0;
    double _max = 0;
};

// One expected word, compared without regard to case.
class NRipValidatorString : public NRipValidator {
    NDECLARE_DYNAMIC(NRipValidatorString)
public:
    NRipValidatorString();
    NRipValidatorString(const char* key, const char* attribute, int32_t flags, const char* expected,
                        const NException* exception);
    ~NRipValidatorString() override;
    int32_t Validate(NDataContainer& container) const override;

private:
    std::string _expected;
};

// One of a list of words (without regard to case); with 0x04 every word of a
// "|"-separated value, each failing word reported once.
class NRipValidatorVectorString : public NRipValidator {
    NDECLARE_DYNAMIC(NRipValidatorVectorString)
public:
    NRipValidatorVectorString();
    NRipValidatorVectorString(const char* key, const char* attribute, int32_t flags,
                              std::vector<std::string> words, const NException* exception);
    ~NRipValidatorVectorString() override;
    int32_t Validate(NDataContainer& container) const override;

private:
    std::vector<std::string> _words;
};

// One of a list of integers.
class NRipValidatorVectorInt : public NRipValidator {
    NDECLARE_DYNAMIC(NRipValidatorVectorInt)
public:
    NRipValidatorVectorInt();
    NRipValidatorVectorInt(const char* key, const char* attribute, int32_t flags, std::vector<int32_t> values,
                           const NException* exception);
    ~NRipValidatorVectorInt() override;
    int32_t Validate(NDataContainer& container) const override;

private:
    std::vector<int32_t> _values;
};

// One of a list of reals (listed with two decimals in reports).
class NRipValidatorVectorDouble : public NRipValidator {
    NDECLARE_DYNAMIC(NRipValidatorVectorDouble)
public:
    NRipValidatorVectorDouble();
    NRipValidatorVectorDouble(const char* key, const char* attribute, int32_t flags,
                              std::vector<double> values, const NException* exception);
    ~NRipValidatorVectorDouble() override;
    int32_t Validate(NDataContainer& container) const override;

private:
    std::vector<double> _values;
};

// A file path; with 0x20 the file must exist (the path is taken as written,
// the base file is kept but not applied). Reports a missing file as
// QelNotFoundFileException (128), whatever exception was registered.
class NRipValidatorFileName : public NRipValidator {
    NDECLARE_DYNAMIC(NRipValidatorFileName)
public:
    NRipValidatorFileName();
    NRipValidatorFileName(const char* key, const char* attribute, int32_t flags, const NFile& base,
                          const NException* exception);
    ~NRipValidatorFileName() override;
    int32_t Validate(NDataContainer& container) const override;
    // With 0x20 the file must exist where the name leads from the folder of
    // the asker's ticket, and the job's source handler must allow it: a file
    // it refuses is refused the same whether it exists or not, so a ticket
    // cannot tell from the answer whether a file outside its folders is
    // there.
    int32_t Validate(NDataContainer& container, const NBaseObject* asker) const override;

    const NFile& Base() const { return _base; }

private:
    NFile _base;
};

// One record of an element class's validator table: it owns one validator,
// or none (the terminator that ends a table). Tables are static arrays built
// once when the library loads; each record deletes its validator.
class NRipValidationManager : public NBaseObject {
    NDECLARE_DYNAMIC(NRipValidationManager)
public:
    // The terminator.
    NRipValidationManager();
    NRipValidationManager(const char* key, const char* attribute, int32_t flags, int32_t minimum,
                          int32_t maximum, const NException& exception);
    NRipValidationManager(const char* key, const char* attribute, int32_t flags, double minimum,
                          double maximum, const NException& exception);
    // Null-terminated arrays of pointers; a null array is an empty list.
    NRipValidationManager(const char* key, const char* attribute, int32_t flags, const int32_t* const* values,
                          const NException& exception);
    NRipValidationManager(const char* key, const char* attribute, int32_t flags, const double* const* values,
                          const NException& exception);
    NRipValidationManager(const char* key, const char* attribute, int32_t flags, const char* const* words,
                          const NException& exception);
    NRipValidationManager(const char* key, const char* attribute, int32_t flags, const NFile& base,
                          const NException& exception);
    ~NRipValidationManager() override;
    NRipValidationManager(const NRipValidationManager&) = delete;
    NRipValidationManager& operator=(const NRipValidationManager&) = delete;

    NRipValidator* Validator() const { return _validator.get(); }

    // Walks a table up to its terminator over one container: the first
    // non-zero result ends the walk and is the answer; 0 when all pass.
    static int32_t ValidateTable(const NRipValidationManager* table, NDataContainer& container);

private:
    std::unique_ptr<NRipValidator> _validator;
};
