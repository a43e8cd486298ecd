/*
 * Holds the process-wide locator in a function-local static, creates it on first access and lets
 * its network root be set once.
 */
#include "net/NetworkServiceLocator.h"

#include <stdexcept>

namespace vm {
namespace {

std::unique_ptr<NetworkServiceLocator>& Current() {
    static std::unique_ptr<NetworkServiceLocator> locator;
    return locator;
}

}  // namespace

NetworkServiceLocator& NetworkServiceLocator::I() {
    auto& locator = Current();
    if (!locator) locator = std::make_unique<NetworkServiceLocator>();
    return *locator;
}

// References obtained from I() earlier dangle after this, because the old locator is destroyed
// once the new one is in place.
void NetworkServiceLocator::ResetForTest() {
    Current() = std::make_unique<NetworkServiceLocator>();
}

void NetworkServiceLocator::SetNetRoot(NetRootSettings settings) {
    if (_netRoot) throw std::logic_error("Root is already set!");
    _netRoot = std::make_unique<NetRoot>(std::move(settings));
}

}  // namespace vm
