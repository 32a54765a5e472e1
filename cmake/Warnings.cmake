# Compiler settings shared by every target of the project.
add_library(lorimo_settings INTERFACE)
target_compile_options(lorimo_settings INTERFACE -Wall -Wextra -Wpedantic)
if(LORIMO_WERROR)
  target_compile_options(lorimo_settings INTERFACE -Werror)
endif()
if(LORIMO_SANITIZE)
  target_compile_options(lorimo_settings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                   -fno-sanitize-recover=undefined)
  target_link_options(lorimo_settings INTERFACE -fsanitize=address,undefined)
endif()
if(LORIMO_FUZZ)
  target_compile_options(lorimo_settings INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                   -fno-omit-frame-pointer)
  target_link_options(lorimo_settings INTERFACE -fsanitize=address,undefined)
endif()
