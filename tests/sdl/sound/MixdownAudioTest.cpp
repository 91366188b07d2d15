/*
 * Plays games whose sound goes into a WAV file instead of a device, then reads the file back and
 * measures loudness over windows of game time. The tests on the small "Quiet" scene drive a
 * LiveGame frame by frame through MixedGame, which must finish the mix before the file is read.
 * Others run the whole program with runGame and line the recording up with its exit code or its
 * trace. The machine-level test plays nothing and compares the asset files directly. Silence is
 * checked as a peak of exactly 0, presence as a peak above a threshold.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "engine/audio/SoundSource.h"
#include "frontends/sdl/sound/MixdownAudio.h"
#include "sdl/SdlTestSupport.h"
#include "support/RunGame.h"

using namespace cake;
using namespace cake::test;

namespace {

// The mixed sound of a run, as the WAV file holds it: interleaved stereo.
struct Recording {
    // Left and right samples alternate, so an index is frame times channels plus the channel.
    std::vector<std::int16_t> samples;
    int rate = 0, channels = 0;
    // A recording that could not be read has 0 channels and counts as 0 frames instead of dividing
    // by zero.
    size_t frames() const { return channels ? samples.size() / channels : 0; }
    // The loudest absolute sample from `from` up to, not including, `to`, in seconds. Seconds
    // become whole frames before the channel count is applied, so a window starts on a left
    // sample: 0.5 s at 44100 Hz stereo is frame 22050, index 44100. The end is clamped to the
    // recording, and a window wholly past it gives 0, so a test for silence must first let the
    // game run beyond its window.
    int peak(double from, double to) const {
        int p = 0;
        size_t a = static_cast<size_t>(from * rate) * channels,
               b = std::min(samples.size(), static_cast<size_t>(to * rate) * channels);
        for (size_t i = a; i < b; ++i) p = std::max(p, std::abs(static_cast<int>(samples[i])));
        return p;
    }
};

// Loads the whole file through SDL. A file that cannot be read fails the test but does not end it:
// the caller gets an empty Recording, for which every peak is 0.
Recording readWav(const std::filesystem::path& file) {
    Recording r;
    SDL_AudioSpec wanted;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &wanted, &buffer, &length)) {
        ADD_FAILURE() << "cannot read " << file << ": " << SDL_GetError();
        return r;
    }
    EXPECT_EQ(wanted.format, AUDIO_S16LSB);
    r.rate = wanted.freq;
    r.channels = wanted.channels;
    // SDL gives the length in bytes, two to a sample. The samples are copied because the buffer is
    // freed just below.
    r.samples.assign(reinterpret_cast<std::int16_t*>(buffer),
                     reinterpret_cast<std::int16_t*>(buffer) + length / 2);
    SDL_FreeWAV(buffer);
    return r;
}

// A live game on a scene of its own, mixed into out.wav. The order of the members matters: the
// callback given to makeGame uses assets, dir, mix and error, so they must be initialised before
// game. Declared after it, mix would be set back to null. Destruction runs the other way, so the
// game goes before the folders it works in.
struct MixedGame {
    ArtFolder folder;
    TempDir dir;
    // Both objects share one short clip and differ only in `loop`, so a single clipLength() serves
    // for the one-shot Pop and the looping Tune.
    AssetPaths assets = [this] {
        folder.scene(
            "Quiet",
            {{"objects",
              {{{"name", "Pop"}, {"components", {{{"type", "SoundSource"}, {"clip", "pop_in"}}}}},
               {{"name", "Tune"},
                {"components",
                 {{{"type", "SoundSource"}, {"clip", "pop_in"}, {"loop", true}}}}}}}});
        return folder.assets();
    }();
    // Borrowed: the game receives the owning pointer. It stays null when the mix cannot be opened,
    // which is why each test asserts it first and prints `error`.
    MixdownAudio* mix = nullptr;
    std::string error;
    LiveGame game =
        makeGame(assets, [this](const Clock& clock, Log& log) -> std::unique_ptr<AudioOutput> {
            auto audio = MixdownAudio::open(clock, assets, log, dir / "out.wav", error);
            mix = audio.get();
            return audio;
        });
    // Looks the object up in the current scene on each call, so after a reload the same name gives
    // the new scene's source. The result is dereferenced unchecked: begin a scene first and pass a
    // name it has.
    SoundSource& source(const char* name) { return *game.scene().find(name)->get<SoundSource>(); }
    double clipLength() const { return game.runtime->clipLength("pop_in"); }
    // The mix has to be finished before its file is read, so this is the last thing a test asks of
    // the sound.
    Recording finish() {
        EXPECT_TRUE(mix->finish());
        return readWav(dir / "out.wav");
    }
};

}  // namespace

class ListenerVolume : public ::testing::TestWithParam<float> {};

TEST_P(ListenerVolume, DecidesWhetherAPlayedSoundIsHeard) {
    float volume = GetParam();
    MixedGame m;
    ASSERT_TRUE(m.mix) << m.error;
    ASSERT_TRUE(m.game.engine().begin("Quiet"));
    m.game.runtime->audio().setListenerVolume(volume);
    // Half a second of silence comes first, so the recording also shows that the sound starts no
    // earlier than its play(). The checks below keep a small distance from the edges, ending at
    // 0.49 and resuming 0.02 s after the clip's end.
    m.game.until(0.5);
    m.source("Pop").play();
    m.game.until(1.0);
    Recording r = m.finish();
    ASSERT_EQ(r.rate, 44100);
    ASSERT_EQ(r.channels, 2);
    EXPECT_EQ(r.frames(), 44100u) << "one second of game time, one second of sound";
    EXPECT_EQ(r.peak(0, 0.49), 0) << "silent before the sound";
    if (volume > 0)
        EXPECT_GT(r.peak(0.5, 0.5 + m.clipLength()), 3000) << "the pop is heard";
    else
        EXPECT_EQ(r.peak(0, 1), 0) << "nothing at listener volume 0";
    EXPECT_EQ(r.peak(0.5 + m.clipLength() + 0.02, 1), 0) << "silent once the pop is over";
    EXPECT_EQ(m.game.errors(), "");
}

// The suffix names the two runs On and Off, as a float's own text would not be a valid test name.
INSTANTIATE_TEST_SUITE_P(Levels, ListenerVolume, ::testing::Values(1.0f, 0.0f),
                         [](const auto& v) { return v.param > 0 ? "On" : "Off"; });

// The timeline is play at 0, volume 0 at 0.5, volume 1 at 0.8, stop at 1.2, end at 1.5. The silent
// windows are drawn in by 0.02 s from each change, so 0.5 to 0.8 is checked as 0.52 to 0.78.
TEST(Mixdown, LoopsUntilStoppedAndFollowsTheListenerVolumeAtOnce) {
    MixedGame m;
    ASSERT_TRUE(m.mix) << m.error;
    ASSERT_TRUE(m.game.engine().begin("Quiet"));
    AudioOutput& audio = m.game.runtime->audio();
    SoundSource& tune = m.source("Tune");
    tune.play();
    m.game.until(0.5);
    audio.setListenerVolume(0);
    m.game.until(0.8);
    audio.setListenerVolume(1);
    m.game.until(1.2);
    EXPECT_TRUE(tune.isPlaying()) << "a loop plays on past its clip's length";
    tune.stop();
    EXPECT_FALSE(tune.isPlaying());
    m.game.until(1.5);
    Recording r = m.finish();
    double len = m.clipLength();
    // With a clip under 0.3 s, a one-shot started at 0 would be over before the window from 0.35
    // to 0.5, so sound there proves the loop. It also makes the 0.36 s window after the volume
    // returns longer than one full pass.
    ASSERT_LT(len, 0.3);
    EXPECT_GT(r.peak(0, 0.48), 3000);
    EXPECT_GT(r.peak(0.5 - 0.15, 0.5), 0) << "still sounding just before the volume went down";
    EXPECT_EQ(r.peak(0.52, 0.78), 0) << "listener volume 0 silences what plays";
    EXPECT_GT(r.peak(0.82, 1.18), 3000) << "the loop is heard again when the volume returns";
    EXPECT_EQ(r.peak(1.22, 1.5), 0) << "silent after stop";
}

TEST(Mixdown, ASoundPlaysForItsClipsLengthOfGameTime) {
    MixedGame m;
    ASSERT_TRUE(m.mix) << m.error;
    ASSERT_TRUE(m.game.engine().begin("Quiet"));
    m.game.until(0.2);
    SoundSource& pop = m.source("Pop");
    pop.play();
    // The end of the sound is only noticed between frames, so the measured length may be off by
    // one frame of 1/60 s, plus a little for rounding. The limit of 2 s turns a sound that never
    // ends into a failure rather than a hang.
    double started = m.game.runtime->clock().time;
    while (pop.isPlaying() && m.game.runtime->clock().time < 2) m.game.frames(1);
    EXPECT_NEAR(m.game.runtime->clock().time - started, m.clipLength(), 1.0 / 60 + 1e-6);
}

TEST(Mixdown, TheHeadlessGameWritesTheSplashMusicToAFile) {
    TempDir dir;
    auto run = runGame({"--headless", "--seconds", "1.5", "--audio-out", (dir / "a.wav").string(),
                        "--settings", (dir / "s.json").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Recording r = readWav(dir / "a.wav");
    // 1.5 s is 66150 frames; one frame either way is allowed for rounding.
    EXPECT_NEAR(static_cast<double>(r.frames()), 1.5 * 44100, 1);
    EXPECT_GT(r.peak(0, 1.5), 1000) << "the background music is heard";
}

// A button's click started in the frame its scene ends: the one-shot plays out though its object
// is gone; a loop on the old scene ends with it; a click stopped while its object lived stays
// stopped.
TEST(Mixdown, AOneShotStartedAsItsSceneEndsPlaysToItsEnd) {
    struct Case {
        const char* what;
        bool stopFirst;
    };
    // Both cases run the same timeline: Tune loops from 0.2, Pop starts at 0.5, and the scene is
    // reloaded in that same frame. Only the stop() before the reload differs.
    for (Case c : {Case{"played", false}, Case{"stopped while its object lived", true}}) {
        MixedGame m;
        ASSERT_TRUE(m.mix) << m.error;
        ASSERT_TRUE(m.game.engine().begin("Quiet"));
        m.game.until(0.2);
        m.source("Tune").play();
        m.game.until(0.5);
        m.source("Pop").play();
        if (c.stopFirst) m.source("Pop").stop();
        m.game.engine().requestLoad("Quiet");  // the old Pop and Tune go at the end of this frame
        m.game.frames(1);
        double ended = m.game.runtime->clock().time;
        // The loop must be gone in both cases, so the one sound left can only be the old Pop
        // playing out.
        EXPECT_EQ(m.game.runtime->audio().playingCount(), c.stopFirst ? 0u : 1u) << c.what;
        EXPECT_FALSE(m.source("Pop").isPlaying()) << "the new scene's own Pop is not the old one";
        // Runs 0.2 s past the pop's end so that the last window below lies inside the recording;
        // there a surviving loop would be heard.
        m.game.until(0.5 + m.clipLength() + 0.2);
        EXPECT_EQ(m.game.runtime->audio().playingCount(), 0u) << c.what;
        Recording r = m.finish();
        double len = m.clipLength();
        if (c.stopFirst)
            EXPECT_LT(r.peak(ended + 0.01, ended + len), 500) << c.what;
        else
            EXPECT_GT(r.peak(ended + 0.01, 0.5 + len - 0.02), 1000) << c.what;
        EXPECT_EQ(r.peak(0.5 + len + 0.02, 0.5 + len + 0.2), 0) << "the loop ended with its scene";
    }
}

TEST(Mixdown, ThePlayButtonsClickIsHeardAsTheFingerLandsAndTheMenuEndsAfterTheTap) {
    TempDir dir;
    // Settings and taps must be on disk before the run, which takes their paths as arguments.
    dir.write("settings.json", R"({"format": "cakeday-settings", "values": {"sounds": 1}})");
    dir.write("tap.txt",
              "{\"t\": 2.0, \"phase\": \"down\", \"wx\": -1.45, \"wy\": -0.6}\n"
              "{\"t\": 2.05, \"phase\": \"up\", \"wx\": -1.45, \"wy\": -0.6}\n");
    auto run =
        runGame({"--headless", "--scene", "MainMenu", "--seconds", "3.5", "--input",
                 (dir / "tap.txt").string(), "--audio-out", (dir / "a.wav").string(), "--trace",
                 (dir / "t.jsonl").string(), "--settings", (dir / "settings.json").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // -1 marks an event that never came, and the assertions below then fail. If an event is traced
    // more than once, the last one counts.
    double clicked = -1, loaded = -1;
    for (auto& e : readTrace(dir / "t.jsonl")) {
        if (e["event"] == "sound" && e["name"] == "BtnSound" && e["action"] == "play")
            clicked = e["t"];
        if (e["event"] == "scene" && e["name"] == "Scene1") loaded = e["t"];
    }
    ASSERT_GE(clicked, 2.0);
    // The finger lifts at 2.05, so a click before 2.04 can only answer the press. The scene
    // follows 0.55 s after the click: 0.05 s of holding and the half second after the lift.
    ASSERT_LT(clicked, 2.04) << "the click comes with the press";
    ASSERT_NEAR(loaded, clicked + 0.55, 0.03) << "the play runs half a second after the lift";
    Recording r = readWav(dir / "a.wav");
    EXPECT_EQ(r.peak(0, clicked), 0);
    EXPECT_GT(r.peak(clicked, clicked + 0.1), 3000) << "the click is heard";
}

namespace {

// Root mean square over the samples of both channels: 3 and -4 give sqrt(25 / 2), about 3.5. The
// sum is a double because the squares of a few loud samples would already overflow an int.
double rms(const Recording& r) {
    double energy = 0;
    for (std::int16_t s : r.samples) energy += static_cast<double>(s) * s;
    return r.samples.empty() ? 0 : std::sqrt(energy / static_cast<double>(r.samples.size()));
}

// The volume a scene file gives the sound source on object `name`, wherever it sits.
std::optional<double> volumeIn(const nlohmann::json& objects, const std::string& name) {
    // Searches depth first, and the first matching source wins. A matching object without a
    // SoundSource does not end the search, which goes on through its children and siblings. A
    // source with no volume written counts as 1, while nullopt means that no source was found,
    // which differs from a volume of 0.
    for (const auto& o : objects) {
        if (o.value("name", "") == name)
            for (const auto& c : o.value("components", nlohmann::json::array()))
                if (c.value("type", "") == "SoundSource") return c.value("volume", 1.0);
        if (o.contains("children"))
            if (auto v = volumeIn(o["children"], name)) return v;
    }
    return std::nullopt;
}

}  // namespace

// The music plays under every scene; a running machine is part of the kitchen, not louder than
// the tune: the oven's hum and the mixer's whirr sit at or under it.
TEST(Mixdown, RunningMachinesSitUnderTheMusic) {
    struct Loop {
        const char* scene;
        const char* object;
        const char* clip;
    };
    // The clip's loudness times the volume its scene gives it: an RMS of 2000 at volume 0.5 counts
    // as 1000. A missing source fails here, since its level of 0 would otherwise pass as quieter
    // than the music.
    auto levelOf = [](Loop l) {
        auto scene = nlohmann::json::parse(readFile(std::filesystem::path(CAKEDAY_ASSET_DIR) /
                                                    "scenes" / (l.scene + std::string(".json"))));
        auto volume = volumeIn(scene["objects"], l.object);
        EXPECT_TRUE(volume) << l.scene << " has no sound on " << l.object;
        return rms(readWav(std::filesystem::path(CAKEDAY_GEN_DIR) / "sounds" /
                           (l.clip + std::string(".wav")))) *
               volume.value_or(0);
    };
    const double music = levelOf({"Splash", "BgMusic", "menu_music"});
    ASSERT_GT(music, 0);
    for (Loop machine :
         {Loop{"Scene2", "Oven_S", "oven_hum"}, Loop{"Scene1", "MixerSound", "mixer"}})
        EXPECT_LE(levelOf(machine), music) << machine.object;
}

// What a child hears in a whole play-through, as rendered by the mix: nowhere above -1 dBFS, the
// moments where several sounds meet (the oven's ding on a click, a placed design on next, home)
// included.
TEST(Mixdown, AWholePlayThroughPeaksAtOrBelowMinusOneDbfs) {
    TempDir dir;
    auto run = runGame({"--headless", "--autoplay", "--seconds", "70", "--seed", "1", "--audio-out",
                        (dir / "a.wav").string(), "--trace", (dir / "t.jsonl").string(),
                        "--settings", (dir / "s.json").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::set<std::string> scenes;
    for (auto& e : readTrace(dir / "t.jsonl"))
        if (e["event"] == "scene") scenes.insert(e["name"].get<std::string>());
    // Without this, a run stuck in an early scene would meet the peak limit without reaching the
    // moments where sounds meet.
    ASSERT_TRUE(scenes.count("Scene5")) << "the robot played every scene";
    Recording r = readWav(dir / "a.wav");
    ASSERT_EQ(r.frames(), 70u * 44100);
    // Decibels to a sample value: 32768 * 10^(-1/20) is 29204 once truncated. The lower bound two
    // lines down works the same way, with -35 dB giving an RMS of about 583, so a silent mix
    // cannot pass.
    const int minusOneDb = static_cast<int>(32768 * std::pow(10.0, -1.0 / 20));
    EXPECT_LE(r.peak(0, 70), minusOneDb);
    EXPECT_GT(rms(r), 32768 * std::pow(10.0, -35.0 / 20)) << "and it is heard";
}
