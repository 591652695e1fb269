/*
 * Checks the exception classes against one table of their names, codes, types and branch, so that
 * a class out of step with its neighbours shows up at once. The template member fills a table row
 * from a class, family holds the rows, and the first two tests walk through them to check
 * construction, cloning and rethrowing. The other two use single classes to check which catch
 * clauses match and how messages and nested exceptions are copied.
 */
#include "QelRipEngineExceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

struct Member {
    // Returns a new object that the caller owns; the tests put it into a unique_ptr straight away.
    std::function<NException*(const std::string&)> make; // message, the class's own code
    const char* name;
    int32_t code;
    // A reference is enough here, since type_info objects live until the program ends.
    const std::type_info& type;
    bool fileBranch; // under QelFileException
};

// Code and type come from E itself, so a row states by hand just the display name and the file
// branch. The lambda needs no capture because E is fixed when the template is instantiated.
template <class E> Member member(const char* name, bool fileBranch = false)
{
    return {[](const std::string& msg) -> NException* { return new E(msg, E::eCode); }, name, E::eCode,
            typeid(E), fileBranch};
}

// Declaration order: the codes run from 100 to 136 in this order.
const std::vector<Member>& family()
{
    // The position in this list is the expected code minus 100: QelException at index 0 has 100,
    // QelXMLParseErrorException at 18 has 118, QelNotNumericData at 36 has 136. A class inserted
    // in the middle shifts the expected code of each one after it.
    static const std::vector<Member> all = {
        member<QelException>("Exception"),
        member<QelInvalidJobException>("Job exception"),
        member<QelPrintException>("Print exception"),
        member<QelCancelException>("Cancel exception"),
        member<QelInvalidObjectException>("Invalid object"),
        member<QelInvalidDLLException>("Invalid DLL module"),
        member<QelInvalidInstructionCallException>("Invalid call"),
        member<QelPreprocessFailedException>("Preprocess failed"),
        member<QelInvalidZoomValueException>("Invalid zoom value"),
        member<QelRefactorFailedException>("Refactor operation failed"),
        member<QelIccPofileNotFoundException>("ICC profile not found", true),
        member<QelNotValidIDException>("ID not valid"),
        member<QelValidationException>("Validation exception"),
        member<QelArgumentRequiredException>("Argument required"),
        member<QelOutOfRangeException>("Out of range"),
        member<QelInvalidUnitsException>("Invalid units"),
        member<QelArgumentNotValidException>("Invalid argument"),
        member<QelInvalidJobFormatException>("Job has invalid format"),
        member<QelXMLParseErrorException>("XML parse error"),
        member<QelInvalidSettingsFileException>("Settings file error"),
        member<QelVipsException>("VIPS error"),
        member<QelInvalidColorSpaceException>("Invalid color space"),
        member<QelInvalidOutputSpaceException>("Invalid output space"),
        member<QelInvalidOutputBitsPerComponentException>("Invalid output bits per component"),
        member<QelLayoutIsEmptyException>("Layout is empty"),
        member<QelLoadException>("Load error"),
        member<QelInvalidPageNumberException>("Invalid page number"),
        member<QelInvalidBufferException>("Invalid buffer"),
        member<QelNotFoundFileException>("File not found"),
        member<QelFileCannotOpenException>("Can't open file. Maybe it's corrupted."),
        member<QelImageFormatNotSupportedException>("Not supported image format"),
        member<QelFileFormatException>("File format error"),
        member<QelInvalidResourceException>("Invalid resource"),
        member<QelUnzipFileException>("Unzip error"),
        member<QelFontException>("Font error"),
        member<QelExportFileException>("Export file error"),
        member<QelNotNumericData>("Numeric data expected"),
    };
    return all;
}

TEST(RipEngineExceptions, NamesAndCodesRunInDeclarationOrder)
{
    // Goes with the table: adding or removing a class means changing this number too.
    ASSERT_EQ(family().size(), 37u);
    for (size_t i = 0; i < family().size(); ++i) {
        const Member& m = family()[i];
        SCOPED_TRACE(m.name);
        std::unique_ptr<NException> e(m.make("msg"));
        EXPECT_EQ(m.code, static_cast<int32_t>(100 + i));
        EXPECT_STREQ(e->name(), m.name);
        // For these classes what() gives the class's display name, not the message; the message
        // has to be read through message().
        EXPECT_STREQ(e->what(), m.name);
        EXPECT_EQ(e->code(), m.code);
        EXPECT_EQ(e->message(), "msg");
        // The text of type_info::name differs between compilers, so it is compared with the typeid
        // of the class and not with a literal.
        EXPECT_STREQ(e->className(), m.type.name());
        EXPECT_NE(dynamic_cast<QelRuntimeException*>(e.get()), nullptr);
        // Tested in both directions: the cast must succeed for the marked class and fail for the
        // rest.
        EXPECT_EQ(dynamic_cast<QelFileException*>(e.get()) != nullptr, m.fileBranch);
        // QelException is a sibling of the others, never their base.
        EXPECT_EQ(dynamic_cast<QelException*>(e.get()) != nullptr, i == 0);
    }
}

