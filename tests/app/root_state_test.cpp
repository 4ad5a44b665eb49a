/*
 * Tests RootState, which opens the local store through a StoreOpener, reads the preferences from
 * it and writes changes back. Each test uses its own temporary databases, and the helpers poll the
 * event loop until an open or a future settles, since the store answers asynchronously. A change
 * is written first and shown in the preferences only once the write succeeds; a change to the
 * current value writes nothing, and a second change of the same kind while one is saving is
 * dropped. Taking the root down closes its store, even when the open finishes afterwards.
 */
#include "app/root/root_state.h"
#include "core/database/local_store.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPromise>
#include <QTest>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

// The opener captures databases by reference, so the databases must outlive the state using it.
StoreOpener openerFor(TempDatabases &databases)
{
    return [&databases] {
        return LocalStore::open(databases.service());
    };
}

bool waitOpened(RootState &state)
{
    // True once the open has either produced a store or failed; false after 10 s of neither.
    return QTest::qWaitFor([&] { return state.store() || state.openFailed(); }, 10000);
}

template<typename T>
bool waitDone(const QFuture<T> &future)
{
    return QTest::qWaitFor([&] { return future.isFinished(); }, 10000);
}

// A store is closed when its operations fail.
bool isClosed(const std::shared_ptr<LocalStore> &store)
{
    // Reading the language serves as a probe: once the store is closed, the read fails and
    // failureOf returns a message.
    return QTest::qWaitFor([&] { return !failureOf(store->language()).isEmpty(); }, 5000);
}

// Writes through a store that is closed before the root opens the same file, so the root reads
// these values at start.
void writeSettings(TempDatabases &databases, const QList<std::pair<QString, QString>> &settings)
{
    auto store = databases.openStore();
    for (const auto &[key, value] : settings)
        await(store->setSetting(key, value));
    await(store->close());
}

} // namespace

TEST(RootStateTest, FirstStartCreatesTheDatabaseWithDefaultPreferences)
{
    TempDatabases databases;
    RootState state(openerFor(databases));
    EXPECT_FALSE(state.store());
    state.open();
    ASSERT_TRUE(waitOpened(state));
    ASSERT_TRUE(state.store());
    EXPECT_FALSE(state.openFailed());
    const Preferences &p = state.preferences();
    EXPECT_EQ(p.language, QStringLiteral("fr"));
    EXPECT_EQ(p.unit, MeasureUnit::mm);
    EXPECT_EQ(p.themeStyle, TavolThemeStyle::anthracite);
    EXPECT_EQ(p.palette, SurfacePalette());
    EXPECT_EQ(state.windowGeometry(), std::nullopt);       // the window keeps its first frame
    EXPECT_EQ(await(state.store()->projects()).size(), 1); // seeded
}

TEST(RootStateTest, StoredPreferencesAreReadAndOddValuesFallBack)
{
    TempDatabases databases;
    // "de", "Beige" and "blue" are not accepted and fall back. "0xFFD9785D" is read as hex and
    // "4284721529" as decimal, which equals 0xFF63A979.
    writeSettings(databases, {{"language", "de"},
                              {"measure_unit", "inch"},
                              {"desktop_theme", "Beige"},
                              {"color_floor", "0xFFD9785D"},
                              {"color_wall", "blue"},
                              {"color_ceiling", "4284721529"},
                              {"window_geometry", "AdnQywADAAA="}});
    RootState state(openerFor(databases));
    state.open();
    ASSERT_TRUE(waitOpened(state));
    const Preferences &p = state.preferences();
    EXPECT_EQ(p.language, QStringLiteral("fr"));
    EXPECT_EQ(p.unit, MeasureUnit::inch);
    EXPECT_EQ(p.themeStyle, TavolThemeStyle::anthracite);
    EXPECT_EQ(p.palette.floor, 0xFFD9785Du);
    EXPECT_EQ(p.palette.wall, SurfacePalette::kDefaultWall);
    EXPECT_EQ(p.palette.ceiling, 0xFF63A979u);
    // The window's placement comes with them, as stored: the host judges it.
    EXPECT_EQ(state.windowGeometry(), QStringLiteral("AdnQywADAAA="));
    // What was stored stays as it was.
    EXPECT_EQ(await(state.store()->setting(QStringLiteral("language"))), QStringLiteral("de"));
}

