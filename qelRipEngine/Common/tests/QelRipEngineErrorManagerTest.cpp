// The register of error handlers: the first handler under a key answers,
// removal keeps the order, and a removed handler is never left current.

#include "QelRipEngineErrorManager.h"

#include <gtest/gtest.h>

TEST(RipEngineErrorManager, TheFirstHandlerOfAKeyAnswersUntilItIsRemoved)
{
    QelRipEngineErrorManager manager;
    int first = 0, second = 0;
    QelRipEngineErrorHandler* a = manager.Register(7, nullptr, &first, false);
    // A second handler under the same key lines up behind the first instead of replacing it, so
    // First(7) is still a while Count(7) is 2.
    QelRipEngineErrorHandler* b = manager.Register(7, nullptr, &second, false);
    QelRipEngineErrorHandler* other = manager.Register(8, nullptr, nullptr, false);
    EXPECT_EQ(manager.First(7), a);
    EXPECT_EQ(manager.First(8), other);
    EXPECT_EQ(manager.Count(7), 2u);
    EXPECT_TRUE(manager.RemoveFirst(7));
    EXPECT_EQ(manager.First(7), b);
    // Key and handler must belong together: b is registered under 7, so asking for it under 8
    // returns false and leaves it in place for the next removal.
    EXPECT_FALSE(manager.Remove(8, b));
    EXPECT_TRUE(manager.Remove(7, b));
    EXPECT_EQ(manager.First(7), nullptr);
    // An emptied key gives null from First and false from RemoveFirst, while the handler under key
    // 8 is untouched.
    EXPECT_FALSE(manager.RemoveFirst(7));
    EXPECT_EQ(manager.First(8), other);
}

TEST(RipEngineErrorManager, RemovingTheCurrentHandlerPutsTheDefaultBack)
{
    QelRipEngineErrorManager manager;
    QelRipEngineErrorHandler* handler = manager.Register(1, nullptr, nullptr, false);
    NErrorHandler* before = NErrorHandler::set(handler);
    EXPECT_TRUE(manager.Remove(1, handler));
    // Removal falls back to the default handler and not to whichever was current before, so the
    // test restores that one itself.
    EXPECT_EQ(NErrorHandler::get(), NErrorHandler::defaultHandler());
    NErrorHandler::set(before);
}

TEST(RipEngineErrorManager, InstallFirstInstallsTheFirstHandlerUntilItIsRemoved)
{
    QelRipEngineErrorManager manager;
    // Starting from a known handler keeps the check after the failed InstallFirst independent of
    // what was current earlier.
    NErrorHandler* before = NErrorHandler::set(NErrorHandler::defaultHandler());
    // With nothing registered under the key, the result is null and the current handler stays as
    // it was.
    EXPECT_EQ(manager.InstallFirst(3), nullptr);
    EXPECT_EQ(NErrorHandler::get(), NErrorHandler::defaultHandler());
    QelRipEngineErrorHandler* first = manager.Register(3, nullptr, nullptr, false);
    QelRipEngineErrorHandler* second = manager.Register(3, nullptr, nullptr, false);
    EXPECT_EQ(manager.InstallFirst(3), first);
    EXPECT_EQ(NErrorHandler::get(), first);
    // The second is not installed: removing it leaves the first current.
    EXPECT_TRUE(manager.Remove(3, second));
    EXPECT_EQ(NErrorHandler::get(), first);
    EXPECT_TRUE(manager.Remove(3, first));
    EXPECT_EQ(NErrorHandler::get(), NErrorHandler::defaultHandler());
    NErrorHandler::set(before);
}
