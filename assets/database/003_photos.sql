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

-- Photos of a deleted support, kept while the workspace's undo may bring the support back: its
-- history restores a room by inserting the support rows again, and the triggers that the open
-- routine makes (their bodies cannot live in this file) put the photos back with them. The open
-- routine forgets those kept for more than a day.
CREATE TABLE IF NOT EXISTS support_photos_undo (
    id TEXT PRIMARY KEY,
    support_id TEXT NOT NULL,
    position INTEGER NOT NULL,
    caption TEXT NOT NULL,
    taken_at TEXT,
    jpeg BLOB NOT NULL,
    thumbnail BLOB NOT NULL,
    deleted_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);

CREATE INDEX IF NOT EXISTS support_photos_undo_support_id ON support_photos_undo(support_id);
