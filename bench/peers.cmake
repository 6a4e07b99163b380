# Peer libraries of the benchmark programs, linked per program:
#   if(TARGET NAME_bench) target_link_libraries(NAME_bench PRIVATE ...) endif()
