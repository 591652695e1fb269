/*
 * Checks the validators by what they return and by the exact reports they send to the error
 * handler. run() parses an XML string, installs a handler that appends to a Reports list,
 * validates, and puts the previous handler back. The large test is a table whose rows each build a
 * validator and give the expected result and reports; the last test does the same for a table of
 * NRipValidationManager records. The installed handler is shared state, reached through
 * NErrorHandler::set, so code that installs one has to restore the old one.
 */
#include "NRipValidator.h"
#include "QelRipEngineErrorHandler.h"
#include "QelRipEngineExceptions.h"

#include "NXML.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// One report as the handler passed it on. The equality lets whole lists be compared, order
// included.
struct Report {
    int code;
    std::string text;
    bool operator==(const Report& o) const { return code == o.code && text == o.text; }
};
using Reports = std::vector<Report>;

// GoogleTest finds this by argument lookup, which is why it stands in the namespace of Report; a
// failed comparison then shows code and text.
void PrintTo(const Report& r, std::ostream* os)
{
    *os << r.code << " \"" << r.text << "\"";
}

// The handler's callback. data is the Reports pointer given to the handler's constructor, and the
// text is copied into the list, so it need not outlive the call.
int record(int code, const char* text, void* data)
{
    static_cast<Reports*>(data)->push_back({code, text});
    return 0;
}

// Validates `xml` with the validator and answers its result; the reports the
// engine's handler received go to `reports`.
int32_t run(const NRipValidator& v, const std::string& xml, Reports& reports)
{
    NXML doc;
    // EXPECT because the function returns a value: unparsable XML is noted as a failure and the
    // validation still runs.
    EXPECT_TRUE(doc.SetAsString(xml)) << xml;
    QelRipEngineErrorHandler handler(record, &reports, false);
    // The handler is a local object, so the previous one must be back in place before this
    // function returns. Reports are appended and never cleared here; the caller has to pass an
    // empty list to see one run alone.
    NErrorHandler* previous = NErrorHandler::set(&handler);
    const int32_t result = v.Validate(doc);
    NErrorHandler::set(previous);
    return result;
}

// The validators are given the addresses of these two, so they live at file scope. In the tests
// below kRange leads to reports with code 114 and kInvalid to code 116.
const QelOutOfRangeException kRange(QelOutOfRangeException::eCode);
const QelArgumentNotValidException kInvalid(QelArgumentNotValidException::eCode);

// One row of the table. make is a factory and not a validator, so each row builds its own object
// when its turn comes.
struct Case {
    const char* what;
    std::function<std::unique_ptr<NRipValidator>()> make;
    std::string xml;
    int32_t result;
    Reports reports;
};

// The attributes go in as written, so the caller chooses the quotes; an empty string gives an
// element without attributes.
std::string page(const std::string& attributes)
{
    return "<Page " + attributes + "/>";
}

// The list of units exactly as a report with code 115 prints it.
const char* const kUnits =
    "pixels, px, point, points, pt, millimeter, mm, centimeter, cm, meter, m, inch, in, "
    "pica, pc, repeat, rep, r, rp, %";

