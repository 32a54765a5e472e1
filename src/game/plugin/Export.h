#pragma once

// Marks the classes of the plug-in framework library as visible from outside it. Game modules
// build with hidden visibility; with this on the declarations they still refer to the
// library's one copy of each class's virtual table and type information, so dynamic_cast and
// exceptions work across the boundary.
#define ORVANE_EXPORT __attribute__((visibility("default")))
