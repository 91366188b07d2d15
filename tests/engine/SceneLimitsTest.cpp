/*
 * Builds scenes, prefabs and catalogues of a chosen size and checks that loading stops at the
 * limits on depth, text, particles, objects and scenes. The helpers write JSON text, the case
 * tables pair it with the expected place and words, and an empty place means that it must load.
 * Prefabs are written to a temporary asset folder first, because the builder finds them there by
 * name. The cases come in pairs around a limit where they can, one just inside and one past it.
 * Some tests run the game itself and read its exit code and error output.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>

#include "engine/scenefile/SceneBuilder.h"
#include "engine/scenefile/SceneCatalogue.h"
#include "game/GameClasses.h"
#include "support/RunGame.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

// Limits that each part of a scene keeps on its own but that must also hold for the scene in all:
// prefabs used inside prefabs, many emitters, many uses of one prefab; and the catalogue.
namespace {

using Prefabs = std::map<std::string, std::string>;

// `count` prefabs D0, D1, ...: each `per` objects nested, the innermost of them the next prefab.
Prefabs prefabChain(int count, int per) {
    // With count 2 and per 3, D0 is N0_2 holding N0_1 holding L1, which uses D1; D1 is N1_2
    // holding N1_1 holding Leaf.
    Prefabs out;
    for (int i = 0; i < count; ++i) {
        nlohmann::json inner = i + 1 < count
                                   ? nlohmann::json{{"prefab", "D" + std::to_string(i + 1)},
                                                    {"name", "L" + std::to_string(i + 1)}}
                                   : nlohmann::json{{"name", "Leaf"}};
        // Wraps from the inside out, per - 1 times, since the innermost object is already there.
        // array() makes the single child a list.
        for (int k = 1; k < per; ++k)
            inner = {{"name", "N" + std::to_string(i) + "_" + std::to_string(k)},
                     {"children", nlohmann::json::array({inner})}};
        out["D" + std::to_string(i)] = inner.dump();
    }
    return out;
}

// The uses are numbered from 0, so the ninth use of Big is named Big8 and stands at /objects/8.
std::string uses(const std::string& prefab, int n) {
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < n; ++i)
        objects.push_back({{"prefab", prefab}, {"name", prefab + std::to_string(i)}});
    return nlohmann::json{{"objects", objects}}.dump();
}

std::string emitter(int maxParticles) {
    return nlohmann::json{{"type", "ParticleEmitter"},
                          {"image", "common/particle_dot"},
                          {"maxParticles", maxParticles}}
        .dump();
}

std::string emitters(const std::vector<int>& maxParticles) {
    // Joined as text because emitter() already returns JSON text; the comma goes before each entry
    // but the first.
    std::string list;
    for (size_t i = 0; i < maxParticles.size(); ++i)
        list += std::string(i ? "," : "") + R"({"name": "E)" + std::to_string(i) +
                R"(", "components": [)" + emitter(maxParticles[i]) + "]}";
    return R"({"objects": [)" + list + "]}";
}

// The parent counts as one of the n, so the loop from 1 adds n - 1 children: 99 of them for 100
// objects.
std::string manyObjects(int n) {
    nlohmann::json children = nlohmann::json::array();
    for (int i = 1; i < n; ++i) children.push_back({{"name", "c" + std::to_string(i)}});
    return nlohmann::json{{"name", "Crowd"}, {"children", children}}.dump();
}

// The text around the million letters adds 27 bytes. Eight uses come to 8,000,216 bytes and must
// load; nine come to 9,000,243 and must not. The file is the same each time, so the limit counts
// text per use, not per file.
Prefabs bigPrefab() {
    return {{"Big", R"({"name": "Big", "note": ")" + std::string(1000000, 'x') + "\"}"}};
}

// A case's words as a test name.
std::string nameOf(const char* what) {
    // Test names may hold only letters, digits and underscores, and must differ within a suite, so
    // two cases must not differ in spaces or punctuation alone. The cast is needed because isalnum
    // is undefined for negative values.
    std::string name;
    for (const char* c = what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

struct SceneCase {
    const char* what;
    std::string scene;
    Prefabs prefabs;
    const char* where;    // empty: the scene loads
    const char* message;  // expected words of the message
};

// The sums behind the cases: 4000 + 5000 + 1000 particles make exactly 10000 and load, while three
// uses of a 4000 emitter make 12000 and fail at the third, /objects/2. Fifty uses of 100 objects
// make exactly 5000, so the 51st use, /objects/50, is refused. The chain of 110 prefabs holds at
// most 110 * 45 = 4950 objects, so it meets the depth limit and not the object limit.
std::vector<SceneCase> sceneCases() {
    return {
        {"110 prefabs of 45 nested objects, each the next one's host",
         R"({"objects": [{"prefab": "D0", "name": "Deep"}]})", prefabChain(110, 45),
         "/objects/0(prefab D0)/children/0", "objects nest at most 64 deep, prefabs included"},
        {"three prefabs of 30 nested objects", R"({"objects": [{"prefab": "D0"}]})",
         prefabChain(3, 30), "(prefab D2)", "nest at most 64 deep"},
        {"two prefabs of 32 nested objects, 64 deep in all", R"({"objects": [{"prefab": "D0"}]})",
         prefabChain(2, 32), "", ""},
        {"a prefab of a million bytes used nine times", uses("Big", 9), bigPrefab(),
         "/objects/8/prefab", "are at most 8 MB of text"},
        {"a prefab of a million bytes used eight times", uses("Big", 8), bigPrefab(), "", ""},
        {"two emitters each at the most one may hold",
         emitters({10000, 10000}),
         {},
         "/objects/1/components/0",
         "at most 10000 particles in all"},
        {"emitters that together hold the most a scene may",
         emitters({4000, 5000, 1000}),
         {},
         "",
         ""},
        {"an emitter prefab used three times", uses("Sparks", 3),
         Prefabs{{"Sparks", R"({"name": "Sparks", "components": [)" + emitter(4000) + "]}"}},
         "/objects/2(prefab Sparks)/components/0", "brings them to 12000"},
        {"a prefab of 100 objects used 51 times", uses("Crowd", 51),
         Prefabs{{"Crowd", manyObjects(100)}}, "/objects/50(prefab Crowd)",
         "more than 5000 objects in one scene, prefabs included"},
        {"a prefab of 100 objects used 50 times", uses("Crowd", 50),
         Prefabs{{"Crowd", manyObjects(100)}}, "", ""},
    };
}

class SceneLimits : public ::testing::TestWithParam<SceneCase> {};

}  // namespace

TEST_P(SceneLimits, HoldForTheSceneInAll) {
    const SceneCase& c = GetParam();
    SceneFolder folder(Scenes{});
    // Each stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the builder looks for it.
    for (auto& [name, text] : c.prefabs)
        std::ofstream(folder.root() / "prefabs" / (name + ".json")) << text;
    ClassRegistry registry;
    registerGameClasses(registry);
    AssetPaths assets = folder.assets();
    SceneBuilder builder(registry, assets);
    if (!*c.where) {
        EXPECT_NO_THROW(builder.loadText(c.scene, "Limits.json")) << c.what;
        return;
    }
    try {
        builder.loadText(c.scene, "Limits.json");
        FAIL() << c.what << " loaded";
    } catch (const SceneFileError& e) {
        std::string msg = e.what();
        EXPECT_EQ(e.file(), "Limits.json");
        // Searched for as a part, not compared whole: for the deep chain the expected text is only
        // the start of a much longer path.
        EXPECT_NE(e.where().find(c.where), std::string::npos) << c.what << ": " << e.where();
        EXPECT_NE(msg.find(c.message), std::string::npos) << c.what << ": " << msg.substr(0, 300);
        // Even for a place many prefabs deep, the message must stay on one line.
        EXPECT_EQ(msg.find('\n'), std::string::npos) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneLimits, ::testing::ValuesIn(sceneCases()),
                         [](const auto& c) { return nameOf(c.param.what); });

// The same chain as in the first case, but met by the game's own --check run, which must end with
// exit code 2 and an error message instead of a crash.
TEST(SceneLimits, TheDeepestChainStopsTheCheckWithTheFileAndThePlace) {
    SceneFolder folder(Scenes{{"Splash", R"({"objects": [{"prefab": "D0", "name": "Deep"}]})"}});
    for (auto& [name, text] : prefabChain(110, 45))
        std::ofstream(folder.root() / "prefabs" / (name + ".json")) << text;
    auto run = runGame({"--check"}, {{"CAKEDAY_ASSETS", folder.root().string()}});
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("Splash.json: /objects/0(prefab D0)/children/0"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("nest at most 64 deep"), std::string::npos) << run.err;
}

namespace {

// Entries and note are set apart so that the count and the size of the file can each go past its
// limit alone.
struct CatalogueCase {
    const char* what;
    int entries;
    size_t noteBytes;     // a "note" beside the list
    const char* where;    // empty: it loads
    const char* message;  // expected words of the message
};

class CatalogueLimits : public ::testing::TestWithParam<CatalogueCase> {};

}  // namespace

TEST_P(CatalogueLimits, AreKeptBeforeAnySceneIsRead) {
    const CatalogueCase& c = GetParam();
    TempDir dir;
    nlohmann::json doc = {{"scenes", nlohmann::json::array()},
                          {"note", std::string(c.noteBytes, 'n')}};
    // The names differ but all entries point to one scene file, which is not in the folder;
    // loading a good catalogue must therefore not open it.
    for (int i = 0; i < c.entries; ++i)
        doc["scenes"].push_back({{"name", "S" + std::to_string(i)}, {"file", "Scene1.json"}});
    dir.write("catalogue.json", doc.dump());
    if (!*c.where) {
        EXPECT_EQ(SceneCatalogue::load(dir / "catalogue.json").size(), c.entries) << c.what;
        return;
    }
    try {
        SceneCatalogue::load(dir / "catalogue.json");
        FAIL() << c.what << " loaded";
    } catch (const SceneFileError& e) {
        // The place is compared whole here. The 101st scene is reported at /scenes/100, counting
        // from 0, but 30,000 scenes give "/", so the size of the text is judged before the number
        // of entries.
        EXPECT_EQ(e.where(), c.where) << c.what << ": " << e.what();
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CatalogueLimits,
                         ::testing::Values(CatalogueCase{"a hundred scenes", 100, 0, "", ""},
                                           CatalogueCase{"a hundred and one scenes", 101, 0,
                                                         "/scenes/100", "at most 100 scenes"},
                                           CatalogueCase{"30,000 scenes", 30000, 0, "/",
                                                         "at most 64 KB"},
                                           CatalogueCase{"seven scenes and a note of 70 KB", 7,
                                                         70 * 1024, "/", "at most 64 KB"}),
                         [](const auto& c) { return nameOf(c.param.what); });

// Every start read every scene of the catalogue before the first frame; a scene is read when it
// is played, and --check reads them all.
TEST(SceneLimits, AScenePlayedLaterIsReadWhenItIsLoadedAndCheckReadsItNow) {
    // The misspelt key makes Later fail as soon as it is read, so the exit code tells whether a
    // run read it.
    SceneFolder folder(Scenes{{"First", R"({"objects": [{"name": "a"}]})"},
                              {"Later", R"({"objects": [{"name": "b", "postion": [0, 0]}]})"}});
    std::map<std::string, std::string> env = {{"CAKEDAY_ASSETS", folder.root().string()}};
    // Without --scene the run plays First, and exit code 0 shows that Later was not read.
    auto play = runGame({"--headless", "--nosound", "--seconds", "0.2"}, env);
    EXPECT_EQ(play.exitCode, 0) << play.err;
    auto later = runGame({"--headless", "--nosound", "--seconds", "0.2", "--scene", "Later"}, env);
    EXPECT_EQ(later.exitCode, 2) << later.err;
    EXPECT_NE(later.err.find("Later.json: /objects/0/postion"), std::string::npos) << later.err;
    auto check = runGame({"--check"}, env);
    EXPECT_EQ(check.exitCode, 2) << check.err;
    EXPECT_NE(check.err.find("Later.json: /objects/0/postion"), std::string::npos) << check.err;
}