// The flags are bits, and the rows show what they do: 0x04 allows words separated by bars, 0x08
// allows units, 0x10 forbids an empty value, 0x20 wants an existing file and 0x40 makes the value
// required. So 10 is 0x02 with units, and 50 is 0x02 with 0x10 and 0x20.
TEST(NRipValidator, CasesOfEveryKind)
{
    const auto intRange = [](int32_t flags) {
        // flags is captured by value because the factory runs later, in the loop, when intRange
        // has long returned.
        return [flags] { return std::make_unique<NRipValidatorInt>("Page", "Id", flags, 0, 999, &kRange); };
    };
    // The same for real numbers. Both ends are finite here; the rows with an open end build their
    // own validator with DBL_MAX.
    const auto realRange = [](int32_t flags) {
        return [flags] {
            return std::make_unique<NRipValidatorDouble>("Page", "width", flags, 0.0, 100.0, &kRange);
        };
    };
    const auto words = [](int32_t flags) {
        return [flags] {
            return std::make_unique<NRipValidatorVectorString>(
                "Page", "mask", flags, std::vector<std::string>{"left", "top", "width"}, &kInvalid);
        };
    };
    // Most texts read: kind of error, place, the value as written, and what is allowed in
    // brackets. An attribute holding a ${...} reference passes without a check. One row expects -1
    // with no report at all: the attribute whose element is missing.
    const std::vector<Case> cases = {
        // Integer range: bounds included, reports the place, then "%s [%d, %d]".
        {"int lower bound", intRange(2), page("Id='0'"), 0, {}},
        {"int upper bound", intRange(2), page("Id='999'"), 0, {}},
        {"int below", intRange(2), page("Id='-1'"), -1, {{114, "Out of range: Page Id: -1 [0, 999]\n"}}},
        {"int above", intRange(2), page("Id='1000'"), -1, {{114, "Out of range: Page Id: 1000 [0, 999]\n"}}},
        {"int thousands",
         intRange(2),
         page("Id='1,000'"),
         -1,
         {{114, "Out of range: Page Id: 1,000 [0, 999]\n"}}},
        {"int empty reads 0", intRange(2), page("Id=''"), 0, {}},
        {"int absent", intRange(2), page(""), 0, {}},
        {"int required", intRange(0x42), page(""), -1, {{113, "Argument required: Id\n"}}},
        {"int variable", intRange(0x42), page("Id='${n}'"), 0, {}},
        // The same beside other attributes, and the name in another case:
        // the first attribute of the name wins, whatever its case.
        {"int absent beside others", intRange(2), page("top='3'"), 0, {}},
        {"int required beside others",
         intRange(0x42),
         page("top='3'"),
         -1,
         {{113, "Argument required: Id\n"}}},
        {"int name in another case",
         intRange(2),
         page("top='3' ID='1000'"),
         -1,
         {{114, "Out of range: Page Id: 1000 [0, 999]\n"}}},
        {"int first of two cases", intRange(2), page("ID='5' id='1000'"), 0, {}},
        {"int first of two cases out of range",
         intRange(2),
         page("id='1000' ID='5'"),
         -1,
         {{114, "Out of range: Page Id: 1000 [0, 999]\n"}}},
        {"int with unit, units not allowed",
         intRange(2),
         page("Id='12mm'"),
         -1,
         {{136, "Numeric data expected: Page Id: 12mm\n"}}},
        {"int letters never read as 0",
         intRange(2),
         page("Id='abc'"),
         -1,
         {{136, "Numeric data expected: Page Id: abc\n"}}},
        {"int signs only",
         intRange(2),
         page("Id='1-2'"),
         -1,
         {{136, "Numeric data expected: Page Id: 1-2\n"}}},
        {"int fraction", intRange(2), page("Id='2.5'"), -1, {{136, "Numeric data expected: Page Id: 2.5\n"}}},
        {"int unit allowed", intRange(10), page("Id='12mm'"), 0, {}},
        {"int unit compared unconverted",
         intRange(10),
         page("Id='1000 pt'"),
         -1,
         {{114, "Out of range: Page Id: 1000 pt [0, 999]\n"}}},
        {"int unknown unit",
         intRange(10),
         page("Id='12 furlongs'"),
         -1,
         {{115, std::string("Invalid units: Page Id: 12 furlongs [") + kUnits + "]\n"}}},
        {"int unit without number",
         intRange(10),
         page("Id='mm'"),
         -1,
         {{136, "Numeric data expected: Page Id: mm\n"}}},
        // Real range, in words as a reader writes numbers; an open end is not listed.
        {"real inside", realRange(2), page("width='99.5'"), 0, {}},
        {"real above",
         realRange(2),
         page("width='100.01'"),
         -1,
         {{114, "Out of range: Page width: 100.01 [from 0 to 100]\n"}}},
        {"real below an open range",
         [] { return std::make_unique<NRipValidatorDouble>("Object", "left", 0x0A, 0.0, DBL_MAX, &kRange); },
         "<Object left='-30'/>",
         -1,
         {{114, "Out of range: Object left: -30 [at least 0]\n"}}},
        {"real above a range open below",
         [] { return std::make_unique<NRipValidatorDouble>("Object", "top", 0x0A, -DBL_MAX, 2.5, &kRange); },
         "<Object top='3'/>",
         -1,
         {{114, "Out of range: Object top: 3 [at most 2.5]\n"}}},
        {"real unit", realRange(10), page("width='50.5mm'"), 0, {}},
        {"real letters",
         realRange(2),
         page("width='ten'"),
         -1,
         {{136, "Numeric data expected: Page width: ten\n"}}},
        // Word lists.
        {"word in list any case", words(2), page("mask='TOP'"), 0, {}},
        {"word not in list",
         words(2),
         page("mask='bottom'"),
         -1,
         {{116, "Invalid argument: Page mask: bottom [left, top, width]\n"}}},
        {"bars without 0x04",
         words(2),
         page("mask='left|top'"),
         -1,
         {{116, "Invalid argument: Page mask: left|top [left, top, width]\n"}}},
        {"bars with 0x04", words(6), page("mask='left | Top'"), 0, {}},
        {"one report per bad word",
         words(6),
         page("mask='left|up|down'"),
         -1,
         {{116, "Invalid argument: Page mask: left|up|down [left, top, width]\n"},
          {116, "Invalid argument: Page mask: left|up|down [left, top, width]\n"}}},
        {"empty piece fails",
         words(6),
         page("mask='left||top'"),
         -1,
         {{116, "Invalid argument: Page mask: left||top [left, top, width]\n"}}},
        {"word not empty",
         words(0x12),
         page("mask=''"),
         -1,
         {{116, "Invalid argument: Argument 'mask' can't be empty\n"}}},
        {"word variable", words(6), page("mask='${m}|x'"), 0, {}},
        {"no registered exception",
         [] {
             // Without an exception the report falls back to the general code 112, but still names
             // the place, the value and the list.
             return std::make_unique<NRipValidatorVectorString>("Page", "mask", 2,
                                                                std::vector<std::string>{"a"}, nullptr);
         },
         page("mask='b'"),
         -1,
         {{112, "Validation exception: Page mask: b [a]\n"}}},
        {"expected word",
         [] { return std::make_unique<NRipValidatorString>("Page", "kind", 2, "Page", &kInvalid); },
         page("kind='PAGE'"),
         0,
         {}},
        // Number lists.
        {"int list",
         [] {
             // 12 lies between 8 and 16 and still fails, since the list names single values and
             // not a range.
             return std::make_unique<NRipValidatorVectorInt>("Page", "bits", 2, std::vector<int32_t>{8, 16},
                                                             &kInvalid);
         },
         page("bits='12'"),
         -1,
         {{116, "Invalid argument: Page bits: 12 [8, 16]\n"}}},
        {"int list letters",
         [] {
             // 0 is in the list on purpose: if letters were read as 0, this row would pass.
             return std::make_unique<NRipValidatorVectorInt>("Page", "bits", 2, std::vector<int32_t>{0, 8},
                                                             &kInvalid);
         },
         page("bits='x'"),
         -1,
         {{136, "Numeric data expected: Page bits: x\n"}}},
        {"real list accepts 0.5",
         [] {
             // 0.5 would not be found if the value were cut to an integer on the way.
             return std::make_unique<NRipValidatorVectorDouble>("Page", "gamma", 2,
                                                                std::vector<double>{0.5, 1.8}, &kInvalid);
         },
         page("gamma='0.5'"),
         0,
         {}},
        {"real list two decimals",
         [] {
             // The listed numbers are printed with two decimals, while the value appears as it was
             // written, "2".
             return std::make_unique<NRipValidatorVectorDouble>("Page", "gamma", 2,
                                                                std::vector<double>{0.5, 1.8}, &kInvalid);
         },
         page("gamma='2'"),
         -1,
         {{116, "Invalid argument: Page gamma: 2 [0.50, 1.80]\n"}}},
        // Element text and missing elements.
        {"element text",
         [] {
             // With a null attribute name the element's own text is validated. The dotted path
             // leads from the root to the element, and the report gives that path alone as the
             // place.
             return std::make_unique<NRipValidatorDouble>("Output.ResolutionX", nullptr, 2, 0.0, 99999999.99,
                                                          &kRange);
         },
         "<Output><ResolutionX>-3</ResolutionX></Output>",
         -1,
         {{114, "Out of range: Output.ResolutionX: -3 [from 0 to 99999999.99]\n"}}},
        {"element text with a reference is validated",
         [] {
             // A reference is let through in an attribute but not in element text, where it counts
             // as a value that is not a number.
             return std::make_unique<NRipValidatorDouble>("Output.ResolutionX", nullptr, 2, 0.0, 1.0,
                                                          &kRange);
         },
         "<Output><ResolutionX>${r}</ResolutionX></Output>",
         -1,
         {{136, "Numeric data expected: Output.ResolutionX: ${r}\n"}}},
        {"missing element optional",
         [] {
             // Without 0x40 a missing element counts as success.
             return std::make_unique<NRipValidatorDouble>("Output.ResolutionX", nullptr, 2, 0.0, 1.0,
                                                          &kRange);
         },
         "<Output/>",
         0,
         {}},
        {"missing element required",
         [] {
             // With 0x40 the same document fails, and the report names the path because there is
             // no attribute to name.
             return std::make_unique<NRipValidatorDouble>("Output.ResolutionX", nullptr, 0x42, 0.0, 1.0,
                                                          &kRange);
         },
         "<Output/>",
         -1,
         {{113, "Argument required: Output.ResolutionX\n"}}},
        {"missing element of an attribute",
         [] { return std::make_unique<NRipValidatorInt>("Page.Object", "Id", 2, 0, 1, &kRange); },
         "<Page/>",
         -1,
         {}},
        // File names.
        {"file name any value without 0x20",
         [] { return std::make_unique<NRipValidatorFileName>("MapLut", "Filename", 18, NFile(), &kInvalid); },
         "<MapLut Filename='/no/such/file.lut'/>",
         0,
         {}},
        {"file name missing file",
         [] { return std::make_unique<NRipValidatorFileName>("MapLut", "Filename", 50, NFile(), &kInvalid); },
         "<MapLut Filename='/no/such/file.lut'/>",
         -1,
         {{128, "File not found: /no/such/file.lut\n"}}},
        {"file name empty",
         [] { return std::make_unique<NRipValidatorFileName>("MapLut", "Filename", 50, NFile(), &kInvalid); },
         "<MapLut Filename=''/>",
         -1,
         {{116, "Invalid argument: Argument 'Filename' can't be empty\n"}}},
        {"file name absent",
         [] { return std::make_unique<NRipValidatorFileName>("MapLut", "Filename", 50, NFile(), &kInvalid); },
         "<MapLut/>",
         0,
         {}},
    };
    for (const Case& c : cases) {
        // Adds the row's name to any failure in this pass of the loop.
        SCOPED_TRACE(c.what);
        // A new list for each row, since run() only appends.
        Reports reports;
        const std::unique_ptr<NRipValidator> v = c.make();
        EXPECT_EQ(run(*v, c.xml, reports), c.result);
        EXPECT_EQ(reports, c.reports);
    }
}

