/*
 * Checks the game's .sfx recipes as they ship: the sound folder and the table of expected sounds
 * must name the same set, and each sound in the table is parsed, rendered in memory and measured.
 * The table drives both halves, so a new recipe needs a row with its length limits and its kind.
 * The kind selects the checks on the ends: silence for a one-shot, a smooth join for a loop, and
 * for a steady loop an even level as well.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "sfxgen/RecipeParser.h"
#include "sfxgen/SfxgenSupport.h"
#include "sfxgen/Synth.h"
#include "support/RunGame.h"

namespace sfxgen {
namespace {

std::filesystem::path soundFolder() {
#ifdef CAKEDAY_ASSET_DIR
    return std::filesystem::path(CAKEDAY_ASSET_DIR) / "sounds";
#else
    // Climbs from this source file through tests/sfxgen and tests to the project root, so moving
    // the file to another depth breaks the path.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets" /
           "sounds";
#endif
}

// A steady loop (a machine running) has the same level everywhere, seam included; music
// may breathe before its downbeat, so only its waveform has to join.
enum class Kind { OneShot, SteadyLoop, MusicLoop };

struct ShippedSound {
    const char* name;
    // Both limits are in seconds and inclusive.
    double shortest;
    double longest;
    Kind kind;
};

const ShippedSound kShippedSounds[] = {
    {"click", 0.03, 0.2, Kind::OneShot},     {"next", 0.4, 1.5, Kind::OneShot},
    {"flour_pour", 1.0, 1.4, Kind::OneShot}, {"corn_flour_pour", 1.0, 1.4, Kind::OneShot},
    {"sugar_pour", 1.0, 1.4, Kind::OneShot}, {"baking_powder_pour", 1.0, 1.4, Kind::OneShot},
    {"milk_pour", 1.3, 1.7, Kind::OneShot},  {"egg_crack", 0.1, 0.6, Kind::OneShot},
    {"mixer", 1.8, 2.5, Kind::SteadyLoop},   {"oven_hum", 2.5, 3.5, Kind::SteadyLoop},
    {"oven_ding", 0.8, 2.5, Kind::OneShot},  {"cream", 1.0, 1.4, Kind::OneShot},
    {"sparkle", 0.4, 1.5, Kind::OneShot},    {"pop_in", 0.08, 0.4, Kind::OneShot},
    {"munch", 0.3, 0.5, Kind::OneShot},      {"fanfare", 1.7, 2.5, Kind::OneShot},
    {"well_done", 1.2, 1.8, Kind::OneShot},  {"callout", 0.6, 2.0, Kind::OneShot},
    {"whoosh", 0.2, 0.8, Kind::OneShot},     {"menu_music", 16.0, 24.0, Kind::MusicLoop},
    {"pick_up", 0.06, 0.3, Kind::OneShot},   {"camera", 0.08, 0.3, Kind::OneShot},
};

TEST(ShippedSoundsTest, EveryRecipeIsAccountedFor) {
    // Has to stop the test here: directory_iterator throws when the folder is missing.
    ASSERT_TRUE(std::filesystem::is_directory(soundFolder())) << soundFolder();
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(soundFolder())) {
        if (entry.path().extension() == ".sfx") {
            found.insert(entry.path().stem().string());
        }
    }
    // Comparing sets ignores directory order and fails both ways: for a recipe without a row and
    // for a row whose recipe is gone.
    std::set<std::string> expected;
    for (const ShippedSound& sound : kShippedSounds) {
        expected.insert(sound.name);
    }
    EXPECT_EQ(found, expected);
}

void PrintTo(const ShippedSound& sound, std::ostream* out) {
    *out << sound.name;
}

class ShippedSoundTest : public ::testing::TestWithParam<ShippedSound> {};

TEST_P(ShippedSoundTest, RendersAudiblyCleanlyAndAtItsLength) {
    const ShippedSound& sound = GetParam();
    const std::filesystem::path path = soundFolder() / (std::string(sound.name) + ".sfx");
    const Recipe recipe = RecipeParser(path.filename().string()).parse(cake::test::readFile(path));
    const std::vector<float> samples = Synth::render(recipe);

    const double seconds = static_cast<double>(samples.size()) / kSampleRate;
    EXPECT_GE(seconds, sound.shortest);
    EXPECT_LE(seconds, sound.longest);
    EXPECT_EQ(recipe.loop, sound.kind != Kind::OneShot);
    EXPECT_LE(peakOf(samples), 0.9);
    EXPECT_GE(peakOf(samples), 0.4);
    // A peak alone could be one spike in near silence; the RMS over the whole sound rules that
    // out.
    EXPECT_GT(rmsOf(samples, 0, samples.size()), 0.01);

    if (sound.kind == Kind::OneShot) {
        EXPECT_EQ(samples.front(), 0.0F);
        EXPECT_EQ(samples.back(), 0.0F);
        return;
    }
    // Across the seam the wave moves no more than it does anywhere inside: no click.
    EXPECT_LE(std::abs(samples.back() - samples.front()), largestStep(samples));
    if (sound.kind == Kind::SteadyLoop) {
        // 0.05 s is 2205 samples at 44100 Hz. The middle window reaches that far to both sides, so
        // it lasts 0.1 s. Levels are compared as ratios, which keeps the 25% allowance independent
        // of how loud the loop is.
        const std::size_t edge = samplesFor(0.05);
        const double head = rmsOf(samples, 0, edge);
        const double tail = rmsOf(samples, samples.size() - edge, samples.size());
        const double middle = rmsOf(samples, samples.size() / 2 - edge, samples.size() / 2 + edge);
        EXPECT_NEAR(head / middle, 1.0, 0.25) << "head " << head << " middle " << middle;
        EXPECT_NEAR(tail / middle, 1.0, 0.25) << "tail " << tail << " middle " << middle;
    }
}

INSTANTIATE_TEST_SUITE_P(Sounds, ShippedSoundTest, ::testing::ValuesIn(kShippedSounds),
                         [](const ::testing::TestParamInfo<ShippedSound>& row) {
                             // Becomes part of the test's name, so it must be unique and made of
                             // letters, digits and underscores.
                             return row.param.name;
                         });

}  // namespace
}  // namespace sfxgen
