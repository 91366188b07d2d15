#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engine/audio/SoundSource.h"
#include "frontends/sdl/sound/MixerAudio.h"
#include "sdl/SdlTestSupport.h"

using namespace cake;
using namespace cake::test;

// The window's sound, on SDL's silent dummy device: which channels play, and at what level. A
// source at full volume is mixed at the headroom's share of the mixer's scale.
constexpr int kFull = static_cast<int>(MIX_MAX_VOLUME * cake::MixerAudio::kHeadroom);

TEST(MixerAudio, PlaysStopsAndSetsEveryChannelsLevelAtOnce) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    MemoryLog log;
    std::string error;
    auto audio = MixerAudio::open(realAssets(), log, error);
    ASSERT_TRUE(audio) << error;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
    EXPECT_EQ(channels, 1) << "one channel mixed: every clip held at half a stereo mix's size";

    SceneObject a("Music"), b("Click");
    auto& music = a.add<SoundSource>();
    music.clip = "oven_hum";  // a short loop holds a channel; a long one would stream
    music.loop = true;
    auto& click = b.add<SoundSource>();
    click.clip = "menu_music";
    click.volume = 0.5f;

    audio->play(music);
    audio->play(click);
    EXPECT_TRUE(audio->isPlaying(music));
    EXPECT_TRUE(audio->isPlaying(click));
    EXPECT_EQ(Mix_Playing(-1), 2) << "one channel each";
    audio->play(music);
    EXPECT_EQ(Mix_Playing(-1), 2) << "playing again restarts, it does not add a voice";

    auto levels = [] {
        std::multiset<int> out;
        for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
            if (Mix_Playing(ch)) out.insert(Mix_Volume(ch, -1));
        return out;
    };
    audio->setListenerVolume(0);
    EXPECT_EQ(levels(), (std::multiset<int>{0, 0}))
        << "listener volume 0 silences everything at once";
    audio->setListenerVolume(1);
    EXPECT_EQ(levels(), (std::multiset<int>{kFull / 2, kFull})) << "each at its own volume";
    click.volume = 0.25f;
    audio->update();
    EXPECT_EQ(levels(), (std::multiset<int>{kFull / 4, kFull})) << "a fade is heard";

    audio->stop(music);
    EXPECT_FALSE(audio->isPlaying(music));
    EXPECT_TRUE(audio->isPlaying(click));
    EXPECT_EQ(audio->playingCount(), 1u);
    EXPECT_TRUE(log.texts(Log::Level::Error).empty());
}

// An object going away with its scene: its one-shot plays out on a channel of its own, still
// under the listener volume; its loop stops at once.
TEST(MixerAudio, AForgottenOneShotPlaysOutAndAForgottenLoopStops) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    MemoryLog log;
    std::string error;
    auto audio = MixerAudio::open(realAssets(), log, error);
    ASSERT_TRUE(audio) << error;
    auto a = std::make_unique<SceneObject>("Music");
    auto b = std::make_unique<SceneObject>("Click");
    auto& music = a->add<SoundSource>();
    music.clip = "menu_music";
    music.loop = true;
    auto& click = b->add<SoundSource>();
    click.clip = "menu_music";  // long enough to be still playing when we look
    click.volume = 0.5f;
    audio->play(music);
    audio->play(click);

    audio->forget(click);
    audio->forget(music);
    a.reset();
    b.reset();
    EXPECT_EQ(audio->playingCount(), 1u);
    int ch = -1;
    for (int i = 0; i < Mix_AllocateChannels(-1); ++i)
        if (Mix_Playing(i)) ch = i;
    ASSERT_GE(ch, 0);
    EXPECT_EQ(Mix_Volume(ch, -1), kFull / 2) << "at the volume its source last had";
    audio->setListenerVolume(0);
    EXPECT_EQ(Mix_Volume(ch, -1), 0) << "sound off silences it too";
    audio->update();

    // A new sound never takes the channel of one still playing out.
    SceneObject c("Next");
    auto& next = c.add<SoundSource>();
    next.clip = "click";
    audio->play(next);
    EXPECT_TRUE(audio->isPlaying(next));
    EXPECT_EQ(audio->playingCount(), 2u);
    EXPECT_TRUE(Mix_Playing(ch));
    audio->stop(next);
    EXPECT_TRUE(log.texts(Log::Level::Error).empty());
}

