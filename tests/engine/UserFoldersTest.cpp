#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/services/UserFolders.h"

using namespace cake;
namespace fs = std::filesystem;

namespace {
// Sets (or, with nothing, unsets) one variable for the life of the test, and puts it back.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    ~ScopedVariable() { set(old_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    void set(const std::optional<std::string>& value) {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    const char* name_;
    std::optional<std::string> old_;
};

struct FolderCase {
    const char* what;
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::optional<std::string> data;   // expected dataHome()
    std::optional<std::string> cache;  // expected cacheHome()
};
}  // namespace

class UserFolderRules : public ::testing::TestWithParam<FolderCase> {};

// Both variables follow one rule: the same value in XDG_DATA_HOME and XDG_CACHE_HOME gives the
// same answer, each with its own folder under the home when the value is passed over.
TEST_P(UserFolderRules, PassOverValuesThatAreNoFolder) {
    const auto& c = GetParam();
    ScopedVariable home("HOME", c.home);
    auto path = [](const std::optional<fs::path>& p) {
        return p ? std::optional<std::string>(p->string()) : std::nullopt;
    };
    {
        ScopedVariable data("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(path(UserFolders::dataHome()), c.data);
    }
    {
        ScopedVariable cache("XDG_CACHE_HOME", c.xdg);
        EXPECT_EQ(path(UserFolders::cacheHome()), c.cache);
    }
}

INSTANTIATE_TEST_SUITE_P(
    UserFolders, UserFolderRules,
    ::testing::Values(FolderCase{"Absolute", "/x/y", "/h", "/x/y", "/x/y"},
                      FolderCase{"Unset", std::nullopt, "/h", "/h/.local/share", "/h/.cache"},
                      FolderCase{"Empty", "", "/h", "/h/.local/share", "/h/.cache"},
                      FolderCase{"Relative", "rel/dir", "/h", "/h/.local/share", "/h/.cache"},
                      FolderCase{"Dot", ".", "/h", "/h/.local/share", "/h/.cache"},
                      FolderCase{"NoHome", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
                      FolderCase{"EmptyHome", "", "", std::nullopt, std::nullopt},
                      FolderCase{"AbsoluteWithoutHome", "/x", std::nullopt, "/x", "/x"}),
    [](const auto& row) { return std::string(row.param.what); });
