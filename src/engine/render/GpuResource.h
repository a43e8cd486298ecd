#pragma once

#include <cstdint>
#include <memory>

namespace engine {

/// What a graphics back end keeps on the GPU for one mesh, texture or shader. The CPU-side object owns
/// it and frees it with itself; the back end creates it on first use and re-creates it when the object
/// changes or the graphics context has been replaced. Main thread only.
class GpuResource {
  public:
    virtual ~GpuResource() = default;
};

/// The slot an asset keeps its back-end data in, with the change counter the back end compares.
struct GpuSlot {
    std::unique_ptr<GpuResource> resource;
    std::uint64_t uploadedVersion = 0;
    std::uint64_t uploadedColorVersion = 0;
};

}  // namespace engine
