// Where the program keeps its files on this platform.
#pragma once

#include <string>

namespace platform {

// The program's folder name under the user's configuration folder.
inline constexpr const char* kProgramFolderName = "tq-dsp-audio";

// The application configuration folder ($XDG_CONFIG_HOME/tq-dsp-audio, else
// $HOME/.config/tq-dsp-audio; on Windows the machine-wide application-data
// folder's tq-dsp-audio), created when missing. Empty when it cannot be
// resolved or created.
std::string AppConfigFolder();

// A folder of the program's own in the user's data folder
// ($XDG_DATA_HOME/tq-dsp-audio/<name>, else $HOME/.local/share/...; on
// Windows the user's local application-data folder), for
// files the program reads back and trusts (auto-saves, a tune kept from
// offline work). The program's folder and this one are created with mode
// 0700 and used only when they are folders of this user, not links; one of
// this user open to others is closed to 0700. Empty when there is no such
// folder or it is not safe to use.
std::string UserDataFolder(const std::string& name);

// A folder of this user's own in the temporary folder
// ($TMPDIR/tq-dsp-audio-<uid>; on Windows the user's own temporary folder's
// tq-dsp-audio), made with mode 0700 and used only when it is
// a folder of this user, not a link: another user can neither take a name in
// it nor plant one. Empty when it is not safe to use.
std::string UserTempFolder();

// The program keeps its log, marker files and auto-saves in the current
// directory. Started from its Start-menu entry on Windows it starts in
// Program Files, where a user cannot write: it then works in the user's
// "Documents\TQ DSP Audio" instead. Elsewhere the current directory stays.
void UseWritableCurrentDirectory();

// The current directory ("." when it cannot be read).
std::string CurrentDirectory();

// Whether a file of this name exists in the current directory.
bool FileExistsInCurrentDirectory(const std::string& name);

// The folder for temporary files ($TMPDIR, else /tmp; on Windows the user's
// TMP).
std::string TempFolder();

// Accepts both '/' and '\\' as separators in a file name from a user or a
// stored profile, and returns it with '/'.
std::string NormalizeSeparators(std::string path);

}  // namespace platform
