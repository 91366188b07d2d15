/*
 * Encodes a surface as PNG bytes in memory by giving SDL_image a stream whose callbacks work on a
 * string. The encoder's writes and seeks share one position, and the string is handed back once
 * the stream is closed.
 */
#include "frontends/sdl/pictures/PngWriter.h"

#include <SDL_image.h>

#include <algorithm>

namespace cake {

namespace {

// A stream that grows a string as it is written, and can be wound back over what it holds.
struct GrowingBytes {
    std::string bytes;
    Sint64 at = 0;
};

GrowingBytes& of(SDL_RWops* rw) {
    return *static_cast<GrowingBytes*>(rw->hidden.unknown.data1);
}

Sint64 sizeOf(SDL_RWops* rw) {
    return static_cast<Sint64>(of(rw).bytes.size());
}

// Going past the end is allowed: the next write fills the gap with zero bytes.
Sint64 seekIn(SDL_RWops* rw, Sint64 offset, int whence) {
    GrowingBytes& g = of(rw);
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? g.at : sizeOf(rw);
    if (base + offset < 0) return SDL_SetError("seek before the start of a picture in memory");
    g.at = base + offset;
    return g.at;
}

size_t readFrom(SDL_RWops* rw, void* to, size_t size, size_t count) {
    GrowingBytes& g = of(rw);
    if (size == 0 || g.at >= sizeOf(rw)) return 0;
    // Whole items only: with 10 bytes left and a size of 4, two items are read and 2 bytes stay
    // unread.
    size_t whole = std::min(count, (g.bytes.size() - static_cast<size_t>(g.at)) / size);
    std::copy_n(g.bytes.data() + g.at, whole * size, static_cast<char*>(to));
    g.at += static_cast<Sint64>(whole * size);
    return whole;
}

size_t writeTo(SDL_RWops* rw, const void* from, size_t size, size_t count) {
    GrowingBytes& g = of(rw);
    size_t n = size * count;
    size_t end = static_cast<size_t>(g.at) + n;
    // Grows only past the end, so writing after a seek back overwrites in place and keeps the
    // tail.
    if (end > g.bytes.size()) g.bytes.resize(end);
    std::copy_n(static_cast<const char*>(from), n, g.bytes.data() + g.at);
    g.at = static_cast<Sint64>(end);
    return count;
}

// Frees only the stream record; the bytes belong to encode's local and must outlive it.
int closeNothing(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

std::optional<std::string> PngWriter::encode(SDL_Surface* surface, std::string& why) {
    GrowingBytes out;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        why = std::string("no memory for a picture: ") + SDL_GetError();
        return std::nullopt;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = sizeOf;
    rw->seek = seekIn;
    rw->read = readFrom;
    rw->write = writeTo;
    rw->close = closeNothing;
    rw->hidden.unknown.data1 = &out;
    // The 1 makes the library close the stream, so rw must not be used or freed afterwards.
    if (IMG_SavePNG_RW(surface, rw, 1) != 0) {
        why = std::string("the picture could not be written as a PNG: ") + IMG_GetError();
        return std::nullopt;
    }
    // A member is not moved implicitly on return; without the move the whole picture would be
    // copied.
    return std::move(out.bytes);
}

}  // namespace cake
