# Peer libraries of the benchmark programs, linked per program:
#   if(TARGET NAME_bench) target_link_libraries(NAME_bench PRIVATE ...) endif()
if(TARGET font_bench)
  target_link_libraries(font_bench PRIVATE PkgConfig::FREETYPE)
endif()
if(TARGET blit_bench)
  pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
  target_link_libraries(blit_bench PRIVATE PkgConfig::PIXMAN)
endif()
