#include "model/output_names_json.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <memory>

#include "model/output_name.h"

namespace model {
namespace {

using JsonPtr = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;

std::string Printed(const cJSON* item) {
    char* text = cJSON_PrintUnformatted(item);
    if (text == nullptr) {
        return {};
    }
    std::string printed(text);
    cJSON_free(text);
    return printed;
}

}  // namespace

// The member goes in as text before the closing brace, so every byte the
// file had before stays as it was.
std::string WithOutputNames(const std::string& fileText, std::span<const std::string> names) {
    const bool anyName =
        std::any_of(names.begin(), names.end(), [](const std::string& n) { return !n.empty(); });
    const size_t close = fileText.find_last_of('}');
    if (!anyName || close == std::string::npos || fileText.empty() || fileText.front() != '{') {
        return fileText;
    }
    JsonPtr list(cJSON_CreateArray(), cJSON_Delete);
    for (const std::string& name : names) {
        cJSON_AddItemToArray(list.get(), cJSON_CreateString(OutputNameOf(name).c_str()));
    }
    const std::string member = Printed(list.get());
    if (member.empty()) {
        return fileText;
    }
    const bool emptyObject = fileText.find_first_not_of(" \t\r\n", 1) == close;
    return fileText.substr(0, close) + (emptyObject ? "" : ",") + "\"" + kOutputNamesMember +
           "\":" + member + fileText.substr(close);
}

std::optional<std::vector<std::string>> OutputNamesIn(std::string_view fileText, size_t outputs) {
    JsonPtr root(cJSON_ParseWithLength(fileText.data(), fileText.size()), cJSON_Delete);
    const cJSON* list = cJSON_IsObject(root.get())
                            ? cJSON_GetObjectItemCaseSensitive(root.get(), kOutputNamesMember)
                            : nullptr;
    if (!cJSON_IsArray(list)) {
        return std::nullopt;
    }
    std::vector<std::string> names(outputs);
    size_t i = 0;
    for (const cJSON* item = list->child; item != nullptr && i < outputs; item = item->next, ++i) {
        if (cJSON_IsString(item) && item->valuestring != nullptr) {
            names[i] = OutputNameOf(item->valuestring);
        }
    }
    return names;
}

}  // namespace model
