// Without threads (a browser page built without them) a batch of pictures is drawn by whoever
// collects it. The same pictures must come out, each once, and a collect that does not wait must
// come back with what it has instead of drawing the whole batch in one frame.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "frontends/sdl/pictures/PictureRasteriser.h"
#include "sdl/SdlTestSupport.h"

using namespace cake;
using namespace cake::test;

namespace {

struct Drawn {
    int width = 0, height = 0;
    std::string error;
    std::vector<Uint8> pixels;
};

std::vector<PictureRasteriser::Request> mixedRequests(const AssetPaths& assets) {
    std::vector<PictureRasteriser::Request> requests;
    for (const char* name : {"test/small", "test/wide", "test/big"})
        requests.push_back({*assets.image(name), 96});
    // A background cut into strips, and a file that is not there.
    requests.push_back({*realAssets().image("menu/menu_bg"), 96});
    requests.push_back({assets.image("test/small")->parent_path() / "gone.svg", 96});
    return requests;
}

void drawMixedArt(ArtFolder& folder) {
    folder.picture("test/small", discSvg(90, "#FF7FAF"));
    folder.picture("test/wide", halvesSvg(600, 120, "#6DC2FF", "#FFD64A"));
    folder.picture("test/big", solidSvg(2000, 1000, "#5ED6A2"));
}

// Every picture of the batch by its index; a second delivery of one fails the test.
std::map<size_t, Drawn> collectAll(PictureRasteriser::Batch& batch, bool wait, int* calls) {
    std::map<size_t, Drawn> out;
    int n = 0;
    while (!batch.done() && n < 100000) {
        ++n;
        size_t handed = batch.collect(
            [&](size_t i, PictureRasteriser::Picture& p) {
                EXPECT_EQ(out.count(i), 0u) << "picture " << i << " handed over twice";
                Drawn& d = out[i];
                d.width = p.width;
                d.height = p.height;
                d.error = p.error;
                if (p.surface) {
                    SDL_Surface* s = p.surface.get();
                    for (int y = 0; y < s->h; ++y) {
                        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
                        d.pixels.insert(d.pixels.end(), row, row + s->w * 4);
                    }
                }
            },
            wait);
        if (!wait) {
            EXPECT_LE(handed, 1u) << "a collect that does not wait drew on past a picture";
        }
    }
    if (calls) *calls = n;
    return out;
}

}  // namespace

TEST(DrawingOnTheCaller, GivesTheSamePicturesAsTheDrawingThreads) {
    ArtFolder folder;
    drawMixedArt(folder);
    AssetPaths assets = folder.assets();
    auto requests = mixedRequests(assets);
    PictureRasteriser::Batch threaded(requests, 4);
    auto expected = collectAll(threaded, true, nullptr);
    ASSERT_EQ(expected.size(), requests.size());
    ASSERT_FALSE(expected[4].error.empty());

    for (bool wait : {true, false}) {
        SCOPED_TRACE(wait ? "waiting" : "a slice at a time");
        PictureRasteriser::Batch here(requests, PictureRasteriser::Batch::kOnCaller);
        auto got = collectAll(here, wait, nullptr);
        ASSERT_EQ(got.size(), requests.size());
        for (auto& [i, want] : expected) {
            EXPECT_EQ(got[i].width, want.width) << i;
            EXPECT_EQ(got[i].height, want.height) << i;
            EXPECT_EQ(got[i].error.empty(), want.error.empty()) << i;
            EXPECT_TRUE(got[i].pixels == want.pixels) << "picture " << i << " differs";
        }
    }
}

// Drawn in slices, the batch's work is spread over as many collects as it has pictures at least,
// so a frame that collects is never held for all of them; a batch let go half drawn is simply
// dropped (there is no worker to stop).
TEST(DrawingOnTheCaller, ASliceAtATimeSpreadsTheBatchOverFrames) {
    ArtFolder folder;
    drawMixedArt(folder);
    AssetPaths assets = folder.assets();
    auto requests = mixedRequests(assets);
    int calls = 0;
    {
        PictureRasteriser::Batch here(requests, PictureRasteriser::Batch::kOnCaller);
        EXPECT_FALSE(here.done());
        auto got = collectAll(here, false, &calls);
        EXPECT_EQ(got.size(), requests.size());
    }
    EXPECT_GE(calls, static_cast<int>(requests.size()));

    auto half =
        std::make_unique<PictureRasteriser::Batch>(requests, PictureRasteriser::Batch::kOnCaller);
    half->collect([](size_t, PictureRasteriser::Picture&) {}, false, 1);
    half.reset();
}