TEST(RipEngineExceptions, CloneAndRethrowKeepTheDynamicClass)
{
    for (const Member& m : family()) {
        SCOPED_TRACE(m.name);
        std::unique_ptr<NException> original(m.make("inner"));
        std::unique_ptr<NException> copy(original->clone());
        // typeid gives the dynamic class when applied to a reference to a polymorphic type, so
        // this sees the clone's real class and not NException.
        const NException& copied = *copy;
        EXPECT_EQ(typeid(copied), m.type);
        EXPECT_STREQ(copy->name(), m.name);
        EXPECT_EQ(copy->message(), "inner");
        EXPECT_EQ(copy->code(), m.code);
        try {
            copy->rethrow();
        } catch (const NException& caught) {
            // Catching by reference avoids slicing, so a rethrow that threw a plain NException
            // would be noticed here.
            EXPECT_EQ(typeid(caught), m.type);
            EXPECT_STREQ(caught.name(), m.name);
        }
    }
}

TEST(RipEngineExceptions, CatchingABranchCatchesItsMembersOnly)
{
    // The tag is a null pointer that is never dereferenced; its type alone tells the lambda which
    // class to catch.
    const auto catches = [](const NException& e, auto* tag) {
        using Wanted = std::remove_pointer_t<decltype(tag)>;
        try {
            e.rethrow();
        } catch (const Wanted&) {
            // Handlers are tried in order, so the wanted class has to come before NException,
            // which would otherwise take its exceptions too. Reaching the second handler means no
            // match and leads to false.
            return true;
        } catch (const NException&) {
        }
        return false;
    };
    const QelIccPofileNotFoundException profile("/p.icc", QelIccPofileNotFoundException::eCode);
    EXPECT_TRUE(catches(profile, static_cast<QelFileException*>(nullptr)));
    // The file branch also lies under QelIOException, so a handler for either class catches a
    // missing profile.
    EXPECT_TRUE(catches(profile, static_cast<QelIOException*>(nullptr)));
    EXPECT_FALSE(catches(profile, static_cast<QelException*>(nullptr)));
    const QelOutOfRangeException range("5", QelOutOfRangeException::eCode);
    EXPECT_FALSE(catches(range, static_cast<QelException*>(nullptr)));
    EXPECT_FALSE(catches(range, static_cast<QelFileException*>(nullptr)));
    EXPECT_TRUE(catches(range, static_cast<QelRuntimeException*>(nullptr)));
}

TEST(RipEngineExceptions, ConstructorFormsAndDeepCopies)
{
    const QelCancelException codeOnly(QelCancelException::eCode);
    EXPECT_EQ(codeOnly.message(), "");
    EXPECT_EQ(codeOnly.code(), 103);
    // Two texts are joined with a colon, which is left out when the second is empty.
    EXPECT_EQ(QelLoadException("a", "b", 125).message(), "a:b");
    EXPECT_EQ(QelLoadException("a", "", 125).message(), "a");

    // The nested exception is a temporary that dies at the end of this statement, so reading it
    // later through nested() relies on outer holding its own copy with the class intact.
    QelInvalidJobException outer("job", QelXMLParseErrorException("/x.xml", 118), 101);
    QelInvalidJobException copy(outer);
    // Built with code 0, so an assignment that failed to carry the code over would show 0 instead
    // of 101.
    QelInvalidJobException assigned(0);
    assigned = outer;
    for (const QelInvalidJobException* e : {&outer, &copy, &assigned}) {
        // Asserted and not just expected, because the next lines dereference the pointer.
        ASSERT_NE(e->nested(), nullptr);
        const auto& nested = *e->nested();
        EXPECT_EQ(typeid(nested), typeid(QelXMLParseErrorException));
        EXPECT_EQ(e->nested()->message(), "/x.xml");
        EXPECT_EQ(e->code(), 101);
    }
    // Equal contents at different addresses: copy construction and assignment both duplicate the
    // nested exception instead of sharing it.
    EXPECT_NE(copy.nested(), outer.nested());
    EXPECT_NE(assigned.nested(), outer.nested());
}

} // namespace
