// What the setup CD is made of: its pictures decode to the colours they were drawn
// with (through tables that fill and start again), and the uninstall log reads back
// what the setup wrote, taking nothing but paths on the machine's drives.
#include <gtest/gtest.h>

#include <random>

#include "framework/picture_formats.h"
#include "startmenu/cd/gif_writer.h"
#include "startmenu/cd/uninstall_log.h"

namespace {

using vek::cd::Picture;

TEST(CdPictures, EncodedPicturesDecodeToTheirPixelsAndCarryTheirTitle) {
  std::mt19937 random(20);
  struct Case {
    const char* what;
    int width, height, colours;
    bool noise;
  };
  const Case cases[] = {
      {"one pixel", 1, 1, 2, false},     {"a button", 131, 31, 15, false},
      {"a help picture", 255, 128, 15, false}, {"noise: the table fills and starts again", 200, 150, 256, true},
      {"two colours of noise", 64, 64, 2, true},
  };
  for (const Case& c : cases) {
    Picture picture{c.width, c.height, {}, {}};
    for (int i = 0; i < c.colours; ++i)
      picture.palette.push_back((0x010203u * static_cast<std::uint32_t>(i) ^ 0x805020u) & 0xFFFFFFu);
    std::vector<std::uint32_t> drawn;
    for (int i = 0; i < c.width * c.height; ++i) {
      picture.pixels.push_back(static_cast<std::uint8_t>(c.noise ? random() % c.colours : (i / 7) % c.colours));
      drawn.push_back(picture.palette[picture.pixels.back()]);
    }
    std::vector<std::uint8_t> gif = vek::cd::EncodeGif(picture, std::string("Title of ") + c.what);
    vek::framework::GifInfo info;
    ASSERT_TRUE(vek::framework::ReadGifInfo(gif, &info)) << c.what;
    EXPECT_EQ(info.width, c.width) << c.what;
    EXPECT_EQ(info.height, c.height) << c.what;
    EXPECT_EQ(info.comment, std::string("Title of ") + c.what);
    std::vector<std::uint32_t> decoded;
    ASSERT_TRUE(vek::framework::ReadGifPixels(gif, &decoded)) << c.what;
    EXPECT_EQ(decoded, drawn) << c.what;
  }
}

TEST(CdUninstallLog, TheLogReadsBackAndTakesOnlyPathsOnADrive) {
  vek::cd::UninstallLog written;
  written.product = "TARVEX VEK Wizard";
  written.files = {R"(C:\Program Files\Tarvex\TARVEX VEK Wizard\TARVEX VEK Wizard.exe)", R"(C:\Program Files\Tarvex\TARVEX VEK Wizard\Version)"};
  written.folders = {R"(C:\Program Files\Tarvex\TARVEX VEK Wizard)", R"(C:\Program Files\Tarvex)"};
  vek::cd::UninstallLog read;
  ASSERT_TRUE(vek::cd::ReadUninstallLog(vek::cd::WriteUninstallLog(written), &read));
  EXPECT_EQ(read.product, written.product);
  EXPECT_EQ(read.files, written.files);
  EXPECT_EQ(read.folders, written.folders);

  std::string hostile = "Product=Other\nFile=/home/user/.profile\nFile=\\\\server\\share\\x\nFile=\nFolder=/\n"
                        "Nonsense\nFile=D:\\ok.txt\nRegistry=HKLM\\x\n";
  ASSERT_TRUE(vek::cd::ReadUninstallLog(hostile, &read));
  EXPECT_EQ(read.files, std::vector<std::string>{"D:\\ok.txt"});
  EXPECT_TRUE(read.folders.empty());
  EXPECT_FALSE(vek::cd::ReadUninstallLog("File=C:\\x\n", &read));  // no product: no log
  EXPECT_FALSE(vek::cd::ReadUninstallLog(std::string("\0\xff\xfe", 3), &read));
}

}  // namespace
