#include "app/settings.h"

#include <mutex>

#include "app/model_cfg.h"
#include "platform/file_names.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

namespace app {
namespace {

constexpr size_t kMaxPathChars = 260;

// The link keeps values from the threads that write to the amplifier while
// the windows keep theirs: one read or write of the file at a time, so that
// no rewrite of the file loses another's key.
std::mutex gSettingsLock;

}  // namespace

std::string SettingsFilePath() {
    std::string folder = platform::AppConfigFolder();
    if (folder.empty()) {
        folder = platform::CurrentDirectory();
    }
    std::string path = platform::PathInFolder(folder, kSettingsFileName);
    if (path.size() > kMaxPathChars) {
        path = platform::PathInFolder(platform::CurrentDirectory(), kSettingsFileName);
    }
    return path;
}

bool MarkerFileExists(const std::string& name) {
    return platform::FileExistsInCurrentDirectory(name);
}

int ReadSettingInt(const std::string& section, const std::string& key, int fallback) {
    std::lock_guard<std::mutex> hold(gSettingsLock);
    return platform::GetPrivateProfileInt(section, key, fallback, SettingsFilePath());
}

std::string ReadSettingString(const std::string& section, const std::string& key,
                              const std::string& fallback, size_t maxChars) {
    std::lock_guard<std::mutex> hold(gSettingsLock);
    return platform::GetPrivateProfileString(section, key, fallback, SettingsFilePath(), maxChars);
}

bool WriteSetting(const std::string& section, const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> hold(gSettingsLock);
    return platform::WritePrivateProfileString(section, key, value, SettingsFilePath());
}

int ReadLanguageSetting() {
    const ModelCfg& cfg = CurrentModelCfg();
    if (cfg.mFORCE_LANGUAGE_ENG) {
        return 0;
    }
    return ReadSettingInt("config", "lan", cfg.mENABLE_DEFAULT_ENG ? 0 : 1);
}

}  // namespace app
