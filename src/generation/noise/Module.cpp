/*
 * Packs the coordinates of each Get overload into an array and passes them to the virtual
 * Evaluate, so a module can serve all dimensions by overriding that one method.
 */
#include "generation/noise/Module.h"

#include <stdexcept>

#include "generation/noise/SimpleModules.h"

namespace vm::gen::Quarnwick::Velmoral {

double ImplicitModuleBase::Get(double x, double y) {
    // The array lives only for this call, so an Evaluate override must not keep the pointer.
    const double p[2] = {x, y};
    return Evaluate(p, 2);
}
double ImplicitModuleBase::Get(double x, double y, double z) {
    const double p[3] = {x, y, z};
    return Evaluate(p, 3);
}
double ImplicitModuleBase::Get(double x, double y, double z, double w) {
    const double p[4] = {x, y, z, w};
    return Evaluate(p, 4);
}
double ImplicitModuleBase::Get(double x, double y, double z, double w, double u, double v) {
    const double p[6] = {x, y, z, w, u, v};
    return Evaluate(p, 6);
}
double ImplicitModuleBase::Evaluate(const double*, int) {
    return 0;
}

// Wrapping the number lets readers of a parameter treat constants like any other module.
ModuleArg::ModuleArg(double value) : _module(std::make_shared<ImplicitConstant>(value)) {}

double EvaluateInput(const ModulePtr& module, const double* p, int n) {
    if (!module) throw std::invalid_argument("Noise module input is not set");
    return module->Evaluate(p, n);
}

}  // namespace vm::gen::Quarnwick::Velmoral
