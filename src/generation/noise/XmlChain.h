#pragma once
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "generation/noise/Module.h"

namespace vm::gen::Quarnwick::Velmoral {

/// A module type the chains name but do not build; the message is the type.
class NotImplementedModule : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

/// A graph of noise modules described as XML: `module` elements (name, type and attributes) that refer to
/// earlier modules by name, and one `chain` element naming the module whose values the chain returns.
/// Built once by `FromString`; evaluation follows the source module's rules.
class ImplicitXmlChain : public ImplicitModuleBase {
  public:
    /// Throws on malformed XML, a refused or unknown type, an invalid attribute, a duplicate or missing
    /// name, a number that does not parse, or not exactly one chain element.
    static std::shared_ptr<ImplicitXmlChain> FromString(const std::string& text);

    const std::map<std::string, ModulePtr>& Modules() const { return _modules; }
    const ModulePtr& Source() const { return _source; }
    double Evaluate(const double* p, int n) override;

  private:
    ImplicitXmlChain() = default;
    std::map<std::string, ModulePtr> _modules;
    ModulePtr _source;
};

}  // namespace vm::gen::Quarnwick::Velmoral
