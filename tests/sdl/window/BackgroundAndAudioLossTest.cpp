/*
 * Checks what happens when the app goes to the background or the sound device disappears. The
 * first test sends SDL events through an EventTranslator and reads the resulting flags. The second
 * calls deviceLost and deviceReturned on a MixerAudio itself and follows two loops through the
 * gap: one asked for again, one stopped.
 */
#include <gtest/gtest.h>

#include "engine/audio/SoundSource.h"
#include "engine/input/Input.h"
#include "frontends/sdl/sound/MixerAudio.h"
#include "frontends/sdl/window/EventTranslator.h"
#include "sdl/SdlTestSupport.h"

using namespace cake;
using namespace cake::test;

namespace {
// SDL_Event is a union, so the capture flag is written only for the audio device types; for others
// it would land in another event's fields.
SDL_Event event(Uint32 type, Uint8 capture = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_AUDIODEVICEADDED || type == SDL_AUDIODEVICEREMOVED)
        e.adevice.iscapture = capture;
    return e;
}
}  // namespace

TEST(BackgroundAndAudioLoss, ThePhonesEventsAreToldOnceEach) {
    Input input;
    EventTranslator t(input);
    // The background is a state that holds until the opposite event, while the two take calls
    // below clear their flag as they read it, so one loss is acted on once.
    t.handle(event(SDL_APP_WILLENTERBACKGROUND));
    EXPECT_TRUE(t.inBackground());
    t.handle(event(SDL_APP_DIDENTERFOREGROUND));
    EXPECT_FALSE(t.inBackground());

    t.handle(event(SDL_AUDIODEVICEREMOVED, 1));  // a microphone: not ours
    t.handle(event(SDL_AUDIODEVICEADDED, 1));
    EXPECT_FALSE(t.takeAudioLost());
    EXPECT_FALSE(t.takeAudioAdded());
    t.handle(event(SDL_AUDIODEVICEREMOVED));
    EXPECT_TRUE(t.takeAudioLost());
    EXPECT_FALSE(t.takeAudioLost());
    t.handle(event(SDL_AUDIODEVICEADDED));
    EXPECT_TRUE(t.takeAudioAdded());
    EXPECT_FALSE(t.takeAudioAdded());
}

// On SDL's silent dummy device: sound stops when the device goes, the game asks for sounds as
// before and hears nothing, and a device that comes back plays again, its loops at once.
TEST(BackgroundAndAudioLoss, SoundGoesQuietWithItsDeviceAndComesBackWithAnother) {
    // SDL reads this hint when its audio starts, so it has to be set before open().
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    MemoryLog log;
    std::string error;
    auto audio = MixerAudio::open(realAssets(), log, error);
    ASSERT_TRUE(audio) << error;
    SceneObject o("Music");
    auto& music = o.add<SoundSource>();
    music.clip = "menu_music";
    music.loop = true;
    SceneObject h("Hum");
    auto& hum = h.add<SoundSource>();
    hum.clip = "oven_hum";
    hum.loop = true;

    audio->play(music);
    audio->play(hum);
    ASSERT_TRUE(audio->isPlaying(music));
    audio->deviceLost();
    EXPECT_FALSE(audio->hasDevice());
    EXPECT_FALSE(audio->isPlaying(music)) << "nothing waits on a sound nobody hears";
    // Asking again without a device must be neither an error nor a sound. The pause and update
    // that follow must be harmless too.
    audio->play(music);
    audio->setPaused(true);
    audio->update();
    EXPECT_FALSE(audio->isPlaying(music));
    // The stop has to count although nothing sounds, or the hum would start again with the
    // returning device.
    audio->stop(hum);
    // The message is built only when the check fails, so [0] is never read from an empty list.
    EXPECT_TRUE(log.texts(Log::Level::Error).empty()) << log.texts(Log::Level::Error)[0];

    audio->setPaused(false);
    audio->deviceReturned();
    ASSERT_TRUE(audio->hasDevice());
    EXPECT_TRUE(audio->isPlaying(music)) << "the tune comes back with the device";
    EXPECT_FALSE(audio->isPlaying(hum)) << "a loop stopped meanwhile stays stopped";
    EXPECT_EQ(audio->playingCount(), 1u);
    audio->play(music);
    EXPECT_TRUE(audio->isPlaying(music));
    // The tune must survive this call, as a device that already works is kept.
    audio->deviceReturned();  // another device added while one works: nothing changes
    EXPECT_TRUE(audio->isPlaying(music));
    EXPECT_TRUE(log.texts(Log::Level::Error).empty());
}