// Decoded clips are let go once idle, but never from under a channel still sounding one.
TEST(ClipBank, AnIdleClipIsLetGoUnlessAChannelSoundsIt) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    MemoryLog log;
    std::string error;
    auto audio = MixerAudio::open(realAssets(), log, error);
    ASSERT_TRUE(audio) << error;
    ClipBank bank(realAssets(), log);
    Mix_Chunk* music = bank.get("menu_music");
    ASSERT_TRUE(music);
    ASSERT_TRUE(bank.get("click"));
    ASSERT_GE(Mix_PlayChannel(0, music, -1), 0) << Mix_GetError();

    EXPECT_EQ(bank.letGoIdle(60000), 0u) << "both were just asked for";
    EXPECT_EQ(bank.letGoIdle(0), 1u) << "the quiet one goes, the sounding one stays";
    EXPECT_EQ(bank.get("menu_music"), music);
    Mix_HaltChannel(0);
    EXPECT_EQ(bank.letGoIdle(0), 1u);
    EXPECT_EQ(bank.size(), 0u);
    EXPECT_TRUE(bank.get("click")) << "decoded afresh when wanted again";
    EXPECT_TRUE(log.texts(Log::Level::Error).empty());
}

namespace {
struct Sounds {
    std::vector<std::unique_ptr<SceneObject>> objects;
    SoundSource& add(const char* clip, bool loop, float volume = 1) {
        objects.push_back(std::make_unique<SceneObject>(clip));
        auto& s = objects.back()->add<SoundSource>();
        s.clip = clip;
        s.loop = loop;
        s.volume = volume;
        return s;
    }
};
}  // namespace

// Only a long loop is read from its file as it plays, and only one at a time: a short loop, a
// one-shot of the long clip and a second long loop hold decoded clips on channels.
TEST(MixerAudio, ALongLoopStreamsFromItsFileAndEverythingElseIsAClip) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    MemoryLog log;
    std::string error;
    auto audio = MixerAudio::open(realAssets(), log, error);
    ASSERT_TRUE(audio) << error;
    Sounds sounds;
    SoundSource& tune = sounds.add("menu_music", true);
    SoundSource& hum = sounds.add("oven_hum", true);
    SoundSource& once = sounds.add("menu_music", false);
    SoundSource& second = sounds.add("menu_music", true);
    for (SoundSource* s : {&tune, &hum, &once, &second}) audio->play(*s);

    EXPECT_TRUE(Mix_PlayingMusic()) << "the long loop streams";
    EXPECT_EQ(Mix_Playing(-1), 3) << "the rest on channels";
    for (SoundSource* s : {&tune, &hum, &once, &second})
        EXPECT_TRUE(audio->isPlaying(*s)) << s->clip << (s->loop ? " loop" : " once");
    EXPECT_EQ(audio->playingCount(), 4u);
    audio->play(tune);
    EXPECT_EQ(audio->playingCount(), 4u) << "playing again restarts the stream";

    audio->stop(tune);
    EXPECT_FALSE(audio->isPlaying(tune));
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_TRUE(audio->isPlaying(second)) << "the second loop plays on its channel";
    audio->play(second);
    EXPECT_TRUE(Mix_PlayingMusic()) << "played again, it takes the free stream";
    EXPECT_EQ(Mix_Playing(-1), 2) << "and lets its channel go";
    audio->play(tune);
    EXPECT_TRUE(audio->isPlaying(tune));
    EXPECT_TRUE(audio->isPlaying(second));
    EXPECT_EQ(audio->playingCount(), 4u);
    EXPECT_TRUE(log.texts(Log::Level::Error).empty());
}

