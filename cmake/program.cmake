# The shared libraries of both programs, and the program's own variant
# objects (VARIANTS, the game's by default) with the kernel calls that differ
# between them. The kernel and graphics libraries are linked whole (the
# variant objects are in anyway) so that every exported gwgx*, HALVComm* and
# _ZYNComm* function lands in the executable's dynamic symbol table even when
# nothing inside the program calls it.
function(morrowfen_program target)
  cmake_parse_arguments(P "" "VARIANTS" "" ${ARGN})
  if(NOT P_VARIANTS)
    set(P_VARIANTS frontend_game_variants)
  endif()
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  target_link_options(${target} PRIVATE
    "LINKER:--whole-archive"
    "$<TARGET_FILE:frontend>" "$<TARGET_FILE:graphics>"
    "LINKER:--no-whole-archive")
  target_link_libraries(${target} PRIVATE frontend_main frontend graphics toolkit platform ${P_VARIANTS}
    Threads::Threads)
endfunction()
