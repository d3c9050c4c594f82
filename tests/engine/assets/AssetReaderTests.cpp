// Asset readers: loose files and a zip archive serve the same tree the same way, refuse the
// same paths, and a hostile or damaged archive is refused with a reason naming what is wrong.
#include <gtest/gtest.h>

#include <zip.h>

#include <fstream>
#include <iterator>

#include "engine/assets/LooseFileReader.h"
#include "engine/assets/Template.h"
#include "engine/assets/ZipAssetReader.h"
#include "engine/platform/AssetPack.h"
#include "tests/support/TempAssets.h"

using namespace Engine;

namespace {

// Builds zip archives from lists of names and contents and checks what the asset readers make of
// them. MakeZip has libzip write an archive to a temporary file and returns its bytes, which go to
// ZipAssetReader::Open. The shared kTree is also written out as loose files, so a folder reader
// and an archive reader can be asked the same questions. Other tests misname entries, cut the
// bytes short or change one, and look for set phrases in the error text. AssetDatabase and
// OpenAssetTree are then run over the same kinds of tree.
struct Entry {
    std::string Name;
    std::string Data;
    bool Folder = false;
};

// Binary mode keeps line ends and zero bytes as they are on disk. A file that cannot be opened
// gives an empty vector, not an error.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A zip archive of `entries`, written by libzip; `stored` leaves the data uncompressed.
std::vector<std::uint8_t> MakeZip(const std::vector<Entry>& entries, bool stored = false) {
    TestSupport::TempDir dir;
    const std::string file = (dir.Path() / "a.zip").string();
    int err = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    EXPECT_NE(z, nullptr);
    // EXPECT_NE records the failure but does not leave the function, and ASSERT_NE cannot be used
    // where a value is returned, so the null handle needs its own exit.
    if (!z) return {};
    for (const Entry& e : entries) {
        if (e.Folder) {
            EXPECT_GE(zip_dir_add(z, e.Name.c_str(), ZIP_FL_ENC_UTF_8), 0) << e.Name;
            continue;
        }
        // The last argument, 0, leaves the buffer owned by the caller. libzip does not copy it and
        // reads it only in zip_close, so `entries` must stay alive and unchanged until then.
        zip_source_t* src = zip_source_buffer(z, e.Data.data(), e.Data.size(), 0);
        const zip_int64_t index = zip_file_add(z, e.Name.c_str(), src, ZIP_FL_ENC_UTF_8);
        EXPECT_GE(index, 0) << e.Name << ": " << zip_strerror(z);
        // Stored data appears in the archive byte for byte, which lets a test find a piece of an
        // entry's text and alter it.
        if (stored) zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    // The archive is written out here, so the file can be read back only after this call.
    EXPECT_EQ(zip_close(z), 0);
    return ReadFile(file);
}

// The length 19 covers the 18 bytes of the literal and its terminating zero. The notes entry
// therefore has a zero inside, a zero at the end and a byte that is not valid UTF-8, which shows
// up a reader that treats contents as text.
const std::vector<Entry> kTree = {
    {"Sub", "", true},
    {"A.json", R"({"type": "Template", "name": "A"})"},
    {"Sub/B.json", R"({"type": "Template", "name": "B", "children": [{"template": "A"}]})"},
    {"Sub/notes.txt", std::string("bytes\0with a zero\xff", 19)},
};

}  // namespace

TEST(AssetReader, LooseFilesAndArchiveServeTheSameTree) {
    TestSupport::TempDir loose;
    for (const Entry& e : kTree)
        if (!e.Folder) loose.Write(e.Name, e.Data);
    std::string error;
    const LooseFileReader files(loose.Path());
    const auto packed = ZipAssetReader::Open(MakeZip(kTree), "tree.zip", error);
    ASSERT_TRUE(packed) << error;

    // The vectors are compared element by element, so both readers must list in this sorted order
    // and leave out the folder entry that kTree holds.
    const std::vector<std::string> expected = {"A.json", "Sub/B.json", "Sub/notes.txt"};
    EXPECT_EQ(files.List(), expected);
    EXPECT_EQ(packed->List(), expected);

    struct Case {
        const char* path;
        bool readable;  // both readers must agree
    };
    const Case cases[] = {
        // path                    readable
        {"A.json", true},         {"Sub/B.json", true},
        {"Sub/notes.txt", true},  {"Sub", false},  // a folder is not a file
        {"Missing.json", false},                   //
        {"../A.json", false},                      // leaves the tree
        {"Sub/../A.json", false},                  //
        {"/A.json", false},                        // absolute
        {"./A.json", false},                       //
        {"Sub//B.json", false},                    // empty part
        {"Sub\\B.json", false},                    // not '/'
        {"C:/A.json", false},                      // a drive
        {"Sub/", false},                           //
    };
    for (const Case& c : cases) {
        // The casts give both pointers one type, without which the braced list could not be
        // deduced.
        for (const AssetReader* reader : {static_cast<const AssetReader*>(&files),
                                          static_cast<const AssetReader*>(packed.get())}) {
            // Declared afresh for each read, so that a reason left by an earlier refusal cannot
            // satisfy the check on `why`.
            std::string bytes, why;
            const bool ok = reader->Read(c.path, bytes, why);
            EXPECT_EQ(ok, c.readable) << c.path << " via " << reader->Describe(c.path);
            EXPECT_EQ(reader->Exists(c.path), c.readable) << c.path;
            if (ok) {
                const auto it = std::find_if(kTree.begin(), kTree.end(),
                                             [&](const Entry& e) { return e.Name == c.path; });
                EXPECT_EQ(bytes, it->Data) << c.path;
            } else {
                EXPECT_FALSE(why.empty()) << c.path;
            }
        }
    }
}

TEST(AssetReader, DatabaseLoadsTemplatesFromAnArchive) {
    std::string error;
    std::shared_ptr<const AssetReader> packed =
        ZipAssetReader::Open(MakeZip(kTree), "tree.zip", error);
    ASSERT_TRUE(packed) << error;
    Template::RegisterLoader();
    // The reader is set through a static call and outlasts this test's locals, so the guard is in
    // place before it is replaced.
    TestSupport::AssetRootGuard restore;
    AssetDatabase::SetReader(packed);
    // Asset names drop the .json ending, and the .txt file is not listed as an asset.
    EXPECT_EQ(AssetDatabase::ListAssets(), (std::vector<std::string>{"A", "Sub/B"}));
    LoadErrors errors;
    TemplateRef b = AssetDatabase::Load<Template>("Sub/B", &errors);
    ASSERT_TRUE(b) << (errors.empty() ? "" : errors.front().ToString());
    // One node is B itself and the other comes from its child's reference to template A, so
    // loading B also reads A.json through the archive.
    ASSERT_EQ(b->GetNodes().size(), 2u);
    EXPECT_EQ(b->GetNodes()[1].Name, "A");

    errors.clear();
    EXPECT_FALSE(AssetDatabase::Load<Template>("Sub/Missing", &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].Reason.find("tree.zip:Sub/Missing.json"), std::string::npos)
        << errors[0].Reason;
}

TEST(AssetReader, HostileEntryNamesRefuseTheArchive) {
    const char* names[] = {
        "../escape.json", "/etc/escape.json", "a/../../escape.json", "a\\..\\escape.json",
        "C:/escape.json", "./a.json",         "a//b.json",           "a/./b.json",
    };
    for (const char* name : names) {
        std::string error;
        // A good entry goes in first: one bad name refuses the whole archive, not just that entry.
        const auto packed =
            ZipAssetReader::Open(MakeZip({{"A.json", "{}"}, {name, "{}"}}), "bad.zip", error);
        EXPECT_FALSE(packed) << name;
        EXPECT_NE(error.find(std::string("bad.zip: entry '") + name + "' is refused"),
                  std::string::npos)
            << error;
    }
    std::string error;
    // Folder entries have their names checked too, though they hold no data.
    EXPECT_FALSE(ZipAssetReader::Open(MakeZip({{"../up/", "", true}}), "bad.zip", error));
    EXPECT_NE(error.find("'../up/' is refused"), std::string::npos) << error;
}

TEST(AssetReader, DamagedArchivesGiveAClearError) {
    const std::vector<std::uint8_t> good = MakeZip(kTree, /*stored=*/true);
    // Keeps the subtractions in the table below from wrapping round, as the sizes are unsigned.
    ASSERT_GT(good.size(), 100u);
    struct Case {
        const char* what;
        std::size_t keep;  // bytes kept from the start
    };
    // A zip's directory is found from the end record, the last 22 bytes when there is no archive
    // comment. Losing even one byte at the end therefore makes the whole file unreadable.
    const Case truncated[] = {
        {"empty file", 0},
        {"half", good.size() / 2},
        {"end record cut", good.size() - 10},
        {"one byte short", good.size() - 1},
    };
    for (const Case& c : truncated) {
        std::string error;
        std::vector<std::uint8_t> bytes(good.begin(), good.begin() + c.keep);
        EXPECT_FALSE(ZipAssetReader::Open(std::move(bytes), "cut.zip", error)) << c.what;
        EXPECT_NE(error.find("asset archive cut.zip: not a readable zip archive"),
                  std::string::npos)
            << c.what << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(ZipAssetReader::Open({'n', 'o', 't', ' ', 'z', 'i', 'p'}, "text.zip", error));
    EXPECT_NE(error.find("not a readable zip archive"), std::string::npos) << error;

    // A byte of an entry's data changed: the directory is intact, the entry fails its checksum.
    std::vector<std::uint8_t> flipped = good;
    const std::string marker = "Template\", \"name\": \"A\"";
    // The marker ends in "A", so it matches A.json's data and not B's. Its first byte 'T' (0x54)
    // becomes 't' (0x74), which leaves every length and offset as it was.
    const auto at = std::search(flipped.begin(), flipped.end(), marker.begin(), marker.end());
    ASSERT_NE(at, flipped.end());
    *at ^= 0x20;
    // Opening succeeds because the damage shows only when the entry's data is read; the other
    // entry stays readable.
    const auto packed = ZipAssetReader::Open(std::move(flipped), "flipped.zip", error);
    ASSERT_TRUE(packed) << error;
    std::string bytes;
    EXPECT_FALSE(packed->Read("A.json", bytes, error));
    EXPECT_NE(error.find("flipped.zip:A.json: damaged entry"), std::string::npos) << error;
    EXPECT_TRUE(packed->Read("Sub/B.json", bytes, error)) << error;
}

TEST(AssetReader, AssetTreeOpensAFolderOrAnArchive) {
    TestSupport::TempDir dir;
    dir.Write("tree/A.json", "{}");
    const std::vector<std::uint8_t> zip = MakeZip(kTree);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is opened below.
    std::ofstream(dir.Path() / "tree.zip", std::ios::binary)
        .write(reinterpret_cast<const char*>(zip.data()), static_cast<std::streamsize>(zip.size()));
    dir.Write("plain.txt", "not an archive");

    std::string error;
    const auto folder = OpenAssetTree((dir.Path() / "tree").string(), error);
    ASSERT_TRUE(folder) << error;
    EXPECT_EQ(folder->List(), std::vector<std::string>{"A.json"});
    const auto packed = OpenAssetTree((dir.Path() / "tree.zip").string(), error);
    ASSERT_TRUE(packed) << error;
    EXPECT_EQ(packed->List().size(), 3u);

    // A file that exists but is no archive and a file that is not there must give different
    // reasons.
    EXPECT_FALSE(OpenAssetTree((dir.Path() / "plain.txt").string(), error));
    EXPECT_NE(error.find("plain.txt: not a readable zip archive"), std::string::npos) << error;
    EXPECT_FALSE(OpenAssetTree((dir.Path() / "missing.zip").string(), error));
    EXPECT_NE(error.find("missing.zip: cannot open it"), std::string::npos) << error;
}