// The streamed tune keeps every promise a channel keeps: its own volume read each frame under
// the listener volume, at the channels' scale; pause; forgetting it stops it.
TEST(MixerAudio, AStreamedTuneFollowsItsVolumeTheListenerAndPause) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    MemoryLog log;
    std::string error;
    auto audio = MixerAudio::open(realAssets(), log, error);
    ASSERT_TRUE(audio) << error;
    Sounds sounds;
    SoundSource& tune = sounds.add("menu_music", true, 0.6f);
    audio->play(tune);
    ASSERT_TRUE(Mix_PlayingMusic());

    struct Step {
        float listener, volume;
        int level;
    };
    for (Step step : {Step{1, 0.6f, 38}, Step{0, 0.6f, 0}, Step{1, 0.6f, 38}, Step{1, 0.25f, 16},
                      Step{1, 0, 0}, Step{0, 1, 0}, Step{1, 1, kFull}}) {
        tune.volume = step.volume;
        audio->setListenerVolume(step.listener);
        audio->update();
        EXPECT_EQ(Mix_VolumeMusic(-1), step.level)
            << "listener " << step.listener << ", volume " << step.volume;
    }

    audio->setPaused(true);
    EXPECT_TRUE(Mix_PausedMusic());
    EXPECT_TRUE(audio->isPlaying(tune)) << "paused, it is held, not ended";
    audio->update();
    EXPECT_TRUE(audio->isPlaying(tune));
    audio->play(tune);
    EXPECT_TRUE(Mix_PausedMusic()) << "started again while paused, it waits too";
    audio->setPaused(false);
    EXPECT_FALSE(Mix_PausedMusic());

    audio->forget(tune);
    EXPECT_FALSE(Mix_PlayingMusic()) << "a forgotten loop falls silent at once";
    EXPECT_EQ(audio->playingCount(), 0u);
    EXPECT_TRUE(log.texts(Log::Level::Error).empty());
}

// A loop whose file is missing or broken is named once, though both the stream and the decoder
// look at it, then stays silent.
TEST(MixerAudio, ALoopWhoseFileIsMissingOrBrokenIsReportedOnce) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    ArtFolder folder;
    folder.sound("broken", "RIFF....WAVEnot really");
    MemoryLog log;
    std::string error;
    auto audio = MixerAudio::open(folder.assets(), log, error);
    ASSERT_TRUE(audio) << error;
    Sounds sounds;
    for (const char* clip : {"broken", "nowhere"}) {
        SoundSource& s = sounds.add(clip, true);
        for (int i = 0; i < 2; ++i) {
            audio->play(s);
            audio->update();
            EXPECT_FALSE(audio->isPlaying(s)) << clip;
        }
    }
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_EQ(audio->playingCount(), 0u);
    auto errors = log.texts(Log::Level::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find((folder.root() / "sounds" / "broken.wav").string()), std::string::npos)
        << errors[0];
    EXPECT_NE(errors[1].find("nowhere.wav"), std::string::npos) << errors[1];
}

// A page's sound system starts without its device and opens it after its first frame: until
// then nothing is heard and nothing waits on a sound; the loops asked for meanwhile (the tune
// the splash starts) begin with the device, a one-shot of that time does not, and a loop stopped
// meanwhile stays stopped.
TEST(MixerAudio, ASoundSystemMadeWithoutItsDeviceStartsItsLoopsWhenTheDeviceOpens) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    MemoryLog log;
    std::string error;
    auto audio = MixerAudio::withoutDevice(realAssets(), log, error);
    ASSERT_TRUE(audio) << error;
    EXPECT_FALSE(audio->hasDevice());
    Sounds sounds;
    SoundSource& tune = sounds.add("menu_music", true);
    SoundSource& hum = sounds.add("oven_hum", true);
    SoundSource& whoosh = sounds.add("whoosh", false);
    for (SoundSource* s : {&tune, &hum, &whoosh}) audio->play(*s);
    for (SoundSource* s : {&tune, &hum, &whoosh}) EXPECT_FALSE(audio->isPlaying(*s)) << s->clip;
    EXPECT_EQ(audio->playingCount(), 0u);
    audio->stop(hum);
    audio->setListenerVolume(0);
    audio->update();
    audio->deviceReturned();  // the sound system telling of the devices it found as it started
    EXPECT_FALSE(audio->hasDevice()) << "opened only when asked";

    ASSERT_TRUE(audio->openDevice());
    EXPECT_TRUE(audio->hasDevice());
    EXPECT_TRUE(audio->isPlaying(tune)) << "the tune starts with the device";
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_VolumeMusic(-1), 0) << "under the listener volume set before";
    EXPECT_FALSE(audio->isPlaying(hum)) << "stopped before the device came";
    EXPECT_FALSE(audio->isPlaying(whoosh)) << "a one-shot of before is over";
    EXPECT_EQ(audio->playingCount(), 1u);
    EXPECT_TRUE(audio->openDevice()) << "opening an open device changes nothing";
    EXPECT_EQ(audio->playingCount(), 1u);
    audio->play(whoosh);
    EXPECT_TRUE(audio->isPlaying(whoosh));
    EXPECT_TRUE(log.texts(Log::Level::Error).empty());
}
