/*
 * Tests the string forms of the enumerations. Each value has a stored name, and reading it back
 * must give the same value. The strict readers take only that exact stored spelling. The "any
 * name" readers also take the enum's own camel-case spelling. Support kinds differ: their strict
 * reader falls back to plate instead of refusing.
 */
#include "core/enums.h"

#include <gtest/gtest.h>

using namespace tavolune;

TEST(Enums, SurfacesStoreWithUnderscoreBeforeCapitals)
{
    // Order matters here: entry i must match entry i of allMountSurfaces, and every name must map
    // in both directions.
    const QStringList stored{"floor", "ceiling", "x_min", "x_max", "y_min", "y_max"};
    ASSERT_EQ(allMountSurfaces().size(), stored.size());
    for (int i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(storedName(allMountSurfaces()[i]), stored[i]);
        EXPECT_EQ(mountSurfaceFromStoredName(stored[i]), allMountSurfaces()[i]);
    }
}

TEST(Enums, SurfaceNamesOtherThanTheStoredFormAreRefused)
{
    // Camel case, upper case, a capital letter, empty text and a leading space all fail, so
    // matching is exact with no trimming.
    for (const char *name : {"xMin", "X_MIN", "Floor", "", " floor"})
        EXPECT_FALSE(mountSurfaceFromStoredName(QString::fromLatin1(name))) << name;
}

TEST(Enums, StoredNamesOfTheOtherEnumerations)
{
    EXPECT_EQ(storedName(MeasureUnit::inch), "inch");
    EXPECT_EQ(storedName(OriginCorner::topRight), "topRight");
    EXPECT_EQ(storedName(SupportKind::pipeSaddle), "pipe_saddle");
    EXPECT_EQ(storedName(PipeRouteMode::fortyFive), "fortyFive");
    EXPECT_EQ(measureUnitFromName(u"cm"), MeasureUnit::cm);
    // The inch symbol "in" is not a name the reader takes back; only "inch" is.
    EXPECT_FALSE(measureUnitFromName(u"in"));
    EXPECT_EQ(pipeRouteModeFromName(u"ninety"), PipeRouteMode::ninety);
    EXPECT_FALSE(originCornerFromName(u"BottomLeft"));
}

TEST(Enums, OnlyPipeSaddleNamesAPipeSaddle)
{
    EXPECT_EQ(supportKindFromStoredName(u"pipe_saddle"), SupportKind::pipeSaddle);
    // supportKindFromStoredName returns a kind, not an optional. Anything other than exactly
    // "pipe_saddle", including the empty text, falls back to plate.
    for (const char *name : {"plate", "pipeSaddle", "PIPE_SADDLE", ""})
        EXPECT_EQ(supportKindFromStoredName(QString::fromLatin1(name)), SupportKind::plate)
            << '"' << name << '"';
}

TEST(Enums, FileNamesTakeTheStoredAndTheOwnSpelling)
{
    EXPECT_EQ(mountSurfaceFromAnyName("x_min"), MountSurface::xMin);
    EXPECT_EQ(mountSurfaceFromAnyName("yMax"), MountSurface::yMax);
    EXPECT_EQ(supportKindFromAnyName("pipe_saddle"), SupportKind::pipeSaddle);
    EXPECT_EQ(supportKindFromAnyName("pipeSaddle"), SupportKind::pipeSaddle);
    EXPECT_EQ(originCornerFromAnyName("topLeft"), OriginCorner::topLeft);
    // The lenient readers are still case-exact and refuse spaces. Origin corners refuse "top_left"
    // because corners have only the camel-case spelling.
    for (const char *name : {"X_MIN", "x_Min", "", "pipe saddle", "top_left"}) {
        EXPECT_FALSE(mountSurfaceFromAnyName(name)) << name;
        EXPECT_FALSE(supportKindFromAnyName(name)) << name;
        EXPECT_FALSE(originCornerFromAnyName(name)) << name;
    }
}
