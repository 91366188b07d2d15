/*
 * Feeds malformed or oversized input to the scene builder, the --check run, the build settings,
 * the input script parser and a headless run, and checks how each of them answers. Small helpers
 * put scene text together as raw strings, hostileScenes() gathers it into a table, and one
 * parameterised test loads each row and inspects the SceneFileError. The later tests carry their
 * own tables. Valid input stands beside the bad in several places, to show that the limits do not
 * refuse too much.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/scenefile/SceneBuilder.h"
#include "engine/scenefile/SceneCatalogue.h"
#include "engine/services/AssetPaths.h"
#include "engine/services/BuildSettings.h"
#include "frontends/headless/InputScript.h"
#include "game/GameClasses.h"
#include "support/RunGame.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

// Files made to break the game: each must end in one short line naming the file and the place.
namespace {

// n must not be negative: the cast would turn it into an enormous size to reserve.
std::string repeat(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Each level opens an object and a list, so JSON nests twice as deep as the objects do. Depth 40
// gives 2 for the outer object and list, 80 for the levels and 1 for the innermost object: 83.
std::string nestedChildren(int depth) {
    return "{\"objects\": [" + repeat("{\"name\": \"a\", \"children\": [", depth) +
           "{\"name\": \"b\"}" + repeat("]}", depth) + "]}";
}

// The component is spliced in as text and not parsed here, so it may hold what the scene reader is
// meant to refuse. It ends up at /objects/0/components/0.
std::string withComponent(const std::string& component) {
    return R"({"objects": [{"name": "A", "components": [)" + component + "]}]}";
}

// extra is one or more fields without a leading comma, as the text before it already ends in one.
std::string emitter(const std::string& extra) {
    return withComponent(R"({"type": "ParticleEmitter", "image": "common/particle_sparkle", )" +
                         extra + "}");
}

// The names differ, o0, o1 and so on, so that only the number of objects can be at fault. With n =
// 5001 the last one has index 5000, which is the place the table expects.
std::string manyObjects(int n) {
    std::string list;
    for (int i = 0; i < n; ++i)
        list += std::string(i ? "," : "") + "{\"name\": \"o" + std::to_string(i) + "\"}";
    return "{\"objects\": [" + list + "]}";
}

// where and message are both looked for as parts of the error text, so neither needs to be the
// whole wording.
struct HostileScene {
    const char* what;
    std::string text;
    const char* where;
    const char* message;
};

std::vector<HostileScene> hostileScenes() {
    // 900,000 times "1," and a final "1" make 900,001 items in about 1.8 MB of text.
    std::string hugeList = "[" + repeat("1,", 900000) + "1]";
    // Rows that fail while the JSON is being parsed expect a line number; rows that parse and then
    // break a rule expect a path to the value. For the 100,000-character key only its first
    // letters are expected, since the message has to stay short.
    return {
        {"20,000 nested children", nestedChildren(20000), "line 1", "nested deeper than"},
        {"a field value 60,000 lists deep",
         withComponent(R"({"type": "SceneSwitch", "time": )" + repeat("[", 60000) +
                       repeat("]", 60000) + "}"),
         "line 1", "nested deeper than"},
        {"a number past the largest double", R"({"objects":[{"name":"a","position":[1e400,0]}]})",
         "line 1, column", "number overflow"},
        {"a hundred million particles", emitter(R"("burst": 100000000, "maxParticles": 100000000)"),
         "/objects/0/components/0", "at most 10000"},
        {"a flood of particles per second", emitter(R"("rate": 1e9)"), "/objects/0/components/0",
         "at most 10000"},
        {"a 900,000-item list where a number goes",
         withComponent(R"({"type": "SceneSwitch", "time": )" + hugeList + "}"),
         "/objects/0/components/0/time", "got a list of 900001 items"},
        {"too many objects", manyObjects(5001), "/objects/5000", "more than 5000 objects"},
        {"a book of text",
         withComponent(R"({"type": "TextMesh", "text": ")" + std::string(5000, 'x') + "\"}"),
         "/objects/0/components/0", "a text is at most 1000 bytes"},
        {"a picture stretched a million times", R"({"objects":[{"name":"a","scale":[1e6,1]}]})",
         "/objects/0/scale", "a scale is at most 1000"},
        {"a key the length of a file",
         "{\"objects\": [{\"name\": \"a\", \"" + std::string(100000, 'k') + "\": 1}]}",
         "/objects/0/kkkk", "unknown key"},
    };
}

class HostileScenes : public ::testing::TestWithParam<HostileScene> {};

}  // namespace

TEST_P(HostileScenes, FailWithOneShortLineNamingTheFileAndThePlace) {
    ClassRegistry registry;
    registerGameClasses(registry);
    AssetPaths assets = realAssets();
    SceneBuilder builder(registry, assets);
    const HostileScene& bad = GetParam();
    try {
        builder.loadText(bad.text, "Hostile.json");
        // FAIL returns from the test and does not throw, so the handler below sees only what the
        // builder threw. An exception of another type is not caught here and fails the test.
        FAIL() << bad.what << " loaded";
    } catch (const SceneFileError& e) {
        std::string msg = e.what();
        EXPECT_EQ(e.file(), "Hostile.json");
        // Only the first 300 characters are printed, so that a message quoting its huge input does
        // not flood the test log.
        EXPECT_NE(msg.find(bad.where), std::string::npos) << bad.what << ": " << msg.substr(0, 300);
        EXPECT_NE(msg.find(bad.message), std::string::npos)
            << bad.what << ": " << msg.substr(0, 300);
        // The inputs run to more than a megabyte, so this bound holds only if the message does not
        // repeat them.
        EXPECT_LT(msg.size(), 400u) << bad.what;
        EXPECT_EQ(msg.find('\n'), std::string::npos) << bad.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileScenes, ::testing::ValuesIn(hostileScenes()));

TEST(HostileFiles, NestingWithinTheLimitStillLoads) {
    ClassRegistry registry;
    registerGameClasses(registry);
    AssetPaths assets = realAssets();
    SceneBuilder builder(registry, assets);
    auto built = builder.loadText(nestedChildren(40), "Deep.json");
    // The 40 levels hang below one another, so there is a single root.
    ASSERT_EQ(built.roots.size(), 1u);
}

TEST(HostileFiles, CheckNamesTheFileOfABrokenSceneOrAnEmptyCatalogue) {
    struct Case {
        const char* what;
        Scenes scenes;
        const char* file;
        const char* message;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"number overflow",    {{"Bad", R"({"objects":[{"name":"a","position":[1e400,0]}]})"}}, "Bad.json",       "number overflow"},
        {"deep nesting",       {{"Deep", nestedChildren(20000)}},                               "Deep.json",      "nested deeper than"},
        {"an empty catalogue", {},                                                              "catalogue.json", "lists no scenes"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Must outlive the run: CAKEDAY_ASSETS points the game at this folder. A scene called
        // "Bad" is expected to be reported as Bad.json; with no scenes at all the catalogue is to
        // blame.
        SceneFolder folder(c.scenes);
        auto run = runGame({"--check"}, {{"CAKEDAY_ASSETS", folder.root().string()}});
        EXPECT_EQ(run.exitCode, 2) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.file), std::string::npos) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
        EXPECT_LT(run.err.size(), 400u) << c.what;
    }
}

TEST(HostileFiles, BuildSettingsAddressesAreHttpOrHttpsWithAHost) {
    struct Case {
        const char* key;
        const char* value;
        bool fine;
    };
    // Each refused row breaks one thing: the scheme, a missing host, or a user name in front of
    // the host.
    const std::vector<Case> cases = {
        {"privacyPolicy", "file:///etc/passwd", false},
        {"moreGames", "javascript:alert(1)", false},
        {"moreGames", "https://", false},
        {"privacyPolicy", "https://user@evil.example/x", false},
        {"storeWeb", "ftp://store.example.org", false},
        {"privacyPolicy", "https://example.org/cakeday/privacy", true},
        {"moreGames", "http://example.org/more", true},
    };
    TempDir dir;
    for (const auto& c : cases) {
        // Starts from the real build.json each time and changes one key, so a refusal can only
        // come from that key and no bad value carries over to the next row.
        nlohmann::json doc =
            nlohmann::json::parse(std::ifstream(realAssets().root() / "build.json"));
        doc[c.key] = c.value;
        dir.write("build.json", doc.dump());
        if (c.fine) {
            EXPECT_NO_THROW(BuildSettings::load(dir / "build.json")) << c.key << " " << c.value;
            continue;
        }
        try {
            BuildSettings::load(dir / "build.json");
            ADD_FAILURE() << c.key << " " << c.value << " passed";
        } catch (const std::runtime_error& e) {
            // The message has to name the key as a path, for example /moreGames.
            EXPECT_NE(std::string(e.what()).find(std::string("/") + c.key), std::string::npos)
                << e.what();
        }
    }
}

TEST(HostileFiles, InputScriptLinesAreCheckedFieldByField) {
    struct Case {
        const char* line;
        const char* message;
    };
    // The first two rows are valid JSON with a field too many. The last two, a deep list and a
    // number too large for a double, are reported as no JSON object at all.
    const std::vector<Case> cases = {
        {R"({"t": 1, "key": "back", "wx": [1, 2]})", "a key event has only \"t\" and \"key\""},
        {R"({"t": 1, "key": "back", "x": 3})", "a key event has only"},
        {R"({"t": 1, "phase": "down", "wx": [[[[[[1]]]]]], "wy": 0})", "not a JSON object"},
        {R"({"t": 1e400, "phase": "down", "wx": 0, "wy": 0})", "not a JSON object"},
    };
    for (const auto& c : cases) {
        try {
            InputScript::parse(std::string("# a comment\n") + c.line + "\n", "play.jsonl");
            ADD_FAILURE() << c.line << " passed";
        } catch (const InputScript::Error& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find("play.jsonl:2:"), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.message), std::string::npos) << msg;
        }
    }
    EXPECT_EQ(InputScript::parse(R"({"t": 1, "key": "back"})", "ok").events().size(), 1u);
}

TEST(HostileFiles, ASettingsFileNamedInBytesThatAreNotUtf8IsKeptAsideAndTraced) {
    TempDir dir;
    // The byte 0xff never occurs in UTF-8. The escape ends at the dot, which is not a hex digit.
    std::string settings = (dir / "settings\xff.json").string();
    std::ofstream(settings) << "not settings";
    auto run = runGame({"--headless", "--seconds", "0.2", "--settings", settings, "--trace",
                        (dir / "trace.jsonl").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // JSON text has to be UTF-8, so the name cannot go into the trace byte for byte. The run must
    // still end well and leave a trace that can be read line by line.
    auto trace = readTrace(dir / "trace.jsonl");
    bool traced = false;
    for (auto& line : trace)
        if (line["event"] == "log" &&
            line["text"].get<std::string>().find("kept it as") != std::string::npos)
            traced = true;
    EXPECT_TRUE(traced);
}
