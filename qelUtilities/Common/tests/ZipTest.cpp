#include "NErrorHandler.h"
#include "NUnzipFile.h"
#include "NUnzipFileCipher.h"
#include "NZipFile.h"
#include "PeerProgram.h"
#include "ScopedErrorHandler.h"
#include "TempDir.h"
#include "Utf8Path.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Records what reaches the error handler instead of printing it.
class Recorder : public NErrorHandler {
public:
    void exception(const NException& e) override { texts.push_back(e.displayText()); }
    void exception(const std::exception& e) override { texts.push_back(e.what()); }
    void exception() override { texts.push_back("unknown"); }
    std::vector<std::string> texts;
};

std::string readAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Files of a folder, relative, with their bytes.
std::map<std::string, std::string> tree(const fs::path& root)
{
    std::map<std::string, std::string> out;
    if (!fs::exists(root))
        return out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        out[fs::relative(e.path(), root).generic_string() + (e.is_directory() ? "/" : "")] =
            e.is_regular_file() ? readAll(e.path()) : "";
    return out;
}

time_t localTime(int year, int month, int day, int hour, int minute, int second)
{
    struct tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return mktime(&t);
}

void setTime(const fs::path& p, time_t when)
{
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
}

struct EntryInfo {
    uLong flag, method, version;
    tm_unz date;
    std::string data;
};

