#pragma once
#include <array>
#include <memory>

#include "generation/noise/Module.h"

namespace vm::gen::Quarnwick::Velmoral {

/// Worley-style noise: one feature point per lattice cell; a query reports the four smallest squared
/// distances to nearby points (ascending) and a value of each point's cell. Pure; any thread.
void CellularFunction(const double* p, int n, int32_t seed, double f[4], double disp[4]);
void CellularFunction(double x, double y, int32_t seed, double f[4], double disp[4]);
void CellularFunction(double x, double y, double z, int32_t seed, double f[4], double disp[4]);
void CellularFunction(double x, double y, double z, double w, int32_t seed, double f[4], double disp[4]);
void CellularFunction(double x, double y, double z, double w, double u, double v, int32_t seed, double f[4],
                      double disp[4]);
/// Inserts one candidate into the sorted four-entry lists; an equal distance goes after the kept one.
void AddDistance(double f[4], double disp[4], double testdist, double testdisp);

/// The last query of one dimension: its coordinates (the first n of X, Y, Z, W, U, V), the four
/// smallest squared distances `F`, ascending, and the cell value `D` of each.
struct CellularCache {
    double X = 0, Y = 0, Z = 0, W = 0, U = 0, V = 0;
    bool IsValid = false;
    std::array<double, 4> F{}, D{};

    double& Coordinate(int axis) {
        switch (axis) {
            case 0:
                return X;
            case 1:
                return Y;
            case 2:
                return Z;
            case 3:
                return W;
            case 4:
                return U;
            default:
                return V;
        }
    }
};

/// Remembers the last query of each dimension. One thread at a time.
class CellularGenerator {
  public:
    int32_t Seed() const { return _seed; }
    void SetSeed(int32_t seed);
    /// The record of the query's dimension, searched anew unless it already holds these coordinates.
    /// It is this generator's own and the next query of that dimension overwrites it.
    const CellularCache& Get(const double* p, int n);
    const CellularCache& Get(double x, double y);
    const CellularCache& Get(double x, double y, double z);
    const CellularCache& Get(double x, double y, double z, double w);
    const CellularCache& Get(double x, double y, double z, double w, double u, double v);

  private:
    int32_t _seed = 10000;
    CellularCache cache2D, cache3D, cache4D, cache6D;
};

/// Weights the four distances of a cellular query by its coefficients.
class ImplicitCellular : public ImplicitModuleBase {
  public:
    explicit ImplicitCellular(std::shared_ptr<CellularGenerator> generator);
    const std::shared_ptr<CellularGenerator>& Generator() const { return _generator; }
    void SetGenerator(std::shared_ptr<CellularGenerator> generator);
    double Evaluate(const double* p, int n) override;
    std::array<double, 4> Coefficients{};

  private:
    std::shared_ptr<CellularGenerator> _generator;
};

}  // namespace vm::gen::Quarnwick::Velmoral
