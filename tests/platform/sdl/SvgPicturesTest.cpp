/*
 * Writes small SVG files into a temporary folder and checks how SvgPictures turns them into
 * pixels. The first two tests call the static renderFile for sizes, alpha and error messages; the
 * last uses an object bound to the folder, which looks pictures up by name and keeps those it has
 * rendered.
 */
#include "platform/sdl/SvgPictures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using engine::Picture;
using engine::SvgPictures;

namespace {

// A 20 x 10 picture: the left half opaque red, the right half empty.
constexpr const char* kHalfRed =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10">)"
    R"(<rect width="10" height="10" fill="#ff0000"/></svg>)";

// Each test gets a new folder holding one picture and one text file that must not be taken for a
// picture. The process id in the path keeps parallel test programs apart.
class SvgFolder : public ::testing::Test {
protected:
    fs::path folder = fs::temp_directory_path() / ("miru-svg-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
        write("half_red.svg", kHalfRed);
        write("notes.txt", "not a picture");
    }
    void TearDown() override { fs::remove_all(folder); }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be read straight away.
    void write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
};

}  // namespace

TEST_F(SvgFolder, RendersAtItsOwnSizeOrTheSizeAsked) {
    // A zero side is worked out from the other one by the picture's 20 x 10 shape: 40 wide gives
    // 40 x 10 / 20 = 20 high, and 5 high gives 5 x 20 / 10 = 10 wide. Two zeros keep the picture's
    // own size.
    struct Case {
        int w, h, expectW, expectH;
    } cases[] = {{0, 0, 20, 10}, {40, 20, 40, 20}, {40, 0, 40, 20}, {0, 5, 10, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Picture p;
        std::string error;
        ASSERT_TRUE(SvgPictures::renderFile(folder / "half_red.svg", c.w, c.h, p, error)) << error;
        ASSERT_EQ(p.width, c.expectW);
        ASSERT_EQ(p.height, c.expectH);
        const uint8_t* left = p.pixel(1, p.height / 2);
        EXPECT_EQ(left[0], 255);
        EXPECT_EQ(left[1], 0);
        EXPECT_EQ(left[3], 255);
        // Straight alpha, and the empty side next to the drawing takes its colour.
        const uint8_t* beside = p.pixel(p.width / 2 + 1, p.height / 2);
        EXPECT_EQ(beside[3], 0);
        EXPECT_EQ(beside[0], 255) << "an empty pixel beside the drawing keeps its colour for filtering";
        EXPECT_EQ(p.pixel(p.width - 1, 0)[3], 0);
    }
}

TEST_F(SvgFolder, ABadPictureIsAnErrorNamingItsFile) {
    // Cut off in the middle of a tag, so it cannot be parsed, while the next file is well formed
    // but has zero sides.
    write("broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><rect");
    write("sizeless.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 4 4\" width=\"0\" height=\"0\"/>");
    // The last two cases use a good file, so the size asked for is the sole reason to refuse: one
    // side is negative, the other is one above the limit.
    struct Case {
        const char* file;
        int w, h;
        const char* reason;
    } cases[] = {
        {"missing.svg", 0, 0, "no such file"},
        {"broken.svg", 0, 0, "not a readable SVG picture"},
        {"sizeless.svg", 0, 0, "no size"},
        {"half_red.svg", -1, 4, "bad size"},
        {"half_red.svg", SvgPictures::kMaxSide + 1, 0, "bad size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Picture p;
        std::string error;
        EXPECT_FALSE(SvgPictures::renderFile(folder / c.file, c.w, c.h, p, error));
        EXPECT_NE(error.find((folder / c.file).string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(SvgFolder, KeepsEachNameAndSizeOnceAndStaysInItsFolder) {
    SvgPictures art(folder);
    // Names come without the extension, and notes.txt is left out.
    EXPECT_EQ(art.names(), std::vector<std::string>{"half_red"});
    EXPECT_TRUE(art.has("half_red"));
    EXPECT_FALSE(art.has("notes"));
    std::string error;
    const Picture* first = art.picture("half_red", 0, 0, error);
    ASSERT_NE(first, nullptr) << error;
    // The same pointer shows that the kept picture was returned and not rendered again.
    EXPECT_EQ(art.picture("half_red", 0, 0, error), first);
    // Another size of the same name is a separate entry, so two are now kept.
    const Picture* larger = art.picture("half_red", 40, 0, error);
    ASSERT_NE(larger, nullptr);
    EXPECT_NE(larger, first);
    EXPECT_EQ(art.cached(), 2u);

    // This file really exists, so refusing ../outside must come from the name and not from a
    // failed read.
    write("../outside.svg", kHalfRed);
    for (const char* bad : {"../outside", "sub/half_red", ".hidden", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(art.has(bad));
        EXPECT_EQ(art.picture(bad, 0, 0, error), nullptr);
    }
    // It lies beside the test folder, where TearDown would not remove it.
    fs::remove(folder.parent_path() / "outside.svg");
    EXPECT_EQ(art.cached(), 2u) << "a failure is not kept";
}