// Calls visit(reader, info, name) for each entry of an archive, in archive
// order, with minizip's reader on that entry.
template <class Visit> void forEachEntry(const std::string& archive, Visit visit)
{
    unzFile z = unzOpen64(archive.c_str());
    EXPECT_NE(z, nullptr);
    if (!z)
        return;
    for (int r = unzGoToFirstFile(z); r == UNZ_OK; r = unzGoToNextFile(z)) {
        char name[1024];
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(z, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        visit(z, info, std::string(name));
    }
    unzClose(z);
}

// What minizip itself reads from an archive.
std::map<std::string, EntryInfo> entriesOf(const std::string& archive)
{
    std::map<std::string, EntryInfo> out;
    forEachEntry(archive, [&](unzFile z, const unz_file_info64& info, const std::string& name) {
        EntryInfo e{info.flag, info.compression_method, info.version, info.tmu_date, {}};
        unzOpenCurrentFile(z);
        char chunk[4096];
        for (int got; (got = unzReadCurrentFile(z, chunk, sizeof chunk)) > 0;)
            e.data.append(chunk, static_cast<size_t>(got));
        EXPECT_EQ(unzCloseCurrentFile(z), UNZ_OK) << name;
        out[name] = e;
    });
    return out;
}

// An archive's entries as its central directory lists them, data unread:
// the general-purpose flags and the method.
std::map<std::string, std::pair<uLong, uLong>> flagsOf(const std::string& archive)
{
    std::map<std::string, std::pair<uLong, uLong>> out;
    forEachEntry(archive, [&](unzFile, const unz_file_info64& info, const std::string& name) {
        out[name] = {info.flag, info.compression_method};
    });
    return out;
}

// An archive written entry by entry through minizip, for the hostile cases.
struct RawEntry {
    std::string name;
    std::string data;
    unsigned unixMode = 0; // with a Unix "made by" when set
    int level = 0;
};

void writeRaw(const std::string& archive, const std::vector<RawEntry>& entries)
{
    zipFile z = zipOpen64(archive.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(z, nullptr);
    for (const RawEntry& e : entries) {
        zip_fileinfo info{};
        info.tmz_date = {0, 0, 12, 1, 0, 2024};
        info.external_fa = static_cast<uLong>(e.unixMode) << 16;
        ASSERT_EQ(zipOpenNewFileInZip4_64(z, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                          e.level ? Z_DEFLATED : 0, e.level, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                          Z_DEFAULT_STRATEGY, nullptr, 0, e.unixMode ? (3u << 8) | 20 : 20, 0,
                                          0),
                  ZIP_OK);
        if (!e.data.empty()) {
            ASSERT_EQ(zipWriteInFileInZip(z, e.data.data(), static_cast<unsigned>(e.data.size())), ZIP_OK);
        }
        ASSERT_EQ(zipCloseFileInZip(z), ZIP_OK);
    }
    ASSERT_EQ(zipClose(z, nullptr), ZIP_OK);
}

// Replaces every occurrence of `from` in the file's bytes by `to` (same length).
void patch(const std::string& file, const std::string& from, const std::string& to)
{
    std::string bytes = readAll(file);
    for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1))
        bytes.replace(at, from.size(), to);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Copies an archive into the fuzz target's corpus when asked to
// (QEL_ZIP_CORPUS_OUT names the folder), so the corpus holds what the tests write.
void offerToCorpus(const std::string& archive, const std::string& name)
{
    if (const char* out = std::getenv("QEL_ZIP_CORPUS_OUT"))
        fs::copy_file(archive, fs::path(out) / name, fs::copy_options::overwrite_existing);
}

std::string slug(std::string text)
{
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '-';
    return text;
}

// Where each enciphered entry's cipher header sits in the archive, and the
// check byte its reader expects there.
struct CipherHeader {
    uint64_t at = 0;
    unsigned char check = 0;
};

std::map<std::string, CipherHeader> cipherHeadersOf(const std::string& archive)
{
    std::map<std::string, CipherHeader> out;
    forEachEntry(archive, [&](unzFile z, const unz_file_info64& info, const std::string& name) {
        if ((info.flag & 1u) == 0)
            return;
        int method = 0, level = 0;
        EXPECT_EQ(unzOpenCurrentFile2(z, &method, &level, 1), UNZ_OK) << name;
        out[name] = {static_cast<uint64_t>(unzGetCurrentFileZStreamPos64(z)),
                     NUnzipFileCipher::CheckByte(static_cast<uint32_t>(info.flag),
                                                 static_cast<uint32_t>(info.crc),
                                                 static_cast<uint32_t>(info.dosDate))};
        EXPECT_EQ(unzCloseCurrentFile(z), UNZ_OK) << name;
    });
    return out;
}

// Sets the last byte of every enciphered entry's cipher header so that the
// header checks with none of `fails`, and with `passes` when one is given.
// minizip's writer draws the header at random, so without this a password
// would pass the check, or fail it, once in 256 archives.
void setCheckBytes(const std::string& archive, const std::vector<std::string>& fails,
                   const std::string& passes = "")
{
    const std::map<std::string, CipherHeader> headers = cipherHeadersOf(archive);
    ASSERT_FALSE(headers.empty());
    std::fstream file(archive, std::ios::in | std::ios::out | std::ios::binary);
    for (const auto& [name, header] : headers) {
        unsigned char bytes[NUnzipFileCipher::kHeaderSize];
        file.seekg(static_cast<std::streamoff>(header.at));
        file.read(reinterpret_cast<char*>(bytes), sizeof bytes);
        ASSERT_TRUE(file.good()) << name;
        const unsigned char check = header.check;
        const auto checks = [&](const std::string& password) {
            NUnzipFileCipher cipher(password);
            return cipher.OpenHeader(bytes, check);
        };
        bool found = false;
        for (int last = 0; last < 256 && !found; ++last) {
            bytes[sizeof bytes - 1] = static_cast<unsigned char>(last);
            found = std::none_of(fails.begin(), fails.end(), checks) && (passes.empty() || checks(passes));
        }
        ASSERT_TRUE(found) << name;
        file.seekp(static_cast<std::streamoff>(header.at + sizeof bytes - 1));
        file.put(static_cast<char>(bytes[sizeof bytes - 1]));
        ASSERT_TRUE(file.good()) << name;
    }
}

// An archive of two entries that minizip's writer enciphers with the
// password "pw": "Job/s.txt" deflated and "stored.txt" stored.
void writeEnciphered(const std::string& archive)
{
    zipFile z = zipOpen64(archive.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(z, nullptr);
    const std::string secret = "confidential";
    for (const auto& [name, method] : {std::pair{"Job/s.txt", Z_DEFLATED}, std::pair{"stored.txt", 0}}) {
        const uLong crc =
            crc32(0, reinterpret_cast<const Bytef*>(secret.data()), static_cast<uInt>(secret.size()));
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip3_64(z, name, &info, nullptr, 0, nullptr, 0, nullptr, method,
                                          method ? 6 : 0, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                          "pw", crc, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(z, secret.data(), static_cast<unsigned>(secret.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(z), ZIP_OK);
    }
    ASSERT_EQ(zipClose(z, nullptr), ZIP_OK);
}

class Zip : public ::testing::Test {
protected:
    void SetUp() override
    {
        _previous = NErrorHandler::set(&reports);
        dir.write("src/Job/job.xml", "<Job/>");
        dir.write("src/Job/data/img.tif", std::string(50000, 'x') + "tail");
        dir.write("src/x.txt", "plain");
        fs::create_directories(dir.path() / "src/Job/empty");
        when = localTime(2024, 2, 3, 4, 5, 6);
        for (const char* f : {"src/Job/job.xml", "src/Job/data/img.tif", "src/x.txt"})
            setTime(dir.path() / f, when);
    }
    void TearDown() override { NErrorHandler::set(_previous); }

    std::string writeJob(const std::string& name = "job.xjb")
    {
        const std::string archive = dir / name;
        NZipFile zip(qeltest::Utf8(archive), NString(""), 0);
        EXPECT_EQ(zip.Add(qeltest::Utf8(dir / "src/Job/"), -1), 0);
        EXPECT_EQ(zip.Add(qeltest::Utf8(dir / "src/x.txt"), 0), 0);
        EXPECT_EQ(zip.Close(), 0);
        return archive;
    }

    qeltest::TempDir dir;
    Recorder reports;
    time_t when = 0;

private:
    NErrorHandler* _previous = nullptr;
};

TEST_F(Zip, AFolderIsZippedAndListedBack)
{
    const fs::path before = fs::current_path();
    const std::string archive = writeJob();
    offerToCorpus(archive, "job.xjb");
    EXPECT_EQ(fs::current_path(), before);

    const auto entries = entriesOf(archive);
    ASSERT_EQ(entries.size(), 3u);
    for (const auto& [name, e] : entries) {
        SCOPED_TRACE(name);
        EXPECT_EQ(e.flag & 2048u, 2048u);
        EXPECT_EQ(e.version, 0u);
        EXPECT_EQ(e.date.tm_year, 2024u);
        EXPECT_EQ(e.date.tm_mon, 1u);
        EXPECT_EQ(e.date.tm_mday, 3u);
        EXPECT_EQ(e.date.tm_hour, 4u);
        EXPECT_EQ(e.date.tm_min, 5u);
        EXPECT_EQ(e.date.tm_sec, 6u);
        EXPECT_EQ(e.method, name == "x.txt" ? 0u : 8u);
    }
    EXPECT_EQ(entries.at("Job/data/img.tif").data, std::string(50000, 'x') + "tail");
    EXPECT_EQ(entries.at("Job/job.xml").data, "<Job/>");

    NUnzipFile unzip(qeltest::Utf8(archive), NString(""));
    std::vector<NString> names;
    ASSERT_EQ(unzip.Content(names), 0);
    std::set<std::string> listed;
    for (const NString& n : names) {
        EXPECT_EQ(n.Encoding(), NString::kEncodingUTF8);
        listed.insert(n.Data());
    }
    EXPECT_EQ(listed, (std::set<std::string>{"Job/job.xml", "Job/data/img.tif", "x.txt"}));

    struct Case {
        const char* name;
        bool exists;
    };
    for (const Case& c : std::vector<Case>{{"Job/job.xml", true},
                                           {"JOB/JOB.XML", true},
                                           {"Job/missing.xml", true},  // Job/data/img.tif lies deeper
                                           {"job/missing.xml", false}, // folders compare with case
                                           {"x.txt", true},
                                           {"missing.txt", false},
                                           {"Job/data/none.tif", false}}) {
        EXPECT_EQ(unzip.ExistFile(NString(c.name)), c.exists) << c.name;
    }
}

// An empty folder gives an archive without entries, which minizip does not
// open; it still reads as an archive that holds nothing. A file that is no
// archive still answers minizip's bad handle.
TEST_F(Zip, AnArchiveOfAnEmptyFolderListsAndExtractsNothing)
{
    const std::string archive = dir / "empty.zip";
    {
        NZipFile zip(qeltest::Utf8(archive), NString(""), 0);
        ASSERT_EQ(zip.Add(qeltest::Utf8(dir / "src/Job/empty/"), -1), 0);
        ASSERT_EQ(zip.Close(), 0);
    }
    NUnzipFile unzip(qeltest::Utf8(archive), NString(""));
    std::vector<NString> names;
    EXPECT_EQ(unzip.Content(names), 0);
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(unzip.ExistFile(NString("empty")));
    EXPECT_EQ(unzip.Extract(qeltest::Utf8(dir / "out"), true), 0);
    EXPECT_TRUE(fs::is_directory(dir.path() / "out"));
    EXPECT_TRUE(tree(dir.path() / "out").empty());
    EXPECT_EQ(unzip.ExtractOne(NString("empty"), qeltest::Utf8(dir / "out"), true, false), 2);
    EXPECT_TRUE(reports.texts.empty());

    dir.write("plain.zip", "PK\x05\x06 but no archive");
    NUnzipFile none(qeltest::Utf8(dir / "plain.zip"), NString(""));
    EXPECT_EQ(none.Extract(qeltest::Utf8(dir / "out2"), true), -102);
    EXPECT_EQ(none.Content(names), -102);
}

TEST_F(Zip, ExtractionRestoresFilesAndDates)
{
    const std::string archive = writeJob();
    NUnzipFile unzip(qeltest::Utf8(archive), NString(""));
    EXPECT_EQ(unzip.Extract(qeltest::Utf8(dir / "out"), true), 0);
    const auto files = tree(dir.path() / "out");
    EXPECT_EQ(files,
              (std::map<std::string, std::string>{{"Job/", ""},
                                                  {"Job/data/", ""},
                                                  {"Job/data/img.tif", std::string(50000, 'x') + "tail"},
                                                  {"Job/job.xml", "<Job/>"},
                                                  {"x.txt", "plain"}}));
    struct stat st {};
    ASSERT_EQ(stat((dir / "out/Job/job.xml").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, when);
    EXPECT_TRUE(reports.texts.empty());
}

TEST_F(Zip, SingleExtractionByNameOverwriteAndWithoutPath)
{
    const std::string archive = writeJob();
    NUnzipFile unzip(qeltest::Utf8(archive), NString(""));
    EXPECT_EQ(unzip.ExtractOne(NString("JOB/Data/IMG.TIF"), qeltest::Utf8(dir / "one"), false, false), 0);
    EXPECT_EQ(readAll(dir.path() / "one/Job/data/img.tif").size(), 50004u);
    EXPECT_EQ(unzip.ExtractOne(NString("Job/nothing.xml"), qeltest::Utf8(dir / "one"), true, false), 2);

    dir.write("keep/Job/job.xml", "old");
    EXPECT_EQ(unzip.ExtractOne(NString("Job/job.xml"), qeltest::Utf8(dir / "keep"), false, false), 0);
    EXPECT_EQ(readAll(dir.path() / "keep/Job/job.xml"), "old");
    EXPECT_EQ(unzip.Extract(qeltest::Utf8(dir / "keep"), false), 0);
    EXPECT_EQ(readAll(dir.path() / "keep/Job/job.xml"), "old");
    EXPECT_EQ(unzip.ExtractOne(NString("Job/job.xml"), qeltest::Utf8(dir / "keep"), true, false), 0);
    EXPECT_EQ(readAll(dir.path() / "keep/Job/job.xml"), "<Job/>");

    EXPECT_EQ(unzip.ExtractOne(NString("Job/job.xml"), qeltest::Utf8(dir / "flat"), true, true), 0);
    EXPECT_EQ(tree(dir.path() / "flat"), (std::map<std::string, std::string>{{"job.xml", "<Job/>"}}));
}

TEST_F(Zip, ABadChecksumFailsThatEntryAndLeavesNoPartialFile)
{
    const std::string archive = dir / "bad.zip";
    writeRaw(archive, {{"first.txt", "fine"}, {"second.txt", "ORIGINALDATA"}, {"third.txt", "never"}});
    patch(archive, "ORIGINALDATA", "CORRUPTEDDAT");
    offerToCorpus(archive, "bad-crc.zip");
    NUnzipFile unzip(qeltest::Utf8(archive), NString(""));
    // The failed extraction takes back the entry it had written and the
    // folders it made for it, its destination's too.
    EXPECT_EQ(unzip.Extract(qeltest::Utf8(dir / "deep/out"), true), UNZ_CRCERROR);
    EXPECT_FALSE(fs::exists(dir.path() / "deep"));
    // Into a folder that was there, it takes back only what it made: a file
    // there before it (skipped, not overwritten) stays.
    dir.write("keep/third.txt", "mine");
    EXPECT_EQ(unzip.Extract(qeltest::Utf8(dir / "keep"), false), UNZ_CRCERROR);
    EXPECT_EQ(tree(dir.path() / "keep"), (std::map<std::string, std::string>{{"third.txt", "mine"}}));

    // An entry whose data ends before its declared size: minizip leaves the
    // CRC unchecked then, so the size itself must fail it.
    const std::string shortArchive = dir / "short.zip";
    zipFile z = zipOpen64(shortArchive.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(z, nullptr);
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip2(z, "short.txt", &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1), ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(z, "ORIGINALDATA", 12), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZipRaw(z, 100, 0), ZIP_OK);
    ASSERT_EQ(zipClose(z, nullptr), ZIP_OK);
    offerToCorpus(shortArchive, "short-entry.zip");
    NUnzipFile shortUnzip(qeltest::Utf8(shortArchive), NString(""));
    EXPECT_EQ(shortUnzip.Extract(qeltest::Utf8(dir / "short"), true), UNZ_CRCERROR);
    EXPECT_FALSE(fs::exists(dir.path() / "short"));
}

TEST_F(Zip, HostileArchivesAreRefusedWithNothingWritten)
{
    // 64 MiB of zeros deflate above the default ratio cap.
    const std::string zeros(64u << 20, '\0');
    struct Case {
        const char* what;
        std::vector<RawEntry> entries;
        int32_t code;
        NUnzipFile::Limits limits;
    };
    NUnzipFile::Limits fewEntries;
    fewEntries.maxEntries = 3;
    NUnzipFile::Limits smallTotal;
    smallTotal.maxTotalBytes = 10;
    const std::vector<Case> cases = {
        {"parent step", {{"ok.txt", "a"}, {"../evil.txt", "x"}}, NUnzipFile::kRefusedEntry, {}},
        {"parent step inside", {{"a/../../evil.txt", "x"}}, NUnzipFile::kRefusedEntry, {}},
        {"absolute", {{"/tmp/evil.txt", "x"}}, NUnzipFile::kRefusedEntry, {}},
        {"home", {{"~/evil.txt", "x"}}, NUnzipFile::kRefusedEntry, {}},
        {"backslash", {{"a\\..\\..\\evil.txt", "x"}}, NUnzipFile::kRefusedEntry, {}},
        {"drive letter", {{"C:evil.txt", "x"}}, NUnzipFile::kRefusedEntry, {}},
        {"empty component", {{"a//evil.txt", "x"}}, NUnzipFile::kRefusedEntry, {}},
        {"not UTF-8", {{"caf\xE9.txt", "x"}}, NUnzipFile::kRefusedEntry, {}},
        {"symbolic link",
         {{"link", "/etc", S_IFLNK | 0777}, {"link/evil.txt", "x"}},
         NUnzipFile::kRefusedEntry,
         {}},
        {"zip bomb by ratio", {{"bomb.bin", zeros, S_IFREG | 0644, 9}}, NUnzipFile::kLimitExceeded, {}},
        {"too many entries",
         {{"1", "a"}, {"2", "b"}, {"3", "c"}, {"4", "d"}},
         NUnzipFile::kLimitExceeded,
         fewEntries},
        {"total size", {{"1", "aaaaaa"}, {"2", "bbbbbb"}}, NUnzipFile::kLimitExceeded, smallTotal},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path root = dir.path() / ("case" + std::to_string(index++));
        fs::create_directories(root / "out");
        const std::string archive = (root / "a.zip").string();
        writeRaw(archive, c.entries);
        if (c.limits.maxEntries == NUnzipFile::Limits().maxEntries &&
            c.limits.maxTotalBytes == NUnzipFile::Limits().maxTotalBytes)
            offerToCorpus(archive, "hostile-" + slug(c.what) + ".zip");
        NUnzipFile unzip(qeltest::Utf8(archive), NString(""));
        unzip.SetLimits(c.limits);
        reports.texts.clear();
        EXPECT_EQ(unzip.Extract(qeltest::Utf8(root / "out"), true), c.code);
        EXPECT_TRUE(tree(root / "out").empty());
        EXPECT_EQ(tree(root).size(), 2u); // a.zip and out/
        EXPECT_FALSE(fs::exists(dir.path() / "evil.txt"));
        ASSERT_EQ(reports.texts.size(), 1u);
        EXPECT_NE(reports.texts[0].find("Zip entry refused"), std::string::npos) << reports.texts[0];
    }
}

TEST_F(Zip, ANulInANameAndALinkInTheDestinationAreRefused)
{
    const std::string archive = dir / "nul.zip";
    writeRaw(archive, {{"okXevil.txt", "x"}});
    patch(archive, "okXevil.txt", std::string("ok\0evil.txt", 11));
    offerToCorpus(archive, "hostile-nul.zip");
    NUnzipFile nul(qeltest::Utf8(archive), NString(""));
    EXPECT_EQ(nul.Extract(qeltest::Utf8(dir / "out"), true), NUnzipFile::kRefusedEntry);
    EXPECT_TRUE(tree(dir.path() / "out").empty());

    // A link already in the destination is never followed out of it.
    fs::create_directories(dir.path() / "outside");
    fs::create_directories(dir.path() / "dest");
    fs::create_directory_symlink(dir.path() / "outside", dir.path() / "dest/sub");
    const std::string through = dir / "through.zip";
    writeRaw(through, {{"sub/evil.txt", "x"}});
    NUnzipFile unzip(qeltest::Utf8(through), NString(""));
    EXPECT_EQ(unzip.Extract(qeltest::Utf8(dir / "dest"), true), NUnzipFile::kRefusedEntry);
    EXPECT_TRUE(tree(dir.path() / "outside").empty());
}

TEST_F(Zip, SingleExtractionChecksTheEntryToo)
{
    const std::string archive = dir / "one.zip";
    writeRaw(archive, {{"fine.txt", "ok"}, {"../evil.txt", "x"}});
    NUnzipFile unzip(qeltest::Utf8(archive), NString(""));
    EXPECT_EQ(unzip.ExtractOne(NString("../EVIL.TXT"), qeltest::Utf8(dir / "out"), true, true),
              NUnzipFile::kRefusedEntry);
    EXPECT_FALSE(fs::exists(dir.path() / "evil.txt"));
    EXPECT_FALSE(fs::exists(dir.path() / "out/evil.txt"));
    EXPECT_EQ(unzip.ExtractOne(NString("fine.txt"), qeltest::Utf8(dir / "out"), true, false), 0);
    EXPECT_EQ(tree(dir.path() / "out"), (std::map<std::string, std::string>{{"fine.txt", "ok"}}));
}

// The caps are the archive's, whichever way it is extracted: entry by entry
// as a whole extraction would be, nothing written when the whole exceeds them.
TEST_F(Zip, TheCapsHoldForTheWholeArchiveOnTheSingleEntryPath)
{
    std::vector<RawEntry> entries;
    for (int i = 0; i < 21; ++i)
        entries.push_back({"Job/f" + std::to_string(i) + ".txt", std::string(200, char('a' + i))});
    const std::string archive = dir / "many.zip";
    writeRaw(archive, entries);
    struct Case {
        const char* what;
        uint64_t maxEntries, maxTotalBytes;
    };
    const std::vector<Case> cases = {
        {"both caps", 10, 4000},
        {"entry count", 10, 1u << 20},
        {"total size", 1000, 4000},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NUnzipFile::Limits limits;
        limits.maxEntries = c.maxEntries;
        limits.maxTotalBytes = c.maxTotalBytes;
        const fs::path whole = dir.path() / ("whole" + std::to_string(index));
        const fs::path lazy = dir.path() / ("lazy" + std::to_string(index++));
        NUnzipFile peer(qeltest::Utf8(archive), NString(""));
        peer.SetLimits(limits);
        EXPECT_EQ(peer.Extract(qeltest::Utf8(whole), false), NUnzipFile::kLimitExceeded);
        NUnzipFile unzip(qeltest::Utf8(archive), NString(""));
        unzip.SetLimits(limits);
        reports.texts.clear();
        for (const RawEntry& e : entries)
            EXPECT_EQ(unzip.ExtractOne(NString(e.name), qeltest::Utf8(lazy), false, false),
                      NUnzipFile::kLimitExceeded)
                << e.name;
        EXPECT_TRUE(tree(lazy).empty());
        EXPECT_TRUE(tree(whole).empty());
        ASSERT_FALSE(reports.texts.empty());
        EXPECT_NE(reports.texts[0].find("over its cap"), std::string::npos) << reports.texts[0];
    }
}

// What the single-entry calls write counts against the total cap together,
// also when the same entry is written again.
TEST_F(Zip, TheSingleEntryCallsShareOneRunningTotal)
{
    const std::string archive = dir / "three.zip";
    writeRaw(archive,
             {{"a", std::string(1000, 'a')}, {"b", std::string(1000, 'b')}, {"c", std::string(1000, 'c')}});
    NUnzipFile::Limits limits;
    limits.maxTotalBytes = 4000;
    NUnzipFile unzip(qeltest::Utf8(archive), NString(""));
    unzip.SetLimits(limits);
    const NString out(qeltest::Utf8(dir / "out"));
    for (const char* name : {"a", "b", "c", "a"})
        EXPECT_EQ(unzip.ExtractOne(NString(name), out, true, false), 0) << name;
    dir.write("out/b", "old");
    EXPECT_EQ(unzip.ExtractOne(NString("b"), out, true, false), NUnzipFile::kLimitExceeded);
    EXPECT_EQ(readAll(dir.path() / "out/b"), "old");
    EXPECT_EQ(tree(dir.path() / "out").size(), 3u);
}

// Entries of `each` zeros, deflated at level 9, under "Job/".
std::vector<RawEntry> zeroEntries(int count, size_t each)
{
    std::vector<RawEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back({"Job/z" + std::to_string(i) + ".bin", std::string(each, '\0'), S_IFREG | 0644, 9});
    return entries;
}

// Sets the compressed size of the archive's one entry, in its local header
// and in the directory, to `size`.
void declareCompressedSize(const std::string& archive, uint32_t size)
{
    std::string bytes = readAll(archive);
    const auto put = [&](size_t at) {
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = static_cast<char>((size >> (8 * i)) & 0xFF);
    };
    const size_t local = bytes.find("PK\x03\x04");
    const size_t central = bytes.find("PK\x01\x02");
    ASSERT_NE(local, std::string::npos);
    ASSERT_NE(central, std::string::npos);
    put(local + 18);
    put(central + 20);
    std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
}

// Many entries of at most 1 MiB that unpack far beyond what their archive
// holds are refused as a whole, by either way of extracting, with nothing
// left and the archive and its cap named; a ratio that allows them lets the
// same archive out.
TEST_F(Zip, ManySmallEntriesThatUnpackBeyondTheArchivesRatioAreRefused)
{
    const std::string archive = dir / "small-bomb.zip";
    writeRaw(archive, zeroEntries(64, 64u << 10)); // 4 MiB in a few kB
    NUnzipFile::Limits limits;
    limits.maxRatio = 20;
    limits.floorBytes = 64u << 10;
    {
        NUnzipFile unzip(qeltest::Utf8(archive), NString(""));
        unzip.SetLimits(limits);
        reports.texts.clear();
        EXPECT_EQ(unzip.Extract(qeltest::Utf8(dir / "whole"), true), NUnzipFile::kLimitExceeded);
        EXPECT_FALSE(fs::exists(dir.path() / "whole"));
        ASSERT_EQ(reports.texts.size(), 1u);
        EXPECT_NE(reports.texts[0].find(archive), std::string::npos) << reports.texts[0];
        EXPECT_NE(reports.texts[0].find("over its cap of "), std::string::npos) << reports.texts[0];
    }
    {
        NUnzipFile unzip(qeltest::Utf8(archive), NString(""));
        unzip.SetLimits(limits);
        EXPECT_EQ(unzip.ExtractOne(NString("Job/z0.bin"), qeltest::Utf8(dir / "one"), true, false),
                  NUnzipFile::kLimitExceeded);
        EXPECT_FALSE(fs::exists(dir.path() / "one"));
    }
    limits.maxRatio = 10000;
    NUnzipFile unzip(qeltest::Utf8(archive), NString(""));
    unzip.SetLimits(limits);
    EXPECT_EQ(unzip.Extract(qeltest::Utf8(dir / "allowed"), true), 0);
    EXPECT_EQ(tree(dir.path() / "allowed/Job").size(), 64u);
}

// At the default caps, 50 MB of zeros in entries of 1 MiB, a container of
// some 50 kB, is refused.
TEST_F(Zip, TheDefaultCapsRefuseAModestBombOfSmallEntries)
{
    const std::string archive = dir / "bomb.xjb";
    writeRaw(archive, zeroEntries(50, 1u << 20));
    ASSERT_LT(fs::file_size(archive), 200u << 10);
    NUnzipFile unzip(qeltest::Utf8(archive), NString(""));
    reports.texts.clear();
    EXPECT_EQ(unzip.Extract(qeltest::Utf8(dir / "out"), true), NUnzipFile::kLimitExceeded);
    EXPECT_FALSE(fs::exists(dir.path() / "out"));
    ASSERT_EQ(reports.texts.size(), 1u);
    EXPECT_NE(reports.texts[0].find(archive), std::string::npos) << reports.texts[0];
    // A container of the same size whose data does not deflate so far passes.
    std::string mixed;
    for (size_t i = 0; mixed.size() < (200u << 10); ++i)
        mixed += std::to_string(i * 2654435761u) + ",";
    const std::string fine = dir / "fine.xjb";
    writeRaw(fine, {{"Job/data.txt", mixed, S_IFREG | 0644, 9}});
    NUnzipFile plain(qeltest::Utf8(fine), NString(""));
    EXPECT_EQ(plain.Extract(qeltest::Utf8(dir / "fine"), true), 0);
    EXPECT_EQ(readAll(dir.path() / "fine/Job/data.txt"), mixed);
}

// Sizes in the headers are the archive's word: a compressed size that claims
// the data does not deflate hides nothing, and what is written counts, also
// when one entry is written again and again.
TEST_F(Zip, HeadersThatLieAboutTheSizesDoNotPassTheCaps)
{
    const std::string archive = dir / "lying.zip";
    writeRaw(archive, zeroEntries(1, 48u << 20));
    declareCompressedSize(archive, 48u << 20);
    NUnzipFile unzip(qeltest::Utf8(archive), NString(""));
    EXPECT_EQ(unzip.Extract(qeltest::Utf8(dir / "out"), true), NUnzipFile::kLimitExceeded);
    EXPECT_FALSE(fs::exists(dir.path() / "out"));

    const std::string small = dir / "again.zip";
    writeRaw(small, zeroEntries(1, 4096));
    NUnzipFile::Limits limits;
    limits.floorBytes = 0;
    // Room for two and a half of the entry.
    limits.maxRatio = 2.5 * 4096 / static_cast<double>(fs::file_size(small));
    NUnzipFile again(qeltest::Utf8(small), NString(""));
    again.SetLimits(limits);
    const NString out(qeltest::Utf8(dir / "again"));
    EXPECT_EQ(again.ExtractOne(NString("Job/z0.bin"), out, true, false), 0);
    EXPECT_EQ(again.ExtractOne(NString("Job/z0.bin"), out, true, false), 0);
    EXPECT_EQ(again.ExtractOne(NString("Job/z0.bin"), out, true, false), NUnzipFile::kLimitExceeded);
    EXPECT_EQ(readAll(dir.path() / "again/Job/z0.bin"), std::string(4096, '\0'));
}

// A container of 16 001 small entries, its first level taken out entry by
// entry as the job container does: the archive is read about as often as by
// one whole extraction, not once over the directory for every entry.
TEST_F(Zip, ExtractingEveryEntryOneByOneReadsTheArchiveAboutAsOftenAsOneExtract)
{
    constexpr int kEntries = 16001;
    std::vector<RawEntry> entries;
    entries.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i)
        entries.push_back({"Job/page" + std::to_string(i) + ".txt", std::to_string(i)});
    const std::string archive = dir / "large.xjb";
    writeRaw(archive, entries);

    NUnzipFile whole(qeltest::Utf8(archive), NString(""));
    const uint64_t opened = whole.ArchiveReads();
    ASSERT_EQ(whole.Extract(qeltest::Utf8(dir / "whole"), false), 0);
    const uint64_t wholeReads = whole.ArchiveReads() - opened;

    NUnzipFile lazy(qeltest::Utf8(archive), NString(""));
    const uint64_t lazyOpened = lazy.ArchiveReads();
    std::vector<NString> names;
    ASSERT_EQ(lazy.Content(names), 0);
    ASSERT_EQ(names.size(), size_t(kEntries));
    for (const NString& name : names)
        ASSERT_EQ(lazy.ExtractOne(name, qeltest::Utf8(dir / "lazy"), false, false), 0);
    const uint64_t lazyReads = lazy.ArchiveReads() - lazyOpened;

    EXPECT_GT(wholeReads, uint64_t(kEntries));
    EXPECT_LE(lazyReads, 3 * wholeReads) << "whole " << wholeReads << ", one by one " << lazyReads;
    EXPECT_EQ(readAll(dir.path() / "lazy/Job/page16000.txt"), "16000");
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir.path() / "lazy/Job"))
        files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, size_t(kEntries));
}

// A password does not stop plain entries. An enciphered entry whose header
// does not check fails with the checksum error before anything, folder or
// file, is made: minizip's writer, as Debian builds it, writes such headers
// (Info-ZIP's unzip refuses them too, "incorrect password"). Its headers are
// random, so their check bytes are set to fail with every password tried.
TEST_F(Zip, APasswordLeavesPlainEntriesReadableAndAnUncheckedHeaderMakesNothing)
{
    const std::string plain = writeJob();
    NUnzipFile withPassword(qeltest::Utf8(plain), NString("pw"));
    EXPECT_EQ(withPassword.Extract(qeltest::Utf8(dir / "plain"), true), 0);
    EXPECT_EQ(readAll(dir.path() / "plain/Job/job.xml"), "<Job/>");

    const std::string archive = dir / "locked.zip";
    writeEnciphered(archive);
    setCheckBytes(archive, {"pw", "nope"});
    offerToCorpus(archive, "enciphered-minizip.zip");
    for (const char* password : {"pw", "", "nope"}) {
        SCOPED_TRACE(password);
        NUnzipFile unzip{qeltest::Utf8(archive), NString{password}};
        const fs::path out = dir.path() / (std::string("out-") + password);
        EXPECT_EQ(unzip.Extract(qeltest::Utf8(out), true), UNZ_CRCERROR);
        EXPECT_EQ(unzip.ExtractOne(NString("Job/s.txt"), qeltest::Utf8(out), true, false), UNZ_CRCERROR);
        EXPECT_EQ(unzip.ExtractOne(NString("stored.txt"), qeltest::Utf8(out), true, false), UNZ_CRCERROR);
        EXPECT_TRUE(tree(out).empty());
    }
}

// Once in 256 archives a wrong password passes the header's check. The
// deciphered bytes then fail the entry: the stored one by its CRC-32, the
// deflated one in inflating, by inflating to more than its declared size or
// by its CRC-32. Nothing is left: no file, and neither the deflated entry's
// folder, made once its header checked, nor the destination made for it.
TEST_F(Zip, AWrongPasswordThatPassesTheCheckByteFailsTheEntryAndLeavesNoFile)
{
    const std::string archive = dir / "locked.zip";
    writeEnciphered(archive);
    setCheckBytes(archive, {}, "nope");
    NUnzipFile unzip{qeltest::Utf8(archive), NString("nope")};
    const fs::path out = dir.path() / "out";
    for (const int32_t deflated : {unzip.Extract(qeltest::Utf8(out), true),
                                   unzip.ExtractOne(NString("Job/s.txt"), qeltest::Utf8(out), true, false)})
        EXPECT_TRUE(deflated == Z_DATA_ERROR || deflated == NUnzipFile::kLimitExceeded ||
                    deflated == UNZ_CRCERROR)
            << deflated;
    EXPECT_EQ(unzip.ExtractOne(NString("stored.txt"), qeltest::Utf8(out), true, false), UNZ_CRCERROR);
    EXPECT_FALSE(fs::exists(out));
}

// Archives enciphered by Info-ZIP's zip ("zip -P"), stored and deflated:
// their entries carry their sizes and CRC after the data (flag bit 3), so
// the check byte comes from the entry's time. A byte changed in enciphered
// data fails the entry's CRC with nothing written.
TEST_F(Zip, EntriesThatZipEncipheredAreReadWithTheirPassword)
{
    QEL_REQUIRE_PEER(!qeltest::FindProgram("zip").empty(), "zip (Info-ZIP, Debian package zip)");
    // Enough deflated bytes for several of the reader's input chunks (64 KiB).
    std::string lines;
    for (uint64_t i = 0; i < 20000; ++i)
        lines += "line " + std::to_string(i * 2654435761u % 1000000007u) + " of the design\n";
    dir.write("in/s.txt", "confidential text\n");
    dir.write("in/d.txt", lines);
    const std::map<std::string, std::string> expected{{"d.txt", lines}, {"s.txt", "confidential text\n"}};
    for (const char* level : {"-0", "-9"}) {
        SCOPED_TRACE(level);
        const std::string archive = dir / (std::string("zip") + level + ".zip");
        const qeltest::ProgramRun made = qeltest::RunProgram(
            {"zip", "-q", "-j", "-P", "secret words", level, archive, dir / "in/s.txt", dir / "in/d.txt"});
        ASSERT_TRUE(made.ok()) << made.err;
        const auto entries = flagsOf(archive);
        ASSERT_EQ(entries.size(), 2u);
        for (const auto& [name, e] : entries)
            EXPECT_EQ(e.first & 9u, 9u) << name;
        // zip stores what deflating would not shorten.
        EXPECT_EQ(entries.at("d.txt").second, level == std::string("-0") ? 0u : 8u);
        struct stat st {};
        ASSERT_EQ(stat(archive.c_str(), &st), 0);
        EXPECT_GT(st.st_size, 65536);

        const fs::path out = dir.path() / (std::string("out") + level);
        NUnzipFile unzip(qeltest::Utf8(archive), NString("secret words"));
        EXPECT_EQ(unzip.Extract(qeltest::Utf8(out), true), 0);
        EXPECT_EQ(tree(out), expected);
        NUnzipFile wrong(qeltest::Utf8(archive), NString("secret word"));
        const fs::path none = dir.path() / (std::string("none") + level);
        EXPECT_EQ(wrong.Extract(qeltest::Utf8(none), true), UNZ_CRCERROR);
        EXPECT_TRUE(tree(none).empty());

        // The first entry's data, past its header: one byte changed.
        std::string bytes = readAll(archive);
        const size_t nameLength = uint8_t(bytes[26]) | uint8_t(bytes[27]) << 8;
        const size_t extraLength = uint8_t(bytes[28]) | uint8_t(bytes[29]) << 8;
        bytes[30 + nameLength + extraLength + 12 + 3] ^= 0x20;
        const std::string changed = dir / (std::string("changed") + level + ".zip");
        std::ofstream(changed, std::ios::binary) << bytes;
        NUnzipFile damaged(qeltest::Utf8(changed), NString("secret words"));
        const fs::path cut = dir.path() / (std::string("changed") + level);
        EXPECT_NE(damaged.ExtractOne(NString("s.txt"), qeltest::Utf8(cut), true, false), 0);
        EXPECT_TRUE(tree(cut).empty());
    }
    // A small one for the fuzz target's corpus, which tries this password.
    const std::string small = dir / "small.zip";
    ASSERT_TRUE(qeltest::RunProgram({"zip", "-q", "-j", "-P", "secret words", small, dir / "in/s.txt"}).ok());
    offerToCorpus(small, "enciphered-zip.zip");
    NUnzipFile unzip(qeltest::Utf8(small), NString("secret words"));
    EXPECT_EQ(unzip.ExtractOne(NString("s.txt"), qeltest::Utf8(dir / "small"), true, false), 0);
    EXPECT_EQ(readAll(dir.path() / "small/s.txt"), "confidential text\n");
}

TEST_F(Zip, AnEntryThatCannotBeWrittenFailsTheExtraction)
{
    const std::string archive = writeJob();
    // A folder where the file should go: the rename over it fails.
    fs::create_directories(dir.path() / "out/x.txt/inside");
    NUnzipFile unzip(qeltest::Utf8(archive), NString(""));
    EXPECT_EQ(unzip.Extract(qeltest::Utf8(dir / "out"), true), -1);
    EXPECT_FALSE(reports.texts.empty());
    // The entries written before it are taken back; what was there stays.
    EXPECT_EQ(tree(dir.path() / "out"), (std::map<std::string, std::string>{{"x.txt/", ""}, {"x.txt/inside/", ""}}));
    // An archive that is not one.
    dir.write("junk.zip", "not a zip");
    NUnzipFile junk(qeltest::Utf8(dir / "junk.zip"), NString(""));
    EXPECT_NE(junk.Extract(qeltest::Utf8(dir / "out2"), true), 0);
    std::vector<NString> names;
    EXPECT_NE(junk.Content(names), 0);
}

TEST_F(Zip, TwoThreadsExtractAtOnce)
{
    dir.write("other/Job/job.xml", std::string(300000, 'o'));
    const std::string first = writeJob("first.xjb");
    const std::string second = dir / "second.xjb";
    {
        NZipFile zip(qeltest::Utf8(second), NString(""), 0);
        ASSERT_EQ(zip.Add(qeltest::Utf8(dir / "other/Job/"), 6), 0);
    }
    const auto run = [&](const std::string& archive, const std::string& out, int32_t& result) {
        for (int i = 0; i < 5 && result == 0; ++i) {
            NUnzipFile unzip(qeltest::Utf8(archive), NString(""));
            result = unzip.Extract(qeltest::Utf8(out + std::to_string(i)), true);
        }
    };
    int32_t a = 0, b = 0;
    std::thread one(run, first, dir / "a", std::ref(a));
    std::thread two(run, second, dir / "b", std::ref(b));
    one.join();
    two.join();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(readAll(dir.path() / ("a" + std::to_string(i)) / "Job/job.xml"), "<Job/>");
        EXPECT_EQ(readAll(dir.path() / ("b" + std::to_string(i)) / "Job/job.xml"), std::string(300000, 'o'));
    }
}

