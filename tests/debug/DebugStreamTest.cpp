/*
 * Checks that debug lines, formatted or raw, reach the captures alive at that moment, including
 * lines written by another thread. Captures may nest, and closing an inner one does not disturb
 * the outer one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "TestSupport.h"
#include "debug/DebugStream.h"

namespace {

TEST(DebugStream, CaptureCollectsFormattedLinesOnlyWhileAlive) {
    SPY_DEBUG << "before";
    std::vector<std::string> got;
    {
        DebugCapture cap;
        // Values follow each other without separators, so 3, " x", 'c' and -2L give "3 xc-2".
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
    auto touch = [&] {
        ++evaluated;
        return 1;
    };
    // With no listener the operands are not even evaluated, so a logged expression must not have
    // effects that the program needs. Setting SPYORVEX_DEBUG counts as a listener.
    SPY_DEBUG << touch();
    EXPECT_EQ(evaluated, std::getenv("SPYORVEX_DEBUG") ? 1 : 0);
    DebugCapture cap;
    SPY_DEBUG << touch();
    EXPECT_GE(evaluated, 1);
}

TEST(DebugStream, LinesOfAnotherThreadReachCapturesThatComeAndGo) {
    DebugCapture outer;
    std::thread writer([] {
        for (int i = 0; i < 500; ++i)
            SPY_DEBUG << "writer line " << i;
    });
    // Captures opened and closed while the other thread logs. A capture is
    // read only once no other thread writes to it.
    for (int i = 0; i < 200; ++i) {
        DebugCapture inner;
        SPY_DEBUG << "main line " << i;
    }
    writer.join();
    EXPECT_EQ(outer.Count("writer line"), 500u);
    // The outer capture gets the main thread's 200 lines although an inner one was open for each.
    EXPECT_EQ(outer.Count("main line"), 200u);
}

} // namespace
