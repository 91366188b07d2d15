#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/ClipLength.h"

using namespace cake;
namespace fs = std::filesystem;

// The installed game plays the packed OGGs and times them without decoding: each must last as
// long as the WAV it was made from.
TEST(PackedSounds, EachLastsAsLongAsItsWav) {
    fs::path packed = fs::path(CAKEDAY_GEN_DIR) / "packed" / "sounds";
    if (!fs::is_directory(packed)) GTEST_SKIP() << "this build packs no sounds (no libvorbisenc)";
    int checked = 0;
    for (auto& e : fs::directory_iterator(packed)) {
        fs::path wav =
            fs::path(CAKEDAY_GEN_DIR) / "sounds" / e.path().filename().replace_extension(".wav");
        auto ogg = clipDurationSeconds(e.path());
        auto original = clipDurationSeconds(wav);
        ASSERT_TRUE(ogg && original) << e.path();
        EXPECT_NEAR(*ogg, *original, 0.005) << e.path();
        ++checked;
    }
    EXPECT_GT(checked, 0);
    EXPECT_FALSE(oggDurationSeconds(fs::path(CAKEDAY_GEN_DIR) / "sounds" / "click.wav"));
}
