-- Photos of the supports. Run at every open (it only creates what is missing), so a database of
-- any earlier release gains the table without a new schema version: an earlier release still
-- opens the file, and since the link below is SQLite's own, a support it deletes still takes
-- its photos with it. Statements are separated by semicolons, none inside a statement.

CREATE TABLE IF NOT EXISTS support_photos (
    id TEXT PRIMARY KEY,
    support_id TEXT NOT NULL REFERENCES supports(id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    caption TEXT NOT NULL DEFAULT '',
    taken_at TEXT,
    jpeg BLOB NOT NULL,
    thumbnail BLOB NOT NULL
);

CREATE INDEX IF NOT EXISTS support_photos_support_id ON support_photos(support_id, position);
