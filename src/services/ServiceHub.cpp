/*
 * Keeps one process-wide Parts value in a function-local static, built on first use. install()
 * overwrites it whole, so members left null there drop the earlier ones.
 */
#include "services/ServiceHub.h"

namespace services {
namespace {
ServiceHub::Parts& state() {
    static ServiceHub::Parts p;
    return p;
}
} // namespace

void ServiceHub::install(const Parts& parts) {
    state() = parts;
}

void ServiceHub::clear() {
    state() = Parts{};
}

const ServiceHub::Parts& ServiceHub::parts() {
    return state();
}

const platform::Settings& ServiceHub::settings() {
    static const platform::Settings defaults;
    return state().settings ? *state().settings : defaults;
}

} // namespace services
