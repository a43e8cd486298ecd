/*
 * Finds an XML resource under the streaming assets path and parses it with pugixml; a missing
 * service locator, a missing resource and damaged XML each leave as std::runtime_error.
 */
#include "persistence/files/XmlHelper.h"

#include "core/services/ServiceLocator.h"
#include "engine/platform/Resources.h"

namespace vm {

std::string XmlHelper::ResourceName(std::string_view filename) {
    constexpr std::string_view kExtension = ".xml";
    // Removes one ending at most, and only in lower case: "a.xml.xml" becomes "a.xml".
    if (filename.ends_with(kExtension)) filename.remove_suffix(kExtension.size());
    return std::string(filename);
}

pugi::xml_document XmlHelper::Parse(std::string_view filename) {
    const std::string missing = "No file " + std::string(filename) + " at this address!";
    IServiceLocator* services = ServiceLocator::Instance();
    if (services == nullptr) throw std::runtime_error(missing);
    const engine::Resources resources(services->StreamingAssetsPath());
    // Resources refuse any path that would leave the built-in folder.
    auto text = resources.ReadText(ResourceName(filename) + ".xml");
    // The bare name is a second choice, for a resource stored without the extension.
    if (!text) text = resources.ReadText(ResourceName(filename));
    if (!text) throw std::runtime_error(missing);
    pugi::xml_document document;
    // load_buffer copies the text, so the returned document does not depend on it.
    const pugi::xml_parse_result parsed = document.load_buffer(text->data(), text->size());
    if (!parsed)
        throw std::runtime_error("XML resource " + std::string(filename) +
                                 " is damaged: " + parsed.description());
    return document;
}

}  // namespace vm