TEST(RootStateTest, EveryChangeIsStoredThenShownAndSurvivesARestart)
{
    TempDatabases databases;
    {
        RootState state(openerFor(databases));
        state.open();
        ASSERT_TRUE(waitOpened(state));

        // The flag is raised at once, while the shown language waits for the write.
        QFuture<void> language = state.changeLanguage(QStringLiteral("en"));
        EXPECT_TRUE(state.savingLanguage());
        EXPECT_EQ(state.preferences().language, QStringLiteral("fr")); // written first
        ASSERT_TRUE(waitDone(language));
        EXPECT_FALSE(state.savingLanguage());
        EXPECT_EQ(state.preferences().language, QStringLiteral("en"));

        QFuture<void> unit = state.changeMeasureUnit(MeasureUnit::inch);
        EXPECT_TRUE(state.savingUnit());
        ASSERT_TRUE(waitDone(unit));
        EXPECT_FALSE(state.savingUnit());
        EXPECT_EQ(state.preferences().unit, MeasureUnit::inch);

        ASSERT_TRUE(waitDone(state.changeTheme(TavolThemeStyle::beige)));
        EXPECT_EQ(state.preferences().themeStyle, TavolThemeStyle::beige);

        // This copy changes the floor colour. All three colours are written, as decimal text:
        // 0xFFD9785D becomes "4292442205".
        const SurfacePalette palette = SurfacePalette().copyWith(0xFFD9785D);
        QFuture<void> colours = state.changePalette(palette);
        EXPECT_EQ(state.preferences().palette, SurfacePalette());
        ASSERT_TRUE(waitDone(colours));
        EXPECT_EQ(state.preferences().palette, palette);
        auto store = state.store();
        EXPECT_EQ(await(store->setting(QStringLiteral("color_floor"))),
                  QStringLiteral("4292442205"));
        EXPECT_EQ(await(store->setting(QStringLiteral("color_wall"))),
                  QStringLiteral("4286164449"));
        EXPECT_EQ(await(store->setting(QStringLiteral("color_ceiling"))),
                  QStringLiteral("4290092000"));
        EXPECT_EQ(await(store->setting(QStringLiteral("desktop_theme"))), QStringLiteral("beige"));
    }
    // A new root on the same file reads back what the first one wrote.
    RootState restarted(openerFor(databases));
    restarted.open();
    ASSERT_TRUE(waitOpened(restarted));
    const Preferences &p = restarted.preferences();
    EXPECT_EQ(p.language, QStringLiteral("en"));
    EXPECT_EQ(p.unit, MeasureUnit::inch);
    EXPECT_EQ(p.themeStyle, TavolThemeStyle::beige);
    EXPECT_EQ(p.palette.floor, 0xFFD9785Du);
}

TEST(RootStateTest, BusyFlagsDropOverlappingRequestsAndTheCurrentValueWritesNothing)
{
    TempDatabases databases;
    RootState state(openerFor(databases));
    state.open();
    ASSERT_TRUE(waitOpened(state));
    auto store = state.store();

    // Choosing the value already in force finishes without storing any setting, so it stays
    // absent.
    ASSERT_TRUE(waitDone(state.changeLanguage(QStringLiteral("fr"))));
    EXPECT_FALSE(state.savingLanguage());
    EXPECT_EQ(await(store->setting(QStringLiteral("language"))), std::nullopt);
    ASSERT_TRUE(waitDone(state.changeMeasureUnit(MeasureUnit::mm)));
    EXPECT_EQ(await(store->setting(QStringLiteral("measure_unit"))), std::nullopt);

    QFuture<void> first = state.changeLanguage(QStringLiteral("en"));
    // Asked while the first change is still saving, this one is dropped and returned already
    // finished.
    QFuture<void> dropped = state.changeLanguage(QStringLiteral("fr"));
    EXPECT_TRUE(dropped.isFinished());
    ASSERT_TRUE(waitDone(first));
    EXPECT_EQ(state.preferences().language, QStringLiteral("en"));
    EXPECT_EQ(await(store->language()), QStringLiteral("en"));
}

