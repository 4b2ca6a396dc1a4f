/*
 * Registers the skin's language files with the shared text table, picks the current language from
 * the stored "lan" number, and switches it while the program runs. SetUpLanguages must run first:
 * it clears the table, registers each file and applies the stored choice. SwitchLanguage then
 * moves the text table, Qt's own translator, the stored setting and every registered window to the
 * new language in one call.
 */
#include "ui/skin/languages.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

#include "app/log.h"
#include "app/settings.h"
#include "toolkit/skin.h"
#include "toolkit/text_resources.h"
#include "toolkit/window.h"
#include "toolkit/window_registry.h"

namespace ui {

namespace {

// A file that cannot be read or registered is only logged, so the other languages still load.
void Register(const char* path, const char* name) {
    auto text = toolkit::Skin::Instance().ReadFile(path);
    if (!text || !toolkit::Texts().RegisterLanguage(*text, name)) {
        app::Log("language file %s cannot be loaded\n", path);
    }
}

// Qt's own texts (the file dialogs, the edits' menus) in the language shown:
// Debian's translations of Qt, where they are installed; English otherwise.
void ShowQtTextsIn(const std::string& language) {
    // Kept between calls so each switch first removes and frees the previous translator; this
    // function never leaves more than one installed.
    static QTranslator* installed = nullptr;
    if (installed != nullptr) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    // Languages with no locale here, English among them, leave no translator installed, so Qt's
    // own texts stay English.
    const char* locale = language == kLanguageChinese   ? "zh_CN"
                         : language == kLanguageRussian ? "ru"
                         : language == kLanguageGerman  ? "de"
                                                        : nullptr;
    if (locale == nullptr || QCoreApplication::instance() == nullptr) {
        return;
    }
    // On a failed load or install the translator is deleted and installed stays null, so the next
    // call has nothing to remove.
    auto* translator = new QTranslator;
    if (translator->load(QString("qtbase_") + locale,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator)) {
        installed = translator;
    } else {
        app::Log("Qt's own texts stay English: no qtbase_%s translation\n", locale);
        delete translator;
    }
}

}  // namespace

// Example: a stored 2 gives the Russian name, and 4 or -1 gives an empty name, which
// SetUpLanguages treats as no choice.
std::string LanguageNameForSetting(int value) {
    switch (value) {
        case 0:
            return kLanguageEnglish;
        case 1:
            return kLanguageChinese;
        case 2:
            return kLanguageRussian;
        case 3:
            return kLanguageGerman;
        default:
            return {};
    }
}

void SetUpLanguages(const app::ModelCfg& model) {
    toolkit::TextResources& texts = toolkit::Texts();
    texts.Clear();
    texts.SetTextQuery([](const std::string&) { return std::optional<std::string>(); });
    Register("lan/lan_en.xml", kLanguageEnglish);
    Register("lan/lan_cn.xml", kLanguageChinese);
    // Russian is registered only for models with mENABLE_RUSSIA set; German is registered either
    // way.
    if (model.mENABLE_RUSSIA) {
        Register("lan/lan_ru.xml", kLanguageRussian);
    }
    Register("lan/lan_de.xml", kLanguageGerman);
    int stored = app::ReadLanguageSetting();
    std::string name = LanguageNameForSetting(stored);
    // With no usable stored value, SetLanguage is not called and the table keeps whichever
    // language it already has current.
    if (!name.empty()) {
        texts.SetLanguage(name);
    }
    ShowQtTextsIn(texts.CurrentLanguage());
}

bool SwitchLanguage(const std::string& name, const std::string& storedValue) {
    toolkit::TextResources& texts = toolkit::Texts();
    // The names are compared without case, so "RU" matches a current "ru", and the call returns
    // false with nothing written or redrawn.
    if (QString::fromStdString(texts.CurrentLanguage())
            .compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0) {
        return false;
    }
    app::Log("change language to %s - %s\n", name.c_str(), storedValue.c_str());
    texts.SetLanguage(name);
    ShowQtTextsIn(name);
    // storedValue is written as given; it must be the number LanguageNameForSetting maps back to
    // name, or the next start-up picks another language.
    app::WriteSetting("config", "lan", storedValue);
    // Every window in the registry rereads its texts, so open dialogs change language without
    // being reopened.
    for (toolkit::Window* window : toolkit::window_registry::All()) {
        window->Retranslate();
    }
    app::Log("change language finish\n");
    return true;
}

}  // namespace ui
