# The development module key (LORIMO_DEV_MODULE_KEY=ON): the build folder gets an Ed25519 key pair
# of its own, made once at build time by lorimo_devkey; the app trusts its public half beside
# LORIMO_MODULE_KEYS, and the stand-in backend serves the demo game signed with its private half.
# The private key stays in <build>/devkey/ (mode 0700, the file 0600): nothing installs or serves
# it, and the app only ever sees the generated header with the public key.
set(LORIMO_DEV_KEY_DIR ${CMAKE_BINARY_DIR}/devkey)
set(LORIMO_DEV_KEY_FILE ${LORIMO_DEV_KEY_DIR}/module_key.pem)
set(LORIMO_DEV_KEY_HEADER ${CMAKE_BINARY_DIR}/generated/devkey/DevModuleKey.h)

add_executable(lorimo_devkey ${CMAKE_SOURCE_DIR}/tools/devkey/devkey.cpp)
# The shared settings would build it with the sanitizers; it runs during the build.
target_compile_options(lorimo_devkey PRIVATE -Wall -Wextra -Wpedantic
                                             $<$<BOOL:${LORIMO_WERROR}>:-Werror>)
target_link_libraries(lorimo_devkey PRIVATE OpenSSL::Crypto LibArchive::LibArchive)

# The stamp, not the key, is the output: a clean of the build folder keeps the key pair.
set(key_stamp ${CMAKE_BINARY_DIR}/devkey-keypair.stamp)
add_custom_command(OUTPUT ${key_stamp}
  BYPRODUCTS ${LORIMO_DEV_KEY_HEADER}
  COMMAND lorimo_devkey keypair ${LORIMO_DEV_KEY_DIR} ${LORIMO_DEV_KEY_HEADER}
  COMMAND ${CMAKE_COMMAND} -E touch ${key_stamp}
  DEPENDS lorimo_devkey
  COMMENT "Development module key"
  VERBATIM)
add_custom_target(lorimo_devkey_pair DEPENDS ${key_stamp})

# Only the key list reads the header.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/game/main/ModuleVerifier.cpp
  TARGET_DIRECTORY lorimo_lib PROPERTIES COMPILE_DEFINITIONS LORIMO_DEV_MODULE_KEY=1)
add_dependencies(lorimo_lib lorimo_devkey_pair)

# The demo game: EchoGame packed with its descriptor and signature as
# EchoGame-<first 8 hex digits of the public key>.zip in the stand-in's game folder.
set(demo_stamp ${CMAKE_BINARY_DIR}/devkey-demo-game.stamp)
add_custom_command(OUTPUT ${demo_stamp}
  COMMAND lorimo_devkey package ${LORIMO_DEV_KEY_FILE} $<TARGET_FILE:EchoGame>
          ${LORIMO_DEMO_GAME_VERSION} ${LORIMO_DEMO_GAME_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${demo_stamp}
  DEPENDS lorimo_devkey EchoGame ${key_stamp}
  COMMENT "Demo game package"
  VERBATIM)
add_custom_target(lorimo_demo_game ALL DEPENDS ${demo_stamp})
add_dependencies(lorimo_standin lorimo_demo_game)
