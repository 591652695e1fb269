/*
 * Checks password forms from several sides: their layout, the derived key against the openssl
 * program and published vectors, and the matching of typed passwords. Keys are taken from the last
 * field of a form, decoded from base64 and compared as lowercase hex. Other cases change a good
 * form in one place at a time and expect a refusal. Most tests fix the salt through MakeWith, so
 * that their forms are repeatable.
 */
#include "UPasswordHash.h"
#include "PeerProgram.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string hexOf(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    // The unsigned type keeps bytes from 0x80 up from becoming negative indexes after the shift.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(UPasswordHash, FormHasPrefixCountSaltAndKeyAndVerifies)
{
    auto form = UPasswordHash::Make("Geheim-ä");
    ASSERT_TRUE(form);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(form->rfind("pbkdf2-sha256$100000$", 0), 0u);
    // 14 for the prefix, 6 for the count, 24 for the 16-byte salt, 44 for the 32-byte key and 2
    // separators.
    EXPECT_EQ(form->size(), 90u);
    EXPECT_TRUE(UPasswordHash::IsOneWayForm(*form));
    EXPECT_TRUE(UPasswordHash::Verify("Geheim-ä", *form));
    EXPECT_FALSE(UPasswordHash::Verify("Geheim-a", *form));
    EXPECT_FALSE(UPasswordHash::Verify("", *form));
    // A fresh salt each time: the same password gives another form.
    auto again = UPasswordHash::Make("Geheim-ä");
    ASSERT_TRUE(again);
    EXPECT_NE(*form, *again);
    EXPECT_TRUE(UPasswordHash::Verify("Geheim-ä", *again));
}

TEST(UPasswordHash, KeyMatchesOpenSSLsDerivation)
{
    const std::string openssl = qeltest::FindProgram("openssl");
    QEL_REQUIRE_PEER(!openssl.empty(), "openssl");
    const std::string salt = "\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff";
    const std::string saltBytes(salt.data(), 16);
    auto form = UPasswordHash::MakeWith("secret", saltBytes, 100000);
    ASSERT_TRUE(form);
    const auto run = qeltest::RunProgram({openssl, "kdf", "-keylen", "32", "-kdfopt", "digest:SHA256",
                                          "-kdfopt", "pass:secret", "-kdfopt", "hexsalt:" + hexOf(saltBytes),
                                          "-kdfopt", "iter:100000", "PBKDF2"});
    ASSERT_TRUE(run.ok()) << run.err;
    std::string peer;
    // The program prints the key as hex pairs parted by colons; keeping only hex digits and
    // lowering them gives the notation of hexOf.
    for (char c : run.out)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            peer += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Base64 has no '$', so the last one is where the key begins.
    const std::string key = *UPasswordHash::Base64Decode(form->substr(form->rfind('$') + 1));
    EXPECT_EQ(hexOf(key), peer);
}

// The published PBKDF2-HMAC-SHA-256 vectors (RFC 7914, section 11): the
// first 32 bytes of each derived key.
TEST(UPasswordHash, KeyMatchesPublishedVectors)
{
    // The key is lowercase hex, to compare directly with hexOf.
    struct Vector {
        const char* password;
        const char* salt;
        uint32_t iterations;
        const char* key;
    };
    const Vector vectors[] = {
        {"passwd", "salt", 1, "55a1fa4ae808556f7f2768adb58865222bdc39ffaea92a38ec66276b6d81d7a5"},
        {"Password", "NaCl", 80000, "4ddc1f9a8753e5b38e315758593ec76038f07aaabca1c6f932638d0b67bc52f2"},
    };
    for (const Vector& v : vectors) {
        // Salts of four bytes and a count of 1 are accepted: MakeWith asks only for a salt that is
        // not empty and a count in range.
        auto form = UPasswordHash::MakeWith(v.password, v.salt, v.iterations);
        ASSERT_TRUE(form) << v.password;
        const std::string key = *UPasswordHash::Base64Decode(form->substr(form->rfind('$') + 1));
        EXPECT_EQ(hexOf(key), v.key) << v.password;
        EXPECT_TRUE(UPasswordHash::Matches(v.password, *form));
    }
}

