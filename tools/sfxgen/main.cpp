// sfxgen: renders one sound recipe (.sfx) to a 44.1 kHz 16-bit mono WAV file.
// Usage: sfxgen RECIPE.sfx OUT.wav      render
//        sfxgen --levels RECIPE.sfx     how loud each voice is, to balance the layers
// The build runs it once per recipe in assets/sounds; errors name the recipe's line.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sfxgen/RecipeError.h"
#include "sfxgen/RecipeParser.h"
#include "sfxgen/Synth.h"
#include "sfxgen/WavWriter.h"

namespace {

// A recipe is a few dozen lines; anything this big is not one.
constexpr std::uintmax_t kMaxRecipeBytes = 1U << 20U;

std::string readRecipe(const std::filesystem::path& path) {
    std::error_code error;
    // The size is taken before reading, so an oversized file is refused without being loaded.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || !std::filesystem::is_regular_file(path)) {
        throw std::runtime_error("cannot read recipe " + path.string());
    }
    if (size > kMaxRecipeBytes) {
        throw std::runtime_error(path.string() + " is too large to be a recipe");
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Copying through rdbuf does not change the state of this stream, so what shows here is a
    // failed open. An empty file passes and gives an empty string.
    if (!in) {
        throw std::runtime_error("cannot read recipe " + path.string());
    }
    return text.str();
}

double decibels(double level) {
    // A level of 0.5 gives about -6.0 dB. Zero fails the comparison and gives -inf, and so does
    // NaN, which is what the callers' divisions produce when every voice is silent (0 / 0).
    return level > 0.0 ? 20.0 * std::log10(level) : -std::numeric_limits<double>::infinity();
}

// Peak and RMS of each voice relative to the loudest voice's peak.
void printLevels(const sfxgen::Recipe& recipe) {
    struct Level {
        double peak = 0.0;
        double rms = 0.0;
    };
    // Two passes are needed, because the loudest peak is known only after every voice has been
    // rendered. Each voice must add exactly one entry, as the second pass pairs levels[i] with
    // recipe.voices[i].
    std::vector<Level> levels;
    double loudest = 0.0;
    for (std::size_t i = 0; i < recipe.voices.size(); ++i) {
        const std::vector<float> samples = sfxgen::Synth::renderVoice(recipe, i);
        Level level;
        double energy = 0.0;
        for (const float sample : samples) {
            level.peak = std::max(level.peak, static_cast<double>(std::abs(sample)));
            energy += static_cast<double>(sample) * static_cast<double>(sample);
        }
        // The mean runs over all the samples returned, so silent stretches pull the RMS down while
        // leaving the peak as it is.
        level.rms = std::sqrt(energy / static_cast<double>(samples.size()));
        loudest = std::max(loudest, level.peak);
        levels.push_back(level);
    }
    std::cout << std::fixed << std::setprecision(1) << "voice                peak dB   rms dB\n";
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // The voice with the highest peak shows 0.0 dB. A peak of 0.25 beside a loudest of 0.5
        // shows -6.0.
        std::cout << std::left << std::setw(20) << recipe.voices[i].name << std::right
                  << std::setw(8) << decibels(levels[i].peak / loudest) << std::setw(9)
                  << decibels(levels[i].rms / loudest) << '\n';
    }
    std::cout << "length " << std::setprecision(3) << recipe.duration() << " s"
              << (recipe.loop ? ", loops" : "") << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    // The count is tested first, so argv[1] is read only when it exists. A lone --levels falls
    // through to the usage text.
    const bool levels = argc == 3 && std::string_view(argv[1]) == "--levels";
    if (argc != 3) {
        std::cerr << "usage: sfxgen RECIPE.sfx OUT.wav\n       sfxgen --levels RECIPE.sfx\n";
        // Exit code 2 means a wrong command line, and 1 a recipe or file that failed.
        return 2;
    }
    const std::filesystem::path recipePath = argv[levels ? 2 : 1];
    // With --levels this is the recipe's own path, so that branch must return before the write
    // below, or the recipe would be overwritten.
    const std::filesystem::path outputPath = argv[2];
    try {
        const sfxgen::Recipe recipe =
            sfxgen::RecipeParser(recipePath.string()).parse(readRecipe(recipePath));
        if (levels) {
            printLevels(recipe);
            return 0;
        }
        const std::vector<float> samples = sfxgen::Synth::render(recipe);
        // One sample above the threshold is enough. 1e-4 is about 3 steps of 16-bit output, so a
        // sound too faint to matter counts as silence. The test comes before writing, so a silent
        // recipe leaves an existing output file untouched.
        const bool audible = std::any_of(samples.begin(), samples.end(),
                                         [](float s) { return std::abs(s) > 1e-4F; });
        if (!audible) {
            std::cerr << recipePath.string() << ": the recipe renders silence\n";
            return 1;
        }
        sfxgen::WavWriter::writeFile(outputPath, sfxgen::WavWriter::toPcm16(samples),
                                     sfxgen::kSampleRate);
    } catch (const sfxgen::RecipeError& error) {
        // Recipe errors are printed as they are, without the program name that the general handler
        // puts in front.
        std::cerr << error.what() << '\n';
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "sfxgen: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
