#pragma once

// How a game module binds to the app. A module is a shared object built against the plug-in
// framework library (and Qt only), with hidden visibility, exporting one C function,
// orvane_module_info, that answers the table below. The app reads the table only after the
// module's bytes have passed the maker-signature check.
//
// Binary contract: the layout of these records, and the declaration order of the virtual
// functions of every framework class, are fixed for one ABI version. Any change to either
// needs a new kOrvaneAbiVersion; the app refuses a module built for another.
//
// Module duties: own every object you make and delete it in OnUnload or your destructor;
// parent every timer and connection to an object you own; leave no thread running; raise
// nothing out of recvMessage; build with the app's compiler, C++ library and Qt major version.

#include <QtGlobal>

#include <cstddef>
#include <type_traits>

class QObject;
class Unknown;

inline constexpr quint32 kOrvaneAbiVersion = 1;
inline constexpr const char* kOrvaneSdkVersion = "1.0.0.0";
inline constexpr const char* kOrvaneModuleEntry = "orvane_module_info";

extern "C" {

// A class-level function of a module class: takes nothing, answers an object or nothing.
struct OrvaneStaticFunction {
    const char* name;
    Unknown* (*function)();
};

struct OrvaneClassInfo {
    const char* name;
    const OrvaneStaticFunction* functions;
    std::size_t functionCount;
};

struct OrvaneModuleInfo {
    quint32 abiVersion; // kOrvaneAbiVersion of the framework the module was built against
    const char* sdkVersion;
    const OrvaneClassInfo* classes;
    std::size_t classCount;
    // The module's visual instance; nullptr lets the loader make a plain QObject.
    QObject* (*createInstance)();
};

using OrvaneModuleEntry = const OrvaneModuleInfo* (*)();

} // extern "C"

static_assert(std::is_standard_layout_v<OrvaneModuleInfo> &&
                  std::is_standard_layout_v<OrvaneClassInfo> &&
                  std::is_standard_layout_v<OrvaneStaticFunction>,
              "the module table is read across the module boundary");

// Marks the module's one exported function.
#define ORVANE_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
