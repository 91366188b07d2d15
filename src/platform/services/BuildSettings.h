#pragma once

#include <filesystem>
#include <string>

namespace cake {

// The settings of this build of the game that a publisher fills in (addresses, identifiers). They
// live in assets/build.json, not in code.
struct BuildSettings {
    std::string packageId = "org.example.cakeday";
    // The store's app-details address up to the "id=" key; the package identifier follows it.
    std::string storeAppDetails = "https://store.example.org/store/apps/details?id=";
    std::string storeDeveloperPage = "https://store.example.org/store/apps/developer?id=";
    std::string developerId = "Example+Studio";
    std::string privacyPolicy = "https://example.org/cakeday/privacy";
    std::string moreGames = "https://example.org/cakeday/more-games";
    bool parentalGate = true;

    std::string appDetailsAddress() const { return storeAppDetails + packageId; }
    std::string developerAddress() const { return storeDeveloperPage + developerId; }

    // Throws std::runtime_error naming the file and the key when something is wrong.
    static BuildSettings load(const std::filesystem::path& file);
    // Letters, digits, dots and underscores only, so it cannot change what an address means.
    static bool isValidPackageId(const std::string& id);
};

}  // namespace cake