TEST(NRipValidator, AnExistingFileAndTheWordComparisonResult)
{
    qeltest::TempDir dir;
    const std::string path = dir.write("curve.lut", "x");
    // Flags 50 ask for a value that is not empty and a file that exists, so this passes only
    // because curve.lut was written first.
    const NRipValidatorFileName file("MapLut", "Filename", 50, NFile(), &kInvalid);
    Reports reports;
    EXPECT_EQ(run(file, "<MapLut Filename='" + path + "'/>", reports), 0);
    EXPECT_TRUE(reports.empty());

    const NRipValidatorString word("Page", "kind", 2, "b", &kInvalid);
    // Only a result other than 0 is asked for, so the test does not fix which value a single-word
    // mismatch returns. The list was still empty after the first run, so the one report belongs to
    // this one.
    EXPECT_NE(run(word, page("kind='c'"), reports), 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, "Invalid argument: Page kind: c [b]\n");
}

// An empty string counts as numeric, so a check for emptiness has to be made separately. Signs,
// thousands commas and a decimal point are accepted; a trailing blank or an exponent is not.
TEST(NRipValidator, IsNumeric)
{
    EXPECT_TRUE(NRipValidator::isNumeric(""));
    EXPECT_TRUE(NRipValidator::isNumeric("-1,234.5"));
    EXPECT_TRUE(NRipValidator::isNumeric("+3"));
    EXPECT_FALSE(NRipValidator::isNumeric("3 "));
    EXPECT_FALSE(NRipValidator::isNumeric("1e5"));
}

