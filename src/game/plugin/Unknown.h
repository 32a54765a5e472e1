#pragma once

#include "game/plugin/Export.h"
#include "game/plugin/GUID.h"

// The root of every framework object. An object answers an interface query with the object
// that implements the interface (itself, or another object it owns), or nothing. Each class
// answers its own identifiers first and otherwise hands the query to its base. Answers are
// never owned by the caller.
class ORVANE_EXPORT Unknown {
public:
    // "FCB84C53-076D-49ed-9A05-436597688CE4"
    [[nodiscard]] static const CLSID& IID();

    Unknown() = default;
    Unknown(const Unknown&) = delete;
    Unknown& operator=(const Unknown&) = delete;
    virtual ~Unknown();

    [[nodiscard]] virtual Unknown* QueryInterface(const CLSID& iid);
};

// The object's implementation of T, asked for by T's identifier, or nullptr.
template <class T>
[[nodiscard]] T* interface_cast(Unknown* object) {
    return object ? dynamic_cast<T*>(object->QueryInterface(T::IID())) : nullptr;
}
