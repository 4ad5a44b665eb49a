-- Upgrade of a version-1 database: the settings that the workspace and the preferences keep,
-- and the lookup indexes of the workspace. The new room and support columns are added by the
-- open routine's column steps, which run after this script.

CREATE TABLE IF NOT EXISTS settings (
    key TEXT PRIMARY KEY,
    value TEXT
);

CREATE INDEX IF NOT EXISTS rooms_project_id ON rooms(project_id);

CREATE INDEX IF NOT EXISTS supports_room_id ON supports(room_id);
