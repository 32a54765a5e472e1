# Hosts of the outside services, fixed when the program is built. The defaults point at the
# local stand-in backend (tools/standin): the chat proxy's dispatch port is the protocol's own,
# and the web root carries a port of its own, one that needs no privileges to serve.
set(LORIMO_WEB_ROOT_HOST "127.0.0.1:8180" CACHE STRING
    "Host of the web root (web APIs and pictures), optionally with a port")
set(LORIMO_CHAT_PROXY_HOST "127.0.0.1" CACHE STRING "Host of the chat proxy (room dispatch endpoint)")
set(LORIMO_GAME_LIST_HOST "127.0.0.1:8180" CACHE STRING
    "Host of the game-list service, optionally with a port (the stand-in serves it on its web root)")
# A build folder configured before the web root had a port keeps the old default in its cache:
# plain http on port 80, which nothing local serves.
if(LORIMO_WEB_ROOT_HOST STREQUAL "127.0.0.1")
  set_property(CACHE LORIMO_WEB_ROOT_HOST PROPERTY VALUE "127.0.0.1:8180")
endif()
if(LORIMO_GAME_LIST_HOST STREQUAL "127.0.0.1")
  set_property(CACHE LORIMO_GAME_LIST_HOST PROPERTY VALUE "127.0.0.1:8180")
endif()
