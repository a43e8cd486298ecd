#pragma once

#include <pugixml.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

namespace vm {

/// Reads typed records from XML texts among the built-in read-only resources. A record type reads
/// itself with a static `FromXml(const pugi::xml_document&)`. Keeps no state; any thread.
class XmlHelper {
  public:
    /// The record in the resource `filename` (a final ".xml" may be given or left out). Throws
    /// std::runtime_error "No file <filename> at this address!" when there is none, and the record
    /// type's error when the text is not its record.
    template <class T>
    static T LoadXmlData(std::string_view filename) {
        const pugi::xml_document document = Parse(filename);
        return T::FromXml(document);
    }
    /// Records are read only: writing one does nothing.
    template <class T>
    static void SaveXmlData(std::string_view /*filename*/, const T& /*data*/) {}

    /// The resource name of a file name: without a final ".xml".
    static std::string ResourceName(std::string_view filename);

  private:
    static pugi::xml_document Parse(std::string_view filename);
};

}  // namespace vm
