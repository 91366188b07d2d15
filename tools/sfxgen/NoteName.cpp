/*
 * Turns a note name into its frequency by counting semitones from A4: C5 is 12 + 0 - 9 = 3 above
 * it, about 523.25 Hz.
 */
#include "sfxgen/NoteName.h"

#include <cctype>
#include <cmath>

namespace sfxgen {

std::optional<double> noteFrequency(std::string_view name) {
    if (name.size() < 2 || name.size() > 3) {
        return std::nullopt;
    }
    // Semitones above C within an octave, for the letters A to G.
    constexpr int kLetterSemitones[] = {9, 11, 0, 2, 4, 5, 7};
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') {
        return std::nullopt;
    }
    int semitone = kLetterSemitones[letter - 'A'];
    std::size_t next = 1;
    // Three characters mean the middle one must be an accidental. It may cross the octave: B#4
    // counts 12 semitones and lands on C5, while Cb4 counts -1 and lands on B3.
    if (name.size() == 3) {
        if (name[1] == '#') {
            ++semitone;
        } else if (name[1] == 'b') {
            --semitone;
        } else {
            return std::nullopt;
        }
        next = 2;
    }
    const char octaveDigit = name[next];
    if (octaveDigit < '0' || octaveDigit > '9') {
        return std::nullopt;
    }
    const int octave = octaveDigit - '0';
    const int fromA4 = (octave - 4) * 12 + semitone - 9;
    return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

}  // namespace sfxgen
