#include <gtest/gtest.h>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/SoundSource.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

// Sound in the timed model the headless game uses: a click started in the frame its scene ends
// goes on "playing" for its clip's length after its object is gone; a loop of the old scene, or
// a click stopped while its object lived, is over at the load.
TEST(SoundSource, AOneShotOutlivesTheSceneThatStartedItAndALoopDoesNot) {
    struct Case {
        const char* what;
        bool click, stopClick, music;
        size_t playingAfterLoad;
    };
    const Case cases[] = {{"a click as the scene ends", true, false, false, 1},
                          {"a click stopped before the end", true, true, false, 0},
                          {"a loop of the old scene", false, false, true, 0},
                          {"both", true, false, true, 1}};
    for (const Case& c : cases) {
        SceneFolder folder(Scenes{{"A", R"({"objects": [
              {"name": "Click", "components": [{"type": "SoundSource", "clip": "click"}]},
              {"name": "Music", "components": [{"type": "SoundSource", "clip": "menu_music", "loop": true}]},
              {"name": "Switch", "components": [{"type": "Recorder", "loadTarget": "B"}]}]})"},
                                  {"B", R"({"objects": []})"}});
        TestGame game({folder.assets()});
        ASSERT_TRUE(game.begin());
        game.frames(2);
        AudioOutput& audio = game.runtime().audio();
        auto& click = *game.scene().find("Click")->get<SoundSource>();
        auto& music = *game.scene().find("Music")->get<SoundSource>();
        if (c.music) music.play();
        if (c.click) click.play();
        if (c.stopClick) click.stop();
        game.engine().sendMessage(*game.scene().find("Switch"), "LoadNow", std::nullopt);
        game.frames(1);
        ASSERT_EQ(game.scene().name(), "B") << c.what;
        EXPECT_EQ(audio.playingCount(), c.playingAfterLoad) << c.what;
        double length = game.runtime().clipLength("click");
        ASSERT_GT(length, 3.0 / 60) << "long enough to look in the middle of it";
        game.seconds(length - 2.0 / 60);
        EXPECT_EQ(audio.playingCount(), c.playingAfterLoad) << c.what << ", near its end";
        game.seconds(3.0 / 60);
        EXPECT_EQ(audio.playingCount(), 0u) << c.what << ", after its end";
    }
}