TEST(RootStateTest, FailedWritesKeepThePreviousValueAndClearTheFlag)
{
    TempDatabases databases;
    RootState state(openerFor(databases));
    state.open();
    ASSERT_TRUE(waitOpened(state));

    // An unsupported language is refused: the future carries a failure, the flag drops and the old
    // value stays.
    QFuture<void> refused = state.changeLanguage(QStringLiteral("de"));
    ASSERT_TRUE(waitDone(refused));
    EXPECT_FALSE(failureOf(refused).isEmpty());
    EXPECT_FALSE(state.savingLanguage());
    EXPECT_EQ(state.preferences().language, QStringLiteral("fr"));

    // With the store closed, every later write fails.
    await(state.store()->close());
    QFuture<void> unit = state.changeMeasureUnit(MeasureUnit::inch);
    ASSERT_TRUE(waitDone(unit));
    EXPECT_FALSE(failureOf(unit).isEmpty());
    EXPECT_FALSE(state.savingUnit());
    EXPECT_EQ(state.preferences().unit, MeasureUnit::mm);

    QFuture<void> palette = state.changePalette(SurfacePalette().copyWith(0xFF84949F));
    ASSERT_TRUE(waitDone(palette));
    EXPECT_FALSE(failureOf(palette).isEmpty());
    EXPECT_EQ(state.preferences().palette, SurfacePalette());

    QFuture<void> theme = state.changeTheme(TavolThemeStyle::beige);
    ASSERT_TRUE(waitDone(theme));
    EXPECT_FALSE(failureOf(theme).isEmpty());
    EXPECT_EQ(state.preferences().themeStyle, TavolThemeStyle::anthracite);
}

TEST(RootStateTest, UnopenableFileFailsUntouchedAndRetryOpensOnceItIsGone)
{
    TempDatabases databases;
    // 8192 bytes of 'x' are not a database, so the open must fail and leave the file byte for byte
    // as it was.
    const QByteArray garbage(8192, 'x');
    {
        QFile file(databases.databasePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    RootState state(openerFor(databases));
    state.open();
    ASSERT_TRUE(waitOpened(state));
    EXPECT_TRUE(state.openFailed());
    EXPECT_FALSE(state.store());
    EXPECT_EQ(readFile(databases.databasePath()), garbage);

    ASSERT_TRUE(QFile::remove(databases.databasePath()));
    state.open();
    // open() clears the failure at once while it loads again.
    EXPECT_FALSE(state.openFailed()); // loading again
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.store() != nullptr; }, 10000));
    EXPECT_FALSE(state.openFailed());
}

TEST(RootStateTest, RootTakenDownClosesItsStore)
{
    TempDatabases databases;
    std::shared_ptr<LocalStore> store;
    {
        RootState state(openerFor(databases));
        state.open();
        ASSERT_TRUE(waitOpened(state));
        store = state.store();
        EXPECT_TRUE(failureOf(store->language()).isEmpty());
    }
    // After the root is destroyed, the store it held refuses operations.
    EXPECT_TRUE(isClosed(store));
}

TEST(RootStateTest, RootTakenDownWhileOpeningClosesTheStoreOnceOpened)
{
    TempDatabases databases;
    // The open is held by the test until the root is gone, whatever the database thread's pace.
    QPromise<std::shared_ptr<LocalStore>> opening;
    opening.start();
    bool shown = false;
    {
        // The opener hands out a future that the test finishes only after the root is gone.
        RootState state([&] { return opening.future(); });
        QObject::connect(&state, &RootState::opened, [&] { shown = true; });
        state.open();
    }
    const std::shared_ptr<LocalStore> store = databases.openStore();
    ASSERT_TRUE(store);
    // The store arrives after its root is destroyed; it must still be closed, and opened must
    // never fire.
    opening.addResult(store);
    opening.finish();
    EXPECT_TRUE(isClosed(store));
    EXPECT_FALSE(shown);
}
