#pragma once

#include <filesystem>
#include <string>

namespace cake {

// The settings of this build of the game that a publisher fills in (addresses, identifiers). They
// live in assets/build.json, not in code.
struct BuildSettings {
    std::string packageId = "org.example.cakeday";
    // The store's scheme and host; the paths and the "id" key of its pages are fixed.
    std::string storeWeb = "https://store.example.org";
    std::string developerId = "Example+Studio";  // the maker's account on the store
    std::string privacyPolicy = "https://example.org/cakeday/privacy";
    std::string moreGames = "https://example.org/cakeday/more-games";
    bool parentalGate = true;

    std::string appDetailsAddress() const {
        return storeWeb + "/store/apps/details?id=" + packageId;
    }
    std::string developerAddress() const {
        return storeWeb + "/store/apps/developer?id=" + developerId;
    }

    // Throws std::runtime_error naming the file and the key when something is wrong.
    static BuildSettings load(const std::filesystem::path& file);
    // Letters, digits, dots and underscores only, so it cannot change what an address means.
    static bool isValidPackageId(const std::string& id);
};

}  // namespace cake
