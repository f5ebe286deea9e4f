# Sourced by window tests that start from a stored game: seed_store DIR KEY=N... writes
# integers into the settings store a run with --data-dir DIR opens, in the store's own
# table (see src/platform/core/settings_store.cpp).
seed_store() {  # DIR KEY=N...
    local dir=$1 rows=() pair
    shift
    command -v sqlite3 >/dev/null || fail "sqlite3 is missing (Debian package sqlite3)"
    for pair in "$@"; do rows+=("('${pair%%=*}', ${pair#*=}, NULL)"); done
    mkdir -p "$dir"
    local IFS=,
    sqlite3 "$dir/settings.db" "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, ival INTEGER, sval TEXT) WITHOUT ROWID;
        INSERT OR REPLACE INTO kv VALUES ${rows[*]};" || fail "cannot seed $dir/settings.db"
}
stored_int() {  # DIR KEY
    sqlite3 "$1/settings.db" "SELECT ival FROM kv WHERE key='$2'"
}
