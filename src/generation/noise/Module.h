#pragma once
#include <cstdint>
#include <memory>

namespace vm::gen::Quarnwick::Velmoral {

/// The base of every noise module: a function of 2, 3, 4 or 6 coordinates. A module's inputs are
/// modules too, so a recipe is a small acyclic graph shared by whoever holds its root (shared_ptr).
/// Each dimension is a separate evaluation: a module evaluates its inputs in the dimension of the call.
/// Modules take no locks; a graph holding a cache module serves one thread at a time.
class ImplicitModuleBase {
  public:
    virtual ~ImplicitModuleBase() = default;

    virtual int32_t Seed() const { return _seed; }
    virtual void SetSeed(int32_t seed) { _seed = seed; }

    /// The value at a point of two, three, four or six coordinates; each is its own evaluation, which
    /// by default is `Evaluate` over the call's coordinates.
    virtual double Get(double x, double y);
    virtual double Get(double x, double y, double z);
    virtual double Get(double x, double y, double z, double w);
    virtual double Get(double x, double y, double z, double w, double u, double v);

    /// The value at the point p of n coordinates (n is 2, 3, 4 or 6). The base yields 0.
    virtual double Evaluate(const double* p, int n);

  private:
    int32_t _seed = 0;
};

using ModulePtr = std::shared_ptr<ImplicitModuleBase>;

/// A module parameter: a module, or a number that becomes a constant module.
class ModuleArg {
  public:
    ModuleArg(double value);  // NOLINT: numbers stand in for constant modules on purpose
    template <typename T>
    ModuleArg(std::shared_ptr<T> module) : _module(std::move(module)) {}  // NOLINT
    const ModulePtr& Ptr() const { return _module; }
    operator ModulePtr() const { return _module; }  // NOLINT

  private:
    ModulePtr _module;
};

/// Evaluates a parameter module; a missing one stops the evaluation with an error.
double EvaluateInput(const ModulePtr& module, const double* p, int n);

}  // namespace vm::gen::Quarnwick::Velmoral
