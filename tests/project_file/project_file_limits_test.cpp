// A project file edited by hand can hold what no form accepts: the import refuses it whole.

#include "core/database/local_store.h"
#include "core/demo_records.h"
#include "core/errors.h"
#include "platform/sql_database.h"
#include "services/project_file/project_file_service.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace tavolune {
namespace {

using testing::await;
using testing::databaseOf;
using testing::failureOf;
using testing::fixturePath;
using testing::readFile;
using testing::TempDatabases;

qint64 count(LocalStore &store, const char *table)
{
    const QList<RowMap> rows = await(databaseOf(store).query(
        QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(QLatin1String(table))));
    return rows.first().value(u"n").toLongLong();
}

TEST(ProjectFileLimits, AFileWithAValueNoFormAcceptsIsRefusedAndNothingIsStored)
{
    const QByteArray sound
        = readFile(fixturePath(QStringLiteral("project_files/current.tavolune")));
    struct Case
    {
        const char *what;
        const char *from;
        const char *to;
    };
    // Each replaces the first occurrence: the first room, its first support.
    const Case cases[] = {
        {"support outside the room", "\"xMm\": 1800.0", "\"xMm\": 99999.0"},
        {"1000 holes", "\"holeCount\": 4", "\"holeCount\": 1000"},
        {"plate of 999,999,999 mm", "\"plateLengthMm\": 240.0", "\"plateLengthMm\": 999999999.0"},
        {"spacing of 1 km", "\"spacingXmm\": 180.0", "\"spacingXmm\": 1000000.0"},
        {"room 1e9 mm long", "\"lengthMm\": 8000.0", "\"lengthMm\": 1e9"},
        {"saddle rising through the ceiling", "\"supportHeightMm\": 900.0",
         "\"supportHeightMm\": 3000.0"},
        {"saddle without route order", "\"routeOrder\": 1", "\"routeOrder\": 0"},
        {"two holes on both axes", "\"holeCount\": 6", "\"holeCount\": 2"},
    };
    TempDatabases databases;
    auto store = databases.openStore();
    const qint64 projects = count(*store, "projects");
    const qint64 rooms = count(*store, "rooms");
    const qint64 supports = count(*store, "supports");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray text = sound;
        const qsizetype at = text.indexOf(c.from);
        ASSERT_GE(at, 0);
        text.replace(at, qsizetype(qstrlen(c.from)), c.to);
        // The file reads: only the limits refuse it, as a format error (the "invalid file"
        // notice), before the store is touched.
        const ImportedProject imported = ProjectFileService::decode(text);
        EXPECT_THROW(ProjectFileService::checkImported(imported), FormatError);
        EXPECT_FALSE(failureOf(ProjectFileService::persist(*store, imported)).isEmpty());
        EXPECT_EQ(count(*store, "projects"), projects);
        EXPECT_EQ(count(*store, "rooms"), rooms);
        EXPECT_EQ(count(*store, "supports"), supports);
    }
}

TEST(ProjectFileLimits, WhatTheProgramWritesItReadsBack)
{
    // The demonstration room and the sample file are within every limit.
    ImportedProject demo{demo::project(), {demo::room()}, demo::supports(), {}, {}};
    EXPECT_NO_THROW(ProjectFileService::checkImported(demo));
    const ImportedProject sample = ProjectFileService::decode(
        readFile(fixturePath(QStringLiteral("project_files/current.tavolune"))));
    EXPECT_NO_THROW(ProjectFileService::checkImported(sample));
}

} // namespace
} // namespace tavolune