// What a keeper stored: the one-way form matches its password only; text
// without the form is the password itself, case-sensitive; nothing stored
// means no password, which only the empty password matches.
TEST(UPasswordHash, MatchesStoredFormsAndPlainPasswords)
{
    // The count differs from kIterations, so a match also shows that the count is read from the
    // form. The table below keeps a pointer into this string, which must outlive it.
    const std::string form = *UPasswordHash::MakeWith("Geheim", "0123456789abcdef", 1000);
    struct Case {
        const char* typed;
        std::string stored;
        bool matches;
    };
    // Typing the stored form itself fails because it is hashed as a password. The bare prefix
    // fails even against itself: the marker rules out the plain comparison, and the rest does not
    // parse.
    const Case cases[] = {
        {"Geheim", form, true},
        {"geheim", form, false},
        {"", form, false},
        {form.c_str(), form, false},
        {"abcd", "abcd", true},
        {"ABCD", "abcd", false},
        {"abc", "abcd", false},
        {"", "abcd", false},
        {"", "", true},
        {"abcd", "", false},
        {"pbkdf2-sha256$", "pbkdf2-sha256$", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UPasswordHash::Matches(c.typed, c.stored), c.matches) << c.typed << " / " << c.stored;
}

TEST(UPasswordHash, TextsNotInTheFormAreRefused)
{
    // The unchanged form is accepted first, so the refusals below come from the changes and not
    // from the salt or key they reuse.
    const std::string good = *UPasswordHash::MakeWith("x", "0123456789abcdef", 1000);
    ASSERT_TRUE(UPasswordHash::IsOneWayForm(good));
    const std::string key = good.substr(good.rfind('$') + 1);
    const std::string salt = UPasswordHash::Base64Encode("0123456789abcdef");
    // Among the changes, 99999999999 overflows 32 bits, 01000 has a leading zero, and the key
    // without its first four characters is still valid base64 but decodes to 29 bytes instead of
    // 32.
    for (const std::string& bad : {
             std::string("secret"),
             std::string("pbkdf2-sha256$"),
             "pbkdf2-sha256$0$" + salt + "$" + key,
             "pbkdf2-sha256$01000$" + salt + "$" + key,
             "pbkdf2-sha256$99999999999$" + salt + "$" + key,
             "pbkdf2-sha256$1000$" + salt + "$" + key.substr(4),
             "pbkdf2-sha256$1000$$" + key,
             "pbkdf2-sha256$1000$" + salt + "$" + key + "$",
             "pbkdf2-sha256$1000$" + salt + "!$" + key,
             "pbkdf2-sha1$1000$" + salt + "$" + key,
         }) {
        EXPECT_FALSE(UPasswordHash::IsOneWayForm(bad)) << bad;
        EXPECT_FALSE(UPasswordHash::Verify("x", bad)) << bad;
    }
}

TEST(UPasswordHash, ConstantTimeEqualityAndBase64)
{
    EXPECT_TRUE(UPasswordHash::ConstantTimeEqual("abc", "abc"));
    EXPECT_FALSE(UPasswordHash::ConstantTimeEqual("abc", "abd"));
    EXPECT_FALSE(UPasswordHash::ConstantTimeEqual("abc", "abcd"));
    EXPECT_TRUE(UPasswordHash::ConstantTimeEqual("", ""));
    // Lengths 1 to 4 cover two, one and no pad characters. The last text needs its explicit
    // length, as it begins with a zero byte.
    for (const std::string& s : {std::string(), std::string("f"), std::string("fo"), std::string("foo"),
                                 std::string("foob"), std::string("\0\xff\x10", 3)}) {
        const std::string e = UPasswordHash::Base64Encode(s);
        EXPECT_EQ(UPasswordHash::Base64Decode(e), s);
    }
    EXPECT_EQ(UPasswordHash::Base64Encode("foob"), "Zm9vYg==");
    // The length is a multiple of four, but a '=' stands in a group that is not the last.
    EXPECT_FALSE(UPasswordHash::Base64Decode("Zm9=Yg=="));
    EXPECT_FALSE(UPasswordHash::Base64Decode("Zm9"));
}

} // namespace
