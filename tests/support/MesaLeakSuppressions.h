#pragma once

// LeakSanitizer suppressions for the allocations Mesa keeps until process exit; programs that
// start GL return them (with their own additions) from __lsan_default_suppressions.
#define OQ_MESA_LEAK_SUPPRESSIONS \
    "leak:libEGL_mesa.so\n"       \
    "leak:libGLX_mesa.so\n"       \
    "leak:libglapi.so\n"          \
    "leak:libLLVM\n"              \
    "leak:_dri.so\n"              \
    "leak:libgallium\n"

#include <dlfcn.h>
#include <link.h>

#include <string>

namespace oq::test {

// Keeps Mesa's EGL vendor library and its software driver loaded for the rest of the process. A
// test that starts and quits SDL's video more than once otherwise has the driver unloaded at each
// quit, and its leaks then have no module name for the suppressions above to match.
inline void KeepMesaLoaded()
{
    void *egl = dlopen("libEGL_mesa.so.0", RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    if (egl == nullptr) return;
    link_map *map = nullptr;
    if (dlinfo(egl, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr) return;
    std::string folder = map->l_name;
    folder.erase(folder.find_last_of('/') + 1);
    dlopen((folder + "dri/swrast_dri.so").c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
}

}  // namespace oq::test
