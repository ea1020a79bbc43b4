// Files and the game's two folders: the packaged data folder (read-only: the catalog, images, fonts,
// sounds; next to the executable) and the per-user data folder (the save; XDG rules on Linux).
// Nothing here throws; failures come back as values and are logged by the caller's choice.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

// The packaged data folder: the folder of the executable unless set.
const std::string& data_dir();
void set_data_dir(std::string dir);
// A path inside the packaged data folder.
std::string data_path(std::string_view relative);

// The per-user data folder: $XDG_DATA_HOME/vantaro, else ~/.local/share/vantaro; created on demand.
std::string user_dir();
std::string user_path(std::string_view relative);
// Puts the per-user folder somewhere else for this run ("" restores the XDG rule): the developer
// modes run on a scratch folder so they can never touch the player's save.
void set_user_dir(std::string dir);
// The per-user folder the XDG rule gives, whatever set_user_dir says.
std::string player_user_dir();

std::optional<std::string> read_file(const std::string& path);
// Writes the whole file or nothing: a temporary beside it, flushed and synced, then renamed over the
// old one, so a crash or a failed write leaves the old file whole. mode gives the new file's permission
// bits (0600 for a file that holds a secret); the file is never visible with wider ones.
bool write_file_atomic(const std::string& path, std::string_view data, unsigned mode = 0644);
bool remove_file(const std::string& path);
bool file_exists(const std::string& path);
bool is_directory(const std::string& path);
// Creates the folder and its parents.
bool make_dirs(const std::string& path);
// The names (not paths) of a folder's entries, sorted; empty when it cannot be read.
std::vector<std::string> list_dir(const std::string& path, bool files_only = false);
std::string path_join(std::string_view a, std::string_view b);
std::string parent_dir(std::string_view path);
// The folder of the running executable.
std::string executable_dir();

namespace file_faults {
// Test hook: the next atomic write fails after this many bytes (negative: never).
void fail_writes_after(long long bytes);
// Whether such a fault waits for the next write.
bool armed();
}  // namespace file_faults

}  // namespace vt
