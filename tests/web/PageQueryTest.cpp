#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "frontends/web/PageQuery.h"

namespace cake {
namespace {

using Args = std::vector<std::string>;

struct QueryCase {
    const char* query;
    Args args;
};

class PageQueryCases : public ::testing::TestWithParam<QueryCase> {};

TEST_P(PageQueryCases, BecomesTheCheckingOptionsOnly) {
    EXPECT_EQ(PageQuery::arguments(GetParam().query), GetParam().args);
}

INSTANTIATE_TEST_SUITE_P(
    Queries, PageQueryCases,
    ::testing::Values(
        QueryCase{"", {}}, QueryCase{"?", {}},
        QueryCase{"?autoplay&trace", {"--autoplay", "--trace", PageQuery::kTraceOut}},
        QueryCase{"autoplay&rounds=2&seed=7", {"--autoplay", "--rounds", "2", "--seed", "7"}},
        QueryCase{"?scene=Scene1", {"--scene", "Scene1"}},
        // Decoded, and passed on as one value, never as options of their own.
        QueryCase{"?scene=Main%20Menu+2", {"--scene", "Main Menu 2"}},
        QueryCase{"?scene=--settings%20x", {"--scene", "--settings x"}},
        // Options a page was not made for, and keys it does not know, are dropped.
        QueryCase{"?settings=/tmp/x&log=/tmp/y&trace=/etc/passwd&headless&help",
                  {"--trace", PageQuery::kTraceOut}},
        QueryCase{"?--settings=/tmp/x&autoplay", {"--autoplay"}}, QueryCase{"?Autoplay&SEED=3", {}},
        // A value-taking key without a value has nothing to pass; with an empty one the
        // command line says what is wrong with it.
        QueryCase{"?rounds&autoplay", {"--autoplay"}}, QueryCase{"?seed=", {"--seed", ""}},
        // Broken escapes and NULs name nothing: that key is dropped.
        QueryCase{"?scene=%zz&autoplay", {"--autoplay"}},
        QueryCase{"?scene=a%00b&seed=1", {"--seed", "1"}}, QueryCase{"?scene=ab%2", {}},
        // The fragment is not part of the query.
        QueryCase{"?autoplay#trace", {"--autoplay"}}, QueryCase{"?&&autoplay&&", {"--autoplay"}}));

TEST(PageQuery, IsReadByTheCommandLineAsItsOwnOptions) {
    CommandLine cl = CommandLine::parse(PageQuery::arguments("?autoplay&rounds=2&seed=7&trace"));
    EXPECT_TRUE(cl.autoplay);
    EXPECT_EQ(cl.rounds, 2);
    EXPECT_EQ(cl.seed, 7u);
    EXPECT_EQ(cl.traceFile, PageQuery::kTraceOut);
    EXPECT_THROW(CommandLine::parse(PageQuery::arguments("?autoplay&rounds=0")),
                 CommandLine::UsageError);
    EXPECT_THROW(CommandLine::parse(PageQuery::arguments("?seed=x")), CommandLine::UsageError);
}

}  // namespace
}  // namespace cake
