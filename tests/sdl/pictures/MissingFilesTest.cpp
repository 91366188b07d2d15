/*
 * Checks what happens when a picture, font or sound file is absent or holds junk: the error must
 * name the file. For pictures and sounds the game carries on, so those tests build an art folder,
 * run a game on it, use each bad asset twice and count the errors in the game's log. A font is
 * required, so those tests expect canvas creation, or a whole run of the game, to fail with the
 * path in its error text.
 */
#include <gtest/gtest.h>

#include "engine/audio/SoundSource.h"
#include "frontends/sdl/sound/MixdownAudio.h"
#include "frontends/sdl/window/OffscreenCanvas.h"
#include "sdl/SdlTestSupport.h"
#include "support/RunGame.h"

using namespace cake;
using namespace cake::test;

namespace {
bool mentions(const std::string& text, const std::string& what) {
    return text.find(what) != std::string::npos;
}
}  // namespace

TEST(MissingFiles, AMissingOrBrokenPictureIsNamedOnceAndTheRestIsDrawn) {
    ArtFolder folder;
    folder.picture("test/broken", "this was never a picture");
    folder.picture("test/red", solidSvg(100, 100, "#FF0000"));
    folder.scene("Empty", {{"objects", nlohmann::json::array()}});
    AssetPaths assets = folder.assets();
    LiveGame game = makeGame(assets);
    ASSERT_TRUE(game.engine().begin("Empty"));
    // Made in code, so no scene check stands between the renderer and the missing files.
    addSprite(game.scene(), "Ghost", "test/nowhere", {-2, 0, 0});
    addSprite(game.scene(), "Broken", "test/broken", {0, 0, 0});
    addSprite(game.scene(), "Fine", "test/red", {2, 0, 0});
    game.frames(1);
    std::string error;
    // The canvas gets the game's own log, so what it reports about pictures lands where the count
    // below looks.
    auto canvas = OffscreenCanvas::create(1280, 720, assets, *game.log, {}, error);
    ASSERT_TRUE(canvas) << error;
    const Camera& camera = game.engine().camera();
    canvas->draw(game.scene(), camera);
    // The second draw meets both bad files again: logging on each draw would give four errors, not
    // two.
    canvas->draw(game.scene(), camera);

    auto errors = game.log->texts(Log::Level::Error);
    ASSERT_EQ(errors.size(), 2u) << game.errors();
    // The two messages are joined because the order in which the pictures fail is not part of the
    // check.
    EXPECT_TRUE(
        mentions(errors[0] + errors[1], (folder.root() / "art" / "test" / "nowhere.svg").string()))
        << game.errors();
    EXPECT_TRUE(
        mentions(errors[0] + errors[1], (folder.root() / "art" / "test" / "broken.svg").string()))
        << game.errors();
    Vec2 fine = camera.worldToScreen({2, 0, 0});
    EXPECT_EQ(canvas->rgbAt(static_cast<int>(fine.x), static_cast<int>(fine.y)), 0xFF0000u);
}

TEST(MissingFiles, AMissingOrBrokenFontIsNamed) {
    TempDir dir;
    dir.write("junk.otf", "not a font at all");
    MemoryLog log;
    AssetPaths assets = realAssets();
    for (auto file : {dir / "absent.otf", dir / "junk.otf"}) {
        // Fresh for each file, so the first failure's text cannot satisfy the check on the second.
        std::string error;
        StageRenderer::Options options;
        options.font = file;
        auto canvas = OffscreenCanvas::create(320, 180, assets, log, options, error);
        EXPECT_FALSE(canvas);
        EXPECT_TRUE(mentions(error, file.string())) << error;
    }
}

TEST(MissingFiles, WithoutItsFontTheGameStopsAndSaysWhichFile) {
    TempDir dir;
    std::string font = (dir / "absent.otf").string();
    auto headless =
        runGame({"--headless", "--seconds", "0.5", "--font", font, "--screenshot",
                 "0.2:" + (dir / "shot.png").string(), "--settings", (dir / "s.json").string()});
    EXPECT_EQ(headless.exitCode, 3);
    EXPECT_TRUE(mentions(headless.err, font)) << headless.err;
    // The run must end before it writes the screenshot it was asked for.
    EXPECT_FALSE(std::filesystem::exists(dir / "shot.png"));
    auto window = runGame(
        {"--frames", "2", "--nosound", "--font", font, "--settings", (dir / "s.json").string()},
        {{"SDL_VIDEODRIVER", "offscreen"}});
    EXPECT_NE(window.exitCode, 0);
    EXPECT_TRUE(mentions(window.err, font)) << window.err;
}

TEST(MissingFiles, AMissingOrBrokenSoundIsNamedAndStaysSilent) {
    ArtFolder folder;
    // RIFF at byte 0 and WAVE at byte 8 sit where a real WAV has them, so looking at those marks
    // alone would not expose this file.
    folder.sound("broken", "RIFF....WAVEnot really");
    folder.scene("Empty", {{"objects", nlohmann::json::array()}});
    AssetPaths assets = folder.assets();
    // Declared before the game, so it is destroyed after it and outlives the audio output writing
    // there.
    TempDir dir;
    std::string error;
    LiveGame game =
        makeGame(assets, [&](const Clock& clock, Log& log) -> std::unique_ptr<AudioOutput> {
            return MixdownAudio::open(clock, assets, log, dir / "out.wav", error);
        });
    ASSERT_EQ(error, "");
    ASSERT_TRUE(game.engine().begin("Empty"));
    // This order fixes the log's: errors[0] is about "broken", errors[1] about "nowhere".
    for (const char* clip : {"broken", "nowhere"}) {
        auto object = std::make_unique<SceneObject>(clip);
        object->add<SoundSource>().clip = clip;
        SoundSource& s = *game.scene().addRoot(std::move(object)).get<SoundSource>();
        s.play();
        s.play();
        EXPECT_FALSE(s.isPlaying());
    }
    game.frames(2);
    auto errors = game.log->texts(Log::Level::Error);
    ASSERT_EQ(errors.size(), 2u) << game.errors();
    EXPECT_TRUE(mentions(errors[0], (folder.root() / "sounds" / "broken.wav").string()))
        << errors[0];
    EXPECT_TRUE(mentions(errors[1], "\"nowhere\"") && mentions(errors[1], "nowhere.wav"))
        << errors[1];
}
