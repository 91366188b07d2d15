// Any bytes as a picture-cache entry: read whole, read into a texture a band at a time, or
// refused and removed; never a crash, never a picture of another size than its key names, and
// what is read is what is stored again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontends/sdl/pictures/PictureCache.h"

namespace fs = std::filesystem;

namespace {

struct FuzzFolder {
    fs::path top =
        fs::temp_directory_path() / ("cakeday-fuzz-pictures-" + std::to_string(::getpid()));
    FuzzFolder() { fs::create_directories(top); }
    ~FuzzFolder() {
        std::error_code ec;
        fs::remove_all(top, ec);
    }
};

void plant(const fs::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

bool samePixels(SDL_Surface* a, SDL_Surface* b) {
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                        static_cast<const Uint8*>(b->pixels) + y * b->pitch,
                        static_cast<std::size_t>(a->w) * 4) != 0)
            return false;
    return true;
}

}  // namespace

// The first two bytes choose the size the key names (1 to 16 pixels each way); the rest is the
// entry's file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    static const FuzzFolder folder;
    const int width = data[0] % 16 + 1, height = data[1] % 16 + 1;
    const std::string key = cake::PictureCache::key("fuzz", width, height);
    const fs::path file = folder.top / (key + ".pic");
    cake::PictureCache cache(folder.top);

    plant(file, data + 2, size - 2);
    auto entry = cache.load(key);
    if (entry) {
        if (entry->surface->w != width || entry->surface->h != height || entry->width != width ||
            entry->height != height)
            std::abort();
        // Stored again and read back, it is the same picture.
        cache.store(key, entry->surface.get(), entry->opaque);
        auto again = cache.load(key);
        if (!again || again->opaque != entry->opaque ||
            !samePixels(again->surface.get(), entry->surface.get()))
            std::abort();
    } else if (fs::exists(fs::symlink_status(file))) {
        std::abort();  // refused, so removed
    }

    plant(file, data + 2, size - 2);
    cake::SurfacePtr screen(
        SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888));
    cake::RendererPtr renderer(screen ? SDL_CreateSoftwareRenderer(screen.get()) : nullptr);
    if (renderer) {
        // A few rows a step, so that the reading is spread the way the game spreads it.
        cake::PictureCache::Upload upload(cache, key, renderer.get());
        while (!upload.done() && upload.step(64)) {
        }
        auto uploaded = upload.finish();
        if (uploaded.has_value() != entry.has_value()) std::abort();
        if (uploaded && (uploaded->width != width || uploaded->height != height)) std::abort();
    }
    std::error_code ec;
    fs::remove(file, ec);
    return 0;
}