// A table as an element class declares it: records ended by the terminator,
// walked until the first failure.
TEST(NRipValidationManager, TablesOfRecordsEndAtTheTerminator)
{
    // The lists hold pointers and end in a null pointer, which leaves 0 free to be a listed value.
    // They are static, so the addresses stay valid for as long as the table may use them.
    static const int32_t eight = 8, sixteen = 16;
    static const int32_t* const bits[] = {&eight, &sixteen, nullptr};
    static const double half = 0.5;
    static const double* const gammas[] = {&half, nullptr};
    static const char* const masks[] = {"left", "top", nullptr};
    // The types of the arguments choose the validator: 0, 999999 gives the integer one and 0.0,
    // DBL_MAX the real one, so the decimal point matters. The last, empty record is the
    // terminator.
    const NRipValidationManager table[] = {
        {"Page", "Id", 2, 0, 999999, QelOutOfRangeException(QelOutOfRangeException::eCode)},
        {"Page", "width", 10, 0.0, DBL_MAX, QelOutOfRangeException(QelOutOfRangeException::eCode)},
        {"Page", "bits", 2, bits, QelArgumentNotValidException(QelArgumentNotValidException::eCode)},
        {"Page", "gamma", 2, gammas, QelArgumentNotValidException(QelArgumentNotValidException::eCode)},
        {"Page", "mask", 6, masks, QelArgumentNotValidException(QelArgumentNotValidException::eCode)},
        {"Page", "lut", 50, NFile(), QelArgumentNotValidException(QelArgumentNotValidException::eCode)},
        {},
    };
    EXPECT_NE(dynamic_cast<NRipValidatorInt*>(table[0].Validator()), nullptr);
    EXPECT_NE(dynamic_cast<NRipValidatorDouble*>(table[1].Validator()), nullptr);
    EXPECT_NE(dynamic_cast<NRipValidatorVectorInt*>(table[2].Validator()), nullptr);
    EXPECT_NE(dynamic_cast<NRipValidatorVectorDouble*>(table[3].Validator()), nullptr);
    EXPECT_NE(dynamic_cast<NRipValidatorVectorString*>(table[4].Validator()), nullptr);
    EXPECT_NE(dynamic_cast<NRipValidatorFileName*>(table[5].Validator()), nullptr);
    // The terminator is known by having no validator.
    EXPECT_EQ(table[6].Validator(), nullptr);
    // The runtime class gives the concrete name, while IsKindOf also accepts the base class.
    EXPECT_STREQ(table[0].Validator()->GetRuntimeClass()->_className, "NRipValidatorInt");
    EXPECT_TRUE(table[0].Validator()->IsKindOf(NRipValidator::GetThisClass()));

    Reports reports;
    NXML good;
    // lut is left out and still passes, because flags 50 do not make it required; 10mm passes
    // because flags 10 allow units.
    ASSERT_TRUE(good.SetAsString("<Page Id='3' width='10mm' bits='16' gamma='0.5' mask='left|top'/>"));
    // The handler is installed by hand because run() takes a single validator and not a table. It
    // stays in place for both documents, so the list at the end also shows that the good one
    // caused no report.
    QelRipEngineErrorHandler handler(record, &reports, false);
    NErrorHandler* previous = NErrorHandler::set(&handler);
    EXPECT_EQ(NRipValidationManager::ValidateTable(table, good), 0);
    NXML bad;
    // Both bits and mask break their lists, and bits comes first in the table.
    ASSERT_TRUE(bad.SetAsString("<Page Id='3' width='10mm' bits='12' mask='right'/>"));
    EXPECT_EQ(NRipValidationManager::ValidateTable(table, bad), -1);
    NErrorHandler::set(previous);
    // The walk stops at the first failure: the word list is never reached.
    EXPECT_EQ(reports, (Reports{{116, "Invalid argument: Page bits: 12 [8, 16]\n"}}));

    // The factories make default objects.
    std::unique_ptr<NBaseObject> made(NRipValidatorVectorString::GetThisClass()->CreateObject());
    // made keeps the ownership; v is only a view of the same object and must not be deleted.
    auto* v = dynamic_cast<NRipValidator*>(made.get());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Key(), "");
    EXPECT_EQ(v->Flags(), 0);
    EXPECT_EQ(v->Exception(), nullptr);
}

} // namespace