TEST_F(Zip, TheWriterAddsToAnArchiveAndKeepsTheOldOneOnFailure)
{
    const std::string archive = writeJob();
    {
        NZipFile more(qeltest::Utf8(archive), NString(""), 1);
        dir.write("late.txt", "late");
        EXPECT_EQ(more.Add(qeltest::Utf8(dir / "late.txt"), 1), 0);
    }
    EXPECT_EQ(entriesOf(archive).size(), 4u);
    EXPECT_EQ(entriesOf(archive).at("late.txt").data, "late");

    const std::string before = readAll(archive);
    {
        NZipFile broken(qeltest::Utf8(archive), NString(""), 0);
        EXPECT_EQ(broken.Add(qeltest::Utf8(dir / "missing.txt"), 1), -1);
        EXPECT_EQ(broken.Close(), -1);
    }
    EXPECT_EQ(readAll(archive), before);
    // Nothing but the archive is left beside it.
    std::set<std::string> beside;
    for (const auto& e : fs::directory_iterator(dir.path()))
        beside.insert(e.path().filename().string());
    EXPECT_EQ(beside, (std::set<std::string>{"job.xjb", "src", "late.txt"}));
}

// A writer whose folder loses one file between its listing and the adding.
class VanishingZip : public NZipFile {
public:
    using NZipFile::NZipFile;
    std::string gone; // the file removed once listed
    std::vector<std::string> listed;

protected:
    void _listed(const std::vector<std::string>& files) override
    {
        listed = files;
        gone = files.at(files.size() / 2);
        fs::remove(gone);
    }
};

TEST_F(Zip, AFileThatVanishesDuringAddFailsItWithMinus1AndKeepsTheOldArchive)
{
    const std::string archive = writeJob();
    const std::string before = readAll(archive);
    for (const int32_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        dir.write("src/Job/job.xml", "<Job/>");
        dir.write("src/Job/data/img.tif", std::string(50000, 'x') + "tail");
        dir.write("src/Job/a/again.txt", "again");
        dir.write("src/Job/z/more.txt", "more");
        VanishingZip zip(qeltest::Utf8(archive), NString(""), mode);
        EXPECT_EQ(zip.Add(qeltest::Utf8(dir / "src/Job/"), 6), -1);
        ASSERT_EQ(zip.listed.size(), 4u);
        EXPECT_FALSE(fs::exists(zip.gone));
        EXPECT_EQ(zip.Close(), -1);
        EXPECT_EQ(readAll(archive), before);
        std::set<std::string> beside;
        for (const auto& e : fs::directory_iterator(dir.path()))
            beside.insert(e.path().filename().string());
        EXPECT_EQ(beside, (std::set<std::string>{"job.xjb", "src"}));
    }
}

} // namespace
