-- Schema of a new database (version 2). The open routine adds later columns itself when an
-- older file lacks them. Statements are separated by semicolons, none inside a statement.

CREATE TABLE IF NOT EXISTS projects (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    reference TEXT NOT NULL DEFAULT '',
    site TEXT NOT NULL DEFAULT '',
    author TEXT NOT NULL DEFAULT '',
    revision TEXT NOT NULL DEFAULT 'A',
    unit TEXT NOT NULL DEFAULT 'mm',
    status TEXT NOT NULL DEFAULT 'in_progress',
    is_demo INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS rooms (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    length_mm REAL NOT NULL,
    width_mm REAL NOT NULL,
    height_mm REAL NOT NULL,
    origin_corner TEXT NOT NULL DEFAULT 'bottomLeft',
    swap_xy INTEGER NOT NULL DEFAULT 0
);

CREATE INDEX IF NOT EXISTS rooms_project_id ON rooms(project_id);

CREATE TABLE IF NOT EXISTS supports (
    id TEXT PRIMARY KEY,
    room_id TEXT NOT NULL REFERENCES rooms(id) ON DELETE CASCADE,
    label TEXT NOT NULL,
    surface TEXT NOT NULL,
    x_mm REAL NOT NULL,
    y_mm REAL NOT NULL,
    z_mm REAL NOT NULL,
    plate_length_mm REAL NOT NULL,
    plate_width_mm REAL NOT NULL,
    plate_thickness_mm REAL NOT NULL DEFAULT 10,
    hole_count INTEGER NOT NULL DEFAULT 4,
    hole_diameter_mm REAL NOT NULL DEFAULT 12,
    spacing_x_mm REAL NOT NULL DEFAULT 100,
    spacing_y_mm REAL NOT NULL DEFAULT 60,
    model TEXT NOT NULL DEFAULT 'Platine standard',
    notes TEXT NOT NULL DEFAULT '',
    rotation_deg REAL NOT NULL DEFAULT 0,
    support_kind TEXT NOT NULL DEFAULT 'plate',
    support_height_mm REAL NOT NULL DEFAULT 0,
    pipe_diameter_mm REAL NOT NULL DEFAULT 0,
    route_order INTEGER NOT NULL DEFAULT 0
);

CREATE INDEX IF NOT EXISTS supports_room_id ON supports(room_id);

CREATE TABLE IF NOT EXISTS settings (
    key TEXT PRIMARY KEY,
    value TEXT
);
