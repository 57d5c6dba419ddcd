#include <gtest/gtest.h>

#include <cstdlib>

#include "TestSupport.h"
#include "debug/DebugStream.h"

namespace {

TEST(DebugStream, CaptureCollectsFormattedLinesOnlyWhileAlive) {
    SPY_DEBUG << "before";
    std::vector<std::string> got;
    {
        DebugCapture cap;
        SPY_DEBUG << "CTraceChapitre : 01   ACCES HORS LIMITE  index=" << 3 << " x" << 'c' << -2L;
        debugstream::EmitRaw("raw line\n");
        got = cap.Lines();
        EXPECT_EQ(cap.Count("ACCES"), 1u);
    }
    SPY_DEBUG << "after";
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "CTraceChapitre : 01   ACCES HORS LIMITE  index=3 xc-2");
    EXPECT_EQ(got[1], "raw line");
}

TEST(DebugStream, NoFormattingWhenNothingListens) {
    int evaluated = 0;
    auto touch = [&] { ++evaluated; return 1; };
    SPY_DEBUG << touch();
    EXPECT_EQ(evaluated, std::getenv("SPYORVEX_DEBUG") ? 1 : 0);
    DebugCapture cap;
    SPY_DEBUG << touch();
    EXPECT_GE(evaluated, 1);
}

} // namespace
